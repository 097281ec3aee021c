/*
 * Opens frmFormatarFontes from the editor's menu handler over text written with known formats,
 * drives its controls through QTest, and checks what the dialog shows, remembers and writes back.
 * Helpers in the anonymous namespace write runs of formatted text into the RichTextBox and read
 * each run back through the editor's selection properties, so that expected and actual formats
 * compare as Seen values. A DialogFixture is made fresh in init() and dropped in cleanup(). It
 * supplies the frame, the editor and scripted platform services (screen fonts, a colour dialog,
 * message boxes), so each test function and each data row starts from one document. Colours are
 * quint32 values in the editor's 0x00BBGGRR layout: QColor(0x12, 0x34, 0x56) reads back as
 * 0x00563412.
 */
#include "ColourBox.h"
#include "DialogControls.h"
#include "DialogFixture.h"
#include "FormatDump.h"
#include "ListBoxSearch.h"
#include "RichTextBox.h"
#include "Units.h"
#include "frmFormatarFontes.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QTest>

namespace {
// A run of text and the format it is written with; an invalid colour leaves the editor's.
struct Run {
    // Only the length of the text matters to readRuns, which uses it to find where each run starts
    // and ends.
    QString text;
    // The defaults let a row name just the text, or the text and family, and still describe a full
    // format.
    QString family = QStringLiteral("Times New Roman");
    double size = 12;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    // 0 is black in the 0x00BBGGRR layout; writeRuns converts it with RichTextBox::colorFromBgr
    // like any other colour.
    quint32 colour = 0;
};

// What the user sees of one run, read back through the editor's selection properties.
struct Seen {
    QString family;
    // Compared exactly by the defaulted operator==, so 10.5 and 9.75 must come back unrounded.
    double size;
    bool bold, italic, underline, strike;
    // A selection with no single colour reads as 0xFFFFFFFF. Its nonzero top byte lies outside the
    // 0x00BBGGRR values used here, so it never equals an expected colour.
    quint32 colour;
    // Member-wise equality over all seven fields lets QCOMPARE compare whole lists of runs.
    bool operator==(const Seen &) const = default;
};

// QCOMPARE finds this overload through argument-dependent lookup and prints it when two Seen
// values differ. The colour is padded to six hex digits, so red prints as 0000ff.
char *toString(const Seen &s)
{
    return QTest::toString(QStringLiteral("%1 %2pt%3%4%5%6 colour %7")
                               .arg(s.family)
                               .arg(s.size)
                               .arg(s.bold ? " bold" : "")
                               .arg(s.italic ? " italic" : "")
                               .arg(s.underline ? " underline" : "")
                               .arg(s.strike ? " strike" : "")
                               .arg(s.colour, 6, 16, QLatin1Char('0')));
}

// Drops the text, keeping what readRuns can observe, so an expected list can be built from the
// same Run rows that were written.
Seen seen(const Run &run)
{
    return {run.family, run.size, run.bold, run.italic, run.underline, run.strike, run.colour};
}

QList<Seen> seen(const QList<Run> &runs)
{
    QList<Seen> result;
    for (const Run &run : runs)
        result.append(seen(run));
    return result;
}

// The runs, one after the other in one paragraph, then nothing to undo or save.
void writeRuns(RichTextBox *editor, const QList<Run> &runs)
{
    // Clearing first makes the run positions start at 0, which readRuns relies on when it adds up
    // text lengths.
    editor->clear();
    QTextCursor cursor(editor->document());
    for (const Run &run : runs) {
        QTextCharFormat format;
        format.setFontFamilies(QStringList{run.family});
        format.setFontPointSize(run.size);
        format.setFontWeight(run.bold ? QFont::Bold : QFont::Normal);
        format.setFontItalic(run.italic);
        format.setFontUnderline(run.underline);
        format.setFontStrikeOut(run.strike);
        // Run colours are BGR, while QTextCharFormat takes a QColor, hence the conversion here and
        // the reverse one in readRuns through SelColor.
        format.setForeground(RichTextBox::colorFromBgr(run.colour));
        cursor.insertText(run.text, format);
    }
    // With the undo stack and the modified flag cleared, tests can later tell whether the dialog
    // itself touched the document (cancelRestoresEveryRun checks both).
    editor->document()->clearUndoRedoStacks();
    editor->document()->setModified(false);
}

// Selects from the start of the document to its end, so the dialog opens on every run at once.
void selectAll(RichTextBox *editor)
{
    QTextCursor cursor(editor->document());
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    editor->setTextCursor(cursor);
}

// Each run as the editor's selection properties give it, runs being told apart by `runs`.
QList<Seen> readRuns(RichTextBox *editor, const QList<Run> &runs)
{
    // The user's selection is saved and put back at the end, so reading runs leaves the editor as
    // the test set it.
    const QTextCursor selection = editor->textCursor();
    QList<Seen> result;
    int position = 0;
    for (const Run &run : runs) {
        QTextCursor cursor(editor->document());
        // Run k spans the summed lengths of the runs before it up to that sum plus its own length.
        // For "One " and "two" that gives [0,4) and then [4,7).
        cursor.setPosition(position);
        position += int(run.text.size());
        cursor.setPosition(position, QTextCursor::KeepAnchor);
        editor->setTextCursor(cursor);
        // An empty optional becomes a value no written Run carries ("mixed", -1 points,
        // 0xFFFFFFFF), so a run that unexpectedly mixes formats fails the compare visibly. The
        // empty bold, italic, underline and strike-out properties become false instead.
        result.append({editor->SelFontName().value_or("mixed"), editor->SelFontSize().value_or(-1),
                       editor->SelBold().value_or(false), editor->SelItalic().value_or(false),
                       editor->SelUnderline().value_or(false),
                       editor->SelStrikeThru().value_or(false),
                       editor->SelColor().value_or(0xFFFFFFFF)});
    }
    editor->setTextCursor(selection);
    return result;
}

const QString boldItalic = QStringLiteral("Negrito e It\u00e1lico");
// In 0x00BBGGRR the low byte is the red channel, so this is pure red, and 0x00FF0000 below is pure
// blue.
const quint32 red = 0x000000FF;
const quint32 blue = 0x00FF0000;
// The colour the preview shows when the dialog opens on a mixed selection or with no document
// open.
const quint32 lightGrey = 0x00E0E0E0;
} // namespace

// QTest::addColumn and QFETCH need Run, Seen and the QList forms of them registered as metatypes.
Q_DECLARE_METATYPE(Run)
Q_DECLARE_METATYPE(Seen)

class FontDialogTest : public QObject {
    Q_OBJECT

private:
    // Created before, and destroyed after, every test function and every data row, so no dialog or
    // document state carries over.
    std::unique_ptr<DialogFixture> fixture;

    // Writes the runs, selects them all and opens the dialog. The dialog therefore starts from
    // exactly these formats.
    frmFormatarFontes *openOn(const QList<Run> &runs)
    {
        writeRuns(fixture->editor(), runs);
        selectAll(fixture->editor());
        return open();
    }
    // Opens the dialog through the frame's menu handler, the same path a user takes. Tests that
    // set their own caret or close all documents call this directly.
    frmFormatarFontes *open()
    {
        return fixture->open<frmFormatarFontes>(&frmEditor::mnuFonte_Click);
    }

