#pragma once

#include "ModelessDialog.h"

#include <optional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The find dialog: looks for a word in the active document, from its first character or
// inside the selection, and leaves a match selected in the document.
class frmLocalizar : public ModelessDialog {
    Q_OBJECT

public:
    static constexpr int leftTwips = 3315;
    static constexpr int topTwips = 2745;
    static constexpr int clientWidthTwips = 5925;
    static constexpr int clientHeightTwips = 2025;

    explicit frmLocalizar(EditorFrame &frame);

    // The options handed to the editor's search for the boxes as they are now.
    int searchOptions() const;

    void cmdLocalizarPrimeira_Click();
    void cmdLocalizarNoTextoSelecionado_Click();
    void cmdCancelar_Click();

private:
    enum class SearchRange { WholeDocument, Selection };

    void Frame1_MouseMove();
    void chkMaiusculaMinuscula_MouseMove();
    void chkPalavraInteira_MouseMove();

    // Runs the editor's search; no value when there is no document to search.
    std::optional<int> find(SearchRange range) const;
    void reportHit();
    void reportMiss(const QString &boxText);

    QLabel *m_label1 = nullptr;
    QLineEdit *m_txtLocalizar = nullptr;
    QGroupBox *m_frame1 = nullptr;
    QCheckBox *m_chkMaiusculaMinuscula = nullptr;
    QCheckBox *m_chkPalavraInteira = nullptr;
    QPushButton *m_cmdLocalizarPrimeira = nullptr;
    QPushButton *m_cmdLocalizarNoTextoSelecionado = nullptr;
    QPushButton *m_cmdCancelar = nullptr;
};
