#pragma once

#include <QObject>
#include <functional>

class QWidget;
class QWindow;

// Start-up work that the window's first picture does not show runs once that picture is on
// the screen: right after the window's first exposure has been painted, or after a second
// if the window is not shown by then (started minimized, say).
class FirstPaint : public QObject {
public:
    static constexpr int latestMilliseconds = 1000;

    // A window that has no screen window yet, or is on the screen already, runs the work now.
    static void then(QWidget &window, std::function<void()> work);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    FirstPaint(QWindow &window, std::function<void()> work);
    void run();

    std::function<void()> m_work;
};
