/*
 * Tests the paragraph dialog through a DialogFixture, driving its widgets with QTest events and
 * direct setters. writeParagraphs builds a document of numbered paragraphs, each with its own left
 * indent, right indent and alignment. readParagraphs reads them back block by block as Paragraph
 * values, so results compare as whole lists. Each test writes paragraphs, selects a range, opens
 * the dialog through mnuParagrafo_Click, then checks the boxes, the option buttons and the hidden
 * labels, or edits them and presses Apply, OK, Cancel or Esc. init and cleanup give every test a
 * fresh fixture under an en_US locale.
 */
#include "DialogFixture.h"
#include "LocaleGuard.h"
#include "RichTextBox.h"
#include "Units.h"
#include "frmFormatarParagrafo.h"

#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextBlock>

namespace {
// One paragraph's format; the defaulted == compares all three fields, so QCOMPARE can compare
// whole lists of them.
struct Paragraph {
    int left, right, alignment; // twips, twips, alignment code
    bool operator==(const Paragraph &) const = default;
};

// QTest finds this overload by argument-dependent lookup to print a Paragraph in failure messages;
// the string comes from QTest::toString, which the test framework frees.
char *toString(const Paragraph &p)
{
    return QTest::toString(
        QStringLiteral("left %1 right %2 alignment %3").arg(p.left).arg(p.right).arg(p.alignment));
}

// Selects from the start of block first to the end of block last. The end excludes the block
// separator that length() counts: for "Paragraph 1" at position 0, the length is 12 and the cursor
// ends at 11.
void selectParagraphs(RichTextBox *editor, int first, int last)
{
    const QTextDocument *document = editor->document();
    QTextCursor cursor(editor->document());
    cursor.setPosition(document->findBlockByNumber(first).position());
    const QTextBlock end = document->findBlockByNumber(last);
    cursor.setPosition(end.position() + end.length() - 1, QTextCursor::KeepAnchor);
    editor->setTextCursor(cursor);
}

// One paragraph per entry, each formatted through the editor, then nothing to undo or save.
void writeParagraphs(RichTextBox *editor, const QList<Paragraph> &paragraphs)
{
    QStringList lines;
    for (qsizetype i = 0; i < paragraphs.size(); ++i)
        lines << QStringLiteral("Paragraph %1").arg(i + 1);
    // setPlainText makes one block per line, so block i is paragraph i.
    editor->setPlainText(lines.join(QLatin1Char('\n')));
    for (int i = 0; i < paragraphs.size(); ++i) {
        selectParagraphs(editor, i, i);
        editor->setSelIndent(paragraphs[i].left);
        editor->setSelRightIndent(paragraphs[i].right);
        editor->setSelAlignment(paragraphs[i].alignment);
    }
    // The setup is removed from the undo stack and the modified flag, so later checks of
    // isUndoAvailable and isModified see only what the dialog did.
    editor->document()->clearUndoRedoStacks();
    editor->document()->setModified(false);
}

QList<Paragraph> readParagraphs(RichTextBox *editor)
{
    // Selecting each block moves the editor's cursor, so the original selection is saved here and
    // put back before returning; -1 stands for a value the editor reports as absent.
    const QTextCursor selection = editor->textCursor();
    QList<Paragraph> result;
    for (int i = 0; i < editor->document()->blockCount(); ++i) {
        selectParagraphs(editor, i, i);
        result.append({editor->SelIndent().value_or(-1), editor->SelRightIndent().value_or(-1),
                       editor->SelAlignment().value_or(-1)});
    }
    editor->setTextCursor(selection);
    return result;
}

// Short names for the alignment codes used in the test tables.
constexpr int left = RichTextBox::AlignLeftCode;
constexpr int right = RichTextBox::AlignRightCode;
constexpr int centre = RichTextBox::AlignCenterCode;
} // namespace

// Declared before any test table uses it.
Q_DECLARE_METATYPE(Paragraph)

class ParagraphDialogTest : public QObject {
    Q_OBJECT

private:
    // Held in an optional so that init can emplace it and cleanup can drop it, keeping the locale
    // for one test only.
    std::optional<LocaleGuard> locale;
    std::unique_ptr<DialogFixture> fixture;

