/*
 * Checks a single RichTextBox editor directly, without a main window. It covers its default
 * format, the selection format reads that give an empty optional when the selection is mixed, and
 * format writes on a selection or on the insertion point. It also covers paragraph formats, the
 * fixed right margin, text replacement, Find, the order of its key and mouse signals, and plain
 * text loading and saving. Each test builds its own editor, so no state carries from one test to
 * the next. fillMixed and select are the shared setup that most selection tests start from.
 */
#include "EditorTestSupport.h"
#include "LocaleGuard.h"
#include "LocaleText.h"
#include "RichTextBox.h"
#include "Units.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

// Most tests are data driven: a _data function adds columns and rows, and the test of the same
// name fetches one row at a time with QFETCH.
class tst_RichTextBox : public QObject {
    Q_OBJECT

private:
    // "alpha beta gamma" with "beta" bold at 12 points.
    static void fillMixed(RichTextBox &editor)
    {
        // Setting plain text first gives the whole string one uniform format, so only the selected
        // word differs afterwards.
        editor.setPlainText(QStringLiteral("alpha beta gamma"));
        select(editor, 6, 10);
        editor.setSelBold(true);
        editor.setSelFontSize(12.0);
    }

    // Wraps the shared helper so the tests can call it without naming its namespace.
    static void select(RichTextBox &editor, int from, int to)
    {
        testsupport::select(editor, from, to);
    }

private slots:
    // A fresh editor must report a value for every selection property, not an empty optional,
    // because an empty document has exactly one format.
    void newEditorIsEmptyTimesNewRoman()
    {
        RichTextBox editor;
        QCOMPARE(editor.Text(), QString());
        QCOMPARE(editor.SelFontName(), std::optional<QString>(QStringLiteral("Times New Roman")));
        QCOMPARE(editor.SelFontSize(), std::optional<double>(9.75));
        QCOMPARE(editor.SelBold(), std::optional<bool>(false));
        QCOMPARE(editor.SelColor(), std::optional<quint32>(0));
        QCOMPARE(editor.SelAlignment(), std::optional<int>(RichTextBox::AlignLeftCode));
        QCOMPARE(editor.SelIndent(), std::optional<int>(0));
        QCOMPARE(editor.objectName(), QStringLiteral("rtbDocumento"));
    }

