#include "Icones.h"

#include <QFont>
#include <QPainter>
#include <QPixmap>

namespace {

// In the image list's order. Picture 12 (an underlined W) has no standard name.
const char *const standardNames[Icones::count] = {"document-new",
                                                  "document-open",
                                                  "document-save",
                                                  "document-print",
                                                  "edit-cut",
                                                  "edit-copy",
                                                  "edit-paste",
                                                  "format-text-bold",
                                                  "format-text-italic",
                                                  "format-text-underline",
                                                  "format-text-strikethrough",
                                                  nullptr,
                                                  "format-justify-left",
                                                  "format-justify-center",
                                                  "format-justify-right",
                                                  "format-justify-fill",
                                                  "edit-find"};

const QColor ink(0x20, 0x20, 0x20);

QPixmap blank()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

void drawLetter(QPainter &painter, const QString &letters, bool bold, bool italic)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(letters.size() > 1 ? 8 : 13);
    font.setBold(bold);
    font.setItalic(italic);
    painter.setFont(font);
    painter.setPen(ink);
    painter.drawText(QRect(0, 0, 16, 14), Qt::AlignCenter, letters);
}

void drawLines(QPainter &painter, Qt::Alignment alignment)
{
    painter.setPen(QPen(ink, 1));
    for (int row = 0; row < 5; ++row) {
        const int y = 2 + row * 3;
        const int length = alignment == Qt::AlignJustify ? 14 : (row % 2 ? 9 : 14);
        int left = 1;
        if (alignment == Qt::AlignRight)
            left = 15 - length;
        else if (alignment == Qt::AlignHCenter)
            left = (16 - length) / 2;
        painter.drawLine(left, y, left + length - 1, y);
    }
}

// The program's own drawing of each picture, for themes that lack one.
QIcon drawn(int number)
{
    QPixmap pixmap = blank();
    QPainter painter(&pixmap);
    switch (number) {
    case 8:
        drawLetter(painter, QStringLiteral("B"), true, false);
        break;
    case 9:
        drawLetter(painter, QStringLiteral("I"), false, true);
        break;
    case 10:
    case 12: {
        drawLetter(painter, number == 10 ? QStringLiteral("U") : QStringLiteral("W"), false, false);
        painter.drawLine(3, 14, 12, 14);
        break;
    }
    case 11:
        drawLetter(painter, QStringLiteral("ABC"), false, false);
        painter.drawLine(1, 7, 14, 7);
        break;
    case 13:
        drawLines(painter, Qt::AlignLeft);
        break;
    case 14:
        drawLines(painter, Qt::AlignHCenter);
        break;
    case 15:
        drawLines(painter, Qt::AlignRight);
        break;
    case 16:
        drawLines(painter, Qt::AlignJustify);
        break;
    default:
        painter.setPen(ink);
        painter.drawRect(2, 1, 11, 13);
        break;
    }
    painter.end();
    return QIcon(pixmap);
}

} // namespace

QString Icones::themeName(int number)
{
    const char *name = number >= 1 && number <= count ? standardNames[number - 1] : nullptr;
    return name ? QString::fromLatin1(name) : QString();
}

void Icones::chooseFallbackTheme()
{
    if (QIcon::themeName().isEmpty() || QIcon::themeName() == QLatin1String("hicolor"))
        QIcon::setThemeName(QStringLiteral("Tango"));
    if (QIcon::fallbackThemeName().isEmpty() ||
        QIcon::fallbackThemeName() == QLatin1String("hicolor"))
        QIcon::setFallbackThemeName(QStringLiteral("Tango"));
}

Icones::Icones()
{
    for (int number = 1; number <= count; ++number) {
        const QString name = themeName(number);
        const QIcon themed = name.isEmpty() ? QIcon() : QIcon::fromTheme(name);
        m_pictures.append(themed.pixmap(16, 16).isNull() ? drawn(number) : themed);
    }
}

QIcon Icones::picture(int number) const
{
    return number >= 1 && number <= count ? m_pictures.at(number - 1) : QIcon();
}
