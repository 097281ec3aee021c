#pragma once

#include <QColor>
#include <QHash>
#include <QList>
#include <QString>
#include <array>
#include <memory>
#include <variant>
#include <vector>

#include "RtfPicture.h"

namespace rtf {

// Character properties of a group, as RTF gives them.
struct CharProps {
    static constexpr int defaultHalfPoints = 24; // RTF's size when a file gives none
    int font = -1;                               // -1: the document's default font (\deff)
    int halfPoints = defaultHalfPoints;
    int foreground = 0; // colour table index; 0 is usually "auto"
    int background = 0; // 0: none
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    bool hidden = false; // \v: the text is not shown, so it is not read

    bool operator==(const CharProps &) const = default;
};

inline size_t qHash(const CharProps &c, size_t seed = 0)
{
    return qHashMulti(seed, c.font, c.halfPoints, c.foreground, c.background, c.bold, c.italic,
                      c.underline, c.strike, c.hidden);
}

// Paragraph properties, lengths in twips.
struct ParaProps {
    enum class Align { Left, Center, Right, Justify };
    Align align = Align::Left;
    int leftIndent = 0;
    int rightIndent = 0;
    int firstIndent = 0;
    int spaceBefore = 0;
    int spaceAfter = 0;
    bool pageBreakBefore = false; // \pagebb
    int tableLevel = 0;           // 0: the body; 1: a table's cell; 2: a table nested in it...
    int list = 0;      // \lsN; a negative number for a paragraph numbered by \pn; 0: none
    int listLevel = 0; // \ilvlN

    bool operator==(const ParaProps &) const = default;
};

inline size_t qHash(const ParaProps &p, size_t seed = 0)
{
    return qHashMulti(seed, int(p.align), p.leftIndent, p.rightIndent, p.firstIndent, p.spaceBefore,
                      p.spaceAfter, p.pageBreakBefore, p.tableLevel, p.list, p.listLevel);
}

// One level of a list: how its items are labelled.
struct ListLevel {
    enum class Kind { Bullet, Decimal, LowerAlpha, UpperAlpha, LowerRoman, UpperRoman, Other };
    static constexpr int maxLevels = 9;
    Kind kind = Kind::Bullet;
    int start = 1;
    bool otherLevels = false; // the label shows other levels' numbers too ("2.1.")
    QString prefix;           // text before the number
    QString suffix;           // text after it

