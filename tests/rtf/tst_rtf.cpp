// The RTF reader on a table of small hand-written files, pictures, loading by content,
// and the writer through the round trip.

#include "RichTextBox.h"
#include "RtfTestSupport.h"
#include "Units.h"
#include "rtf/Rtf.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

using rtftest::Check;
using rtftest::Checks;

namespace {
// Alignment codes as SelAlignment reports them and page-break flags as plain ints, so checks can
// hold them in QVariants.
constexpr int center = RichTextBox::AlignCenterCode;
constexpr int right = RichTextBox::AlignRightCode;
constexpr int justify = RichTextBox::AlignJustifyCode;
constexpr int left = RichTextBox::AlignLeftCode;
constexpr int breakBefore = QTextFormat::PageBreak_AlwaysBefore;
constexpr int breakAfter = QTextFormat::PageBreak_AlwaysAfter;

// QVERIFY2 inside this helper returns from the helper only; the failure is still recorded against
// the calling test.
void load(RichTextBox &editor, const QByteArray &rtf)
{
    const rtf::ReadResult result = rtf::read(rtf, *editor.document());
    QVERIFY2(result.ok, qPrintable(result.error));
}
} // namespace

class TestRtf : public QObject {
    Q_OBJECT

private slots:
    void reads_data();
    void reads();
    void symbolCharactersAreDrawn();
    void pictures_data();
    void pictures();
    void loadsByContentNotExtension();
    void roundTripKeepsTextFormatsAndPictures();
    void writerOutputIsCompleteAndDeterministic();
    void writerRoundsSizesToHalfPoints();
};

