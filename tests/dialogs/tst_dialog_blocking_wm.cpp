#include "DialogFixture.h"
#include "RichTextBox.h"
#include "WindowManager.h"
#include "frmFormatarParagrafo.h"
#include "frmLocalizar.h"
#include "frmModelo.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

// A close request from the window manager (the close box, Alt+F4) never closes the frame or
// a document under an open dialog.
class DialogBlockingWmTest : public QObject {
    Q_OBJECT

private:
    WindowManager windowManager;
    std::unique_ptr<DialogFixture> fixture;

    void showFrame()
    {
        frmEditor &frame = fixture->frame();
        frame.activateWindow();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
    }

    // Gives the window manager and the program time to act on a request.
    static void settle() { QTest::qWait(600); }

private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X server (run under Xvfb)");
        const QString problem = windowManager.start();
        if (!problem.isEmpty())
            QSKIP(qPrintable(problem));
    }

    void init() { fixture = std::make_unique<DialogFixture>(); }
    void cleanup() { fixture.reset(); }

    void closeBoxUnderFindDialog()
    {
        showFrame();
        frmEditor &frame = fixture->frame();
        fixture->editor()->setPlainText(QStringLiteral("unsaved words"));
        QPointer<QWidget> dialog = fixture->open<frmLocalizar>(&frmEditor::mnuLocalizar_Click);
        QVERIFY(dialog);
        QVERIFY(QTest::qWaitForWindowExposed(dialog));

        fixture->platform().messageBoxes.queue({MessageAnswer::No});
        WindowManager::close(frame.winId());
        settle();
        QVERIFY(frame.isVisible());
        QCOMPARE(frame.documents().size(), 1);
        QVERIFY(fixture->platform().messageBoxes.shown.isEmpty());
        QVERIFY(dialog && dialog->isVisible());

        // Alt+F4 with the frame asked to the front closes the frame no more than the close
        // box does.
        WindowManager::run(QStringLiteral("xdotool"),
                           {"windowactivate", WindowManager::hex(frame.winId())});
        settle();
        WindowManager::run(QStringLiteral("xdotool"), {"key", "alt+F4"});
        settle();
        QVERIFY(frame.isVisible());
        QCOMPARE(frame.documents().size(), 1);
        QVERIFY(fixture->platform().messageBoxes.shown.isEmpty());

        // Once the dialog is gone the same request is Quit, with its close prompts.
        if (dialog)
            static_cast<ModelessDialog *>(dialog.data())->Unload();
        QTRY_VERIFY(!dialog || !dialog->isVisible());
        WindowManager::close(frame.winId());
        QTRY_COMPARE(fixture->platform().messageBoxes.shown.size(), 1);
        QTRY_VERIFY(!frame.isVisible());
    }

    // The window manager offers a minimize button on dialogs too. Minimizing the dialog must
    // not leave the frame blocked with nothing on screen: the frame goes with it (the window
    // manager minimizes a window together with the one it belongs to), and both come back,
    // the dialog with the focus, when the frame is restored.
    void minimizingTheDialogMinimizesTheFrame()
    {
        showFrame();
        frmEditor &frame = fixture->frame();
        QPointer<QWidget> dialog = fixture->open<frmLocalizar>(&frmEditor::mnuLocalizar_Click);
        QVERIFY(dialog);
        QVERIFY(QTest::qWaitForWindowExposed(dialog));

        WindowManager::run(QStringLiteral("xdotool"),
                           {"windowminimize", WindowManager::hex(dialog->winId())});
        QTRY_VERIFY(frame.isMinimized());
        settle();
        QVERIFY(frame.isMinimized());

        WindowManager::run(QStringLiteral("wmctrl"),
                           {"-i", "-a", WindowManager::hex(frame.winId())});
        QTRY_VERIFY(!frame.isMinimized());
        QTRY_VERIFY(dialog && dialog->isVisible() && !dialog->isMinimized());
        QTRY_VERIFY(QGuiApplication::focusWindow() == dialog->windowHandle());
    }

    void paragraphDialogKeepsItsDocument()
    {
        showFrame();
        frmEditor &frame = fixture->frame();
        frmModelo *first = frame.activeDocument();
        frame.mnuNovo_Click();
        frame.mnuNovo_Click();
        first->SetFocus();
        first->rtbDocumento()->setPlainText(QStringLiteral("first"));
        auto *dialog = fixture->open<frmFormatarParagrafo>(&frmEditor::mnuParagrafo_Click);
        QVERIFY(dialog);
        QVERIFY(QTest::qWaitForWindowExposed(dialog));

        // No for Document 1, Cancel for Document 2, had the close gone through.
        fixture->platform().messageBoxes.queue({MessageAnswer::No, MessageAnswer::Cancel});
        WindowManager::close(frame.winId());
        settle();
        QCOMPARE(frame.documents().size(), 3);
        QVERIFY(fixture->platform().messageBoxes.shown.isEmpty());
        QVERIFY(dialog->isVisible());
        QCOMPARE(frame.activeDocument(), first);

        // The dialog writes into the document it read, and nowhere else.
        dialog->findChild<QLineEdit *>(QStringLiteral("txtMargemEsquerda"))
            ->setText(QStringLiteral("2"));
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("cmdAplicar")),
                          Qt::LeftButton);
        QCOMPARE(first->rtbDocumento()->SelIndent(), std::optional<int>(1134));
        for (frmModelo *other : frame.documents()) {
            if (other != first)
                QCOMPARE(other->rtbDocumento()->SelIndent(), std::optional<int>(0));
        }
    }
};

QTEST_MAIN(DialogBlockingWmTest)
#include "tst_dialog_blocking_wm.moc"
