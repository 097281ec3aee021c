// Opening and saving files through the editor: encodings, line ends, pictures kept over
// repeated saves, and what saving does to the file it replaces.
#include "DocumentFile.h"
#include "EditorTestSupport.h"
#include "LayoutLimits.h"
#include "PasteTestSupport.h"

#include <QAbstractTextDocumentLayout>
#include <QProcess>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>

#include <sys/stat.h>
#include <unistd.h>

using pastetest::patternImage;
using pastetest::pictures;
using pastetest::pngBytes;
using testsupport::fileBytes;
using testsupport::writeFile;

namespace {

// Builds a one-paragraph RTF file: "before", a \pict group made of the given control words and the
// hex of the bytes, then "after". For example, the words "\pngblip" and the bytes 0x01 0x02 give
// {\rtf1\ansi before{\pict\pngblip 0102}after\par}.
QByteArray rtfWithPicture(const QByteArray &pictureWords, const QByteArray &bytes)
{
    return "{\\rtf1\\ansi before{\\pict" + pictureWords + " " + bytes.toHex() + "}after\\par}";
}

// Opens the bytes as a file in an editor whose lines wrap 20 cm from the left, as in the
// program's windows.
bool openAtProgramWidth(RichTextBox &editor, const QByteArray &bytes)
{
    // The directory is removed when this function returns, so setFileName must have read the file
    // by then.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("doc.rtf"));
    if (!writeFile(path, bytes))
        return false;
    // 11,340 twips at 567 twips per centimetre is the 20 cm of the comment above.
    editor.resize(800, 600);
    editor.setRightMargin(11'340);
    return editor.setFileName(path);
}

} // namespace

class tst_EditorFiles : public QObject {
    Q_OBJECT

private slots:
    // Ten loads of the same file still leave the editor with one QTextDocument child, so each load
    // replaces the document it had instead of adding one.
    void reloadingKeepsOneDocumentAlive()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.rtf"));
        QVERIFY(writeFile(path, "{\\rtf1 some text\\par}"));
        RichTextBox editor;
        for (int i = 0; i < 10; ++i)
            QVERIFY(editor.setFileName(path));
        QCOMPARE(editor.findChildren<QTextDocument *>().size(), 1);
        QCOMPARE(editor.Text(), QStringLiteral("some text"));
    }

