/*
 * Tests the main frame as a whole: its caption and font-size list, the menu tree and its order,
 * the View toggles, the status panels and clock, Exit versus Quit, the Window list, window
 * arrangement, accessible names and the About box. Each test builds a fresh MainWindowFixture. Its
 * platform member supplies scripted message-box answers, lock-key state and clock values, and
 * counts endProgram calls. Commands run either by triggering an action found by object name
 * through frame.item, or by calling the frame's handler methods directly. Both routes are expected
 * to reach the same state.
 */
#include "BarraDeFerramentas.h"
#include "BarraDeStatus.h"
#include "LocaleGuard.h"
#include "MainWindowFixture.h"
#include "RichTextBox.h"
#include "Units.h"
#include "WindowArrangement.h"
#include "frmEditor.h"
#include "frmModelo.h"
#include "frmSobre.h"

#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace {

using Frame = MainWindowFixture;

// "caption|shortcut" for each action of a menu; separators as "-".
QStringList describe(const QMenu *menu)
{
    // Builds lines in the same form as menuTree's data rows. An action with no shortcut ends in a
    // bare "|".
    QStringList lines;
    for (const QAction *action : menu->actions()) {
        if (action->isSeparator())
            lines << QStringLiteral("-");
        else
            lines << action->text() + QLatin1Char('|') + action->shortcut().toString();
    }
    return lines;
}

} // namespace

class tst_frmEditor : public QObject {
    Q_OBJECT

private slots:
    void startUp()
    {
        Frame frame;
        // The caption is compared character for character, including its padding spaces.
        QCOMPARE(
            frmEditor::caption(),
            QStringLiteral(" Tinora           |Tinora Developers | www.tinora.example|        "));
        // A maximized document window shows its caption after the frame's, as MDI frames do.
        QVERIFY(frame.editor.windowTitle().startsWith(frmEditor::caption()));
        QVERIFY(frame.editor.isMaximized());
        QComboBox *sizes = frame.editor.cboTamanhoDaFonte();
        // The size list runs from 6 to 120 in 115 entries and starts on 9.75, the size a new
        // editor uses.
        QCOMPARE(sizes->count(), 115);
        QCOMPARE(sizes->itemText(0), QStringLiteral("6"));
        QCOMPARE(sizes->itemText(114), QStringLiteral("120"));
        QCOMPARE(sizes->currentText(), QStringLiteral("9.75"));
        QCOMPARE(frame.editor.documents().size(), 1);
        QCOMPARE(frame.editor.activeDocument()->Caption(), QStringLiteral("Document 1"));
        QCOMPARE(frame.editor.statusMessage(), QStringLiteral("Document created"));
        // The status-bar timer is running and ticks once a second.
        QCOMPARE(frame.editor.timBarraDeStatus()->interval(), 1000);
        QVERIFY(frame.editor.timBarraDeStatus()->isActive());
    }

    void menuTree_data()
    {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QStringList>("items");
        // File contains two separators in a row. menuTree also requires that this menu does not
        // collapse them.
        QTest::newRow("File") << "mnuArquivo"
                              << "&File" << QStringList{"&New|Ctrl+N",
                                                        "&Open|Ctrl+O",
                                                        "&Save|Ctrl+S",
                                                        "&Close|",
                                                        "-",
                                                        "-",
                                                        "&Print|Ctrl+P",
                                                        "-",
                                                        "Exit|"};
        QTest::newRow("View") << "mnuExibir"
                              << "&View"
                              << QStringList{"&Tool Bar|", "About Marvesk|", "Status Bar|"};
        QTest::newRow("Edit") << "mnuEditar"
                              << "&Edit"
                              << QStringList{"&Cut    Ctrl + X|", "&Copy        Ctrl + C|",
                                             "Paste          Ctrl + V|", "-", "&Find|Ctrl+F"};
        QTest::newRow("Insert") << "mnuInserir"
                                << "&Insert" << QStringList{"Picture|"};
        QTest::newRow("Format") << "mnuFormatar"
                                << "&Format"
                                << QStringList{"&Font...|", "&Paragraph...|", "-",
                                               "Change Date System...|"};
        // The list holds a single entry because the fixture starts with only Document 1.
        QTest::newRow("Window")
            << "mnuJanela"
            << "&Window"
            << QStringList{"&Cascade|", "Tile Horizontally|", "Tile Vertically|", "Arrange Icons|",
                           "-",         "&1 Document 1|"};
    }

