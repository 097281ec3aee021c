#pragma once

#include "ModelessDialog.h"

class QLabel;
class QLineEdit;
class QPushButton;

// The dialog that shows today's date and sets the operating system's date to one the user
// types, keeping the time of day.
class frmMudarDataDoSistema : public ModelessDialog {
    Q_OBJECT

public:
    static constexpr int leftTwips = 3540;
    static constexpr int topTwips = 2970;
    static constexpr int clientWidthTwips = 3345;
    static constexpr int clientHeightTwips = 1200;

    explicit frmMudarDataDoSistema(EditorFrame &frame);

    void cmdOK_Click();
    void cmdCancelar_Click();

private:
    void Form_Load() override;
    void Label1_MouseMove();
    void lblDataAtual_MouseMove();
    void Label2_MouseMove();
    void txtNovaData_MouseMove();

    // Sets the system date from the text; false when it is not a date or the system refused.
    bool setSystemDate(const QString &text) const;

    QLabel *m_label1 = nullptr;
    QLabel *m_lblDataAtual = nullptr;
    QLabel *m_label2 = nullptr;
    QLineEdit *m_txtNovaData = nullptr;
    QPushButton *m_cmdOK = nullptr;
    QPushButton *m_cmdCancelar = nullptr;
};
