// The page loop and the editor's format-range through a scripted printer that records its
// calls, the Print command's failures, and the pages in a PDF file read back with poppler.

#include "FormatRange.h"
#include "Printer.h"
#include "RichTextBox.h"
#include "ScriptedPlatform.h"
#include "ScriptedPrinter.h"
#include "frmEditor.h"
#include "frmModelo.h"
#include "modImprimir.h"

#include <QAction>
#include <QImage>
#include <QMdiArea>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// Tests printing at three levels. modImprimir::ImprimirDocumento runs its page loop over a
// scripted printer, while RecordingPages logs each format-range call into the printer's record.
// The test compares that one interleaved sequence with expectedCalls(). Geometry rows check, in
// twips, the rectangles handed to format-range for chosen papers and resolutions. The form's Print
// command is run with scripted failures and must show one error box and leave the editor
// unchanged. Finally a real PDF is read back with poppler's tools to check words, margins,
// centring, indent and the image.
constexpr int lineLength = 10; // "Line 0001" and its paragraph break

// Lines are joined with single breaks, so n lines give 10n - 1 characters because the last line
// has no break. Numbers are zero-padded to four digits, so every line up to 9999 has the same
// length.
QString numberedLines(int count)
{
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines << QStringLiteral("Line %1").arg(i, 4, 10, QLatin1Char('0'));
    return lines.join(QLatin1Char('\n'));
}

// The editor as the page loop sees it, with every format-range call written into the
// printer's record.
class RecordingPages : public modImprimir::EditorPages {
public:
    // m_script is held by reference, so the script must outlive the recorder.
    RecordingPages(RichTextBox &editor, PrinterScript &script) : m_pages(editor), m_script(script)
    {
    }
    QString Text() const override { return m_pages.Text(); }
    int FormatRange(bool draw, const FORMATRANGE *range) override
    {
        // A null range is logged as the free call and kept out of ranges and returned, so those
        // two hold one entry per page.
        if (!range) {
            m_script.calls << QStringLiteral("FormatRange free");
            return m_pages.FormatRange(draw, range);
        }
        // The logged position is the range's first character; returned collects where the editor
        // says the next page starts.
        m_script.calls << QStringLiteral("FormatRange %1").arg(range->chrg.cpMin);
        ranges.push_back(*range);
        const int next = m_pages.FormatRange(draw, range);
        returned << next;
        return next;
    }

    std::vector<FORMATRANGE> ranges;
    QList<int> returned;

private:
    modImprimir::RichTextBoxPages m_pages;
    PrinterScript &m_script;
};

// What the printer's record must hold for a job of the given number of pages whose pages
// start at the given characters.
QStringList expectedCalls(const QList<int> &pageStarts)
{
    // The first page begins with one Print of a space, the scale mode and four device-context
    // reads. Each later page adds NewPage, another Print and two reads tagged with its number.
    // Example: starts {0, 470} give the opening six, then FormatRange 0, NewPage, Print ' ', hDC
    // 2, hDC 2, FormatRange 470, EndDoc and FormatRange free.
    QStringList calls{"Print ' '", "ScaleMode 1", "hDC 1", "hDC 1", "hDC 1", "hDC 1"};
    for (int page = 1; page <= pageStarts.size(); ++page) {
        if (page > 1) {
            const QString dc = QStringLiteral("hDC %1").arg(page);
            calls << "NewPage"
                  << "Print ' '" << dc << dc;
        }
        calls << QStringLiteral("FormatRange %1").arg(pageStarts.at(page - 1));
    }
    calls << "EndDoc"
          << "FormatRange free";
    return calls;
}

bool hasPageLayout(const RichTextBox &editor)
{
    // findChildren searches recursively, so any QTextDocument parented anywhere under the editor's
    // document counts; the tests expect none after printing.
    return !editor.document()->findChildren<QTextDocument *>().isEmpty();
}

QString runTool(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    // Waits at most a minute and returns only standard output. A tool that fails or is missing
    // gives an empty string, which the callers' checks then reject.
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The horizontal extent of one word in PDF points, as pdftotext reports it.
struct Word {
    QString text;
    double xMin, xMax;
};

// The words of a PDF's page as pdftotext -bbox gives them.
QList<Word> wordsOfPage(const QString &pdf, int page)
{
    const QString html =
        runTool(QStringLiteral("pdftotext"),
                {QStringLiteral("-bbox"), QStringLiteral("-f"), QString::number(page),
                 QStringLiteral("-l"), QString::number(page), pdf, QStringLiteral("-")});
    // Captures xMin, xMax and the word's text, in that order; yMin is matched but thrown away. The
    // pattern is static, so it is compiled once.
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([0-9.]+)\" yMin=\"[0-9.]+\" xMax=\"([0-9.]+)\"[^>]*>([^<]*)</word>"));
    QList<Word> words;
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const auto match = it.next();
        words.append(
            {match.captured(3), match.captured(1).toDouble(), match.captured(2).toDouble()});
    }
    return words;
}

