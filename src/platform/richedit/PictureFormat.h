#pragma once

#include <QImage>
#include <QSizeF>
#include <QTextFormat>

class QTextDocument;

// The size and origin of a picture in the editor's documents. A picture is shown at most a
// page large, so the layout never meets a picture taller than it can place; the size it
// was given is kept beside and saved with it.
namespace pictureformat {

// Largest picture shown, in document pixels: a letter page at 96 pixels an inch.
constexpr double maxShownWidth = 816.0;
constexpr double maxShownHeight = 1056.0;

// Gives the picture its size: shown within a page, the same proportions, kept as given.
void setSize(QTextImageFormat &format, QSizeF size);
// The size the picture was given, in document pixels.
QSizeF size(const QTextImageFormat &format);
// The size shown for a picture of this size.
QSizeF shownSize(QSizeF size);

// The image a document resource holds (an image, a pixmap or encoded bytes), or a null image.
QImage imageOf(const QVariant &resource);

// A picture of a file that could not be shown and stands as a grey box.
void markPlaceholder(QTextImageFormat &format);
int placeholderCount(const QTextDocument &document);

} // namespace pictureformat
