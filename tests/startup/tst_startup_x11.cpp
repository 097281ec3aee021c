// Starting with files and dropping files on a real X server: first in a frame on scripted
// message boxes, opening what the command line gives as the program does; then the
// program itself, started with files as a desktop starts it.

#include "CommandLine.h"
#include "FileDrops.h"
#include "FirstPaint.h"
#include "RichTextBox.h"
#include "ScriptedPlatform.h"
#include "frmEditor.h"
#include "frmModelo.h"

#include <QApplication>
#include <QDropEvent>
#include <QMdiArea>
#include <QMimeData>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#ifdef TINORA_HAVE_X11
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace {

// A main window on scripted platform services, started as the program starts it.
struct Session {
    // Form_Load opens "Document 1", and activating the window gives the tests an active document
    // to work with.
    Session()
    {
        editor.Form_Load();
        editor.activateWindow();
    }
    QStringList captions() const
    {
        QStringList result;
        // Captions come in the order documents() returns, and the tests compare them as ordered
        // lists.
        for (frmModelo *document : editor.documents())
            result.append(document->Caption());
        return result;
    }
    ScriptedPlatform platform;
    // Built after platform, because members are built in declaration order; the editor must
    // receive services that already exist.
    frmEditor editor{platform.services};
};

// All fields default to nothing having been accepted.
struct DragOutcome {
    bool entered = false;
    bool dropped = false;
    Qt::DropAction action = Qt::IgnoreAction;
};

// Drags the data over the middle of the target and drops it there.
DragOutcome dragAndDrop(QWidget *target, const QMimeData &data, Qt::DropActions actions)
{
    // Each event is at the centre of the target, in its own coordinates, so it lands on the
    // viewport itself and not on a child widget.
    const QPoint middle = target->rect().center();
    // Sent synchronously, in the order of a real drag: enter, move, then drop.
    QDragEnterEvent enter(middle, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDragMoveEvent move(middle, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    QDropEvent drop(QPointF(middle), actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    // Read after sendEvent returns, so these values are what the handlers decided.
    return {enter.isAccepted(), drop.isAccepted(), drop.dropAction()};
}

// Waits at most ten seconds; when xdotool does not finish or prints nothing, the result is empty,
// and with several matches it holds one id per line.
QString xdotool(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    process.waitForFinished(10000);
    return QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
}

} // namespace

class StartupX11Test : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void filesOpenAfterTheFirstDocument();
    void unreadableFileGivesOpensMessageAndTheRestOpen();
    void droppedFilesOpen_data();
    void droppedFilesOpen();
    void textDroppedOnADocumentStaysTheEditors();
    void dragThatCanOnlyMoveIsRefused();
    void nothingIsDroppedWhileADialogDisablesTheFrame();
    void programStartedWithFiles();
    void workAfterTheFirstPaintRunsOnceWhenPainted();
    void workAfterTheFirstPaintRunsLaterForAWindowNeverShown();
    void programIconReachesTheDesktopInEverySize();

private:
    QString m_rich;
    QString m_plain;
    QString m_missing;
    // Removed with everything in it when the test object is destroyed.
    QTemporaryDir m_dir;
};

void StartupX11Test::initTestCase()
{
    // A skip in initTestCase skips every test in the class.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs an X server (run under Xvfb)");
    QVERIFY(m_dir.isValid());
    m_rich = m_dir.filePath(QStringLiteral("letter.rtf"));
    m_plain = m_dir.filePath(QStringLiteral("notes-startup.txt"));
    // Never written, so opening it fails.
    m_missing = m_dir.filePath(QStringLiteral("gone.rtf"));
    QFile rich(m_rich);
    QVERIFY(rich.open(QIODevice::WriteOnly));
    // Only "reader" is bold, which is what the later SelBold check depends on.
    rich.write(
        "{\\rtf1\\ansi{\\fonttbl{\\f0 Times New Roman;}}\\f0\\fs24 Dear {\\b reader}.\\par}");
    rich.close();
    QFile plain(m_plain);
    QVERIFY(plain.open(QIODevice::WriteOnly));
    // The text does not start with the rich-text header it contains; the file closes when it goes
    // out of scope.
    plain.write("Notes, not {\\rtf1 rich text}\nsecond line\n");
}

void StartupX11Test::filesOpenAfterTheFirstDocument()
{
    Session session;
    // The first entry stands for the program name; the files follow in the order they open.
    const CommandLine line = CommandLine::parse({QStringLiteral("tinora"), m_rich, m_plain});
    QCOMPARE(line.outcome, CommandLine::Outcome::Run);
    session.editor.documentCommands().OpenFiles(line.files);

    // An opened document takes its full path as its caption, and the documents stay in
    // command-line order after "Document 1".
    QCOMPARE(session.captions(), QStringList({QStringLiteral("Document 1"), m_rich, m_plain}));
    const QList<frmModelo *> documents = session.editor.documents();
    RichTextBox *letter = documents.at(1)->rtbDocumento();
    QCOMPARE(letter->Text(), QStringLiteral("Dear reader."));
    // The bold check depends on Find having selected "reader", the only bold word.
    QVERIFY(letter->Find(QStringLiteral("reader")) >= 0);
    QCOMPARE(letter->SelBold(), std::optional<bool>(true));
    // Content decides: a rich-text header inside the text does not make it rich text.
    QVERIFY(documents.at(2)->rtbDocumento()->Text().startsWith(
        QStringLiteral("Notes, not {\\rtf1 rich text}\nsecond line")));
    // The last file opened becomes the active document.
    QCOMPARE(session.editor.activeDocument(), documents.at(2));
    QCOMPARE(session.editor.statusMessage(), QStringLiteral("File is open"));
    QVERIFY(session.platform.messageBoxes.shown.isEmpty());
    // An opened document takes no number: the next New is "Document 2".
    session.editor.mnuNovo_Click();
    QCOMPARE(session.editor.activeDocument()->Caption(), QStringLiteral("Document 2"));
}

void StartupX11Test::unreadableFileGivesOpensMessageAndTheRestOpen()
{
    Session session;
    const CommandLine line =
        CommandLine::parse({QStringLiteral("tinora"), m_rich, m_missing, m_plain});
    session.editor.documentCommands().OpenFiles(line.files);

    // The missing file gets no document.
    QCOMPARE(session.captions(), QStringList({QStringLiteral("Document 1"), m_rich, m_plain}));
    // No answer is queued, so the box gets its default button's answer and opening goes on.
    QCOMPARE(session.platform.messageBoxes.shown.size(), 1);
    const MessageBoxRequest &box = session.platform.messageBoxes.shown.first();
    QCOMPARE(box.title, QStringLiteral("Open"));
    // On failure, the box's text is printed.
    QVERIFY2(box.text.contains(m_missing), qPrintable(box.text));
    QCOMPARE(session.editor.activeDocument()->Caption(), m_plain);
}

void StartupX11Test::droppedFilesOpen_data()
{
    // Where the drop lands, the actions the drag offers, and the action the drop must report.
    QTest::addColumn<bool>("onADocument");
    QTest::addColumn<int>("offered");
    QTest::addColumn<int>("taken");

    QTest::newRow("on the background, copy") << false << int(Qt::CopyAction) << int(Qt::CopyAction);
    // A file manager deletes a moved file: a drop that could be a move is taken as a copy.
    QTest::newRow("on the background, copy or move")
        << false << int(Qt::CopyAction | Qt::MoveAction) << int(Qt::CopyAction);
    QTest::newRow("on a document, copy or move")
        << true << int(Qt::CopyAction | Qt::MoveAction) << int(Qt::CopyAction);
    // Copy is not offered here, so a link is taken rather than the move.
    QTest::newRow("on a document, link or move")
        << true << int(Qt::LinkAction | Qt::MoveAction) << int(Qt::LinkAction);
}

void StartupX11Test::droppedFilesOpen()
{
    QFETCH(bool, onADocument);
    QFETCH(int, offered);
    QFETCH(int, taken);

    Session session;
    frmModelo *first = session.editor.activeDocument();
    // Drag events go to the viewport of each scroll area, not to the area itself.
    QWidget *target =
        onADocument ? first->rtbDocumento()->viewport() : session.editor.mdiArea()->viewport();
    if (!onADocument) {
        // The answer is queued in case closing asks to save; the list is polled because the
        // document may leave it only once events have run.
        session.platform.messageBoxes.queue({MessageAnswer::No}); // do not save
        first->close();                                           // an empty document area
        QTRY_VERIFY(session.editor.documents().isEmpty());
    }

    // As a file manager offers files: their URLs, and their paths as text.
    QMimeData data;
    // A non-local URL sits among the files; only the two local files are expected to open.
    data.setUrls({QUrl::fromLocalFile(m_rich), QUrl(QStringLiteral("https://example.org/x.rtf")),
                  QUrl::fromLocalFile(m_plain)});
    // The paths are also offered as text; on a document, that text must not be pasted in.
    data.setText(m_rich + QLatin1Char('\n') + m_plain);
    const DragOutcome outcome = dragAndDrop(target, data, Qt::DropActions(offered));

    QVERIFY(outcome.entered);
    QVERIFY(outcome.dropped);
    QCOMPARE(int(outcome.action), taken);
    QStringList expected = {m_rich, m_plain};
    if (onADocument) {
        expected.prepend(QStringLiteral("Document 1"));
        QCOMPARE(first->rtbDocumento()->Text(), QString()); // nothing pasted into it
    }
    // Opening can run after the drop event returns, so the captions are polled; for the "on a
    // document" rows, the expected list is "Document 1", the rich file, then the plain file.
    QTRY_COMPARE(session.captions(), expected);
    QCOMPARE(session.editor.activeDocument()->Caption(), m_plain);
    QCOMPARE(session.editor.statusMessage(), QStringLiteral("File is open"));
}

void StartupX11Test::textDroppedOnADocumentStaysTheEditors()
{
    Session session;
    RichTextBox *editor = session.editor.activeDocument()->rtbDocumento();
    QMimeData data;
    data.setText(QStringLiteral("dropped words"));
    const DragOutcome outcome =
        dragAndDrop(editor->viewport(), data, Qt::CopyAction | Qt::MoveAction);

    QVERIFY(outcome.dropped);
    QCOMPARE(editor->Text(), QStringLiteral("dropped words"));
    QCOMPARE(session.captions(), QStringList({QStringLiteral("Document 1")}));
    // Text alone yields no local files, so this drop is left to the editor.
    QVERIFY(FileDrops::localFiles(&data).isEmpty());
}

void StartupX11Test::dragThatCanOnlyMoveIsRefused()
{
    Session session;
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(m_rich)});
    const DragOutcome outcome =
        dragAndDrop(session.editor.mdiArea()->viewport(), data, Qt::MoveAction);

    // Only a move is offered, and the drop is refused.
    QVERIFY(!outcome.dropped);
    QTest::qWait(50); // a queued opening would have run by now
    QCOMPARE(session.captions(), QStringList({QStringLiteral("Document 1")}));
}

