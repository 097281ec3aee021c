#include "RtfWriter.h"

#include "ParagraphPieces.h"
#include "PictureFormat.h"
#include "Rtf.h"
#include "Units.h"

#include <QBuffer>
#include <QImage>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <QUrl>
#include <cmath>

namespace rtf {

namespace {
int twips(double pixels)
{
    return int(std::lround(units::pixelsToTwipsX(pixels)));
}

QString familyOf(const QTextCharFormat &format, const QFont &fallback)
{
    const QStringList families = format.fontFamilies().toStringList();
    QString family = !families.isEmpty() && !families.constFirst().isEmpty() ? families.constFirst()
                                                                             : fallback.family();
    // A font name ends at ';' in the font table.
    return family.remove(QLatin1Char(';'));
}

// Font sizes are written in half points, rounded to the nearest half point:
// the default 9.75 pt becomes \fs20 and reads back as 10 pt.
int halfPoints(const QTextCharFormat &format, const QFont &fallback)
{
    const double points = format.hasProperty(QTextFormat::FontPointSize) ? format.fontPointSize()
                                                                         : fallback.pointSizeF();
    return std::max(1, int(std::lround(points * 2.0)));
}

QColor foregroundOf(const QTextCharFormat &format)
{
    return format.hasProperty(QTextFormat::ForegroundBrush) ? format.foreground().color()
                                                            : QColor();
}

QColor backgroundOf(const QTextCharFormat &format)
{
    return format.hasProperty(QTextFormat::BackgroundBrush) &&
                   format.background().style() != Qt::NoBrush
               ? format.background().color()
               : QColor();
}

std::string_view alignmentWord(Qt::Alignment alignment)
{
    const auto horizontal = alignment & Qt::AlignHorizontal_Mask;
    if (horizontal & Qt::AlignHCenter)
        return "qc";
    if (horizontal & Qt::AlignRight)
        return "qr";
    if (horizontal & Qt::AlignJustify)
        return "qj";
    return "ql";
}

QColor cellShading(const QTextTableCellFormat &format)
{
    return format.hasProperty(QTextFormat::BackgroundBrush) &&
                   format.background().style() != Qt::NoBrush
               ? format.background().color()
               : QColor();
}

QByteArray pngOf(const QImage &image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}
} // namespace

Writer::Writer(const QTextDocument &document)
    : m_document(document), m_defaultFont(document.defaultFont())
{
}

QByteArray Writer::write()
{
    collectTables();
    header();
    content(m_document.rootFrame()->begin(), 0, false);
    m_out.closeGroup();
    m_out.newLine();
    return m_out.take();
}

int Writer::fontIndex(const QTextCharFormat &format)
{
    const QString family = familyOf(format, m_defaultFont);
    const qsizetype index = m_fonts.indexOf(family);
    if (index >= 0)
        return int(index);
    m_fonts.append(family);
    return int(m_fonts.size() - 1);
}

int Writer::colorIndex(const QColor &color)
{
    const QColor opaque = color.toRgb();
    const qsizetype index = m_colors.indexOf(opaque);
    if (index >= 0)
        return int(index) + 1;
    m_colors.append(opaque);
    return int(m_colors.size());
}

// Fonts and colours in order of first use; font 0 is the document's default font.
void Writer::collectTables()
{
    fontIndex(QTextCharFormat());
    for (QTextBlock block = m_document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it)
            runProperties(it.fragment());
    }
    collectCellColors(m_document.rootFrame());
    collectLists();
}

namespace {
bool isSet(const QTextListFormat &format)
{
    return format.hasProperty(QTextFormat::ListStyle);
}
} // namespace

void Writer::collectLists()
{
    int family = 0;
    for (QTextBlock block = m_document.begin(); block.isValid(); block = block.next()) {
        const QTextList *list = block.textList();
        if (!list)
            continue;
        const int level = std::clamp(list->format().indent(), 1, 9) - 1;
        auto found = m_listNumbers.constFind(list);
        if (found == m_listNumbers.constEnd()) {
            // A list whose first item follows an item one level up belongs to that list.
            if (level == 0 || family == 0 || !isSet(m_listLevels[family - 1][level - 1])) {
                m_listLevels.append(std::array<QTextListFormat, 9>{});
                family = int(m_listLevels.size());
            }
            found = m_listNumbers.insert(list, family);
            if (!isSet(m_listLevels[family - 1][level]))
                m_listLevels[family - 1][level] = list->format();
        }
        family = *found;
    }
}

