#include "frmFormatarFontes.h"

#include "ColourBox.h"
#include "DialogControls.h"
#include "EditorFrame.h"
#include "ListBoxSearch.h"
#include "LocaleText.h"
#include "Platform.h"
#include "RichTextBox.h"
#include "frmModelo.h"

#include <QCheckBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTextCursor>
#include <cmath>

using dialogcontrols::add;
using dialogcontrols::place;

namespace {
const QString styleNormal = QStringLiteral("Normal");
const QString styleBold = QStringLiteral("Negrito");
const QString styleItalic = QStringLiteral("It\u00e1lico");
const QString styleBoldItalic = QStringLiteral("Negrito e It\u00e1lico");
const QString rememberedInitial = QStringLiteral("Label5");
const QColor lightGrey = RichTextBox::colorFromBgr(0x00E0E0E0);

constexpr int colourBoxTwips = 255;
constexpr int lightRowTop = 360;
constexpr int darkRowTop = 600;

int columnLeft(int column)
{
    return 240 * column;
}

// A list box, not sorted, named for assistive technology by its label.
QListWidget *addListBox(QWidget *parent, const char *name, const QString &label,
                        dialogcontrols::Twips twips)
{
    auto *list = new QListWidget(parent);
    place(list, name, twips);
    list->setAccessibleName(label);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setUniformItemSizes(true);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return list;
}

// The list's ListIndex: the selected entry, -1 when no entry is selected.
int listIndex(const QListWidget *list)
{
    const QList<QListWidgetItem *> selected = list->selectedItems();
    return selected.isEmpty() ? -1 : list->row(selected.constFirst());
}

// The list's Text: the selected entry's text, empty when no entry is selected.
QString listText(const QListWidget *list)
{
    const QList<QListWidgetItem *> selected = list->selectedItems();
    return selected.isEmpty() ? QString() : selected.constFirst()->text();
}

// Setting the list's ListIndex; -1 leaves no entry selected. A change of the selected entry
// raises the list's click handling.
void setListIndex(QListWidget *list, int index)
{
    if (index >= 0) {
        list->setCurrentRow(index);
        return;
    }
    list->setCurrentRow(-1);
    list->clearSelection();
}

QString checkValueText(const QCheckBox *box)
{
    return box->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
}
} // namespace

