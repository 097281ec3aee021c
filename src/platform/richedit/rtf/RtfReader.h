#pragma once

#include "RtfControlWords.h"
#include "RtfDocumentBuilder.h"
#include "RtfPicture.h"
#include "RtfState.h"
#include "RtfTokenizer.h"

#include <string_view>
#include <vector>

class QTextDocument;

namespace rtf {

// Interprets RTF tokens with an explicit stack of group states (no recursion on the
// nesting depth) and hands the body to a DocumentBuilder. Groups nested deeper than
// maxDepth are passed over whole; braces are still counted.
class Reader {
public:
    static constexpr std::size_t maxDepth = 1000;
    static constexpr int maxPictures = 10000;

    Reader(QTextDocument &document, qint64 dataSize);

    // Expects a cleared document; reads up to the group that closes the file.
    void read(std::string_view data);

private:
    struct FontEntry {
        bool active = false;
        int number = -1;
        int codepage = 0;
        QByteArray bytes;
        QString name;
    };
    struct ColorEntry {
        bool given = false;
        int red = 0, green = 0, blue = 0;
    };
    struct StyleEntry {
        enum class Kind { Paragraph, Character, Other };
        Kind kind = Kind::Paragraph;
        int number = 0;
    };

    GroupState &state() { return m_stack.back(); }
    void dispatch(Token &token);
    void groupStart();
    void groupEnd();
    void finishGroup(const GroupState &group);
    bool skipFallback(Token &token);

    void controlWord(const Token &token);
    void controlSymbol(unsigned char symbol);
    void text(std::string_view bytes);
    void unicode(char32_t c);

    bool destinationWord(Word word);
    bool shapeWord(Word word);
    bool inShapeGroup() const;
    bool fontTableWord(Word word, const Token &token);
    void colorTableWord(Word word, const Token &token);
    bool styleSheetWord(Word word, const Token &token);
    void pictureWord(Word word, const Token &token);
    bool characterWord(Word word, const Token &token);
    bool paragraphWord(Word word, const Token &token);
    bool documentWord(Word word, const Token &token);
    void bodyWord(const WordInfo &info);
    void applyStyle(const QHash<int, Style> &styles, int number, bool paragraph);

    void commitFont();
    void commitColors(std::string_view bytes);
    void commitStyle(const GroupState &group);
    void appendListBytes(std::string_view bytes);
    void decodeListBytes();
    void finishListText(const GroupState &group);
    void appendPictureHex(std::string_view hex);
    void finishPicture();

    Tables m_tables;
    DocumentBuilder m_builder;
    PictureDecoder m_pictureDecoder;
    std::vector<GroupState> m_stack;
    std::size_t m_overflow = 0;
    int m_fallbackToSkip = 0;
    bool m_done = false;

    FontEntry m_font;
    std::size_t m_fontTableDepth = 0;
    ColorEntry m_color;
    StyleEntry m_style;
    std::size_t m_styleSheetDepth = 0;
    struct ListText {
        QString text;
        QByteArray bytes;
        int codepage = 0;
        std::size_t depth = 0;
    };
    ListText m_listText;
    // A shape's own picture or text is shown where it is anchored; its result only
    // when it has neither, so that the content is not shown twice.
    struct Shape {
        std::size_t depth = 0;
        bool shown = false;
    };
    std::vector<Shape> m_shapes;
    QByteArray m_shapeProperty;
    TextDecoder m_listDecoder;
    PictureData m_picture;
    std::size_t m_pictureDepth = 0;
    int m_pendingNibble = -1;
    int m_pictureCount = 0;
};

} // namespace rtf
