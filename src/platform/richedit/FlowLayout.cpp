#include "FlowLayout.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QPainter>
#include <QScreen>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextList>
#include <QTextTable>
#include <QTimerEvent>

#include <algorithm>
#include <climits>
#include <cstdlib>

using flow::fixed;
using flow::Hit;
using flow::real;

namespace {

Q_LOGGING_CATEGORY(lcLayout, "tinora.editor.layout", QtInfoMsg)

// Blocks per sum: a change re-adds one run, a position adds the sums before it.
constexpr std::size_t chunkSize = 128;
// What a change lays out at once; one that touches more blocks is laid out from the timer
// like a new width.
constexpr std::size_t largestChange = 2000;
// What is laid out before the first paint after a new width, and in one timer slice.
constexpr std::int64_t firstHeight = 2000 * 64;
constexpr qint64 sliceNs = 2'000'000;
// How far a paragraph's lines are looked for outside its own space.
constexpr std::int64_t reach = 2000 * 64;

void fillBackground(QPainter *painter, const QRectF &rect, const QBrush &brush,
                    const QPointF &origin)
{
    painter->save();
    painter->setBrushOrigin(origin);
    painter->fillRect(rect, brush);
    painter->restore();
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

bool isRule(const QTextBlockFormat &format)
{
    return format.hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth);
}

} // namespace

FlowLayout::FlowLayout(QTextDocument *document) : QAbstractTextDocumentLayout(document)
{
    if (QObject *pictures = pictureHandler())
        registerHandler(QTextFormat::ImageObject, pictures);
}

FlowLayout::~FlowLayout() = default;

bool FlowLayout::suits(const QTextDocument &document)
{
    const QTextFrame *root = document.rootFrame();
    const QTextFrameFormat format = root->frameFormat();
    if (format.border() != 0 || format.padding() != 0 || format.background().style() != Qt::NoBrush)
        return false;
    const QList<QTextFrame *> frames = root->childFrames();
    return std::all_of(frames.begin(), frames.end(), [](const QTextFrame *frame) {
        const auto *table = qobject_cast<const QTextTable *>(frame);
        return table && flow::TableLayout::suits(*table);
    });
}

