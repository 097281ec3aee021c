// Interoperability with independent word processors: LibreOffice writes RTF that we
// read, and reads RTF that we write; pandoc reads what we write. LibreOffice is slow to
// start, so each direction converts all its files in one call.

#include "EditorTestSupport.h"
#include "RichTextBox.h"
#include "RtfTestSupport.h"
#include "Units.h"
#include "rtf/Rtf.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>

using rtftest::Checks;

namespace {
// Exchanges documents between the rtf reader and writer and two outside converters, soffice and
// pandoc, found on the PATH; each test skips when its converter is absent. run() starts a
// converter and returns an empty string on success, or a message otherwise. libreOffice() builds
// the soffice command line, which writes each output into a given directory under the input's base
// name, and the tests read those files back with fileBytes(). Results are checked with
// rtftest::verify() on a RichTextBox, by searching HTML through tagged() or contains(), and by
// comparing table and list shapes from ourShape() and htmlShape() as describe() strings. All files
// live in the one temporary directory held by the test object.
constexpr int center = RichTextBox::AlignCenterCode;
constexpr int right = RichTextBox::AlignRightCode;
constexpr int justify = RichTextBox::AlignJustifyCode;
constexpr int left = RichTextBox::AlignLeftCode;
// Greek, Cyrillic, Chinese, Japanese, an emoji beyond U+FFFF and accented Latin, so text outside
// ASCII must survive each converter.
const QString scripts = QStringLiteral("Ελληνικά Русский 中文 日本語 😀 café naïve");

using testsupport::fileBytes;

void writeAll(const QString &path, const QByteArray &data)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(data);
}

// Runs a converter and returns its error output when it fails.
QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    // Five minutes. A program that fails to start also lands here, since waitForFinished() then
    // returns false.
    if (!process.waitForFinished(300000))
        return program + QStringLiteral(" did not finish");
    // A crash and a nonzero exit both count as failure. The message carries the program's standard
    // error, decoded in the local encoding.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return program + QStringLiteral(" failed: ") +
               QString::fromLocal8Bit(process.readAllStandardError());
    return {};
}

// True when the word appears inside the tag (other tags may come between).
bool tagged(const QString &html, const QString &tag, const QString &word)
{
    // For tag b and word boldword the pattern is <b>(?:(?!</b>).)*boldword: the opening tag, then
    // any text without the closing tag, then the word. DotMatchesEverything lets that span cross
    // lines. Only a bare <b> with no attributes matches.
    const QRegularExpression pattern(
        QStringLiteral("<%1>(?:(?!</%1>).)*%2").arg(tag, QRegularExpression::escape(word)),
        QRegularExpression::DotMatchesEverythingOption);
    return pattern.match(html).hasMatch();
}
} // namespace

class TestRtfInterop : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void readsWhatLibreOfficeWrites();
    void libreOfficeReadsWhatWeWrite();
    void pandocReadsWhatWeWrite();
    void tablesAndListsBothWays();

private:
    QString libreOffice(const QString &filter, const QString &outDir, const QStringList &files,
                        const QString &inFilter = {});
    QString writeOurSample();

    // Holds the soffice profile and every input and output file of the run.
    QTemporaryDir m_dir;
    // Empty when soffice is not on the PATH, and the tests that need it then skip.
    QString m_soffice;
};

void TestRtfInterop::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
}

QString TestRtfInterop::libreOffice(const QString &filter, const QString &outDir,
                                    const QStringList &files, const QString &inFilter)
{
    // The profile URL points inside the temporary directory, so soffice keeps its user settings
    // there.
    QStringList arguments{QStringLiteral("-env:UserInstallation=file://") +
                              m_dir.filePath(QStringLiteral("profile")),
                          QStringLiteral("--headless"), QStringLiteral("--norestore")};
    // When given, the input filter makes soffice read the file as that format, here HTML into a
    // Writer document.
    if (!inFilter.isEmpty())
        arguments << QStringLiteral("--infilter=") + inFilter;
    // One call converts every file in files. Each output keeps its input's base name, e.g.
    // ours.rtf with filter odt gives outDir/ours.odt.
    arguments << QStringLiteral("--convert-to") << filter << QStringLiteral("--outdir") << outDir
              << files;
    return run(m_soffice, arguments);
}

