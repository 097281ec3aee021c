#include "RtfDocumentBuilder.h"

#include "FontFormat.h"
#include "PictureFormat.h"
#include "Rtf.h"
#include "TextDirection.h"
#include "Units.h"

#include <QFontInfo>
#include <QTextDocument>
#include <QUrl>
#include <algorithm>

namespace rtf {

namespace {
// Distinct formats kept at once; a file with more starts the cache again.
constexpr qsizetype maxCachedFormats = 4096;
// Pictures in one paragraph are shown at most this tall together: past it, the rest are
// shown as small as a line of text, so the paragraph stays well within the heights the
// layout can place. Their saved size does not change.
constexpr double maxPictureHeightPerParagraph = 2'000'000.0;
constexpr double smallPictureHeight = 16.0;

template <typename Key, typename Format, typename Make>
const Format &cached(QHash<Key, Format> &cache, const Key &key, Make make)
{
    const auto found = cache.constFind(key);
    if (found != cache.constEnd())
        return *found;
    if (cache.size() >= maxCachedFormats)
        cache.clear();
    return *cache.insert(key, make());
}

bool isPrintableAscii(std::string_view bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
}

// Characters that would break the document's structure if inserted as text:
// control characters, the object marker, the document's own frame markers, and
// paragraph separators (a paragraph only ends through \par). Lone surrogates are
// replaced as well.
char16_t replacement(char16_t u)
{
    if (u < 0x20 && u != '\t')
        return 0xFFFD;
    if (u == 0xFFFC || u == 0xFDD0 || u == 0xFDD1 || u == 0xFEFF || QChar::isSurrogate(u))
        return 0xFFFD;
    if (u == 0x2029 || u == 0x0085)
        return QChar::LineSeparator;
    return u;
}

void sanitize(QString &text)
{
    QChar *chars = text.data();
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t u = chars[i].unicode();
        if (u >= 0x20 && u < 0x85)
            continue; // nothing to replace below U+0085 but control characters
        if (QChar::isHighSurrogate(u) && i + 1 < size && chars[i + 1].isLowSurrogate())
            ++i;
        else
            chars[i] = QChar(replacement(u));
    }
}

Qt::Alignment alignment(ParaProps::Align align)
{
    switch (align) {
    case ParaProps::Align::Center:
        return Qt::AlignHCenter;
    case ParaProps::Align::Right:
        return Qt::AlignRight;
    case ParaProps::Align::Justify:
        return Qt::AlignJustify;
    case ParaProps::Align::Left:
        break;
    }
    return Qt::AlignLeft;
}
} // namespace

DocumentBuilder::DocumentBuilder(QTextDocument &document, const Tables &tables)
    : m_document(document), m_tables(tables), m_cursor(&document)
{
}

DocumentBuilder::~DocumentBuilder() = default;

void DocumentBuilder::switchRun(const CharProps &chars)
{
    if (chars == m_runChars)
        return;
    if (m_paragraphRuns >= maxRunsPerParagraph) {
        m_formatRunsCut = true;
        return;
    }
    ++m_paragraphRuns;
    flushRun();
    m_runChars = chars;
}

// The first content of a paragraph settles which table cell, if any, it goes into.
void DocumentBuilder::startParagraph(const ParaProps &para)
{
    if (m_paragraphStarted)
        return;
    m_paragraphStarted = true;
    moveToLevel(para.tableLevel);
    if (m_label.isEmpty())
        return;
    if (!shownList(para)) {
        switchRun(m_labelChars);
        m_run += m_label;
    }
    m_label.clear();
}

void DocumentBuilder::appendFootnote(const QByteArray &note, const CharProps &chars,
                                     const ParaProps &para)
{
    if (chars.hidden)
        return;
    ++m_shownCount;
    startParagraph(para);
    flushRun();
    startBlockIfNeeded();
    QTextCharFormat format = charFormat(chars);
    format.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    format.setProperty(footnoteProperty, note);
    m_cursor.insertText(QString::number(++m_footnoteCount), format);
}

