// The Print command of the running program through the real print system: a scheduler
// with a PDF printer as the default printer, the pages read back with poppler's tools, and
// LibreOffice's PDF of the same file beside them.

#include "Printer.h"
#include "RichTextBox.h"
#include "ScriptedPlatform.h"
#include "frmEditor.h"
#include "frmModelo.h"
#include "modImprimir.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <pwd.h>
#include <unistd.h>

namespace {

// One word as pdftotext reports it: its text and the x coordinate of its left edge, in points from
// the page's left edge, which the margin checks compare against 72.
struct Word {
    QString text;
    double xMin;
};

// Runs a program to its end, waiting up to five minutes, and returns only what it wrote to
// standard output; when exitCode is given it gets the exit code, or -1 if the program crashed, so
// a crash is told apart from a failure code.
QString output(const QString &program, const QStringList &arguments, int *exitCode = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(300000);
    if (exitCode)
        *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return QString::fromUtf8(process.readAllStandardOutput());
}

int pageCount(const QString &pdf)
{
    // pdfinfo prints a "Pages:" line; when the tool fails or the line is missing the capture is
    // empty and toInt gives 0, so an unreadable PDF counts as having no pages.
    static const QRegularExpression pages(QStringLiteral("Pages:\\s+(\\d+)"));
    return pages.match(output(QStringLiteral("pdfinfo"), {pdf})).captured(1).toInt();
}

QList<Word> wordsOfPage(const QString &pdf, int page)
{
    // With -bbox, pdftotext writes an HTML page listing every word with its box; -f and -l set to
    // the same number limit it to that one page, and "-" sends it to standard output.
    const QString html =
        output(QStringLiteral("pdftotext"),
               {QStringLiteral("-bbox"), QStringLiteral("-f"), QString::number(page),
                QStringLiteral("-l"), QString::number(page), pdf, QStringLiteral("-")});
    // The pattern expects xMin to be the first attribute of each word element, as pdftotext writes
    // it, and takes the text between the tags as it stands.
    static const QRegularExpression word(
        QStringLiteral("<word xMin=\"([0-9.]+)\"[^>]*>([^<]*)</word>"));
    QList<Word> words;
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const auto match = it.next();
        words.append({match.captured(2), match.captured(1).toDouble()});
    }
    return words;
}

// Every page's words, page after page.
QList<QStringList> pagesOf(const QString &pdf)
{
    QList<QStringList> pages;
    // Pages are numbered from 1; with a page count of 0 the loop does not run and the result is
    // empty.
    for (int page = 1, count = pageCount(pdf); page <= count; ++page) {
        QStringList words;
        for (const Word &word : wordsOfPage(pdf, page))
            words << word.text;
        pages << words;
    }
    return pages;
}

// Flattens the pages into one word list, so two PDFs compare equal in text even when their page
// breaks differ.
QStringList joined(const QList<QStringList> &pages)
{
    QStringList all;
    for (const QStringList &page : pages)
        all << page;
    return all;
}

QString hex(const QByteArray &data)
{
    return QString::fromLatin1(data.toHex());
}

// A formatted document of three A4 pages with one-inch margins: a bold centred title, a
// paragraph indented 2 cm, a picture 2 by 1 inches, and plain paragraphs.
QByteArray formattedRtf()
{
    // A 200 by 100 pixel white image with a dark red block, encoded as PNG in memory and then
    // written in hex, the form an RTF pict group takes.
    QImage picture(200, 100, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter(&picture).fillRect(20, 20, 160, 60, Qt::darkRed);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");

    // Sizes are in twips, 20 to the point: 11906 by 16838 is A4, 1440 is one inch (72 points) for
    // every margin, \li1134 is 2 cm, and \picwgoal2880 with \pichgoal1440 shows the picture at 2
    // by 1 inches whatever its pixel size.
    QString rtf =
        QStringLiteral(
            "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}}"
            "\\paperw11906\\paperh16838\\margl1440\\margr1440\\margt1440\\margb1440\n"
            "\\pard\\qc\\b\\fs32 Quarterly Report\\b0\\fs24\\par\n"
            "\\pard\\li1134 This paragraph is indented two centimetres from the left margin and "
            "runs over more than one line so that every line of it shows the indent.\\par\n"
            "\\pard{\\pict\\pngblip\\picw200\\pich100\\picwgoal2880\\pichgoal1440 %1}\\par\n")
            .arg(hex(png));
    // Forty-two paragraphs of about three lines each, after the title, the indented paragraph and
    // the picture, are what carry the document onto a third page; the three-page check depends on
    // this count.
    for (int i = 1; i <= 42; ++i) {
        rtf += QStringLiteral("\\pard Section %1 explains the figures of the month in plain "
                              "words, with enough of them to fill three lines of the page "
                              "at twelve points, so that the document runs onto a third "
                              "page and its page breaks fall inside paragraphs.\\par\n")
                   .arg(i);
    }
    rtf += QStringLiteral("}");
    // Everything written is ASCII, so the Latin-1 conversion loses nothing.
    return rtf.toLatin1();
}

// Takes the home folder from the account database entry of the effective user rather than from
// HOME, falling back to Qt's home path only when there is no entry.
QString homeOfUser()
{
    const passwd *entry = getpwuid(geteuid());
    return entry ? QString::fromLocal8Bit(entry->pw_dir) : QDir::homePath();
}

} // namespace