void TestRtfInterop::readsWhatLibreOfficeWrites()
{
    if (m_soffice.isEmpty())
        QSKIP("LibreOffice (soffice) is not installed");
    // Saved beside the HTML so that the relative src resolves.
    rtftest::testImage(80, 40).save(m_dir.filePath("picture.png"));
    const QByteArray html =
        "<html><head><meta charset=\"utf-8\"></head><body>\n"
        "<p style=\"text-align:center; margin-left:1in; margin-right:0.5in\"><b>bold</b> "
        "<i>italic</i> <u>under</u> <s>strike</s> <span style=\"font-family:'Liberation "
        "Sans'; font-size:14pt; color:#ff0000\">red14</span> <span style=\"font-family:"
        "'DejaVu Sans Mono'; font-size:10.5pt\">mono</span></p>\n"
        "<p style=\"text-align:right\">right " +
        scripts.toUtf8() +
        "</p>\n<p style=\"text-align:justify; text-indent:0.5in\">justified</p>\n"
        "<p style=\"text-align:left\">left <span style=\"background:#ffff00\">marked</span> "
        "<img src=\"picture.png\" width=\"80\" height=\"40\"></p>\n"
        "<table><tr><td>cell one</td><td>cell two</td></tr></table></body></html>\n";
    writeAll(m_dir.filePath("fromhtml.html"), html);
    const QString out = m_dir.filePath("lo-rtf");
    const QString failed = libreOffice("rtf", out, {m_dir.filePath("fromhtml.html")},
                                       QStringLiteral("HTML (StarWriter)"));
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    const QByteArray rtf = fileBytes(out + "/fromhtml.rtf");
    QVERIFY(rtf::isRtf(rtf));

    RichTextBox editor;
    const rtf::ReadResult result = rtf::read(rtf, *editor.document());
    QVERIFY2(result.ok, qPrintable(result.error));
    // Every paragraph's text must come through, including each script in the right-aligned one and
    // both table cells.
    const QString text = editor.Text();
    for (const QString &expected :
         {QStringLiteral("bold italic under strike red14 mono"), QStringLiteral("right ") + scripts,
          QStringLiteral("cell one"), QStringLiteral("cell two")})
        QVERIFY2(text.contains(expected), qPrintable(text));
    // Lengths are in twips, 1440 to the inch: margin-left 1in gives indent 1440, margin-right
    // 0.5in gives rightindent 720, and text-indent 0.5in gives firstindent 720. The red span is
    // checked as 0x0000FF, and the blue text of writeOurSample() is checked below as 0xFF0000.
    // "Русский" being not bold shows that the first paragraph's bold did not spread.
    const QString failure = rtftest::verify(editor, Checks{{"bold", "bold", true},
                                                           {"bold", "italic", false},
                                                           {"italic", "italic", true},
                                                           {"under", "underline", true},
                                                           {"strike", "strike", true},
                                                           {"red14", "font", "Liberation Sans"},
                                                           {"red14", "size", 14.0},
                                                           {"red14", "color", 0x0000FF},
                                                           {"mono", "font", "DejaVu Sans Mono"},
                                                           {"mono", "size", 10.5},
                                                           {"bold", "align", center},
                                                           {"bold", "indent", 1440},
                                                           {"bold", "rightindent", 720},
                                                           {"right", "align", right},
                                                           {"justified", "align", justify},
                                                           {"justified", "firstindent", 720},
                                                           {"left", "align", left},
                                                           {"marked", "background", "#ffff00"},
                                                           {"Русский", "bold", false}});
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    const auto pictures = rtftest::pictures(*editor.document());
    QCOMPARE(pictures.size(), 1);
    QCOMPARE(pictures[0].image.size(), QSize(80, 40));
    // The HTML's 80 pixels at 96 to the inch is 1200 twips. The picture's width is compared with
    // that length in our pixels, within 2 for rounding.
    QVERIFY(qAbs(pictures[0].size.width() - units::twipsToPixelsX(1200)) < 2);
}

