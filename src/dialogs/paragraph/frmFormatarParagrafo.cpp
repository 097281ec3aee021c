/*
 * The paragraph dialog builds its controls, then in `Form_Load` reads the active editor's
 * selection into the two indent boxes, the alignment options, three hidden labels and a
 * ParagraphSnapshot. Apply and OK both send the boxes and options to the editor through
 * `writeSelection`; OK then unloads. Cancel puts the boxes back from the hidden labels, restores
 * the snapshot and unloads. Indents are twips for the editor and centimetres in the boxes,
 * converted by `twipsFromText` and `textFromTwips` under the user's locale.
 */
#include "frmFormatarParagrafo.h"

#include "DialogControls.h"
#include "EditorFrame.h"
#include "LocaleText.h"
#include "RichTextBox.h"
#include "frmModelo.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <cmath>

using dialogcontrols::add;

namespace {
// These words are never shown; they only mark the remembered alignment in the hidden label, for
// Cancel to compare against.
const QString alignLeftWord = QStringLiteral("Left");
const QString alignRightWord = QStringLiteral("Right");
const QString alignCenterWord = QStringLiteral("Center");

QString indentText(std::optional<int> twips)
{
    // No value leaves the box empty rather than showing a number.
    return twips ? frmFormatarParagrafo::textFromTwips(*twips) : QString();
}
} // namespace

frmFormatarParagrafo::frmFormatarParagrafo(EditorFrame &frame)
    : ModelessDialog(frame, "frmFormatarParágrafo", QStringLiteral("Format Paragraph"),
                     {leftTwips, topTwips, clientWidthTwips, clientHeightTwips})
{
    // Rectangles are left, top, width and height in twips, the same form as the dialog's own.
    m_frame1 = add<QGroupBox>(this, "Frame1", QStringLiteral("Margin of paragraph"),
                              {120, 120, 3390, 1215});
    m_lblMargemDireita = add<QLabel>(m_frame1, "lblMargemDireita", QStringLiteral("Margin right:"),
                                     {120, 390, 1215, 255});
    m_txtMargemDireita = dialogcontrols::addTextBox(m_frame1, "txtMargemDireita",
                                                    QStringLiteral("Margin right in centimetres"),
                                                    {1440, 360, 1215, 285});
    add<QLabel>(m_frame1, "Label3", QStringLiteral("cm"), {2760, 390, 375, 255});
    m_lblMargemEsquerda = add<QLabel>(m_frame1, "lblMargemEsquerda", QStringLiteral("Margin left:"),
                                      {120, 810, 1215, 255});
    m_txtMargemEsquerda = dialogcontrols::addTextBox(m_frame1, "txtMargemEsquerda",
                                                     QStringLiteral("Margin left in centimetres"),
                                                     {1440, 780, 1215, 285});
    add<QLabel>(m_frame1, "Label1", QStringLiteral("cm"), {2760, 810, 375, 255});
    m_lblMargemDireita->setBuddy(m_txtMargemDireita);
    m_lblMargemEsquerda->setBuddy(m_txtMargemEsquerda);

    m_frame2 = add<QGroupBox>(this, "Frame2", QStringLiteral("Align of paragraph"),
                              {120, 1440, 3390, 1575});
    m_optEsquerda = add<QRadioButton>(m_frame2, "optEsquerda", QStringLiteral("Align to left"),
                                      {240, 300, 2895, 315});
    m_optCentralizado = add<QRadioButton>(m_frame2, "optCentralizado", QStringLiteral("Center"),
                                          {240, 720, 2895, 315});
    m_optDireita = add<QRadioButton>(m_frame2, "optDireita", QStringLiteral("Align to right"),
                                     {240, 1140, 2895, 315});

    m_cmdOK = add<QPushButton>(this, "cmdOK", QStringLiteral("OK"), {120, 3240, 1095, 375});
    m_cmdCancelar =
        add<QPushButton>(this, "cmdCancelar", QStringLiteral("Cancel"), {1268, 3240, 1095, 375});
    m_cmdAplicar =
        add<QPushButton>(this, "cmdAplicar", QStringLiteral("&Apply"), {2415, 3240, 1095, 375});
    m_cmdOK->setDefault(true);
    setCancelButton(m_cmdCancelar);

    // Remembered values, below the client area and never shown.
    m_MargemDireita = add<QLabel>(this, "MargemDireita", QString(), {120, 3960, 1095, 255});
    m_MargemEsquerda = add<QLabel>(this, "MargemEsquerda", QString(), {1268, 3960, 1095, 255});
    m_Alinhamento = add<QLabel>(this, "Alinhamento", QString(), {2415, 3960, 1095, 255});
    for (QLabel *remembered : {m_MargemDireita, m_MargemEsquerda, m_Alinhamento})
        remembered->hide();

    // Tab order runs from the buttons to the two boxes and then down the three options; focus
    // starts on OK.
    setTabOrder(m_cmdOK, m_cmdCancelar);
    setTabOrder(m_cmdCancelar, m_cmdAplicar);
    setTabOrder(m_cmdAplicar, m_txtMargemDireita);
    setTabOrder(m_txtMargemDireita, m_txtMargemEsquerda);
    setTabOrder(m_txtMargemEsquerda, m_optEsquerda);
    setTabOrder(m_optEsquerda, m_optCentralizado);
    setTabOrder(m_optCentralizado, m_optDireita);
    m_cmdOK->setFocus();

    connect(m_cmdOK, &QPushButton::clicked, this, &frmFormatarParagrafo::cmdOK_Click);
    connect(m_cmdCancelar, &QPushButton::clicked, this, &frmFormatarParagrafo::cmdCancelar_Click);
    connect(m_cmdAplicar, &QPushButton::clicked, this, &frmFormatarParagrafo::cmdAplicar_Click);

    // Each label forwards to its box's handler, so a label and its box show the same status
    // message.
    onMouseMove(m_lblMargemDireita, [this] { lblMargemDireita_MouseMove(); });
    onMouseMove(m_txtMargemDireita, [this] { txtMargemDireita_MouseMove(); });
    onMouseMove(m_lblMargemEsquerda, [this] { lblMargemEsquerda_MouseMove(); });
    onMouseMove(m_txtMargemEsquerda, [this] { txtMargemEsquerda_MouseMove(); });
    onMouseMove(m_optEsquerda, [this] { optEsquerda_MouseMove(); });
    onMouseMove(m_optCentralizado, [this] { optCentralizado_MouseMove(); });
    onMouseMove(m_optDireita, [this] { optDireita_MouseMove(); });
}

