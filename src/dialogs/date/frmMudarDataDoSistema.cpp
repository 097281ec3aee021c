#include "frmMudarDataDoSistema.h"

#include "DialogControls.h"
#include "EditorFrame.h"
#include "LocaleText.h"
#include "MessageBoxes.h"
#include "Platform.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

using dialogcontrols::add;

frmMudarDataDoSistema::frmMudarDataDoSistema(EditorFrame &frame)
    : ModelessDialog(frame, "frmMudarDataDoSistema", QStringLiteral(" Change System Date"),
                     {leftTwips, topTwips, clientWidthTwips, clientHeightTwips})
{
    m_label1 = add<QLabel>(this, "Label1", QStringLiteral("Date:"), {90, 180, 900, 255});
    m_lblDataAtual = add<QLabel>(this, "lblDataAtual", QString(), {1035, 150, 1200, 285});
    m_lblDataAtual->setFrameStyle(QFrame::Box | QFrame::Plain);
    // Its name is the date it shows.
    m_lblDataAtual->setAccessibleDescription(QStringLiteral("Current date"));
    m_label2 = add<QLabel>(this, "Label2", QStringLiteral("New date:"), {90, 660, 900, 255});
    m_txtNovaData = dialogcontrols::addTextBox(this, "txtNovaData", QStringLiteral("New date"),
                                               {1035, 630, 1200, 285});
    m_label2->setBuddy(m_txtNovaData);
    m_cmdOK = add<QPushButton>(this, "cmdOK", QStringLiteral("OK"), {2280, 120, 975, 375});
    m_cmdCancelar =
        add<QPushButton>(this, "cmdCancelar", QStringLiteral("Cancel"), {2280, 600, 975, 375});
    m_cmdOK->setDefault(true);
    setCancelButton(m_cmdCancelar);

    setTabOrder(m_txtNovaData, m_cmdOK);
    setTabOrder(m_cmdOK, m_cmdCancelar);
    m_txtNovaData->setFocus();

    connect(m_cmdOK, &QPushButton::clicked, this, &frmMudarDataDoSistema::cmdOK_Click);
    connect(m_cmdCancelar, &QPushButton::clicked, this, &frmMudarDataDoSistema::cmdCancelar_Click);

    onMouseMove(m_label1, [this] { Label1_MouseMove(); });
    onMouseMove(m_lblDataAtual, [this] { lblDataAtual_MouseMove(); });
    onMouseMove(m_label2, [this] { Label2_MouseMove(); });
    onMouseMove(m_txtNovaData, [this] { txtNovaData_MouseMove(); });
}

// Today's date, read once: the label is not refreshed while the dialog is open.
void frmMudarDataDoSistema::Form_Load()
{
    if (const SystemClock *clock = frame().platform().clock)
        m_lblDataAtual->setText(localetext::dateToText(clock->currentDate()));
}

// The system answers later: meanwhile the dialog stays open and takes no further OK, and the
// program goes on (the frame's clock keeps ticking).
void frmMudarDataDoSistema::cmdOK_Click()
{
    if (m_pending)
        return;
    const Platform &platform = frame().platform();
    const QDate today = platform.clock ? platform.clock->currentDate() : QDate();
    const std::optional<QDate> date =
        today.isValid() ? localetext::textToDate(m_txtNovaData->text(), today.year())
                        : std::nullopt;
    if (!date || !platform.systemDate) {
        showInvalidDate();
        return;
    }
    m_pending = true;
    m_cmdOK->setEnabled(false);
    platform.systemDate->setDate(*date, today, [dialog = QPointer(this)](bool set) {
        // The dialog may have been cancelled meanwhile; then there is nothing to show.
        if (dialog)
            dialog->setSystemDate_Done(set);
    });
}

void frmMudarDataDoSistema::setSystemDate_Done(bool set)
{
    m_pending = false;
    m_cmdOK->setEnabled(true);
    if (set)
        Unload();
    else
        showInvalidDate();
}

// Any failure leaves the dialog open with the text as typed; the answer to the message does
// not matter.
void frmMudarDataDoSistema::showInvalidDate()
{
    MessageBoxRequest request;
    request.text = QStringLiteral("Invalid Date. Enter a valid date or click Cancel");
    request.title = QStringLiteral("Invalid date");
    request.buttons = MessageButtons::OkCancel;
    request.icon = MessageIcon::None;
    frame().platform().messageBoxes->show(request);
}

void frmMudarDataDoSistema::cmdCancelar_Click()
{
    Unload();
}

void frmMudarDataDoSistema::Label1_MouseMove()
{
    lblDataAtual_MouseMove();
}

void frmMudarDataDoSistema::lblDataAtual_MouseMove()
{
    frame().setStatusMessage(QStringLiteral("System Date"));
}

void frmMudarDataDoSistema::Label2_MouseMove()
{
    txtNovaData_MouseMove();
}

void frmMudarDataDoSistema::txtNovaData_MouseMove()
{
    frame().setStatusMessage(QStringLiteral("New date to operating system"));
}
