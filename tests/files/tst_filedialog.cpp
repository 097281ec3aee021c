// The shared file dialog on the toolkit's own file dialog, driven as a user drives it:
// the types it lists, the one it preselects, the name it offers, and what it returns.
#include "CommonDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>

namespace {
// Opens the shared file dialog on the toolkit's own, non-native dialog and checks it the way a
// user would see and use it. For each data row the test sets up a CommonDialog and arms a poll
// that finds the dialog once its exec() loop runs. The poll records what the dialog shows, types a
// name, picks a type with the keyboard and presses a button. The test then compares what was shown
// and what CommonDialog returns. A second poll answers any message box, so an unexpected overwrite
// question is noted instead of blocking the run.
const QString openFilter = QStringLiteral(
    "Active Server Pages (*.asp)|*.asp|Rich Text format(*.rtf)|*.rtf|Text format (*.txt)|*.txt|"
    "Batch files (*.bat)|*.bat|Init files (*.ini)|*.ini|All files (*.*)|*.*|");
const QString saveFilter = QStringLiteral(
    "Active Server Pages (*.asp)|*.asp|Rich Text Format (*.rtf)|*.rtf|Text (*.txt)|*.txt|"
    "Batch files (*.bat)|*.bat|Ini files (*.ini)|*.ini|");
const QString closePromptFilter =
    QStringLiteral("Rich Text Format (*.rtf)|*.rtf|Text Files (*.txt)|*.txt|"
                   "Batch Files (*.bat)|*.bat|INI Files (*.ini)|*.ini|");

// What the dialog showed when it opened.
struct Shown {
    QString title;
    QStringList filters;
    QStringList comboItems;
    QString preselected;
    // The test expects the bare offered name here, not the full path that was put in FileName.
    QString offeredName;
    bool nonNative = false;
    bool noOverwriteQuestion = false;
    QString defaultSuffix;
    // True only if the folder view's name filter was exactly "*" when the dialog opened.
    bool everyFileListed = false;
};

// Whether the folder view lists every file, whatever its name.
bool listsEveryFile(QFileDialog *dialog)
{
    // Reads the dialog's own file system model; with no model the answer is false. Only the single
    // pattern "*" counts, so "*.txt" or a list of several patterns gives false.
    auto *model = dialog->findChild<QFileSystemModel *>();
    return model && model->nameFilters() == QStringList{QStringLiteral("*")};
}

// Runs `drive` on the first visible file dialog, from the event loop of its exec().
void whenFileDialogShows(const std::function<void(QFileDialog *)> &drive)
{
    // The timer is on the heap because it must outlive this call: the caller then blocks in the
    // dialog's exec(), and the ticks only arrive from that event loop. Stop and deleteLater come
    // before drive, so the dialog is driven once even though drive itself ends the exec() that
    // runs the timer.
    auto *poll = new QTimer;
    poll->setInterval(10);
    // drive is copied into the lambda, so the function object passed in may go away once this
    // returns.
    QObject::connect(poll, &QTimer::timeout, [poll, drive] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            auto *dialog = qobject_cast<QFileDialog *>(widget);
            if (dialog && dialog->isVisible()) {
                poll->stop();
                poll->deleteLater();
                drive(dialog);
                return;
            }
        }
    });
    poll->start();
}

// Captures the dialog's state right after it appears, before the test types or chooses anything.
Shown readShown(QFileDialog *dialog)
{
    Shown shown;
    shown.title = dialog->windowTitle();
    shown.filters = dialog->nameFilters();
    // The type box and the name edit are found by object name; if either is missing, the list or
    // the name stays empty and the comparisons fail.
    auto *combo = dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
    for (int i = 0; combo && i < combo->count(); ++i)
        shown.comboItems << combo->itemText(i);
    shown.preselected = dialog->selectedNameFilter();
    if (auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
        shown.offeredName = edit->text();
    shown.nonNative = dialog->testOption(QFileDialog::DontUseNativeDialog);
    shown.noOverwriteQuestion = dialog->testOption(QFileDialog::DontConfirmOverwrite);
    shown.defaultSuffix = dialog->defaultSuffix();
    shown.everyFileListed = listsEveryFile(dialog);
    return shown;
}

// Moves the type box to a 1-based position with the arrow keys, as a user would.
void chooseType(QFileDialog *dialog, int position)
{
    auto *combo = dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
    // Each key press moves one item, so the loops stop exactly on index position - 1, and every
    // data row's choice lies within its list. Example: going from index 5 to position 3 takes two
    // Up presses.
    while (combo->currentIndex() < position - 1)
        QTest::keyClick(combo, Qt::Key_Down);
    while (combo->currentIndex() > position - 1)
        QTest::keyClick(combo, Qt::Key_Up);
}

void typeName(QFileDialog *dialog, const QString &name)
{
    auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    // Selecting everything first makes the typed name replace an offered one instead of adding to
    // it.
    edit->selectAll();
    QTest::keyClicks(edit, name);
}

void pressButton(QFileDialog *dialog, QDialogButtonBox::StandardButton which)
{
    auto *box = dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
    // Save and Open accept the dialog and Cancel rejects it; either way exec() returns and
    // ShowSave or ShowOpen goes on.
    box->button(which)->click();
    if (dialog->isVisible()) // the button did not end the dialog: do not hang the test
        dialog->reject();
}
} // namespace

// Table-driven: each row added by the _data slot runs toolkitDialogShowsAndReturns once.
class FileDialogTest : public QObject {
    Q_OBJECT

private slots:
    void toolkitDialogShowsAndReturns_data();
    void toolkitDialogShowsAndReturns();
};

