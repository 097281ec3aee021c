#include "ScreenFonts.h"

#include <QFontDatabase>

QStringList QtScreenFonts::fonts() const
{
    QStringList families = QFontDatabase::families();
    families.removeIf([](const QString &family) { return QFontDatabase::isPrivateFamily(family); });
    return families;
}
