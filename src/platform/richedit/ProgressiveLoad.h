#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <memory>

class QTextDocument;
class QTextEdit;
class QTimer;

namespace rtf {
class SlicedRead;
}

// Reads a large Rich Text Format file into the editor's document in slices: the first one
// at once, so that the editor shows the start of the file straight away, the rest from a
// timer, a few milliseconds a slice, with the events that wait handled in between, so that
// typing, scrolling and painting go on. Each slice adds whole paragraphs at the end of the
// document, whatever was typed before that end, and holds the overlong ones in pieces.
// finish() reads what remains at once, for whatever needs the whole document.
class ProgressiveLoad : public QObject {
    Q_OBJECT

public:
    struct Sizes {
        qsizetype minFileSize = 1 << 20; // smaller files are read at once
        qint64 firstSlice = 30'000;      // characters shown, for the first screens
        int firstSliceMilliseconds = 60;
        // A later slice: reading and laying out what it read take about this long.
        int sliceMilliseconds = 5;
        qint64 slice = -1; // characters of a later slice instead; -1: what its time allows
    };
    static Sizes sizes; // tests make the slices small

    // Reads the first slice into the document (a new one, not yet shown); the editor is the
    // one that is to show it.
    ProgressiveLoad(const QByteArray &data, QTextDocument &document, QTextEdit &editor);
    ~ProgressiveLoad() override;

    // Goes on reading from the event loop.
    void start();
    // Reads what remains now. Selections that reach the end of what was read go on to the
    // document's end; a caret there stays where it is.
    void finish();

    // True while a slice is being put into the document: the changes are not the user's.
    bool isReading() const { return m_reading; }
    // True when a word of the text is too long to wrap at word boundaries fast.
    bool overlongWord() const { return m_overlongWord; }
    // How much of the file is in the document, from 0 to 1.
    double fractionRead() const;
    // What was read only in part or left out; complete once finished.
    QStringList warnings() const { return m_warnings; }

signals:
    void overlongWordFound();
    // All of the file is in the document.
    void finished();

private:
    void readSlice();
    template <typename Read> bool read(Read readSome, bool keepCaret);
    void afterSlice(int from);

    QPointer<QTextDocument> m_document;
    QPointer<QTextEdit> m_editor;
    std::unique_ptr<rtf::SlicedRead> m_read;
    QTimer *m_timer;
    QStringList m_warnings;
    QElapsedTimer m_time;
    int m_slices = 1;
    double m_charactersPerNanosecond = 0; // how fast the last slices went, with their layout
    bool m_reading = false;
    bool m_more = true;
    bool m_overlongWord = false;
};
