/*
 * Tests the find dialog: its place, size and tab order, which match Find First and Find in text
 * selected pick for each state of the match-case and whole-word boxes, how a miss is reported, and
 * what the frame and editor look like once the dialog is gone. Each test gets a new DialogFixture.
 * openWith fills the current document, opens the dialog through the frame's menu command and sets
 * the search text and both boxes. A hit closes the dialog, selects the match and enables the frame
 * again. A miss shows a message box and keeps the dialog with the frame disabled, and the tests
 * tell these apart with a QPointer guard.
 */
#include "DialogFixture.h"
#include "RichTextBox.h"
#include "Units.h"
#include "frmLocalizar.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {
// The match-case name holds non-ASCII letters, so it is kept as a QString and never goes through
// the Latin-1 click helper.
const QString matchCaseBox = QStringLiteral("chkMaiúsculaMinúscula");
const QString wholeWordBox = QStringLiteral("chkPalavraInteira");
// The miss text expected in most cases; missesAreReported has one row that expects English
// instead.
const QString portugueseMiss = QStringLiteral("Palavra n\u00e3o encontrada");

// Looks a control up by type and object name; a missing one logs its name, and the test goes on
// with null.
template <typename Control> Control *control(QWidget *dialog, const QString &name)
{
    auto *found = dialog->findChild<Control *>(name);
    if (!found)
        qWarning("no control %s", qPrintable(name));
    return found;
}

// Anchor at start and cursor at end, so the selection covers start up to end; equal values give an
// empty selection at that point.
void setSelection(RichTextBox *editor, int start, int end)
{
    QTextCursor cursor = editor->textCursor();
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    editor->setTextCursor(cursor);
}
} // namespace

class FindDialogTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<DialogFixture> fixture;

    // With no document the editor is null and the text is skipped, but the dialog still opens.
    // Both boxes are clear unless given, and null comes back when no dialog opened.
    frmLocalizar *openWith(const QString &document, const QString &text,
                           Qt::CheckState matchCase = Qt::Unchecked,
                           Qt::CheckState wholeWord = Qt::Unchecked)
    {
        if (RichTextBox *editor = fixture->editor())
            editor->setPlainText(document);
        auto *dialog = fixture->open<frmLocalizar>(&frmEditor::mnuLocalizar_Click);
        if (!dialog)
            return nullptr;
        control<QLineEdit>(dialog, QStringLiteral("txtLocalizar"))->setText(text);
        control<QCheckBox>(dialog, matchCaseBox)->setCheckState(matchCase);
        control<QCheckBox>(dialog, wholeWordBox)->setCheckState(wholeWord);
        return dialog;
    }

    // The name is read as Latin-1, so this helper is only for the ASCII button names.
    static void click(QWidget *dialog, const char *button)
    {
        QTest::mouseClick(control<QPushButton>(dialog, QString::fromLatin1(button)),
                          Qt::LeftButton);
    }

