#include "FlowLayout.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextList>
#include <QTimerEvent>

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace {

// Paragraphs per sum: a change re-adds one run, a position adds the sums before it.
constexpr std::size_t chunkSize = 128;
// What a change lays out at once; one that touches more paragraphs is laid out from the
// timer like a new width.
constexpr std::size_t largestChange = 2000;
// What is laid out before the first paint after a new width, and in one timer slice.
constexpr std::int64_t firstHeight = 2000 * 64;
constexpr qint64 sliceNs = 2'000'000;
// How far a paragraph's lines are looked for outside its own space.
constexpr std::int64_t reach = 2000 * 64;

// Lengths in 64ths of a pixel, cut toward zero as the toolkit's fixed-point numbers are.
std::int64_t fixed(qreal value)
{
    return static_cast<std::int64_t>(value * 64.0);
}

qreal real(std::int64_t value)
{
    return qreal(value) / 64.0;
}

// Left and right swap in right-to-left paragraphs unless the alignment is absolute.
Qt::Alignment visualAlignment(Qt::LayoutDirection direction, Qt::Alignment alignment)
{
    if (!(alignment & Qt::AlignHorizontal_Mask))
        alignment |= Qt::AlignLeft;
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

LineHeights lineHeights(const QTextBlockFormat &format, const QTextLine &line, qreal scaling)
{
    LineHeights heights;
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

void fillBackground(QPainter *painter, const QRectF &rect, const QBrush &brush,
                    const QPointF &origin)
{
    painter->save();
    painter->setBrushOrigin(origin);
    painter->fillRect(rect, brush);
    painter->restore();
}

enum class Hit { Before, After, Inside, Exact };

Hit hitBlock(const QTextBlock &block, const QPointF &point, int *position, QTextLayout **hitLayout,
             Qt::HitTestAccuracy accuracy)
{
    QTextLayout *layout = block.layout();
    const QRectF textRect = layout->boundingRect().translated(layout->position());
    *position = block.position();
    if (point.y() < textRect.top())
        return Hit::Before;
    if (point.y() > textRect.bottom()) {
        *position += block.length();
        return Hit::After;
    }
    const QPointF inside = point - layout->position();
    Hit hit = Hit::Inside;
    *hitLayout = layout;
    int offset = 0;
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

// Pictures are sized and drawn by the toolkit's own picture handler, which its layout of
// any document holds; one document of our own, kept for the program's life, lends it.
QObject *pictureHandler()
{
    static QPointer<QTextDocument> source;
    if (!source)
        source = new QTextDocument(QCoreApplication::instance());
    return dynamic_cast<QObject *>(
        source->documentLayout()->handlerForObject(QTextFormat::ImageObject));
}

} // namespace

FlowLayout::FlowLayout(QTextDocument *document) : QAbstractTextDocumentLayout(document)
{
    if (QObject *pictures = pictureHandler())
        registerHandler(QTextFormat::ImageObject, pictures);
}

bool FlowLayout::suits(const QTextDocument &document)
{
    const QTextFrame *root = document.rootFrame();
    const QTextFrameFormat format = root->frameFormat();
    return root->childFrames().isEmpty() && format.border() == 0 && format.padding() == 0 &&
           format.background().style() == Qt::NoBrush;
}

// The root frame's margins and width, as the toolkit reads them; whether they changed.
bool FlowLayout::readFrame()
{
    const QSizeF page = document()->pageSize();
    const QTextFrameFormat format = document()->rootFrame()->frameFormat();
    const bool hasWidth = !page.isNull();
    const std::int64_t width = fixed(format.width().value(qMax(qreal(0), page.width())));
    const std::int64_t top = fixed(format.topMargin());
    const std::int64_t bottom = fixed(format.bottomMargin());
    const std::int64_t left = fixed(format.leftMargin());
    const std::int64_t right = fixed(format.rightMargin());
    const bool changed = hasWidth != m_hasWidth || width != m_width || top != m_top ||
                         bottom != m_bottom || left != m_left || right != m_right;
    m_hasWidth = hasWidth;
    m_width = width;
    m_top = top;
    m_bottom = bottom;
    m_left = left;
    m_right = right;
    return changed;
}

void FlowLayout::documentChanged(int from, int charsRemoved, int charsAdded)
{
    QTextDocument *doc = document();
    if (!m_framesReported && !doc->rootFrame()->childFrames().isEmpty()) {
        m_framesReported = true;
        QMetaObject::invokeMethod(
            this, [this] { emit framesAppeared(); }, Qt::QueuedConnection);
    }

    // What changed is laid out again, as the toolkit's layout clears it.
    const QTextBlock last = doc->findBlock(qMax(0, from + charsAdded - 1));
    for (QTextBlock block = doc->findBlock(from); block.isValid() && block != last.next();
         block = block.next())
        block.clearLayout();

    const bool frameChanged = readFrame();
    const std::size_t count = std::size_t(doc->blockCount());
    const bool whole = charsRemoved == 0 && charsAdded == doc->characterCount();
    if (!m_hasWidth || whole || frameChanged) {
        relayoutAll();
        return;
    }

    const QTextBlock firstBlock = doc->findBlock(from);
    QTextBlock lastBlock = doc->findBlock(from + charsAdded);
    if (!lastBlock.isValid())
        lastBlock = doc->lastBlock();
    const auto first = std::int64_t(firstBlock.blockNumber());
    const auto lastNew = std::int64_t(lastBlock.blockNumber());
    const std::int64_t lastOld = lastNew - (std::int64_t(count) - std::int64_t(m_entries.size()));
    if (!firstBlock.isValid() || lastOld + 1 < first || lastOld >= std::int64_t(m_entries.size())) {
        relayoutAll();
        return;
    }

    const std::int64_t heightBefore = laidOutHeight();
    const std::size_t laidOutBefore = m_laidOut;
    const std::size_t f = std::size_t(first);
    m_entries.erase(m_entries.begin() + first, m_entries.begin() + lastOld + 1);
    m_entries.insert(m_entries.begin() + first, std::size_t(lastNew - first + 1), Entry{});
    touch(f);
    if (lastOld < std::int64_t(m_laidOut)) {
        m_laidOut = std::size_t(std::int64_t(m_laidOut) + lastNew - lastOld);
        if (std::size_t(lastNew - first + 1) > largestChange)
            dropLayoutFrom(f);
        else
            layOutBlocks(f, std::size_t(lastNew));
    } else if (f < m_laidOut) {
        dropLayoutFrom(f);
    }

    const std::int64_t top = f < m_laidOut ? topOf(f) : laidOutHeight();
    qreal height = qreal(INT_MAX);
    // When what follows the change kept its place, only the changed paragraphs are painted.
    const bool inPlace = lastOld < std::int64_t(laidOutBefore) &&
                         std::int64_t(m_laidOut) == std::int64_t(laidOutBefore) + lastNew - lastOld;
    if (inPlace && laidOutHeight() == heightBefore) {
        const std::size_t next = std::size_t(lastNew) + 1;
        const std::int64_t bottom =
            next < m_laidOut ? topOf(next) + m_entries[next].margin : laidOutHeight();
        height = real(bottom - top);
    }
    placeShown(std::size_t(std::abs(lastNew - lastOld)) + 1);
    emit update(QRectF(0, real(top), qreal(INT_MAX), height));
    reportSize();
}

// A new width, new frame margins or a new document: all is laid out again, the top now and
// the rest from the timer.
void FlowLayout::relayoutAll()
{
    m_entries.assign(std::size_t(document()->blockCount()), Entry{});
    m_laidOut = 0;
    m_sumsValidTo = 0;
    if (m_hasWidth)
        dropLayoutFrom(0);
    else
        m_restTimer.stop();
    emit update(QRectF(0, 0, qreal(INT_MAX), qreal(INT_MAX)));
    reportSize();
}

// What is below index is laid out again from the timer; the first stretch of it now, so that
// the height of the rest can be estimated from something (the editor sets its scroll range,
// and scrolls to the caret, with that estimate).
void FlowLayout::dropLayoutFrom(std::size_t index)
{
    for (std::size_t i = index; i < m_laidOut && i < m_entries.size(); ++i)
        m_entries[i] = Entry{};
    m_laidOut = std::min(m_laidOut, index);
    touch(index);
    advance(topOf(m_laidOut) + firstHeight, 0, 0);
    scheduleRest();
}

void FlowLayout::scheduleRest()
{
    if (m_laidOut < m_entries.size())
        m_restTimer.start(0, this);
    else
        m_restTimer.stop();
}

void FlowLayout::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_restTimer.timerId()) {
        QAbstractTextDocumentLayout::timerEvent(event);
        return;
    }
    advance(LLONG_MAX, 0, sliceNs);
    if (m_laidOut >= m_entries.size())
        m_restTimer.stop();
    reportSize();
}

void FlowLayout::finishLayout() const
{
    if (m_hasWidth && m_laidOut < m_entries.size()) {
        advance(LLONG_MAX, 0, 0);
        const_cast<FlowLayout *>(this)->m_restTimer.stop();
        reportSize();
    }
}

void FlowLayout::reportSize() const
{
    const QSizeF size = documentSize();
    if (size != m_reportedSize) {
        m_reportedSize = size;
        emit const_cast<FlowLayout *>(this)->documentSizeChanged(size);
    }
}

// Lays out blocks from the first one not laid out while they start at or above untilY or
// come up to untilIndex, for at most budgetNs nanoseconds when that is not zero.
void FlowLayout::advance(std::int64_t untilY, std::size_t untilIndex, qint64 budgetNs) const
{
    if (!m_hasWidth || m_laidOut >= m_entries.size())
        return;
    QElapsedTimer clock;
    clock.start();
    const std::size_t from = m_laidOut;
    m_laidOut =
        const_cast<FlowLayout *>(this)->layOutRun(from, [&](std::size_t index, std::int64_t top) {
            return (top <= untilY || index <= untilIndex) &&
                   (budgetNs == 0 || index == from || clock.nsecsElapsed() <= budgetNs);
        });
}

void FlowLayout::layOutBlocks(std::size_t first, std::size_t last)
{
    layOutRun(first, [last](std::size_t index, std::int64_t) { return index <= last; });
    // The space above the next paragraph depends on this one's margin below.
    const std::size_t next = last + 1;
    const QTextBlock block = document()->findBlockByNumber(int(next));
    if (next < m_laidOut && block.isValid() && block.isVisible()) {
        const QTextBlockFormat previous = block.previous().blockFormat();
        m_entries[next].margin = marginAbove(block.blockFormat(), &previous);
        touch(next);
    }
}

// Lays out blocks one after the other from first on, while more(index, top) holds for the
// next one; returns the index after the last one laid out.
template <typename More> std::size_t FlowLayout::layOutRun(std::size_t first, More more)
{
    std::int64_t top = topOf(first);
    QTextBlock block = document()->findBlockByNumber(int(first));
    QTextBlockFormat previous;
    if (first > 0)
        previous = block.previous().blockFormat();
    std::size_t index = first;
    for (; index < m_entries.size() && block.isValid() && more(index, top); ++index) {
        layOutBlock(block, index, top, index > 0 ? &previous : nullptr);
        top += m_entries[index].margin + m_entries[index].height;
        previous = block.blockFormat();
        block = block.next();
    }
    return index;
}

qreal FlowLayout::deviceScale() const
{
    QPaintDevice *device = paintDevice();
    if (!device)
        return 1;
    const QScreen *screen = QGuiApplication::primaryScreen();
    const qreal defaultDpi = screen ? qRound(screen->logicalDotsPerInchY()) : 96;
    return qreal(device->logicalDpiY()) / defaultDpi;
}

std::int64_t FlowLayout::marginAbove(const QTextBlockFormat &format,
                                     const QTextBlockFormat *previous) const
{
    if (!previous)
        return 0;
    qreal margin = qMax(format.topMargin(), previous->bottomMargin());
    if (margin > 0)
        margin *= deviceScale();
    return fixed(margin);
}

std::int64_t FlowLayout::blockIndent(const QTextBlockFormat &format) const
{
    qreal indent = format.indent();
    if (QTextObject *object = document()->objectForFormat(format))
        indent += object->format().toListFormat().indent();
    if (qIsNull(indent))
        return 0;
    return fixed(indent * deviceScale() * document()->indentWidth());
}

// Lays the paragraph's lines out with its top edge (above its margin) at top, line by line
// as the toolkit's layout does without pages or floating frames.
void FlowLayout::layOutBlock(const QTextBlock &block, std::size_t index, std::int64_t top,
                             const QTextBlockFormat *previous)
{
    Entry &entry = m_entries[index];
    entry = Entry{};
    touch(index);
    if (!block.isVisible())
        return;

    QTextDocument *doc = document();
    const QTextBlockFormat format = block.blockFormat();
    entry.margin = marginAbove(format, previous);
    std::int64_t y = top + entry.margin;
    QTextLayout *layout = block.layout();

    const Qt::LayoutDirection direction = block.textDirection();
    std::int64_t extraMargin = 0;
    if (doc->defaultTextOption().flags() & QTextOption::AddSpaceForLineAndParagraphSeparators) {
        const QFontMetricsF metrics(block.charFormat().font());
        extraMargin = fixed(metrics.horizontalAdvance(QChar(0x21B5)));
    }
    const std::int64_t indent = blockIndent(format);
    const bool rightToLeft = direction == Qt::RightToLeft;
    const std::int64_t leftMargin =
        fixed(format.leftMargin()) + (rightToLeft ? extraMargin : indent);
    const std::int64_t rightMargin =
        fixed(format.rightMargin()) + (rightToLeft ? indent : extraMargin);

    const std::int64_t xLeft = m_left;
    const std::int64_t xRight = m_left + (m_width - m_left - m_right);
    layout->setPosition(QPointF(real(xLeft), real(y)));

    QTextOption option = doc->defaultTextOption();
    option.setTextDirection(direction);
    option.setTabs(format.tabPositions());
    Qt::Alignment alignment = doc->defaultTextOption().alignment();
    if (format.hasProperty(QTextFormat::BlockAlignment))
        alignment = format.alignment();
    option.setAlignment(visualAlignment(direction, alignment));
    if (format.nonBreakableLines() || doc->pageSize().width() < 0)
        option.setWrapMode(QTextOption::ManualWrap);
    layout->setTextOption(option);
    const bool wordOrAnywhere = option.wrapMode() == QTextOption::WrapAtWordBoundaryOrAnywhere;

    const qreal scaling = deviceScale();
    const std::int64_t blockTop = y;
    const std::int64_t left0 = xLeft + leftMargin;
    const std::int64_t right0 = xRight - rightMargin;
    std::int64_t bottom = 0;
    std::int64_t widest = 0;
    bool firstLine = true;
    layout->beginLayout();
    while (true) {
        QTextLine line = layout->createLine();
        if (!line.isValid())
            break;
        line.setLeadingIncluded(true);
        std::int64_t left = left0;
        std::int64_t right = right0;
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
                line.setLineWidth(qMax<qreal>(line.naturalTextWidth(), real(right - left)));
                if (wordOrAnywhere) {
                    option.setWrapMode(QTextOption::WordWrap);
                    layout->setTextOption(option);
                }
            }
        }
        const LineHeights heights = lineHeights(format, line, scaling);
        line.setPosition(QPointF(real(left - xLeft), real(y - blockTop - heights.adjustment)));
        bottom = y + heights.bottom;
        y += heights.height;
        widest = std::max(widest, fixed(line.x() + line.naturalTextWidth()) + rightMargin);
    }
    y = std::max(y, bottom);
    layout->endLayout();
    entry.height = y - blockTop;
    entry.width = widest;
}

