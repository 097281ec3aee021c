#pragma once

#include "RtfOutput.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QStringList>
#include <optional>
#include <vector>

class QTextBlock;
class QTextCharFormat;
class QTextDocument;
class QTextFragment;
class QTextImageFormat;

namespace rtf {

// Writes a QTextDocument as RTF: a font table and a colour table built from the
// document, then every paragraph with its properties and its runs of text, each run
// in a group with its character properties. The output depends only on the document.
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

    void collectTables();
    const RunProperties &runProperties(const QTextFragment &fragment);
    int fontIndex(const QTextCharFormat &format);
    int colorIndex(const QColor &color);
    void header();
    void paragraph(const QTextBlock &block);
    void paragraphProperties(const QTextBlock &block);
    void run(const RunProperties &properties, QStringView text);
    void characterProperties(const RunProperties &properties);
    void picture(const QTextImageFormat &format);

    const QTextDocument &m_document;
    QFont m_defaultFont;
    QStringList m_fonts;
    QList<QColor> m_colors; // entry 0, the automatic colour, is not in the list
    // By the document's character format index; made once per format, in order of use.
    std::vector<std::optional<RunProperties>> m_runProperties;
    Output m_out;
};

} // namespace rtf