class tst_PrintCups : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void printCommandPrintsThePages();

private:
    QString waitForPrintedFile(const QStringList &before);

    // Holds the scheduler's files, the RTF, the printed PDF and the comparison PDFs; all are
    // removed when the test object is destroyed.
    QTemporaryDir m_dir;
    // Set only after the start script succeeds, so cleanup stops the scheduler only when one was
    // started.
    bool m_printerReady = false;
};

void tst_PrintCups::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Skips the whole test, rather than failing it, when a tool the checks need is not installed.
    for (const char *tool : {"lpstat", "pdftotext", "pdfinfo"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            QSKIP(qPrintable(QStringLiteral("%1 is not installed").arg(QLatin1String(tool))));
    }
    int code = 0;
    // The printer script's path comes from the build; exit code 77 means the scheduler cannot run
    // on this machine and skips the test, while any other nonzero code fails it.
    output(QStringLiteral(TINORA_PRINTER_SCRIPT),
           {QStringLiteral("start"), m_dir.filePath(QStringLiteral("cups"))}, &code);
    if (code == 77)
        QSKIP("the print system cannot be set up here");
    QCOMPARE(code, 0);
    m_printerReady = true;
}

void tst_PrintCups::cleanupTestCase()
{
    if (m_printerReady)
        output(QStringLiteral(TINORA_PRINTER_SCRIPT),
               {QStringLiteral("stop"), m_dir.filePath(QStringLiteral("cups"))});
}

// The newest PDF the printer wrote once the queue is empty.
QString tst_PrintCups::waitForPrintedFile(const QStringList &before)
{
    const QDir out(homeOfUser() + QStringLiteral("/PDF"));
    QElapsedTimer timer;
    timer.start();
    // Starts at -1 so the first sight of a new file only records its size; the file is returned on
    // a later poll, once its size is nonzero and unchanged, so a file still being written is never
    // read.
    qint64 lastSize = -1;
    while (timer.elapsed() < 120000) {
        QTest::qWait(250);
        // lpstat -o prints nothing once no job is queued or printing; while a job remains, the
        // output folder is not looked at.
        if (!output(QStringLiteral("lpstat"), {QStringLiteral("-o")}).trimmed().isEmpty())
            continue;
        const QFileInfoList files =
            out.entryInfoList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Time);
        // QDir::Time sorts newest first; a file that was listed before printing began is not the
        // one this print made.
        if (files.isEmpty() || before.contains(files.first().absoluteFilePath()))
            continue;
        if (files.first().size() > 0 && files.first().size() == lastSize)
            return files.first().absoluteFilePath();
        lastSize = files.first().size();
    }
    return {};
}