void TestRtf::reads_data()
{
    // Each row gives RTF bytes, the expected text with paragraphs joined by "\n", and checks on
    // parts of that text.
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");
    QTest::addColumn<Checks>("checks");

    const QByteArray fonts = R"({\fonttbl{\f0\froman Times New Roman;}{\f1\fswiss Arial;})"
                             R"({\f2\fmodern\fcharset204 Courier New Cyr;}})";
    // Colour index 0 is the empty entry before the first semicolon, so \cf1 is red and \cf2 blue,
    // and \cf0 sets no colour.
    const QByteArray colors = R"({\colortbl;\red255\green0\blue0;\red0\green0\blue255;})";

    QTest::newRow("paragraphs; a final \\par adds no empty paragraph")
        << QByteArray(R"({\rtf1\ansi Hello\par World\par})") << "Hello\nWorld" << Checks{};
    QTest::newRow("empty paragraphs are kept")
        << QByteArray(R"({\rtf1 A\par\par B\par\par})") << "A\n\nB\n"
        << Checks{};
    QTest::newRow("line, tab, escapes and special characters")
        << QByteArray(R"({\rtf1 a\line b\tab c \{\}\\ d\~e\emdash\endash\bullet\lquote\rquote)"
                      R"(\ldblquote\rdblquote})")
        << QString("a\u2028b\tc {}\\ d\u00A0e\u2014\u2013\u2022\u2018\u2019\u201C\u201D")
        << Checks{};
    // \b eats one of the two spaces, so the second stays as text and the text begins " two"; the
    // backslash followed by a newline ends the first paragraph.
    QTest::newRow("a control word eats one space; a backslash-newline is \\par")
        << QByteArray("{\\rtf1 \\b  two\\b0\\\nnext}") << " two\nnext"
        << Checks{{"two", "bold", true}, {"next", "bold", false}};
    QTest::newRow("character formats and their switches")
        << QByteArray(R"({\rtf1 \b B\b0 \i I\i0 \ul U\ul0 \uldb D\ulnone \ulwave W\ul0 )"
                      R"(\strike S\strike0 {\b\i\ul\strike all} none})")
        << "BIUDWSall none"
        << Checks{{"B", "bold", true},      {"I", "italic", true},       {"I", "bold", false},
                  {"U", "underline", true}, {"D", "underline", true},    {"W", "underline", true},
                  {"S", "strike", true},    {"S", "underline", false},   {"all", "bold", true},
                  {"all", "italic", true},  {"all", "underline", true},  {"all", "strike", true},
                  {"none", "bold", false},  {"none", "underline", false}};
    // \fs counts half points, so \fs21 is 10.5 pt and \fs40 20 pt; with no \fs the size is 12 pt.
    // Colours are compared in BGR order, so red 255 reads as 0x0000FF. \plain returns to font 0,
    // 12 pt, not bold and no colour.
    QTest::newRow("fonts, sizes, colours, highlight, \\plain")
        << QByteArray(R"({\rtf1\ansi\deff0)" + fonts + colors +
                      R"(Def {\f1\fs21 Ari} {\cf1 Red}{\cf2\highlight1 Blue}{\cf0 Auto})"
                      R"(\f1\fs40\b\cf1 X\plain Y})")
        << "Def Ari RedBlueAutoXY"
        << Checks{{"Def", "font", "Times New Roman"},
                  {"Def", "size", 12.0},
                  {"Ari", "font", "Arial"},
                  {"Ari", "size", 10.5},
                  {"Red", "color", 0x0000FF},
                  {"Blue", "color", 0xFF0000},
                  {"Blue", "background", "#ff0000"},
                  {"Red", "background", "none"},
                  {"Auto", "foreground", "none"},
                  {"X", "size", 20.0},
                  {"X", "bold", true},
                  {"Y", "font", "Times New Roman"},
                  {"Y", "size", 12.0},
                  {"Y", "bold", false},
                  {"Y", "foreground", "none"}};
    // Indents and spacing are in twips and read back unchanged; \qr changes only the alignment, so
    // Right keeps the 720 indent, while \pard clears everything for Left.
    QTest::newRow("paragraph formats; \\pard resets them")
        << QByteArray(R"({\rtf1\pard\qc\li720\ri360\fi-240\sb120\sa240 Centre\par)"
                      R"(\qr Right\par\qj Just\par\pard Left\par})")
        << "Centre\nRight\nJust\nLeft"
        << Checks{{"Centre", "align", center},    {"Centre", "indent", 720},
                  {"Centre", "rightindent", 360}, {"Centre", "firstindent", -240},
                  {"Centre", "before", 120},      {"Centre", "after", 240},
                  {"Right", "align", right},      {"Right", "indent", 720},
                  {"Just", "align", justify},     {"Left", "align", left},
                  {"Left", "indent", 0},          {"Left", "after", 0}};
    // The properties in force at \par format the paragraph it ends, and with no \pard they carry
    // on into Two.
    QTest::newRow("the properties at \\par format the paragraph")
        << QByteArray(R"({\rtf1 One\qc\par Two})") << "One\nTwo"
        << Checks{{"One", "align", center}, {"Two", "align", center}};
    QTest::newRow("unknown destinations, \\info, header, footer stay out; a footnote is its number")
        << QByteArray(R"({\rtf1{\info{\title T}{\author A}}{\header H}{\footerl F}{\*\foo X})"
                      R"(A{\footnote\pard N\par}B{\*\bkmkstart b}C{\unknownword D}})")
        << "A1BCD" << Checks{};
    QTest::newRow("fields show their result only")
        << QByteArray(R"({\rtf1 go {\field{\*\fldinst{HYPERLINK "http://x/"}}{\fldrslt{\ul link}}})"
                      R"({\field{\fldinst PAGE}{\fldrslt 7}} end})")
        << "go link7 end" << Checks{{"link", "underline", true}};
    // After "\bin4 " the next four bytes are data, braces and backslash included, so only the
    // brace after them closes the group and the text is "ab".
    QTest::newRow("\\bin bytes are skipped whatever they hold")
        << QByteArray("{\\rtf1 a{\\*\\blob\\bin4 }}\\x}b}") << "ab" << Checks{};
    // Each \' byte is read through the code page of the current font's \fcharset, falling back to
    // \ansicpg, so switching \f switches the code page mid-paragraph.
    QTest::newRow("code pages: \\ansicpg, \\fcharset and \\f switching")
        << QByteArray(R"({\rtf1\ansi\ansicpg1251\deff0{\fonttbl{\f0\fnil Arial;})"
                      R"({\f1\fcharset161 Greek;}{\f2\fcharset238 CE;}{\f3\fcharset0 West;}})"
                      R"(\'cf\'f0\'e8 \f1\'e1\'e2 \f2\'9a\'e8 \f3\'e9\'80})")
        << QString("При αβ šč é€") << Checks{{"αβ", "font", "Greek"}};
    QTest::newRow("DOS code pages \\pc, \\pca and an unknown page")
        << QByteArray(R"({\rtf1\pc \'82\'9a}{\rtf1\pca x})") << QString("éÜ") << Checks{};
    // A code page the reader does not know falls back to 1252.
    QTest::newRow("an unknown \\ansicpg reads as 1252")
        << QByteArray(R"({\rtf1\ansi\ansicpg99999 \'e9\'80})") << QString("é€") << Checks{};
    QTest::newRow("\\u with \\uc fallbacks, negative values, surrogate pairs")
        << QByteArray(R"({\rtf1 \u233?\u-4064?{\uc2\u8364\'80\'80}x{\uc0\u20320\u22909})"
                      R"(\u-10179?\u-8704?})")
        << QString("é\uF020€x你好😀") << Checks{};
    QTest::newRow("\\upr prefers the Unicode text")
        << QByteArray(R"({\rtf1{\upr{ansi}{\*\ud{uni}}}})") << "uni" << Checks{};
    // \s1 takes alignment, a 400-twip indent, bold and \fs36 (18 pt) from the style sheet;
    // {\*\cs10} is a character style adding italic and underline to "em".
    QTest::newRow("styles from the style sheet")
        << QByteArray(R"({\rtf1{\stylesheet{\s0 Normal;}{\s1\qc\li400\b\fs36 Heading;})"
                      R"({\*\cs10\i\ul Emphasis;}}\pard\s1 Title\par\pard\s0 Body {\cs10 em}\par})")
        << "Title\nBody em"
        << Checks{{"Title", "align", center}, {"Title", "indent", 400}, {"Title", "bold", true},
                  {"Title", "size", 18.0},    {"Body", "align", left},  {"Body", "bold", false},
                  {"em", "italic", true},     {"em", "underline", true}};
    QTest::newRow("symbol fonts: the characters they draw")
        << QByteArray(
               R"({\rtf1{\fonttbl{\f0 Times;}{\f1\fcharset2 Symbol;}{\f2\fcharset2 Wingdings;})"
               R"({\f3\fnil Symbol;}}\f1 abg\'ae\'b7\f0  \f1\u61537?\f2 \'fc\'21\f3 W\f0 W})")
        << QString::fromUtf8("αβγ→• α✓\uF021ΩW") << Checks{{"αβγ", "font", "Symbol"}};
    const QByteArray symbolFonts = R"({\fonttbl{\f0 Times;}{\f1\fcharset2 Symbol;})"
                                   R"({\f2\fcharset2 Wingdings;}{\f3 Arial;}}\f0\fs20 )";
    // A null result leaves out \fldrslt entirely and "" gives an empty one; `before` goes between
    // "a" and the field, so it can change the font the field starts in.
    const auto symbolField = [&](const char *instruction, const char *result = nullptr,
                                 const char *before = "") {
        QByteArray field = "{\\field{\\*\\fldinst " + QByteArray(instruction) + "}";
        if (result)
            field += "{\\fldrslt " + QByteArray(result) + "}";
        return "{\\rtf1" + symbolFonts + "a" + before + field + "}b}";
    };
    // \s 12 sizes only the symbol character; the "b" after the field keeps the 10 pt of \fs20.
    QTest::newRow("SYMBOL field, empty result: the character, in the font and size it names")
        << symbolField(R"(SYMBOL 97 \\f "Symbol" \\s 12)", "") << QString::fromUtf8("aαb")
        << Checks{{"α", "font", "Symbol"}, {"α", "size", 12.0}, {"b", "size", 10.0}};
    QTest::newRow("SYMBOL field without a result, hexadecimal code, unquoted font")
        << symbolField(R"(SYMBOL 0xA5 \\f Symbol)") << QString::fromUtf8("a∞b") << Checks{};
    QTest::newRow("SYMBOL field: a Wingdings mark")
        << symbolField(R"(SYMBOL 252 \\f "Wingdings" \\h)", "{}") << QString::fromUtf8("a✓b")
        << Checks{};
    QTest::newRow("SYMBOL field: \\u, a Unicode code")
        << symbolField(R"(SYMBOL 8364 \\u)", "") << QString::fromUtf8("a€b") << Checks{};
    // 0xF061 is the private-use form of Symbol's "a", which maps to α.
    QTest::newRow("SYMBOL field: \\u in a symbol font, the font's private-use code")
        << symbolField(R"(SYMBOL 0xF061 \\f "Symbol" \\u)", "") << QString::fromUtf8("aαb")
        << Checks{};
    // With \a the number is a byte of the ANSI code page, 128 here; Arial applies only to the
    // symbol, so "b" stays in Times.
    QTest::newRow("SYMBOL field: \\a, a byte of the code page, in an ordinary font")
        << symbolField(R"(SYMBOL 128 \\a \\f "Arial")", "") << QString::fromUtf8("a€b")
        << Checks{{"€", "font", "Arial"}, {"b", "font", "Times"}};
    QTest::newRow("SYMBOL field: \\j, a Shift-JIS code")
        << symbolField(R"(SYMBOL 0x82A0 \\j)", "") << QString::fromUtf8("aあb") << Checks{};
    // No font is named, so the field uses \f1 from `before`; the "b" after it is still in Symbol
    // and draws β too.
    QTest::newRow("SYMBOL field: no font named, the text's symbol font")
        << symbolField(R"(SYMBOL 98)", "", R"(\f1)") << QString::fromUtf8("aββ") << Checks{};
    // The instruction is split across nested groups and joined before it is parsed; the result
    // "{\f3 }" holds no text once \f3 eats its space, so the symbol is shown.
    QTest::newRow("SYMBOL field: instruction in nested groups, \\s and \\h")
        << symbolField(R"({\rtlch SYMBOL 183 }{\\f "Symbol" \\s 10 \\h})", "{\\f3 }")
        << QString::fromUtf8("a•b") << Checks{{"•", "size", 10.0}};
    // A result with text wins over the symbol and keeps its own font, Arial from \f3.
    QTest::newRow("SYMBOL field: a result that shows something is used as it is")
        << symbolField(R"(SYMBOL 97 \\f "Symbol")", "{\\f3 X}") << QString::fromUtf8("aXb")
        << Checks{{"X", "font", "Arial"}};
    // A PAGE field with an empty result, a non-numeric code, code 0 and a missing code each add
    // nothing.
    QTest::newRow("fields with empty results and no SYMBOL character show nothing")
        << "{\\rtf1" + symbolFonts + R"(a{\field{\*\fldinst PAGE}{\fldrslt }})" +
               R"({\field{\*\fldinst SYMBOL abc}}{\field{\*\fldinst SYMBOL 0}{\fldrslt }})" +
               R"({\field{\*\fldinst SYMBOL}}b})"
        << "ab" << Checks{};
    QTest::newRow("Mac code pages: \\mac, \\fcharset78, \\fcharset89")
        << QByteArray(
               R"({\rtf1\mac{\fonttbl{\f0 Geneva;}{\f1\fcharset78 Osaka;}{\f2\fcharset89 Kyiv;}})"
               R"(\f0 caf\'8e \f1\'93\'fa\'96\'7b\'8c\'ea\f2  \'8a\'e8\'e0\par)"
               R"(}{\rtf1})")
        << QString::fromUtf8("café 日本語 Киа") << Checks{};
    // \ansicpg10001 declares the Japanese Mac page for the whole file, without any \fcharset.
    QTest::newRow("a Japanese Mac file declared by code page")
        << QByteArray(
               R"({\rtf1\ansi\ansicpg10001\deff0{\fonttbl{\f0 Osaka;}}\f0 \'93\'fa\'96\'7b})")
        << QString::fromUtf8("日本") << Checks{};
    // List labels are kept as text: the private-use symbol bullets become •, a label that is only
    // a tab is dropped, as for Heading One, and leading spaces are trimmed.
    QTest::newRow("list text: symbol-font bullets readable, numbers kept, white space dropped")
        << QByteArray(R"({\rtf1{\listtext\pard\plain \u61589\'3f\tab}Dot\par)"
                      R"(\s1{\listtext\pard\plain \tab}\ls1 Heading One\par)"
                      R"({\pntext\f0 1.\tab}First\par{\pntext\pard\plain \bullet\tab}Last\par)"
                      R"({\listtext\pard\plain  \u61623\'3f\tab}Padded\par})")
        << QString("\u2022\tDot\nHeading One\n1.\tFirst\n\u2022\tLast\n\u2022\tPadded") << Checks{};
    QTest::newRow("a text frame's \\shptxt is read where it is anchored")
        << QByteArray(
               R"({\rtf1 one\par{\field{\*\fldinst SHAPE }{\fldrslt{\shp{\*\shpinst)"
               R"({\sp{\sn wzName}{\sv Frame1}}{\shptxt \pard{\b FRAMETEXT}\par}}}}}Anchor\par})")
        << "one\nFRAMETEXT\nAnchor" << Checks{{"FRAMETEXT", "bold", true}};
    // Whether \shptxt or \shprslt comes first, the shape's text appears once.
    QTest::newRow("a shape with text and a result shows its text once")
        << QByteArray(R"({\rtf1{\shp{\*\shpinst{\shptxt Frame\par}}{\shprslt{\pard Frame\par}}})"
                      R"({\shp{\shprslt Result\par}{\*\shpinst{\shptxt Result\par}}}after})")
        << "Frame\nResult\nafter" << Checks{};
    QTest::newRow("hidden text (\\v) is left out; \\v0 and \\plain end it")
        << QByteArray(
               R"({\rtf1 Hidden: {\v HIDDEN}visible \v gone\tab\u233?\v0 back \v x\plain end})")
        << "Hidden: visible back end" << Checks{{"back", "bold", false}};
    QTest::newRow("\\page and \\sect start paragraphs")
        << QByteArray(R"({\rtf1 one\page two\sect three})") << "one\ntwo\nthree" << Checks{};
    // \sect right after \par starts no new paragraph and sets no break on "one".
    QTest::newRow("\\sect right after \\par adds no empty paragraph")
        << QByteArray(R"({\rtf1\ansi one\par \sect\sectd two\par})") << "one\ntwo"
        << Checks{{"one", "pagebreak", 0}};
    // \page right after \par sets AlwaysAfter on the paragraph just ended instead of adding an
    // empty one.
    QTest::newRow("\\page right after \\par breaks after that paragraph")
        << QByteArray(R"({\rtf1\ansi one\par\page two\par})") << "one\ntwo"
        << Checks{{"one", "pagebreak", breakAfter}, {"two", "pagebreak", 0}};
    QTest::newRow("\\page between two \\par keeps the empty paragraph")
        << QByteArray(R"({\rtf1\ansi one\par \page \par two\par})") << "one\n\ntwo"
        << Checks{{"one", "pagebreak", breakAfter}, {"two", "pagebreak", 0}};
    // \pagebb is a paragraph property, so \pard clears it for "three", whose break comes from the
    // \page inside it.
    QTest::newRow("\\pagebb breaks before its paragraph; \\pard ends it")
        << QByteArray(R"({\rtf1 one\par\pagebb two\par\pard three\page four})")
        << "one\ntwo\nthree\nfour"
        << Checks{{"one", "pagebreak", 0},
                  {"two", "pagebreak", breakBefore},
                  {"three", "pagebreak", breakAfter},
                  {"four", "pagebreak", 0}};
    // Raw bytes of 0x80 and above, not only \' escapes, are decoded through the code page.
    QTest::newRow("raw 8-bit text uses the code page")
        << QByteArray("{\\rtf1\\ansi\\ansicpg1252 caf\xE9 \x80}") << QString("café €") << Checks{};
    QTest::newRow("font names with \\u and alternate names")
        << QByteArray(R"({\rtf1{\fonttbl{\f0\fnil{\*\panose 0}M\u252?ller{\*\falt X};}}\f0 t})")
        << "t" << Checks{{"t", "font", QString("Müller")}};
}

