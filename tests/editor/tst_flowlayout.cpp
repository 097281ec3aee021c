// The editor's layout for documents of paragraphs must put every paragraph, line, caret,
// selection, list label and picture on the same pixels as the toolkit's own layout, hit the
// same positions, and keep doing so after edits, which it lays out paragraph by paragraph
// while the toolkit's layout walks the whole document.
#include "EditorDocument.h"
#include "FlowLayout.h"
#include "RichTextBox.h"
#include "rtf/Rtf.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>

#include <functional>
#include <memory>

namespace {

// Rendered images are 60 pixels wider than the view, so pictures and tables that run past the
// view's width are compared too.
constexpr int viewWidth = 420;
constexpr int viewHeight = 300;

// A picture of one colour, of the given size.
QImage picture(int width, int height, QColor color)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

// Paragraphs with every kind of paragraph and character format the layout reads.
void fillWithFormats(EditorDocument &document)
{
    // The first text goes into the document's existing first block; each later paragraph comes
    // from the lambda, which opens a block with the given formats and then types its text.
    QTextCursor cursor(&document);
    const QString words = QStringLiteral(
        "The quick brown fox jumps over the lazy dog and keeps running far past the line end. ");
    auto paragraph = [&](const QTextBlockFormat &format, const QString &text,
                         const QTextCharFormat &chars = {}) {
        cursor.insertBlock(format, chars);
        cursor.insertText(text, chars);
    };
    cursor.insertText(words + words);

    QTextBlockFormat margins;
    margins.setTopMargin(12);
    margins.setBottomMargin(7.5);
    margins.setLeftMargin(30);
    margins.setRightMargin(45);
    // A negative first-line indent makes a hanging first line.
    margins.setTextIndent(-15);
    paragraph(margins, words + words);

    for (Qt::Alignment alignment : {Qt::AlignRight, Qt::AlignHCenter, Qt::AlignJustify}) {
        QTextBlockFormat aligned;
        aligned.setAlignment(alignment);
        aligned.setTopMargin(3);
        paragraph(aligned, words + words);
    }

    // One paragraph for each of the four line-height types.
    const QList<std::pair<QTextBlockFormat::LineHeightTypes, qreal>> heights = {
        {QTextBlockFormat::ProportionalHeight, 150},
        {QTextBlockFormat::FixedHeight, 11},
        {QTextBlockFormat::MinimumHeight, 30},
        {QTextBlockFormat::LineDistanceHeight, 6}};
    for (const auto &[type, value] : heights) {
        QTextBlockFormat spaced;
        spaced.setLineHeight(value, type);
        paragraph(spaced, words + words);
    }

    QTextBlockFormat tabs;
    tabs.setTabPositions(
        {QTextOption::Tab(80, QTextOption::LeftTab), QTextOption::Tab(250, QTextOption::RightTab)});
    paragraph(tabs, QStringLiteral("left\tmiddle\tright"));

    QTextCharFormat big;
    big.setFontPointSize(28);
    big.setFontWeight(QFont::Bold);
    big.setBackground(QColor(255, 240, 160));
    paragraph({}, QStringLiteral("A heading"), big);
    QTextCharFormat small;
    small.setFontPointSize(7);
    small.setFontItalic(true);
    small.setFontUnderline(true);
    paragraph({}, words, small);

    QTextBlockFormat shaded;
    shaded.setBackground(QColor(220, 235, 255));
    shaded.setBottomMargin(20);
    paragraph(shaded, words);

    // An empty paragraph, then an empty paragraph with a horizontal rule at 80 % of the width,
    // then a shaded rule paragraph with text.
    paragraph({}, QString());
    QTextBlockFormat rule; // a pasted <hr>
    rule.setProperty(QTextFormat::BlockTrailingHorizontalRulerWidth,
                     QTextLength(QTextLength::PercentageLength, 80));
    paragraph(rule, QString());
    rule.setBackground(QColor(255, 200, 200));
    paragraph(rule, QStringLiteral("above a shaded rule"));

    QTextBlockFormat rightToLeft;
    // Right-to-left text, long enough to wrap onto a second line in the view.
    rightToLeft.setLayoutDirection(Qt::RightToLeft);
    paragraph(rightToLeft, QStringLiteral("שלום עולם, זוהי פסקה מימין לשמאל עם מעט מילים נוספות "
                                          "כדי שתגלוש לשורה שנייה בחלון הצר"));

    // insertList turns the new block into the first item of a new list, and the next insertBlock
    // continues that list, so each style gets two items. The circle list is indented one level
    // more.
    for (QTextListFormat::Style style :
         {QTextListFormat::ListDisc, QTextListFormat::ListCircle, QTextListFormat::ListSquare,
          QTextListFormat::ListDecimal, QTextListFormat::ListUpperRoman}) {
        cursor.insertBlock();
        QTextListFormat list;
        list.setStyle(style);
        list.setIndent(style == QTextListFormat::ListCircle ? 2 : 1);
        cursor.insertList(list);
        cursor.insertText(words);
        cursor.insertBlock();
        cursor.insertText(QStringLiteral("second item"));
    }
    QTextCharFormat red;
    red.setForeground(Qt::red);
    for (QTextListFormat::Style style : {QTextListFormat::ListDisc, QTextListFormat::ListDecimal}) {
        // The red format is given to the block as well as its text, so the item and its label are
        // both in red.
        cursor.insertBlock(QTextBlockFormat(), red);
        cursor.insertList(style);
        cursor.insertText(QStringLiteral("a red item"), red);
    }
    // A list item with a checked marker.
    QTextBlockFormat checked;
    checked.setMarker(QTextBlockFormat::MarkerType::Checked);
    cursor.insertBlock(checked);
    cursor.insertList(QTextListFormat::ListDisc);
    cursor.insertText(QStringLiteral("a checked item"));

    cursor.insertBlock(QTextBlockFormat());
    cursor.insertText(QStringLiteral("inline "));
    // Inline pictures: a plain one, one aligned to the middle of the line, and one 600 pixels
    // wide, wider than the 420-pixel view.
    cursor.insertImage(document.addPicture(picture(40, 30, Qt::darkGreen)));
    QTextImageFormat middle;
    middle.setName(document.addPicture(picture(20, 20, Qt::red)));
    middle.setVerticalAlignment(QTextCharFormat::AlignMiddle);
    cursor.insertImage(middle);
    cursor.insertText(QStringLiteral(" and one wider than the line: "));
    cursor.insertImage(document.addPicture(picture(600, 40, Qt::blue)));
    cursor.insertText(QStringLiteral(" after it ") + words);

    // A word with no break in it, which the wrap mode set in Pair must break anywhere.
    paragraph({}, QStringLiteral("Averyveryverylongwordthatcannotbebrokenatanyspaceandmustwrap"
                                 "anywherebecausenowordboundaryexistsinitatall"));
    // Forty paragraphs; every third has only its number. This makes the document several views
    // tall for the scrolled renders.
    for (int i = 0; i < 40; ++i)
        paragraph({}, QStringLiteral("Paragraph %1. ").arg(i) + (i % 3 ? words : QString()));
}

// A document as the reader makes it from a file.
void fillFromRtf(EditorDocument &document)
{
    // A font table, a colour table whose entry 1 is red, and two lists: ls1 is bulleted
    // (\levelnfc23) and ls2 is numbered (\levelnfc0).
    QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Times New Roman;}{\\f1 Arial;}}"
                     "{\\colortbl;\\red200\\green0\\blue0;}"
                     "{\\*\\listtable{\\list{\\listlevel\\levelnfc23{\\leveltext\\'01\\u8226 ?;}}"
                     "\\listid1}{\\list{\\listlevel\\levelnfc0{\\leveltext\\'02\\'00.;}}\\listid2}}"
                     "{\\*\\listoverridetable{\\listoverride\\listid1\\ls1}"
                     "{\\listoverride\\listid2\\ls2}}";
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture(30, 50, Qt::darkCyan).save(&buffer, "PNG");
    // Four hanging items whose lists alternate, ls1 then ls2.
    for (int i = 0; i < 4; ++i)
        rtf += "\\pard\\ls" + QByteArray::number(i % 2 + 1) +
               "\\li720\\fi-360 A list item that is long enough to wrap in the window once.\\par\n";
    // A 30 x 50 pixel picture shown at 900 x 1,500 twips.
    rtf += "\\pard A picture {\\pict\\pngblip\\picwgoal900\\pichgoal1500 " + png.toHex() +
           "} in a line.\\par\n";
    // Thirty paragraphs that vary their formats with i. For example, i = 7 gives \sb140, \li1080,
    // \fi-180, justified (7 % 5 = 2), \f1 and \fs28, which is 14 points.
    for (int i = 0; i < 30; ++i) {
        rtf += "\\pard\\sb" + QByteArray::number(i * 20 % 240) + "\\sa120\\li" +
               QByteArray::number(i % 4 * 360) + "\\fi-" + QByteArray::number(i % 3 * 180) +
               (i % 5 == 0   ? "\\qc"
                : i % 5 == 1 ? "\\qr"
                : i % 5 == 2 ? "\\qj"
                             : "") +
               "\\f" + QByteArray::number(i % 2) + "\\fs" + QByteArray::number(16 + i % 5 * 6) +
               " Paragraph " + QByteArray::number(i) +
               " {\\b bold} {\\i italic} {\\cf1 red} text that runs on for a while so that it "
               "wraps over more than one line in the window.\\line A line break.\\par\n";
    }
    rtf += "}";
    QVERIFY(rtf::read(rtf, document).ok);
}

