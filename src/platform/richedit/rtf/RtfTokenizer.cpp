/*
 * Splits RTF bytes into tokens one at a time, and each call to next() moves m_pos past what it
 * returns. next() sorts on the first byte: braces become group tokens, and a backslash hands over
 * to afterBackslash(), which gives a control word, a control symbol, a hex byte or, after "\bin",
 * raw bytes. Anything else is a run of text. Every token's chars point into the caller's data,
 * which must outlive the tokens.
 */
#include "RtfTokenizer.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace rtf {

namespace {
// Longer names are still consumed in full; only the view is cut to this length.
constexpr std::size_t maxWordLength = 32;
// Ten decimal digits fit in int64 with room to spare, so the sum cannot overflow before it is
// clamped.
constexpr int maxParameterDigits = 10;

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isLineEnd(char c)
{
    return c == '\r' || c == '\n';
}
} // namespace

int hexDigitValue(char c)
{
    if (isDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

Token Tokenizer::next()
{
    Token token;
    while (m_pos < m_end) {
        const char c = *m_pos;
        if (c == '{' || c == '}') {
            token.chars = std::string_view(m_pos, 1); // the brace, where it is in the data
            ++m_pos;
            token.type = c == '{' ? Token::Type::GroupStart : Token::Type::GroupEnd;
            return token;
        }
        if (c == '\\') {
            ++m_pos;
            // A false return (a backslash at the end of the data, or "\'" with no hex digit) drops
            // the backslash, and scanning goes on.
            if (afterBackslash(token))
                return token;
            continue;
        }
        // Line ends outside binary data carry no meaning; a backslash before one is handled above.
        if (isLineEnd(c)) {
            ++m_pos;
            continue;
        }
        text(token);
        return token;
    }
    return token; // End
}

// Reads what follows a backslash; false when it produced nothing (an invalid "\'").
bool Tokenizer::afterBackslash(Token &token)
{
    if (m_pos >= m_end)
        return false;
    const char c = *m_pos;
    if (isLetter(c)) {
        controlWord(token);
        return true;
    }
    ++m_pos;
    if (isLineEnd(c)) { // a backslash before a line end is a paragraph mark
        token.type = Token::Type::ControlWord;
        token.chars = "par";
        return true;
    }
    if (c == '\'')
        return hexByte(token);
    token.type = Token::Type::ControlSymbol;
    token.byte = static_cast<unsigned char>(c);
    return true;
}

void Tokenizer::controlWord(Token &token)
{
    const char *start = m_pos;
    while (m_pos < m_end && isLetter(*m_pos))
        ++m_pos;
    token.type = Token::Type::ControlWord;
    token.chars = std::string_view(start, std::min<std::size_t>(m_pos - start, maxWordLength));
    parameter(token);
    // One space after a control word only ends it and is not text.
    if (m_pos < m_end && *m_pos == ' ')
        ++m_pos;
    // The parameter and its delimiting space are read first, so the binary bytes start right after
    // them.
    if (token.chars == "bin")
        binary(token);
}

// An optional signed decimal number, clamped to int; excess digits are consumed.
void Tokenizer::parameter(Token &token)
{
    // A '-' counts only when a digit follows, so "\li-x" leaves the '-' to start a text token.
    const bool negative = m_pos + 1 < m_end && *m_pos == '-' && isDigit(m_pos[1]);
    if (negative)
        ++m_pos;
    if (m_pos >= m_end || !isDigit(*m_pos))
        return;
    std::int64_t value = 0;
    int digits = 0;
    for (; m_pos < m_end && isDigit(*m_pos); ++m_pos) {
        // E.g. "\fs99999999999" keeps the first ten digits, 9999999999, which the clamp below
        // turns into INT_MAX.
        if (digits++ < maxParameterDigits)
            value = value * 10 + (*m_pos - '0');
    }
    value = std::clamp<std::int64_t>(negative ? -value : value, INT_MIN, INT_MAX);
    token.hasParameter = true;
    token.parameter = int(value);
}

bool Tokenizer::hexByte(Token &token)
{
    int value = 0;
    int digits = 0;
    // At most two digits: "\'4g" gives byte 4 and leaves "g" as text.
    while (digits < 2 && m_pos < m_end) {
        const int digit = hexDigitValue(*m_pos);
        if (digit < 0)
            break;
        value = value * 16 + digit;
        ++m_pos;
        ++digits;
    }
    // The backslash and quote are then skipped, and what follows is read anew.
    if (digits == 0)
        return false;
    token.type = Token::Type::HexByte;
    token.byte = static_cast<unsigned char>(value);
    return true;
}

void Tokenizer::text(Token &token)
{
    const char *start = m_pos;
    while (m_pos < m_end) {
        const char c = *m_pos;
        // The token is never empty, since next() calls this only on a byte that none of these
        // tests stops at.
        if (c == '\\' || c == '{' || c == '}' || isLineEnd(c))
            break;
        ++m_pos;
    }
    token.type = Token::Type::Text;
    token.chars = std::string_view(start, m_pos - start);
}

// The raw bytes after "\binN"; a length past the end takes what is there.
void Tokenizer::binary(Token &token)
{
    // No parameter, or a negative one, gives an empty Binary token.
    const std::int64_t wanted = token.hasParameter ? std::max(token.parameter, 0) : 0;
    const std::int64_t length = std::min<std::int64_t>(wanted, m_end - m_pos);
    token.type = Token::Type::Binary;
    token.chars = std::string_view(m_pos, std::size_t(length));
    m_pos += length;
}

} // namespace rtf