namespace {
// A single font family, with a size in points that may be fractional, as 10.5.
QTextCharFormat charFormat(const QString &family, double size)
{
    QTextCharFormat format;
    format.setFontFamilies(QStringList{family});
    format.setFontPointSize(size);
    return format;
}

// Margins and the first-line indent are given in twips and stored in pixels. Reading them back
// yields the same twip numbers the checks use, e.g. 720 and 360 for the first paragraph.
QTextBlockFormat blockFormat(Qt::Alignment alignment, int leftTwips = 0, int rightTwips = 0,
                             int firstTwips = 0)
{
    QTextBlockFormat format;
    format.setAlignment(alignment);
    format.setLeftMargin(units::twipsToPixelsX(leftTwips));
    format.setRightMargin(units::twipsToPixelsX(rightTwips));
    format.setTextIndent(units::twipsToPixelsX(firstTwips));
    return format;
}
} // namespace

// A document with our formats, written by our writer.
QString TestRtfInterop::writeOurSample()
{
    QTextDocument document;
    // The default font matches none of the families or sizes set on the text, so a run that lost
    // its own font or size shows up in the checks.
    QFont font("Times New Roman");
    font.setPointSizeF(9.75);
    document.setDefaultFont(font);
    QTextCursor cursor(&document);
    // Four paragraphs: left-aligned with a 720-twip left indent and 360 first line; centred with
    // 1440 on the right; right-aligned holding the scripts; justified with a tab and the picture.
    cursor.setBlockFormat(blockFormat(Qt::AlignLeft, 720, 0, 360));
    QTextCharFormat format = charFormat("Liberation Serif", 12);
    cursor.insertText("plain ", format);
    // One format is carried along and changed between runs, each attribute turned off before the
    // next goes on, so each word after "plain" has exactly one of bold, italic, underline and
    // strike.
    format.setFontWeight(QFont::Bold);
    cursor.insertText("boldword", format);
    format.setFontWeight(QFont::Normal);
    format.setFontItalic(true);
    cursor.insertText(" italicword", format);
    format.setFontItalic(false);
    format.setFontUnderline(true);
    cursor.insertText(" underword", format);
    format.setFontUnderline(false);
    format.setFontStrikeOut(true);
    cursor.insertText(" strikeword", format);
    cursor.insertBlock(blockFormat(Qt::AlignHCenter, 0, 1440));
    QTextCharFormat sans = charFormat("Liberation Sans", 10.5);
    sans.setForeground(QColor(0, 0, 255));
    cursor.insertText("sanshalf", sans);
    QTextCharFormat mono = charFormat("Liberation Mono", 14);
    mono.setForeground(QColor(0, 128, 0));
    mono.setBackground(QColor(255, 255, 0));
    cursor.insertText(" monofourteen", mono);
    cursor.insertBlock(blockFormat(Qt::AlignRight));
    cursor.insertText(scripts, charFormat("DejaVu Sans", 12));
    cursor.insertBlock(blockFormat(Qt::AlignJustify));
    cursor.insertText("justified text\tafter tab", charFormat("Liberation Serif", 12));
    // The 40×20 image is shown at 80×40, so a reader that took the size from the pixels instead of
    // the format would report half the size.
    document.addResource(QTextDocument::ImageResource, QUrl("sample:pic"),
                         rtftest::testImage(40, 20));
    QTextImageFormat image;
    image.setName("sample:pic");
    image.setWidth(80);
    image.setHeight(40);
    cursor.insertImage(image);

    const QString path = m_dir.filePath("ours.rtf");
    writeAll(path, rtf::write(document));
    return path;
}

