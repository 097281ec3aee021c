/*
 * Turns the rich text that a clipboard or drop offers into a fragment fit for the target document.
 * richText parses the offered format into a sandbox document and edits that copy in two passes
 * before returning a fragment of it. keepOwnPictures decodes each data: URL picture against a
 * pixel budget shared with the target's existing pictures, adds it to the target under a new name
 * and removes every other picture. dropBackgroundPictures then clears background image URLs from
 * frames, table cells, blocks and characters. The target is touched only through addPicture and
 * the pixel count.
 */
#include "PasteFilter.h"

#include "EditorDocument.h"
#include "PictureFormat.h"
#include "rtf/RtfPicture.h"

#include <QImage>
#include <QLoggingCategory>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextFrame>
#include <QTextTable>
#include <QUrl>

namespace {
Q_LOGGING_CATEGORY(lcPaste, "tinora.editor.paste")

const QString qtRichText = QStringLiteral("application/x-qrichtext");
const QString markdown = QStringLiteral("text/markdown");

// The bytes of a data: URL ("data:[type][;base64],payload"), or nothing.
std::optional<QByteArray> dataUrlPayload(const QString &url)
{
    // Anything without the data: scheme, such as a file or web URL, yields nothing, so the caller
    // drops that picture unopened.
    if (!url.startsWith(QLatin1String("data:"), Qt::CaseInsensitive))
        return std::nullopt;
    const qsizetype comma = url.indexOf(QLatin1Char(','));
    if (comma < 0)
        return std::nullopt;
    // For "data:image/png;base64,..." the header is "image/png;base64", and the payload is
    // everything after the first comma.
    const QString header = url.mid(5, comma - 5);
    // The payload is percent-decoded in both cases; without the base64 tag, these bytes are the
    // picture.
    const QByteArray payload = QByteArray::fromPercentEncoding(url.mid(comma + 1).toLatin1());
    if (!header.endsWith(QLatin1String(";base64"), Qt::CaseInsensitive))
        return payload;
    // Base64 that fails to decode yields nothing rather than partial bytes.
    auto decoded = QByteArray::fromBase64Encoding(payload);
    if (!decoded)
        return std::nullopt;
    return *decoded;
}

// Returns whether it removed the property, so callers write a format back only when it changed.
template <typename Format> bool withoutBackgroundPicture(Format &format)
{
    if (!format.hasProperty(QTextFormat::BackgroundImageUrl))
        return false;
    format.clearProperty(QTextFormat::BackgroundImageUrl);
    return true;
}

void dropFrameBackgrounds(QTextFrame *frame)
{
    QTextFrameFormat format = frame->frameFormat();
    if (withoutBackgroundPicture(format))
        frame->setFrameFormat(format);
    // A table's cells keep their backgrounds in their character formats. A merged cell is met once
    // for each grid position it covers, but after the first visit the property is gone and nothing
    // is written again.
    if (auto *table = qobject_cast<QTextTable *>(frame)) {
        for (int row = 0; row < table->rows(); ++row) {
            for (int column = 0; column < table->columns(); ++column) {
                QTextTableCell cell = table->cellAt(row, column);
                QTextCharFormat cellFormat = cell.format();
                if (withoutBackgroundPicture(cellFormat))
                    cell.setFormat(cellFormat);
            }
        }
    }
    for (QTextFrame *child : frame->childFrames())
        dropFrameBackgrounds(child);
}

// The pixels of the pictures a document holds, each counted once.
qint64 picturePixels(const QTextDocument &document)
{
    // Pictures are counted by resource name, so one picture placed several times counts once; a
    // resource not held as a QImage adds nothing.
    QSet<QString> counted;
    qint64 pixels = 0;
    for (const QTextFormat &format : document.allFormats()) {
        if (!format.isImageFormat())
            continue;
        const QString name = format.toImageFormat().name();
        if (counted.contains(name))
            continue;
        counted.insert(name);
        const QVariant resource = document.resource(QTextDocument::ImageResource, QUrl(name));
        if (resource.canConvert<QImage>()) {
            const QImage image = qvariant_cast<QImage>(resource);
            pixels += qint64(image.width()) * image.height();
        }
    }
    return pixels;
}
} // namespace

// Only the three rich formats go on; a source with plain text alone gives nothing and is left to
// the caller.
std::optional<QTextDocumentFragment> PasteFilter::richText(const QMimeData *source)
{
    if (!source->hasFormat(qtRichText) && !source->hasHtml() && !source->hasFormat(markdown))
        return std::nullopt;
    // The text is taken apart in a document of its own that loads nothing, and is
    // never laid out, so nothing it names is looked at before it has been filtered.
    EditorDocument sandbox;
    const QTextDocumentFragment parsed = parse(source, sandbox);
    QTextCursor(&sandbox).insertFragment(parsed);
    // Kept pictures are added to the target before the fragment is made, so they already exist
    // there when it is inserted.
    keepOwnPictures(sandbox);
    dropBackgroundPictures(sandbox);
    return QTextDocumentFragment(&sandbox);
}

