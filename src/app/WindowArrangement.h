#pragma once

#include <QList>
#include <QRect>
#include <QSize>

class QMdiArea;

// Arranging the document windows inside the frame's document area.
namespace arrangement {

enum Code { Cascade = 0, TileHorizontal = 1, TileVertical = 2, ArrangeIcons = 3 };

// Windows stacked one above the other, each as wide as the area.
QList<QRect> tileHorizontally(const QRect &area, int count);
// Windows side by side, each as tall as the area.
QList<QRect> tileVertically(const QRect &area, int count);
// Minimized windows lined up along the bottom, left to right, wrapping upwards.
QList<QRect> iconRow(const QRect &area, const QSize &iconSize, int count);

void arrange(QMdiArea &area, int code);

} // namespace arrangement