frmFormatarFontes::frmFormatarFontes(EditorFrame &frame)
    : ModelessDialog(frame, "frmFormatarFontes", QStringLiteral(" Fonts setup"),
                     {leftTwips, topTwips, clientWidthTwips, clientHeightTwips}),
      m_cmmCor(*frame.platform().colorDialog)
{
    const QString fontLabel = QStringLiteral("Font:");
    const QString styleLabel = QStringLiteral("Style:");
    const QString sizeLabel = QStringLiteral("Size:");
    m_label1 = add<QLabel>(this, "Label1", fontLabel, {240, 240, 495, 255});
    m_txtFontes = dialogcontrols::addTextBox(this, "txtFontes", fontLabel, {240, 600, 2175, 285});
    m_txtFontes->setText(QStringLiteral("Text1"));
    m_lstFontes = addListBox(this, "lstFontes", fontLabel, {240, 960, 2175, 1425});
    m_label2 = add<QLabel>(this, "Label2", styleLabel, {2520, 240, 1215, 255});
    m_txtEstiloDaFonte =
        dialogcontrols::addTextBox(this, "txtEstiloDaFonte", styleLabel, {2520, 600, 1575, 285});
    m_txtEstiloDaFonte->setText(styleNormal);
    m_label3 = add<QLabel>(this, "Label3", sizeLabel, {4200, 240, 855, 255});
    m_txtTamanhoDaFonte =
        dialogcontrols::addTextBox(this, "txtTamanhoDaFonte", sizeLabel, {4200, 600, 615, 285});
    m_txtTamanhoDaFonte->setText(QStringLiteral("10"));
    m_lstTamanhoDaFonte = addListBox(this, "lstTamanhoDaFonte", sizeLabel, {4200, 960, 615, 1425});
    m_label1->setBuddy(m_txtFontes);
    m_label2->setBuddy(m_txtEstiloDaFonte);
    m_label3->setBuddy(m_txtTamanhoDaFonte);

    m_frame1 = add<QGroupBox>(this, "Frame1", QStringLiteral("Special:"), {240, 2640, 2175, 1575});
    m_chkSublinhado = add<QCheckBox>(m_frame1, "chkSublinhado", QStringLiteral("Underlined"),
                                     {240, 480, 1455, 255});
    m_chkRiscado = add<QCheckBox>(m_frame1, "chkRiscado", QStringLiteral("Scratched out"),
                                  {240, 840, 1455, 255});

    m_frame3 = add<QGroupBox>(this, "Frame3", QStringLiteral("Colors:"), {2520, 2640, 2295, 1575});
    // Light and dark of each colour, column by column: the order the marks are set in.
    const struct {
        const char *light;
        const char *lightWords;
        quint32 lightBgr;
        const char *dark;
        const char *darkWords;
        quint32 darkBgr;
    } columns[] = {
        {"picLaranjaClaro", "light orange", 0x0080C0FF, "picLaranjaEscuro", "orange", 0x000080FF},
        {"picVermelhoClaro", "light red", 0x008080FF, "picVermelhoEscuro", "red", 0x000000FF},
        {"picAmareloClaro", "light yellow", 0x00C0FFFF, "picAmareloEscuro", "yellow", 0x0000FFFF},
        {"picVerdeClaro", "bright green", 0x0000FF00, "picVerdeEscuro", "green", 0x00008000},
        {"picAzulClaro", "light blue", 0x00FF8080, "picAzulEscuro", "blue", 0x00FF0000},
        {"picRoxoClaro", "light purple", 0x00FF80FF, "picRoxoEscuro", "magenta", 0x00FF00FF},
        {"picPretoClaro", "grey", 0x00808080, "picPretoEscuro", "black", 0x00000000},
    };
    int column = 1;
    for (const auto &pair : columns) {
        addColourBox(pair.light, QString::fromLatin1(pair.lightWords),
                     RichTextBox::colorFromBgr(pair.lightBgr), column, lightRowTop);
        addColourBox(pair.dark, QString::fromLatin1(pair.darkWords),
                     RichTextBox::colorFromBgr(pair.darkBgr), column, darkRowTop);
        ++column;
    }
    m_label4 = add<QLabel>(m_frame3, "Label4", QStringLiteral("Other:"), {120, 1080, 615, 255});
    m_picOutras = new ColourBox(m_frame3, lightGrey);
    place(m_picOutras, "picOutras", {720, 1080, colourBoxTwips, colourBoxTwips});
    m_picOutras->setAccessibleName(m_label4->text());
    m_picOutras->setBorderStyle(1);
    m_label4->setBuddy(m_picOutras);
    m_colourBoxes.append(m_picOutras);

    m_frame2 = add<QGroupBox>(this, "Frame2", QStringLiteral("Example:"), {240, 4320, 3495, 1455});
    m_lblExemplo =
        add<QLabel>(m_frame2, "lblExemplo", QStringLiteral("Example"), {120, 360, 3255, 975});
    m_lblExemplo->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_lblExemplo->setAlignment(Qt::AlignCenter);
    m_lblExemplo->setAutoFillBackground(true);

    m_cmdOK = add<QPushButton>(this, "cmdOK", QStringLiteral("OK"), {3840, 4440, 975, 375});
    m_cmdCancelar =
        add<QPushButton>(this, "cmdCancelar", QStringLiteral("Cancel"), {3840, 4920, 975, 375});
    m_cmdAplicar =
        add<QPushButton>(this, "cmdAplicar", QStringLiteral("&Apply"), {3840, 5400, 975, 375});
    m_cmdOK->setDefault(true);
    setCancelButton(m_cmdCancelar);

    // Remembered values, below the client area and never shown.
    m_Fonte = add<QLabel>(this, "Fonte", rememberedInitial, {240, 6120, 1695, 255});
    m_Estilo = add<QLabel>(this, "Estilo", rememberedInitial, {240, 6480, 1695, 255});
    m_TamanhoDaFonte =
        add<QLabel>(this, "TamanhoDaFonte", rememberedInitial, {2040, 6120, 1335, 255});
    m_Sublinhado = add<QLabel>(this, "Sublinhado", rememberedInitial, {2040, 6480, 1335, 255});
    m_Riscado = add<QLabel>(this, "Riscado", rememberedInitial, {3480, 6120, 1335, 255});
    m_Cor = new ColourBox(this);
    place(m_Cor, "Cor", {3480, 6480, colourBoxTwips, colourBoxTwips});
    for (QWidget *remembered :
         {static_cast<QWidget *>(m_Fonte), static_cast<QWidget *>(m_Estilo),
          static_cast<QWidget *>(m_TamanhoDaFonte), static_cast<QWidget *>(m_Sublinhado),
          static_cast<QWidget *>(m_Riscado), static_cast<QWidget *>(m_Cor)})
        remembered->hide();

    QList<QWidget *> tabOrder{m_txtFontes,         m_lstFontes,         m_txtEstiloDaFonte,
                              m_txtTamanhoDaFonte, m_lstTamanhoDaFonte, m_chkSublinhado,
                              m_chkRiscado};
    for (ColourBox *box : m_colourBoxes)
        tabOrder.append(box);
    tabOrder << m_cmdOK << m_cmdCancelar << m_cmdAplicar;
    for (qsizetype i = 1; i < tabOrder.size(); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);
    m_txtFontes->setFocus();

    connect(m_txtFontes, &QLineEdit::textChanged, this, &frmFormatarFontes::txtFontes_Change);
    connect(m_txtEstiloDaFonte, &QLineEdit::textChanged, this,
            &frmFormatarFontes::txtEstiloDaFonte_Change);
    connect(m_txtTamanhoDaFonte, &QLineEdit::textChanged, this,
            &frmFormatarFontes::txtTamanhoDaFonte_Change);
    // A list's click handling runs when another entry becomes the selected one, by a click,
    // the keys or the program; letting go of the entry (no entry begins with a box's text)
    // leaves the box as the user typed it.
    connect(m_lstFontes, &QListWidget::itemSelectionChanged, this, [this] {
        if (listIndex(m_lstFontes) >= 0)
            lstFontes_Click();
    });
    connect(m_lstTamanhoDaFonte, &QListWidget::itemSelectionChanged, this, [this] {
        if (listIndex(m_lstTamanhoDaFonte) >= 0)
            lstTamanhoDaFonte_Click();
    });
    connect(m_chkSublinhado, &QCheckBox::toggled, this, &frmFormatarFontes::chkSublinhado_Click);
    connect(m_chkRiscado, &QCheckBox::toggled, this, &frmFormatarFontes::chkRiscado_Click);
    for (ColourBox *box : m_colourBoxes) {
        if (box != m_picOutras)
            connect(box, &ColourBox::clicked, this, [this, box] { colourBox_Click(box); });
    }
    connect(m_picOutras, &ColourBox::clicked, this, &frmFormatarFontes::picOutras_Click);
    connect(m_cmdOK, &QPushButton::clicked, this, &frmFormatarFontes::cmdOK_Click);
    connect(m_cmdCancelar, &QPushButton::clicked, this, &frmFormatarFontes::cmdCancelar_Click);
    connect(m_cmdAplicar, &QPushButton::clicked, this, &frmFormatarFontes::cmdAplicar_Click);

    onMouseMove(m_frame3, [this] { Frame3_MouseMove(); });
    onMouseMove(m_lblExemplo, [this] { lblExemplo_MouseMove(); });
    onMouseMove(m_chkSublinhado, [this] { chkSublinhado_MouseMove(); });
    onMouseMove(m_chkRiscado, [this] { chkRiscado_MouseMove(); });
    // A list's entries are drawn on its viewport, which takes the mouse.
    onMouseMove(m_lstFontes->viewport(), [this] { lstFontes_MouseMove(); });
    onMouseMove(m_lstTamanhoDaFonte->viewport(), [this] { lstTamanhoDaFonte_MouseMove(); });
}

