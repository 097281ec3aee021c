// Paste from the real X clipboard, offered by another process (xclip).
#include "PasteTestSupport.h"

#include <QClipboard>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QMimeData>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using pastetest::patternImage;
using pastetest::pictures;

namespace {

// xclip serving the file's bytes under one target until it is stopped.
class ClipboardOffer {
public:
    ClipboardOffer(const QString &target, const QString &path)
    {
        // -quiet keeps xclip in the foreground serving requests, -t sets the offered target, and
        // -i reads the bytes from path.
        m_xclip.start(QStringLiteral("xclip"),
                      {QStringLiteral("-quiet"), QStringLiteral("-selection"),
                       QStringLiteral("clipboard"), QStringLiteral("-t"), target,
                       QStringLiteral("-i"), path});
        // This only shows the process launched, not that it owns the clipboard yet, which is why
        // waitUntilOffered exists.
        m_xclip.waitForStarted();
    }
    ~ClipboardOffer()
    {
        // xclip serves until killed; waiting reaps it so it has exited before the next offer
        // starts.
        m_xclip.kill();
        m_xclip.waitForFinished();
    }

    // True once the clipboard offers the target, owned by xclip.
    bool waitUntilOffered(const QString &target)
    {
        // Polls for at most 10 seconds.
        const QDeadlineTimer deadline(10000);
        while (!deadline.hasExpired()) {
            const QMimeData *data = QGuiApplication::clipboard()->mimeData();
            if (data && data->formats().contains(target))
                return true;
            // qWait runs the event loop, so the clipboard can take in the ownership change before
            // the next look.
            QTest::qWait(20);
        }
        // Reached after 10 seconds without the target appearing.
        return false;
    }

private:
    QProcess m_xclip;
};

// strace following every thread of this process, logging the files it opens.
class OpenTrace {
public:
    explicit OpenTrace(const QString &log)
    {
        // strace prints its attach messages on stderr; merging the channels lets readAll see them.
        m_strace.setProcessChannelMode(QProcess::MergedChannels);
        // -f follows every thread, -e keeps only the calls that open files, -o writes them to log,
        // and -p attaches to this test's own process.
        m_strace.start(QStringLiteral("strace"),
                       {QStringLiteral("-f"), QStringLiteral("-e"),
                        QStringLiteral("trace=open,openat,openat2,creat"), QStringLiteral("-o"),
                        log, QStringLiteral("-p"),
                        QString::number(QCoreApplication::applicationPid())});
        m_strace.waitForStarted();
    }
    ~OpenTrace() { stop(); }

    // True once strace has attached (it says so for every thread).
    bool waitUntilAttached()
    {
        const QDeadlineTimer deadline(10000);
        // Stops early if strace exits, for instance when it may not attach, and then reports
        // false.
        while (!deadline.hasExpired() && m_strace.state() == QProcess::Running) {
            m_strace.waitForReadyRead(50);
            // Output is collected across reads, since one message may arrive in pieces.
            m_output += m_strace.readAll();
            if (m_output.contains("attached"))
                return true;
        }
        return false;
    }
    QString output() const
    {
        // Gives the failure message both what strace printed and the process error.
        return QStringLiteral("strace: %1 (%2)")
            .arg(QString::fromLocal8Bit(m_output), m_strace.errorString());
    }

    void stop()
    {
        // Calling stop twice is harmless, and the destructor calls it again.
        if (m_strace.state() == QProcess::NotRunning)
            return;
        m_strace.terminate(); // detaches and writes the rest of the log
        m_strace.waitForFinished(10000);
    }

private:
    QProcess m_strace;
    QByteArray m_output;
};

} // namespace

