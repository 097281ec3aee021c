/*
 * Settles how a table's cell borders are drawn. A cell format shows a border on a side through the
 * standard cell border properties, and may keep back a border on a side as a three-item list
 * (width, colour, style) under hiddenBorderProperty plus the side's index. settled() maps each
 * grid place to the cell covering it, reads one Look per cell format index, and checks every edge
 * shared by two cells. If each edge shows its border once, border collapse is turned off and
 * hidden borders stay hidden. Otherwise every hidden border is written onto its cell as a shown
 * one, and the table format is left as it was.
 */
#include "RtfTableBorders.h"

#include <QTextTable>
#include <algorithm>
#include <array>
#include <unordered_map>
#include <vector>

namespace rtf {

namespace {
// The order must match sides and the offsets from hiddenBorderProperty, because one index serves
// both.
enum Side { Top, Left, Bottom, Right };

struct SideProperties {
    QTextFormat::Property width;
    QTextFormat::Property brush;
    QTextFormat::Property style;
};
constexpr std::array<SideProperties, 4> sides{{
    {QTextFormat::TableCellTopBorder, QTextFormat::TableCellTopBorderBrush,
     QTextFormat::TableCellTopBorderStyle},
    {QTextFormat::TableCellLeftBorder, QTextFormat::TableCellLeftBorderBrush,
     QTextFormat::TableCellLeftBorderStyle},
    {QTextFormat::TableCellBottomBorder, QTextFormat::TableCellBottomBorderBrush,
     QTextFormat::TableCellBottomBorderStyle},
    {QTextFormat::TableCellRightBorder, QTextFormat::TableCellRightBorderBrush,
     QTextFormat::TableCellRightBorderStyle},
}};

// Equality compares width, colour and style, so two cells give "the same border" only when all
// three match.
struct Border {
    bool present = false;
    double width = 0;
    QColor color;
    int style = 0;
    bool operator==(const Border &) const = default;
};

// What a cell format shows on each side, and what it hides there.
struct Look {
    std::array<Border, 4> shown;
    std::array<Border, 4> hidden;
    int rowSpan = 1;
    int columnSpan = 1;
    bool hides = false;
};

Look lookOf(const QTextTableCellFormat &format)
{
    Look look;
    look.rowSpan = format.tableCellRowSpan();
    look.columnSpan = format.tableCellColumnSpan();
    for (std::size_t side = 0; side < sides.size(); ++side) {
        const SideProperties &p = sides[side];
        Border &shown = look.shown[side];
        // A side with a style but no width, or a width but no style, counts as showing nothing. A
        // border with no brush keeps an invalid colour.
        if (format.hasProperty(p.style) && format.hasProperty(p.width)) {
            shown.style = format.intProperty(p.style);
            shown.width = format.doubleProperty(p.width);
            shown.present = shown.style != QTextFrameFormat::BorderStyle_None && shown.width > 0;
            if (format.hasProperty(p.brush))
                shown.color = format.brushProperty(p.brush).color();
        }
        const QVariantList given = format.property(hiddenBorderProperty + int(side)).toList();
        // A list of any other size means nothing is hidden on that side.
        if (given.size() == 3) {
            look.hidden[side] = {true, given.at(0).toDouble(), given.at(1).value<QColor>(),
                                 given.at(2).toInt()};
            look.hides = true;
        }
    }
    return look;
}

// The border a side had in the file: shown, or hidden for the neighbour to show.
Border original(const Look &look, Side side)
{
    return look.hidden[side].present ? look.hidden[side] : look.shown[side];
}

struct Cell {
    int row = 0;
    int column = 0;
    const Look *look = nullptr;
};

// The edge between a cell and the next one down or across looks as a collapsing table
// would draw it: no border, or one of the file's, shown once. Where both cells give it
// the same border, the one that hides it must lie within the one that shows it along
// the edge.
bool drawnOnce(const Look &first, const Look &next, Side firstSide, Side nextSide, bool firstWithin,
               bool nextWithin)
{
    const Border a = original(first, firstSide);
    const Border b = original(next, nextSide);
    const bool shownA = first.shown[firstSide].present;
    const bool shownB = next.shown[nextSide].present;
    // When both cells give a border, exactly one may show it, and the hiding cell must lie within
    // the showing one. Take a top cell spanning columns 0–1 that shows its bottom, above a cell in
    // column 0 that hides an equal top: the edge is drawn once. If the wide cell hid it instead,
    // column 1 would lose the border.
    if (a.present && b.present)
        return a == b && ((shownA && !shownB && nextWithin) || (!shownA && shownB && firstWithin));
    // When at most one cell gives a border, a single shown border is fine, but a hidden one fails
    // because no neighbour would show it.
    return !first.hidden[firstSide].present && !next.hidden[nextSide].present;
}

// Whether the span [start, start + span) lies within [outer, outer + outerSpan).
bool within(int start, int span, int outer, int outerSpan)
{
    // Both spans are half-open: within(1, 1, 0, 2) is true and within(1, 2, 0, 2) is false.
    return start >= outer && start + span <= outer + outerSpan;
}

bool settled(const QTextTable &table, std::vector<Cell> &cells,
             std::unordered_map<int, Look> &looks)
{
    const int rows = table.rows();
    const int columns = table.columns();
    // SIZE_MAX marks a place that no cell has claimed yet.
    std::vector<std::size_t> at(std::size_t(rows) * std::size_t(columns), SIZE_MAX);
    const auto place = [columns](int row, int column) {
        return std::size_t(row) * std::size_t(columns) + std::size_t(column);
    };
    // Places row by row: the first place of a cell met is where it starts.
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            if (at[place(row, column)] != SIZE_MAX)
                continue;
            const QTextTableCell cell = table.cellAt(row, column);
            // The cache is keyed by format index, so cells that share a format share one Look.
            // Cell::look stays valid as the map grows because unordered_map never moves its
            // elements.
            auto found = looks.find(cell.tableCellFormatIndex());
            if (found == looks.end())
                found = looks
                            .emplace(cell.tableCellFormatIndex(),
                                     lookOf(cell.format().toTableCellFormat()))
                            .first;
            const Look &look = found->second;
            // Spans below 1 count as 1, and spans past the table are cut at its edge. A place
            // already claimed keeps its earlier cell.
            const int lastRow = std::min(rows, row + std::max(1, look.rowSpan));
            const int lastColumn = std::min(columns, column + std::max(1, look.columnSpan));
            for (int r = row; r < lastRow; ++r) {
                for (int c = column; c < lastColumn; ++c) {
                    if (at[place(r, c)] == SIZE_MAX)
                        at[place(r, c)] = cells.size();
                }
            }
            cells.push_back({row, column, &look});
        }
    }
    // Every cell is placed before any edge is checked, so cells is complete even when this returns
    // false; settleBorders relies on that.
    bool ok = true;
    for (const Cell &cell : cells) {
        const Look &look = *cell.look;
        const int rowSpan = std::clamp(look.rowSpan, 1, rows - cell.row);
        const int columnSpan = std::clamp(look.columnSpan, 1, columns - cell.column);
        // Nothing hidden on the table's own edges: no neighbour shows it there.
        if ((cell.row == 0 && look.hidden[Top].present) ||
            (cell.column == 0 && look.hidden[Left].present) ||
            (cell.row + rowSpan == rows && look.hidden[Bottom].present) ||
            (cell.column + columnSpan == columns && look.hidden[Right].present))
            ok = false;
        const int below = cell.row + rowSpan;
        for (int column = cell.column; ok && below < rows && column < cell.column + columnSpan;
             ++column) {
            const Cell &next = cells[at[place(below, column)]];
            // A neighbour that spans several columns meets this cell at several of them. The pair
            // is checked only at the first column they share. For example, a cell at columns 0–2
            // above one at columns 1–3 is checked at column 1.
            if (column != std::max(cell.column, next.column))
                continue; // this pair was met already
            const int nextSpan = std::clamp(next.look->columnSpan, 1, columns - next.column);
            // A false result also ends the loop, through the ok test in its condition.
            ok = drawnOnce(look, *next.look, Bottom, Top,
                           within(cell.column, columnSpan, next.column, nextSpan),
                           within(next.column, nextSpan, cell.column, columnSpan));
        }
        const int after = cell.column + columnSpan;
        for (int row = cell.row; ok && after < columns && row < cell.row + rowSpan; ++row) {
            const Cell &next = cells[at[place(row, after)]];
            if (row != std::max(cell.row, next.row))
                continue;
            const int nextSpan = std::clamp(next.look->rowSpan, 1, rows - next.row);
            ok = drawnOnce(look, *next.look, Right, Left,
                           within(cell.row, rowSpan, next.row, nextSpan),
                           within(next.row, nextSpan, cell.row, rowSpan));
        }
        if (!ok)
            return false;
    }
    return true;
}
} // namespace

void settleBorders(QTextTable &table)
{
    std::vector<Cell> cells;
    std::unordered_map<int, Look> looks; // by the cell format's index in the document
    // looks must outlive cells, since each Cell points into it.
    if (settled(table, cells, looks)) {
        QTextTableFormat format = table.format();
        format.setBorderCollapse(false);
        table.setFormat(format);
        return;
    }
    for (const Cell &cell : cells) {
        // Only cells that hide a border get a new format.
        if (!cell.look->hides)
            continue;
        QTextTableCell shown = table.cellAt(cell.row, cell.column);
        QTextTableCellFormat format = shown.format().toTableCellFormat();
        for (std::size_t side = 0; side < sides.size(); ++side) {
            const Border &border = cell.look->hidden[side];
            if (!border.present)
                continue;
            // The hidden list is cleared so the side is not read as hidden again, and the kept
            // border replaces whatever was shown on that side.
            format.clearProperty(hiddenBorderProperty + int(side));
            format.setProperty(sides[side].width, border.width);
            format.setProperty(sides[side].brush, QBrush(border.color));
            format.setProperty(sides[side].style, border.style);
        }
        shown.setFormat(format);
    }
}

} // namespace rtf