std::optional<double> frmFormatarParagrafo::twipsFromText(const QString &centimetres)
{
    const std::optional<double> number = localetext::textToNumber(centimetres);
    if (!number)
        return std::nullopt;
    // For example, "2,5" under a comma-decimal locale is 2.5 × 567 = 1417.5 twips; the result is
    // not rounded here.
    return *number * twipsPerCentimetre;
}

QString frmFormatarParagrafo::textFromTwips(int twips)
{
    // Worked example: 1418 twips is 1418 / 567 = 2.50088 cm, × 1000 = 2500.88, which rounds to
    // 2501, giving 2.501 cm. Back in `twipsFromText`, 2.501 × 567 = 1418.07, so the same whole
    // twips return.
    const double centimetres = std::round(twips / twipsPerCentimetre * 1000.0) / 1000.0;
    return localetext::numberToText(centimetres);
}

RichTextBox *frmFormatarParagrafo::activeEditor() const
{
    frmModelo *document = frame().activeDocument();
    // With no active document this gives null, which every caller here checks.
    return document ? document->rtbDocumento() : nullptr;
}

// Each step by itself: a value the editor cannot give leaves its box empty.
void frmFormatarParagrafo::Form_Load()
{
    RichTextBox *editor = activeEditor();
    // The snapshot is taken from the editor active at opening; with a null editor it is empty.
    m_opening = ParagraphSnapshot::take(editor);
    m_txtMargemDireita->setText(indentText(editor ? editor->SelRightIndent() : std::nullopt));
    m_txtMargemEsquerda->setText(indentText(editor ? editor->SelIndent() : std::nullopt));
    // Without a document "Align to left" is chosen; a mixed selection chooses none.
    selectAlignment(editor ? editor->SelAlignment() : RichTextBox::AlignLeftCode);

    // The hidden labels copy what the boxes show after loading, so Cancel gets back exactly the
    // shown text.
    m_MargemDireita->setText(m_txtMargemDireita->text());
    m_MargemEsquerda->setText(m_txtMargemEsquerda->text());
    // The last branch also covers no option being checked, so a mixed selection is remembered as
    // Center.
    if (m_optEsquerda->isChecked())
        m_Alinhamento->setText(alignLeftWord);
    else if (m_optDireita->isChecked())
        m_Alinhamento->setText(alignRightWord);
    else
        m_Alinhamento->setText(alignCenterWord);
}

