#pragma once

#include <QList>
#include <QPointer>
#include <QVariant>
#include <array>

class RichTextBox;

// The indents and alignment of every paragraph that an editor's selection touches, each
// paragraph its own, taken at one moment and written back exactly as they were. Paragraphs
// whose values are unchanged are not touched.
class ParagraphSnapshot {
public:
    ParagraphSnapshot() = default;
    static ParagraphSnapshot take(RichTextBox *editor);

    void restore() const;
    bool isEmpty() const { return m_paragraphs.isEmpty(); }

private:
    struct Paragraph {
        int blockNumber = 0;
        // Left indent, right indent, alignment; an invalid value was not set on the paragraph.
        std::array<QVariant, 3> values;
    };

    QPointer<RichTextBox> m_editor;
    QList<Paragraph> m_paragraphs;
};
