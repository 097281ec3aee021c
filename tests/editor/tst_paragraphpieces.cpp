// Very long paragraphs are held in pieces for display. Nothing of that may show outside the
// editor: text, positions, searching, copying and saving treat the pieces as one paragraph,
// and editing where two pieces meet behaves as inside one paragraph.
#include "DocumentSnapshot.h"
#include "EditorTestSupport.h"
#include "ParagraphPieces.h"
#include "ParagraphSnapshot.h"
#include "PlainText.h"
#include "rtf/Rtf.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

using testsupport::fileBytes;
using testsupport::select;
using testsupport::writeFile;

namespace {

// Writes the bytes to the path and opens that file in the editor.
bool openFile(RichTextBox &editor, const QString &path, const QByteArray &bytes)
{
    // Short-circuits, so the editor is asked to open the path only once the bytes are written, and
    // a failed write returns false without touching the editor.
    return writeFile(path, bytes) && editor.setFileName(path);
}

// Words that occur once each, so that a search finds one place only.
QByteArray numberedWords(int characters)
{
    QByteArray text;
    // Appends "w<i> " until the length reaches the goal, so the result can overshoot by part of a
    // word. For example, numberedWords(5) stops at "w0 w1 ", which has 6 characters. "w1" still
    // occurs inside "w12" and "w100", which the whole-word test relies on.
    for (int i = 0; text.size() < characters; ++i)
        text += "w" + QByteArray::number(i) + ' ';
    return text;
}

// The document as the reader alone makes it, without pieces.
QByteArray rtfWithoutPieces(const QByteArray &file, const QFont &font)
{
    // A fresh document holds no pieces, so both sides of a comparison pass through the same reader
    // and writer, and differences that come only from them cancel out.
    QTextDocument document;
    document.setDefaultFont(font);
    if (rtf::isRtf(file))
        rtf::read(file, document);
    else
        document.setPlainText(plaintext::decode(file));
    return rtf::write(document);
}

// The position in the text where the nth piece ends.
int boundary(const RichTextBox &editor, int n = 1)
{
    // findBlockByNumber(n).position() counts one block separator for each of the n blocks before
    // it, and the joined text holds none. Subtracting n turns it into a text position: with a
    // first piece of 100 characters, block 1 starts at 101, and the boundary is 100.
    return editor.document()->findBlockByNumber(n).position() - n;
}

} // namespace

