#include "DialogControls.h"

#include "Units.h"

#include <QLineEdit>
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
