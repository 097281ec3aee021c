#include "Codepages.h"

#include "PlainText.h"

#include <QStringDecoder>
#include <algorithm>
#include <array>
#include <utility>

namespace rtf {

namespace {
constexpr std::array<std::pair<int, int>, 18> charsetCodepages{{
    {0, 1252},
    {2, 1252},
    {77, 10000},
    {128, 932},
    {129, 949},
    {130, 1361},
    {134, 936},
    {136, 950},
    {161, 1253},
    {162, 1254},
    {163, 1258},
    {177, 1255},
    {178, 1256},
    {186, 1257},
    {204, 1251},
    {222, 874},
    {238, 1250},
    {255, 437},
}};

QByteArray converterName(int codepage)
{
    switch (codepage) {
    case 932:
        return "Shift_JIS";
    case 936:
        return "GBK";
    case 949:
        return "windows-949";
    case 950:
        return "Big5";
    case 10000:
        return "macintosh";
    case 65001:
        return "UTF-8";
    default:
        break;
    }
    if ((codepage >= 1250 && codepage <= 1258) || codepage == 874)
        return "windows-" + QByteArray::number(codepage);
    return "IBM" + QByteArray::number(codepage); // DOS pages: 437, 850, 852, 866...
}

bool isAscii(QByteArrayView bytes)
{
    return std::all_of(bytes.begin(), bytes.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}
} // namespace

int codepageForCharset(int charset, int documentCodepage)
{
    const auto *found = std::find_if(
        charsetCodepages.begin(), charsetCodepages.end(),
        [charset](const std::pair<int, int> &entry) { return entry.first == charset; });
    return found != charsetCodepages.end() ? found->second : documentCodepage;
}

TextDecoder::TextDecoder() = default;
TextDecoder::~TextDecoder() = default;

bool TextDecoder::isSupported(int codepage)
{
    return codepage == defaultCodepage ||
           QStringDecoder(converterName(codepage).constData(), QStringDecoder::Flag::Stateless)
               .isValid();
}

QStringDecoder *TextDecoder::decoderFor(int codepage)
{
    auto found = m_decoders.find(codepage);
    if (found == m_decoders.end()) {
        auto decoder = std::make_unique<QStringDecoder>(converterName(codepage).constData(),
                                                        QStringDecoder::Flag::Stateless);
        if (!decoder->isValid())
            decoder.reset();
        found = m_decoders.emplace(codepage, std::move(decoder)).first;
    }
    return found->second.get();
}

QString TextDecoder::decode(int codepage, QByteArrayView bytes)
{
    QString text;
    decodeAppend(codepage, bytes, text);
    return text;
}

void TextDecoder::decodeAppend(int codepage, QByteArrayView bytes, QString &out)
{
    if (isAscii(bytes))
        out.append(QLatin1StringView(bytes));
    else
        out.append(convert(codepage, bytes));
}

QString TextDecoder::convert(int codepage, QByteArrayView bytes)
{
    QStringDecoder *decoder = codepage == defaultCodepage ? nullptr : decoderFor(codepage);
    if (!decoder)
        return plaintext::decodeWindows1252(bytes.toByteArray());
    return decoder->decode(bytes);
}

bool TextDecoder::keepsPrintableAscii(int codepage)
{
    auto found = m_keepsAscii.find(codepage);
    if (found == m_keepsAscii.end()) {
        QByteArray printable;
        for (char c = 0x20; c < 0x7F; ++c)
            printable.append(c);
        const bool keeps = convert(codepage, printable) == QLatin1StringView(printable);
        found = m_keepsAscii.emplace(codepage, keeps).first;
    }
    return found->second;
}

} // namespace rtf
