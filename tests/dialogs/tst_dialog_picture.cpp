/*
 * Tests the Insert Picture dialog, opened the way the editor's menu opens it through
 * DialogFixture. Before each test, init builds a fresh PictureFolder and a fresh fixture, and
 * points the working directory at the pictures folder so the dialog opens there; cleanup undoes
 * this in reverse order. The helpers find controls by object name and drive the list widgets with
 * real mouse and key events. Most tests run Insert against ScriptedPlatform's clipboard and
 * keystroke recorders, which record calls and can run callbacks at each step. The last test swaps
 * in the real Qt clipboard and keystrokes to check the paste from start to finish.
 */
#include "DialogFixture.h"
#include "DirListBox.h"
#include "DocumentPictures.h"
#include "DriveListBox.h"
#include "FileListBox.h"
#include "PictureFolder.h"
#include "RichTextBox.h"
#include "Units.h"
#include "frmInserirFigura.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>

namespace {
// Searches every descendant of the dialog for a widget of this type with this object name. If none
// is found it returns null and logs the name, so a later failed QVERIFY or a null dereference can
// be traced back to the missing control.
template <typename Control> Control *control(QWidget *dialog, const char *name)
{
    auto *found = dialog->findChild<Control *>(QString::fromLatin1(name));
    if (!found)
        qWarning("no control %s", name);
    return found;
}

// These wrappers hold the object names the dialog gives its drive, folder and file lists, so no
// test spells them out.
DriveListBox *driveList(QWidget *dialog)
{
    return control<DriveListBox>(dialog, "drvDrives");
}
DirListBox *folders(QWidget *dialog)
{
    return control<DirListBox>(dialog, "dirPastas");
}
FileListBox *files(QWidget *dialog)
{
    return control<FileListBox>(dialog, "filArquivos");
}

// Returns the row texts in the order the list holds them, so comparing against a literal list also
// checks how the entries are sorted.
QStringList entries(const QListWidget *list)
{
    QStringList texts;
    for (int row = 0; row < list->count(); ++row)
        texts.append(list->item(row)->text());
    return texts;
}

// Clicks the entry of that text as the user does.
bool clickEntry(QListWidget *list, const QString &text, bool twice = false)
{
    // The match is exact and case-sensitive, and only the first hit is used; returning false lets
    // the caller's QVERIFY report an entry that is not listed.
    const QList<QListWidgetItem *> found = list->findItems(text, Qt::MatchExactly);
    if (found.isEmpty())
        return false;
    // Scrolling first keeps the item's rectangle inside the viewport; otherwise the click could
    // land outside the list or on another row.
    list->scrollToItem(found.first());
    // visualItemRect is in viewport coordinates, which is what a click sent to viewport() expects.
    const QPoint at = list->visualItemRect(found.first()).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    // A double-click is a click followed by the double-click event itself.
    if (twice)
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    return true;
}

// The pictures the editor's document shows, in order, with the size each is shown at.
QList<QSize> picturesIn(const RichTextBox *editor)
{
    QList<QSize> sizes;
    // Each shown size is rounded to a whole-pixel QSize, so callers compare against exact sizes
    // such as 40×30.
    for (const testsupport::Picture &picture : testsupport::pictures(*editor->document()))
        sizes.append(picture.size.toSize());
    return sizes;
}

// Anchored at the start, so only the prefix of the warning has to match. With ignoreMessage the
// warning must actually appear, or the test fails.
const QRegularExpression notAPicture(QStringLiteral("^not a picture:"));
} // namespace

// QTest calls init before each private slot and cleanup after it; each _data slot supplies the
// rows for the test slot of the same name.
class PictureDialogTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void dialogLooksAsDesigned();
    void listsShowTheWorkingFolderAtOpening();
    void foldersOpenByDoubleClickEnterAndCode();
    void drivesGiveTheirCurrentFolder();
    void driveNotReadyKeepsTheLists();
    void drivesAreFileSystemsUsersPickFrom_data();
    void drivesAreFileSystemsUsersPickFrom();
    void mountedDrivesLeaveOutPseudoFileSystems();
    void fullNameAddsOneSeparator_data();
    void fullNameAddsOneSeparator();
    void clickedPictureFillsThePreview_data();
    void clickedPictureFillsThePreview();
    void fileThatIsNoPictureEmptiesThePreview();
    void keysChooseFilesFocusAloneDoesNot();
    void insertRunsInOrder();
    void insertWithEmptyPreviewChangesNothing();
    void insertWithNoDocumentLeavesPictureOnClipboard();
    void closingTouchesNothing();
    void editorPastesThePicture();