namespace {
bool isBullet(QTextListFormat::Style style)
{
    return style == QTextListFormat::ListDisc || style == QTextListFormat::ListCircle ||
           style == QTextListFormat::ListSquare || style == QTextListFormat::ListStyleUndefined;
}

int levelFormat(QTextListFormat::Style style)
{
    switch (style) {
    case QTextListFormat::ListDecimal:
        return 0;
    case QTextListFormat::ListUpperRoman:
        return 1;
    case QTextListFormat::ListLowerRoman:
        return 2;
    case QTextListFormat::ListUpperAlpha:
        return 3;
    case QTextListFormat::ListLowerAlpha:
        return 4;
    default:
        return 23; // a bullet
    }
}

QString bulletOf(QTextListFormat::Style style)
{
    switch (style) {
    case QTextListFormat::ListCircle:
        return QStringLiteral("\u25E6");
    case QTextListFormat::ListSquare:
        return QStringLiteral("\u25AA");
    default:
        return QStringLiteral("\u2022");
    }
}

constexpr int listIndentTwips = 720;
constexpr int listLabelTwips = 360;
} // namespace

// The list table, then the override table that gives each list its \lsN.
void Writer::listTables()
{
    if (m_listLevels.isEmpty())
        return;
    m_out.openGroup();
    m_out.word("*");
    m_out.word("listtable");
    for (qsizetype i = 0; i < m_listLevels.size(); ++i) {
        m_out.openGroup();
        m_out.word("list");
        m_out.word("listtemplateid", int(i + 1));
        QTextListFormat format; // levels the document does not use repeat the one above
        for (int level = 0; level < 9; ++level) {
            if (isSet(m_listLevels[i][std::size_t(level)]))
                format = m_listLevels[i][std::size_t(level)];
            listLevel(format, level);
        }
        m_out.openGroup();
        m_out.word("listname");
        m_out.text(u";");
        m_out.closeGroup();
        m_out.word("listid", int(i + 1));
        m_out.closeGroup();
        m_out.newLine();
    }
    m_out.closeGroup();
    m_out.openGroup();
    m_out.word("*");
    m_out.word("listoverridetable");
    for (qsizetype i = 0; i < m_listLevels.size(); ++i) {
        m_out.openGroup();
        m_out.word("listoverride");
        m_out.word("listid", int(i + 1));
        m_out.word("listoverridecount", 0);
        m_out.word("ls", int(i + 1));
        m_out.closeGroup();
    }
    m_out.closeGroup();
    m_out.newLine();
}

void Writer::listLevel(const QTextListFormat &format, int level)
{
    const QTextListFormat::Style style = isSet(format) ? format.style() : QTextListFormat::ListDisc;
    const int kind = levelFormat(style);
    m_out.openGroup();
    m_out.word("listlevel");
    m_out.word("levelnfc", kind);
    m_out.word("levelnfcn", kind);
    m_out.word("leveljc", 0);
    m_out.word("leveljcn", 0);
    m_out.word("levelfollow", 0);
    m_out.word("levelstartat", 1);
    m_out.openGroup();
    m_out.word("leveltext");
    if (isBullet(style)) {
        m_out.byte(1);
        m_out.text(bulletOf(style));
    } else {
        const QString prefix = format.numberPrefix().left(100);
        const QString suffix = format.hasProperty(QTextFormat::ListNumberSuffix)
                                   ? format.numberSuffix().left(100)
                                   : QStringLiteral(".");
        m_out.byte(static_cast<unsigned char>(prefix.size() + 1 + suffix.size()));
        m_out.text(prefix);
        m_out.byte(static_cast<unsigned char>(level));
        m_out.text(suffix);
    }
    m_out.text(u";");
    m_out.closeGroup();
    m_out.openGroup();
    m_out.word("levelnumbers");
    if (!isBullet(style))
        m_out.byte(static_cast<unsigned char>(format.numberPrefix().left(100).size() + 1));
    m_out.text(u";");
    m_out.closeGroup();
    m_out.word("fi", -listLabelTwips);
    m_out.word("li", listIndentTwips * (level + 1));
    m_out.closeGroup();
}

// A list item's list and level, and its label for readers without lists.
void Writer::listProperties(const QTextBlock &block)
{
    const QTextList *list = block.textList();
    const int level = std::clamp(list->format().indent(), 1, 9) - 1;
    m_out.word("ls", m_listNumbers.value(list));
    m_out.word("ilvl", level);
    const QTextListFormat::Style style = list->format().style();
    m_out.openGroup();
    m_out.word("listtext");
    m_out.text(isBullet(style) ? bulletOf(style) : list->itemText(block));
    m_out.word("tab");
    m_out.closeGroup();
}

