#include "DialogControls.h"

#include "Units.h"

#include <QLineEdit>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QWidget>

namespace dialogcontrols {

void place(QWidget *control, const char *name, Twips twips)
{
    control->setObjectName(QString::fromUtf8(name));
    control->setGeometry(units::twipsRect(twips.left, twips.top, twips.width, twips.height));
}

QLineEdit *addTextBox(QWidget *parent, const char *name, const QString &accessibleName, Twips twips)
{
    auto *box = new QLineEdit(parent);
    place(box, name, twips);
    box->setAccessibleName(accessibleName);
    return box;
}

} // namespace dialogcontrols

void dialogcontrols::WrappingButton::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QString caption = option.text;
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);
    const QRect area = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    painter.drawItemText(area.adjusted(2, 0, -2, 0),
                         Qt::AlignCenter | Qt::TextWordWrap | Qt::TextShowMnemonic, palette(),
                         isEnabled(), caption, QPalette::ButtonText);
}
