/*
 * Lays out and paints a rich-text table whose columns all have fixed widths, keeping every size
 * and place in the integer units produced by `scaled` and `fixed`, measured from the table's
 * top-left. `layOut` reads the table's shape, margins, borders and paddings into `m_cells` and
 * `m_grid`. It then lays each cell's blocks out through `layOutFlow`, and `placeColumns` and
 * `placeRows` turn those sizes into column widths, row heights, vertical offsets and the table's
 * x. `layOutCell` lays out one changed cell again and succeeds only while the column widths stay
 * as they were. `draw`, `drawCell` and `drawCellBorder` paint backgrounds, borders (chosen by
 * `axisEdge` and `anchorOffset` through `EdgeData`) and blocks through the caller's `DrawBlock`,
 * and `hit` maps a point back to a document position.
 */
#include "FlowTable.h"

#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextTable>

#include <algorithm>
#include <cmath>

namespace flow {

namespace {

// These arrays are indexed by edge in the order Top, Right, Bottom, Left, the same order the
// `Top`..`Left` loops and `opposite` rely on.
constexpr std::array<QTextFormat::Property, 4> widthProperty{
    QTextFormat::TableCellTopBorder, QTextFormat::TableCellRightBorder,
    QTextFormat::TableCellBottomBorder, QTextFormat::TableCellLeftBorder};
constexpr std::array<QTextFormat::Property, 4> styleProperty{
    QTextFormat::TableCellTopBorderStyle, QTextFormat::TableCellRightBorderStyle,
    QTextFormat::TableCellBottomBorderStyle, QTextFormat::TableCellLeftBorderStyle};
constexpr std::array<QTextFormat::Property, 4> brushProperty{
    QTextFormat::TableCellTopBorderBrush, QTextFormat::TableCellRightBorderBrush,
    QTextFormat::TableCellBottomBorderBrush, QTextFormat::TableCellLeftBorderBrush};
constexpr std::array<QTextFormat::Property, 4> paddingProperty{
    QTextFormat::TableCellTopPadding, QTextFormat::TableCellRightPadding,
    QTextFormat::TableCellBottomPadding, QTextFormat::TableCellLeftPadding};

// Adding two modulo four swaps Top with Bottom and Right with Left, e.g. Left (3) gives 5 % 4 = 1,
// Right.
int opposite(int edge)
{
    return (edge + 2) % 4;
}

// The odd edges, Right and Left, are the vertical ones.
bool isVertical(int edge)
{
    return edge % 2 > 0;
}

// True for an edge paired with itself or with its opposite, e.g. Top and Bottom.
bool sameAxis(int a, int b)
{
    return a == b || a == opposite(b);
}

// A format value is multiplied by the layout scale before `fixed` converts it, so all cached sizes
// share one unit.
std::int64_t scaled(qreal value, qreal scale)
{
    return fixed(value * scale);
}

} // namespace

// An edge as the toolkit weighs it when two cells meet: wider first, then a cell's own border
// before none, then the bottom or right one of a pair.
struct TableLayout::EdgeData {
    // The order of the enumerators is the weight used by `operator<` at equal width, so `Explicit`
    // outranks `None`, and a default `Invalid` edge loses to any other edge.
    enum Class { Invalid, None, Grid, TableBorder, Explicit };
    qreal width = 0;
    // Index into `m_cells` of the cell that owns this side, or -1 for no cell.
    int cell = -1;
    int edge = NoEdge;
    int type = Invalid;