void DocumentBuilder::setListLabel(const QString &label, const CharProps &chars)
{
    m_label = label;
    m_labelChars = chars;
}

namespace {
QTextListFormat::Style listStyle(ListLevel::Kind kind, int level)
{
    switch (kind) {
    case ListLevel::Kind::Decimal:
        return QTextListFormat::ListDecimal;
    case ListLevel::Kind::LowerAlpha:
        return QTextListFormat::ListLowerAlpha;
    case ListLevel::Kind::UpperAlpha:
        return QTextListFormat::ListUpperAlpha;
    case ListLevel::Kind::LowerRoman:
        return QTextListFormat::ListLowerRoman;
    case ListLevel::Kind::UpperRoman:
        return QTextListFormat::ListUpperRoman;
    default:
        break;
    }
    constexpr QTextListFormat::Style bullets[] = {
        QTextListFormat::ListDisc, QTextListFormat::ListCircle, QTextListFormat::ListSquare};
    return bullets[level % 3];
}
} // namespace

// The list level a paragraph is in, when the toolkit can show its labels: bullets, and
// numbers from 1 that show their own level's number only. Other lists keep the labels
// the file gives.
const ListLevel *DocumentBuilder::shownList(const ParaProps &para) const
{
    if (para.list == 0)
        return nullptr;
    const ListLevel *level = m_tables.listLevel(para.list, para.listLevel);
    if (!level || level->kind == ListLevel::Kind::Other || level->otherLevels ||
        (level->kind != ListLevel::Kind::Bullet && level->start != 1))
        return nullptr;
    if (level->kind != ListLevel::Kind::Bullet) {
        const auto open = m_lists.constFind({para.list, para.listLevel});
        if (open != m_lists.constEnd() && open->list && open->items >= maxListItems)
            return nullptr;
    }
    return level;
}

// Items of one list and level share a QTextList; an item ends the lists of the levels
// below it, so that their numbers start again.
void DocumentBuilder::addToList(const ParaProps &para, const ListLevel &level)
{
    for (auto it = m_lists.begin(); it != m_lists.end();) {
        if (it.key().first == para.list && it.key().second > para.listLevel)
            it = m_lists.erase(it);
        else
            ++it;
    }
    OpenList &open = m_lists[{para.list, para.listLevel}];
    if (open.list && open.items < maxListItems) {
        open.list->add(m_cursor.block());
        ++open.items;
        return;
    }
    QTextListFormat format;
    format.setStyle(listStyle(level.kind, para.listLevel));
    format.setIndent(para.listLevel + 1);
    if (level.kind != ListLevel::Kind::Bullet) {
        format.setNumberPrefix(level.prefix);
        format.setNumberSuffix(level.suffix);
    }
    open.list = m_cursor.createList(format);
    open.items = 1;
}

void DocumentBuilder::moveToLevel(int level)
{
    while (int(m_openTables.size()) > level)
        closeTable();
    // The innermost table moves on to its next cell or row once something goes into it.
    if (!m_openTables.empty() && m_openTables.back()->enterCell(m_cursor))
        m_needBlock = false;
    while (int(m_openTables.size()) < level) {
        // After an ended paragraph the table follows it; in an empty paragraph (the
        // start of the document or of a cell) the toolkit keeps that paragraph before it.
        m_openTables.push_back(std::make_unique<TableBuilder>(m_cursor, m_tables));
        m_needBlock = false;
        m_paragraphRuns = 0;
    }
}

void DocumentBuilder::closeTable()
{
    m_openTables.back()->finish(m_cursor);
    m_cellsJoined = m_cellsJoined || m_openTables.back()->cellsJoined();
    m_openTables.pop_back();
    m_needBlock = false; // the paragraph after the table is there, empty
}

void DocumentBuilder::endCell(const ParaProps &para)
{
    ParaProps inCell = para;
    inCell.tableLevel = std::max(inCell.tableLevel, 1);
    endParagraph(inCell);
    if (!m_openTables.empty())
        m_openTables.back()->endCell();
}

