#pragma once

#include "RtfState.h"

#include <QTextCursor>
#include <memory>
#include <vector>

class QTextTable;

namespace rtf {

// Builds one QTextTable from RTF's rows: cells are added as their text comes (a row's
// definition may follow its cells). When a row ends, its cells are placed on the table's
// grid of columns, whose edges are all the rows' cell edges (\cellx): a cell that spans
// several of them is merged across them. When the table is done its column widths,
// merged cells and the end of shorter rows are set.
class TableBuilder {
public:
    // Inserts an empty table at the cursor and puts the cursor into its first cell.
    TableBuilder(QTextCursor &cursor, const Tables &tables);

    // Moves the cursor into the cell the next text belongs to, after a cell or a row has
    // ended. Returns true when it moved (the cell's first paragraph is empty).
    bool enterCell(QTextCursor &cursor);
    void endCell() { m_cellEnded = true; }
    void endRow(const std::shared_ptr<const RowDefinition> &row);
    // Sets what needs the whole table and puts the cursor after it.
    void finish(QTextCursor &cursor);

    // True when a row had more cells than a table may have, so that the text of the
    // others went into its last cell.
    bool cellsJoined() const { return m_cellsJoined; }

private:
    struct Row {
        int cells = 0;
        std::shared_ptr<const RowDefinition> definition; // null: the row had no \row
        std::vector<int> columns;                        // each cell's first grid column
    };
    void ensureCell(int row, int column);
    void placeOnGrid(Row &done);
    void splitColumn(int column, std::vector<int> &current);
    void formatCells(int row, const Row &done);
    const CellDefinition *linedUp(const Row &row, int start, int end) const;
    int endColumn(const Row &row, std::size_t i) const;
    void setColumnWidths();
    void mergeCells();

    const Tables &m_tables;
    QTextTable *m_table = nullptr;
    std::vector<Row> m_rows;
    std::vector<int> m_edges; // the grid columns' right edges, twips, ascending
    int m_row = 0;
    int m_column = 0;
    int m_columnsUsed = 1;
    bool m_cellEnded = false;
    bool m_rowEnded = false;
    bool m_cellsJoined = false;
};

} // namespace rtf
