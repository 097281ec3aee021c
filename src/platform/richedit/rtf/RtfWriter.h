#pragma once

#include "RtfOutput.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QStringList>

class QTextBlock;
class QTextCharFormat;
class QTextDocument;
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
    void collectTables();
    int fontIndex(const QTextCharFormat &format);
    int colorIndex(const QColor &color);
    void header();
    void paragraph(const QTextBlock &block);
    void paragraphProperties(const QTextBlock &block);
    void run(const QTextCharFormat &format, QStringView text);
    void characterProperties(const QTextCharFormat &format);
    void picture(const QTextImageFormat &format);

    const QTextDocument &m_document;
    QFont m_defaultFont;
    QStringList m_fonts;
    QList<QColor> m_colors; // entry 0, the automatic colour, is not in the list
    Output m_out;
};

} // namespace rtf
