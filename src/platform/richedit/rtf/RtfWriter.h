#pragma once

#include "RtfKeptGroups.h"
#include "RtfOutput.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QList>
#include <QStringList>
#include <QTextFrame>
#include <QTextListFormat>
#include <QTextTableFormat>
#include <array>
#include <optional>
#include <vector>

class QTextBlock;
class QTextCharFormat;
class QTextDocument;
class QTextFragment;
class QTextImageFormat;
class QTextList;
class QTextTable;
class QTextTableCell;

namespace rtf {

// Writes a QTextDocument as RTF: a font table and a colour table built from the
// document, then every paragraph with its properties and its runs of text, each run
// in a group with its character properties, and every table row by row (a nested table
// in the form readers without nested tables skip). The output depends only on the
// document.
class Writer {
public:
    explicit Writer(const QTextDocument &document);

    QByteArray write();

private:
    // What a run's group says about its character format, with table indices.
    struct RunProperties {
        int font = 0;
        int halfPoints = 0;
        bool bold = false;
        bool italic = false;
        bool underline = false;
        bool strike = false;
        int foreground = 0; // colour table index; 0: none
        int background = 0;
    };

    // What a table cell's format says, as the row definition writes it.
    struct CellLook {
        int rowSpan = 1;
        int columnSpan = 1;
        int verticalAlignment = 0; // QTextCharFormat::VerticalAlignment
        struct Border {
            int twips = 0;  // 0: none
            int color = -1; // colour table index; -1: none given
        };
        std::array<Border, 4> borders; // top, left, bottom, right
        int shading = 0;               // colour table index; 0: none
    };
    // A table worked out once before it is written: which cell covers each place of its
    // grid and what each cell's format says, so that no row asks the toolkit again.
    struct TablePlan {
        struct Place {
            int row = -1; // where the cell covering this place starts
            int column = -1;
            int look = 0; // index into looks
        };
        QTextTableFormat format;
        QList<int> rights;
        int columns = 0;
        std::vector<Place> places; // row by row
        std::vector<CellLook> looks;
        const Place &at(int row, int column) const
        {
            return places[std::size_t(row) * std::size_t(columns) + std::size_t(column)];
        }
    };

    void collectTables();
    void collectCellColors(const QTextFrame *frame);
    void collectLists();
    void listTables();
    void keptGroups();
    void listLevel(const QTextListFormat &format, int level);
    void listProperties(const QTextBlock &block);
    const RunProperties &runProperties(const QTextFragment &fragment);
    int fontIndex(const QTextCharFormat &format);
    int fontIndex(const QString &family, int charset);
    QByteArray withOwnNumbers(const QByteArray &group);
    int colorIndex(const QColor &color);
    void header();
    void content(QTextFrame::iterator it, int level, bool inCell);
    void table(const QTextTable *table, int level);
    TablePlan plan(const QTextTable *table);
    CellLook cellLook(const QTextTableCellFormat &format, double tableBorder);
    void rowDefinition(const TablePlan &plan, int row);
    void cellDefinition(const TablePlan &plan, int row, int column);
    QList<int> columnRights(const QTextTable *table) const;
    void paragraph(const QTextBlock &block, int level, std::string_view end);
    void paragraphProperties(const QTextBlock &block, int level);
    void run(const RunProperties &properties, QStringView text);
    void characterProperties(const RunProperties &properties);
    void picture(const QTextImageFormat &format);

    const QTextDocument &m_document;
    QFont m_defaultFont;
    QStringList m_fonts;
    QList<int> m_fontCharsets; // \fcharsetN of each font: 0 but for the kept groups' fonts
    // The tables the kept groups' and footnotes' numbers refer to, when the document has them.
    std::optional<KeptTables> m_keptTables;
    QList<QColor> m_colors; // entry 0, the automatic colour, is not in the list
    // By the document's character format index; made once per format, in order of use.
    std::vector<std::optional<RunProperties>> m_runProperties;
    Output m_out;
    // Lists: a QTextList and the lists nested under its items make one RTF list, whose
    // levels are their indents.
    QHash<const QTextList *, int> m_listNumbers; // \lsN, from 1
    QList<std::array<QTextListFormat, 9>> m_listLevels;
};

} // namespace rtf
