/*
 * Places dialog controls by twips and widens one-line text controls to their size hints. fitTexts
 * visits every descendant and gives each visible non-wrapping label with text, check box or option
 * button its width shortfall through widen. widen pushes siblings lying to the right only by what
 * the free gap in its row cannot absorb, then grows the parent by any new overflow. It climbs
 * through non-window parents until a window is resized. WrappingButton lets the style draw the
 * button without text, then draws the wrapped caption itself.
 */
#include "DialogControls.h"

#include "Units.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QWidget>
#include <algorithm>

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

namespace {

bool showsOneLineText(const QWidget *control)
{
    if (const auto *label = qobject_cast<const QLabel *>(control))
        return !label->wordWrap() && !label->text().isEmpty();
    return qobject_cast<const QCheckBox *>(control) || qobject_cast<const QRadioButton *>(control);
}

QList<QWidget *> shownChildren(QWidget *parent)
{
    QList<QWidget *> shown;
    for (QWidget *child : parent->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        // Child windows and hidden controls are left out, so they neither get moved nor count
        // toward overflow.
        if (!child->isWindow() && !child->isHidden())
            shown.append(child);
    }
    return shown;
}

// How far the parent's shown children reach past its inner right edge.
int overflow(QWidget *parent)
{
    int edge = 0;
    for (const QWidget *child : shownChildren(parent))
        edge = std::max(edge, child->geometry().right());
    // Example: the farthest child right edge is 310 and the inner right edge is 299, giving 11. A
    // negative result is free room.
    return edge - parent->contentsRect().right();
}

// Makes control wider by extra pixels; what lies to its right moves along as far as the
// free room beside the control does not take up the difference.
void widen(QWidget *control, int extra)
{
    QWidget *parent = control->parentWidget();
    if (!parent || extra <= 0)
        return;
    // Clamped to zero so only reaching past the edge counts: with -20 before and +5 after, grow is
    // 5, not 25.
    const int overflowBefore = std::max(0, overflow(parent));
    const QRect place = control->geometry();
    const QList<QWidget *> siblings = shownChildren(parent);
    int room = extra;
    for (const QWidget *sibling : siblings) {
        const QRect other = sibling->geometry();
        const bool sameRow = other.top() <= place.bottom() && other.bottom() >= place.top();
        if (sibling != control && sameRow && other.left() > place.right())
            room = std::min(room, other.left() - place.right() - 1);
    }
    const int shift = extra - room;
    for (QWidget *sibling : siblings) {
        // Every sibling starting right of the control moves, in any row, so columns stay aligned.
        if (shift > 0 && sibling != control && sibling->x() > place.right())
            sibling->move(sibling->x() + shift, sibling->y());
    }
    control->resize(control->width() + extra, control->height());
    const int grow = overflow(parent) - overflowBefore;
    if (grow <= 0)
        return;
    if (parent->isWindow()) {
        const QSize size(parent->width() + grow, parent->height());
        // A fixed-size window stays fixed at its new width.
        if (parent->minimumSize() == parent->maximumSize())
            parent->setFixedSize(size);
        else
            parent->resize(size);
    } else {
        // A frame holding the control is widened by the same rule one level up.
        widen(parent, grow);
    }
}

} // namespace

void fitTexts(QWidget *window)
{
    for (QWidget *control : window->findChildren<QWidget *>()) {
        if (control->isHidden() || !showsOneLineText(control))
            continue;
        // A control already wide enough gives zero or a negative extra, which widen ignores.
        widen(control, control->sizeHint().width() - control->width());
        // Height only grows, never shrinks.
        if (control->height() < control->sizeHint().height())
            control->resize(control->width(), control->sizeHint().height());
    }
}

} // namespace dialogcontrols

void dialogcontrols::WrappingButton::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QString caption = option.text;
    // The style then draws the bevel and focus frame without its own single-line caption.
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);
    const QRect area = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    // Inset 2 pixels on each side so wrapped text keeps clear of the bevel.
    painter.drawItemText(area.adjusted(2, 0, -2, 0),
                         Qt::AlignCenter | Qt::TextWordWrap | Qt::TextShowMnemonic, palette(),
                         isEnabled(), caption, QPalette::ButtonText);
}
