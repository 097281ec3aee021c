// Starting with files and dropping files on a real X server: first in a frame on scripted
// message boxes, opening what the command line gives as the program does; then the
// program itself, started with files as a desktop starts it.

#include "CommandLine.h"
#include "FileDrops.h"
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

namespace {

// A main window on scripted platform services, started as the program starts it.
struct Session {
    Session()
    {
        editor.Form_Load();
        editor.activateWindow();
    }
    QStringList captions() const
    {
        QStringList result;
        for (frmModelo *document : editor.documents())
            result.append(document->Caption());
        return result;
    }
    ScriptedPlatform platform;
    frmEditor editor{platform.services};
};

struct DragOutcome {
    bool entered = false;
    bool dropped = false;
    Qt::DropAction action = Qt::IgnoreAction;
};

// Drags the data over the middle of the target and drops it there.
DragOutcome dragAndDrop(QWidget *target, const QMimeData &data, Qt::DropActions actions)
{
    const QPoint middle = target->rect().center();
    QDragEnterEvent enter(middle, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDragMoveEvent move(middle, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    QDropEvent drop(QPointF(middle), actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return {enter.isAccepted(), drop.isAccepted(), drop.dropAction()};
}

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

private:
    QString m_rich;
    QString m_plain;
    QString m_missing;
    QTemporaryDir m_dir;
};

void StartupX11Test::initTestCase()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs an X server (run under Xvfb)");
    QVERIFY(m_dir.isValid());
    m_rich = m_dir.filePath(QStringLiteral("letter.rtf"));
    m_plain = m_dir.filePath(QStringLiteral("notes-startup.txt"));
    m_missing = m_dir.filePath(QStringLiteral("gone.rtf"));
    QFile rich(m_rich);
    QVERIFY(rich.open(QIODevice::WriteOnly));
    rich.write(
        "{\\rtf1\\ansi{\\fonttbl{\\f0 Times New Roman;}}\\f0\\fs24 Dear {\\b reader}.\\par}");
    rich.close();
    QFile plain(m_plain);
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.write("Notes, not {\\rtf1 rich text}\nsecond line\n");
}

void StartupX11Test::filesOpenAfterTheFirstDocument()
{
    Session session;
    const CommandLine line = CommandLine::parse({QStringLiteral("tinora"), m_rich, m_plain});
    QCOMPARE(line.outcome, CommandLine::Outcome::Run);
    session.editor.documentCommands().OpenFiles(line.files);

    QCOMPARE(session.captions(), QStringList({QStringLiteral("Document 1"), m_rich, m_plain}));
    const QList<frmModelo *> documents = session.editor.documents();
    RichTextBox *letter = documents.at(1)->rtbDocumento();
    QCOMPARE(letter->Text(), QStringLiteral("Dear reader."));
    QVERIFY(letter->Find(QStringLiteral("reader")) >= 0);
    QCOMPARE(letter->SelBold(), std::optional<bool>(true));
    // Content decides: a rich-text header inside the text does not make it rich text.
    QVERIFY(documents.at(2)->rtbDocumento()->Text().startsWith(
        QStringLiteral("Notes, not {\\rtf1 rich text}\nsecond line")));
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

    QCOMPARE(session.captions(), QStringList({QStringLiteral("Document 1"), m_rich, m_plain}));
    QCOMPARE(session.platform.messageBoxes.shown.size(), 1);
    const MessageBoxRequest &box = session.platform.messageBoxes.shown.first();
    QCOMPARE(box.title, QStringLiteral("Open"));
    QVERIFY2(box.text.contains(m_missing), qPrintable(box.text));
    QCOMPARE(session.editor.activeDocument()->Caption(), m_plain);
}

void StartupX11Test::droppedFilesOpen_data()
{
    QTest::addColumn<bool>("onADocument");
    QTest::addColumn<int>("offered");
    QTest::addColumn<int>("taken");

    QTest::newRow("on the background, copy") << false << int(Qt::CopyAction) << int(Qt::CopyAction);
    // A file manager deletes a moved file: a drop that could be a move is taken as a copy.
    QTest::newRow("on the background, copy or move")
        << false << int(Qt::CopyAction | Qt::MoveAction) << int(Qt::CopyAction);
    QTest::newRow("on a document, copy or move")
        << true << int(Qt::CopyAction | Qt::MoveAction) << int(Qt::CopyAction);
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
    QWidget *target =
        onADocument ? first->rtbDocumento()->viewport() : session.editor.mdiArea()->viewport();
    if (!onADocument) {
        session.platform.messageBoxes.queue({MessageAnswer::No}); // do not save
        first->close();                                           // an empty document area
        QTRY_VERIFY(session.editor.documents().isEmpty());
    }

    // As a file manager offers files: their URLs, and their paths as text.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(m_rich), QUrl(QStringLiteral("https://example.org/x.rtf")),
                  QUrl::fromLocalFile(m_plain)});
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
    QVERIFY(FileDrops::localFiles(&data).isEmpty());
}

void StartupX11Test::dragThatCanOnlyMoveIsRefused()
{
    Session session;
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(m_rich)});
    const DragOutcome outcome =
        dragAndDrop(session.editor.mdiArea()->viewport(), data, Qt::MoveAction);

    QVERIFY(!outcome.dropped);
    QTest::qWait(50); // a queued opening would have run by now
    QCOMPARE(session.captions(), QStringList({QStringLiteral("Document 1")}));
}

void StartupX11Test::nothingIsDroppedWhileADialogDisablesTheFrame()
{
    Session session;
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
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(QStringLiteral(TINORA_PROGRAM), {m_rich, m_missing, m_plain});
    QVERIFY(program.waitForStarted());
    const auto windowsNamed = [&program](const QString &pattern) {
        return xdotool({QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("--pid"),
                        QString::number(program.processId()), QStringLiteral("--name"), pattern});
    };
    // The frame's title names the active document while it is maximized.
    const QString lastFileActive = QStringLiteral("notes-startup\\.txt\\]$");

    // Open's message box waits for an answer before the next file opens.
    QString box;
    QTRY_VERIFY_WITH_TIMEOUT(!(box = windowsNamed(QStringLiteral("^Open$"))).isEmpty(), 60000);
    QVERIFY(windowsNamed(lastFileActive).isEmpty());
    xdotool({QStringLiteral("windowfocus"), box.section(QLatin1Char('\n'), 0, 0)});
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});

    QTRY_VERIFY_WITH_TIMEOUT(!windowsNamed(lastFileActive).isEmpty(), 30000);
    QVERIFY(windowsNamed(QStringLiteral("^Open$")).isEmpty());
    QCOMPARE(program.state(), QProcess::Running);
    program.terminate();
    QVERIFY(program.waitForFinished(30000));
}

QTEST_MAIN(StartupX11Test)
#include "tst_startup_x11.moc"
