#pragma once

#include <QByteArray>
#include <QImage>
#include <QSizeF>

namespace rtf {

// What a \pict group says about its picture.
struct PictureData {
    enum class Kind { Unknown, Png, Jpeg, Dib, Ddb, Metafile };
    Kind kind = Kind::Unknown;
    int width = 0;      // \picw: pixels for bitmaps, 0.01 mm for metafiles
    int height = 0;     // \pich
    int goalWidth = 0;  // \picwgoal, twips
    int goalHeight = 0; // \pichgoal, twips
    int scaleX = 100;   // \picscalex, percent
    int scaleY = 100;
    int bitsPerPixel = 1; // \wbmbitspixel
    int bytesPerRow = 0;  // \wbmwidthbytes
    QByteArray bytes;
};

struct Picture {
    QImage image;
    QSizeF size; // in document pixels
    bool placeholder = false;
};

// Decodes pictures within a budget of pixels for the whole document, so a small file
// cannot make the reader allocate without bound. The budget is fixed, not taken from the
// file's size: pictures are saved compressed, and any document the editor holds, with
// pictures of at most the per-picture limit, fits it when it is read again.
class PictureDecoder {
public:
    static constexpr qint64 maxPixelsPerPicture = 64LL * 1024 * 1024;
    static constexpr qint64 documentPixelBudget = 256LL * 1024 * 1024;

    explicit PictureDecoder(qint64 pixelBudget = documentPixelBudget) : m_pixelBudget(pixelBudget)
    {
    }

    // Pictures that cannot be decoded, or would exceed the budget, become a placeholder:
    // a grey box with a cross, shown at the picture's size.
    Picture decode(const PictureData &data);
    // A picture file (PNG, JPEG, GIF or BMP) within the same limits; null when it is none
    // of these or too large.
    QImage decodePictureFile(const QByteArray &bytes);
    qint64 pixelBudget() const { return m_pixelBudget; }

private:
    QImage decodeImage(const PictureData &data);
    QImage read(const QByteArray &bytes, const char *format);
    QImage readDeviceBitmap(const PictureData &data);
    bool takeFromBudget(qint64 pixels);
    QSizeF displaySize(const PictureData &data, const QImage &image) const;

    qint64 m_pixelBudget;
};

} // namespace rtf