void TestRtfInterop::libreOfficeReadsWhatWeWrite()
{
    if (m_soffice.isEmpty())
        QSKIP("LibreOffice (soffice) is not installed");
    const QString ours = writeOurSample();
    const QString out = m_dir.filePath("lo-from-ours");
    // Three separate soffice calls into one directory, producing ours.txt, ours.html and ours.odt.
    for (const QString &filter :
         {QStringLiteral("txt:Text (encoded):UTF8"), QStringLiteral("html:HTML (StarWriter)"),
          QStringLiteral("odt")}) {
        const QString failed = libreOffice(filter, out, {ours});
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
    }

    // The text, exactly.
    QString text = QString::fromUtf8(fileBytes(out + "/ours.txt"));
    // The text output may start with a byte order mark, U+FEFF, which would break the comparison.
    text.remove(QChar(0xFEFF));
    // Each paragraph becomes a line, and the tab survives as a tab.
    QCOMPARE(text.trimmed(), QStringLiteral("plain boldword italicword underword strikeword\n"
                                            "sanshalf monofourteen\n") +
                                 scripts + QStringLiteral("\njustified text\tafter tab"));

    // The formats, as LibreOffice's own HTML shows them (its HTML rounds 10.5 pt to 10 pt;
    // the half point is checked through the ODT below).
    const QString html = QString::fromUtf8(fileBytes(out + "/ours.html"));
    // Runs of whitespace, line breaks included, become one space, so words and tags split across
    // lines can still be matched.
    const QString flat = QString(html).replace(QRegularExpression("\\s+"), " ");
    for (const auto &[tag, word] : {std::pair{"b", "boldword"},
                                    {"i", "italicword"},
                                    {"u", "underword"},
                                    {"strike", "strikeword"}})
        QVERIFY2(tagged(flat, tag, word), qPrintable(QString(word) + " not in " + tag));
    // italicword must not be inside a <b>, so the bold ended after boldword.
    QVERIFY(!tagged(flat, "b", "italicword"));
    for (const QString &expected :
         {QStringLiteral("Liberation Sans"), QStringLiteral("Liberation Mono"),
          QStringLiteral("DejaVu Sans"), QStringLiteral("#0000ff"), QStringLiteral("#008000"),
          QStringLiteral("#ffff00"), QStringLiteral("font-size: 14pt"), QStringLiteral("<img")})
        QVERIFY2(flat.contains(expected, Qt::CaseInsensitive),
                 qPrintable(expected + " not in " + flat));

    // Alignments, indents and the picture's size, from the ODT LibreOffice made: convert it
    // back to RTF and read that with our reader, which the test above checks against
    // LibreOffice's own output.
    const QString back = m_dir.filePath("lo-back");
    // Only the ODT is converted back. The RTF it gives is read with our reader and checked against
    // the twips, sizes and colours writeOurSample() set.
    const QString failed = libreOffice("rtf", back, {out + "/ours.odt"});
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    RichTextBox editor;
    QVERIFY(rtf::read(fileBytes(back + "/ours.rtf"), *editor.document()).ok);
    const QString failure =
        rtftest::verify(editor, Checks{{"plain", "align", left},
                                       {"plain", "indent", 720},
                                       {"plain", "firstindent", 360},
                                       {"boldword", "bold", true},
                                       {"italicword", "italic", true},
                                       {"underword", "underline", true},
                                       {"strikeword", "strike", true},
                                       {"sanshalf", "align", center},
                                       {"sanshalf", "rightindent", 1440},
                                       {"sanshalf", "size", 10.5},
                                       {"sanshalf", "font", "Liberation Sans"},
                                       {"sanshalf", "color", 0xFF0000},
                                       {"monofourteen", "size", 14.0},
                                       {"monofourteen", "color", 0x008000},
                                       {"monofourteen", "background", "#ffff00"},
                                       {"Русский", "align", right},
                                       {"Русский", "font", "DejaVu Sans"},
                                       {"justified", "align", justify}});
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    const auto pictures = rtftest::pictures(*editor.document());
    QCOMPARE(pictures.size(), 1);
    // The picture's shown size, 80×40, must come back within 2 pixels.
    QVERIFY(qAbs(pictures[0].size.width() - 80) < 2);
    QVERIFY(qAbs(pictures[0].size.height() - 40) < 2);
}

