/*
 * Saves the toolbar's pictures to a file and reads them back as an Icones list for the next start.
 * fileContents writes a header (magic number, version, setup string) and then one raw pixel block
 * per density in scales for each picture numbered 1 to Icones::count. read walks the same order
 * and rejects the file on any mismatch. keep compares freshly made bytes with the file before
 * writing through QSaveFile, and takeOver swaps a window's kept pictures for freshly made ones
 * before keeping them. Reading and keeping both do nothing when the screen density is neither 1
 * nor 2.
 */
#include "ToolbarPictureCache.h"

#include "Icones.h"
#include "frmEditor.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringList>
#include <cstring>

Q_LOGGING_CATEGORY(lcToolbarPictures, "tinora.toolbar.pictures")

namespace {

constexpr quint32 fileMagic = 0x54504943; // "TPIC"
constexpr qint32 fileVersion = 1;
constexpr int side = 16;
// For each picture the file holds one block per entry here, in this order. Changing the order,
// side, storedFormat or the stream version makes older files be misread or rejected unless
// fileVersion is raised too.
constexpr qreal scales[] = {1.0, 2.0};
constexpr QImage::Format storedFormat = QImage::Format_ARGB32_Premultiplied;

// Everything besides the program's own drawing that decides how the pictures look.
QString setup()
{
    // The parts are joined with newlines into one string that is stored in the file. read compares
    // it whole, so any change of program or toolkit version, platform plugin, theme, search path
    // or device pixel ratio makes the kept file be ignored.
    return QStringList{QCoreApplication::applicationVersion(),
                       QString::fromLatin1(qVersion()),
                       QGuiApplication::platformName(),
                       QIcon::themeName(),
                       QIcon::fallbackThemeName(),
                       QIcon::themeSearchPaths().join(QLatin1Char(':')),
                       QString::number(qApp->devicePixelRatio())}
        .join(QLatin1Char('\n'));
}

// The toolbar draws its pictures at these densities from exactly the pixels kept; at others
// the icon theme may pick other files.
bool densityKept()
{
    const qreal density = qApp->devicePixelRatio();
    // The comparison is exact: at a ratio such as 1.5, read returns nothing and keep reports
    // success without writing.
    return density == scales[0] || density == scales[1];
}

// Renders one picture at 16 x 16 logical pixels for the given density and converts it to the
// stored format, so its bytes can be written and compared directly. At scale 2 the image should be
// 32 x 32, which fileContents checks.
QImage pictureImage(const Icones &pictures, int number, qreal scale)
{
    return pictures.picture(number)
        .pixmap(QSize(side, side), scale)
        .toImage()
        .convertToFormat(storedFormat);
}

} // namespace

ToolbarPictureCache::ToolbarPictureCache(QString path) : m_path(std::move(path)) {}

QString ToolbarPictureCache::defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) +
           QStringLiteral("/toolbar-pictures");
}

