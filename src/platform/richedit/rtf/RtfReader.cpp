#include "RtfReader.h"

#include "Codepages.h"

#include <QTextDocument>
#include <algorithm>
#include <climits>

namespace rtf {

namespace {
constexpr int maxLengthTwips = 31680; // 22 inches
constexpr int maxHalfPoints = 3276;   // 1638 points
constexpr int maxUnicodeSkip = 255;
constexpr qsizetype maxShapePropertyName = 64; // longer names are none we read
constexpr int maxPictureDimension = 1 << 20;

int parameter(const Token &token, int fallback)
{
    return token.hasParameter ? token.parameter : fallback;
}

int clamped(const Token &token, int fallback, int low, int high)
{
    return std::clamp(parameter(token, fallback), low, high);
}

bool toggle(const Token &token)
{
    return !token.hasParameter || token.parameter != 0;
}
} // namespace

Reader::Reader(QTextDocument &document, qint64 /*dataSize*/) : m_builder(document, m_tables)
{
    m_stack.reserve(64);
}

void Reader::read(std::string_view data)
{
    Tokenizer tokens(data);
    for (Token token = tokens.next(); token.type != Token::Type::End && !m_done;
         token = tokens.next())
        dispatch(token);
    if (!m_done) // truncated: no group closed the file
        m_builder.finish(m_stack.empty() ? ParaProps{} : state().para);
}

void Reader::dispatch(Token &token)
{
    if (token.type == Token::Type::GroupStart)
        return groupStart();
    if (token.type == Token::Type::GroupEnd)
        return groupEnd();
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
        if (state().destination != Destination::Picture)
            text(std::string_view(&byte, 1));
        return;
    }
    case Token::Type::Binary:
        if (state().destination == Destination::Picture)
            m_picture.bytes.append(token.chars.data(), qsizetype(token.chars.size()));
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
    --m_fallbackToSkip;
    return true;
}

void Reader::groupStart()
{
    m_fallbackToSkip = 0;
    if (m_overflow > 0 || m_stack.size() >= maxDepth) {
        ++m_overflow;
        return;
    }
    if (m_stack.empty()) {
        m_stack.emplace_back();
        return;
    }
    m_stack.push_back(m_stack.back());
    GroupState &group = state();
    group.ignorableNext = false;
    if (group.destination == Destination::StyleSheet) {
        group.chars = CharProps{};
        group.para = ParaProps{};
        m_style = StyleEntry{};
    }
}

void Reader::groupEnd()
{
    m_fallbackToSkip = 0;
    if (m_overflow > 0) {
        --m_overflow;
        return;
    }
    if (m_stack.empty())
        return;
    finishGroup(state());
    if (m_stack.size() == 1) {
        m_builder.finish(state().para);
        m_done = true;
    }
    m_stack.pop_back();
}

void Reader::finishGroup(const GroupState &group)
{
    if (!m_shapes.empty() && m_shapes.back().depth == m_stack.size())
        m_shapes.pop_back();
    switch (group.destination) {
    case Destination::Picture:
        if (m_stack.size() == m_pictureDepth)
            finishPicture();
        break;
    case Destination::FontTable:
        if (m_stack.size() <= m_fontTableDepth + 1) // the table or one of its entries
            commitFont();
        break;
    case Destination::StyleSheet:
        if (m_stack.size() == m_styleSheetDepth + 1)
            commitStyle(group);
        break;
    case Destination::ListText:
        if (m_stack.size() == m_listText.depth)
            finishListText(group);
        break;
    default:
        break;
    }
}

void Reader::controlWord(const Token &token)
{
    const WordInfo info = lookupWord(token.chars);
    GroupState &group = state();
    if (group.ignorableNext) {
        group.ignorableNext = false;
        if (info.word == Word::Unknown) {
            group.destination = Destination::Skip;
            return;
        }
    }
    if (destinationWord(info.word))
        return;
    switch (group.destination) {
    case Destination::Picture:
        return pictureWord(info.word, token);
    case Destination::ColorTable:
        return colorTableWord(info.word, token);
    case Destination::FontTable:
        if (fontTableWord(info.word, token))
            return;
        break;
    case Destination::StyleSheet:
        if (styleSheetWord(info.word, token))
            return;
        break;
    default:
        break;
    }
    if (characterWord(info.word, token) || paragraphWord(info.word, token) ||
        documentWord(info.word, token))
        return;
    if (state().destination == Destination::Body)
        bodyWord(info);
    else if (state().destination == Destination::ListText && info.word == Word::Tab)
        unicode('\t');
    else if (state().destination == Destination::ListText && info.word == Word::Special)
        unicode(info.character);
}