void TestRtfInterop::pandocReadsWhatWeWrite()
{
    const QString pandoc = QStandardPaths::findExecutable(QStringLiteral("pandoc"));
    if (pandoc.isEmpty())
        QSKIP("pandoc is not installed");
    const QString ours = writeOurSample();
    const QString out = m_dir.filePath("pandoc.html");
    // Reads our RTF and writes HTML to out.
    const QString failed = run(pandoc, {"-f", "rtf", "-t", "html", "-o", out, ours});
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    // pandoc 2.17 does not join surrogate pairs, so the emoji is left out of the check.
    const QString html = QString::fromUtf8(fileBytes(out));
    // Each run keeps the leading space it was inserted with, so " italicword" sits inside <em> and
    // " strikeword" inside <del>. underword is matched only by its closing tag.
    for (const QString &expected :
         {QStringLiteral("<strong>boldword</strong>"), QStringLiteral("<em> italicword</em>"),
          QStringLiteral("underword</u>"), QStringLiteral("<del> strikeword</del>"),
          QStringLiteral("sanshalf"), QStringLiteral("Ελληνικά Русский 中文 日本語 "),
          QStringLiteral(" café naïve"), QStringLiteral("<img")})
        QVERIFY2(html.contains(expected), qPrintable(expected + " not in " + html));
}

