#pragma once

#include "RtfControlWords.h"
#include "RtfDocumentBuilder.h"
#include "RtfKeptGroups.h"
#include "RtfPicture.h"
#include "RtfState.h"
#include "RtfSymbolField.h"
#include "RtfTokenizer.h"

#include <QByteArrayList>
#include <QSet>
#include <QStringList>
#include <chrono>
#include <string_view>
#include <vector>

class QTextDocument;

namespace rtf {

// Interprets RTF tokens with an explicit stack of group states (no recursion on the
// nesting depth) and hands the body to a DocumentBuilder. Each control word is handled
// by its kind (flag, toggle, value, destination, symbol). What a destination collects
// lives on the group that started it and is handed on when that group closes.
// Groups nested deeper than the depth limit, which grows with the file, are passed
// over whole; braces are still counted.
class Reader {
public:
    static constexpr std::size_t minDepthLimit = 4096;
    static constexpr int maxPictures = 10000;

    Reader(QTextDocument &document, qint64 dataSize);

    // Expects a cleared document; reads up to the group that closes the file.
    void read(std::string_view data);

    // The same in slices: start() once, then readSome() until it returns false, then
    // finish(). A slice ends, once its limit is reached, where no paragraph and no table
    // is open, so that what it left in the document is whole. The data must stay as it
    // is until finish().
    struct SliceLimit {
        qint64 shown = -1;                           // characters shown; -1: no limit
        std::chrono::steady_clock::time_point end{}; // a time; the epoch: no limit
    };
    void start(std::string_view data);
    // Returns true when more remains to be read.
    bool readSome(const SliceLimit &limit);
    void finish();
    // The first byte of the data that reading on may still look at: the data before it
    // can be let go.
    const char *firstNeeded() const;
    // Where reading goes on.
    const char *position() const { return m_tokens.position(); }

    // What was dropped or cut short, one line each, in the order first met.
    QStringList warnings() const;
    // The groups kept as they were, to be written back: headers, footers, information.
    QByteArrayList keptGroups() const { return m_keptGroups; }
    // The file's font and colour tables, which those groups and the footnotes refer to.
    KeptTables keptTables() const;

private:
    GroupState &state() { return m_stack.back(); }
    template <typename Entry> Entry *data();
    template <typename Entry> Entry &startData(GroupState &group, Entry entry = {});
    void dispatch(Token &token);
    void groupStart(const char *brace);
    void groupEnd(const char *brace);
    void finishGroup(GroupState &group);
    bool skipFallback(Token &token);
    void warn(const QString &message);

    void controlWord(const Token &token);
    void controlSymbol(unsigned char symbol);
    void text(std::string_view bytes);
    void unicode(char32_t c);

    void destinationWord(const WordInfo &info, std::string_view name);
    void symbolWord(const WordInfo &info);
    void flagWord(Word word);
    void valueWord(Word word, int value);
    void toggleWord(Word word, bool on);

    void shapeWord(Word word);
    ShapeEntry *enclosingShape();
    bool fontTableValue(Word word, int value);
    bool colorTableValue(Word word, int value);
    bool styleSheetValue(Word word, int value);
    bool pictureWord(Word word, int value);
    bool listTableValue(Word word, int value);
    bool numberingWord(Word word, int value);
    void finishLevelText(const LevelTextEntry &entry);
    void finishList(const ListEntry &entry);
    void finishNumbering(const NumberingEntry &entry);
    void finishField(const FieldEntry &field, const GroupState &group);
    QString symbolText(const SymbolField &symbol, CharProps &chars);
    bool rowWord(Word word, int value);
    RowDefinition &mutableRow();
    void applyStyle(const QHash<int, Style> &styles, int number, bool paragraph);

    void commitFont(FontEntry &font);
    void commitColors(std::string_view bytes);
    void commitStyle(const StyleEntry &style, const GroupState &group);
    void appendListBytes(ListTextEntry &list, std::string_view bytes);
    void decodeListBytes(ListTextEntry &list);
    void finishListText(ListTextEntry &list, const GroupState &group);
    void listTextParagraph();
    void appendPictureHex(PictureEntry &entry, std::string_view hex);
    void finishPicture(PictureEntry &entry);

    Tables m_tables;
    Tokenizer m_tokens{std::string_view()};
    DocumentBuilder m_builder;
    PictureDecoder m_pictureDecoder;
    std::vector<GroupState> m_stack;
    std::size_t m_depthLimit;
    std::size_t m_overflow = 0;
    int m_fallbackToSkip = 0;
    bool m_done = false;
    TextDecoder m_listDecoder;
    int m_pictureCount = 0;

    QStringList m_warnings;
    QSet<QByteArray> m_skippedNames;
    QByteArrayList m_keptGroups;
};

} // namespace rtf