    void menuTree()
    {
        QFETCH(QString, menu);
        QFETCH(QString, caption);
        QFETCH(QStringList, items);
        Frame frame;
        QMenu *found = frame.menu(menu.toUtf8().constData());
        QVERIFY(found);
        // aboutToShow is emitted first, so the Window menu has built its document entries before
        // it is read.
        emit found->aboutToShow();
        QCOMPARE(found->title(), caption);
        QCOMPARE(describe(found), items);
        // Only the File menu is held to non-collapsing separators; the other menus may collapse
        // theirs.
        QVERIFY(!found->separatorsCollapsible() || menu != QLatin1String("mnuArquivo"));
    }

    void menuItemsCarryTheirNames()
    {
        Frame frame;
        emit frame.editor.windowMenu()->aboutToShow();
        // Separators must carry their names as well, not only the commands.
        for (const char *name : {"mnuNovo",
                                 "mnuAbrir",
                                 "mnuSalvar",
                                 "mnuFechar",
                                 "mnuEncr",
                                 "mnuSep1",
                                 "mnuImprimir",
                                 "mnuSep2",
                                 "mnuSair",
                                 "mnuBarraDeFerramentas",
                                 "mnuAbout",
                                 "mnuBarraDeStatus",
                                 "mnuRecortar",
                                 "mnuCopiar",
                                 "mnuColar",
                                 "mnuSep3",
                                 "mnuLocalizar",
                                 "mnuFigura",
                                 "mnuFonte",
                                 "mnuParágrafo",
                                 "mnuSep4",
                                 "mnuMudarData",
                                 "mnuCascata",
                                 "mnuLadoALadoHorizontalmente",
                                 "mnuLadoALadoVerticalmente",
                                 "mnuOrganizarÍcones",
                                 "mnuVoltar"})
            QVERIFY2(frame.item(name), name);
        // No toolkit menu offers to hide the bars behind the View menu's back.
        QVERIFY(!frame.editor.createPopupMenu());
    }

    // Quit sits on the menu bar as a plain action with no submenu, after Window.
    void menuBarOrderEndsWithQuit()
    {
        Frame frame;
        QStringList captions;
        for (const QAction *action : frame.editor.menuBar()->actions())
            captions << action->text();
        QCOMPARE(captions, (QStringList{"&File", "&View", "&Edit", "&Insert", "&Format", "&Window",
                                        "&Quit"}));
        QAction *quit = frame.editor.menuBar()->actions().constLast();
        QCOMPARE(quit->objectName(), QStringLiteral("mnuVoltar"));
        QVERIFY(!quit->menu());
    }

    // Each toggle hides or shows only its own bar. Calling mnuBarraDeStatus_Click directly must
    // update the tick too.
    void viewTogglesAreIndependent()
    {
        Frame frame;
        frame.editor.show();
        QAction *toolBar = frame.item("mnuBarraDeFerramentas");
        QAction *statusBar = frame.item("mnuBarraDeStatus");
        QVERIFY(toolBar->isChecked() && statusBar->isChecked());
        toolBar->trigger();
        QVERIFY(!toolBar->isChecked());
        QVERIFY(!frame.editor.toolBar()->isVisible());
        QVERIFY(frame.editor.statusBarPanels()->isVisible());
        toolBar->trigger();
        QVERIFY(toolBar->isChecked());
        QVERIFY(frame.editor.toolBar()->isVisible());
        statusBar->trigger();
        QVERIFY(!statusBar->isChecked());
        QVERIFY(!frame.editor.statusBarPanels()->isVisible());
        QVERIFY(frame.editor.toolBar()->isVisible());

        // The command itself, as the menu runs it, and the tick stay one state.
        frame.editor.mnuBarraDeStatus_Click();
        QVERIFY(statusBar->isChecked());
        QVERIFY(frame.editor.statusBarPanels()->isVisible());
    }

    // One action per command, made once and shared by the menu and the toolbar.
    void eachCommandHasOneAction()
    {
        // Building the Window menu three times must not add a second action with any command's
        // name.
        Frame frame;
        for (int i = 0; i < 3; ++i)
            emit frame.editor.windowMenu()->aboutToShow();
        for (const char *name : {"mnuNovo",
                                 "mnuAbrir",
                                 "mnuSalvar",
                                 "mnuFechar",
                                 "mnuImprimir",
                                 "mnuSair",
                                 "mnuBarraDeFerramentas",
                                 "mnuAbout",
                                 "mnuBarraDeStatus",
                                 "mnuRecortar",
                                 "mnuCopiar",
                                 "mnuColar",
                                 "mnuLocalizar",
                                 "mnuFigura",
                                 "mnuFonte",
                                 "mnuParágrafo",
                                 "mnuMudarData",
                                 "mnuCascata",
                                 "mnuLadoALadoHorizontalmente",
                                 "mnuLadoALadoVerticalmente",
                                 "mnuOrganizarÍcones",
                                 "mnuVoltar"})
            QCOMPARE(frame.editor.findChildren<QAction *>(QString::fromUtf8(name)).size(), 1);
        // Toolbar button 1 fires the same action as the New menu item, so the spy sees one trigger
        // and one document is added.
        QSignalSpy newRuns(frame.item("mnuNovo"), &QAction::triggered);
        frame.editor.BarraDeFerramentas_ButtonClick(1);
        QCOMPARE(newRuns.count(), 1);
        QCOMPARE(frame.editor.documents().size(), 2);
    }

