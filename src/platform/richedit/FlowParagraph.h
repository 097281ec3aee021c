#pragma once

#include <QTextOption>

#include <cstdint>

class QPointF;
class QTextBlock;
class QTextBlockFormat;
class QTextDocument;
class QTextLayout;

// What the editor's own document layout shares between the paragraphs of the page and those
// of table cells: lengths in 64ths of a pixel, cut and rounded as the toolkit's fixed-point
// numbers are, and the breaking of a paragraph into lines as the toolkit's layout does it.
namespace flow {

std::int64_t fixed(qreal value);
qreal real(std::int64_t value);
constexpr std::int64_t rounded(std::int64_t value)
{
    return (value + 32) & -64;
}
constexpr std::int64_t ceiled(std::int64_t value)
{
    return (value + 63) & -64;
}

// The most the toolkit's layout measures: a cell is laid out this wide to find its narrowest.
constexpr std::int64_t widest = std::int64_t(8'388'607) * 64;

struct Lines {
    std::int64_t margin = 0;    // the space above the paragraph
    std::int64_t height = 0;    // its lines
    std::int64_t width = 0;     // how far right its text reaches from the left edge
    std::int64_t narrowest = 0; // the narrowest it can be laid out, with its margins
};

class LineBreaker {
public:
    LineBreaker(const QTextDocument &document, qreal scale);

    std::int64_t marginAbove(const QTextBlockFormat &format,
                             const QTextBlockFormat *previous) const;
    // Lays the paragraph's lines out between left and right, the top of its space (above its
    // margin) at top; its layout goes to (left, top + margin).
    Lines layOut(const QTextBlock &block, std::int64_t left, std::int64_t right, std::int64_t top,
                 const QTextBlockFormat *previous, QTextOption::WrapMode wrap) const;
    qreal scale() const { return m_scale; }

private:
    std::int64_t blockIndent(const QTextBlockFormat &format) const;

    const QTextDocument &m_document;
    qreal m_scale;
};

enum class Hit { Before, After, Inside, Exact };

// Where a point relative to the paragraph's own origin falls in it.
Hit hitBlock(const QTextBlock &block, const QPointF &point, int *position, QTextLayout **hitLayout,
             Qt::HitTestAccuracy accuracy);

} // namespace flow
