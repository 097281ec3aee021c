/*
 * Keeps a picture's shown size within a page and stores the size it was given in two user
 * properties beside the standard width and height: setSize writes them and size reads them back. A
 * third property marks grey-box placeholders, which placeholderCount counts among the document's
 * formats.
 */
#include "PictureFormat.h"

#include <QPixmap>
#include <QTextDocument>
#include <algorithm>

namespace pictureformat {

namespace {
constexpr int keptWidth = QTextFormat::UserProperty + 0x901;
constexpr int keptHeight = QTextFormat::UserProperty + 0x902;
constexpr int placeholder = QTextFormat::UserProperty + 0x903;
} // namespace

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

QSizeF shownSize(QSizeF size)
{
    if (size.width() <= 0 || size.height() <= 0)
        return size;
    // Example: 1632 by 1056 gives scale min(1, 0.5, 1) = 0.5 and so 816 by 528; a picture that
    // already fits keeps scale 1.
    const double scale =
        std::min({1.0, maxShownWidth / size.width(), maxShownHeight / size.height()});
    // Each side stays at least one pixel, so 10000 by 1 shows as 816 by 1.
    return QSizeF(std::max(1.0, size.width() * scale), std::max(1.0, size.height() * scale));
}

void setSize(QTextImageFormat &format, QSizeF size)
{
    const QSizeF shown = shownSize(size);
    format.setWidth(shown.width());
    format.setHeight(shown.height());
    // The kept sizes are cleared when nothing shrank, so size falls back to width and height.
    if (shown == size) {
        format.clearProperty(keptWidth);
        format.clearProperty(keptHeight);
        return;
    }
    format.setProperty(keptWidth, size.width());
    format.setProperty(keptHeight, size.height());
}

QSizeF size(const QTextImageFormat &format)
{
    if (format.hasProperty(keptWidth) && format.hasProperty(keptHeight))
        return QSizeF(format.doubleProperty(keptWidth), format.doubleProperty(keptHeight));
    return QSizeF(format.width(), format.height());
}

void markPlaceholder(QTextImageFormat &format)
{
    format.setProperty(placeholder, true);
}

int placeholderCount(const QTextDocument &document)
{
    int count = 0;
    for (const QTextFormat &format : document.allFormats())
        count += format.isImageFormat() && format.boolProperty(placeholder);
    return count;
}

} // namespace pictureformat
