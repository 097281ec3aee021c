/*
 * Splits overlong top-level paragraphs into several blocks, marking every block after the first
 * with a block property, so the layout handles shorter paragraphs while the text reads as one.
 * Each boundary is a real paragraph separator in the document but no character of the joined text,
 * so positions, selected and copied text and searches are mapped through the marked blocks. Delete
 * and Backspace at a boundary remove a character of text rather than the boundary, and most
 * helpers return early through hasPieces when no format carries the mark.
 */
#include "ParagraphPieces.h"

#include <QKeyEvent>
#include <QList>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <algorithm>

namespace paragraphpieces {

namespace {

constexpr int continuesKey = QTextFormat::UserProperty + 0x905;

// Length less one leaves out the separator; line separators are counted only when the paragraph is
// long enough to hold more than maxLineBreaks of them.
bool overlong(const QTextBlock &block)
{
    if (block.length() - 1 > maxLength)
        return true;
    return block.length() - 1 > maxLineBreaks &&
           block.text().count(QChar::LineSeparator) > maxLineBreaks;
}

bool splittable(const QTextBlock &block)
{
    // Pieces copy the paragraph's format, so paragraphs with spacing, indent, a page-break rule or
    // a list, pieces already, and those inside a table or other frame are left whole.
    if (block.textList() || !overlong(block))
        return false;
    const QTextBlockFormat format = block.blockFormat();
    if (format.hasProperty(continuesKey) || format.topMargin() != 0 || format.bottomMargin() != 0 ||
        format.textIndent() != 0 || format.pageBreakPolicy() != QTextFormat::PageBreak_Auto)
        return false;
    return QTextCursor(block).currentFrame() == block.document()->rootFrame();
}

// Where the pieces of the text start, after the first: near pieceLength apart, after a
// white space where one is in the second half of the piece.
QList<int> cuts(const QString &text)
{
    QList<int> result;
    qsizetype start = 0;
    // Example with a pieceLength of 8 on 20 letters with a space at index 5: the scan stops after
    // that space and cuts at 6; from 6 no space lies between 10 and 14, so the next cut is 14; the
    // last 6 characters stay.
    while (text.size() - start > pieceLength) {
        const qsizetype longest = start + pieceLength;
        qsizetype cut = longest;
        while (cut > start + pieceLength / 2 && !text.at(cut - 1).isSpace())
            --cut;
        // No space in the second half: cut at the full length, moved back while it would split a
        // surrogate pair or leave a mark without its base.
        if (cut == start + pieceLength / 2) {
            // Not between the halves of a character, nor before a combining mark.
            cut = longest;
            while (cut > start + 1 && (text.at(cut).isLowSurrogate() || text.at(cut).isMark()))
                --cut;
        }
        result.append(int(cut));
        start = cut;
    }
    return result;
}

} // namespace

int split(QTextDocument &document, int from)
{
    int added = 0;
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    for (QTextBlock block = document.findBlock(from); block.isValid(); block = block.next()) {
        if (!splittable(block))
            continue;
        QTextBlockFormat pieceFormat = block.blockFormat();
        // Every block started at a cut gets the marked format, so all pieces but the first are
        // continuations.
        pieceFormat.setProperty(continuesKey, true);
        const QList<int> at = cuts(block.text());
        // From the end, so that the positions before stay where they are.
        for (auto cut = at.crbegin(); cut != at.crend(); ++cut) {
            cursor.setPosition(block.position() + *cut);
            cursor.insertBlock(pieceFormat, cursor.charFormat());
        }
        added += int(at.size());
        // Skips the pieces just made; the loop goes on with the paragraph after them.
        block = lastPiece(block);
    }
    cursor.endEditBlock();
    return added;
}

bool isContinuation(const QTextBlock &block)
{
    return block.isValid() && block.blockFormat().boolProperty(continuesKey);
}

bool isContinued(const QTextBlock &block)
{
    return block.isValid() && isContinuation(block.next());
}

bool hasPieces(const QTextDocument &document)
{
    // Formats no block uses any more may stay in the document; that only costs time.
    const QList<QTextFormat> formats = document.allFormats();
    // A true result may be stale, but a false one means no block is a piece.
    return std::any_of(formats.cbegin(), formats.cend(), [](const QTextFormat &format) {
        return format.isBlockFormat() && format.hasProperty(continuesKey);
    });
}

QTextBlock firstPiece(QTextBlock block)
{
    while (isContinuation(block))
        block = block.previous();
    return block;
}

QTextBlock lastPiece(QTextBlock block)
{
    while (isContinued(block))
        block = block.next();
    return block;
}

void removeBoundaries(const QTextDocument &document, int start, QString &text)
{
    if (!hasPieces(document))
        return;
    // text starts at document position start; each continuation's separator, at its position less
    // one, is cut out, and the string is rebuilt only when one lies inside.
    const qsizetype end = start + text.size();
    QString joined;
    qsizetype from = 0;
    // A piece's boundary is the position before it.
    for (QTextBlock block = document.findBlock(start).next();
         block.isValid() && block.position() - 1 < end; block = block.next()) {
        if (!isContinuation(block))
            continue;
        const qsizetype at = block.position() - 1 - start;
        if (joined.isNull())
            joined.reserve(text.size());
        joined += QStringView(text).mid(from, at - from);
        from = at + 1;
    }
    if (joined.isNull())
        return;
    joined += QStringView(text).mid(from);
    text = joined;
}

QString selectedText(const QTextCursor &cursor)
{
    QString text = cursor.selectedText();
    if (const QTextDocument *document = cursor.document())
        removeBoundaries(*document, cursor.selectionStart(), text);
    return text;
}

int textPosition(const QTextDocument &document, int documentPosition)
{
    if (!hasPieces(document))
        return documentPosition;
    // Counts the boundaries at or before the position: with one boundary at document position 100,
    // positions 100 and 101 both give 100, and 150 gives 149.
    int boundaries = 0;
    for (QTextBlock block = document.begin();
         block.isValid() && block.position() <= documentPosition; block = block.next()) {
        if (isContinuation(block))
            ++boundaries;
    }
    return documentPosition - boundaries;
}

int documentPosition(const QTextDocument &document, int textPosition)
{
    if (!hasPieces(document))
        return textPosition;
    // A boundary's place in joined text is its document position less the boundaries before it;
    // each one not past the text position adds one. With a boundary at 100, text 99 stays 99 and
    // text 100 becomes 101, the piece's first character.
    int boundaries = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (!isContinuation(block))
            continue;
        if (block.position() - 1 - boundaries > textPosition)
            break;
        ++boundaries;
    }
    return textPosition + boundaries;
}