// Tables as the reader makes them from a file: borders shown once between cells or collapsed,
// thick and missing sides, shading, cells joined across and down, cells aligned to their
// middle and bottom, a column narrower than its longest word and one narrower than its
// picture, a table with a left indent, a table wider than the window,
// and the empty paragraphs the layout hides at a table's edges.
void fillWithTables(EditorDocument &document)
{
    QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Times New Roman;}}"
                     "{\\colortbl;\\red0\\green0\\blue0;\\red220\\green235\\blue255;"
                     "\\red200\\green0\\blue0;}\n"
                     "\\pard A paragraph before the tables.\\par\n";
    // A single 10-twip border on all four sides of a cell.
    const QByteArray box = "\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10"
                           "\\clbrdrb\\brdrs\\brdrw10\\clbrdrr\\brdrs\\brdrw10";
    for (int row = 0; row < 4; ++row) {
        // The first table has 4 rows of 3 columns at 2,000, 4,200 and 6,000 twips. Row 1's middle
        // cell is centred and shaded in colour 2. Row 2's last cell is aligned to the bottom, and
        // row 3's middle cell is empty.
        rtf += "\\trowd\\trgaph108\\trleft-108" + box + "\\cellx2000" + box +
               (row == 1 ? "\\clvertalc\\clcbpat2" : "") + "\\cellx4200" + box +
               (row == 2 ? "\\clvertalb" : "") + "\\cellx6000\n";
        rtf += "\\pard\\intbl Row " + QByteArray::number(row) +
               " with words that wrap in the cell\\cell\\pard\\intbl " +
               (row == 3 ? QByteArray() : "Second\\par\\sb120 paragraph") + "\\cell\\pard\\intbl " +
               (row == 0 ? "a long third cell that runs over several lines of its narrow column"
                         : "x") +
               "\\cell\\row\n";
    }
    rtf += "\\pard\\sb240 Between the tables.\\par\n";
    for (int row = 0; row < 3; ++row) {
        // The second table is centred. Its first column is joined down over all three rows
        // (\clvmgf, then \clvmrg), and row 1 joins its last two cells across. Its borders are
        // thick at the top, red at the bottom, and present on one side only at the left and the
        // right.
        rtf += "\\trowd\\trqc\\trgaph60"
               "\\clbrdrt\\brdrs\\brdrw40\\clbrdrb\\brdrs\\brdrw10\\brdrcf3" +
               QByteArray(row == 0 ? "\\clvmgf" : "\\clvmrg") + "\\cellx1500" +
               (row == 1 ? "\\clmgf" : "") + "\\clbrdrl\\brdrs\\brdrw30\\cellx3000" +
               (row == 1 ? "\\clmrg" : "") + "\\clbrdrr\\brdrs\\brdrw20\\cellx4500\n";
        rtf += "\\pard\\intbl " + QByteArray(row == 0 ? "joined down over three rows" : "") +
               "\\cell\\pard\\intbl cell " + QByteArray::number(row) + "\\cell\\pard\\intbl " +
               (row == 1 ? "" : "last") + "\\cell\\row\n";
    }
    // An empty paragraph between two tables, one of those the layout hides.
    rtf += "\\pard\\par\n";
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture(80, 20, Qt::darkCyan).save(&buffer, "PNG");
    // Indented 100 twips, the third table's first column is 600 twips wide. Its row 0 holds a
    // picture 1,200 twips wide, and its row 1 holds a word longer than the column.
    for (int row = 0; row < 2; ++row)
        rtf += "\\trowd\\trgaph108\\trleft100" + box + "\\cellx700" + box +
               "\\cellx3000\n"
               "\\pard\\intbl " +
               (row == 0 ? "{\\pict\\pngblip\\picwgoal1200\\pichgoal300 " + png.toHex() + "}"
                         : QByteArray("Unbreakablewordwiderthanitscolumn")) +
               "\\cell\\pard\\intbl short\\cell\\row\n";
    rtf += "\\pard Then a table wider than the window.\\par\n";
    // The fourth table ends at 9,000 twips (6.25 inches), wider than the 420-pixel view.
    for (int row = 0; row < 2; ++row)
        rtf += "\\trowd\\trgaph108" + box + "\\cellx4000" + box +
               "\\cellx9000\n"
               "\\pard\\intbl words in a table too wide for the window\\cell\\pard\\intbl "
               "more words that wrap anywhere now\\cell\\row\n";
    rtf += "}";
    QVERIFY(rtf::read(rtf, document).ok);
    // Every one of these tables has columns of fixed width, so the editor's own layout must take
    // the document.
    QVERIFY(FlowLayout::suits(document));
}