    // Each row is the raw bytes of a file and the text the editor must show for it.
    void encodings_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        const QString word = QString::fromUtf8("café €");
        // Encodes the word with a byte order mark in the given encoding; it serves both the UTF-16
        // and the UTF-32 rows.
        const auto utf16 = [&](QStringConverter::Encoding encoding) {
            QStringEncoder encoder(encoding, QStringEncoder::Flag::WriteBom);
            return QByteArray(encoder.encode(word));
        };
        // The UTF-8 mark is skipped and the rest is still read as rich text, with its bold run.
        QTest::newRow("UTF-8 mark before rich text")
            << QByteArray("\xEF\xBB\xBF{\\rtf1\\ansi {\\b rich}\\par}") << QStringLiteral("rich");
        QTest::newRow("UTF-16 LE") << QByteArray(utf16(QStringConverter::Utf16LE)) << word;
        QTest::newRow("UTF-16 BE") << QByteArray(utf16(QStringConverter::Utf16BE)) << word;
        QTest::newRow("UTF-32 LE") << QByteArray(utf16(QStringConverter::Utf32LE)) << word;
        QTest::newRow("UTF-32 BE") << QByteArray(utf16(QStringConverter::Utf32BE)) << word;
        // Only the first mark is taken as the encoding mark; the second stays in the text as
        // U+FEFF.
        QTest::newRow("one UTF-8 mark dropped, the second kept")
            << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBFx") << QString(QChar(0xFEFF)) + QLatin1Char('x');
        // The length is given explicitly so the NUL byte is kept. NUL, 0x01 and ESC each become
        // U+FFFD, while the tab stays.
        QTest::newRow("control characters replaced")
            << QByteArray("a\0b\x01\x1B\tc", 7) << QStringLiteral("a\uFFFDb\uFFFD\uFFFD\tc");
    }

    void encodings()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("file"));
        QVERIFY(writeFile(path, bytes));
        RichTextBox editor;
        QVERIFY(editor.setFileName(path));
        QCOMPARE(editor.Text(), text);
        // Only the rich-text row has formatting to check.
        if (text == QLatin1String("rich")) {
            editor.selectAll();
            QCOMPARE(editor.SelBold(), std::optional<bool>(true));
        }
    }

    // The no-break space is the UTF-8 pair C2 A0. Saving must write it back, and write the line
    // ends as they were read, byte for byte.
    void plainTextSaveKeepsNoBreakSpacesAndLineEnds_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("CRLF") << QByteArray("one\xC2\xA0two\r\nthree\r\n");
        QTest::newRow("LF") << QByteArray("one\xC2\xA0two\nthree\n");
    }

    void plainTextSaveKeepsNoBreakSpacesAndLineEnds()
    {
        QFETCH(QByteArray, file);
        QTemporaryDir dir;
        const QString in = dir.filePath(QStringLiteral("in.txt"));
        const QString out = dir.filePath(QStringLiteral("out.txt"));
        QVERIFY(writeFile(in, file));
        RichTextBox editor;
        QVERIFY(editor.setFileName(in));
        QVERIFY(editor.SaveFile(out, RichTextBox::FileType::PlainText));
        QCOMPARE(fileBytes(out), file);
    }

    // A large picture compresses to a small file; reading that file must not turn it
    // into a placeholder.
    void picturesSurviveRepeatedSaves()
    {
        QTemporaryDir dir;
        // A white 4200 x 4200 picture with 42 blue dots on its diagonal. It is about 70 MB
        // unpacked but compresses to a small PNG.
        QImage diagram(4200, 4200, QImage::Format_RGB32);
        diagram.fill(Qt::white);
        for (int i = 0; i < 4200; i += 100)
            diagram.setPixel(i, i, qRgb(0, 0, 255));
        const QString first = dir.filePath(QStringLiteral("first.rtf"));
        QVERIFY(writeFile(first, rtfWithPicture("\\pngblip", pngBytes(diagram))));

        RichTextBox editor;
        QByteArray saved[2];
        // The first pass opens first.rtf and saves to saved.rtf. The second opens saved.rtf and
        // saves it over itself, and the two saves must give the same bytes.
        QString path = first;
        for (QByteArray &bytes : saved) {
            QVERIFY(editor.setFileName(path));
            QCOMPARE(editor.LoadNotice(), QString());
            const QList<QImage> shown = pictures(*editor.document());
            QCOMPARE(shown.size(), 1);
            QCOMPARE(shown.constFirst().size(), diagram.size());
            // (1000, 1000) is one of the blue dots, so a placeholder or a blank image fails here.
            QCOMPARE(shown.constFirst().pixel(1000, 1000), diagram.pixel(1000, 1000));
            path = dir.filePath(QStringLiteral("saved.rtf"));
            QVERIFY(editor.SaveFile(path, RichTextBox::FileType::RichText));
            bytes = fileBytes(path);
            // The file holds the PNG as hex, so even unpacked pixels would be far over this bound.
            QVERIFY(bytes.size() < 1000 * 1000); // compressed
        }
        QCOMPARE(saved[1], saved[0]);
    }

    void picturesTallerThanAPageAreShownSmallerAndSavedAtTheirSize()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("tall.rtf"));
        // 1 x 2 pixels, to be shown 2 inches wide and 22 inches tall.
        const QByteArray picture = pngBytes(patternImage(1, 2));
        QVERIFY(writeFile(path, rtfWithPicture("\\pngblip\\picwgoal2880\\pichgoal31680", picture)));
        RichTextBox editor;
        QVERIFY(editor.setFileName(path));
        editor.show();
        // Shown at full size, 22 inches would be 2,112 pixels at 96 dots per inch. Staying under
        // 1,200 means the editor scaled the picture down.
        const QSizeF shown = editor.document()->documentLayout()->documentSize();
        QVERIFY2(shown.height() < 1200, qPrintable(QString::number(shown.height())));
        // The file is saved over itself and must keep the size goals it was read with, not the
        // smaller size it was shown at.
        QVERIFY(editor.SaveFile(path, RichTextBox::FileType::RichText));
        const QByteArray saved = fileBytes(path);
        QVERIFY(saved.contains("\\picwgoal2880"));
        QVERIFY(saved.contains("\\pichgoal31680"));
    }

    // Files that once hung loading or layout, at sizes that show each fault in seconds; the
    // times at full size are in bench/README.md.
    void hostileFilesOpenAndLayOutWithinBounds_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<double>("maxHeight"); // laid out at 800 pixels wide
        QTest::addColumn<bool>("wrapAnywhere");
        // 31,680 twips is 22 inches a side, and \picw asks for two million pixels. Each
        // placeholder must fit within a page, hence the bound of 300 times 1,100 pixels.
        const QByteArray placeholder =
            "{\\pict\\wmetafile8\\picw2000000\\pich2000000\\picwgoal31680\\pichgoal31680 0102}";
        QTest::newRow("placeholders of huge size, within a page each")
            << "{\\rtf1 " + placeholder.repeated(300) + "\\par}" << 300 * 1100.0 << false;
        // Each picture is 1 inch wide and 11 inches tall (1,440 and 15,840 twips). 2,500 of them
        // side by side would be 27,500 inches tall unscaled.
        const QByteArray tall = "{\\pict\\pngblip\\picwgoal1440\\pichgoal15840 " +
                                pngBytes(patternImage(1, 1)).toHex() + "}";
        QTest::newRow("pictures 11 inches tall, one paragraph within its bound")
            << "{\\rtf1 " + tall.repeated(2500) + "\\par}" << 2'100'000.0 << false;
        // Without an RTF header these bytes open as plain text with no place to break, so the
        // editor must switch to wrapping anywhere. The NUL row also checks that no NUL reaches the
        // text.
        QTest::newRow("word without spaces") << QByteArray(200'000, 'x') << 1'000'000.0 << true;
        QTest::newRow("NUL bytes") << QByteArray(200'000, '\0') << 1'000'000.0 << true;
        // 50,000 forced line breaks, all within one paragraph.
        QTest::newRow("line breaks in one paragraph")
            << "{\\rtf1 " + QByteArray("a\\line ").repeated(50'000) + "\\par}" << 2'000'000.0
            << false;
        // 20,000 lines of 300 points reach past the 8,388,607 pixels the layout once took
        // for a page and waited at for a page break.
        QTest::newRow("document taller than eight million pixels")
            << "{\\rtf1\\fs600 " + QByteArray("x\\par ").repeated(20'000) + "}" << 12'000'000.0
            << false;
        // A font table of 4,096 entries and 20,000 short runs that take the fonts in turn (i
        // modulo 4,096).
        QByteArray fonts;
        QByteArray runs;
        for (int i = 0; i < 4096; ++i)
            fonts += "{\\f" + QByteArray::number(i) + " Font" + QByteArray::number(i) + ";}";
        for (int i = 0; i < 20'000; ++i)
            runs += "{\\f" + QByteArray::number(i % 4096) + " x }";
        QTest::newRow("runs among 4,096 fonts")
            << "{\\rtf1{\\fonttbl" + fonts + "}" + runs + "\\par}" << 100'000.0 << false;
    }

    void hostileFilesOpenAndLayOutWithinBounds()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(double, maxHeight);
        QFETCH(bool, wrapAnywhere);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("hostile"));
        QVERIFY(writeFile(path, bytes));
        RichTextBox editor;
        editor.resize(800, 600);
        QVERIFY(editor.setFileName(path));
        QTextDocument *document = editor.document();
        // The bottom of the last paragraph shows that layout reached the end of the document.
        const double height =
            document->documentLayout()->blockBoundingRect(document->lastBlock()).bottom();
        QVERIFY2(height > 0 && height < maxHeight, qPrintable(QString::number(height)));
        // Wrapping anywhere is expected for exactly the rows that say so, and for no others.
        QCOMPARE(editor.wordWrapMode() == QTextOption::WrapAnywhere, wrapAnywhere);
        QVERIFY(!editor.Text().contains(QChar(0)));
    }

    // Laying a document out on pages keeps a tall one from hanging the layout, but makes
    // every edit lay out all tables below it again: only a document that may get tall
    // has pages, whether it was opened so or grew so by typing or pasting.
    void onlyDocumentsThatMayGrowTallAreLaidOutOnPages_data()
    {
        QTest::addColumn<QByteArray>("opened");
        QTest::addColumn<QString>("added"); // inserted in one piece after opening, 300 pt
        QTest::addColumn<bool>("pages");
        QTest::addColumn<bool>("tall"); // taller than where the toolkit's layout stops
        // \cellx gives each column of this row a fixed right edge; rowWithoutWidths has no \cellx.
        const QByteArray row =
            "\\trowd\\cellx2000\\cellx4000\\pard\\intbl one\\cell two\\cell\\row ";
        const QByteArray lines = QByteArray("x\\par ").repeated(20'000);
        QTest::newRow("short document with tables")
            << "{\\rtf1 " + QByteArray("text\\par ").repeated(500) + row.repeated(200) + "}"
            << QString() << false << false;
        // Tables of columns without widths are laid out by the toolkit's layout, which
        // needs pages; the editor's own layout takes tables of fixed columns, and has no
        // height limit.
        const QByteArray rowWithoutWidths = "\\trowd\\pard\\intbl one\\cell two\\cell\\row ";
        QTest::newRow("a table without widths and 20,000 lines of 300 points")
            << "{\\rtf1 " + rowWithoutWidths + "\\pard\\fs600 " + lines + "}" << QString() << true
            << true;
        QTest::newRow("a table without widths, then 20,000 lines of 300 points pasted")
            << "{\\rtf1 " + rowWithoutWidths + "\\pard text\\par}"
            << QStringLiteral("x\n").repeated(20'000) << true << true;
        QTest::newRow("a table and 20,000 lines of 300 points")
            << "{\\rtf1 " + row + "\\pard\\fs600 " + lines + "}" << QString() << false << true;
        QTest::newRow("a table, then 20,000 lines of 300 points pasted")
            << "{\\rtf1 " + row + "\\pard text\\par}" << QStringLiteral("x\n").repeated(20'000)
            << false << true;
        // Paragraphs alone have a layout of their own, without that height limit.
        QTest::newRow("20,000 lines of 300 points")
            << "{\\rtf1\\fs600 " + lines + "}" << QString() << false << true;
        QTest::newRow("short document, then 20,000 lines of 300 points pasted")
            << QByteArray("{\\rtf1 text\\par}") << QStringLiteral("x\n").repeated(20'000) << false
            << true;
    }

    void onlyDocumentsThatMayGrowTallAreLaidOutOnPages()
    {
        QFETCH(QByteArray, opened);
        QFETCH(QString, added);
        QFETCH(bool, pages);
        QFETCH(bool, tall);
        RichTextBox editor;
        QVERIFY(openAtProgramWidth(editor, opened));
        editor.show();
        editor.setRightMargin(10'000); // the editor takes its pages back: given again
        QTextDocument *document = editor.document();
        // The added text goes in at the end in one insertText, in 300-point characters, like a
        // paste.
        if (!added.isEmpty()) {
            QTextCursor cursor(document);
            cursor.movePosition(QTextCursor::End);
            QTextCharFormat large;
            large.setFontPointSize(300);
            cursor.insertText(added, large);
        }
        // A page height above zero means the document is laid out on pages.
        QCOMPARE(document->pageSize().height() > 0, pages);
        // Laid out to the end without waiting at the old page height for ever.
        const double height =
            document->documentLayout()->blockBoundingRect(document->lastBlock()).bottom();
        QVERIFY2(height > 0, qPrintable(QString::number(height)));
        // 8,388,607 is the height named in the data comment above; tall documents must pass it.
        if (tall)
            QVERIFY2(height > 8'388'607, qPrintable(QString::number(height)));
    }

    // Pages come from the estimate before the layout gets far: it must not fall short of
    // the height the layout reaches, whatever makes the text tall.
    void heightEstimateIsNoLessThanTheLaidOutHeight_data()
    {
        QTest::addColumn<QByteArray>("body");
        const QByteArray words = QByteArray("lorem ipsum dolor sit amet ").repeated(40);
        const QByteArray picture = "{\\pict\\pngblip\\picwgoal1440\\pichgoal2880 " +
                                   pngBytes(patternImage(2, 4)).toHex() + "}";
        QTest::newRow("plain paragraphs") << ("\\pard " + words + "\\par ").repeated(50);
        QTest::newRow("72 points") << ("\\pard\\fs144 " + words + "\\par ").repeated(20);
        // \sl480 with \slmult1 is double spacing (480 / 240).
        QTest::newRow("double spacing")
            << ("\\pard\\sl480\\slmult1 " + words + "\\par ").repeated(30);
        // A negative \sl with \slmult0 is exact spacing, here 900 twips or 45 points per line.
        QTest::newRow("exact spacing")
            << ("\\pard\\sl-900\\slmult0 " + words + "\\par ").repeated(20);
        QTest::newRow("space around paragraphs")
            << ("\\pard\\sb1200\\sa1200 " + words + "\\par ").repeated(20);
        QTest::newRow("line breaks")
            << "\\pard " + QByteArray("a\\line ").repeated(2000) + "\\par ";
        QTest::newRow("pictures") << "\\pard " + picture.repeated(40) + "\\par ";
        // The second column runs from 9,000 to 9,300 twips, only 300 twips wide, so the words wrap
        // at about one per line.
        QTest::newRow("narrow column")
            << ("\\trowd\\cellx9000\\cellx9300\\pard\\intbl x\\cell " + words + "\\cell\\row ")
                   .repeated(5);
        QTest::newRow("list items")
            << ("\\pard\\ls1\\li720\\fi-360 " + words + "\\par ").repeated(30);
    }

    void heightEstimateIsNoLessThanTheLaidOutHeight()
    {
        QFETCH(QByteArray, body);
        RichTextBox editor;
        // The list table declares list 1 and its override ls1, which the list-items row uses;
        // every body is appended after it.
        QVERIFY(openAtProgramWidth(editor, "{\\rtf1{\\*\\listtable{\\list{\\listlevel\\levelnfc23"
                                           "{\\leveltext\\'01\\u8226 ?;}}\\listid1}}{\\*"
                                           "\\listoverridetable{\\listoverride\\listid1\\ls1}}" +
                                               body + "}"));
        QTextDocument *document = editor.document();
        const double height =
            document->documentLayout()->blockBoundingRect(document->lastBlock()).bottom();
        // Estimates the whole document, from position 0 to its character count, at the page width
        // the layout used.
        const double estimate =
            layoutlimits::estimateHeight(*document, 0, document->characterCount())
                .at(document->pageSize().width());
        QVERIFY2(height > 100 && estimate >= height,
                 qPrintable(QStringLiteral("%1 estimated, %2 laid out").arg(estimate).arg(height)));
    }

    void foreignPicturesShownAsPlaceholdersAreTold()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("metafile.rtf"));
        // The hex is only a few bytes. A Windows metafile is not drawn, so it is shown as a
        // placeholder and the load notice counts it.
        QVERIFY(writeFile(path, rtfWithPicture("\\wmetafile8\\picw100\\pich100", "0102")));
        RichTextBox editor;
        QVERIFY(editor.setFileName(path));
        QVERIFY(editor.LoadNotice().startsWith(QStringLiteral("1 picture of the file")));
        QVERIFY(editor.setFileName(path)); // and the next file starts afresh
        const QString plain = dir.filePath(QStringLiteral("plain.txt"));
        QVERIFY(writeFile(plain, "text"));
        // A plain text file after the one with a placeholder must give an empty notice, so notices
        // do not carry over between files.
        QVERIFY(editor.setFileName(plain));
        QCOMPARE(editor.LoadNotice(), QString());
    }

    void savingKeepsTheSetGroupIdBit()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("shared.txt"));
        QVERIFY(writeFile(path, "old"));
        // 02664 is set-group-ID plus rw-rw-r--. After write the mode must be exactly the same, and
        // the content new.
        QVERIFY(::chmod(QFile::encodeName(path).constData(), 02664) == 0);
        QVERIFY(documentfile::write(path, "new"));
        struct stat info {};
        QVERIFY(::stat(QFile::encodeName(path).constData(), &info) == 0);
        QCOMPARE(info.st_mode & 07777, mode_t(02664));
        QCOMPARE(fileBytes(path), QByteArray("new"));
    }

    void aLinkLoopIsRefusedNotReplaced()
    {
        QTemporaryDir dir;
        const QString a = dir.filePath(QStringLiteral("a"));
        const QString b = dir.filePath(QStringLiteral("b"));
        // a points to b and b to a. Write must fail with an error that names the loop, and leave a
        // as the same link instead of a regular file.
        QVERIFY(QFile::link(b, a));
        QVERIFY(QFile::link(a, b));
        QString error;
        QVERIFY(!documentfile::write(a, "text", &error));
        QVERIFY2(error.contains(QLatin1String("loop")), qPrintable(error));
        QCOMPARE(QFileInfo(a).symLinkTarget(), b);
    }

    void aFullDiskSaysSo()
    {
        QTemporaryDir dir;
        QProcess mount;
        // Mounts a 64 KiB tmpfs over the temporary directory; this needs root, and the test is
        // skipped without it.
        mount.start(QStringLiteral("mount"),
                    {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                     QStringLiteral("size=64k"), QStringLiteral("tmpfs"), dir.path()});
        if (!mount.waitForFinished() || mount.exitCode() != 0)
            QSKIP("needs to mount a small file system (root)");
        const QString path = dir.filePath(QStringLiteral("full.txt"));
        QString error;
        // 256 KiB is four times what the file system holds.
        const bool written = documentfile::write(path, QByteArray(256 * 1024, 'x'), &error);
        // Unmounted before the checks, because a failing QVERIFY returns at once and would leave
        // the mount in place.
        QProcess::execute(QStringLiteral("umount"), {dir.path()});
        QVERIFY(!written);
        QVERIFY2(error.contains(QLatin1String("No space left on device")), qPrintable(error));
    }
};

QTEST_MAIN(tst_EditorFiles)
#include "tst_editorfiles.moc"