ColourBox *frmFormatarFontes::addColourBox(const char *name, const QString &words, QColor colour,
                                           int column, int top)
{
    auto *box = new ColourBox(m_frame3, colour);
    place(box, name, {columnLeft(column), top, colourBoxTwips, colourBoxTwips});
    box->setAccessibleName(words);
    m_colourBoxes.append(box);
    return box;
}

QString frmFormatarFontes::styleName(std::optional<bool> bold, std::optional<bool> italic)
{
    // A property without a single value makes every test that involves it false.
    if (bold == true && italic == true)
        return styleBoldItalic;
    if (bold == false && italic == true)
        return styleItalic;
    if (bold == true && italic == false)
        return styleBold;
    return styleNormal;
}

QString frmFormatarFontes::wholeSizeText(const QString &size)
{
    const std::optional<double> points = localetext::textToNumber(size);
    if (!points)
        return size;
    return localetext::numberToText(std::floor(*points));
}

RichTextBox *frmFormatarFontes::activeEditor() const
{
    frmModelo *document = frame().activeDocument();
    return document ? document->rtbDocumento() : nullptr;
}

// The lists are filled; then each read of the selection is a step by itself: a value the
// editor cannot give (no document, a mixed selection) leaves its control as it was.
void frmFormatarFontes::Form_Load()
{
    RichTextBox *editor = activeEditor();
    m_opening = CharacterFormatSnapshot::take(editor);

    m_lstFontes->addItems(frame().platform().screenFonts->fonts());
    for (int size = firstSize; size <= lastSize; ++size)
        m_lstTamanhoDaFonte->addItem(QString::number(size));

    if (editor) {
        if (const auto name = editor->SelFontName())
            setBoxText(m_txtFontes, *name);
    }
    // Without a document the first test fails, and so its branch runs.
    setBoxText(m_txtEstiloDaFonte,
               editor ? styleName(editor->SelBold(), editor->SelItalic()) : styleBoldItalic);
    if (editor) {
        if (const auto size = editor->SelFontSize())
            setBoxText(m_txtTamanhoDaFonte, localetext::numberToText(*size));
    }
    if (!editor || editor->SelUnderline() == true)
        m_chkSublinhado->setChecked(true);
    if (!editor || editor->SelStrikeThru() == true)
        m_chkRiscado->setChecked(true);
    if (editor) {
        if (const auto colour = editor->SelColor())
            m_picOutras->setBackColor(RichTextBox::colorFromBgr(*colour));
    }
    setPreviewColour(m_picOutras->BackColor());

    m_Fonte->setText(m_txtFontes->text());
    m_Estilo->setText(m_txtEstiloDaFonte->text());
    m_TamanhoDaFonte->setText(m_txtTamanhoDaFonte->text());
    m_Sublinhado->setText(checkValueText(m_chkSublinhado));
    m_Riscado->setText(checkValueText(m_chkRiscado));
    m_Cor->setBackColor(m_picOutras->BackColor());
    m_loaded = true;
}

