#pragma once

#include <QRect>

// Twips (1440 to the inch) and device pixels, through the screen's logical resolution.
// Document lengths (indents, wrap width) use the same scale, so a length written in
// twips reads back as the same number of twips.
namespace units {

constexpr double twipsPerInch = 1440.0;

double pixelsPerInchX();
double pixelsPerInchY();

double twipsToPixelsX(double twips);
double twipsToPixelsY(double twips);
double pixelsToTwipsX(double pixels);
double pixelsToTwipsY(double pixels);

int twipsToPixelsXRounded(double twips);
int twipsToPixelsYRounded(double twips);

// A rectangle given in twips (left, top, width, height) in device pixels.
QRect twipsRect(double left, double top, double width, double height);

} // namespace units
