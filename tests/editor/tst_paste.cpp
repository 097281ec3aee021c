// Paste, drop and middle-click paste into the editor: what a clipboard offers reaches the
// document, pictures only from the clipboard's own image data.
#include "EditorTestSupport.h"
#include "PasteTestSupport.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocumentFragment>
#include <QtEndian>

using pastetest::patternImage;
using pastetest::pictures;
using pastetest::pngBytes;

namespace {

// The clipboard takes ownership of the mime data and deletes it when it is replaced, so callers
// pass a heap object they never delete; pasting through the clipboard runs the same path a user's
// paste does.
void pasteMime(RichTextBox &editor, QMimeData *mime)
{
    QGuiApplication::clipboard()->setMimeData(mime);
    editor.paste();
}

void pasteHtml(RichTextBox &editor, const QString &html)
{
    // Allocated on the heap because pasteMime hands it to the clipboard, which deletes it later; a
    // stack object would be deleted twice.
    auto *mime = new QMimeData;
    mime->setHtml(html);
    pasteMime(editor, mime);
}

QString dataUrl(const QByteArray &bytes, const char *type)
{
    // Builds an inline URL of the form data:<type>;base64,<bytes>, so the picture travels inside
    // the HTML and no file has to be named.
    return QStringLiteral("data:%1;base64,%2")
        .arg(QLatin1String(type), QString::fromLatin1(bytes.toBase64()));
}

// The headers of a BMP file of width x height 24-bit pixels, without the pixels.
QByteArray bmpHeaderOnly(quint32 width, quint32 height)
{
    // 54 bytes are the 14-byte file header plus the 40-byte info header of the BMP format; the
    // pixel data they announce is never appended.
    QByteArray bmp(54, '\0');
    bmp[0] = 'B';
    bmp[1] = 'M';
    // The file size the header claims; for 20000 x 20000 it is 54 + 1,200,000,000 = 1,200,000,054,
    // which still fits in quint32.
    qToLittleEndian<quint32>(54 + width * height * 3, bmp.data() + 2);
    qToLittleEndian<quint32>(54, bmp.data() + 10);
    qToLittleEndian<quint32>(40, bmp.data() + 14);
    qToLittleEndian<quint32>(width, bmp.data() + 18);
    qToLittleEndian<quint32>(height, bmp.data() + 22);
    qToLittleEndian<quint16>(1, bmp.data() + 26);
    qToLittleEndian<quint16>(24, bmp.data() + 28);
    return bmp;
}

// Formats that would make the editor show something from outside the document.
bool referencesOutside(const QTextDocument &document)
{
    // Any background image URL counts, whatever it names; an image format passes only when its
    // name starts with tinora-picture:, so an image named by a path or URL counts as outside.
    for (const QTextFormat &format : document.allFormats()) {
        if (format.hasProperty(QTextFormat::BackgroundImageUrl))
            return true;
        if (format.isImageFormat() &&
            !format.toImageFormat().name().startsWith(QLatin1String("tinora-picture:")))
            return true;
    }
    // A document with no such format, including an empty one, references nothing.
    return false;
}

} // namespace

class tst_Paste : public QObject {
    Q_OBJECT

private slots:
    void pictureFromImageDataIsKeptAndSavedAsPng_data()
    {
        QTest::addColumn<QString>("text");
        // A null string means no text is set at all, while the next row offers blank text beside
        // the image.
        QTest::newRow("image only") << QString();
        QTest::newRow("image with its name as blank text") << QStringLiteral("  ");
    }

