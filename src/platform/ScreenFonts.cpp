#include "ScreenFonts.h"

#include <QFontDatabase>
#include <QRegularExpression>
#include <QSet>

// The toolkit names a family that several foundries make "Family [Foundry]"; the screen
// offers each family once, by its own name, where it first comes.
QStringList QtScreenFonts::fonts() const
{
    static const QRegularExpression foundry(QStringLiteral(R"(\s*\[[^\]]*\]$)"));
    QStringList fonts;
    QSet<QString> seen;
    for (const QString &family : QFontDatabase::families()) {
        if (QFontDatabase::isPrivateFamily(family))
            continue;
        const QString name = QString(family).remove(foundry);
        if (!seen.contains(name)) {
            seen.insert(name);
            fonts << name;
        }
    }
    return fonts;
}
