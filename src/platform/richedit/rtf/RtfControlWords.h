#pragma once

#include <string_view>

namespace rtf {

// The control words the reader acts on. Words not listed are ignored.
enum class Word {
    Unknown,
    // document
    Ansi,
    Mac,
    Pc,
    Pca,
    Ansicpg,
    Deff,
    Uc,
    U,
    Upr,
    Ud,
    // destinations
    SkipDestination,
    FontTable,
    ColorTable,
    StyleSheet,
    Field,
    FieldInstruction,
    FieldResult,
    ShapePicture,
    NonShapePicture,
    Object,
    Result,
    Shape,
    ShapeResult,
    ShapeInstructions,
    ShapeProperty,
    ShapePropertyName,
    ShapePropertyValue,
    ShapeText,
    ListText,
    NestTableProps,
    ListTable,
    List,
    ListLevelGroup,
    LevelText,
    ListOverrideTable,
    ListOverride,
    Numbering,
    NumberingTextBefore,
    NumberingTextAfter,
    // lists
    ListId,
    LevelFormat,
    LevelStart,
    ListOverrideNumber, // \ls
    ListLevelNumber,    // \ilvl
    NumberingBullet,
    NumberingBody,
    NumberingOutline,
    NumberingDecimal,
    NumberingUpperLetter,
    NumberingLowerLetter,
    NumberingUpperRoman,
    NumberingLowerRoman,
    NumberingStart,
    // tables
    FontNumber,
    Charset,
    Codepage,
    Red,
    Green,
    Blue,
    ParagraphStyle,
    CharacterStyle,
    OtherStyle,
    // characters and breaks
    Plain,
    Bold,
    Italic,
    Underline,
    UnderlineNone,
    Strike,
    Hidden,
    FontSize,
    Foreground,
    Background,
    Par,
    Line,
    Tab,
    Page,
    Section,
    Cell,
    NestCell,
    Row,
    NestRow,
    Character, // a word that stands for one character
    // paragraphs
    Pard,
    InTable,
    TableLevel,
    PageBreakBefore,
    AlignLeft,
    AlignCenter,
    AlignRight,
    AlignJustify,
    LeftIndent,
    RightIndent,
    FirstIndent,
    SpaceBefore,
    SpaceAfter,
    // table rows and cells
    RowDefaults,
    RowLeft,
    RowGap,
    RowAlignLeft,
    RowAlignCenter,
    RowAlignRight,
    CellRight,
    CellMergeFirst,
    CellMerge,
    CellVerticalMergeFirst,
    CellVerticalMerge,
    CellAlignTop,
    CellAlignCenter,
    CellAlignBottom,
    CellShading,
    CellBorderTop,
    CellBorderLeft,
    CellBorderBottom,
    CellBorderRight,
    RowBorder, // \trbrdrX: row borders, which we do not keep apart from the cells'
    BorderNone,
    BorderStyle, // \brdrs and the other line kinds
    BorderWidth,
    BorderColor,
    // pictures
    Picture,
    PngBlip,
    JpegBlip,
    Dib,
    Ddb,
    Metafile,
    PicWidth,
    PicHeight,
    PicGoalWidth,
    PicGoalHeight,
    PicScaleX,
    PicScaleY,
    BitsPerPixel,
    BytesPerRow,
};

// How a control word behaves, as RTF defines its kinds:
// a flag has no parameter; a toggle is on without a parameter and off with 0; a value
// needs its parameter (the default stands in when the file gives none); a destination
// starts a group's own kind of text; a symbol stands for a character or a break.
enum class WordKind { Flag, Toggle, Value, Destination, Symbol };

struct WordInfo {
    Word word = Word::Unknown;
    WordKind kind = WordKind::Flag;
    int defaultParameter = 0;
    char16_t character = 0; // for Word::Character: the character it stands for

    // The word's parameter, or its default when the file gives none.
    int parameter(bool hasParameter, int given) const
    {
        return hasParameter ? given : defaultParameter;
    }
};

WordInfo lookupWord(std::string_view name);

} // namespace rtf
