/*
 * Reads Rich Text Format into a QTextDocument in one pass or in timed slices, writes it back out,
 * and lists footnotes. Both read paths clear the document, turn undo off, wrap insertions in edit
 * blocks, and afterwards store the Reader's kept groups and tables as document properties for
 * write(). SlicedRead holds its own QByteArray, which the Reader reads through a view, and on
 * Linux gives back memory already read. Each footnote is read again through read() as a small
 * document of its own.
 */
#include "Rtf.h"

#include "RtfLog.h"
#include "RtfReader.h"
#include "RtfWriter.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <cctype>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace rtf {

Q_LOGGING_CATEGORY(lcRtf, "tinora.rtf")

bool isRtf(const QByteArray &data)
{
    // Leading white space, line breaks included, is skipped; empty data leaves start at the end,
    // and the test fails.
    const auto start = std::find_if_not(data.begin(), data.end(), [](char c) {
        return std::isspace(static_cast<unsigned char>(c));
    });
    return QByteArrayView(start, data.end()).startsWith("{\\rtf");
}

ReadResult read(const QByteArray &data, QTextDocument &document)
{
    if (data.isEmpty())
        return {false, QStringLiteral("The file is empty."), {}};
    if (!isRtf(data))
        return {false,
                QStringLiteral("The file is not in Rich Text Format: it does not start "
                               "with \"{\\rtf\"."),
                {}};
    // With undo off, clearing the document and inserting text leave no undo steps; the earlier
    // setting is restored after reading.
    const bool undo = document.isUndoRedoEnabled();
    document.setUndoRedoEnabled(false);
    document.clear();
    QTextCursor batch(&document);
    batch.beginEditBlock(); // one layout pass at the end instead of one per insertion
    Reader reader(document, data.size());
    reader.read(std::string_view(data.constData(), std::size_t(data.size())));
    batch.endEditBlock();
    document.setUndoRedoEnabled(undo);
    document.setProperty(keptGroupsProperty, QVariant::fromValue(reader.keptGroups()));
    document.setProperty(keptTablesProperty, QVariant::fromValue(reader.keptTables()));
    return {true, {}, reader.warnings()};
}

// Undo is turned off here and never turned back on. The Reader reads m_data through a view, so
// m_data is declared before m_reader and outlives it.
SlicedRead::SlicedRead(const QByteArray &data, QTextDocument &document)
    : m_data(data), m_document(document)
{
    document.setUndoRedoEnabled(false);
    document.clear();
    m_reader = std::make_unique<Reader>(document, data.size());
    m_reader->start(std::string_view(m_data.constData(), std::size_t(m_data.size())));
}

SlicedRead::~SlicedRead() = default;

bool SlicedRead::readSome(qint64 shown, std::chrono::steady_clock::time_point end)
{
    if (!m_more)
        return false;
    QTextCursor batch(&m_document);
    batch.beginEditBlock(); // one layout pass for the slice
    m_more = m_reader->readSome({shown, end});
    batch.endEditBlock();
    releaseRead();
    return m_more;
}

// A large file is read while its document grows: the pages of the data that has been read
// go back to the system, so that the two together take no more memory than the document
// alone. Only whole pages inside the data, and only when this is its only holder.
void SlicedRead::releaseRead()
{
#ifdef Q_OS_LINUX
    // Another holder of the shared buffer would see the discarded pages, so memory is given back
    // only when this object is the buffer's sole holder.
    if (!m_data.isDetached())
        return;
    static const auto page = quintptr(sysconf(_SC_PAGESIZE));
    // Starts where the last release ended, so no page is given back twice.
    const quintptr from = std::max(quintptr(m_released), quintptr(m_data.constData()));
    const auto to = quintptr(m_reader->firstNeeded());
    // With 4096-byte pages, from 0x10010 and to 0x30000 give first 0x11000 and last 0x30000, a
    // span of 126976 bytes, which clears the 64 KiB threshold.
    const quintptr first = (from + page - 1) / page * page;
    const quintptr last = to / page * page;
    constexpr quintptr worthIt = 1 << 16;
    if (last < first + worthIt)
        return;
    // The released pages lose their contents, which is why the range ends before firstNeeded.
    // m_released moves forward only on success, so a failed call is tried again over the same
    // range after the next slice.
    if (madvise(reinterpret_cast<void *>(first), last - first, MADV_DONTNEED) == 0) {
        m_released = reinterpret_cast<const char *>(last);
        qCDebug(lcRtf) << "Gave back" << (last - first) / 1024 << "KiB of the data read";
    }
#endif
}

double SlicedRead::fractionRead() const
{
    // 250 bytes read of 1000 gives 0.25; empty data gives 1.0 rather than a division by zero.
    return m_data.isEmpty() ? 1.0
                            : double(m_reader->position() - m_data.constData()) / m_data.size();
}

ReadResult SlicedRead::finish()
{
    QTextCursor batch(&m_document);
    batch.beginEditBlock();
    // An empty limit reads to the end; this is skipped when a slice has already reached the end.
    if (m_more)
        m_more = m_reader->readSome({});
    m_reader->finish();
    batch.endEditBlock();
    m_document.setProperty(keptGroupsProperty, QVariant::fromValue(m_reader->keptGroups()));
    m_document.setProperty(keptTablesProperty, QVariant::fromValue(m_reader->keptTables()));
    return {true, {}, m_reader->warnings()};
}

QStringList footnotes(const QTextDocument &document)
{
    QStringList notes;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QVariant note = it.fragment().charFormat().property(footnoteProperty);
            if (!note.isValid())
                continue;
            // The note's group read as a document of its own: "{\footnote ...}".
            QByteArray rtf = note.toByteArray();
            // A group without the word is skipped; adding 9 skips the 9 characters of "\footnote".
            const qsizetype word = rtf.indexOf("\\footnote");
            if (word < 0)
                continue;
            // "{\footnote\pard Note.}" becomes "{\rtf1 \pard Note.}": the note's closing brace
            // closes the new document, and the header lets it pass isRtf.
            rtf = "{\\rtf1 " + rtf.mid(word + 9);
            QTextDocument text;
            read(rtf, text);
            // The label is the fragment's own text, the number shown in the document; simplified()
            // turns line breaks and runs of spaces into single spaces, so each note fits on one
            // line.
            notes.append(QStringLiteral("[%1] %2").arg(it.fragment().text(),
                                                       text.toPlainText().simplified()));
        }
    }
    return notes;
}

QByteArray write(const QTextDocument &document)
{
    return Writer(document).write();
}

} // namespace rtf
