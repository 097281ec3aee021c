// Open and Save through the main window, with scripted dialogs and message boxes, on real
// files: what is read and written, the captions, the status messages and the state the
// shared file dialog keeps between uses.
#include "FileTestSupport.h"

#include "CommonDialog.h"
#include "DocumentFile.h"
#include "ProgressiveLoad.h"

#include <QFileInfo>
#include <QtTest>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

namespace {
// Folder of the prepared input files, fixed at build time through TINORA_FIXTURES.
const QString fixtures = QStringLiteral(TINORA_FIXTURES "/files/");

// The type list the Open dialog must offer, in order.
const QStringList openTypes = {
    QStringLiteral("Active Server Pages (*.asp)"), QStringLiteral("Rich Text format(*.rtf)"),
    QStringLiteral("Text format (*.txt)"),         QStringLiteral("Batch files (*.bat)"),
    QStringLiteral("Init files (*.ini)"),          QStringLiteral("All files (*.*)")};
// The type list Save must offer. Its positions are the ones saveWritesByType uses, counted from 1,
// and only position 2 writes rich text.
const QStringList saveTypes = {
    QStringLiteral("Active Server Pages (*.asp)"), QStringLiteral("Rich Text Format (*.rtf)"),
    QStringLiteral("Text (*.txt)"), QStringLiteral("Batch files (*.bat)"),
    QStringLiteral("Ini files (*.ini)")};
// The close prompt uses a list of its own, so the same position picks a different type here than
// in the Save list.
const QStringList closePromptTypes = {
    QStringLiteral("Rich Text Format (*.rtf)"), QStringLiteral("Text Files (*.txt)"),
    QStringLiteral("Batch Files (*.bat)"), QStringLiteral("INI Files (*.ini)")};

// The exact title and text of the message box that Save must show when writing fails.
const QString saveFailureTitle = QStringLiteral("Error while saving file");
const QString saveFailureText =
    QStringLiteral("Verify free space on disk and if file to save exists.");

// "Hello", a line break, and "World" in bold.
void writeSample(RichTextBox &editor)
{
    // The text goes in at the insertion point, and then Find selects "World" so that only it
    // becomes bold.
    editor.setSelText(QStringLiteral("Hello\nWorld"));
    QVERIFY(editor.Find(QStringLiteral("World")) >= 0);
    editor.setSelBold(true);
}
// What writeSample gives when saved as plain text: the bold is lost and only the characters are
// kept.
const QByteArray samplePlainBytes = QByteArrayLiteral("Hello\nWorld");

// More than the 64 KB scratch disk holds, in short lines that lay out quickly.
QString textLargerThanScratchDisk()
{
    // The text is 64 characters per line times 2048 lines, which is 131072 bytes of ASCII, twice
    // the 64k scratch disk, so a save there must run out of space.
    return QString(63, QLatin1Char('x')).append(QLatin1Char('\n')).repeated(2048);
}
} // namespace

// Every test drives the main window through its menu handlers. The scripted file dialog and
// message boxes take queued answers and record each request, and the tests read those records
// back.
class FileCommandsTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void openCancelledCreatesNothing();
    void openPlainText_data();
    void openPlainText();
    void openRichTextByContentNotByName();
    void openSameFileTwiceGivesTwoWindows();
    void openLargeFileTellsOnceRead();
    void openFailureLeavesNoWindow_data();
    void openFailureLeavesNoWindow();

    void saveWritesByType_data();
    void saveWritesByType();
    void saveCancelledEndsSilently();
    void saveAsksAnewEachTime();
    void saveReplacesExistingFileWithoutQuestion_data();
    void saveReplacesExistingFileWithoutQuestion();
    void saveWithNoDocumentDoesNothing();
    void saveFailureKeepsDocumentAndOldFile_data();
    void saveFailureKeepsDocumentAndOldFile();
    void closePromptFailureKeepsOldFile();

    void dialogStateCarriesAcrossUses();

