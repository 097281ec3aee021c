// Cut, Copy and Paste of the Edit menu and the toolbar: plain text only, through the
// clipboard, while the editor's own Ctrl+X, Ctrl+C and Ctrl+V keep formats.
#include "FileTestSupport.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QtTest>

namespace {
// Every test shares the one application clipboard, so each test starts by seeding it in init()
// rather than relying on what an earlier test left there.
QClipboard *clipboard()
{
    return QGuiApplication::clipboard();
}

using testsupport::select;

// "plain BOLD tail" with "BOLD" bold and red.
void writeFormattedSample(RichTextBox &editor)
{
    // On a fresh editor the cursor is at 0, so the text fills positions 0 to 15. The range 6 to 10
    // is exactly "BOLD": "plain " takes 0 to 5.
    editor.setSelText(QStringLiteral("plain BOLD tail"));
    select(editor, 6, 10);
    editor.setSelBold(true);
    editor.setSelColor(0x0000FF);
}
} // namespace

// init() builds a fresh Session before every test, and cleanup() destroys it after. Each test
// therefore begins with one open document and "held before" on the clipboard. That lets a test
// tell an emptied clipboard from one no command touched.
class ClipboardCommandsTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void copyWithNothingSelectedEmptiesClipboard();
    void copyCarriesTextOnlyAndPasteTakesInsertionFormat();
    void pasteWithOnlyPictureDeletesSelection();
    void cutAndPasteKeepLineBreaks_data();
    void cutAndPasteKeepLineBreaks();
    void pasteTakesLineEndsOfOtherSystems();
    void commandsWithNoDocumentDoNothing();
    void editorKeysKeepFormatsAndMenuHasNoShortcuts();

private:
    // Dereferences the active editor without a check, so it is only called while a document is
    // open. The no-document test stops calling it once the document is closed.
    RichTextBox &editor() { return *m_session->activeEditor(); }
    std::unique_ptr<Session> m_session;
};

void ClipboardCommandsTest::init()
{
    m_session = std::make_unique<Session>();
    clipboard()->setText(QStringLiteral("held before"));
}

void ClipboardCommandsTest::cleanup()
{
    // Destroying the session here, rather than waiting for the next init(), keeps one test's
    // windows and documents out of the next.
    m_session.reset();
}

void ClipboardCommandsTest::copyWithNothingSelectedEmptiesClipboard()
{
    editor().setSelText(QStringLiteral("some text"));
    // After setSelText the cursor sits at the end with nothing selected. Copy must still replace
    // the clipboard, with an empty string, not leave "held before".
    m_session->editor.mnuCopiar_Click();
    QCOMPARE(clipboard()->text(), QString());
    QCOMPARE(editor().Text(), QStringLiteral("some text"));
}

void ClipboardCommandsTest::copyCarriesTextOnlyAndPasteTakesInsertionFormat()
{
    writeFormattedSample(editor());
    select(editor(), 0, 1);
    // Records the colour of unformatted text, so the pasted text can be compared against it rather
    // than a fixed value.
    const auto plainColor = editor().SelColor();
    select(editor(), 6, 10);

    // The toolbar button indexes used in these tests are 8 for Cut, 9 for Copy and 10 for Paste.
    m_session->editor.BarraDeFerramentas_ButtonClick(9); // Copy
    QCOMPARE(clipboard()->text(), QStringLiteral("BOLD"));
    // A single text/plain format means no HTML or rich text travels with the copy, so bold and
    // colour cannot come back on paste.
    QCOMPARE(clipboard()->mimeData()->formats(), QStringList{QStringLiteral("text/plain")});

    select(editor(), 5, 5);                               // after "plain", before the space
    m_session->editor.BarraDeFerramentas_ButtonClick(10); // Paste
    // Inserting "BOLD" at 5 gives "plain" + "BOLD" + " BOLD tail", and the cursor ends after it at
    // 5 + 4 = 9.
    QCOMPARE(editor().Text(), QStringLiteral("plainBOLD BOLD tail"));
    QCOMPARE(editor().textCursor().position(), 9);
    select(editor(), 5, 9);
    // The pasted run takes the format at the insertion point, which is that of "plain": not bold
    // and the colour read earlier.
    QCOMPARE(editor().SelBold(), std::optional<bool>(false));
    QCOMPARE(editor().SelColor(), plainColor);
}

void ClipboardCommandsTest::pasteWithOnlyPictureDeletesSelection()
{
    editor().setSelText(QStringLiteral("hello world"));
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::green);
    clipboard()->setImage(picture);
    // setImage replaces the whole clipboard contents, so no text from init() remains for Paste to
    // find.
    QVERIFY(!clipboard()->mimeData()->hasText());
    // Selects " world", positions 5 to 11 of "hello world".
    select(editor(), 5, 11);

    m_session->editor.mnuColar_Click();
    QCOMPARE(editor().Text(), QStringLiteral("hello"));
    // A count of zero shows Paste did not insert the picture as an embedded object. It only
    // removed the selection.
    QCOMPARE(editor().document()->toPlainText().count(QChar::ObjectReplacementCharacter), 0);
    QVERIFY(clipboard()->mimeData()->hasImage()); // Paste leaves the clipboard alone
}