bool Reader::destinationWord(Word word)
{
    GroupState &group = state();
    switch (word) {
    case Word::SkipDestination:
    case Word::FieldInstruction:
    case Word::NonShapePicture:
        group.destination = Destination::Skip;
        return true;
    case Word::FontTable:
        group.destination = Destination::FontTable;
        m_font = FontEntry{};
        m_fontTableDepth = m_stack.size();
        return true;
    case Word::ColorTable:
        group.destination = Destination::ColorTable;
        m_color = ColorEntry{};
        return true;
    case Word::StyleSheet:
        group.destination = Destination::StyleSheet;
        m_styleSheetDepth = m_stack.size();
        return true;
    case Word::Shape:
        if (group.destination == Destination::Body)
            m_shapes.push_back({m_stack.size(), false});
        [[fallthrough]];
    case Word::Object:
    case Word::Upr:
        if (group.destination == Destination::Body)
            group.destination = Destination::Container;
        return true;
    case Word::ShapeResult:
        if (inShapeGroup()) {
            group.destination = m_shapes.back().shown ? Destination::Skip : Destination::Body;
            m_shapes.back().shown = true;
            return true;
        }
        [[fallthrough]];
    case Word::Result:
    case Word::Ud:
    case Word::FieldResult:
        if (group.destination == Destination::Container)
            group.destination = Destination::Body;
        return true;
    case Word::Field:
    case Word::ShapePicture:
        return true;
    case Word::ShapeInstructions:
        group.destination = inShapeGroup() ? Destination::ShapeInstructions : Destination::Skip;
        return true;
    case Word::ShapeProperty:
    case Word::ShapePropertyName:
    case Word::ShapePropertyValue:
    case Word::ShapeText:
        return shapeWord(word);
    case Word::ListText:
        if (group.destination != Destination::Body) {
            group.destination = Destination::Skip;
            return true;
        }
        group.destination = Destination::ListText;
        m_listText = ListText{};
        m_listText.depth = m_stack.size();
        return true;
    case Word::Picture:
        if (group.destination != Destination::Body &&
            group.destination != Destination::ShapePictureValue) {
            group.destination = Destination::Skip;
            return true;
        }
        group.destination = Destination::Picture;
        m_picture = PictureData{};
        m_pendingNibble = -1;
        m_pictureDepth = m_stack.size();
        return true;
    default:
        return false;
    }
}

// A group directly inside the group of a shape in the body.
bool Reader::inShapeGroup() const
{
    return !m_shapes.empty() && m_shapes.back().depth + 1 == m_stack.size() &&
           m_stack.back().destination == Destination::Container;
}

// Inside a shape's properties, the picture of "pib" and the text of \shptxt are read,
// with the same limits as any picture and any text. Everything else is skipped.
bool Reader::shapeWord(Word word)
{
    GroupState &group = state();
    if (group.destination != Destination::ShapeInstructions || m_shapes.empty()) {
        group.destination = Destination::Skip;
        return true;
    }
    Shape &shape = m_shapes.back();
    switch (word) {
    case Word::ShapeProperty:
        m_shapeProperty.clear();
        break;
    case Word::ShapePropertyName:
        m_shapeProperty.clear();
        group.destination = Destination::ShapePropertyName;
        break;
    case Word::ShapePropertyValue:
        group.destination = Destination::Skip;
        if (m_shapeProperty == "pib" && !shape.shown) {
            group.destination = Destination::ShapePictureValue;
            shape.shown = true;
        }
        break;
    default: // \shptxt
        group.destination = shape.shown ? Destination::Skip : Destination::Body;
        shape.shown = true;
        break;
    }
    return true;
}