    // Looks the control up by object name among all of the dialog's descendants, including the
    // colour boxes inside Frame3. It warns and returns null when no child of that type has the
    // name.
    template <typename Control> static Control *control(QWidget *dialog, const char *name)
    {
        auto *found = dialog->findChild<Control *>(QString::fromUtf8(name));
        if (!found)
            qWarning("no control %s", name);
        return found;
    }
    static QLineEdit *box(QWidget *dialog, const char *name)
    {
        return control<QLineEdit>(dialog, name);
    }
    static QListWidget *list(QWidget *dialog, const char *name)
    {
        return control<QListWidget>(dialog, name);
    }
    // "(none)" stands for no selected entry, so a test can compare the list's selection with a
    // plain string.
    static QString selectedEntry(QWidget *dialog, const char *name)
    {
        const QList<QListWidgetItem *> items = list(dialog, name)->selectedItems();
        return items.isEmpty() ? QStringLiteral("(none)") : items.constFirst()->text();
    }
    static QLabel *preview(QWidget *dialog) { return control<QLabel>(dialog, "lblExemplo"); }
    // Reads the colour the preview label paints its text in and converts it to BGR, so it can be
    // compared with the selection's colour values.
    static quint32 previewColour(QWidget *dialog)
    {
        return RichTextBox::bgrFromColor(preview(dialog)->palette().color(QPalette::WindowText));
    }
    static ColourBox *colourBox(QWidget *dialog, const char *name)
    {
        return control<ColourBox>(dialog, name);
    }
    // A ColourBox counts as marked when its BorderStyle is 1. The tests expect exactly one marked
    // box after opening and after every colour click.
    static QStringList marked(QWidget *dialog)
    {
        QStringList names;
        for (ColourBox *box : dialog->findChildren<ColourBox *>()) {
            if (box->BorderStyle() == 1)
                names << box->objectName();
        }
        return names;
    }
    // Reads the hidden labels that hold what the dialog opened with, plus the hidden Cor box's
    // colour. QString::number with base 16 pads nothing, so red gives "ff" and the light grey
    // gives "e0e0e0".
    static QStringList remembered(QWidget *dialog)
    {
        QStringList texts;
        for (const char *name : {"Fonte", "Estilo", "TamanhoDaFonte", "Sublinhado", "Riscado"})
            texts << control<QLabel>(dialog, name)->text();
        texts << QString::number(RichTextBox::bgrFromColor(colourBox(dialog, "Cor")->BackColor()),
                                 16);
        return texts;
    }
    static void click(QWidget *dialog, const char *name)
    {
        // A real mouse click rather than click(), so the button's handlers run just as they do for
        // a user.
        QTest::mouseClick(control<QAbstractButton>(dialog, name), Qt::LeftButton);
    }
    // The frame's toolbar font-size box, which the dialog updates on Apply, OK and Cancel.
    QString toolbarSize() const { return fixture->frame().cboTamanhoDaFonte()->currentText(); }

private slots:
    void init()
    {
        // Fixes the decimal point to "." so sizes such as 10.5 appear as "10.5".
        // opensOnTheSelection switches to pt_BR for its decimal-comma row.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        fixture = std::make_unique<DialogFixture>();
        // Every test sees these three screen fonts unless it sets its own collection. applyTwice
        // relies on row 1 being Times New Roman, and hoverHints on row 0 being Courier New.
        fixture->platform().screenFonts.list = {"Courier New", "Times New Roman", "Arial"};
    }
    void cleanup() { fixture.reset(); }

    // The first entry that begins with the text, letter case ignored; -1 when none does.
    void prefixSearch_data()
    {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("index");
        const QStringList fonts{"Courier New", "Arial Black", "Arial", "arial narrow"};
        QStringList sizes;
        // The same sizes the dialog's size list offers: 6 to 120 points, 115 entries, with entry i
        // holding i + 6.
        for (int size = 6; size <= 120; ++size)
            sizes << QString::number(size);
        QTest::newRow("whole entry") << fonts << "Courier New" << 0;
        QTest::newRow("lower case prefix") << fonts << "cour" << 0;
        // Both "Arial Black" and "Arial" begin with "arial" once letter case is ignored; the
        // earlier entry, index 1, wins.
        QTest::newRow("first of several") << fonts << "ARIAL" << 1;
        QTest::newRow("longer prefix") << fonts << "arial n" << 3;
        QTest::newRow("no entry begins with it") << fonts << "Helvetica" << -1;
        QTest::newRow("longer than every entry") << fonts << "Arial Blacker" << -1;
        QTest::newRow("inside an entry is no prefix") << fonts << "New" << -1;
        // Every entry begins with the empty string, but an empty search text still finds nothing.
        QTest::newRow("empty text") << fonts << "" << -1;
        QTest::newRow("empty list") << QStringList() << "a" << -1;
        // The entries 6, 7, 8 and 9 occupy indexes 0 to 3, so "10" at index 4 is the first that
        // begins with "1".
        QTest::newRow("1 finds 10") << sizes << "1" << 4;
        // "12" sits at index 12 - 6 = 6, ahead of "120", and the first match in list order is the
        // one returned.
        QTest::newRow("12 finds 12, not 120") << sizes << "12" << 6;
        QTest::newRow("10.5 finds nothing") << sizes << "10.5" << -1;
    }
    void prefixSearch()
    {
        QFETCH(QStringList, entries);
        QFETCH(QString, text);
        QFETCH(int, index);
        QListWidget listBox;
        listBox.addItems(entries);
        // Exercises listbox::findString alone on a bare list widget, independent of the dialog.
        QCOMPARE(listbox::findString(listBox, text), index);
    }