private:
    // Every file a test writes goes in its own fresh temporary folder, so checks on folder entries
    // see only that test's files.
    QString path(const QString &name) const { return m_dir->filePath(name); }
    void saveTo(const QString &target, int filterIndex);

    // Created anew in init and dropped in cleanup, so no file outlives a test.
    std::unique_ptr<QTemporaryDir> m_dir;
    // A fresh main window for each test, holding only "Document 1".
    std::unique_ptr<Session> m_session;
};

// Each test needs a valid temporary folder and the starting state of a single "Document 1"; if
// either is missing, the test fails here.
void FileCommandsTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_session = std::make_unique<Session>();
    QCOMPARE(m_session->activeCaption(), QStringLiteral("Document 1"));
}

// The windows are torn down before the temporary folder is removed.
void FileCommandsTest::cleanup()
{
    m_session.reset();
    m_dir.reset();
}

// The answer must be queued before the click, because the scripted dialog takes it the moment Save
// asks. filterIndex is the position of the chosen type in the list.
void FileCommandsTest::saveTo(const QString &target, int filterIndex)
{
    m_session->platform.fileDialog.queueAccept(target, filterIndex);
    m_session->editor.mnuSalvar_Click();
}

// ---- Open ----

void FileCommandsTest::openCancelledCreatesNothing()
{
    // A cancelled Open still sets the failure status, but it creates no window and shows no
    // message box.
    Session &s = *m_session;
    s.platform.fileDialog.queueCancel();
    s.editor.mnuAbrir_Click();

    QCOMPARE(s.editor.documents().size(), 1);
    QCOMPARE(s.editor.statusMessage(), QStringLiteral("Unable to open the file"));
    QVERIFY(s.platform.messageBoxes.shown.isEmpty());
    const FileDialogRequest &request = s.platform.fileDialog.requests.constLast();
    QCOMPARE(request.mode, FileDialogRequest::Mode::Open);
    QCOMPARE(request.title, QStringLiteral("Open"));
    QCOMPARE(request.filters, openTypes);
}

// The Windows-1252 row expects the same wording with curly quotes, and CR LF reads as one break.
// The .rtf row holds plain text, so the extension alone must not make it rich text.
void FileCommandsTest::openPlainText_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("text");

    const QString accented = QString::fromUtf8("Olá, café — € 5\nsecond line\n");
    QTest::newRow("UTF-8") << "utf8.txt" << accented;
    QTest::newRow("UTF-8 with byte-order mark") << "utf8-bom.txt" << accented;
    // Not valid UTF-8; Windows line ends make one break each, not two.
    QTest::newRow("Windows-1252, CR LF")
        << "windows-1252.txt" << QString::fromUtf8("“Olá”, café — € 5\nsecond line\n");
    QTest::newRow("named .rtf, holding plain text")
        << "mentions-rtf.rtf"
        << QStringLiteral("Files in Rich Text Format start with {\\rtf1 and this one does not.\n");
}

// A FileName set beforehand is offered to the dialog as the proposed name, and it is emptied once
// the file has been read.
void FileCommandsTest::openPlainText()
{
    QFETCH(QString, fixture);
    QFETCH(QString, text);
    Session &s = *m_session;
    const QString file = fixtures + fixture;
    s.editor.cmmArquivo().FileName = QStringLiteral("offered-before.txt");
    s.platform.fileDialog.queueAccept(file, 0);
    s.editor.mnuAbrir_Click();

    QCOMPARE(s.platform.fileDialog.requests.constLast().fileName,
             QStringLiteral("offered-before.txt"));
    // The opened file gets a second window, and its caption is the full path.
    QCOMPARE(s.editor.documents().size(), 2);
    QCOMPARE(s.activeCaption(), file);
    RichTextBox *editor = s.activeEditor();
    QCOMPARE(editor->Text(), text);
    editor->selectAll();
    QCOMPARE(editor->SelBold(), std::optional<bool>(false));
    QCOMPARE(editor->SelFontName(), std::optional<QString>(QStringLiteral("Times New Roman")));
    QCOMPARE(s.editor.statusMessage(), QStringLiteral("File is open"));
    QVERIFY(s.editor.cmmArquivo().FileName.isEmpty());
    QVERIFY(s.platform.messageBoxes.shown.isEmpty());

    // An opened document takes no number: the next New continues from 1.
    s.editor.mnuNovo_Click();
    // Only New hands out numbers, so after "Document 1" the next New gives "Document 2".
    QCOMPARE(s.activeCaption(), QStringLiteral("Document 2"));
}