void FlowLayout::touch(std::size_t index)
{
    m_sumsValidTo = std::min(m_sumsValidTo, index / chunkSize);
}

void FlowLayout::updateSums() const
{
    const std::size_t chunks = (m_entries.size() + chunkSize - 1) / chunkSize;
    m_chunkSums.resize(chunks);
    m_chunkWidths.resize(chunks);
    for (std::size_t c = m_sumsValidTo; c < chunks; ++c) {
        std::int64_t sum = 0;
        std::int64_t width = 0;
        const std::size_t end = std::min(m_entries.size(), (c + 1) * chunkSize);
        for (std::size_t i = c * chunkSize; i < end; ++i) {
            sum += m_entries[i].margin + m_entries[i].height;
            width = std::max(width, m_entries[i].width);
        }
        m_chunkSums[c] = sum;
        m_chunkWidths[c] = width;
    }
    m_sumsValidTo = chunks;
}

std::int64_t FlowLayout::topOf(std::size_t index) const
{
    updateSums();
    const std::size_t chunk = index / chunkSize;
    std::int64_t top = m_top;
    for (std::size_t c = 0; c < chunk; ++c)
        top += m_chunkSums[c];
    for (std::size_t i = chunk * chunkSize; i < index; ++i)
        top += m_entries[i].margin + m_entries[i].height;
    return top;
}

