// Large files shown while they are read: the document read in slices equals the one read
// at once, and what the user does meanwhile (typing, saving, finding, copying all, closing)
// works on the whole file and loses nothing.
#include "EditorTestSupport.h"
#include "PasteTestSupport.h"
#include "ProgressiveLoad.h"
#include "rtf/Rtf.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>

using testsupport::fileBytes;
using testsupport::writeFile;

namespace {

QByteArray paragraphs(int count)
{
    QByteArray rtf;
    // One line per paragraph; paragraphs(2) gives \pard Paragraph 0\par, then \pard Paragraph
    // 1\par, each followed by a newline.
    for (int i = 0; i < count; ++i)
        rtf += R"(\pard Paragraph )" + QByteArray::number(i) + R"(\par )" + '\n';
    return rtf;
}

const QByteArray header =
    R"({\rtf1\ansi\deff0{\fonttbl{\f0 Times New Roman;}{\f1 Arial;}})"
    R"({\colortbl;\red200\green0\blue0;})"
    R"({\*\listtable{\list{\listlevel\levelnfc23{\leveltext\'01\u8226 ?;}}\listid1})"
    R"({\list{\listlevel\levelnfc0\levelstartat1{\leveltext\'02\'00.;}{\levelnumbers\'01;}})"
    R"(\listid2}}{\*\listoverridetable{\listoverride\listid1\ls1}{\listoverride\listid2\ls2}})"
    "\n";

// Paragraphs, list items, a table, a picture and a picture that cannot be shown, over and
// over; in the middle a paragraph long enough to be held in pieces, a footnote and a header
// of several paragraphs, which are kept as they were read.
QByteArray structured(int repeats)
{
    // Hex-encoded PNG bytes, the form a \pict group carries.
    const QByteArray png = pastetest::pngBytes(pastetest::patternImage(4, 3)).toHex();
    QByteArray rtf = header + R"({\info{\title Big}})";
    for (int i = 0; i < repeats; ++i) {
        const QByteArray n = QByteArray::number(i);
        rtf += R"(\pard\plain Paragraph )" + n + R"( with {\b bold} and {\cf1\f1 red} text.\par )";
        rtf += R"(\pard\ls1 bullet )" + n + R"(\par\pard\ls2 numbered )" + n + R"(\par )";
        rtf += R"(\trowd\cellx2000\cellx4000\pard\intbl cell a)" + n + R"(\cell cell b\cell\row )";
        rtf += R"(\pard before {\pict\pngblip\picw4\pich3 )" + png + R"(} after\par )";
        // Only once, in the middle repeat; for 30 repeats that is i = 15.
        if (i == repeats / 2) {
            rtf += R"(\pard )";
            for (int word = 0; word < 5000; ++word)
                rtf += "word" + QByteArray::number(word) + ' ';
            rtf += R"(\par )";
            // Four hex digits of metafile data: a picture that cannot be shown.
            rtf += R"(\pard {\pict\wmetafile8\picwgoal100\pichgoal100 0000}\par )";
            rtf += R"(\pard noted{\super\chftn}{\footnote\pard{\super\chftn} the note\par}\par )";
            rtf += R"({\header\pard )" + paragraphs(200) + "}";
        }
        rtf += '\n';
    }
    return rtf + '}';
}

QByteArray plainParagraphs(int count)
{
    return header + paragraphs(count) + '}';
}

// Small slices, so that small files are read in many.
struct SmallSlices {
    SmallSlices()
    {
        // A minimum size of 0 makes every file load progressively.
        ProgressiveLoad::sizes.minFileSize = 0;
        ProgressiveLoad::sizes.firstSlice = 300;
        ProgressiveLoad::sizes.slice = 200;
        ProgressiveLoad::sizes.sliceMilliseconds = 10'000;
    }
    // Restores the defaults even when a check returns from the test early.
    ~SmallSlices() { ProgressiveLoad::sizes = saved; }
    // Member initializers run before the constructor body, so this captures the sizes before they
    // are overwritten.
    ProgressiveLoad::Sizes saved = ProgressiveLoad::sizes;
};

// The editor with the file read at once, as small files are.
void readAtOnce(RichTextBox &editor, const QString &path)
{
    const ProgressiveLoad::Sizes saved = ProgressiveLoad::sizes;
    // No file reaches this size, so the whole file is read at once.
    ProgressiveLoad::sizes.minFileSize = std::numeric_limits<qsizetype>::max();
    QVERIFY(editor.setFileName(path));
    ProgressiveLoad::sizes = saved;
    QVERIFY(!editor.isLoading());
}

bool waitForLoad(RichTextBox &editor)
{
    // Returns at once if loading is already over, since loadFinished would not come again.
    if (!editor.isLoading())
        return true;
    QSignalSpy finished(&editor, &RichTextBox::loadFinished);
    // Waits at most 20 seconds.
    return finished.wait(20'000);
}

} // namespace

class tst_ProgressiveLoad : public QObject {
    Q_OBJECT

private slots:
    void sameDocumentAsReadAtOnce_data()
    {
        QTest::addColumn<QByteArray>("rtf");
        QTest::newRow("tables, lists, pictures, a long paragraph") << structured(30);
        // 600 repeats make a file far larger than the 30-repeat row.
        QTest::newRow("long enough to give back the memory of what was read") << structured(600);
        const QByteArray whole = structured(30);
        // Cut before the last \cell, leaving the file without its closing groups.
        QTest::newRow("cut short in a table") << whole.left(whole.lastIndexOf("\\cell "));
        // A single 12,000-letter word after 100 paragraphs.
        QTest::newRow("a word too long to wrap at its ends, late in the file")
            << QByteArray(header + paragraphs(100) + "\\pard " + QByteArray(12'000, 'x') +
                          "\\par " + paragraphs(10) + '}');
    }
    void sameDocumentAsReadAtOnce()
    {
        QFETCH(QByteArray, rtf);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("big.rtf"));
        QVERIFY(writeFile(path, rtf));
        RichTextBox atOnce;
        readAtOnce(atOnce, path);

        // Both editors below read with the small slices, until this object goes out of scope at
        // the end of the test.
        SmallSlices small;
        RichTextBox sliced;
        QVERIFY(sliced.setFileName(path));
        QVERIFY(sliced.isLoading());
        // Right after opening, only the first slice is in the document.
        QVERIFY(sliced.document()->characterCount() < atOnce.document()->characterCount());
        QSignalSpy slices(sliced.document(), &QTextDocument::contentsChange);
        QVERIFY(waitForLoad(sliced));
        // Each slice changes the document's contents, so more than three changes mean several
        // slices.
        QVERIFY2(slices.size() > 3, "read in several slices");

        QCOMPARE(sliced.Text(), atOnce.Text());
        QCOMPARE(sliced.document()->blockCount(), atOnce.document()->blockCount());
        // The written RTF matches byte for byte, not only the text.
        QCOMPARE(rtf::write(*sliced.document()), rtf::write(*atOnce.document()));
        QCOMPARE(sliced.loadWarnings(), atOnce.loadWarnings());
        QCOMPARE(sliced.LoadNotice(), atOnce.LoadNotice());
        QCOMPARE(sliced.wordWrapMode(), atOnce.wordWrapMode());
    }

