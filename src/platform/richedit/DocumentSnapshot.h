#pragma once

#include <QElapsedTimer>
#include <QFont>
#include <QImage>
#include <QList>
#include <QString>
#include <QTextFormat>
#include <QUrl>
#include <chrono>
#include <utility>
#include <vector>

class QTextBlock;
class QTextDocument;

// A copy of a document's paragraphs, runs, formats and pictures, made on the thread that
// owns the document and turned back into a document on any other thread. Only the text is
// copied and the formats are shared, so taking it is cheap; SnapshotTaker takes it a slice
// at a time while the user goes on typing.
class DocumentSnapshot {
public:
    DocumentSnapshot() = default;
    // Takes the whole document at once.
    explicit DocumentSnapshot(const QTextDocument &document);

    // Fills an empty document with the copied paragraphs, as a flat run of paragraphs.
    void restore(QTextDocument &document) const;

private:
    friend class SnapshotTaker;

    struct Run {
        int length;
        int format;
    };
    struct Paragraph {
        int position;
        int end; // the position of the next paragraph
        int blockFormat;
        int charFormat;
        QString text;
        std::vector<Run> runs;
    };

    static Paragraph paragraphOf(const QTextBlock &block);
    void finish(const QTextDocument &document);
    QTextFormat format(int index) const;

    QList<QTextFormat> m_formats;
    std::vector<Paragraph> m_paragraphs;
    QFont m_defaultFont;
    QList<std::pair<QUrl, QImage>> m_images;
};

// Takes a snapshot of a large document in slices, each no longer than a given time, so the
// thread that owns the document stays free for the user between them. Changes made between
// slices are reported to it: the paragraphs they touch are taken again, so the snapshot
// shows the document as it is when the last slice ends.
class SnapshotTaker {
public:
    explicit SnapshotTaker(const QTextDocument &document) : m_document(document) {}

    // Takes paragraphs for about the given time; true once the snapshot is complete.
    bool step(std::chrono::milliseconds budget);
    // From the document's contentsChange. The paragraphs a change touches are taken again
    // at once; those after it only move.
    void documentChanged(int position, int removed, int added);
    // The complete snapshot, once step() returned true.
    DocumentSnapshot take() { return std::move(m_snapshot); }

private:
    void takeAgainFrom(std::size_t paragraph);

    const QTextDocument &m_document;
    DocumentSnapshot m_snapshot;
    int m_next = 0; // the position of the next paragraph to take
    QElapsedTimer m_timer;
};
