/*
 * Copies a QTextDocument into plain paragraphs and rebuilds a document from them. Each paragraph
 * holds its text, its block and character format indices, and runs of fragment lengths with their
 * format indices. SnapshotTaker::step fills the paragraphs from m_next onward and, once the last
 * block is taken, calls finish to copy the format list, the default font and the pictures. Between
 * steps, documentChanged takes again the already-taken paragraphs that a change touches, or drops
 * everything from the first one it touches so that later steps take it again. restore reads
 * formats through format(), which strips any list, table or frame object index.
 */
#include "DocumentSnapshot.h"
#include "PictureFormat.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

namespace {
constexpr int paragraphsBetweenClockReads = 64;
} // namespace

DocumentSnapshot::DocumentSnapshot(const QTextDocument &document)
{
    SnapshotTaker taker(document);
    // With the largest budget the clock check never fires, so the first step takes every paragraph
    // and returns true.
    while (!taker.step(std::chrono::milliseconds::max()))
        ;
    *this = taker.take();
}

DocumentSnapshot::Paragraph DocumentSnapshot::paragraphOf(const QTextBlock &block)
{
    // block.length() counts the paragraph separator, so a block at 10 with text "abc" ends at 14,
    // where the next block starts.
    const int position = block.position();
    Paragraph paragraph{position,
                        position + block.length(),
                        block.blockFormatIndex(),
                        block.charFormatIndex(),
                        block.text(),
                        {}};
    // The fragments cover the text without its separator, so the run lengths add up to the text's
    // length; restore slices the text by them.
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        paragraph.runs.push_back(Run{fragment.length(), fragment.charFormatIndex()});
    }
    return paragraph;
}

// The formats and the pictures, in the same slice as the last paragraphs.
void DocumentSnapshot::finish(const QTextDocument &document)
{
    m_formats = document.allFormats();
    m_defaultFont = document.defaultFont();

    std::vector<int> pictureFormats;
    for (int i = 0; i < m_formats.size(); ++i) {
        if (m_formats.at(i).isImageFormat())
            pictureFormats.push_back(i);
    }
    // With no image formats no run can show a picture, so the paragraphs are not scanned.
    if (pictureFormats.empty())
        return;
    QStringList pictures;
    for (const Paragraph &paragraph : m_paragraphs) {
        for (const Run &run : paragraph.runs) {
            if (std::find(pictureFormats.begin(), pictureFormats.end(), run.format) ==
                pictureFormats.end())
                continue;
            const QString name = m_formats.at(run.format).toImageFormat().name();
            // A picture is loaded once, however many runs show it.
            if (pictures.contains(name))
                continue;
            pictures.append(name);
            const QUrl url(name);
            // Pictures travel as images: a pixmap belongs to the user-interface thread.
            const QImage image =
                pictureformat::imageOf(document.resource(QTextDocument::ImageResource, url));
            // A resource that yields no image is left out, and restore adds nothing under that
            // name.
            if (!image.isNull())
                m_images.append({url, image});
        }
    }
}

QTextFormat DocumentSnapshot::format(int index) const
{
    // An index outside the list yields an empty format.
    QTextFormat copy = index >= 0 && index < m_formats.size() ? m_formats.at(index) : QTextFormat();
    // Lists, tables and frames are not copied; nothing may point at them.
    if (copy.objectIndex() != -1)
        copy.setObjectIndex(-1);
    return copy;
}

void DocumentSnapshot::restore(QTextDocument &document) const
{
    document.setDefaultFont(m_defaultFont);
    for (const auto &[url, image] : m_images)
        document.addResource(QTextDocument::ImageResource, url, image);

    // Filling happens with undo off, so it is not an undoable step; the document's own setting is
    // put back at the end.
    const bool undo = document.isUndoRedoEnabled();
    document.setUndoRedoEnabled(false);
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    for (std::size_t i = 0; i < m_paragraphs.size(); ++i) {
        const Paragraph &paragraph = m_paragraphs[i];
        const QTextBlockFormat blockFormat = format(paragraph.blockFormat).toBlockFormat();
        const QTextCharFormat charFormat = format(paragraph.charFormat).toCharFormat();
        // An empty document already has one block, so the first paragraph formats it and only the
        // later ones insert blocks.
        if (i == 0) {
            cursor.setBlockFormat(blockFormat);
            cursor.setBlockCharFormat(charFormat);
        } else {
            cursor.insertBlock(blockFormat, charFormat);
        }
        qsizetype offset = 0;
        for (const Run &run : paragraph.runs) {
            cursor.insertText(paragraph.text.mid(offset, run.length),
                              format(run.format).toCharFormat());
            offset += run.length;
        }
    }
    cursor.endEditBlock();
    document.setUndoRedoEnabled(undo);
}

