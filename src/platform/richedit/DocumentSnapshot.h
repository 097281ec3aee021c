#pragma once

#include <QFont>
#include <QImage>
#include <QList>
#include <QString>
#include <QTextFormat>
#include <QUrl>
#include <utility>
#include <vector>

class QTextDocument;

// A copy of a document's paragraphs, runs, formats and pictures. Taking it is cheap (the
// text is copied once, the formats are shared), so it can be taken on the thread that owns
// the document while the user types; making a document from it again, and writing that
// out, can then run on any other thread.
class DocumentSnapshot {
public:
    DocumentSnapshot() = default;
    explicit DocumentSnapshot(const QTextDocument &document);

    // Fills an empty document with the copied paragraphs, as a flat run of paragraphs.
    void restore(QTextDocument &document) const;

    qsizetype characterCount() const { return m_text.size(); }

private:
    struct Run {
        int length;
        int format;
    };
    struct Paragraph {
        qsizetype position;
        int blockFormat;
        int charFormat;
        std::size_t firstRun;
    };

    QTextFormat format(int index) const;

    QString m_text;
    QList<QTextFormat> m_formats;
    std::vector<Paragraph> m_paragraphs;
    std::vector<Run> m_runs;
    QFont m_defaultFont;
    QList<std::pair<QUrl, QImage>> m_images;
};