void StartupX11Test::nothingIsDroppedWhileADialogDisablesTheFrame()
{
    Session session;
    // The frame is disabled as an open dialog would leave it; files on the background, files on
    // the editor and text on the editor are each refused.
    session.editor.setFrameEnabled(false);
    RichTextBox *editor = session.editor.activeDocument()->rtbDocumento();
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(m_rich)});
    QMimeData text;
    text.setText(QStringLiteral("dropped words"));

    QVERIFY(!dragAndDrop(session.editor.mdiArea()->viewport(), files, Qt::CopyAction).dropped);
    QVERIFY(!dragAndDrop(editor->viewport(), files, Qt::CopyAction).dropped);
    QVERIFY(!dragAndDrop(editor->viewport(), text, Qt::CopyAction).dropped);
    QTest::qWait(50);
    QCOMPARE(session.captions(), QStringList({QStringLiteral("Document 1")}));
    QCOMPARE(editor->Text(), QString());
}

void StartupX11Test::programStartedWithFiles()
{
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        QSKIP("xdotool is not installed");
    QProcess program;
    // The program's output goes to the test's own console.
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    // The program's path comes from the build as a string-literal macro; the missing file again
    // sits between the two readable ones.
    program.start(QStringLiteral(TINORA_PROGRAM), {m_rich, m_missing, m_plain});
    QVERIFY(program.waitForStarted());
    // Searches every window of the program's process whose name matches the regular expression;
    // the result is newline-separated ids, or empty.
    const auto windowsNamed = [&program](const QString &pattern) {
        return xdotool({QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("--pid"),
                        QString::number(program.processId()), QStringLiteral("--name"), pattern});
    };
    // The frame's title names the active document while it is maximized.
    const QString lastFileActive = QStringLiteral("notes-startup\\.txt\\]$");

    // Open's message box waits for an answer before the next file opens.
    QString box;
    // The ids are kept from the polled condition so the box can be focused; it can take up to a
    // minute to appear.
    QTRY_VERIFY_WITH_TIMEOUT(!(box = windowsNamed(QStringLiteral("^Open$"))).isEmpty(), 60000);
    // While the box is open, the plain file is not yet active.
    QVERIFY(windowsNamed(lastFileActive).isEmpty());
    // Focuses the first matching box and answers it with Return.
    xdotool({QStringLiteral("windowfocus"), box.section(QLatin1Char('\n'), 0, 0)});
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});

    QTRY_VERIFY_WITH_TIMEOUT(!windowsNamed(lastFileActive).isEmpty(), 30000);
    QVERIFY(windowsNamed(QStringLiteral("^Open$")).isEmpty());
    // The program must still be running before it is ended.
    QCOMPARE(program.state(), QProcess::Running);
    program.terminate();
    QVERIFY(program.waitForFinished(30000));
}

