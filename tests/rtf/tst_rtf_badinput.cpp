// Damaged, hostile and non-RTF input: the reader loads what it can or refuses with a
// message, never crashes, never hangs, and uses memory in proportion to the file.

#include "RtfTestSupport.h"
#include "rtf/Rtf.h"

#include <QDir>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QtEndian>

namespace {
quint32 crc32(const QByteArray &bytes)
{
    quint32 crc = 0xFFFFFFFF;
    for (const char byte : bytes) {
        crc ^= static_cast<unsigned char>(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320 & (0u - (crc & 1)));
    }
    return ~crc;
}

QByteArray bigEndian(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

// A valid PNG signature and header chunk for an image of the given size, with no pixels.
QByteArray pngHeaderOnly(quint32 width, quint32 height)
{
    QByteArray chunk =
        "IHDR" + bigEndian(width) + bigEndian(height) + QByteArray("\x08\x02\0\0\0", 5);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + bigEndian(13) + chunk + bigEndian(crc32(chunk));
}

QByteArray dibHeaderOnly(qint32 width, qint32 height)
{
    QByteArray header(40, '\0');
    qToLittleEndian<quint32>(40, header.data());
    qToLittleEndian<qint32>(width, header.data() + 4);
    qToLittleEndian<qint32>(height, header.data() + 8);
    qToLittleEndian<quint16>(1, header.data() + 12);
    qToLittleEndian<quint16>(24, header.data() + 14);
    return header + QByteArray(64, '\x7f');
}

QByteArray randomBytes(int size)
{
    QByteArray bytes(size, '\0');
    QRandomGenerator generator(42);
    for (char &byte : bytes)
        byte = char(generator.bounded(256));
    return bytes;
}

QByteArray tenThousandCells()
{
    QByteArray rtf = "{\\rtf1\\trowd";
    for (int i = 1; i <= 10000; ++i)
        rtf += "\\cellx" + QByteArray::number(i * 10);
    rtf += "\\pard\\intbl ";
    for (int i = 0; i < 10000; ++i)
        rtf += "x\\cell ";
    return rtf + "\\row}";
}

QByteArray pict(const QByteArray &words, const QByteArray &data)
{
    return "{\\rtf1 a{\\pict" + words + " " + data + "}b}";
}
} // namespace

class TestRtfBadInput : public QObject {
    Q_OBJECT

private slots:
    void survives_data();
    void survives();
    void refusesWhatIsNotRtf_data();
    void refusesWhatIsNotRtf();
    void hugePicturesBecomePlaceholders_data();
    void hugePicturesBecomePlaceholders();
    void reportsWhatWasLeftOut_data();
    void reportsWhatWasLeftOut();
};

void TestRtfBadInput::survives_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text"); // what must be read; null: anything

