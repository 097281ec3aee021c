#include "DocumentSnapshot.h"

#include <QPixmap>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {
// Pictures travel as images: a pixmap belongs to the user-interface thread.
QImage imageOf(const QVariant &resource)
{
    if (resource.canConvert<QImage>())
        return qvariant_cast<QImage>(resource);
    if (resource.canConvert<QPixmap>())
        return qvariant_cast<QPixmap>(resource).toImage();
    if (resource.typeId() == QMetaType::QByteArray)
        return QImage::fromData(resource.toByteArray());
    return {};
}
} // namespace

DocumentSnapshot::DocumentSnapshot(const QTextDocument &document)
    : m_text(document.toRawText()), m_formats(document.allFormats()),
      m_defaultFont(document.defaultFont())
{
    m_paragraphs.reserve(std::size_t(document.blockCount()));
    QList<QString> pictures;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        m_paragraphs.push_back(Paragraph{block.position(), block.blockFormatIndex(),
                                         block.charFormatIndex(), m_runs.size()});
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const int index = fragment.charFormatIndex();
            m_runs.push_back(Run{fragment.length(), index});
            const QTextFormat &runFormat = m_formats.at(index);
            if (runFormat.isImageFormat()) {
                const QString name = runFormat.toImageFormat().name();
                if (!pictures.contains(name))
                    pictures.append(name);
            }
        }
    }
    for (const QString &name : std::as_const(pictures)) {
        const QUrl url(name);
        const QImage image = imageOf(document.resource(QTextDocument::ImageResource, url));
        if (!image.isNull())
            m_images.append({url, image});
    }
}

QTextFormat DocumentSnapshot::format(int index) const
{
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

    const bool undo = document.isUndoRedoEnabled();
    document.setUndoRedoEnabled(false);
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    for (std::size_t i = 0; i < m_paragraphs.size(); ++i) {
        const Paragraph &paragraph = m_paragraphs[i];
        const QTextBlockFormat blockFormat = format(paragraph.blockFormat).toBlockFormat();
        const QTextCharFormat charFormat = format(paragraph.charFormat).toCharFormat();
        if (i == 0) {
            cursor.setBlockFormat(blockFormat);
            cursor.setBlockCharFormat(charFormat);
        } else {
            cursor.insertBlock(blockFormat, charFormat);
        }
        const std::size_t end =
            i + 1 < m_paragraphs.size() ? m_paragraphs[i + 1].firstRun : m_runs.size();
        qsizetype position = paragraph.position;
        for (std::size_t r = paragraph.firstRun; r < end; ++r) {
            const Run &run = m_runs[r];
            cursor.insertText(m_text.mid(position, run.length), format(run.format).toCharFormat());
            position += run.length;
        }
    }
    cursor.endEditBlock();
    document.setUndoRedoEnabled(undo);
}
