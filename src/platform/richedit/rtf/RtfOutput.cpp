#include "RtfOutput.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <utility>

namespace rtf {

namespace {
constexpr qsizetype minimumGrowth = 64 * 1024;
}

void Output::grow(qsizetype count)
{
    m_data.resize(std::max(m_size + count, std::max(2 * m_data.size(), minimumGrowth)));
}

void Output::put(std::string_view chars)
{
    const auto count = qsizetype(chars.size());
    reserve(count);
    std::memcpy(m_data.data() + m_size, chars.data(), chars.size());
    m_size += count;
}

QByteArray Output::take()
{
    m_data.resize(m_size);
    m_size = 0;
    m_lineStart = 0;
    m_afterWord = false;
    return std::exchange(m_data, QByteArray());
}

void Output::breakIfLong()
{
    if (m_size - m_lineStart >= lineLength)
        newLine();
}

void Output::newLine()
{
    put('\n'); // also ends a control word, and is not text
    m_lineStart = m_size;
    m_afterWord = false;
}

// A control word followed by text needs the delimiting space.
void Output::delimit()
{
    if (m_afterWord)
        put(' ');
    m_afterWord = false;
}

void Output::word(std::string_view name)
{
    breakIfLong();
    put('\\');
    put(name);
    m_afterWord = true;
}

void Output::word(std::string_view name, int parameter)
{
    word(name);
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, parameter).ptr;
    put(std::string_view(digits, std::size_t(end - digits)));
}

void Output::openGroup()
{
    breakIfLong();
    put('{');
    m_afterWord = false;
}

void Output::closeGroup()
{
    put('}');
    m_afterWord = false;
}

void Output::escaped(char16_t unit)
{
    switch (unit) {
    case '\\':
    case '{':
    case '}':
        put('\\');
        put(char(unit));
        return;
    case '\t':
        word("tab");
        return;
    case 0x2028: // QChar::LineSeparator
        word("line");
        return;
    default:
        break;
    }
    if (unit >= 0x20 && unit < 0x7F) {
        put(char(unit));
        return;
    }
    if (unit < 0x20)
        return; // other control characters have no place in the text
    // \uN takes a signed 16-bit number; a character outside the BMP is written as its two
    // surrogates. The fallback for readers without Unicode (\uc1) is "?" written as \'3f:
    // some readers mishandle a literal fallback character.
    word("u", int(static_cast<qint16>(unit)));
    put("\\'3f");
    m_afterWord = false;
}

void Output::text(QStringView text)
{
    for (const QChar c : text) {
        // Break text lines before a space; a line without spaces is broken anywhere.
        const qsizetype length = m_size - m_lineStart;
        if ((c == QLatin1Char(' ') && length >= lineLength) || length >= 2 * lineLength)
            newLine();
        delimit();
        escaped(c.unicode());
    }
}

void Output::raw(const QByteArray &rtf)
{
    put(std::string_view(rtf.constData(), std::size_t(rtf.size())));
    m_afterWord = false;
}

void Output::byte(unsigned char value)
{
    static constexpr char digits[] = "0123456789abcdef";
    breakIfLong();
    put("\\'");
    put(digits[value >> 4]);
    put(digits[value & 0xF]);
    m_afterWord = false;
}

void Output::hex(const QByteArray &bytes)
{
    static constexpr char digits[] = "0123456789abcdef";
    newLine();
    for (const char byte : bytes) {
        if (m_size - m_lineStart >= hexPerLine)
            newLine();
        put(digits[(static_cast<unsigned char>(byte) >> 4) & 0xF]);
        put(digits[static_cast<unsigned char>(byte) & 0xF]);
    }
    newLine();
}

} // namespace rtf
