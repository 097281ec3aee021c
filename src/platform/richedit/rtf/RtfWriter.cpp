#include "RtfWriter.h"

#include "PictureFormat.h"
#include "Units.h"

#include <QBuffer>
#include <QImage>
#include <QPixmap>
#include <QTextBlock>
#include <QTextDocument>
#include <QUrl>
#include <cmath>

namespace rtf {

namespace {
int twips(double pixels)
{
    return int(std::lround(units::pixelsToTwipsX(pixels)));
}

QString familyOf(const QTextCharFormat &format, const QFont &fallback)
{
    const QStringList families = format.fontFamilies().toStringList();
    QString family = !families.isEmpty() && !families.constFirst().isEmpty() ? families.constFirst()
                                                                             : fallback.family();
    // A font name ends at ';' in the font table.
    return family.remove(QLatin1Char(';'));
}

// Font sizes are written in half points, rounded to the nearest half point:
// the default 9.75 pt becomes \fs20 and reads back as 10 pt.
int halfPoints(const QTextCharFormat &format, const QFont &fallback)
{
    const double points = format.hasProperty(QTextFormat::FontPointSize) ? format.fontPointSize()
                                                                         : fallback.pointSizeF();
    return std::max(1, int(std::lround(points * 2.0)));
}

QColor foregroundOf(const QTextCharFormat &format)
{
    return format.hasProperty(QTextFormat::ForegroundBrush) ? format.foreground().color()
                                                            : QColor();
}

QColor backgroundOf(const QTextCharFormat &format)
{
    return format.hasProperty(QTextFormat::BackgroundBrush) &&
                   format.background().style() != Qt::NoBrush
               ? format.background().color()
               : QColor();
}

std::string_view alignmentWord(Qt::Alignment alignment)
{
    const auto horizontal = alignment & Qt::AlignHorizontal_Mask;
    if (horizontal & Qt::AlignHCenter)
        return "qc";
    if (horizontal & Qt::AlignRight)
        return "qr";
    if (horizontal & Qt::AlignJustify)
        return "qj";
    return "ql";
}

QImage imageFrom(const QVariant &resource)
{
    if (resource.canConvert<QImage>())
        return qvariant_cast<QImage>(resource);
    if (resource.canConvert<QPixmap>())
        return qvariant_cast<QPixmap>(resource).toImage();
    if (resource.typeId() == QMetaType::QByteArray)
        return QImage::fromData(resource.toByteArray());
    return {};
}

QByteArray pngOf(const QImage &image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}
} // namespace

Writer::Writer(const QTextDocument &document)
    : m_document(document), m_defaultFont(document.defaultFont())
{
}

QByteArray Writer::write()
{
    collectTables();
    header();
    for (QTextBlock block = m_document.begin(); block.isValid(); block = block.next())
        paragraph(block);
    m_out.closeGroup();
    m_out.newLine();
    return m_out.take();
}

int Writer::fontIndex(const QTextCharFormat &format)
{
    const QString family = familyOf(format, m_defaultFont);
    const qsizetype index = m_fonts.indexOf(family);
    if (index >= 0)
        return int(index);
    m_fonts.append(family);
    return int(m_fonts.size() - 1);
}

int Writer::colorIndex(const QColor &color)
{
    const QColor opaque = color.toRgb();
    const qsizetype index = m_colors.indexOf(opaque);
    if (index >= 0)
        return int(index) + 1;
    m_colors.append(opaque);
    return int(m_colors.size());
}

// Fonts and colours in order of first use; font 0 is the document's default font.
void Writer::collectTables()
{
    fontIndex(QTextCharFormat());
    for (QTextBlock block = m_document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it)
            runProperties(it.fragment());
    }
}

// Registers the format's font and colours on first sight.
const Writer::RunProperties &Writer::runProperties(const QTextFragment &fragment)
{
    const auto index = std::size_t(std::max(fragment.charFormatIndex(), 0));
    if (index >= m_runProperties.size())
        m_runProperties.resize(index + 1);
    std::optional<RunProperties> &properties = m_runProperties[index];
    if (properties)
        return *properties;
    const QTextCharFormat format = fragment.charFormat();
    RunProperties made;
    made.font = fontIndex(format);
    made.halfPoints = halfPoints(format, m_defaultFont);
    made.bold = format.fontWeight() > QFont::Medium;
    made.italic = format.fontItalic();
    made.underline = format.fontUnderline();
    made.strike = format.fontStrikeOut();
    if (const QColor color = foregroundOf(format); color.isValid())
        made.foreground = colorIndex(color);
    if (const QColor color = backgroundOf(format); color.isValid())
        made.background = colorIndex(color);
    return properties.emplace(made);
}

