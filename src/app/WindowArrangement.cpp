/*
 * Computes rectangles for tiling and for lining up minimized windows, and applies them to the
 * sub-windows of a QMdiArea. arrange takes the shown, non-minimized windows in creation order for
 * tiling, or the minimized ones for arranging icons, and gives the i-th window the i-th rectangle.
 * Cascading is left to QMdiArea itself.
 */
#include "WindowArrangement.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace arrangement {

namespace {
// Splits length into count parts whose sizes differ by at most one.
QList<std::pair<int, int>> split(int start, int length, int count)
{
    QList<std::pair<int, int>> parts;
    int position = start;
    for (int i = 0; i < count; ++i) {
        // The first length % count parts get one extra pixel: a length of 10 over 3 parts gives
        // sizes 4, 3, 3 at start, start + 4 and start + 7.
        const int size = length / count + (i < length % count ? 1 : 0);
        parts.append({position, size});
        position += size;
    }
    return parts;
}

QList<QMdiSubWindow *> windows(const QMdiArea &area, bool minimized)
{
    QList<QMdiSubWindow *> result;
    for (QMdiSubWindow *window : area.subWindowList(QMdiArea::CreationOrder)) {
        // Hidden windows are left out unless minimized; the inner test keeps only those whose
        // minimized state matches the request.
        if (window->isVisible() || window->isMinimized())
            if (window->isMinimized() == minimized)
                result.append(window);
    }
    return result;
}

void place(const QList<QMdiSubWindow *> &targets, const QList<QRect> &rects)
{
    for (qsizetype i = 0; i < targets.size() && i < rects.size(); ++i) {
        // A maximized window is restored first so that the tile's geometry applies to a normal
        // window.
        if (targets.at(i)->isMaximized())
            targets.at(i)->showNormal();
        targets.at(i)->setGeometry(rects.at(i));
    }
}
} // namespace

QList<QRect> tileHorizontally(const QRect &area, int count)
{
    QList<QRect> rects;
    if (count <= 0)
        return rects;
    for (const auto &[top, height] : split(area.top(), area.height(), count))
        rects.append(QRect(area.left(), top, area.width(), height));
    return rects;
}

QList<QRect> tileVertically(const QRect &area, int count)
{
    QList<QRect> rects;
    if (count <= 0)
        return rects;
    for (const auto &[left, width] : split(area.left(), area.width(), count))
        rects.append(QRect(left, area.top(), width, area.height()));
    return rects;
}

QList<QRect> iconRow(const QRect &area, const QSize &iconSize, int count)
{
    QList<QRect> rects;
    // At least one icon per row, even when the area is narrower than an icon or the icon width is
    // zero: a 500-pixel area with 160-pixel icons holds 3 per row.
    const int perRow = std::max(1, area.width() / std::max(1, iconSize.width()));
    for (int i = 0; i < count; ++i) {
        const int column = i % perRow;
        const int row = i / perRow;
        // Rows count from the bottom: row 0 has its bottom edge on area.bottom(), which is the
        // last pixel inside the area, hence the + 1.
        rects.append(QRect(QPoint(area.left() + column * iconSize.width(),
                                  area.bottom() + 1 - (row + 1) * iconSize.height()),
                           iconSize));
    }
    return rects;
}

void arrange(QMdiArea &area, int code)
{
    // The viewport's own rect, so positions start at 0,0 in the coordinates the sub-windows are
    // placed in.
    const QRect bounds = area.viewport()->rect();
    switch (code) {
    case Cascade:
        area.cascadeSubWindows();
        break;
    case TileHorizontal: {
        const auto targets = windows(area, false);
        place(targets, tileHorizontally(bounds, int(targets.size())));
        break;
    }
    case TileVertical: {
        const auto targets = windows(area, false);
        place(targets, tileVertically(bounds, int(targets.size())));
        break;
    }
    case ArrangeIcons: {
        const auto targets = windows(area, true);
        if (targets.isEmpty())
            break;
        // Every minimized window is taken to share the first one's size; only positions change,
        // never sizes.
        const QSize iconSize = targets.constFirst()->size();
        const auto rects = iconRow(bounds, iconSize, int(targets.size()));
        for (qsizetype i = 0; i < targets.size(); ++i)
            targets.at(i)->move(rects.at(i).topLeft());
        break;
    }
    // An unknown code leaves the windows as they are.
    default:
        break;
    }
}

} // namespace arrangement