std::size_t FlowLayout::indexAt(std::int64_t y) const
{
    if (m_laidOut == 0)
        return 0;
    updateSums();
    std::int64_t top = m_top;
    for (std::size_t c = 0; c < m_chunkSums.size(); ++c) {
        if (top + m_chunkSums[c] > y) {
            const std::size_t end = std::min(m_entries.size(), (c + 1) * chunkSize);
            for (std::size_t i = c * chunkSize; i < end; ++i) {
                top += m_entries[i].margin + m_entries[i].height;
                if (top > y)
                    return std::min(i, m_laidOut - 1);
            }
        }
        top += m_chunkSums[c];
    }
    return m_laidOut - 1;
}

std::int64_t FlowLayout::laidOutHeight() const
{
    updateSums();
    std::int64_t height = m_top;
    for (const std::int64_t sum : m_chunkSums)
        height += sum;
    return height;
}

std::int64_t FlowLayout::widest() const
{
    updateSums();
    std::int64_t width = 0;
    for (const std::int64_t chunk : m_chunkWidths)
        width = std::max(width, chunk);
    return width;
}

// The page width, or wider where a line's text reaches further (a picture too wide).
std::int64_t FlowLayout::frameWidth() const
{
    return std::max(m_width, widest() + m_left + m_right);
}

