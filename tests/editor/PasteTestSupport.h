#pragma once

#include "DocumentPictures.h"
#include "RichTextBox.h"
#include "rtf/Rtf.h"

#include <QBuffer>
#include <QImage>
#include <QTextBlock>
#include <QTextDocument>

// What the paste tests look at in a document: its pictures and their saved form.
namespace pastetest {

// A picture with a pattern, so a grey placeholder or a blank image is told apart.
inline QImage patternImage(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb((x * 7) & 0xFF, (y * 5) & 0xFF, ((x + y) * 3) & 0xFF));
    return image;
}

// The image encoded as PNG.
inline QByteArray pngBytes(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The images the document's pictures show, in document order.
inline QList<QImage> pictures(const QTextDocument &document)
{
    QList<QImage> images;
    for (const testsupport::Picture &picture : testsupport::pictures(document))
        images.append(picture.image);
    return images;
}

} // namespace pastetest
