#include "LayoutLimits.h"

#include <QTextDocument>

namespace layoutlimits {

bool hasOverlongWord(QStringView text)
{
    qsizetype run = 0;
    for (const QChar c : text) {
        if (c.isSpace()) {
            run = 0;
        } else if (++run > maxWordLength) {
            return true;
        }
    }
    return false;
}

void keepPageHeight(QTextDocument &document)
{
    const QSizeF page = document.pageSize();
    if (page.height() <= 0)
        document.setPageSize(QSizeF(page.width(), pageHeight));
}

} // namespace layoutlimits