    // Panels are numbered 1 to 5. A panel's accessible name is its text and its description is its
    // tool-tip. Panels 2 to 5 are 1440 twips wide, which is one inch, and panel 1 is at least that
    // wide.
    void statusBarPanels()
    {
        Frame frame;
        BarraDeStatus *bar = frame.editor.statusBarPanels();
        const QStringList tips{"Information", "Status of Caps Lock: On or Off",
                               "Status of Num Lock: On or Of", "Hour", "Date"};
        const QStringList texts{"Document created", "CAPS", "NUM", "", ""};
        const int width = units::twipsToPixelsXRounded(1440);
        for (int number = 1; number <= 5; ++number) {
            QCOMPARE(bar->panel(number)->toolTip(), tips.at(number - 1));
            // A screen reader hears the text as the name and the tool-tip as description.
            QAccessibleInterface *accessible =
                QAccessible::queryAccessibleInterface(bar->panel(number));
            QCOMPARE(accessible->text(QAccessible::Name), texts.at(number - 1));
            QCOMPARE(accessible->text(QAccessible::Description), tips.at(number - 1));
            QCOMPARE(bar->panelText(number), texts.at(number - 1));
            if (number > 1)
                QCOMPARE(bar->panel(number)->width(), width);
        }
        QVERIFY(bar->panel(1)->minimumWidth() >= width);
        // After a clock tick, panel 4's accessible name follows its new text.
        frame.editor.timBarraDeStatus_Timer();
        QCOMPARE(QAccessible::queryAccessibleInterface(bar->panel(4))->text(QAccessible::Name),
                 bar->panelText(4));
    }

    void lockIndicatorsFollowTheKeys()
    {
        Frame frame;
        BarraDeStatus *bar = frame.editor.statusBarPanels();
        // Before any lock state is known, the Caps panel is disabled. Indicators change only after
        // the frame polls, so QTRY waits for them.
        QVERIFY(!bar->panel(2)->isEnabled()); // unknown is drawn greyed
        frame.platform.keyLocks.caps = true;
        frame.platform.keyLocks.num = false;
        QTRY_VERIFY(bar->panel(2)->isEnabled());
        QVERIFY(!bar->panel(3)->isEnabled());
        frame.platform.keyLocks.caps = false;
        frame.platform.keyLocks.num = true;
        QTRY_VERIFY(bar->panel(3)->isEnabled());
        QVERIFY(!bar->panel(2)->isEnabled());
    }

    void clockWritesTimeEveryTickAndDateWhenItChanges()
    {
        // The British locale fixes the formats to 24-hour time and day/month/year dates, which the
        // expected strings rely on.
        const LocaleGuard british(QLocale(QLocale::English, QLocale::UnitedKingdom));
        Frame frame;
        frame.platform.clock.time = QTime(23, 59, 58);
        frame.platform.clock.date = QDate(2026, 12, 16);
        frame.editor.timBarraDeStatus_Timer();
        BarraDeStatus *bar = frame.editor.statusBarPanels();
        QCOMPARE(bar->panelText(4), QStringLiteral("23:59:58"));
        QCOMPARE(bar->panelText(5), QStringLiteral("16/12/2026"));

        // A tick past midnight updates the time panel and moves the date panel to the next day.
        frame.platform.clock.time = QTime(0, 0, 1);
        frame.platform.clock.date = QDate(2026, 12, 17);
        frame.editor.timBarraDeStatus_Timer();
        QCOMPARE(bar->panelText(4), QStringLiteral("00:00:01"));
        QCOMPARE(bar->panelText(5), QStringLiteral("17/12/2026"));

        // The real timer ticks by itself.
        frame.platform.clock.time = QTime(8, 30, 0);
        // With no manual call, the running timer must show the new clock value within 2500 ms,
        // which leaves room for more than one 1000 ms tick.
        QTRY_COMPARE_WITH_TIMEOUT(bar->panelText(4), QStringLiteral("08:30:00"), 2500);
    }