// Gives a laid-out paragraph its place, below the space the paragraphs before it take up
// (top): the one place where positions are kept up to date.
std::int64_t FlowLayout::place(const QTextBlock &block, std::size_t index, std::int64_t top) const
{
    const Entry &entry = m_entries[index];
    block.layout()->setPosition(QPointF(real(m_left), real(top + entry.margin)));
    return top + entry.margin + entry.height;
}

QSizeF FlowLayout::documentSize() const
{
    if (!m_hasWidth)
        return {};
    std::int64_t height = laidOutHeight();
    if (m_laidOut < m_entries.size() && m_laidOut > 0) {
        // What is left is guessed from the height of what was laid out, character for
        // character, as the toolkit's editor guesses it; it settles as the rest is laid out.
        const QTextBlock frontier = document()->findBlockByNumber(int(m_laidOut));
        const double done = frontier.position();
        const double left = document()->characterCount() - done;
        if (done > 0)
            height += std::int64_t(double(height - m_top) * left / done);
    }
    height += m_bottom;
    return QSizeF(real(frameWidth()), real(height));
}

int FlowLayout::pageCount() const
{
    return 1;
}

QRectF FlowLayout::frameBoundingRect(QTextFrame *frame) const
{
    if (!m_hasWidth || frame != document()->rootFrame())
        return {};
    return QRectF(QPointF(0, 0), documentSize());
}

