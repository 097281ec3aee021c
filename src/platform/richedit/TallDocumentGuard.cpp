#include "TallDocumentGuard.h"

#include "FlowLayout.h"

#include <QAbstractTextDocumentLayout>
#include <QTextDocument>
#include <QTextEdit>

TallDocumentGuard::TallDocumentGuard(QTextEdit *editor) : QObject(editor), m_editor(editor)
{
    documentSet();
}

void TallDocumentGuard::documentSet()
{
    disconnect(m_contents);
    disconnect(m_size);
    m_document = m_editor->document();
    m_estimate = {};
    if (needsPages())
        m_estimate = layoutlimits::estimateHeight(*m_document, 0, m_document->characterCount());
    m_expected = {};
    m_tall = false;
    m_contents = connect(m_document, &QTextDocument::contentsChange, this,
                         &TallDocumentGuard::onContentsChange);
    m_size =
        connect(m_document->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged,
                this, &TallDocumentGuard::onDocumentSizeChanged);
    pageReset();
}

void TallDocumentGuard::expectGrowth(double factor)
{
    m_expected = m_estimate;
    m_expected.area *= factor;
    m_expected.fixed *= factor;
    givePagesWhenTall(0);
}

void TallDocumentGuard::pageReset()
{
    givePagesWhenTall(0);
}

void TallDocumentGuard::onContentsChange(int from, int /*removed*/, int added)
{
    // Called before the layout hears of the change, so pages are there when it lays out
    // what was added.
    if (!needsPages())
        return;
    m_estimate += layoutlimits::estimateHeight(*m_document, from, from + added);
    givePagesWhenTall(0);
}

void TallDocumentGuard::onDocumentSizeChanged(const QSizeF &size)
{
    givePagesWhenTall(size.height());
}

void TallDocumentGuard::givePagesWhenTall(double height)
{
    if (!needsPages())
        return;
    const double width = m_document->pageSize().width();
    m_tall = m_tall || height > layoutlimits::pagesFromHeight ||
             m_estimate.at(width) > layoutlimits::pagesFromHeight ||
             m_expected.at(width) > layoutlimits::pagesFromHeight;
    if (m_tall)
        layoutlimits::keepPageHeight(*m_document);
}

// A document on the editor's own layout needs no pages; one that gets a table that layout
// does not take is set again (documentSet) when the toolkit's layout takes it over.
bool TallDocumentGuard::needsPages() const
{
    return m_document && !qobject_cast<FlowLayout *>(m_document->documentLayout());
}
