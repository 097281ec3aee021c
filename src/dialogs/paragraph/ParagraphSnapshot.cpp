/*
 * Takes and restores the left indent, right indent and alignment of each paragraph a selection
 * touches. `take` walks from the first piece of the paragraph holding the selection start to the
 * last piece of the paragraph holding the selection end, recording each block's number and its
 * three values. `restore` later finds each block again by that number and writes back only the
 * blocks whose values differ. All of these writes happen inside one edit block, so they undo as a
 * single step.
 */
#include "ParagraphSnapshot.h"

#include "ParagraphPieces.h"
#include "RichTextBox.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <array>

namespace {
// This order fixes the order of the three values in each Paragraph; `valuesOf` and `restore` both
// index by it.
constexpr std::array<int, 3> paragraphProperties = {
    QTextFormat::BlockLeftMargin, QTextFormat::BlockRightMargin, QTextFormat::BlockAlignment};

QVariant valueOf(const QTextBlockFormat &format, int property)
{
    // An unset property becomes an invalid QVariant, so "not set" stays distinct from a value set
    // to its default.
    return format.hasProperty(property) ? format.property(property) : QVariant();
}

std::array<QVariant, 3> valuesOf(const QTextBlockFormat &format)
{
    std::array<QVariant, 3> values;
    for (size_t i = 0; i < paragraphProperties.size(); ++i)
        values[i] = valueOf(format, paragraphProperties[i]);
    return values;
}

void setValue(QTextBlockFormat &format, int property, const QVariant &value)
{
    // An invalid value means the property was absent when the snapshot was taken, so it is removed
    // rather than set.
    if (value.isValid())
        format.setProperty(property, value);
    else
        format.clearProperty(property);
}
} // namespace

ParagraphSnapshot ParagraphSnapshot::take(RichTextBox *editor)
{
    ParagraphSnapshot snapshot;
    // A null editor gives an empty snapshot whose `restore` does nothing.
    if (!editor)
        return snapshot;
    snapshot.m_editor = editor;
    const QTextCursor selection = editor->textCursor();
    const QTextDocument *document = editor->document();
    // All pieces of a paragraph held in pieces, as the editor formats them all.
    const QTextBlock last =
        paragraphpieces::lastPiece(document->findBlock(selection.selectionEnd()));
    for (QTextBlock block =
             paragraphpieces::firstPiece(document->findBlock(selection.selectionStart()));
         block.isValid(); block = block.next()) {
        snapshot.m_paragraphs.append({block.blockNumber(), valuesOf(block.blockFormat())});
        // Stopping at the last piece keeps the walk to the selected paragraphs; an invalid next
        // block also ends it.
        if (block == last)
            break;
    }
    return snapshot;
}

void ParagraphSnapshot::restore() const
{
    if (!m_editor)
        return;
    QTextDocument *document = m_editor->document();
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    for (const Paragraph &paragraph : m_paragraphs) {
        const QTextBlock block = document->findBlockByNumber(paragraph.blockNumber);
        // A block number past the end of the document is skipped.
        if (!block.isValid())
            continue;
        QTextBlockFormat format = block.blockFormat();
        // Paragraphs already equal to their snapshot are left out of the edit entirely.
        if (valuesOf(format) == paragraph.values)
            continue;
        for (size_t i = 0; i < paragraphProperties.size(); ++i)
            setValue(format, paragraphProperties[i], paragraph.values[i]);
        // The cursor holds no selection, so `setBlockFormat` changes only the block at this
        // position.
        cursor.setPosition(block.position());
        cursor.setBlockFormat(format);
    }
    cursor.endEditBlock();
}
