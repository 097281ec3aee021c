#pragma once

#include <QByteArrayView>
#include <QString>
#include <map>
#include <memory>

class QStringDecoder;

namespace rtf {

constexpr int defaultCodepage = 1252;
// Fonts whose characters are pictures rather than letters (\fcharset2): the Symbol font,
// whose characters have Unicode equivalents, and the others (Wingdings and the like),
// whose few known ones do and the rest read as private-use characters U+F020 to U+F0FF.
constexpr int symbolCodepage = 42;
constexpr int pictographCodepage = 43;

// True for the names of fonts known to have a picture character set (Symbol, Wingdings...).
bool isSymbolFontName(const QString &fontName);
// The code page of a font with a picture character set, from its name.
int symbolFontCodepage(const QString &fontName);
// What a symbol-font character (a byte, or U+F0xx as writers give it) stands for.
char16_t symbolCharacter(int codepage, unsigned char byte);

// The Windows code page of a font character set (\fcharsetN); the document's code page
// for the default set and for sets we do not know.
int codepageForCharset(int charset, int documentCodepage);
// The character set whose code page this is; 0 (the default set) for pages that have none.
int charsetForCodepage(int codepage);

// Decodes 8-bit text in Windows, DOS and Mac code pages and the symbol fonts' own. Single-byte
// pages 1250-1258, 874, 437, 850 and others, and the East Asian double-byte pages, come from Qt's
// converters; a page they cannot provide reads as Windows-1252.
class TextDecoder {
public:
    TextDecoder();
    ~TextDecoder();
    TextDecoder(const TextDecoder &) = delete;
    TextDecoder &operator=(const TextDecoder &) = delete;

    QString decode(int codepage, QByteArrayView bytes);
    void decodeAppend(int codepage, QByteArrayView bytes, QString &out);
    // True when printable ASCII reads as itself in the code page, so such bytes can be
    // decoded on their own rather than together with the bytes after them.
    bool keepsPrintableAscii(int codepage);
    static bool isSupported(int codepage);

private:
    QStringDecoder *decoderFor(int codepage);
    QString convert(int codepage, QByteArrayView bytes);

    std::map<int, std::unique_ptr<QStringDecoder>> m_decoders;
    std::map<int, bool> m_keepsAscii;
};

} // namespace rtf
