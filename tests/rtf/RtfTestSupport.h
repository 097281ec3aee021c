#pragma once

#include "DocumentPictures.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <QVariant>

class RichTextBox;
class QTextDocument;

namespace rtftest {

// One expected property of the first occurrence of `text` in the editor.
struct Check {
    QString text;
    QString property; // see propertyOf()
    QVariant expected;
};
using Checks = QList<Check>;

// The value of a named property of the editor's selection: the editor's own operations
// (font, size, bold, italic, underline, strike, color, align, indent, rightindent) and,
// from the document, firstindent, before, after (twips), background (#rrggbb or "none"),
// foreground ("none" when no colour is set), pagebreak (the paragraph's break policy).
QVariant propertyOf(RichTextBox &editor, const QString &property);

// Selects the first occurrence of text; false when it is not there.
bool select(RichTextBox &editor, const QString &text);

// Runs every check; returns a description of the first failure, or an empty string.
QString verify(RichTextBox &editor, const Checks &checks);

QByteArray hex(const QByteArray &bytes);
QByteArray png(const QImage &image);
QImage testImage(int width, int height);

using testsupport::pictures;

// The document's shape as text: paragraphs on lines; a table as "[cell | cell / cell]",
// rows separated by " / ", a cell's paragraphs by "\n"; a merged cell followed by its
// span "{columns x rows}"; a list item as its level (1 and up), its label ("•" for any
// bullet), a space and its text; the empty paragraph the toolkit keeps before a table that
// starts a document or a cell is left out.
QString structure(const QTextDocument &document);

} // namespace rtftest

Q_DECLARE_METATYPE(rtftest::Checks)
