/*
 * Converts between twips and device pixels, one axis at a time, at the primary screen's logical
 * resolution, or at 96 dots per inch when there is no GUI application or no screen. The rounded
 * and rectangle forms build on the plain conversions.
 */
#include "Units.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace units {

namespace {
constexpr double fallbackDpi = 96.0;

QScreen *screen()
{
    return qGuiApp ? QGuiApplication::primaryScreen() : nullptr;
}
} // namespace

double pixelsPerInchX()
{
    auto *s = screen();
    return s ? s->logicalDotsPerInchX() : fallbackDpi;
}

double pixelsPerInchY()
{
    auto *s = screen();
    return s ? s->logicalDotsPerInchY() : fallbackDpi;
}

double twipsToPixelsX(double twips)
{
    // At 96 dots per inch, 1440 twips give 96 pixels and 720 twips give 48.
    return twips * pixelsPerInchX() / twipsPerInch;
}

double twipsToPixelsY(double twips)
{
    return twips * pixelsPerInchY() / twipsPerInch;
}

double pixelsToTwipsX(double pixels)
{
    return pixels * twipsPerInch / pixelsPerInchX();
}

double pixelsToTwipsY(double pixels)
{
    return pixels * twipsPerInch / pixelsPerInchY();
}

// std::lround rounds halves away from zero, so 7.5 pixels become 8 and -7.5 become -8.
int twipsToPixelsXRounded(double twips)
{
    return int(std::lround(twipsToPixelsX(twips)));
}

int twipsToPixelsYRounded(double twips)
{
    return int(std::lround(twipsToPixelsY(twips)));
}

QRect twipsRect(double left, double top, double width, double height)
{
    return QRect(twipsToPixelsXRounded(left), twipsToPixelsYRounded(top),
                 twipsToPixelsXRounded(width), twipsToPixelsYRounded(height));
}

} // namespace units
