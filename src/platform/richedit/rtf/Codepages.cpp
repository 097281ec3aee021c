/*
 * Maps RTF font character sets to Windows code pages and decodes 8-bit text in those pages.
 * codepageForCharset and charsetForCodepage search one pair table in opposite directions.
 * TextDecoder turns a code page into a Qt converter name, creates one stateless QStringDecoder per
 * page on first use and caches it, and falls back to Windows-1252 when Qt has no decoder for the
 * page. The two symbol pages bypass Qt and map each byte through symbolCharacter. Runs made only
 * of ASCII bytes skip conversion.
 */
#include "Codepages.h"

#include "PlainText.h"

#include <QStringDecoder>
#include <algorithm>
#include <array>
#include <utility>

namespace rtf {

namespace {
// Pairs of font character set and code page, searched front to back in both directions; a set or
// page that is not listed gets the caller's fallback.
constexpr std::array<std::pair<int, int>, 29> charsetCodepages{{
    {0, 1252},   {2, symbolCodepage}, {77, 10000}, {78, 10001}, {79, 10003}, {80, 10008},
    {81, 10002}, {83, 10005},         {84, 10004}, {85, 10006}, {86, 10081}, {87, 10021},
    {88, 10029}, {89, 10007},         {128, 932},  {129, 949},  {130, 1361}, {134, 936},
    {136, 950},  {161, 1253},         {162, 1254}, {163, 1258}, {177, 1255}, {178, 1256},
    {186, 1257}, {204, 1251},         {222, 874},  {238, 1250}, {255, 437},
}};

// Gives the name a QStringDecoder is created with. Names in the switch are fixed; pages 1250 to
// 1258 and 874 become "windows-N", and every other page falls through to "IBMN", so 850 gives
// "IBM850". Whether Qt knows a name is tested by the callers through isValid().
QByteArray converterName(int codepage)
{
    switch (codepage) {
    case 932:
        return "Shift_JIS";
    case 936:
        return "GBK";
    case 949:
        return "windows-949";
    case 950:
        return "Big5";
    case 10000:
        return "macintosh";
    case 10001: // Mac Japanese, Chinese and Korean are their East Asian encodings
        return "Shift_JIS";
    case 10002:
        return "Big5";
    case 10003:
        return "EUC-KR";
    case 10008:
        return "GB2312";
    case 10006:
        return "x-mac-greek";
    case 10007:
        return "x-mac-cyrillic";
    case 10029:
        return "x-mac-centraleurroman";
    case 10081:
        return "x-mac-turkish";
    case 65001:
        return "UTF-8";
    default:
        break;
    }
    if ((codepage >= 1250 && codepage <= 1258) || codepage == 874)
        return "windows-" + QByteArray::number(codepage);
    return "IBM" + QByteArray::number(codepage); // DOS pages: 437, 850, 852, 866...
}

// The Symbol font's characters from 0x20 (Unicode where there is one; U+F8E5 is the
// radical extender, which has none). 0x80 to 0x9F and 0xF0 are not used.
constexpr char16_t symbolTable[224] = {
    0x0020, 0x0021, 0x2200, 0x0023, 0x2203, 0x0025, 0x0026, 0x220B, 0x0028, 0x0029, 0x2217, 0x002B,
    0x002C, 0x2212, 0x002E, 0x002F, 0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F, 0x2245, 0x0391, 0x0392, 0x03A7,
    0x0394, 0x0395, 0x03A6, 0x0393, 0x0397, 0x0399, 0x03D1, 0x039A, 0x039B, 0x039C, 0x039D, 0x039F,
    0x03A0, 0x0398, 0x03A1, 0x03A3, 0x03A4, 0x03A5, 0x03C2, 0x03A9, 0x039E, 0x03A8, 0x0396, 0x005B,
    0x2234, 0x005D, 0x22A5, 0x005F, 0xF8E5, 0x03B1, 0x03B2, 0x03C7, 0x03B4, 0x03B5, 0x03C6, 0x03B3,
    0x03B7, 0x03B9, 0x03D5, 0x03BA, 0x03BB, 0x03BC, 0x03BD, 0x03BF, 0x03C0, 0x03B8, 0x03C1, 0x03C3,
    0x03C4, 0x03C5, 0x03D6, 0x03C9, 0x03BE, 0x03C8, 0x03B6, 0x007B, 0x007C, 0x007D, 0x223C, 0xF07F,
    0xF080, 0xF081, 0xF082, 0xF083, 0xF084, 0xF085, 0xF086, 0xF087, 0xF088, 0xF089, 0xF08A, 0xF08B,
    0xF08C, 0xF08D, 0xF08E, 0xF08F, 0xF090, 0xF091, 0xF092, 0xF093, 0xF094, 0xF095, 0xF096, 0xF097,
    0xF098, 0xF099, 0xF09A, 0xF09B, 0xF09C, 0xF09D, 0xF09E, 0xF09F, 0x20AC, 0x03D2, 0x2032, 0x2264,
    0x2044, 0x221E, 0x0192, 0x2663, 0x2666, 0x2665, 0x2660, 0x2194, 0x2190, 0x2191, 0x2192, 0x2193,
    0x00B0, 0x00B1, 0x2033, 0x2265, 0x00D7, 0x221D, 0x2202, 0x2022, 0x00F7, 0x2260, 0x2261, 0x2248,
    0x2026, 0x23D0, 0x23AF, 0x21B5, 0x2135, 0x2111, 0x211C, 0x2118, 0x2297, 0x2295, 0x2205, 0x2229,
    0x222A, 0x2283, 0x2287, 0x2284, 0x2282, 0x2286, 0x2208, 0x2209, 0x2220, 0x2207, 0x00AE, 0x00A9,
    0x2122, 0x220F, 0x221A, 0x22C5, 0x00AC, 0x2227, 0x2228, 0x21D4, 0x21D0, 0x21D1, 0x21D2, 0x21D3,
    0x25CA, 0x2329, 0x00AE, 0x00A9, 0x2122, 0x2211, 0x239B, 0x239C, 0x239D, 0x23A1, 0x23A2, 0x23A3,
    0x23A7, 0x23A8, 0x23A9, 0x23AA, 0xF0F0, 0x232A, 0x222B, 0x2320, 0x23AE, 0x2321, 0x239E, 0x239F,
    0x23A0, 0x23A4, 0x23A5, 0x23A6, 0x23AB, 0x23AC, 0x23AD, 0xF0FF};

// The Wingdings characters most used as bullets and marks.
constexpr std::array<std::pair<unsigned char, char16_t>, 16> wingdings{{
    {0x28, 0x260E},
    {0x2A, 0x2709},
    {0x4A, 0x263A},
    {0x6C, 0x25CF},
    {0x6E, 0x25A0},
    {0x6F, 0x25A1},
    {0x71, 0x2751},
    {0x75, 0x25C6},
    {0x76, 0x2756},
    {0xA7, 0x25AA},
    {0xA8, 0x25FB},
    {0xD8, 0x27A2},
    {0xE8, 0x2794},
    {0xF0, 0x21E8},
    {0xFB, 0x2717},
    {0xFC, 0x2713},
}};

// True for an empty view as well, so an empty run takes the Latin-1 path in decodeAppend and
// appends nothing.
bool isAscii(QByteArrayView bytes)
{
    return std::all_of(bytes.begin(), bytes.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}
} // namespace

// Charset 0 gives 1252 from the table; a charset that is not listed, such as 3, gives
// documentCodepage unchanged.
int codepageForCharset(int charset, int documentCodepage)
{
    const auto *found = std::find_if(
        charsetCodepages.begin(), charsetCodepages.end(),
        [charset](const std::pair<int, int> &entry) { return entry.first == charset; });
    return found != charsetCodepages.end() ? found->second : documentCodepage;
}

// Reverse lookup by code page; 65001, or any page that is not in the table, gives 0.
int charsetForCodepage(int codepage)
{
    const auto *found = std::find_if(
        charsetCodepages.begin(), charsetCodepages.end(),
        [codepage](const std::pair<int, int> &entry) { return entry.second == codepage; });
    return found != charsetCodepages.end() ? found->first : 0;
}

// Symbol must match exactly, ignoring case; Wingdings matches as a prefix, so "Wingdings 2" and
// "WINGDINGS 3" both count.
bool isSymbolFontName(const QString &fontName)
{
    return fontName.compare(QLatin1String("Symbol"), Qt::CaseInsensitive) == 0 ||
           fontName.startsWith(QLatin1String("Wingdings"), Qt::CaseInsensitive);
}

// Tells Symbol apart from every other name, so any name that is not Symbol gets
// pictographCodepage; the result is meaningful only for names that isSymbolFontName accepts.
int symbolFontCodepage(const QString &fontName)
{
    return fontName.compare(QLatin1String("Symbol"), Qt::CaseInsensitive) == 0 ? symbolCodepage
                                                                               : pictographCodepage;
}

// Bytes below 0x20 pass through unchanged. The 224 table entries cover bytes 0x20 to 0xFF, and the
// table is indexed by byte minus 0x20, so byte 0x41 reads symbolTable[0x21]. Any page other than
// symbolCodepage uses the 16 Wingdings pairs and otherwise gives 0xF000 plus the byte, so 0x30
// gives U+F030.
char16_t symbolCharacter(int codepage, unsigned char byte)
{
    if (byte < 0x20)
        return byte;
    if (codepage == symbolCodepage)
        return symbolTable[byte - 0x20];
    const auto *found = std::find_if(wingdings.begin(), wingdings.end(),
                                     [byte](const auto &entry) { return entry.first == byte; });
    return found != wingdings.end() ? found->second : char16_t(0xF000 + byte);
}

TextDecoder::TextDecoder() = default;
TextDecoder::~TextDecoder() = default;

// Static, so it cannot use the cache: 1252 and the Symbol page are answered without Qt, and every
// other page builds a decoder that is thrown away after the test.
bool TextDecoder::isSupported(int codepage)
{
    return codepage == defaultCodepage || codepage == symbolCodepage ||
           QStringDecoder(converterName(codepage).constData(), QStringDecoder::Flag::Stateless)
               .isValid();
}

// A name Qt cannot provide is cached as null, so each page is tried with Qt only once, and convert
// then falls back to Windows-1252 on every later call.
QStringDecoder *TextDecoder::decoderFor(int codepage)
{
    auto found = m_decoders.find(codepage);
    if (found == m_decoders.end()) {
        // Stateless: no partial multibyte sequence is carried from one call to the next, so each
        // call must be given whole characters. keepsPrintableAscii tells a caller when a run may
        // be split at ASCII bytes.
        auto decoder = std::make_unique<QStringDecoder>(converterName(codepage).constData(),
                                                        QStringDecoder::Flag::Stateless);
        if (!decoder->isValid())
            decoder.reset();
        found = m_decoders.emplace(codepage, std::move(decoder)).first;
    }
    return found->second.get();
}

QString TextDecoder::decode(int codepage, QByteArrayView bytes)
{
    QString text;
    decodeAppend(codepage, bytes, text);
    return text;
}

// A run whose bytes are all below 0x80 is appended as Latin-1 with no converter, for every page
// but the two symbol pages, whose bytes from 0x20 upward go through symbolCharacter.
void TextDecoder::decodeAppend(int codepage, QByteArrayView bytes, QString &out)
{
    if (isAscii(bytes) && codepage != symbolCodepage && codepage != pictographCodepage)
        out.append(QLatin1StringView(bytes));
    else
        out.append(convert(codepage, bytes));
}

QString TextDecoder::convert(int codepage, QByteArrayView bytes)
{
    // One UTF-16 unit per byte, so the text is exactly as long as the bytes.
    if (codepage == symbolCodepage || codepage == pictographCodepage) {
        QString text(bytes.size(), Qt::Uninitialized);
        for (qsizetype i = 0; i < bytes.size(); ++i)
            text[i] = QChar(symbolCharacter(codepage, static_cast<unsigned char>(bytes[i])));
        return text;
    }
    // Page 1252 never gets a Qt decoder; it, and any page decoderFor returns null for, go to
    // plaintext::decodeWindows1252.
    QStringDecoder *decoder = codepage == defaultCodepage ? nullptr : decoderFor(codepage);
    if (!decoder)
        return plaintext::decodeWindows1252(bytes.toByteArray());
    return decoder->decode(bytes);
}

// Uses convert rather than decodeAppend, whose ASCII shortcut would always match; the answer is
// cached per page.
bool TextDecoder::keepsPrintableAscii(int codepage)
{
    auto found = m_keepsAscii.find(codepage);
    if (found == m_keepsAscii.end()) {
        QByteArray printable;
        // Builds the 95 bytes 0x20 to 0x7E; the loop stops before 0x7F.
        for (char c = 0x20; c < 0x7F; ++c)
            printable.append(c);
        const bool keeps = convert(codepage, printable) == QLatin1StringView(printable);
        found = m_keepsAscii.emplace(codepage, keeps).first;
    }
    return found->second;
}

} // namespace rtf
