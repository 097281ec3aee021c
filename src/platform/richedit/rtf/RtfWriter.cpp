/*
 * Writes a QTextDocument as RTF in two passes over it. collectTables() first walks every text
 * fragment, table cell, list and kept group so that each font, colour and list family gets its
 * number. header() then writes the font, colour and list tables, and content() walks the frames,
 * writing paragraphs and tables that refer to those numbers. Tables go through plan(), which finds
 * the cell that covers each grid place and a CellLook shared by cells with the same format. Kept
 * groups and footnotes are copied raw after withOwnNumbers() has put this writer's numbers in
 * them.
 */
#include "RtfWriter.h"

#include "Codepages.h"
#include "ParagraphPieces.h"
#include "PictureFormat.h"
#include "Rtf.h"
#include "RtfTableBorders.h"
#include "Units.h"

#include <QBuffer>
#include <QImage>
#include <QSet>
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
    // Rounded, not truncated, so a length just under a whole twip still counts.
    return int(std::lround(units::pixelsToTwipsX(pixels)));
}

QString familyOf(const QTextCharFormat &format, const QFont &fallback)
{
    const QStringList families = format.fontFamilies().toStringList();
    // An empty first family falls back as well, so every run names a font.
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
    // At least \fs1, so a zero or negative size still gives a valid size word.
    return std::max(1, int(std::lround(points * 2.0)));
}

QColor foregroundOf(const QTextCharFormat &format)
{
    // An invalid colour leads to no \cf, so the run keeps the reader's default colour.
    return format.hasProperty(QTextFormat::ForegroundBrush) ? format.foreground().color()
                                                            : QColor();
}

QColor backgroundOf(const QTextCharFormat &format)
{
    // A brush of style NoBrush counts as no background, even when its colour is set.
    return format.hasProperty(QTextFormat::BackgroundBrush) &&
                   format.background().style() != Qt::NoBrush
               ? format.background().color()
               : QColor();
}

std::string_view alignmentWord(Qt::Alignment alignment)
{
    // Only the horizontal bits matter. Centre wins over right, and right wins over justify;
    // anything else, left included, becomes \ql.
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

// Collecting must come first: header() writes the font, colour and list tables at the top, and
// content() can only name entries already in them.
QByteArray Writer::write()
{
    collectTables();
    header();
    content(m_document.rootFrame()->begin(), 0, false);
    // Closes the group that header() opened with \rtf1.
    m_out.closeGroup();
    m_out.newLine();
    return m_out.take();
}

int Writer::fontIndex(const QTextCharFormat &format)
{
    return fontIndex(familyOf(format, m_defaultFont), 0);
}

// A family is matched together with its character set, so one name met with charset 0 and with
// charset 2 gets two table entries.
int Writer::fontIndex(const QString &family, int charset)
{
    for (qsizetype index = m_fonts.indexOf(family); index >= 0;
         index = m_fonts.indexOf(family, index + 1)) {
        if (m_fontCharsets.at(index) == charset)
            return int(index);
    }
    m_fonts.append(family);
    m_fontCharsets.append(charset);
    return int(m_fonts.size() - 1);
}

// A group kept as it was read, with the numbers of this writer's font and colour tables
// in place of the file's; fonts and colours the tables lack are added to them.
QByteArray Writer::withOwnNumbers(const QByteArray &group)
{
    // Without kept tables the group's numbers cannot be mapped, so the group goes out unchanged.
    if (!m_keptTables)
        return group;
    // Each font and colour reference is mapped through the two callbacks. An unknown font becomes
    // \f0, the default font, and an invalid colour becomes 0, the automatic colour. Because
    // fontIndex() and colorIndex() return an existing entry when there is one, the call made while
    // collecting and the call made while writing give the same numbers.
    return renumberGroup(
        group, *m_keptTables,
        [this](const KeptTables::Font *font) {
            // A font name ends at ';' in the font table.
            if (!font)
                return 0;
            // A font without a character set has its text in the file's code page, which
            // need not be the one this writer declares.
            const int charset =
                font->charset >= 0 ? font->charset : charsetForCodepage(m_keptTables->codepage);
            return fontIndex(QString(font->name).remove(QLatin1Char(';')), charset);
        },
        [this](const QColor &color) { return color.isValid() ? colorIndex(color) : 0; });
}

int Writer::colorIndex(const QColor &color)
{
    // Converted to RGB so that a colour given in another spec finds its RGB entry. The number
    // returned is one more than the list position, because entry 0 of the colour table is the
    // automatic colour.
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
    // Kept tables must be known before anything is registered, because withOwnNumbers() needs
    // them, both below and in runProperties().
    if (const QVariant kept = m_document.property(keptTablesProperty);
        kept.canConvert<KeptTables>())
        m_keptTables = kept.value<KeptTables>();
    // Registered first so that the default font is entry 0, the \deff0 that header() declares.
    fontIndex(QTextCharFormat());
    for (QTextBlock block = m_document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it)
            runProperties(it.fragment());
    }
    collectCellColors(m_document.rootFrame());
    collectLists();
    // This only registers fonts and colours; the renumbered text is made again when keptGroups()
    // writes it.
    for (const QByteArray &group : m_document.property(keptGroupsProperty).value<QByteArrayList>())
        withOwnNumbers(group);
}