void DocumentBuilder::endRow(const std::shared_ptr<const RowDefinition> &row, int level)
{
    flushRun();
    if (int(m_openTables.size()) < level)
        return; // no table to end a row of
    while (int(m_openTables.size()) > level)
        closeTable();
    m_openTables.back()->endRow(row);
    m_paragraphStarted = false;
    m_needBlock = true;
}

void DocumentBuilder::appendBytes(std::string_view bytes, const CharProps &chars,
                                  const ParaProps &para)
{
    if (chars.hidden)
        return;
    m_shownCount += qint64(bytes.size());
    startParagraph(para);
    switchRun(chars);
    const int codepage = m_tables.codepageOf(chars.font);
    if (codepage != m_bytesCodepage)
        decodeBytes();
    m_bytesCodepage = codepage;
    // Bytes wait for the ones after them only while a multi-byte character may be open.
    if (m_bytes.isEmpty() && isPrintableAscii(bytes) && m_decoder.keepsPrintableAscii(codepage))
        m_run.append(QLatin1StringView(bytes.data(), qsizetype(bytes.size())));
    else
        m_bytes.append(bytes.data(), qsizetype(bytes.size()));
}

void DocumentBuilder::appendChar(char32_t c, const CharProps &chars, const ParaProps &para)
{
    if (chars.hidden)
        return;
    ++m_shownCount;
    startParagraph(para);
    switchRun(chars);
    decodeBytes();
    if (c >= 0xF020 && c <= 0xF0FF) { // a symbol font's character, as writers give them
        const int codepage = m_tables.codepageOf(chars.font);
        if (codepage == symbolCodepage || codepage == pictographCodepage)
            c = symbolCharacter(codepage, static_cast<unsigned char>(c & 0xFF));
    }
    if (c > 0xFFFF && c <= 0x10FFFF) {
        const char32_t codes[] = {c};
        m_run.append(QString::fromUcs4(codes, 1));
    } else {
        m_run.append(QChar(c <= 0xFFFF ? char16_t(c) : char16_t(0xFFFD)));
    }
}

void DocumentBuilder::decodeBytes()
{
    if (m_bytes.isEmpty())
        return;
    m_decoder.decodeAppend(m_bytesCodepage, m_bytes, m_run);
    m_bytes.resize(0); // keeps the buffer for the next run
}

void DocumentBuilder::flushRun()
{
    decodeBytes();
    if (m_run.isEmpty())
        return;
    startBlockIfNeeded();
    sanitize(m_run);
    m_cursor.insertText(m_run, charFormat(m_runChars));
    m_run.resize(0);
}

void DocumentBuilder::startBlockIfNeeded()
{
    if (!m_needBlock)
        return;
    m_cursor.insertBlock();
    m_needBlock = false;
}

void DocumentBuilder::endParagraph(const ParaProps &para, bool pageBreak)
{
    startParagraph(para);
    flushRun();
    startBlockIfNeeded();
    const ListLevel *list = shownList(para);
    QTextBlockFormat format = blockFormat(para, pageBreak);
    if (list) {
        // The list's indent shows the item where the file's indents put it.
        format.setLeftMargin(
            std::max(0.0, format.leftMargin() - (para.listLevel + 1) * m_document.indentWidth()));
        format.setTextIndent(0);
    }
    textdirection::settle(format, m_cursor.block());
    m_cursor.setBlockFormat(format);
    if (list)
        addToList(para, *list);
    m_needBlock = true;
    m_paragraphRuns = 0;
    m_paragraphStarted = false;
    m_paragraphPictureHeight = 0;
}

bool DocumentBuilder::atParagraphEnd() const
{
    return m_needBlock && m_run.isEmpty() && m_bytes.isEmpty();
}

void DocumentBuilder::breakParagraph(const ParaProps &para, bool pageBreak)
{
    if (!atParagraphEnd())
        return endParagraph(para, pageBreak);
    if (!pageBreak)
        return;
    QTextBlockFormat previous = m_cursor.blockFormat();
    previous.setPageBreakPolicy(previous.pageBreakPolicy() | QTextFormat::PageBreak_AlwaysAfter);
    m_cursor.setBlockFormat(previous);
}