// Two documents filled alike; toolkit keeps Qt's own layout and flow gets the FlowLayout, which
// flow owns as its parent.
struct Pair {
    EditorDocument toolkit;
    EditorDocument flow;
    FlowLayout *layout = nullptr;

    explicit Pair(const std::function<void(EditorDocument &)> &fill)
    {
        for (EditorDocument *document : {&toolkit, &flow}) {
            // The font and wrap mode are set before filling, so both documents hold identical
            // content with identical defaults.
            QFont font(QStringLiteral("DejaVu Serif"));
            font.setPointSizeF(9.75);
            document->setDefaultFont(font);
            QTextOption option = document->defaultTextOption();
            option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            document->setDefaultTextOption(option);
            fill(*document);
        }
        layout = new FlowLayout(&flow);
        flow.setDocumentLayout(layout);
        setWidth(viewWidth);
    }

    // A page height of -1 gives no pages; only the width is set, and it becomes the text width.
    void setWidth(qreal width)
    {
        toolkit.setPageSize(QSizeF(width, -1));
        flow.setPageSize(QSizeF(width, -1));
    }

    // Both documents get the same edit.
    void edit(const std::function<void(QTextCursor &)> &change)
    {
        for (EditorDocument *document : {&toolkit, &flow}) {
            QTextCursor cursor(document);
            change(cursor);
        }
    }
};

