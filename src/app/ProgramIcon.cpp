#include "ProgramIcon.h"

#include <QImageReader>
#include <QPixmap>

namespace {

constexpr int sizes[] = {16, 32, 48, 64, 128, 256};

QString picturePath(int size)
{
    return QStringLiteral(":/tinora/icons/%1.png").arg(size);
}

} // namespace

namespace programicon {

QIcon firstPicture()
{
    // Read as what it is: a reader left to find out the format tries every image format
    // plugin first, which takes longer than the rest of the start-up's pictures together.
    QImageReader reader(picturePath(sizes[0]), "png");
    reader.setAutoDetectImageFormat(false);
    return QIcon(QPixmap::fromImage(reader.read()));
}

QIcon allSizes()
{
    QIcon icon;
    for (int size : sizes)
        icon.addFile(picturePath(size));
    return icon;
}

} // namespace programicon
