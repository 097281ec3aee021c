#pragma once

#include <QColor>
#include <QTextFormat>
#include <QVariantList>

class QTextTable;

namespace rtf {

// Two cells that share an edge may both give it the same border. The toolkit draws such a
// border once only when the table's borders collapse, but collapsing costs every cell a
// look at its neighbours each time the table is laid out, which makes a long table
// several times slower to lay out. So the table builder hides the lower or right cell's
// copy of such a border: the cell keeps it at this property plus the side (0 top, 1 left,
// 2 bottom, 3 right), as hiddenBorder() makes it, and it is written back from there.
constexpr int hiddenBorderProperty = QTextFormat::UserProperty + 2;

inline QVariantList hiddenBorder(double width, const QColor &color, int style)
{
    return {width, color, style};
}

// When the table is done: if every edge that two cells share now shows the border a
// collapsing table would (one border, drawn once), the table stops collapsing its borders.
// Otherwise the hidden borders are shown again and the table collapses them as before.
void settleBorders(QTextTable &table);

} // namespace rtf