QTextCursor find(QTextDocument &document, const QString &needle, int from,
                 QTextDocument::FindFlags flags)
{
    // As the document's own search does it within a paragraph.
    QString text = document.toRawText();
    removeBoundaries(document, 0, text);
    // Non-breaking spaces match plain spaces, and case is ignored unless asked for.
    text.replace(QChar::Nbsp, u' ');
    const Qt::CaseSensitivity sensitivity =
        flags & QTextDocument::FindCaseSensitively ? Qt::CaseSensitive : Qt::CaseInsensitive;
    for (qsizetype at = text.indexOf(needle, from, sensitivity); at >= 0;
         at = text.indexOf(needle, at + 1, sensitivity)) {
        const qsizetype end = at + needle.size();
        if ((flags & QTextDocument::FindWholeWords) &&
            ((at > 0 && text.at(at - 1).isLetterOrNumber()) ||
             (end < text.size() && text.at(end).isLetterOrNumber())))
            continue;
        QTextCursor cursor(&document);
        cursor.setPosition(documentPosition(document, int(at)));
        // The match ends in the piece of its last character.
        cursor.setPosition(documentPosition(document, int(end) - 1) + 1, QTextCursor::KeepAnchor);
        return cursor;
    }
    // A null cursor when nothing matches from the given position.
    return {};
}