// The file is named .txt but begins as RTF, which isRtf confirms, so it must be read as rich text
// with its bold and colour.
void FileCommandsTest::openRichTextByContentNotByName()
{
    Session &s = *m_session;
    const QString file = fixtures + QStringLiteral("rich-text-named.txt");
    QVERIFY(rtf::isRtf(fileBytes(file)));
    s.platform.fileDialog.queueAccept(file, 0);
    s.editor.mnuAbrir_Click();
    QCOMPARE(s.activeCaption(), file);
    RichTextBox *editor = s.activeEditor();
    QVERIFY2(editor->Text().startsWith(QStringLiteral("Plain bold red")),
             qPrintable(editor->Text()));
    // Each Find selects its word, so the format read after it belongs to that word alone.
    QVERIFY(editor->Find(QStringLiteral("Plain"), 0) >= 0);
    QCOMPARE(editor->SelBold(), std::optional<bool>(false));
    QVERIFY(editor->Find(QStringLiteral("bold"), 0) >= 0);
    QCOMPARE(editor->SelBold(), std::optional<bool>(true));
    QVERIFY(editor->Find(QStringLiteral("red"), 0) >= 0);
    QCOMPARE(editor->SelColor(), std::optional<quint32>(0x0000FF));
}

// A large file is shown at once and read on; what could not be shown is told once all of
// it has been read.
void FileCommandsTest::openLargeFileTellsOnceRead()
{
    // The document is 300 small paragraphs and one picture, which the editor cannot show and must
    // report.
    Session &s = *m_session;
    QByteArray rtf = "{\\rtf1\\ansi ";
    for (int i = 0; i < 300; ++i)
        rtf += "\\pard Paragraph " + QByteArray::number(i) + "\\par\n";
    rtf += "{\\pict\\wmetafile8\\picwgoal100\\pichgoal100 0000}\\par}";
    const QString file = path(QStringLiteral("large.rtf"));
    QVERIFY(writeBytes(file, rtf));
    // ProgressiveLoad::sizes is shared by every load, so it is saved and put back. Lowering the
    // sizes makes even this small file load in 100-byte slices. They are restored right after the
    // click, so only the load already started uses them.
    const ProgressiveLoad::Sizes saved = ProgressiveLoad::sizes;
    ProgressiveLoad::sizes.minFileSize = 0;
    ProgressiveLoad::sizes.firstSlice = 100;
    ProgressiveLoad::sizes.slice = 100;
    s.platform.fileDialog.queueAccept(file, 0);
    s.editor.mnuAbrir_Click();
    ProgressiveLoad::sizes = saved;

    RichTextBox *editor = s.activeEditor();
    QCOMPARE(s.activeCaption(), file);
    // The window appears while reading goes on, and the notice waits until the last slice.
    // QTRY_COMPARE runs the event loop until the one message box appears, and by then loading has
    // stopped.
    QVERIFY(editor->isLoading());
    QVERIFY(s.platform.messageBoxes.shown.isEmpty());
    QTRY_COMPARE(s.platform.messageBoxes.shown.size(), 1);
    QVERIFY(!editor->isLoading());
    QCOMPARE(s.platform.messageBoxes.shown.constFirst().text, editor->LoadNotice());
    QVERIFY(editor->LoadNotice().startsWith(QStringLiteral("1 picture of the file")));
    // The picture shows as the object replacement character after the last paragraph.
    QVERIFY(editor->Text().endsWith(QStringLiteral("Paragraph 299\n\uFFFC")));

    // A window closed while its file is read: the reading stops with it.
    ProgressiveLoad::sizes.minFileSize = 0;
    // Only minFileSize is lowered this time, which is still enough to make the load progressive.
    s.platform.fileDialog.queueAccept(file, 0);
    s.editor.mnuAbrir_Click();
    ProgressiveLoad::sizes = saved;
    QVERIFY(s.activeEditor()->isLoading());
    // The close prompt is answered No, so the window closes without saving.
    s.platform.messageBoxes.queue({MessageAnswer::No});
    const int windows = s.editor.documents().size();
    s.editor.mnuFechar_Click();
    QTRY_COMPARE(s.editor.documents().size(), windows - 1);
    // The short wait gives a stopped load time to show its notice wrongly. The count stays 2: the
    // first notice and the close prompt.
    QTest::qWait(50);
    QCOMPARE(s.platform.messageBoxes.shown.size(), 2); // the notice before, the close prompt
}

