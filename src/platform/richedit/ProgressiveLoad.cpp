#include "ProgressiveLoad.h"

#include "LayoutLimits.h"
#include "ParagraphPieces.h"
#include "rtf/Rtf.h"

#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <algorithm>
#include <chrono>

ProgressiveLoad::Sizes ProgressiveLoad::sizes;

namespace {
Q_LOGGING_CATEGORY(lcLoad, "tinora.load", QtInfoMsg)

std::chrono::steady_clock::time_point after(int milliseconds)
{
    return std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
}
} // namespace

ProgressiveLoad::ProgressiveLoad(const QByteArray &data, QTextDocument &document, QTextEdit &editor)
    : m_document(&document), m_editor(&editor),
      m_read(std::make_unique<rtf::SlicedRead>(data, document)), m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    m_timer->setInterval(0);
    connect(m_timer, &QTimer::timeout, this, &ProgressiveLoad::readSlice);
    m_time.start();
    // The editor does not show the document yet: nothing to keep there.
    m_more = m_read->readSome(sizes.firstSlice, after(sizes.firstSliceMilliseconds));
    afterSlice(0);
}

ProgressiveLoad::~ProgressiveLoad() = default;

double ProgressiveLoad::fractionRead() const
{
    return m_read ? m_read->fractionRead() : 1.0;
}

void ProgressiveLoad::start()
{
    if (m_read)
        m_timer->start();
}

// The editor lays out what a slice added before the slice ends, which takes longer than
// reading it: the length of the next slice follows from the time the last one took.
void ProgressiveLoad::readSlice()
{
    constexpr qint64 shortest = 1000;
    constexpr qint64 longest = 1 << 20;
    constexpr qint64 firstGuess = 10'000;
    const qint64 length =
        sizes.slice > 0 ? sizes.slice
        : m_charactersPerNanosecond > 0
            ? std::clamp(qint64(m_charactersPerNanosecond * sizes.sliceMilliseconds * 1e6),
                         shortest, longest)
            : firstGuess;
    const int before = m_document ? m_document->characterCount() : 0;
    QElapsedTimer time;
    time.start();
    const bool more =
        m_more && read(
                      [length](rtf::SlicedRead &slices) {
                          return slices.readSome(length, after(sizes.sliceMilliseconds));
                      },
                      true);
    const qint64 added = m_document ? m_document->characterCount() - before : 0;
    // Smoothed: a slice that also waited for a paint or another program says little.
    if (const qint64 taken = time.nsecsElapsed(); added > 0 && taken > 0) {
        const double rate = double(added) / double(taken);
        m_charactersPerNanosecond =
            m_charactersPerNanosecond > 0 ? (3 * m_charactersPerNanosecond + rate) / 4 : rate;
    }
    if (more)
        m_timer->start(); // the next slice after the events that wait
    else
        finish();
}

void ProgressiveLoad::finish()
{
    if (!m_read)
        return;
    m_timer->stop();
    QElapsedTimer time;
    time.start();
    read(
        [this](rtf::SlicedRead &slices) {
            m_warnings = slices.finish().warnings;
            return false;
        },
        false);
    qCDebug(lcLoad) << "the rest read at once in" << time.elapsed() << "ms";
    m_read.reset();
    qCDebug(lcLoad) << "read in" << m_slices << "slices," << m_time.elapsed() << "ms";
    emit finished();
}

// Reads into the document shown by the editor. The editor's caret and selection stay where
// they are, though the text goes in at the place of one at the end; with keepSelection
// false, a selection that reaches the end goes on to the new end. The editor says nothing
// of the change: it is the file's text, not an edit.
template <typename Read> bool ProgressiveLoad::read(Read readSome, bool keepSelection)
{
    if (!m_document)
        return m_more = false;
    QElapsedTimer time;
    time.start();
    const int from = m_document->characterCount() - 1;
    const QSignalBlocker quiet(m_editor.data());
    QTextCursor caret = m_editor ? m_editor->textCursor() : QTextCursor();
    const bool keep = keepSelection || !caret.hasSelection();
    caret.setKeepPositionOnInsert(true);
    m_reading = true;
    m_more = readSome(*m_read);
    afterSlice(from);
    m_reading = false;
    if (keep && m_editor) {
        const QTextCursor now = m_editor->textCursor();
        if (now.position() != caret.position() || now.anchor() != caret.anchor()) {
            caret.setKeepPositionOnInsert(false);
            m_editor->setTextCursor(caret);
        }
    }
    ++m_slices;
    qCDebug(lcLoad) << "slice of" << m_document->characterCount() - 1 - from << "characters in"
                    << time.nsecsElapsed() / 1000 << "us";
    return m_more;
}

// What the editor does after reading a whole file, done for each slice on what it added.
void ProgressiveLoad::afterSlice(int from)
{
    // Before the pieces are cut, which may cut a long word.
    if (!m_overlongWord) {
        for (QTextBlock block = m_document->findBlock(from); block.isValid();
             block = block.next()) {
            if (layoutlimits::hasOverlongWord(block.text())) {
                m_overlongWord = true;
                emit overlongWordFound();
                break;
            }
        }
    }
    paragraphpieces::split(*m_document, from);
}