std::unique_ptr<Icones> ToolbarPictureCache::read() const
{
    if (!densityKept())
        return nullptr;
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (file.exists())
            qCWarning(lcToolbarPictures, "Cannot read the kept toolbar pictures %s: %s",
                      qPrintable(m_path), qPrintable(file.errorString()));
        return nullptr;
    }
    QDataStream in(&file);
    // Must match the version fileContents sets, or the QString and QByteArray entries would be
    // decoded differently.
    in.setVersion(QDataStream::Qt_6_0);
    quint32 magic = 0;
    qint32 version = 0;
    QString madeFor;
    in >> magic >> version;
    // A file that is too short leaves the stream status not Ok, so an empty or truncated file also
    // ends here.
    if (in.status() != QDataStream::Ok || magic != fileMagic || version != fileVersion) {
        qCWarning(lcToolbarPictures, "%s holds no toolbar pictures; it is ignored",
                  qPrintable(m_path));
        return nullptr;
    }
    in >> madeFor;
    if (madeFor != setup()) {
        qCDebug(lcToolbarPictures, "The kept toolbar pictures were made for another setup");
        return nullptr;
    }
    QList<QIcon> pictures;
    for (int number = 1; number <= Icones::count; ++number) {
        QIcon icon;
        for (qreal scale : scales) {
            // The same sizes fileContents checks: 16 x 16 at scale 1 and qRound(16 * 2) = 32 x 32
            // at scale 2.
            const int pixels = qRound(side * scale);
            QByteArray bits;
            in >> bits;
            QImage image(pixels, pixels, storedFormat);
            // The block must fill the image exactly. A 32 x 32 image in this 4-byte-per-pixel
            // format is 32 * 32 * 4 = 4096 bytes, so a block of any other length means the file
            // does not match this layout.
            if (in.status() != QDataStream::Ok || bits.size() != image.sizeInBytes()) {
                qCWarning(lcToolbarPictures,
                          "The kept toolbar pictures in %s are damaged; they "
                          "are ignored",
                          qPrintable(m_path));
                return nullptr;
            }
            std::memcpy(image.bits(), bits.constData(), bits.size());
            QPixmap pixmap = QPixmap::fromImage(std::move(image));
            // Marking the pixmap with its density lets the icon hand out the 32-pixel picture for
            // a 16-pixel request on a screen of ratio 2.
            pixmap.setDevicePixelRatio(scale);
            icon.addPixmap(pixmap);
        }
        pictures.append(icon);
    }
    // Trailing bytes count as damage too, so a file holding more pictures than Icones::count is
    // rejected.
    if (!in.atEnd()) {
        qCWarning(lcToolbarPictures,
                  "The kept toolbar pictures in %s are damaged; they are "
                  "ignored",
                  qPrintable(m_path));
        return nullptr;
    }
    return std::make_unique<Icones>(std::move(pictures));
}

bool ToolbarPictureCache::keep(const Icones &pictures) const
{
    if (!densityKept())
        return true;
    const QByteArray contents = fileContents(pictures);
    // An empty result means a picture had the wrong size; the file on disk is left as it is.
    if (contents.isEmpty())
        return false;
    QFile kept(m_path);
    // Writing is skipped when the file already holds exactly these bytes.
    if (kept.open(QIODevice::ReadOnly) && kept.readAll() == contents)
        return true;
    kept.close();

    if (!QDir().mkpath(QFileInfo(m_path).absolutePath())) {
        qCWarning(lcToolbarPictures, "Cannot make the folder for %s", qPrintable(m_path));
        return false;
    }
    // QSaveFile writes to a temporary file and replaces the old one only on commit, so a failed
    // write leaves the previous file in place.
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly) || file.write(contents) != contents.size() ||
        !file.commit()) {
        qCWarning(lcToolbarPictures, "Cannot keep the toolbar pictures in %s: %s",
                  qPrintable(m_path), qPrintable(file.errorString()));
        return false;
    }
    return true;
}

QByteArray ToolbarPictureCache::fileContents(const Icones &pictures)
{
    QByteArray contents;
    QDataStream out(&contents, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    out << fileMagic << fileVersion << setup();
    for (int number = 1; number <= Icones::count; ++number) {
        for (qreal scale : scales) {
            const QImage image = pictureImage(pictures, number, scale);
            const int pixels = qRound(side * scale);
            // A picture of another size would not be drawn as the toolbar draws it.
            if (image.size() != QSize(pixels, pixels)) {
                qCDebug(lcToolbarPictures, "Picture %d is not %d pixels wide; nothing is kept",
                        number, pixels);
                return QByteArray();
            }
            // Each block is a length-prefixed QByteArray of the image's raw bytes; read checks
            // that length against the expected image size.
            out << QByteArray(reinterpret_cast<const char *>(image.constBits()),
                              image.sizeInBytes());
        }
    }
    return contents;
}

bool ToolbarPictureCache::samePictures(const Icones &one, const Icones &other)
{
    for (int number = 1; number <= Icones::count; ++number) {
        for (qreal scale : scales) {
            // Compares the rendered images at both densities, not the QIcon objects; the first
            // difference ends the search.
            if (pictureImage(one, number, scale) != pictureImage(other, number, scale))
                return false;
        }
    }
    return true;
}

void ToolbarPictureCache::takeOver(frmEditor &window, bool startedWithKeptPictures) const
{
    // The kept pictures are replaced by a default-built Icones before keeping, so the file gets
    // what the theme and fonts draw now rather than what it already held.
    if (startedWithKeptPictures)
        window.setToolbarPictures(std::make_unique<Icones>());
    // The result is dropped; keep has already warned about any failure.
    keep(window.toolbarPictures());
}