void FileCommandsTest::openSameFileTwiceGivesTwoWindows()
{
    // Opening the same path twice gives two separate windows and editors, and the newer one is
    // active.
    Session &s = *m_session;
    const QString file = fixtures + QStringLiteral("utf8.txt");
    for (int i = 0; i < 2; ++i) {
        s.platform.fileDialog.queueAccept(file, 0);
        s.editor.mnuAbrir_Click();
    }
    const QList<frmModelo *> documents = s.editor.documents();
    QCOMPARE(documents.size(), 3);
    QCOMPARE(documents.at(1)->Caption(), file);
    QCOMPARE(documents.at(2)->Caption(), file);
    QVERIFY(documents.at(1)->rtbDocumento() != documents.at(2)->rtbDocumento());
    QCOMPARE(s.editor.activeDocument(), documents.at(2));
    // The counter stays 1 because opened files take no document number.
    QCOMPARE(s.editor.documentCommands().intContadorDeDocumentos(), qint16(1));
}

// The rows cover each way a file can fail to open: missing, a folder, a named pipe, no read
// permission, failing reads, and larger than documentfile::maxFileSize.
void FileCommandsTest::openFailureLeavesNoWindow_data()
{
    QTest::addColumn<QString>("kind");
    for (const char *kind :
         {"missing", "folder", "named pipe", "no permission", "read error", "too large"})
        QTest::newRow(kind) << QString::fromLatin1(kind);
}

// Each row must end the same way: the failure status, one message box naming the path, and no new
// window.
void FileCommandsTest::openFailureLeavesNoWindow()
{
    QFETCH(QString, kind);
    Session &s = *m_session;
    QString file = path(QStringLiteral("target.txt"));
    if (kind == QLatin1String("folder")) {
        file = m_dir->path();
    } else if (kind == QLatin1String("named pipe")) {
        // Reading would wait for a writer for ever.
        QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
    } else if (kind == QLatin1String("no permission")) {
        // Permissions do not stop root from reading, so this row is skipped there.
        if (::geteuid() == 0)
            QSKIP("root reads a file whatever its mode; the read-error row covers a refused read");
        QVERIFY(writeBytes(file, "secret"));
        // Leaving only WriteOwner means the file cannot be read.
        QVERIFY(QFile::setPermissions(file, QFileDevice::WriteOwner));
    } else if (kind == QLatin1String("read error")) {
        // Opens, but every read fails: its offset 0 is no mapped memory.
        file = QStringLiteral("/proc/self/mem");
    } else if (kind == QLatin1String("too large")) {
        QFile big(file);
        QVERIFY(big.open(QIODevice::WriteOnly));
        // Resizing without writing makes the file one byte over the limit.
        QVERIFY(big.resize(documentfile::maxFileSize + 1)); // sparse: no disk used
    }

    s.platform.fileDialog.queueAccept(file, 0);
    s.editor.mnuAbrir_Click();

    QCOMPARE(s.editor.statusMessage(), QStringLiteral("Unable to open the file"));
    QCOMPARE(s.platform.messageBoxes.shown.size(), 1);
    const QString message = s.platform.messageBoxes.shown.constFirst().text;
    // The message must name the path and say more than the path alone. Ten extra characters is the
    // least allowed.
    QVERIFY2(message.contains(file) && message.size() > file.size() + 10, qPrintable(message));
    QCOMPARE(s.editor.documents().size(), 1);
    QCOMPARE(s.activeCaption(), QStringLiteral("Document 1"));

    // The program goes on: the next Open works.
    s.platform.fileDialog.queueAccept(fixtures + QStringLiteral("utf8.txt"), 0);
    s.editor.mnuAbrir_Click();
    QCOMPARE(s.editor.statusMessage(), QStringLiteral("File is open"));
}

