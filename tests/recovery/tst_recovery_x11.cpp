#include "EditorTestSupport.h"
#include "RecoveryTestSupport.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <csignal>
#include <cstdio>

using namespace recoverytest;

namespace {

constexpr char childOption[] = "--type-and-wait";
const QStringList typed = {QStringLiteral("First document, typed"),
                           QStringLiteral("Second one: cafe au lait")};

// The killed run: the program's own windows on the X server, its own message boxes, two
// documents typed through the server's keyboard and formatted, and their copies written.
// Each document's rich text goes to OUTDIR for the test to compare; then it says "ready"
// and waits to be killed.
int typeAndWait(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString out = QString::fromLocal8Bit(argv[2]);
    QtPlatform platform;
    DocumentRecovery recovery;
    frmEditor editor(platform.services());
    editor.setRecovery(&recovery);
    editor.Form_Load();
    editor.mnuNovo_Click();
    editor.activateWindow();
    if (!QTest::qWaitForWindowActive(&editor))
        return 3;

    const QList<frmModelo *> documents = editor.documents();
    for (int i = 0; i < documents.size(); ++i) {
        frmModelo *document = documents.at(i);
        RichTextBox *box = document->rtbDocumento();
        document->SetFocus();
        if (!QTest::qWaitFor([&] { return box->hasFocus(); }))
            return 4;
        QProcess::execute(
            QStringLiteral("xdotool"),
            {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("5"), typed.at(i)});
        if (!QTest::qWaitFor([&] { return box->toPlainText() == typed.at(i); }, 20000))
            return 5;
        testsupport::select(*box, 0, 5);
        i == 0 ? box->setSelBold(true) : box->setSelItalic(true);
        box->setSelColor(0x0000C0);
    }
    for (frmModelo *document : documents) {
        QFile file(QStringLiteral("%1/%2.rtf").arg(out, document->Caption()));
        if (!file.open(QIODevice::WriteOnly) ||
            !file.write(rtf::write(*document->rtbDocumento()->document())))
            return 6;
    }
    // Ready once both copies are on disk, as they were when typing stopped.
    const QString folder = recovery.store().folder();
    const QString session = recovery.store().session();
    if (!QTest::qWaitFor([&] { return copies(folder, session + QStringLiteral("-*")).size() == 4; },
                         20000))
        return 7;
    recovery.store().flush();
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}

// A run of this program in typeAndWait, ready to be killed.
class Child {
public:
    explicit Child(const QString &out)
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QCoreApplication::applicationFilePath(),
                        {QString::fromLatin1(childOption), out});
    }
    ~Child() { kill(); }

    bool waitUntilReady()
    {
        while (!m_output.contains("ready\n")) {
            if (!m_process.waitForReadyRead(60000))
                return false;
            m_output += m_process.readAllStandardOutput();
        }
        return true;
    }
    void kill()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        ::kill(pid_t(m_process.processId()), SIGKILL);
        m_process.waitForFinished();
    }
    QString failure() const
    {
        return QStringLiteral("the typing run ended with %1").arg(m_process.exitCode());
    }

private:
    QProcess m_process;
    QByteArray m_output;
};

QByteArray expectedRtf(const QString &out, const QString &caption)
{
    QFile file(QStringLiteral("%1/%2.rtf").arg(out, caption));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Runs of the real program killed with SIGKILL on a real X server, and what the next start
// offers.
class tst_RecoveryX11 : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X server (run under Xvfb)");
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            QSKIP("xdotool is not installed");
    }

    void killedRunIsRecovered()
    {
        PrivateStateHome home;
        QTemporaryDir out;
        {
            Child child(out.path());
            QVERIFY2(child.waitUntilReady(), qPrintable(child.failure()));
        } // killed

        // Cancel keeps them: the next start offers them again.
        for (int start = 0; start < 2; ++start) {
            Frame frame{MessageAnswer::Cancel};
            QCOMPARE(frame.platform.messageBoxes.shown.size(), 1);
            const QString offer = frame.platform.messageBoxes.shown.first().text;
            QVERIFY(offer.contains(QStringLiteral("Document 1, copied ")));
            QVERIFY(offer.contains(QStringLiteral("Document 2, copied ")));
            QCOMPARE(frame.editor.documents().size(), 1);
        }

        // Yes: each in its own window, text and formats as they were typed.
        Frame frame{MessageAnswer::Yes};
        QCOMPARE(frame.editor.documents().size(), 3);
        for (int number = 1; number <= 2; ++number) {
            const QString caption = QStringLiteral("Document %1").arg(number);
            frmModelo *document = frame.document(caption + QStringLiteral(" (recovered)"));
            QVERIFY2(document, qPrintable(caption));
            QCOMPARE(document->rtbDocumento()->toPlainText(), typed.at(number - 1));
            QCOMPARE(rtfOf(*document->rtbDocumento()->document()),
                     expectedRtf(out.path(), caption));
        }
    }

    void discardedCopiesAreGone()
    {
        PrivateStateHome home;
        QTemporaryDir out;
        {
            Child child(out.path());
            QVERIFY2(child.waitUntilReady(), qPrintable(child.failure()));
        }
        {
            Frame frame{MessageAnswer::No};
            QCOMPARE(frame.platform.messageBoxes.shown.size(), 1);
        }
        QCOMPARE(copies(home.recoveryFolder()), QStringList());
        Frame next;
        QVERIFY(next.platform.messageBoxes.shown.isEmpty());
    }

    void twoRunsKeepApart()
    {
        PrivateStateHome home;
        QTemporaryDir first;
        QTemporaryDir second;
        Child running(first.path());
        QVERIFY2(running.waitUntilReady(), qPrintable(running.failure()));
        {
            // A second run, started while the first one lives, takes nothing of it: had it
            // offered the copies, its message box would keep it from ever getting ready.
            Child other(second.path());
            QVERIFY2(other.waitUntilReady(), qPrintable(other.failure()));
            QCOMPARE(copies(home.recoveryFolder()).size(), 8);
            Frame frame;
            QVERIFY(frame.platform.messageBoxes.shown.isEmpty());
        }
        // The second run was killed: its two documents are offered, the first run's are not.
        Frame frame{MessageAnswer::Yes};
        QCOMPARE(frame.platform.messageBoxes.shown.size(), 1);
        QCOMPARE(frame.editor.documents().size(), 3);
        QCOMPARE(copies(home.recoveryFolder()).size(), 8);
    }
};

int main(int argc, char **argv)
{
    if (argc > 2 && qstrcmp(argv[1], childOption) == 0)
        return typeAndWait(argc, argv);
    QApplication app(argc, argv);
    tst_RecoveryX11 test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_recovery_x11.moc"