bool Reader::fontTableWord(Word word, const Token &token)
{
    switch (word) {
    case Word::FontNumber:
        commitFont();
        m_font.active = true;
        m_font.number = parameter(token, 0);
        return true;
    case Word::Charset:
        m_font.codepage = codepageForCharset(parameter(token, 0), m_tables.codepage);
        return true;
    case Word::Codepage:
        if (TextDecoder::isSupported(parameter(token, 0)))
            m_font.codepage = parameter(token, 0);
        return true;
    default:
        return word != Word::U; // \u adds to the font's name
    }
}

void Reader::commitFont()
{
    if (m_font.active && m_font.number >= 0 &&
        (m_tables.fonts.size() < Tables::maxEntries || m_tables.fonts.contains(m_font.number))) {
        TextDecoder decoder;
        const int codepage = m_font.codepage ? m_font.codepage : m_tables.codepage;
        const QString name = (m_font.name + decoder.decode(codepage, m_font.bytes)).trimmed();
        m_tables.fonts.insert(m_font.number, Font{name, m_font.codepage});
        m_builder.tablesChanged();
    }
    m_font = FontEntry{};
}

void Reader::colorTableWord(Word word, const Token &token)
{
    const int value = clamped(token, 0, 0, 255);
    switch (word) {
    case Word::Red:
        m_color.red = value;
        break;
    case Word::Green:
        m_color.green = value;
        break;
    case Word::Blue:
        m_color.blue = value;
        break;
    default:
        return;
    }
    m_color.given = true;
}

// Each ';' ends an entry; an entry without components is the automatic colour.
void Reader::commitColors(std::string_view bytes)
{
    for (const char c : bytes) {
        if (c != ';')
            continue;
        if (m_tables.colors.size() < Tables::maxEntries)
            m_tables.colors.append(m_color.given ? QColor(m_color.red, m_color.green, m_color.blue)
                                                 : QColor());
        m_builder.tablesChanged();
        m_color = ColorEntry{};
    }
}

bool Reader::styleSheetWord(Word word, const Token &token)
{
    switch (word) {
    case Word::ParagraphStyle:
        m_style = {StyleEntry::Kind::Paragraph, parameter(token, 0)};
        return true;
    case Word::CharacterStyle:
        m_style = {StyleEntry::Kind::Character, parameter(token, 0)};
        return true;
    case Word::OtherStyle:
        m_style = {StyleEntry::Kind::Other, parameter(token, 0)};
        return true;
    default:
        return false;
    }
}

void Reader::commitStyle(const GroupState &group)
{
    QHash<int, Style> *styles = nullptr;
    if (m_style.kind == StyleEntry::Kind::Paragraph)
        styles = &m_tables.paragraphStyles;
    else if (m_style.kind == StyleEntry::Kind::Character)
        styles = &m_tables.characterStyles;
    if (styles && styles->size() < Tables::maxEntries)
        styles->insert(m_style.number, Style{group.chars, group.para});
    m_style = StyleEntry{};
}

void Reader::applyStyle(const QHash<int, Style> &styles, int number, bool paragraph)
{
    const auto found = styles.constFind(number);
    if (found == styles.constEnd())
        return;
    GroupState &group = state();
    group.chars = found->chars;
    if (paragraph) {
        const bool inTable = group.para.inTable; // a style does not end a table
        group.para = found->para;
        group.para.inTable = inTable;
    }
}

void Reader::pictureWord(Word word, const Token &token)
{
    using Kind = PictureData::Kind;
    const int dimension = clamped(token, 0, 0, maxPictureDimension);
    switch (word) {
    case Word::PngBlip:
        m_picture.kind = Kind::Png;
        break;
    case Word::JpegBlip:
        m_picture.kind = Kind::Jpeg;
        break;
    case Word::Dib:
        m_picture.kind = Kind::Dib;
        break;
    case Word::Ddb:
        m_picture.kind = Kind::Ddb;
        break;
    case Word::Metafile:
        m_picture.kind = Kind::Metafile;
        break;
    case Word::PicWidth:
        m_picture.width = dimension;
        break;
    case Word::PicHeight:
        m_picture.height = dimension;
        break;
    case Word::PicGoalWidth:
        m_picture.goalWidth = dimension;
        break;
    case Word::PicGoalHeight:
        m_picture.goalHeight = dimension;
        break;
    case Word::PicScaleX:
        m_picture.scaleX = clamped(token, 100, 1, 1000);
        break;
    case Word::PicScaleY:
        m_picture.scaleY = clamped(token, 100, 1, 1000);
        break;
    case Word::BitsPerPixel:
        m_picture.bitsPerPixel = clamped(token, 1, 1, 32);
        break;
    case Word::BytesPerRow:
        m_picture.bytesPerRow = dimension;
        break;
    default:
        break;
    }
}