void DocumentBuilder::finish(const ParaProps &para)
{
    flushRun();
    if (!m_needBlock) {
        QTextBlockFormat format = blockFormat(para, false);
        textdirection::settle(format, m_cursor.block());
        m_cursor.setBlockFormat(format);
    }
    while (!m_openTables.empty())
        closeTable();
}

QString DocumentBuilder::newPictureName()
{
    // Reading starts from a cleared document, which holds no resources.
    return QStringLiteral("rtf-picture:%1").arg(++m_pictureCount);
}

void DocumentBuilder::insertPicture(const Picture &picture, const ParaProps &para)
{
    ++m_shownCount;
    startParagraph(para);
    flushRun();
    startBlockIfNeeded();
    const QString name = newPictureName();
    m_document.addResource(QTextDocument::ImageResource, QUrl(name), picture.image);
    QTextImageFormat format;
    format.setName(name);
    pictureformat::setSize(format, picture.size);
    m_paragraphPictureHeight += format.height();
    if (m_paragraphPictureHeight > maxPictureHeightPerParagraph) {
        const double scale = smallPictureHeight / format.height();
        if (scale < 1.0) {
            format.setWidth(std::max(1.0, format.width() * scale));
            format.setHeight(smallPictureHeight);
        }
    }
    if (picture.placeholder)
        pictureformat::markPlaceholder(format);
    m_cursor.insertImage(format);
}

void DocumentBuilder::tablesChanged()
{
    m_charFormats.clear();
}

const QTextCharFormat &DocumentBuilder::charFormat(const CharProps &chars)
{
    return cached(m_charFormats, chars, [&] { return makeCharFormat(chars); });
}

QTextBlockFormat DocumentBuilder::blockFormat(const ParaProps &para, bool pageBreak)
{
    QTextBlockFormat format = cached(m_blockFormats, para, [&] { return makeBlockFormat(para); });
    if (pageBreak)
        format.setPageBreakPolicy(format.pageBreakPolicy() | QTextFormat::PageBreak_AlwaysAfter);
    return format;
}

QTextCharFormat DocumentBuilder::makeCharFormat(const CharProps &chars) const
{
    QTextCharFormat format;
    if (const Font *font = m_tables.font(chars.font); font && !font->name.isEmpty()) {
        fontformat::setFamily(format, font->name);
        // A symbol font's characters are read as the Unicode characters they draw, which
        // the font installed under its name may not have: the document's font stands in,
        // by the name of the font that shows it (the toolkit passes over other names there).
        if (font->codepage == symbolCodepage || font->codepage == pictographCodepage)
            format.setFontFamilies(
                QStringList{font->name, QFontInfo(m_document.defaultFont()).family()});
    }
    format.setFontPointSize(chars.halfPoints / 2.0);
    if (chars.bold)
        format.setFontWeight(QFont::Bold);
    if (chars.italic)
        format.setFontItalic(true);
    if (chars.underline)
        format.setFontUnderline(true);
    if (chars.strike)
        format.setFontStrikeOut(true);
    if (const QColor color = m_tables.color(chars.foreground); color.isValid())
        format.setForeground(color);
    if (chars.background > 0) {
        if (const QColor color = m_tables.color(chars.background); color.isValid())
            format.setBackground(color);
    }
    return format;
}

QTextBlockFormat DocumentBuilder::makeBlockFormat(const ParaProps &para)
{
    QTextBlockFormat format;
    format.setAlignment(alignment(para.align));
    const auto setLength = [&format](QTextFormat::Property property, int twips) {
        if (twips != 0)
            format.setProperty(property, units::twipsToPixelsX(twips));
    };
    setLength(QTextFormat::BlockLeftMargin, para.leftIndent);
    setLength(QTextFormat::BlockRightMargin, para.rightIndent);
    setLength(QTextFormat::TextIndent, para.firstIndent);
    setLength(QTextFormat::BlockTopMargin, para.spaceBefore);
    setLength(QTextFormat::BlockBottomMargin, para.spaceAfter);
    if (para.pageBreakBefore)
        format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    return format;
}

} // namespace rtf
