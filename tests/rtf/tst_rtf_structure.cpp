// Document structure read from RTF and written back: tables (rows, cells, merged cells,
// nesting, cell and row properties) and the plain text and positions of tables.

#include "RichTextBox.h"
#include "RtfTestSupport.h"
#include "Units.h"
#include "rtf/Codepages.h"
#include "rtf/Rtf.h"
#include "rtf/RtfKeptGroups.h"

#include <QRegularExpression>
#include <QTest>
#include <QTextDocument>
#include <QTextTable>

namespace {
// Looks only at the root frame's direct children, so a table nested in a cell is never returned;
// gives nullptr when the document holds no table, which callers check with QVERIFY before using
// it.
QTextTable *firstTable(const QTextDocument &document)
{
    for (QTextFrame *frame : document.rootFrame()->childFrames()) {
        if (auto *table = qobject_cast<QTextTable *>(frame))
            return table;
    }
    return nullptr;
}

// What the font and colour words of a group kept as it was read name in the tables of the
// file it was read from: "f=Name/charset", "cf=#rrggbb"...
QStringList named(const QByteArray &group, const QTextDocument &document)
{
    // The reader stores the file's font and colour tables as a document property; without it,
    // value() gives a default-constructed KeptTables and every lookup below falls back to an empty
    // font or an invalid colour.
    const auto tables = document.property(rtf::keptTablesProperty).value<rtf::KeptTables>();
    // Captures the control word and its number, e.g. "\cf3" gives "cf" and "3"; words like
    // "\fcharset" or "\fi" do not match because a digit must follow the name directly.
    static const QRegularExpression words(R"(\\(f|cf|cb|highlight)(\d+))");
    QStringList names;
    for (const auto &match : words.globalMatch(QString::fromLatin1(group))) {
        const int number = match.captured(2).toInt();
        if (match.captured(1) == QLatin1String("f")) {
            // The font's name and the code page its text is read in.
            const rtf::KeptTables::Font font = tables.fonts.value(number);
            // A negative charset means the font named none, so the file's own code page applies;
            // otherwise the charset is mapped, with the file's code page passed along.
            const int codepage = font.charset < 0
                                     ? tables.codepage
                                     : rtf::codepageForCharset(font.charset, tables.codepage);
            names.append(QStringLiteral("f=%1/%2").arg(font.name).arg(codepage));
        } else {
            // An index outside the table, or the empty first entry of a colour table, gives an
            // invalid QColor and so "auto"; e.g. "\cf0" in the footnote yields "cf=auto".
            const QColor color = tables.colors.value(number);
            names.append(match.captured(1) + QLatin1Char('=') +
                         (color.isValid() ? color.name() : QStringLiteral("auto")));
        }
    }
    return names;
}

// QTextCursor::charFormat() reports the character just before the cursor, so position 5 in "Body1"
// reads the format of the note mark "1" at index 4; the const_cast is needed only because
// QTextCursor takes a non-const document, and the cursor only reads.
QByteArray footnoteOf(const QTextDocument &document, int position)
{
    QTextCursor cursor(const_cast<QTextDocument *>(&document));
    cursor.setPosition(position);
    return cursor.charFormat().property(rtf::footnoteProperty).toByteArray();
}

// Table measurements are compared in pixels after the same twips conversion the reader uses,
// rounded, so small conversion differences do not fail a comparison.
double pixels(int twips)
{
    return units::twipsToPixelsX(twips);
}
} // namespace

// Each private slot is a test that QTest runs in declaration order; a slot ending in _data
// supplies the rows its namesake is run with.
class TestRtfStructure : public QObject {
    Q_OBJECT

private slots:
    void reads_data();
    void reads();
    void tableProperties();
    void sharedCellBorders_data();
    void sharedCellBorders();
    void tableTextCountsEachCellEndOnce();
    void headersFootersAndInformationAreKept();
    void footnotesShowTheirNumberAndAreKept();
    void keptGroupsKeepTheirFontsAndColours();

private:
    // Reads the RTF into the given document, failing the test on a read error, and checks that
    // reading it slice by slice gives the same written result.
    void readInto(const QByteArray &rtf, QTextDocument &document);
};