QRectF FlowLayout::blockBoundingRect(const QTextBlock &block) const
{
    if (!m_hasWidth || !block.isValid() || !block.isVisible())
        return {};
    const std::size_t index = std::size_t(block.blockNumber());
    if (index >= m_entries.size())
        return {};
    advance(-1, index, 0);
    place(block, index, topOf(index));
    const QTextLayout *layout = block.layout();
    QRectF rect = layout->boundingRect();
    rect.moveTopLeft(layout->position());
    return rect;
}

int FlowLayout::hitTest(const QPointF &point, Qt::HitTestAccuracy accuracy) const
{
    if (!m_hasWidth || m_entries.empty())
        return accuracy == Qt::ExactHit ? -1 : 0;
    const std::int64_t y = fixed(point.y());
    advance(y, 0, 0);
    const QPointF at(real(fixed(point.x())), real(y));

    // A paragraph's lines may reach below its space (a fixed line height); the first
    // paragraph that holds the point is the one hit, as in the toolkit's layout.
    std::size_t index = indexAt(y - reach);
    QTextBlock block = document()->findBlockByNumber(int(index));
    int position = block.position();
    Hit hit = Hit::Before;
    QTextLayout *hitLayout = nullptr;
    std::int64_t top = topOf(index);
    for (; block.isValid() && index < m_laidOut; block = block.next(), ++index) {
        top = place(block, index, top);
        int blockPosition = 0;
        const Hit blockHit = hitBlock(block, at, &blockPosition, &hitLayout, accuracy);
        if (blockHit >= Hit::Inside) {
            hit = blockHit;
            position = blockPosition;
            break;
        }
        if (blockHit == Hit::Before) {
            if (top > y + reach)
                break; // every later paragraph starts lower still
        } else if (blockPosition > position) {
            position = blockPosition;
            hit = blockHit;
        }
    }
    if (accuracy == Qt::ExactHit && hit < Hit::Exact)
        return -1;
    int lastPosition = document()->rootFrame()->lastPosition();
    if (hitLayout && !hitLayout->preeditAreaText().isEmpty())
        lastPosition += int(hitLayout->preeditAreaText().length());
    return std::clamp(position, 0, lastPosition);
}