void Reader::appendListBytes(std::string_view bytes)
{
    const int codepage = m_tables.codepageOf(state().chars.font);
    if (codepage != m_listText.codepage)
        decodeListBytes();
    m_listText.codepage = codepage;
    m_listText.bytes.append(bytes.data(), qsizetype(bytes.size()));
}

void Reader::decodeListBytes()
{
    if (m_listText.bytes.isEmpty())
        return;
    m_listDecoder.decodeAppend(m_listText.codepage, m_listText.bytes, m_listText.text);
    m_listText.bytes.clear();
}

// The number or bullet a writer put before a list item for readers without lists. A list
// text of only white space (a heading's tab) is left out; a bullet from a symbol font
// (private use U+F000 to U+F0FF) is shown as an ordinary bullet; a number stays as it is.
// Spaces before it are padding and dropped.
void Reader::finishListText(const GroupState &group)
{
    decodeListBytes();
    QString text = std::move(m_listText.text);
    m_listText = ListText{};
    if (text.trimmed().isEmpty())
        return;
    qsizetype start = 0;
    while (text.at(start) == u' ') // ends: the text is not all white space
        ++start;
    text.remove(0, start);
    CharProps chars = group.chars;
    for (QChar &c : text) {
        if (c.unicode() >= 0xF000 && c.unicode() <= 0xF0FF) {
            c = QChar(0x2022);
            chars.font = -1; // the symbol font has no ordinary bullet
        }
    }
    for (const QChar c : std::as_const(text))
        m_builder.appendChar(c.unicode(), chars);
}

void Reader::appendPictureHex(std::string_view hex)
{
    for (const char c : hex) {
        const int digit = hexDigitValue(c);
        if (digit < 0)
            continue; // white space and stray characters
        if (m_pendingNibble < 0) {
            m_pendingNibble = digit;
        } else {
            m_picture.bytes.append(char(m_pendingNibble * 16 + digit));
            m_pendingNibble = -1;
        }
    }
}

void Reader::finishPicture()
{
    if (++m_pictureCount <= maxPictures)
        m_builder.insertPicture(m_pictureDecoder.decode(m_picture));
    m_picture = PictureData{};
}

bool Reader::characterWord(Word word, const Token &token)
{
    CharProps &chars = state().chars;
    switch (word) {
    case Word::Plain:
        chars = CharProps{};
        return true;
    case Word::Bold:
        chars.bold = toggle(token);
        return true;
    case Word::Italic:
        chars.italic = toggle(token);
        return true;
    case Word::Underline:
        chars.underline = toggle(token);
        return true;
    case Word::UnderlineNone:
        chars.underline = false;
        return true;
    case Word::Strike:
        chars.strike = toggle(token);
        return true;
    case Word::Hidden:
        chars.hidden = toggle(token);
        return true;
    case Word::FontSize:
        chars.halfPoints = clamped(token, CharProps::defaultHalfPoints, 1, maxHalfPoints);
        return true;
    case Word::FontNumber:
        chars.font = clamped(token, 0, 0, INT_MAX);
        return true;
    case Word::Foreground:
        chars.foreground = clamped(token, 0, 0, Tables::maxEntries);
        return true;
    case Word::Background:
        chars.background = clamped(token, 0, 0, Tables::maxEntries);
        return true;
    case Word::CharacterStyle:
        applyStyle(m_tables.characterStyles, parameter(token, 0), false);
        return true;
    default:
        return false;
    }
}