    // Writes the paragraphs, selects blocks first to last, and opens the dialog through the menu
    // handler; callers QVERIFY the result.
    frmFormatarParagrafo *openOn(const QList<Paragraph> &paragraphs, int first, int last)
    {
        writeParagraphs(fixture->editor(), paragraphs);
        selectParagraphs(fixture->editor(), first, last);
        return fixture->open<frmFormatarParagrafo>(&frmEditor::mnuParagrafo_Click);
    }

    // Looks a child up by object name; it returns null when no child of that type has the name.
    template <typename Control> static Control *control(QWidget *dialog, const char *name)
    {
        return dialog->findChild<Control *>(QString::fromLatin1(name));
    }
    static QString text(QWidget *dialog, const char *name)
    {
        return control<QLineEdit>(dialog, name)->text();
    }
    static void setText(QWidget *dialog, const char *name, const QString &value)
    {
        control<QLineEdit>(dialog, name)->setText(value);
    }
    static void click(QWidget *dialog, const char *name)
    {
        QTest::mouseClick(control<QPushButton>(dialog, name), Qt::LeftButton);
    }
    // Returns the name of the first checked option button, or an empty string when none is
    // checked, which is how "no alignment chosen" is tested.
    static QString checkedOption(QWidget *dialog)
    {
        for (const char *name : {"optEsquerda", "optCentralizado", "optDireita"}) {
            if (control<QRadioButton>(dialog, name)->isChecked())
                return QString::fromLatin1(name);
        }
        return QString();
    }
    // Texts of the three hidden labels, right margin first; the tests expect them to hold the
    // values shown at opening.
    static QStringList remembered(QWidget *dialog)
    {
        QStringList texts;
        for (const char *name : {"MargemDireita", "MargemEsquerda", "Alinhamento"})
            texts << control<QLabel>(dialog, name)->text();
        return texts;
    }

private slots:
    void init()
    {
        locale.emplace(QLocale(QLocale::English, QLocale::UnitedStates));
        fixture = std::make_unique<DialogFixture>();
    }
    void cleanup()
    {
        // Torn down in reverse order of init, so the fixture is gone before the locale is
        // restored.
        fixture.reset();
        locale.reset();
    }

    void opensAtItsPlaceWithFocusOnOK()
    {
        auto *dialog = openOn({{0, 0, left}}, 0, 0);
        QVERIFY(dialog);
        QCOMPARE(dialog->objectName(), QStringLiteral("frmFormatarParágrafo"));
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Format Paragraph"));
        QVERIFY(dialog->isWindow());
        QCOMPARE(dialog->windowModality(), Qt::WindowModal);
        // Size and position are given in twips and converted by units::twipsRect.
        QCOMPARE(dialog->size(), units::twipsRect(0, 0, 3630, 3810).size());
        QCOMPARE(dialog->pos(), units::twipsRect(3750, 2310, 0, 0).topLeft());
        // The frame stays disabled while the dialog is open.
        QVERIFY(!fixture->frame().Enabled());
        for (const char *name : {"MargemDireita", "MargemEsquerda", "Alinhamento"})
            QVERIFY(control<QLabel>(dialog, name)->isHidden());

        QVERIFY(QTest::qWaitForWindowActive(dialog));
        QStringList order{QApplication::focusWidget()->objectName()};
        // Seven Tabs are taken from OK, but only the first six focus names are compared.
        for (int i = 0; i < 7; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            order << QApplication::focusWidget()->objectName();
        }
        // Tab does not move between option buttons; the chosen one takes the focus.
        QCOMPARE(order.mid(0, 6),
                 (QStringList{"cmdOK", "cmdCancelar", "cmdAplicar", "txtMargemDireita",
                              "txtMargemEsquerda", "optEsquerda"}));
    }

    // 567 twips to the centimetre, under the user's decimal separator.
    void centimetresToTwips_data()
    {
        // 567 twips to the centimetre: "2" gives 1134, and "1.5" gives 850.5, not rounded at this
        // stage.
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("twips"); // NaN: not a number, the indent is left alone
        const double none = std::nan("");
        QTest::newRow("2") << "en_US"
                           << "2" << 1134.0;
        QTest::newRow("1.5") << "en_US"
                             << "1.5" << 850.5;
        QTest::newRow("-1") << "en_US"
                            << "-1" << -567.0;
        QTest::newRow("0") << "en_US"
                           << "0" << 0.0;
        // Under de_DE the comma is the decimal separator, so "1,5" parses and "1.5" does not.
        QTest::newRow("1,5 in German") << "de_DE"
                                       << "1,5" << 850.5;
        QTest::newRow("1.5 in German") << "de_DE"
                                       << "1.5" << none;
        QTest::newRow("empty") << "en_US"
                               << "" << none;
        QTest::newRow("letters") << "en_US"
                                 << "abc" << none;
    }
    void centimetresToTwips()
    {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        QFETCH(double, twips);
        const LocaleGuard guard{QLocale(locale)};
        // An empty optional means the text was not a number under the current locale.
        const auto converted = frmFormatarParagrafo::twipsFromText(text);
        QCOMPARE(converted.has_value(), !std::isnan(twips));
        if (converted)
            QCOMPARE(*converted, twips);
    }

