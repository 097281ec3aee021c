#include "RtfTestSupport.h"

#include "RichTextBox.h"
#include "Units.h"

#include <QBuffer>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QUrl>
#include <cmath>

namespace rtftest {

namespace {
template <typename T> QVariant optional(const std::optional<T> &value)
{
    return value ? QVariant::fromValue(*value) : QVariant();
}

int twips(double pixels)
{
    return int(std::lround(units::pixelsToTwipsX(pixels)));
}

QVariant documentProperty(RichTextBox &editor, const QString &property)
{
    const QTextCursor selection = editor.textCursor();
    QTextCursor at(editor.document());
    at.setPosition(selection.selectionStart() + 1);
    const QTextCharFormat chars = at.charFormat();
    const QTextBlockFormat block = at.blockFormat();
    if (property == QLatin1String("firstindent"))
        return twips(block.textIndent());
    if (property == QLatin1String("before"))
        return twips(block.topMargin());
    if (property == QLatin1String("after"))
        return twips(block.bottomMargin());
    if (property == QLatin1String("pagebreak"))
        return int(block.pageBreakPolicy());
    if (property == QLatin1String("background"))
        return chars.hasProperty(QTextFormat::BackgroundBrush) ? chars.background().color().name()
                                                               : QStringLiteral("none");
    if (property == QLatin1String("foreground"))
        return chars.hasProperty(QTextFormat::ForegroundBrush) ? chars.foreground().color().name()
                                                               : QStringLiteral("none");
    return QStringLiteral("unknown property %1").arg(property);
}
} // namespace

QVariant propertyOf(RichTextBox &editor, const QString &property)
{
    if (property == QLatin1String("font"))
        return optional(editor.SelFontName());
    if (property == QLatin1String("size"))
        return optional(editor.SelFontSize());
    if (property == QLatin1String("bold"))
        return optional(editor.SelBold());
    if (property == QLatin1String("italic"))
        return optional(editor.SelItalic());
    if (property == QLatin1String("underline"))
        return optional(editor.SelUnderline());
    if (property == QLatin1String("strike"))
        return optional(editor.SelStrikeThru());
    if (property == QLatin1String("color"))
        return optional(editor.SelColor());
    if (property == QLatin1String("align"))
        return optional(editor.SelAlignment());
    if (property == QLatin1String("indent"))
        return optional(editor.SelIndent());
    if (property == QLatin1String("rightindent"))
        return optional(editor.SelRightIndent());
    return documentProperty(editor, property);
}

bool select(RichTextBox &editor, const QString &text)
{
    return editor.Find(text, 0, -1, RichTextBox::FindMatchCase) >= 0;
}

QString verify(RichTextBox &editor, const Checks &checks)
{
    for (const Check &check : checks) {
        if (!select(editor, check.text))
            return QStringLiteral("\"%1\" not found in \"%2\"").arg(check.text, editor.Text());
        const QVariant actual = propertyOf(editor, check.property);
        if (actual.toString() != check.expected.toString())
            return QStringLiteral("\"%1\" %2: got %3, expected %4")
                .arg(check.text, check.property, actual.toString(), check.expected.toString());
    }
    return {};
}

QByteArray hex(const QByteArray &bytes)
{
    return bytes.toHex();
}

QByteArray png(const QImage &image)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return data;
}

QImage testImage(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.fillRect(0, 0, width / 2, height / 2, Qt::red);
    painter.fillRect(width / 2, height / 2, width - width / 2, height - height / 2, Qt::blue);
    return image;
}

QList<PictureInfo> pictures(const QTextDocument &document)
{
    QList<PictureInfo> found;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (!format.isImageFormat())
                continue;
            const QTextImageFormat image = format.toImageFormat();
            const QVariant resource =
                document.resource(QTextDocument::ImageResource, QUrl(image.name()));
            found.append({QSizeF(image.width(), image.height()), qvariant_cast<QImage>(resource)});
        }
    }
    return found;
}

} // namespace rtftest
