/*
 * Converts file bytes to the editor's text and back. decode chooses UTF-32 or UTF-16 by byte-order
 * mark, otherwise strict UTF-8. Only when UTF-8 reports an error does it reread the bytes one
 * sequence at a time, taking well-formed UTF-8 sequences as UTF-8 and every other byte as
 * Windows-1252. It then replaces characters that would break the document. encode writes UTF-8
 * with the chosen line ends, and fromDocumentText turns the document's separators into line ends.
 */
#include "PlainText.h"

#include <QStringDecoder>
#include <optional>
#include <utility>

namespace plaintext {

namespace {
// 0x80-0x9F of Windows-1252; the five unassigned bytes keep their Latin-1 value.
constexpr char16_t windows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
} // namespace

QChar fromWindows1252(unsigned char byte)
{
    // Outside 0x80 to 0x9F, the byte is its own Latin-1 code point.
    if (byte >= 0x80 && byte <= 0x9F)
        return QChar(windows1252High[byte - 0x80]);
    return QChar(char16_t(byte));
}

QString decodeWindows1252(const QByteArray &data)
{
    QString text;
    // Each byte maps to exactly one UTF-16 unit, so the string is sized once and filled in place.
    text.resize(data.size());
    QChar *out = text.data();
    for (const char c : data)
        *out++ = fromWindows1252(static_cast<unsigned char>(c));
    return text;
}

namespace {

// Length of the well-formed UTF-8 sequence at bytes[i], or 0 when there is none.
int utf8SequenceLength(QByteArrayView bytes, qsizetype i)
{
    const auto at = [&](qsizetype k) { return static_cast<unsigned char>(bytes[k]); };
    const unsigned char lead = at(i);
    int length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead < 0x80)
        return 1;
    // Leads from 0x80 to 0xC1 are continuation bytes or overlong two-byte starts, and they fall to
    // the else branch.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;  // no overlong forms
        high = lead == 0xED ? 0x9F : 0xBF; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF; // nothing past U+10FFFF
    } else {
        return 0;
    }
    // A sequence cut off by the end of the data counts as none: a lone trailing 0xE9 gives 0 here
    // and is read as Windows-1252.
    if (i + length > bytes.size())
        return 0;
    // Only the second byte has a narrowed range; after a 0xE0 lead it must be at least 0xA0, so E0
    // 80 80 is rejected.
    if (at(i + 1) < low || at(i + 1) > high)
        return 0;
    for (int k = 2; k < length; ++k) {
        if (at(i + k) < 0x80 || at(i + k) > 0xBF)
            return 0;
    }
    return length;
}

// Well-formed UTF-8 sequences as UTF-8, every other byte as Windows-1252.
QString decodeMixed(QByteArrayView bytes)
{
    QString text;
    text.reserve(bytes.size());
    qsizetype i = 0;
    while (i < bytes.size()) {
        const int length = utf8SequenceLength(bytes, i);
        if (length == 0) {
            text += fromWindows1252(static_cast<unsigned char>(bytes[i]));
            ++i;
            continue;
        }
        // For example, C3 A9 is taken as one character, while C3 followed by a space becomes two
        // characters, a Windows-1252 one and the space.
        text += QString::fromUtf8(bytes.sliced(i, length));
        i += length;
    }
    return text;
}

} // namespace

namespace {

bool isReplaced(char16_t u)
{
    // Below 0x20, only tab, line feed and carriage return survive. Above it, the object
    // replacement character and the two noncharacters the document uses for frame markers are
    // replaced.
    if (u < 0x20)
        return u != '\t' && u != '\n' && u != '\r';
    return u == 0xFFFC || u == 0xFDD0 || u == 0xFDD1;
}

void replaceControlCharacters(QString &text)
{
    QChar *chars = text.data();
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t u = chars[i].unicode();
        // A range test first, so most characters skip the call.
        if ((u < 0x20 || u >= 0xFFFC || (u >= 0xFDD0 && u <= 0xFDD1)) && isReplaced(u))
            chars[i] = QChar(QChar::ReplacementCharacter);
    }
}

// The encoding a byte-order mark names, and the mark's length.
std::optional<std::pair<QStringConverter::Encoding, int>> unicodeBom(QByteArrayView bytes)
{
    // The UTF-32LE mark begins with the UTF-16LE one, so the longer marks are tested first.
    if (bytes.startsWith(QByteArrayView("\xFF\xFE\x00\x00", 4)))
        return std::pair{QStringConverter::Utf32LE, 4};
    if (bytes.startsWith(QByteArrayView("\x00\x00\xFE\xFF", 4)))
        return std::pair{QStringConverter::Utf32BE, 4};
    if (bytes.startsWith("\xFF\xFE"))
        return std::pair{QStringConverter::Utf16LE, 2};
    if (bytes.startsWith("\xFE\xFF"))
        return std::pair{QStringConverter::Utf16BE, 2};
    return std::nullopt;
}

QString decodeText(QByteArrayView bytes)
{
    // The converters keep a second mark as the character it is.
    constexpr auto flags =
        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom;
    if (const auto bom = unicodeBom(bytes)) {
        QStringDecoder decoder(bom->first, flags);
        return decoder.decode(bytes.sliced(bom->second));
    }
    // The UTF-8 mark is cut off by hand, so decodeMixed also gets the bytes without it.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    QStringDecoder utf8(QStringDecoder::Utf8, flags);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    // A single malformed byte anywhere sends the whole data through decodeMixed.
    return decodeMixed(bytes);
}

} // namespace

QString decode(const QByteArray &data)
{
    QString text = decodeText(data);
    replaceControlCharacters(text);
    return text;
}

LineEnds lineEndsOf(const QString &text)
{
    const qsizetype end = text.indexOf(QLatin1Char('\n'));
    // Only the first line counts: "a\r\nb\nc" gives CrLf, while text with no line feed, or with
    // one at index 0, gives Lf.
    return end > 0 && text.at(end - 1) == QLatin1Char('\r') ? LineEnds::CrLf : LineEnds::Lf;
}

QByteArray encode(const QString &text, LineEnds lineEnds)
{
    if (lineEnds == LineEnds::Lf)
        return text.toUtf8();
    QString crlf = text;
    crlf.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return crlf.toUtf8();
}

QByteArray withoutUtf8Bom(const QByteArray &data)
{
    return data.startsWith("\xEF\xBB\xBF") ? data.sliced(3) : data;
}

QString fromDocumentText(QString text, NoBreakSpaces noBreakSpaces)
{
    // Table cells are framed by the document's frame markers.
    for (const char16_t separator :
         {char16_t(QChar::ParagraphSeparator), char16_t(QChar::LineSeparator), char16_t(0xFDD0),
          char16_t(0xFDD1)})
        text.replace(QChar(separator), QLatin1Char('\n'));
    text.remove(QChar::ObjectReplacementCharacter);
    if (noBreakSpaces == NoBreakSpaces::Replace)
        text.replace(QChar::Nbsp, QLatin1Char(' '));
    return text;
}

} // namespace plaintext