    void windowAndControls()
    {
        auto *dialog = openOn({{"Text"}});
        QVERIFY(dialog);
        QCOMPARE(dialog->objectName(), QStringLiteral("frmFormatarFontes"));
        // The leading space is part of the expected title.
        QCOMPARE(dialog->windowTitle(), QStringLiteral(" Fonts setup"));
        QVERIFY(dialog->isWindow());
        QCOMPARE(dialog->windowModality(), Qt::WindowModal);
        // Size and position are given in twips and converted by units::twipsRect, as the dialog's
        // own geometry is.
        QCOMPARE(dialog->size(), units::twipsRect(0, 0, 5055, 5970).size());
        QCOMPARE(dialog->pos(), units::twipsRect(3105, 990, 0, 0).topLeft());
        QVERIFY(!(dialog->windowFlags() & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(dialog->windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(dialog->windowFlags() & Qt::WindowCloseButtonHint);
        // The frame stays disabled while the dialog is open and is enabled again once it closes,
        // which the closing tests check.
        QVERIFY(!fixture->frame().Enabled());
        QVERIFY(control<QPushButton>(dialog, "cmdOK")->isDefault());

        const struct {
            const char *name;
            const char *caption;
            // Left, top, width and height in twips, relative to the control's parent:
            // chkSublinhado sits inside Frame1, Label4 and picOutras inside Frame3, and lblExemplo
            // inside Frame2.
            dialogcontrols::Twips place;
        } controls[] = {
            {"Label1", "Font:", {240, 240, 495, 255}},
            {"txtFontes", nullptr, {240, 600, 2175, 285}},
            {"lstFontes", nullptr, {240, 960, 2175, 1425}},
            {"Label2", "Style:", {2520, 240, 1215, 255}},
            {"txtEstiloDaFonte", nullptr, {2520, 600, 1575, 285}},
            {"Label3", "Size:", {4200, 240, 855, 255}},
            {"txtTamanhoDaFonte", nullptr, {4200, 600, 615, 285}},
            {"lstTamanhoDaFonte", nullptr, {4200, 960, 615, 1425}},
            {"Frame1", "Special:", {240, 2640, 2175, 1575}},
            {"chkSublinhado", "Underlined", {240, 480, 1455, 255}},
            {"chkRiscado", "Scratched out", {240, 840, 1455, 255}},
            {"Frame3", "Colors:", {2520, 2640, 2295, 1575}},
            {"Label4", "Other:", {120, 1080, 615, 255}},
            {"picOutras", nullptr, {720, 1080, 255, 255}},
            {"Frame2", "Example:", {240, 4320, 3495, 1455}},
            {"lblExemplo", "Example", {120, 360, 3255, 975}},
            {"cmdOK", "OK", {3840, 4440, 975, 375}},
            {"cmdCancelar", "Cancel", {3840, 4920, 975, 375}},
            {"cmdAplicar", "&Apply", {3840, 5400, 975, 375}},
            {"Fonte", nullptr, {240, 6120, 1695, 255}},
            {"Estilo", nullptr, {240, 6480, 1695, 255}},
            {"TamanhoDaFonte", nullptr, {2040, 6120, 1335, 255}},
            {"Sublinhado", nullptr, {2040, 6480, 1335, 255}},
            {"Riscado", nullptr, {3480, 6120, 1335, 255}},
            {"Cor", nullptr, {3480, 6480, 255, 255}},
        };
        for (const auto &expected : controls) {
            QWidget *widget = control<QWidget>(dialog, expected.name);
            QVERIFY2(widget, expected.name);
            const dialogcontrols::Twips &t = expected.place;
            // Each control sits at its place; one whose text needs more room than its design
            // size at this machine's font is grown by the dialogs' text fitting, never shrunk.
            const QRect designed = units::twipsRect(t.left, t.top, t.width, t.height);
            // The position must match exactly, while the size may only grow, as the comment above
            // explains.
            QCOMPARE(widget->pos(), designed.topLeft());
            QVERIFY2(widget->width() >= designed.width() && widget->height() >= designed.height(),
                     expected.name);
            // Rows without a caption, the text boxes, lists and hidden labels, are checked only
            // for their place.
            if (!expected.caption)
                continue;
            const QString caption = QString::fromUtf8(expected.caption);
            // The caption is compared through whichever of these three types the widget turns out
            // to be.
            if (auto *label = qobject_cast<QLabel *>(widget))
                QCOMPARE(label->text(), caption);
            else if (auto *button = qobject_cast<QAbstractButton *>(widget))
                QCOMPARE(button->text(), caption);
            else if (auto *frame = qobject_cast<QGroupBox *>(widget))
                QCOMPARE(frame->title(), caption);
        }
        // These controls hold what the dialog opened with (read by remembered()) and are never
        // shown to the user.
        for (const char *hidden :
             {"Fonte", "Estilo", "TamanhoDaFonte", "Sublinhado", "Riscado", "Cor"})
            QVERIFY(control<QWidget>(dialog, hidden)->isHidden());

        // The focus starts in the font box and goes round the columns.
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        QCOMPARE(QApplication::focusWidget(), box(dialog, "txtFontes"));
        // Records the starting widget and then the widget after each of 25 Tabs: 26 names in all,
        // enough to wrap back round to the first.
        QStringList order{QApplication::focusWidget()->objectName()};
        for (int i = 0; i < 25; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            order << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(order.mid(0, 7),
                 (QStringList{"txtFontes", "lstFontes", "txtEstiloDaFonte", "txtTamanhoDaFonte",
                              "lstTamanhoDaFonte", "chkSublinhado", "chkRiscado"}));
        // Positions 7 to 21 must all be colour boxes: the 14 palette boxes and picOutras make 15,
        // in any order.
        QCOMPARE(order.mid(7, 15).filter(QStringLiteral("pic")).size(), 15);
        // Positions 22 to 25 are the three buttons, and then the focus wraps round to txtFontes.
        // That gives 7 + 15 + 4 = 26 names.
        QCOMPARE(order.mid(22, 4),
                 (QStringList{"cmdOK", "cmdCancelar", "cmdAplicar", "txtFontes"}));
    }

    void accessibleNames()
    {
        auto *dialog = openOn({{"Text"}});
        QVERIFY(dialog);
        // An empty string stands for a widget that has no accessible interface, so the compare
        // fails instead of crashing.
        const auto nameOf = [&](const char *name) {
            QAccessibleInterface *accessible =
                QAccessible::queryAccessibleInterface(control<QWidget>(dialog, name));
            return accessible ? accessible->text(QAccessible::Name) : QString();
        };
        QCOMPARE(nameOf("txtFontes"), QStringLiteral("Font:"));
        // The boxes and lists take their names from the label above their column, so a box and its
        // list share a name.
        QCOMPARE(nameOf("lstFontes"), QStringLiteral("Font:"));
        QCOMPARE(nameOf("txtEstiloDaFonte"), QStringLiteral("Style:"));
        QCOMPARE(nameOf("txtTamanhoDaFonte"), QStringLiteral("Size:"));
        QCOMPARE(nameOf("lstTamanhoDaFonte"), QStringLiteral("Size:"));
        QCOMPARE(nameOf("picVermelhoEscuro"), QStringLiteral("red"));
        QCOMPARE(nameOf("picLaranjaClaro"), QStringLiteral("light orange"));
        QCOMPARE(nameOf("picPretoClaro"), QStringLiteral("grey"));
        QCOMPARE(nameOf("picOutras"), QStringLiteral("Other:"));
        QStringList unnamed;
        // Every visible widget that can take focus must carry a non-empty accessible name; scroll
        // bars are the only exception. The failure message lists the widgets that lack one.
        for (QWidget *widget : dialog->findChildren<QWidget *>()) {
            if (!widget->isVisibleTo(dialog) || widget->focusPolicy() == Qt::NoFocus)
                continue;
            QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
            if (accessible && accessible->text(QAccessible::Name).isEmpty() &&
                accessible->role() != QAccessible::ScrollBar)
                unnamed << widget->objectName();
        }
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral(", "))));
    }

    void sizeList()
    {
        auto *dialog = openOn({{"Text"}});
        QVERIFY(dialog);
        QListWidget *sizes = list(dialog, "lstTamanhoDaFonte");
        // 115 entries, 6 to 120 points in steps of one, so row r holds r + 6.
        QCOMPARE(sizes->count(), 115);
        for (int row = 0; row < sizes->count(); ++row)
            QCOMPARE(sizes->item(row)->text(), QString::number(row + 6));
    }

    void fontListIsTheCollectionInItsOrder()
    {
        // Unsorted and with "Arial" twice: the list must show the collection exactly as given,
        // with no sorting and no merging of duplicates.
        const QStringList collection{"Zapf", "Arial", "Times New Roman", "Courier New", "Arial"};
        fixture->platform().screenFonts.list = collection;
        auto *dialog = openOn({{"Text"}});
        QVERIFY(dialog);
        QListWidget *fonts = list(dialog, "lstFontes");
        QStringList entries;
        for (int row = 0; row < fonts->count(); ++row)
            entries << fonts->item(row)->text();
        QCOMPARE(entries, collection);
    }

    // Typing into the empty size box: 1 completes to 10; 12 then selects 12, not 120.
    void typingSizes()
    {
        auto *dialog = openOn({{"Text", "Arial", 14}});
        QVERIFY(dialog);
        QLineEdit *sizeBox = box(dialog, "txtTamanhoDaFonte");
        // The box opens on the selection's 14, which selects entry 14 (row 8).
        QCOMPARE(selectedEntry(dialog, "lstTamanhoDaFonte"), QStringLiteral("14"));
        sizeBox->selectAll();
        QTest::keyClick(sizeBox, Qt::Key_Backspace);
        QCOMPARE(sizeBox->text(), QString());
        // Emptying the box leaves no entry selected.
        QCOMPARE(selectedEntry(dialog, "lstTamanhoDaFonte"), QStringLiteral("(none)"));

        QTest::keyClicks(sizeBox, QStringLiteral("1"));
        // "1" is completed to the first entry that begins with it, as in prefixSearch's row "1
        // finds 10". The preview follows the completed size.
        QCOMPARE(sizeBox->text(), QStringLiteral("10"));
        QCOMPARE(selectedEntry(dialog, "lstTamanhoDaFonte"), QStringLiteral("10"));
        QCOMPARE(preview(dialog)->font().pointSizeF(), 10.0);
        QTest::keyClicks(sizeBox, QStringLiteral("2"));
        // After the second key the box holds "12", which selects 12 rather than 120.
        QCOMPARE(sizeBox->text(), QStringLiteral("12"));
        QCOMPARE(selectedEntry(dialog, "lstTamanhoDaFonte"), QStringLiteral("12"));
        QCOMPARE(preview(dialog)->font().pointSizeF(), 12.0);

        // A size no entry begins with keeps what was typed; the preview keeps its size.
        QTest::keyClicks(sizeBox, QStringLiteral(".5"));
        QCOMPARE(sizeBox->text(), QStringLiteral("12.5"));
        QCOMPARE(selectedEntry(dialog, "lstTamanhoDaFonte"), QStringLiteral("(none)"));
        QCOMPARE(preview(dialog)->font().pointSizeF(), 12.0);

        // A click on an entry puts it into the box.
        QListWidget *sizes = list(dialog, "lstTamanhoDaFonte");
        // Row 30 holds 30 + 6 = 36 and sits below the visible rows, so it is scrolled into view
        // before the click.
        sizes->scrollToItem(sizes->item(30));
        QTest::mouseClick(sizes->viewport(), Qt::LeftButton, {},
                          sizes->visualItemRect(sizes->item(30)).center());
        QCOMPARE(sizeBox->text(), QStringLiteral("36"));
        QCOMPARE(preview(dialog)->font().pointSizeF(), 36.0);
    }

    // What the dialog shows and remembers for a selection of one format.
    void opensOnTheSelection_data()
    {
        QTest::addColumn<Run>("run");
        QTest::addColumn<QString>("sizeBox");
        QTest::addColumn<QString>("sizeEntry");
        // A size that no entry matches leaves the preview at the label's default size.
        QTest::addColumn<double>("previewSize"); // 0: the dialog's default
        QTest::addColumn<QString>("style");
        QTest::addColumn<QString>("locale");
        // Rows name the family, the size and then bold and italic; the test itself adds underline
        // and red to every row.
        QTest::newRow("12 points") << Run{"Text", "Arial", 12} << "12"
                                   << "12" << 12.0 << "Normal"
                                   << "en_US";
        // 10 is also the box's first text, so this row checks that a real 10-point selection reads
        // the same as the opening default.
        QTest::newRow("10 points, the box's first text") << Run{"Text", "Arial", 10, true} << "10"
                                                         << "10" << 10.0 << "Negrito"
                                                         << "en_US";
        QTest::newRow("10.5 points") << Run{"Text", "Arial", 10.5, false, true} << "10.5"
                                     << "(none)" << 0.0 << "It\u00e1lico"
                                     << "en_US";
        // Under pt_BR the size box shows the decimal comma.
        QTest::newRow("10.5 points, decimal comma")
            << Run{"Text", "Arial", 10.5, true, true} << "10,5"
            << "(none)" << 0.0 << boldItalic << "pt_BR";
        QTest::newRow("9.75 points, a new document's") << Run{"Text", "Arial", 9.75} << "9.75"
                                                       << "(none)" << 0.0 << "Normal"
                                                       << "en_US";
    }
    void opensOnTheSelection()
    {
        QFETCH(Run, run);
        QFETCH(QString, sizeBox);
        QFETCH(QString, sizeEntry);
        QFETCH(double, previewSize);
        QFETCH(QString, style);
        QFETCH(QString, locale);
        QLocale::setDefault(QLocale(locale));
        // Forced on for every row, so the underline box and the colour are checked against fixed
        // values; strike-out stays off.
        run.underline = true;
        run.colour = red;
        // Read from a fresh QLabel before the dialog opens, so it is the application's default
        // label font size.
        const double defaultSize = QLabel().font().pointSizeF();
        auto *dialog = openOn({run});
        QVERIFY(dialog);
        QCOMPARE(box(dialog, "txtFontes")->text(), QStringLiteral("Arial"));
        QCOMPARE(selectedEntry(dialog, "lstFontes"), QStringLiteral("Arial"));
        QCOMPARE(box(dialog, "txtTamanhoDaFonte")->text(), sizeBox);
        QCOMPARE(selectedEntry(dialog, "lstTamanhoDaFonte"), sizeEntry);
        QCOMPARE(box(dialog, "txtEstiloDaFonte")->text(), style);
        QVERIFY(control<QCheckBox>(dialog, "chkSublinhado")->isChecked());
        QVERIFY(!control<QCheckBox>(dialog, "chkRiscado")->isChecked());

        const QFont font = preview(dialog)->font();
        QCOMPARE(preview(dialog)->text(), QStringLiteral("Example"));
        QCOMPARE(font.family(), QStringLiteral("Arial"));
        QCOMPARE(font.pointSizeF(), previewSize ? previewSize : defaultSize);
        QCOMPARE(font.bold(), run.bold);
        QCOMPARE(font.italic(), run.italic);
        QVERIFY(font.underline());
        QVERIFY(!font.strikeOut());
        QCOMPARE(previewColour(dialog), red);
        // Even though red equals one palette colour (0x000000FF, like picVermelhoEscuro), the
        // selection's colour goes into picOutras, and only picOutras is marked.
        QCOMPARE(RichTextBox::bgrFromColor(colourBox(dialog, "picOutras")->BackColor()), red);
        QCOMPARE(marked(dialog), QStringList{"picOutras"});
        // The hidden labels hold the family, the style text, the size as shown, "1" and "0" for
        // underline and strike-out, and red's hex without padding.
        QCOMPARE(remembered(dialog), (QStringList{"Arial", style, sizeBox, "1", "0", "ff"}));
    }

    // The search ignores letter case and the box then shows the entry's own text; an earlier
    // entry that begins with the name is the one taken; a name no entry begins with stays.
    void fontBoxAndList_data()
    {
        QTest::addColumn<QStringList>("collection");
        QTest::addColumn<QString>("selectionFont");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("entry");
        // The preview keeps the label's default family when the font box names nothing in the
        // list.
        QTest::addColumn<QString>("previewFont"); // empty: the dialog's default
        const QStringList fonts{"Courier New", "Times New Roman", "Arial"};
        QTest::newRow("lower case prefix") << fonts << "Arial"
                                           << "times"
                                           << "Times New Roman"
                                           << "Times New Roman"
                                           << "Times New Roman";
        // Opening on "Arial" picks the earlier "Arial Black", because the search takes the first
        // entry that begins with the name.
        QTest::newRow("earlier entry begins with the name")
            << QStringList{"Arial Black", "Arial"} << "Arial" << QString() << "Arial Black"
            << "Arial Black"
            << "Arial Black";
        // A family that is not in the collection stays in the box, no entry is selected, and the
        // preview shows the default family.
        QTest::newRow("a font the screen does not offer")
            << fonts << "Wingdings" << QString() << "Wingdings"
            << "(none)" << QString();
        // A typed name that matches nothing stays in the box, and the preview keeps the family it
        // had.
        QTest::newRow("typed name no entry begins with") << fonts << "Arial"
                                                         << "Helvet"
                                                         << "Helvet"
                                                         << "(none)"
                                                         << "Arial";
    }
    void fontBoxAndList()
    {
        QFETCH(QStringList, collection);
        QFETCH(QString, selectionFont);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, entry);
        QFETCH(QString, previewFont);
        fixture->platform().screenFonts.list = collection;
        // Read before opening, like defaultSize in opensOnTheSelection.
        const QString defaultFamily = QLabel().font().family();
        auto *dialog = openOn({{"Text", selectionFont}});
        QVERIFY(dialog);
        QLineEdit *fontBox = box(dialog, "txtFontes");
        // An empty typed column means nothing is typed. The row then checks what the dialog opened
        // with, and the hidden Fonte label must agree with the box.
        if (!typed.isEmpty()) {
            fontBox->clear();
            QTest::keyClicks(fontBox, typed);
        } else {
            QCOMPARE(control<QLabel>(dialog, "Fonte")->text(), shown);
        }
        QCOMPARE(fontBox->text(), shown);
        QCOMPARE(selectedEntry(dialog, "lstFontes"), entry);
        QCOMPARE(preview(dialog)->font().family(),
                 previewFont.isEmpty() ? defaultFamily : previewFont);
    }

