/*
 * Drives the font dialog with real X input: every click and keystroke runs as a separate xdotool
 * process, so events travel through the X server instead of being posted to widgets. The single
 * test opens a fixture file through a scripted file dialog and selects all with Ctrl+A. It then
 * opens the dialog from the Format menu three times: once closed with Return, once with Escape,
 * and once after a colour and a size are applied with Alt+A before Escape. After each close it
 * compares the document's formats with a snapshot taken before the first opening, and checks focus
 * and whether the frame is enabled.
 */
#include "DialogFixture.h"
#include "FormatDump.h"
#include "RichTextBox.h"
#include "ScreenFonts.h"
#include "frmFormatarFontes.h"
#include "frmModelo.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTest>

// The font dialog as a user meets it on a real X server: opened from the Format menu with
// the mouse, on a document read from a file, with the screen's own fonts, and closed with the
// keyboard.
class tst_FontDialogX11 : public QObject {
    Q_OBJECT

private:
    // QProcess::execute blocks until xdotool exits, so each event has been sent to the X server
    // before the next line runs; the widget may still need QTRY to see it.
    static void xdotool(const QStringList &arguments)
    {
        QCOMPARE(QProcess::execute(QStringLiteral("xdotool"), arguments), 0);
    }
    static void clickAt(QWidget *widget, QPoint local)
    {
        // xdotool moves the pointer in screen coordinates, so the widget-local point is mapped to
        // global first.
        const QPoint at = widget->mapToGlobal(local);
        xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                 QStringLiteral("click"), QStringLiteral("1")});
    }
    // The key uses xdotool's names, such as "ctrl+a", "Return" or "alt+a".
    static void pressKey(const QString &key) { xdotool({QStringLiteral("key"), key}); }

    // Format > Font... with the mouse, then the item's access letter.
    static void openFromFormatMenu(frmEditor &frame, frmFormatarFontes *&dialog)
    {
        QMenuBar *bar = frame.menuBar();
        // The menu's action gives the geometry of the menu's title in the bar, which is where the
        // click lands.
        QAction *format = bar->findChild<QMenu *>(QStringLiteral("mnuFormatar"))->menuAction();
        clickAt(bar, bar->actionGeometry(format).center());
        // The access letter only picks an item once the menu is open, so the test waits for the
        // popup before pressing "f".
        QTRY_VERIFY_WITH_TIMEOUT(format->menu()->isVisible(), 5000);
        pressKey(QStringLiteral("f"));
        // The assignment inside QTRY polls until a dialog of this type exists, and leaves it in
        // the caller's pointer through the reference.
        QTRY_VERIFY_WITH_TIMEOUT((dialog = DialogFixture::openDialog<frmFormatarFontes>()), 5000);
        QVERIFY(QTest::qWaitForWindowActive(dialog));
    }