    void opensWithTheSelectionsValues_data()
    {
        QTest::addColumn<QList<Paragraph>>("paragraphs");
        QTest::addColumn<QString>("rightBox");
        QTest::addColumn<QString>("leftBox");
        QTest::addColumn<QString>("option");
        QTest::addColumn<QStringList>("remembered");
        // 567 twips of left indent show as "1" cm; rightBox comes before leftBox in each row.
        QTest::newRow("567 and 0, right") << QList<Paragraph>{{567, 0, right}} << "0"
                                          << "1"
                                          << "optDireita" << QStringList{"0", "1", "Right"};
        // 720 twips divided by 567 is about 1.2698, shown as "1.27"; 1134 twips show as "2".
        QTest::newRow("720 twips, centred")
            << QList<Paragraph>{{720, 1134, centre}} << "2"
            << "1.27"
            << "optCentralizado" << QStringList{"2", "1.27", "Center"};
        // Both right indents are 567, so that box reads "1"; the left indents differ, so that box
        // is empty, and with differing alignments no option is checked.
        QTest::newRow("mixed indents and alignments")
            << QList<Paragraph>{{0, 567, left}, {567, 567, right}} << "1"
            << ""
            << "" << QStringList{"1", "", "Center"};
    }
    void opensWithTheSelectionsValues()
    {
        QFETCH(QList<Paragraph>, paragraphs);
        QFETCH(QString, rightBox);
        QFETCH(QString, leftBox);
        QFETCH(QString, option);
        QFETCH(QStringList, remembered);
        auto *dialog = openOn(paragraphs, 0, int(paragraphs.size()) - 1);
        QVERIFY(dialog);
        QCOMPARE(text(dialog, "txtMargemDireita"), rightBox);
        QCOMPARE(text(dialog, "txtMargemEsquerda"), leftBox);
        QCOMPARE(checkedOption(dialog), option);
        QCOMPARE(this->remembered(dialog), remembered);

        // OK without a change writes back what was read: nothing moves.
        click(dialog, "cmdOK");
        // OK with no edits leaves each paragraph exactly as it was, mixed values included.
        QCOMPARE(readParagraphs(fixture->editor()), paragraphs);
    }

    // Apply writes each box that holds a number; letters or an empty box leave that indent.
    void applyWritesTheBoxes_data()
    {
        QTest::addColumn<QString>("rightBox");
        QTest::addColumn<QString>("leftBox");
        QTest::addColumn<Paragraph>("expected");
        // From {283, 283, left}, choosing "Center".
        QTest::newRow("2 cm left") << "0"
                                   << "2" << Paragraph{1134, 0, centre};
        // 850.5 twips are stored as the whole number 851.
        QTest::newRow("1.5 cm is stored whole") << "0"
                                                << "1.5" << Paragraph{851, 0, centre};
        // -1 cm reaches the editor as -567, but the editor keeps 0.
        QTest::newRow("-1 cm reaches the editor, which keeps 0")
            << "1"
            << "-1" << Paragraph{0, 567, centre};
        // "abc" in the right box leaves the right indent at 283, while the left box's "1" becomes
        // 567.
        QTest::newRow("letters on the right") << "abc"
                                              << "1" << Paragraph{567, 283, centre};
        // With both boxes empty only the alignment changes.
        QTest::newRow("both empty") << ""
                                    << "" << Paragraph{283, 283, centre};
    }
    void applyWritesTheBoxes()
    {
        QFETCH(QString, rightBox);
        QFETCH(QString, leftBox);
        QFETCH(Paragraph, expected);
        auto *dialog = openOn({{283, 283, left}}, 0, 0);
        QVERIFY(dialog);
        setText(dialog, "txtMargemDireita", rightBox);
        setText(dialog, "txtMargemEsquerda", leftBox);
        control<QRadioButton>(dialog, "optCentralizado")->setChecked(true);
        click(dialog, "cmdAplicar");
        QCOMPARE(readParagraphs(fixture->editor()), QList<Paragraph>{expected});
        // Even for letters or empty boxes, no message box is shown.
        QVERIFY(fixture->platform().messageBoxes.shown.isEmpty());
        // After Apply the same dialog is still the open one.
        QCOMPARE(DialogFixture::openDialog<frmFormatarParagrafo>(), dialog);
    }