private:
    // Invokes the frame's mnuFigura_Click handler through the fixture, so the dialog opens on
    // whatever the working directory is at that moment, which is the pictures folder after init.
    frmInserirFigura *openInPics()
    {
        auto *dialog = fixture->open<frmInserirFigura>(&frmEditor::mnuFigura_Click);
        return dialog;
    }

    // Owns the temporary tree of test pictures, reached through root() and pics().
    std::unique_ptr<PictureFolder> folder;
    std::unique_ptr<DialogFixture> fixture;
    // The working directory before init, restored in cleanup.
    QString workingFolder;
};

void PictureDialogTest::init()
{
    folder = std::make_unique<PictureFolder>();
    QVERIFY(folder->isValid());
    // Saved before setCurrent changes it.
    workingFolder = QDir::currentPath();
    // The dialog opens on the working folder.
    QVERIFY(QDir::setCurrent(folder->pics()));
    // Created only after the working directory points at the pictures folder.
    fixture = std::make_unique<DialogFixture>();
}

void PictureDialogTest::cleanup()
{
    // The fixture and its windows go first, then the old working directory is restored, and only
    // then is the folder deleted, so the process is never left inside a removed directory.
    fixture.reset();
    QDir::setCurrent(workingFolder);
    folder.reset();
}