// Setting a box's text from code runs its change handling as typing does, also when the box
// already holds that text.
void frmFormatarFontes::setBoxText(QLineEdit *box, const QString &text)
{
    if (box->text() != text)
        box->setText(text); // raises textChanged
    else
        boxChanged(box);
}

void frmFormatarFontes::boxChanged(QLineEdit *box)
{
    if (box == m_txtFontes)
        txtFontes_Change();
    else if (box == m_txtEstiloDaFonte)
        txtEstiloDaFonte_Change();
    else if (box == m_txtTamanhoDaFonte)
        txtTamanhoDaFonte_Change();
}

// A box's change handling: its list selects the first entry that begins with the box's text,
// and a change of entry runs the list's click handling, which puts the entry's text into the
// box. The search then finds the entry already selected and the exchange ends. Typing on in
// a box whose entry stays the same completes the box to that entry again.
void frmFormatarFontes::followBox(QLineEdit *box, QListWidget *list,
                                  void (frmFormatarFontes::*click)())
{
    const QString text = box->text();
    const bool typedOn = text.size() > m_typed.value(box).size();
    m_typed.insert(box, text);
    const int index = listbox::findString(*list, text);
    if (typedOn && index >= 0 && index == listIndex(list) && listText(list) != text)
        (this->*click)();
    else
        setListIndex(list, index);
}