int pageCount(const QString &pdf)
{
    static const QRegularExpression pages(QStringLiteral("Pages:\\s+(\\d+)"));
    // With no "Pages:" line the capture is empty and converts to 0, which fails the at-least-three
    // check.
    return pages.match(runTool(QStringLiteral("pdfinfo"), {pdf})).captured(1).toInt();
}

} // namespace

// linesPerPage is private and not a slot, so QTest does not run it as a test.
class tst_Print : public QObject {
    Q_OBJECT

private:
    int linesPerPage();

private slots:
    void pageLoop_data();
    void pageLoop();
    void geometry_data();
    void geometry();
    void pageWithoutRoomEndsTheJob();
    void printCommandFailures_data();
    void printCommandFailures();
    void printingLeavesTheEditorAlone();
    void pdfHoldsThePagesAsTheDocumentIs();
};

// How many of the numbered lines the first page of the default scripted printer holds.
int tst_Print::linesPerPage()
{
    RichTextBox editor;
    editor.setPlainText(numberedLines(400));
    PagePicture page(600);
    QPainter painter(&page);
    FORMATRANGE range;
    // One painter serves both drawing and measuring, offset by the printable area's 150-pixel
    // border at 600 pixels per inch.
    range.hdc = range.hdcTarget = DeviceContext{&painter, QPoint(150, 150)};
    // These are the worked-example rectangles from geometry_data, so the count matches what the
    // page loop gives the first page.
    range.rc = RECT{1080, 1080, 10440, 14040};
    range.rcPage = RECT{0, 0, 11520, 15120};
    // draw is false, so this measures without painting, and the null call that follows ends the
    // measuring. The return is where the next page starts: for example, 470 would mean 47 whole
    // lines fit.
    const int next = editor.FormatRange(false, &range);
    editor.FormatRange(false, nullptr);
    return next / lineLength;
}

void tst_Print::pageLoop_data()
{
    const int perPage = linesPerPage();
    // The rows need a first page of more than 20 lines, so the one-line-more and three-page rows
    // differ clearly from one page.
    QVERIFY2(perPage > 20, "the page holds too few lines to test with");
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("pages");
    // Even an empty document prints one page.
    QTest::newRow("empty document") << 0 << 1;
    QTest::newRow("one page") << 5 << 1;
    // perPage lines fill the first page exactly; the last line has no break, so the text is one
    // character shorter than the page holds.
    QTest::newRow("text ends at a page's bottom") << perPage << 1;
    QTest::newRow("one line more") << perPage + 1 << 2;
    QTest::newRow("three pages") << 2 * perPage + perPage / 2 << 3;
}

void tst_Print::pageLoop()
{
    QFETCH(int, lines);
    QFETCH(int, pages);
    RichTextBox editor;
    editor.setPlainText(numberedLines(lines));
    ScriptedPrinterSource printers;
    auto printer = printers.defaultPrinter(QString());
    RecordingPages recorder(editor, printers.script);

    modImprimir::ImprimirDocumento(*printer, recorder, 1440, 1440, 1440, 1440);

    // Each page starts where the previous one's call said the next page starts.
    QList<int> starts{0};
    // The last returned value is the end of the text, not a page start, so it is left out.
    for (int i = 0; i + 1 < recorder.returned.size(); ++i)
        starts << recorder.returned.at(i);
    QCOMPARE(printers.script.calls, expectedCalls(starts));
    QCOMPARE(int(printers.script.pages.size()), pages);
    QCOMPARE(recorder.returned.size(), pages);
    // The final call must reach the text's end, which shows no characters were left unprinted.
    QCOMPARE(recorder.returned.last(), editor.Text().size());
    for (int page = 1; page < pages; ++page) // whole lines on every page
        QCOMPARE(starts.at(page) % lineLength, 0);
    QVERIFY(!hasPageLayout(editor));
    // An empty painted picture gives the size of a blank page. Each printed page must be larger
    // than that exactly when there is text.
    PagePicture blank(600);
    QPainter(&blank).end();
    for (const auto &picture : printers.script.pages)
        QCOMPARE(picture->size() > blank.size(), lines > 0);
}

