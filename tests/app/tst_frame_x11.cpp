/*
 * Runs only on the xcb platform; initTestCase skips the whole class anywhere else. Keys are sent
 * through the xdotool command, so they reach the application through the X server as real typing
 * does. Tests that need the command skip when it is not installed. The lock-key test presses its
 * key twice, leaving the server's lock state as it found it.
 */
#include "BarraDeFerramentas.h"
#include "BarraDeStatus.h"
#include "Icones.h"
#include "KeyLocks.h"
#include "MainWindowFixture.h"
#include "frmEditor.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QToolButton>

// Checks against a real X server: the lock keys as the server reports them, and the
// toolbar's pictures as they are drawn on screen.
class tst_FrameX11 : public QObject {
    Q_OBJECT

private:
    static void pressKey(const QString &key)
    {
        // QProcess::execute blocks until the command finishes. Its exit code is ignored, so a key
        // that was never sent only shows up as a later QTRY timeout.
        QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), key});
    }

private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X server (run under Xvfb)");
    }

    // Panel 2 holds the Caps Lock indicator and panel 3 the Num Lock indicator, matching the
    // reader chosen in the test below.
    void lockIndicatorsFollowTheServer_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("panel");
        QTest::newRow("Caps Lock") << "Caps_Lock" << 2;
        QTest::newRow("Num Lock") << "Num_Lock" << 3;
    }

    void lockIndicatorsFollowTheServer()
    {
        QFETCH(QString, key);
        QFETCH(int, panel);
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            QSKIP("xdotool is not installed");
        // The fixture receives the server-backed key locks, so the frame's indicators and the test
        // read the same state.
        XkbKeyLocks keyLocks;
        const auto read = [&] { return panel == 2 ? keyLocks.capsLock() : keyLocks.numLock(); };
        const std::optional<bool> before = read();
        // The starting state must be known, because every expected value is derived from it.
        QVERIFY2(before.has_value(), "the X server reports no lock state");

        MainWindowFixture frame(&keyLocks);
        QLabel *indicator = frame.editor.statusBarPanels()->panel(panel);
        QTRY_COMPARE(indicator->isEnabled(), *before);

        pressKey(key);
        // The test first waits for the server to report the toggled state, and only then checks
        // that the indicator has followed.
        QTRY_COMPARE(read(), std::optional<bool>(!*before));
        QTRY_COMPARE(indicator->isEnabled(), !*before);
        pressKey(key); // leave the server as it was
        QTRY_COMPARE(indicator->isEnabled(), *before);
    }

    // "&File" and "&Format" share their letter: Alt+F opens File every time, not File and
    // Format by turns.
    void altFOpensTheFileMenuEveryTime()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            QSKIP("xdotool is not installed");
        MainWindowFixture frame;
        frame.editor.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&frame.editor));
        auto *file = frame.editor.findChild<QMenu *>(QStringLiteral("mnuArquivo"));
        QVERIFY(file);
        // Three presses in a row: if the shared letter cycled between menus, the second press
        // would open Format instead of File.
        for (int press = 0; press < 3; ++press) {
            pressKey(QStringLiteral("alt+f"));
            QTRY_VERIFY(QApplication::activePopupWidget() != nullptr);
            QCOMPARE(QApplication::activePopupWidget(), file);
            // Two Escapes are sent, and the loop waits until no popup is left before the next
            // Alt+F.
            pressKey(QStringLiteral("Escape"));
            pressKey(QStringLiteral("Escape"));
            QTRY_VERIFY(QApplication::activePopupWidget() == nullptr);
        }
    }

    void everyButtonShowsAPicture()
    {
        // The icon theme is chosen before the frame is built, so the toolbar is created with it.
        Icones::chooseFallbackTheme();
        MainWindowFixture frame;
        frame.editor.activateWindow();
        BarraDeFerramentas *toolBar = frame.editor.toolBar();
        QTRY_VERIFY(toolBar->isVisible());

        const QImage shot = toolBar->grab().toImage();
        // The screenshot is saved in the working directory so a failure can be looked at.
        QVERIFY(shot.save(QDir::current().filePath(QStringLiteral("toolbar.png"))));
        // Toolbar positions are numbered from 1. Separators carry no picture and are skipped.
        for (int index = 1; index <= BarraDeFerramentas::positions; ++index) {
            QAction *action = toolBar->button(index);
            if (action->isSeparator())
                continue;
            const QRect place = toolBar->widgetForAction(action)->geometry();
            const QImage button = shot.copy(place);
            // A drawn picture has pixels that stand out from the button's face.
            const QColor face = button.pixelColor(1, 1);
            int drawn = 0;
            for (int y = 0; y < button.height(); ++y) {
                for (int x = 0; x < button.width(); ++x) {
                    const QColor pixel = button.pixelColor(x, y);
                    const int difference = qAbs(pixel.red() - face.red()) +
                                           qAbs(pixel.green() - face.green()) +
                                           qAbs(pixel.blue() - face.blue());
                    drawn += difference > 90 ? 1 : 0;
                }
            }
            // More than ten drawn pixels are required, and the button's tool-tip names the one
            // that fails.
            QVERIFY2(drawn > 10, qPrintable(action->toolTip()));
        }
    }
};

QTEST_MAIN(tst_FrameX11)
#include "tst_frame_x11.moc"
