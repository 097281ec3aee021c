#pragma once

#include <QString>
#include <QStringView>
#include <optional>

namespace rtf {

// What a SYMBOL field's instruction asks for: one character, given by its code, in a
// font and size of its own or in those of the text around it.
struct SymbolField {
    enum class Code { Ansi, Unicode, ShiftJis }; // how the code is read: \a (the default), \u, \j
    char32_t code = 0;
    Code kind = Code::Ansi;
    QString font;   // \f; empty: the text's own font
    int points = 0; // \s; 0: the text's own size
};

// The field's instruction read as a SYMBOL field ("SYMBOL 97 \f "Symbol" \s 12"): the code
// is decimal or hexadecimal ("0xF061"), the font name quoted or not. \h changes nothing
// that is shown here. Nothing for any other field or a code that is no character.
std::optional<SymbolField> parseSymbolField(QStringView instruction);

} // namespace rtf