namespace {
// A window that counts how often it has been painted.
class CountedPaints : public QWidget {
public:
    int paints = 0;

protected:
    // Only counts; nothing is drawn.
    void paintEvent(QPaintEvent *) override { ++paints; }
};

// The sizes in a top-level window's _NET_WM_ICON, in their order.
QList<QSize> desktopIconSizes(unsigned long window)
{
    QList<QSize> sizes;
#ifdef TINORA_HAVE_X11
    // The native interface is null without X11, and then the list stays empty.
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    Display *display = x11 ? x11->display() : nullptr;
    if (!display)
        return sizes;
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char *data = nullptr;
    const Atom icon = XInternAtom(display, "_NET_WM_ICON", False);
    // Asks for up to 16,777,216 32-bit items, enough for the whole property, without deleting it;
    // Xlib returns format-32 data as an array of long, which is why it is read as unsigned long.
    if (XGetWindowProperty(display, window, icon, 0, 1L << 24, False, XA_CARDINAL, &type, &format,
                           &count, &remaining, &data) == Success &&
        data && format == 32) {
        // Width, height, then width x height pixels, for each size.
        const auto *values = reinterpret_cast<const unsigned long *>(data);
        // Each entry is width, height, then width×height pixels; a 16×16 entry at 0 puts the next
        // one at 2 + 256 = 258, and the condition makes sure both size values are in range.
        for (unsigned long at = 0; at + 2 <= count; at += 2 + values[at] * values[at + 1])
            sizes.append(QSize(int(values[at]), int(values[at + 1])));
    }
    // Freed whenever Xlib returned data, even when the format check failed.
    if (data)
        XFree(data);
#else
    Q_UNUSED(window);
#endif
    return sizes;
}
} // namespace

