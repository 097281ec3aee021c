/*
 * Maps RTF control-word names to the kind of word they are, their default parameter and, for
 * character words, the character they stand for. The entries come from two lists. Every name in
 * the skipped list becomes a SkipDestination. Each name in the other list is built through small
 * helpers that fix its kind. A compile-time check rejects any name that appears twice across the
 * two lists. On the first lookup, both lists are loaded into a fixed open-addressing table that
 * later lookups probe by hash; names not found come back as a default WordInfo whose word is
 * Word::Unknown.
 */
#include "RtfControlWords.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>

namespace rtf {

namespace {
// One name with its info; the hash table's slots are Entries too, and an empty name marks a free
// slot.
struct Entry {
    std::string_view name;
    WordInfo info;
};

// Destinations whose content is never shown in the body.
constexpr std::string_view skippedDestinations[] = {
    "aftncn",
    "aftnsep",
    "aftnsepc",
    "annotation",
    "atnauthor",
    "atnid",
    "atrfend",
    "atrfstart",
    "author",
    "bkmkend",
    "bkmkstart",
    "buptim",
    "colorschememapping",
    "comment",
    "company",
    "creatim",
    "datastore",
    "docvar",
    "doccomm",
    "falt",
    "footer",
    "footerf",
    "footerl",
    "footerr",
    "footnote",
    "ftncn",
    "ftnsep",
    "ftnsepc",
    "generator",
    "header",
    "headerf",
    "headerl",
    "headerr",
    "info",
    "keywords",
    "latentstyles",
    "mmathPr",
    "nonesttables", // the fallback for readers without \nestcell, which we read
    "objdata",
    "operator",
    "panose",
    "pgdsctbl",
    "printim",
    "private",
    "revtbl",
    "revtim",
    "rsidtbl",
    "subject",
    "tc",
    "template",
    "themedata",
    "title",
    "txe",
    "userprops",
    "wgrffmtfilter",
    "xe",
    "xmlnstbl",
    "filetbl",
    "blipuid",
    "picprop",
};

// A flag takes no parameter, so its default parameter and character stay 0.
constexpr Entry flag(std::string_view name, Word word)
{
    return {name, {word, WordKind::Flag, 0, 0}};
}
// A toggle defaults to 1, so a bare \b gives parameter 1 (on) through WordInfo::parameter, while
// \b0 passes the given 0 (off).
constexpr Entry toggle(std::string_view name, Word word)
{
    return {name, {word, WordKind::Toggle, 1, 0}};
}
// The default stands in when the file gives no number: "fs" is listed with 24, so a bare \fs
// yields parameter(false, x) == 24, whatever x is.
constexpr Entry value(std::string_view name, Word word, int defaultParameter = 0)
{
    return {name, {word, WordKind::Value, defaultParameter, 0}};
}
// Destinations need neither a default parameter nor a character.
constexpr Entry destination(std::string_view name, Word word)
{
    return {name, {word, WordKind::Destination, 0, 0}};
}
// The character field matters only for Word::Character entries; other symbols such as \par keep 0.
constexpr Entry symbol(std::string_view name, Word word, char16_t character = 0)
{
    return {name, {word, WordKind::Symbol, 0, character}};
}
// Every named character maps to Word::Character and carries its code point, so \emdash yields
// U+2014 with no further table.
constexpr Entry character(std::string_view name, char16_t c)
{
    return symbol(name, Word::Character, c);
}

constexpr Entry words[] = {
    flag("ansi", Word::Ansi),
    flag("mac", Word::Mac),
    flag("pc", Word::Pc),
    flag("pca", Word::Pca),
    value("ansicpg", Word::Ansicpg, 1252),
    value("deff", Word::Deff),
    value("uc", Word::Uc, 1),
    value("u", Word::U),
    destination("upr", Word::Upr),
    destination("ud", Word::Ud),
    destination("fonttbl", Word::FontTable),
    destination("colortbl", Word::ColorTable),
    destination("stylesheet", Word::StyleSheet),
    destination("field", Word::Field),
    destination("fldinst", Word::FieldInstruction),
    destination("fldrslt", Word::FieldResult),
    destination("shppict", Word::ShapePicture),
    destination("nonshppict", Word::NonShapePicture),
    destination("object", Word::Object),
    destination("result", Word::Result),
    destination("shp", Word::Shape),
    destination("shprslt", Word::ShapeResult),
    destination("shpinst", Word::ShapeInstructions),
    destination("sp", Word::ShapeProperty),
    destination("sn", Word::ShapePropertyName),
    destination("sv", Word::ShapePropertyValue),
    destination("shptxt", Word::ShapeText),
    destination("listtext", Word::ListText),
    destination("pntext", Word::ListText),
    destination("nesttableprops", Word::NestTableProps),
    destination("pict", Word::Picture),
    destination("listtable", Word::ListTable),
    destination("list", Word::List),
    destination("listlevel", Word::ListLevelGroup),
    destination("leveltext", Word::LevelText),
    destination("listoverridetable", Word::ListOverrideTable),
    destination("listoverride", Word::ListOverride),
    destination("pn", Word::Numbering),
    destination("pntxtb", Word::NumberingTextBefore),
    destination("pntxta", Word::NumberingTextAfter),
    value("listid", Word::ListId),
    value("levelnfc", Word::LevelFormat),
    value("levelnfcn", Word::LevelFormat),
    value("levelstartat", Word::LevelStart, 1),
    value("ls", Word::ListOverrideNumber),
    value("ilvl", Word::ListLevelNumber),
    flag("pnlvlblt", Word::NumberingBullet),
    flag("pnlvlbody", Word::NumberingBody),
    value("pnlvl", Word::NumberingOutline, 1),
    flag("pndec", Word::NumberingDecimal),
    flag("pnucltr", Word::NumberingUpperLetter),
    flag("pnlcltr", Word::NumberingLowerLetter),
    flag("pnucrm", Word::NumberingUpperRoman),
    flag("pnlcrm", Word::NumberingLowerRoman),
    value("pnstart", Word::NumberingStart, 1),
    value("f", Word::FontNumber),
    value("fcharset", Word::Charset),
    value("cpg", Word::Codepage),
    value("red", Word::Red),
    value("green", Word::Green),
    value("blue", Word::Blue),
    value("s", Word::ParagraphStyle),
    value("cs", Word::CharacterStyle),
    value("ds", Word::OtherStyle),
    value("ts", Word::OtherStyle),
    flag("plain", Word::Plain),
    toggle("b", Word::Bold),
    toggle("i", Word::Italic),
    toggle("ul", Word::Underline),
    toggle("uld", Word::Underline),
    toggle("uldb", Word::Underline),
    toggle("ulw", Word::Underline),
    toggle("ulwave", Word::Underline),
    toggle("uldash", Word::Underline),
    toggle("uldashd", Word::Underline),
    toggle("uldashdd", Word::Underline),
    toggle("ulhwave", Word::Underline),
    toggle("ulldash", Word::Underline),
    toggle("ulth", Word::Underline),
    toggle("ulthd", Word::Underline),
    toggle("ulthdash", Word::Underline),
    toggle("ulthdashd", Word::Underline),
    toggle("ulthdashdd", Word::Underline),
    toggle("ulthldash", Word::Underline),
    toggle("ululdbwave", Word::Underline),
    toggle("ulhair", Word::Underline),
    flag("ulnone", Word::UnderlineNone),
    toggle("strike", Word::Strike),
    toggle("striked", Word::Strike),
    toggle("v", Word::Hidden),
    value("fs", Word::FontSize, 24),
    value("cf", Word::Foreground),
    value("highlight", Word::Background),
    value("cb", Word::Background),
    value("chcbpat", Word::Background),
    symbol("par", Word::Par),
    symbol("line", Word::Line),
    symbol("tab", Word::Tab),
    symbol("page", Word::Page),
    symbol("sect", Word::Section),
    symbol("cell", Word::Cell),
    symbol("nestcell", Word::NestCell),
    symbol("row", Word::Row),
    symbol("nestrow", Word::NestRow),
    flag("pard", Word::Pard),
    flag("intbl", Word::InTable),
    value("itap", Word::TableLevel, 1),
    toggle("pagebb", Word::PageBreakBefore),
    flag("ql", Word::AlignLeft),
    flag("qc", Word::AlignCenter),
    flag("qr", Word::AlignRight),
    flag("qj", Word::AlignJustify),
    value("li", Word::LeftIndent),
    value("ri", Word::RightIndent),
    value("fi", Word::FirstIndent),
    value("sb", Word::SpaceBefore),
    value("sa", Word::SpaceAfter),
    flag("trowd", Word::RowDefaults),
    value("trleft", Word::RowLeft),
    value("trgaph", Word::RowGap),
    flag("trql", Word::RowAlignLeft),
    flag("trqc", Word::RowAlignCenter),
    flag("trqr", Word::RowAlignRight),
    value("cellx", Word::CellRight),
    flag("clmgf", Word::CellMergeFirst),
    flag("clmrg", Word::CellMerge),
    flag("clvmgf", Word::CellVerticalMergeFirst),
    flag("clvmrg", Word::CellVerticalMerge),
    flag("clvertalt", Word::CellAlignTop),
    flag("clvertalc", Word::CellAlignCenter),
    flag("clvertalb", Word::CellAlignBottom),
    value("clcbpat", Word::CellShading),
    flag("clbrdrt", Word::CellBorderTop),
    flag("clbrdrl", Word::CellBorderLeft),
    flag("clbrdrb", Word::CellBorderBottom),
    flag("clbrdrr", Word::CellBorderRight),
    flag("trbrdrt", Word::RowBorder),
    flag("trbrdrl", Word::RowBorder),
    flag("trbrdrb", Word::RowBorder),
    flag("trbrdrr", Word::RowBorder),
    flag("trbrdrh", Word::RowBorder),
    flag("trbrdrv", Word::RowBorder),
    flag("brdrnone", Word::BorderNone),
    flag("brdrnil", Word::BorderNone),
    flag("brdrs", Word::BorderStyle),
    flag("brdrth", Word::BorderStyle),
    flag("brdrdb", Word::BorderStyle),
    flag("brdrdot", Word::BorderStyle),
    flag("brdrdash", Word::BorderStyle),
    flag("brdrhair", Word::BorderStyle),
    flag("brdrsh", Word::BorderStyle),
    value("brdrw", Word::BorderWidth),
    value("brdrcf", Word::BorderColor),
    flag("pngblip", Word::PngBlip),
    flag("jpegblip", Word::JpegBlip),
    value("dibitmap", Word::Dib),
    value("wbitmap", Word::Ddb),
    flag("emfblip", Word::Metafile),
    value("wmetafile", Word::Metafile),
    flag("macpict", Word::Metafile),
    flag("pmmetafile", Word::Metafile),
    value("picw", Word::PicWidth),
    value("pich", Word::PicHeight),
    value("picwgoal", Word::PicGoalWidth),
    value("pichgoal", Word::PicGoalHeight),
    value("picscalex", Word::PicScaleX, 100),
    value("picscaley", Word::PicScaleY, 100),
    value("wbmbitspixel", Word::BitsPerPixel, 1),
    value("wbmwidthbytes", Word::BytesPerRow),
    character("emdash", 0x2014),
    character("endash", 0x2013),
    character("bullet", 0x2022),
    character("lquote", 0x2018),
    character("rquote", 0x2019),
    character("ldblquote", 0x201C),
    character("rdblquote", 0x201D),
    character("emspace", 0x2003),
    character("enspace", 0x2002),
    character("qmspace", 0x2005),
    character("zwj", 0x200D),
    character("zwnj", 0x200C),
    character("zwbo", 0x200B),
};

// Every name once, across both lists: a second entry would silently shadow the first.
template <std::size_t N, std::size_t M>
constexpr bool namesAreUnique(const std::string_view (&skipped)[N], const Entry (&entries)[M])
{
    // Treats both arrays as one sequence: indices below N read the skipped names and the rest read
    // entries, so with N == 60, index 60 is entries[0].name.
    const auto nameAt = [&](std::size_t i) { return i < N ? skipped[i] : entries[i - N].name; };
    // Compares every pair once, which is quadratic, but the check runs only inside the
    // static_assert below, at compile time.
    for (std::size_t i = 0; i < N + M; ++i) {
        for (std::size_t j = i + 1; j < N + M; ++j) {
            if (nameAt(i) == nameAt(j))
                return false;
        }
    }
    return true;
}
// A duplicate stops the build instead of letting the later insertion overwrite the earlier slot in
// WordTable.
static_assert(namesAreUnique(skippedDestinations, words), "a control word is listed twice");

// Open addressing over a power-of-two table, filled once: cheaper to probe than a general
// hash map, and the words are all known up front.
class WordTable {
public:
    // Because all names are unique, each slotFor call lands on a free slot and fills it. Skipped
    // destinations are stored with the destination helper, so their kind is Destination.
    WordTable()
    {
        for (const std::string_view name : skippedDestinations)
            slotFor(name) = destination(name, Word::SkipDestination);
        for (const Entry &entry : words)
            slotFor(entry.name) = entry;
    }

