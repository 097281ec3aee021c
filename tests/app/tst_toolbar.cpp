/*
 * Drives the main window's toolbar through Frame, a shown MainWindowFixture with shortcuts to the
 * active document's RichTextBox, to a toolbar button by index and to the font size box. The tests
 * cover the button layout and tooltips, buttons running their menu commands, character toggles and
 * paragraph alignment on selections, the letter pictures, buttons with no document open, and the
 * size box. For the size box they check picking, arrow keys, the wheel, typing, and how the box
 * follows the caret one event late. Selection state is read as std::optional, where nullopt means
 * a selection that mixes formats. pointAt turns a text position into a viewport point for mouse
 * clicks.
 */
#include "BarraDeFerramentas.h"
#include "EditorTestSupport.h"
#include "Icones.h"
#include "LocaleGuard.h"
#include "MainWindowFixture.h"
#include "RichTextBox.h"
#include "frmEditor.h"
#include "frmModelo.h"

#include <QAbstractItemView>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QToolButton>
#include <QWheelEvent>

namespace {

struct Frame : MainWindowFixture {
    // The window is shown so that focus, key and mouse events and widget geometry behave as they
    // do for a user.
    Frame() { editor.show(); }
    // This dereferences the active document, so it may be called only while a document is open.
    RichTextBox *rtb() const { return editor.activeDocument()->rtbDocumento(); }
    // trigger runs the button's action without needing a mouse click on its widget.
    void click(int index) { editor.toolBar()->button(index)->trigger(); }
    QComboBox *sizeBox() const { return editor.cboTamanhoDaFonte(); }
};

void select(RichTextBox *editor, int from, int to)
{
    testsupport::select(*editor, from, to);
}

// "small" at 12 points, then " large" at 20 points.
void fillSizes(RichTextBox *editor)
{
    // "small" is positions 0 to 5, and " large", with its leading space, is positions 5 to 11.
    editor->setPlainText(QStringLiteral("small large"));
    select(editor, 0, 5);
    editor->setSelFontSize(12.0);
    select(editor, 5, 11);
    editor->setSelFontSize(20.0);
}

QPoint pointAt(RichTextBox *editor, int position)
{
    QTextCursor cursor(editor->document());
    cursor.setPosition(position);
    // The centre of the caret rectangle at a position is a point that a click maps back to that
    // same position.
    return editor->cursorRect(cursor).center();
}

} // namespace

class tst_Toolbar : public QObject {
    Q_OBJECT

private slots:
    void positions()
    {
        Frame frame;
        // There is one entry per button index from 1 to 25; an empty tip marks a separator, which
        // puts separators at 4, 7, 11 and 16 to 22.
        const QStringList tips{
            "New",   "Open", "Save", "",       "Print",     "Find",          "",     "Cut", "Copy",
            "Paste", "",     "Bold", "Italic", "Underline", "Scratched out", "",     "",    "",
            "",      "",     "",     "",       "Left",      "Center",        "Right"};
        for (int index = 1; index <= 25; ++index) {
            QAction *action = frame.editor.toolBar()->button(index);
            QVERIFY(action);
            // Each action carries its own position in its "Index" property.
            QCOMPARE(action->property("Index").toInt(), index);
            QCOMPARE(action->isSeparator(), tips.at(index - 1).isEmpty());
            if (action->isSeparator())
                continue;
            QCOMPARE(action->toolTip(), tips.at(index - 1));
            // The format buttons are plain commands, not checkable toggles.
            QVERIFY(!action->isCheckable());
            // Every non-separator button must have a picture; the tip names the failing one.
            QVERIFY2(!action->icon().pixmap(16, 16).isNull(), qPrintable(tips.at(index - 1)));
        }
        QCOMPARE(frame.sizeBox()->toolTip(), QStringLiteral("Font"));
        QCOMPARE(frame.sizeBox()->accessibleName(), QStringLiteral("Font"));
        // The size box lies between "Scratched out" and "Left".
        auto *toolBar = frame.editor.toolBar();
        // The box's left edge lies right of button 15's widget and left of button 23's, that is,
        // inside the run of separators 16 to 22.
        const int boxX = frame.sizeBox()->mapTo(toolBar, QPoint(0, 0)).x();
        QVERIFY(boxX > toolBar->widgetForAction(toolBar->button(15))->geometry().right());
        QVERIFY(boxX < toolBar->widgetForAction(toolBar->button(23))->geometry().left());
    }