    void typedKeysLandWhereTyped()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("big.rtf"));
        QVERIFY(writeFile(path, plainParagraphs(400)));
        RichTextBox atOnce;
        readAtOnce(atOnce, path);
        const QString whole = atOnce.document()->toPlainText();

        SmallSlices small;
        RichTextBox editor;
        QVERIFY(editor.setFileName(path));
        QVERIFY(editor.isLoading());
        // The cursor starts at position 0.
        QTest::keyClicks(&editor, QStringLiteral("abc")); // at the start
        QTest::qWait(1);
        // Still loading, so the rest of the file arrives after the typed text.
        QVERIFY(editor.isLoading());
        // At the end of what has been read: the rest goes on after the typed text.
        QTextCursor end(editor.document());
        end.movePosition(QTextCursor::End);
        // readSoFar already includes the three typed letters.
        const int readSoFar = end.position();
        editor.setTextCursor(end);
        QTest::keyClicks(&editor, QStringLiteral("XYZ"));
        QTest::qWait(1);
        QCOMPARE(editor.textCursor().position(), readSoFar + 3);
        QVERIFY(waitForLoad(editor));

        QString expected = whole;
        // Subtracting 3 removes abc from readSoFar; if readSoFar is 103, XYZ goes at offset 100 of
        // the file's text, and abc is then put in front.
        expected.insert(readSoFar - 3, QStringLiteral("XYZ"));
        expected.prepend(QStringLiteral("abc"));
        QCOMPARE(editor.document()->toPlainText(), expected);
        // The cursor stays after XYZ while the rest is appended behind it.
        QCOMPARE(editor.textCursor().position(), readSoFar + 3);
        QVERIFY(editor.document()->isModified());
    }

    void loadedTextIsNoEdit()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("big.rtf"));
        QVERIFY(writeFile(path, structured(10)));
        SmallSlices small;
        RichTextBox editor;
        QVERIFY(editor.setFileName(path));
        QVERIFY(editor.isLoading());
        // Undo is off during loading, so the slices never become undo steps.
        QVERIFY(!editor.document()->isUndoRedoEnabled());
        QVERIFY(waitForLoad(editor));
        const QString loaded = editor.Text();
        QVERIFY(!editor.document()->isModified());
        QVERIFY(!editor.document()->isUndoAvailable());

        QTest::keyClicks(&editor, QStringLiteral("new"));
        // Typing goes in front of the loaded text.
        QCOMPARE(editor.Text(), QStringLiteral("new") + loaded);
        editor.undo();
        QCOMPARE(editor.Text(), loaded);
        editor.undo();
        // The second undo has nothing left to undo, so the loaded text cannot be undone away.
        QCOMPARE(editor.Text(), loaded);
    }

    // What works on the whole document first reads the rest of it.
    void wholeDocumentWaitsForTheRest()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("big.rtf"));
        QVERIFY(writeFile(path, structured(20)));
        RichTextBox atOnce;
        readAtOnce(atOnce, path);
        const QString savedPath = dir.filePath(QStringLiteral("saved.rtf"));
        // The saved file must equal, byte for byte, what the fully read document writes.
        const QByteArray whole = rtf::write(*atOnce.document());
        SmallSlices small;

        RichTextBox saving;
        QVERIFY(saving.setFileName(path));
        QVERIFY(saving.isLoading());
        // Saving reads the rest first, so loading is over once it returns.
        QVERIFY(saving.SaveFile(savedPath, RichTextBox::FileType::RichText));
        QVERIFY(!saving.isLoading());
        QCOMPARE(fileBytes(savedPath), whole);

        RichTextBox finding; // in what has been read, then in the rest
        QVERIFY(finding.setFileName(path));
        // numbered 0 is in the first repeat, already read, so loading goes on.
        QCOMPARE(finding.Find(QStringLiteral("numbered 0")),
                 atOnce.Find(QStringLiteral("numbered 0")));
        QVERIFY(finding.isLoading());
        // numbered 19 is in the last of 20 repeats, so finding it reads the rest.
        QCOMPARE(finding.Find(QStringLiteral("numbered 19")),
                 atOnce.Find(QStringLiteral("numbered 19")));
        QVERIFY(!finding.isLoading());

        RichTextBox copying;
        QVERIFY(copying.setFileName(path));
        copying.selectAll(); // what has been read so far
        QVERIFY(copying.isLoading());
        atOnce.selectAll();
        // SelText still yields the whole document's text, as the comparison with the full editor
        // shows.
        QCOMPARE(copying.SelText(), atOnce.SelText());
    }

    void closingWhileLoading()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("big.rtf"));
        QVERIFY(writeFile(path, structured(20)));
        SmallSlices small;
        // On the heap so it can be deleted in the middle of loading.
        auto *editor = new RichTextBox;
        editor->show();
        QVERIFY(editor->setFileName(path));
        QTest::qWait(5);
        QVERIFY(editor->isLoading());
        delete editor;
        // Gives any pending slice time to run, and none may touch the deleted editor.
        QTest::qWait(20); // nothing reads on into what has gone

        RichTextBox reopened; // a second file replaces one still being read
        QVERIFY(reopened.setFileName(path));
        QVERIFY(reopened.isLoading());
        // Opening again while loading replaces the first load, so the text below holds the file
        // once and not twice.
        QVERIFY(reopened.setFileName(path));
        QVERIFY(waitForLoad(reopened));
        RichTextBox atOnce;
        readAtOnce(atOnce, path);
        QCOMPARE(reopened.Text(), atOnce.Text());
    }
};

QTEST_MAIN(tst_ProgressiveLoad)
#include "tst_progressiveload.moc"