void FlowLayout::resizeInlineObject(QTextInlineObject item, int posInDocument,
                                    const QTextFormat &format)
{
    const QTextCharFormat charFormat = format.toCharFormat();
    QTextObjectInterface *handler = handlerForObject(charFormat.objectType());
    if (!handler)
        return;
    const QSizeF size = handler->intrinsicSize(document(), posInDocument, format);
    item.setWidth(size.width());
    if (charFormat.verticalAlignment() == QTextCharFormat::AlignMiddle) {
        const QFontMetrics metrics(charFormat.font());
        const qreal halfX = metrics.xHeight() / 2.;
        item.setAscent((size.height() + halfX) / 2.);
        item.setDescent((size.height() - halfX) / 2.);
    } else {
        item.setDescent(0);
        item.setAscent(size.height());
    }
}

void FlowLayout::draw(QPainter *painter, const PaintContext &context)
{
    if (!m_hasWidth || m_entries.empty())
        return;
    const QRectF &clip = context.clip;
    if (clip.isValid())
        advance(fixed(clip.bottom()), 0, 0);
    else
        finishLayout();

    const QRectF frame(0, 0, real(frameWidth()), real(laidOutHeight() + m_bottom));
    if (clip.isValid() && (frame.top() > clip.bottom() || frame.bottom() < clip.top() ||
                           frame.left() > clip.right() || frame.right() < clip.left()))
        return;
    const QRectF clipRect = frame.adjusted(real(m_left), 0, -real(m_right), 0);

    // A line may reach above or below its paragraph's space (a fixed line height), so the
    // paragraphs a little way around the clip are offered too; each draws only if it shows.
    std::size_t index = clip.isValid() ? indexAt(fixed(clip.top()) - reach) : 0;
    const std::int64_t end = clip.isValid() ? fixed(clip.bottom()) + reach : LLONG_MAX;
    std::int64_t top = topOf(index);
    m_shownFrom = index;
    for (QTextBlock block = document()->findBlockByNumber(int(index));
         block.isValid() && index < m_laidOut && top <= end; block = block.next(), ++index) {
        top = place(block, index, top);
        drawBlock(painter, context, block, clipRect);
    }
    m_shownTo = index;
}

// The paragraphs last drawn get their new places at once after a change, before the next
// paint: assistive technology reads where the characters on screen are from them.
void FlowLayout::placeShown(std::size_t spare) const
{
    const std::size_t from = m_shownFrom > spare ? m_shownFrom - spare : 0;
    const std::size_t to = std::min(m_shownTo + spare, m_laidOut);
    if (from >= to)
        return;
    std::int64_t top = topOf(from);
    QTextBlock block = document()->findBlockByNumber(int(from));
    for (std::size_t index = from; index < to && block.isValid(); ++index, block = block.next())
        top = place(block, index, top);
}