// Each test opens a file long enough to be cut into pieces, then checks that the editor's text,
// search, edits, saving, undo and clipboard all see one paragraph.
class tst_ParagraphPieces : public QObject {
    Q_OBJECT

private slots:
    void savedAndCountedAsOneParagraph_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("split");
        QTest::newRow("one line of words") << numberedWords(50000) << true;
        QTest::newRow("no white space") << QByteArray(45000, 'x') << true;
        // Each emoji takes two UTF-16 code units, so this row is about 24000 units long, with no
        // white space to cut at.
        QTest::newRow("characters of two halves, no white space")
            << "x" + QString::fromUtf8("😀").repeated(12000).toUtf8() << true;
        // A centred, indented paragraph with about 3000 \line breaks and a bold group spanning
        // half of them, followed by a second paragraph, so formatting and line breaks run over the
        // place where pieces meet.
        QTest::newRow("lines with formatting across the pieces")
            << "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\qc\\li720 first\\line " +
                   QByteArray("a\\line ").repeated(1500) + "{\\b bold" +
                   QByteArray("\\line b").repeated(1500) + "} plain\\par second\\par}"
            << true;
        // Loaded as plain text this gives three blocks: the long paragraph, "next" and the empty
        // one after the final newline. That is why the check below asks for more than three blocks
        // only when split is true.
        QTest::newRow("a paragraph just short of the bound")
            << numberedWords(19990).left(19990) + "\nnext\n"
            << false;
    }

    void savedAndCountedAsOneParagraph()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, split);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("in"));
        RichTextBox editor;
        QVERIFY(openFile(editor, path, file));
        const bool rich = rtf::isRtf(file);
        QCOMPARE(editor.document()->blockCount() > 3, split);

        QTextDocument reference;
        reference.setDefaultFont(editor.document()->defaultFont());
        if (rich)
            rtf::read(file, reference);
        else
            reference.setPlainText(plaintext::decode(file));
        const QString text = editor.Text();
        // characterCount includes the final paragraph separator, so the text length matching it
        // minus one shows that the joins between pieces add no characters.
        QCOMPARE(text.size(), reference.characterCount() - 1);
        QCOMPARE(text, reference.toPlainText());

        // Saving, and the recovery copy, write the paragraph as the file had it.
        const QString rtfPath = dir.filePath(QStringLiteral("out.rtf"));
        QVERIFY(editor.SaveFile(rtfPath, RichTextBox::FileType::RichText));
        // (A run of text may be written in two groups where two pieces meet.)
        const QFont font = editor.document()->defaultFont();
        // Both the expected bytes and the saved file go through rtfWithoutPieces, so only
        // paragraph structure and formatting decide the comparison.
        const QByteArray expected = rtfWithoutPieces(file, font);
        QCOMPARE(rtfWithoutPieces(fileBytes(rtfPath), font), expected);
        QTextDocument recovered;
        // Restoring the snapshot into an empty document stands for the recovery copy. It must also
        // come out as one paragraph when written.
        DocumentSnapshot(*editor.document()).restore(recovered);
        QCOMPARE(rtfWithoutPieces(rtf::write(recovered), font), expected);
        // Only plain input can be expected back byte for byte. An RTF file would be rewritten by
        // the writer.
        if (!rich) {
            const QString txtPath = dir.filePath(QStringLiteral("out.txt"));
            QVERIFY(editor.SaveFile(txtPath, RichTextBox::FileType::PlainText));
            QCOMPARE(fileBytes(txtPath), file);
        }

        // Formatting one piece formats the paragraph, and the paragraph dialog's Cancel
        // puts all of it back.
        if (split) {
            // Block 1 is the second piece, so the change below starts away from the first piece.
            editor.setTextCursor(QTextCursor(editor.document()->findBlockByNumber(1)));
            const std::optional<int> alignment = editor.SelAlignment();
            // Taken before the change, as the paragraph dialog would, so that restore() has
            // something to return to.
            const ParagraphSnapshot original = ParagraphSnapshot::take(&editor);
            QVERIFY(editor.setSelAlignment(RichTextBox::AlignRightCode));
            // The first and the third pieces must both report the new alignment, showing that it
            // was applied to the whole paragraph and not only to the piece under the cursor.
            editor.setTextCursor(QTextCursor(editor.document()->begin()));
            QCOMPARE(editor.SelAlignment(), std::optional<int>(RichTextBox::AlignRightCode));
            editor.setTextCursor(QTextCursor(editor.document()->findBlockByNumber(2)));
            QCOMPARE(editor.SelAlignment(), std::optional<int>(RichTextBox::AlignRightCode));
            original.restore();
            editor.selectAll();
            // With everything selected, the alignment must again equal the value read from the
            // second piece before the change.
            QCOMPARE(editor.SelAlignment(), alignment);
        }
    }

    void positionsCountTheJoinedText_data()
    {
        QTest::addColumn<int>("piece");  // the boundary after this piece
        QTest::addColumn<int>("from");   // relative to the boundary
        QTest::addColumn<int>("length"); // of the text searched for: whole words, found once
        QTest::addColumn<int>("options");
        // The search starts 7 characters before the boundary and is 13 long, so it takes 7
        // characters from the first piece and 6 from the second.
        QTest::newRow("across the boundary") << 1 << -7 << 13 << 0;
        QTest::newRow("ending at the boundary") << 1 << -7 << 7 << 0;
        QTest::newRow("starting at the boundary") << 1 << 0 << 6 << int(RichTextBox::FindMatchCase);
        // Needs at least six pieces in the 60000 characters, to show that offsets keep counting
        // correctly past several joins.
        QTest::newRow("across a later boundary") << 5 << -7 << 13 << 0;
    }

    void positionsCountTheJoinedText()
    {
        QFETCH(int, piece);
        QFETCH(int, from);
        QFETCH(int, length);
        QFETCH(int, options);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("in.txt"));
        RichTextBox editor;
        QVERIFY(openFile(editor, path, numberedWords(60000)));
        const QString text = editor.Text();
        const int start = boundary(editor, piece) + from;
        const QString needle = text.mid(start, length);
        // A precondition of the row: the needle's first occurrence must be where it was cut from,
        // or the checks below would test a different match.
        QCOMPARE(text.indexOf(needle), start);

        QCOMPARE(editor.Find(needle, 0, std::nullopt, options), start);
        QCOMPARE(editor.SelText(), needle);
        // Starting one character later finds nothing, so no second copy exists beyond the match.
        QCOMPARE(editor.Find(needle, start + 1, std::nullopt, options), -1);
        // An end one character short of the match's end must exclude it, so the range limit is
        // applied to the joined text.
        QCOMPARE(editor.Find(needle, 0, start + length - 1, options), -1);
        // Searching the selection finds it again.
        select(editor, 0, editor.document()->characterCount() - 1);
        QCOMPARE(editor.Find(needle, std::nullopt, std::nullopt, options), start);
        // After the first search the selection is the match itself, so searching the selection
        // again must find it at the same place.
        QCOMPARE(editor.Find(needle, std::nullopt, std::nullopt, options), start);
    }

    void aWholeWordIsFoundInAnyPiece()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("in.txt"));
        RichTextBox editor;
        // The leading "w12x" holds "w12" as part of a longer word, before the real "w12" in the
        // numbered words.
        QVERIFY(openFile(editor, path, "w12x " + numberedWords(60000)));
        // The +1 skips the space matched in front of the word.
        const int expected = int(editor.Text().indexOf(QLatin1String(" w4000 "))) + 1;
        QVERIFY(expected > boundary(editor));
        // "W4000" is found without match case, since only case differs, and it lies beyond the
        // first piece.
        QCOMPARE(editor.Find(QStringLiteral("W4000"), 0, std::nullopt, RichTextBox::FindWholeWord),
                 expected);
        // The first whole-word match must be the free-standing " w12 ", which skips both "w12x"
        // and "w120".
        QCOMPARE(editor.Find(QStringLiteral("w12"), 0, std::nullopt, RichTextBox::FindWholeWord),
                 int(editor.Text().indexOf(QLatin1String(" w12 "))) + 1);
        QCOMPARE(editor.Find(QStringLiteral("W4000"), 0, std::nullopt,
                             RichTextBox::FindWholeWord | RichTextBox::FindMatchCase),
                 -1);
    }

    void editingWhereTwoPiecesMeet_data()
    {
        QTest::addColumn<int>("anchor");    // document positions relative to the second piece
        QTest::addColumn<int>("position");  //
        QTest::addColumn<QString>("typed"); // "\b" Backspace, "\x7f" Delete, "\r" Enter
        QTest::addColumn<int>("at");        // what changes in the text, relative to the boundary
        QTest::addColumn<int>("removed");
        QTest::addColumn<QString>("inserted");
        // Backspace at the start of the second piece removes the last character of the first
        // piece, as inside one paragraph, rather than joining two blocks.
        QTest::newRow("Backspace at the start of a piece") << 0 << 0 << "\b" << -1 << 1 << "";
        QTest::newRow("Delete at the end of a piece") << -1 << -1 << "\x7f" << 0 << 1 << "";
        QTest::newRow("Enter at the start of a piece") << 0 << 0 << "\r" << 0 << 0 << "\n";
        QTest::newRow("Enter at the end of a piece") << -1 << -1 << "\r" << 0 << 0 << "\n";
        QTest::newRow("Enter inside a piece") << 5 << 5 << "\r" << 5 << 0 << "\n";
        QTest::newRow("typing at the start of a piece") << 0 << 0 << "xy" << 0 << 0 << "xy";
        QTest::newRow("typing at the end of a piece") << -1 << -1 << "xy" << 0 << 0 << "xy";
        // Document positions -4 to 3 around the second piece span 7 positions, one of them the
        // separator. In text that is boundary - 3 to boundary + 3, so 6 characters are removed.
        QTest::newRow("selection across, deleted") << -4 << 3 << "\x7f" << -3 << 6 << "";
        QTest::newRow("selection across backwards, typed over") << 3 << -4 << "z" << -3 << 6 << "z";
        QTest::newRow("selection across, Enter") << -4 << 3 << "\r" << -3 << 6 << "\n";
    }

    void editingWhereTwoPiecesMeet()
    {
        QFETCH(int, anchor);
        QFETCH(int, position);
        QFETCH(QString, typed);
        QFETCH(int, at);
        QFETCH(int, removed);
        QFETCH(QString, inserted);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("in.txt"));
        RichTextBox editor;
        // The trailing "\nlast" gives the long paragraph a real paragraph after it.
        QVERIFY(openFile(editor, path, numberedWords(30000) + "\nlast"));
        const QString before = editor.Text();
        // The leading :: reaches the helper function, because the local variable of the same name
        // hides it.
        const int boundary = ::boundary(editor);
        const int secondPiece = editor.document()->begin().next().position();
        select(editor, secondPiece + anchor, secondPiece + position);

        for (const QChar c : typed) {
            if (c == u'\b')
                QTest::keyClick(&editor, Qt::Key_Backspace);
            else if (c == u'\x7f')
                QTest::keyClick(&editor, Qt::Key_Delete);
            else if (c == u'\r')
                QTest::keyClick(&editor, Qt::Key_Return);
            else
                QTest::keyClick(&editor, c.toLatin1());
        }
        const QString after =
            before.left(boundary + at) + inserted + before.mid(boundary + at + removed);
        QCOMPARE(editor.Text(), after);
        QTextDocument &document = *editor.document();
        // textPosition maps the cursor's document position into the joined text, where it must sit
        // just after what was inserted.
        QCOMPARE(paragraphpieces::textPosition(document, editor.textCursor().position()),
                 boundary + at + inserted.size());
        // length() counts the block's separator, so a length of 1 would be an empty continuation
        // piece.
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
            QVERIFY2(!paragraphpieces::isContinuation(block) || block.length() > 1,
                     "no piece is left empty, to show as an empty line");

        // The file saved holds what is shown.
        const QString rtfPath = dir.filePath(QStringLiteral("out.rtf"));
        QVERIFY(editor.SaveFile(rtfPath, RichTextBox::FileType::RichText));
        RichTextBox reopened;
        QVERIFY(reopened.setFileName(rtfPath));
        QCOMPARE(reopened.Text(), after);

        // Undoing everything must give back the text as opened, including after edits that changed
        // the pieces.
        while (editor.document()->isUndoAvailable())
            editor.undo();
        QCOMPARE(editor.Text(), before);
    }

    void paragraphBreaksPutIntoAPieceStay_data()
    {
        QTest::addColumn<int>("how");
        QTest::newRow("SelText") << 0;
        QTest::newRow("pasted as plain text") << 1;
        QTest::newRow("pasted as rich text") << 2;
    }

    void paragraphBreaksPutIntoAPieceStay()
    {
        QFETCH(int, how);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("in.txt"));
        RichTextBox editor;
        QVERIFY(openFile(editor, path, numberedWords(30000) + "\nlast"));
        const QString before = editor.Text();
        // Five characters into the second piece, measured in the joined text. The next line gives
        // the same place as a document position.
        const int at = boundary(editor) + 5;
        const int position = editor.document()->begin().next().position() + 5;
        select(editor, position, position);
        const QString inserted = QStringLiteral("p\nq\nr");
        if (how == 0) {
            editor.setSelText(inserted);
        } else {
            // QClipboard takes ownership of the mime data passed to setMimeData, so it is not
            // deleted here.
            auto *data = new QMimeData;
            if (how == 2)
                data->setHtml(QStringLiteral("<p>p</p><p>q</p><p>r</p>"));
            else
                data->setText(inserted);
            QApplication::clipboard()->setMimeData(data);
            editor.paste();
        }
        // The inserted "\n" breaks must stay as real paragraph breaks in the text, and not be
        // absorbed as piece joins.
        QCOMPARE(editor.Text(), before.left(at) + inserted + before.mid(at));
        // One undo must remove the whole insertion, all three lines at once.
        editor.undo();
        QCOMPARE(editor.Text(), before);
    }

    void copiedTextHoldsTheParagraphAsOne()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("in.rtf"));
        RichTextBox editor;
        QVERIFY(
            openFile(editor, path, "{\\rtf1\\ansi " + numberedWords(25000) + "{\\i tail}\\par}"));
        const int boundary = ::boundary(editor);
        // Document positions boundary - 5 to boundary + 6 hold 11 characters, one of them the
        // separator between the pieces, so exactly 10 characters of text are copied.
        select(editor, boundary - 5, boundary + 6);
        editor.copy();
        // The clipboard text has no line break where the two pieces meet.
        QCOMPARE(QApplication::clipboard()->text(), editor.Text().mid(boundary - 5, 10));

        editor.selectAll();
        editor.copy();
        RichTextBox target;
        // Pasting into a fresh editor must rebuild the paragraph with the same text as the source.
        target.paste();
        QCOMPARE(target.Text(), editor.Text());
    }
};

// QTEST_MAIN creates the QApplication that the clipboard and key clicks need.
QTEST_MAIN(tst_ParagraphPieces)
#include "tst_paragraphpieces.moc"
