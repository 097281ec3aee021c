#pragma once

#include <QImage>
#include <QList>
#include <QSizeF>
#include <QTextBlock>
#include <QTextDocument>
#include <QUrl>

namespace testsupport {

// A picture of a document: the size it is shown at, in document pixels, and its image.
struct Picture {
    QSizeF size;
    QImage image;
};

// The document's pictures, in document order.
inline QList<Picture> pictures(const QTextDocument &document)
{
    QList<Picture> found;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (!format.isImageFormat())
                continue;
            const QTextImageFormat image = format.toImageFormat();
            const QVariant resource =
                document.resource(QTextDocument::ImageResource, QUrl(image.name()));
            found.append({QSizeF(image.width(), image.height()), qvariant_cast<QImage>(resource)});
        }
    }
    return found;
}

} // namespace testsupport