bool FlowLayout::isLaidOutWhole() const
{
    return m_laidOut == m_entries.size() &&
           std::none_of(m_dirtyTables.begin(), m_dirtyTables.end(),
                        [](const QPointer<QTextTable> &table) { return !table.isNull(); });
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

flow::LineBreaker FlowLayout::lines() const
{
    return flow::LineBreaker(*document(), deviceScale());
}

bool FlowLayout::hasTables() const
{
    return !document()->rootFrame()->childFrames().isEmpty();
}

// The table of the page that holds the block, if any (a table in a cell, which this layout
// hands to the toolkit's, counts as its outer table meanwhile).
QTextTable *FlowLayout::tableAt(const QTextBlock &block) const
{
    const QTextFrame *root = document()->rootFrame();
    QTextFrame *frame = QTextCursor(block).currentFrame();
    while (frame && frame->parentFrame() && frame->parentFrame() != root)
        frame = frame->parentFrame();
    return frame == root ? nullptr : qobject_cast<QTextTable *>(frame);
}

// The first and the last block of the table's cells.
std::pair<std::size_t, std::size_t> FlowLayout::blocksOf(const QTextTable &table) const
{
    const QTextDocument *doc = document();
    return {std::size_t(doc->findBlock(table.firstPosition()).blockNumber()),
            std::size_t(doc->findBlock(table.lastPosition()).blockNumber())};
}

std::optional<FlowLayout::PlacedTable> FlowLayout::placedTableAt(const QTextBlock &block) const
{
    QTextTable *table = tableAt(block);
    const flow::TableLayout *layout = table ? tableLayout(table) : nullptr;
    if (!layout)
        return std::nullopt;
    const auto [first, last] = blocksOf(*table);
    return PlacedTable{table, layout, first, last, topOf(first)};
}

flow::TableLayout *FlowLayout::tableLayout(const QTextTable *table) const
{
    const auto found = m_tables.find(table);
    if (found == m_tables.end())
        return nullptr;
    if (found->second.table.isNull()) { // a table that went, and another in its place
        m_tables.erase(found);
        return nullptr;
    }
    return &found->second.layout;
}

void FlowLayout::askForTheToolkit()
{
    if (m_framesReported)
        return;
    m_framesReported = true;
    QMetaObject::invokeMethod(
        this, [this] { emit framesAppeared(); }, Qt::QueuedConnection);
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
    if (!m_framesReported && !suits(*doc))
        askForTheToolkit();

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
    auto first = std::int64_t(firstBlock.blockNumber());
    auto lastNew = std::int64_t(lastBlock.blockNumber());
    const std::int64_t grown = std::int64_t(count) - std::int64_t(m_entries.size());
    std::int64_t lastOld = lastNew - grown;
    if (!firstBlock.isValid() || lastOld + 1 < first || lastOld >= std::int64_t(m_entries.size())) {
        relayoutAll();
        return;
    }

    // A change inside one table lays out that table; one that reaches in or out of tables
    // lays them out whole.
    if (hasTables()) {
        QTextTable *startTable = tableAt(firstBlock);
        QTextTable *endTable = tableAt(lastBlock);
        if (startTable && startTable == endTable &&
            changeInTable(startTable, from, charsAdded, std::size_t(first), std::size_t(lastOld),
                          std::size_t(lastNew)))
            return;
        if (startTable)
            first = std::int64_t(blocksOf(*startTable).first);
        if (endTable) {
            lastNew = std::int64_t(blocksOf(*endTable).second);
            lastOld = lastNew - grown;
        }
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
    // When what follows the change kept its place, only the changed blocks are painted.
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

// A change within the cells of one table. Text typed or deleted in one cell lays out that
// cell again; any other change (rows, merged cells, formats) lays out the table whole when it
// is next drawn or asked for, and keeps its height meanwhile. False when the change is for
// the general way (a table being laid out for the first time).
bool FlowLayout::changeInTable(QTextTable *table, int from, int charsAdded, std::size_t first,
                               std::size_t lastOld, std::size_t lastNew)
{
    const auto [begin, end] = blocksOf(*table);
    flow::TableLayout *layout = tableLayout(table);
    const bool laidOut = lastOld < m_laidOut;
    if (laidOut && !layout)
        return false;

    m_entries.erase(m_entries.begin() + std::ptrdiff_t(first),
                    m_entries.begin() + std::ptrdiff_t(lastOld) + 1);
    m_entries.insert(m_entries.begin() + std::ptrdiff_t(first), lastNew - first + 1,
                     Entry{0, 0, 0, Kind::InTable});
    touch(first);
    if (!laidOut) {
        if (first < m_laidOut)
            m_laidOut = std::min(m_laidOut, begin);
        reportSize();
        return true;
    }
    m_laidOut = m_laidOut + lastNew - lastOld;

    const QTextTableCell cell = table->cellAt(from);
    const QTextTableCell endCell = table->cellAt(from + charsAdded);
    const bool oneCell = cell.isValid() && endCell.isValid() && cell.row() == endCell.row() &&
                         cell.column() == endCell.column();
    if (layout->dirty || !oneCell || !layout->layOutCell(*table, cell, lines())) {
        if (!layout->dirty) {
            layout->dirty = true;
            m_dirtyTables.emplace_back(table);
        }
        m_restTimer.start(0, this);
    }
    Entry &carrier = m_entries[end];
    carrier.height = layout->height();
    carrier.width = std::int32_t(layout->width());
    touch(end);

    placeShown(lastNew - lastOld + 1);
    emit update(QRectF(0, real(topOf(begin)), qreal(INT_MAX), qreal(INT_MAX)));
    reportSize();
    return true;
}

// A new width, new frame margins or a new document: all is laid out again, the top now and
// the rest from the timer.
void FlowLayout::relayoutAll()
{
    m_entries.assign(std::size_t(document()->blockCount()), Entry{});
    m_laidOut = 0;
    m_sumsValidTo = 0;
    m_tables.clear();
    m_dirtyTables.clear();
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
    layOutDirtyTables();
    advance(LLONG_MAX, 0, sliceNs);
    if (m_laidOut >= m_entries.size())
        m_restTimer.stop();
    reportSize();
}

void FlowLayout::finishLayout() const
{
    layOutDirtyTables();
    if (m_hasWidth && m_laidOut < m_entries.size()) {
        advance(LLONG_MAX, 0, 0);
        const_cast<FlowLayout *>(this)->m_restTimer.stop();
    }
    reportSize();
}

void FlowLayout::reportSize() const
{
    const QSizeF size = documentSize();
    if (size != m_reportedSize) {
        m_reportedSize = size;
        emit const_cast<FlowLayout *>(this)->documentSizeChanged(size);
    }
}

// Tables changed other than by text in one cell are laid out whole before anything is drawn,
// hit or measured.
void FlowLayout::layOutDirtyTables() const
{
    if (m_dirtyTables.empty())
        return;
    std::vector<QPointer<QTextTable>> dirty;
    dirty.swap(m_dirtyTables);
    for (const QPointer<QTextTable> &table : dirty) {
        if (!table)
            continue;
        const auto [first, last] = blocksOf(*table);
        if (last < m_laidOut)
            const_cast<FlowLayout *>(this)->layOutTable(*table, first, last);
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
    // The block after the change is laid out too: the space above it, and whether it is hidden
    // at a table's edge, follow from the one before it.
    std::size_t until = last;
    const QTextBlock next = document()->findBlockByNumber(int(last + 1));
    if (last + 1 < m_laidOut && next.isValid() && (!hasTables() || !tableAt(next)))
        until = last + 1;
    layOutRun(first, [until](std::size_t index, std::int64_t) { return index <= until; });
}

// Lays out blocks one after the other from first on, while more(index, top) holds for the
// next one (a table counts as one, at its first block); returns the index after the last
// one laid out.
template <typename More> std::size_t FlowLayout::layOutRun(std::size_t first, More more)
{
    const bool tables = hasTables();
    std::int64_t top = topOf(first);
    QTextBlock block = document()->findBlockByNumber(int(first));
    std::size_t index = first;
    while (index < m_entries.size() && block.isValid() && more(index, top)) {
        if (QTextTable *table = tables ? tableAt(block) : nullptr) {
            const std::size_t last = blocksOf(*table).second;
            layOutTable(*table, index, last);
            top += m_entries[last].height;
            index = last + 1;
            block = document()->findBlockByNumber(int(index));
            continue;
        }
        layOutParagraph(block, index, top, tables);
        top += m_entries[index].margin + m_entries[index].height;
        block = block.next();
        ++index;
    }
    return index;
}

// Lays the paragraph out at the page's left edge, with its space starting at top, and hides
// an empty one at the edge of a table next to it as the toolkit's layout does.
void FlowLayout::layOutParagraph(const QTextBlock &block, std::size_t index, std::int64_t top,
                                 bool tables)
{
    Entry &entry = m_entries[index];
    entry = Entry{};
    touch(index);
    const QTextBlock before = block.previous();
    const QTextTable *tableBefore = tables && before.isValid() ? tableAt(before) : nullptr;
    QTextBlockFormat previousFormat;
    const bool afterParagraph = before.isValid() && !tableBefore;
    if (afterParagraph)
        previousFormat = before.blockFormat();
    const flow::Lines laid = lines().layOut(block, m_left, m_width - m_right, top,
                                            afterParagraph ? &previousFormat : nullptr,
                                            document()->defaultTextOption().wrapMode());
    entry.margin = std::int32_t(laid.margin);
    entry.height = laid.height;
    entry.width = std::int32_t(laid.width);
    if (!tables || !block.isVisible())
        return;

    const QTextBlockFormat format = block.blockFormat();
    const QTextBlock next = block.next();
    const QTextTable *tableAfter = next.isValid() ? tableAt(next) : nullptr;
    if (tableAfter && block.length() == 1 && !isRule(format) &&
        !format.hasProperty(QTextFormat::BackgroundBrush) &&
        tableAfter->firstPosition() == block.position() + 1) {
        entry.kind = Kind::BeforeTable;
        const qreal above =
            qMax(afterParagraph ? previousFormat.bottomMargin() : 0.0, format.topMargin());
        entry.height = fixed(above) - entry.margin;
    } else if (tableBefore && tableBefore->lastPosition() == block.position() - 1) {
        QTextLayout *layout = block.layout();
        if (block.length() == 1) {
            entry.kind = Kind::AfterTable;
            entry.margin = 0;
            entry.height = 0;
        } else if (block.text().at(0) == QChar::LineSeparator && layout->lineCount() > 0) {
            entry.kind = Kind::LineAfterTable;
            entry.height -= fixed(layout->lineAt(0).height());
            const flow::TableLayout *table = tableLayout(tableBefore);
            const std::int64_t right = table ? table->x() + table->width() : m_left;
            layout->lineAt(0).setPosition(QPointF(real(right - m_left), 0));
        }
    }
}

// Lays the whole table out; its blocks are laid out, and the last one carries its height.
void FlowLayout::layOutTable(QTextTable &table, std::size_t first, std::size_t last)
{
    auto found = m_tables.find(&table);
    if (found != m_tables.end() && found->second.table.isNull())
        found->second = Table{};
    Table &entry = m_tables[&table];
    entry.table = &table;
    QElapsedTimer clock;
    clock.start();
    const bool suits = flow::TableLayout::suits(table);
    const bool drawable = entry.layout.layOut(table, lines(), m_left, m_width - m_right);
    qCDebug(lcLayout) << "a table of" << table.rows() << "rows laid out in"
                      << clock.nsecsElapsed() / 1000 << "us";
    if (!suits || !drawable) {
        qCInfo(lcLayout) << "A table with columns, borders or frames the editor's layout does "
                            "not lay out: it asks for the toolkit's layout";
        askForTheToolkit();
    }
    for (std::size_t i = first; i < last && i < m_entries.size(); ++i)
        m_entries[i] = Entry{0, 0, 0, Kind::InTable};
    if (last < m_entries.size()) {
        m_entries[last] =
            Entry{entry.layout.height(), 0, std::int32_t(entry.layout.width()), Kind::InTable};
    }
    touch(first);
    // A paragraph after it that starts with a line break has that line at the table's corner.
    const std::size_t next = last + 1;
    if (next < m_laidOut && next < m_entries.size() && m_entries[next].kind == Kind::LineAfterTable)
        layOutParagraph(document()->findBlockByNumber(int(next)), next, 0, true);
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
            width = std::max<std::int64_t>(width, m_entries[i].width);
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

// The page width, or wider where a line's text or a table reaches further.
std::int64_t FlowLayout::frameWidth() const
{
    return std::max(m_width, widest() + m_left + m_right);
}

// Gives a laid-out paragraph its place, below the space the blocks before it take up (top):
// the one place where positions are kept up to date. The paragraphs of a table's cells keep
// places relative to their cell.
std::int64_t FlowLayout::place(const QTextBlock &block, std::size_t index, std::int64_t top) const
{
    const Entry &entry = m_entries[index];
    QTextLayout *layout = block.layout();
    switch (entry.kind) {
    case Kind::AfterTable: {
        const flow::TableLayout *table = tableLayout(tableAt(block.previous()));
        const std::int64_t right = table ? table->x() + table->width() : m_left;
        layout->setPosition(QPointF(real(right), real(top) - layout->boundingRect().height()));
        break;
    }
    case Kind::LineAfterTable:
        layout->setPosition(
            QPointF(real(m_left), real(top + entry.margin - fixed(layout->lineAt(0).height()))));
        break;
    case Kind::InTable:
        break;
    default:
        layout->setPosition(QPointF(real(m_left), real(top + entry.margin)));
        break;
    }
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
    if (!m_hasWidth || !frame)
        return {};
    if (frame == document()->rootFrame())
        return QRectF(QPointF(0, 0), documentSize());
    const auto *table = qobject_cast<QTextTable *>(frame);
    if (!table)
        return {};
    layOutDirtyTables();
    const auto [first, last] = blocksOf(*table);
    advance(-1, last, 0);
    const flow::TableLayout *layout = tableLayout(table);
    if (!layout)
        return {};
    // The toolkit's layout counts the first cell's corner in too (its editor repaints that
    // rectangle when a selection of cells changes): so does this one.
    const QPointF corner(real(layout->x()), real(topOf(first)));
    return QRectF(corner + layout->cellOrigin(table->cellAt(table->firstPosition())),
                  QSizeF(real(layout->width()), real(layout->height())));
}

QRectF FlowLayout::blockBoundingRect(const QTextBlock &block) const
{
    if (!m_hasWidth || !block.isValid() || !block.isVisible())
        return {};
    const std::size_t index = std::size_t(block.blockNumber());
    if (index >= m_entries.size())
        return {};
    layOutDirtyTables();
    advance(-1, index, 0);
    if (index >= m_laidOut)
        return {};
    const QTextLayout *layout = block.layout();
    QPointF offset;
    if (m_entries[index].kind == Kind::InTable) {
        const std::optional<PlacedTable> placed = placedTableAt(block);
        if (!placed)
            return {};
        offset = QPointF(real(placed->layout->x()), real(placed->top)) +
                 placed->layout->cellOrigin(placed->table->cellAt(block.position()));
    } else {
        place(block, index, topOf(index));
    }
    QRectF rect = layout->boundingRect();
    rect.moveTopLeft(layout->position() + offset);
    return rect;
}

int FlowLayout::hitTest(const QPointF &point, Qt::HitTestAccuracy accuracy) const
{
    if (!m_hasWidth || m_entries.empty())
        return accuracy == Qt::ExactHit ? -1 : 0;
    layOutDirtyTables();
    const std::int64_t y = fixed(point.y());
    advance(y, 0, 0);
    const QPointF at(real(fixed(point.x())), real(y));

    // A paragraph's lines may reach below its space (a fixed line height); the first block
    // that holds the point is the one hit, as in the toolkit's layout.
    std::size_t index = indexAt(y - reach);
    QTextBlock block = document()->findBlockByNumber(int(index));
    QTextTable *startTable =
        index < m_laidOut && m_entries[index].kind == Kind::InTable ? tableAt(block) : nullptr;
    int position = startTable ? startTable->firstPosition() : block.position();
    Hit hit = Hit::Before;
    QTextLayout *hitLayout = nullptr;
    std::int64_t top = topOf(index);
    while (block.isValid() && index < m_laidOut) {
        int itemPosition = 0;
        Hit itemHit = Hit::Before;
        std::int64_t itemTop = top;
        std::size_t last = index;
        if (m_entries[index].kind == Kind::InTable) {
            const std::optional<PlacedTable> placed = placedTableAt(block);
            if (!placed)
                break;
            const QTextTable &table = *placed->table;
            const flow::TableLayout &layout = *placed->layout;
            last = placed->last;
            itemTop = placed->top;
            const std::int64_t x = fixed(at.x()) - layout.x();
            const std::int64_t ty = y - itemTop;
            if (ty < 0 || x < 0) {
                itemPosition = table.firstPosition() - 1;
            } else if (ty > layout.height() || x > layout.width()) {
                itemPosition = table.lastPosition() + 1;
                itemHit = Hit::After;
            } else {
                itemHit = layout.hit(table, QPointF(real(x), real(ty)), &itemPosition, &hitLayout,
                                     accuracy);
            }
            top = itemTop + m_entries[last].height;
        } else {
            top = place(block, index, top);
            itemHit = flow::hitBlock(block, at, &itemPosition, &hitLayout, accuracy);
        }
        if (itemHit >= Hit::Inside) {
            if (m_entries[index].kind != Kind::BeforeTable) {
                hit = itemHit;
                position = itemPosition;
                break;
            }
        } else if (itemHit == Hit::Before && itemPosition < position) {
            position = itemPosition;
            hit = itemHit;
        } else if (itemHit == Hit::After && itemPosition > position) {
            position = itemPosition;
            hit = itemHit;
        }
        if (itemHit == Hit::Before && itemTop > y + reach)
            break; // every later block starts lower still
        const bool wasTable = m_entries[index].kind == Kind::InTable;
        index = last + 1;
        block = wasTable ? document()->findBlockByNumber(int(index)) : block.next();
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
    layOutDirtyTables();
    const QRectF &clip = context.clip;
    if (clip.isValid())
        advance(fixed(clip.bottom()), 0, 0);
    else
        finishLayout();

    const QRectF frame(0, 0, real(frameWidth()), real(laidOutHeight() + m_bottom));
    if (clip.isValid() && (frame.top() > clip.bottom() || frame.bottom() < clip.top() ||
                           frame.left() > clip.right() || frame.right() < clip.left()))
        return;
    m_clipRect = frame.adjusted(real(m_left), 0, -real(m_right), 0);
    const flow::TableLayout::DrawBlock drawCellBlock =
        [this, painter](const QTextBlock &block, const PaintContext &cellContext,
                        const QPointF &offset) {
            drawBlock(painter, cellContext, block, offset, false, true);
        };

    // A line may reach above or below its paragraph's space (a fixed line height), so the
    // paragraphs a little way around the clip are offered too; each draws only if it shows.
    std::size_t index = clip.isValid() ? indexAt(fixed(clip.top()) - reach) : 0;
    const std::int64_t end = clip.isValid() ? fixed(clip.bottom()) + reach : LLONG_MAX;
    std::int64_t top = topOf(index);
    m_shownFrom = index;
    QTextBlock hiddenCaret; // an empty paragraph under a table's edge with the caret in it
    for (QTextBlock block = document()->findBlockByNumber(int(index));
         block.isValid() && index < m_laidOut && top <= end;) {
        const Entry &entry = m_entries[index];
        if (entry.kind == Kind::InTable) {
            const std::optional<PlacedTable> placed = placedTableAt(block);
            if (!placed)
                break;
            placed->layout->draw(painter, context, *placed->table,
                                 QPointF(real(placed->layout->x()), real(placed->top)),
                                 drawCellBlock);
            const std::size_t first = placed->first;
            if (first > 0 && m_entries[first - 1].kind == Kind::BeforeTable) {
                const QTextBlock before = document()->findBlockByNumber(int(first - 1));
                if (before.contains(context.cursorPosition))
                    hiddenCaret = before;
            }
            top = placed->top + m_entries[placed->last].height;
            index = placed->last + 1;
            block = document()->findBlockByNumber(int(index));
            continue;
        }
        top = place(block, index, top);
        if (entry.kind == Kind::AfterTable && !context.selections.isEmpty()) {
            PaintContext unselected = context;
            unselected.selections.clear();
            drawBlock(painter, unselected, block, QPointF(), true, true);
        } else {
            drawBlock(painter, context, block, QPointF(), true, entry.kind != Kind::BeforeTable);
        }
        block = block.next();
        ++index;
    }
    m_shownTo = index;
    // Drawn after the table, which would cover it.
    if (hiddenCaret.isValid()) {
        const QPen pen = painter->pen();
        painter->setPen(context.palette.color(QPalette::Text));
        hiddenCaret.layout()->drawCursor(
            painter, QPointF(), context.cursorPosition - hiddenCaret.position(), m_cursorWidth);
        painter->setPen(pen);
    }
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
    for (std::size_t index = from; index < to && block.isValid();) {
        if (m_entries[index].kind == Kind::InTable) {
            const QTextTable *table = tableAt(block);
            if (!table)
                break;
            const auto [first, last] = blocksOf(*table);
            top = topOf(last + 1);
            index = last + 1;
            block = document()->findBlockByNumber(int(index));
            continue;
        }
        top = place(block, index, top);
        block = block.next();
        ++index;
    }
}

// Draws the paragraph with its layout's position counted from offset: (0, 0) on the page, a
// cell's corner in a table.
void FlowLayout::drawBlock(QPainter *painter, const PaintContext &context, const QTextBlock &block,
                           const QPointF &offset, bool inRoot, bool withCursor) const
{
    const QTextLayout *layout = block.layout();
    const QRectF rect = layout->boundingRect().translated(offset + layout->position());
    const QRectF &clip = context.clip;
    if (!block.isVisible() ||
        (clip.isValid() && (rect.bottom() < clip.y() || rect.top() > clip.bottom())))
        return;

    const QTextBlockFormat blockFormat = block.blockFormat();
    const QBrush background = blockFormat.background();
    if (background != Qt::NoBrush) {
        QRectF area = rect;
        if (inRoot && document()->pageSize().width() <= 0)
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
        drawListItem(painter, context, block, offset, selectionFormat);

    const QPen oldPen = painter->pen();
    painter->setPen(context.palette.color(QPalette::Text));
    layout->draw(painter, offset, selections, clip.isValid() ? (clip & m_clipRect) : m_clipRect);

    if (withCursor && ((context.cursorPosition >= blockPosition &&
                        context.cursorPosition < blockPosition + blockLength) ||
                       (context.cursorPosition < -1 && !layout->preeditAreaText().isEmpty()))) {
        int cursor = context.cursorPosition;
        if (cursor < -1)
            cursor = layout->preeditAreaPosition() - (cursor + 2);
        else
            cursor -= blockPosition;
        layout->drawCursor(painter, offset, cursor, m_cursorWidth);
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
                              const QTextBlock &block, const QPointF &offset,
                              const QTextCharFormat *selectionFormat) const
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
    QPointF pos = (offset + layout->position()).toPoint();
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