void TestRtf::reads()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    QFETCH(Checks, checks);

    RichTextBox editor;
    load(editor, rtf);
    // toRawText keeps non-breaking spaces and U+2028 line separators as they are; only paragraph
    // separators become "\n", matching the expected strings.
    QCOMPARE(editor.document()->toRawText().replace(QChar::ParagraphSeparator, '\n'), text);
    const QString failure = rtftest::verify(editor, checks);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    // Loading leaves no undo history behind.
    QVERIFY(!editor.document()->isUndoAvailable());
}

// The characters a symbol font stands for are drawn, even where the font installed under
// that name lacks them.
void TestRtf::symbolCharactersAreDrawn()
{
    QTextDocument document;
    // {\f1 abg} reads as αβγ and SYMBOL 165 in Symbol as ∞.
    QVERIFY(rtf::read(R"({\rtf1{\fonttbl{\f0 Times;}{\f1\fcharset2 Symbol;}}\fs40{\f1 abg})"
                      R"({\field{\*\fldinst SYMBOL 165 \\f "Symbol"}}})",
                      document)
                .ok);
    QCOMPARE(document.toPlainText(), QString::fromUtf8("αβγ∞"));
    QImage image(300, 80, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    document.drawContents(&painter);
    painter.end();
    // Counts dark pixels (gray below 128); more than 100 means visible glyphs were painted, and
    // the count is printed on failure.
    int ink = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            ink += qGray(image.pixel(x, y)) < 128;
    }
    QVERIFY2(ink > 100, qPrintable(QString::number(ink)));
}