void FlowLayout::drawBlock(QPainter *painter, const PaintContext &context, const QTextBlock &block,
                           const QRectF &clipRect) const
{
    const QTextLayout *layout = block.layout();
    const QRectF rect = layout->boundingRect().translated(layout->position());
    const QRectF &clip = context.clip;
    if (!block.isVisible() ||
        (clip.isValid() && (rect.bottom() < clip.y() || rect.top() > clip.bottom())))
        return;

    const QTextBlockFormat blockFormat = block.blockFormat();
    const QBrush background = blockFormat.background();
    if (background != Qt::NoBrush) {
        QRectF area = rect;
        if (document()->pageSize().width() <= 0)
            area.setRight(real(frameWidth() - m_right));
        if (!blockFormat.hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth))
            fillBackground(painter, area, background, rect.topLeft());
    }

    QList<QTextLayout::FormatRange> selections;
    const int blockPosition = block.position();
    const int blockLength = block.length();
    const QTextCharFormat *selectionFormat = nullptr;
    for (const Selection &range : context.selections) {
        const int start = range.cursor.selectionStart() - blockPosition;
        const int end = range.cursor.selectionEnd() - blockPosition;
        if (start < blockLength && end > 0 && end > start) {
            selections.append({start, end - start, range.format});
        } else if (!range.cursor.hasSelection() &&
                   range.format.hasProperty(QTextFormat::FullWidthSelection) &&
                   block.contains(range.cursor.position())) {
            // A whole-line selection needs only a position on its line.
            const QTextLine line =
                layout->lineForTextPosition(range.cursor.position() - blockPosition);
            QTextLayout::FormatRange whole{line.textStart(), line.textLength(), range.format};
            if (whole.start + whole.length == blockLength - 1)
                ++whole.length; // with the paragraph's end
            selections.append(whole);
        }
        if (start < 0 && end >= 1)
            selectionFormat = &range.format;
    }

    const QTextObject *object = document()->objectForFormat(blockFormat);
    if (object && object->format().toListFormat().style() != QTextListFormat::ListStyleUndefined)
        drawListItem(painter, context, block, selectionFormat);

    const QPen oldPen = painter->pen();
    painter->setPen(context.palette.color(QPalette::Text));
    layout->draw(painter, QPointF(), selections, clip.isValid() ? (clip & clipRect) : clipRect);

    if ((context.cursorPosition >= blockPosition &&
         context.cursorPosition < blockPosition + blockLength) ||
        (context.cursorPosition < -1 && !layout->preeditAreaText().isEmpty())) {
        int cursor = context.cursorPosition;
        if (cursor < -1)
            cursor = layout->preeditAreaPosition() - (cursor + 2);
        else
            cursor -= blockPosition;
        layout->drawCursor(painter, QPointF(), cursor, m_cursorWidth);
    }

    if (blockFormat.hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth)) {
        const qreal width =
            blockFormat.lengthProperty(QTextFormat::BlockTrailingHorizontalRulerWidth)
                .value(rect.width());
        // A rule with a background takes its colour; the rest of the paragraph is not filled.
        painter->setPen(blockFormat.hasProperty(QTextFormat::BackgroundBrush)
                            ? blockFormat.background().color()
                            : context.palette.color(QPalette::Dark));
        qreal y = rect.bottom();
        if (block.length() == 1)
            y = rect.top() + rect.height() / 2;
        const qreal middle = rect.left() + rect.width() / 2;
        painter->drawLine(QLineF(middle - width / 2, y, middle + width / 2, y));
    }
    painter->setPen(oldPen);
}