    // Cancel, by button or Esc, puts back what each paragraph had at opening, each its own,
    // whatever Apply did meanwhile; a document the user did not change stays unchanged.
    void cancelRestoresEveryParagraph_data()
    {
        QTest::addColumn<QList<Paragraph>>("paragraphs");
        QTest::addColumn<bool>("applyFirst");
        QTest::addColumn<bool>("byEsc");
        const QList<Paragraph> one{{567, 0, right}};
        // Three paragraphs with all-different values check that Cancel restores each paragraph's
        // own format, not one shared value.
        const QList<Paragraph> mixed{{0, 0, left}, {567, 283, centre}, {1134, 567, right}};
        QTest::newRow("one paragraph, Apply then Cancel") << one << true << false;
        QTest::newRow("one paragraph, Cancel alone") << one << false << false;
        QTest::newRow("mixed, Apply then Cancel") << mixed << true << false;
        QTest::newRow("mixed, Cancel alone") << mixed << false << false;
        QTest::newRow("mixed, Apply then Esc") << mixed << true << true;
    }
    void cancelRestoresEveryParagraph()
    {
        QFETCH(QList<Paragraph>, paragraphs);
        QFETCH(bool, applyFirst);
        QFETCH(bool, byEsc);
        auto *dialog = openOn(paragraphs, 0, int(paragraphs.size()) - 1);
        QVERIFY(dialog);
        const QPointer<QWidget> guard(dialog);
        if (applyFirst) {
            setText(dialog, "txtMargemDireita", QStringLiteral("3"));
            setText(dialog, "txtMargemEsquerda", QStringLiteral("2"));
            control<QRadioButton>(dialog, "optEsquerda")->setChecked(true);
            click(dialog, "cmdAplicar");
            // The right box's "3" gives 1701 twips and the left box's "2" gives 1134; Paragraph
            // lists left first.
            const QList<Paragraph> applied(paragraphs.size(), Paragraph{1134, 1701, left});
            QCOMPARE(readParagraphs(fixture->editor()), applied);
        }
        if (byEsc)
            QTest::keyClick(control<QWidget>(dialog, "txtMargemEsquerda"), Qt::Key_Escape);
        else
            click(dialog, "cmdCancelar");

        QVERIFY(DialogFixture::destroyed(guard));
        QCOMPARE(readParagraphs(fixture->editor()), paragraphs);
        // Cancel restores the formats, but after an Apply the document stays marked as modified.
        QCOMPARE(fixture->editor()->document()->isModified(), applyFirst);
        if (!applyFirst)
            QVERIFY(!fixture->editor()->document()->isUndoAvailable());
        QVERIFY(fixture->frame().Enabled());
    }

    // With mixed alignments no option is chosen, and Apply and OK leave each alignment alone.
    void mixedAlignmentsSurviveOK()
    {
        const QList<Paragraph> mixed{{0, 0, left}, {0, 0, centre}, {0, 0, right}};
        auto *dialog = openOn(mixed, 0, 2);
        QVERIFY(dialog);
        QCOMPARE(checkedOption(dialog), QString());
        setText(dialog, "txtMargemEsquerda", QStringLiteral("1"));
        click(dialog, "cmdOK");
        // Only the left box was edited. The right indents, all 0, are written back as 0, and each
        // alignment is kept.
        QCOMPARE(readParagraphs(fixture->editor()),
                 (QList<Paragraph>{{567, 0, left}, {567, 0, centre}, {567, 0, right}}));
    }