void TestRtf::pictures_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QSize>("pixels");     // of the decoded image; empty for a placeholder
    QTest::addColumn<QSizeF>("goalTwips"); // shown size
    QTest::addColumn<QColor>("topLeft");   // of the decoded image

    // 40 by 20 pixels with a red top-left pixel, used in every format below.
    const QImage image = rtftest::testImage(40, 20);
    const QByteArray pngHex = rtftest::hex(rtftest::png(image));
    QByteArray jpeg;
    {
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPEG");
    }
    QByteArray bmp;
    {
        QBuffer buffer(&bmp);
        buffer.open(QIODevice::WriteOnly);
        // Converted to RGB888 so the bitmap is written at 24 bits per pixel.
        image.convertToFormat(QImage::Format_RGB888).save(&buffer, "BMP");
    }
    // A BMP file starts with a 14-byte file header; \dibitmap data begins at the info header after
    // it.
    const QByteArray dibHex = rtftest::hex(bmp.mid(14)); // without the file header

    // The 1200 by 600 twip goal scaled by 50% and 200% gives 600 by 1200 twips.
    QTest::newRow("png at its goal size, scaled")
        << QByteArray(R"({\rtf1 a{\pict\pngblip\picw40\pich20\picwgoal1200\pichgoal600)"
                      R"(\picscalex50\picscaley200 )" +
                      pngHex + "}b}")
        << QSize(40, 20) << QSizeF(600, 1200) << QColor(Qt::red);
    // \bin is followed by the byte count, one space and that many raw bytes.
    QTest::newRow("jpeg in \\bin form")
        << QByteArray(R"({\rtf1{\pict\jpegblip\picwgoal600\pichgoal300\bin)" +
                      QByteArray::number(jpeg.size()) + " " + jpeg + "}}")
        << QSize(40, 20) << QSizeF(600, 300) << QColor(Qt::red);
    QTest::newRow("device-independent bitmap")
        << QByteArray(R"({\rtf1{\pict\dibitmap0\picwgoal600\pichgoal300 )" + dibHex + "}}")
        << QSize(40, 20) << QSizeF(600, 300) << QColor(Qt::red);
    // 16 by 2 pixels at one bit per pixel, two bytes a row; the first row starts with set bits, so
    // the top-left pixel is expected white.
    QTest::newRow("monochrome device-dependent bitmap")
        << QByteArray(R"({\rtf1{\pict\wbitmap0\picw16\pich2\wbmbitspixel1\wbmplanes1)"
                      R"(\wbmwidthbytes2\picwgoal240\pichgoal30 ff00 00ff}})")
        << QSize(16, 2) << QSizeF(240, 30) << QColor(Qt::white);
    // A metafile is not decoded: an invalid size marks a placeholder, checked only for its shown
    // size and for having an image.
    QTest::newRow("metafile becomes a placeholder at its goal size")
        << QByteArray(R"({\rtf1{\pict\emfblip\picw2540\pich1270\picwgoal1440\pichgoal720 )"
                      R"(0100000000}})")
        << QSize() << QSizeF(1440, 720) << QColor();
    // Only the \shppict picture is taken; the \nonshppict one would have made a second picture or
    // a 100-twip size.
    QTest::newRow("shape picture preferred over its fallback")
        << QByteArray(R"({\rtf1{\*\shppict{\pict\pngblip\picwgoal600\pichgoal300 )" + pngHex +
                      R"(}}{\nonshppict{\pict\wmetafile8\picwgoal100\pichgoal100 0000}}})")
        << QSize(40, 20) << QSizeF(600, 300) << QColor(Qt::red);
    // A floating shape with a "pib" picture and a "fillBlip" picture; only "pib" is shown, so
    // exactly one picture is found.
    const QByteArray shapePicture = R"({\shp{\*\shpinst\shpleft0{\sp{\sn shapeType}{\sv 75}})"
                                    R"({\sp{\sn pib}{\sv {\pict\pngblip\picwgoal600\pichgoal300 )" +
                                    pngHex + R"(}}}{\sp{\sn fillBlip}{\sv {\pict\pngblip )" +
                                    pngHex + "}}}}";
    QTest::newRow("a floating picture shows its \"pib\" where it is anchored")
        << QByteArray("{\\rtf1 " + shapePicture + "}}") << QSize(40, 20) << QSizeF(600, 300)
        << QColor(Qt::red);
    // The \shprslt picture, with its 100-twip goal, must not be added beside the shape's own.
    QTest::newRow("a floating picture in a SHAPE field, its result not shown twice")
        << QByteArray(R"({\rtf1{\field{\*\fldinst SHAPE }{\fldrslt)" + shapePicture +
                      R"({\shprslt{\pict\pngblip\picwgoal100\pichgoal100 )" + pngHex + "}}}}}}")
        << QSize(40, 20) << QSizeF(600, 300) << QColor(Qt::red);
    // With no goal, the shown size is the pixel size turned into twips, so converting back in
    // pictures() gives 40 by 20 again.
    QTest::newRow("a picture without a goal takes its pixel size")
        << QByteArray(R"({\rtf1{\pict\pngblip )" + pngHex + "}}") << QSize(40, 20)
        << QSizeF(units::pixelsToTwipsX(40), units::pixelsToTwipsX(20)) << QColor(Qt::red);
}

