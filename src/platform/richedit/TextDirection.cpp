#include "TextDirection.h"

#include <QTextBlock>
#include <QTextBlockFormat>

namespace textdirection {

std::optional<Qt::LayoutDirection> ofText(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t code = text[i].unicode();
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            code = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        switch (QChar::direction(code)) {
        case QChar::DirL:
            return Qt::LeftToRight;
        case QChar::DirR:
        case QChar::DirAL:
            return Qt::RightToLeft;
        default:
            break;
        }
    }
    return std::nullopt;
}

void settle(QTextBlockFormat &format, const QTextBlock &block)
{
    if (format.hasProperty(QTextFormat::LayoutDirection))
        return;
    if (const auto direction = ofText(block.text()))
        format.setLayoutDirection(*direction);
}

} // namespace textdirection
