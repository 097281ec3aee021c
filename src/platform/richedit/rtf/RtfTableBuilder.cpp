#include "RtfTableBuilder.h"

#include "Units.h"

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
    const Row done{m_column + 1, row};
    formatCells(m_row, done);
    m_rows.push_back(done);
    m_rowEnded = true;
    m_cellEnded = false;
}

// Borders, shading and vertical alignment, as the row's definition gives them.
void TableBuilder::formatCells(int row, const Row &done)
{
    const auto &cells = done.definition->cells;
    const int count = std::min<int>(done.cells, int(cells.size()));
    for (int column = 0; column < count; ++column) {
        const CellDefinition &definition = cells[std::size_t(column)];
        QTextTableCell cell = m_table->cellAt(row, column);
        QTextTableCellFormat format = cell.format().toTableCellFormat();
        const auto side = [&](CellDefinition::Side which, auto setWidth, auto setBrush,
                              auto setStyle) {
            const Border &border = definition.borders[which];
            if (!border.present)
                return;
            (format.*setWidth)(std::max(1.0, pixels(border.width)));
            const QColor color = m_tables.color(border.color);
            (format.*setBrush)(QBrush(color.isValid() ? color : QColor(Qt::black)));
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
    if (!m_rowEnded)
        m_rows.push_back({m_column + 1, nullptr});
    const int rows = int(m_rows.size());
    if (m_table->rows() > rows)
        m_table->removeRows(rows, m_table->rows() - rows);
    if (m_table->columns() > m_columnsUsed)
        m_table->removeColumns(m_columnsUsed, m_table->columns() - m_columnsUsed);
    setColumnWidths();
    mergeCells();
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
    if (widest && !widest->cells.empty()) {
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

// Cells joined across (\clmgf, \clmrg) and down (\clvmgf, \clvmrg), and the last cell
// of a row shorter than the table across the rest of it.
void TableBuilder::mergeCells()
{
    const int rows = m_table->rows();
    const int columns = m_table->columns();
    const auto cellAt = [this](int row, int column) -> const CellDefinition * {
        const auto &definition = m_rows[std::size_t(row)].definition;
        if (!definition || column >= m_rows[std::size_t(row)].cells ||
            std::size_t(column) >= definition->cells.size())
            return nullptr;
        return &definition->cells[std::size_t(column)];
    };
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns;) {
            int span = 1;
            while (column + span < columns) {
                const CellDefinition *next = cellAt(row, column + span);
                if (!next || !next->merge)
                    break;
                ++span;
            }
            if (span > 1)
                m_table->mergeCells(row, column, 1, span);
            column += span;
        }
        const int cells = m_rows[std::size_t(row)].cells;
        if (cells < columns && m_table->cellAt(row, cells - 1).columnSpan() == 1)
            m_table->mergeCells(row, cells - 1, 1, columns - cells + 1);
    }
    for (int column = 0; column < columns; ++column) {
        for (int row = 0; row < rows;) {
            const CellDefinition *first = cellAt(row, column);
            int span = 1;
            if (first && first->verticalMergeFirst) {
                while (row + span < rows) {
                    const CellDefinition *next = cellAt(row + span, column);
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
}

} // namespace rtf
