#include "ColourBox.h"

#include <QPainter>
#include <QStyleOptionFocusRect>
#include <QStylePainter>
#include <qdrawutil.h>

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
    if (BorderStyle() == 1) {
        const QBrush fill(m_colour);
        qDrawShadePanel(&painter, rect(), palette(), true, 1, &fill);
    } else {
        painter.fillRect(rect(), m_colour);
    }
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = rect().adjusted(2, 2, -2, -2);
        focus.backgroundColor = m_colour;
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}