void Writer::collectCellColors(const QTextFrame *frame)
{
    for (const QTextFrame *child : frame->childFrames()) {
        if (const auto *table = qobject_cast<const QTextTable *>(child)) {
            for (int row = 0; row < table->rows(); ++row) {
                for (int column = 0; column < table->columns(); ++column) {
                    const QTextTableCellFormat format =
                        table->cellAt(row, column).format().toTableCellFormat();
                    for (const auto property : {QTextFormat::TableCellTopBorderBrush,
                                                QTextFormat::TableCellLeftBorderBrush,
                                                QTextFormat::TableCellBottomBorderBrush,
                                                QTextFormat::TableCellRightBorderBrush}) {
                        if (format.hasProperty(property))
                            colorIndex(format.brushProperty(property).color());
                    }
                    if (const QColor color = cellShading(format); color.isValid())
                        colorIndex(color);
                }
            }
        }
        collectCellColors(child);
    }
}

// Registers the format's font and colours on first sight.
const Writer::RunProperties &Writer::runProperties(const QTextFragment &fragment)
{
    const auto index = std::size_t(std::max(fragment.charFormatIndex(), 0));
    if (index >= m_runProperties.size())
        m_runProperties.resize(index + 1);
    std::optional<RunProperties> &properties = m_runProperties[index];
    if (properties)
        return *properties;
    const QTextCharFormat format = fragment.charFormat();
    RunProperties made;
    made.font = fontIndex(format);
    made.halfPoints = halfPoints(format, m_defaultFont);
    made.bold = format.fontWeight() > QFont::Medium;
    made.italic = format.fontItalic();
    made.underline = format.fontUnderline();
    made.strike = format.fontStrikeOut();
    if (const QColor color = foregroundOf(format); color.isValid())
        made.foreground = colorIndex(color);
    if (const QColor color = backgroundOf(format); color.isValid())
        made.background = colorIndex(color);
    return properties.emplace(made);
}

void Writer::header()
{
    m_out.openGroup();
    m_out.word("rtf", 1);
    m_out.word("ansi");
    m_out.word("ansicpg", 1252);
    m_out.word("deff", 0);
    m_out.word("uc", 1);
    m_out.newLine();
    m_out.openGroup();
    m_out.word("fonttbl");
    for (qsizetype i = 0; i < m_fonts.size(); ++i) {
        m_out.openGroup();
        m_out.word("f", int(i));
        m_out.word("fnil");
        m_out.word("fcharset", 0);
        m_out.text(m_fonts.at(i) + QLatin1Char(';'));
        m_out.closeGroup();
    }
    m_out.closeGroup();
    m_out.newLine();
    m_out.openGroup();
    m_out.word("colortbl");
    m_out.text(u";");
    for (const QColor &color : std::as_const(m_colors)) {
        m_out.word("red", color.red());
        m_out.word("green", color.green());
        m_out.word("blue", color.blue());
        m_out.text(u";");
    }
    m_out.closeGroup();
    m_out.newLine();
    listTables();
    keptGroups();
}

// Headers, footers and the document information, as they were read.
void Writer::keptGroups()
{
    const QByteArrayList groups = m_document.property(keptGroupsProperty).value<QByteArrayList>();
    for (const QByteArray &group : groups) {
        m_out.raw(group);
        m_out.newLine();
    }
}

// The blocks and tables of a frame or a table cell. The last paragraph of a cell ends
// the cell.
void Writer::content(QTextFrame::iterator it, int level, bool inCell)
{
    bool first = true;
    while (!it.atEnd()) {
        if (const QTextFrame *child = it.currentFrame()) {
            if (const auto *nested = qobject_cast<const QTextTable *>(child))
                table(nested, level + 1);
            else
                content(child->begin(), level, false);
            ++it;
            first = false;
            continue;
        }
        const QTextBlock block = it.currentBlock();
        ++it;
        // The toolkit keeps an empty paragraph before a table that starts a document or a
        // cell; it is no paragraph of the file's.
        if (first && block.length() == 1 && !it.atEnd() &&
            qobject_cast<const QTextTable *>(it.currentFrame())) {
            first = false;
            continue;
        }
        first = false;
        const bool endsCell = inCell && it.atEnd();
        paragraph(block, level, endsCell ? (level > 1 ? "nestcell" : "cell") : "par");
    }
}