private slots:
    void init() { fixture = std::make_unique<DialogFixture>(); }
    void cleanup() { fixture.reset(); }

    void opensAtItsPlaceAndDisablesTheFrame()
    {
        auto *dialog = fixture->open<frmLocalizar>(&frmEditor::mnuLocalizar_Click);
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QStringLiteral(" Find words"));
        QVERIFY(dialog->isWindow());
        QCOMPARE(dialog->windowModality(), Qt::WindowModal);
        QCOMPARE(dialog->size(), units::twipsRect(0, 0, 5925, 2025).size());
        QCOMPARE(dialog->pos(), units::twipsRect(3315, 2745, 0, 0).topLeft());
        QVERIFY(!fixture->frame().Enabled());
        // Find in text selected is the default button, which is why Enter runs it in
        // enterSearchesTheSelection.
        QVERIFY(control<QPushButton>(dialog, QStringLiteral("cmdLocalizarNoTextoSelecionado"))
                    ->isDefault());

        // A second Find command while it is open opens no second dialog.
        fixture->frame().mnuLocalizar_Click();
        QCOMPARE(DialogFixture::openDialog<frmLocalizar>(), dialog);

        QVERIFY(QTest::qWaitForWindowActive(dialog));
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("txtLocalizar"));
        QStringList order{QApplication::focusWidget()->objectName()};
        // Five Tabs from the text box pass through all six controls in order.
        for (int i = 0; i < 5; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            order << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(order,
                 (QStringList{"txtLocalizar", matchCaseBox, wholeWordBox, "cmdLocalizarPrimeira",
                              "cmdLocalizarNoTextoSelecionado", "cmdCancelar"}));
    }

    // "Pineapple Apple apple": where "apple" is found by Find First for each pair of boxes.
    // Only a tick counts; a greyed box is clear.
    void optionsChooseTheMatch_data()
    {
        QTest::addColumn<Qt::CheckState>("matchCase");
        QTest::addColumn<Qt::CheckState>("wholeWord");
        QTest::addColumn<int>("expected");
        // In "Pineapple Apple apple", "apple" first occurs at 4 inside Pineapple, "Apple" is a
        // whole word at 10, and the lower-case whole word is at 16. Match case alone still takes
        // 4; whole word alone skips Pineapple and takes Apple at 10 whatever its case; both ticked
        // take 16.
        QTest::newRow("none: inside a word, any case") << Qt::Unchecked << Qt::Unchecked << 4;
        QTest::newRow("whole word (2)") << Qt::Unchecked << Qt::Checked << 10;
        QTest::newRow("match case (4)") << Qt::Checked << Qt::Unchecked << 4;
        QTest::newRow("both (6)") << Qt::Checked << Qt::Checked << 16;
        QTest::newRow("greyed boxes count as clear")
            << Qt::PartiallyChecked << Qt::PartiallyChecked << 4;
        QTest::newRow("greyed case, ticked whole word")
            << Qt::PartiallyChecked << Qt::Checked << 10;
    }
    void optionsChooseTheMatch()
    {
        QFETCH(Qt::CheckState, matchCase);
        QFETCH(Qt::CheckState, wholeWord);
        QFETCH(int, expected);
        auto *dialog = openWith(QStringLiteral("Pineapple Apple apple"), QStringLiteral("apple"),
                                matchCase, wholeWord);
        QVERIFY(dialog);
        click(dialog, "cmdLocalizarPrimeira");
        // Whichever match is found, it ends up selected, five characters long.
        QCOMPARE(fixture->editor()->textCursor().selectionStart(), expected);
        QCOMPARE(fixture->editor()->SelText().length(), 5);
    }

    void caseAndWholeWordMisses_data()
    {
        QTest::addColumn<QString>("document");
        QTest::addColumn<Qt::CheckState>("matchCase");
        QTest::addColumn<Qt::CheckState>("wholeWord");
        QTest::addColumn<bool>("found");
        QTest::newRow("other case, match case clear")
            << "An APPLE" << Qt::Unchecked << Qt::Unchecked << true;
        QTest::newRow("other case, match case ticked")
            << "An APPLE" << Qt::Checked << Qt::Unchecked << false;
        QTest::newRow("inside a word, whole word clear")
            << "pineapples" << Qt::Unchecked << Qt::Unchecked << true;
        QTest::newRow("inside a word, whole word ticked")
            << "pineapples" << Qt::Unchecked << Qt::Checked << false;
    }
    void caseAndWholeWordMisses()
    {
        QFETCH(QString, document);
        QFETCH(Qt::CheckState, matchCase);
        QFETCH(Qt::CheckState, wholeWord);
        QFETCH(bool, found);
        // Both buttons get the same data, and each round opens its own dialog.
        for (const char *button : {"cmdLocalizarPrimeira", "cmdLocalizarNoTextoSelecionado"}) {
            auto *dialog = openWith(document, QStringLiteral("apple"), matchCase, wholeWord);
            QVERIFY(dialog);
            const QPointer<QWidget> guard(dialog);
            click(dialog, button);
            // A hit closes the dialog and a miss keeps it, so destroyed tells which happened; a
            // kept dialog is closed so the next round opens a new one.
            QCOMPARE(DialogFixture::destroyed(guard), found);
            if (!found)
                dialog->close();
        }
    }

    void findFirstTwiceFindsTheSamePlace()
    {
        // The second round checks that the first hit leaves nothing that changes the next search.
        for (int round = 0; round < 2; ++round) {
            auto *dialog = openWith(QStringLiteral("one two one"), QStringLiteral("one"));
            QVERIFY(dialog);
            setSelection(fixture->editor(), 8, 11); // wherever the selection was
            const QPointer<QWidget> guard(dialog);
            click(dialog, "cmdLocalizarPrimeira");
            QVERIFY(DialogFixture::destroyed(guard));
            // Find First starts at the top, so a selection over the last "one" still gives the
            // first one, at 0.
            QCOMPARE(fixture->editor()->textCursor().selectionStart(), 0);
            QCOMPARE(fixture->editor()->SelText(), QStringLiteral("one"));
            QCOMPARE(fixture->frame().statusMessage(), QStringLiteral("Word found"));
            QVERIFY(fixture->frame().Enabled());
            QVERIFY(fixture->platform().messageBoxes.shown.isEmpty());
        }
    }

    // The selection is searched, or the whole text when nothing is selected.
    void findInTextSelected_data()
    {
        QTest::addColumn<int>("selectionStart");
        QTest::addColumn<int>("selectionEnd");
        QTest::addColumn<int>("expected");
        // "one two three one"
        QTest::newRow("only the rest of the document holds it") << 4 << 13 << -1;
        QTest::newRow("empty selection: the whole text") << 9 << 9 << 0;
        QTest::newRow("inside the selection") << 4 << 17 << 14;
    }
    void findInTextSelected()
    {
        QFETCH(int, selectionStart);
        QFETCH(int, selectionEnd);
        QFETCH(int, expected);
        auto *dialog = openWith(QStringLiteral("one two three one"), QStringLiteral("one"));
        QVERIFY(dialog);
        setSelection(fixture->editor(), selectionStart, selectionEnd);
        const QPointer<QWidget> guard(dialog);
        click(dialog, "cmdLocalizarNoTextoSelecionado");
        // A miss shows one message and leaves the selection as it was.
        if (expected < 0) {
            QVERIFY(!DialogFixture::destroyed(guard));
            QCOMPARE(fixture->platform().messageBoxes.shown.size(), 1);
            QCOMPARE(fixture->editor()->textCursor().selectionStart(), selectionStart);
            QCOMPARE(fixture->editor()->textCursor().selectionEnd(), selectionEnd);
        } else {
            QVERIFY(DialogFixture::destroyed(guard));
            QCOMPARE(fixture->editor()->textCursor().selectionStart(), expected);
            QCOMPARE(fixture->editor()->SelText(), QStringLiteral("one"));
        }
    }

    // A miss keeps the dialog, its text and its boxes, and the frame stays disabled.
    void missesAreReported_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<Qt::CheckState>("matchCase");
        QTest::addColumn<Qt::CheckState>("wholeWord");
        QTest::addColumn<QString>("boxText");
        const QString first = QStringLiteral("cmdLocalizarPrimeira");
        const QString selected = QStringLiteral("cmdLocalizarNoTextoSelecionado");
        QTest::newRow("first, none") << first << Qt::Unchecked << Qt::Unchecked << portugueseMiss;
        QTest::newRow("first, both") << first << Qt::Checked << Qt::Checked << portugueseMiss;
        QTest::newRow("selected, none")
            << selected << Qt::Unchecked << Qt::Unchecked << portugueseMiss;
        QTest::newRow("selected, case")
            << selected << Qt::Checked << Qt::Unchecked << portugueseMiss;
        QTest::newRow("selected, whole")
            << selected << Qt::Unchecked << Qt::Checked << portugueseMiss;
        // Only Find in text selected with both boxes ticked expects the English text; every other
        // row expects the Portuguese one.
        QTest::newRow("selected, both")
            << selected << Qt::Checked << Qt::Checked << "Word not found";
    }
    void missesAreReported()
    {
        QFETCH(QString, button);
        QFETCH(Qt::CheckState, matchCase);
        QFETCH(Qt::CheckState, wholeWord);
        QFETCH(QString, boxText);
        auto *dialog =
            openWith(QStringLiteral("alpha beta"), QStringLiteral("gamma"), matchCase, wholeWord);
        QVERIFY(dialog);
        QString statusWhileShown;
        // whileShown runs while the message box is up, so it catches the status the user sees
        // beside the message.
        fixture->platform().messageBoxes.whileShown = [&] {
            statusWhileShown = fixture->frame().statusMessage();
        };
        click(dialog, button.toLatin1().constData());

        const auto &shown = fixture->platform().messageBoxes.shown;
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().text, boxText);
        QCOMPARE(shown.first().title, QStringLiteral("Find"));
        QCOMPARE(shown.first().icon, MessageIcon::Information);
        QCOMPARE(shown.first().buttons, MessageButtons::Ok);
        QCOMPARE(statusWhileShown, QStringLiteral("Word not found"));

        // After the miss the same dialog is open, with its text and the box states set here,
        // greyed or not.
        QCOMPARE(DialogFixture::openDialog<frmLocalizar>(), dialog);
        QCOMPARE(control<QLineEdit>(dialog, "txtLocalizar")->text(), QStringLiteral("gamma"));
        QCOMPARE(control<QCheckBox>(dialog, matchCaseBox)->checkState(), matchCase);
        QCOMPARE(control<QCheckBox>(dialog, wholeWordBox)->checkState(), wholeWord);
        QVERIFY(!fixture->frame().Enabled());
    }

    void findFirstSaysItIsFinding()
    {
        auto *dialog = openWith(QStringLiteral("alpha"), QStringLiteral("alpha"));
        QVERIFY(dialog);
        QString statusWhenSearching;
        // selectionChanged fires when the match is selected, inside the search, so the lambda
        // reads the status at that moment. It is tied to the dialog, so it goes when the dialog
        // does.
        QObject::connect(fixture->editor(), &QTextEdit::selectionChanged, dialog,
                         [&] { statusWhenSearching = fixture->frame().statusMessage(); });
        click(dialog, "cmdLocalizarPrimeira");
        QCOMPARE(statusWhenSearching, QStringLiteral("Finding word..."));
    }

    // With no document, or nothing to find, both buttons report a miss and the dialog stays.
    void nothingToSearchIsAMiss_data()
    {
        QTest::addColumn<bool>("withDocument");
        QTest::addColumn<QString>("button");
        QTest::newRow("no document, first") << false << "cmdLocalizarPrimeira";
        QTest::newRow("no document, selected") << false << "cmdLocalizarNoTextoSelecionado";
        QTest::newRow("empty text, first") << true << "cmdLocalizarPrimeira";
        QTest::newRow("empty text, selected") << true << "cmdLocalizarNoTextoSelecionado";
    }
    void nothingToSearchIsAMiss()
    {
        QFETCH(bool, withDocument);
        QFETCH(QString, button);
        // In every row the search text is empty; without a document openWith also has no text to
        // set.
        if (!withDocument)
            fixture->closeAllDocuments();
        auto *dialog = openWith(QStringLiteral("some text"), QString());
        QVERIFY(dialog);
        click(dialog, button.toLatin1().constData());
        QCOMPARE(fixture->platform().messageBoxes.shown.size(), 1);
        QCOMPARE(fixture->platform().messageBoxes.shown.first().text, portugueseMiss);
        QCOMPARE(fixture->frame().statusMessage(), QStringLiteral("Word not found"));
        QCOMPARE(DialogFixture::openDialog<frmLocalizar>(), dialog);

        // A miss keeps the dialog, so it is closed here to check that closing enables the frame
        // again.
        dialog->close();
        QVERIFY(fixture->frame().Enabled());
    }

    // Enter in the text box or on a box runs "Find in text selected": it finds the selected
    // second "one", where Find First would have found the first.
    void enterSearchesTheSelection_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::newRow("text box") << "txtLocalizar";
        QTest::newRow("check box") << wholeWordBox;
    }
    void enterSearchesTheSelection()
    {
        QFETCH(QString, focus);
        auto *dialog = openWith(QStringLiteral("one two one"), QStringLiteral("one"));
        QVERIFY(dialog);
        // The second "one", 8 to 11, is selected; a hit at 8 shows that the selection was
        // searched.
        setSelection(fixture->editor(), 8, 11);
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        QWidget *target = control<QWidget>(dialog, focus);
        target->setFocus();
        const QPointer<QWidget> guard(dialog);
        // Return on a control that is not a push button goes to the dialog's default button.
        QTest::keyClick(target, Qt::Key_Return);
        QVERIFY(DialogFixture::destroyed(guard));
        QCOMPARE(fixture->editor()->textCursor().selectionStart(), 8);
    }

    // However the dialog goes, the frame is enabled, the document has the focus, and the
    // next opening is fresh.
    void everyOpeningIsFresh_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("hit") << "hit";
        QTest::newRow("Cancel") << "cancel";
        QTest::newRow("Esc") << "esc";
        QTest::newRow("close box") << "close";
    }
    void everyOpeningIsFresh()
    {
        QFETCH(QString, how);
        auto *dialog =
            openWith(QStringLiteral("one two"), QStringLiteral("two"), Qt::Checked, Qt::Checked);
        QVERIFY(dialog);
        // Cursor at 0 with nothing selected: a hit moves the selection to "two" at 4, and every
        // other way out leaves it at 0.
        setSelection(fixture->editor(), 0, 0);
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        const QPointer<QWidget> guard(dialog);
        if (how == "hit")
            click(dialog, "cmdLocalizarPrimeira");
        else if (how == "cancel")
            click(dialog, "cmdCancelar");
        else if (how == "esc")
            QTest::keyClick(control<QWidget>(dialog, wholeWordBox), Qt::Key_Escape);
        else
            dialog->close();
        QVERIFY(DialogFixture::destroyed(guard));
        QVERIFY(fixture->frame().Enabled());
        // Focus may reach the editor only after the dialog is gone, hence QTRY.
        QTRY_COMPARE(QApplication::focusWidget(), fixture->editor());
        QCOMPARE(fixture->editor()->textCursor().selectionStart(), how == "hit" ? 4 : 0);
        QVERIFY(fixture->platform().messageBoxes.shown.isEmpty());

        auto *again = fixture->open<frmLocalizar>(&frmEditor::mnuLocalizar_Click);
        QVERIFY(again);
        // The new dialog has empty text and both boxes clear, whatever the last one held.
        QVERIFY(control<QLineEdit>(again, "txtLocalizar")->text().isEmpty());
        QCOMPARE(control<QCheckBox>(again, matchCaseBox)->checkState(), Qt::Unchecked);
        QCOMPARE(control<QCheckBox>(again, wholeWordBox)->checkState(), Qt::Unchecked);
    }

    void hoverHints()
    {
        auto *dialog = fixture->open<frmLocalizar>(&frmEditor::mnuLocalizar_Click);
        QVERIFY(dialog);
        const auto status = [&] { return fixture->frame().statusMessage(); };
        auto *frame1 = control<QGroupBox>(dialog, "Frame1");

        moveMouseOver(control<QWidget>(dialog, matchCaseBox));
        QCOMPARE(status(), QStringLiteral("Find Case-sensitive"));
        // A point three pixels inside Frame1's bottom-right corner is over the group box, not a
        // check box, and sets the status back to "Status".
        moveMouseOver(frame1, QPoint(frame1->width() - 3, frame1->height() - 3));
        QCOMPARE(status(), QStringLiteral("Status"));
        moveMouseOver(control<QWidget>(dialog, wholeWordBox));
        QCOMPARE(status(), QStringLiteral("Find whole word only"));
        // The text box, the label and the buttons set nothing.
        for (const char *silent : {"txtLocalizar", "Label1", "cmdLocalizarPrimeira"}) {
            moveMouseOver(control<QWidget>(dialog, QString::fromLatin1(silent)));
            QCOMPARE(status(), QStringLiteral("Find whole word only"));
        }
        // Near the dialog's bottom-left corner, over no control, the status goes back to "Status".
        moveMouseOver(dialog, QPoint(5, dialog->height() - 5));
        QCOMPARE(status(), QStringLiteral("Status"));
    }
};

QTEST_MAIN(FindDialogTest)
#include "tst_dialog_find.moc"
