/*
 * Turns the data of an RTF picture group, or a whole picture file, into a QImage and a display
 * size. decode chooses a reader by the picture's kind; before any pixel is decoded, each reader
 * takes the picture's pixel count, from its header or its declared size, out of one budget shared
 * by the whole document, so a picture the budget cannot hold is never allocated. A picture that
 * cannot be decoded, or is refused, is shown as one shared placeholder image. Its display size
 * still comes from the group's goal size, its pixel size or a metafile's extent, scaled and
 * clamped.
 */
#include "RtfPicture.h"

#include "Units.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QtEndian>
#include <algorithm>

namespace rtf {

namespace {
// displaySize clamps both sides to this, however large the goal or the scale factors.
constexpr double maxDisplayTwips = 31680.0; // 22 inches
constexpr double placeholderTwips = 1440.0; // a picture that gives no size at all
// Passed to QImageReader as a second limit on the memory a single decode may take.
constexpr int allocationLimitMegabytes = 256;
constexpr int bitmapFileHeaderSize = 14;

const QImage &placeholderImage()
{
    // One shared image; QTextDocument scales it to each picture's size.
    static const QImage image = [] {
        QImage box(64, 64, QImage::Format_RGB32);
        box.fill(QColor(0xD8, 0xD8, 0xD8));
        QPainter painter(&box);
        painter.setPen(QColor(0x80, 0x80, 0x80));
        painter.drawRect(0, 0, 63, 63);
        painter.drawLine(0, 0, 63, 63);
        painter.drawLine(0, 63, 63, 0);
        return box;
    }();
    return image;
}

quint32 readLe32(const QByteArray &bytes, int offset)
{
    // The caller must make sure four bytes exist at offset; bmpFromDib reads only within the first
    // 40 bytes, after checking that many are present.
    return qFromLittleEndian<quint32>(bytes.constData() + offset);
}

// A device-independent bitmap is a BMP file without its file header: prepend one.
QByteArray bmpFromDib(const QByteArray &dib)
{
    // The fields read below lie within the first 40 bytes (the last at offset 32 to 35), so
    // shorter data is refused.
    constexpr int minimalInfoHeader = 40;
    if (dib.size() < minimalInfoHeader)
        return {};
    const quint32 headerSize = readLe32(dib, 0);
    // The first field is the header's own size; one under 12 or longer than the data cannot be a
    // header, and the data is refused.
    if (headerSize < 12 || headerSize > quint32(dib.size()))
        return {};
    quint32 paletteBytes = 0;
    if (headerSize >= minimalInfoHeader) {
        const int bitCount = qFromLittleEndian<quint16>(dib.constData() + 14);
        const quint32 compression = readLe32(dib, 16);
        const quint32 colorsUsed = readLe32(dib, 32);
        // Palette entries are 4 bytes each. With no count given, a bitmap of 8 or fewer bits per
        // pixel has 2 to that power of colours and a deeper one has none. Example: 4 bits,
        // colorsUsed 0: 16 colours, 64 bytes.
        const quint32 colors =
            colorsUsed ? std::min<quint32>(colorsUsed, 256) : (bitCount <= 8 ? 1u << bitCount : 0u);
        paletteBytes = colors * 4;
        // With exactly a 40-byte header, three 4-byte colour masks follow it and must be counted
        // before the pixels.
        if (compression == 3 && headerSize == minimalInfoHeader) // BI_BITFIELDS masks
            paletteBytes += 12;
    }
    QByteArray bmp(bitmapFileHeaderSize, '\0');
    bmp[0] = 'B';
    bmp[1] = 'M';
    // The file header holds the whole file's size and, at offset 10, where the pixels start: file
    // header, info header, then palette. Example: a 40-byte header at 8 bits with no count gives
    // 14 + 40 + 1024 = 1078.
    qToLittleEndian<quint32>(quint32(bitmapFileHeaderSize + dib.size()), bmp.data() + 2);
    qToLittleEndian<quint32>(bitmapFileHeaderSize + headerSize + paletteBytes, bmp.data() + 10);
    return bmp + dib;
}

double twipsFromHimetric(int himetric)
{
    // An inch is 1440 twips and 2540 hundredths of a millimetre: 2540 gives 1440.
    return himetric * 1440.0 / 2540.0;
}
} // namespace

bool PictureDecoder::takeFromBudget(qint64 pixels)
{
    // Counts of zero or less, past the per-picture limit or past what is left are refused; the
    // budget falls only when a picture is accepted.
    if (pixels <= 0 || pixels > maxPixelsPerPicture || pixels > m_pixelBudget)
        return false;
    m_pixelBudget -= pixels;
    return true;
}

QImage PictureDecoder::read(const QByteArray &bytes, const char *format)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setAllocationLimit(allocationLimitMegabytes);
    const QSize size = reader.size(); // from the header, before any pixel is decoded
    // An invalid size means the header could not be read; nothing is taken from the budget then.
    if (!size.isValid() || !takeFromBudget(qint64(size.width()) * size.height()))
        return {};
    return reader.read();
}