void tst_Print::geometry_data()
{
    QTest::addColumn<int>("dpi");
    QTest::addColumn<QSize>("paper");
    QTest::addColumn<QRect>("printable");
    QTest::addColumn<QRect>("render"); // left, top, right, bottom as a QRect's corners
    // page is the printable area alone, in twips from its own top-left corner; for example, 4800
    // pixels at 600 per inch are 11520 twips.
    QTest::addColumn<QRect>("page");
    // Letter paper, 150-pixel border at 600 pixels per inch: 360 twips.
    QTest::newRow("worked example") << 600 << QSize(5100, 6600) << QRect(150, 150, 4800, 6300)
                                    << QRect(QPoint(1080, 1080), QPoint(10440, 14040))
                                    << QRect(QPoint(0, 0), QPoint(11520, 15120));
    // 750 pixels is 1800 twips: more than the margin, and the edge is passed on as it is.
    QTest::newRow("border wider than an inch")
        << 600 << QSize(5100, 6600) << QRect(750, 750, 3600, 5100)
        << QRect(QPoint(-360, -360), QPoint(9000, 12600))
        << QRect(QPoint(0, 0), QPoint(8640, 12240));
    // At 576 pixels per inch a pixel is 2.5 twips: offsets of 2.5 and 7.5 twips become 2
    // and 8, halves going to the even neighbour.
    QTest::newRow("halves to even") << 576 << QSize(4896, 6336) << QRect(1, 3, 4894, 6330)
                                    << QRect(QPoint(1438, 1432), QPoint(10798, 14392))
                                    << QRect(QPoint(0, 0), QPoint(12235, 15825));
}

void tst_Print::geometry()
{
    QFETCH(int, dpi);
    QFETCH(QSize, paper);
    QFETCH(QRect, printable);
    QFETCH(QRect, render);
    QFETCH(QRect, page);
    RichTextBox editor;
    editor.setPlainText(QStringLiteral("One line"));
    ScriptedPrinterSource printers;
    printers.script.dpi = dpi;
    printers.script.paper = paper;
    printers.script.printable = printable;
    auto printer = printers.defaultPrinter(QString());
    RecordingPages recorder(editor, printers.script);

    modImprimir::ImprimirDocumento(*printer, recorder, 1440, 1440, 1440, 1440);

    // One short line fits on one page, so exactly one non-null range is recorded.
    QCOMPARE(recorder.ranges.size(), size_t(1));
    const FORMATRANGE &range = recorder.ranges.front();
    QCOMPARE(QRect(QPoint(range.rc.left, range.rc.top), QPoint(range.rc.right, range.rc.bottom)),
             render);
    QCOMPARE(QRect(QPoint(range.rcPage.left, range.rcPage.top),
                   QPoint(range.rcPage.right, range.rcPage.bottom)),
             page);
    // The test expects cpMax of -1 and a single device context, with a painter, serving as both
    // target and drawing surface.
    QCOMPARE(range.chrg.cpMax, -1);
    QVERIFY(range.hdc.painter && range.hdc == range.hdcTarget);
}

void tst_Print::pageWithoutRoomEndsTheJob()
{
    RichTextBox editor;
    editor.setPlainText(numberedLines(3));
    ScriptedPrinterSource printers;
    auto printer = printers.defaultPrinter(QString());
    RecordingPages recorder(editor, printers.script);

    // Top and bottom margins that leave no height: no page could ever hold a line.
    QVERIFY_THROWS_EXCEPTION(
        PrintError, modImprimir::ImprimirDocumento(*printer, recorder, 1440, 8000, 1440, 8000));
    // Margins of 8000 twips top and bottom add up to 16000, more than the 15840 of the default
    // 11-inch paper. The only format-range call returns 0, so no progress was made from the start,
    // and no second page is begun.
    QCOMPARE(recorder.returned, QList<int>{0});
    QVERIFY(!printers.script.calls.contains("NewPage"));
}

void tst_Print::printCommandFailures_data()
{
    QTest::addColumn<bool>("document");
    QTest::addColumn<bool>("installed");
    QTest::addColumn<QString>("failingCall");
    QTest::addColumn<int>("failingTime");
    QTest::addColumn<bool>("jobKilled");
    // failingCall and failingTime go to the scripted printer to set which of its calls fails.
    // KillDoc is expected only in the rows where a job was begun.
    QTest::newRow("no document") << false << true << QString() << 1 << false;
    QTest::newRow("no printer") << true << false << QString() << 1 << false;
    QTest::newRow("job refused") << true << true << "Print" << 1 << true;
    QTest::newRow("second page refused") << true << true << "NewPage" << 1 << true;
    QTest::newRow("end of job refused") << true << true << "EndDoc" << 1 << true;
}