    // At equal width and type the Bottom edge beats a Top one and the Right edge beats a Left one.
    // Any other pair compares as not less, so `std::max(a, b)` keeps `a`.
    bool operator<(const EdgeData &other) const
    {
        if (width != other.width)
            return width < other.width;
        if (type != other.type)
            return type < other.type;
        if (edge == Top && other.edge == Bottom)
            return true;
        if (edge == Bottom && other.edge == Top)
            return false;
        return edge == Left && other.edge == Right;
    }
    bool operator>(const EdgeData &other) const { return other < *this; }
};

// A table fits this layout only with no nested frames, no table border or background, variable
// width and height, in-flow position and a fixed width for every column. The size check means an
// empty constraint list fits only a table with no columns.
bool TableLayout::suits(const QTextTable &table)
{
    const QTextTableFormat format = table.format();
    const QList<QTextLength> widths = format.columnWidthConstraints();
    return table.childFrames().isEmpty() && format.border() == 0 &&
           format.background().style() == Qt::NoBrush &&
           format.width().type() == QTextLength::VariableLength &&
           format.height().type() == QTextLength::VariableLength &&
           format.position() == QTextFrameFormat::InFlow && widths.size() == table.columns() &&
           std::all_of(widths.begin(), widths.end(), [](const QTextLength &width) {
               return width.type() == QTextLength::FixedLength;
           });
}

// Compares only the row and column counts cached by the last `layOut`, not spans or contents.
bool TableLayout::hasShapeOf(const QTextTable &table) const
{
    return table.rows() == m_rows && table.columns() == m_columns;
}

// Returns the `m_cells` index of the cell covering a grid position, so every position inside a
// span gives its owning cell. Positions outside the grid give -1.
int TableLayout::cellAt(int row, int column) const
{
    if (row < 0 || column < 0 || row >= m_rows || column >= m_columns)
        return -1;
    return m_grid[std::size_t(row * m_columns + column)];
}

// Rebuilds all cached layout state from the table. `left` and `right` are the page bounds in
// layout units. Returns false for an empty table or when any side uses a border style other than
// none or solid.
bool TableLayout::layOut(const QTextTable &table, const LineBreaker &lines, std::int64_t left,
                         std::int64_t right)
{
    const QTextTableFormat format = table.format();
    m_scale = lines.scale();
    m_rows = table.rows();
    m_columns = table.columns();
    // A table with no rows or columns leaves an empty layout of zero size, which the drawing and
    // hit code must not be given.
    if (m_rows <= 0 || m_columns <= 0) {
        m_rows = m_columns = 0;
        m_x = m_width = m_height = 0;
        return false;
    }
    m_wrap = table.document()->defaultTextOption().wrapMode();
    m_alignment = format.alignment() & Qt::AlignHorizontal_Mask;
    m_pageLeft = left;
    m_pageRight = right;
    // Margins and the frame padding are rounded, while cell padding below stays unrounded.
    const auto frameLength = [this](qreal value) { return rounded(scaled(value, m_scale)); };
    m_margin = {frameLength(format.topMargin()), frameLength(format.rightMargin()),
                frameLength(format.bottomMargin()), frameLength(format.leftMargin())};
    m_padding = frameLength(format.padding());
    m_collapse = format.borderCollapse();
    // A collapsing table has no spacing between cells, because neighbouring cells share their
    // border instead.
    m_spacing = rounded(scaled(m_collapse ? 0 : format.cellSpacing(), m_scale));
    const std::int64_t cellPadding = scaled(format.cellPadding(), m_scale);
    // A column without a fixed width (which this layout does not take) counts as narrow.
    const QList<QTextLength> widths = format.columnWidthConstraints();
    // Columns without a fixed width keep 0 here, so `placeColumns` sizes them from their content
    // alone.
    m_fixedWidths.assign(std::size_t(m_columns), 0);
    for (int column = 0; column < m_columns && column < widths.size(); ++column) {
        if (widths.at(column).type() == QTextLength::FixedLength)
            m_fixedWidths[std::size_t(column)] = scaled(widths.at(column).rawValue(), m_scale);
    }

    // The cells, each with what its format says of its sides.
    bool drawable = true;
    m_cells.clear();
    m_grid.assign(std::size_t(m_rows * m_columns), -1);
    for (int row = 0; row < m_rows; ++row) {
        for (int column = 0; column < m_columns; ++column) {
            const QTextTableCell cell = table.cellAt(row, column);
            // A position covered by a span belongs to a cell whose top-left comes earlier in this
            // row-major walk, so its index is already in `m_grid` and is copied.
            if (cell.row() != row || cell.column() != column) {
                m_grid[std::size_t(row * m_columns + column)] = cellAt(cell.row(), cell.column());
                continue;
            }
            m_grid[std::size_t(row * m_columns + column)] = int(m_cells.size());
            const QTextTableCellFormat cellFormat = cell.format().toTableCellFormat();
            Cell info;
            info.row = row;
            info.column = column;
            info.rowSpan = cell.rowSpan();
            info.columnSpan = cell.columnSpan();
            info.alignment = cellFormat.verticalAlignment();
            for (int edge = Top; edge <= Left; ++edge) {
                const std::size_t e = std::size_t(edge);
                // `bordered` is set by any width property, even without a style, and tells
                // `drawCell` whether to draw borders at all.
                info.bordered = info.bordered || cellFormat.hasProperty(widthProperty[e]);
                if (!cellFormat.hasProperty(styleProperty[e]))
                    continue;
                const int style = cellFormat.intProperty(styleProperty[e]);
                // Styles other than none and solid make the table report itself as not drawable,
                // but the side is still recorded.
                if (style != QTextFrameFormat::BorderStyle_None &&
                    style != QTextFrameFormat::BorderStyle_Solid)
                    drawable = false;
                info.sides[e].styled = true;
                // A styled side without a width counts as 3 wide.
                info.sides[e].width = cellFormat.hasProperty(widthProperty[e])
                                          ? cellFormat.doubleProperty(widthProperty[e])
                                          : 3; // as browsers do
            }
            m_cells.push_back(info);
        }
    }

    // A collapsing table's outer edge is half its widest outer cell edge.
    m_border = {};
    // Each outer side takes half the widest own edge among the cells on that side. For example,
    // top-row top edges of 2 and 4 give `m_border[Top]` of `scaled(2)`.
    if (m_collapse) {
        std::array<qreal, 4> outer{};
        // Only a cell's own side is weighed here (`cellEdge`), not the winner against its
        // neighbour.
        const auto widen = [&](int cell, int edge) {
            outer[std::size_t(edge)] =
                std::max(outer[std::size_t(edge)], cellEdge(cell, edge).width);
        };
        for (int row = 0; row < m_rows; ++row) {
            for (int column = 0; row == 0 && column < m_columns; ++column)
                widen(cellAt(row, column), Top);
            for (int column = 0; row == m_rows - 1 && column < m_columns; ++column)
                widen(cellAt(row, column), Bottom);
            // A cell spanning several rows is looked at once per row, which leaves the maximum
            // unchanged.
            widen(cellAt(row, 0), Left);
            widen(cellAt(row, m_columns - 1), Right);
        }
        for (std::size_t edge = 0; edge < 4; ++edge)
            m_border[edge] = rounded(scaled(outer[edge] / 2, m_scale));
    }

    // Padding, and the cell's share of its borders.
    for (int index = 0; index < int(m_cells.size()); ++index) {
        Cell &cell = m_cells[std::size_t(index)];
        const QTextFormat cellFormat = table.cellAt(cell.row, cell.column).format();
        for (int edge = Top; edge <= Left; ++edge) {
            const QVariant given = cellFormat.property(paddingProperty[std::size_t(edge)]);
            const std::int64_t padding =
                given.isNull() ? cellPadding : scaled(given.toReal(), m_scale);
            // `axisEdge` gives the edge that wins on this side, which may be the neighbour's. When
            // collapsing, only half of it lies inside this cell. With padding 4 and a winning
            // width 2, the side's padding becomes 4 + scaled(1) in layout units.
            qreal border = axisEdge(index, edge).width;
            if (m_collapse)
                border /= 2;
            cell.padding[std::size_t(edge)] = padding + scaled(border, m_scale);
        }
    }

    // The toolkit lays every cell out at its widest first, to find how narrow its column may
    // be. Here that comes with laying it out at its column's width where it can (see
    // narrowestAtAnyWidth()), and only a column that must then be wider is laid out again.
    const bool narrowestAtAnyWidth = this->narrowestAtAnyWidth();
    for (Cell &cell : m_cells) {
        cell.narrowest = 0;
        if (!narrowestAtAnyWidth)
            layOutFlow(table, cell, widest, &cell.narrowest, lines);
    }
    // With anywhere-wrapping, `narrowest` is still 0 here, so this first placement comes from
    // fixed widths alone.
    placeColumns();
    // Lays each cell out at its current column width to get its height, and under
    // anywhere-wrapping also its narrowest width.
    const auto layOutCells = [&] {
        for (Cell &cell : m_cells) {
            std::int64_t narrowest = 0;
            cell.height = layOutFlow(table, cell, cellWidth(cell), &narrowest, lines);
            if (narrowestAtAnyWidth)
                cell.narrowest = narrowest;
        }
    };
    layOutCells();
    // The columns are placed again with the measured narrowest widths, and the cells are laid out
    // a second time only if a width changed.
    if (narrowestAtAnyWidth) {
        const std::vector<std::int64_t> widths = m_widths;
        placeColumns();
        if (m_widths != widths)
            layOutCells();
    }
    // Rows can only be placed once every cell height is final.
    placeRows();
    dirty = false;
    return drawable;
}

// Lays out again only the cell at `changed`'s position. Returns false when the table's shape, the
// cell's place or its spans differ, or when the new content changes any column width. In those
// cases the cached layout is not complete and needs a full `layOut`.
bool TableLayout::layOutCell(const QTextTable &table, const QTextTableCell &changed,
                             const LineBreaker &lines)
{
    const int index = cellAt(changed.row(), changed.column());
    if (!hasShapeOf(table) || index < 0)
        return false;
    Cell &cell = m_cells[std::size_t(index)];
    if (cell.row != changed.row() || cell.column != changed.column() ||
        cell.rowSpan != changed.rowSpan() || cell.columnSpan != changed.columnSpan())
        return false;
    const std::vector<std::int64_t> widths = m_widths;
    // Scratch value, so that `cell.narrowest` keeps what the `widest` pass measured.
    std::int64_t narrowest = 0;
    if (narrowestAtAnyWidth()) {
        cell.height = layOutFlow(table, cell, cellWidth(cell), &cell.narrowest, lines);
    } else {
        layOutFlow(table, cell, widest, &cell.narrowest, lines);
        cell.height = layOutFlow(table, cell, cellWidth(cell), &narrowest, lines);
    }
    placeColumns();
    if (m_widths != widths)
        return false;
    placeRows();
    return true;
}

// Where words may be broken anywhere, the narrowest a cell can be laid out does not depend on
// the width it is laid out at.
bool TableLayout::narrowestAtAnyWidth() const
{
    // Only anywhere-wrapping modes count here, so any other mode takes the extra `widest` pass.
    return m_wrap == QTextOption::WrapAtWordBoundaryOrAnywhere ||
           m_wrap == QTextOption::WrapAnywhere;
}

// Lays the cell's paragraphs out one below the other; returns their height.
std::int64_t TableLayout::layOutFlow(const QTextTable &table, const Cell &cell, std::int64_t width,
                                     std::int64_t *narrowest, const LineBreaker &lines) const
{
    // Each block is laid out at x 0 and at the running y. The previous block's format is passed
    // for every block but the first, and each block adds its margin and height to y.
    const QTextTableCell tableCell = table.cellAt(cell.row, cell.column);
    std::int64_t y = 0;
    *narrowest = 0;
    QTextBlockFormat previous;
    bool first = true;
    for (QTextFrame::iterator it = tableCell.begin(); !it.atEnd(); ++it) {
        const QTextBlock block = it.currentBlock();
        if (!block.isValid())
            continue;
        const Lines laid = lines.layOut(block, 0, width, y, first ? nullptr : &previous, m_wrap);
        y += laid.margin + laid.height;
        // Invisible blocks still add their height but do not widen the cell's narrowest width.
        if (block.isVisible())
            *narrowest = std::max(*narrowest, laid.narrowest);
        previous = block.blockFormat();
        first = false;
    }
    return y;
}

// The columns' widths and places from their fixed widths and the narrowest their cells can
// be. A table wider than the page stays so, as in the toolkit's layout.
void TableLayout::placeColumns()
{
    // Each column starts from a floor of 64 units before its cells raise it.
    std::vector<std::int64_t> narrowest(std::size_t(m_columns), 64);
    for (int i = 0; i < m_columns; ++i) {
        for (int row = 0; row < m_rows; ++row) {
            const Cell &cell = m_cells[std::size_t(cellAt(row, i))];
            // A cell spanning columns is counted once, at its first column. A cell spanning rows
            // is met once per row, which gives the same result each time.
            if (cell.columnSpan > 1 && i != cell.column)
                continue;
            // The width the cell needs is spread over its columns, each taking at least an equal
            // share of what is left. Ignoring the rounding of `ceiled`, a need of 200 over two
            // columns at 64 gives 100 and then 100. A need of 100 gives 64 and then 64, and stops
            // once nothing is left.
            std::int64_t rest = cell.narrowest + cell.padding[Left] + cell.padding[Right];
            for (int n = 0; n < cell.columnSpan; ++n) {
                const std::size_t column = std::size_t(i + n);
                const std::int64_t share = rest / (cell.columnSpan - n);
                narrowest[column] = ceiled(std::max(narrowest[column], share));
                rest -= narrowest[column];
                if (rest <= 0)
                    break;
            }
        }
    }
    m_widths.assign(std::size_t(m_columns), 0);
    // Rounding error is carried forward, so each column is rounded against the previous column's
    // excess and the running total stays near the unrounded sum.
    std::int64_t error = 0;
    for (std::size_t i = 0; i < std::size_t(m_columns); ++i) {
        const std::int64_t width = std::max(m_fixedWidths[i], narrowest[i]);
        m_widths[i] = rounded(width - error);
        error = m_widths[i] - width;
    }
    // The first column starts after the left margin, frame padding, outer border and one spacing.
    // Each later column starts one spacing after the previous one ends.
    const std::int64_t left = m_margin[Left] + m_padding + m_border[Left];
    m_columnPositions.assign(std::size_t(m_columns), left + m_spacing);
    for (std::size_t i = 1; i < std::size_t(m_columns); ++i)
        m_columnPositions[i] = m_columnPositions[i - 1] + m_widths[i - 1] + m_spacing;
    const std::int64_t contentsWidth =
        m_columnPositions.back() + m_widths.back() + m_padding + m_spacing - left;
    m_width = left + contentsWidth + m_margin[Right] + m_border[Right] + m_padding;
}

// Rows as high as their highest cell; a cell over several rows makes its last row higher
// if it needs to; then the cells' places in their rows and the table's place on the page.
void TableLayout::placeRows()
{
    // Rows start below the top margin, padding, border and spacing. `toShare` holds, per column,
    // the height a row-spanning cell still needs from the rows not yet passed.
    m_heights.assign(std::size_t(m_rows), 0);
    m_rowPositions.assign(std::size_t(m_rows),
                          m_margin[Top] + m_padding + m_border[Top] + m_spacing);
    std::vector<std::int64_t> toShare(std::size_t(m_columns), 0);
    bool spansRows = false;
    for (int r = 0; r < m_rows; ++r) {
        const std::size_t row = std::size_t(r);
        if (r > 0)
            m_rowPositions[row] = m_rowPositions[row - 1] + m_heights[row - 1] + m_spacing;
        for (int c = 0; c < m_columns; ++c) {
            const Cell &cell = m_cells[std::size_t(cellAt(r, c))];
            // Cells spanning columns are counted only at their first column, which is also the
            // column their `toShare` entry uses.
            if (cell.columnSpan > 1 && cell.column != c)
                continue;
            if (cell.rowSpan > 1) {
                spansRows = true;
                // In a later row of a span only its last row may be raised, to whatever height the
                // span still needs. For example, a 2-row cell 50 high over a first row of 20 with
                // spacing 2 leaves 28 for the second row.
                if (cell.row != r) {
                    if (cell.row + cell.rowSpan - 1 == r)
                        m_heights[row] = rounded(std::max(m_heights[row], toShare[std::size_t(c)]));
                    continue;
                }
            }
            const std::int64_t height =
                rounded(cell.height + cell.padding[Bottom] + cell.padding[Top]);
            if (cell.rowSpan > 1)
                toShare[std::size_t(c)] = height;
            else
                m_heights[row] = std::max(m_heights[row], height);
        }
        // After each row, every pending span's need drops by that row's height plus one spacing,
        // but never below 0.
        if (spansRows) {
            const std::int64_t taken = m_heights[row] + m_spacing;
            for (std::int64_t &share : toShare)
                share = std::max<std::int64_t>(share - taken, 0);
        }
    }

    // Vertical offsets come from the height the rows give the cell minus its padded content
    // height. Middle takes half the difference and bottom takes all of it, e.g. 40 available and
    // 30 needed gives 5 for middle. The offset is stored for every grid position the cell covers.
    m_offsets.assign(std::size_t(m_rows * m_columns), 0);
    for (const Cell &cell : m_cells) {
        const std::size_t last = std::size_t(cell.row + cell.rowSpan - 1);
        const std::int64_t available =
            m_rowPositions[last] + m_heights[last] - m_rowPositions[std::size_t(cell.row)];
        const std::int64_t height = cell.height + cell.padding[Top] + cell.padding[Bottom];
        std::int64_t offset = 0;
        if (cell.alignment == QTextCharFormat::AlignMiddle)
            offset = (available - height) / 2;
        else if (cell.alignment == QTextCharFormat::AlignBottom)
            offset = available - height;
        for (int r = cell.row; r < cell.row + cell.rowSpan; ++r) {
            for (int c = cell.column; c < cell.column + cell.columnSpan; ++c)
                m_offsets[std::size_t(r * m_columns + c)] = offset;
        }
    }

    m_height = m_rowPositions.back() + m_heights.back() + m_padding + m_spacing + m_margin[Bottom] +
               m_border[Bottom] + m_padding;
    // The table starts at the page's left, and its right or centre alignment is applied only when
    // it is narrower than the page.
    m_x = m_pageLeft;
    if (m_pageRight - m_pageLeft > m_width) {
        if (m_alignment & Qt::AlignRight)
            m_x += m_pageRight - m_width;
        else if (m_alignment & Qt::AlignHCenter)
            m_x += (m_pageRight - m_width) / 2;
    }
}

// Width available to the content: from the first column's start to the last spanned column's end,
// inner spacings included, minus left and right padding.
std::int64_t TableLayout::cellWidth(const Cell &cell) const
{
    const std::size_t last = std::size_t(cell.column + cell.columnSpan - 1);
    return m_columnPositions[last] + m_widths[last] - m_columnPositions[std::size_t(cell.column)] -
           cell.padding[Left] - cell.padding[Right];
}

// Outer rectangle of the cell, padding included, in table coordinates, covering every row and
// column it spans.
QRectF TableLayout::cellRect(const Cell &cell) const
{
    const std::size_t column = std::size_t(cell.column);
    const std::size_t row = std::size_t(cell.row);
    const std::size_t lastColumn = std::size_t(cell.column + cell.columnSpan - 1);
    const std::size_t lastRow = std::size_t(cell.row + cell.rowSpan - 1);
    return QRectF(
        real(m_columnPositions[column]), real(m_rowPositions[row]),
        real(m_columnPositions[lastColumn] + m_widths[lastColumn] - m_columnPositions[column]),
        real(m_rowPositions[lastRow] + m_heights[lastRow] - m_rowPositions[row]));
}

// Where the cell's content starts, after padding and the vertical-alignment offset, matching the
// origin `drawCell` uses. A position outside the grid gives a null point.
QPointF TableLayout::cellOrigin(const QTextTableCell &tableCell) const
{
    const int index = cellAt(tableCell.row(), tableCell.column());
    if (index < 0)
        return {};
    const Cell &cell = m_cells[std::size_t(index)];
    return QPointF(real(m_columnPositions[std::size_t(cell.column)] + cell.padding[Left]),
                   real(m_rowPositions[std::size_t(cell.row)] +
                        m_offsets[std::size_t(cell.row * m_columns + cell.column)] +
                        cell.padding[Top]));
}

// The edges of cells, weighed as the toolkit weighs them (see EdgeData).

int TableLayout::adjacent(int index, int edge) const
{
    if (index < 0)
        return -1;
    const Cell &cell = m_cells[std::size_t(index)];
    switch (edge) {
    case Left:
        return cellAt(cell.row, cell.column - 1);
    case Right:
        return cellAt(cell.row, cell.column + cell.columnSpan);
    case Top:
        return cellAt(cell.row - 1, cell.column);
    default:
        return cellAt(cell.row + cell.rowSpan, cell.column);
    }
}

// Tells whether the cell's `edge` and the other cell's `otherEdge` lie on the same grid line. For
// example, a cell at row 2 with its Top edge and a cell at row 0 spanning 2 rows with its Bottom
// edge give 2 == 0 + 2, so true.
bool TableLayout::sharesAxis(int index, int edge, int otherIndex, int otherEdge) const
{
    const Cell &cell = m_cells[std::size_t(index)];
    const Cell &other = m_cells[std::size_t(otherIndex)];
    switch (edge) {
    case Top:
        return cell.row == other.row + (otherEdge == Bottom ? other.rowSpan : 0);
    case Bottom:
        return cell.row + cell.rowSpan == other.row + (otherEdge == Top ? 0 : other.rowSpan);
    case Left:
        return cell.column == other.column + (otherEdge == Right ? other.columnSpan : 0);
    default:
        return cell.column + cell.columnSpan ==
               other.column + (otherEdge == Left ? 0 : other.columnSpan);
    }
}

// Index -1 gives a default `Invalid` edge of width 0, which loses against any real edge.
TableLayout::EdgeData TableLayout::cellEdge(int index, int edge) const
{
    if (index < 0)
        return {};
    const Side &side = m_cells[std::size_t(index)].sides[std::size_t(edge)];
    if (side.styled)
        return {side.width, index, edge, EdgeData::Explicit};
    return {0, index, edge, EdgeData::None};
}

// Without collapsing only the cell's own side counts. When collapsing, the neighbour's opposite
// side competes too. If the neighbour starts at a different column (or row), the side of the cell
// beyond it, at its own first column or row, competes as well. Ties keep the earlier candidate,
// since `std::max` returns its first argument unless it is less.
TableLayout::EdgeData TableLayout::axisEdge(int index, int edge) const
{
    EdgeData result = cellEdge(index, edge);
    if (!m_collapse)
        return result;
    const int next = adjacent(index, edge);
    result = std::max(result, cellEdge(next, opposite(edge)));
    if (next >= 0) {
        const bool third = edge == Top || edge == Bottom ? !sharesAxis(index, Left, next, Left)
                                                         : !sharesAxis(index, Top, next, Top);
        if (third)
            result = std::max(result, cellEdge(adjacent(next, opposite(edge)), edge));
    }
    return result;
}

// `competing` replaces `*maxCompeting` when it outranks `edge`. At equal width it also replaces it
// if it lies on the same axis and a continuation is possible, or if it is vertical while `edge` is
// horizontal. Each call compares only against `edge`, not against the current `*maxCompeting`.
// `*maxOrthogonal` keeps the widest competitor seen.
void TableLayout::checkJoinedEdge(int index, int competingEdge, const EdgeData &edge,
                                  bool couldHaveContinuation, EdgeData *maxCompeting,
                                  EdgeData *maxOrthogonal) const
{
    const EdgeData competing = axisEdge(index, competingEdge);
    if (competing > edge) {
        *maxCompeting = competing;
    } else if (competing.width == edge.width) {
        if ((sameAxis(edge.edge, competingEdge) && couldHaveContinuation) ||
            (!isVertical(edge.edge) && isVertical(competingEdge)))
            *maxCompeting = competing;
    }
    if (maxOrthogonal && competing.width > maxOrthogonal->width)
        *maxOrthogonal = competing;
}

// How far an end of an edge moves so that it meets the edges across it without overlapping.
qreal TableLayout::anchorOffset(int index, const EdgeData &edge, int orthogonal,
                                bool couldHaveContinuation) const
{
    EdgeData maxCompeting;
    EdgeData maxOrthogonal;
    checkJoinedEdge(index, orthogonal, edge, false, &maxCompeting, &maxOrthogonal);
    if (m_collapse) {
        int competing = adjacent(index, orthogonal);
        if (competing >= 0)
            checkJoinedEdge(competing, edge.edge, edge, couldHaveContinuation, &maxCompeting,
                            nullptr);
        competing = adjacent(index, edge.edge);
        if (competing >= 0 && sharesAxis(index, orthogonal, competing, orthogonal))
            checkJoinedEdge(competing, orthogonal, edge, false, &maxCompeting, &maxOrthogonal);
    }
    const bool first = edge > maxCompeting;
    if (m_collapse) {
        const qreal offset = maxOrthogonal.width * m_scale / 2.0;
        return first ? -offset : offset;
    }
    return first ? 0 : maxOrthogonal.width * m_scale;
}

// The winning edge may belong to a neighbour, so its style and brush are read from the owning
// cell's format on the owner's side. A missing brush draws black.
void TableLayout::drawCellBorder(QPainter *painter, const QTextTable &table, int index,
                                 const QRectF &rect, int edge) const
{
    const EdgeData data = axisEdge(index, edge);
    if (data.width == 0)
        return;
    const Cell &owner = m_cells[std::size_t(data.cell)];
    const QTextFormat format = table.cellAt(owner.row, owner.column).format();
    const std::size_t side = std::size_t(data.edge);
    const int style = format.intProperty(styleProperty[side]);
    if (style == QTextFrameFormat::BorderStyle_None)
        return;
    QBrush brush = format.brushProperty(brushProperty[side]);
    if (brush.style() == Qt::NoBrush)
        brush = Qt::black;

    QPointF p1;
    QPointF p2;
    qreal wh = 0;
    qreal wv = 0;
    // Start offsets are floored and end offsets are ceiled and negated, so a positive offset
    // shortens the edge at both ends and a negative one lengthens it, on whole pixels.
    const auto start = [&](int orthogonal) {
        return qreal(std::floor(anchorOffset(index, data, orthogonal, false)));
    };
    const auto end = [&](int orthogonal) {
        return -qreal(std::ceil(anchorOffset(index, data, orthogonal, true)));
    };
    // Bottom and right edges are moved back by their width so that they lie inside `rect`, like
    // the top and left ones.
    switch (edge) {
    case Top:
        wv = data.width * m_scale;
        p1 = rect.topLeft() + QPointF(start(Left), 0);
        p2 = rect.topRight() + QPointF(end(Right), 0);
        break;
    case Bottom:
        wv = data.width * m_scale;
        p1 = rect.bottomLeft() + QPointF(start(Left), -wv);
        p2 = rect.bottomRight() + QPointF(end(Right), -wv);
        break;
    case Left:
        wh = data.width * m_scale;
        p1 = rect.topLeft() + QPointF(0, start(Top));
        p2 = rect.bottomLeft() + QPointF(0, end(Bottom));
        break;
    default:
        wh = data.width * m_scale;
        p1 = rect.topRight() + QPointF(-wh, start(Top));
        p2 = rect.bottomRight() + QPointF(-wh, end(Bottom));
        break;
    }
    // When collapsing, top and left edges move out by the rounded-up half and bottom and right
    // edges move in by the rounded-down half, so each straddles the cell line. For example, width
    // 3 at scale 1 puts a top edge 2 above the line and 1 below it.
    if (m_collapse) {
        // Half of a shared edge lies in each of the two cells.
        const qreal half = data.width * m_scale / 2.0;
        QPointF offset;
        switch (edge) {
        case Top:
            offset = QPointF(0, -std::ceil(half));
            break;
        case Bottom:
            offset = QPointF(0, std::floor(half));
            break;
        case Left:
            offset = QPointF(-std::ceil(half), 0);
            break;
        default:
            offset = QPointF(std::floor(half), 0);
            break;
        }
        p1 += offset;
        p2 += offset;
    }
    painter->save();
    painter->setPen(Qt::NoPen);
    painter->setBrush(brush);
    // Only one of `wh` and `wv` is non-zero, so the rectangle has the edge's width on one axis and
    // runs from p1 to p2 on the other.
    painter->drawRect(QRectF(p1.x(), p1.y(), p2.x() + wh - p1.x(), p2.y() + wv - p1.y()));
    painter->restore();
}

namespace {

// A selection of whole cells shows in the cells it holds; no selection is as wide as the line.
void selectionsForCell(QAbstractTextDocumentLayout::PaintContext &context,
                       const QTextTableCell &cell, int row, int column,
                       const std::vector<std::array<int, 4>> &selected)
{
    // `selected[i]` holds first row, first column, row count and column count for
    // `context.selections[i]`, or -1 when that selection is not a cell selection in this table.
    // Such selections keep their cursor and only lose full-width showing.
    for (qsizetype i = 0; i < context.selections.size(); ++i) {
        const std::array<int, 4> &cells = selected[std::size_t(i)];
        QAbstractTextDocumentLayout::Selection &selection = context.selections[i];
        if (cells[0] != -1) {
            if (row >= cells[0] && row < cells[0] + cells[2] && column >= cells[1] &&
                column < cells[1] + cells[3]) {
                const int first = cell.firstPosition();
                int last = cell.lastPosition();
                // An empty cell has equal first and last positions, so the selection is widened by
                // one to show at all.
                if (first == last)
                    ++last; // an empty cell shows as selected too
                selection.cursor.setPosition(first);
                selection.cursor.setPosition(last, QTextCursor::KeepAnchor);
            } else {
                selection.cursor.clearSelection();
            }
        }
        // Cleared for every selection in a cell, so no selection is drawn across the whole line
        // width.
        selection.format.clearProperty(QTextFormat::FullWidthSelection);
    }
}

} // namespace

// Draws the cells at `position`, skipping everything when the table lies wholly outside the clip.
// Each cell gets its own copy of the paint context, with selections narrowed to that cell.
void TableLayout::draw(QPainter *painter, const QAbstractTextDocumentLayout::PaintContext &context,
                       const QTextTable &table, const QPointF &position,
                       const DrawBlock &drawBlock) const
{
    // On whole pixels, so that the edges of neighbouring cells meet.
    const QPointF at = QPointF(position.toPoint());
    const QRectF &clip = context.clip;
    if (clip.isValid() && (at.y() > clip.bottom() || at.y() + real(m_height) < clip.top() ||
                           at.x() > clip.right() || at.x() + real(m_width) < clip.left()))
        return;

    // Built in the same order as `context.selections`, so `selectionsForCell` can pair them by
    // index.
    std::vector<std::array<int, 4>> selected;
    for (const QAbstractTextDocumentLayout::Selection &selection : context.selections) {
        std::array<int, 4> cells{-1, -1, -1, -1};
        if (selection.cursor.currentTable() == &table)
            selection.cursor.selectedTableCells(&cells[0], &cells[2], &cells[1], &cells[3]);
        selected.push_back(cells);
    }

    // The clip is turned into table coordinates and searched in the row positions. `firstRow` is
    // the row before the first one starting at or below the clip's top. `lastRow` is an exclusive
    // bound one row past the first row starting below the clip's bottom.
    int firstRow = 0;
    int lastRow = m_rows;
    if (clip.isValid()) {
        auto row = std::lower_bound(m_rowPositions.begin(), m_rowPositions.end(),
                                    fixed(clip.top() - at.y()));
        if (row != m_rowPositions.end() && row != m_rowPositions.begin())
            firstRow = int(row - m_rowPositions.begin()) - 1;
        row = std::upper_bound(m_rowPositions.begin(), m_rowPositions.end(),
                               fixed(clip.bottom() - at.y()));
        if (row != m_rowPositions.end())
            lastRow = int(row - m_rowPositions.begin()) + 1;
    }
    // Cells are drawn only at their first row, so `firstRow` moves up to the start of any cell
    // reaching into it; a tall cell starting above the clip is still painted.
    for (int column = 0; column < m_columns; ++column)
        firstRow = std::min(firstRow, m_cells[std::size_t(cellAt(firstRow, column))].row);

    for (int row = firstRow; row < lastRow; ++row) {
        for (int column = 0; column < m_columns; ++column) {
            const int index = cellAt(row, column);
            const Cell &cell = m_cells[std::size_t(index)];
            const QTextTableCell tableCell = table.cellAt(row, column);
            QAbstractTextDocumentLayout::PaintContext cellContext = context;
            selectionsForCell(cellContext, tableCell, row, column, selected);
            const QRectF rect = cellRect(cell).translated(at);
            // When collapsing, borders reach half their width outside the cell, so the test area
            // grows by those halves before the clip test.
            if (clip.isValid()) {
                QRectF reach = rect;
                if (m_collapse)
                    reach.adjust(-axisEdge(index, Left).width / 2, -axisEdge(index, Top).width / 2,
                                 axisEdge(index, Right).width / 2,
                                 axisEdge(index, Bottom).width / 2);
                if (!reach.intersects(clip))
                    continue;
            }
            drawCell(painter, cellContext, table, row, column, rect, drawBlock);
        }
    }
}

void TableLayout::drawCell(QPainter *painter,
                           const QAbstractTextDocumentLayout::PaintContext &context,
                           const QTextTable &table, int row, int column, const QRectF &rect,
                           const DrawBlock &drawBlock) const
{
    // A grid position inside a span does nothing, because `drawCell` for the span's top-left draws
    // the whole cell.
    const int index = cellAt(row, column);
    const Cell &cell = m_cells[std::size_t(index)];
    if (cell.row != row || cell.column != column)
        return; // drawn where it starts
    const QTextTableCell tableCell = table.cellAt(row, column);

    // The background brush is anchored at the cell's top-left. A pattern brush also keeps that
    // origin while the blocks are drawn, and the painter's old origin is restored at the end.
    const QBrush background = tableCell.format().background();
    const QPointF brushOrigin = painter->brushOrigin();
    if (background.style() != Qt::NoBrush) {
        painter->save();
        painter->setBrushOrigin(rect.topLeft());
        painter->fillRect(rect, background);
        painter->restore();
        if (background.style() > Qt::SolidPattern)
            painter->setBrushOrigin(rect.topLeft());
    }

    if (cell.bordered) {
        // Borders are drawn around the cell rectangle rounded to whole pixels, with antialiasing
        // on; the painter's previous hint is restored afterwards.
        const QRectF edges(rect.toRect());
        const bool antialiased = painter->testRenderHint(QPainter::Antialiasing);
        painter->setRenderHint(QPainter::Antialiasing);
        for (int edge : {int(Top), int(Left), int(Right), int(Bottom)})
            drawCellBorder(painter, table, index, edges, edge);
        painter->setRenderHint(QPainter::Antialiasing, antialiased);
    }

    // Same content origin as `cellOrigin`: padding plus the vertical-alignment offset.
    const QPointF origin(
        rect.left() + real(cell.padding[Left]),
        rect.top() + real(cell.padding[Top] + m_offsets[std::size_t(row * m_columns + column)]));
    for (QTextFrame::iterator it = tableCell.begin(); !it.atEnd(); ++it) {
        if (it.currentBlock().isValid())
            drawBlock(it.currentBlock(), context, origin);
    }
    if (background.style() > Qt::SolidPattern)
        painter->setBrushOrigin(brushOrigin);
}

// `point` is in table coordinates. The row and column chosen are the last ones starting before it,
// or the first ones when the point lies before them all. A point past the end falls into the last
// row or column, and a spanned position resolves to its owning cell.
Hit TableLayout::hit(const QTextTable &table, const QPointF &point, int *position,
                     QTextLayout **hitLayout, Qt::HitTestAccuracy accuracy) const
{
    const std::int64_t x = fixed(point.x());
    const std::int64_t y = fixed(point.y());
    auto row = std::lower_bound(m_rowPositions.begin(), m_rowPositions.end(), y);
    if (row == m_rowPositions.end())
        --row;
    else if (row != m_rowPositions.begin())
        --row;
    auto column = std::lower_bound(m_columnPositions.begin(), m_columnPositions.end(), x);
    if (column == m_columnPositions.end())
        --column;
    else if (column != m_columnPositions.begin())
        --column;
    const QTextTableCell tableCell =
        table.cellAt(int(row - m_rowPositions.begin()), int(column - m_columnPositions.begin()));
    // A position the table has no cell for reports `Before` and leaves `*position` unchanged.
    if (!tableCell.isValid())
        return Hit::Before;
    *position = tableCell.firstPosition();
    const Cell &cell = m_cells[std::size_t(cellAt(tableCell.row(), tableCell.column()))];
    // The point is made relative to the cell's content origin, the same origin `drawCell` draws
    // the blocks at.
    const QPointF inCell(real(x - m_columnPositions[std::size_t(cell.column)] - cell.padding[Left]),
                         real(y - m_rowPositions[std::size_t(cell.row)] -
                              m_offsets[std::size_t(cell.row * m_columns + cell.column)] -
                              cell.padding[Top]));

    // The first block hit at `Inside` or a later `Hit` value decides the result. Otherwise the
    // smallest `Before` position and the largest `After` position beat the current one.
    Hit hit = Hit::Inside;
    for (QTextFrame::iterator it = tableCell.begin(); !it.atEnd(); ++it) {
        if (!it.currentBlock().isValid())
            continue;
        int blockPosition = -1;
        const Hit blockHit =
            hitBlock(it.currentBlock(), inCell, &blockPosition, hitLayout, accuracy);
        if (blockHit >= Hit::Inside) {
            hit = blockHit;
            *position = blockPosition;
            break;
        }
        if (blockHit == Hit::Before && blockPosition < *position) {
            *position = blockPosition;
            hit = blockHit;
        } else if (blockHit == Hit::After && blockPosition > *position) {
            *position = blockPosition;
            hit = blockHit;
        }
    }
    // Only an exact hit is reported as such. A hit after every block moves to the cell's last
    // position, and every other case reports `Inside` so the caller stays within this cell.
    if (hit == Hit::Exact)
        return hit;
    if (hit == Hit::After)
        *position = tableCell.lastPosition();
    return Hit::Inside;
}

} // namespace flow