bool deleteAcrossBoundary(QTextCursor &cursor, bool forward)
{
    // Returns false to leave the key to the editor: with a selection, or when the cursor is not at
    // a boundary.
    if (cursor.hasSelection())
        return false;
    // The cursor stays where it was shown.
    const QTextBlock start = cursor.block();
    const int position = cursor.position();
    QTextBlock block = start;
    if (!forward) {
        if (!cursor.atBlockStart() || !isContinuation(block))
            return false;
        // Back over the boundary, and over pieces left empty.
        while (isContinuation(block) && cursor.position() == block.position()) {
            block = block.previous();
            cursor.setPosition(block.position() + block.length() - 1);
        }
        // Removes the last character of the nearest non-empty piece before, not the boundary, then
        // returns to the start of the original piece, which has moved back by one.
        cursor.deletePreviousChar();
        cursor.setPosition(start.position());
        return true;
    }
    if (!cursor.atBlockEnd() || !isContinued(block))
        return false;
    // Forward: over the boundary and any empty pieces to the first character after, which
    // deleteChar removes; the saved position lies before it and stays valid.
    while (isContinued(block) && cursor.position() == block.position() + block.length() - 1) {
        block = block.next();
        cursor.setPosition(block.position());
    }
    cursor.deleteChar();
    cursor.setPosition(position);
    return true;
}

bool handleKey(QTextCursor &cursor, const QKeyEvent &event)
{
    // As the editor reads these keys.
    if (event.matches(QKeySequence::Delete))
        return deleteAcrossBoundary(cursor, true);
    // Backspace with no modifier but Shift counts too, whether or not the platform's sequence
    // includes it.
    if (event.matches(QKeySequence::Backspace) ||
        (event.key() == Qt::Key_Backspace && !(event.modifiers() & ~Qt::ShiftModifier)))
        return deleteAcrossBoundary(cursor, false);
    return false;
}

void dropEmptyPieces(const QTextCursor &cursor)
{
    QTextDocument *document = cursor.document();
    if (!document)
        return;
    QTextCursor edit(document);
    // Only the cursor's block and the one before are checked, and at most one empty piece is
    // removed, joined to the previous undo step.
    for (QTextBlock block : {cursor.block(), cursor.block().previous()}) {
        if (!isContinuation(block) || block.length() != 1)
            continue;
        edit.joinPreviousEditBlock();
        edit.setPosition(block.position() - 1);
        edit.deleteChar(); // its boundary: the piece before takes its place
        edit.endEditBlock();
        return;
    }
}

void startParagraphs(const QTextCursor &cursor, int from)
{
    QTextDocument *document = cursor.document();
    if (!document || !hasPieces(*document))
        return;
    // Every marked block after from's paragraph, up to the cursor's, loses the mark and becomes a
    // paragraph of its own; the changes join the previous undo step, opened once and closed only
    // if something changed.
    const int last = cursor.block().position();
    QTextCursor edit(document);
    bool changed = false;
    for (QTextBlock block = document->findBlock(from).next();
         block.isValid() && block.position() <= last; block = block.next()) {
        if (!isContinuation(block))
            continue;
        QTextBlockFormat format = block.blockFormat();
        format.clearProperty(continuesKey);
        if (!changed)
            edit.joinPreviousEditBlock();
        changed = true;
        edit.setPosition(block.position());
        edit.setBlockFormat(format);
    }
    if (changed)
        edit.endEditBlock();
}

QMimeData *joinedSelection(const QTextCursor &selection)
{
    const QTextDocument *document = selection.document();
    if (!document || !hasPieces(*document))
        return nullptr;
    // The boundaries within the selection, as positions from its start.
    const int start = selection.selectionStart();
    const int end = selection.selectionEnd();
    QList<int> boundaries;
    for (QTextBlock block = document->findBlock(start).next();
         block.isValid() && block.position() <= end; block = block.next()) {
        if (isContinuation(block))
            boundaries.append(block.position() - 1 - start);
    }
    // Null when no boundary lies in the selection, leaving copying to the editor's default.
    if (boundaries.isEmpty())
        return nullptr;
    QTextDocument copy;
    copy.setDefaultFont(document->defaultFont());
    QTextCursor cursor(&copy);
    cursor.insertFragment(QTextDocumentFragment(selection));
    // Deleted from the last so earlier offsets in the copy are not shifted.
    for (auto at = boundaries.crbegin(); at != boundaries.crend(); ++at) {
        cursor.setPosition(*at);
        cursor.deleteChar(); // the pieces join; the first one's format stays
    }
    // Newly allocated, with the joined text as both HTML and plain text.
    auto *data = new QMimeData;
    data->setHtml(copy.toHtml());
    data->setText(copy.toPlainText());
    return data;
}

} // namespace paragraphpieces