    const int deep = 100000;
    QTest::newRow("truncated") << QByteArray("{\\rtf1 {\\b bold") << "bold";
    QTest::newRow("truncated in a control word") << QByteArray("{\\rtf1 ab\\par c\\fs") << "ab\nc";
    QTest::newRow("truncated in \\'") << QByteArray("{\\rtf1 ab\\'") << "ab";
    QTest::newRow("too many closing braces") << QByteArray("{\\rtf1 a}}}}b{\\rtf1 c}") << "a";
    QTest::newRow("too few closing braces") << QByteArray("{\\rtf1 {{{{a\\par b") << "a\nb";
    QTest::newRow("nesting 100,000 deep")
        << QByteArray("{\\rtf1 x" + QByteArray(deep, '{') + "deep" + QByteArray(deep, '}') + "y}")
        << "xdeepy";
    QTest::newRow("nesting 100,000 deep, never closed")
        << QByteArray("{\\rtf1 x" + QByteArray(deep, '{')) << "x";
    QTest::newRow("\\bin past the end") << QByteArray("{\\rtf1 a\\bin100 xyz") << "a";
    QTest::newRow("\\bin of 2 GB") << QByteArray("{\\rtf1 a\\bin2147483648 xyz}b}") << "a";
    QTest::newRow("\\bin with a negative length") << QByteArray("{\\rtf1 a\\bin-5 b}") << "ab";
    QTest::newRow("huge and negative parameters")
        << QByteArray("{\\rtf1{\\colortbl;\\red999999\\green-5\\blue256;}\\fs99999999999"
                      "\\li-99999999999\\ri99999999\\fi-2147483648\\sb2147483647\\cf99999"
                      "\\highlight2147483647\\f99999999\\uc99999999 \\u99999999999 x\\uc1"
                      "\\u-99999 y\\ansicpg-7\\deff-4 z}")
        << QString();
    QTest::newRow("invalid hex") << QByteArray("{\\rtf1 \\'zz\\'g1a\\'4}")
                                 << QString("zzg1a\uFFFD"); // a control character is not text
    QTest::newRow("control characters and reserved characters")
        << QByteArray("{\\rtf1 a\\'00\\'01\\u0 \\u65532?\\u64976?\\u8233?\\u-1?\\u55296?b}")
        << QString();
    QTest::newRow("binary after the header")
        << QByteArray("{\\rtf1 " + randomBytes(65536)) << QString();
    QTest::newRow("20,000 fonts and colours")
        << QByteArray("{\\rtf1{\\fonttbl" + QByteArray("{\\f1\\fcharset204 A;}").repeated(20000) +
                      "}{\\colortbl" + QByteArray("\\red1;").repeated(20000) + "}\\f1\\cf19999 x}")
        << "x";
    QTest::newRow("20,000 format runs in one paragraph keep all their text")
        << QByteArray("{\\rtf1\\ansi " + QByteArray("{\\b x}{\\i y}").repeated(20000) + "\\par}")
        << QString("xy").repeated(20000);
    QTest::newRow("a style that refers to itself")
        << QByteArray("{\\rtf1{\\stylesheet{\\s1\\s1\\sbasedon1 S;}}\\s1\\s1 x}") << "x";
    QTest::newRow("tokens outside any group") << QByteArray(" {\\rtf1 a}\\par\\b ignored") << "a";
    QTest::newRow("a picture without data")
        << QByteArray("{\\rtf1 a{\\pict}{\\pict\\pngblip}{\\pict\\wbitmap0}b}") << QString();
    QTest::newRow("odd number of hex digits in a picture")
        << pict("\\pngblip", "89504e470") << QString();
    QTest::newRow("garbage picture data") << pict("\\pngblip", "deadbeef") << QString();
    QTest::newRow("garbage jpeg") << pict("\\jpegblip", "ffd8ffe0deadbeef") << QString();
    QTest::newRow("dib header with a short palette")
        << pict("\\dibitmap", rtftest::hex(dibHeaderOnly(4, 4).left(40))) << QString();
    QTest::newRow("device bitmap with too little data")
        << pict("\\wbitmap0\\picw100\\pich100\\wbmbitspixel24\\wbmwidthbytes300", "00ff")
        << QString();
    QTest::newRow("pictures nested in pictures")
        << QByteArray("{\\rtf1 {\\pict\\pngblip{\\pict\\jpegblip 00}00}x}") << QString();
    QTest::newRow("table with negative and huge \\cellx")
        << QByteArray("{\\rtf1\\trowd\\trleft-99999\\cellx-99999\\cellx99999999999\\cellx5"
                      "\\pard\\intbl a\\cell b\\cell c\\cell\\row}")
        << QString();
    QTest::newRow("a row of 10,000 cells") << tenThousandCells() << QString();
    QTest::newRow("footnotes inside footnotes, 10,000 deep")
        << QByteArray("{\\rtf1 a" + QByteArray("{\\footnote n").repeated(10000) +
                      QByteArray(10000, '}') + "b}")
        << "a1b";
    QTest::newRow("tables nested 100,000 levels")
        << QByteArray("{\\rtf1\\pard\\intbl\\itap100000 deep\\nestcell\\nestrow\\row}")
        << QString();
    QTest::newRow("rows and cells outside any table")
        << QByteArray("{\\rtf1 a\\row b\\nestrow\\clmrg\\clvmrg\\cellx100 c}") << "abc";
    QTest::newRow("merged cells that start nowhere")
        << QByteArray("{\\rtf1\\trowd\\clmrg\\clvmrg\\cellx100\\clvmrg\\clmrg\\cellx200"
                      "\\pard\\intbl a\\cell b\\cell\\row\\trowd\\clvmrg\\cellx100\\pard\\intbl c"
                      "\\cell d\\cell e\\cell\\row}")
        << QString();