void PictureDialogTest::dialogLooksAsDesigned()
{
    auto *dialog = openInPics();
    QVERIFY(dialog);
    // The title starts with a space, and the comparison is exact.
    QCOMPARE(dialog->windowTitle(), QStringLiteral(" Insert Picture"));
    QVERIFY(
        !(dialog->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QVERIFY(dialog->windowFlags() & Qt::WindowCloseButtonHint);
    // The editor frame stays disabled for as long as the dialog is open.
    QVERIFY(!fixture->frame().Enabled());

    auto *preview = control<QLabel>(dialog, "imgExemplo");
    auto *insert = control<QPushButton>(dialog, "cmdInserir");
    QVERIFY(preview && insert);
    QCOMPARE(insert->text(), QStringLiteral("Insert"));
    QVERIFY(!insert->isDefault() && !insert->autoDefault());
    // The expected size comes from the same twips conversion the dialog uses, so the check does
    // not depend on screen resolution.
    QCOMPARE(preview->size(), units::twipsRect(0, 0, 2655, 2415).size());
    QVERIFY(preview->pixmap().isNull());

    // Focus on the drive list, then the tab order.
    QCOMPARE(dialog->focusWidget(), driveList(dialog));
    // The walk starts at the drive list and skips any widget with NoFocus, such as the preview
    // label. Tab must therefore lead from drives to folders, to files, to Insert, with nothing
    // focusable in between.
    QWidget *next = driveList(dialog);
    for (QWidget *expected :
         {static_cast<QWidget *>(folders(dialog)), static_cast<QWidget *>(files(dialog)),
          static_cast<QWidget *>(insert)}) {
        next = next->nextInFocusChain();
        while (next->focusPolicy() == Qt::NoFocus)
            next = next->nextInFocusChain();
        QCOMPARE(next, expected);
    }

    // Assistive technology reaches each control by its role.
    QCOMPARE(driveList(dialog)->accessibleName(), QStringLiteral("Drives"));
    QCOMPARE(folders(dialog)->accessibleName(), QStringLiteral("Folders"));
    QCOMPARE(files(dialog)->accessibleName(), QStringLiteral("Files"));
    QCOMPARE(preview->accessibleName(), QStringLiteral("Preview"));
}

void PictureDialogTest::listsShowTheWorkingFolderAtOpening()
{
    auto *dialog = openInPics();
    QVERIFY(dialog);
    QCOMPARE(folders(dialog)->Path(), folder->pics());
    QCOMPARE(files(dialog)->Path(), folder->pics());
    // Patterns are separated by semicolons.
    QCOMPARE(files(dialog)->Pattern(), QStringLiteral("*.bmp;*.gif;*.jpg"));
    // Upper-case .JPG is listed; .jpeg, other files and hidden files are not.
    QCOMPARE(entries(files(dialog)),
             QStringList({"broken.jpg", "halves.bmp", "halves.gif", "SMALL.JPG", "wide.jpg"}));
    // Nothing is chosen when the dialog opens.
    QCOMPARE(files(dialog)->FileName(), QString());

    // The path from the root down, each folder one step deeper, then the subfolders.
    const QStringList folderEntries = entries(folders(dialog));
    // The list starts at "/" and ends with the current folder "pics", then its subfolders "sub1"
    // and "Sub2". These are again ordered without regard to case.
    QCOMPARE(folderEntries.first(), QStringLiteral("/"));
    QCOMPARE(folderEntries.mid(folderEntries.size() - 3), QStringList({"pics", "sub1", "Sub2"}));
    QCOMPARE(DirListBox::entryPath(folders(dialog)->currentItem()), folder->pics());

    // The current drive is the one that holds the working folder.
    const Drive drive = driveList(dialog)->Drive();
    QVERIFY(!drive.root.isEmpty());
    QVERIFY(folder->pics().startsWith(drive.root));
    QCOMPARE(drive.currentFolder, folder->pics());
    QVERIFY(driveList(dialog)->currentText().startsWith(drive.root));
}

void PictureDialogTest::foldersOpenByDoubleClickEnterAndCode()
{
    auto *dialog = openInPics();
    QVERIFY(dialog);
    // Counts Change signals from here on, to check exactly when a folder move is announced.
    QSignalSpy changes(folders(dialog), &DirListBox::Change);

    // A single click only chooses the entry.
    QVERIFY(clickEntry(folders(dialog), QStringLiteral("sub1")));
    QCOMPARE(folders(dialog)->Path(), folder->pics());
    QCOMPARE(changes.count(), 0);

    // The double-click moves both lists to sub1, whose only picture is inner.bmp, and raises
    // Change once.
    QVERIFY(clickEntry(folders(dialog), QStringLiteral("sub1"), true));
    QCOMPARE(folders(dialog)->Path(), folder->pics(QStringLiteral("sub1")));
    QCOMPARE(files(dialog)->Path(), folder->pics(QStringLiteral("sub1")));
    QCOMPARE(entries(files(dialog)), QStringList({"inner.bmp"}));
    QCOMPARE(changes.count(), 1);

    // Enter on the parent's entry goes back up.
    folders(dialog)->setFocus();
    folders(dialog)->setCurrentItem(folders(dialog)->findItems("pics", Qt::MatchExactly).first());
    QTest::keyClick(folders(dialog), Qt::Key_Return);
    QCOMPARE(folders(dialog)->Path(), folder->pics());
    // Back in pics, the same five files are listed as at opening.
    QCOMPARE(entries(files(dialog)).size(), 5);
    QCOMPARE(changes.count(), 2);

    // Setting the path from code raises Change too; the same path again does not.
    QVERIFY(folders(dialog)->setPath(folder->root()));
    QCOMPARE(files(dialog)->Path(), folder->root());
    QVERIFY(files(dialog)->count() == 0);
    // Setting the path it already has still returns true, but the count stays at 3 rather than 4.
    QVERIFY(folders(dialog)->setPath(folder->root()));
    QCOMPARE(changes.count(), 3);

    // A folder that does not exist is not taken.
    QVERIFY(!folders(dialog)->setPath(folder->pics(QStringLiteral("gone"))));
    QCOMPARE(folders(dialog)->Path(), folder->root());
    QCOMPARE(changes.count(), 3);
}

void PictureDialogTest::drivesGiveTheirCurrentFolder()
{
    auto *dialog = openInPics();
    QVERIFY(dialog);
    // Two stand-in drives; the working folder lies on the first.
    const Drive first{folder->pics(), QStringLiteral("FIRST"), {}};
    const Drive second{folder->pics(QStringLiteral("Sub2")), QString(), {}};
    // The second argument is the working folder. pics/sub1 lies under the first root, pics, and
    // not under pics/Sub2, so index 0 is chosen and sub1 is remembered as the first drive's
    // current folder.
    driveList(dialog)->setDrives({first, second}, folder->pics(QStringLiteral("sub1")));
    QCOMPARE(driveList(dialog)->currentIndex(), 0);
    QCOMPARE(driveList(dialog)->itemText(0), folder->pics() + QStringLiteral(" [FIRST]"));

    QSignalSpy changes(driveList(dialog), &DriveListBox::Change);
    // Selecting by root returns true, raises Change once, and moves both lists to the second
    // drive's root.
    QVERIFY(driveList(dialog)->setDrive(second.root));
    QCOMPARE(changes.count(), 1);
    QCOMPARE(folders(dialog)->Path(), second.root);
    QCOMPARE(files(dialog)->Path(), second.root);

    // Back on the first drive: its current folder, not its root.
    driveList(dialog)->setCurrentIndex(0);
    QCOMPARE(folders(dialog)->Path(), folder->pics(QStringLiteral("sub1")));
    QCOMPARE(entries(files(dialog)), QStringList({"inner.bmp"}));
}

void PictureDialogTest::driveNotReadyKeepsTheLists()
{
    auto *dialog = openInPics();
    QVERIFY(dialog);
    const Drive ready{folder->root(), QString(), {}};
    // This root does not exist on disk, so selecting this drive fails.
    const Drive gone{folder->pics(QStringLiteral("unplugged")), QStringLiteral("USB"), {}};
    driveList(dialog)->setDrives({ready, gone}, folder->pics());
    // Moving to sub1 first means any reset of the lists after the failure would show up.
    QVERIFY(folders(dialog)->setPath(folder->pics(QStringLiteral("sub1"))));

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^drive not ready")));
    // The failed choice logs "drive not ready", puts the combo box back on index 0, and leaves the
    // lists and the dialog as they were.
    driveList(dialog)->setCurrentIndex(1);
    QCOMPARE(driveList(dialog)->currentIndex(), 0);
    QCOMPARE(folders(dialog)->Path(), folder->pics(QStringLiteral("sub1")));
    QCOMPARE(entries(files(dialog)), QStringList({"inner.bmp"}));
    QVERIFY(dialog->isVisible());
}

void PictureDialogTest::drivesAreFileSystemsUsersPickFrom_data()
{
    QTest::addColumn<QString>("root");
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<QByteArray>("device");
    QTest::addColumn<bool>("drive");
    // Real storage counts as a drive: disk partitions, a container's overlay root, a memory stick
    // and a network share. Kernel, device, memory and loop-mounted package file systems do not.
    QTest::newRow("root on a disk") << "/" << QByteArray("ext4") << QByteArray("/dev/sda2") << true;
    QTest::newRow("root of a container")
        << "/" << QByteArray("overlay") << QByteArray("overlay") << true;
    QTest::newRow("home partition")
        << "/home" << QByteArray("btrfs") << QByteArray("/dev/nvme0n1p3") << true;
    QTest::newRow("memory stick") << "/media/ana/STICK" << QByteArray("vfat")
                                  << QByteArray("/dev/sdb1") << true;
    QTest::newRow("network share")
        << "/mnt/share" << QByteArray("nfs4") << QByteArray("server:/export") << true;
    QTest::newRow("proc") << "/proc" << QByteArray("proc") << QByteArray("proc") << false;
    QTest::newRow("sysfs") << "/sys" << QByteArray("sysfs") << QByteArray("sysfs") << false;
    QTest::newRow("cgroup") << "/sys/fs/cgroup" << QByteArray("cgroup2") << QByteArray("cgroup2")
                            << false;
    QTest::newRow("devices") << "/dev" << QByteArray("devtmpfs") << QByteArray("udev") << false;
    QTest::newRow("memory") << "/run/user/1000" << QByteArray("tmpfs") << QByteArray("tmpfs")
                            << false;
    QTest::newRow("package image")
        << "/snap/core/1" << QByteArray("squashfs") << QByteArray("/dev/loop3") << false;
}

void PictureDialogTest::drivesAreFileSystemsUsersPickFrom()
{
    QFETCH(QString, root);
    QFETCH(QByteArray, type);
    QFETCH(QByteArray, device);
    QFETCH(bool, drive);
    QCOMPARE(drives::isUserFileSystem(root, type, device), drive);
}

void PictureDialogTest::mountedDrivesLeaveOutPseudoFileSystems()
{
    const QList<Drive> mounted = drives::mounted();
    // The root file system must be present.
    QVERIFY(std::any_of(mounted.cbegin(), mounted.cend(),
                        [](const Drive &drive) { return drive.root == QLatin1String("/"); }));
    for (const Drive &drive : mounted) {
        // These are plain prefix checks on the root path, printed when one fails.
        QVERIFY2(!drive.root.startsWith(QLatin1String("/proc")) &&
                     !drive.root.startsWith(QLatin1String("/sys")) &&
                     !drive.root.startsWith(QLatin1String("/dev")),
                 qPrintable(drive.root));
        QVERIFY(drive.isReady());
    }
    // The working folder lies on the drive that is current at opening.
    const qsizetype current = drives::driveHolding(mounted, QDir::currentPath());
    QVERIFY(current >= 0);
    QCOMPARE(mounted[current].currentFolder, QDir::currentPath());
}

void PictureDialogTest::fullNameAddsOneSeparator_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("expected");
    // Example: the root "/" plus a.bmp gives "/a.bmp", not "//a.bmp"; every other folder gets
    // exactly one "/" added.
    QTest::newRow("root") << "/"
                          << "/a.bmp";
    QTest::newRow("below the root") << "/pics"
                                    << "/pics/a.bmp";
    QTest::newRow("short folder") << "/p"
                                  << "/p/a.bmp";
    QTest::newRow("deeper") << "/home/ana/Pictures"
                            << "/home/ana/Pictures/a.bmp";
}

void PictureDialogTest::fullNameAddsOneSeparator()
{
    QFETCH(QString, folder);
    QFETCH(QString, expected);
    QCOMPARE(frmInserirFigura::fullName(folder, QStringLiteral("a.bmp")), expected);
}

void PictureDialogTest::clickedPictureFillsThePreview_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QSize>("size");
    // Each picture's own pixel size, which picture() must report before any stretching.
    QTest::newRow("bitmap") << "halves.bmp" << QSize(40, 30);
    QTest::newRow("GIF") << "halves.gif" << QSize(40, 30);
    QTest::newRow("JPEG larger than nothing") << "wide.jpg" << QSize(64, 48);
    QTest::newRow("upper-case JPEG") << "SMALL.JPG" << QSize(16, 12);
}