void Writer::table(const QTextTable *table, int level)
{
    for (int row = 0; row < table->rows(); ++row) {
        if (level == 1)
            rowDefinition(table, row);
        for (int column = 0; column < table->columns(); ++column) {
            const QTextTableCell cell = table->cellAt(row, column);
            if (cell.row() == row && cell.column() == column) {
                content(cell.begin(), level, true);
                continue;
            }
            // A place covered by a merged cell: an empty cell merged into it.
            m_out.word("pard");
            m_out.word("intbl");
            if (level > 1)
                m_out.word("itap", level);
            m_out.word(level > 1 ? "nestcell" : "cell");
            m_out.newLine();
        }
        if (level == 1) {
            m_out.word("row");
        } else {
            m_out.openGroup();
            m_out.word("*");
            m_out.word("nesttableprops");
            rowDefinition(table, row);
            m_out.word("nestrow");
            m_out.closeGroup();
            m_out.openGroup();
            m_out.word("nonesttables");
            m_out.word("par");
            m_out.closeGroup();
        }
        m_out.newLine();
    }
}

// The right edge of each column, in twips: fixed widths as they are, percentages of the
// usual text width, the rest shared out.
QList<int> Writer::columnRights(const QTextTable *table) const
{
    constexpr int textWidth = 9360; // 6.5 inches
    constexpr int minimumWidth = 360;
    const QTextTableFormat format = table->format();
    const QList<QTextLength> lengths = format.columnWidthConstraints();
    const int columns = table->columns();
    QList<int> widths(columns, 0);
    int fixed = 0;
    int variable = 0;
    for (int column = 0; column < columns; ++column) {
        const QTextLength length = column < lengths.size() ? lengths.at(column) : QTextLength();
        if (length.type() == QTextLength::FixedLength)
            widths[column] = twips(length.rawValue());
        else if (length.type() == QTextLength::PercentageLength)
            widths[column] = int(std::lround(textWidth * length.rawValue() / 100.0));
        if (widths[column] > 0)
            fixed += widths[column];
        else
            ++variable;
    }
    const int share = variable > 0 ? std::max(minimumWidth, (textWidth - fixed) / variable) : 0;
    QList<int> rights;
    int right = twips(format.leftMargin());
    for (const int width : std::as_const(widths)) {
        right += width > 0 ? width : share;
        rights.append(right);
    }
    return rights;
}

void Writer::rowDefinition(const QTextTable *table, int row)
{
    const QTextTableFormat format = table->format();
    m_out.word("trowd");
    m_out.word("trgaph", twips(format.cellPadding()));
    m_out.word("trleft", twips(format.leftMargin()));
    const auto horizontal = format.alignment() & Qt::AlignHorizontal_Mask;
    if (horizontal & Qt::AlignHCenter)
        m_out.word("trqc");
    else if (horizontal & Qt::AlignRight)
        m_out.word("trqr");
    const QList<int> rights = columnRights(table);
    for (int column = 0; column < table->columns(); ++column) {
        cellDefinition(table, table->cellAt(row, column), row, column);
        m_out.word("cellx", rights.at(column));
    }
    m_out.newLine();
}

void Writer::cellDefinition(const QTextTable *table, const QTextTableCell &cell, int row,
                            int column)
{
    if (cell.row() != row)
        m_out.word("clvmrg");
    else if (cell.rowSpan() > 1 && cell.column() == column)
        m_out.word("clvmgf");
    if (cell.column() != column)
        m_out.word("clmrg");
    else if (cell.columnSpan() > 1)
        m_out.word("clmgf");
    const QTextTableCellFormat format = cell.format().toTableCellFormat();
    const auto alignment = format.verticalAlignment();
    if (alignment == QTextCharFormat::AlignMiddle)
        m_out.word("clvertalc");
    else if (alignment == QTextCharFormat::AlignBottom)
        m_out.word("clvertalb");
    const double tableBorder = table->format().border();
    const auto side = [&](std::string_view word, QTextFormat::Property width,
                          QTextFormat::Property brush, QTextFormat::Property style) {
        double pixels = format.hasProperty(width) ? format.doubleProperty(width) : tableBorder;
        if (format.hasProperty(style) &&
            format.intProperty(style) == QTextFrameFormat::BorderStyle_None)
            pixels = 0;
        if (pixels <= 0)
            return;
        m_out.word(word);
        m_out.word("brdrs");
        m_out.word("brdrw", std::clamp(twips(pixels), 1, 255));
        if (format.hasProperty(brush))
            m_out.word("brdrcf", colorIndex(format.brushProperty(brush).color()));
    };
    side("clbrdrt", QTextFormat::TableCellTopBorder, QTextFormat::TableCellTopBorderBrush,
         QTextFormat::TableCellTopBorderStyle);
    side("clbrdrl", QTextFormat::TableCellLeftBorder, QTextFormat::TableCellLeftBorderBrush,
         QTextFormat::TableCellLeftBorderStyle);
    side("clbrdrb", QTextFormat::TableCellBottomBorder, QTextFormat::TableCellBottomBorderBrush,
         QTextFormat::TableCellBottomBorderStyle);
    side("clbrdrr", QTextFormat::TableCellRightBorder, QTextFormat::TableCellRightBorderBrush,
         QTextFormat::TableCellRightBorderStyle);
    if (const QColor color = cellShading(format); color.isValid())
        m_out.word("clcbpat", colorIndex(color));
}