    void styleRule_data()
    {
        QTest::addColumn<QString>("style");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("italic");
        QTest::newRow("Normal") << "Normal" << false << false;
        QTest::newRow("Negrito") << "Negrito" << true << false;
        QTest::newRow("Italico") << "It\u00e1lico" << false << true;
        QTest::newRow("Negrito e Italico") << boldItalic << true << true;
        // Text matching none of the four style names, including a difference in letter case,
        // leaves bold and italic both on here, where the selection opened bold and italic.
        QTest::newRow("negrito in lower case") << "negrito" << true << true;
        QTest::newRow("empty") << "" << true << true;
        QTest::newRow("Bold in English") << "Bold" << true << true;
    }
    void styleRule()
    {
        QFETCH(QString, style);
        QFETCH(bool, bold);
        QFETCH(bool, italic);
        auto *dialog = openOn({{"Text", "Arial", 12, true, true}});
        QVERIFY(dialog);
        // setText changes the text without keystrokes, so the preview updates from the text change
        // alone.
        box(dialog, "txtEstiloDaFonte")->setText(style);
        QCOMPARE(preview(dialog)->font().bold(), bold);
        QCOMPARE(preview(dialog)->font().italic(), italic);
        // Apply writes what the preview shows.
        click(dialog, "cmdAplicar");
        // The editor receives the preview's bold and italic exactly, including for the rows whose
        // style text matched no name.
        QCOMPARE(fixture->editor()->SelBold(), std::optional<bool>(bold));
        QCOMPARE(fixture->editor()->SelItalic(), std::optional<bool>(italic));
    }

