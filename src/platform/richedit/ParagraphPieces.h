#pragma once

#include <QString>
#include <QTextDocument>

class QKeyEvent;
class QMimeData;
class QTextBlock;
class QTextCursor;

// The toolkit lays a paragraph out in one piece, and lays it out again whenever the cursor
// moves in it: a paragraph of millions of characters, or of hundreds of thousands of
// lines, takes minutes to open. The editor therefore holds a paragraph longer than maxLength
// characters or with more than maxLineBreaks line breaks as several blocks, its pieces; every block
// after the first continues the paragraph (a property of its block format). The boundary between
// two pieces is no character of the text: the functions here join the pieces again wherever text or
// positions leave the editor, and editing treats the pieces as one paragraph.
namespace paragraphpieces {

// Such a paragraph is split into pieces of at most pieceLength characters, cut after a
// white space where there is one near the end of the piece.
constexpr int maxLength = 20000;
constexpr int maxLineBreaks = 2000;
constexpr int pieceLength = 2000;

// Splits the document's overlong paragraphs (only plain paragraphs of the main text: no
// list items, table cells, space around them or page breaks), from the one at position
// from to the end; returns the pieces added.
int split(QTextDocument &document, int from = 0);

bool isContinuation(const QTextBlock &block);
// True when the next block continues this block's paragraph.
bool isContinued(const QTextBlock &block);
// Whether any paragraph of the document is held in pieces.
bool hasPieces(const QTextDocument &document);

// The first and the last piece of the paragraph the block belongs to.
QTextBlock firstPiece(QTextBlock block);
QTextBlock lastPiece(QTextBlock block);

// Takes the boundaries between pieces out of text that holds one character for each
// position of the document from start on.
void removeBoundaries(const QTextDocument &document, int start, QString &text);
// The text of the cursor's selection (as QTextCursor::selectedText gives it), joined.
QString selectedText(const QTextCursor &cursor);

// Positions in the joined text and in the document. A text position at a boundary is the
// start of the next piece.
int textPosition(const QTextDocument &document, int documentPosition);
int documentPosition(const QTextDocument &document, int textPosition);

// The document's search (QTextDocument::find) over the joined text: from is a text
// position; a match may span pieces. Returns the match selected, or a null cursor.
QTextCursor find(QTextDocument &document, const QString &needle, int from,
                 QTextDocument::FindFlags flags);

// What Backspace (forward false) and Delete (forward true) do when the cursor, with
// nothing selected, stands at a boundary: the character on the other side of it goes.
// Returns false when the cursor is not at a boundary.
bool deleteAcrossBoundary(QTextCursor &cursor, bool forward);
// Does what the key does when it is Backspace or Delete at a boundary; false otherwise.
bool handleKey(QTextCursor &cursor, const QKeyEvent &event);
// A piece left empty next to the cursor (by Enter at its start, by deleting what it held)
// would show as an empty line: it goes, joined to the piece before. Undone with the edit.
void dropEmptyPieces(const QTextCursor &cursor);
// After text was put in from position from up to the cursor (typed, pasted): the blocks
// it started are paragraphs of their own, not pieces of the paragraph it went into.
// Undone with the insertion.
void startParagraphs(const QTextCursor &cursor, int from);

// What copying the selection gives when it crosses a boundary: the selected part of each
// paragraph as one paragraph, as rich and as plain text. Null when it crosses none.
QMimeData *joinedSelection(const QTextCursor &selection);

} // namespace paragraphpieces
