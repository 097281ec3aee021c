#pragma once

#include <string_view>

namespace rtf {

// The value of a hexadecimal digit, or -1 for any other character.
int hexDigitValue(char c);

// One lexical unit of Rich Text Format.
struct Token {
    enum class Type {
        End,
        GroupStart,
        GroupEnd,
        ControlWord,
        ControlSymbol,
        Text,
        HexByte,
        Binary
    };
    Type type = Type::End;
    // The control word's name, the bytes of a Text or Binary token, or a group's brace.
    std::string_view chars;
    bool hasParameter = false;
    int parameter = 0;
    unsigned char byte = 0; // a HexByte's value or a ControlSymbol's character
};

// Splits RTF bytes into tokens without copying them. Line ends in text are dropped;
// "\binN" yields one Binary token with the next N bytes (fewer at the end of the data).
class Tokenizer {
public:
    explicit Tokenizer(std::string_view data) : m_pos(data.data()), m_end(data.data() + data.size())
    {
    }

    Token next();
    // Where the next token starts.
    const char *position() const { return m_pos; }

private:
    bool afterBackslash(Token &token);
    void controlWord(Token &token);
    void parameter(Token &token);
    bool hexByte(Token &token);
    void text(Token &token);
    void binary(Token &token);

    const char *m_pos;
    const char *m_end;
};

} // namespace rtf