void TestRtf::pictures()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QSize, pixels);
    QFETCH(QSizeF, goalTwips);
    QFETCH(QColor, topLeft);

    QTextDocument document;
    QVERIFY(rtf::read(rtf, document).ok);
    // One picture per row; the shown size in pixels must equal the goal in twips converted with
    // the same function.
    const auto found = rtftest::pictures(document);
    QCOMPARE(found.size(), 1);
    QCOMPARE(found[0].size.width(), units::twipsToPixelsX(goalTwips.width()));
    QCOMPARE(found[0].size.height(), units::twipsToPixelsX(goalTwips.height()));
    QVERIFY(!found[0].image.isNull());
    // An invalid size marks a placeholder, whose pixels are not checked.
    if (!pixels.isValid())
        return;
    QCOMPARE(found[0].image.size(), pixels);
    const QColor actual = found[0].image.pixelColor(0, 0);
    // Each channel may differ by up to 39, since JPEG is lossy.
    QVERIFY2(qAbs(actual.red() - topLeft.red()) < 40 &&
                 qAbs(actual.green() - topLeft.green()) < 40 &&
                 qAbs(actual.blue() - topLeft.blue()) < 40,
             qPrintable(actual.name()));
}

// Format is chosen by content: leading spaces and CRLF before {\rtf1 still make a .txt file RTF,
// while a .rtf file that does not start that way loads as plain text, "rtf1" included.
void TestRtf::loadsByContentNotExtension()
{
    QTemporaryDir dir;
    const QString rtfAsTxt = dir.filePath("rich.txt");
    const QString textAsRtf = dir.filePath("plain.rtf");
    QFile file(rtfAsTxt);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("  \r\n{\\rtf1 {\\b bold} text}");
    file.close();
    QFile plain(textAsRtf);
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.write("{\\b not rtf} rtf1");
    plain.close();

    RichTextBox editor;
    QVERIFY(editor.setFileName(rtfAsTxt));
    QCOMPARE(editor.Text(), QString("bold text"));
    QVERIFY(rtftest::select(editor, "bold"));
    QCOMPARE(editor.SelBold(), std::optional<bool>(true));
    QVERIFY(editor.setFileName(textAsRtf));
    QCOMPARE(editor.Text(), QString("{\\b not rtf} rtf1"));
}

