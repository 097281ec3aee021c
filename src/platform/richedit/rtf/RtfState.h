#pragma once

#include <QColor>
#include <QHash>
#include <QList>
#include <QString>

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
    bool inTable = false;

    bool operator==(const ParaProps &) const = default;
};

inline size_t qHash(const ParaProps &p, size_t seed = 0)
{
    return qHashMulti(seed, int(p.align), p.leftIndent, p.rightIndent, p.firstIndent, p.spaceBefore,
                      p.spaceAfter, p.pageBreakBefore, p.inTable);
}

// Where the text of a group goes.
enum class Destination {
    Body,      // the document
    Skip,      // nowhere, with everything nested in it
    Container, // nowhere, but a nested \result, \shprslt or \ud goes to the document
    FontTable,
    ColorTable,
    StyleSheet,
    Picture,
    ListText,          // a list item's number or bullet, collected and then put into the body
    ShapeInstructions, // a shape's properties: only its picture and its text are read
    ShapePropertyName,
    ShapePictureValue, // the value of a shape's "pib" property: a picture
};

struct GroupState {
    Destination destination = Destination::Body;
    CharProps chars;
    ParaProps para;
    int unicodeSkip = 1;        // \ucN
    bool ignorableNext = false; // after "\*"
};

struct Font {
    QString name;
    int codepage = 0; // 0: the document's code page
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
    int defaultFont = -1;
    int codepage = 1252;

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
