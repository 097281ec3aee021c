/*
 * A checkable button that paints its colour, adds a two-tone border while checked and draws a
 * focus frame inset inside it.
 */
#include "ColourBox.h"

#include <QStyleOptionFocusRect>
#include <QStylePainter>

ColourBox::ColourBox(QWidget *parent, const QColor &colour)
    : QAbstractButton(parent),
      m_colour(colour.isValid() ? colour : parent->palette().color(QPalette::Button))
{
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
}

void ColourBox::setBackColor(const QColor &colour)
{
    m_colour = colour;
    update();
}

QSize ColourBox::sizeHint() const
{
    return QSize(17, 17);
}

void ColourBox::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    painter.fillRect(rect(), m_colour);
    if (BorderStyle() == 1) {
        // Dark outside and light inside, so the mark shows on every colour.
        painter.setPen(Qt::black);
        // The rectangle is shrunk by one pixel, because a one-pixel pen draws a rectangle one
        // pixel wider and taller than its size.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
        painter.setPen(Qt::white);
        painter.drawRect(rect().adjusted(1, 1, -2, -2));
    }
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = rect().adjusted(2, 2, -2, -2);
        focus.backgroundColor = m_colour;
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}