namespace {
// One run of sample text and its character format.
struct RunSpec {
    QString text;
    QString family; // empty: the default
    double size;    // 0: the default
    bool bold, italic, underline, strike;
    QColor foreground, background;
};

// Family and size are set only when given, so the run inherits the document default; weight,
// italic, underline and strike are always set, so a plain run after a bold one is explicitly not
// bold.
void insertRun(QTextCursor &cursor, const RunSpec &run)
{
    QTextCharFormat format;
    if (!run.family.isEmpty())
        format.setFontFamilies(QStringList{run.family});
    if (run.size > 0)
        format.setFontPointSize(run.size);
    format.setFontWeight(run.bold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(run.italic);
    format.setFontUnderline(run.underline);
    format.setFontStrikeOut(run.strike);
    if (run.foreground.isValid())
        format.setForeground(run.foreground);
    if (run.background.isValid())
        format.setBackground(run.background);
    cursor.insertText(run.text, format);
}

// Takes RTF twips and stores pixels, as the document does; view converts back and rounds.
QTextBlockFormat paragraphFormat(Qt::Alignment alignment, int left, int right, int first,
                                 int before, int after)
{
    QTextBlockFormat format;
    format.setAlignment(alignment);
    format.setLeftMargin(units::twipsToPixelsX(left));
    format.setRightMargin(units::twipsToPixelsX(right));
    format.setTextIndent(units::twipsToPixelsX(first));
    format.setTopMargin(units::twipsToPixelsX(before));
    format.setBottomMargin(units::twipsToPixelsX(after));
    return format;
}

// A document with every property the writer keeps; sizes on half points.
void buildSample(QTextDocument &document)
{
    // 9.75 pt is not on a half point; every run below sets its own size on half points, and the
    // reread document gets the same default font.
    QFont font("Times New Roman");
    font.setPointSizeF(9.75);
    document.setDefaultFont(font);
    // The picture is a document resource named "sample:1", which the image format below refers to.
    document.addResource(QTextDocument::ImageResource, QUrl("sample:1"),
                         rtftest::testImage(30, 15));
    QTextCursor cursor(&document);
    cursor.setBlockFormat(paragraphFormat(Qt::AlignLeft, 0, 0, 0, 0, 0));
    // Braces, a backslash and a tab test the writer's escapes, checked in
    // writerOutputIsCompleteAndDeterministic.
    insertRun(cursor, {"Plain {braces} \\ back\ttab", "", 10, false, false, false, false, {}, {}});
    insertRun(cursor, {" bold", "Arial", 10.5, true, false, false, false, {}, {}});
    insertRun(
        cursor,
        {QString(" it\u2028line"), "Arial", 14, false, true, false, false, QColor(255, 0, 0), {}});
    cursor.insertBlock(paragraphFormat(Qt::AlignHCenter, 720, 360, -360, 120, 240));
    insertRun(cursor, {QString("Ελληνικά Русский 中文 😀 café"), "DejaVu Sans", 12, false, false,
                       true, false, QColor(0, 128, 0), QColor(255, 255, 0)});
    QTextBlockFormat breakAfter = paragraphFormat(Qt::AlignRight, 0, 1440, 0, 0, 0);
    breakAfter.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysAfter);
    cursor.insertBlock(breakAfter);
    insertRun(cursor, {"struck", "Courier New", 8.5, true, true, true, true, {}, {}});
    QTextImageFormat image;
    image.setName("sample:1");
    // Shown at 60 by 30 pixels, twice the 30 by 15 image, so the goal size differs from the pixel
    // size.
    image.setWidth(60);
    image.setHeight(30);
    cursor.insertImage(image);
    // An empty paragraph with both break flags checks that a paragraph with no text keeps its
    // format.
    QTextBlockFormat emptyWithBreaks = paragraphFormat(Qt::AlignJustify, 100, 0, 200, 0, 0);
    emptyWithBreaks.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore |
                                       QTextFormat::PageBreak_AlwaysAfter);
    cursor.insertBlock(emptyWithBreaks);
    cursor.insertBlock(paragraphFormat(Qt::AlignLeft, 0, 0, 0, 0, 0));
    insertRun(cursor, {"after an empty paragraph", "", 11, false, false, false, false, {}, {}});
}