// ---- taking it in slices ----

bool SnapshotTaker::step(std::chrono::milliseconds budget)
{
    // The budget counts from the start of this call.
    m_timer.start();
    QTextBlock block = m_document.findBlock(m_next);
    int taken = 0;
    while (block.isValid()) {
        m_snapshot.m_paragraphs.push_back(DocumentSnapshot::paragraphOf(block));
        m_next = m_snapshot.m_paragraphs.back().end;
        block = block.next();
        // The clock is read every 64 paragraphs and never after the last block, so a step that
        // reaches the end always finishes, even over budget.
        if (++taken % paragraphsBetweenClockReads == 0 && block.isValid() &&
            std::chrono::milliseconds(m_timer.elapsed()) >= budget)
            return false;
    }
    // Runs only when the end is reached, so the formats and pictures are those of the document at
    // that moment.
    m_snapshot.finish(m_document);
    return true;
}

void SnapshotTaker::documentChanged(int position, int removed, int added)
{
    if (position >= m_next)
        return; // not taken yet: taken as it will be
    auto &paragraphs = m_snapshot.m_paragraphs;
    // The paragraphs the change touches: from the one it starts in to the one it ends in,
    // and the one after when removed text took the paragraph end that kept them apart.
    const auto first = std::upper_bound(
        paragraphs.begin(), paragraphs.end(), position,
        [](int changed, const auto &paragraph) { return changed < paragraph.end; });
    const int changeEnd = position + removed;
    auto last = first;
    // Removing 1 character at 4 in [0,5) and [5,12) gives changeEnd 5; the second paragraph starts
    // there, and the removal took its separator, so it is included.
    while (std::next(last) != paragraphs.end() &&
           (std::next(last)->position < changeEnd ||
            (removed > 0 && std::next(last)->position == changeEnd)))
        ++last;
    // A change that reaches untaken text, or that touches the last taken paragraph, drops
    // everything from first for later steps to take again.
    if (changeEnd >= m_next || std::next(last) == paragraphs.end()) {
        takeAgainFrom(std::size_t(first - paragraphs.begin()));
        return;
    }

    // Take them again as they are now; the paragraphs after them only move.
    const int shift = added - removed;
    // Where the touched range ends now: with last ending at 12, 3 added and 1 removed, stop is 14.
    const int stop = last->end + shift;
    std::vector<DocumentSnapshot::Paragraph> now;
    for (QTextBlock block = m_document.findBlock(first->position);
         block.isValid() && block.position() < stop; block = block.next())
        now.push_back(DocumentSnapshot::paragraphOf(block));
    // When the blocks taken again do not end exactly at stop, the boundaries no longer match, and
    // everything from first is taken again instead.
    if (now.empty() || now.back().end != stop) {
        takeAgainFrom(std::size_t(first - paragraphs.begin()));
        return;
    }
    const auto after = paragraphs.erase(first, std::next(last));
    // insert returns the first new paragraph; adding their count gives the first one after them.
    const auto moved = paragraphs.insert(after, std::make_move_iterator(now.begin()),
                                         std::make_move_iterator(now.end())) +
                       qsizetype(now.size());
    // Paragraphs after the change keep their content and only move by shift, as m_next does.
    for (auto it = moved; it != paragraphs.end(); ++it) {
        it->position += shift;
        it->end += shift;
    }
    m_next += shift;
}

void SnapshotTaker::takeAgainFrom(std::size_t paragraph)
{
    auto &paragraphs = m_snapshot.m_paragraphs;
    // m_next goes back to that paragraph's start, so the next step takes it and all after it.
    m_next = paragraphs.at(paragraph).position;
    paragraphs.erase(paragraphs.begin() + qsizetype(paragraph), paragraphs.end());
}