void ClipboardCommandsTest::cutAndPasteKeepLineBreaks_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("cut");
    QTest::addColumn<QString>("left");

    // "one\ntwo\nthree": each line is a paragraph.
    QTest::newRow("a whole paragraph") << 4 << 8 << "two\n"
                                       << "one\nthree";
    // In "one\ntwo\nthree", positions 2 to 10 cover "e\ntwo\nth". That leaves "on" + "ree" =
    // "onree".
    QTest::newRow("across two paragraphs") << 2 << 10 << "e\ntwo\nth"
                                           << "onree";
    QTest::newRow("everything") << 0 << 13 << "one\ntwo\nthree"
                                << "";
}

void ClipboardCommandsTest::cutAndPasteKeepLineBreaks()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, cut);
    QFETCH(QString, left);
    const QString text = QStringLiteral("one\ntwo\nthree");
    editor().setSelText(text);
    select(editor(), from, to);

    m_session->editor.mnuRecortar_Click();
    QCOMPARE(clipboard()->text(), cut);
    QCOMPARE(editor().Text(), left);
    // After Cut the cursor stays where the selection began, so the Paste that follows puts the
    // text back in its place.
    QCOMPARE(editor().textCursor().position(), from);

    m_session->editor.BarraDeFerramentas_ButtonClick(10);
    QCOMPARE(editor().Text(), text);
    // Three blocks show the pasted "\n" characters became paragraph breaks again, not line
    // separators inside one paragraph.
    QCOMPARE(editor().document()->blockCount(), 3);
}

void ClipboardCommandsTest::pasteTakesLineEndsOfOtherSystems()
{
    // Mixed line ends: the "\r\n" must become a single break with no stray "\r" left in the text.
    clipboard()->setText(QStringLiteral("dos\r\nunix\nend"));
    m_session->editor.mnuColar_Click();
    QCOMPARE(editor().Text(), QStringLiteral("dos\nunix\nend"));
    QCOMPARE(editor().document()->blockCount(), 3);
}

void ClipboardCommandsTest::commandsWithNoDocumentDoNothing()
{
    // The queued No answers the message box closing the document may show, so the test does not
    // wait on a prompt.
    m_session->platform.messageBoxes.answers.enqueue(MessageAnswer::No);
    m_session->editor.mnuFechar_Click();
    QVERIFY(m_session->editor.documents().isEmpty());

    // With no document, Cut, Copy and Paste from both the toolbar and the menu must leave the
    // clipboard as seeded and open no document.
    for (const int button : {8, 9, 10})
        m_session->editor.BarraDeFerramentas_ButtonClick(button);
    m_session->editor.mnuRecortar_Click();
    m_session->editor.mnuCopiar_Click();
    m_session->editor.mnuColar_Click();
    QCOMPARE(clipboard()->text(), QStringLiteral("held before"));
    QVERIFY(m_session->editor.documents().isEmpty());
}

void ClipboardCommandsTest::editorKeysKeepFormatsAndMenuHasNoShortcuts()
{
    for (const char *item : {"mnuRecortar", "mnuCopiar", "mnuColar"}) {
        // The menu actions are found by object name. Empty shortcuts leave Ctrl+X, Ctrl+C and
        // Ctrl+V to the editor's own handling, which keeps formats.
        auto *action = m_session->editor.findChild<QAction *>(QString::fromLatin1(item));
        QVERIFY(action);
        QVERIFY2(action->shortcut().isEmpty(), item);
    }

    writeFormattedSample(editor());
    select(editor(), 6, 10);
    QTest::keyClick(&editor(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(clipboard()->text(), QStringLiteral("BOLD"));
    // Unlike the menu Copy, the editor's own copy also puts HTML on the clipboard, and that is
    // what carries the formats.
    QVERIFY(clipboard()->mimeData()->hasHtml());

    // Position 15 is the end of "plain BOLD tail", so the pasted copy lands at 15 to 19.
    select(editor(), 15, 15);
    QTest::keyClick(&editor(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(editor().Text(), QStringLiteral("plain BOLD tailBOLD"));
    select(editor(), 15, 19);
    QCOMPARE(editor().SelBold(), std::optional<bool>(true));
    QCOMPARE(editor().SelColor(), std::optional<quint32>(0x0000FF));
}

QTEST_MAIN(ClipboardCommandsTest)
#include "tst_clipboardcommands.moc"
