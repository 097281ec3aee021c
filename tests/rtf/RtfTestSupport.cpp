/*
 * Test helpers that read formatting back out of a RichTextBox and describe a QTextDocument's shape
 * as plain text. propertyOf answers a property name from the editor's own Sel* getters when it
 * can, and otherwise from the formats at the first selected character, giving lengths in whole
 * twips. verify selects each check's text with select, asks propertyOf for the value and compares
 * string forms. structure walks the root frame, and frameStructure, tableStructure and
 * blockStructure call one another so that tables inside cells are described too. png and testImage
 * build picture bytes and a known image for the reader tests.
 */
#include "RtfTestSupport.h"

#include "RichTextBox.h"
#include "Units.h"

#include <QBuffer>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <QUrl>
#include <cmath>

namespace rtftest {

namespace {
// An unset optional becomes an invalid QVariant, whose string form is empty, so verify compares it
// as an empty string.
template <typename T> QVariant optional(const std::optional<T> &value)
{
    return value ? QVariant::fromValue(*value) : QVariant();
}

// Rounds to the nearest whole twip so values that went through pixels still match the integers in
// the checks; a margin that converts to 719.6 twips compares as 720.
int twips(double pixels)
{
    return int(std::lround(units::pixelsToTwipsX(pixels)));
}

QVariant documentProperty(RichTextBox &editor, const QString &property)
{
    const QTextCursor selection = editor.textCursor();
    QTextCursor at(editor.document());
    // A cursor's charFormat is the format of the character before its position, so one past the
    // selection start reads the first selected character; blockFormat is that of the paragraph
    // holding it.
    at.setPosition(selection.selectionStart() + 1);
    const QTextCharFormat chars = at.charFormat();
    const QTextBlockFormat block = at.blockFormat();
    // The document stores these lengths in pixels; each is turned back into twips so checks can
    // use the RTF numbers, such as \fi-240 giving -240.
    if (property == QLatin1String("firstindent"))
        return twips(block.textIndent());
    if (property == QLatin1String("before"))
        return twips(block.topMargin());
    if (property == QLatin1String("after"))
        return twips(block.bottomMargin());
    // The policy flags as an int, 0 when the paragraph has no break.
    if (property == QLatin1String("pagebreak"))
        return int(block.pageBreakPolicy());
    // hasProperty tells an explicit colour from none, so a run without a brush reports "none"
    // rather than the name of a default colour.
    if (property == QLatin1String("background"))
        return chars.hasProperty(QTextFormat::BackgroundBrush) ? chars.background().color().name()
                                                               : QStringLiteral("none");
    if (property == QLatin1String("foreground"))
        return chars.hasProperty(QTextFormat::ForegroundBrush) ? chars.foreground().color().name()
                                                               : QStringLiteral("none");
    // An unknown name yields a message instead of a value, so a misspelled property shows up in
    // verify's mismatch text.
    return QStringLiteral("unknown property %1").arg(property);
}
} // namespace

// Names the editor answers itself come first; every other name falls through to documentProperty.
QVariant propertyOf(RichTextBox &editor, const QString &property)
{
    if (property == QLatin1String("font"))
        return optional(editor.SelFontName());
    if (property == QLatin1String("size"))
        return optional(editor.SelFontSize());
    if (property == QLatin1String("bold"))
        return optional(editor.SelBold());
    if (property == QLatin1String("italic"))
        return optional(editor.SelItalic());
    if (property == QLatin1String("underline"))
        return optional(editor.SelUnderline());
    if (property == QLatin1String("strike"))
        return optional(editor.SelStrikeThru());
    if (property == QLatin1String("color"))
        return optional(editor.SelColor());
    if (property == QLatin1String("align"))
        return optional(editor.SelAlignment());
    if (property == QLatin1String("indent"))
        return optional(editor.SelIndent());
    if (property == QLatin1String("rightindent"))
        return optional(editor.SelRightIndent());
    return documentProperty(editor, property);
}

bool select(RichTextBox &editor, const QString &text)
{
    // Searches from position 0 with FindMatchCase; a negative result means the text was not found.
    return editor.Find(text, 0, -1, RichTextBox::FindMatchCase) >= 0;
}

QString verify(RichTextBox &editor, const Checks &checks)
{
    // Stops at the first failing check.
    for (const Check &check : checks) {
        if (!select(editor, check.text))
            return QStringLiteral("\"%1\" not found in \"%2\"").arg(check.text, editor.Text());
        const QVariant actual = propertyOf(editor, check.property);
        // Compares string forms, so an expected int or double matches whatever numeric type the
        // getter returns when both print alike.
        if (actual.toString() != check.expected.toString())
            return QStringLiteral("\"%1\" %2: got %3, expected %4")
                .arg(check.text, check.property, actual.toString(), check.expected.toString());
    }
    return {};
}

QByteArray hex(const QByteArray &bytes)
{
    return bytes.toHex();
}

QByteArray png(const QImage &image)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return data;
}

