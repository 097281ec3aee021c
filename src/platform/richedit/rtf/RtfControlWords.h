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
    Row,
    Special,
    // paragraphs
    Pard,
    InTable,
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

struct WordInfo {
    Word word = Word::Unknown;
    char16_t character = 0; // for Word::Special: the character it stands for
};

WordInfo lookupWord(std::string_view name);

} // namespace rtf