void tst_Print::printCommandFailures()
{
    QFETCH(bool, document);
    QFETCH(bool, installed);
    QFETCH(QString, failingCall);
    QFETCH(int, failingTime);
    QFETCH(bool, jobKilled);
    ScriptedPlatform platform;
    ScriptedPrinterSource printers;
    printers.installed = installed;
    printers.script.failingCall = failingCall;
    printers.script.failingTime = failingTime;
    platform.services.printers = &printers;
    frmEditor frame(platform.services);
    frame.Form_Load();
    RichTextBox *editor = frame.activeDocument()->rtbDocumento();
    if (document)
        editor->setPlainText(numberedLines(200));
    else {
        platform.messageBoxes.queue({MessageAnswer::No}); // the close prompt: don't save
        frame.mdiArea()->closeAllSubWindows();
        // Closing finishes later, so QTRY_VERIFY waits for the list to empty. The close prompt is
        // then cleared so that only the print error box is counted.
        QTRY_VERIFY(frame.documents().isEmpty());
        platform.messageBoxes.shown.clear();
    }

    // The print error is expected to log a warning matching this pattern; ignoring it keeps the
    // test output free of it.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("printing failed")));
    frame.findChild<QAction *>(QStringLiteral("mnuImprimir"))->trigger();

    // Every kind of failure, from no document to a refused end of job, shows this same single box.
    QCOMPARE(platform.messageBoxes.shown.size(), 1);
    const MessageBoxRequest &box = platform.messageBoxes.shown.first();
    QCOMPARE(box.text, QStringLiteral("Check if Printer is off; Or without paper; Printer not "
                                      "installed; No opened document"));
    QCOMPARE(box.title, QStringLiteral("Print error "));
    QCOMPARE(box.buttons, MessageButtons::Ok);
    QCOMPARE(box.icon, MessageIcon::None);
    QCOMPARE(printers.script.calls.contains("KillDoc"), jobKilled);
    // Without a document or a printer, the printer is never called at all.
    if (!document || !installed)
        QVERIFY(printers.script.calls.isEmpty());
    // hasPageLayout must be false after a failed job, just as after a good one.
    if (document)
        QVERIFY(!hasPageLayout(*editor));
}

void tst_Print::printingLeavesTheEditorAlone()
{
    ScriptedPlatform platform;
    ScriptedPrinterSource printers;
    platform.services.printers = &printers;
    frmEditor frame(platform.services);
    frame.Form_Load();
    RichTextBox *editor = frame.activeDocument()->rtbDocumento();
    // 300 lines make the job run past one page. The zoom, right margin, selection, scroll position
    // and clean state are set up and then recorded for comparison afterwards.
    editor->setPlainText(numberedLines(300));
    editor->zoomIn(3);
    editor->setRightMargin(2000);
    QTextCursor cursor(editor->document());
    cursor.setPosition(1500);
    cursor.setPosition(1530, QTextCursor::KeepAnchor);
    editor->setTextCursor(cursor);
    editor->verticalScrollBar()->setValue(editor->verticalScrollBar()->maximum() / 2);
    editor->document()->setModified(false);
    const QString html = editor->toHtml();
    // An unchanged revision and no available undo show that printing made no edit the document
    // tracks.
    const int revision = editor->document()->revision();
    const int scroll = editor->verticalScrollBar()->value();
    const QFont font = editor->font();

    // Called directly rather than through the action; with a working printer no message box is
    // expected.
    frame.mnuImprimir_Click();

    QVERIFY(platform.messageBoxes.shown.isEmpty());
    QVERIFY(printers.script.pages.size() > 1);
    QCOMPARE(editor->toHtml(), html);
    QCOMPARE(editor->document()->revision(), revision);
    QVERIFY(!editor->document()->isModified());
    QVERIFY(!editor->document()->isUndoAvailable());
    QCOMPARE(editor->textCursor().selectionStart(), 1500);
    QCOMPARE(editor->textCursor().selectionEnd(), 1530);
    QCOMPARE(editor->verticalScrollBar()->value(), scroll);
    QCOMPARE(editor->font(), font);
    QCOMPARE(editor->RightMargin(), 2000);
}

