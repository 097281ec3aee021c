#pragma once

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTest>
#include <memory>

// A window manager on the test's X display, for close boxes, Alt+F4, minimizing and
// activation as a user meets them. One already running is used as it is; otherwise openbox
// is started and stopped again with the object.
class WindowManager {
public:
    // Empty when a window manager runs; otherwise why none could be had.
    QString start()
    {
        for (const char *tool : {"wmctrl", "xdotool"}) {
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                return QStringLiteral("%1 is not installed").arg(QString::fromLatin1(tool));
        }
        if (running())
            return {};
        if (QStandardPaths::findExecutable(QStringLiteral("openbox")).isEmpty())
            return QStringLiteral("openbox is not installed");
        m_openbox = std::make_unique<QProcess>();
        m_openbox->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_openbox->start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        if (!m_openbox->waitForStarted())
            return QStringLiteral("openbox did not start");
        if (!QTest::qWaitFor([this] { return running(); }, 10000))
            return QStringLiteral("openbox did not take the display");
        return {};
    }

    ~WindowManager()
    {
        if (m_openbox) {
            m_openbox->terminate();
            if (!m_openbox->waitForFinished(3000))
                m_openbox->kill();
            m_openbox->waitForFinished(3000);
        }
    }

    // Asks the window manager to close the window, as its close box does.
    static void close(WId window) { run(QStringLiteral("wmctrl"), {"-i", "-c", hex(window)}); }

    static int run(const QString &program, const QStringList &arguments)
    {
        return QProcess::execute(program, arguments);
    }

    static QString hex(WId window) { return QStringLiteral("0x%1").arg(window, 8, 16, QChar('0')); }

private:
    static bool running()
    {
        QProcess probe;
        probe.start(QStringLiteral("wmctrl"), {QStringLiteral("-m")});
        return probe.waitForFinished(3000) && probe.exitStatus() == QProcess::NormalExit &&
               probe.exitCode() == 0;
    }

    std::unique_ptr<QProcess> m_openbox;
};