void tst_PrintCups::printCommandPrintsThePages()
{
    const QString rtfPath = m_dir.filePath(QStringLiteral("report.rtf"));
    {
        QFile file(rtfPath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(formattedRtf());
    }
    const QDir out(homeOfUser() + QStringLiteral("/PDF"));
    QStringList before;
    // Lists the PDFs already in the output folder, so an older file is never taken for this print.
    for (const QFileInfo &file : out.entryInfoList({QStringLiteral("*.pdf")}, QDir::Files))
        before << file.absoluteFilePath();

    // The program as the user runs it, with the system's printers.
    ScriptedPlatform platform;
    // The system's real printers instead of scripted ones, so the Print command reaches the
    // scheduler's default PDF printer.
    QtPrinterSource printers;
    platform.services.printers = &printers;
    frmEditor frame(platform.services);
    frame.Form_Load();
    platform.fileDialog.queueAccept(rtfPath, 1);
    frame.mnuAbrir_Click();
    QCOMPARE(frame.activeDocument()->windowTitle(), rtfPath);
    RichTextBox *editor = frame.activeDocument()->rtbDocumento();
    // Ctrl+P is sent only once the window is active, so the key press reaches it as a user's
    // would.
    frame.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&frame));
    QTest::keyClick(editor, Qt::Key_P, Qt::ControlModifier);
    // Any message box means the print failed or asked something; its title becomes the failure
    // message.
    QVERIFY2(platform.messageBoxes.shown.isEmpty(),
             platform.messageBoxes.shown.isEmpty()
                 ? ""
                 : qPrintable(platform.messageBoxes.shown.first().title));

    const QString printed = waitForPrintedFile(before);
    QVERIFY2(!printed.isEmpty(), "the printer wrote no PDF");
    const QString kept = m_dir.filePath(QStringLiteral("printed.pdf"));
    QVERIFY(QFile::rename(printed, kept)); // the user's PDF folder stays as it was

    // Three pages holding every word of the document once, in order.
    const QList<QStringList> pages = pagesOf(kept);
    QCOMPARE(pages.size(), 3);
    // Builds the expected words from the editor's text; the picture stands in that text as an
    // object replacement character, which has no text in the PDF and so is removed.
    QStringList words =
        editor->Text().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    words.removeAll(QString(QChar::ObjectReplacementCharacter));
    // Comparing the flattened lists checks that every word appears exactly once and in order,
    // whatever the page breaks.
    QCOMPARE(joined(pages), words);

    // The same pages as the converter's PDF of the same document (one routine for both).
    const QString ours = m_dir.filePath(QStringLiteral("ours.pdf"));
    // Fixes the default paper to A4 through PAPERSIZE, so that both PDFs are laid out on the same
    // paper.
    qputenv("PAPERSIZE", "a4");
    QString error;
    QVERIFY2(modImprimir::printToPdf(*editor, ours, &error), qPrintable(error));
    // Compared page by page, not flattened, so the page breaks must fall at the same words.
    QCOMPARE(pagesOf(ours), pages);

    // Plain paragraphs start one inch (72 points) from the paper's left edge; the indented
    // one 2 cm further; the picture is on the page.
    const QList<Word> first = wordsOfPage(kept, 1);
    // Page 2 holds only plain paragraphs, so its smallest left edge is the left margin; starting
    // from 1e9, an empty page leaves the value there and the check fails.
    double left = 1e9;
    for (const Word &word : wordsOfPage(kept, 2))
        left = std::min(left, word.xMin);
    QVERIFY2(std::abs(left - 72.0) < 1.0, qPrintable(QString::number(left)));
    // Words 0 and 1 are the title, "Quarterly Report", so word 2 begins the indented paragraph;
    // its left edge should be 72 + 1134/20 = 72 + 56.7 = 128.7 points, within one point.
    QCOMPARE(first.at(2).text, QStringLiteral("This"));
    QVERIFY2(std::abs(first.at(2).xMin - (72.0 + 1134.0 / 20.0)) < 1.0,
             qPrintable(QString::number(first.at(2).xMin)));
    const QString images = output(QStringLiteral("pdfimages"), {QStringLiteral("-list"), kept});
    // pdfimages -list prints two header lines and then one line per image; with the final newline,
    // the split gives at least four pieces once one image is listed.
    QVERIFY2(images.split(QLatin1Char('\n')).size() >= 4, qPrintable(images)); // header + 1

    // LibreOffice's PDF of the same file: as many pages, give or take one, and the same text
    // in the same order.
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        QSKIP("LibreOffice (soffice) is not installed");
    int code = 0;
    // The profile is kept in the temporary folder, so the conversion neither uses nor changes the
    // user's LibreOffice profile; the PDF goes to lo under the input's base name, report.pdf.
    output(soffice,
           {QStringLiteral("-env:UserInstallation=file://") + m_dir.filePath("profile"),
            QStringLiteral("--headless"), QStringLiteral("--norestore"),
            QStringLiteral("--convert-to"), QStringLiteral("pdf"), QStringLiteral("--outdir"),
            m_dir.filePath(QStringLiteral("lo")), rtfPath},
           &code);
    QCOMPARE(code, 0);
    const QList<QStringList> theirs = pagesOf(m_dir.filePath(QStringLiteral("lo/report.pdf")));
    // LibreOffice lays out text with its own metrics, so its page count may differ by one; the
    // flattened words must still match exactly.
    QVERIFY2(
        std::abs(int(theirs.size()) - int(pages.size())) <= 1,
        qPrintable(QStringLiteral("%1 pages against %2").arg(theirs.size()).arg(pages.size())));
    QCOMPARE(joined(theirs), joined(pages));
}

QTEST_MAIN(tst_PrintCups)
#include "tst_print_cups.moc"
