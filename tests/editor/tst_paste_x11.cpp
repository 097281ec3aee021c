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

using pastetest::patternImage;
using pastetest::pictures;

namespace {

// xclip serving the file's bytes under one target until it is stopped.
class ClipboardOffer {
public:
    ClipboardOffer(const QString &target, const QString &path)
    {
        m_xclip.start(QStringLiteral("xclip"),
                      {QStringLiteral("-quiet"), QStringLiteral("-selection"),
                       QStringLiteral("clipboard"), QStringLiteral("-t"), target,
                       QStringLiteral("-i"), path});
        m_xclip.waitForStarted();
    }
    ~ClipboardOffer()
    {
        m_xclip.kill();
        m_xclip.waitForFinished();
    }

    // True once the clipboard offers the target, owned by xclip.
    bool waitUntilOffered(const QString &target)
    {
        const QDeadlineTimer deadline(10000);
        while (!deadline.hasExpired()) {
            const QMimeData *data = QGuiApplication::clipboard()->mimeData();
            if (data && data->formats().contains(target))
                return true;
            QTest::qWait(20);
        }
        return false;
    }

private:
    QProcess m_xclip;
};

} // namespace

class tst_PasteX11 : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs a real X server (QT_QPA_PLATFORM=xcb and DISPLAY)");
        if (QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty())
            QSKIP("needs xclip");
    }

    void pictureOfOtherProcessIsPasted_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QByteArray>("format");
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
        QVERIFY(rtf::write(*editor.document()).contains("\\pngblip"));
    }
};

QTEST_MAIN(tst_PasteX11)
#include "tst_paste_x11.moc"
