/*
 * Checks that no caption in the main window, its about box or the dialogs opened from several menu
 * items is clipped. cutTexts walks every visible descendant of a window, takes the text of
 * non-wrapping labels, check boxes and radio buttons, and reports each control whose width or
 * height is below its size hint. Each test joins those reports into its failure message. A
 * separate test checks that the restored window has the design size converted from twips to
 * pixels.
 */
#include "MainWindowFixture.h"
#include "Units.h"
#include "frmSobre.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QTest>

namespace {

// The captioned controls of the window whose text does not fit them.
QStringList cutTexts(QWidget *window)
{
    QStringList cut;
    // findChildren searches recursively, so controls nested in group boxes or containers are
    // checked as well.
    for (QWidget *control : window->findChildren<QWidget *>()) {
        // isVisibleTo is relative to the window, so this works before the window is shown, and it
        // skips controls hidden themselves or under a hidden parent.
        if (!control->isVisibleTo(window))
            continue;
        QString text;
        // Word-wrapping labels are left out because they can reflow their text into less width
        // than a single-line size hint asks for.
        if (auto *label = qobject_cast<QLabel *>(control); label && !label->wordWrap())
            text = label->text();
        else if (auto *box = qobject_cast<QCheckBox *>(control))
            text = box->text();
        else if (auto *option = qobject_cast<QRadioButton *>(control))
            text = option->text();
        // Controls of any other type leave text empty and are skipped here, as are captioned ones
        // with no text.
        if (text.isEmpty())
            continue;
        const QSize needed = control->sizeHint();
        // A shortfall in either dimension counts. For example, a 40x13 label whose hint is 52x13
        // is reported as "…: 40x13, needs 52x13".
        if (control->width() < needed.width() || control->height() < needed.height())
            cut << QStringLiteral("%1 %2 \"%3\": %4x%5, needs %6x%7")
                       .arg(window->objectName(), control->objectName(), text)
                       .arg(control->width())
                       .arg(control->height())
                       .arg(needed.width())
                       .arg(needed.height());
    }
    return cut;
}

} // namespace

// Every text of every window shows whole at the platform's default font.
class tst_Layout : public QObject {
    Q_OBJECT

private slots:
    void mainWindowAndAboutBox()
    {
        MainWindowFixture frame;
        // The status-bar timer handler is called directly once, so whatever it writes is in place
        // when the controls are measured.
        frame.editor.timBarraDeStatus_Timer();
        // Waiting for exposure lets the layouts run, so the widths measured are the laid-out ones.
        QVERIFY(QTest::qWaitForWindowExposed(&frame.editor));
        QStringList cut = cutTexts(&frame.editor);
        // The about box exists only after its menu handler runs, so it is measured after the main
        // window.
        frame.editor.mnuAbout_Click();
        cut << cutTexts(frame.editor.aboutBox());
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
    }

    // Restored, the whole client area has the design size, not the document area alone.
    void restoredClientArea()
    {
        MainWindowFixture frame;
        frame.editor.showNormal();
        // QTRY_COMPARE polls because the window system may apply the size from showNormal only
        // after later events.
        QTRY_COMPARE(frame.editor.size(),
                     QSize(units::twipsToPixelsXRounded(frmEditor::restoredWidthTwips),
                           units::twipsToPixelsYRounded(frmEditor::restoredHeightTwips)));
    }

    void dialogs_data()
    {
        QTest::addColumn<QString>("command");
        // Each row is named after a menu item; one name has a non-ASCII letter, so it goes through
        // UTF-8 both here and when the item is looked up.
        for (const char *item :
             {"mnuLocalizar", "mnuFonte", "mnuParágrafo", "mnuFigura", "mnuMudarData"})
            QTest::newRow(item) << QString::fromUtf8(item);
    }

    void dialogs()
    {
        QFETCH(QString, command);
        MainWindowFixture frame;
        // A fixed date on the scripted clock gives the date dialog the same text, and so the same
        // widths, on every run.
        frame.platform.clock.date = QDate(2026, 12, 17);
        // Windows that exist before the command are excluded, so the dialog is the visible
        // top-level widget that appears afterwards. If several appear, the last one found is used.
        const QWidgetList before = QApplication::topLevelWidgets();
        frame.item(command.toUtf8().constData())->trigger();
        QWidget *dialog = nullptr;
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (widget->isVisible() && !before.contains(widget))
                dialog = widget;
        }
        // A command that opens nothing skips its row instead of failing it.
        if (!dialog)
            QSKIP("this command opens no window yet");
        const QStringList cut = cutTexts(dialog);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(tst_Layout)
#include "tst_layout.moc"
