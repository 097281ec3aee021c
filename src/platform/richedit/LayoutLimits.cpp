/*
 * Guards against layout work that grows faster than the document: it finds runs too long to break
 * at word boundaries, gives a document a finite page height, and estimates how tall text will lay
 * out. The estimate walks the paragraphs between two positions, then each text fragment clipped to
 * that range, caching font and picture sizes by format index and table narrowing by frame. Its two
 * parts add up across calls and become pixels only at a wrap width, in HeightEstimate::at.
 */
#include "LayoutLimits.h"

#include "PictureFormat.h"

#include <QHash>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextTable>

#include <algorithm>

namespace layoutlimits {

// Counts characters since the last white space and stops at the first run longer than
// maxWordLength; an empty text gives false.
bool hasOverlongWord(QStringView text)
{
    qsizetype run = 0;
    for (const QChar c : text) {
        if (c.isSpace()) {
            run = 0;
        } else if (++run > maxWordLength) {
            return true;
        }
    }
    return false;
}

// Only a missing or non-positive height is replaced; the width, and any height already set, stay
// as they are.
void keepPageHeight(QTextDocument &document)
{
    const QSizeF page = document.pageSize();
    if (page.height() <= 0)
        document.setPageSize(QSizeF(page.width(), pageHeight));
}

// Area over width is the wrapped text's height: area 12000 and fixed 50 at width 200 give 60 + 50
// = 110 pixels.
double HeightEstimate::at(double wrapWidth) const
{
    return wrapWidth > 0 ? area / wrapWidth + fixed : fixed;
}

HeightEstimate &HeightEstimate::operator+=(const HeightEstimate &other)
{
    area += other.area;
    fixed += other.fixed;
    return *this;
}

namespace {

constexpr double pixelsPerPoint = 96.0 / 72.0;
constexpr double lineSpacing = 1.5; // a line's height for a font's size

// A pixel size on the format wins, then a point size (12 points give 16 pixels), then the
// document's default font in whichever unit it is set.
double fontPixels(const QTextCharFormat &format, const QTextDocument &document)
{
    if (format.hasProperty(QTextFormat::FontPixelSize))
        return format.intProperty(QTextFormat::FontPixelSize);
    if (format.hasProperty(QTextFormat::FontPointSize))
        return format.fontPointSize() * pixelsPerPoint;
    const QFont font = document.defaultFont();
    return font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * pixelsPerPoint;
}

// A line of that paragraph whose font asks for that height.
double lineHeight(const QTextBlockFormat &format, double line)
{
    // Proportional heights below 100 percent count as 100, so a 24-pixel line stays 24 at 80
    // percent and becomes 36 at 150; fixed and minimum heights never make the line shorter than
    // its font asks.
    switch (format.lineHeightType()) {
    case QTextBlockFormat::ProportionalHeight:
        return line * std::max(1.0, format.lineHeight() / 100.0);
    case QTextBlockFormat::FixedHeight:
    case QTextBlockFormat::MinimumHeight:
        return std::max(line, format.lineHeight());
    default:
        return line;
    }
}

// How many times narrower than the width of the text a table's narrowest column is: its
// cells' lines hold that many times fewer characters. Columns of no given width count as
// sharing what the given ones leave.
double tableNarrowing(const QTextTable &table)
{
    // Example: fixed widths 100, 200 and 100 over three columns give 400 / 100 = 4, above the 3 of
    // equal columns; a narrowest share of 25 percent also gives 4. The result doubles when some
    // constraint is not a positive fixed or percentage length; with no constraints at all it is
    // the column count.
    const int columns = std::max(1, table.columns());
    const QList<QTextLength> widths = table.format().columnWidthConstraints();
    double fixedTotal = 0;
    double fixedNarrowest = 0;
    double percentNarrowest = 100;
    int given = 0;
    for (const QTextLength &width : widths) {
        if (width.type() == QTextLength::FixedLength && width.rawValue() > 0) {
            fixedTotal += width.rawValue();
            fixedNarrowest =
                fixedNarrowest > 0 ? std::min(fixedNarrowest, width.rawValue()) : width.rawValue();
            ++given;
        } else if (width.type() == QTextLength::PercentageLength && width.rawValue() > 0) {
            percentNarrowest = std::min(percentNarrowest, width.rawValue());
            ++given;
        }
    }
    double narrowing = columns; // columns sharing the width alike
    if (fixedNarrowest > 0)
        narrowing = std::max(narrowing, fixedTotal / fixedNarrowest);
    if (percentNarrowest < 100)
        narrowing = std::max(narrowing, 100 / percentNarrowest);
    return given == int(widths.size()) ? narrowing : narrowing * 2;
}

// The value kept for the key, made once by make().
template <typename Key, typename Value, typename Make>
Value cached(QHash<Key, Value> &values, const Key &key, Make make)
{
    // make runs only on a miss, so each key's value is worked out once per hash.
    auto found = values.constFind(key);
    if (found == values.cend())
        found = values.insert(key, make());
    return *found;
}

// The narrowing of the tables the position lies in, nested ones multiplied; worked out
// once for each table.
double narrowingAt(const QTextDocument &document, int position,
                   QHash<const QTextFrame *, double> &tables)
{
    double narrowing = 1;
    // Walks from the innermost frame at the position out to the root; frames that are not tables
    // add nothing.
    for (QTextFrame *frame = document.frameAt(position); frame; frame = frame->parentFrame()) {
        const auto *table = qobject_cast<const QTextTable *>(frame);
        if (!table)
            continue;
        narrowing *= cached(tables, static_cast<const QTextFrame *>(table),
                            [table] { return tableNarrowing(*table); });
    }
    return narrowing;
}

} // namespace

HeightEstimate estimateHeight(const QTextDocument &document, int from, int to)
{
    HeightEstimate estimate;
    // An empty or reversed range gives zero for both parts.
    if (from >= to)
        return estimate;
    struct Sizes {
        double font = 0;
        double picture = -1; // a picture's shown height; -1 for text
    };
    QHash<int, Sizes> sizes; // by format index: the same few formats recur
    const auto sizesOf = [&](int index, auto format) {
        return cached(sizes, index, [&] {
            const QTextCharFormat charFormat = format();
            Sizes entry{fontPixels(charFormat, document), -1};
            if (charFormat.isImageFormat()) {
                const double height = charFormat.toImageFormat().height();
                entry.picture = height > 0 ? height : pictureformat::maxShownHeight;
            }
            return entry;
        });
    };
    // The whole document reads its text at once; a part, each of its paragraphs.
    const bool whole = from == 0 && to >= document.characterCount();
    const QString all = whole ? document.toRawText() : QString();
    // Without child frames there can be no tables, so the frame walk is skipped.
    const bool framed = !document.rootFrame()->childFrames().isEmpty();
    QHash<const QTextFrame *, double> tables;
    for (QTextBlock block = document.findBlock(from); block.isValid() && block.position() < to;
         block = block.next()) {
        const int blockStart = block.position();
        const QTextBlockFormat format = block.blockFormat();
        // A paragraph that began before from adds only its characters in range, not its spacing or
        // its own line.
        if (blockStart >= from) {
            const double size =
                sizesOf(block.charFormatIndex(), [&] { return block.charFormat(); }).font;
            estimate.fixed +=
                format.topMargin() + format.bottomMargin() + lineHeight(format, size * lineSpacing);
        }
        const double narrowing = framed ? narrowingAt(document, blockStart, tables) : 1;
        const QString own = whole ? QString() : block.text();
        const QStringView text =
            whole ? QStringView(all).mid(blockStart, block.length() - 1) : QStringView(own);
        int position = blockStart;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const int start = std::max(position, from);
            const int end = std::min(position + fragment.length(), to);
            position += fragment.length();
            if (start >= end)
                continue;
            const Sizes entry =
                sizesOf(fragment.charFormatIndex(), [&] { return fragment.charFormat(); });
            // Each picture character in range adds its shown height, or the largest shown height
            // when it has none.
            if (entry.picture >= 0) {
                estimate.fixed += (end - start) * entry.picture;
                continue;
            }
            const double line = lineHeight(format, entry.font * lineSpacing);
            // Example: 10 characters of a 16-pixel font on 24-pixel lines outside any table add
            // 3840, which at width 192 is 20 pixels.
            estimate.area += double(end - start) * entry.font * line * narrowing;
            // Offsets are clamped to the text so the count never reads past it.
            const qsizetype first = std::min<qsizetype>(start - blockStart, text.size());
            const qsizetype last = std::min<qsizetype>(end - blockStart, text.size());
            const auto breaks =
                std::count(text.cbegin() + first, text.cbegin() + last, QChar::LineSeparator);
            estimate.fixed += double(breaks) * line;
        }
    }
    return estimate;
}

} // namespace layoutlimits