void PictureDialogTest::clickedPictureFillsThePreview()
{
    QFETCH(QString, file);
    QFETCH(QSize, size);
    auto *dialog = openInPics();
    QVERIFY(dialog);
    auto *preview = control<QLabel>(dialog, "imgExemplo");

    QVERIFY(clickEntry(files(dialog), file));
    QCOMPARE(files(dialog)->FileName(), file);
    // Held at its own size...
    QCOMPARE(dialog->picture().size(), size);
    // ...and shown stretched over the whole inside of the box.
    const QImage shown = preview->grab().toImage();
    const QRect inside = preview->contentsRect();
    // The inside of the box is larger than every test picture, so the pixels checked below come
    // from a stretched picture.
    QVERIFY(inside.width() > size.width() && inside.height() > size.height());
    const int middle = inside.center().y();
    const int quarter = inside.width() / 4;
    // The test pictures are red on the left and blue on the right. Corners, plus points a quarter
    // of the width in from each side on the middle row, must land in the matching half. Colours
    // are compared with PictureFolder::near rather than ==.
    QVERIFY(PictureFolder::near(shown.pixelColor(inside.left(), inside.top()), Qt::red));
    QVERIFY(PictureFolder::near(shown.pixelColor(inside.left(), inside.bottom()), Qt::red));
    QVERIFY(PictureFolder::near(shown.pixelColor(inside.left() + quarter, middle), Qt::red));
    QVERIFY(PictureFolder::near(shown.pixelColor(inside.right() - quarter, middle), Qt::blue));
    QVERIFY(PictureFolder::near(shown.pixelColor(inside.right(), inside.top()), Qt::blue));
    QVERIFY(PictureFolder::near(shown.pixelColor(inside.right(), inside.bottom()), Qt::blue));
}