void StartupX11Test::workAfterTheFirstPaintRunsOnceWhenPainted()
{
    CountedPaints window;
    window.resize(200, 100);
    window.show();
    int runs = 0;
    int paintsBefore = -1;
    // The window is shown but not yet painted, so the work must wait for the event loop.
    FirstPaint::then(window, [&] {
        ++runs;
        paintsBefore = window.paints;
    });
    QCOMPARE(runs, 0);
    QTRY_COMPARE(runs, 1);
    // The work ran after at least one paint had happened.
    QVERIFY(paintsBefore >= 1);

    // Later exposures run nothing more.
    window.hide();
    // A second exposure must not run the work again.
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTest::qWait(50);
    QCOMPARE(runs, 1);
}

void StartupX11Test::workAfterTheFirstPaintRunsLaterForAWindowNeverShown()
{
    CountedPaints window;
    // Creates a screen window without showing it, so it never gets a paint.
    window.winId(); // a screen window that is never mapped
    int runs = 0;
    FirstPaint::then(window, [&] { ++runs; });
    QCOMPARE(runs, 0);
    // With no paint coming, the work still runs, within three times the latest delay, and the
    // window stays unpainted.
    QTRY_COMPARE_WITH_TIMEOUT(runs, 1, 3 * FirstPaint::latestMilliseconds);
    QCOMPARE(window.paints, 0);

    // A window that has no screen window, or one on the screen already, runs the work now.
    QWidget unshown;
    // The count goes from 1 to 2 inside the call itself, with no event loop in between.
    FirstPaint::then(unshown, [&] { ++runs; });
    QCOMPARE(runs, 2);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    FirstPaint::then(window, [&] { ++runs; });
    QCOMPARE(runs, 3);
}

void StartupX11Test::programIconReachesTheDesktopInEverySize()
{
#ifndef TINORA_HAVE_X11
    // Without X11, desktopIconSizes could only return an empty list.
    QSKIP("built without X11");
#endif
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        QSKIP("xdotool is not installed");
    QProcess program;
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(QStringLiteral(TINORA_PROGRAM));
    QVERIFY(program.waitForStarted());
    QString window;
    // Only mapped windows of the program count; waits up to a minute.
    QTRY_VERIFY_WITH_TIMEOUT(
        !(window = xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                            QStringLiteral("--pid"), QString::number(program.processId())}))
             .isEmpty(),
        60000);
    // The first id, read as a decimal window number.
    const unsigned long id = window.section(QLatin1Char('\n'), 0, 0).toULong();
    // The 16-pixel picture is there from the start; the larger ones follow the first paint.
    const QList<QSize> expected = {QSize(16, 16), QSize(32, 32),   QSize(48, 48),
                                   QSize(64, 64), QSize(128, 128), QSize(256, 256)};
    // The comparison includes the order of the sizes.
    QTRY_COMPARE_WITH_TIMEOUT(desktopIconSizes(id), expected, 30000);
    program.terminate();
    QVERIFY(program.waitForFinished(30000));
}

QTEST_MAIN(StartupX11Test)
#include "tst_startup_x11.moc"