    void closeBoxAfterApplyKeepsIt()
    {
        auto *dialog = openOn({{0, 0, left}}, 0, 0);
        QVERIFY(dialog);
        const QPointer<QWidget> guard(dialog);
        setText(dialog, "txtMargemEsquerda", QStringLiteral("2"));
        click(dialog, "cmdAplicar");
        // Closing with the window's close box after an Apply keeps what was applied, unlike
        // Cancel.
        dialog->close();
        QVERIFY(DialogFixture::destroyed(guard));
        QCOMPARE(readParagraphs(fixture->editor()), (QList<Paragraph>{{1134, 0, left}}));
        QVERIFY(fixture->frame().Enabled());
        QTRY_COMPARE(QApplication::focusWidget(), fixture->editor());
    }

    void enterIsOK()
    {
        auto *dialog = openOn({{0, 0, left}}, 0, 0);
        QVERIFY(dialog);
        const QPointer<QWidget> guard(dialog);
        setText(dialog, "txtMargemDireita", QStringLiteral("1"));
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        // Return in a line edit acts as OK and closes the dialog.
        QTest::keyClick(control<QWidget>(dialog, "txtMargemDireita"), Qt::Key_Return);
        QVERIFY(DialogFixture::destroyed(guard));
        QCOMPARE(readParagraphs(fixture->editor()), (QList<Paragraph>{{0, 567, left}}));
    }

    void noDocumentOpen_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("Apply") << "cmdAplicar";
        QTest::newRow("OK") << "cmdOK";
        QTest::newRow("Cancel") << "cmdCancelar";
    }
    void noDocumentOpen()
    {
        QFETCH(QString, button);
        // With no document open, the dialog shows empty boxes and Left; every button must then act
        // without a message box.
        fixture->closeAllDocuments();
        auto *dialog = fixture->open<frmFormatarParagrafo>(&frmEditor::mnuParagrafo_Click);
        QVERIFY(dialog);
        QCOMPARE(text(dialog, "txtMargemDireita"), QString());
        QCOMPARE(text(dialog, "txtMargemEsquerda"), QString());
        QCOMPARE(checkedOption(dialog), QStringLiteral("optEsquerda"));
        QCOMPARE(remembered(dialog), (QStringList{"", "", "Left"}));
        setText(dialog, "txtMargemEsquerda", QStringLiteral("2"));
        const QPointer<QWidget> guard(dialog);
        click(dialog, button.toLatin1().constData());
        // Apply keeps the dialog open, while OK and Cancel close it.
        QCOMPARE(DialogFixture::destroyed(guard), button != "cmdAplicar");
        if (guard)
            dialog->close();
        QVERIFY(fixture->frame().Enabled());
        QVERIFY(fixture->platform().messageBoxes.shown.isEmpty());
    }

    void hoverHints()
    {
        auto *dialog = openOn({{0, 0, left}}, 0, 0);
        QVERIFY(dialog);
        const auto hintOver = [&](const char *name) {
            // The status is reset to "before" first, so a widget with no hint leaves it unchanged
            // and the lambda returns "before".
            fixture->frame().setStatusMessage(QStringLiteral("before"));
            moveMouseOver(control<QWidget>(dialog, name));
            return fixture->frame().statusMessage();
        };
        const QString rightHint = QStringLiteral("Right margin of the paragraph where is cursor");
        const QString leftHint = QStringLiteral("Left margin of the paragraph where is cursor");
        QCOMPARE(hintOver("lblMargemDireita"), rightHint);
        QCOMPARE(hintOver("txtMargemDireita"), rightHint);
        QCOMPARE(hintOver("lblMargemEsquerda"), leftHint);
        QCOMPARE(hintOver("txtMargemEsquerda"), leftHint);
        QCOMPARE(hintOver("optEsquerda"),
                 QStringLiteral("Align paragraph where is cursor at left (default)"));
        QCOMPARE(hintOver("optCentralizado"), QStringLiteral("Center paragraph where is cursor"));
        QCOMPARE(hintOver("optDireita"),
                 QStringLiteral("Align paragraph where is cursor at right"));
        for (const char *silent : {"Frame1", "Frame2", "Label1", "Label3", "cmdOK", "cmdAplicar"})
            QCOMPARE(hintOver(silent), QStringLiteral("before"));
        // Moving onto the dialog's own surface, away from any child, sets the status to "Status".
        moveMouseOver(dialog, QPoint(2, 2));
        QCOMPARE(fixture->frame().statusMessage(), QStringLiteral("Status"));
    }
};

QTEST_MAIN(ParagraphDialogTest)
#include "tst_dialog_paragraph.moc"
