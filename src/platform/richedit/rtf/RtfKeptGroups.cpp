/*
 * Gives a kept RTF group the font and colour numbers of another table, leaving every other byte as
 * it was. The group is tokenized; each control word that carries a parameter and is one of the
 * font or colour words has its old number looked up in the kept tables, mapped to a new one by the
 * caller's callback, and written in place of the old digits. The bytes between replaced numbers
 * are copied in whole slices, and the tail after the last one is appended at the end.
 */
#include "RtfKeptGroups.h"

#include "RtfTokenizer.h"

#include <algorithm>
#include <string_view>

namespace rtf {

namespace {
constexpr std::string_view fontWords[] = {"af", "f", "pnf"};
constexpr std::string_view colorWords[] = {
    "brdrcf",     "cb",      "cbpat",      "cf",        "cfpat", "chcbpat", "chcfpat", "clcbpat",
    "clcbpatraw", "clcfpat", "clcfpatraw", "highlight", "pncf",  "trcbpat", "trcfpat", "ulc",
};

bool isOneOf(std::string_view word, const auto &words)
{
    return std::find(std::begin(words), std::end(words), word) != std::end(words);
}
} // namespace

QByteArray renumberGroup(const QByteArray &group, const KeptTables &tables,
                         const FontNumber &fontNumber, const ColorNumber &colorNumber)
{
    const std::string_view data(group.constData(), std::size_t(group.size()));
    QByteArray renumbered;
    renumbered.reserve(group.size() + 16);
    const char *copied = data.data();
    Tokenizer tokens(data);
    for (Token token = tokens.next(); token.type != Token::Type::End; token = tokens.next()) {
        // A word without a parameter, such as a bare \cf, has no number to replace and stays in
        // the copied bytes.
        if (token.type != Token::Type::ControlWord || !token.hasParameter)
            continue;
        const bool font = isOneOf(token.chars, fontWords);
        if (!font && !isOneOf(token.chars, colorWords))
            continue;
        int number = 0;
        if (font) {
            const auto found = tables.fonts.constFind(token.parameter);
            number = fontNumber(found == tables.fonts.constEnd() ? nullptr : &*found);
        } else {
            // Index 0 and any index past the colour table both pass an invalid QColor, which the
            // header calls "auto" or none: \cf0 gives colorNumber(QColor()).
            number = colorNumber(token.parameter > 0 && token.parameter < tables.colors.size()
                                     ? tables.colors.at(token.parameter)
                                     : QColor());
        }
        // The parameter follows the word's name: an optional minus sign, then digits.
        const char *start = token.chars.data() + token.chars.size();
        const char *end = start;
        const char *const dataEnd = data.data() + data.size();
        if (end < dataEnd && *end == '-')
            ++end;
        while (end < dataEnd && *end >= '0' && *end <= '9')
            ++end;
        // The bytes from the previous cut up to the first digit (the word's name included) are
        // copied, then the new number, and copying resumes after the old digits. Example: "\f3 x"
        // with fontNumber giving 7 becomes "\f7 x"; start points after "f", end after "3".
        renumbered.append(copied, start - copied);
        renumbered.append(QByteArray::number(number));
        copied = end;
    }
    renumbered.append(copied, data.data() + data.size() - copied);
    return renumbered;
}

} // namespace rtf
