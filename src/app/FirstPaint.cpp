/*
 * Holds back work until a window's first exposure has been painted, with a one-second timer as the
 * latest start. The expose event and the timer both call run, and only the first call does the
 * work.
 */
#include "FirstPaint.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <utility>

void FirstPaint::then(QWidget &window, std::function<void()> work)
{
    QWindow *screenWindow = window.windowHandle();
    if (!screenWindow || screenWindow->isExposed()) {
        work();
        return;
    }
    // Owned by the screen window as its parent; run schedules its deletion.
    new FirstPaint(*screenWindow, std::move(work));
}

FirstPaint::FirstPaint(QWindow &window, std::function<void()> work)
    : QObject(&window), m_work(std::move(work))
{
    window.installEventFilter(this);
    QTimer::singleShot(latestMilliseconds, this, &FirstPaint::run);
}

bool FirstPaint::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Expose && static_cast<QWindow *>(watched)->isExposed()) {
        watched->removeEventFilter(this);
        // The exposure is painted when this event has been handled; the work comes after.
        QMetaObject::invokeMethod(this, &FirstPaint::run, Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}

void FirstPaint::run()
{
    if (!m_work)
        return;
    // Cleared before the work runs, so the later trigger finds nothing to do; the deleted object
    // also takes its pending timer with it.
    const std::function<void()> work = std::exchange(m_work, nullptr);
    deleteLater();
    work();
}