    void pictureFromImageDataIsKeptAndSavedAsPng()
    {
        QFETCH(QString, text);
        const QImage image = patternImage(40, 30);
        auto *mime = new QMimeData;
        mime->setImageData(image);
        // isNull separates the two rows; an empty but non-null string would still set text.
        if (!text.isNull())
            mime->setText(text);
        QGuiApplication::clipboard()->setMimeData(mime);

        RichTextBox editor;
        editor.setPlainText(QStringLiteral("ab"));
        // The cursor now sits between a and b, so the picture must land at position 1.
        editor.moveCursor(QTextCursor::NextCharacter);
        editor.paste();

        // The picture takes one object replacement character in the plain text, and the blank text
        // beside it is not pasted.
        QCOMPARE(editor.Text(),
                 QStringLiteral("a") + QChar::ObjectReplacementCharacter + QStringLiteral("b"));
        const QList<QImage> shown = pictures(*editor.document());
        QCOMPARE(shown.size(), 1);
        // Converted to RGB32 so the pixels are compared and not the format the stored image
        // happens to use.
        QCOMPARE(shown.constFirst().convertToFormat(QImage::Format_RGB32), image);

        // Saving must embed the picture as PNG, and reading the saved bytes back must give the
        // same single picture.
        const QByteArray saved = rtf::write(*editor.document());
        QVERIFY(saved.contains("\\pngblip"));
        QTextDocument reread;
        QVERIFY(rtf::read(saved, reread).ok);
        const QList<QImage> back = pictures(reread);
        QCOMPARE(back.size(), 1);
        QCOMPARE(back.constFirst().convertToFormat(QImage::Format_RGB32), image);
    }

    // Unlike blank text, real text offered beside an image wins, and no picture is inserted.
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

    // Each snippet names a local picture or style sheet; none may reach the document.
    void richTextNamingLocalFilesKeepsOnlyItsText_data()
    {
        QTest::addColumn<QString>("mimeType");
        QTest::addColumn<QString>("source"); // %1: the folder of picture.png and style.css
        QTest::addColumn<QString>("text");
        const QString html = QStringLiteral("text/html");
        // Each row's expected text joins the words on either side, because the dropped picture
        // leaves nothing, not even a replacement character.
        QTest::newRow("img file: URL")
            << html << QStringLiteral("<p>before<img src=\"file://%1/picture.png\">after</p>")
            << QStringLiteral("beforeafter");
        QTest::newRow("img absolute path")
            << html << QStringLiteral("<p>a<img src=\"%1/picture.png\" width=10>b</p>")
            << QStringLiteral("ab");
        // A relative name resolves against the working folder, which the test sets to the folder
        // holding picture.png, so the file could really be found.
        QTest::newRow("img relative to the working folder")
            << html << QStringLiteral("<p>a<img src=\"picture.png\">b</p>") << QStringLiteral("ab");
        QTest::newRow("table and cell backgrounds")
            << html
            << QStringLiteral("<table background=\"%1/picture.png\"><tr>"
                              "<td background=\"picture.png\">cell</td></tr></table>")
            << QStringLiteral("cell");
        QTest::newRow("CSS background picture")
            << html
            << QStringLiteral("<p style=\"background-image: url(%1/picture.png)\">"
                              "<span style=\"background-image: url(picture.png)\">x</span></p>")
            << QStringLiteral("x");
        // The sheet would make every paragraph 40pt and red; the checks below prove neither
        // arrives.
        QTest::newRow("linked style sheet")
            << html
            << QStringLiteral("<html><head><link rel=\"stylesheet\" href=\"%1/style.css\">"
                              "</head><body><p>styled</p></body></html>")
            << QStringLiteral("styled");
        QTest::newRow("imported style sheet")
            << html
            << QStringLiteral("<html><head><style>@import url(\"%1/style.css\");</style>"
                              "</head><body><p>styled</p></body></html>")
            << QStringLiteral("styled");
        QTest::newRow("the editor's own rich text")
            << QStringLiteral("application/x-qrichtext")
            << QStringLiteral("<p>own<img src=\"%1/picture.png\"></p>") << QStringLiteral("own");
        // The Markdown picture leaves the two spaces that surrounded it.
        QTest::newRow("Markdown picture")
            << QStringLiteral("text/markdown") << QStringLiteral("mark ![x](%1/picture.png) down")
            << QStringLiteral("mark  down");
    }