    // The rows run against fillMixed's text, where "beta" at 6..10 is the only bold, 12 point run.
    // A range that stays inside one run reads single values. Any range that crosses the edge at 6
    // or 10 reads empty optionals.
    void selectionReads_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<bool>("single");
        QTest::newRow("inside plain text") << 0 << 5 << true;
        QTest::newRow("inside the bold word") << 6 << 10 << true;
        QTest::newRow("across plain and bold") << 3 << 8 << false;
        QTest::newRow("everything") << 0 << 16 << false;
    }

    // Bold and size are tested together because fillMixed changes both on the same range, so they
    // must agree on whether the selection is uniform.
    void selectionReads()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(bool, single);
        RichTextBox editor;
        fillMixed(editor);
        select(editor, from, to);
        QCOMPARE(editor.SelBold().has_value(), single);
        QCOMPARE(editor.SelFontSize().has_value(), single);
        // The family is the same everywhere, so it always has one value.
        QCOMPARE(editor.SelFontName(), std::optional<QString>(QStringLiteral("Times New Roman")));
    }

    // The editor must be shown before the key clicks are sent.
    void writesOnAnEmptySelectionFormatWhatIsTypedNext()
    {
        RichTextBox editor;
        editor.show();
        QTest::keyClicks(&editor, QStringLiteral("ab"));
        editor.setSelBold(true);
        // With nothing selected, the bold, size and colour set here land on the insertion point,
        // so "cd" at 2..4 takes them while "ab" keeps the default.
        editor.setSelFontSize(QStringLiteral("20"));
        editor.setSelColor(0x0000FF); // red
        QTest::keyClicks(&editor, QStringLiteral("cd"));
        select(editor, 2, 4);
        QCOMPARE(editor.SelBold(), std::optional<bool>(true));
        QCOMPARE(editor.SelFontSize(), std::optional<double>(20.0));
        QCOMPARE(editor.SelColor(), std::optional<quint32>(0x0000FF));
        select(editor, 0, 2);
        QCOMPARE(editor.SelBold(), std::optional<bool>(false));
    }

    // The size column is what SelFontSize reads afterwards: 9.75, the default, wherever the text
    // is refused. This shows that a refused size leaves the old one in place.
    void fontSizeTextIsConvertedOrRefused_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<double>("size");
        QTest::newRow("whole") << "en_US"
                               << "24" << true << 24.0;
        QTest::newRow("decimal point") << "en_US"
                                       << "10.5" << true << 10.5;
        QTest::newRow("decimal comma") << "de_DE"
                                       << "10,5" << true << 10.5;
        QTest::newRow("letters") << "en_US"
                                 << "big" << false << 9.75;
        QTest::newRow("empty") << "en_US"
                               << "" << false << 9.75;
        QTest::newRow("zero") << "en_US"
                              << "0" << false << 9.75;
        QTest::newRow("too large") << "en_US"
                                   << "5000" << false << 9.75;
    }

    // LocaleGuard sets the locale for the test's scope, so the same text can parse under one
    // locale and fail under another. "10,5" passes only because the row runs under de_DE.
    void fontSizeTextIsConvertedOrRefused()
    {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        QFETCH(double, size);
        const LocaleGuard guard{QLocale(locale)};
        RichTextBox editor;
        editor.setPlainText(QStringLiteral("text"));
        editor.selectAll();
        QCOMPARE(editor.setSelFontSize(text), accepted);
        QCOMPARE(editor.SelFontSize(), std::optional<double>(size));
    }

    // Paragraph formats cover every block the selection touches, even in part. The range 2..5 ends
    // one character into "two", yet both "one" and "two" change.
    void paragraphFormatsActOnEveryTouchedParagraph()
    {
        RichTextBox editor;
        editor.setPlainText(QStringLiteral("one\ntwo\nthree"));
        select(editor, 2, 5); // from "one" into "two"
        QVERIFY(editor.setSelAlignment(RichTextBox::AlignCenterCode));
        QVERIFY(editor.setSelIndent(1134));
        QVERIFY(editor.setSelRightIndent(850.5)); // stored as whole twips
        QCOMPARE(editor.SelAlignment(), std::optional<int>(RichTextBox::AlignCenterCode));
        QCOMPARE(editor.SelIndent(), std::optional<int>(1134));
        QCOMPARE(editor.SelRightIndent(), std::optional<int>(851));

        // Block 2 is "three", which the selection never reached, so it must keep the default left
        // alignment.
        const QTextBlock third = editor.document()->findBlockByNumber(2);
        QCOMPARE(third.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
        // The range 0..10 now covers two centred, indented blocks and one plain block. Both reads
        // therefore come back empty, and 7 is refused as an alignment code, returning false.
        select(editor, 0, 10); // all three: mixed
        QCOMPARE(editor.SelAlignment(), std::nullopt);
        QCOMPARE(editor.SelIndent(), std::nullopt);
        QVERIFY(!editor.setSelAlignment(7));
    }

    // A right margin fixes the text width in twips, so widening the widget from 300 to 1200 pixels
    // must leave the line count of the long paragraph unchanged.
    void rightMarginWrapsWhateverTheWidth()
    {
        RichTextBox editor;
        editor.setRightMargin(11340);
        // Replacing each of the 400 'w' characters with "word " gives one paragraph of 2000
        // characters, long enough to wrap.
        editor.setPlainText(QString(400, QLatin1Char('w')).replace(QLatin1Char('w'), "word "));
        const auto lineCount = [&editor] {
            return editor.document()->firstBlock().layout()->lineCount();
        };
        editor.resize(300, 200);
        editor.show();
        // Processing events lets the resize relayout the document before the lines are counted.
        QCoreApplication::processEvents();
        const int narrow = lineCount();
        editor.resize(1200, 200);
        QCoreApplication::processEvents();
        QCOMPARE(lineCount(), narrow);
        // The document margin is added on both sides of the text width, so it is taken off twice.
        // One pixel of tolerance allows for rounding in the unit conversion.
        const double textWidth =
            editor.document()->textWidth() - 2 * editor.document()->documentMargin();
        QVERIFY(qAbs(textWidth - units::twipsToPixelsX(11340)) <= 1.0);
    }

    // The insertion point at 8 sits inside the bold word, so the inserted "XY" must read as bold.
    void selTextReplacesAndTakesTheInsertionPointsFormat()
    {
        RichTextBox editor;
        fillMixed(editor);
        QTextCursor cursor(editor.document());
        cursor.setPosition(8); // inside the bold word
        editor.setTextCursor(cursor);
        editor.setSelText(QStringLiteral("XY\nZ"));
        QCOMPARE(editor.Text(), QStringLiteral("alpha beXY\nZta gamma"));
        // The range 8..10 is exactly the inserted "XY".
        select(editor, 8, 10);
        QCOMPARE(editor.SelBold(), std::optional<bool>(true));
        // SelText must return the paragraph break as "\n", the same character that was inserted.
        select(editor, 6, 13);
        QCOMPARE(editor.SelText(), QStringLiteral("beXY\nZt"));
    }

    void selTextOverASelectionTakesTheFormatAtItsStartEitherWay_data()
    {
        QTest::addColumn<int>("anchor");
        QTest::addColumn<int>("position");
        QTest::newRow("selected left to right") << 6 << 10;
        QTest::newRow("selected right to left") << 10 << 6;
    }

    // Position 6 is the start of "beta" whichever end the selection was made from. The format
    // there comes from the plain space before it, so "X" must not be bold.
    void selTextOverASelectionTakesTheFormatAtItsStartEitherWay()
    {
        QFETCH(int, anchor);
        QFETCH(int, position);
        RichTextBox editor;
        fillMixed(editor); // "beta" (6..10) is bold, the space before it is not
        select(editor, anchor, position);
        editor.setSelText(QStringLiteral("X"));
        QCOMPARE(editor.Text(), QStringLiteral("alpha X gamma"));
        select(editor, 6, 7);
        QCOMPARE(editor.SelBold(), std::optional<bool>(false));
    }

    // The text has "Cat" at 0, "cat" inside "scatter" at 5, "cat" at 12 and "cat" at 16 after the
    // break. The row names pair option 4 with matching case, 2 with whole words and 6 with both.
    // Matching case from 0 finds 5. Whole words from 1 skip 5 and find 12. "Cat" as a
    // matching-case whole word from 1 finds nothing, because 0 lies before the start. An end of 14
    // cuts off the match at 12..15.
    void find_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<int>("options");
        QTest::addColumn<int>("found");
        // Text: "Cat scatter cat\ncat."
        QTest::newRow("first from 0") << "cat" << 0 << -2 << 0 << 0;
        QTest::newRow("match case skips Cat") << "cat" << 0 << -2 << 4 << 5;
        QTest::newRow("whole word skips scatter") << "cat" << 1 << -2 << 2 << 12;
        QTest::newRow("whole word and case") << "Cat" << 1 << -2 << 6 << -1;
        QTest::newRow("next paragraph") << "cat" << 13 << -2 << 0 << 16;
        QTest::newRow("end bounds the match") << "cat" << 6 << 14 << 0 << -1;
        QTest::newRow("missing") << "dog" << 0 << -2 << 0 << -1;
        QTest::newRow("empty text") << "" << 0 << -2 << 0 << -1;
    }

    // An end of -2 in the data means no end at all, and it is passed as an empty optional.
    void find()
    {
        QFETCH(QString, what);
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(int, options);
        QFETCH(int, found);
        RichTextBox editor;
        editor.setPlainText(QStringLiteral("Cat scatter cat\ncat."));
        const auto endArg = end == -2 ? std::nullopt : std::optional<int>(end);
        QCOMPARE(editor.Find(what, start, endArg, options), found);
        // A match must also leave the found word selected, starting at the reported position.
        if (found >= 0) {
            QCOMPARE(editor.textCursor().selectionStart(), found);
            QCOMPARE(editor.textCursor().selectedText().compare(what, Qt::CaseInsensitive), 0);
        }
    }

    // The selection 0..9 limits the search, so "blue" at 10 is not found. Once the cursor moves to
    // the end and nothing is selected, the whole text is searched.
    void findWithoutRangeSearchesTheSelectionOrEverything()
    {
        RichTextBox editor;
        editor.setPlainText(QStringLiteral("red green blue green"));
        select(editor, 0, 9); // "red green"
        QCOMPARE(editor.Find(QStringLiteral("blue")), -1);
        QCOMPARE(editor.Find(QStringLiteral("green")), 4);
        editor.moveCursor(QTextCursor::End);
        QCOMPARE(editor.Find(QStringLiteral("blue")), 10);
    }

    // KeyDown and MouseDown are emitted before the editor handles the event. At the first key the
    // text is still empty, and at the second it holds only "a".
    void keyAndMouseDownComeBeforeTheEditorHandlesThem()
    {
        RichTextBox editor;
        editor.show();
        QStringList textAtKeyDown;
        connect(&editor, &RichTextBox::KeyDown, this, [&] { textAtKeyDown << editor.Text(); });
        QSignalSpy mouse(&editor, &RichTextBox::MouseDown);
        QTest::keyClicks(&editor, QStringLiteral("ab"));
        QCOMPARE(textAtKeyDown, (QStringList{QString(), QStringLiteral("a")}));
        QTest::mouseClick(editor.viewport(), Qt::LeftButton);
        QCOMPARE(mouse.count(), 1);
    }

    // Each row pairs raw file bytes with the text the editor must show, covering plain UTF-8, a
    // byte-order mark, windows-1252 and bytes mixing the two. An empty file must give empty text.
    void plainTextFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("utf-8") << QByteArray("caf\xC3\xA9\n\xE2\x82\xAC")
                               << QStringLiteral("café\n€");
        QTest::newRow("utf-8 with mark")
            << QByteArray("\xEF\xBB\xBFna\xC3\xAFve") << QStringLiteral("naïve");
        QTest::newRow("windows-1252")
            << QByteArray("caf\xE9 \x80 \x96") << QStringLiteral("café € –");
        QTest::newRow("mixed: utf-8 kept, stray bytes as windows-1252")
            << QByteArray("\xEF\xBB\xBFna\xC3\xAFve caf\xE9 \xF0\x9F\x98\x80 \xED\xBF\xBF")
            << QStringLiteral("naïve café 😀 í¿¿");
        QTest::newRow("empty") << QByteArray() << QString();
    }

    // Loading goes through setFileName, which also records the path. Saving as plain text always
    // writes UTF-8, with no mark, whatever encoding the file was read from.
    void plainTextFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("in.txt"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();

        RichTextBox editor;
        QVERIFY(editor.setFileName(path));
        QCOMPARE(editor.FileName(), path);
        QCOMPARE(editor.Text(), text);

        const QString out = dir.filePath(QStringLiteral("out"));
        QVERIFY(editor.SaveFile(out, RichTextBox::FileType::PlainText));
        QFile saved(out);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), text.toUtf8());
    }

    void unreadableFilesReportAndKeepTheDocument_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("missing") << "missing.txt";
        QTest::newRow("folder") << "sub";
    }

    // The folder "sub" is made for every row, so the "folder" row names a real directory that
    // cannot be read as a file.
    void unreadableFilesReportAndKeepTheDocument()
    {
        QFETCH(QString, name);
        QTemporaryDir dir;
        QDir(dir.path()).mkdir(QStringLiteral("sub"));
        RichTextBox editor;
        editor.setPlainText(QStringLiteral("kept"));
        QString error;
        // A failed load must return false, fill the error text and leave the earlier document
        // untouched.
        QVERIFY(!editor.setFileName(dir.filePath(name), &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(editor.Text(), QStringLiteral("kept"));
    }
};

QTEST_MAIN(tst_RichTextBox)
#include "tst_richtextbox.moc"
