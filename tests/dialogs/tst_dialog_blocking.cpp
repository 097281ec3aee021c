#include "BarraDeFerramentas.h"
#include "BarraDeStatus.h"
#include "DialogFixture.h"
#include "frmFormatarParagrafo.h"
#include "frmLocalizar.h"
#include "frmModelo.h"
#include "frmMudarDataDoSistema.h"

#include <QLabel>
#include <QTest>
#include <QToolButton>
#include <QWindow>

// While a dialog is open the frame takes no input and refuses to close, yet keeps its look
// and its live status bar.
class DialogBlockingTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<DialogFixture> fixture;

    QWidget *openDialog(const QString &kind)
    {
        if (kind == QLatin1String("find"))
            return fixture->open<frmLocalizar>(&frmEditor::mnuLocalizar_Click);
        if (kind == QLatin1String("paragraph"))
            return fixture->open<frmFormatarParagrafo>(&frmEditor::mnuParagrafo_Click);
        return fixture->open<frmMudarDataDoSistema>(&frmEditor::mnuMudarData_Click);
    }

private slots:
    void init()
    {
        fixture = std::make_unique<DialogFixture>();
        fixture->frame().show();
    }
    void cleanup() { fixture.reset(); }

    void frameRefusesInputAndClosing_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("find") << "find";
        QTest::newRow("paragraph") << "paragraph";
        QTest::newRow("date") << "date";
    }

    void frameRefusesInputAndClosing()
    {
        QFETCH(QString, kind);
        frmEditor &frame = fixture->frame();
        frame.mnuNovo_Click();
        QPointer<QWidget> dialog = openDialog(kind);
        QVERIFY(dialog);
        QVERIFY(!frame.Enabled());

        // Quit or the close box: no document closes, no close prompt is asked.
        fixture->platform().messageBoxes.queue({MessageAnswer::No, MessageAnswer::No});
        QVERIFY(!frame.close());
        QVERIFY(frame.isVisible());
        QCOMPARE(frame.documents().size(), 2);
        QVERIFY(fixture->platform().messageBoxes.shown.isEmpty());
        QVERIFY(dialog && dialog->isVisible());

        // A click on the toolbar, delivered as the window system delivers it, does not reach
        // the frame.
        QWidget *newButton = frame.toolBar()->widgetForAction(frame.toolBar()->button(1));
        const QPoint onNew = newButton->mapTo(&frame, newButton->rect().center());
        QTest::mouseClick(frame.windowHandle(), Qt::LeftButton, {}, onNew);
        QCOMPARE(frame.documents().size(), 2);

        // Closing the dialog gives the frame back.
        static_cast<ModelessDialog *>(dialog.data())->Unload();
        QVERIFY(frame.Enabled());
        QTest::mouseClick(frame.windowHandle(), Qt::LeftButton, {}, onNew);
        QTRY_COMPARE(frame.documents().size(), 3);
    }

    void frameKeepsItsLookAndLiveStatusBar()
    {
        frmEditor &frame = fixture->frame();
        BarraDeStatus *bar = frame.statusBarPanels();
        fixture->platform().keyLocks.caps = false;
        bar->refreshLockIndicators();
        QVERIFY(openDialog(QStringLiteral("find")));

        // Nothing is drawn greyed: the frame, its toolbar, its documents and the panels.
        QVERIFY(frame.isEnabled());
        QVERIFY(frame.toolBar()->isEnabled());
        QVERIFY(frame.activeDocument()->isEnabled());
        QVERIFY(bar->panel(1)->isEnabled());
        QVERIFY(!bar->panel(2)->isEnabled());
        fixture->platform().keyLocks.caps = true;
        QTRY_VERIFY(bar->panel(2)->isEnabled());
    }
};

QTEST_MAIN(DialogBlockingTest)
#include "tst_dialog_blocking.moc"
