#pragma once

#include <QList>
#include <QPointer>
#include <QTextCharFormat>

class RichTextBox;

// The character format of every run of characters that an editor's selection covers, each
// run its own, paragraph marks included, taken at one moment and written back exactly as it
// was. With nothing selected, the format that typing takes. Runs whose format is unchanged
// are not touched, so restoring an untouched selection changes nothing in the document.
class CharacterFormatSnapshot {
public:
    CharacterFormatSnapshot() = default;
    static CharacterFormatSnapshot take(RichTextBox *editor);

    void restore() const;

private:
    struct Run {
        int start = 0;
        int end = 0; // one past the last character
        QTextCharFormat format;
    };
    // The paragraph mark that ends a paragraph; its format is the next paragraph's own
    // character format.
    struct ParagraphMark {
        int nextBlockNumber = 0;
        QTextCharFormat format;
    };

    QPointer<RichTextBox> m_editor;
    bool m_caretOnly = false;
    QTextCharFormat m_typing;
    QList<Run> m_runs;
    QList<ParagraphMark> m_marks;
};