void PictureDialogTest::fileThatIsNoPictureEmptiesThePreview()
{
    auto *dialog = openInPics();
    QVERIFY(dialog);
    // A valid picture is loaded first, so that its being emptied afterwards can be seen.
    QVERIFY(clickEntry(files(dialog), QStringLiteral("halves.bmp")));
    QVERIFY(!dialog->picture().isNull());

    QTest::ignoreMessage(QtWarningMsg, notAPicture);
    // broken.jpg matches the pattern but does not load; the warning is expected, and both the held
    // picture and the label are cleared.
    QVERIFY(clickEntry(files(dialog), QStringLiteral("broken.jpg")));
    QVERIFY(dialog->picture().isNull());
    QVERIFY(control<QLabel>(dialog, "imgExemplo")->pixmap().isNull());

    // A listed file removed since: the same.
    QVERIFY(QFile::remove(folder->pics(QStringLiteral("wide.jpg"))));
    QTest::ignoreMessage(QtWarningMsg, notAPicture);
    QVERIFY(clickEntry(files(dialog), QStringLiteral("wide.jpg")));
    QVERIFY(dialog->picture().isNull());
    QVERIFY(dialog->isVisible());
}

void PictureDialogTest::keysChooseFilesFocusAloneDoesNot()
{
    auto *dialog = openInPics();
    QVERIFY(dialog);
    // The window must be active before focus moves and key events reach the lists.
    dialog->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(dialog));
    QSignalSpy clicks(files(dialog), &FileListBox::Click);
    folders(dialog)->setFocus();
    // Tab gives the file list focus without emitting Click, choosing a file or loading a picture.
    QTest::keyClick(folders(dialog), Qt::Key_Tab);
    QVERIFY(files(dialog)->hasFocus());
    QCOMPARE(clicks.count(), 0);
    QCOMPARE(files(dialog)->FileName(), QString());
    QVERIFY(dialog->picture().isNull());

    // Down moves to the first row, halves.bmp; this emits Click once and loads its 40×30 picture.
    QTest::keyClick(files(dialog), Qt::Key_Down);
    QCOMPARE(clicks.count(), 1);
    QCOMPARE(files(dialog)->FileName(), QStringLiteral("halves.bmp"));
    QCOMPARE(dialog->picture().size(), QSize(40, 30));
}