private slots:
    void initTestCase()
    {
        // QSKIP in initTestCase skips every test function in the class.
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X server (run under Xvfb)");
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            QSKIP("xdotool is not installed");
    }

    // 10.5-point red and blue text: OK and Esc on the untouched dialog leave every run as it
    // was; a change applied and then cancelled is taken back.
    void untouchedDialogLeavesTheDocument()
    {
        // The US locale makes the size read "10.5", with a point as the decimal separator.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        ScriptedPlatform platform;
        QtScreenFonts screenFonts;
        // The dialog's family list is later compared with this same object's fonts(), so both must
        // use one instance.
        platform.services.screenFonts = &screenFonts;
        frmEditor frame(platform.services);
        frame.Form_Load();
        // The next file dialog is answered with the fixture file, so mnuAbrir_Click opens it with
        // no user present.
        platform.fileDialog.queueAccept(
            QStringLiteral(TINORA_FIXTURES "/files/red-blue-10.5pt.rtf"), 1);
        frame.mnuAbrir_Click();
        frmModelo *document = frame.activeDocument();
        QVERIFY(document);
        RichTextBox *editor = document->rtbDocumento();
        QVERIFY(editor->Text().startsWith(QStringLiteral("Red text")));
        QVERIFY(QTest::qWaitForWindowActive(&frame));
        QTRY_COMPARE(QApplication::focusWidget(), editor);
        pressKey(QStringLiteral("ctrl+a"));
        QTRY_VERIFY(editor->textCursor().hasSelection());
        // Snapshot of every run's format, the reference for all three closings.
        const QStringList before = formatsOf(editor->document());
        QCOMPARE(editor->SelFontSize(), std::optional<double>(10.5));
        // No single colour is reported because the selection holds both red and blue text.
        QCOMPARE(editor->SelColor(), std::nullopt);

        // The same checks run for OK (Return) and for Esc on a dialog that nobody has touched.
        for (const QString &key : {QStringLiteral("Return"), QStringLiteral("Escape")}) {
            frmFormatarFontes *dialog = nullptr;
            openFromFormatMenu(frame, dialog);
            QVERIFY(dialog);
            QVERIFY(!frame.isEnabled());
            // The QPointer clears itself when the dialog is deleted, which is how its closing is
            // detected.
            const QPointer<QWidget> guard(dialog);
            QCOMPARE(dialog->findChild<QLineEdit *>(QStringLiteral("txtTamanhoDaFonte"))->text(),
                     QStringLiteral("10.5"));
            QCOMPARE(dialog->findChild<QLineEdit *>(QStringLiteral("txtFontes"))->text(),
                     QStringLiteral("Text1"));
            // The screen's families, each once by its own name.
            QListWidget *fonts = dialog->findChild<QListWidget *>(QStringLiteral("lstFontes"));
            QStringList entries;
            for (int row = 0; row < fonts->count(); ++row)
                entries << fonts->item(row)->text();
            QCOMPARE(entries, screenFonts.fonts());
            QVERIFY(entries.contains(QStringLiteral("Liberation Serif")));
            // Turning the list into a set and comparing sizes shows that no family appears twice.
            QCOMPARE(QSet<QString>(entries.cbegin(), entries.cend()).size(), entries.size());
            QVERIFY(entries.filter(QStringLiteral("[")).isEmpty());
            pressKey(key);
            QTRY_VERIFY(DialogFixture::destroyed(guard));
            QCOMPARE(formatsOf(editor->document()), before);
            // Nothing to undo shows the untouched dialog wrote no formatting at all, not even the
            // same values again.
            QVERIFY(!editor->document()->isUndoAvailable());
            QVERIFY(frame.isEnabled());
            QTRY_COMPARE(QApplication::focusWidget(), editor);
            // The toolbar size box must still show the selection's size after the dialog closes.
            QCOMPARE(frame.cboTamanhoDaFonte()->currentText(), QStringLiteral("10.5"));
        }

        // A colour and a size applied, then Esc: every run is back.
        frmFormatarFontes *dialog = nullptr;
        openFromFormatMenu(frame, dialog);
        QVERIFY(dialog);
        const QPointer<QWidget> guard(dialog);
        QWidget *green = dialog->findChild<QWidget *>(QStringLiteral("picVerdeEscuro"));
        // Picks the dark green swatch, then the first entry of the size list, which puts "6" in
        // the size box.
        clickAt(green, green->rect().center());
        QListWidget *sizes = dialog->findChild<QListWidget *>(QStringLiteral("lstTamanhoDaFonte"));
        clickAt(sizes->viewport(), sizes->visualItemRect(sizes->item(0)).center());
        QTRY_COMPARE(dialog->findChild<QLineEdit *>(QStringLiteral("txtTamanhoDaFonte"))->text(),
                     QStringLiteral("6"));
        // Alt+A applies the change while the dialog stays open, so the editor already shows the
        // new colour and size before Esc.
        pressKey(QStringLiteral("alt+a"));
        QTRY_COMPARE(editor->SelColor(), std::optional<quint32>(0x00008000));
        QCOMPARE(editor->SelFontSize(), std::optional<double>(6));
        pressKey(QStringLiteral("Escape"));
        QTRY_VERIFY(DialogFixture::destroyed(guard));
        // Esc after an Apply must restore every run to the snapshot.
        QCOMPARE(formatsOf(editor->document()), before);
        QTRY_COMPARE(QApplication::focusWidget(), editor);
    }
};

QTEST_MAIN(tst_FontDialogX11)
#include "tst_dialog_font_x11.moc"
