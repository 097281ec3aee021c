/*
 * Reads RTF into a QTextDocument through a DocumentBuilder. Tokens go to dispatch; a stack with
 * one GroupState per open brace holds each group's destination, character and paragraph
 * properties, its shared row definition, and the index of the group owning the destination data (a
 * font, colour, style, list, field, shape or picture entry) that collects until that group closes,
 * when finishGroup hands it on. Body text, symbols and pictures go to the builder; the font,
 * colour, style and list tables fill m_tables, which the builder reads. read does everything at
 * once; start, readSome in slices and finish let a caller spread the work.
 */
#include "RtfReader.h"

#include "Codepages.h"
#include "RtfLog.h"
#include "RtfSymbolField.h"

#include <QTextDocument>
#include <algorithm>
#include <climits>

namespace rtf {

namespace {
// Indents, spacing and row lengths in twips are clamped to this, or to its negative, in the value
// words below.
constexpr int maxLengthTwips = 31680; // 22 inches
constexpr int maxHalfPoints = 3276;   // 1638 points
constexpr int maxUnicodeSkip = 255;
constexpr int maxTableLevel = 16;              // real files nest a few; each level costs a table
constexpr qsizetype maxShapePropertyName = 64; // longer names are none we read
// \picw, \pich, goal sizes and \wbmwidthbytes are clamped to this.
constexpr int maxPictureDimension = 1 << 20;
constexpr std::size_t maxDepthLimit = std::size_t(1) << 20;
constexpr qsizetype maxReportedNames = 20;
// Only the first 64 kept groups are stored; later ones are read and skipped without being copied.
constexpr qsizetype maxKeptGroups = 64;

// Destinations kept as they are and written back: headers, footers, the information.
constexpr std::string_view keptDestinations[] = {
    "footer", "footerf", "footerl", "footerr", "header", "headerf", "headerl", "headerr", "info",
};

// Destinations that hold part of the document which this reader does not keep.
constexpr std::string_view droppedContent[] = {"annotation"};

// Each level of nesting costs one group state; one byte of file opens at most one level.
std::size_t depthLimit(qint64 dataSize)
{
    // Example: a 10-byte file gets minDepthLimit, a file of more than 2^20 bytes gets 2^20; in
    // between the limit is the byte count.
    return std::clamp(std::size_t(std::max<qint64>(dataSize, 0)), Reader::minDepthLimit,
                      maxDepthLimit);
}
} // namespace

// The builder holds a reference to m_tables, so fonts and colours read later reach formats it
// makes afterwards; tablesChanged tells it to drop formats made before.
Reader::Reader(QTextDocument &document, qint64 dataSize)
    : m_builder(document, m_tables), m_depthLimit(depthLimit(dataSize))
{
    // Room for usual nesting; deeper files grow the stack up to m_depthLimit.
    m_stack.reserve(64);
}

void Reader::read(std::string_view data)
{
    start(data);
    // Each call returns true while there is more to read, so the loop reads to the end whatever
    // limit stops a slice.
    while (readSome({}))
        ;
    finish();
}

void Reader::start(std::string_view data)
{
    m_tokens = Tokenizer(data);
}

bool Reader::readSome(const SliceLimit &limit)
{
    constexpr int tokensBetweenClockReads = 256;
    // A default time point means the slice has no deadline.
    const bool timed = limit.end != std::chrono::steady_clock::time_point{};
    // A negative count means no limit on shown characters; otherwise the slice aims to stop after
    // that many more.
    const qint64 shownEnd = limit.shown < 0 ? -1 : m_builder.shownCount() + limit.shown;
    bool limitReached = false;
    for (int tokens = 1; !m_done; ++tokens) {
        Token token = m_tokens.next();
        // The data ends: nothing more to read, whether or not the root group closed; finish
        // reports an unclosed file.
        if (token.type == Token::Type::End)
            return false;
        dispatch(token);
        if (!limitReached)
            limitReached = (shownEnd >= 0 && m_builder.shownCount() >= shownEnd) ||
                           (timed && tokens % tokensBetweenClockReads == 0 &&
                            std::chrono::steady_clock::now() >= limit.end);
        // Once the limit is reached, reading goes on until the builder is between paragraphs and
        // outside any table, so each slice leaves the document whole; a long paragraph or table
        // can carry a slice well past its limit.
        if (limitReached && m_builder.betweenParagraphs())
            return !m_done;
    }
    return false;
}

const char *Reader::firstNeeded() const
{
    // The earliest byte still in use: the tokenizer's position, or the opening brace of an open
    // group, since groupEnd copies kept groups and footnotes from their first brace to their last.
    const char *first = m_tokens.position();
    for (const GroupState &group : m_stack) {
        if (group.start)
            first = std::min(first, group.start);
    }
    return first;
}

void Reader::finish()
{
    if (!m_done) { // truncated: no group closed the file
        warn(QStringLiteral("The file ends before its last group is closed: it may be cut "
                            "short."));
        // With no group ever opened, the builder finishes with default paragraph properties.
        m_builder.finish(m_stack.empty() ? ParaProps{} : state().para);
    }
    if (m_builder.formatRunsCut())
        warn(QStringLiteral("Some paragraphs change format more than %1 times; past that, "
                            "their text keeps the last format.")
                 .arg(DocumentBuilder::maxRunsPerParagraph));
    if (m_builder.cellsJoined())
        warn(QStringLiteral("Some table rows have more than %1 cells; the text of the "
                            "others is put in the last cell.")
                 .arg(RowDefinition::maxCells));
    // Names of skipped destinations, capped at maxReportedNames, are sorted so the warning reads
    // the same for the same file.
    if (!m_skippedNames.isEmpty()) {
        QStringList names;
        for (const QByteArray &name : std::as_const(m_skippedNames))
            names.append(QLatin1Char('\\') + QString::fromLatin1(name));
        names.sort();
        warn(QStringLiteral("Left out, as this reader does not keep them: %1.")
                 .arg(names.join(QLatin1String(", "))));
    }
}

KeptTables Reader::keptTables() const
{
    KeptTables kept;
    for (auto it = m_tables.fonts.constBegin(); it != m_tables.fonts.constEnd(); ++it)
        kept.fonts.insert(it.key(), KeptTables::Font{it->name, it->charset});
    kept.colors = m_tables.colors;
    kept.codepage = m_tables.codepage;
    return kept;
}

QStringList Reader::warnings() const
{
    return m_warnings;
}

void Reader::warn(const QString &message)
{
    // Each distinct message is logged and kept once, however often the condition occurs.
    if (m_warnings.contains(message))
        return;
    qCWarning(lcRtf).noquote() << message;
    m_warnings.append(message);
}

template <typename Entry> Entry *Reader::data()
{
    // owner is the stack index of the group whose destination data this group uses; the result is
    // null when that group has none or holds another kind of entry.
    DestinationData *owned = m_stack[state().owner].data.get();
    return owned ? std::get_if<Entry>(owned) : nullptr;
}

template <typename Entry> Entry &Reader::startData(GroupState &group, Entry entry)
{
    // The group must be the top of the stack: the owner is set to the last index, and groups
    // opened inside it then reach this entry through data().
    group.data = std::make_unique<DestinationData>(std::move(entry));
    group.owner = m_stack.size() - 1;
    return std::get<Entry>(*group.data);
}

void Reader::dispatch(Token &token)
{
    // Braces are handled before any other check, so overflow counting and the stack stay balanced
    // inside skipped groups.
    if (token.type == Token::Type::GroupStart)
        return groupStart(token.chars.data());
    if (token.type == Token::Type::GroupEnd)
        return groupEnd(token.chars.data());
    // Inside groups past the depth limit, or before the first brace, all other tokens are dropped.
    if (m_overflow > 0 || m_stack.empty())
        return;
    if (m_fallbackToSkip > 0 && skipFallback(token))
        return;
    if (state().destination == Destination::Skip)
        return;
    switch (token.type) {
    case Token::Type::ControlWord:
        return controlWord(token);
    case Token::Type::ControlSymbol:
        return controlSymbol(token.byte);
    case Token::Type::Text:
        return text(token.chars);
    case Token::Type::HexByte: {
        const char byte = char(token.byte);
        // A \'hh in a picture group is not picture data and is dropped; elsewhere it is one byte
        // of text, decoded in the current code page.
        if (state().destination != Destination::Picture)
            text(std::string_view(&byte, 1));
        return;
    }
    case Token::Type::Binary:
        // Binary data (\binN) is picture data only in a picture group; elsewhere it is dropped.
        if (auto *entry =
                state().destination == Destination::Picture ? data<PictureEntry>() : nullptr)
            entry->picture.bytes.append(token.chars.data(), qsizetype(token.chars.size()));
        return;
    default:
        return;
    }
}

// After \uN, the next \ucN characters are the fallback for readers without Unicode.
// Returns true when the whole token was a fallback character.
bool Reader::skipFallback(Token &token)
{
    if (token.type == Token::Type::Text) {
        const std::size_t skipped = std::min<std::size_t>(m_fallbackToSkip, token.chars.size());
        token.chars.remove_prefix(skipped);
        m_fallbackToSkip -= int(skipped);
        return token.chars.empty();
    }
    // Any other token, such as a \'hh or a control word, counts as one fallback character.
    --m_fallbackToSkip;
    return true;
}

void Reader::groupStart(const char *brace)
{
    // A fallback run never crosses a brace.
    m_fallbackToSkip = 0;
    // Groups past the limit are only counted, so their matching closing braces unwind the count;
    // the warning is given at the first one.
    if (m_overflow > 0 || m_stack.size() >= m_depthLimit) {
        if (m_overflow++ == 0)
            warn(QStringLiteral("Groups nested deeper than %1 levels were left out.")
                     .arg(m_depthLimit));
        return;
    }
    // The first brace opens the root group with a fresh row definition; its start stays unset, so
    // it is never copied as a kept group.
    if (m_stack.empty()) {
        m_stack.emplace_back();
        m_stack.back().row = std::make_shared<const RowDefinition>();
        return;
    }
    m_stack.push_back(m_stack.back().child());
    GroupState &group = state();
    group.start = brace;
    // An entry of the font table or the style sheet in its own group, directly inside
    // the table's group.
    const GroupState &parent = m_stack[m_stack.size() - 2];
    // A font table or style sheet entry is a group directly inside the group that owns the table's
    // data, where that group is the table's own group rather than a nested group sharing its
    // destination. Example: in {\fonttbl{\f0 Arial;}} the inner group's parent owns the FontEntry
    // and the grandparent is the body, so it is an entry; a group nested inside that entry is not.
    const bool entry =
        parent.data && parent.owner == m_stack.size() - 2 &&
        (m_stack.size() < 3 || m_stack[m_stack.size() - 3].destination != parent.destination);
    if (entry && group.destination == Destination::FontTable) {
        startData<FontEntry>(group);
    } else if (entry && group.destination == Destination::StyleSheet) {
        // A style entry starts from default properties, so the style records only what its own
        // words set.
        group.chars = CharProps{};
        group.para = ParaProps{};
        startData<StyleEntry>(group);
    }
}

void Reader::groupEnd(const char *brace)
{
    m_fallbackToSkip = 0;
    if (m_overflow > 0) {
        --m_overflow;
        return;
    }
    if (m_stack.empty())
        return;
    // The group is copied from its opening brace through its closing one, as long as its start is
    // known and fewer than maxKeptGroups are stored.
    if (state().kept && state().start && m_keptGroups.size() < maxKeptGroups)
        m_keptGroups.append(QByteArray(state().start, qsizetype(brace + 1 - state().start)));
    // The whole footnote group is copied and handed over with the properties of the group around
    // it, where its mark is shown.
    if (state().footnote && state().start && m_stack.size() >= 2) {
        // The note's mark goes where the note is, with the note kept on it.
        const GroupState &parent = m_stack[m_stack.size() - 2];
        m_builder.appendFootnote(QByteArray(state().start, qsizetype(brace + 1 - state().start)),
                                 parent.chars, parent.para);
    }
    // The group's data is handed on while it is still the top of the stack, since the finish
    // methods read state() and the parent's index.
    finishGroup(state());
    // Closing the root group ends the document; readSome reads no token after m_done is set.
    if (m_stack.size() == 1) {
        m_builder.finish(state().para);
        m_done = true;
    }
    m_stack.pop_back();
}

// Hands what the group's destination collected to where it belongs.
void Reader::finishGroup(GroupState &group)
{
    // Only a group that made its own destination data has any to hand on.
    if (!group.data)
        return;
    std::visit(
        [&](auto &entry) {
            using Entry = std::decay_t<decltype(entry)>;
            if constexpr (std::is_same_v<Entry, FontEntry>)
                commitFont(entry);
            else if constexpr (std::is_same_v<Entry, StyleEntry>)
                commitStyle(entry, group);
            else if constexpr (std::is_same_v<Entry, PictureEntry>)
                finishPicture(entry);
            else if constexpr (std::is_same_v<Entry, ListTextEntry>)
                finishListText(entry, group);
            else if constexpr (std::is_same_v<Entry, LevelTextEntry>)
                finishLevelText(entry);
            else if constexpr (std::is_same_v<Entry, ListEntry>)
                finishList(entry);
            else if constexpr (std::is_same_v<Entry, NumberingEntry>)
                finishNumbering(entry);
            else if constexpr (std::is_same_v<Entry, FieldEntry>)
                finishField(entry, group);
        },
        *group.data);
}

void Reader::controlWord(const Token &token)
{
    const WordInfo info = lookupWord(token.chars);
    GroupState &group = state();
    // \* before an unknown word makes its group skipped; a known word after \* is read as usual.
    if (group.ignorableNext) {
        group.ignorableNext = false;
        if (info.word == Word::Unknown) {
            group.destination = Destination::Skip;
            // Skipped names are reported only from groups reading into the root's data or into a
            // field, and only up to maxReportedNames distinct names.
            if (m_skippedNames.size() < maxReportedNames &&
                (group.owner == 0 || data<FieldEntry>()))
                m_skippedNames.insert(
                    QByteArray(token.chars.data(), qsizetype(token.chars.size())));
            return;
        }
    }
    // info.parameter gives the word's value when the token has none.
    const int value = info.parameter(token.hasParameter, token.parameter);
    switch (info.kind) {
    case WordKind::Destination:
        return destinationWord(info, token.chars);
    case WordKind::Symbol:
        return symbolWord(info);
    case WordKind::Flag:
        return flagWord(info.word);
    case WordKind::Toggle:
        return toggleWord(info.word, value != 0);
    case WordKind::Value:
        return valueWord(info.word, value);
    }
}

void Reader::destinationWord(const WordInfo &info, std::string_view name)
{
    GroupState &group = state();
    const bool inBody = group.destination == Destination::Body;
    switch (info.word) {
    case Word::SkipDestination:
        // Kept destinations count only directly inside the root group (stack of two: root and this
        // one); the group is skipped now and its bytes copied when it closes.
        if (inBody && m_stack.size() == 2 &&
            std::find(std::begin(keptDestinations), std::end(keptDestinations), name) !=
                std::end(keptDestinations)) {
            group.kept = true;
            group.destination = Destination::Skip;
            return;
        }
        // A footnote is skipped as text; groupEnd copies the whole group and puts its mark in the
        // body.
        if (inBody && name == "footnote") {
            group.footnote = true;
            group.destination = Destination::Skip;
            return;
        }
        // Annotations are reported as left out, then skipped like any other skipped destination.
        if (inBody && std::find(std::begin(droppedContent), std::end(droppedContent), name) !=
                          std::end(droppedContent))
            m_skippedNames.insert(QByteArray(name.data(), qsizetype(name.size())));
        [[fallthrough]];
    case Word::NonShapePicture:
        group.destination = Destination::Skip;
        return;
    case Word::FontTable:
        group.destination = Destination::FontTable;
        startData<FontEntry>(group);
        return;
    case Word::ColorTable:
        group.destination = Destination::ColorTable;
        startData<ColorEntry>(group);
        return;
    case Word::StyleSheet:
        group.destination = Destination::StyleSheet;
        startData<StyleEntry>(group, StyleEntry{StyleEntry::Kind::Other, 0});
        return;
    case Word::Shape:
        if (inBody)
            startData<ShapeEntry>(group);
        [[fallthrough]];
    case Word::Object:
    case Word::Upr:
        if (inBody)
            group.destination = Destination::Container;
        return;
    case Word::ShapeResult:
        // A shape shows at most one of its results: the first one is read as body, later ones are
        // skipped.
        if (ShapeEntry *shape = enclosingShape()) {
            group.destination = shape->shown ? Destination::Skip : Destination::Body;
            shape->shown = true;
            return;
        }
        [[fallthrough]];
    case Word::Result:
    case Word::Ud:
    case Word::FieldResult:
        // A result group of a container is read as body; anywhere else these words leave the
        // destination as it is.
        if (group.destination == Destination::Container)
            group.destination = Destination::Body;
        return;
    case Word::Field:
        // The shown count before the field lets finishField tell whether its result showed
        // anything.
        if (inBody)
            startData<FieldEntry>(group, FieldEntry{m_builder.shownCount(), {}});
        return;
    case Word::FieldInstruction:
        // Read only for a field of the body, and only its first instruction.
        if (FieldEntry *field = inBody ? data<FieldEntry>() : nullptr;
            field && field->instruction.isEmpty())
            group.destination = Destination::FieldInstruction;
        else
            group.destination = Destination::Skip;
        return;
    case Word::ShapePicture:
    // These words leave the destination unchanged, so their content is read as in the enclosing
    // group.
    case Word::NestTableProps: // row properties and \nestrow, read as in the body
        return;
    case Word::ShapeInstructions:
        // The instructions share the shape's data: its properties are read into it.
        if (enclosingShape()) {
            group.destination = Destination::ShapeInstructions;
            // The instructions group shares the shape's data: its owner is the shape's group, one
            // level up, so data<ShapeEntry>() finds the shape.
            group.owner = m_stack.size() - 2;
        } else {
            group.destination = Destination::Skip;
        }
        return;
    case Word::ShapeProperty:
    case Word::ShapePropertyName:
    case Word::ShapePropertyValue:
    case Word::ShapeText:
        return shapeWord(info.word);
    case Word::ListText:
        // List text is read only in the body; elsewhere it is dropped.
        if (!inBody) {
            group.destination = Destination::Skip;
            return;
        }
        group.destination = Destination::ListText;
        startData<ListTextEntry>(group);
        return;
    case Word::ListTable:
    case Word::ListOverrideTable:
        group.destination = Destination::ListTable;
        return;
    case Word::List:
    case Word::ListOverride:
        // \list and \listoverride start an entry only inside the list tables; elsewhere their
        // group is skipped.
        if (group.destination == Destination::ListTable)
            startData<ListEntry>(group);
        else
            group.destination = Destination::Skip;
        return;
    case Word::ListLevelGroup:
        if (ListEntry *list =
                group.destination == Destination::ListTable ? data<ListEntry>() : nullptr) {
            // Each \listlevel group moves to the next level. Past the last, the index stays at
            // maxLevels, which listTableValue and finishLevelText treat as no level.
            list->level = std::min(list->level + 1, ListLevel::maxLevels);
        } else {
            group.destination = Destination::Skip;
        }
        return;
    case Word::LevelText:
        // Level text is read only inside a list entry; the entry's level index says which level it
        // labels.
        if (group.destination == Destination::ListTable && data<ListEntry>()) {
            group.destination = Destination::LevelText;
            startData<LevelTextEntry>(group);
        } else {
            group.destination = Destination::Skip;
        }
        return;
    case Word::Numbering:
        if (inBody) {
            group.destination = Destination::Numbering;
            startData<NumberingEntry>(group);
        } else {
            group.destination = Destination::Skip;
        }
        return;
    case Word::NumberingTextBefore:
    case Word::NumberingTextAfter:
        if (NumberingEntry *numbering =
                group.destination == Destination::Numbering ? data<NumberingEntry>() : nullptr) {
            group.destination = Destination::NumberingText;
            // The text goes to the entry's prefix or suffix: mark which by an empty one.
            numbering->textAfter = info.word == Word::NumberingTextAfter;
        } else {
            group.destination = Destination::Skip;
        }
        return;
    case Word::Picture:
        // A picture is read in the body or as the value of a shape's "pib" property; anywhere else
        // it is skipped.
        if (!inBody && group.destination != Destination::ShapePictureValue) {
            group.destination = Destination::Skip;
            return;
        }
        group.destination = Destination::Picture;
        startData<PictureEntry>(group);
        return;
    default:
        return;
    }
}

// The shape whose group directly holds this one, when that shape is in the body.
ShapeEntry *Reader::enclosingShape()
{
    // The root group has no parent and so no enclosing shape.
    if (m_stack.size() < 2)
        return nullptr;
    GroupState &parent = m_stack[m_stack.size() - 2];
    if (!parent.data || parent.destination != Destination::Container)
        return nullptr;
    return std::get_if<ShapeEntry>(parent.data.get());
}

// Inside a shape's properties, the picture of "pib" and the text of \shptxt are read,
// with the same limits as any picture and any text. Everything else is skipped.
void Reader::shapeWord(Word word)
{
    GroupState &group = state();
    // The shape is reachable only from the instructions destination, whose owner shapeWord's
    // caller set to the shape's group.
    ShapeEntry *shape =
        group.destination == Destination::ShapeInstructions ? data<ShapeEntry>() : nullptr;
    if (!shape) {
        group.destination = Destination::Skip;
        return;
    }
    switch (word) {
    case Word::ShapeProperty:
        // Each \sp starts a new property, so a name from the previous one cannot carry over.
        shape->property.clear();
        break;
    case Word::ShapePropertyName:
        shape->property.clear();
        group.destination = Destination::ShapePropertyName;
        break;
    case Word::ShapePropertyValue:
        group.destination = Destination::Skip;
        // A shape's picture is read only when its property is "pib" and nothing of the shape has
        // been shown yet; every other value is skipped.
        if (shape->property == "pib" && !shape->shown) {
            group.destination = Destination::ShapePictureValue;
            shape->shown = true;
        }
        break;
    default: // \shptxt
        // The shape's text is shown only if neither its picture nor another text was shown first.
        group.destination = shape->shown ? Destination::Skip : Destination::Body;
        shape->shown = true;
        break;
    }
}

void Reader::symbolWord(const WordInfo &info)
{
    const GroupState &group = state();
    // In list text, tabs and characters join the label and \par turns what is collected into a
    // paragraph of its own.
    if (group.destination == Destination::ListText) {
        if (info.word == Word::Tab)
            unicode('\t');
        else if (info.word == Word::Character)
            unicode(info.character);
        else if (info.word == Word::Par)
            listTextParagraph();
        return;
    }
    // Symbols in any destination other than the body or list text are dropped.
    if (group.destination != Destination::Body)
        return;
    switch (info.word) {
    case Word::Par:
        return m_builder.endParagraph(group.para);
    case Word::Cell:
    case Word::NestCell:
        return m_builder.endCell(group.para);
    case Word::Row:
        return m_builder.endRow(group.row, 1);
    case Word::NestRow:
        // \nestrow ends a nested table's row: level 2 at least, or the paragraph's deeper level.
        return m_builder.endRow(group.row, std::max(2, group.para.tableLevel));
    case Word::Section:
        return m_builder.breakParagraph(group.para, false);
    case Word::Page:
        return m_builder.breakParagraph(group.para, true);
    case Word::Line:
        return m_builder.appendChar(QChar::LineSeparator, group.chars, group.para);
    case Word::Tab:
        return m_builder.appendChar('\t', group.chars, group.para);
    case Word::Character:
        return m_builder.appendChar(info.character, group.chars, group.para);
    default:
        return;
    }
}

void Reader::flagWord(Word word)
{
    GroupState &group = state();
    // Row, picture and numbering words come first; each returns true when it took the word.
    // pictureWord takes every word inside a picture group.
    if (rowWord(word, 0) || pictureWord(word, 0) || numberingWord(word, 0))
        return;
    switch (word) {
    case Word::Ansi:
        m_tables.codepage = 1252;
        return;
    case Word::Mac:
        m_tables.codepage = 10000;
        return;
    case Word::Pc:
        m_tables.codepage = 437;
        return;
    case Word::Pca:
        m_tables.codepage = 850;
        return;
    case Word::Plain:
        // \plain resets character properties to their defaults, as \pard does for paragraph
        // properties, table level included.
        group.chars = CharProps{};
        return;
    case Word::UnderlineNone:
        group.chars.underline = false;
        return;
    case Word::Pard:
        group.para = ParaProps{};
        return;
    case Word::InTable:
        // \intbl marks at least the first table level and keeps a deeper level set by \itap.
        group.para.tableLevel = std::max(group.para.tableLevel, 1);
        return;
    case Word::AlignLeft:
        group.para.align = ParaProps::Align::Left;
        return;
    case Word::AlignCenter:
        group.para.align = ParaProps::Align::Center;
        return;
    case Word::AlignRight:
        group.para.align = ParaProps::Align::Right;
        return;
    case Word::AlignJustify:
        group.para.align = ParaProps::Align::Justify;
        return;
    default:
        return;
    }
}

void Reader::toggleWord(Word word, bool on)
{
    // on is the parameter being non-zero: \b0 turns bold off.
    CharProps &chars = state().chars;
    switch (word) {
    case Word::Bold:
        chars.bold = on;
        return;
    case Word::Italic:
        chars.italic = on;
        return;
    case Word::Underline:
        chars.underline = on;
        return;
    case Word::Strike:
        chars.strike = on;
        return;
    case Word::Hidden:
        chars.hidden = on;
        return;
    case Word::PageBreakBefore:
        state().para.pageBreakBefore = on;
        return;
    default:
        return;
    }
}

void Reader::valueWord(Word word, int value)
{
    GroupState &group = state();
    // A word is tried on the current destination's data first, then as a row word, then as a
    // character or paragraph property.
    switch (group.destination) {
    case Destination::Picture:
        pictureWord(word, value);
        return;
    case Destination::ColorTable:
        // Inside the colour table, value words never reach the properties below.
        colorTableValue(word, value);
        return;
    case Destination::FontTable:
        if (fontTableValue(word, value))
            return;
        break;
    case Destination::StyleSheet:
        if (styleSheetValue(word, value))
            return;
        break;
    case Destination::ListTable:
        if (listTableValue(word, value))
            return;
        break;
    case Destination::Numbering:
        if (numberingWord(word, value))
            return;
        break;
    default:
        break;
    }
    if (rowWord(word, value))
        return;
    const auto clamped = [value](int low, int high) { return std::clamp(value, low, high); };
    CharProps &chars = group.chars;
    ParaProps &para = group.para;
    switch (word) {
    case Word::FontSize:
        // Example: \fs0 gives 1 half point, \fs100000 gives maxHalfPoints.
        chars.halfPoints = clamped(1, maxHalfPoints);
        return;
    case Word::FontNumber:
        chars.font = clamped(0, INT_MAX);
        return;
    case Word::Foreground:
        // Colour indices are clamped to the table's largest size.
        chars.foreground = clamped(0, Tables::maxEntries);
        return;
    case Word::Background:
        chars.background = clamped(0, Tables::maxEntries);
        return;
    case Word::CharacterStyle:
        return applyStyle(m_tables.characterStyles, value, false);
    case Word::ParagraphStyle:
        return applyStyle(m_tables.paragraphStyles, value, true);
    case Word::TableLevel:
        para.tableLevel = clamped(0, maxTableLevel);
        return;
    case Word::ListOverrideNumber:
        para.list = clamped(0, INT_MAX);
        return;
    case Word::ListLevelNumber:
        // Example: \ilvl12 gives level maxLevels - 1.
        para.listLevel = clamped(0, ListLevel::maxLevels - 1);
        return;
    case Word::LeftIndent:
        para.leftIndent = clamped(0, maxLengthTwips);
        return;
    case Word::RightIndent:
        para.rightIndent = clamped(0, maxLengthTwips);
        return;
    case Word::FirstIndent:
        para.firstIndent = clamped(-maxLengthTwips, maxLengthTwips);
        return;
    case Word::SpaceBefore:
        para.spaceBefore = clamped(0, maxLengthTwips);
        return;
    case Word::SpaceAfter:
        para.spaceAfter = clamped(0, maxLengthTwips);
        return;
    case Word::Ansicpg:
        // An unsupported code page falls back to defaultCodepage.
        m_tables.codepage = TextDecoder::isSupported(value) ? value : defaultCodepage;
        return;
    case Word::Deff:
        m_tables.defaultFont = value;
        // Formats made with the old default font are dropped.
        m_builder.tablesChanged();
        return;
    case Word::Uc:
        group.unicodeSkip = clamped(0, maxUnicodeSkip);
        return;
    case Word::U:
        unicode(char32_t(value < 0 ? value + 65536 : value));
        m_fallbackToSkip = state().unicodeSkip;
        return;
    default:
        return;
    }
}

bool Reader::fontTableValue(Word word, int value)
{
    FontEntry *font = data<FontEntry>();
    if (!font)
        return false;
    switch (word) {
    case Word::FontNumber:
        // A new \f in the font table commits the font read so far, so a table listing several
        // fonts in one group keeps each of them.
        commitFont(*font);
        font->active = true;
        font->number = value;
        return true;
    case Word::Charset:
        font->charset = value;
        // The charset gives a code page, with the file's code page for charsets it does not name.
        font->codepage = codepageForCharset(value, m_tables.codepage);
        return true;
    case Word::Codepage:
        if (TextDecoder::isSupported(value))
            font->codepage = value;
        return true;
    default:
        return word != Word::U; // \u adds to the font's name
    }
}

void Reader::commitFont(FontEntry &font)
{
    // A new font number is added only while the table has room; a number already present is
    // replaced.
    if (font.active && font.number >= 0 &&
        (m_tables.fonts.size() < Tables::maxEntries || m_tables.fonts.contains(font.number))) {
        TextDecoder decoder;
        // A symbol font's name is in the document's code page.
        const int codepage =
            font.codepage && font.codepage != symbolCodepage ? font.codepage : m_tables.codepage;
        const QString name = (font.name + decoder.decode(codepage, font.bytes)).trimmed();
        int fontCodepage = font.codepage;
        // A symbol font, by code page or by name, gets its symbol code page.
        if (fontCodepage == symbolCodepage || isSymbolFontName(name))
            fontCodepage = symbolFontCodepage(name);
        m_tables.fonts.insert(font.number, Font{name, fontCodepage, font.charset});
        m_builder.tablesChanged();
    }
    // The entry is reset whether or not it was stored; with active false, a second commit at the
    // group's end stores nothing.
    font = FontEntry{};
}

bool Reader::colorTableValue(Word word, int value)
{
    ColorEntry *color = data<ColorEntry>();
    if (!color)
        return false;
    // Components are clamped to 0..255 before they are stored.
    value = std::clamp(value, 0, 255);
    switch (word) {
    case Word::Red:
        color->red = value;
        break;
    case Word::Green:
        color->green = value;
        break;
    case Word::Blue:
        color->blue = value;
        break;
    default:
        return true;
    }
    color->given = true;
    return true;
}

// Each ';' ends an entry; an entry without components is the automatic colour.
void Reader::commitColors(std::string_view bytes)
{
    ColorEntry *color = data<ColorEntry>();
    if (!color)
        return;
    for (const char c : bytes) {
        if (c != ';')
            continue;
        // Colours past maxEntries are dropped.
        if (m_tables.colors.size() < Tables::maxEntries)
            m_tables.colors.append(color->given ? QColor(color->red, color->green, color->blue)
                                                : QColor());
        // Each ';' stores one colour and resets the entry, so components never carry over to the
        // next.
        m_builder.tablesChanged();
        *color = ColorEntry{};
    }
}

bool Reader::styleSheetValue(Word word, int value)
{
    StyleEntry *style = data<StyleEntry>();
    if (!style)
        return false;
    switch (word) {
    case Word::ParagraphStyle:
        *style = {StyleEntry::Kind::Paragraph, value};
        return true;
    case Word::CharacterStyle:
        *style = {StyleEntry::Kind::Character, value};
        return true;
    case Word::OtherStyle:
        *style = {StyleEntry::Kind::Other, value};
        return true;
    default:
        return false;
    }
}

void Reader::commitStyle(const StyleEntry &style, const GroupState &group)
{
    QHash<int, Style> *styles = nullptr;
    if (style.kind == StyleEntry::Kind::Paragraph)
        styles = &m_tables.paragraphStyles;
    else if (style.kind == StyleEntry::Kind::Character)
        styles = &m_tables.characterStyles;
    // Only paragraph and character styles are stored; other kinds are dropped.
    if (styles && styles->size() < Tables::maxEntries)
        styles->insert(style.number, Style{group.chars, group.para});
}

void Reader::applyStyle(const QHash<int, Style> &styles, int number, bool paragraph)
{
    const auto found = styles.constFind(number);
    if (found == styles.constEnd())
        return;
    GroupState &group = state();
    group.chars = found->chars;
    if (paragraph) {
        const int level = group.para.tableLevel; // a style does not end a table
        group.para = found->para;
        group.para.tableLevel = level;
    }
}

// The row properties are shared between groups; the first change in a group copies them.
RowDefinition &Reader::mutableRow()
{
    GroupState &group = state();
    // Groups opened inside this one share its row; the first change in a group copies it, so
    // changes never reach the parent's row.
    if (group.row.use_count() > 1)
        group.row = std::make_shared<const RowDefinition>(*group.row);
    // After the copy, this group holds the only reference to the row, so the change reaches no
    // other group.
    return const_cast<RowDefinition &>(*group.row);
}

bool Reader::rowWord(Word word, int value)
{
    using Target = RowDefinition::BorderTarget;
    // A border word (\clbrdrt and the others) selects a side of the next cell; later \brdrs,
    // \brdrw and \brdrcf words change that side.
    const auto border = [this]() -> Border * {
        RowDefinition &row = mutableRow();
        switch (row.border) {
        case Target::Top:
            return &row.next.borders[CellDefinition::Top];
        case Target::Left:
            return &row.next.borders[CellDefinition::Left];
        case Target::Bottom:
            return &row.next.borders[CellDefinition::Bottom];
        case Target::Right:
            return &row.next.borders[CellDefinition::Right];
        default:
            return nullptr;
        }
    };
    const auto setTarget = [this](Target target) { mutableRow().border = target; };
    switch (word) {
    case Word::RowDefaults:
        // \trowd replaces the row with a fresh one, without copying the shared one.
        state().row = std::make_shared<const RowDefinition>();
        return true;
    case Word::RowLeft:
        mutableRow().left = std::clamp(value, -maxLengthTwips, maxLengthTwips);
        return true;
    case Word::RowGap:
        mutableRow().gap = std::clamp(value, 0, maxLengthTwips);
        return true;
    case Word::RowAlignLeft:
        mutableRow().align = ParaProps::Align::Left;
        return true;
    case Word::RowAlignCenter:
        mutableRow().align = ParaProps::Align::Center;
        return true;
    case Word::RowAlignRight:
        mutableRow().align = ParaProps::Align::Right;
        return true;
    case Word::CellRight: {
        RowDefinition &row = mutableRow();
        // \cellx ends the definition of a cell: its right edge is set, the cell is added while
        // fewer than maxCells are defined, and the next cell starts empty with no border selected.
        row.next.right = std::clamp(value, -4 * maxLengthTwips, 4 * maxLengthTwips);
        if (row.cells.size() < std::size_t(RowDefinition::maxCells))
            row.cells.push_back(row.next);
        row.next = CellDefinition{};
        row.border = Target::None;
        return true;
    }
    case Word::CellMergeFirst:
        mutableRow().next.mergeFirst = true;
        return true;
    case Word::CellMerge:
        mutableRow().next.merge = true;
        return true;
    case Word::CellVerticalMergeFirst:
        mutableRow().next.verticalMergeFirst = true;
        return true;
    case Word::CellVerticalMerge:
        mutableRow().next.verticalMerge = true;
        return true;
    case Word::CellAlignTop:
        mutableRow().next.verticalAlign = CellDefinition::VerticalAlign::Top;
        return true;
    case Word::CellAlignCenter:
        mutableRow().next.verticalAlign = CellDefinition::VerticalAlign::Center;
        return true;
    case Word::CellAlignBottom:
        mutableRow().next.verticalAlign = CellDefinition::VerticalAlign::Bottom;
        return true;
    case Word::CellShading:
        mutableRow().next.shading = std::clamp(value, 0, Tables::maxEntries);
        return true;
    case Word::CellBorderTop:
        setTarget(Target::Top);
        return true;
    case Word::CellBorderLeft:
        setTarget(Target::Left);
        return true;
    case Word::CellBorderBottom:
        setTarget(Target::Bottom);
        return true;
    case Word::CellBorderRight:
        setTarget(Target::Right);
        return true;
    case Word::RowBorder:
        setTarget(Target::Row);
        return true;
    case Word::BorderStyle:
    case Word::BorderNone:
    case Word::BorderWidth:
    case Word::BorderColor:
        // Row borders (\trbrdr) are not kept: border words after one, or with no side selected,
        // are taken and ignored.
        if (state().row->border == Target::None || state().row->border == Target::Row)
            return true;
        if (Border *side = border()) {
            if (word == Word::BorderNone)
                *side = Border{};
            else if (word == Word::BorderStyle)
                side->present = true;
            else if (word == Word::BorderWidth)
                side->width = std::clamp(value, 0, 255);
            else
                side->color = std::clamp(value, 0, Tables::maxEntries);
        }
        return true;
    default:
        return false;
    }
}

bool Reader::pictureWord(Word word, int value)
{
    using Kind = PictureData::Kind;
    // Picture words count only in a picture group.
    PictureEntry *entry =
        state().destination == Destination::Picture ? data<PictureEntry>() : nullptr;
    if (!entry)
        return false;
    PictureData &picture = entry->picture;
    // Declared sizes are clamped to 0..maxPictureDimension.
    const int dimension = std::clamp(value, 0, maxPictureDimension);
    switch (word) {
    case Word::PngBlip:
        picture.kind = Kind::Png;
        break;
    case Word::JpegBlip:
        picture.kind = Kind::Jpeg;
        break;
    case Word::Dib:
        picture.kind = Kind::Dib;
        break;
    case Word::Ddb:
        picture.kind = Kind::Ddb;
        break;
    case Word::Metafile:
        picture.kind = Kind::Metafile;
        break;
    case Word::PicWidth:
        picture.width = dimension;
        break;
    case Word::PicHeight:
        picture.height = dimension;
        break;
    case Word::PicGoalWidth:
        picture.goalWidth = dimension;
        break;
    case Word::PicGoalHeight:
        picture.goalHeight = dimension;
        break;
    case Word::PicScaleX:
        picture.scaleX = std::clamp(value, 1, 1000);
        break;
    case Word::PicScaleY:
        picture.scaleY = std::clamp(value, 1, 1000);
        break;
    case Word::BitsPerPixel:
        picture.bitsPerPixel = std::clamp(value, 1, 32);
        break;
    case Word::BytesPerRow:
        picture.bytesPerRow = dimension;
        break;
    default:
        break;
    }
    // Every word in a picture group is taken, so none reaches the character or paragraph
    // properties.
    return true;
}

namespace {
ListLevel::Kind levelKind(int format)
{
    switch (format) {
    case 0:
        return ListLevel::Kind::Decimal;
    case 1:
        return ListLevel::Kind::UpperRoman;
    case 2:
        return ListLevel::Kind::LowerRoman;
    case 3:
        return ListLevel::Kind::UpperAlpha;
    case 4:
        return ListLevel::Kind::LowerAlpha;
    case 23:
        return ListLevel::Kind::Bullet;
    default:
        return ListLevel::Kind::Other;
    }
}
} // namespace

bool Reader::listTableValue(Word word, int value)
{
    ListEntry *list = data<ListEntry>();
    if (!list)
        return false;
    // With no level started, or past the last, level is null and level words are ignored.
    ListLevel *level = list->level >= 0 && list->level < ListLevel::maxLevels
                           ? &list->levels[std::size_t(list->level)]
                           : nullptr;
    switch (word) {
    case Word::ListId:
        list->id = value;
        return true;
    case Word::ListOverrideNumber:
        list->override = std::max(value, 0);
        return true;
    case Word::LevelFormat:
        if (level)
            level->kind = levelKind(value);
        return true;
    case Word::LevelStart:
        if (level)
            level->start = value;
        return true;
    default:
        // Every other word in a list entry is taken and ignored.
        return true; // nothing else in the list tables is read
    }
}

// The level's label: the first character is the text's length; characters 0 to 8 stand
// for the numbers of the levels. Text around the level's own number is kept.
void Reader::finishLevelText(const LevelTextEntry &entry)
{
    // The level text's own group owns a LevelTextEntry; its parent's owner is the group of the
    // list entry it belongs to.
    ListEntry *list = std::get_if<ListEntry>(m_stack[m_stack[m_stack.size() - 2].owner].data.get());
    if (!list || list->level < 0 || list->level >= ListLevel::maxLevels)
        return;
    ListLevel &level = list->levels[std::size_t(list->level)];
    // Example: for level 1, the text "\'04\'00.\'01." gives 0, '.', 1, '.' after its length: 0
    // marks another level, the first '.' goes to the prefix, 1 is the level's own number, the last
    // '.' goes to the suffix.
    const QString text = entry.text.mid(1);
    bool own = false;
    for (const QChar c : text) {
        if (c.unicode() < ListLevel::maxLevels) {
            if (c.unicode() == list->level && !own)
                own = true;
            else
                level.otherLevels = true;
        } else if (c != u';') {
            (own ? level.suffix : level.prefix) += c;
        }
    }
}

void Reader::finishList(const ListEntry &entry)
{
    // An override maps its number to a list id; a list stores its levels by id.
    if (entry.override > 0) {
        if (m_tables.listOverrides.size() < Tables::maxEntries)
            m_tables.listOverrides.insert(entry.override, entry.id);
    } else if (m_tables.lists.size() < Tables::maxEntries) {
        m_tables.lists.insert(entry.id, entry.levels);
    }
}

bool Reader::numberingWord(Word word, int value)
{
    NumberingEntry *numbering =
        state().destination == Destination::Numbering ? data<NumberingEntry>() : nullptr;
    if (!numbering)
        return false;
    using Kind = ListLevel::Kind;
    switch (word) {
    case Word::NumberingBullet:
        numbering->level.kind = Kind::Bullet;
        return true;
    case Word::NumberingBody:
        // \pnlvlbody turns a bullet into decimal numbering; another kind stays as it is.
        if (numbering->level.kind == Kind::Bullet)
            numbering->level.kind = Kind::Decimal;
        return true;
    case Word::NumberingOutline:
        numbering->outline = std::clamp(value, 1, ListLevel::maxLevels);
        return true;
    case Word::NumberingDecimal:
        numbering->level.kind = Kind::Decimal;
        return true;
    case Word::NumberingUpperLetter:
        numbering->level.kind = Kind::UpperAlpha;
        return true;
    case Word::NumberingLowerLetter:
        numbering->level.kind = Kind::LowerAlpha;
        return true;
    case Word::NumberingUpperRoman:
        numbering->level.kind = Kind::UpperRoman;
        return true;
    case Word::NumberingLowerRoman:
        numbering->level.kind = Kind::LowerRoman;
        return true;
    case Word::NumberingStart:
        numbering->level.start = value;
        return true;
    default:
        return true;
    }
}

// The paragraph that holds the \pn group is numbered by it.
void Reader::finishNumbering(const NumberingEntry &entry)
{
    constexpr qsizetype maxNumberings = 64;
    // Identical numberings share one entry, up to 64; past that a new one is not stored.
    qsizetype index = m_tables.numberings.indexOf(entry.level);
    if (index < 0 && m_tables.numberings.size() < maxNumberings) {
        m_tables.numberings.append(entry.level);
        index = m_tables.numberings.size() - 1;
    }
    if (index < 0)
        return;
    ParaProps &para = m_stack[m_stack.size() - 2].para;
    // Numberings get negative list numbers, apart from list overrides: index 0 is -1, index 1 is
    // -2.
    para.list = int(-index - 1);
    // \pnlvlN counts from 1 and is stored from 0; without it the first level is taken.
    para.listLevel = entry.outline > 0 ? entry.outline - 1 : 0;
}

void Reader::appendListBytes(ListTextEntry &list, std::string_view bytes)
{
    // Bytes stay undecoded until the font's code page changes, so a multi-byte character split
    // over several tokens is decoded whole.
    const int codepage = m_tables.codepageOf(state().chars.font);
    if (codepage != list.codepage)
        decodeListBytes(list);
    list.codepage = codepage;
    list.bytes.append(bytes.data(), qsizetype(bytes.size()));
}

void Reader::decodeListBytes(ListTextEntry &list)
{
    if (list.bytes.isEmpty())
        return;
    m_listDecoder.decodeAppend(list.codepage, list.bytes, list.text);
    list.bytes.clear();
}

// The number or bullet a writer put before a list item for readers without lists. A list
// text of only white space (a heading's tab) is left out; a bullet from a symbol font
// (private use U+F000 to U+F0FF) is shown as an ordinary bullet; a number stays as it is.
// Spaces before it are padding and dropped.
void Reader::finishListText(ListTextEntry &list, const GroupState &group)
{
    decodeListBytes(list);
    QString text = std::move(list.text);
    if (text.trimmed().isEmpty())
        return;
    qsizetype start = 0;
    while (text.at(start) == u' ') // ends: the text is not all white space
        ++start;
    text.remove(0, start);
    CharProps chars = group.chars;
    for (QChar &c : text) {
        // A symbol font's private-use character becomes U+2022 with the default font. Example:
        // U+F0B7 becomes a bullet.
        if (c.unicode() >= 0xF000 && c.unicode() <= 0xF0FF) {
            c = QChar(0x2022);
            chars.font = -1; // the symbol font has no ordinary bullet
        }
    }
    m_builder.setListLabel(text, chars);
}

// A writer that puts whole list items into the list text ends them with \par: each is a
// paragraph of its own, shown as it is.
void Reader::listTextParagraph()
{
    // The list text's characters go to the body as a paragraph of their own, and the entry starts
    // empty again.
    ListTextEntry *list = data<ListTextEntry>();
    if (!list)
        return;
    decodeListBytes(*list);
    const GroupState &group = state();
    for (const QChar c : std::as_const(list->text))
        m_builder.appendChar(c.unicode(), group.chars, group.para);
    list->text.clear();
    m_builder.endParagraph(group.para);
}

void Reader::appendPictureHex(PictureEntry &entry, std::string_view hex)
{
    for (const char c : hex) {
        const int digit = hexDigitValue(c);
        if (digit < 0)
            continue; // white space and stray characters
        if (entry.pendingNibble < 0) {
            entry.pendingNibble = digit;
        } else {
            // Two digits make one byte; a lone digit waits for the next token. Example: "4" at the
            // end of one token and "1" starting the next give 0x41.
            entry.picture.bytes.append(char(entry.pendingNibble * 16 + digit));
            entry.pendingNibble = -1;
        }
    }
}

void Reader::finishPicture(PictureEntry &entry)
{
    // Every picture is counted; past maxPictures none is decoded, and the warning is given at the
    // first one past.
    if (++m_pictureCount <= maxPictures)
        m_builder.insertPicture(m_pictureDecoder.decode(entry.picture), state().para);
    else if (m_pictureCount == maxPictures + 1)
        warn(QStringLiteral("Only the first %1 pictures were read.").arg(maxPictures));
    // The picture's bytes are released as soon as it is handed over.
    entry.picture = PictureData{};
}

void Reader::unicode(char32_t c)
{
    switch (state().destination) {
    case Destination::Body:
        return m_builder.appendChar(c, state().chars, state().para);
    case Destination::ListText:
        if (ListTextEntry *list = data<ListTextEntry>()) {
            // Bytes waiting before the character are decoded first, so the text keeps its order.
            decodeListBytes(*list);
            // Characters beyond U+FFFF are dropped from list, level and field texts.
            if (c <= 0xFFFF)
                list->text += QChar(char16_t(c));
        }
        return;
    case Destination::LevelText:
        if (LevelTextEntry *level = data<LevelTextEntry>(); level && c <= 0xFFFF)
            level->text += QChar(char16_t(c));
        return;
    case Destination::FieldInstruction:
        if (FieldEntry *field = data<FieldEntry>();
            field && field->instruction.size() < FieldEntry::maxInstruction && c <= 0xFFFF)
            field->instruction += QChar(char16_t(c));
        return;
    case Destination::FontTable:
        if (FontEntry *font = data<FontEntry>()) {
            TextDecoder decoder;
            font->name += decoder.decode(m_tables.codepage, font->bytes);
            font->bytes.clear();
            if (c <= 0xFFFF)
                font->name += QChar(char16_t(c));
        }
        return;
    default:
        return;
    }
}

// A field whose result showed nothing: a SYMBOL field shows its character, in the field's
// format with the font and size it names.
void Reader::finishField(const FieldEntry &field, const GroupState &group)
{
    // Only a field whose result showed nothing draws its symbol.
    if (m_builder.shownCount() != field.shownBefore)
        return;
    const std::optional<SymbolField> symbol = parseSymbolField(field.instruction);
    if (!symbol)
        return;
    CharProps chars = group.chars;
    if (symbol->points > 0)
        chars.halfPoints = std::clamp(symbol->points * 2, 1, maxHalfPoints);
    const QList<uint> characters = symbolText(*symbol, chars).toUcs4();
    for (const uint c : characters)
        m_builder.appendChar(c, chars, group.para);
}

// The text a SYMBOL field shows. A font it names that the font table has becomes the
// text's font; in a symbol font, the code is the font's character.
QString Reader::symbolText(const SymbolField &symbol, CharProps &chars)
{
    int codepage = m_tables.codepageOf(chars.font);
    if (!symbol.font.isEmpty()) {
        // A named font is first taken by its name alone; a font of that name in the table,
        // compared without case, then gives the text's font and code page.
        codepage =
            isSymbolFontName(symbol.font) ? symbolFontCodepage(symbol.font) : m_tables.codepage;
        for (auto it = m_tables.fonts.constBegin(); it != m_tables.fonts.constEnd(); ++it) {
            if (it->name.compare(symbol.font, Qt::CaseInsensitive) == 0) {
                chars.font = it.key();
                codepage = m_tables.codepageOf(it.key());
                break;
            }
        }
    }
    const char32_t code = symbol.code;
    // In a symbol or pictograph code page, a code of one byte or in U+F020 to U+F0FF maps through
    // its low byte: 0xF0B7 and 0xB7 give the same character.
    if ((codepage == symbolCodepage || codepage == pictographCodepage) &&
        (code <= 0xFF || (code >= 0xF020 && code <= 0xF0FF)))
        return QChar(symbolCharacter(codepage, static_cast<unsigned char>(code & 0xFF)));
    if (symbol.kind == SymbolField::Code::ShiftJis)
        codepage = 932;
    else if (symbol.kind == SymbolField::Code::Unicode || code > 0xFF)
        return QString::fromUcs4(&code, 1);
    QByteArray bytes;
    // Only a Shift-JIS code past one byte reaches here, and is decoded as two bytes: 0x8140 gives
    // 0x81, 0x40.
    if (code > 0xFF)
        bytes.append(char(code >> 8 & 0xFF));
    bytes.append(char(code & 0xFF));
    return m_listDecoder.decode(codepage, bytes);
}

void Reader::controlSymbol(unsigned char symbol)
{
    switch (symbol) {
    case '*':
        // \* marks the next control word; controlWord skips its group if that word is unknown.
        state().ignorableNext = true;
        return;
    case '~':
        return unicode(0x00A0);
    case '-':
        return unicode(0x00AD);
    case '_':
        return unicode(0x2011);
    case '\\':
    case '{':
    case '}': {
        const char c = char(symbol);
        // An escaped backslash or brace is one byte of text, handled like any other text.
        return text(std::string_view(&c, 1));
    }
    default:
        return;
    }
}

void Reader::text(std::string_view bytes)
{
    GroupState &group = state();
    switch (group.destination) {
    case Destination::Body:
        return m_builder.appendBytes(bytes, group.chars, group.para);
    case Destination::Picture:
        if (PictureEntry *entry = data<PictureEntry>())
            appendPictureHex(*entry, bytes);
        return;
    case Destination::ListText:
        if (ListTextEntry *list = data<ListTextEntry>())
            appendListBytes(*list, bytes);
        return;
    case Destination::LevelText:
        if (LevelTextEntry *level = data<LevelTextEntry>()) {
            for (const char c : bytes)
                level->text += QChar(char16_t(static_cast<unsigned char>(c)));
        }
        return;
    case Destination::NumberingText:
        if (NumberingEntry *numbering = data<NumberingEntry>()) {
            QString &text =
                numbering->textAfter ? numbering->level.suffix : numbering->level.prefix;
            // Prefix and suffix stop growing at 16 characters, and text in a bullet numbering is
            // dropped.
            if (text.size() < 16 && numbering->level.kind != ListLevel::Kind::Bullet)
                text += m_listDecoder.decode(m_tables.codepageOf(group.chars.font),
                                             QByteArrayView(bytes.data(), qsizetype(bytes.size())));
        }
        return;
    case Destination::ShapePropertyName:
        if (ShapeEntry *shape = data<ShapeEntry>();
            shape && shape->property.size() + qsizetype(bytes.size()) <= maxShapePropertyName)
            shape->property.append(bytes.data(), qsizetype(bytes.size()));
        return;
    case Destination::FieldInstruction:
        if (FieldEntry *field = data<FieldEntry>();
            field && field->instruction.size() < FieldEntry::maxInstruction) {
            // The instruction's words are letters even where the text's font draws symbols.
            int codepage = m_tables.codepageOf(group.chars.font);
            if (codepage == symbolCodepage || codepage == pictographCodepage)
                codepage = m_tables.codepage;
            field->instruction += m_listDecoder.decode(
                codepage, QByteArrayView(bytes.data(), qsizetype(bytes.size())));
        }
        return;
    case Destination::ColorTable:
        return commitColors(bytes);
    case Destination::FontTable:
        if (FontEntry *font = data<FontEntry>()) {
            // The name ends at ';', which commits the font; bytes after it in the token are
            // dropped.
            const std::string_view name = bytes.substr(0, bytes.find(';'));
            font->bytes.append(name.data(), qsizetype(name.size()));
            if (name.size() != bytes.size())
                commitFont(*font);
        }
        return;
    default:
        return;
    }
}

} // namespace rtf
