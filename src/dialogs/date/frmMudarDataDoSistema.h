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

    // The system's answer to the date asked by OK.
    void setSystemDate_Done(bool set);
    void showInvalidDate();

    bool m_pending = false; // a date was asked for and the system has not answered yet

    QLabel *m_label1 = nullptr;
    QLabel *m_lblDataAtual = nullptr;
    QLabel *m_label2 = nullptr;
    QLineEdit *m_txtNovaData = nullptr;
    QPushButton *m_cmdOK = nullptr;
    QPushButton *m_cmdCancelar = nullptr;
};
