#pragma once

#include <QTextDocumentFragment>
#include <optional>

class EditorDocument;
class QMimeData;
class QTextDocument;

// Makes what a paste, a drop or a middle-click paste offers safe to put into a document.
// Rich text (the editor's own format, HTML, Markdown) keeps its text and formats, but no
// reference to anything outside it is followed: a picture is kept only when its data is
// in the text itself (a data: URL), decoded within the pixel limits of pictures read from
// files; every other picture, background picture and style sheet is dropped unopened.
class PasteFilter {
public:
    explicit PasteFilter(EditorDocument &target) : m_target(target) {}

    // The rich text the source offers, ready to insert into the target, whose kept
    // pictures have been added to it. Nothing when the source offers no rich text.
    std::optional<QTextDocumentFragment> richText(const QMimeData *source);

private:
    QTextDocumentFragment parse(const QMimeData *source, QTextDocument &sandbox) const;
    void keepOwnPictures(QTextDocument &document);
    static void dropBackgroundPictures(QTextDocument &document);
    QImage decodeDataUrl(const QString &url, qint64 &pixelBudget) const;

    EditorDocument &m_target;
};