    void richTextNamingLocalFilesKeepsOnlyItsText()
    {
        QFETCH(QString, mimeType);
        QFETCH(QString, source);
        QFETCH(QString, text);
        // The named files are really created so that any lookup would succeed and show up in the
        // document.
        QTemporaryDir dir;
        QVERIFY(patternImage(20, 20).save(dir.filePath(QStringLiteral("picture.png"))));
        QFile css(dir.filePath(QStringLiteral("style.css")));
        QVERIFY(css.open(QIODevice::WriteOnly));
        css.write("p { font-size: 40pt; color: #ff0000; }");
        css.close();
        const QString previous = QDir::currentPath();
        // Switched so relative names resolve into the temporary folder.
        QDir::setCurrent(dir.path());

        auto *mime = new QMimeData;
        // replace substitutes every literal %1 without treating other % signs in the source as
        // markers.
        mime->setData(mimeType, source.replace(QStringLiteral("%1"), dir.path()).toUtf8());
        RichTextBox editor;
        pasteMime(editor, mime);
        editor.show(); // laid out and painted: nothing is looked up then either
        // Runs the event loop so the shown editor is laid out and painted.
        QTest::qWait(10);
        // Restored before the checks, since a failing QCOMPARE returns from the slot and would
        // leave the working folder changed.
        QDir::setCurrent(previous);

        QCOMPARE(editor.Text().trimmed(), text);
        QVERIFY(pictures(*editor.document()).isEmpty());
        QVERIFY(!referencesOutside(*editor.document()));
        editor.selectAll();
        // Colour 0 over the whole selection shows the style sheet's red was not applied, and the
        // size check shows the same for its 40pt.
        QCOMPARE(editor.SelColor(), std::optional<quint32>(0));
        QVERIFY(editor.SelFontSize() != std::optional<double>(40.0));
        // No \pict group means no picture made its way into the saved RTF either.
        QVERIFY(!rtf::write(*editor.document()).contains("\\pict"));
    }

    void richTextKeepsItsFormats()
    {
        RichTextBox editor;
        pasteHtml(editor, QStringLiteral("<p><b>bold</b> <span style=\"font-size:20pt; "
                                         "color:#0000ff\">big</span></p>"));
        QCOMPARE(editor.Text(), QStringLiteral("bold big"));
        // Positions 0 to 4 cover bold, and 5 to 8 cover big.
        testsupport::select(editor, 0, 4);
        QCOMPARE(editor.SelBold(), std::optional<bool>(true));
        testsupport::select(editor, 5, 8);
        QCOMPARE(editor.SelFontSize(), std::optional<double>(20.0));
        // SelColor holds blue in its high byte, so the HTML colour #0000ff reads as 0xFF0000.
        QCOMPARE(editor.SelColor(), std::optional<quint32>(0xFF0000));
    }

    void dataUrlPicturesAreKeptWithinLimits_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("kept");
        QTest::newRow("PNG") << dataUrl(pngBytes(patternImage(12, 9)), "image/png") << true;
        QTest::newRow("BMP header of 400 million pixels")
            << dataUrl(bmpHeaderOnly(20000, 20000), "image/bmp") << false;
        QTest::newRow("not a picture") << dataUrl("<svg/>", "image/svg+xml") << false;
        // %%% is not base64 at all.
        QTest::newRow("damaged base64") << QStringLiteral("data:image/png;base64,%%%") << false;
    }

    void dataUrlPicturesAreKeptWithinLimits()
    {
        QFETCH(QString, url);
        QFETCH(bool, kept);
        RichTextBox editor;
        pasteHtml(editor, QStringLiteral("<p>a<img src=\"%1\">b</p>").arg(url));
        const QList<QImage> shown = pictures(*editor.document());
        QCOMPARE(shown.size(), kept ? 1 : 0);
        // Even a refused data URL must not stay behind as an image name.
        QVERIFY(!referencesOutside(*editor.document()));
        if (!kept)
            return;
        // Only the PNG row reaches here, so it is compared with a fresh 12 x 9 pattern.
        QCOMPARE(shown.constFirst().convertToFormat(QImage::Format_RGB32), patternImage(12, 9));
        QTextDocument reread;
        // The kept picture must also survive a save and reread.
        QVERIFY(rtf::read(rtf::write(*editor.document()), reread).ok);
        QCOMPARE(pictures(reread).size(), 1);
    }
};

QTEST_MAIN(tst_Paste)
#include "tst_paste.moc"
