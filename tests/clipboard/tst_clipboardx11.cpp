// Cut, Copy and Paste through the real X clipboard, read and written by another process
// (xclip) while the program keeps serving its events.
#include "FileTestSupport.h"

#include <QClipboard>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QtTest>

namespace {
// Makes xclip use the CLIPBOARD selection, the one QClipboard::Clipboard reads and writes, rather
// than PRIMARY.
const QStringList clipboardSelection = {QStringLiteral("-selection"), QStringLiteral("clipboard")};

// Waits for the process while handling events: the program owns the selection it answers.
bool finishServing(QProcess &process, int milliseconds = 10000)
{
    // Waits in 10 ms slices and handles events between them. The program owns the selection xclip
    // asks for, so a plain blocking wait would stall both processes until the timeout. The loop
    // also stops once the process is not running or the deadline passes. Success means it ended
    // and exited with 0; a process still running at the deadline counts as a failure.
    const QDeadlineTimer deadline(milliseconds);
    while (!process.waitForFinished(10)) {
        if (deadline.hasExpired() || process.state() == QProcess::NotRunning)
            break;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return process.state() == QProcess::NotRunning && process.exitCode() == 0;
}

QString readByOtherProcess()
{
    QProcess xclip;
    xclip.start(QStringLiteral("xclip"), clipboardSelection + QStringList{QStringLiteral("-o")});
    // Kills and reaps xclip so no QProcess is destroyed while it still runs. The marked string
    // carries xclip's error output into the QCOMPARE failure message.
    if (!finishServing(xclip)) {
        xclip.kill();
        xclip.waitForFinished();
        return QStringLiteral("<xclip -o failed: %1>")
            .arg(QString::fromLocal8Bit(xclip.readAllStandardError()));
    }
    // Decodes as UTF-8, so the accented letters in the copy test check the encoding both ways.
    return QString::fromUtf8(xclip.readAllStandardOutput());
}
} // namespace

class ClipboardX11Test : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void copyAndCutReachOtherProcess();
    void pasteTakesTextOfOtherProcess();
};

void ClipboardX11Test::initTestCase()
{
    // A skip in initTestCase skips every test of the class, so nothing runs without an X server or
    // xclip.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs a real X server (QT_QPA_PLATFORM=xcb and DISPLAY)");
    if (QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty())
        QSKIP("needs xclip");
}

void ClipboardX11Test::copyAndCutReachOtherProcess()
{
    Session session;
    RichTextBox &editor = *session.activeEditor();
    editor.setSelText(QString::fromUtf8("Olá, café\nsecond line"));
    editor.selectAll();
    // The whole text is made bold so the check can show that the other process still receives only
    // the plain characters.
    editor.setSelBold(true);

    session.editor.mnuCopiar_Click();
    QCOMPARE(readByOtherProcess(), QString::fromUtf8("Olá, café\nsecond line"));

    // The match Find reports becomes the selection, as the text left after Cut shows: only
    // "second" is removed.
    QVERIFY(editor.Find(QStringLiteral("second")) >= 0);
    session.editor.BarraDeFerramentas_ButtonClick(8); // Cut
    QCOMPARE(readByOtherProcess(), QStringLiteral("second"));
    QCOMPARE(editor.Text(), QString::fromUtf8("Olá, café\n line"));
}

void ClipboardX11Test::pasteTakesTextOfOtherProcess()
{
    Session session;
    RichTextBox &editor = *session.activeEditor();
    editor.setSelText(QStringLiteral("[]"));
    QTextCursor cursor = editor.textCursor();
    cursor.setPosition(1);
    // Places the cursor between the brackets, at position 1, so the pasted text must land inside
    // them.
    editor.setTextCursor(cursor);

    // dataChanged fires when xclip takes ownership of the clipboard away from the program; the
    // wait on it below relies on that.
    QSignalSpy changed(QGuiApplication::clipboard(), &QClipboard::dataChanged);
    QProcess xclip;
    // Serves one request, then ends.
    xclip.start(QStringLiteral("xclip"),
                clipboardSelection +
                    QStringList{QStringLiteral("-i"), QStringLiteral("-l"), QStringLiteral("1")});
    QVERIFY(xclip.waitForStarted());
    xclip.write(QString::fromUtf8("from xclip: ß €\nnext line").toUtf8());
    // Closing stdin gives xclip the end of its input, after which it takes the clipboard and waits
    // for one request.
    xclip.closeWriteChannel();
    QTRY_VERIFY_WITH_TIMEOUT(changed.count() > 0, 10000); // xclip owns the clipboard now

    // Paste asks xclip for the text. finishServing then handles events until xclip has answered
    // its one request and exited.
    session.editor.mnuColar_Click();
    const bool served = finishServing(xclip);
    // Kills xclip before QVERIFY, because a failing QVERIFY returns at once and would leave the
    // process running.
    if (!served) {
        xclip.kill();
        xclip.waitForFinished();
    }
    QVERIFY(served);
    QCOMPARE(editor.Text(), QString::fromUtf8("[from xclip: ß €\nnext line]"));
    // The "\n" from the other process became a paragraph break, giving two blocks.
    QCOMPARE(editor.document()->blockCount(), 2);
}

QTEST_MAIN(ClipboardX11Test)
#include "tst_clipboardx11.moc"