// The painter is shifted up by top and the clip is in document coordinates, so the image is the
// view scrolled to top. Both layouts are drawn with the same caret and the same white-on-blue
// selection, so the pixels can be compared.
QImage render(QTextDocument &document, qreal top, int cursor, int selectionStart, int selectionEnd)
{
    QImage image(viewWidth + 60, viewHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.translate(0, -top);
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = QRectF(0, top, image.width(), image.height());
    context.cursorPosition = cursor;
    QTextCursor selected(&document);
    selected.setPosition(selectionStart);
    selected.setPosition(selectionEnd, QTextCursor::KeepAnchor);
    QAbstractTextDocumentLayout::Selection selection;
    selection.cursor = selected;
    selection.format.setBackground(QColor(40, 80, 200));
    selection.format.setForeground(Qt::white);
    context.selections.append(selection);
    document.documentLayout()->draw(&painter, context);
    return image;
}

// Everything a user sees or hits is the same in both documents.
void compareLayouts(Pair &pair, const char *step)
{
    // The flow layout may still have work pending from its timer; finishing it first makes every
    // rectangle final.
    pair.layout->finishLayout();
    QCOMPARE(pair.flow.blockCount(), pair.toolkit.blockCount());
    for (QTextBlock a = pair.toolkit.begin(), b = pair.flow.begin(); a.isValid();
         a = a.next(), b = b.next()) {
        const QRectF expected = pair.toolkit.documentLayout()->blockBoundingRect(a);
        const QRectF actual = pair.flow.documentLayout()->blockBoundingRect(b);
        if (actual != expected)
            QFAIL(qPrintable(QStringLiteral("%1: paragraph %2 at %3,%4 %5x%6, expected at "
                                            "%7,%8 %9x%10")
                                 .arg(QLatin1String(step))
                                 .arg(a.blockNumber())
                                 .arg(actual.x())
                                 .arg(actual.y())
                                 .arg(actual.width())
                                 .arg(actual.height())
                                 .arg(expected.x())
                                 .arg(expected.y())
                                 .arg(expected.width())
                                 .arg(expected.height())));
    }
    QCOMPARE(pair.flow.documentLayout()->documentSize(),
             pair.toolkit.documentLayout()->documentSize());
    // The editor repaints a table's frame rectangle when a selection of its cells changes.
    const QList<QTextFrame *> tables = pair.toolkit.rootFrame()->childFrames();
    const QList<QTextFrame *> flowTables = pair.flow.rootFrame()->childFrames();
    QCOMPARE(flowTables.size(), tables.size());
    for (qsizetype i = 0; i < tables.size(); ++i)
        QCOMPARE(pair.flow.documentLayout()->frameBoundingRect(flowTables.at(i)),
                 pair.toolkit.documentLayout()->frameBoundingRect(tables.at(i)));

    const qreal height = pair.toolkit.documentLayout()->documentSize().height();
    const int length = pair.toolkit.characterCount();
    // Views start at -3 and step 283 pixels (300 - 17), so neighbouring views overlap by 17
    // pixels. With 1,000 characters, the caret is at 400 and the selection runs from 200 to 333.
    for (qreal top = -3; top < height; top += viewHeight - 17) {
        const int cursor = int(length * 0.4);
        const QImage expected = render(pair.toolkit, top, cursor, length / 5, length / 3);
        const QImage actual = render(pair.flow, top, cursor, length / 5, length / 3);
        if (actual != expected) {
            // The two differing views are saved so they can be compared by eye.
            expected.save(QStringLiteral("/tmp/flowlayout-expected.png"));
            actual.save(QStringLiteral("/tmp/flowlayout-actual.png"));
            QFAIL(qPrintable(QStringLiteral("%1: the view at %2 differs (saved in /tmp)")
                                 .arg(QLatin1String(step))
                                 .arg(top)));
        }
    }

    // A grid every 13.7 by 37.3 pixels that starts above and left of the document and runs past
    // its bottom and right edge, in both hit accuracies.
    for (qreal y = -10; y < height + 20; y += 13.7) {
        for (qreal x = -5; x < viewWidth + 40; x += 37.3) {
            for (Qt::HitTestAccuracy accuracy : {Qt::FuzzyHit, Qt::ExactHit}) {
                const int expected = pair.toolkit.documentLayout()->hitTest({x, y}, accuracy);
                const int actual = pair.flow.documentLayout()->hitTest({x, y}, accuracy);
                if (actual != expected)
                    QFAIL(qPrintable(QStringLiteral("%1: hit at %2,%3 gives %4, expected %5")
                                         .arg(QLatin1String(step))
                                         .arg(x)
                                         .arg(y)
                                         .arg(actual)
                                         .arg(expected)));
            }
        }
    }
}

} // namespace

