#pragma once

#include "LayoutLimits.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>

class QTextDocument;
class QTextEdit;

// Gives the editor's document pages (layoutlimits::pageHeight) once it may grow tall
// enough to reach the height where the layout stops, and leaves it without them before:
// on pages the layout lays out every table after a change again, which made typing above
// a hundred tables forty times slower. The estimate grows with every change and never
// shrinks, so a document that once had pages keeps them until another is set; the laid
// out height, as the layout reports it, gives them pages too.
class TallDocumentGuard : public QObject {
public:
    explicit TallDocumentGuard(QTextEdit *editor);

    // The editor has another document, or its document another layout: estimates all of it
    // when it is on the toolkit's layout.
    void documentSet();
    // The editor reset the document's page (a resize or another wrap width): gives it
    // pages again when it needs them.
    void pageReset();
    // The document is to grow to about factor times its size (a file still being read): it
    // gets pages now if it will be tall then, rather than in the middle of the reading, where
    // they would make the layout lay out all that was read at once.
    void expectGrowth(double factor);

private:
    void onContentsChange(int from, int removed, int added);
    void onDocumentSizeChanged(const QSizeF &size);
    void givePagesWhenTall(double height);
    bool needsPages() const;

    QTextEdit *m_editor;
    QPointer<QTextDocument> m_document;
    QMetaObject::Connection m_contents;
    QMetaObject::Connection m_size;
    layoutlimits::HeightEstimate m_estimate;
    layoutlimits::HeightEstimate m_expected;
    bool m_tall = false;
};
