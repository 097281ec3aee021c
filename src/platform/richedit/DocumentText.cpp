/*
 * Builds the document's text with one character per document position, then overwrites each table
 * cell's end character with a tab, or with a line end for a row's last cell. It recurses through
 * nested frames before the paragraph pieces are joined. The two functions differ only in whether
 * toPlainText or toRawText supplies the text.
 */
#include "DocumentText.h"
#include "ParagraphPieces.h"

#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

namespace {
void markCellEnds(const QTextFrame *frame, QString &text)
{
    for (const QTextFrame *child : frame->childFrames()) {
        if (const auto *table = qobject_cast<const QTextTable *>(child)) {
            for (int row = 0; row < table->rows(); ++row) {
                for (int column = 0; column < table->columns(); ++column) {
                    const QTextTableCell cell = table->cellAt(row, column);
                    // cellAt gives a merged cell's origin, so positions it covers are skipped and
                    // each cell is marked once.
                    if (cell.row() != row || cell.column() != column)
                        continue; // covered by a merged cell
                    const int end = cell.lastPosition();
                    // A row's last cell gets a line end: column 1 spanning 2 in a 3-column table
                    // gives 1+2>=3, a line end.
                    if (end >= 0 && end < text.size())
                        text[end] = column + cell.columnSpan() >= table->columns() ? u'\n' : u'\t';
                }
            }
        }
        markCellEnds(child, text);
    }
}
} // namespace

QString documentText(const QTextDocument &document)
{
    QString text = document.toPlainText(); // one character per position
    markCellEnds(document.rootFrame(), text);
    paragraphpieces::removeBoundaries(document, 0, text);
    return text;
}

QString rawDocumentText(const QTextDocument &document)
{
    QString text = document.toRawText(); // one character per position
    markCellEnds(document.rootFrame(), text);
    paragraphpieces::removeBoundaries(document, 0, text);
    return text;
}
