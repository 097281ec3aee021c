// Paragraphs read from a file run in the direction their text gives them (right to left
// for Hebrew or Arabic, wherever they stand), and keep following their text as it is typed,
// as paragraphs without a direction of their own do; the direction read never reaches a
// written file.

#include "RichTextBox.h"
#include "rtf/Rtf.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// Checks the direction the reader gives paragraphs in three ways: RTF read straight into a
// QTextDocument, a file loaded into a RichTextBox and then edited with simulated keys, and a read
// document written back out. between() wraps each RTF sample in the shared header and two Latin
// paragraphs. blockWith() finds the sample again by its text. Its direction is then compared both
// with an expected value and with toolkitDirection(), which is what Qt infers from the same text
// in an empty document. The header opens the group that between() closes, and its list table
// defines the \ls1 bullet list that the list rows use.
const QByteArray header = R"({\rtf1\ansi\deff0{\fonttbl{\f0 Arial;}})"
                          R"({\*\listtable{\list{\listlevel\levelnfc23{\leveltext\'01\u8226 ?;}})"
                          R"(\listid1}}{\*\listoverridetable{\listoverride\listid1\ls1}})"
                          "\n";
const QString hebrew = QStringLiteral(u"\u05E9\u05DC\u05D5\u05DD");
const QString arabic = QStringLiteral(u"\u0627\u0644");

// The paragraph between two of Latin text, so that nothing is taken from its neighbours.
QByteArray between(const QByteArray &body)
{
    // The final brace closes the group the header opens. The Latin paragraph after the sample lets
    // each test check that the direction did not carry on into the next paragraph.
    return header + R"(\pard Latin before\par )" + body + R"(\pard Latin after\par})";
}

QTextBlock blockWith(const QTextDocument &document, const QString &text)
{
    // find() returns the first match, or a null cursor whose block is invalid; callers check
    // isValid() for that.
    return document.find(text).block();
}

// What the toolkit makes of the text alone, with no direction set anywhere.
Qt::LayoutDirection toolkitDirection(const QString &text)
{
    // A fresh document sets no direction on its block, so textDirection() falls back to what Qt
    // detects from the text.
    QTextDocument alone;
    alone.setPlainText(text);
    return alone.firstBlock().textDirection();
}

} // namespace

class TestRtfDirection : public QObject {
    Q_OBJECT

private slots:
    void paragraphsRunAsTheirText_data();
    void paragraphsRunAsTheirText();
    void typedTextDecides_data();
    void typedTextDecides();
    void writtenFileIsTheSame();
};

void TestRtfDirection::paragraphsRunAsTheirText_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("direction");
    QTest::addColumn<bool>("typingDecides"); // no strong character: what is typed decides

    // Directions are held in int columns, so the checks compare them through int().
    const int ltr = Qt::LeftToRight;
    const int rtl = Qt::RightToLeft;
    QTest::newRow("latin") << QByteArray(R"(\pard Plain words\par )") << "Plain words" << ltr
                           << false;
    QTest::newRow("hebrew") << QByteArray(R"(\pard \u1513?\u1500?\u1493?\u1501?\par )") << hebrew
                            << rtl << false;
    // Digits and spaces are not strong characters, so the Arabic letters decide even though a
    // Latin word follows. The expected text stops before that word, which is still enough to find
    // the block.
    QTest::newRow("arabic after digits and a latin word")
        << QByteArray(R"(\pard 2024 \u1575?\u1604? word\par )") << "2024 " + arabic << rtl << false;
    // "(12)" is neutral, so "text" is the first strong run and the paragraph stays left to right.
    QTest::newRow("latin first, hebrew after")
        << QByteArray(R"(\pard (12) text \u1513?\u1500?\par )") << "(12) text" << ltr << false;
    QTest::newRow("hebrew in a table cell")
        << QByteArray(R"(\trowd\cellx2000\pard\intbl \u1513?\u1500?\u1493?\u1501?\cell\row )")
        << hebrew << rtl << false;
    QTest::newRow("hebrew list item")
        << QByteArray(R"(\pard\ls1\ilvl0 \u1513?\u1500?\u1493?\u1501?\par )") << hebrew << rtl
        << false;
    QTest::newRow("right-to-left letter outside the first plane")
        << QByteArray(R"(\pard \u-10238?\u-8960? x\par )") << QString::fromUcs4(U"\U00010900")
        << rtl << false;
    // With no strong character the block takes the left-to-right default, and typing Hebrew into
    // it later turns it right to left.
    QTest::newRow("digits and punctuation only")
        << QByteArray(R"(\pard 12345 (67)\par )") << "12345 (67)" << ltr << true;
}

void TestRtfDirection::paragraphsRunAsTheirText()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, text);
    QFETCH(int, direction);
    QFETCH(bool, typingDecides);

    QTextDocument document;
    const rtf::ReadResult result = rtf::read(between(body), document);
    QVERIFY2(result.ok, qPrintable(result.error));
    QTextBlock block = blockWith(document, text);
    QVERIFY(block.isValid());
    QCOMPARE(int(block.textDirection()), direction);
    // Agreeing with toolkitDirection() shows that the read direction is the one the text alone
    // gives.
    QCOMPARE(block.textDirection(), toolkitDirection(block.text()));
    QCOMPARE(blockWith(document, QStringLiteral("Latin after")).textDirection(), Qt::LeftToRight);

    if (typingDecides) {
        // Hebrew goes in at the block's start and the old text still follows it, so blockWith()
        // finds the same paragraph again.
        QTextCursor(block).insertText(hebrew + QLatin1Char(' '));
        QCOMPARE(blockWith(document, text).textDirection(), Qt::RightToLeft);
    }
}