namespace {
// Tables in document order (an outer table before the ones nested in it), each as its
// rows' cell counts, e.g. "3,2,2"; then the number of list items.
struct Shape {
    // One describe() string per table, in document order.
    QStringList tables;
    // Blocks that belong to any list, at any level.
    int listItems = 0;
};

// Recurses through every child frame, not only tables, so tables inside cells are found too. A
// cell counts only where cellAt() returns it at its own row and column, so a merged cell counts
// once, in its first row and column. For example, a row with one cell spanning two columns and one
// more cell gives 2. Each table is paired with its first position so the caller can sort the
// tables.
void tableShapes(const QTextFrame *frame, QList<std::pair<int, QString>> &tables)
{
    for (const QTextFrame *child : frame->childFrames()) {
        if (const auto *table = qobject_cast<const QTextTable *>(child)) {
            QStringList rows;
            for (int row = 0; row < table->rows(); ++row) {
                int cells = 0;
                for (int column = 0; column < table->columns(); ++column) {
                    const QTextTableCell cell = table->cellAt(row, column);
                    cells += cell.column() == column && cell.row() == row ? 1 : 0;
                }
                rows.append(QString::number(cells));
            }
            tables.append({table->firstPosition(), rows.join(',')});
        }
        tableShapes(child, tables);
    }
}

Shape ourShape(const QTextDocument &document)
{
    Shape shape;
    QList<std::pair<int, QString>> tables;
    tableShapes(document.rootFrame(), tables);
    // Pairs sort by position first, so an outer table comes before the tables nested in it, the
    // same order htmlShape() gives.
    std::sort(tables.begin(), tables.end());
    for (const auto &table : std::as_const(tables))
        shape.tables.append(table.second);
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        shape.listItems += block.textList() ? 1 : 0;
    return shape;
}

// The same from HTML: cells are counted per <tr>; rows whose cells all lie under
// another row's cells (a row-spanning cell) count as rows of their table.
Shape htmlShape(const QString &html)
{
    Shape shape;
    // The \b stops names that merely begin with a listed tag, such as <thead> or <tbody>, from
    // matching.
    const QRegularExpression tags(QStringLiteral("<(/?)(table|tr|td|th|li)\\b"),
                                  QRegularExpression::CaseInsensitiveOption);
    QList<qsizetype> open;  // indices into shape.tables of the open tables
    QList<QList<int>> rows; // per open table, its rows' cell counts
    auto it = tags.globalMatch(html);
    while (it.hasNext()) {
        const auto match = it.next();
        const bool closing = !match.captured(1).isEmpty();
        const QString tag = match.captured(2).toLower();
        // Only opening tags count, one per <li>.
        if (tag == u"li" && !closing) {
            ++shape.listItems;
        } else if (tag == u"table" && !closing) {
            // A table's slot is taken when it opens, so a nested table follows its outer one in
            // shape.tables even though it closes first.
            open.append(shape.tables.size());
            shape.tables.append(QString());
            rows.append(QList<int>());
        } else if (tag == u"table" && !open.isEmpty()) {
            QStringList counts;
            for (const int cells : std::as_const(rows.last()))
                counts.append(QString::number(cells));
            shape.tables[open.takeLast()] = counts.join(',');
            rows.removeLast();
        } else if (tag == u"tr" && !closing && !rows.isEmpty()) {
            rows.last().append(0);
        } else if ((tag == u"td" || tag == u"th") && !closing && !rows.isEmpty() &&
                   !rows.last().isEmpty()) {
            ++rows.last().last();
        }
    }
    return shape;
}

QString describe(const Shape &shape)
{
    // For structureSample this is "3,2,2 | 2; 7 list items".
    return shape.tables.join(QLatin1String(" | ")) +
           QStringLiteral("; %1 list items").arg(shape.listItems);
}

// A table cell holding a nested table.
const QByteArray nestedCell =
    R"(\pard\intbl\itap2 n1\nestcell n2\nestcell{\*\nesttableprops\trowd\cellx700\cellx1400\nestrow})"
    R"({\nonesttables\par}\pard\intbl\cell)";

// Tables (merged across and down, nested, rows of different cells) and lists at three
// levels, bullets and numbers.
const QByteArray structureSample =
    R"({\rtf1{\*\listtable{\list{\listlevel\levelnfc23{\leveltext\'01\u8226 ?;}})"
    R"({\listlevel\levelnfc23{\leveltext\'01\u9702 ?;}}{\listlevel\levelnfc23)"
    R"({\leveltext\'01\u9642 ?;}}\listid1}{\list{\listlevel\levelnfc0{\leveltext\'02\'00.;}})"
    R"({\listlevel\levelnfc4{\leveltext\'02\'01.;}}{\listlevel\levelnfc2{\leveltext\'02\'02.;}})"
    R"(\listid2}}{\*\listoverridetable{\listoverride\listid1\ls1}{\listoverride\listid2\ls2}})"
    R"(\pard Before\par)"
    R"(\trowd\clbrdrt\brdrs\brdrw10\cellx1500\cellx3000\cellx4500)"
    R"(\pard\intbl a1\cell b1\cell c1\cell\row)"
    R"(\trowd\clmgf\cellx1500\clmrg\cellx3000\clvmgf\cellx4500\pard\intbl wide\cell\cell tall\cell\row)"
    R"(\trowd\cellx1500\cellx3000\clvmrg\cellx4500\pard\intbl a3\cell)"
    R"(\pard\intbl\itap2 n1\nestcell n2\nestcell{\*\nesttableprops\trowd\cellx700\cellx1400\nestrow})"
    R"({\nonesttables\par}\pard\intbl\cell\cell\row)"
    R"(\pard Between\par)"
    R"(\pard\ls1\ilvl0 one\par\pard\ls1\ilvl1 two\par\pard\ls1\ilvl2 three\par)"
    R"(\pard\ls2\ilvl0 first\par\pard\ls2\ilvl1 sub\par\pard\ls2\ilvl2 subsub\par)"
    R"(\pard\ls2\ilvl0 second\par\pard After\par})";
} // namespace