// The comparable form of a run; a defaulted == lets whole lines be compared.
struct RunView {
    QString text;
    QString family;
    double size;
    bool bold, italic, underline, strike;
    QString foreground, background;
    bool operator==(const RunView &) const = default;
};

QString describe(const RunView &run)
{
    return QStringLiteral("[%1|%2|%3|%4%5%6%7|%8|%9]")
        .arg(run.text, run.family)
        .arg(run.size)
        .arg(run.bold)
        .arg(run.italic)
        .arg(run.underline)
        .arg(run.strike)
        .arg(run.foreground, run.background);
}

// Text and properties as the editor sees them, one line per paragraph.
QStringList view(const QTextDocument &document)
{
    QStringList lines;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextBlockFormat f = block.blockFormat();
        // Alignment is masked to its horizontal bits and lengths are rounded to twips, so pixel
        // rounding within half a twip does not count as a difference.
        QString line = QStringLiteral("align=%1 li=%2 ri=%3 fi=%4 sb=%5 sa=%6 pb=%7:")
                           .arg(int(f.alignment() & Qt::AlignHorizontal_Mask))
                           .arg(qRound(units::pixelsToTwipsX(f.leftMargin())))
                           .arg(qRound(units::pixelsToTwipsX(f.rightMargin())))
                           .arg(qRound(units::pixelsToTwipsX(f.textIndent())))
                           .arg(qRound(units::pixelsToTwipsX(f.topMargin())))
                           .arg(qRound(units::pixelsToTwipsX(f.bottomMargin())))
                           .arg(int(f.pageBreakPolicy()));
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat c = it.fragment().charFormat();
            // An image is described by its shown width and height to two decimals, not by its
            // character format.
            if (c.isImageFormat()) {
                line += QStringLiteral("[image %1x%2]")
                            .arg(c.toImageFormat().width(), 0, 'f', 2)
                            .arg(c.toImageFormat().height(), 0, 'f', 2);
                continue;
            }
            // A run without a family or size shows the document default, so an inherited value and
            // the same value set explicitly look alike; bold means a weight above Medium.
            const QStringList families = c.fontFamilies().toStringList();
            line += describe(
                {it.fragment().text(),
                 families.isEmpty() ? document.defaultFont().family() : families.first(),
                 c.hasProperty(QTextFormat::FontPointSize) ? c.fontPointSize()
                                                           : document.defaultFont().pointSizeF(),
                 c.fontWeight() > QFont::Medium, c.fontItalic(), c.fontUnderline(),
                 c.fontStrikeOut(),
                 c.hasProperty(QTextFormat::ForegroundBrush) ? c.foreground().color().name()
                                                             : QString(),
                 c.hasProperty(QTextFormat::BackgroundBrush) ? c.background().color().name()
                                                             : QString()});
        }
        lines << line;
    }
    return lines;
}
} // namespace