// A device-dependent bitmap: rows of \wbmwidthbytes bytes, top row first.
QImage PictureDecoder::readDeviceBitmap(const PictureData &data)
{
    QImage::Format format = QImage::Format_Invalid;
    switch (data.bitsPerPixel) {
    case 1:
        format = QImage::Format_Mono;
        break;
    case 8:
        format = QImage::Format_Grayscale8; // the device palette is not in the file
        break;
    case 24:
        format = QImage::Format_BGR888;
        break;
    case 32:
        format = QImage::Format_RGB32;
        break;
    default:
        return {};
    }
    const qint64 width = data.width;
    const qint64 height = data.height;
    // minRow is the bytes one row's pixels need; without \wbmwidthbytes a row is taken as padded
    // to an even count. Example: width 3 at 24 bits gives minRow 9 and a row of 10; width 16 at 1
    // bit gives 2 and 2.
    const qint64 minRow = (width * data.bitsPerPixel + 7) / 8;
    const qint64 row = data.bytesPerRow > 0 ? data.bytesPerRow : (minRow + 1) / 2 * 2;
    // Every row must be present in full before anything is allocated or copied, so the loop below
    // never reads past the data.
    if (width <= 0 || height <= 0 || row < minRow || row * height > data.bytes.size() ||
        !takeFromBudget(width * height))
        return {};
    QImage image(int(width), int(height), format);
    if (image.isNull())
        return {};
    if (format == QImage::Format_Mono)
        image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    for (int y = 0; y < height; ++y)
        std::copy_n(data.bytes.constData() + y * row, minRow, image.scanLine(y));
    // The 24-bit image is handed on as RGB32, the format the 32-bit case also gives.
    return format == QImage::Format_BGR888 ? image.convertToFormat(QImage::Format_RGB32) : image;
}

QImage PictureDecoder::decodeImage(const PictureData &data)
{
    switch (data.kind) {
    case PictureData::Kind::Png:
        return read(data.bytes, "png");
    case PictureData::Kind::Jpeg:
        return read(data.bytes, "jpeg");
    case PictureData::Kind::Dib:
        return read(bmpFromDib(data.bytes), "bmp");
    case PictureData::Kind::Ddb:
        return readDeviceBitmap(data);
    // Metafiles and unknown kinds give a null image, and so the placeholder.
    default:
        return {};
    }
}

// The goal size scaled by the scale factors; without a goal, the bitmap's own size or
// the metafile's extent.
QSizeF PictureDecoder::displaySize(const PictureData &data, const QImage &image) const
{
    double width = data.goalWidth;
    double height = data.goalHeight;
    // A missing goal falls back in turn to the decoded image's pixel size, a metafile's extent in
    // 0.01 mm, or the pixel size the group declared.
    if (width <= 0 || height <= 0) {
        if (!image.isNull()) {
            width = units::pixelsToTwipsX(image.width());
            height = units::pixelsToTwipsX(image.height());
        } else if (data.kind == PictureData::Kind::Metafile) {
            width = twipsFromHimetric(data.width);
            height = twipsFromHimetric(data.height);
        } else {
            width = units::pixelsToTwipsX(data.width);
            height = units::pixelsToTwipsX(data.height);
        }
    }
    // A picture that gives no size at all is shown one inch square.
    if (width <= 0 || height <= 0)
        width = height = placeholderTwips;
    // The scale is a percentage clamped to 1..1000, then the side to 1..maxDisplayTwips. Example:
    // 2000 twips at \picscalex50 is 1000 twips.
    width = std::clamp(width * std::clamp(data.scaleX, 1, 1000) / 100.0, 1.0, maxDisplayTwips);
    height = std::clamp(height * std::clamp(data.scaleY, 1, 1000) / 100.0, 1.0, maxDisplayTwips);
    return QSizeF(units::twipsToPixelsX(width), units::twipsToPixelsX(height));
}

Picture PictureDecoder::decode(const PictureData &data)
{
    // The image is decoded first because displaySize uses its pixel size when the group gives no
    // goal.
    QImage image = decodeImage(data);
    const QSizeF size = displaySize(data, image);
    if (!image.isNull())
        return {image, size, false};
    return {placeholderImage(), size, true};
}

QImage PictureDecoder::decodePictureFile(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    // The format is read from the content, not from any name; only the four listed formats are
    // decoded, with the same budget as pictures in groups.
    const QByteArray format = QImageReader::imageFormat(&buffer);
    static const QList<QByteArray> kept = {"png", "jpeg", "gif", "bmp"};
    if (!kept.contains(format))
        return {};
    return read(bytes, format.constData());
}

} // namespace rtf
