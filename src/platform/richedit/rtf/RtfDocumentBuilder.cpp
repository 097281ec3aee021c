#include "RtfDocumentBuilder.h"

#include "FontFormat.h"
#include "PictureFormat.h"
#include "Units.h"

#include <QTextDocument>
#include <QUrl>
#include <algorithm>

namespace rtf {

namespace {
// Distinct formats kept at once; a file with more starts the cache again.
constexpr qsizetype maxCachedFormats = 4096;
// Format runs kept in one paragraph. Laying out a paragraph costs time in proportion to
// its runs for every run inserted, so a paragraph of hundreds of thousands of tiny runs
// would take minutes to load. Past this many, the rest of the paragraph keeps the last
// format: all the text is read, only its further format changes are dropped.
constexpr int maxRunsPerParagraph = 2000;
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

void DocumentBuilder::switchRun(const CharProps &chars)
{
    if (chars == m_runChars || m_paragraphRuns >= maxRunsPerParagraph)
        return;
    ++m_paragraphRuns;
    flushRun();
    m_runChars = chars;
}

void DocumentBuilder::appendBytes(std::string_view bytes, const CharProps &chars)
{
    if (chars.hidden)
        return;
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

void DocumentBuilder::appendChar(char32_t c, const CharProps &chars)
{
    if (chars.hidden)
        return;
    switchRun(chars);
    decodeBytes();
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
    flushRun();
    startBlockIfNeeded();
    m_cursor.setBlockFormat(blockFormat(para, pageBreak));
    m_needBlock = true;
    m_paragraphRuns = 0;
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
    if (!m_needBlock)
        m_cursor.setBlockFormat(blockFormat(para, false));
}

QString DocumentBuilder::newPictureName()
{
    // Reading starts from a cleared document, which holds no resources.
    return QStringLiteral("rtf-picture:%1").arg(++m_pictureCount);
}

void DocumentBuilder::insertPicture(const Picture &picture)
{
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
    if (const Font *font = m_tables.font(chars.font); font && !font->name.isEmpty())
        fontformat::setFamily(format, font->name);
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