QImage testImage(int width, int height)
{
    // Top-left quarter red, bottom-right quarter blue, the rest white; width - width / 2 covers
    // odd sizes, so for width 15 red takes 7 columns and blue the last 8.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.fillRect(0, 0, width / 2, height / 2, Qt::red);
    painter.fillRect(width / 2, height / 2, width - width / 2, height - height / 2, Qt::blue);
    return image;
}

namespace {
// Declared ahead because tableStructure recurses into each cell's frame.
QString frameStructure(QTextFrame::iterator it);

QString blockStructure(const QTextBlock &block)
{
    const QTextList *list = block.textList();
    if (!list)
        return block.text();
    const auto style = list->format().style();
    // Only disc, circle and square count as bullets and print "•"; other styles print the list's
    // own label for the item, so a level-1 bullet item "Dot" becomes "1• Dot".
    const bool bullet = style == QTextListFormat::ListDisc ||
                        style == QTextListFormat::ListCircle ||
                        style == QTextListFormat::ListSquare;
    return QString::number(list->format().indent()) +
           (bullet ? QStringLiteral("\u2022") : list->itemText(block)) + QLatin1Char(' ') +
           block.text();
}

QString tableStructure(const QTextTable *table)
{
    QStringList rows;
    for (int row = 0; row < table->rows(); ++row) {
        QStringList cells;
        for (int column = 0; column < table->columns(); ++column) {
            const QTextTableCell cell = table->cellAt(row, column);
            // cellAt on a position covered by a merged cell returns that cell with its own
            // top-left row and column, so a merged cell is written once, at its top-left position,
            // followed by its span.
            if (cell.row() != row || cell.column() != column)
                continue;
            // Iterating the cell's frame describes its paragraphs on separate lines and any nested
            // table in brackets.
            QString text = frameStructure(cell.begin());
            if (cell.columnSpan() > 1 || cell.rowSpan() > 1)
                text += QStringLiteral("{%1x%2}").arg(cell.columnSpan()).arg(cell.rowSpan());
            cells.append(text);
        }
        rows.append(cells.join(QLatin1String(" | ")));
    }
    return QLatin1Char('[') + rows.join(QLatin1String(" / ")) + QLatin1Char(']');
}

QString frameStructure(QTextFrame::iterator it)
{
    QStringList lines;
    bool first = true;
    while (!it.atEnd()) {
        // A child table is described whole; advancing the iterator then moves past it.
        if (const auto *table = qobject_cast<const QTextTable *>(it.currentFrame())) {
            lines.append(tableStructure(table));
        } else {
            const QTextBlock block = it.currentBlock();
            QTextFrame::iterator next = it;
            ++next;
            // Looks one step ahead on a copy so the loop's own iterator does not move.
            const bool beforeTable =
                !next.atEnd() && qobject_cast<const QTextTable *>(next.currentFrame());
            // A block of length 1 holds only its separator, so this drops just an empty first
            // paragraph directly followed by a table; other empty paragraphs remain as empty
            // lines.
            if (!(first && block.length() == 1 && beforeTable))
                lines.append(blockStructure(block));
        }
        first = false;
        ++it;
    }
    return lines.join(QLatin1Char('\n'));
}
} // namespace

QString structure(const QTextDocument &document)
{
    return frameStructure(document.rootFrame()->begin());
}

} // namespace rtftest
