/*
 * Builds the find dialog, wires its three buttons to handlers, and reports each search in the
 * frame's status bar. Both find buttons go through find(), which takes the active document's
 * editor and passes it the text exactly as typed, a range, and flags built from the two check
 * boxes. A hit unloads the dialog and sets the status; a miss, including having no document at
 * all, shows an information box and leaves the dialog open. Moving the mouse over the options
 * group or either check box writes a hint in the status bar.
 */
#include "frmLocalizar.h"

#include "DialogControls.h"
#include "EditorFrame.h"
#include "MessageBoxes.h"
#include "Platform.h"
#include "RichTextBox.h"
#include "frmModelo.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using dialogcontrols::add;

namespace {
const QString notFoundPortuguese = QStringLiteral("Palavra n\u00e3o encontrada");
const QString notFound = QStringLiteral("Word not found");

// Only a tick counts: a greyed box is clear.
bool ticked(const QCheckBox *box)
{
    return box->checkState() == Qt::Checked;
}
} // namespace

frmLocalizar::frmLocalizar(EditorFrame &frame)
    : ModelessDialog(frame, "frmLocalizar", QStringLiteral(" Find words"),
                     {leftTwips, topTwips, clientWidthTwips, clientHeightTwips})
{
    m_label1 = add<QLabel>(this, "Label1", QStringLiteral("Find:"), {240, 240, 735, 255});
    m_txtLocalizar = dialogcontrols::addTextBox(this, "txtLocalizar", QStringLiteral("Find"),
                                                {1080, 240, 2535, 285});
    m_label1->setBuddy(m_txtLocalizar);
    m_frame1 = add<QGroupBox>(this, "Frame1", QStringLiteral("Options"), {360, 720, 3255, 1095});
    m_chkMaiusculaMinuscula = add<QCheckBox>(m_frame1, "chkMaiúsculaMinúscula",
                                             QStringLiteral("&Match Case"), {120, 240, 2655, 375});
    m_chkPalavraInteira = add<QCheckBox>(m_frame1, "chkPalavraInteira",
                                         QStringLiteral("&Whole word only"), {120, 600, 1815, 375});
    m_cmdLocalizarPrimeira = add<QPushButton>(
        this, "cmdLocalizarPrimeira", QStringLiteral("&Find First"), {3840, 240, 1815, 375});
    m_cmdLocalizarNoTextoSelecionado = add<dialogcontrols::WrappingButton>(
        this, "cmdLocalizarNoTextoSelecionado", QStringLiteral("Find in text selected"),
        {3840, 720, 1815, 615});
    m_cmdCancelar =
        add<QPushButton>(this, "cmdCancelar", QStringLiteral("Cancel"), {3840, 1440, 1815, 375});
    // Enter runs the search in the selected text, not Find First.
    m_cmdLocalizarNoTextoSelecionado->setDefault(true);
    setCancelButton(m_cmdCancelar);

    // The tab chain runs through the text box, the two check boxes and the three buttons; the
    // label and the group box are not in it.
    setTabOrder(m_txtLocalizar, m_chkMaiusculaMinuscula);
    setTabOrder(m_chkMaiusculaMinuscula, m_chkPalavraInteira);
    setTabOrder(m_chkPalavraInteira, m_cmdLocalizarPrimeira);
    setTabOrder(m_cmdLocalizarPrimeira, m_cmdLocalizarNoTextoSelecionado);
    setTabOrder(m_cmdLocalizarNoTextoSelecionado, m_cmdCancelar);
    m_txtLocalizar->setFocus();

    connect(m_cmdLocalizarPrimeira, &QPushButton::clicked, this,
            &frmLocalizar::cmdLocalizarPrimeira_Click);
    connect(m_cmdLocalizarNoTextoSelecionado, &QPushButton::clicked, this,
            &frmLocalizar::cmdLocalizarNoTextoSelecionado_Click);
    connect(m_cmdCancelar, &QPushButton::clicked, this, &frmLocalizar::cmdCancelar_Click);

    // Only the group box and the two check boxes give mouse-move hints.
    onMouseMove(m_frame1, [this] { Frame1_MouseMove(); });
    onMouseMove(m_chkMaiusculaMinuscula, [this] { chkMaiusculaMinuscula_MouseMove(); });
    onMouseMove(m_chkPalavraInteira, [this] { chkPalavraInteira_MouseMove(); });
}

int frmLocalizar::searchOptions() const
{
    // Both ticked gives FindWholeWord | FindMatchCase; neither ticked gives 0.
    const bool wholeWord = ticked(m_chkPalavraInteira);
    const bool matchCase = ticked(m_chkMaiusculaMinuscula);
    return (wholeWord ? RichTextBox::FindWholeWord : 0) |
           (matchCase ? RichTextBox::FindMatchCase : 0);
}

std::optional<int> frmLocalizar::find(SearchRange range) const
{
    // No active document gives no value, which callers keep apart from the editor's -1 for a miss.
    frmModelo *document = frame().activeDocument();
    if (!document)
        return std::nullopt;
    RichTextBox *editor = document->rtbDocumento();
    const QString text = m_txtLocalizar->text(); // exactly as typed
    // A whole-document search starts at 0; a selection search leaves start and end unset for the
    // editor's Find to decide.
    if (range == SearchRange::WholeDocument)
        return editor->Find(text, 0, std::nullopt, searchOptions());
    return editor->Find(text, std::nullopt, std::nullopt, searchOptions());
}

// With no document there is nothing to find: that is reported like any other miss.
void frmLocalizar::cmdLocalizarPrimeira_Click()
{
    // This status only lasts until the result, because reportHit and reportMiss both overwrite it.
    frame().setStatusMessage(QStringLiteral("Finding word..."));
    const std::optional<int> found = find(SearchRange::WholeDocument);
    // Both a missing document and a -1 from the editor take the miss path.
    if (!found || *found == -1)
        reportMiss(notFoundPortuguese);
    else
        reportHit();
}

void frmLocalizar::cmdLocalizarNoTextoSelecionado_Click()
{
    const std::optional<int> found = find(SearchRange::Selection);
    if (!found || *found == -1) {
        // The English box text is used only when the options equal both flags together; any other
        // combination shows the Portuguese text.
        const bool bothTicked =
            searchOptions() == (RichTextBox::FindWholeWord | RichTextBox::FindMatchCase);
        reportMiss(bothTicked ? notFound : notFoundPortuguese);
    } else {
        reportHit();
    }
}

void frmLocalizar::cmdCancelar_Click()
{
    Unload();
}

void frmLocalizar::reportHit()
{
    // The dialog is unloaded before the status line is set.
    Unload();
    frame().setStatusMessage(QStringLiteral("Word found"));
}

// The dialog stays open with its text and options, for another try.
void frmLocalizar::reportMiss(const QString &boxText)
{
    // The status line is the English text whichever text the box shows.
    frame().setStatusMessage(notFound);
    MessageBoxRequest request;
    request.text = boxText;
    request.title = QStringLiteral("Find");
    request.buttons = MessageButtons::Ok;
    request.icon = MessageIcon::Information;
    frame().platform().messageBoxes->show(request);
}

void frmLocalizar::Frame1_MouseMove()
{
    frame().setStatusMessage(QStringLiteral("Status"));
}

void frmLocalizar::chkMaiusculaMinuscula_MouseMove()
{
    frame().setStatusMessage(QStringLiteral("Find Case-sensitive"));
}

void frmLocalizar::chkPalavraInteira_MouseMove()
{
    frame().setStatusMessage(QStringLiteral("Find whole word only"));
}