void Writer::paragraph(const QTextBlock &block, int level, std::string_view end)
{
    if (!paragraphpieces::isContinuation(block))
        paragraphProperties(block, level);
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const QTextCharFormat format = fragment.charFormat();
        if (format.hasProperty(footnoteProperty)) {
            // The number is the writer's own mark; the note follows as it was read.
            m_out.openGroup();
            characterProperties(runProperties(fragment));
            m_out.word("super");
            m_out.word("chftn");
            m_out.closeGroup();
            m_out.raw(format.property(footnoteProperty).toByteArray());
            continue;
        }
        if (!format.isImageFormat()) {
            run(runProperties(fragment), fragment.text());
            continue;
        }
        for (qsizetype i = 0; i < fragment.text().size(); ++i)
            picture(format.toImageFormat());
    }
    if (paragraphpieces::isContinued(block))
        return; // the paragraph goes on in the next block
    const bool pageBreak =
        level == 0 && (block.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysAfter);
    // A \page right after a paragraph end only marks that paragraph: an empty paragraph
    // is ended first, or it would be lost.
    if (pageBreak && block.length() == 1)
        m_out.word("par");
    m_out.word(pageBreak ? "page" : end);
    m_out.newLine();
}

void Writer::paragraphProperties(const QTextBlock &block, int level)
{
    const QTextBlockFormat format = block.blockFormat();
    m_out.word("pard");
    if (level > 0)
        m_out.word("intbl");
    if (level > 1)
        m_out.word("itap", level);
    m_out.word(alignmentWord(format.alignment()));
    const auto length = [this](std::string_view word, double pixels) {
        if (const int value = twips(pixels); value != 0)
            m_out.word(word, value);
    };
    const QTextList *list = block.textList();
    const double listIndent =
        list ? std::clamp(list->format().indent(), 1, 9) * m_document.indentWidth() : 0.0;
    length("li", format.leftMargin() + listIndent);
    length("ri", format.rightMargin());
    if (list)
        m_out.word("fi", -std::min(listLabelTwips, twips(format.leftMargin() + listIndent)));
    else
        length("fi", format.textIndent());
    length("sb", format.topMargin());
    length("sa", format.bottomMargin());
    if (format.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
        m_out.word("pagebb");
    if (list)
        listProperties(block);
}

void Writer::run(const RunProperties &properties, QStringView text)
{
    m_out.openGroup();
    characterProperties(properties);
    m_out.text(text);
    m_out.closeGroup();
}

void Writer::characterProperties(const RunProperties &properties)
{
    m_out.word("f", properties.font);
    m_out.word("fs", properties.halfPoints);
    if (properties.bold)
        m_out.word("b");
    if (properties.italic)
        m_out.word("i");
    if (properties.underline)
        m_out.word("ul");
    if (properties.strike)
        m_out.word("strike");
    if (properties.foreground)
        m_out.word("cf", properties.foreground);
    if (properties.background) {
        // Highlighting for readers that limit it to a palette, shading for the others.
        m_out.word("highlight", properties.background);
        m_out.word("chcbpat", properties.background);
    }
}

void Writer::picture(const QTextImageFormat &format)
{
    const QImage image = pictureformat::imageOf(
        m_document.resource(QTextDocument::ImageResource, QUrl(format.name())));
    if (image.isNull())
        return;
    const QSizeF size = pictureformat::size(format);
    const double width = size.width() > 0 ? size.width() : image.width();
    const double height = size.height() > 0 ? size.height() : image.height();
    m_out.openGroup();
    m_out.word("pict");
    m_out.word("pngblip");
    m_out.word("picw", image.width());
    m_out.word("pich", image.height());
    m_out.word("picwgoal", twips(width));
    m_out.word("pichgoal", twips(height));
    m_out.hex(pngOf(image));
    m_out.closeGroup();
}

} // namespace rtf