// ---- Save ----

void FileCommandsTest::saveWritesByType_data()
{
    // filterIndex is the position in saveTypes, counted from 1. Only 2 writes rich text; 1, 3, 4
    // and 5 write the same plain bytes.
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("filterIndex");
    QTest::addColumn<bool>("richText");

    // Extensions decide nothing: the type chosen does, and the name is kept as typed.
    QTest::newRow("1 Active Server Pages") << "page.asp" << 1 << false;
    QTest::newRow("2 Rich Text Format, no extension") << "letter" << 2 << true;
    QTest::newRow("3 Text, named .rtf") << "notes.rtf" << 3 << false;
    QTest::newRow("4 Batch files, no extension") << "run" << 4 << false;
    QTest::newRow("5 Ini files") << "setup.ini" << 5 << false;
}

// Whatever the type, a successful save keeps the name as typed, captions the window with it,
// clears FileName, shows no message box and leaves the text as it was.
void FileCommandsTest::saveWritesByType()
{
    QFETCH(QString, name);
    QFETCH(int, filterIndex);
    QFETCH(bool, richText);
    Session &s = *m_session;
    writeSample(*s.activeEditor());
    const QString text = s.activeEditor()->Text();

    saveTo(path(name), filterIndex);

    const FileDialogRequest &request = s.platform.fileDialog.requests.constLast();
    QCOMPARE(request.mode, FileDialogRequest::Mode::Save);
    QCOMPARE(request.title, QStringLiteral("Save"));
    QCOMPARE(request.filters, saveTypes);
    QCOMPARE(s.activeCaption(), path(name));
    QCOMPARE(s.editor.statusMessage(), richText ? QStringLiteral("File Save in Rich Text Format")
                                                : QStringLiteral("File Save in Text Format"));
    // The folder must hold only the saved file, so no temporary file is left behind.
    QCOMPARE(folderEntries(m_dir->path()), QStringList{name});
    QVERIFY(s.editor.cmmArquivo().FileName.isEmpty());
    QVERIFY(s.platform.messageBoxes.shown.isEmpty());
    QCOMPARE(s.activeEditor()->Text(), text);

    const QByteArray bytes = fileBytes(path(name));
    if (!richText) {
        QCOMPARE(bytes, samplePlainBytes);
        return;
    }
    // Rich text must begin with "{\rtf", hold the word and carry a bold control word.
    QVERIFY(bytes != samplePlainBytes);
    QVERIFY(bytes.startsWith("{\\rtf"));
    QVERIFY(bytes.contains("World"));
    QVERIFY(bytes.contains("\\b"));
}

// The status set at the start of Save stays after a cancel. Nothing is written, the caption is
// unchanged and FileName is still emptied.
void FileCommandsTest::saveCancelledEndsSilently()
{
    Session &s = *m_session;
    writeSample(*s.activeEditor());
    s.editor.cmmArquivo().FileName = path(QStringLiteral("offered.txt"));
    s.platform.fileDialog.queueCancel();
    s.editor.mnuSalvar_Click();

    QCOMPARE(s.editor.statusMessage(), QStringLiteral("Wait, saving file..."));
    QCOMPARE(s.activeCaption(), QStringLiteral("Document 1"));
    QVERIFY(folderEntries(m_dir->path()).isEmpty());
    QVERIFY(s.platform.messageBoxes.shown.isEmpty());
    QVERIFY(s.editor.cmmArquivo().FileName.isEmpty());
}