void TestRtf::roundTripKeepsTextFormatsAndPictures()
{
    // Build, write, read back and compare what the editor would show, paragraph by paragraph.
    QTextDocument original;
    buildSample(original);
    const QByteArray written = rtf::write(original);

    QTextDocument reread;
    // The reread document needs the same default font, or runs without their own family or size
    // would show different values in view.
    reread.setDefaultFont(original.defaultFont());
    QVERIFY(rtf::read(written, reread).ok);
    QCOMPARE(view(reread), view(original));
    QCOMPARE(reread.toPlainText(), original.toPlainText());
    const auto pictures = rtftest::pictures(reread);
    QCOMPARE(pictures.size(), 1);
    QCOMPARE(pictures[0].image.size(), QSize(30, 15));
    QCOMPARE(pictures[0].image.pixelColor(0, 0), QColor(Qt::red));

    // And once more: what we read from our own file writes the same file.
    QCOMPARE(rtf::write(reread), written);
}

// Writing the same document twice must give the same bytes.
void TestRtf::writerOutputIsCompleteAndDeterministic()
{
    QTextDocument document;
    buildSample(document);
    const QByteArray written = rtf::write(document);
    QCOMPARE(rtf::write(document), written);
    QVERIFY(written.startsWith("{\\rtf1\\ansi\\ansicpg1252\\deff0"));
    QVERIFY(written.contains("{\\fonttbl{\\f0\\fnil\\fcharset0 Times New Roman;}"));
    QVERIFY(written.contains("{\\colortbl ;\\red255\\green0\\blue0 ;"));
    // U+1F600 is written as the surrogates U+D83D and U+DE00, each minus 65536: -10179 and -8704.
    QVERIFY(written.contains("\\u-10179\\'3f\\u-8704\\'3f")); // 😀 as two surrogates
    // λ from the Greek word in the sample is U+03BB, 955.
    QVERIFY(written.contains("\\u955\\'3f"));                 // λ
    QVERIFY(written.contains("Plain \\{braces\\} \\\\ back\\tab tab"));
    // \picw and \pich give the image's 30 by 15 pixels; the goal width is the 60 shown pixels in
    // twips.
    QVERIFY(written.contains("{\\pict\\pngblip\\picw30\\pich15\\picwgoal" +
                             QByteArray::number(qRound(units::pixelsToTwipsX(60)))));
    QVERIFY(written.trimmed().endsWith('}'));
    // Every byte is below 0x80; anything else must have been escaped.
    for (const char c : written)
        QVERIFY(static_cast<unsigned char>(c) < 0x80);
    // Lines stay within 240 bytes.
    for (const QByteArray &line : written.split('\n'))
        QVERIFY2(line.size() <= 2 * 100 + 40, line.constData());

    // Long text and picture data are wrapped.
    QTextDocument big;
    // 5000 letters with no space, then 500 words, so a break must also be made where text gives no
    // space to break at.
    QTextCursor(&big).insertText(QString(5000, QLatin1Char('x')) + QString(" word").repeated(500));
    for (const QByteArray &line : rtf::write(big).split('\n'))
        QVERIFY(line.size() <= 240);
}

void TestRtf::writerRoundsSizesToHalfPoints()
{
    // 9.75 pt, the editor's default, is written as \fs20 and reads back as 10 pt.
    RichTextBox editor;
    // Into an empty editor, with no size of its own.
    editor.setSelText("default"); // no size of its own: the document's 9.75 pt
    const QByteArray written = rtf::write(*editor.document());
    // 9.75 pt is 19.5 half points, written rounded up as \fs20, so it reads back as 10 pt.
    QVERIFY(written.contains("\\fs20 default"));
    load(editor, written);
    QVERIFY(rtftest::select(editor, "default"));
    QCOMPARE(editor.SelFontSize(), std::optional<double>(10.0));
    QCOMPARE(editor.SelFontName(), std::optional<QString>("Times New Roman"));
}

QTEST_MAIN(TestRtf)
#include "tst_rtf.moc"