    // Exit ends the program once, even with unsaved text. It shows no prompt and closes no window.
    void exitEndsAtOnceWithoutPrompts()
    {
        Frame frame;
        frame.editor.activeDocument()->rtbDocumento()->setPlainText(QStringLiteral("unsaved"));
        frame.item("mnuSair")->trigger();
        QCOMPARE(frame.platform.endProgramCalls, 1);
        QVERIFY(frame.platform.messageBoxes.shown.isEmpty());
        QCOMPARE(frame.editor.documents().size(), 1);
    }

    // Quit asks about each document in order. No closes Document 1, and Cancel on Document 2 stops
    // the quit: Document 3 is never asked about, and the frame stays visible.
    void quitStopsAtCancel()
    {
        Frame frame;
        frame.editor.mnuNovo_Click();
        frame.editor.mnuNovo_Click();
        frame.platform.messageBoxes.queue({MessageAnswer::No, MessageAnswer::Cancel});
        frame.item("mnuVoltar")->trigger();

        QCOMPARE(frame.platform.messageBoxes.shown.size(), 2);
        QCOMPARE(frame.platform.messageBoxes.shown.at(0).text,
                 QStringLiteral("Want to save Document 1"));
        QCOMPARE(frame.platform.messageBoxes.shown.at(1).text,
                 QStringLiteral("Want to save Document 2"));
        QTRY_COMPARE(frame.editor.documents().size(), 2);
        QCOMPARE(frame.editor.documents().at(0)->Caption(), QStringLiteral("Document 2"));
        QCOMPARE(frame.editor.documents().at(1)->Caption(), QStringLiteral("Document 3"));
        QVERIFY(frame.editor.isVisible());
    }

    // When every prompt is answered No, close() accepts and the frame hides. The documents are
    // gone only after events run.
    void quitWithAllAnsweredClosesTheFrame()
    {
        Frame frame;
        frame.editor.mnuNovo_Click();
        frame.platform.messageBoxes.queue({MessageAnswer::No, MessageAnswer::No});
        QVERIFY(frame.editor.close());
        QVERIFY(!frame.editor.isVisible());
        QTRY_VERIFY(frame.editor.documents().isEmpty());
    }

    // Only the active document's entry is checked. Triggering another entry activates that
    // document.
    void windowListMarksTheActiveDocument()
    {
        Frame frame;
        frame.editor.mnuNovo_Click();
        frame.editor.mnuNovo_Click();
        frame.editor.documents().at(1)->SetFocus();
        QMenu *menu = frame.editor.windowMenu();
        emit menu->aboutToShow();
        QStringList checked;
        QAction *first = nullptr;
        for (QAction *action : menu->actions()) {
            if (action->isChecked())
                checked << action->text();
            if (action->text() == QLatin1String("&1 Document 1"))
                first = action;
        }
        QCOMPARE(checked, QStringList{QStringLiteral("&2 Document 2")});
        QVERIFY(first);
        first->trigger();
        QCOMPARE(frame.editor.activeDocument()->Caption(), QStringLiteral("Document 1"));
    }