    const QDir crashes(QStringLiteral(TINORA_FIXTURES "/rtf/crashes"));
    for (const QFileInfo &info : crashes.entryInfoList(QDir::Files, QDir::Name)) {
        QFile file(info.filePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QTest::newRow(qPrintable("crash fixture " + info.fileName()))
            << file.readAll() << QString();
    }
}

void TestRtfBadInput::survives()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);

    QTextDocument document;
    const rtf::ReadResult result = rtf::read(rtf, document);
    if (!rtf::isRtf(rtf)) {
        QVERIFY(!result.ok);
        return;
    }
    QVERIFY2(result.ok, qPrintable(result.error));
    if (!text.isNull())
        QCOMPARE(document.toRawText().replace(QChar::ParagraphSeparator, '\n'), text);
    QVERIFY(document.characterCount() <= rtf.size() + 1);
    for (const auto &picture : rtftest::pictures(document))
        QVERIFY(qint64(picture.image.width()) * picture.image.height() <= 64LL * 1024 * 1024);

    // Read in the smallest slices, as a large file is shown while it is read: the same.
    QTextDocument sliced;
    rtf::SlicedRead slices(rtf, sliced);
    while (slices.readSome(1))
        ;
    QCOMPARE(slices.finish().warnings, result.warnings);
    QCOMPARE(rtf::write(sliced), rtf::write(document));
}

void TestRtfBadInput::refusesWhatIsNotRtf_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("white space") << QByteArray(" \r\n\t ");
    QTest::newRow("plain text") << QByteArray("hello {\\rtf1 later}");
    QTest::newRow("binary") << randomBytes(4096);
    QTest::newRow("header without the brace") << QByteArray("\\rtf1 x");
}

void TestRtfBadInput::refusesWhatIsNotRtf()
{
    QFETCH(QByteArray, data);
    QTextDocument document;
    QTextCursor(&document).insertText("kept");
    const rtf::ReadResult result = rtf::read(data, document);
    QVERIFY(!result.ok);
    QVERIFY(!result.error.isEmpty());
    QCOMPARE(document.toPlainText(), QString("kept"));
}

void TestRtfBadInput::hugePicturesBecomePlaceholders_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::newRow("png claiming 100,000 x 100,000") << pict(
        "\\pngblip\\picwgoal1440\\pichgoal1440", rtftest::hex(pngHeaderOnly(100000, 100000)));
    QTest::newRow("dib claiming 100,000 x 100,000") << pict(
        "\\dibitmap0\\picwgoal1440\\pichgoal1440", rtftest::hex(dibHeaderOnly(100000, 100000)));
    QTest::newRow("device bitmap claiming 100,000 x 100,000")
        << pict("\\wbitmap0\\picw100000\\pich100000\\wbmbitspixel1\\wbmwidthbytes12500"
                "\\picwgoal1440\\pichgoal1440",
                "00");
    QTest::newRow("goal size of 2 GB twips")
        << pict("\\emfblip\\picwgoal2147483647\\pichgoal2147483647", "00");
}

void TestRtfBadInput::hugePicturesBecomePlaceholders()
{
    QFETCH(QByteArray, rtf);
    QTextDocument document;
    QVERIFY(rtf::read(rtf, document).ok);
    QCOMPARE(document.toPlainText(), QString("a\uFFFCb"));
    const auto found = rtftest::pictures(document);
    QCOMPARE(found.size(), 1);
    QVERIFY(found[0].image.width() <= 64 && found[0].image.height() <= 64);
    QVERIFY(found[0].size.width() > 0 && found[0].size.width() <= 22 * 200);
}

void TestRtfBadInput::reportsWhatWasLeftOut_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("warning"); // a part of the one warning expected

    QTest::newRow("nothing") << QByteArray("{\\rtf1{\\*\\generator x;}a\\par}") << QString();
    QTest::newRow("truncated") << QByteArray("{\\rtf1 {\\b bold") << "cut short";
    QByteArray runs = "{\\rtf1 ";
    for (int i = 0; i < 3000; ++i)
        runs += i % 2 ? "\\b x" : "\\b0 y";
    QTest::newRow("format runs") << runs + "}"
                                 << "keeps the last format";
    QTest::newRow("unknown destinations and dropped parts")
        << QByteArray("{\\rtf1 a{\\*\\foo x}{\\header h}{\\fonttbl{\\*\\bar y}}b{\\footnote f}}")
        << "\\foo.";
    QTest::newRow("a row of 10,000 cells") << tenThousandCells() << "more than 4096 cells";
}

void TestRtfBadInput::reportsWhatWasLeftOut()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, warning);

    if (!warning.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(warning)));
    QTextDocument document;
    const rtf::ReadResult result = rtf::read(rtf, document);
    QVERIFY(result.ok);
    if (warning.isEmpty()) {
        QVERIFY2(result.warnings.isEmpty(), qPrintable(result.warnings.join('\n')));
        return;
    }
    QCOMPARE(result.warnings.size(), 1);
    QVERIFY2(result.warnings.constFirst().contains(warning),
             qPrintable(result.warnings.constFirst()));
}

QTEST_MAIN(TestRtfBadInput)
#include "tst_rtf_badinput.moc"