void TestRtfStructure::readInto(const QByteArray &rtf, QTextDocument &document)
{
    // QVERIFY2 ends only this helper on failure, so the calling test goes on with whatever was
    // read; the failure is still recorded.
    const rtf::ReadResult result = rtf::read(rtf, document);
    QVERIFY2(result.ok, qPrintable(result.error));
    // Read in the smallest slices, as a large file is shown while it is read: the same.
    QTextDocument sliced;
    // Both documents must start from the same default font, or the written output could differ for
    // that reason alone.
    sliced.setDefaultFont(document.defaultFont());
    rtf::SlicedRead slices(rtf, sliced);
    // readSome() returns false once everything has been consumed; one unit per call exercises
    // every possible point where a read can be cut off.
    while (slices.readSome(1))
        ;
    slices.finish();
    // The two documents are compared through what the writer produces for them rather than through
    // their contents directly.
    QCOMPARE(rtf::write(sliced), rtf::write(document));
}

// In each structure string, brackets enclose a table, " | " separates cells, " / " separates rows,
// "\n" separates paragraphs, and "{CxR}" marks a cell spanning C columns and R rows.
void TestRtfStructure::reads_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("structure");

    // The second row's last cell has no \pard\intbl before "B2", yet "B2" and "more" both stay in
    // that cell as two paragraphs.
    QTest::newRow("table after a paragraph, rows and cells")
        << QByteArray(R"({\rtf1 before\par\trowd\cellx1000\cellx2000\pard\intbl A1\cell)"
                      R"(\pard\intbl B1\cell\row\trowd\cellx1000\cellx2000\pard\intbl A2\cell)"
                      R"( B2\par more\cell\row\pard after\par})")
        << "before\n[A1 | B1 / A2 | B2\nmore]\nafter";
    // The \trowd definition arrives only after both cells; the cells read before it still land in
    // a two-column row.
    QTest::newRow("table first in the document, row definition after the cells")
        << QByteArray(R"({\rtf1\pard\intbl a\cell b\cell\trowd\cellx1000\cellx2000\row})")
        << "[a | b]\n";
    // The text "b" has no \cell of its own, so \row has to end both the cell and the row.
    QTest::newRow("a row's last cell ended by \\row alone")
        << QByteArray(R"({\rtf1\trowd\cellx1000\cellx2000\pard\intbl a\cell b\row\pard x})")
        << "[a | b]\nx";
    // Paragraphs marked \itap2 form a table inside the outer first cell, which then holds "A", the
    // nested table and an empty paragraph after it; the \nonesttables group, which only holds text
    // for readers without nesting, adds no paragraph.
    QTest::newRow("nested table: \\nestcell read, the \\nonesttables fallback skipped")
        << QByteArray(R"({\rtf1\pard\intbl\itap1 A\par\pard\intbl\itap2 N1\nestcell N2\nestcell)"
                      R"({\*\nesttableprops\trowd\cellx500\cellx1000\nestrow}{\nonesttables\par})"
                      R"(\pard\intbl\itap1\cell B\cell\trowd\cellx2000\cellx3000\row\pard after})")
        << "[A\n[N1 | N2]\n | B]\nafter";
    // \clmgf starts a merge and \clmrg joins the next cell to it, so "ab" spans two columns and
    // the empty \cell of the joined cell adds no cell.
    QTest::newRow("cells merged across")
        << QByteArray(
               R"({\rtf1\trowd\clmgf\cellx1000\clmrg\cellx2000\cellx3000)"
               R"(\pard\intbl ab\cell\cell c\cell\row)"
               R"(\trowd\cellx1000\cellx2000\cellx3000\pard\intbl d\cell e\cell f\cell\row})")
        << "[ab{2x1} | c / d | e | f]\n";
    // \clvmgf starts a vertical merge and \clvmrg continues it in the row below, so "a" spans two
    // rows and the second row shows only "c".
    QTest::newRow("cells merged down")
        << QByteArray(R"({\rtf1\trowd\clvmgf\cellx1000\cellx2000\pard\intbl a\cell b\cell\row)"
                      R"(\trowd\clvmrg\cellx1000\cellx2000\pard\intbl\cell c\cell\row)"
                      R"(\trowd\cellx1000\cellx2000\pard\intbl d\cell e\cell\row})")
        << "[a{1x2} | b / c / d | e]\n";
    // The table takes three columns from the widest row; "b" ends at 2000 in a three-column table
    // and so spans two, and "f", ending at 3000, spans all three.
    QTest::newRow("rows with fewer cells keep them all, the last one spans")
        << QByteArray(R"({\rtf1\trowd\cellx1000\cellx2000\pard\intbl a\cell b\cell\row)"
                      R"(\trowd\cellx1000\cellx2000\cellx3000\pard\intbl c\cell d\cell e\cell\row)"
                      R"(\trowd\cellx3000\pard\intbl f\cell\row})")
        << "[a | b{2x1} / c | d | e / f{3x1}]\n";
    // The edges of all rows, 500, 1000, 2000 and 3000, give four columns: "a1" covers 0–1000 (2
    // columns), "wide" covers 0–2000 (3), "y" covers 500–2000 (2), and the third cell of the last
    // row continues "tall" downward.
    QTest::newRow("cells on a grid of all the rows' edges, merged across and down")
        << QByteArray(
               R"({\rtf1\trowd\cellx1000\cellx2000\cellx3000)"
               R"(\pard\intbl a1\cell b1\cell c1\cell\row)"
               R"(\trowd\cellx2000\clvmgf\cellx3000\pard\intbl wide\cell tall\cell\row)"
               R"(\trowd\cellx500\cellx2000\clvmrg\cellx3000\pard\intbl x\cell y\cell\cell\row})")
        << "[a1{2x1} | b1 | c1 / wide{3x1} | tall{1x2} / x | y{2x1}]\n";
    // A plain paragraph between two row sequences ends the first table, so two separate tables are
    // built.
    QTest::newRow("two tables apart")
        << QByteArray(R"({\rtf1\trowd\cellx1000\pard\intbl a\cell\row\pard between\par)"
                      R"(\trowd\cellx1000\pard\intbl b\cell\row})")
        << "[a]\nbetween\n[b]\n";

    // Three list definitions (ids 10, 20 and 30) reached through \ls1, \ls2 and \ls3 in the
    // override table; the rows below refer to them by those \ls numbers.
    const QByteArray listTable =
        R"({\*\listtable{\list\listtemplateid1{\listlevel\levelnfc23\levelstartat1)"
        R"({\leveltext\'01\u8226 ?;}{\levelnumbers;}\fi-360\li720}{\listlevel\levelnfc23)"
        R"({\leveltext\'01o;}{\levelnumbers;}}{\listlevel\levelnfc23{\leveltext\'01\'a7;}})"
        R"(\listid10}{\list{\listlevel\levelnfc0\levelstartat1{\leveltext\'02\'00.;})"
        R"({\levelnumbers\'01;}}{\listlevel\levelnfc4\levelstartat1{\leveltext\'03(\'01);}})"
        R"(\listid20}{\list{\listlevel\levelnfc0\levelstartat1{\leveltext\'02\'00.;}})"
        R"({\listlevel\levelnfc0\levelstartat1{\leveltext\'04\'00.\'01.;}}\listid30}})"
        R"({\*\listoverridetable{\listoverride\listid10\listoverridecount0\ls1})"
        R"({\listoverride\listid20\ls2}{\listoverride\listid30\ls3}})";
    // Each list paragraph shows its level counted from 1, then its label; the \listtext groups,
    // which spell the label as plain text, are dropped so no label appears twice, even when one
    // comes before its \pard.
    QTest::newRow("list table: bullets and numbers at three levels, own labels dropped")
        << QByteArray(
               R"({\rtf1)" + listTable +
               R"(\pard\ls1\ilvl0{\listtext\u8226\tab}one\par)"
               R"(\pard\ls1\ilvl1{\listtext o\tab}two\par)"
               R"({\listtext\'a7\tab}\pard\ls1\ilvl2 three\par)"
               R"(\pard\ls2{\listtext 1.\tab}first\par\pard\ls2\ilvl1{\listtext (a)\tab}sub\par)"
               R"(\pard\ls2\ilvl0{\listtext 2.\tab}second\par)"
               R"(\pard\ls2\ilvl1{\listtext (a)\tab}again\par\pard plain\par})")
        << QString::fromUtf8("1\u2022 one\n2\u2022 two\n3\u2022 three\n11. first\n2(a) sub\n"
                             "12. second\n2(a) again\nplain");
    // List 3's second level and the \ls99 that no override defines cannot be shown as list labels,
    // so their \listtext, tab included, stays in the paragraph as ordinary text.
    QTest::newRow("labels the toolkit cannot show are kept as text")
        << QByteArray(
               R"({\rtf1)" + listTable +
               R"(\pard\ls3{\listtext 1.\tab}top\par\pard\ls3\ilvl1{\listtext 1.1.\tab}multi)"
               R"(\par\pard\ls99{\listtext 7.\tab}no such list\par})")
        << QString::fromUtf8("11. top\n1.1.\tmulti\n7.\tno such list");
    // The older \pn paragraph numbering maps onto the same list levels; \pntext, like \listtext,
    // only repeats the label and is dropped.
    QTest::newRow("older paragraph numbers (\\pn)")
        << QByteArray(
               R"({\rtf1{\*\pn\pnlvlblt\pnf1\pnindent360{\pntxtb\'b7}}\fi-360\li720 bullet\par)"
               R"(\pard{\*\pn\pnlvlbody\pndec\pnstart1{\pntxta .}}num one\par)"
               R"(\pard{\pntext 2.\tab}{\*\pn\pnlvlbody\pndec\pnstart1{\pntxta .}}num two\par)"
               R"(\pard{\*\pn\pnlvl2\pnlcltr\pnstart1{\pntxta )}}letter\par})")
        << QString::fromUtf8("1\u2022 bullet\n11. num one\n12. num two\n2a) letter");
    // Without any list definition, the \listtext group is kept as text, and its inner \par still
    // splits it into separate paragraphs.
    QTest::newRow("\\par inside a list text ends the paragraph")
        << QByteArray(R"({\rtf1{\listtext 1.\tab Alpha\par 2.\tab Beta\par}Gamma\par})")
        << "1.\tAlpha\n2.\tBeta\nGamma";
}