    void tilingGeometry_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QList<QRect>>("expected");
        const QRect area(0, 0, 900, 600);
        QTest::newRow("horizontally: stacked, full width")
            << int(arrangement::TileHorizontal)
            << QList<QRect>{{0, 0, 900, 200}, {0, 200, 900, 200}, {0, 400, 900, 200}};
        QTest::newRow("vertically: side by side, full height")
            << int(arrangement::TileVertical)
            << QList<QRect>{{0, 0, 300, 600}, {300, 0, 300, 600}, {600, 0, 300, 600}};
    }

    // With three windows in 900 by 600, horizontal tiling gives bands 200 high and vertical tiling
    // gives columns 300 wide.
    void tilingGeometry()
    {
        QFETCH(int, code);
        QFETCH(QList<QRect>, expected);
        const QRect area(0, 0, 900, 600);
        const auto rects = code == arrangement::TileHorizontal
                               ? arrangement::tileHorizontally(area, 3)
                               : arrangement::tileVertically(area, 3);
        QCOMPARE(rects, expected);
    }

    void arrangementsApplyToTheDocumentWindows()
    {
        Frame frame;
        frame.editor.show();
        frame.editor.resize(1000, 800);
        frame.editor.mnuNovo_Click();
        frame.editor.mnuNovo_Click();
        const QList<frmModelo *> windows = frame.editor.documents();
        const QRect area = frame.editor.mdiArea()->viewport()->rect();

        // After horizontal tiling, every window spans the area's width. The second window starts
        // just below the first, because QRect::bottom() is inclusive (y + height - 1).
        frame.editor.mnuLadoALadoHorizontalmente_Click();
        for (frmModelo *window : windows)
            QCOMPARE(window->width(), area.width());
        QCOMPARE(windows.at(1)->y(), windows.at(0)->geometry().bottom() + 1);

        frame.editor.mnuLadoALadoVerticalmente_Click();
        for (frmModelo *window : windows)
            QCOMPARE(window->height(), area.height());
        QCOMPARE(windows.at(1)->x(), windows.at(0)->geometry().right() + 1);

        frame.editor.mnuCascata_Click();
        QVERIFY(windows.at(1)->y() > windows.at(0)->y());

        windows.at(0)->showMinimized();
        windows.at(2)->showMinimized();
        // Arrange Icons lines the minimized windows up along the bottom edge from x 0, in list
        // order. Every window stays visible.
        frame.editor.mnuOrganizarIcones_Click();
        QCOMPARE(windows.at(0)->geometry().bottom(), area.bottom());
        QCOMPARE(windows.at(2)->geometry().bottom(), area.bottom());
        QCOMPARE(windows.at(0)->x(), 0);
        QCOMPARE(windows.at(2)->x(), windows.at(0)->width());
        for (frmModelo *window : windows)
            QVERIFY(window->isVisible());
    }

    // With no document open, all four arrangement codes must run without effect. A second Close
    // shows no prompt, so the one box recorded comes from the first close.
    void arrangingWithoutDocumentsDoesNothing()
    {
        Frame frame;
        frame.platform.messageBoxes.queue({MessageAnswer::No});
        frame.editor.mnuFechar_Click();
        QTRY_VERIFY(frame.editor.documents().isEmpty());
        for (int code = 0; code < 4; ++code)
            arrangement::arrange(*frame.editor.mdiArea(), code);
        frame.editor.mnuFechar_Click(); // Close with nothing open does nothing
        QCOMPARE(frame.platform.messageBoxes.shown.size(), 1);
    }

    void everyControlHasAnAccessibleName()
    {
        Frame frame;
        frame.editor.show();
        // The clock panels take their names from their text, so a tick fills it in first.
        frame.editor.timBarraDeStatus_Timer(); // the clock panels are named by their text
        QStringList unnamed;
        const auto widgets = frame.editor.findChildren<QWidget *>();
        for (QWidget *widget : widgets) {
            // Controls are visible widgets that take focus, plus labels and tool buttons. Scroll
            // bars and separators may stay unnamed.
            const bool control = widget->focusPolicy() != Qt::NoFocus ||
                                 qobject_cast<QLabel *>(widget) ||
                                 qobject_cast<QToolButton *>(widget);
            if (!widget->isVisible() || !control)
                continue;
            QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
            if (accessible && accessible->text(QAccessible::Name).isEmpty() &&
                accessible->role() != QAccessible::ScrollBar &&
                accessible->role() != QAccessible::Separator)
                unnamed << widget->metaObject()->className() + QStringLiteral(" ") +
                               widget->objectName();
        }
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral(", "))));
    }

    // The About box is frameless and leaves the frame enabled. It has a light-yellow background
    // and a size of 3645 by 2820 twips.
    void aboutBox()
    {
        Frame frame;
        frame.item("mnuAbout")->trigger();
        frmSobre *about = frame.editor.aboutBox();
        QVERIFY(about && about->isVisible());
        QVERIFY(about->windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(frame.editor.Enabled());
        QCOMPARE(about->palette().color(QPalette::Window), QColor(0xFF, 0xFF, 0x80));
        QCOMPARE(about->size(), units::twipsRect(0, 0, 3645, 2820).size());
        QCOMPARE(about->findChild<QLabel *>("Label1")->text(), QStringLiteral("Tinora"));

        // A click on a label does nothing; About again brings the same box forward.
        QTest::mouseClick(about->findChild<QLabel *>("Label2"), Qt::LeftButton);
        QVERIFY(about->isVisible());
        frame.item("mnuAbout")->trigger();
        QCOMPARE(frame.editor.aboutBox(), about);

        // It survives Quit until it is clicked.
        QVERIFY(about->testAttribute(Qt::WA_QuitOnClose));
        frame.platform.messageBoxes.queue({MessageAnswer::No});
        QVERIFY(frame.editor.close());
        QVERIFY(about->isVisible());
        QTest::mouseClick(about, Qt::LeftButton, {}, QPoint(5, 5));
        QTRY_VERIFY(!frame.editor.aboutBox());
    }
};

QTEST_MAIN(tst_frmEditor)
#include "tst_frmeditor.moc"