// The second save offers no file name, and it preselects position 3, the type chosen the first
// time.
void FileCommandsTest::saveAsksAnewEachTime()
{
    Session &s = *m_session;
    writeSample(*s.activeEditor());
    saveTo(path(QStringLiteral("first.txt")), 3);
    saveTo(path(QStringLiteral("second.txt")), 0); // the type left where it was

    const QList<FileDialogRequest> &requests = s.platform.fileDialog.requests;
    QCOMPARE(requests.size(), 2);
    QVERIFY(requests.at(1).fileName.isEmpty());
    QCOMPARE(requests.at(1).filterIndex, 3);
    QCOMPARE(s.activeCaption(), path(QStringLiteral("second.txt")));
    QCOMPARE(fileBytes(path(QStringLiteral("first.txt"))), samplePlainBytes);
    QCOMPARE(fileBytes(path(QStringLiteral("second.txt"))), samplePlainBytes);
}

void FileCommandsTest::saveReplacesExistingFileWithoutQuestion_data()
{
    QTest::addColumn<bool>("throughLink");
    QTest::newRow("the file itself") << false;
    QTest::newRow("a link to it") << true;
}

// Replacing an existing file must keep its mode and owner. When the target is a link, the link
// must stay a link while the file it points to gets the new bytes.
void FileCommandsTest::saveReplacesExistingFileWithoutQuestion()
{
    QFETCH(bool, throughLink);
    Session &s = *m_session;
    const QString existing = path(QStringLiteral("existing.txt"));
    // The old content is longer than the sample, so a match on exact bytes also shows the file was
    // cut to the new length.
    QVERIFY(writeBytes(existing, "an older and much longer content than the new one"));
    QCOMPARE(::chmod(QFile::encodeName(existing).constData(), 0640), 0);
    // As root, a file of another user stays that user's.
    const uid_t owner = ::geteuid() == 0 ? 65534 : ::geteuid();
    // chown with gid_t(-1) leaves the group unchanged.
    QCOMPARE(::chown(QFile::encodeName(existing).constData(), owner, gid_t(-1)), 0);
    QString target = existing;
    if (throughLink) {
        target = path(QStringLiteral("link.txt"));
        QVERIFY(QFile::link(existing, target));
    }
    writeSample(*s.activeEditor());

    saveTo(target, 3);

    QVERIFY(s.platform.messageBoxes.shown.isEmpty());
    QCOMPARE(fileBytes(existing), samplePlainBytes);
    struct stat status {};
    QCOMPARE(::stat(QFile::encodeName(existing).constData(), &status), 0);
    QCOMPARE(status.st_mode & 07777, mode_t(0640));
    QCOMPARE(status.st_uid, owner);
    QCOMPARE(QFileInfo(target).isSymLink(), throughLink);
    QCOMPARE(s.activeCaption(), target);
    // Two entries with the link, the link and the file; one without it. Either way, no leftover
    // temporary file.
    QCOMPARE(folderEntries(m_dir->path()).size(), throughLink ? 2 : 1);
}

// Closing the only window, answering No to its prompt, leaves no document. Save must then ask for
// no file, show nothing and keep the status.
void FileCommandsTest::saveWithNoDocumentDoesNothing()
{
    Session &s = *m_session;
    s.platform.messageBoxes.answers.enqueue(MessageAnswer::No);
    s.editor.mnuFechar_Click();
    QVERIFY(s.editor.documents().isEmpty());
    s.editor.setStatusMessage(QStringLiteral("before"));
    const qsizetype boxes = s.platform.messageBoxes.shown.size();

    s.platform.fileDialog.queueAccept(path(QStringLiteral("nothing.txt")), 3);
    s.editor.mnuSalvar_Click();

    QCOMPARE(s.editor.statusMessage(), QStringLiteral("before"));
    QVERIFY(s.platform.fileDialog.requests.isEmpty());
    QCOMPARE(s.platform.messageBoxes.shown.size(), boxes);
    QVERIFY(folderEntries(m_dir->path()).isEmpty());
}