// What the reader builds, and the same again after writing it and reading that.
void TestRtfStructure::reads()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, structure);

    QTextDocument document;
    readInto(rtf, document);
    // Checks the structure built from the original file.
    QCOMPARE(rtftest::structure(document), structure);
    const QByteArray written = rtf::write(document);
    QTextDocument again;
    // The written form must read back to the same structure.
    readInto(written, again);
    QCOMPARE(rtftest::structure(again), structure);
    // The writer's output may differ from the source, but writing it again must give the same
    // bytes, i.e. one round trip reaches a fixed point.
    QCOMPARE(rtf::write(again), written);
}

void TestRtfStructure::tableProperties()
{
    // Red is colour 1 and blue is colour 2. Cell edges are twips from \trleft500, so the widths
    // are 2500−500 = 2000 and 4500−2500 = 2000; only the first cell has a border, a background
    // pattern and middle alignment.
    const QByteArray rtf = R"({\rtf1{\colortbl;\red255\green0\blue0;\red0\green0\blue255;})"
                           R"(\trowd\trgaph100\trleft500\trqc)"
                           R"(\clbrdrt\brdrs\brdrw30\brdrcf1\clcbpat2\clvertalc\cellx2500)"
                           R"(\clvertalb\cellx4500\pard\intbl\qr{\b bold}\cell plain\cell\row})";
    // Pass 0 reads the source file and pass 1 reads the writer's output of it, so every property
    // must also survive a round trip.
    for (int pass = 0; pass < 2; ++pass) {
        QTextDocument document;
        readInto(pass == 0 ? rtf : [&] {
            QTextDocument first;
            rtf::read(rtf, first);
            return rtf::write(first);
        }(),
                 document);
        const QTextTable *table = firstTable(document);
        QVERIFY(table);
        const QTextTableFormat format = table->format();
        QCOMPARE(format.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        // The row's \trleft500 becomes the table's left margin.
        QCOMPARE(qRound(format.leftMargin()), qRound(pixels(500)));
        const QList<QTextLength> widths = format.columnWidthConstraints();
        QCOMPARE(widths.size(), 2);
        QCOMPARE(qRound(widths.at(0).rawValue()), qRound(pixels(2000)));
        QCOMPARE(qRound(widths.at(1).rawValue()), qRound(pixels(2000)));

        const QTextTableCellFormat first = table->cellAt(0, 0).format().toTableCellFormat();
        QCOMPARE(qRound(first.topBorder()), qRound(pixels(30)));
        QCOMPARE(first.topBorderBrush().color(), QColor(Qt::red));
        QCOMPARE(first.background().color(), QColor(Qt::blue));
        QCOMPARE(first.verticalAlignment(), QTextCharFormat::AlignMiddle);
        // Only a top border was given, so the other sides carry no border property at all rather
        // than a zero width.
        QVERIFY(!first.hasProperty(QTextFormat::TableCellLeftBorder));
        const QTextTableCellFormat second = table->cellAt(0, 1).format().toTableCellFormat();
        QCOMPARE(second.verticalAlignment(), QTextCharFormat::AlignBottom);
        // The second cell names no \clcbpat, so it gets no brush rather than a default colour.
        QCOMPARE(second.background().style(), Qt::NoBrush);

        // The first position of cell (0,0) carries the paragraph's \qr alignment; stepping over
        // one character lets charFormat() report the bold "b" before the cursor.
        QTextCursor bold = table->cellAt(0, 0).firstCursorPosition();
        QCOMPARE(bold.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
        bold.movePosition(QTextCursor::NextCharacter);
        QCOMPARE(bold.charFormat().fontWeight(), int(QFont::Bold));
    }
}

// Plain text separates cells by a tab and rows by a line end; each cell's end is one
// character, so positions found in the text are the editor's positions.
namespace {
// Each row's cell borders as RTF gives them: "t15/1 b15/1 | t15/1 ..." (side, width, colour).
QStringList rowBorders(const QByteArray &rtf)
{
    // The non-greedy match takes each \trowd up to the nearest \row, one match per row, and may
    // span line ends.
    static const QRegularExpression rowWords(R"(\\trowd.*?\\row)",
                                             QRegularExpression::DotMatchesEverythingOption);
    // Matches either a single-line border (side, width, optional colour index) or the \cellx that
    // closes a cell; borders in other styles are not matched and are ignored.
    static const QRegularExpression borderWords(
        R"(\\clbrdr([tlbr])\\brdrs\\brdrw(\d+)(?:\\brdrcf(\d+))?|\\cellx)");
    QStringList rows;
    // Line ends may fall between any two words.
    const QString text = QString::fromLatin1(rtf).remove(QLatin1Char('\n'));
    for (const auto &row : rowWords.globalMatch(text)) {
        // Starts with one open cell, and each \cellx opens the next one, so the entry opened by
        // the last \cellx is surplus and is dropped below; a border without \brdrcf gives an empty
        // colour, as in "t15/".
        QStringList cells{QString()};
        for (const auto &word : borderWords.globalMatch(row.captured())) {
            if (word.captured() == QLatin1String("\\cellx"))
                cells.append(QString());
            else
                cells.last() += QStringLiteral("%1%2/%3 ")
                                    .arg(word.captured(1), word.captured(2), word.captured(3));
        }
        cells.removeLast();
        // Every border entry ends in a space, so joining with "| " gives "t15/1 | b15/1 " and
        // trimming removes only the final space.
        rows.append(cells.join(QLatin1String("| ")).trimmed());
    }
    return rows;
}
} // namespace

// Borders two cells share are drawn once. Where that needs no collapsing of the table's
// borders (much faster to lay out), the later cell's copy is hidden; either way every
// cell's borders are written back as the file gave them.
void TestRtfStructure::sharedCellBorders_data()
{
    // The RTF rows without the enclosing group and colour table, which the test adds around them.
    QTest::addColumn<QByteArray>("rows");
    QTest::addColumn<bool>("collapsed");
    // Per grid column of the last row: whether its cell shows its top border.
    QTest::addColumn<QStringList>("shownTopOfLastRow");

    // A single-line border of width 15 in colour 1 on all four sides of a cell.
    const QByteArray all = R"(\clbrdrt\brdrs\brdrw15\brdrcf1\clbrdrl\brdrs\brdrw15\brdrcf1)"
                           R"(\clbrdrb\brdrs\brdrw15\brdrcf1\clbrdrr\brdrs\brdrw15\brdrcf1)";
    // Builds one row of two cells, the first ending at split and the second at 4000; a third row
    // edge at 3000 makes rows whose cells no longer line up.
    const auto row = [](const QByteArray &first, const QByteArray &second, int split = 2000) {
        return "\\trowd" + first + "\\cellx" + QByteArray::number(split) + second +
               R"(\cellx4000\pard\intbl a\cell b\cell\row)";
    };
    QTest::newRow("a grid of equal borders: drawn once, not collapsed")
        << row(all, all) + row(all, all) << false << QStringList{"no", "no"};
    // The lower row gives no border on the shared edge, so there is nothing to hide and nothing to
    // collapse; its tops show "no" because none was given.
    QTest::newRow("only the upper cells give the edge a border")
        << row(R"(\clbrdrb\brdrs\brdrw15\brdrcf1)", "") + row("", "") << false
        << QStringList{"no", "no"};
    // The lower cell's top border is 45 wide against 15 above, so the shared edge disagrees and
    // both copies are kept under collapsing.
    QTest::newRow("different borders on one edge: collapsed as before")
        << row(all, all) + row(R"(\clbrdrt\brdrs\brdrw45\brdrcf1)", all) << true
        << QStringList{"yes", "yes"};
    // Splits at 2000 and 3000 give grid edges at 2000, 3000 and 4000, i.e. three columns, which is
    // why three entries are expected.
    QTest::newRow("rows whose cells do not line up: collapsed as before")
        << row(all, all) + row(all, all, 3000) << true << QStringList{"yes", "yes", "yes"};
    // The cell continuing the merge still hides its copy of the shared edge like any other cell.
    QTest::newRow("a cell merged down keeps its borders")
        << row(R"(\clvmgf)" + all, all) + row(R"(\clvmrg)" + all, all) + row(all, all) << false
        << QStringList{"no", "no"};
}

void TestRtfStructure::sharedCellBorders()
{
    QFETCH(QByteArray, rows);
    QFETCH(bool, collapsed);
    QFETCH(QStringList, shownTopOfLastRow);
    // Only the misaligned-rows case lists three columns, so two entries marks rows whose cells
    // share one grid.
    const bool sameGrid = shownTopOfLastRow.size() == 2;

    const QByteArray rtf = R"({\rtf1{\colortbl;\red255\green0\blue0;})" + rows + "}";
    QTextDocument document;
    readInto(rtf, document);
    const QTextTable *table = firstTable(document);
    QVERIFY(table);
    QCOMPARE(table->format().borderCollapse(), collapsed);
    QStringList shown;
    // Walks the grid columns of the last row; a column covered by a spanning cell reports that
    // cell.
    for (int column = 0; column < table->columns(); ++column) {
        const QTextTableCell cell = table->cellAt(table->rows() - 1, column);
        const auto format = cell.format().toTableCellFormat();
        // A hidden copy is an absent property, so presence is tested rather than the width.
        shown.append(format.hasProperty(QTextFormat::TableCellTopBorder) ? "yes" : "no");
    }
    QCOMPARE(shown, shownTopOfLastRow);
    const QByteArray written = rtf::write(document);
    if (sameGrid) // rows on a grid of other rows' edges are written on it, cells merged
        QCOMPARE(rowBorders(written), rowBorders(rtf));
    QTextDocument again;
    readInto(written, again);
    // Reading the written form and writing it again must give the same bytes.
    QCOMPARE(rtf::write(again), written);
}

void TestRtfStructure::tableTextCountsEachCellEndOnce()
{
    RichTextBox editor;
    readInto(R"({\rtf1 top\par\trowd\cellx1000\cellx2000\pard\intbl a1\cell b1\cell\row)"
             R"(\trowd\cellx1000\cellx2000\pard\intbl a2\cell b2\cell\row\pard end})",
             *editor.document());
    // Text() separates cells by a tab and rows by a line end, giving 19 characters here.
    const QString text = editor.Text();
    QCOMPARE(text, QString("top\na1\tb1\na2\tb2\nend"));
    // characterCount() also counts the document's final paragraph end, hence minus 1: each cell
    // end must count as exactly one position.
    QCOMPARE(text.size(), editor.document()->characterCount() - 1);
    // Each word must be found at the position where it appears in the plain text and be left
    // selected.
    for (const QString word : {"b1", "a2", "b2", "end"}) {
        QCOMPARE(editor.Find(word, 0), int(text.indexOf(word)));
        QCOMPARE(editor.SelText(), word);
    }
}

// Not shown, but kept with the document and written back as they were.
void TestRtfStructure::headersFootersAndInformationAreKept()
{
    const QByteArray info = R"({\info{\title Minutes}{\author Ana}})";
    const QByteArray header = R"({\header\pard\qc Page {\field{\*\fldinst PAGE}}\par})";
    const QByteArray footer = R"({\footerl\pard Left\par})";
    QTextDocument document;
    // Header, footer and information groups are read as RTF but none of their text reaches the
    // body.
    readInto("{\\rtf1\\ansi" + info + header + footer + R"(\pard Body\par})", document);
    QCOMPARE(document.toPlainText(), QString("Body"));
    const QByteArray written = rtf::write(document);
    // Each group must appear in the output byte for byte.
    for (const QByteArray &group : {info, header, footer})
        QVERIFY2(written.contains(group), written.constData());
    QTextDocument again;
    readInto(written, again);
    QCOMPARE(again.toPlainText(), QString("Body"));
    QCOMPARE(rtf::write(again), written);
}

// The mark is the note's number, raised; the note is written back as a footnote, and
// plain text lists the notes.
void TestRtfStructure::footnotesShowTheirNumberAndAreKept()
{
    const QByteArray first = R"({\footnote\pard\plain{\super\chftn} First {\b note}.})";
    const QByteArray second = R"({\*\footnote\pard{\super\chftn} Second{\footnote inner}.})";
    QTextDocument document;
    // Each \chftn in the body becomes the number of the note that follows it, so the text reads
    // "Body1 more2".
    readInto("{\\rtf1 Body{\\super\\chftn}" + first + " more" + second + "\\par}", document);
    QCOMPARE(document.toPlainText(), QString("Body1 more2"));
    QTextCursor mark(&document);
    // Position 5 puts the character before the cursor on the first mark "1" at index 4.
    mark.setPosition(5);
    QCOMPARE(mark.charFormat().verticalAlignment(), QTextCharFormat::AlignSuperScript);
    // The listing gives each note's number and its text without formatting; the bold "note"
    // becomes plain.
    QCOMPARE(rtf::footnotes(document), QStringList({"[1] First note.", "[2] Second1."}));
    const QByteArray written = rtf::write(document);
    QVERIFY(written.contains(first));
    QVERIFY(written.contains(second));
    QTextDocument again;
    readInto(written, again);
    QCOMPARE(again.toPlainText(), QString("Body1 more2"));
    QCOMPARE(rtf::write(again), written);
}

// Our writer numbers fonts and colours its own way: a header's and a footnote's own
// fonts (with their character sets) and colours come back the same after a round trip.
void TestRtfStructure::keptGroupsKeepTheirFontsAndColours()
{
    QTextDocument document;
    // The header and the footnote use fonts 5, 6 and 7 and all three colours; the body uses only
    // font 1 and colour 1.
    readInto(R"({\rtf1\ansi\ansicpg1251\deff0{\fonttbl{\f0 Times New Roman;}{\f1 Arial;})"
             R"({\f5\fcharset204 Courier Cyr;}{\f6 Plain;}{\f7\fcharset2 Symbol;}})"
             R"({\colortbl;\red255\green0\blue0;\red0\green128\blue0;\red0\green0\blue255;})"
             R"({\header\pard\plain\f5\cf3\highlight2 \'c0\'c1 {\f7 a}{\f6 \'c2}\par})"
             R"(\pard\f1\cf1 Body{\super\chftn}{\footnote\pard\plain\f5\cb2\cf0 Note.}\par})",
             document);
    // A font without a character set reads in the file's code page, which ours is not.
    const QStringList header = {"f=Courier Cyr/1251", "cf=#0000ff", "highlight=#008000",
                                "f=Symbol/42", "f=Plain/1251"};
    // "\cf0" names the empty first colour entry, so it reads as "auto".
    const QStringList note = {"f=Courier Cyr/1251", "cb=#008000", "cf=auto"};
    const auto keptHeader = [](const QTextDocument &read) {
        // The header is expected as the first kept group; value(0) gives an empty group if none
        // was kept, and the comparison then fails.
        return read.property(rtf::keptGroupsProperty).value<QByteArrayList>().value(0);
    };
    QCOMPARE(named(keptHeader(document), document), header);
    // The footnote group is stored on the mark's character format at position 5, not among the
    // kept groups.
    QCOMPARE(named(footnoteOf(document, 5), document), note);

    QTextDocument again;
    // The writer renumbers fonts and colours, so the numbers inside the kept groups change;
    // named() resolves them through the new document's tables, so the names must still match.
    readInto(rtf::write(document), again);
    QCOMPARE(again.toPlainText(), QString("Body1"));
    QCOMPARE(named(keptHeader(again), again), header);
    QCOMPARE(named(footnoteOf(again, 5), again), note);
    // The header's text reads the same through the renumbered font's character set.
    QVERIFY(keptHeader(again).contains(R"(\'c0\'c1)"));
}

// Runs every private slot of TestRtfStructure as a test.
QTEST_MAIN(TestRtfStructure)
#include "tst_rtf_structure.moc"