class tst_PasteX11 : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A skip in initTestCase skips every test of the class.
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs a real X server (QT_QPA_PLATFORM=xcb and DISPLAY)");
        if (QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty())
            QSKIP("needs xclip");
    }

    void pictureOfOtherProcessIsPasted_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QByteArray>("format");
        // The format is given explicitly because the saved file has no suffix to infer it from.
        QTest::newRow("PNG") << QStringLiteral("image/png") << QByteArray("PNG");
        QTest::newRow("BMP") << QStringLiteral("image/bmp") << QByteArray("BMP");
    }

    void pictureOfOtherProcessIsPasted()
    {
        QFETCH(QString, target);
        QFETCH(QByteArray, format);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("picture"));
        const QImage image = patternImage(50, 20);
        QVERIFY(image.save(path, format.constData()));

        ClipboardOffer offer(target, path);
        QVERIFY(offer.waitUntilOffered(target));
        RichTextBox editor;
        editor.paste();

        const QList<QImage> shown = pictures(*editor.document());
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.constFirst().convertToFormat(QImage::Format_RGB32), image);
        // Even the BMP offer is saved as PNG.
        QVERIFY(rtf::write(*editor.document()).contains("\\pngblip"));
    }

    // HTML naming a local picture, a FIFO (opening it would block for ever) and /dev/zero
    // (reading it would never end): none is opened, the text arrives.
    void pastedHtmlOpensNoLocalFile()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("strace")).isEmpty())
            QSKIP("needs strace");
        QTemporaryDir dir;
        const QString picture = dir.filePath(QStringLiteral("picture.png"));
        const QString fifo = dir.filePath(QStringLiteral("fifo"));
        const QString style = dir.filePath(QStringLiteral("style.css"));
        QVERIFY(patternImage(16, 16).save(picture));
        // Opening a FIFO for reading blocks until a writer appears, so opening it would hang the
        // test instead of failing it.
        QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
        QFile css(style);
        QVERIFY(css.open(QIODevice::WriteOnly));
        css.write("p { color: #ff0000 }");
        css.close();
        // %1 is the style sheet, %2 the picture, and %3 the FIFO, each named both as an image and
        // as a table background.
        const QString html =
            QStringLiteral("<html><head><link rel=\"stylesheet\" href=\"%1\"></head><body>"
                           "<p>one<img src=\"file://%2\">two<img src=\"%3\">three"
                           "<img src=\"/dev/zero\"></p><table background=\"%3\"><tr>"
                           "<td background=\"%2\">four</td></tr></table></body></html>")
                .arg(style, picture, fifo);
        // Written to a file because xclip reads the bytes it offers from a path.
        QFile htmlFile(dir.filePath(QStringLiteral("snippet.html")));
        QVERIFY(htmlFile.open(QIODevice::WriteOnly));
        htmlFile.write(html.toUtf8());
        htmlFile.close();

        ClipboardOffer offer(QStringLiteral("text/html"), htmlFile.fileName());
        QVERIFY(offer.waitUntilOffered(QStringLiteral("text/html")));
        RichTextBox editor;
        editor.resize(400, 300);
        const QString log = dir.filePath(QStringLiteral("opens.log"));
        // Started after the editor is built, so the log covers only pasting and painting.
        OpenTrace trace(log);
        QVERIFY2(trace.waitUntilAttached(), qPrintable(trace.output()));

        editor.paste();
        editor.show(); // laid out and painted with what was pasted
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        QTest::qWait(200);
        // Stopping before reading the log lets strace detach and flush it.
        trace.stop();

        // The paragraph's three words come first, then the table cell.
        QCOMPARE(editor.Text().trimmed(), QStringLiteral("onetwothree\nfour"));
        QVERIFY(pictures(*editor.document()).isEmpty());
        editor.selectAll();
        // Colour 0 shows the style sheet was not applied.
        QCOMPARE(editor.SelColor(), std::optional<quint32>(0));
        QFile opened(log);
        QVERIFY(opened.open(QIODevice::ReadOnly));
        const QString calls = QString::fromLocal8Bit(opened.readAll());
        // An empty log would let the checks below pass without tracing anything.
        QVERIFY2(calls.contains(QLatin1String("open")), "strace logged no open at all");
        for (const QString &path : {picture, fifo, style, QStringLiteral("/dev/zero")})
            QVERIFY2(!calls.contains(QLatin1Char('"') + path + QLatin1Char('"')),
                     qPrintable(path + QStringLiteral(" was opened")));
    }
};

QTEST_MAIN(tst_PasteX11)
#include "tst_paste_x11.moc"