void TestRtfDirection::typedTextDecides_data()
{
    QTest::addColumn<QByteArray>("paragraph");
    QTest::addColumn<QString>("keys");  // "\n" is Enter, "\b" Backspace; typed at the end
    QTest::addColumn<int>("start");     // the caret's place in the paragraph before the keys
    QTest::addColumn<QString>("typed"); // text of the paragraph to look at afterwards
    QTest::addColumn<int>("direction");

    const QByteArray latin = R"(\pard Latin\par )";
    const QByteArray right = R"(\pard \u1513?\u1500?\par )";
    const int ltr = Qt::LeftToRight;
    const int rtl = Qt::RightToLeft;
    // Start 5 puts the caret after the five letters of "Latin", so Enter opens an empty paragraph
    // that then takes the typed Hebrew.
    QTest::newRow("enter after latin, then hebrew") << latin << "\n" + hebrew << 5 << hebrew << rtl;
    QTest::newRow("enter after hebrew, then latin")
        << right << QStringLiteral("\nabc") << 2 << QStringLiteral("abc") << ltr;
    QTest::newRow("hebrew typed at the start of latin")
        << latin << hebrew << 0 << hebrew + "Latin" << rtl;
    QTest::newRow("latin typed at the start of hebrew")
        << right << QStringLiteral("abc ") << 0 << QStringLiteral("abc ") << ltr;
    QTest::newRow("latin deleted, hebrew typed")
        << latin << "\b\b\b\b\b" + hebrew << 5 << hebrew << rtl;
    // Start 6 falls after "Latin ", so Enter moves the two Hebrew letters into a paragraph of
    // their own, which turns right to left with no typing.
    QTest::newRow("enter in the middle of latin, hebrew after it")
        << QByteArray(R"(\pard Latin \u1513?\u1500?\par )") << QStringLiteral("\n") << 6
        << hebrew.left(2) << rtl;
}

void TestRtfDirection::typedTextDecides()
{
    QFETCH(QByteArray, paragraph);
    QFETCH(QString, keys);
    QFETCH(int, start);
    QFETCH(QString, typed);
    QFETCH(int, direction);

    RichTextBox editor;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("direction.rtf"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(between(paragraph));
    file.close();
    QVERIFY(editor.setFileName(path));
    // Block 0 is "Latin before", so block 1 is the sample paragraph. Its direction and text are
    // kept to compare after undo.
    const QTextBlock before = editor.document()->findBlockByNumber(1);
    const Qt::LayoutDirection original = before.textDirection();
    const QString originalText = before.text();

    QTextCursor cursor(before);
    cursor.setPosition(before.position() + start);
    editor.setTextCursor(cursor);
    // Ordinary characters are sent as Key_unknown carrying the character as text, so the editor
    // inserts them as typed.
    for (const QChar key : keys) {
        if (key == QLatin1Char('\n'))
            QTest::keyClick(&editor, Qt::Key_Return);
        else if (key == QLatin1Char('\b'))
            QTest::keyClick(&editor, Qt::Key_Backspace);
        else
            QTest::sendKeyEvent(QTest::Click, &editor, Qt::Key_unknown, QString(key),
                                Qt::NoModifier);
    }
    const QTextBlock block = blockWith(*editor.document(), typed);
    QVERIFY(block.isValid());
    QCOMPARE(int(block.textDirection()), direction);
    QCOMPARE(block.textDirection(), toolkitDirection(block.text()));
    QCOMPARE(blockWith(*editor.document(), QStringLiteral("Latin after")).textDirection(),
             Qt::LeftToRight);

    // Undo takes the direction back with the text.
    while (editor.document()->isUndoAvailable())
        editor.document()->undo();
    const QTextBlock undone = editor.document()->findBlockByNumber(1);
    QCOMPARE(undone.text(), originalText);
    QCOMPARE(undone.textDirection(), original);
}

void TestRtfDirection::writtenFileIsTheSame()
{
    // Plain Latin, right-aligned Hebrew, an Arabic table cell, a Hebrew list item and digits
    // alone.
    QByteArray body;
    for (const QByteArray &paragraph :
         {QByteArray(R"(\pard Plain\par )"), QByteArray(R"(\pard\qr \u1513?\u1500?\par )"),
          QByteArray(R"(\trowd\cellx2000\pard\intbl \u1575?\u1604?\cell\row )"),
          QByteArray(R"(\pard\ls1\ilvl0 \u1513?\u1500?\par )"), QByteArray(R"(\pard 42\par )")})
        body += paragraph;
    QTextDocument document;
    QVERIFY(rtf::read(between(body), document).ok);
    const QByteArray written = rtf::write(document);

    // The same document with every paragraph's direction left unset, as the reader used to
    // leave it, is written byte for byte the same.
    QTextCursor cursor(&document);
    // Each block's format is applied through a cursor at its start. Only LayoutDirection is
    // cleared, and every other property stays as read.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QTextBlockFormat format = block.blockFormat();
        format.clearProperty(QTextFormat::LayoutDirection);
        cursor.setPosition(block.position());
        cursor.setBlockFormat(format);
    }
    // Equal bytes mean the writer's output does not depend on the direction the reader set.
    QCOMPARE(rtf::write(document), written);
    // hebrew.left(2) first matches the right-aligned paragraph. With its property cleared it still
    // runs right to left, now inferred from its text.
    QCOMPARE(blockWith(document, hebrew.left(2)).textDirection(), Qt::RightToLeft);
}

QTEST_MAIN(TestRtfDirection)
#include "tst_rtf_direction.moc"
