#include "KeyStrokes.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QTimer>
#include <QWidget>

Q_LOGGING_CATEGORY(lcKeyStrokes, "tinora.platform.keystrokes")

namespace {
constexpr int focusWaitMilliseconds = 2000;
constexpr int focusPollMilliseconds = 10;

// The widget that takes typed keys now, or none while no shown window has the focus.
QWidget *keyboardTarget()
{
    QWidget *focus = QApplication::focusWidget();
    if (!focus || !focus->isVisible() || !focus->window()->isActiveWindow())
        return nullptr;
    return focus;
}

void deliver(QKeyCombination key, QDeadlineTimer deadline)
{
    QWidget *target = keyboardTarget();
    if (!target) {
        if (deadline.hasExpired()) {
            qCWarning(lcKeyStrokes)
                << "keystroke dropped: no window took the keyboard focus" << key;
            return;
        }
        QTimer::singleShot(focusPollMilliseconds, qApp,
                           [key, deadline] { deliver(key, deadline); });
        return;
    }
    QKeyEvent press(QEvent::KeyPress, key.key(), key.keyboardModifiers());
    QApplication::sendEvent(target, &press);
    // The press may have moved the focus or closed the window; the release goes where the
    // keyboard is now, if anywhere.
    if (QWidget *now = keyboardTarget()) {
        QKeyEvent release(QEvent::KeyRelease, key.key(), key.keyboardModifiers());
        QApplication::sendEvent(now, &release);
    }
}
} // namespace

void QtKeyStrokes::queue(QKeyCombination key)
{
    const QDeadlineTimer deadline(focusWaitMilliseconds);
    QTimer::singleShot(0, qApp, [key, deadline] { deliver(key, deadline); });
}
