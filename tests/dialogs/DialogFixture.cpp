#include "DialogFixture.h"

#include "RichTextBox.h"
#include "frmModelo.h"

#include <QMouseEvent>

DialogFixture::DialogFixture() : m_frame(std::make_unique<frmEditor>(m_platform.services))
{
    m_frame->Form_Load();
}

DialogFixture::~DialogFixture()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget != m_frame.get() && widget->isVisible())
            widget->close();
    }
    closeAllDocuments();
    m_frame.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

RichTextBox *DialogFixture::editor() const
{
    frmModelo *document = m_frame->activeDocument();
    return document ? document->rtbDocumento() : nullptr;
}

void DialogFixture::closeAllDocuments()
{
    // Straight away, without the close prompt.
    qDeleteAll(m_frame->documents());
}

bool DialogFixture::destroyed(const QPointer<QWidget> &dialog)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return dialog.isNull();
}

void moveMouseOver(QWidget *widget, QPoint at)
{
    const QPoint local = at == QPoint(-1, -1) ? widget->rect().center() : at;
    QMouseEvent move(QEvent::MouseMove, local, widget->mapToGlobal(local), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}