void tst_Print::pdfHoldsThePagesAsTheDocumentIs()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("poppler-utils is not installed");
    // The checks below assume letter paper: 612 points wide, with margins of 72 points, one inch.
    qputenv("PAPERSIZE", "letter");
    QTemporaryDir dir;
    RichTextBox editor;
    // Wrapping on screen at one inch must not wrap the printed lines there.
    editor.setRightMargin(1440);
    QTextCursor cursor(editor.document());
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    cursor.setBlockFormat(centred);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    bold.setFontPointSize(16);
    cursor.insertText(QStringLiteral("Centred title"), bold);
    QTextBlockFormat indented;
    // 2 cm is 1134 twips. This converts it to the editor's pixels, and in the PDF it becomes 1134
    // / 20 = 56.7 points.
    indented.setLeftMargin(editor.logicalDpiX() * 1134.0 / 1440.0); // 2 cm
    cursor.insertBlock(indented, QTextCharFormat());
    cursor.insertText(QStringLiteral("Indented paragraph"));
    cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
    // A solid 96 × 48 image registered under a made-up URL, so the PDF should hold exactly one
    // image.
    QImage picture(96, 48, QImage::Format_RGB32);
    picture.fill(Qt::darkBlue);
    editor.document()->addResource(QTextDocument::ImageResource,
                                   QUrl(QStringLiteral("tinora-test:picture")), picture);
    QTextImageFormat image;
    image.setName(QStringLiteral("tinora-test:picture"));
    image.setWidth(picture.width());
    image.setHeight(picture.height());
    cursor.insertImage(image);
    QStringList words;
    for (int i = 1; i <= 150; ++i) {
        const QString paragraph =
            QStringLiteral(
                "Paragraph %1 runs on with words enough to fill a line that is wider "
                "than one inch by far, and goes on long enough to be wrapped onto a second line.")
                .arg(i);
        cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
        cursor.insertText(paragraph);
        // Split on spaces the way pdftotext's words are expected to come out, so a word broken or
        // joined at a line end fails the comparison.
        words << paragraph.split(QLatin1Char(' '));
    }
    const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
    QString error;
    QVERIFY2(modImprimir::printToPdf(editor, pdf, &error), qPrintable(error));

    const int pages = pageCount(pdf);
    QVERIFY2(pages >= 3, qPrintable(QStringLiteral("%1 pages").arg(pages)));
    QStringList printed;
    // Edges are measured from page 2 on, where only plain paragraphs sit; page 1 holds the centred
    // title and the indent.
    double leftEdge = 1e9;
    double rightEdge = 0;
    for (int page = 1; page <= pages; ++page) {
        const QList<Word> pageWords = wordsOfPage(pdf, page);
        QVERIFY(!pageWords.isEmpty());
        for (const Word &word : pageWords) {
            printed << word.text;
            if (page > 1) {
                leftEdge = std::min(leftEdge, word.xMin);
                rightEdge = std::max(rightEdge, word.xMax);
            }
        }
    }
    // Every word once, in order, across the page breaks.
    QCOMPARE(printed.mid(0, 4), (QStringList{"Centred", "title", "Indented", "paragraph"}));
    // The image adds no words, so after the first four the list is exactly the 150 paragraphs'
    // words.
    QCOMPARE(printed.mid(4), words);
    // One inch from the paper's left edge; lines as wide as the margins allow, never past them.
    QVERIFY2(std::abs(leftEdge - 72.0) < 0.5, qPrintable(QString::number(leftEdge)));
    // The widest line must end within 60 points of the right margin at 540, and never more than
    // half a point past it.
    QVERIFY2(rightEdge > 612.0 - 72.0 - 60.0 && rightEdge <= 612.0 - 72.0 + 0.5,
             qPrintable(QString::number(rightEdge)));
    const QList<Word> first = wordsOfPage(pdf, 1);
    // The midpoint of the title's two words must lie within a point of 306, half the paper's
    // width.
    QVERIFY2(std::abs((first.at(0).xMin + first.at(1).xMax) / 2 - 306.0) < 1.0, "title centred");
    QVERIFY2(std::abs(first.at(2).xMin - (72.0 + 1134.0 / 20.0)) < 0.5, "2 cm indent");
    const QString images = runTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
    // Counts the rows of pdfimages -list that are on page 1 with type image; there must be exactly
    // one.
    QCOMPARE(images.count(QRegularExpression(QStringLiteral("\\n\\s+1\\s+\\d+\\s+image"))), 1);
}

QTEST_MAIN(tst_Print)
#include "tst_print.moc"