namespace {
bool isSet(const QTextListFormat &format)
{
    return format.hasProperty(QTextFormat::ListStyle);
}
} // namespace

void Writer::collectLists()
{
    // The family of the last list item met, carried across paragraphs outside lists. Families are
    // numbered from 1.
    int family = 0;
    for (QTextBlock block = m_document.begin(); block.isValid(); block = block.next()) {
        const QTextList *list = block.textList();
        if (!list)
            continue;
        // Indents 1 to 9 become levels 0 to 8; anything outside that range is clamped.
        const int level = std::clamp(list->format().indent(), 1, 9) - 1;
        auto found = m_listNumbers.constFind(list);
        // Each QTextList gets its family once, at its first item; its later items only set family
        // for the items that follow.
        if (found == m_listNumbers.constEnd()) {
            // A list whose first item follows an item one level up belongs to that list.
            if (level == 0 || family == 0 || !isSet(m_listLevels[family - 1][level - 1])) {
                // E.g. a list at indent 1 starts family 1, a list at indent 2 that follows it
                // joins family 1 as level 1, and a later list at indent 1 starts family 2.
                m_listLevels.append(std::array<QTextListFormat, 9>{});
                family = int(m_listLevels.size());
            }
            found = m_listNumbers.insert(list, family);
            // When two lists share one level of a family, the first list's format is the one
            // written.
            if (!isSet(m_listLevels[family - 1][level]))
                m_listLevels[family - 1][level] = list->format();
        }
        family = *found;
    }
}

namespace {
bool isBullet(QTextListFormat::Style style)
{
    // ListStyleUndefined is written as a bullet too.
    return style == QTextListFormat::ListDisc || style == QTextListFormat::ListCircle ||
           style == QTextListFormat::ListSquare || style == QTextListFormat::ListStyleUndefined;
}

// The \levelnfc number of each style in RTF's list levels.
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

// Each level is indented one step more, and the label hangs back by half a step: level 2 gets
// \li2160 and \fi-360.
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
            // Leading levels that no list uses take a default-constructed format, which
            // listLevel() writes as a disc bullet.
            listLevel(format, level);
        }
        m_out.openGroup();
        m_out.word("listname");
        m_out.text(u";");
        m_out.closeGroup();
        // Family i is \listid i+1 here and in the override table, which gives it \ls i+1, the same
        // number that m_listNumbers holds for its lists.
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
    // \leveltext starts with a byte that gives its length.
    if (isBullet(style)) {
        m_out.byte(1);
        m_out.text(bulletOf(style));
    } else {
        const QString prefix = format.numberPrefix().left(100);
        const QString suffix = format.hasProperty(QTextFormat::ListNumberSuffix)
                                   ? format.numberSuffix().left(100)
                                   : QStringLiteral(".");
        // Prefix and suffix are cut to 100 characters so that the length fits in the byte. E.g.
        // prefix "(" and suffix ")" give a length of 3, then "(", a byte holding the level index
        // where the number goes, and ")".
        m_out.byte(static_cast<unsigned char>(prefix.size() + 1 + suffix.size()));
        m_out.text(prefix);
        m_out.byte(static_cast<unsigned char>(level));
        m_out.text(suffix);
    }
    m_out.text(u";");
    m_out.closeGroup();
    m_out.openGroup();
    m_out.word("levelnumbers");
    // \levelnumbers gives the placeholder's position in \leveltext, counting the length byte as 0,
    // so it is one past the prefix: 2 for "(".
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
    // Called only for blocks in a list, so list is not null.
    const int level = std::clamp(list->format().indent(), 1, 9) - 1;
    // The family number that collectLists() gave the list, which is also its \ls in the override
    // table.
    m_out.word("ls", m_listNumbers.value(list));
    m_out.word("ilvl", level);
    const QTextListFormat::Style style = list->format().style();
    m_out.openGroup();
    m_out.word("listtext");
    // Numbered items take the label the toolkit shows, such as "3.".
    m_out.text(isBullet(style) ? bulletOf(style) : list->itemText(block));
    m_out.word("tab");
    m_out.closeGroup();
}