// Clear the clipboard, put the picture on it at its own size, enable the frame, focus the
// editor, queue Ctrl+V, unload: each step checked when the next one happens.
void PictureDialogTest::insertRunsInOrder()
{
    RichTextBox *editor = fixture->editor();
    QVERIFY(editor);
    editor->setPlainText(QStringLiteral("text"));
    auto *dialog = openInPics();
    QVERIFY(dialog);
    QPointer<QWidget> alive(dialog);
    ScriptedPlatform &platform = fixture->platform();

    bool frameDisabledWhenSet = false;
    // These callbacks record the state at the moment each step happens. The picture is put on the
    // clipboard while the frame is still disabled. When Ctrl+V is queued, the frame is enabled,
    // the editor has focus, the dialog is still alive and visible, and the clipboard holds the
    // 64×48 wide.jpg.
    platform.pictureClipboard.whenSet = [&] { frameDisabledWhenSet = !fixture->frame().Enabled(); };
    bool readyWhenQueued = false;
    platform.keyStrokes.whenQueued = [&] {
        readyWhenQueued = fixture->frame().Enabled() && fixture->frame().focusWidget() == editor &&
                          alive && alive->isVisible() &&
                          platform.pictureClipboard.picture.size() == QSize(64, 48);
    };

    QVERIFY(clickEntry(files(dialog), QStringLiteral("wide.jpg")));
    // Opening another folder keeps the preview; Insert uses it.
    QVERIFY(clickEntry(folders(dialog), QStringLiteral("sub1"), true));
    QCOMPARE(folders(dialog)->Path(), folder->pics(QStringLiteral("sub1")));
    QCOMPARE(files(dialog)->FileName(), QString());
    QTest::mouseClick(control<QPushButton>(dialog, "cmdInserir"), Qt::LeftButton);

    // Exactly these two calls happen, clear and then setPicture.
    QCOMPARE(platform.pictureClipboard.calls, QStringList({"clear", "setPicture"}));
    QVERIFY(frameDisabledWhenSet);
    QVERIFY(readyWhenQueued);
    QCOMPARE(platform.keyStrokes.queued, QList<QKeyCombination>{Qt::CTRL | Qt::Key_V});
    // The dialog is unloaded after the keystroke is queued.
    QVERIFY(DialogFixture::destroyed(alive));
    QVERIFY(fixture->frame().Enabled());
    // The dialog writes nothing into the document itself: the keystroke does.
    QCOMPARE(editor->Text(), QStringLiteral("text"));
}