bool Reader::paragraphWord(Word word, const Token &token)
{
    ParaProps &para = state().para;
    switch (word) {
    case Word::Pard:
        para = ParaProps{};
        return true;
    case Word::InTable:
        para.inTable = true;
        return true;
    case Word::PageBreakBefore:
        para.pageBreakBefore = toggle(token);
        return true;
    case Word::AlignLeft:
        para.align = ParaProps::Align::Left;
        return true;
    case Word::AlignCenter:
        para.align = ParaProps::Align::Center;
        return true;
    case Word::AlignRight:
        para.align = ParaProps::Align::Right;
        return true;
    case Word::AlignJustify:
        para.align = ParaProps::Align::Justify;
        return true;
    case Word::LeftIndent:
        para.leftIndent = clamped(token, 0, 0, maxLengthTwips);
        return true;
    case Word::RightIndent:
        para.rightIndent = clamped(token, 0, 0, maxLengthTwips);
        return true;
    case Word::FirstIndent:
        para.firstIndent = clamped(token, 0, -maxLengthTwips, maxLengthTwips);
        return true;
    case Word::SpaceBefore:
        para.spaceBefore = clamped(token, 0, 0, maxLengthTwips);
        return true;
    case Word::SpaceAfter:
        para.spaceAfter = clamped(token, 0, 0, maxLengthTwips);
        return true;
    case Word::ParagraphStyle:
        applyStyle(m_tables.paragraphStyles, parameter(token, 0), true);
        return true;
    default:
        return false;
    }
}

bool Reader::documentWord(Word word, const Token &token)
{
    switch (word) {
    case Word::Ansi:
        m_tables.codepage = 1252;
        return true;
    case Word::Mac:
        m_tables.codepage = 10000;
        return true;
    case Word::Pc:
        m_tables.codepage = 437;
        return true;
    case Word::Pca:
        m_tables.codepage = 850;
        return true;
    case Word::Ansicpg: {
        const int codepage = parameter(token, defaultCodepage);
        m_tables.codepage = TextDecoder::isSupported(codepage) ? codepage : defaultCodepage;
        return true;
    }
    case Word::Deff:
        m_tables.defaultFont = parameter(token, 0);
        m_builder.tablesChanged();
        return true;
    case Word::Uc:
        state().unicodeSkip = clamped(token, 1, 0, maxUnicodeSkip);
        return true;
    case Word::U: {
        const int value = parameter(token, 0);
        unicode(char32_t(value < 0 ? value + 65536 : value));
        m_fallbackToSkip = state().unicodeSkip;
        return true;
    }
    default:
        return false;
    }
}

void Reader::bodyWord(const WordInfo &info)
{
    const GroupState &group = state();
    switch (info.word) {
    case Word::Par:
    case Word::Cell:
        return m_builder.endParagraph(group.para);
    case Word::Section:
        return m_builder.breakParagraph(group.para, false);
    case Word::Page:
        return m_builder.breakParagraph(group.para, true);
    case Word::Line:
        return m_builder.appendChar(QChar::LineSeparator, group.chars);
    case Word::Tab:
        return m_builder.appendChar('\t', group.chars);
    case Word::Special:
        return m_builder.appendChar(info.character, group.chars);
    default:
        return; // \row and everything we do not act on
    }
}

void Reader::unicode(char32_t c)
{
    switch (state().destination) {
    case Destination::Body:
        return m_builder.appendChar(c, state().chars);
    case Destination::ListText:
        decodeListBytes();
        if (c <= 0xFFFF)
            m_listText.text += QChar(char16_t(c));
        return;
    case Destination::FontTable: {
        TextDecoder decoder;
        m_font.name += decoder.decode(m_tables.codepage, m_font.bytes);
        m_font.bytes.clear();
        if (c <= 0xFFFF)
            m_font.name += QChar(char16_t(c));
        return;
    }
    default:
        return;
    }
}

void Reader::controlSymbol(unsigned char symbol)
{
    switch (symbol) {
    case '*':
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
        return m_builder.appendBytes(bytes, group.chars);
    case Destination::Picture:
        return appendPictureHex(bytes);
    case Destination::ListText:
        return appendListBytes(bytes);
    case Destination::ShapePropertyName:
        if (m_shapeProperty.size() + qsizetype(bytes.size()) <= maxShapePropertyName)
            m_shapeProperty.append(bytes.data(), qsizetype(bytes.size()));
        return;
    case Destination::ColorTable:
        return commitColors(bytes);
    case Destination::FontTable: {
        const std::size_t end = bytes.find(';');
        m_font.bytes.append(bytes.substr(0, end).data(), qsizetype(bytes.substr(0, end).size()));
        if (end != std::string_view::npos)
            commitFont();
        return;
    }
    default:
        return;
    }
}

} // namespace rtf