// The entry's text replaces the box's. When it completes what the box held, the caret stays
// after that part and the rest is selected, so typing on replaces the completion.
void frmFormatarFontes::completeBox(QLineEdit *box, const QString &entry)
{
    const QString before = box->text();
    setBoxText(box, entry);
    if (!before.isEmpty() && before.size() < entry.size() &&
        entry.startsWith(before, Qt::CaseInsensitive) && box->text() == entry) {
        box->setSelection(int(entry.size()), int(before.size() - entry.size()));
        m_typed.insert(box, before);
    }
}

void frmFormatarFontes::txtFontes_Change()
{
    followBox(m_txtFontes, m_lstFontes, &frmFormatarFontes::lstFontes_Click);
}

void frmFormatarFontes::lstFontes_Click()
{
    const QString entry = listText(m_lstFontes);
    completeBox(m_txtFontes, entry);
    if (entry.isEmpty())
        return;
    QFont font = previewFont();
    font.setFamily(entry);
    setPreviewFont(font, FontName);
}

void frmFormatarFontes::txtEstiloDaFonte_Change()
{
    AtualizarEstiloDoExemplo();
}

void frmFormatarFontes::AtualizarEstiloDoExemplo()
{
    const QString style = m_txtEstiloDaFonte->text();
    QFont font = previewFont();
    if (style == styleNormal) {
        font.setBold(false);
        font.setItalic(false);
    } else if (style == styleBold) {
        font.setBold(true);
        font.setItalic(false);
    } else if (style == styleItalic) {
        font.setBold(false);
        font.setItalic(true);
    } else {
        font.setBold(true);
        font.setItalic(true);
    }
    setPreviewFont(font, Bold | Italic);
}

void frmFormatarFontes::txtTamanhoDaFonte_Change()
{
    followBox(m_txtTamanhoDaFonte, m_lstTamanhoDaFonte,
              &frmFormatarFontes::lstTamanhoDaFonte_Click);
}

void frmFormatarFontes::lstTamanhoDaFonte_Click()
{
    const QString entry = listText(m_lstTamanhoDaFonte);
    completeBox(m_txtTamanhoDaFonte, entry);
    const std::optional<double> points = localetext::textToNumber(entry);
    if (!points || *points <= 0.0)
        return;
    QFont font = previewFont();
    font.setPointSizeF(float(*points));
    setPreviewFont(font, Size);
}

void frmFormatarFontes::chkSublinhado_Click()
{
    QFont font = previewFont();
    font.setUnderline(m_chkSublinhado->isChecked());
    setPreviewFont(font, Underline);
}

void frmFormatarFontes::chkRiscado_Click()
{
    QFont font = previewFont();
    font.setStrikeOut(m_chkRiscado->isChecked());
    setPreviewFont(font, StrikeThru);
}

void frmFormatarFontes::colourBox_Click(ColourBox *box)
{
    setPreviewColour(box->BackColor());
    markColourBox(box);
}

void frmFormatarFontes::picOutras_Click()
{
    m_cmmCor.ShowColor();
    m_picOutras->setBackColor(m_cmmCor.Color);
    setPreviewColour(m_picOutras->BackColor());
    markColourBox(m_picOutras);
}

// One border at a time: the box chosen last.
void frmFormatarFontes::markColourBox(ColourBox *chosen)
{
    for (ColourBox *box : m_colourBoxes)
        box->setBorderStyle(box == chosen ? 1 : 0);
}

QFont frmFormatarFontes::previewFont() const
{
    return m_lblExemplo->font();
}

double frmFormatarFontes::previewSize() const
{
    const QFont font = previewFont();
    return font.pointSizeF() > 0 ? font.pointSizeF() : QFontInfo(font).pointSizeF();
}

QColor frmFormatarFontes::previewColour() const
{
    return m_lblExemplo->palette().color(QPalette::WindowText);
}

