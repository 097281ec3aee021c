/*
 * Turns lengths into 64ths of a pixel and back, breaks one paragraph into lines between two edges
 * as the toolkit's own layout does, and finds where a point falls in a paragraph already laid out.
 * LineBreaker keeps only the document and a scale. Its layOut() sets the position and lines of the
 * block's QTextLayout and returns the space the block takes. hitBlock() reads that layout back, so
 * it gives sound answers only after layOut() has placed the block.
 */
#include "FlowParagraph.h"

#include <QFontMetricsF>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextList>

namespace flow {

// Cuts toward zero rather than rounding: 1.5 px gives 96, 1.999 px gives 127, -0.5 px gives -32.
std::int64_t fixed(qreal value)
{
    return static_cast<std::int64_t>(value * 64.0);
}

qreal real(std::int64_t value)
{
    return qreal(value) / 64.0;
}

namespace {

// Left and right swap in right-to-left paragraphs unless the alignment is absolute.
Qt::Alignment visualAlignment(Qt::LayoutDirection direction, Qt::Alignment alignment)
{
    // An alignment with no horizontal flag counts as left.
    if (!(alignment & Qt::AlignHorizontal_Mask))
        alignment |= Qt::AlignLeft;
    // Only left and right flip: AlignLeft in a right-to-left paragraph becomes
    // AlignRight|AlignAbsolute, while centred and justified alignments stay as they are.
    if (!(alignment & Qt::AlignAbsolute) && (alignment & (Qt::AlignLeft | Qt::AlignRight))) {
        if (direction == Qt::RightToLeft)
            alignment ^= (Qt::AlignLeft | Qt::AlignRight);
        alignment |= Qt::AlignAbsolute;
    }
    return alignment;
}

struct LineHeights {
    std::int64_t adjustment = 0;
    std::int64_t height = 0;
    std::int64_t bottom = 0;
};

// height is the step to the next line, and bottom is where this line's own extent ends. adjustment
// is how far the line is raised inside its step. For example, with a fixed 20 px height and an
// ascent of 12 with no leading, height is 1280 and adjustment is 768 - 1024 = -256, so the line is
// drawn 4 px lower.
LineHeights lineHeights(const QTextBlockFormat &format, const QTextLine &line, qreal scaling)
{
    LineHeights heights;
    // The raw height is rounded up to a whole pixel before the format's line height is applied to
    // it.
    const qreal rawHeight = qCeil(line.ascent() + line.descent() + line.leading());
    heights.height = fixed(format.lineHeight(rawHeight, scaling));
    heights.bottom = fixed(format.lineHeight(line.height(), scaling));
    if (format.lineHeightType() == QTextBlockFormat::FixedHeight)
        heights.adjustment =
            fixed(line.ascent() + qMax(line.leading(), qreal(0.0))) - (heights.height * 4) / 5;
    else if (format.lineHeightType() == QTextBlockFormat::MinimumHeight)
        heights.adjustment = fixed(line.height()) - heights.height;
    return heights;
}

} // namespace

LineBreaker::LineBreaker(const QTextDocument &document, qreal scale)
    : m_document(document), m_scale(scale)
{
}

std::int64_t LineBreaker::marginAbove(const QTextBlockFormat &format,
                                      const QTextBlockFormat *previous) const
{
    // The first block of a run has no margin above it.
    if (!previous)
        return 0;
    // Margins collapse: the larger of the two is kept, not their sum. Only a positive margin is
    // scaled; a negative one keeps its unscaled size.
    qreal margin = qMax(format.topMargin(), previous->bottomMargin());
    if (margin > 0)
        margin *= m_scale;
    return fixed(margin);
}

std::int64_t LineBreaker::blockIndent(const QTextBlockFormat &format) const
{
    qreal indent = format.indent();
    if (QTextObject *object = m_document.objectForFormat(format))
        indent += object->format().toListFormat().indent();
    // A zero indent returns without reading the document's indent width.
    if (qIsNull(indent))
        return 0;
    return fixed(indent * m_scale * m_document.indentWidth());
}

Lines LineBreaker::layOut(const QTextBlock &block, std::int64_t xLeft, std::int64_t xRight,
                          std::int64_t top, const QTextBlockFormat *previous,
                          QTextOption::WrapMode wrap) const
{
    Lines lines;
    // An invisible block returns zero margin, height and width, and its layout is left as it was.
    if (!block.isVisible())
        return lines;
    const QTextBlockFormat format = block.blockFormat();
    lines.margin = marginAbove(format, previous);
    std::int64_t y = top + lines.margin;
    QTextLayout *layout = block.layout();

    const Qt::LayoutDirection direction = block.textDirection();
    std::int64_t extraMargin = 0;
    // With separators shown, the width of one separator glyph in the block's font is kept free on
    // the trailing side.
    if (m_document.defaultTextOption().flags() &
        QTextOption::AddSpaceForLineAndParagraphSeparators) {
        const QFontMetricsF metrics(block.charFormat().font());
        extraMargin = fixed(metrics.horizontalAdvance(QChar(0x21B5)));
    }
    const std::int64_t indent = blockIndent(format);
    const bool rightToLeft = direction == Qt::RightToLeft;
    const std::int64_t leftMargin =
        fixed(format.leftMargin()) + (rightToLeft ? extraMargin : indent);
    const std::int64_t rightMargin =
        fixed(format.rightMargin()) + (rightToLeft ? indent : extraMargin);

    // Lines are placed relative to this point, so their x is measured from xLeft and their y from
    // the top below the margin.
    layout->setPosition(QPointF(real(xLeft), real(y)));

    QTextOption option = m_document.defaultTextOption();
    option.setWrapMode(wrap);
    option.setTextDirection(direction);
    option.setTabs(format.tabPositions());
    Qt::Alignment alignment = m_document.defaultTextOption().alignment();
    if (format.hasProperty(QTextFormat::BlockAlignment))
        alignment = format.alignment();
    option.setAlignment(visualAlignment(direction, alignment));
    // Non-breakable lines, or a page with a negative width, are never wrapped.
    if (format.nonBreakableLines() || m_document.pageSize().width() < 0)
        option.setWrapMode(QTextOption::ManualWrap);
    layout->setTextOption(option);
    // The wrap mode is kept before the loop, because an overwide line changes it for a moment.
    const bool wordOrAnywhere = option.wrapMode() == QTextOption::WrapAtWordBoundaryOrAnywhere;

    const std::int64_t blockTop = y;
    const std::int64_t left0 = xLeft + leftMargin;
    const std::int64_t right0 = xRight - rightMargin;
    std::int64_t bottom = 0;
    bool firstLine = true;
    layout->beginLayout();
    while (true) {
        QTextLine line = layout->createLine();
        if (!line.isValid())
            break;
        line.setLeadingIncluded(true);
        std::int64_t left = left0;
        std::int64_t right = right0;
        // The text indent is applied on the first line only, on its leading side: the right edge
        // in right-to-left text.
        if (firstLine) {
            const std::int64_t textIndent = fixed(format.textIndent());
            if (rightToLeft)
                right -= textIndent;
            else
                left += textIndent;
            firstLine = false;
        }
        line.setLineWidth(real(right - left));
        if (fixed(line.naturalTextWidth()) > right - left) {
            // Wider than the line (a picture, or a word in no-wrap text): the toolkit breaks
            // it anywhere, and leaves word wrapping on for the rest of the paragraph.
            line.setLineWidth(real(right - left));
            if (fixed(line.naturalTextWidth()) > right - left) {
                if (wordOrAnywhere) {
                    option.setWrapMode(QTextOption::WrapAnywhere);
                    layout->setTextOption(option);
                }
                // When the text still overflows, the line keeps its natural width, so overwide
                // content is not cut. Word wrapping is then switched back on for the lines after
                // it.
                line.setLineWidth(qMax<qreal>(line.naturalTextWidth(), real(right - left)));
                if (wordOrAnywhere) {
                    option.setWrapMode(QTextOption::WordWrap);
                    layout->setTextOption(option);
                }
            }
        }
        const LineHeights heights = lineHeights(format, line, m_scale);
        // Subtracting the adjustment moves the line within its step; with a negative adjustment it
        // moves down.
        line.setPosition(QPointF(real(left - xLeft), real(y - blockTop - heights.adjustment)));
        bottom = y + heights.bottom;
        y += heights.height;
        // The width is measured from xLeft and includes the right margin.
        lines.width =
            std::max(lines.width, fixed(line.x() + line.naturalTextWidth()) + rightMargin);
    }
    // When a line reaches below its step, the block ends at that line's bottom.
    y = std::max(y, bottom);
    layout->endLayout();
    lines.height = y - blockTop;
    // The narrowest width is the layout's minimum width plus both margins.
    lines.narrowest = fixed(layout->minimumWidth()) + leftMargin + rightMargin;
    return lines;
}

Hit hitBlock(const QTextBlock &block, const QPointF &point, int *position, QTextLayout **hitLayout,
             Qt::HitTestAccuracy accuracy)
{
    QTextLayout *layout = block.layout();
    const QRectF textRect = layout->boundingRect().translated(layout->position());
    *position = block.position();
    // The test uses the format's top margin without scaling, and is measured against the text's
    // bounding rectangle. hitLayout is set only when the result is Inside or Exact.
    if (point.y() < textRect.top() - block.blockFormat().topMargin())
        return Hit::Before;
    if (point.y() > textRect.bottom()) {
        *position += block.length();
        return Hit::After;
    }
    const QPointF inside = point - layout->position();
    Hit hit = Hit::Inside;
    *hitLayout = layout;
    int offset = 0;
    // Each line above the point pushes the offset to its end, and each line below pulls it back to
    // its start. The line that holds y picks the cursor position from x. The result is Exact only
    // when x also lies within that line's natural text.
    for (int i = 0; i < layout->lineCount(); ++i) {
        const QTextLine line = layout->lineAt(i);
        const QRectF lineRect = line.naturalTextRect();
        if (lineRect.top() > inside.y()) {
            offset = qMin(offset, line.textStart());
        } else if (lineRect.bottom() <= inside.y()) {
            offset = qMax(offset, line.textStart() + line.textLength());
        } else {
            if (lineRect.left() <= inside.x() && lineRect.right() >= inside.x())
                hit = Hit::Exact;
            offset = line.xToCursor(inside.x(), accuracy == Qt::ExactHit
                                                    ? QTextLine::CursorOnCharacter
                                                    : QTextLine::CursorBetweenCharacters);
            break;
        }
    }
    *position += offset;
    return hit;
}

} // namespace flow