class TestFlowLayout : public QObject {
    Q_OBJECT

private slots:
    void looksAndHitsAsTheToolkitsLayout_data();
    void looksAndHitsAsTheToolkitsLayout();
    void tablesChangedInEveryWayLookTheSame();
    void selectionsOfCellsLookTheSame();
    void laysOutOnlyWhatIsShownAfterANewWidth();
    void placesShownParagraphsAtOnceAfterAChange();
    void editorGivesTablesToTheToolkitsLayout();
    void editorGivesATableInACellToTheToolkitsLayout();
    void showsTheCaretAfterALargeChange_data();
    void showsTheCaretAfterALargeChange();
    void documentsTallerThanTheToolkitsLimitAreLaidOut();
};

void TestFlowLayout::looksAndHitsAsTheToolkitsLayout_data()
{
    QTest::addColumn<std::function<void(EditorDocument &)>>("fill");
    QTest::newRow("every format") << std::function<void(EditorDocument &)>(fillWithFormats);
    QTest::newRow("read from a file") << std::function<void(EditorDocument &)>(fillFromRtf);
    QTest::newRow("tables") << std::function<void(EditorDocument &)>(fillWithTables);
}

// The same pixels, positions and hits after opening, after each kind of edit, after undoing
// and at another width.
void TestFlowLayout::looksAndHitsAsTheToolkitsLayout()
{
    QFETCH(std::function<void(EditorDocument &)>, fill);
    Pair pair(fill);
    compareLayouts(pair, "opened");

    // Each edit is applied to both documents, and the two are compared after it.
    pair.edit([](QTextCursor &c) {
        c.setPosition(30);
        c.insertText(QStringLiteral("typed words that make the first paragraph wrap once more "));
    });
    compareLayouts(pair, "typing");

    pair.edit([](QTextCursor &c) {
        c.setPosition(c.document()->findBlockByNumber(3).position() + 12);
        c.insertBlock();
    });
    compareLayouts(pair, "paragraph break");

    pair.edit([](QTextCursor &c) {
        c.setPosition(c.document()->findBlockByNumber(2).position() + 5);
        c.setPosition(c.document()->findBlockByNumber(6).position() + 9, QTextCursor::KeepAnchor);
        c.removeSelectedText();
    });
    compareLayouts(pair, "deleting across paragraphs");

    pair.edit([](QTextCursor &c) {
        c.setPosition(c.document()->findBlockByNumber(4).position());
        QTextBlockFormat spaced;
        spaced.setTopMargin(33);
        spaced.setBottomMargin(2);
        c.mergeBlockFormat(spaced);
    });
    compareLayouts(pair, "paragraph margins");

    pair.edit([](QTextCursor &c) {
        c.setPosition(c.document()->findBlockByNumber(5).position() + 3);
        c.setPosition(c.document()->findBlockByNumber(7).position() + 3, QTextCursor::KeepAnchor);
        QTextCharFormat big;
        big.setFontPointSize(20);
        c.mergeCharFormat(big);
    });
    compareLayouts(pair, "larger characters");

    pair.edit([](QTextCursor &c) {
        c.movePosition(QTextCursor::End);
        c.insertText(QStringLiteral("\nthe end"));
    });
    compareLayouts(pair, "typing at the end");

    // Two undo steps on each document, against the edit history so far.
    pair.toolkit.undo();
    pair.toolkit.undo();
    pair.flow.undo();
    pair.flow.undo();
    compareLayouts(pair, "undo");

    // The width is compared narrower, then set back for the last edit.
    pair.setWidth(viewWidth - 123);
    compareLayouts(pair, "narrower");
    pair.setWidth(viewWidth);

    pair.edit([](QTextCursor &c) {
        c.select(QTextCursor::Document);
        c.insertText(QStringLiteral("all replaced"));
    });
    compareLayouts(pair, "all replaced");
}