    // Walks the same probe sequence that insertion used, starting at the hash's low bits and
    // stepping one slot at a time, wrapping through mask.
    WordInfo find(std::string_view name) const
    {
        for (std::size_t i = hashOf(name) & mask;; i = (i + 1) & mask) {
            const Entry &slot = m_slots[i];
            // A match is tested before emptiness, so a stored name is found even when it sits past
            // its home slot.
            if (slot.name == name)
                return slot.info;
            // Nothing is ever removed, so a free slot means the name was never inserted along this
            // sequence. This ends the loop, because the table is kept under half full.
            if (slot.name.empty())
                return {};
        }
    }

private:
    // Must stay a power of two, because indices are reduced with mask rather than with a modulo.
    static constexpr std::size_t size = 1024; // well over the number of words: short probes
    static constexpr std::size_t mask = size - 1;
    // Keeps at least half the slots free, so the probe loops in find and slotFor always reach an
    // empty slot and stay short.
    static_assert(std::size(skippedDestinations) + std::size(words) < size / 2);

    // The low 10 bits pick the slot, so the final step folds bits 15 and up into them, letting a
    // difference in high bits still change the slot.
    static std::size_t hashOf(std::string_view name)
    {
        // These are the 32-bit FNV-1a offset basis and prime; the multiply wraps modulo 2^32 on
        // uint32_t.
        std::uint32_t hash = 2166136261u; // FNV-1a
        for (const char c : name)
            hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
        return hash ^ (hash >> 15);
    }

    // Returns the slot already holding the name, or else the first free slot along its probe
    // sequence, which the constructor then overwrites.
    Entry &slotFor(std::string_view name)
    {
        std::size_t i = hashOf(name) & mask;
        while (!m_slots[i].name.empty() && m_slots[i].name != name)
            i = (i + 1) & mask;
        return m_slots[i];
    }

    // Value-initialized, so every slot starts with an empty name, which marks it free.
    std::array<Entry, size> m_slots{};
};
} // namespace

// The table is built once, on the first call; initialization of a function-local static is
// thread-safe under the C++ standard. Names not listed return WordInfo{}, whose word is
// Word::Unknown.
WordInfo lookupWord(std::string_view name)
{
    static const WordTable table;
    return table.find(name);
}

} // namespace rtf
