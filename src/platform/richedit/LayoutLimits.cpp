#include "LayoutLimits.h"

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

} // namespace layoutlimits
