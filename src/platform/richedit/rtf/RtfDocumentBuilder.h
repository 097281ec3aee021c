#pragma once

#include "Codepages.h"
#include "RtfPicture.h"
#include "RtfState.h"
#include "RtfTableBuilder.h"

#include <QHash>
#include <QPointer>
#include <QTextCursor>
#include <QTextList>
#include <memory>
#include <string_view>
#include <vector>

class QTextDocument;

namespace rtf {

// Puts the body of an RTF file into a QTextDocument. Text is collected in runs of one
// format and inserted one run at a time; paragraphs are started lazily, so a file that
// ends with "\par" does not get an extra empty paragraph. Formats are made once per set of
// properties and reused: building them costs more than inserting a run.
// A paragraph goes into the table cell its first content says (ParaProps::tableLevel):
// tables are opened and closed as the level changes.
class DocumentBuilder {
public:
    // Format runs kept in one paragraph. Laying out a paragraph costs time in proportion
    // to its runs for every run inserted, so a paragraph of hundreds of thousands of tiny
    // runs would take minutes to load. Past this many, the rest of the paragraph keeps
    // the last format: all the text is read, only its further format changes are dropped.
    static constexpr int maxRunsPerParagraph = 2000;

    DocumentBuilder(QTextDocument &document, const Tables &tables);
    ~DocumentBuilder();

    void appendBytes(std::string_view bytes, const CharProps &chars, const ParaProps &para);
    void appendChar(char32_t c, const CharProps &chars, const ParaProps &para);
    void endParagraph(const ParaProps &para, bool pageBreak = false);
    // \page or \sect: ends the paragraph, unless one has just ended (then a page break
    // goes after that one and no empty paragraph is made).
    void breakParagraph(const ParaProps &para, bool pageBreak);
    // \cell and \nestcell: ends the paragraph and the cell it is in.
    void endCell(const ParaProps &para);
    // \row (level 1) and \nestrow: ends the row of the table at that level.
    void endRow(const std::shared_ptr<const RowDefinition> &row, int level);
    void insertPicture(const Picture &picture, const ParaProps &para);
    // The label a writer put before a list item (\listtext): shown before the next
    // paragraph's text unless that paragraph is in a list the toolkit numbers itself.
    void setListLabel(const QString &label, const CharProps &chars);
    // A footnote: its number, raised, with the note's RTF kept on it (footnoteProperty).
    void appendFootnote(const QByteArray &note, const CharProps &chars, const ParaProps &para);
    void finish(const ParaProps &para);
    // The font or colour table changed: formats made from the old tables are dropped.
    void tablesChanged();

    // True when the last paragraph has ended and no table is open: what is in the document
    // so far is whole, and the next content starts a new paragraph after it.
    bool betweenParagraphs() const { return m_openTables.empty() && atParagraphEnd(); }
    bool formatRunsCut() const { return m_formatRunsCut; }
    bool cellsJoined() const { return m_cellsJoined; }
    // Characters and pictures shown so far (bytes count one each).
    qint64 shownCount() const { return m_shownCount; }

private:
    void startParagraph(const ParaProps &para);
    void moveToLevel(int level);
    void closeTable();
    const ListLevel *shownList(const ParaProps &para) const;
    void addToList(const ParaProps &para, const ListLevel &level);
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
    int m_footnoteCount = 0;
    qint64 m_shownCount = 0;
    bool m_paragraphStarted = false; // the current paragraph's place is settled
    bool m_formatRunsCut = false;
    bool m_cellsJoined = false;
    std::vector<std::unique_ptr<TableBuilder>> m_openTables; // outermost first
    QString m_label;
    CharProps m_labelChars;
    // Adding an item to a QTextList costs time in proportion to its items, so one list
    // holds at most maxListItems; a longer bullet list goes on in another QTextList of the
    // same look, and the items of a longer numbered list past that keep the file's labels.
    static constexpr int maxListItems = 250;
    struct OpenList {
        QPointer<QTextList> list;
        int items = 0;
    };
    QHash<std::pair<int, int>, OpenList> m_lists; // by list and level
};

} // namespace rtf