void Writer::collectCellColors(const QTextFrame *frame)
{
    for (const QTextFrame *child : frame->childFrames()) {
        if (const auto *table = qobject_cast<const QTextTable *>(child)) {
            // A format shared by several places, as a merged cell's format is, is read only once.
            QSet<int> seen; // cell formats, by their index in the document
            for (int row = 0; row < table->rows(); ++row) {
                for (int column = 0; column < table->columns(); ++column) {
                    const QTextTableCell cell = table->cellAt(row, column);
                    if (seen.contains(cell.tableCellFormatIndex()))
                        continue;
                    seen.insert(cell.tableCellFormatIndex());
                    const QTextTableCellFormat format = cell.format().toTableCellFormat();
                    int side = 0;
                    for (const auto property : {QTextFormat::TableCellTopBorderBrush,
                                                QTextFormat::TableCellLeftBorderBrush,
                                                QTextFormat::TableCellBottomBorderBrush,
                                                QTextFormat::TableCellRightBorderBrush}) {
                        // Sides go top, left, bottom, right, the same order as the hidden-border
                        // properties, so side picks the property for that edge.
                        const int hidden = hiddenBorderProperty + side++;
                        // A hidden border's colour is the second entry of its list, as cellLook()
                        // reads it. The colours registered here are the ones that cellLook()
                        // numbers later, after the colour table has been written.
                        const QColor color =
                            format.hasProperty(hidden)
                                ? format.property(hidden).toList().value(1).value<QColor>()
                            : format.hasProperty(property) ? format.brushProperty(property).color()
                                                           : QColor();
                        if (color.isValid())
                            colorIndex(color);
                    }
                    if (const QColor color = cellShading(format); color.isValid())
                        colorIndex(color);
                }
            }
        }
        // Nested tables and other frames are child frames too, so their cells are reached here.
        collectCellColors(child);
    }
}

// Registers the format's font and colours on first sight.
const Writer::RunProperties &Writer::runProperties(const QTextFragment &fragment)
{
    // Results are cached by char format index and shared by every fragment with that format, so
    // fonts and colours are registered once and writing reuses their numbers.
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
    // Medium itself is not bold; DemiBold and heavier weights are.
    made.bold = format.fontWeight() > QFont::Medium;
    made.italic = format.fontItalic();
    made.underline = format.fontUnderline();
    made.strike = format.fontStrikeOut();
    // A foreground or background of 0 means none, since colour numbers start at 1.
    if (const QColor color = foregroundOf(format); color.isValid())
        made.foreground = colorIndex(color);
    if (const QColor color = backgroundOf(format); color.isValid())
        made.background = colorIndex(color);
    if (format.hasProperty(footnoteProperty)) // its note's fonts and colours
        withOwnNumbers(format.property(footnoteProperty).toByteArray());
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
        m_out.word("fcharset", m_fontCharsets.at(i));
        m_out.text(m_fonts.at(i) + QLatin1Char(';'));
        m_out.closeGroup();
    }
    m_out.closeGroup();
    m_out.newLine();
    m_out.openGroup();
    m_out.word("colortbl");
    // The leading ';' is entry 0, the automatic colour, which is why colorIndex() counts from 1.
    m_out.text(u";");
    for (const QColor &color : std::as_const(m_colors)) {
        m_out.word("red", color.red());
        m_out.word("green", color.green());
        m_out.word("blue", color.blue());
        m_out.text(u";");
    }
    m_out.closeGroup();
    m_out.newLine();
    // Lists and kept groups use font and colour numbers, so they come after those tables.
    listTables();
    keptGroups();
}

// Headers, footers and the document information, as they were read.
void Writer::keptGroups()
{
    const QByteArrayList groups = m_document.property(keptGroupsProperty).value<QByteArrayList>();
    for (const QByteArray &group : groups) {
        m_out.raw(withOwnNumbers(group));
        m_out.newLine();
    }
}