// Text typed into a cell lays out its row again; rows added, removed and joined, a cell's
// format and a table put in lay the table out whole; text typed into the empty paragraph the
// layout hides before a table shows it again, and a line break that starts the paragraph after
// a table puts that line at the table's corner.
void TestFlowLayout::tablesChangedInEveryWayLookTheSame()
{
    Pair pair(fillWithTables);
    compareLayouts(pair, "opened");
    // The root's child frames are the tables in document order; qobject_cast gives null for a
    // frame that is not a table.
    const auto tableAt = [](QTextCursor &c, int number) {
        QList<QTextFrame *> frames = c.document()->rootFrame()->childFrames();
        return qobject_cast<QTextTable *>(frames.at(number));
    };
    const std::vector<std::pair<const char *, std::function<void(QTextCursor &)>>> edits = {
        {"typing in a cell",
         [&](QTextCursor &c) {
             // The cursor is taken by reference, so assigning a cell's cursor moves the edit into
             // that cell of the same document.
             c = tableAt(c, 0)->cellAt(1, 1).lastCursorPosition();
             c.insertText(QStringLiteral(" and more words that make this row a good deal taller "
                                         "than it was before"));
         }},
        {"deleting in a cell",
         [&](QTextCursor &c) {
             // Empties the first paragraph of the long third cell in row 0.
             c = tableAt(c, 0)->cellAt(0, 2).firstCursorPosition();
             c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
             c.removeSelectedText();
         }},
        {"a paragraph in a cell",
         [&](QTextCursor &c) {
             c = tableAt(c, 1)->cellAt(1, 0).firstCursorPosition();
             c.insertText(QStringLiteral("first"));
             c.insertBlock();
             c.insertText(QStringLiteral("second"));
         }},
        {"rows added",
         [&](QTextCursor &c) {
             QTextTable *table = tableAt(c, 0);
             // Two new rows go in before row 1, so the row removed next at index 3 is the row that
             // was 1.
             table->insertRows(1, 2);
             c = table->cellAt(1, 0).firstCursorPosition();
             c.insertText(QStringLiteral("in a new row"));
         }},
        {"a row removed", [&](QTextCursor &c) { tableAt(c, 0)->removeRows(3, 1); }},
        {"cells joined", [&](QTextCursor &c) { tableAt(c, 0)->mergeCells(0, 0, 2, 2); }},
        {"a cell shaded",
         [&](QTextCursor &c) {
             // Table 2 is the indented one holding the picture; cell (0, 1) holds "short".
             QTextTableCell cell = tableAt(c, 2)->cellAt(0, 1);
             QTextTableCellFormat format = cell.format().toTableCellFormat();
             format.setBackground(QColor(250, 220, 200));
             format.setVerticalAlignment(QTextCharFormat::AlignBottom);
             cell.setFormat(format);
         }},
        {"a line break after a table",
         [&](QTextCursor &c) {
             // lastPosition() + 1 is the start of the paragraph after the table; the line break
             // goes first in it.
             c.setPosition(tableAt(c, 0)->lastPosition() + 1);
             c.insertText(QString(QChar::LineSeparator) + QStringLiteral("after a break"));
         }},
        {"typing before a table",
         [&](QTextCursor &c) {
             // firstPosition() - 1 is in the empty paragraph just before table 2.
             c.setPosition(tableAt(c, 2)->firstPosition() - 1);
             c.insertText(QStringLiteral("no longer empty"));
         }},
        {"a table put in",
         [&](QTextCursor &c) {
             // The table goes in after the first paragraph, ahead of every other table, with two
             // fixed-width columns.
             c.movePosition(QTextCursor::EndOfBlock);
             QTextTableFormat format;
             format.setBorder(0);
             format.setCellPadding(4);
             format.setBorderCollapse(true);
             format.setColumnWidthConstraints({QTextLength(QTextLength::FixedLength, 120),
                                               QTextLength(QTextLength::FixedLength, 90)});
             QTextTable *table = c.insertTable(2, 2, format);
             c = table->cellAt(1, 1).firstCursorPosition();
             c.insertText(QStringLiteral("new"));
         }},
        {"a table deleted",
         [&](QTextCursor &c) {
             // The new table is now table 0, so table 1 is the first table of the file. It is
             // deleted with the positions on both sides of it.
             QTextTable *table = tableAt(c, 1);
             c.setPosition(table->firstPosition() - 1);
             c.setPosition(table->lastPosition() + 1, QTextCursor::KeepAnchor);
             c.removeSelectedText();
         }},
    };
    for (const auto &[step, change] : edits) {
        pair.edit(change);
        compareLayouts(pair, step);
    }
    // One undo brings the deleted table back.
    pair.toolkit.undo();
    pair.flow.undo();
    compareLayouts(pair, "deleting undone");
}