// The rows cover each way writing can fail: a missing folder, a folder at the path, a read-only
// folder, a read-only file, and a full disk.
void FileCommandsTest::saveFailureKeepsDocumentAndOldFile_data()
{
    QTest::addColumn<QString>("kind");
    for (const char *kind : {"missing folder", "folder at the path", "read-only folder",
                             "read-only file", "full disk"})
        QTest::newRow(kind) << QString::fromLatin1(kind);
}

// Whatever the cause, the document, caption and folder contents stay as they were. An old file
// keeps its bytes, and where there was none, none appears.
void FileCommandsTest::saveFailureKeepsDocumentAndOldFile()
{
    QFETCH(QString, kind);
    Session &s = *m_session;
    const QByteArray oldBytes = QByteArrayLiteral("the old file, kept byte for byte\n");
    QString folder = m_dir->path();
    QString target = path(QStringLiteral("doc.txt"));
    bool hasOldFile = true;
    // Both are held in optionals so that they live to the end of the test, and only where a row
    // needs them.
    std::optional<ScratchDisk> disk;
    std::optional<ReadOnly> locked;

    if (kind == QLatin1String("missing folder")) {
        target = path(QStringLiteral("absent/doc.txt"));
        hasOldFile = false;
    } else if (kind == QLatin1String("folder at the path")) {
        QVERIFY(QDir(folder).mkdir(QStringLiteral("doc.txt")));
        hasOldFile = false;
    } else if (kind == QLatin1String("full disk")) {
        disk.emplace(QStringLiteral("64k"));
        if (!disk->mounted())
            QSKIP("cannot mount a small tmpfs here (needs root)");
        folder = disk->path();
        target = folder + QStringLiteral("/doc.txt");
    }
    // The old file is written before any lock is applied, otherwise this write would itself fail.
    if (hasOldFile)
        QVERIFY(writeBytes(target, oldBytes));
    if (kind == QLatin1String("read-only folder") || kind == QLatin1String("read-only file")) {
        locked.emplace(kind == QLatin1String("read-only folder") ? folder : target);
        if (!locked->applied())
            QSKIP("the file or folder cannot be made read-only here");
    }
    // Taken after all setup, so the later comparison shows only what Save left behind.
    const QStringList entriesBefore = folderEntries(folder);

    RichTextBox *editor = s.activeEditor();
    // The large text is needed only to fill the scratch disk, but every row uses it so all rows
    // save the same thing.
    editor->setSelText(textLargerThanScratchDisk());
    const QString text = editor->Text();
    saveTo(target, 3);

    QCOMPARE(s.platform.messageBoxes.shown.size(), 1);
    QCOMPARE(s.platform.messageBoxes.shown.constFirst().title, saveFailureTitle);
    QCOMPARE(s.platform.messageBoxes.shown.constFirst().text, saveFailureText);
    QCOMPARE(s.activeCaption(), QStringLiteral("Document 1"));
    QCOMPARE(editor->Text(), text);
    QCOMPARE(folderEntries(folder), entriesBefore); // no temporary file left behind
    if (hasOldFile)
        QCOMPARE(fileBytes(target), oldBytes);
    else
        QVERIFY(!QFileInfo(target).isFile());
}

