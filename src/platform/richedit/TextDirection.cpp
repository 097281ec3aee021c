/*
 * Works out a paragraph's writing direction from the first strong character among its first 256
 * characters, and stores that direction in the paragraph's format or clears it. settle fills in a
 * format that has no direction yet; follow checks again a paragraph whose direction is already
 * set.
 */
#include "TextDirection.h"

#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <algorithm>

namespace textdirection {

std::optional<Qt::LayoutDirection> ofText(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t code = text[i].unicode();
        // A valid surrogate pair is classed as one code point, and the index skips its low half;
        // an unpaired surrogate is classed on its own.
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

namespace {

// Characters looked at for the first strong one: a paragraph may be a whole file long.
constexpr int headLength = 256;

std::optional<Qt::LayoutDirection> ofHead(const QTextBlock &block)
{
    QTextCursor head(block);
    // length() counts the paragraph separator, so a 10-character paragraph has length 11 and the
    // cursor selects 10 characters; longer paragraphs stop at 256.
    head.setPosition(block.position() + std::min(block.length() - 1, headLength),
                     QTextCursor::KeepAnchor);
    return ofText(head.selectedText());
}

} // namespace

void settle(QTextBlockFormat &format, const QTextBlock &block)
{
    if (format.hasProperty(QTextFormat::LayoutDirection))
        return;
    if (const auto direction = ofHead(block))
        format.setLayoutDirection(*direction);
}

bool follow(const QTextBlock &block)
{
    if (!block.isValid())
        return false;
    QTextBlockFormat format = block.blockFormat();
    // An unset or Auto direction is already left to the toolkit, so there is nothing to follow.
    if (!format.hasProperty(QTextFormat::LayoutDirection) ||
        format.layoutDirection() == Qt::LayoutDirectionAuto)
        return false;
    const auto direction = ofHead(block);
    if (direction == format.layoutDirection())
        return false;
    if (direction)
        format.setLayoutDirection(*direction);
    else
        format.clearProperty(QTextFormat::LayoutDirection);
    QTextCursor cursor(block);
    cursor.joinPreviousEditBlock();
    cursor.setBlockFormat(format);
    cursor.endEditBlock();
    return true;
}

} // namespace textdirection