void FileDialogTest::toolkitDialogShowsAndReturns_data()
{
    QTest::addColumn<bool>("save");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<int>("preselect");
    QTest::addColumn<QString>("offered"); // relative to the folder; empty: none
    QTest::addColumn<QString>("typed");   // empty: keep what is offered
    QTest::addColumn<int>("choose");
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<QString>("expectedName"); // relative; empty: none
    // expectedIndex is 1-based, like preselect and choose.
    QTest::addColumn<int>("expectedIndex");

    // The first two rows open and the next four save. The last row opens and cancels: it expects
    // FileName cleared while FilterIndex still follows the type chosen, 2.
    QTest::newRow("open: a name that does not exist, no extension, all files chosen")
        << false << openFilter << 1 << ""
        << "report" << 6 << false << "report" << 6;
    QTest::newRow("open: all files preselected, text chosen")
        << false << openFilter << 6 << ""
        << "notes.txt" << 3 << false << "notes.txt" << 3;
    QTest::newRow("save: rich text, no extension added") << true << saveFilter << 2 << ""
                                                         << "letter" << 2 << false << "letter" << 2;
    QTest::newRow("save over an existing file")
        << true << saveFilter << 5 << ""
        << "existing.txt" << 1 << false << "existing.txt" << 1;
    // Nothing is typed, so the name offered in the name box is the one Save must return.
    QTest::newRow("close prompt: offered name kept")
        << true << closePromptFilter << 4 << "offered.rtf"
        << "" << 4 << false << "offered.rtf" << 4;
    // The close prompt's list has four types: position 6 shows its last and stays 6.
    QTest::newRow("position beyond the list, left as shown")
        << true << closePromptFilter << 6 << ""
        << "report" << 4 << false << "report" << 6;
    QTest::newRow("cancel with a name offered") << false << openFilter << 6 << "existing.txt"
                                                << "" << 2 << true << "" << 2;
}

void FileDialogTest::toolkitDialogShowsAndReturns()
{
    QFETCH(bool, save);
    QFETCH(QString, filter);
    QFETCH(int, preselect);
    QFETCH(QString, offered);
    QFETCH(QString, typed);
    QFETCH(int, choose);
    QFETCH(bool, cancel);
    QFETCH(QString, expectedName);
    QFETCH(int, expectedIndex);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // An empty file, for the rows that save over it or offer it.
    QFile existing(folder.filePath(QStringLiteral("existing.txt")));
    QVERIFY(existing.open(QIODevice::WriteOnly));
    existing.close();

    QtFileDialogRunner runner;
    CommonDialog cmmArquivo(runner);
    cmmArquivo.DialogTitle = save ? QStringLiteral("Save") : QStringLiteral("Open");
    cmmArquivo.Filter = filter;
    cmmArquivo.InitDir = folder.path();
    // FileName gets the full path inside the temporary folder; an empty offer leaves it a null
    // QString.
    cmmArquivo.FileName = offered.isEmpty() ? QString() : folder.filePath(offered);
    cmmArquivo.FilterIndex = preselect;

    // An overwrite question would be a message box over the dialog: answer and note it.
    bool questionAsked = false;
    QTimer questions;
    questions.setInterval(10);
    // The box would run its own nested loop inside the dialog's, so the test polls the active
    // modal widget rather than waiting on a signal.
    connect(&questions, &QTimer::timeout, this, [&questionAsked] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            questionAsked = true;
            box->done(QMessageBox::Yes);
        }
    });
    questions.start();

    Shown shown;
    bool everyFileListedAtEnd = false;
    // Armed before ShowSave or ShowOpen, because their exec() is what lets the poll fire. The
    // lambda captures locals by reference, which holds up because Show* blocks until the dialog
    // ends.
    whenFileDialogShows([&](QFileDialog *dialog) {
        shown = readShown(dialog);
        if (!typed.isEmpty())
            typeName(dialog, typed);
        chooseType(dialog, choose);
        // Read before the button press, while the dialog and its model still exist.
        everyFileListedAtEnd = listsEveryFile(dialog);
        pressButton(dialog, cancel ? QDialogButtonBox::Cancel
                            : save ? QDialogButtonBox::Save
                                   : QDialogButtonBox::Open);
    });
    if (save)
        cmmArquivo.ShowSave();
    else
        cmmArquivo.ShowOpen();
    questions.stop();

    // The type names the test expects the dialog to list, one for each name-and-pattern pair of
    // the filter.
    const QStringList types = CommonDialog::filterList(filter);
    QCOMPARE(shown.title, cmmArquivo.DialogTitle);
    QCOMPARE(shown.filters, types);
    QCOMPARE(shown.comboItems, types);
    // A preselect past the end shows the last type: with four types and preselect 6, min(6, 4) - 1
    // gives index 3.
    QCOMPARE(shown.preselected, types.at(std::min(preselect, int(types.size())) - 1));
    QCOMPARE(shown.offeredName, offered);
    // The dialog must be non-native, must ask no overwrite question of its own, and must add no
    // suffix to typed names.
    QVERIFY(shown.nonNative);
    QVERIFY(shown.noOverwriteQuestion);
    QVERIFY(shown.defaultSuffix.isEmpty());
    // "All files (*.*)" lists names without a dot too.
    const auto allFiles = [&](int position) { return filter == openFilter && position == 6; };
    QCOMPARE(shown.everyFileListed, allFiles(preselect));
    QCOMPARE(everyFileListedAtEnd, allFiles(choose));

    // The overwrite row expects no question at all, whether from the dialog or elsewhere.
    QVERIFY(!questionAsked);
    QCOMPARE(cmmArquivo.FileName,
             expectedName.isEmpty() ? QString() : folder.filePath(expectedName));
    QCOMPARE(cmmArquivo.FilterIndex, expectedIndex);
}

QTEST_MAIN(FileDialogTest)
#include "tst_filedialog.moc"
