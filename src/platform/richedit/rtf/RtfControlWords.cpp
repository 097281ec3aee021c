#include "RtfControlWords.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>

namespace rtf {

namespace {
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
    "fldinst",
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
    "listoverridetable",
    "listtable",
    "mmathPr",
    "nonesttables", // the fallback for readers without \nestcell, which we read
    "nonshppict",
    "objdata",
    "operator",
    "panose",
    "pgdsctbl",
    "pn",
    "pntxta",
    "pntxtb",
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

constexpr Entry words[] = {
    {"ansi", {Word::Ansi}},
    {"mac", {Word::Mac}},
    {"pc", {Word::Pc}},
    {"pca", {Word::Pca}},
    {"ansicpg", {Word::Ansicpg}},
    {"deff", {Word::Deff}},
    {"uc", {Word::Uc}},
    {"u", {Word::U}},
    {"upr", {Word::Upr}},
    {"ud", {Word::Ud}},
    {"fonttbl", {Word::FontTable}},
    {"colortbl", {Word::ColorTable}},
    {"stylesheet", {Word::StyleSheet}},
    {"field", {Word::Field}},
    {"fldinst", {Word::FieldInstruction}},
    {"fldrslt", {Word::FieldResult}},
    {"shppict", {Word::ShapePicture}},
    {"nonshppict", {Word::NonShapePicture}},
    {"object", {Word::Object}},
    {"result", {Word::Result}},
    {"shp", {Word::Shape}},
    {"shprslt", {Word::ShapeResult}},
    {"shpinst", {Word::ShapeInstructions}},
    {"sp", {Word::ShapeProperty}},
    {"sn", {Word::ShapePropertyName}},
    {"sv", {Word::ShapePropertyValue}},
    {"shptxt", {Word::ShapeText}},
    {"listtext", {Word::ListText}},
    {"pntext", {Word::ListText}},
    {"f", {Word::FontNumber}},
    {"fcharset", {Word::Charset}},
    {"cpg", {Word::Codepage}},
    {"red", {Word::Red}},
    {"green", {Word::Green}},
    {"blue", {Word::Blue}},
    {"s", {Word::ParagraphStyle}},
    {"cs", {Word::CharacterStyle}},
    {"ds", {Word::OtherStyle}},
    {"ts", {Word::OtherStyle}},
    {"plain", {Word::Plain}},
    {"b", {Word::Bold}},
    {"i", {Word::Italic}},
    {"ul", {Word::Underline}},
    {"uld", {Word::Underline}},
    {"uldb", {Word::Underline}},
    {"ulw", {Word::Underline}},
    {"ulwave", {Word::Underline}},
    {"uldash", {Word::Underline}},
    {"uldashd", {Word::Underline}},
    {"uldashdd", {Word::Underline}},
    {"ulhwave", {Word::Underline}},
    {"ulldash", {Word::Underline}},
    {"ulth", {Word::Underline}},
    {"ulthd", {Word::Underline}},
    {"ulthdash", {Word::Underline}},
    {"ulthdashd", {Word::Underline}},
    {"ulthdashdd", {Word::Underline}},
    {"ulthldash", {Word::Underline}},
    {"ululdbwave", {Word::Underline}},
    {"ulhair", {Word::Underline}},
    {"ulnone", {Word::UnderlineNone}},
    {"strike", {Word::Strike}},
    {"v", {Word::Hidden}},
    {"striked", {Word::Strike}},
    {"fs", {Word::FontSize}},
    {"cf", {Word::Foreground}},
    {"highlight", {Word::Background}},
    {"cb", {Word::Background}},
    {"chcbpat", {Word::Background}},
    {"par", {Word::Par}},
    {"line", {Word::Line}},
    {"tab", {Word::Tab}},
    {"page", {Word::Page}},
    {"sect", {Word::Section}},
    {"cell", {Word::Cell}},
    {"nestcell", {Word::Cell}},
    {"row", {Word::Row}},
    {"nestrow", {Word::Row}},
    {"pard", {Word::Pard}},
    {"intbl", {Word::InTable}},
    {"pagebb", {Word::PageBreakBefore}},
    {"ql", {Word::AlignLeft}},
    {"qc", {Word::AlignCenter}},
    {"qr", {Word::AlignRight}},
    {"qj", {Word::AlignJustify}},
    {"li", {Word::LeftIndent}},
    {"ri", {Word::RightIndent}},
    {"fi", {Word::FirstIndent}},
    {"sb", {Word::SpaceBefore}},
    {"sa", {Word::SpaceAfter}},
    {"pict", {Word::Picture}},
    {"pngblip", {Word::PngBlip}},
    {"jpegblip", {Word::JpegBlip}},
    {"dibitmap", {Word::Dib}},
    {"wbitmap", {Word::Ddb}},
    {"emfblip", {Word::Metafile}},
    {"wmetafile", {Word::Metafile}},
    {"macpict", {Word::Metafile}},
    {"pmmetafile", {Word::Metafile}},
    {"picw", {Word::PicWidth}},
    {"pich", {Word::PicHeight}},
    {"picwgoal", {Word::PicGoalWidth}},
    {"pichgoal", {Word::PicGoalHeight}},
    {"picscalex", {Word::PicScaleX}},
    {"picscaley", {Word::PicScaleY}},
    {"wbmbitspixel", {Word::BitsPerPixel}},
    {"wbmwidthbytes", {Word::BytesPerRow}},
    {"emdash", {Word::Special, 0x2014}},
    {"endash", {Word::Special, 0x2013}},
    {"bullet", {Word::Special, 0x2022}},
    {"lquote", {Word::Special, 0x2018}},
    {"rquote", {Word::Special, 0x2019}},
    {"ldblquote", {Word::Special, 0x201C}},
    {"rdblquote", {Word::Special, 0x201D}},
    {"emspace", {Word::Special, 0x2003}},
    {"enspace", {Word::Special, 0x2002}},
    {"qmspace", {Word::Special, 0x2005}},
    {"zwj", {Word::Special, 0x200D}},
    {"zwnj", {Word::Special, 0x200C}},
    {"zwbo", {Word::Special, 0x200B}},
};

// Open addressing over a power-of-two table, filled once: cheaper to probe than a general
// hash map, and the words are all known up front.
class WordTable {
public:
    WordTable()
    {
        for (const std::string_view name : skippedDestinations)
            slotFor(name) = {name, WordInfo{Word::SkipDestination}};
        for (const Entry &entry : words)
            slotFor(entry.name) = entry;
    }

    WordInfo find(std::string_view name) const
    {
        for (std::size_t i = hashOf(name) & mask;; i = (i + 1) & mask) {
            const Entry &slot = m_slots[i];
            if (slot.name == name)
                return slot.info;
            if (slot.name.empty())
                return {};
        }
    }

private:
    static constexpr std::size_t size = 1024; // well over the number of words: short probes
    static constexpr std::size_t mask = size - 1;
    static_assert(std::size(skippedDestinations) + std::size(words) < size / 2);

    static std::size_t hashOf(std::string_view name)
    {
        std::uint32_t hash = 2166136261u; // FNV-1a
        for (const char c : name)
            hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
        return hash ^ (hash >> 15);
    }

    Entry &slotFor(std::string_view name)
    {
        std::size_t i = hashOf(name) & mask;
        while (!m_slots[i].name.empty() && m_slots[i].name != name)
            i = (i + 1) & mask;
        return m_slots[i];
    }

    std::array<Entry, size> m_slots{};
};
} // namespace

WordInfo lookupWord(std::string_view name)
{
    static const WordTable table;
    return table.find(name);
}

} // namespace rtf