// The save chosen from the close prompt fails on a full disk and shows its own message, with a \r
// inside, as the second box. The old file and the folder stay as they were.
void FileCommandsTest::closePromptFailureKeepsOldFile()
{
    Session &s = *m_session;
    ScratchDisk disk(QStringLiteral("64k"));
    if (!disk.mounted())
        QSKIP("cannot mount a small tmpfs here (needs root)");
    const QString target = disk.path() + QStringLiteral("/doc.txt");
    const QByteArray oldBytes = QByteArrayLiteral("kept\n");
    QVERIFY(writeBytes(target, oldBytes));
    s.activeEditor()->setSelText(textLargerThanScratchDisk());

    // Yes to the close prompt leads to the save dialog, which takes the path with type 2, "Text
    // Files" in the close prompt's list.
    s.platform.messageBoxes.answers.enqueue(MessageAnswer::Yes);
    s.platform.fileDialog.queueAccept(target, 2);
    s.editor.mnuFechar_Click();

    QCOMPARE(s.platform.messageBoxes.shown.size(), 2);
    QCOMPARE(
        s.platform.messageBoxes.shown.at(1).text,
        QStringLiteral("Unable to save file.\rVerify Disk Space or if exists document to save."));
    QCOMPARE(fileBytes(target), oldBytes);
    QCOMPARE(folderEntries(disk.path()), QStringList{QStringLiteral("doc.txt")});
}

// ---- the shared dialog ----

void FileCommandsTest::dialogStateCarriesAcrossUses()
{
    // One shared dialog state carries through Open, Save, the close prompt and Open again. Each
    // request is checked by its order, 0 to 3.
    Session &s = *m_session;
    ScriptedFileDialog &dialog = s.platform.fileDialog;
    writeSample(*s.activeEditor());

    // Open, type position 3 chosen, then cancelled.
    dialog.queueCancel(3);
    s.editor.mnuAbrir_Click();
    // The position chosen at the cancel, 3, is remembered even though nothing was opened.
    QCOMPARE(dialog.requests.at(0).filterIndex, 1); // the first use preselects the first type
    QVERIFY(dialog.requests.at(0).initialDir.isEmpty());
    QVERIFY(dialog.requests.at(0).fileName.isEmpty());

    // Save leaves the initial folder alone and preselects the position, not the type.
    s.editor.cmmArquivo().InitDir = QStringLiteral("/somewhere");
    dialog.queueCancel();
    s.editor.mnuSalvar_Click();
    QCOMPARE(dialog.requests.at(1).initialDir, QStringLiteral("/somewhere"));
    QCOMPARE(dialog.requests.at(1).filterIndex, 3);
    QCOMPARE(dialog.requests.at(1).filters, saveTypes);

    // The close prompt saves as "Text Files" (position 2) and keeps the name.
    const QString saved = path(QStringLiteral("from-prompt"));
    // The close prompt also preselects 3. The accepted position 2 writes plain text, and FileName
    // keeps the chosen path.
    s.platform.messageBoxes.answers.enqueue(MessageAnswer::Yes);
    dialog.queueAccept(saved, 2);
    s.editor.mnuFechar_Click();
    QCOMPARE(dialog.requests.at(2).title, QStringLiteral("Save"));
    QCOMPARE(dialog.requests.at(2).filters, closePromptTypes);
    QCOMPARE(dialog.requests.at(2).filterIndex, 3);
    QCOMPARE(dialog.requests.at(2).initialDir, QStringLiteral("/somewhere"));
    QCOMPARE(fileBytes(saved), samplePlainBytes);
    QCOMPARE(s.editor.cmmArquivo().FileName, saved);

    // Open offers that path; a cancel still opens nothing and empties the name.
    dialog.queueCancel();
    // The path remembered from the prompt is offered, along with position 2, while the initial
    // folder is empty. After the close, no window is left.
    s.editor.mnuAbrir_Click();
    QCOMPARE(dialog.requests.at(3).fileName, saved);
    QCOMPARE(dialog.requests.at(3).filterIndex, 2);
    QVERIFY(dialog.requests.at(3).initialDir.isEmpty());
    QCOMPARE(dialog.requests.at(3).title, QStringLiteral("Open"));
    QCOMPARE(s.editor.statusMessage(), QStringLiteral("Unable to open the file"));
    QVERIFY(s.editor.documents().isEmpty());
    QVERIFY(s.editor.cmmArquivo().FileName.isEmpty());
}

// QTEST_MAIN builds the application object that the windows and dialogs need, then runs every
// private slot as a test.
QTEST_MAIN(FileCommandsTest)
#include "tst_filecommands.moc"
