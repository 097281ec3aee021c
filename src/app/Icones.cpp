/*
 * Builds the toolbar's seventeen pictures: each comes from the icon theme by its standard name
 * when the theme yields a 16 x 16 pixmap, and is otherwise drawn by the program on a 16 x 16 grid
 * at scales 1 and 2. Pictures 8 to 12 are drawn in every case.
 */
#include "Icones.h"

#include <QFont>
#include <QPainter>
#include <QPixmap>
#include <utility>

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

// The ink of every drawn picture, except the red strike line across ABC.
const QColor ink(0x20, 0x20, 0x20);

// The theme's pictures for these show one letter in every style, so the program draws the
// letters the buttons name: a bold B, an italic I, an underlined U, ABC struck through.
bool drawnByProgram(int number)
{
    // Numbers 8 to 12: bold, italic, underline, strikethrough and the underlined W.
    return number >= 8 && number <= 12;
}

void drawLetters(QPainter &painter, const QString &letters, const QFont &font, const QRect &box)
{
    painter.setFont(font);
    painter.setPen(ink);
    painter.drawText(box, Qt::AlignCenter, letters);
}

QFont letterFont(const char *family, int pixels, bool bold, bool italic)
{
    QFont font(QString::fromLatin1(family));
    font.setPixelSize(pixels);
    font.setBold(bold);
    font.setItalic(italic);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

void drawLines(QPainter &painter, Qt::Alignment alignment)
{
    painter.setPen(QPen(ink, 1));
    // Five rows 3 pixels apart, at y = 2, 5, 8, 11 and 14; justified rows are all 14 long, the
    // others alternate 14 and 9.
    for (int row = 0; row < 5; ++row) {
        const int y = 2 + row * 3;
        const int length = alignment == Qt::AlignJustify ? 14 : (row % 2 ? 9 : 14);
        int left = 1;
        // Right: a 14 row starts at 1 and a 9 row at 6, both ending at 14. Centred: (16 - 9) / 2 =
        // 3 puts a 9 row on 3 to 11. Left rows start at 1.
        if (alignment == Qt::AlignRight)
            left = 15 - length;
        else if (alignment == Qt::AlignHCenter)
            left = (16 - length) / 2;
        painter.drawLine(left, y, left + length - 1, y);
    }
}

// Draws picture number on a 16 x 16 grid; scale 2 gives the same picture with twice the
// pixels for high-density screens.
QPixmap drawnPixmap(int number, int scale)
{
    QPixmap pixmap(16 * scale, 16 * scale);
    // The ratio makes the scale-2 pixmap count as 16 x 16 logical pixels, so both pixmaps describe
    // the same picture.
    pixmap.setDevicePixelRatio(scale);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Two pixels shorter than the grid, leaving rows 14 and 15 for the underline.
    const QRect letterBox(0, 0, 16, 14);
    switch (number) {
    case 8:
        drawLetters(painter, QStringLiteral("B"), letterFont("DejaVu Sans", 14, true, false),
                    QRect(0, 0, 16, 16));
        break;
    case 9:
        drawLetters(painter, QStringLiteral("I"), letterFont("DejaVu Serif", 15, false, true),
                    QRect(0, 0, 16, 16));
        break;
    case 10:
    case 12:
        drawLetters(painter, number == 10 ? QStringLiteral("U") : QStringLiteral("W"),
                    letterFont("DejaVu Sans", 12, false, false), letterBox);
        painter.fillRect(QRectF(2, 14, 12, 1.5), ink);
        break;
    case 11:
        drawLetters(painter, QStringLiteral("ABC"),
                    letterFont("DejaVu Sans Condensed", 8, true, false), QRect(0, 0, 16, 16));
        // Drawn after the letters, so the red line lies over them.
        painter.fillRect(QRectF(0, 7.5, 16, 1), QColor(0xC0, 0x00, 0x00));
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
    // Numbers 1 to 7 and 17 get a plain frame when the theme lacks their picture.
    default:
        painter.setPen(ink);
        painter.drawRect(2, 1, 11, 13);
        break;
    }
    painter.end();
    return pixmap;
}

// The program's own drawing of each picture, crisp at 16 pixels and at twice that.
QIcon drawn(int number)
{
    QIcon icon;
    for (int scale : {1, 2})
        icon.addPixmap(drawnPixmap(number, scale));
    return icon;
}

} // namespace

QString Icones::themeName(int number)
{
    // A number out of range, or picture 12, which has no standard name, gives an empty string.
    const char *name = number >= 1 && number <= count ? standardNames[number - 1] : nullptr;
    return name ? QString::fromLatin1(name) : QString();
}

void Icones::chooseFallbackTheme()
{
    // Only replaced when the desktop names no theme or only hicolor, so a desktop's own theme is
    // kept.
    if (QIcon::themeName().isEmpty() || QIcon::themeName() == QLatin1String("hicolor"))
        QIcon::setThemeName(QStringLiteral("Tango"));
    if (QIcon::fallbackThemeName().isEmpty() ||
        QIcon::fallbackThemeName() == QLatin1String("hicolor"))
        QIcon::setFallbackThemeName(QStringLiteral("Tango"));
}

Icones::Icones()
{
    for (int number = 1; number <= count; ++number) {
        // Letter pictures skip the theme: the empty name gives a null icon, whose null pixmap
        // sends them to drawn.
        const QString name = drawnByProgram(number) ? QString() : themeName(number);
        const QIcon themed = name.isEmpty() ? QIcon() : QIcon::fromTheme(name);
        // A theme entry that yields no 16 x 16 pixmap counts as missing and is drawn instead.
        m_pictures.append(themed.pixmap(16, 16).isNull() ? drawn(number) : themed);
    }
}

Icones::Icones(QList<QIcon> pictures) : m_pictures(std::move(pictures))
{
    // A shorter list is padded with null icons and a longer one cut to count, so picture never
    // reads past the end.
    m_pictures.resize(count);
}

QIcon Icones::picture(int number) const
{
    // A number outside 1 to count gives a null icon.
    return number >= 1 && number <= count ? m_pictures.at(number - 1) : QIcon();
}
