// Paste, drop and middle-click paste into the editor: what a clipboard offers reaches the
// document, pictures only from the clipboard's own image data.
#include "PasteTestSupport.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTest>

using pastetest::patternImage;
using pastetest::pictures;

class tst_Paste : public QObject {
    Q_OBJECT

private slots:
    void pictureFromImageDataIsKeptAndSavedAsPng_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("image only") << QString();
        QTest::newRow("image with its name as blank text") << QStringLiteral("  ");
    }

    void pictureFromImageDataIsKeptAndSavedAsPng()
    {
        QFETCH(QString, text);
        const QImage image = patternImage(40, 30);
        auto *mime = new QMimeData;
        mime->setImageData(image);
        if (!text.isNull())
            mime->setText(text);
        QGuiApplication::clipboard()->setMimeData(mime);

        RichTextBox editor;
        editor.setPlainText(QStringLiteral("ab"));
        editor.moveCursor(QTextCursor::NextCharacter);
        editor.paste();

        QCOMPARE(editor.Text(),
                 QStringLiteral("a") + QChar::ObjectReplacementCharacter + QStringLiteral("b"));
        const QList<QImage> shown = pictures(*editor.document());
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.constFirst().convertToFormat(QImage::Format_RGB32), image);

        const QByteArray saved = rtf::write(*editor.document());
        QVERIFY(saved.contains("\\pngblip"));
        QTextDocument reread;
        QVERIFY(rtf::read(saved, reread).ok);
        const QList<QImage> back = pictures(reread);
        QCOMPARE(back.size(), 1);
        QCOMPARE(back.constFirst().convertToFormat(QImage::Format_RGB32), image);
    }

    void textBesideAPictureIsPastedAsText()
    {
        auto *mime = new QMimeData;
        mime->setImageData(patternImage(8, 8));
        mime->setText(QStringLiteral("caption"));
        QGuiApplication::clipboard()->setMimeData(mime);
        RichTextBox editor;
        editor.paste();
        QCOMPARE(editor.Text(), QStringLiteral("caption"));
        QVERIFY(pictures(*editor.document()).isEmpty());
    }
};

QTEST_MAIN(tst_Paste)
#include "tst_paste.moc"