    bool operator==(const ListLevel &) const = default;
};

// One side of a table cell's border.
struct Border {
    bool present = false;
    int width = 0; // twips
    int color = 0; // colour table index
};

// What \clXXX words say about one cell of a row, up to its \cellx.
struct CellDefinition {
    enum class VerticalAlign { Top, Center, Bottom };
    enum Side { Top, Left, Bottom, Right };
    int right = 0; // \cellx: the cell's right edge, twips from the row's origin
    bool mergeFirst = false;
    bool merge = false; // joined to the cell before it
    bool verticalMergeFirst = false;
    bool verticalMerge = false; // joined to the cell above it
    VerticalAlign verticalAlign = VerticalAlign::Top;
    int shading = 0; // colour table index; 0: none
    std::array<Border, 4> borders;
};

// A table row's properties, from \trowd to the \row (or \nestrow) that uses them.
struct RowDefinition {
    static constexpr int maxCells = 4096;
    enum class BorderTarget { None, Row, Top, Left, Bottom, Right };
    int left = 0; // \trleft
    int gap = 0;  // \trgaph: half the space between cells' text
    ParaProps::Align align = ParaProps::Align::Left;
    std::vector<CellDefinition> cells;
    CellDefinition next; // what is given before the next \cellx
    BorderTarget border = BorderTarget::None;
};

// Where the text of a group goes.
enum class Destination {
    Body,      // the document
    Skip,      // nowhere, with everything nested in it
    Container, // nowhere, but a nested \result, \shprslt or \ud goes to the document
    FontTable,
    ColorTable,
    StyleSheet,
    ListTable, // \listtable and \listoverridetable, with their entries
    LevelText,
    Numbering,     // \pn
    NumberingText, // \pntxtb, \pntxta
    Picture,
    ListText,          // a list item's number or bullet, collected and then put into the body
    ShapeInstructions, // a shape's properties: only its picture and its text are read
    ShapePropertyName,
    ShapePictureValue, // the value of a shape's "pib" property: a picture
    FieldInstruction,  // a field's instruction, read for the fields shown without a result
};

// What a destination collects while its group is open. It lives on the group that
// starts the destination; the groups nested in that one reach it through their owner.
// When the group closes, what it collected is handed on: a font or a style to the
// document's tables, a picture or a list text to the body.
struct FontEntry {
    bool active = false;
    int number = -1;
    int codepage = 0;
    int charset = -1; // -1: none given
    QByteArray bytes;
    QString name;
};
struct ColorEntry {
    bool given = false;
    int red = 0, green = 0, blue = 0;
};
struct StyleEntry {
    enum class Kind { Paragraph, Character, Other };
    Kind kind = Kind::Paragraph;
    int number = 0;
};
struct PictureEntry {
    PictureData picture;
    int pendingNibble = -1; // the first hex digit of a byte
};
struct ListTextEntry {
    QString text;
    QByteArray bytes;
    int codepage = 0;
};
// A shape's own picture or text is shown where it is anchored; its result only when it
// has neither, so that the content is not shown twice.
struct ShapeEntry {
    bool shown = false;
    QByteArray property; // the name of the property being read
};
// A \list of the list table, or a \listoverride of the override table.
struct ListEntry {
    int id = 0;
    int override = 0; // \lsN
    int level = -1;   // the \listlevel being read
    std::array<ListLevel, ListLevel::maxLevels> levels;
};
// A level's \leveltext: its first byte is its length, bytes 0 to 8 stand for the levels'
// numbers.
struct LevelTextEntry {
    QString text;
};
// An older paragraph number (\pn).
struct NumberingEntry {
    ListLevel level;
    int outline = 0;        // \pnlvlN
    bool textAfter = false; // in \pntxta rather than \pntxtb
};
// A field in the body. Its result is shown as the file gives it; a SYMBOL field whose
// result shows nothing shows the character its instruction names.
struct FieldEntry {
    static constexpr qsizetype maxInstruction = 256; // longer ones are no SYMBOL field
    qint64 shownBefore = 0; // what the body had shown when the field started
    QString instruction;
};
using DestinationData =
    std::variant<FontEntry, ColorEntry, StyleEntry, PictureEntry, ListTextEntry, ShapeEntry,
                 ListEntry, LevelTextEntry, NumberingEntry, FieldEntry>;

struct GroupState {
    Destination destination = Destination::Body;
    CharProps chars;
    ParaProps para;
    int unicodeSkip = 1;        // \ucN
    bool ignorableNext = false; // after "\*"
    // The row properties in effect; shared with the groups around it until changed.
    std::shared_ptr<const RowDefinition> row;
    // The stack index of the group whose data this group's destination fills.
    std::size_t owner = 0;
    std::unique_ptr<DestinationData> data; // set only on the group that starts it
    const char *start = nullptr;           // the group's opening brace in the data
    bool kept = false;     // the group is kept as it is (headers, footers, information)
    bool footnote = false; // the group is a footnote, kept as it is on its number

    // A nested group: the same properties, the same owner, none of the data.
    GroupState child() const
    {
        GroupState nested;
        nested.destination = destination;
        nested.chars = chars;
        nested.para = para;
        nested.unicodeSkip = unicodeSkip;
        nested.row = row;
        nested.owner = owner;
        return nested;
    }
};

struct Font {
    QString name;
    int codepage = 0; // 0: the document's code page
    int charset = -1; // as the file gives it (-1: none), for writing back the kept groups
};

struct Style {
    CharProps chars;
    ParaProps para;
};

// The document-wide tables a file declares before its text.
struct Tables {
    static constexpr int maxEntries = 4096;

    QHash<int, Font> fonts;
    QList<QColor> colors; // an invalid colour is "auto"
    QHash<int, Style> paragraphStyles;
    QHash<int, Style> characterStyles;
    QHash<int, std::array<ListLevel, ListLevel::maxLevels>> lists; // by \listid
    QHash<int, int> listOverrides;                                 // \lsN to \listid
    QList<ListLevel> numberings; // \pn levels; paragraph list -1 is the first
    int defaultFont = -1;
    int codepage = 1252;

    // The level a paragraph's list properties name, if the file defines it.
    const ListLevel *listLevel(int list, int level) const
    {
        if (list < 0)
            return -list <= numberings.size() ? &numberings.at(-list - 1) : nullptr;
        const auto id = listOverrides.constFind(list);
        if (id == listOverrides.constEnd())
            return nullptr;
        const auto found = lists.constFind(*id);
        if (found == lists.constEnd() || level < 0 || level >= ListLevel::maxLevels)
            return nullptr;
        return &(*found)[std::size_t(level)];
    }

    const Font *font(int index) const
    {
        const auto found = fonts.constFind(index < 0 ? defaultFont : index);
        return found == fonts.constEnd() ? nullptr : &*found;
    }
    QColor color(int index) const
    {
        return index >= 0 && index < colors.size() ? colors.at(index) : QColor();
    }
    int codepageOf(int fontIndex) const
    {
        const Font *f = font(fontIndex);
        return f && f->codepage ? f->codepage : codepage;
    }
};

} // namespace rtf
