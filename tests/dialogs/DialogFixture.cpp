/*
 * Helpers for dialog tests: telling whether a dialog queued for deletion is really gone, and
 * sending a mouse move without buttons.
 */
#include "DialogFixture.h"

#include <QMouseEvent>

bool DialogFixture::destroyed(const QPointer<QWidget> &dialog)
{
    // Runs pending deleteLater deletions now, so a dialog closed with deleteLater is gone and its
    // QPointer reads null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return dialog.isNull();
}

void moveMouseOver(QWidget *widget, QPoint at)
{
    // The point (-1, -1) stands for the widget's centre.
    const QPoint local = at == QPoint(-1, -1) ? widget->rect().center() : at;
    QMouseEvent move(QEvent::MouseMove, local, widget->mapToGlobal(local), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}