// The blocks and tables of a frame or a table cell. The last paragraph of a cell ends
// the cell.
void Writer::content(QTextFrame::iterator it, int level, bool inCell)
{
    // first marks the first item of the frame or cell, for the empty-paragraph rule below.
    bool first = true;
    while (!it.atEnd()) {
        if (const QTextFrame *child = it.currentFrame()) {
            // Only tables raise the level. Other frames go on at this level, and their last
            // paragraph does not end a cell.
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
        // A paragraph ends its cell only when nothing follows it in the cell; in a nested table
        // the cell ends with \nestcell.
        const bool endsCell = inCell && it.atEnd();
        paragraph(block, level, endsCell ? (level > 1 ? "nestcell" : "cell") : "par");
    }
}

void Writer::table(const QTextTable *table, int level)
{
    const TablePlan planned = plan(table);
    for (int row = 0; row < table->rows(); ++row) {
        // A level-1 table gives each row's definition before the row's cells. A nested table gives
        // it after them, inside \*\nesttableprops.
        if (level == 1)
            rowDefinition(planned, row);
        for (int column = 0; column < planned.columns; ++column) {
            const TablePlan::Place &place = planned.at(row, column);
            if (place.row == row && place.column == column) {
                content(table->cellAt(row, column).begin(), level, true);
                continue;
            }
            // A place covered by a merged cell: an empty cell merged into it.
            m_out.word("pard");
            m_out.word("intbl");
            if (level > 1)
                m_out.word("itap", level);
            // Every grid place ends with a cell word, so the row's cell count matches the \cellx
            // count that rowDefinition() writes.
            m_out.word(level > 1 ? "nestcell" : "cell");
            m_out.newLine();
        }
        if (level == 1) {
            m_out.word("row");
        } else {
            // The {\nonesttables\par} group that follows gives readers without nested tables a
            // paragraph break after the row.
            m_out.openGroup();
            m_out.word("*");
            m_out.word("nesttableprops");
            rowDefinition(planned, row);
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

// Places are visited row by row, so the first place of a cell met is where it starts;
// the places its spans cover are marked then. Each cell format is read once.
Writer::TablePlan Writer::plan(const QTextTable *table)
{
    TablePlan planned;
    planned.format = table->format();
    planned.rights = columnRights(table);
    planned.columns = table->columns();
    const int rows = table->rows();
    // Places are stored row by row; a place whose row is still negative belongs to no cell yet.
    planned.places.resize(std::size_t(rows) * std::size_t(planned.columns));
    QHash<int, int> looks; // by the cell format's index in the document
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < planned.columns; ++column) {
            if (planned.at(row, column).row >= 0)
                continue;
            const QTextTableCell cell = table->cellAt(row, column);
            const int formatIndex = cell.tableCellFormatIndex();
            // Cells with the same format index share one CellLook, so their colours are numbered
            // once.
            auto found = looks.constFind(formatIndex);
            if (found == looks.constEnd()) {
                planned.looks.push_back(
                    cellLook(cell.format().toTableCellFormat(), planned.format.border()));
                found = looks.insert(formatIndex, int(planned.looks.size() - 1));
            }
            const CellLook &look = planned.looks[std::size_t(*found)];
            // Spans are at least 1 and are cut at the table's edge: a cell at (0,0) with row span
            // 2 and column span 3 claims places (0,0) to (1,2).
            const int lastRow = std::min(rows, row + std::max(1, look.rowSpan));
            const int lastColumn = std::min(planned.columns, column + std::max(1, look.columnSpan));
            for (int covered = row; covered < lastRow; ++covered) {
                for (int across = column; across < lastColumn; ++across) {
                    auto &place =
                        planned.places[std::size_t(covered) * std::size_t(planned.columns) +
                                       std::size_t(across)];
                    // The first cell to claim a place keeps it.
                    if (place.row < 0)
                        place = {row, column, *found};
                }
            }
        }
    }
    return planned;
}

Writer::CellLook Writer::cellLook(const QTextTableCellFormat &format, double tableBorder)
{
    CellLook look;
    look.rowSpan = format.tableCellRowSpan();
    look.columnSpan = format.tableCellColumnSpan();
    look.verticalAlignment = int(format.verticalAlignment());
    const auto side = [&](CellLook::Border &border, QTextFormat::Property width,
                          QTextFormat::Property brush, QTextFormat::Property style) {
        // The border's position in look.borders (0 top to 3 right) picks its hidden-border
        // property.
        const int hidden = hiddenBorderProperty + int(&border - look.borders.data());
        if (format.hasProperty(hidden)) { // shown by the neighbouring cell
            const QVariantList given = format.property(hidden).toList();
            if (given.size() == 3) {
                // A border that the table builder hid is written back as this cell's own, so the
                // file again gives it on both cells. Its width is held to 1..255 twips.
                border.twips = std::clamp(twips(given.at(0).toDouble()), 1, 255);
                if (const QColor color = given.at(1).value<QColor>(); color.isValid())
                    border.color = colorIndex(color);
            }
            return;
        }
        // A cell without its own width takes the table's border width.
        double pixels = format.hasProperty(width) ? format.doubleProperty(width) : tableBorder;
        if (format.hasProperty(style) &&
            format.intProperty(style) == QTextFrameFormat::BorderStyle_None)
            pixels = 0;
        // No width, or a None style, leaves this side unset, and cellDefinition() skips it.
        if (pixels <= 0)
            return;
        border.twips = std::clamp(twips(pixels), 1, 255);
        if (format.hasProperty(brush))
            border.color = colorIndex(format.brushProperty(brush).color());
    };
    side(look.borders[0], QTextFormat::TableCellTopBorder, QTextFormat::TableCellTopBorderBrush,
         QTextFormat::TableCellTopBorderStyle);
    side(look.borders[1], QTextFormat::TableCellLeftBorder, QTextFormat::TableCellLeftBorderBrush,
         QTextFormat::TableCellLeftBorderStyle);
    side(look.borders[2], QTextFormat::TableCellBottomBorder,
         QTextFormat::TableCellBottomBorderBrush, QTextFormat::TableCellBottomBorderStyle);
    side(look.borders[3], QTextFormat::TableCellRightBorder, QTextFormat::TableCellRightBorderBrush,
         QTextFormat::TableCellRightBorderStyle);
    if (const QColor color = cellShading(format); color.isValid())
        look.shading = colorIndex(color);
    return look;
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
        // A fixed width that rounds to 0 twips is shared out like a variable one.
        if (widths[column] > 0)
            fixed += widths[column];
        else
            ++variable;
    }
    // E.g. one column fixed at 2000 twips and two variable columns: each variable column gets
    // (9360 - 2000) / 2 = 3680. When the fixed widths go past the text width, variable columns get
    // the 360 minimum.
    const int share = variable > 0 ? std::max(minimumWidth, (textWidth - fixed) / variable) : 0;
    QList<int> rights;
    // Edges are absolute and start at the table's left margin, which \trleft also gives.
    int right = twips(format.leftMargin());
    for (const int width : std::as_const(widths)) {
        right += width > 0 ? width : share;
        rights.append(right);
    }
    return rights;
}

void Writer::rowDefinition(const TablePlan &plan, int row)
{
    m_out.word("trowd");
    // Cell padding is written as the gap, as TableBuilder reads \trgaph back into cell padding.
    m_out.word("trgaph", twips(plan.format.cellPadding()));
    m_out.word("trleft", twips(plan.format.leftMargin()));
    const auto horizontal = plan.format.alignment() & Qt::AlignHorizontal_Mask;
    if (horizontal & Qt::AlignHCenter)
        m_out.word("trqc");
    else if (horizontal & Qt::AlignRight)
        m_out.word("trqr");
    // Every grid column gets a definition, covered places included, so merged cells come out as
    // \clmrg or \clvmrg entries.
    for (int column = 0; column < plan.columns; ++column) {
        cellDefinition(plan, row, column);
        m_out.word("cellx", plan.rights.at(column));
    }
    m_out.newLine();
}

void Writer::cellDefinition(const TablePlan &plan, int row, int column)
{
    const TablePlan::Place &place = plan.at(row, column);
    const CellLook &look = plan.looks[std::size_t(place.look)];
    // A cell spanning 2 rows and 2 columns gives \clvmgf\clmgf and \clmrg on its first row, and
    // \clvmrg\clmgf and \clvmrg\clmrg on its second row.
    if (place.row != row)
        m_out.word("clvmrg");
    else if (look.rowSpan > 1 && place.column == column)
        m_out.word("clvmgf");
    if (place.column != column)
        m_out.word("clmrg");
    else if (look.columnSpan > 1)
        m_out.word("clmgf");
    if (look.verticalAlignment == QTextCharFormat::AlignMiddle)
        m_out.word("clvertalc");
    else if (look.verticalAlignment == QTextCharFormat::AlignBottom)
        m_out.word("clvertalb");
    constexpr std::string_view sides[] = {"clbrdrt", "clbrdrl", "clbrdrb", "clbrdrr"};
    for (std::size_t i = 0; i < look.borders.size(); ++i) {
        const CellLook::Border &border = look.borders[i];
        if (border.twips <= 0)
            continue;
        m_out.word(sides[i]);
        m_out.word("brdrs");
        m_out.word("brdrw", border.twips);
        // A side without a colour number gets no \brdrcf, so it takes the reader's default colour.
        if (border.color >= 0)
            m_out.word("brdrcf", border.color);
    }
    // Colour 0 is the automatic colour, so no pattern colour is written for it.
    if (look.shading > 0)
        m_out.word("clcbpat", look.shading);
}

void Writer::paragraph(const QTextBlock &block, int level, std::string_view end)
{
    // A block that only continues a paragraph gets no \pard, so the properties written for the
    // paragraph's first block stay in force.
    if (!paragraphpieces::isContinuation(block))
        paragraphProperties(block, level);
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const QTextCharFormat format = fragment.charFormat();
        if (format.hasProperty(footnoteProperty)) {
            // The number is the writer's own mark; the note follows as it was read.
            m_out.openGroup();
            // The marker's group takes the run's font and size before \super\chftn, so the number
            // matches the text around it.
            characterProperties(runProperties(fragment));
            m_out.word("super");
            m_out.word("chftn");
            m_out.closeGroup();
            m_out.raw(withOwnNumbers(format.property(footnoteProperty).toByteArray()));
            continue;
        }
        if (!format.isImageFormat()) {
            run(runProperties(fragment), fragment.text());
            continue;
        }
        // Each character of an image fragment is one image, so a fragment of two characters gives
        // two pictures.
        for (qsizetype i = 0; i < fragment.text().size(); ++i)
            picture(format.toImageFormat());
    }
    if (paragraphpieces::isContinued(block))
        return; // the paragraph goes on in the next block
    // Page breaks are written only outside tables; in a cell the paragraph ends with its usual end
    // word.
    const bool pageBreak =
        level == 0 && (block.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysAfter);
    // A \page right after a paragraph end only marks that paragraph: an empty paragraph
    // is ended first, or it would be lost.
    if (pageBreak && block.length() == 1)
        m_out.word("par");
    // \page takes the place of the end word, so it also ends the paragraph.
    m_out.word(pageBreak ? "page" : end);
    m_out.newLine();
}