void frmFormatarParagrafo::selectAlignment(std::optional<int> code)
{
    QRadioButton *option = nullptr;
    // An empty optional matches none of the codes and falls through to clearing every option.
    if (code == RichTextBox::AlignLeftCode)
        option = m_optEsquerda;
    else if (code == RichTextBox::AlignCenterCode)
        option = m_optCentralizado;
    else if (code == RichTextBox::AlignRightCode)
        option = m_optDireita;
    if (option) {
        option->setChecked(true);
        return;
    }
    // No option at all: the group must let go of the one it holds.
    for (QRadioButton *each : {m_optEsquerda, m_optCentralizado, m_optDireita}) {
        // A checked auto-exclusive radio button cannot be unchecked while its group holds it.
        // Exclusivity is therefore switched off around each `setChecked(false)` and turned back
        // on, so later clicks stay exclusive.
        each->setAutoExclusive(false);
        each->setChecked(false);
        each->setAutoExclusive(true);
    }
}

std::optional<int> frmFormatarParagrafo::chosenAlignment() const
{
    if (m_optEsquerda->isChecked())
        return RichTextBox::AlignLeftCode;
    if (m_optCentralizado->isChecked())
        return RichTextBox::AlignCenterCode;
    if (m_optDireita->isChecked())
        return RichTextBox::AlignRightCode;
    // No checked option gives no value, so `writeSelection` leaves the alignment as it is.
    return std::nullopt;
}

// Each step by itself: an empty box, a text that is not a number or no option chosen leaves
// that property of the selection as it is.
void frmFormatarParagrafo::writeSelection()
{
    RichTextBox *editor = activeEditor();
    if (!editor)
        return;
    // Each Apply writes the boxes' current values again, so pressing it twice is the same as
    // pressing it once.
    if (const auto twips = twipsFromText(m_txtMargemDireita->text()))
        editor->setSelRightIndent(*twips);
    if (const auto twips = twipsFromText(m_txtMargemEsquerda->text()))
        editor->setSelIndent(*twips);
    if (const auto code = chosenAlignment())
        editor->setSelAlignment(*code);
}

void frmFormatarParagrafo::cmdAplicar_Click()
{
    writeSelection();
}

void frmFormatarParagrafo::cmdOK_Click()
{
    writeSelection();
    Unload();
}

// The boxes show what was read at opening again, and every paragraph of the selection gets
// back its own indents and alignment, whatever Apply wrote meanwhile and however the
// paragraphs differed.
void frmFormatarParagrafo::cmdCancelar_Click()
{
    // The boxes are reset first; the snapshot below, not these boxes, decides what the paragraphs
    // get.
    m_txtMargemDireita->setText(m_MargemDireita->text());
    m_txtMargemEsquerda->setText(m_MargemEsquerda->text());
    const QString alignment = m_Alinhamento->text();
    if (alignment == alignLeftWord)
        selectAlignment(RichTextBox::AlignLeftCode);
    else if (alignment == alignRightWord)
        selectAlignment(RichTextBox::AlignRightCode);
    else
        selectAlignment(RichTextBox::AlignCenterCode);
    // `restore` works on the editor captured at opening, not on whichever document is active now;
    // if that editor has gone, nothing is written.
    m_opening.restore();
    Unload();
}

void frmFormatarParagrafo::lblMargemDireita_MouseMove()
{
    txtMargemDireita_MouseMove();
}

void frmFormatarParagrafo::txtMargemDireita_MouseMove()
{
    frame().setStatusMessage(QStringLiteral("Right margin of the paragraph where is cursor"));
}

void frmFormatarParagrafo::lblMargemEsquerda_MouseMove()
{
    txtMargemEsquerda_MouseMove();
}

void frmFormatarParagrafo::txtMargemEsquerda_MouseMove()
{
    frame().setStatusMessage(QStringLiteral("Left margin of the paragraph where is cursor"));
}

void frmFormatarParagrafo::optEsquerda_MouseMove()
{
    frame().setStatusMessage(QStringLiteral("Align paragraph where is cursor at left (default)"));
}

void frmFormatarParagrafo::optCentralizado_MouseMove()
{
    frame().setStatusMessage(QStringLiteral("Center paragraph where is cursor"));
}

void frmFormatarParagrafo::optDireita_MouseMove()
{
    frame().setStatusMessage(QStringLiteral("Align paragraph where is cursor at right"));
}