    void effectBoxes()
    {
        // The positional fields set only strike-out, so the dialog opens with the strike-out box
        // ticked and the underline box clear.
        auto *dialog = openOn({{"Text", "Arial", 12, false, false, false, true}});
        QVERIFY(dialog);
        auto *underline = control<QCheckBox>(dialog, "chkSublinhado");
        auto *strike = control<QCheckBox>(dialog, "chkRiscado");
        QVERIFY(!underline->isChecked());
        QVERIFY(strike->isChecked());
        QVERIFY(preview(dialog)->font().strikeOut());
        QTest::mouseClick(underline, Qt::LeftButton);
        QTest::mouseClick(strike, Qt::LeftButton);
        QVERIFY(preview(dialog)->font().underline());
        QVERIFY(!preview(dialog)->font().strikeOut());
        click(dialog, "cmdOK");
        // After OK the single run has underline on and strike-out off; its family, size and colour
        // are unchanged.
        QCOMPARE(readRuns(fixture->editor(), {{"Text"}}),
                 QList<Seen>{seen({"Text", "Arial", 12, false, false, true, false})});
    }

    void colourBoxes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<quint32>("colour");
        QTest::addColumn<int>("column");
        QTest::addColumn<bool>("dark");
        // Each row gives the box's colour in BGR, its column from 1 to 7, and whether it is in the
        // second row of boxes.
        QTest::newRow("picLaranjaClaro") << "picLaranjaClaro" << 0x0080C0FFu << 1 << false;
        QTest::newRow("picVermelhoClaro") << "picVermelhoClaro" << 0x008080FFu << 2 << false;
        QTest::newRow("picAmareloClaro") << "picAmareloClaro" << 0x00C0FFFFu << 3 << false;
        QTest::newRow("picVerdeClaro") << "picVerdeClaro" << 0x0000FF00u << 4 << false;
        QTest::newRow("picAzulClaro") << "picAzulClaro" << 0x00FF8080u << 5 << false;
        QTest::newRow("picRoxoClaro") << "picRoxoClaro" << 0x00FF80FFu << 6 << false;
        QTest::newRow("picPretoClaro") << "picPretoClaro" << 0x00808080u << 7 << false;
        QTest::newRow("picLaranjaEscuro") << "picLaranjaEscuro" << 0x000080FFu << 1 << true;
        QTest::newRow("picVermelhoEscuro") << "picVermelhoEscuro" << 0x000000FFu << 2 << true;
        QTest::newRow("picAmareloEscuro") << "picAmareloEscuro" << 0x0000FFFFu << 3 << true;
        QTest::newRow("picVerdeEscuro") << "picVerdeEscuro" << 0x00008000u << 4 << true;
        QTest::newRow("picAzulEscuro") << "picAzulEscuro" << 0x00FF0000u << 5 << true;
        QTest::newRow("picRoxoEscuro") << "picRoxoEscuro" << 0x00FF00FFu << 6 << true;
        QTest::newRow("picPretoEscuro") << "picPretoEscuro" << 0x00000000u << 7 << true;
    }
    // A click gives the preview the box's colour and the box the one mark; OK writes it.
    void colourBoxes()
    {
        QFETCH(QString, name);
        QFETCH(quint32, colour);
        QFETCH(int, column);
        QFETCH(bool, dark);
        // Opens on blue so that picOutras starts with a colour none of the clicks sets.
        auto *dialog = openOn({{"Text", "Arial", 12, false, false, false, false, blue}});
        QVERIFY(dialog);
        ColourBox *chosen = colourBox(dialog, name.toUtf8().constData());
        QCOMPARE(chosen->parentWidget()->objectName(), QStringLiteral("Frame3"));
        // Box k lies at 240 * k twips from Frame3's left, 360 twips down for the first row and 600
        // for the second. Column 3 in the second row sits at (720, 600).
        QCOMPARE(chosen->geometry(), units::twipsRect(240 * column, dark ? 600 : 360, 255, 255));
        QCOMPARE(RichTextBox::bgrFromColor(chosen->BackColor()), colour);
        QTest::mouseClick(chosen, Qt::LeftButton);
        QCOMPARE(previewColour(dialog), colour);
        QCOMPARE(marked(dialog), QStringList{name});
        // Clicking a palette box moves the mark but leaves picOutras holding the selection's
        // colour.
        QCOMPARE(RichTextBox::bgrFromColor(colourBox(dialog, "picOutras")->BackColor()), blue);
        click(dialog, "cmdOK");
        QCOMPARE(fixture->editor()->SelColor(), std::optional<quint32>(colour));
    }

    // "Other:" starts at black, keeps the colour chosen last, and a close without a choice
    // takes the colour the colour dialog holds.
    void otherColour()
    {
        auto *dialog = openOn({{"Text", "Arial", 12, false, false, false, false, blue}});
        QVERIFY(dialog);
        // The scripted colour dialog answers from a queue. An empty queue stands for a close
        // without a choice, and shownWith records the colour each opening starts from.
        ScriptedColorDialog &colours = fixture->platform().colorDialog;
        ColourBox *other = colourBox(dialog, "picOutras");
        QTest::mouseClick(colourBox(dialog, "picVerdeClaro"), Qt::LeftButton);

        QTest::mouseClick(other, Qt::LeftButton); // closed without a choice
        // The first opening starts from black and is closed without a choice, so picOutras and the
        // preview both take black (0).
        QCOMPARE(RichTextBox::bgrFromColor(other->BackColor()), 0u);
        QCOMPARE(previewColour(dialog), 0u);
        QCOMPARE(marked(dialog), QStringList{"picOutras"});

        colours.answers.enqueue(QColor(0x12, 0x34, 0x56));
        QTest::mouseClick(other, Qt::LeftButton);
        // The chosen QColor(0x12, 0x34, 0x56) reads back in BGR as 0x00563412.
        QCOMPARE(RichTextBox::bgrFromColor(other->BackColor()), 0x00563412u);
        QCOMPARE(previewColour(dialog), 0x00563412u);

        QTest::mouseClick(colourBox(dialog, "picAzulEscuro"), Qt::LeftButton);
        QCOMPARE(marked(dialog), QStringList{"picAzulEscuro"});
        QTest::mouseClick(other, Qt::LeftButton); // closed again: the last colour chosen
        QCOMPARE(previewColour(dialog), 0x00563412u);
        // The three openings started from black, black again (the result of the first close), and
        // then the colour chosen last.
        QCOMPARE(colours.shownWith,
                 (QList<QColor>{Qt::black, Qt::black, QColor(0x12, 0x34, 0x56)}));

        // The next opening starts again from black.
        click(dialog, "cmdCancelar");
        // Cancel restores the selection's blue.
        QCOMPARE(fixture->editor()->SelColor(), std::optional<quint32>(blue));
        dialog = open();
        QVERIFY(dialog);
        QTest::mouseClick(colourBox(dialog, "picOutras"), Qt::LeftButton);
        // A new dialog starts its colour dialog from black again, not from the previous dialog's
        // choice.
        QCOMPARE(colours.shownWith.constLast(), QColor(Qt::black));
    }

    // Each Apply writes the preview of its moment and leaves the dialog open; the toolbar's
    // size box shows the size without its click running.
    void applyTwice()
    {
        // Two runs with different families, sizes and bold, so the dialog opens on a mixed
        // selection.
        const QList<Run> runs{{"One ", "Arial", 12}, {"two", "Courier New", 14, true}};
        auto *dialog = openOn(runs);
        QVERIFY(dialog);
        int clicks = 0;
        // Counts activations of the toolbar size box, to show that updating its text runs none of
        // its handlers.
        connect(fixture->frame().cboTamanhoDaFonte(), &QComboBox::activated, this,
                [&] { ++clicks; });
        list(dialog, "lstFontes")->setCurrentRow(1); // Times New Roman
        // "2" is completed to 20, the first size that begins with it. Both runs then take 20
        // points and Times New Roman.
        box(dialog, "txtTamanhoDaFonte")->setText(QStringLiteral("2"));
        click(dialog, "cmdAplicar");
        QCOMPARE(readRuns(fixture->editor(), runs),
                 (QList<Seen>{seen({"", "Times New Roman", 20}),
                              seen({"", "Times New Roman", 20, true})}));
        QCOMPARE(toolbarSize(), QStringLiteral("20"));

        // picVermelhoEscuro holds 0x000000FF, the red constant.
        QTest::mouseClick(colourBox(dialog, "picVermelhoEscuro"), Qt::LeftButton);
        // The mixed bold showed "Normal"; typing it again chooses it.
        box(dialog, "txtEstiloDaFonte")->clear();
        QTest::keyClicks(box(dialog, "txtEstiloDaFonte"), QStringLiteral("Normal"));
        control<QCheckBox>(dialog, "chkRiscado")->setChecked(true);
        click(dialog, "cmdAplicar");
        QCOMPARE(readRuns(fixture->editor(), runs),
                 (QList<Seen>{seen({"", "Times New Roman", 20, false, false, false, true, red}),
                              seen({"", "Times New Roman", 20, false, false, false, true, red})}));
        // Apply leaves the same dialog open, and no message box was shown along the way.
        QCOMPARE(DialogFixture::openDialog<frmFormatarFontes>(), dialog);
        QCOMPARE(clicks, 0);
        QVERIFY(fixture->platform().messageBoxes.shown.isEmpty());
    }

    // Cancel, by its button or Esc, puts every run back exactly as it was at opening, sizes
    // the lists cannot show included, whether or not Apply ran; without Apply the document
    // does not change at all.
    void cancelRestoresEveryRun_data()
    {
        QTest::addColumn<QList<Run>>("runs");
        QTest::addColumn<bool>("applyFirst");
        QTest::addColumn<bool>("byEsc");
        // A size the lists cannot show, in red.
        const QList<Run> half{{"Half", "Arial", 10.5, false, false, false, false, red}};
        // Mixes families (one not offered), fractional sizes, every style and effect, and three
        // colours, so every kind of format has to be restored run by run.
        const QList<Run> mixed{{"One ", "Arial", 10.5, true, false, false, false, red},
                               {"two\u2029", "Courier New", 9.75, false, true, true, false, blue},
                               {"three", "Wingdings", 12, false, false, false, true, 0}};
        QTest::newRow("10.5, Cancel alone") << half << false << false;
        QTest::newRow("10.5, Apply then Cancel") << half << true << false;
        QTest::newRow("mixed, Cancel alone") << mixed << false << false;
        QTest::newRow("mixed, Esc alone") << mixed << false << true;
        QTest::newRow("mixed, Apply then Cancel") << mixed << true << false;
        QTest::newRow("mixed, Apply then Esc") << mixed << true << true;
    }
    void cancelRestoresEveryRun()
    {
        QFETCH(QList<Run>, runs);
        QFETCH(bool, applyFirst);
        QFETCH(bool, byEsc);
        auto *dialog = openOn(runs);
        QVERIFY(dialog);
        // formatsOf is taken after opening and compared after closing, so any change to any format
        // in the document shows up, not only in the fields Seen reads.
        const QStringList before = formatsOf(fixture->editor()->document());
        // The QPointer clears itself when the dialog is deleted, which DialogFixture::destroyed is
        // then handed.
        const QPointer<QWidget> guard(dialog);
        if (applyFirst) {
            // Changes every control before Apply, so the restore has something in every field to
            // undo.
            list(dialog, "lstFontes")->setCurrentRow(0);
            box(dialog, "txtTamanhoDaFonte")->setText(QStringLiteral("30"));
            box(dialog, "txtEstiloDaFonte")->setText(boldItalic);
            control<QCheckBox>(dialog, "chkSublinhado")->setChecked(true);
            QTest::mouseClick(colourBox(dialog, "picVerdeEscuro"), Qt::LeftButton);
            click(dialog, "cmdAplicar");
            // Apply really wrote 30 points before the cancel.
            QCOMPARE(fixture->editor()->SelFontSize(), std::optional<double>(30));
        }
        if (byEsc)
            QTest::keyClick(box(dialog, "txtFontes"), Qt::Key_Escape);
        else
            click(dialog, "cmdCancelar");

        QVERIFY(DialogFixture::destroyed(guard));
        QCOMPARE(readRuns(fixture->editor(), runs), seen(runs));
        QCOMPARE(formatsOf(fixture->editor()->document()), before);
        // Restoring after Apply leaves the document marked modified even though its formats match
        // again. Without Apply, no undo step was recorded either.
        QCOMPARE(fixture->editor()->document()->isModified(), applyFirst);
        if (!applyFirst)
            QVERIFY(!fixture->editor()->document()->isUndoAvailable());
        QVERIFY(fixture->frame().Enabled());
        // For the single run the toolbar's size box goes back to the selection's 10.5.
        if (runs.size() == 1)
            QCOMPARE(toolbarSize(), QStringLiteral("10.5"));
    }

    // Nothing changed in the dialog: OK leaves every run as it was, what the selection mixed
    // and what the lists cannot show alike; only what the user changed is written.
    void okWritesOnlyWhatChanged_data()
    {
        QTest::addColumn<QList<Run>>("runs");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QList<Seen>>("expected");
        const QList<Run> mixed{{"One ", "Arial", 10.5, true, false, false, false, red},
                               {"two ", "Courier New", 9.75, false, true, true, false, blue},
                               {"three", "Wingdings", 12, true, true, false, true, 0x00123456}};
        QTest::newRow("untouched mixed") << mixed << "" << seen(mixed);
        // Changing only the size gives every run 20 points and keeps each run's other fields as
        // written.
        QList<Seen> grown = seen(mixed);
        for (Seen &run : grown)
            run.size = 20;
        QTest::newRow("only the size") << mixed << "size" << grown;
        QList<Seen> green = seen(mixed);
        for (Seen &run : green)
            run.colour = 0x00008000;
        QTest::newRow("only the colour") << mixed << "colour" << green;
        QList<Seen> bold = seen(mixed);
        // Typing "Negrito" sets bold and also clears italic on every run, since the style box
        // carries both.
        for (Seen &run : bold) {
            run.bold = true;
            run.italic = false;
        }
        QTest::newRow("only the style") << mixed << "style" << bold;
        const QList<Run> single{{"Half", "Wingdings", 10.5, false, false, false, false, red}};
        QTest::newRow("untouched 10.5 in a font not offered") << single << "" << seen(single);
    }
    void okWritesOnlyWhatChanged()
    {
        QFETCH(QList<Run>, runs);
        QFETCH(QString, change);
        QFETCH(QList<Seen>, expected);
        auto *dialog = openOn(runs);
        QVERIFY(dialog);
        const QStringList before = formatsOf(fixture->editor()->document());
        if (runs.size() > 1) {
            // Mixed: the boxes keep their first contents and "Other:" its light grey.
            QCOMPARE(box(dialog, "txtFontes")->text(), QStringLiteral("Text1"));
            QCOMPARE(box(dialog, "txtTamanhoDaFonte")->text(), QStringLiteral("10"));
            QCOMPARE(box(dialog, "txtEstiloDaFonte")->text(), QStringLiteral("Normal"));
            QCOMPARE(previewColour(dialog), lightGrey);
        }
        // Only one kind of change per row, so the expected list can tell which fields OK wrote.
        if (change == "size")
            box(dialog, "txtTamanhoDaFonte")->setText(QStringLiteral("20"));
        else if (change == "colour")
            QTest::mouseClick(colourBox(dialog, "picVerdeEscuro"), Qt::LeftButton);
        else if (change == "style")
            box(dialog, "txtEstiloDaFonte")->setText(QStringLiteral("Negrito"));
        click(dialog, "cmdOK");
        QCOMPARE(readRuns(fixture->editor(), runs), expected);
        // With nothing changed, OK must not touch the document at all, not even its modified flag.
        if (change.isEmpty()) {
            QCOMPARE(formatsOf(fixture->editor()->document()), before);
            QVERIFY(!fixture->editor()->document()->isModified());
        }
    }

    // With only a caret, the dialog reads and writes the format that typing takes.
    void caretOnly()
    {
        writeRuns(fixture->editor(), {{"Text", "Arial", 10.5}});
        QTextCursor caret(fixture->editor()->document());
        // Position 2 lies inside "Text" with no selection, so the dialog works on the format that
        // typing would take.
        caret.setPosition(2);
        fixture->editor()->setTextCursor(caret);
        auto *dialog = open();
        QVERIFY(dialog);
        QCOMPARE(box(dialog, "txtTamanhoDaFonte")->text(), QStringLiteral("10.5"));
        box(dialog, "txtTamanhoDaFonte")->setText(QStringLiteral("16"));
        click(dialog, "cmdAplicar");
        // With only a caret, Apply sets the size for the next typing; the existing text is not
        // changed.
        QCOMPARE(fixture->editor()->SelFontSize(), std::optional<double>(16));
        click(dialog, "cmdCancelar");
        // Cancel brings the caret's format back to 10.5, and readRuns confirms that the text
        // itself never changed.
        QCOMPARE(fixture->editor()->SelFontSize(), std::optional<double>(10.5));
        QCOMPARE(readRuns(fixture->editor(), {{"Text"}}),
                 QList<Seen>{seen({"Text", "Arial", 10.5})});
    }

    void closeBoxAfterApplyKeepsIt()
    {
        auto *dialog = openOn({{"Text", "Arial", 12}});
        QVERIFY(dialog);
        const QPointer<QWidget> guard(dialog);
        box(dialog, "txtTamanhoDaFonte")->setText(QStringLiteral("18"));
        click(dialog, "cmdAplicar");
        // Closing through the window's close box keeps what Apply wrote, unlike Cancel.
        dialog->close();
        QVERIFY(DialogFixture::destroyed(guard));
        QCOMPARE(fixture->editor()->SelFontSize(), std::optional<double>(18));
        QVERIFY(fixture->frame().Enabled());
        // The focus returns to the editor asynchronously, so QTRY_COMPARE waits for it.
        QTRY_COMPARE(QApplication::focusWidget(), fixture->editor());
    }

    void enterIsOKAndEscIsCancel_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<double>("size");
        // Enter acts as OK and writes the 24 typed into the box; Esc acts as Cancel and leaves 12.
        QTest::newRow("Enter") << int(Qt::Key_Return) << 24.0;
        QTest::newRow("Esc") << int(Qt::Key_Escape) << 12.0;
    }
    void enterIsOKAndEscIsCancel()
    {
        QFETCH(int, key);
        QFETCH(double, size);
        auto *dialog = openOn({{"Text", "Arial", 12}});
        QVERIFY(dialog);
        const QPointer<QWidget> guard(dialog);
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        box(dialog, "txtTamanhoDaFonte")->setText(QStringLiteral("24"));
        // The key goes to whichever widget has the focus, so it is the dialog's default and cancel
        // handling, not a button press, that closes it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        QVERIFY(DialogFixture::destroyed(guard));
        QCOMPARE(fixture->editor()->SelFontSize(), std::optional<double>(size));
        QVERIFY(fixture->frame().Enabled());
    }

    // No document: both effects ticked, bold and italic, the first contents remembered; OK and
    // Cancel close the dialog and only the toolbar's size box changes.
    void noDocumentOpen_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("OK") << "cmdOK";
        QTest::newRow("Cancel") << "cmdCancelar";
        QTest::newRow("Apply") << "cmdAplicar";
    }
    void noDocumentOpen()
    {
        QFETCH(QString, button);
        fixture->closeAllDocuments();
        // Sets a value the dialog must replace, so the final toolbar check shows which button
        // changed it.
        fixture->frame().setFontSizeText(QStringLiteral("99"));
        auto *dialog = open();
        QVERIFY(dialog);
        QCOMPARE(box(dialog, "txtFontes")->text(), QStringLiteral("Text1"));
        QCOMPARE(box(dialog, "txtEstiloDaFonte")->text(), boldItalic);
        QCOMPARE(box(dialog, "txtTamanhoDaFonte")->text(), QStringLiteral("10"));
        // With no document, neither list has a selected entry.
        QCOMPARE(selectedEntry(dialog, "lstTamanhoDaFonte"), QStringLiteral("(none)"));
        QCOMPARE(selectedEntry(dialog, "lstFontes"), QStringLiteral("(none)"));
        QVERIFY(control<QCheckBox>(dialog, "chkSublinhado")->isChecked());
        QVERIFY(control<QCheckBox>(dialog, "chkRiscado")->isChecked());
        const QFont font = preview(dialog)->font();
        QVERIFY(font.bold() && font.italic() && font.underline() && font.strikeOut());
        QCOMPARE(previewColour(dialog), lightGrey);
        // Underline and strike-out are remembered as "1", and the light grey as "e0e0e0".
        QCOMPARE(remembered(dialog), (QStringList{"Text1", boldItalic, "10", "1", "1", "e0e0e0"}));

        box(dialog, "txtTamanhoDaFonte")->setText(QStringLiteral("14"));
        const QPointer<QWidget> guard(dialog);
        click(dialog, button.toLatin1().constData());
        // OK and Cancel close the dialog; Apply leaves it open, and the test closes it below.
        QCOMPARE(DialogFixture::destroyed(guard), button != "cmdAplicar");
        // Cancel puts the toolbar back to the remembered "10" rather than to the "99" set before
        // opening; OK and Apply leave the typed "14".
        QCOMPARE(toolbarSize(), button == "cmdCancelar" ? QStringLiteral("10") : "14");
        if (guard)
            dialog->close();
        QVERIFY(fixture->frame().Enabled());
        QVERIFY(fixture->platform().messageBoxes.shown.isEmpty());
    }

    void hoverHints()
    {
        auto *dialog = openOn({{"Text", "Arial", 12}});
        QVERIFY(dialog);
        // Resets the status bar to "before" and then moves the mouse. A widget that sets no hint
        // therefore returns "before" unchanged.
        const auto hintOver = [&](QWidget *widget, QPoint at = QPoint(-1, -1)) {
            fixture->frame().setStatusMessage(QStringLiteral("before"));
            moveMouseOver(widget, at);
            return fixture->frame().statusMessage();
        };
        const auto over = [&](const char *name) {
            return hintOver(control<QWidget>(dialog, name));
        };
        QCOMPARE(over("chkSublinhado"),
                 QStringLiteral("Se marcado, o texto selecionado ficar\u00e1 sublinhado"));
        QCOMPARE(over("chkRiscado"),
                 QStringLiteral("Se marcado, o texto selecionado ficar\u00e1 riscado"));
        QCOMPARE(over("lblExemplo"),
                 QStringLiteral("Exemplo de como ficar\u00e1 o texto selecionado"));
        // The selected entry follows the fonts' hint, whichever entry is under the mouse.
        QListWidget *fonts = list(dialog, "lstFontes");
        // The mouse is over row 0, Courier New, but the hint names the selected entry, Arial.
        QCOMPARE(hintOver(fonts->viewport(), fonts->visualItemRect(fonts->item(0)).center()),
                 QStringLiteral("A fonte do texto selecionado ser\u00e1: Arial"));
        QListWidget *sizes = list(dialog, "lstTamanhoDaFonte");
        QCOMPARE(hintOver(sizes->viewport()),
                 QStringLiteral("O tamanho da fonte do texto selecionado ser\u00e1: 12"));
        box(dialog, "txtFontes")->setText(QStringLiteral("Nothing"));
        // Once the font box has been emptied, the fonts list's hint ends with an empty name.
        box(dialog, "txtFontes")->clear();
        QCOMPARE(hintOver(fonts->viewport()),
                 QStringLiteral("A fonte do texto selecionado ser\u00e1: "));
        // Frame3 between its boxes; the boxes themselves say nothing.
        QWidget *colours = control<QWidget>(dialog, "Frame3");
        // A point inside Frame3 between its boxes; the frame's own hint appears there.
        QCOMPARE(hintOver(colours, units::twipsRect(2000, 1200, 0, 0).topLeft()),
                 QStringLiteral("Define a cor do texto selecionado"));
        // The colour boxes, the font box, labels, frames and buttons set no hint of their own.
        for (const char *silent : {"picAzulClaro", "picOutras", "txtFontes", "Label1", "Label4",
                                   "Frame1", "Frame2", "cmdOK", "cmdAplicar"})
            QCOMPARE(over(silent), QStringLiteral("before"));
        // Moving over the dialog's own surface puts the frame's status text back to "Status".
        moveMouseOver(dialog, QPoint(2, 2));
        QCOMPARE(fixture->frame().statusMessage(), QStringLiteral("Status"));
    }
};

// Creates the application and runs every private slot. The moc include is needed because
// FontDialogTest declares Q_OBJECT in this .cpp file.
QTEST_MAIN(FontDialogTest)
#include "tst_dialog_font.moc"