void Writer::paragraphProperties(const QTextBlock &block, int level)
{
    const QTextBlockFormat format = block.blockFormat();
    // \pard resets every paragraph property, so each paragraph gives all of its own.
    m_out.word("pard");
    if (level > 0)
        m_out.word("intbl");
    if (level > 1)
        m_out.word("itap", level);
    m_out.word(alignmentWord(format.alignment()));
    // Lengths that round to 0 twips are left out.
    const auto length = [this](std::string_view word, double pixels) {
        if (const int value = twips(pixels); value != 0)
            m_out.word(word, value);
    };
    const QTextList *list = block.textList();
    // The list's indent level times the document's indent width is added to the block's own left
    // margin.
    const double listIndent =
        list ? std::clamp(list->format().indent(), 1, 9) * m_document.indentWidth() : 0.0;
    length("li", format.leftMargin() + listIndent);
    length("ri", format.rightMargin());
    // The label hangs back at most 360 twips and never past the left margin: with a left indent of
    // 300 twips the result is \fi-300.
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
    // Each run is its own group, so its properties end with it and the next run starts from the
    // paragraph's.
    m_out.openGroup();
    characterProperties(properties);
    m_out.text(text);
    m_out.closeGroup();
}

void Writer::characterProperties(const RunProperties &properties)
{
    // Font and size are always given, so the run does not depend on the text before it.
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
    // An image the document cannot supply is left out of the file.
    if (image.isNull())
        return;
    const QSizeF size = pictureformat::size(format);
    // A missing width or height falls back to the image's own pixels, each on its own: a 200 by
    // 100 image given only width 400 keeps height 100.
    const double width = size.width() > 0 ? size.width() : image.width();
    const double height = size.height() > 0 ? size.height() : image.height();
    m_out.openGroup();
    m_out.word("pict");
    m_out.word("pngblip");
    // \picw and \pich give the bitmap's pixels; the goal sizes give the shown size in twips.
    m_out.word("picw", image.width());
    m_out.word("pich", image.height());
    m_out.word("picwgoal", twips(width));
    m_out.word("pichgoal", twips(height));
    m_out.hex(pngOf(image));
    m_out.closeGroup();
}

} // namespace rtf
