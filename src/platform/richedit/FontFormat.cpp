/*
 * Stores a font family twice: as the format's family list and as a plain string property.
 */
#include "FontFormat.h"

#include <QStringList>
#include <QTextCharFormat>

namespace fontformat {

namespace {
constexpr int familyKey = QTextFormat::UserProperty + 0x904;
}

void setFamily(QTextCharFormat &format, const QString &family)
{
    format.setFontFamilies(QStringList{family});
    format.setProperty(familyKey, family);
}

} // namespace fontformat
