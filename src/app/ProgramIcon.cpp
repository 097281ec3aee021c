#include "ProgramIcon.h"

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
    QIcon icon;
    icon.addFile(picturePath(sizes[0]));
    return icon;
}

QIcon allSizes()
{
    QIcon icon;
    for (int size : sizes)
        icon.addFile(picturePath(size));
    return icon;
}

} // namespace programicon
