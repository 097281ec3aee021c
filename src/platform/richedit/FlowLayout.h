#pragma once

#include "FlowParagraph.h"
#include "FlowTable.h"

#include <QAbstractTextDocumentLayout>
#include <QBasicTimer>
#include <QPointer>
#include <QTextBlockFormat>

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

class QTextLayout;
class QTextTable;

// Lays out a document of paragraphs and tables to the same pixels as the toolkit's own
// document layout, but keeps each paragraph's height in a list with sums for every run of
// paragraphs, instead of a position stored in each paragraph. A change lays out the
// paragraphs it touched, and those below move by a sum, never by being visited: the work of a
// keystroke depends on its paragraph, not on the length of the document. A table is one item
// of the list, as high as its rows; typing in a cell lays out that cell and its row again.
// A laid-out paragraph's position is brought up to date whenever it is drawn, hit or asked
// for.
//
// Lengths are kept in 64ths of a pixel and rounded as the toolkit rounds them, so that the
// paragraphs land on the same pixels; they are summed in 64 bits, so there is no height
// where the layout stops. A document that gets a frame this layout cannot lay out (a table of
// columns without fixed widths, a frame in a cell) is not laid out any more: the layout asks
// for the toolkit's one in framesAppeared().
class FlowLayout : public QAbstractTextDocumentLayout {
    Q_OBJECT
    Q_PROPERTY(int cursorWidth READ cursorWidth WRITE setCursorWidth)

public:
    explicit FlowLayout(QTextDocument *document);
    ~FlowLayout() override;

    // Whether the document is one this layout can lay out: a root frame without border,
    // padding or background, and no frame in it but tables of fixed column widths.
    static bool suits(const QTextDocument &document);

    void draw(QPainter *painter, const PaintContext &context) override;
    int hitTest(const QPointF &point, Qt::HitTestAccuracy accuracy) const override;
    int pageCount() const override;
    // The laid-out height, and for what is still to be laid out an estimate from the
    // characters left; finishLayout() makes it exact.
    QSizeF documentSize() const override;
    QRectF frameBoundingRect(QTextFrame *frame) const override;
    QRectF blockBoundingRect(const QTextBlock &block) const override;

    int cursorWidth() const { return m_cursorWidth; }
    void setCursorWidth(int width) { m_cursorWidth = width; }

    // Lays out all of the document now, rather than slice by slice from a timer.
    void finishLayout() const;
    bool isLaidOutWhole() const;

Q_SIGNALS:
    // The document now has a frame this layout cannot lay out. Sent once, queued.
    void framesAppeared();

protected:
    void documentChanged(int from, int charsRemoved, int charsAdded) override;
    void resizeInlineObject(QTextInlineObject item, int posInDocument,
                            const QTextFormat &format) override;
    void timerEvent(QTimerEvent *event) override;

private:
    // What a block of the document is in the flow of the page.
    enum class Kind : std::uint8_t {
        Paragraph,
        BeforeTable,    // an empty paragraph just before a table, hidden under its edge
        AfterTable,     // an empty paragraph just after a table, hidden at its corner
        LineAfterTable, // a paragraph after a table that starts with a line break
        InTable,        // a paragraph in a cell; the table's last one carries its height
    };
    // One block: the space above it and its own height (in 64ths of a pixel), and how far
    // right its text (or its table) reaches from the left edge of the text area.
    struct Entry {
        std::int64_t height = 0;
        std::int32_t margin = 0;
        std::int32_t width = 0;
        Kind kind = Kind::Paragraph;
    };
    struct Table {
        QPointer<QTextTable> table;
        flow::TableLayout layout;
    };

    bool readFrame();
    void relayoutAll();
    bool changeInTable(QTextTable *table, int from, int charsAdded, std::size_t first,
                       std::size_t lastOld, std::size_t lastNew);
    void dropLayoutFrom(std::size_t index);
    void layOutBlocks(std::size_t first, std::size_t last);
    template <typename More> std::size_t layOutRun(std::size_t first, More more);
    void layOutParagraph(const QTextBlock &block, std::size_t index, std::int64_t top, bool tables);
    void layOutTable(QTextTable &table, std::size_t first, std::size_t last);
    void layOutDirtyTables() const;
    void advance(std::int64_t untilY, std::size_t untilIndex, qint64 budgetNs) const;
    void scheduleRest();
    void reportSize() const;
    void askForTheToolkit();

    // A laid-out table of the page: its blocks, and the top of its space.
    struct PlacedTable {
        QTextTable *table = nullptr;
        const flow::TableLayout *layout = nullptr;
        std::size_t first = 0;
        std::size_t last = 0;
        std::int64_t top = 0;
    };
    std::optional<PlacedTable> placedTableAt(const QTextBlock &block) const;
    QTextTable *tableAt(const QTextBlock &block) const;
    std::pair<std::size_t, std::size_t> blocksOf(const QTextTable &table) const;
    flow::TableLayout *tableLayout(const QTextTable *table) const;
    bool hasTables() const;
    flow::LineBreaker lines() const;
    qreal deviceScale() const;

    // Sums
    void touch(std::size_t index);
    void updateSums() const;
    std::int64_t topOf(std::size_t index) const; // the top of the block's own space
    std::size_t indexAt(std::int64_t y) const;   // the laid-out block whose space holds y
    std::int64_t laidOutHeight() const;
    std::int64_t widest() const;
    std::int64_t frameWidth() const;
    std::int64_t place(const QTextBlock &block, std::size_t index, std::int64_t top) const;
    void placeShown(std::size_t spare) const;

    void drawBlock(QPainter *painter, const PaintContext &context, const QTextBlock &block,
                   const QPointF &offset, bool inRoot, bool withCursor) const;
    void drawListItem(QPainter *painter, const PaintContext &context, const QTextBlock &block,
                      const QPointF &offset, const QTextCharFormat *selectionFormat) const;

    mutable std::vector<Entry> m_entries; // one per block of the document, in order
    mutable std::vector<std::int64_t> m_chunkSums;
    mutable std::vector<std::int64_t> m_chunkWidths;
    mutable std::size_t m_sumsValidTo = 0; // chunks before this one have their sums
    mutable std::size_t m_laidOut = 0;     // blocks before this one are laid out
    mutable QBasicTimer m_restTimer;
    mutable std::unordered_map<const QTextTable *, Table> m_tables;
    mutable std::vector<QPointer<QTextTable>> m_dirtyTables; // to lay out whole again

    // The root frame, from its format and the page width.
    bool m_hasWidth = false;
    std::int64_t m_width = 0;
    std::int64_t m_top = 0;
    std::int64_t m_bottom = 0;
    std::int64_t m_left = 0;
    std::int64_t m_right = 0;

    mutable QSizeF m_reportedSize;
    mutable QRectF m_clipRect;           // the page's text area, which paragraphs are drawn within
    mutable std::size_t m_shownFrom = 0; // the blocks the last paint offered
    mutable std::size_t m_shownTo = 0;
    int m_cursorWidth = 1;
    bool m_framesReported = false;
};
