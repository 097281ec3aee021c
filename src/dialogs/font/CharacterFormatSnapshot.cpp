/*
 * Records and restores the character formats of an editor's selection. take() walks every block
 * that the selection touches and stores each fragment, clipped to the selection, as a run with its
 * format, plus the paragraph marks that fall inside it. With no selection it keeps only the typing
 * format. restore() first collects every place that now differs, then writes them all inside one
 * edit block.
 */
#include "CharacterFormatSnapshot.h"

#include "RichTextBox.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

CharacterFormatSnapshot CharacterFormatSnapshot::take(RichTextBox *editor)
{
    CharacterFormatSnapshot snapshot;
    // A null editor leaves m_editor null, so restore() does nothing.
    if (!editor)
        return snapshot;
    snapshot.m_editor = editor;
    const QTextCursor selection = editor->textCursor();
    if (!selection.hasSelection()) {
        snapshot.m_caretOnly = true;
        snapshot.m_typing = editor->currentCharFormat();
        return snapshot;
    }
    const int start = selection.selectionStart();
    const int end = selection.selectionEnd();
    const QTextDocument *document = editor->document();
    for (QTextBlock block = document->findBlock(start); block.isValid() && block.position() < end;
         block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            // Clipping example: a selection of 5..12 and a fragment at 3 with length 6 give the
            // run 5..9.
            const int from = std::max(start, fragment.position());
            const int to = std::min(end, fragment.position() + fragment.length());
            if (from < to)
                snapshot.m_runs.append({from, to, fragment.charFormat()});
        }
        // A block's length counts its separator, so mark is the position of that separator.
        const int mark = block.position() + block.length() - 1;
        const QTextBlock next = block.next();
        if (mark >= start && mark < end && next.isValid())
            snapshot.m_marks.append({next.blockNumber(), next.charFormat()});
    }
    return snapshot;
}

void CharacterFormatSnapshot::restore() const
{
    // m_editor is a QPointer, so this also returns when the editor has been destroyed since
    // take().
    if (!m_editor)
        return;
    if (m_caretOnly) {
        if (m_editor->currentCharFormat() != m_typing)
            m_editor->setCurrentCharFormat(m_typing);
        return;
    }

    // What differs now, found before anything is changed.
    QList<Run> changes;
    QTextDocument *document = m_editor->document();
    for (const Run &run : m_runs) {
        for (QTextBlock block = document->findBlock(run.start);
             block.isValid() && block.position() < run.end; block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                const int from = std::max(run.start, fragment.position());
                const int to = std::min(run.end, fragment.position() + fragment.length());
                if (from < to && fragment.charFormat() != run.format)
                    changes.append({from, to, run.format});
            }
        }
    }

    QTextCursor cursor(document);
    // All the writes form one edit block, so they are a single undo step.
    cursor.beginEditBlock();
    for (const Run &change : changes) {
        cursor.setPosition(change.start);
        cursor.setPosition(change.end, QTextCursor::KeepAnchor);
        cursor.setCharFormat(change.format);
    }
    for (const ParagraphMark &mark : m_marks) {
        const QTextBlock block = document->findBlockByNumber(mark.nextBlockNumber);
        // A block number the document no longer has is skipped.
        if (!block.isValid() || block.charFormat() == mark.format)
            continue;
        QTextCursor inBlock(block);
        inBlock.setBlockCharFormat(mark.format);
    }
    cursor.endEditBlock();
}