void FlowLayout::drawListItem(QPainter *painter, const PaintContext &context,
                              const QTextBlock &block, const QTextCharFormat *selectionFormat) const
{
    const QTextBlockFormat blockFormat = block.blockFormat();
    const QTextCharFormat charFormat = block.charFormat();
    QFont font(charFormat.font());
    if (paintDevice())
        font = QFont(font, paintDevice());
    const QFontMetrics metrics(font);
    QTextObject *const object = document()->objectForFormat(blockFormat);
    int style = object->format().toListFormat().style();
    if (blockFormat.hasProperty(QTextFormat::ListStyle))
        style = QTextListFormat::Style(blockFormat.intProperty(QTextFormat::ListStyle));

    const QTextLayout *layout = block.layout();
    if (layout->lineCount() == 0)
        return;
    const QTextLine firstLine = layout->lineAt(0);
    QPointF pos = layout->position().toPoint();
    const Qt::LayoutDirection direction = block.textDirection();
    {
        const QRectF textRect = firstLine.naturalTextRect();
        pos += textRect.topLeft().toPoint();
        if (direction == Qt::RightToLeft)
            pos.rx() += textRect.width();
    }

    QString itemText;
    QSizeF size;
    switch (style) {
    case QTextListFormat::ListDecimal:
    case QTextListFormat::ListLowerAlpha:
    case QTextListFormat::ListUpperAlpha:
    case QTextListFormat::ListLowerRoman:
    case QTextListFormat::ListUpperRoman:
        itemText = static_cast<QTextList *>(object)->itemText(block);
        size.setWidth(metrics.horizontalAdvance(itemText));
        size.setHeight(metrics.height());
        break;
    case QTextListFormat::ListSquare:
    case QTextListFormat::ListCircle:
    case QTextListFormat::ListDisc:
        size.setWidth(metrics.lineSpacing() / 3);
        size.setHeight(size.width());
        break;
    default:
        return;
    }

    QRectF r(pos, size);
    qreal xoff = metrics.horizontalAdvance(QLatin1Char(' '));
    if (direction == Qt::LeftToRight)
        xoff = -xoff - size.width();
    r.translate(xoff, (metrics.height() / 2) - (size.height() / 2));

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const bool marker = blockFormat.marker() != QTextBlockFormat::MarkerType::NoMarker;
    if (selectionFormat) {
        painter->setPen(QPen(selectionFormat->foreground(), 0));
        if (!marker)
            painter->fillRect(r, selectionFormat->background());
    } else {
        QBrush foreground = charFormat.foreground();
        if (foreground == Qt::NoBrush)
            foreground = context.palette.text();
        painter->setPen(QPen(foreground, 0));
    }
    const QBrush brush = context.palette.brush(QPalette::Text);
    if (marker) {
        // A check box instead of the label, crossed when checked.
        const int adjust = metrics.lineSpacing() / 6;
        r.adjust(-adjust, 0, -adjust, 0);
        const QRectF outer = r.adjusted(-adjust, -adjust, adjust, adjust);
        if (selectionFormat)
            painter->fillRect(outer, selectionFormat->background());
        if (blockFormat.marker() == QTextBlockFormat::MarkerType::Checked) {
            painter->setPen(QPen(painter->pen().color(), 2));
            painter->drawLine(r.topLeft(), r.bottomRight());
            painter->drawLine(r.topRight(), r.bottomLeft());
            painter->setPen(QPen(painter->pen().color(), 0));
        }
        painter->drawRect(outer);
    }
    switch (style) {
    case QTextListFormat::ListSquare:
        if (!marker)
            painter->fillRect(r, brush);
        break;
    case QTextListFormat::ListCircle:
        if (!marker) {
            painter->setPen(QPen(brush, 0));
            painter->drawEllipse(r.translated(0.5, 0.5)); // on the pixel grid, sharper
        }
        break;
    case QTextListFormat::ListDisc:
        if (!marker) {
            painter->setBrush(brush);
            painter->setPen(Qt::NoPen);
            painter->drawEllipse(r);
        }
        break;
    default: {
        QTextLayout label(itemText, font, paintDevice());
        label.setCacheEnabled(true);
        QTextOption option(Qt::AlignLeft | Qt::AlignAbsolute);
        option.setTextDirection(direction);
        label.setTextOption(option);
        label.beginLayout();
        QTextLine line = label.createLine();
        if (line.isValid())
            line.setLeadingIncluded(true);
        label.endLayout();
        label.draw(painter, QPointF(r.left(), pos.y()));
        break;
    }
    }
    painter->restore();
}
