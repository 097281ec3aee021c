#pragma once

#include "FlowParagraph.h"

#include <QAbstractTextDocumentLayout>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class QTextTable;
class QTextTableCell;

namespace flow {

// One table of a document on the editor's own layout: its columns, rows and cells, laid out
// and drawn to the same pixels as the toolkit's layout lays out and draws them. A change of
// text inside one cell lays out that cell again and moves the rows below it by a sum; the
// other cells are not visited.
class TableLayout {
public:
    using DrawBlock = std::function<void(
        const QTextBlock &, const QAbstractTextDocumentLayout::PaintContext &, const QPointF &)>;

    // Whether the table's own format is one laid out here: columns of fixed widths, no frame
    // inside, no border, background or size of its own.
    static bool suits(const QTextTable &table);

    // Lays all of the table out in a page whose text runs from left to right. False when a
    // cell has a border of a style this layout does not draw.
    bool layOut(const QTextTable &table, const LineBreaker &lines, std::int64_t left,
                std::int64_t right);
    // Lays the cell out again after its text changed. False when that changes the columns or
    // the table's shape, and the table must be laid out whole.
    bool layOutCell(const QTextTable &table, const QTextTableCell &cell, const LineBreaker &lines);

    bool hasShapeOf(const QTextTable &table) const;
    std::int64_t x() const { return m_x; }
    std::int64_t width() const { return m_width; }
    std::int64_t height() const { return m_height; }
    // Where the cell's paragraphs are placed from, relative to the table's corner.
    QPointF cellOrigin(const QTextTableCell &cell) const;

    void draw(QPainter *painter, const QAbstractTextDocumentLayout::PaintContext &context,
              const QTextTable &table, const QPointF &position, const DrawBlock &drawBlock) const;
    // The point is relative to the table's corner and inside the table.
    Hit hit(const QTextTable &table, const QPointF &point, int *position, QTextLayout **hitLayout,
            Qt::HitTestAccuracy accuracy) const;

    bool dirty = false;

private:
    enum Edge { Top, Right, Bottom, Left, NoEdge };
    struct Side {
        bool styled = false;
        qreal width = 0;
    };
    struct Cell {
        int row = 0;
        int column = 0;
        int rowSpan = 1;
        int columnSpan = 1;
        std::array<Side, 4> sides;
        std::array<std::int64_t, 4> padding{};
        std::int64_t narrowest = 0; // the narrowest it can be laid out
        std::int64_t height = 0;    // of its paragraphs
        int alignment = 0;
        bool bordered = false; // a width is set for a side
    };
    struct EdgeData;

    std::int64_t layOutFlow(const QTextTable &table, const Cell &cell, std::int64_t width,
                            std::int64_t *narrowest, const LineBreaker &lines) const;
    bool narrowestAtAnyWidth() const;
    void placeColumns();
    void placeRows();
    std::int64_t cellWidth(const Cell &cell) const;
    QRectF cellRect(const Cell &cell) const;

    int cellAt(int row, int column) const;
    int adjacent(int cell, int edge) const;
    bool sharesAxis(int cell, int edge, int other, int otherEdge) const;
    EdgeData cellEdge(int cell, int edge) const;
    EdgeData axisEdge(int cell, int edge) const;
    void checkJoinedEdge(int cell, int competingEdge, const EdgeData &edge,
                         bool couldHaveContinuation, EdgeData *maxCompeting,
                         EdgeData *maxOrthogonal) const;
    qreal anchorOffset(int cell, const EdgeData &edge, int orthogonal,
                       bool couldHaveContinuation) const;
    void drawCellBorder(QPainter *painter, const QTextTable &table, int cell, const QRectF &rect,
                        int edge) const;
    void drawCell(QPainter *painter, const QAbstractTextDocumentLayout::PaintContext &context,
                  const QTextTable &table, int row, int column, const QRectF &rect,
                  const DrawBlock &drawBlock) const;

    int m_rows = 0;
    int m_columns = 0;
    bool m_collapse = false;
    QTextOption::WrapMode m_wrap = QTextOption::WrapAtWordBoundaryOrAnywhere;
    qreal m_scale = 1;
    std::int64_t m_spacing = 0;
    std::int64_t m_padding = 0; // the table frame's own
    std::array<std::int64_t, 4> m_margin{};
    std::array<std::int64_t, 4> m_border{}; // the widest outer cell edges, halved
    std::int64_t m_pageLeft = 0;
    std::int64_t m_pageRight = 0;
    Qt::Alignment m_alignment;
    std::vector<std::int64_t> m_fixedWidths;
    std::vector<std::int64_t> m_widths;
    std::vector<std::int64_t> m_columnPositions;
    std::vector<std::int64_t> m_heights;
    std::vector<std::int64_t> m_rowPositions;
    std::vector<std::int64_t> m_offsets; // vertical, by row * columns + column
    std::vector<Cell> m_cells;           // by their first row and column
    std::vector<int> m_grid;             // the cell over each row * columns + column
    std::int64_t m_x = 0;
    std::int64_t m_width = 0;
    std::int64_t m_height = 0;
};

} // namespace flow
