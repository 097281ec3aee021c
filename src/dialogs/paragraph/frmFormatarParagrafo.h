#pragma once

#include "ModelessDialog.h"
#include "ParagraphSnapshot.h"

#include <optional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class RichTextBox;

// The paragraph dialog (frmFormatarParágrafo): the left and right indents in centimetres and
// the alignment of the paragraphs that the selection touches. It reads them once when it
// opens, writes them on Apply and OK, and on Cancel puts every paragraph back as it was.
class frmFormatarParagrafo : public ModelessDialog {
    Q_OBJECT

public:
    static constexpr int leftTwips = 3750;
    static constexpr int topTwips = 2310;
    static constexpr int clientWidthTwips = 3630;
    static constexpr int clientHeightTwips = 3810;
    static constexpr double twipsPerCentimetre = 567.0;

    explicit frmFormatarParagrafo(EditorFrame &frame);

    // A box's text as twips for the editor; no value for an empty box or a text that is not
    // a number under the user's locale.
    static std::optional<double> twipsFromText(const QString &centimetres);
    // Twips as the box shows them: centimetres, at most three decimals, which is fine enough
    // for the same whole twips to come back.
    static QString textFromTwips(int twips);

    void cmdOK_Click();
    void cmdCancelar_Click();
    void cmdAplicar_Click();

private:
    void Form_Load() override;

    void writeSelection();
    RichTextBox *activeEditor() const;
    void selectAlignment(std::optional<int> code);
    std::optional<int> chosenAlignment() const;

    void lblMargemDireita_MouseMove();
    void txtMargemDireita_MouseMove();
    void lblMargemEsquerda_MouseMove();
    void txtMargemEsquerda_MouseMove();
    void optEsquerda_MouseMove();
    void optCentralizado_MouseMove();
    void optDireita_MouseMove();

    QGroupBox *m_frame1 = nullptr;
    QLabel *m_lblMargemDireita = nullptr;
    QLineEdit *m_txtMargemDireita = nullptr;
    QLabel *m_lblMargemEsquerda = nullptr;
    QLineEdit *m_txtMargemEsquerda = nullptr;
    QGroupBox *m_frame2 = nullptr;
    QRadioButton *m_optEsquerda = nullptr;
    QRadioButton *m_optCentralizado = nullptr;
    QRadioButton *m_optDireita = nullptr;
    QPushButton *m_cmdOK = nullptr;
    QPushButton *m_cmdCancelar = nullptr;
    QPushButton *m_cmdAplicar = nullptr;
    // What the load step read, as the boxes showed it; never visible.
    QLabel *m_MargemDireita = nullptr;
    QLabel *m_MargemEsquerda = nullptr;
    QLabel *m_Alinhamento = nullptr;
    // What each paragraph had at opening, for Cancel.
    ParagraphSnapshot m_opening;
};
