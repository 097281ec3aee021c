#pragma once

#include <QString>

class QTextDocument;

// The document's plain text with one character for each of its positions: a paragraph
// break is a line end, the end of a table cell a tab, or a line end at the end of a row,
// so that positions found in the text are positions in the document. The pieces of a
// paragraph held in pieces are joined (ParagraphPieces.h).
QString documentText(const QTextDocument &document);
// The same with no-break spaces, separators and frame markers as the document holds them.
QString rawDocumentText(const QTextDocument &document);