    void buttonsRunTheirMenuCommands()
    {
        Frame frame;
        frame.click(1);
        // The fixture starts with one document, so New makes the second one.
        QCOMPARE(frame.editor.activeDocument()->Caption(), QStringLiteral("Document 2"));
        frame.click(2);
        // The scripted file dialog records each request, so the title shows which command asked
        // for it.
        QCOMPARE(frame.platform.fileDialog.requests.last().title, QStringLiteral("Open"));
        QCOMPARE(frame.editor.statusMessage(), QStringLiteral("Unable to open the file"));
        frame.click(3);
        QCOMPARE(frame.platform.fileDialog.requests.last().title, QStringLiteral("Save"));
        QCOMPARE(frame.editor.statusMessage(), QStringLiteral("Wait, saving file..."));

        frame.rtb()->setPlainText(QStringLiteral("clip board"));
        select(frame.rtb(), 0, 4);
        // Cut takes "clip" out of "clip board", Copy of positions 1 to 6 takes "board", and Paste
        // at the start gives "board board".
        frame.click(8);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("clip"));
        QCOMPARE(frame.rtb()->Text(), QStringLiteral(" board"));
        select(frame.rtb(), 1, 6);
        frame.click(9);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("board"));
        frame.rtb()->moveCursor(QTextCursor::Start);
        frame.click(10);
        QCOMPARE(frame.rtb()->Text(), QStringLiteral("board board"));

        // Separators do nothing.
        for (int index : {4, 7, 11, 16, 22})
            frame.editor.BarraDeFerramentas_ButtonClick(index);
        QCOMPARE(frame.editor.documents().size(), 2);
    }

    void toggles_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("property");
        QTest::newRow("Bold") << 12 << int(QTextFormat::FontWeight);
        QTest::newRow("Italic") << 13 << int(QTextFormat::FontItalic);
        QTest::newRow("Underline") << 14 << int(QTextFormat::TextUnderlineStyle);
        QTest::newRow("Scratched out") << 15 << int(QTextFormat::FontStrikeOut);
    }

    void toggles()
    {
        QFETCH(int, index);
        Frame frame;
        // Returns the selection's state for the property this row's button toggles, with nullopt
        // when the selection is mixed.
        const auto read = [index](RichTextBox *editor) -> std::optional<bool> {
            switch (index) {
            case 12:
                return editor->SelBold();
            case 13:
                return editor->SelItalic();
            case 14:
                return editor->SelUnderline();
            default:
                return editor->SelStrikeThru();
            }
        };
        RichTextBox *first = frame.rtb();
        first->setPlainText(QStringLiteral("some words"));
        select(first, 0, 4);
        frame.click(index);
        QCOMPARE(read(first), std::optional<bool>(true));
        // Partly formatted: the first click clears, the second sets.
        select(first, 2, 8);
        QCOMPARE(read(first), std::nullopt);
        frame.click(index);
        QCOMPARE(read(first), std::optional<bool>(false));
        frame.click(index);
        QCOMPARE(read(first), std::optional<bool>(true));

        // Only the active document is touched; with an empty selection the format
        // applies to what is typed next.
        frame.editor.mnuNovo_Click();
        RichTextBox *second = frame.rtb();
        QVERIFY(second != first);
        // With no selection, the click sets the format for typed text, and the typed "new" must
        // carry it.
        frame.click(index);
        QTest::keyClicks(second, QStringLiteral("new"));
        second->selectAll();
        QCOMPARE(read(second), std::optional<bool>(true));
        select(first, 2, 8);
        // The first document's range still reads true from its second click, so the click in the
        // new document did not reach it.
        QCOMPARE(read(first), std::optional<bool>(true));
    }

    void alignmentButtons_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("code");
        // The codes are those SelAlignment returns: 0 is left, 1 is right and 2 is centre, which
        // is not the button order.
        QTest::newRow("Left") << 23 << 0;
        QTest::newRow("Center") << 24 << 2;
        QTest::newRow("Right") << 25 << 1;
    }

    void alignmentButtons()
    {
        QFETCH(int, index);
        QFETCH(int, code);
        Frame frame;
        frame.rtb()->setPlainText(QStringLiteral("one\ntwo\nthree"));
        frame.rtb()->setSelAlignment(RichTextBox::AlignRightCode);
        select(frame.rtb(), 1, 5);
        frame.click(index);
        QCOMPARE(frame.rtb()->SelAlignment(), std::optional<int>(code));
        // The selection 1 to 5 spans blocks 0 and 1 only, so block 2 must keep left alignment.
        const QTextBlock third = frame.rtb()->document()->findBlockByNumber(2);
        QCOMPARE(third.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    }

    // Home, Shift+Down selects a paragraph up to the start of the next one: only the
    // selected paragraph is aligned and read.
    void alignmentLeavesTheParagraphWhereTheSelectionEnds()
    {
        Frame frame;
        frame.editor.show();
        frame.rtb()->setPlainText(QStringLiteral("line one\nline two\nline three"));
        frame.rtb()->moveCursor(QTextCursor::Start);
        QTest::keyClick(frame.rtb(), Qt::Key_Home);
        QTest::keyClick(frame.rtb(), Qt::Key_Down, Qt::ShiftModifier);
        // "line one\n" has 9 characters, so Shift+Down ends the selection at position 9.
        QCOMPARE(frame.rtb()->textCursor().selectionEnd(), 9); // the start of "line two"
        frame.click(24);
        const auto alignmentOf = [&](int block) {
            return frame.rtb()->document()->findBlockByNumber(block).blockFormat().alignment() &
                   Qt::AlignHorizontal_Mask;
        };
        // Only block 0 is centred; block 1, where the selection ends at its start, keeps left
        // alignment.
        QCOMPARE(alignmentOf(0), Qt::AlignHCenter);
        QCOMPARE(alignmentOf(1), Qt::AlignLeft);
        QCOMPARE(frame.rtb()->SelAlignment(), std::optional<int>(RichTextBox::AlignCenterCode));

        // Indents alike; a selection that holds only the paragraph break is the first line's.
        frame.rtb()->setSelIndent(567);
        QCOMPARE(frame.rtb()->SelIndent(), std::optional<int>(567));
        // Positions 8 to 9 hold only block 0's paragraph break, and that counts as block 0.
        select(frame.rtb(), 8, 9);
        QCOMPARE(frame.rtb()->SelIndent(), std::optional<int>(567));
        // Blocks 0 and 1 are included, and block 2 is left out because the selection ends at its
        // start. Their indents of 567 and 0 differ, hence nullopt.
        select(frame.rtb(), 0, 18); // up to the start of "line three"
        QCOMPARE(frame.rtb()->SelIndent(), std::nullopt);
        // The right indent goes to blocks 0 and 1. Position 19 lies in block 2, which starts at
        // 18, so it reads 0 there.
        frame.rtb()->setSelRightIndent(300);
        select(frame.rtb(), 19, 19);
        QCOMPARE(frame.rtb()->SelRightIndent(), std::optional<int>(0));
    }

    // Bold, Italic, Underline and Scratched out show their own letters, not the theme's.
    void letterPicturesAreDrawnByTheProgram()
    {
        Icones::chooseFallbackTheme();
        Icones pictures;
        QList<QImage> seen;
        // Picture numbers 8 to 11 are the letter pictures for Bold, Italic, Underline and
        // Scratched out, in that order, so seen holds them in that order.
        for (int number : {8, 9, 10, 11}) {
            const QIcon icon = pictures.picture(number);
            for (qreal scale : {1.0, 2.0}) {
                const QPixmap pixmap = icon.pixmap(QSize(16, 16), scale);
                // At scale 2 the pixmap is twice the logical size in device pixels.
                QCOMPARE(pixmap.size(), QSize(16, 16) * scale);
                QVERIFY(!pixmap.toImage().isNull());
            }
            const QImage image = icon.pixmap(QSize(16, 16), 1.0).toImage();
            const QIcon themed = QIcon::fromTheme(Icones::themeName(number));
            // The comparison with the theme is made only when the theme actually has an icon under
            // that name.
            if (!themed.isNull())
                QVERIFY(themed.pixmap(QSize(16, 16), 1.0).toImage() != image);
            // All four letter pictures must differ from one another.
            for (const QImage &other : seen)
                QVERIFY(other != image);
            seen << image;
        }
        // The underline and the strike-through line run across the picture.
        const auto inkedAcross = [](const QImage &image, int row) {
            int inked = 0;
            for (int x = 0; x < image.width(); ++x)
                inked += qAlpha(image.pixel(x, row)) > 128 ? 1 : 0;
            return inked;
        };
        // In the 16-pixel underline picture, row 14 needs at least 10 pixels with alpha above 128.
        // The strike line may straddle rows 7 and 8, so those rows are counted together.
        QVERIFY(inkedAcross(seen.at(2), 14) >= 10);
        QVERIFY(inkedAcross(seen.at(3), 7) + inkedAcross(seen.at(3), 8) >= 14);
    }

    void formatButtonsWithoutADocumentDoNothing()
    {
        Frame frame;
        // Answering No to the save prompt lets the close go ahead; that prompt is the one message
        // box expected.
        frame.platform.messageBoxes.queue({MessageAnswer::No});
        frame.editor.mnuFechar_Click();
        QTRY_VERIFY(frame.editor.documents().isEmpty());
        // Format, clipboard and Save buttons are clicked with no document open; the count staying
        // at 1 shows that none of them showed a message.
        for (int index : {12, 13, 14, 15, 23, 24, 25, 8, 9, 10, 3})
            frame.click(index);
        QCOMPARE(frame.platform.messageBoxes.shown.size(), 1);

        // Picking 24 in the size box shows nothing and leaves 24 in it.
        frame.sizeBox()->setCurrentIndex(frame.sizeBox()->findText(QStringLiteral("24")));
        // Emitting activated stands in for the user picking the entry.
        emit frame.sizeBox()->activated(frame.sizeBox()->currentIndex());
        QCOMPARE(frame.sizeBox()->currentText(), QStringLiteral("24"));
        QCOMPARE(frame.platform.messageBoxes.shown.size(), 1);
    }

    void pickingASizeAppliesItAndReturnsTheFocus()
    {
        Frame frame;
        frame.rtb()->setPlainText(QStringLiteral("sized"));
        frame.rtb()->selectAll();
        frame.sizeBox()->setFocus();
        // Arrow keys in the closed box pick the next entry, as the mouse would.
        frame.sizeBox()->setCurrentIndex(frame.sizeBox()->findText(QStringLiteral("23")));
        // In the closed box, Down moves from 23 to the next entry, 24, and applies it to the
        // selection.
        QTest::keyClick(frame.sizeBox(), Qt::Key_Down);
        QCOMPARE(frame.sizeBox()->currentText(), QStringLiteral("24"));
        QCOMPARE(frame.rtb()->SelFontSize(), std::optional<double>(24.0));
        // QTRY_VERIFY polls because focus goes back to the document only after further events.
        QTRY_VERIFY(frame.rtb()->hasFocus());
    }

    // The arrow keys step from the size the box shows, in the list's order, and apply it.
    void arrowKeysStepFromTheShownSize_data()
    {
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("picked");
        QTest::newRow("12 down") << "12" << int(Qt::Key_Down) << "13";
        QTest::newRow("12 up") << "12" << int(Qt::Key_Up) << "11";
        // 9.75 is not in the list: Down goes to the next larger entry, 10, and Up to the next
        // smaller, 9. 120 is the last entry and 6 the first, so they stay put, and 200, beyond the
        // list, steps up to 120.
        QTest::newRow("9.75 down") << "9.75" << int(Qt::Key_Down) << "10";
        QTest::newRow("9.75 up") << "9.75" << int(Qt::Key_Up) << "9";
        QTest::newRow("120 down") << "120" << int(Qt::Key_Down) << "120";
        QTest::newRow("6 up") << "6" << int(Qt::Key_Up) << "6";
        QTest::newRow("200 up") << "200" << int(Qt::Key_Up) << "120";
    }

    void arrowKeysStepFromTheShownSize()
    {
        QFETCH(QString, shown);
        QFETCH(int, key);
        QFETCH(QString, picked);
        Frame frame;
        frame.rtb()->setPlainText(QStringLiteral("sized"));
        frame.rtb()->selectAll();
        // The list's hidden position is elsewhere: the box followed the caret to its text.
        frame.sizeBox()->setCurrentIndex(frame.sizeBox()->findText(QStringLiteral("16")));
        frame.editor.setFontSizeText(shown);
        frame.sizeBox()->setFocus();
        QTest::keyClick(frame.sizeBox(), Qt::Key(key));
        QCOMPARE(frame.sizeBox()->currentText(), picked);
        // The size applied to the selection is the number the box ends up showing.
        QCOMPARE(frame.rtb()->SelFontSize(), std::optional<double>(picked.toDouble()));
    }

    void wheelOverAnUnfocusedBoxDoesNothing()
    {
        Frame frame;
        frame.rtb()->setPlainText(QStringLiteral("sized"));
        frame.rtb()->selectAll();
        frame.rtb()->setFocus();
        QComboBox *box = frame.sizeBox();
        const QPoint middle = box->rect().center();
        // One notch of wheel movement, an angle delta of -120, sent to a box without focus must
        // leave 9.75 in place.
        QWheelEvent wheel(middle, box->mapToGlobal(middle), {}, QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(box, &wheel);
        QCOMPARE(box->currentText(), QStringLiteral("9.75"));
        QCOMPARE(frame.rtb()->SelFontSize(), std::optional<double>(9.75));

        // In a focused box the wheel steps like the arrow keys.
        QVERIFY(QTest::qWaitForWindowActive(&frame.editor));
        box->setFocus();
        QTRY_VERIFY(box->hasFocus());
        QApplication::sendEvent(box, &wheel);
        // One notch down steps 9.75 to 10, the same as the Down key.
        QCOMPARE(box->currentText(), QStringLiteral("10"));
        QCOMPARE(frame.rtb()->SelFontSize(), std::optional<double>(10.0));
    }

    void typingIntoTheSizeBoxAppliesNothing()
    {
        Frame frame;
        frame.rtb()->setPlainText(QStringLiteral("typed"));
        frame.rtb()->selectAll();
        QLineEdit *field = frame.sizeBox()->lineEdit();
        field->selectAll();
        QTest::keyClicks(field, QStringLiteral("30"));
        QTest::keyClick(field, Qt::Key_Return);
        // Return shows 30 in the box but leaves the selection's size unchanged.
        QCOMPARE(frame.rtb()->SelFontSize(), std::optional<double>(9.75));
        QCOMPARE(frame.sizeBox()->currentText(), QStringLiteral("30"));
        // Leaving the box for the document applies nothing either; the click there brings
        // the box back to the selection's size.
        emit field->editingFinished(); // what leaving the field raises
        // The click inside the document triggers the box's refresh to the selection's size.
        QTest::mouseClick(frame.rtb()->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        frame.rtb()->selectAll();
        QCOMPARE(frame.rtb()->SelFontSize(), std::optional<double>(9.75));
        QCOMPARE(frame.sizeBox()->currentText(), QStringLiteral("9.75"));
    }

    void sizeBoxFollowsTheCaretOneEventLate()
    {
        Frame frame;
        fillSizes(frame.rtb());
        QTextCursor cursor(frame.rtb()->document());
        cursor.setPosition(3);
        frame.rtb()->setTextCursor(cursor);
        // The caret moves from 3 to 4, both in 12-point text, so the box shows 12 whether it reads
        // the caret before or after the key.
        QTest::keyClick(frame.rtb(), Qt::Key_Right); // now at 4, still in 12-point text
        QCOMPARE(frame.sizeBox()->currentText(), QStringLiteral("12"));

        // A click into the 20-point run shows the size from before the click.
        QTest::mouseClick(frame.rtb()->viewport(), Qt::LeftButton, {}, pointAt(frame.rtb(), 8));
        QCOMPARE(frame.rtb()->textCursor().position(), 8);
        // The box reflects the caret before the click, which was at 4 in 12-point text; the next
        // click, made while the caret is at 8, shows 20.
        QCOMPARE(frame.sizeBox()->currentText(), QStringLiteral("12"));
        QTest::mouseClick(frame.rtb()->viewport(), Qt::LeftButton, {}, pointAt(frame.rtb(), 9));
        QCOMPARE(frame.sizeBox()->currentText(), QStringLiteral("20"));

        // A selection that mixes sizes leaves the box alone.
        select(frame.rtb(), 2, 8);
        // Shift is an event that moves nothing but makes the box read the mixed 2 to 8 selection,
        // which leaves 20 in place.
        QTest::keyClick(frame.rtb(), Qt::Key_Shift);
        QCOMPARE(frame.sizeBox()->currentText(), QStringLiteral("20"));
    }

    void activatingAnotherDocumentDoesNotRefreshTheBox()
    {
        Frame frame;
        frame.rtb()->selectAll();
        frame.rtb()->setSelFontSize(30.0);
        // The Shift key press gives the late refresh its event, so the box shows 30.
        QTest::keyClick(frame.rtb(), Qt::Key_Shift);
        QCOMPARE(frame.sizeBox()->currentText(), QStringLiteral("30"));
        frame.editor.mnuNovo_Click();
        // Activating the new document alone leaves 30; the next event shows the new document's
        // size, 9.75.
        QCOMPARE(frame.sizeBox()->currentText(), QStringLiteral("30"));
        QTest::keyClick(frame.rtb(), Qt::Key_Shift);
        QCOMPARE(frame.sizeBox()->currentText(), QStringLiteral("9.75"));
    }

    void sizeBoxUsesTheLocalesDecimalSeparator()
    {
        // The guard sets the German locale before the frame is built, so the box formats 9.75 with
        // a decimal comma.
        const LocaleGuard german(QLocale(QLocale::German, QLocale::Germany));
        Frame frame;
        QCOMPARE(frame.sizeBox()->currentText(), QStringLiteral("9,75"));
    }
};

QTEST_MAIN(tst_Toolbar)
#include "tst_toolbar.moc"