void frmFormatarFontes::setPreviewFont(const QFont &font, int properties)
{
    m_lblExemplo->setFont(font);
    if (m_loaded)
        m_changed |= properties;
}

void frmFormatarFontes::setPreviewColour(const QColor &colour)
{
    QPalette palette = m_lblExemplo->palette();
    palette.setColor(QPalette::WindowText, colour);
    m_lblExemplo->setPalette(palette);
    if (m_loaded)
        m_changed |= Colour;
}

// Apply's steps, in their order, each by itself. Only what the user changed in the dialog
// is written; every other property stays as each run has it, so a selection that mixed it
// keeps it mixed and a value the lists cannot show is kept exactly.
void frmFormatarFontes::writeSelection()
{
    if (RichTextBox *editor = activeEditor()) {
        const QFont font = previewFont();
        QTextCursor oneStep(editor->document());
        oneStep.beginEditBlock();
        if (m_changed & FontName)
            editor->setSelFontName(font.family());
        if (m_changed & Bold)
            editor->setSelBold(font.bold());
        if (m_changed & Italic)
            editor->setSelItalic(font.italic());
        if (m_changed & Underline)
            editor->setSelUnderline(font.underline());
        if (m_changed & StrikeThru)
            editor->setSelStrikeThru(font.strikeOut());
        if (m_changed & Size)
            editor->setSelFontSize(double(float(previewSize())));
        if (m_changed & Colour)
            editor->setSelColor(RichTextBox::bgrFromColor(previewColour()));
        oneStep.endEditBlock();
    }
    showSelectionSizeInToolBar();
}

// The toolbar's size box shows the selection's size, or the preview's without a document;
// only its text changes. A selection of mixed sizes leaves it as it is.
void frmFormatarFontes::showSelectionSizeInToolBar()
{
    RichTextBox *editor = activeEditor();
    const std::optional<double> size = editor ? editor->SelFontSize() : previewSize();
    if (size)
        frame().setFontSizeText(localetext::numberToText(*size));
}

void frmFormatarFontes::cmdAplicar_Click()
{
    writeSelection();
}

void frmFormatarFontes::cmdOK_Click()
{
    writeSelection();
    Unload();
}

// The boxes show what was read at opening again, and every run of the selection gets back
// its own format, whatever Apply wrote meanwhile.
void frmFormatarFontes::cmdCancelar_Click()
{
    setBoxText(m_txtFontes, m_Fonte->text());
    setBoxText(m_txtEstiloDaFonte, m_Estilo->text());
    setBoxText(m_txtTamanhoDaFonte, wholeSizeText(m_TamanhoDaFonte->text()));
    m_chkSublinhado->setChecked(m_Sublinhado->text().toShort() == 1);
    m_chkRiscado->setChecked(m_Riscado->text().toShort() == 1);
    setPreviewColour(m_Cor->BackColor());
    m_opening.restore();
    showSelectionSizeInToolBar();
    Unload();
}

void frmFormatarFontes::Frame3_MouseMove()
{
    frame().setStatusMessage(QStringLiteral("Define a cor do texto selecionado"));
}

void frmFormatarFontes::lblExemplo_MouseMove()
{
    frame().setStatusMessage(QStringLiteral("Exemplo de como ficar\u00e1 o texto selecionado"));
}

void frmFormatarFontes::chkSublinhado_MouseMove()
{
    frame().setStatusMessage(
        QStringLiteral("Se marcado, o texto selecionado ficar\u00e1 sublinhado"));
}

void frmFormatarFontes::chkRiscado_MouseMove()
{
    frame().setStatusMessage(QStringLiteral("Se marcado, o texto selecionado ficar\u00e1 riscado"));
}

void frmFormatarFontes::lstFontes_MouseMove()
{
    frame().setStatusMessage(QStringLiteral("A fonte do texto selecionado ser\u00e1: ") +
                             listText(m_lstFontes));
}

void frmFormatarFontes::lstTamanhoDaFonte_MouseMove()
{
    frame().setStatusMessage(QStringLiteral("O tamanho da fonte do texto selecionado ser\u00e1: ") +
                             listText(m_lstTamanhoDaFonte));
}
