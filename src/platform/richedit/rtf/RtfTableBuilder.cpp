#include "RtfTableBuilder.h"

#include "RtfTableBorders.h"

#include "Units.h"

#include <QTextDocumentFragment>
#include <QTextTable>
#include <algorithm>

namespace rtf {

namespace {
// Rows and columns are added in steps that grow with the table, so that a table of
// thousands of rows is not rebuilt once per row; what is left over is removed at the end.
constexpr int maxGrowthStep = 1024;

int growthStep(int current, int needed)
{
    return std::max(needed, std::min(current, maxGrowthStep));
}

double pixels(int twips)
{
    return units::twipsToPixelsX(twips);
}

QTextCharFormat::VerticalAlignment verticalAlignment(CellDefinition::VerticalAlign align)
{
    switch (align) {
    case CellDefinition::VerticalAlign::Center:
        return QTextCharFormat::AlignMiddle;
    case CellDefinition::VerticalAlign::Bottom:
        return QTextCharFormat::AlignBottom;
    case CellDefinition::VerticalAlign::Top:
        break;
    }
    return QTextCharFormat::AlignTop;
}

Qt::Alignment rowAlignment(ParaProps::Align align)
{
    switch (align) {
    case ParaProps::Align::Center:
        return Qt::AlignHCenter;
    case ParaProps::Align::Right:
        return Qt::AlignRight;
    default:
        return Qt::AlignLeft;
    }
}
} // namespace

TableBuilder::TableBuilder(QTextCursor &cursor, const Tables &tables) : m_tables(tables)
{
    QTextTableFormat format;
    format.setBorder(0);
    format.setBorderCollapse(true);
    format.setCellSpacing(0);
    format.setCellPadding(pixels(108)); // RTF's usual \trgaph
    m_table = cursor.insertTable(1, 1, format);
    cursor = m_table->cellAt(0, 0).firstCursorPosition();
}

void TableBuilder::ensureCell(int row, int column)
{
    if (row >= m_table->rows())
        m_table->appendRows(growthStep(m_table->rows(), row + 1 - m_table->rows()));
    if (column >= m_table->columns())
        m_table->appendColumns(growthStep(m_table->columns(), column + 1 - m_table->columns()));
    m_columnsUsed = std::max(m_columnsUsed, column + 1);
}

bool TableBuilder::enterCell(QTextCursor &cursor)
{
    if (m_rowEnded) {
        m_rowEnded = false;
        m_cellEnded = false;
        ++m_row;
        m_column = 0;
    } else if (m_cellEnded) {
        m_cellEnded = false;
        if (m_column + 1 >= RowDefinition::maxCells) {
            m_cellsJoined = true; // the text goes on in the last cell
            return false;
        }
        ++m_column;
    } else {
        return false;
    }
    ensureCell(m_row, m_column);
    cursor = m_table->cellAt(m_row, m_column).firstCursorPosition();
    return true;
}

void TableBuilder::endRow(const std::shared_ptr<const RowDefinition> &row)
{
    if (m_rowEnded)
        return; // a \row with no cell since the last one makes no row
    Row done{m_column + 1, row, {}};
    placeOnGrid(done);
    formatCells(m_row, done);
    m_rows.push_back(std::move(done));
    m_rowEnded = true;
    m_cellEnded = false;
}

// The grid column that starts after the edge, or the column count past the last one.
namespace {
int columnAfter(const std::vector<int> &edges, int edge)
{
    return int(std::upper_bound(edges.begin(), edges.end(), edge) - edges.begin());
}
} // namespace

// Cell i of the row was put in column i. Where the row's edges are the grid's, it stays;
// otherwise the grid gains the row's new edges and each cell moves to the column its
// left edge starts, merged up to its right edge. A row whose definition does not cover
// its cells keeps one column per cell.
void TableBuilder::placeOnGrid(Row &done)
{
    const int cells = done.cells;
    done.columns.resize(std::size_t(cells));
    for (int i = 0; i < cells; ++i)
        done.columns[std::size_t(i)] = i;
    if (!done.definition || int(done.definition->cells.size()) < cells)
        return;
    std::vector<int> rights;
    for (int i = 0; i < cells; ++i) {
        const int right = done.definition->cells[std::size_t(i)].right;
        rights.push_back(i == 0 ? right : std::max(right, rights.back() + 1));
    }
    std::vector<int> current = done.columns; // where each cell's text is now
    for (const int right : rights) {
        const auto at = std::lower_bound(m_edges.begin(), m_edges.end(), right);
        if (at != m_edges.end() && *at == right)
            continue;
        const int column = int(at - m_edges.begin());
        const bool inside = at != m_edges.end();
        m_edges.insert(at, right);
        if (inside)
            splitColumn(column, current);
    }
    std::vector<int> spans(static_cast<std::size_t>(cells));
    for (int i = 0; i < cells; ++i) {
        const int first = i == 0 ? 0 : columnAfter(m_edges, rights[std::size_t(i - 1)]);
        const int last = columnAfter(m_edges, rights[std::size_t(i)] - 1);
        done.columns[std::size_t(i)] = first;
        spans[std::size_t(i)] = std::max(1, last - first + 1);
    }
    ensureCell(m_row, int(m_edges.size()) - 1);
    if (done.columns == current &&
        std::all_of(spans.begin(), spans.end(), [](int span) { return span == 1; }))
        return;
    // Take every cell's text out, then put it where it belongs and merge.
    std::vector<QTextDocumentFragment> texts;
    for (int i = 0; i < cells; ++i) {
        const QTextTableCell cell = m_table->cellAt(m_row, current[std::size_t(i)]);
        QTextCursor selection = cell.firstCursorPosition();
        selection.setPosition(cell.lastPosition(), QTextCursor::KeepAnchor);
        texts.push_back(selection.selection());
        selection.removeSelectedText();
    }
    for (int i = 0; i < cells; ++i) {
        QTextCursor target =
            m_table->cellAt(m_row, done.columns[std::size_t(i)]).firstCursorPosition();
        target.insertFragment(texts[std::size_t(i)]);
    }
    for (int i = 0; i < cells; ++i) {
        if (spans[std::size_t(i)] > 1)
            m_table->mergeCells(m_row, done.columns[std::size_t(i)], 1, spans[std::size_t(i)]);
    }
}

// A new edge inside grid column `column` splits it: the earlier rows' cells that ended
// there are merged over the new column, and the current row's cells after it move on.
void TableBuilder::splitColumn(int column, std::vector<int> &current)
{
    m_table->insertColumns(column + 1, 1);
    m_columnsUsed = std::max(m_columnsUsed + 1, int(m_edges.size()));
    for (int row = 0; row < m_row; ++row) {
        const QTextTableCell cell = m_table->cellAt(row, column);
        if (cell.row() == row && cell.column() + cell.columnSpan() - 1 == column)
            m_table->mergeCells(row, cell.column(), 1, cell.columnSpan() + 1);
    }
    const auto moveOn = [column](std::vector<int> &starts) {
        for (int &at : starts) {
            if (at > column)
                ++at;
        }
    };
    for (Row &row : m_rows)
        moveOn(row.columns);
    moveOn(current);
}

// The cell of the row that starts at the grid column and ends where `end` does, if any.
const CellDefinition *TableBuilder::linedUp(const Row &row, int start, int end) const
{
    if (!row.definition)
        return nullptr;
    const auto at = std::find(row.columns.begin(), row.columns.end(), start);
    const auto index = std::size_t(at - row.columns.begin());
    if (at == row.columns.end() || index >= row.definition->cells.size() ||
        endColumn(row, index) != end)
        return nullptr;
    return &row.definition->cells[index];
}

// Where the row's cell i ends: the grid column the next cell starts at.
int TableBuilder::endColumn(const Row &row, std::size_t i) const
{
    return i + 1 < row.columns.size() ? row.columns[i + 1]
                                      : std::max(m_columnsUsed, int(m_edges.size()));
}

namespace {
bool sameBorder(const Border &a, const Border &b)
{
    return a.present && b.present && a.width == b.width && a.color == b.color;
}
} // namespace

// Borders, shading and vertical alignment, as the row's definition gives them. A top or
// left border that the cell above or before gives as its bottom or right is hidden, for
// that cell shows it (see settleBorders()).
void TableBuilder::formatCells(int row, const Row &done)
{
    const auto &cells = done.definition->cells;
    const int count = std::min<int>(done.cells, int(cells.size()));
    const Row *above = m_rows.empty() ? nullptr : &m_rows.back();
    for (int i = 0; i < count; ++i) {
        const CellDefinition &definition = cells[std::size_t(i)];
        QTextTableCell cell = m_table->cellAt(row, done.columns[std::size_t(i)]);
        QTextTableCellFormat format = cell.format().toTableCellFormat();
        const CellDefinition *up =
            above ? linedUp(*above, done.columns[std::size_t(i)], endColumn(done, std::size_t(i)))
                  : nullptr;
        const CellDefinition *before = i > 0 ? &cells[std::size_t(i - 1)] : nullptr;
        const auto side = [&](CellDefinition::Side which, auto setWidth, auto setBrush,
                              auto setStyle) {
            const Border &border = definition.borders[which];
            if (!border.present)
                return;
            const double width = std::max(1.0, pixels(border.width));
            QColor color = m_tables.color(border.color);
            if (!color.isValid())
                color = Qt::black;
            if ((which == CellDefinition::Top && up &&
                 sameBorder(border, up->borders[CellDefinition::Bottom])) ||
                (which == CellDefinition::Left && before &&
                 sameBorder(border, before->borders[CellDefinition::Right]))) {
                format.setProperty(hiddenBorderProperty + int(which),
                                   hiddenBorder(width, color, QTextFrameFormat::BorderStyle_Solid));
                return;
            }
            (format.*setWidth)(width);
            (format.*setBrush)(QBrush(color));
            (format.*setStyle)(QTextFrameFormat::BorderStyle_Solid);
        };
        side(CellDefinition::Top, &QTextTableCellFormat::setTopBorder,
             &QTextTableCellFormat::setTopBorderBrush, &QTextTableCellFormat::setTopBorderStyle);
        side(CellDefinition::Left, &QTextTableCellFormat::setLeftBorder,
             &QTextTableCellFormat::setLeftBorderBrush, &QTextTableCellFormat::setLeftBorderStyle);
        side(CellDefinition::Bottom, &QTextTableCellFormat::setBottomBorder,
             &QTextTableCellFormat::setBottomBorderBrush,
             &QTextTableCellFormat::setBottomBorderStyle);
        side(CellDefinition::Right, &QTextTableCellFormat::setRightBorder,
             &QTextTableCellFormat::setRightBorderBrush,
             &QTextTableCellFormat::setRightBorderStyle);
        if (definition.shading > 0) {
            if (const QColor color = m_tables.color(definition.shading); color.isValid())
                format.setBackground(color);
        }
        if (definition.verticalAlign != CellDefinition::VerticalAlign::Top)
            format.setVerticalAlignment(verticalAlignment(definition.verticalAlign));
        cell.setFormat(format);
    }
}

void TableBuilder::finish(QTextCursor &cursor)
{
    if (!m_rowEnded) {
        Row last{m_column + 1, nullptr, {}};
        placeOnGrid(last);
        m_rows.push_back(std::move(last));
    }
    const int rows = int(m_rows.size());
    if (m_table->rows() > rows)
        m_table->removeRows(rows, m_table->rows() - rows);
    if (m_table->columns() > m_columnsUsed)
        m_table->removeColumns(m_columnsUsed, m_table->columns() - m_columnsUsed);
    setColumnWidths();
    mergeCells();
    settleBorders(*m_table);
    cursor = QTextCursor(m_table->document());
    cursor.setPosition(m_table->lastPosition() + 1);
}

// From the first row with the most cells; the table's alignment and indent from the first.
void TableBuilder::setColumnWidths()
{
    QTextTableFormat format = m_table->format();
    const RowDefinition *widest = nullptr;
    for (const Row &row : m_rows) {
        if (row.definition && (!widest || row.definition->cells.size() > widest->cells.size()))
            widest = row.definition.get();
    }
    if (const RowDefinition *first = m_rows.front().definition.get()) {
        format.setAlignment(rowAlignment(first->align));
        if (first->left > 0)
            format.setLeftMargin(pixels(first->left));
        if (first->gap > 0)
            format.setCellPadding(pixels(first->gap));
    }
    if (!m_edges.empty()) {
        QList<QTextLength> widths;
        int left = m_rows.front().definition ? m_rows.front().definition->left : 0;
        for (const int edge : m_edges) {
            if (widths.size() == m_table->columns())
                break;
            widths.append(QTextLength(QTextLength::FixedLength, pixels(std::max(edge - left, 1))));
            left = std::max(left, edge);
        }
        while (widths.size() < m_table->columns())
            widths.append(QTextLength(QTextLength::VariableLength, 0));
        format.setColumnWidthConstraints(widths);
    } else if (widest && !widest->cells.empty()) {
        QList<QTextLength> widths;
        int left = widest->left;
        for (const CellDefinition &cell : widest->cells) {
            if (widths.size() == m_table->columns())
                break;
            widths.append(
                QTextLength(QTextLength::FixedLength, pixels(std::max(cell.right - left, 1))));
            left = std::max(left, cell.right);
        }
        while (widths.size() < m_table->columns())
            widths.append(QTextLength(QTextLength::VariableLength, 0));
        format.setColumnWidthConstraints(widths);
    }
    m_table->setFormat(format);
}

// Cells joined across (\clmgf, \clmrg) and down (\clvmgf, \clvmrg), then the last cell
// of a row shorter than the table across the rest of it (unless it spans rows).
void TableBuilder::mergeCells()
{
    const int rows = m_table->rows();
    const int columns = m_table->columns();
    // The definition of the row's cell that starts at the grid column, if any.
    const auto definitionAt = [this](int row, int column) -> const CellDefinition * {
        const Row &info = m_rows[std::size_t(row)];
        const auto at = std::find(info.columns.begin(), info.columns.end(), column);
        if (!info.definition || at == info.columns.end())
            return nullptr;
        const auto index = std::size_t(at - info.columns.begin());
        return index < info.definition->cells.size() ? &info.definition->cells[index] : nullptr;
    };
    const auto lastColumnOf = [this](int row, int column) {
        const QTextTableCell cell = m_table->cellAt(row, column);
        return cell.column() + cell.columnSpan() - 1;
    };
    for (int row = 0; row < rows; ++row) {
        const std::vector<int> &starts = m_rows[std::size_t(row)].columns;
        for (std::size_t i = 0; i < starts.size(); ++i) {
            std::size_t last = i;
            while (last + 1 < starts.size()) {
                const CellDefinition *next = definitionAt(row, starts[last + 1]);
                if (!next || !next->merge)
                    break;
                ++last;
            }
            if (last > i && starts[i] < columns)
                m_table->mergeCells(row, starts[i], 1,
                                    lastColumnOf(row, std::min(starts[last], columns - 1)) -
                                        starts[i] + 1);
            i = last;
        }
    }
    for (int column = 0; column < columns; ++column) {
        for (int row = 0; row < rows;) {
            const CellDefinition *first = definitionAt(row, column);
            int span = 1;
            if (first && first->verticalMergeFirst) {
                while (row + span < rows) {
                    const CellDefinition *next = definitionAt(row + span, column);
                    if (!next || !next->verticalMerge)
                        break;
                    ++span;
                }
            }
            if (span > 1) {
                const QTextTableCell cell = m_table->cellAt(row, column);
                if (cell.row() == row && cell.column() == column && cell.rowSpan() == 1)
                    m_table->mergeCells(row, column, span, cell.columnSpan());
            }
            row += span;
        }
    }
    for (int row = 0; row < rows; ++row) {
        const std::vector<int> &starts = m_rows[std::size_t(row)].columns;
        if (starts.empty() || starts.back() >= columns)
            continue;
        const QTextTableCell cell = m_table->cellAt(row, starts.back());
        if (cell.row() == row && cell.rowSpan() == 1 && cell.column() + cell.columnSpan() < columns)
            m_table->mergeCells(row, cell.column(), 1, columns - cell.column());
    }
}

} // namespace rtf