// A selection that runs from one cell into another takes in whole cells, a picture wider than
// its column too.
void TestFlowLayout::selectionsOfCellsLookTheSame()
{
    Pair pair([](EditorDocument &document) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture(260, 60, Qt::darkCyan).save(&buffer, "PNG");
        const QByteArray box = "\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10"
                               "\\clbrdrb\\brdrs\\brdrw10\\clbrdrr\\brdrs\\brdrw10";
        // Three 1,500-twip columns; the last cell holds a picture 3,900 twips wide, wider than its
        // column.
        QVERIFY(rtf::read("{\\rtf1\\ansi\\pard Before\\par\\trowd\\trgaph108" + box +
                              "\\cellx1500" + box + "\\cellx3000" + box +
                              "\\cellx4500\\pard\\intbl one\\cell two\\cell wide "
                              "{\\pict\\pngblip\\picwgoal3900\\pichgoal900 " +
                              png.toHex() + "}\\cell\\row\\pard After\\par}",
                          document)
                    .ok);
    });
    QTextTable *table = qobject_cast<QTextTable *>(pair.flow.rootFrame()->childFrames().first());
    // The anchor is one character into the first cell. The ends are two characters into the third
    // cell and the end of the third cell, with the caret there too. The second render starts the
    // selection before the table.
    const int anchor = table->cellAt(0, 0).firstPosition() + 1;
    for (const int end :
         {table->cellAt(0, 2).firstPosition() + 2, table->cellAt(0, 2).lastPosition()}) {
        QCOMPARE(render(pair.flow, 0, end, anchor, end), render(pair.toolkit, 0, end, anchor, end));
        QCOMPARE(render(pair.flow, 0, end, 0, end), render(pair.toolkit, 0, end, 0, end));
    }
}

// After a new width only the top is laid out at once, and what is shown is laid out before it
// is drawn; the rest follows from the timer and settles on the exact height.
void TestFlowLayout::laysOutOnlyWhatIsShownAfterANewWidth()
{
    Pair pair([](EditorDocument &document) {
        QTextCursor cursor(&document);
        for (int i = 0; i < 3000; ++i)
            cursor.insertText(QStringLiteral("Paragraph %1 with a few words in it.\n").arg(i));
    });
    // A new width makes the flow layout start again. Right after it, the document is not laid out
    // whole, yet its middle must already draw the same pixels as the toolkit's.
    pair.setWidth(viewWidth - 50);
    QVERIFY(!pair.layout->isLaidOutWhole());
    const qreal middle = pair.toolkit.documentLayout()->documentSize().height() / 2;
    QCOMPARE(render(pair.flow, middle, 0, 0, 0), render(pair.toolkit, middle, 0, 0, 0));

    // QTRY_VERIFY runs the event loop, so the layout timer can finish. The last size signal must
    // then carry the toolkit's exact size.
    QSignalSpy sizes(pair.layout, &QAbstractTextDocumentLayout::documentSizeChanged);
    QTRY_VERIFY(pair.layout->isLaidOutWhole());
    QVERIFY(!sizes.isEmpty());
    QCOMPARE(sizes.constLast().constFirst().toSizeF(),
             pair.toolkit.documentLayout()->documentSize());
}

// Assistive technology reads where characters are from the paragraphs' own positions, maybe
// before the next paint: those on screen are moved with the change itself.
void TestFlowLayout::placesShownParagraphsAtOnceAfterAChange()
{
    Pair pair(fillFromRtf);
    // Drawn once, so the top of the flow document is laid out and shown before the change.
    render(pair.flow, 0, 0, 0, 0);
    // Two new lines at the start move every paragraph down. Only the toolkit layout is asked for
    // rectangles, so the flow positions must have moved with the change itself.
    pair.edit([](QTextCursor &c) { c.insertText(QStringLiteral("\n\n")); });
    for (int number = 0; number < 8; ++number) {
        const QTextBlock expected = pair.toolkit.findBlockByNumber(number);
        pair.toolkit.documentLayout()->blockBoundingRect(expected);
        QCOMPARE(pair.flow.findBlockByNumber(number).layout()->position(),
                 expected.layout()->position());
    }
}

