// Inserting a picture through the real X clipboard and a real keystroke: the clipboard is
// read by another process (xclip), the document is saved as Rich Text Format through the
// Save command and opened again through Open.
#include "DialogFixture.h"
#include "DirListBox.h"
#include "DocumentPictures.h"
#include "FileListBox.h"
#include "PictureFolder.h"
#include "RichTextBox.h"
#include "frmInserirFigura.h"
#include "frmModelo.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QTextBlock>

using testsupport::pictures;

namespace {
// Handed to queueAccept with the path when the Save command runs; Open takes its own constant.
constexpr int saveRichTextPosition = 2;
constexpr int openRichTextPosition = 2;

// Waits for the process while handling events: the program owns the selection it answers.
QByteArray readClipboard(const QString &target)
{
    // xclip prints the clipboard's content in the requested target to its standard output. This
    // process owns the selection, so it must keep handling events while xclip waits for the
    // answer. A plain waitForFinished would leave the request unanswered until the timeout ran
    // out.
    QProcess xclip;
    xclip.start(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard"),
                                          QStringLiteral("-t"), target, QStringLiteral("-o")});
    // The wait is checked in 10 ms slices, for at most 10 seconds in all.
    const QDeadlineTimer deadline(10000);
    while (!xclip.waitForFinished(10) && !deadline.hasExpired() &&
           xclip.state() != QProcess::NotRunning)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // If xclip is still running at the deadline it is killed and reaped, and the caller gets empty
    // bytes. A non-zero exit also gives empty bytes, so the checks that follow fail instead of
    // parsing partial output.
    if (xclip.state() != QProcess::NotRunning) {
        xclip.kill();
        xclip.waitForFinished();
        return {};
    }
    return xclip.exitCode() == 0 ? xclip.readAllStandardOutput() : QByteArray();
}

// Compares the leftmost and the rightmost pixel of the middle row with red and blue, so a blank,
// grey or mirrored image fails. A null image is rejected before pixelColor is read.
bool redAndBlue(const QImage &image)
{
    return !image.isNull() &&
           PictureFolder::near(image.pixelColor(0, image.height() / 2), Qt::red) &&
           PictureFolder::near(image.pixelColor(image.width() - 1, image.height() / 2), Qt::blue);
}
} // namespace

// Runs only where a real X server and xclip exist; initTestCase skips the whole test otherwise.
class PictureX11Test : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void insertedPictureIsOnClipboardAndSurvivesSaving();
};

void PictureX11Test::initTestCase()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs a real X server (QT_QPA_PLATFORM=xcb and DISPLAY)");
    if (QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty())
        QSKIP("needs xclip");
}

void PictureX11Test::insertedPictureIsOnClipboardAndSurvivesSaving()
{
    // The clipboard and keystroke objects are declared before the fixture, so they are destroyed
    // after it; the fixture's services keep only raw pointers to them.
    PictureFolder folder;
    QVERIFY(folder.isValid());
    QtPictureClipboard clipboard;
    QtKeyStrokes keyStrokes;
    DialogFixture fixture;
    fixture.platform().services.pictureClipboard = &clipboard;
    fixture.platform().services.keyStrokes = &keyStrokes;
    frmEditor &frame = fixture.frame();
    // The window must be active for the keystroke to reach the editor.
    frame.show();
    frame.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&frame));
    RichTextBox *editor = fixture.editor();
    editor->setSelText(QStringLiteral("before after"));
    QTextCursor cursor = editor->textCursor();
    // Position 7 falls between "before " and "after", so the picture goes in there and removing
    // the object character gives "before after" back.
    cursor.setPosition(7);
    editor->setTextCursor(cursor);

    frame.mnuFigura_Click();
    auto *dialog = DialogFixture::openDialog<frmInserirFigura>();
    QVERIFY(dialog);
    dialog->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(dialog));
    auto *folders = dialog->findChild<DirListBox *>(QStringLiteral("dirPastas"));
    auto *files = dialog->findChild<FileListBox *>(QStringLiteral("filArquivos"));
    // Points the folder list at the picture folder, then clicks the single exact match in the file
    // list, as a user would.
    QVERIFY(folders->setPath(folder.pics()));
    const QList<QListWidgetItem *> entry = files->findItems("halves.bmp", Qt::MatchExactly);
    QCOMPARE(entry.size(), 1);
    QTest::mouseClick(files->viewport(), Qt::LeftButton, {},
                      files->visualItemRect(entry.first()).center());
    // The dialog's preview has already loaded the file at its own 40 x 30 pixels.
    QCOMPARE(dialog->picture().size(), QSize(40, 30));
    QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("cmdInserir")),
                      Qt::LeftButton);

    // The keystroke reaches the editor after the dialog has gone.
    QTRY_COMPARE(pictures(*editor->document()).size(), 1);
    // The picture must keep its own size and colours, and the text around it must be unchanged.
    QCOMPARE(pictures(*editor->document()).first().size.toSize(), QSize(40, 30));
    QVERIFY(redAndBlue(pictures(*editor->document()).first().image));
    QCOMPARE(editor->Text().remove(QChar::ObjectReplacementCharacter),
             QStringLiteral("before after"));
    // The dialog is gone and the main window takes input again.
    QVERIFY(DialogFixture::openDialog<frmInserirFigura>() == nullptr);
    QVERIFY(frame.isEnabled());

    // Another program finds the picture on the clipboard, at its own size.
    const QByteArray targets = readClipboard(QStringLiteral("TARGETS"));
    QVERIFY2(targets.contains("image/png") && targets.contains("image/bmp"), targets.constData());
    const QImage fromPng = QImage::fromData(readClipboard(QStringLiteral("image/png")), "PNG");
    QCOMPARE(fromPng.size(), QSize(40, 30));
    QVERIFY(redAndBlue(fromPng));

    // Saved as Rich Text Format and opened again: the picture at its size.
    const QString saved = QDir(folder.root()).filePath(QStringLiteral("with picture.rtf"));
    // The answer is queued before the menu command, so the file dialog that Save opens takes this
    // path and position.
    fixture.platform().fileDialog.queueAccept(saved, saveRichTextPosition);
    frame.mnuSalvar_Click();
    // Reads the saved file; a missing file gives empty bytes and the checks below fail.
    const QByteArray rtf = [&saved] {
        QFile file(saved);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    // \pngblip marks PNG data, and \picw and \pich give the picture's size in pixels.
    QVERIFY(rtf.contains("\\pngblip"));
    QVERIFY(rtf.contains("\\picw40") && rtf.contains("\\pich30"));

    fixture.platform().fileDialog.queueAccept(saved, openRichTextPosition);
    frame.mnuAbrir_Click();
    // Open shows the file in a new document window, not in the editor that saved it.
    frmModelo *reopened = frame.activeDocument();
    QVERIFY(reopened && reopened->rtbDocumento() != editor);
    const auto shown = pictures(*reopened->rtbDocumento()->document());
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().size.toSize(), QSize(40, 30));
    // The decoded image keeps its 40 x 30 pixels, as well as the size it is shown at.
    QCOMPARE(shown.first().image.size(), QSize(40, 30));
    QVERIFY(redAndBlue(shown.first().image));
    QCOMPARE(reopened->rtbDocumento()->Text().remove(QChar::ObjectReplacementCharacter),
             QStringLiteral("before after"));
}

QTEST_MAIN(PictureX11Test)
#include "tst_picture_x11.moc"