void Writer::header()
{
    m_out.openGroup();
    m_out.word("rtf", 1);
    m_out.word("ansi");
    m_out.word("ansicpg", 1252);
    m_out.word("deff", 0);
    m_out.word("uc", 1);
    m_out.newLine();
    m_out.openGroup();
    m_out.word("fonttbl");
    for (qsizetype i = 0; i < m_fonts.size(); ++i) {
        m_out.openGroup();
        m_out.word("f", int(i));
        m_out.word("fnil");
        m_out.word("fcharset", 0);
        m_out.text(m_fonts.at(i) + QLatin1Char(';'));
        m_out.closeGroup();
    }
    m_out.closeGroup();
    m_out.newLine();
    m_out.openGroup();
    m_out.word("colortbl");
    m_out.text(u";");
    for (const QColor &color : std::as_const(m_colors)) {
        m_out.word("red", color.red());
        m_out.word("green", color.green());
        m_out.word("blue", color.blue());
        m_out.text(u";");
    }
    m_out.closeGroup();
    m_out.newLine();
}

void Writer::paragraph(const QTextBlock &block)
{
    paragraphProperties(block);
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const QTextCharFormat format = fragment.charFormat();
        if (!format.isImageFormat()) {
            run(runProperties(fragment), fragment.text());
            continue;
        }
        for (qsizetype i = 0; i < fragment.text().size(); ++i)
            picture(format.toImageFormat());
    }
    const bool pageBreak =
        block.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysAfter;
    // A \page right after a paragraph end only marks that paragraph: an empty paragraph
    // is ended first, or it would be lost.
    if (pageBreak && block.length() == 1)
        m_out.word("par");
    m_out.word(pageBreak ? "page" : "par");
    m_out.newLine();
}

void Writer::paragraphProperties(const QTextBlock &block)
{
    const QTextBlockFormat format = block.blockFormat();
    m_out.word("pard");
    m_out.word(alignmentWord(format.alignment()));
    const auto length = [this](std::string_view word, double pixels) {
        if (const int value = twips(pixels); value != 0)
            m_out.word(word, value);
    };
    length("li", format.leftMargin());
    length("ri", format.rightMargin());
    length("fi", format.textIndent());
    length("sb", format.topMargin());
    length("sa", format.bottomMargin());
    if (format.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
        m_out.word("pagebb");
}

void Writer::run(const RunProperties &properties, QStringView text)
{
    m_out.openGroup();
    characterProperties(properties);
    m_out.text(text);
    m_out.closeGroup();
}

void Writer::characterProperties(const RunProperties &properties)
{
    m_out.word("f", properties.font);
    m_out.word("fs", properties.halfPoints);
    if (properties.bold)
        m_out.word("b");
    if (properties.italic)
        m_out.word("i");
    if (properties.underline)
        m_out.word("ul");
    if (properties.strike)
        m_out.word("strike");
    if (properties.foreground)
        m_out.word("cf", properties.foreground);
    if (properties.background) {
        // Highlighting for readers that limit it to a palette, shading for the others.
        m_out.word("highlight", properties.background);
        m_out.word("chcbpat", properties.background);
    }
}

void Writer::picture(const QTextImageFormat &format)
{
    const QImage image =
        imageFrom(m_document.resource(QTextDocument::ImageResource, QUrl(format.name())));
    if (image.isNull())
        return;
    const QSizeF size = pictureformat::size(format);
    const double width = size.width() > 0 ? size.width() : image.width();
    const double height = size.height() > 0 ? size.height() : image.height();
    m_out.openGroup();
    m_out.word("pict");
    m_out.word("pngblip");
    m_out.word("picw", image.width());
    m_out.word("pich", image.height());
    m_out.word("picwgoal", twips(width));
    m_out.word("pichgoal", twips(height));
    m_out.hex(pngOf(image));
    m_out.closeGroup();
}

} // namespace rtf