QTextDocumentFragment PasteFilter::parse(const QMimeData *source, QTextDocument &sandbox) const
{
    // When a source offers several formats, the editor's own format wins over HTML, and HTML wins
    // over Markdown.
    if (source->hasFormat(qtRichText)) {
        const QString html = QString::fromUtf8(source->data(qtRichText));
        // Prefixed with the meta marker of the toolkit's own rich-text HTML, so the reader takes
        // the data as that format rather than as foreign HTML.
        return QTextDocumentFragment::fromHtml(
            QStringLiteral("<meta name=\"qrichtext\" content=\"1\" />") + html, &sandbox);
    }
    if (source->hasHtml())
        return QTextDocumentFragment::fromHtml(source->html(), &sandbox);
    // Markdown is parsed without the sandbox; its pictures still pass both filters once the
    // fragment is inserted there.
    return QTextDocumentFragment::fromMarkdown(QString::fromUtf8(source->data(markdown)));
}

// Pictures given as data: URLs become pictures of the target; all others are removed.
void PasteFilter::keepOwnPictures(QTextDocument &document)
{
    // The budget left after the target's own pictures. It can be negative, and decodeDataUrl then
    // gives the decoder no pixels to spend.
    qint64 pixelBudget = rtf::PictureDecoder::documentPixelBudget - picturePixels(m_target);
    QList<int> positions;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.charFormat().isImageFormat()) {
                // Adjacent identical pictures share one fragment, so each character of it is a
                // picture position of its own.
                for (int i = 0; i < fragment.length(); ++i)
                    positions.append(fragment.position() + i);
            }
        }
    }
    // From the end, so removing a picture moves none still to be looked at.
    QTextCursor cursor(&document);
    for (auto position = positions.crbegin(); position != positions.crend(); ++position) {
        cursor.setPosition(*position);
        // Selecting just the picture character makes charFormat give its format (that of the
        // character before the position) and makes setCharFormat change only that character.
        cursor.setPosition(*position + 1, QTextCursor::KeepAnchor);
        QTextImageFormat format = cursor.charFormat().toImageFormat();
        const QImage image = decodeDataUrl(format.name(), pixelBudget);
        if (image.isNull()) {
            // Only the first 80 characters of the name are logged, since a data: URL can be very
            // long.
            qCInfo(lcPaste) << "Pasted picture dropped, not opened:" << format.name().left(80);
            cursor.removeSelectedText();
            continue;
        }
        // The target stores the image and names it; the format then refers to that name instead of
        // the URL.
        format.setName(m_target.addPicture(image));
        // A width or height the text left unset (0) is taken from the image, and setSize limits
        // the shown size to a page while keeping the given size.
        pictureformat::setSize(format,
                               QSizeF(format.width() > 0 ? format.width() : image.width(),
                                      format.height() > 0 ? format.height() : image.height()));
        cursor.setCharFormat(format);
    }
}

void PasteFilter::dropBackgroundPictures(QTextDocument &document)
{
    dropFrameBackgrounds(document.rootFrame());
    struct Change {
        int from;
        int to;
        QTextCharFormat format;
    };
    QList<Change> changes; // made after looking, so no fragment changes under the loop
    QTextCursor cursor(&document);
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QTextBlockFormat blockFormat = block.blockFormat();
        QTextCharFormat blockCharFormat = block.charFormat();
        // With the cursor at the block's start, the block-format setters act on this block.
        cursor.setPosition(block.position());
        if (withoutBackgroundPicture(blockFormat))
            cursor.setBlockFormat(blockFormat);
        if (withoutBackgroundPicture(blockCharFormat))
            cursor.setBlockCharFormat(blockCharFormat);
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            QTextCharFormat format = fragment.charFormat();
            if (withoutBackgroundPicture(format))
                changes.append(
                    {fragment.position(), fragment.position() + fragment.length(), format});
        }
    }
    for (const Change &change : changes) {
        cursor.setPosition(change.from);
        cursor.setPosition(change.to, QTextCursor::KeepAnchor);
        cursor.setCharFormat(change.format);
    }
}

QImage PasteFilter::decodeDataUrl(const QString &url, qint64 &pixelBudget) const
{
    const std::optional<QByteArray> bytes = dataUrlPayload(url);
    if (!bytes)
        return {};
    // A budget already below zero is passed as zero. The decoder's remaining budget is written
    // back, so pictures decoded later in the same paste have less to spend.
    rtf::PictureDecoder decoder(std::max<qint64>(pixelBudget, 0));
    const QImage image = decoder.decodePictureFile(*bytes);
    pixelBudget = decoder.pixelBudget();
    return image;
}
