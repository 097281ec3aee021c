#pragma once

#include "Codepages.h"
#include "RtfPicture.h"
#include "RtfState.h"

#include <QHash>
#include <QTextCursor>
#include <string_view>

class QTextDocument;

namespace rtf {

// Puts the body of an RTF file into a QTextDocument. Text is collected in runs of one
// format and inserted one run at a time; paragraphs are started lazily, so a file that
// ends with "\par" does not get an extra empty paragraph. Formats are made once per set of
// properties and reused: building them costs more than inserting a run.
class DocumentBuilder {
public:
    DocumentBuilder(QTextDocument &document, const Tables &tables);

    void appendBytes(std::string_view bytes, const CharProps &chars);
    void appendChar(char32_t c, const CharProps &chars);
    void endParagraph(const ParaProps &para, bool pageBreak = false);
    // \page or \sect: ends the paragraph, unless one has just ended (then a page break
    // goes after that one and no empty paragraph is made).
    void breakParagraph(const ParaProps &para, bool pageBreak);
    void insertPicture(const Picture &picture);
    void finish(const ParaProps &para);
    // The font or colour table changed: formats made from the old tables are dropped.
    void tablesChanged();

private:
    void switchRun(const CharProps &chars);
    void decodeBytes();
    void flushRun();
    void startBlockIfNeeded();
    bool atParagraphEnd() const;
    const QTextCharFormat &charFormat(const CharProps &chars);
    QTextBlockFormat blockFormat(const ParaProps &para, bool pageBreak);
    QTextCharFormat makeCharFormat(const CharProps &chars) const;
    static QTextBlockFormat makeBlockFormat(const ParaProps &para);
    QString newPictureName();

    QTextDocument &m_document;
    const Tables &m_tables;
    QTextCursor m_cursor;
    TextDecoder m_decoder;
    QByteArray m_bytes;
    int m_bytesCodepage = 0;
    QString m_run;
    CharProps m_runChars;
    QHash<CharProps, QTextCharFormat> m_charFormats;
    QHash<ParaProps, QTextBlockFormat> m_blockFormats;
    bool m_needBlock = false;
    int m_paragraphRuns = 0; // format changes in the current paragraph
    int m_pictureCount = 0;
    double m_paragraphPictureHeight = 0; // shown height of the current paragraph's pictures
};

} // namespace rtf