void PictureDialogTest::insertWithEmptyPreviewChangesNothing()
{
    auto *dialog = openInPics();
    QVERIFY(dialog);
    // With nothing previewed, Insert logs a warning and does nothing: no clipboard calls, no
    // keystrokes, the dialog stays open and the frame stays disabled.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^nothing to insert")));
    QTest::mouseClick(control<QPushButton>(dialog, "cmdInserir"), Qt::LeftButton);
    QVERIFY(fixture->platform().pictureClipboard.calls.isEmpty());
    QVERIFY(fixture->platform().keyStrokes.queued.isEmpty());
    QVERIFY(dialog->isVisible());
    QVERIFY(!fixture->frame().Enabled());

    // After a file that is not a picture, the same.
    QTest::ignoreMessage(QtWarningMsg, notAPicture);
    QVERIFY(clickEntry(files(dialog), QStringLiteral("broken.jpg")));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^nothing to insert")));
    QTest::mouseClick(control<QPushButton>(dialog, "cmdInserir"), Qt::LeftButton);
    QVERIFY(fixture->platform().pictureClipboard.calls.isEmpty());
    QVERIFY(dialog->isVisible());

    // Only closing the dialog enables the frame again.
    dialog->close();
    QVERIFY(fixture->frame().Enabled());
}

void PictureDialogTest::insertWithNoDocumentLeavesPictureOnClipboard()
{
    // With no document open, Insert still puts the 40×30 GIF on the clipboard. It queues no
    // keystroke, logs "no document", unloads, and enables the frame.
    fixture->closeAllDocuments();
    auto *dialog = openInPics();
    QVERIFY(dialog);
    QPointer<QWidget> alive(dialog);
    QVERIFY(clickEntry(files(dialog), QStringLiteral("halves.gif")));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^no document")));
    QTest::mouseClick(control<QPushButton>(dialog, "cmdInserir"), Qt::LeftButton);

    QCOMPARE(fixture->platform().pictureClipboard.picture.size(), QSize(40, 30));
    QVERIFY(fixture->platform().keyStrokes.queued.isEmpty());
    QVERIFY(DialogFixture::destroyed(alive));
    QVERIFY(fixture->frame().Enabled());
}

void PictureDialogTest::closingTouchesNothing()
{
    RichTextBox *editor = fixture->editor();
    editor->setPlainText(QStringLiteral("kept"));
    auto *dialog = openInPics();
    QVERIFY(dialog);
    QPointer<QWidget> alive(dialog);
    QVERIFY(clickEntry(files(dialog), QStringLiteral("halves.bmp")));
    // Closing after a picture was chosen leaves the clipboard, keystrokes and text untouched.
    dialog->close();
    QVERIFY(DialogFixture::destroyed(alive));
    QVERIFY(fixture->platform().pictureClipboard.calls.isEmpty());
    QVERIFY(fixture->platform().keyStrokes.queued.isEmpty());
    QVERIFY(fixture->frame().Enabled());
    QCOMPARE(editor->Text(), QStringLiteral("kept"));
}

// The real clipboard and keystrokes: the editor's own paste takes the picture at its size,
// and a later Ctrl+V pastes it again.
void PictureDialogTest::editorPastesThePicture()
{
    // The real implementations replace the scripted ones through the fixture's service pointers.
    QtPictureClipboard clipboard;
    QtKeyStrokes keyStrokes;
    fixture->platform().services.pictureClipboard = &clipboard;
    fixture->platform().services.keyStrokes = &keyStrokes;
    // The frame is shown and exposed so the real keystroke reaches the editor.
    fixture->frame().show();
    QVERIFY(QTest::qWaitForWindowExposed(&fixture->frame()));
    RichTextBox *editor = fixture->editor();
    editor->setPlainText(QStringLiteral("ab"));
    QTextCursor cursor = editor->textCursor();
    // Position 1 puts the caret between "a" and "b".
    cursor.setPosition(1);
    editor->setTextCursor(cursor);

    auto *dialog = openInPics();
    QVERIFY(dialog);
    QVERIFY(clickEntry(files(dialog), QStringLiteral("halves.bmp")));
    QTest::mouseClick(control<QPushButton>(dialog, "cmdInserir"), Qt::LeftButton);
    // The queued keystroke is handled later by the event loop, so QTRY_COMPARE waits for it.
    QTRY_COMPARE(picturesIn(editor), QList<QSize>{QSize(40, 30)});
    QCOMPARE(editor->document()->characterCount(), 4); // "a", the picture, "b", the end
    // The caret ends up just after the picture.
    QCOMPARE(editor->textCursor().position(), 2);

    // A second, real Ctrl+V pastes the same picture again, which shows it is still on the
    // clipboard at 40×30.
    QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(picturesIn(editor), QList<QSize>({QSize(40, 30), QSize(40, 30)}));
}

// QTEST_MAIN creates the application and runs each slot. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(PictureDialogTest)
#include "tst_dialog_picture.moc"