// LibreOffice reads our tables and lists with the same rows, cells and items, and shows
// the same labels; we read what LibreOffice writes of them with the structure it sees.
void TestRtfInterop::tablesAndListsBothWays()
{
    if (m_soffice.isEmpty())
        QSKIP("LibreOffice (soffice) is not installed");
    QTextDocument ours;
    // Row one has three cells. Row two merges the first two across and starts a downward merge in
    // the third, leaving 2. Row three's third cell continues that merge, leaving a3 and the cell
    // holding the nested table, 2. The nested table is one row of two. The lists hold one, two,
    // three, first, sub, subsub and second: 7 items.
    QVERIFY(rtf::read(structureSample, ours).ok);
    const Shape expected = ourShape(ours);
    QCOMPARE(describe(expected), QStringLiteral("3,2,2 | 2; 7 list items"));
    const QString written = m_dir.filePath("structure.rtf");
    writeAll(written, rtf::write(ours));

    // LibreOffice keeps the document in its own form and writes it as RTF of its own. (Not
    // the nested table: LibreOffice 7.4 writes one \\cell too many after it, and reads its
    // own file back without it.)
    QTextDocument merged;
    // The nested table's cell is swapped for an empty cell, so merged is the same document without
    // the inner table.
    QVERIFY(rtf::read(QByteArray(structureSample).replace(nestedCell, "\\cell"), merged).ok);
    writeAll(m_dir.filePath("merged.rtf"), rtf::write(merged));
    const QString odt = m_dir.filePath("lo-structure-odt");
    // soffice reads our RTF into ODT and then writes that ODT as RTF, so lomerged.rtf comes from
    // soffice's own model of the document.
    QString failed = libreOffice("odt", odt, {m_dir.filePath("merged.rtf")});
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    const QString loRtf = m_dir.filePath("lo-structure");
    failed = libreOffice("rtf", loRtf, {odt + "/merged.odt"});
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    // The copy gets its own base name, which names its HTML in the shared output directory; the
    // loop below finds it by that name.
    const QStringList theirs{m_dir.filePath("lomerged.rtf")};
    QVERIFY(QFile::copy(loRtf + "/merged.rtf", theirs.constFirst()));

    const QString out = m_dir.filePath("lo-structure-html");
    // Our file and theirs go through a single call.
    failed = libreOffice("html:HTML (StarWriter)", out, QStringList{written} + theirs);
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    failed = libreOffice("txt:Text (encoded):UTF8", out, {written});
    QVERIFY2(failed.isEmpty(), qPrintable(failed));

    // Ours, as LibreOffice reads it.
    QCOMPARE(describe(htmlShape(QString::fromUtf8(fileBytes(out + "/structure.html")))),
             describe(expected));
    QString text = QString::fromUtf8(fileBytes(out + "/structure.txt"));
    text.remove(QChar(0xFEFF));
    // Each list item must appear in the text output as its label, a space and its text.
    for (QTextBlock block = ours.begin(); block.isValid(); block = block.next()) {
        const QTextList *list = block.textList();
        if (!list)
            continue;
        QString label = list->itemText(block);
        if (list->format().style() == QTextListFormat::ListDisc)
            label = QStringLiteral("\u2022");
        else if (list->format().style() == QTextListFormat::ListCircle)
            label = QStringLiteral("\u25E6");
        else if (list->format().style() == QTextListFormat::ListSquare)
            label = QStringLiteral("\u25AA");
        const QString line = label + ' ' + block.text();
        QVERIFY2(text.contains(line), qPrintable(line + " not in " + text));
    }

    // Theirs, as we read it.
    for (const QString &path : std::as_const(theirs)) {
        QTextDocument read;
        QVERIFY(rtf::read(fileBytes(path), read).ok);
        const QString html = out + "/" + QFileInfo(path).completeBaseName() + ".html";
        // Whatever structure soffice's HTML shows for its own RTF, our reader must find the same
        // in that RTF.
        QCOMPARE(describe(ourShape(read)), describe(htmlShape(QString::fromUtf8(fileBytes(html)))));
    }
}

QTEST_MAIN(TestRtfInterop)
#include "tst_rtf_interop.moc"
