#include "RtfOutput.h"

namespace rtf {

void Output::breakIfLong()
{
    if (m_data.size() - m_lineStart >= lineLength)
        newLine();
}

void Output::newLine()
{
    m_data.append('\n'); // also ends a control word, and is not text
    m_lineStart = m_data.size();
    m_afterWord = false;
}

// A control word followed by text needs the delimiting space.
void Output::delimit()
{
    if (m_afterWord)
        m_data.append(' ');
    m_afterWord = false;
}

void Output::word(std::string_view name)
{
    breakIfLong();
    m_data.append('\\');
    m_data.append(name.data(), qsizetype(name.size()));
    m_afterWord = true;
}

void Output::word(std::string_view name, int parameter)
{
    word(name);
    m_data.append(QByteArray::number(parameter));
}

void Output::openGroup()
{
    breakIfLong();
    m_data.append('{');
    m_afterWord = false;
}

void Output::closeGroup()
{
    m_data.append('}');
    m_afterWord = false;
}

void Output::escaped(char16_t unit)
{
    switch (unit) {
    case '\\':
    case '{':
    case '}':
        m_data.append('\\');
        m_data.append(char(unit));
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
        m_data.append(char(unit));
        return;
    }
    if (unit < 0x20)
        return; // other control characters have no place in the text
    // \uN takes a signed 16-bit number; a character outside the BMP is written as its two
    // surrogates. The fallback for readers without Unicode (\uc1) is "?" written as \'3f:
    // some readers mishandle a literal fallback character.
    word("u", int(static_cast<qint16>(unit)));
    m_data.append("\\'3f");
    m_afterWord = false;
}

void Output::text(QStringView text)
{
    for (const QChar c : text) {
        // Break text lines before a space; a line without spaces is broken anywhere.
        const qsizetype length = m_data.size() - m_lineStart;
        if ((c == QLatin1Char(' ') && length >= lineLength) || length >= 2 * lineLength)
            newLine();
        delimit();
        escaped(c.unicode());
    }
}

void Output::hex(const QByteArray &bytes)
{
    static constexpr char digits[] = "0123456789abcdef";
    newLine();
    for (const char byte : bytes) {
        if (m_data.size() - m_lineStart >= hexPerLine)
            newLine();
        m_data.append(digits[(static_cast<unsigned char>(byte) >> 4) & 0xF]);
        m_data.append(digits[static_cast<unsigned char>(byte) & 0xF]);
    }
    newLine();
}

} // namespace rtf