// A table the layout cannot lay out hands the document to the toolkit's layout, in the
// editor, and the editor carries on with it where the view was.
void TestFlowLayout::editorGivesTablesToTheToolkitsLayout()
{
    RichTextBox editor;
    editor.resize(500, 400);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    // A document of plain paragraphs starts with the editor's own layout.
    QVERIFY(qobject_cast<FlowLayout *>(editor.document()->documentLayout()));
    // Long enough that the toolkit's first part of a layout is under 1 % of it.
    QTextCursor cursor = editor.textCursor();
    cursor.insertText(QStringLiteral("A paragraph with a few words in it.\n").repeated(20'000));
    cursor.setPosition(editor.document()->findBlockByNumber(10'000).position());
    editor.setTextCursor(cursor);
    editor.ensureCursorVisible();
    QCoreApplication::processEvents();
    const int scrolled = editor.verticalScrollBar()->value();
    // The caret is at paragraph 10,000, so the view has scrolled far down.
    QVERIFY(scrolled > 10'000);

    // A table without column widths: the document goes to the toolkit's layout, and the view must
    // stay within 200 pixels of where it was.
    QTextTable *table = cursor.insertTable(3, 2);
    QCoreApplication::processEvents();
    QAbstractTextDocumentLayout *layout = editor.document()->documentLayout();
    QVERIFY(!qobject_cast<FlowLayout *>(layout));
    QVERIFY(qAbs(editor.verticalScrollBar()->value() - scrolled) < 200);

    // Typing goes into the table's cell, and the caret stays inside the view.
    editor.setTextCursor(table->cellAt(1, 1).firstCursorPosition());
    QTest::keyClicks(&editor, QStringLiteral("in a cell"));
    QCOMPARE(table->cellAt(1, 1).firstCursorPosition().block().text(), QStringLiteral("in a cell"));
    QVERIFY(editor.cursorRect().intersects(editor.viewport()->rect()));
}

// The editor's layout takes the file's table, and a table put into one of its cells hands the
// document over; typing goes on in the inner table.
void TestFlowLayout::editorGivesATableInACellToTheToolkitsLayout()
{
    RichTextBox editor;
    editor.resize(500, 400);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    // The editor's document is an EditorDocument, so fillWithTables can fill it directly.
    EditorDocument *document = qobject_cast<EditorDocument *>(editor.document());
    QVERIFY(document);
    fillWithTables(*document);
    QVERIFY(qobject_cast<FlowLayout *>(editor.document()->documentLayout()));
    QTextTable *outer =
        qobject_cast<QTextTable *>(editor.document()->rootFrame()->childFrames().constFirst());
    QTextCursor cursor = outer->cellAt(1, 1).firstCursorPosition();
    QTextTableFormat fixed;
    fixed.setBorder(0);
    // Even a fixed-width table, once inside a cell, makes the document go to the toolkit's layout.
    fixed.setColumnWidthConstraints({QTextLength(QTextLength::FixedLength, 40)});
    QTextTable *inner = cursor.insertTable(1, 1, fixed);
    QCoreApplication::processEvents();
    QVERIFY(!qobject_cast<FlowLayout *>(editor.document()->documentLayout()));
    editor.setTextCursor(inner->cellAt(0, 0).firstCursorPosition());
    QTest::keyClicks(&editor, QStringLiteral("inner"));
    QCOMPARE(inner->cellAt(0, 0).firstCursorPosition().block().text(), QStringLiteral("inner"));
    QVERIFY(editor.cursorRect().intersects(editor.viewport()->rect()));
}

// A change of thousands of paragraphs at once is laid out from the timer: the editor's
// scroll range is estimated meanwhile, well enough to show the caret at the change's end.
void TestFlowLayout::showsTheCaretAfterALargeChange_data()
{
    QTest::addColumn<bool>("undoDeletingAll");
    QTest::newRow("lines pasted into an empty document") << false;
    QTest::newRow("deleting all undone") << true;
}

void TestFlowLayout::showsTheCaretAfterALargeChange()
{
    QFETCH(bool, undoDeletingAll);
    RichTextBox editor;
    editor.resize(500, 400);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    // 3,500 lines pasted with Ctrl+V.
    QApplication::clipboard()->setText(QStringLiteral("line of the pasted text\n").repeated(3500));
    QTest::keyClick(&editor, Qt::Key_V, Qt::ControlModifier);
    if (undoDeletingAll) {
        // The undo stacks are cleared, so the later undo reverts only the deletion and restores
        // all the lines.
        editor.document()->clearUndoRedoStacks();
        editor.moveCursor(QTextCursor::Start);
        QCoreApplication::processEvents();
        editor.selectAll();
        QTest::keyClick(&editor, Qt::Key_Delete);
        QCoreApplication::processEvents();
        editor.undo();
    }
    QCoreApplication::processEvents();
    // The view has moved far down to where the change ends, and the caret is visible there.
    QVERIFY(editor.verticalScrollBar()->value() > 10'000);
    QVERIFY(editor.cursorRect().intersects(editor.viewport()->rect()));
}

// The toolkit's layout stops at 8,388,607 pixels; this one lays such a document out whole,
// whether opened or pasted, and finds the caret at its end.
void TestFlowLayout::documentsTallerThanTheToolkitsLimitAreLaidOut()
{
    EditorDocument document;
    auto *layout = new FlowLayout(&document);
    document.setDocumentLayout(layout);
    // A width of 400 and no pages.
    document.setPageSize(QSizeF(400, -1));
    QTextCharFormat huge;
    huge.setFontPointSize(300);
    QTextCursor cursor(&document);
    // Every "w\n" is typed in 300-point characters, so 20,000 lines pass 8,388,607 pixels.
    cursor.setCharFormat(huge);
    for (int i = 0; i < 20000; ++i)
        cursor.insertText(QStringLiteral("w\n"));
    layout->finishLayout();
    QVERIFY(layout->documentSize().height() > 8'388'607.0);
    const QRectF last = layout->blockBoundingRect(document.lastBlock());
    QVERIFY(last.top() > 8'388'607.0);
    // The document ends with "\n", so its last paragraph is empty. A hit at its centre must give
    // that paragraph's position.
    QCOMPARE(layout->hitTest(last.center(), Qt::FuzzyHit), document.lastBlock().position());
}

QTEST_MAIN(TestFlowLayout)
#include "tst_flowlayout.moc"
