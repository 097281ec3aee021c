#include "RtfSymbolField.h"

#include <QList>
#include <algorithm>

namespace rtf {

namespace {
// The instruction's words: runs of non-space characters, or text in double quotes.
QList<QStringView> words(QStringView instruction)
{
    QList<QStringView> found;
    qsizetype i = 0;
    const qsizetype size = instruction.size();
    while (i < size) {
        if (instruction[i].isSpace()) {
            ++i;
            continue;
        }
        if (instruction[i] == QLatin1Char('"')) {
            // A quote with no closing one runs to the end of the instruction, so a quoted font
            // name that is cut short is still read.
            const qsizetype end = instruction.indexOf(QLatin1Char('"'), i + 1);
            const qsizetype stop = end < 0 ? size : end;
            found.append(instruction.sliced(i + 1, stop - i - 1));
            // When the quote is unclosed, stop is size and i goes past it, which ends the loop.
            i = stop + 1;
            continue;
        }
        const qsizetype start = i;
        // A quote also ends an unquoted word, so 12"x" gives the two words 12 and x.
        while (i < size && !instruction[i].isSpace() && instruction[i] != QLatin1Char('"'))
            ++i;
        found.append(instruction.sliced(start, i - start));
    }
    return found;
}

std::optional<char32_t> codeOf(QStringView word)
{
    bool ok = false;
    const bool hex = word.startsWith(QLatin1String("0x"), Qt::CaseInsensitive);
    // A bare "0x" leaves nothing to read, and a sign or other text fails toUInt; both give no
    // code.
    const uint code = hex ? word.sliced(2).toUInt(&ok, 16) : word.toUInt(&ok, 10);
    if (!ok || code == 0 || code > 0x10FFFF)
        return std::nullopt;
    return char32_t(code);
}
} // namespace

std::optional<SymbolField> parseSymbolField(QStringView instruction)
{
    const QList<QStringView> parts = words(instruction);
    if (parts.size() < 2 ||
        parts.constFirst().compare(QLatin1String("SYMBOL"), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    const std::optional<char32_t> code = codeOf(parts.at(1));
    if (!code)
        return std::nullopt;
    SymbolField field;
    field.code = *code;
    // When the same switch appears twice, the last one wins. A \f or \s in the last place has no
    // argument and is ignored.
    for (qsizetype i = 2; i < parts.size(); ++i) {
        const QStringView word = parts.at(i);
        const bool hasArgument = i + 1 < parts.size();
        if (word.compare(QLatin1String("\\f"), Qt::CaseInsensitive) == 0 && hasArgument) {
            field.font = parts.at(++i).trimmed().toString();
        } else if (word.compare(QLatin1String("\\s"), Qt::CaseInsensitive) == 0 && hasArgument) {
            // A size that is no number reads as 0, which means the text's own size.
            field.points = std::clamp(parts.at(++i).toInt(), 0, 1638);
        } else if (word.compare(QLatin1String("\\u"), Qt::CaseInsensitive) == 0) {
            field.kind = SymbolField::Code::Unicode;
        } else if (word.compare(QLatin1String("\\j"), Qt::CaseInsensitive) == 0) {
            field.kind = SymbolField::Code::ShiftJis;
        } else if (word.compare(QLatin1String("\\a"), Qt::CaseInsensitive) == 0) {
            field.kind = SymbolField::Code::Ansi;
        }
    }
    return field;
}

} // namespace rtf
