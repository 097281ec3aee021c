#include "FileDrops.h"

#include "DocumentCommands.h"
#include "RichTextBox.h"
#include "frmModelo.h"

#include <QChildEvent>
#include <QDropEvent>
#include <QMdiArea>
#include <QMimeData>
#include <QUrl>

namespace {
// A drag source offers copy, move or link; a file manager deletes the file after a
// move. Opening only reads the file, so the drop is taken as a copy, or as a link.
bool chooseReadingAction(QDropEvent *drop)
{
    for (Qt::DropAction action : {Qt::CopyAction, Qt::LinkAction}) {
        if (drop->possibleActions() & action) {
            drop->setDropAction(action);
            drop->accept();
            return true;
        }
    }
    drop->ignore();
    return false;
}
} // namespace

FileDrops::FileDrops(QMdiArea &area, DocumentCommands &commands)
    : QObject(&area), m_area(area), m_commands(commands)
{
    area.viewport()->setAcceptDrops(true);
    area.viewport()->installEventFilter(this);
    for (QObject *child : area.viewport()->children())
        watchDocument(child);
}

QStringList FileDrops::localFiles(const QMimeData *data)
{
    QStringList files;
    if (!data || !data->hasUrls())
        return files;
    for (const QUrl &url : data->urls()) {
        if (url.isLocalFile())
            files.append(url.toLocalFile());
    }
    return files;
}

void FileDrops::watchDocument(QObject *window)
{
    if (auto *document = qobject_cast<frmModelo *>(window))
        document->rtbDocumento()->viewport()->installEventFilter(this);
}

bool FileDrops::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ChildAdded:
        if (watched == m_area.viewport())
            watchDocument(static_cast<QChildEvent *>(event)->child());
        return false;
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        if (!m_area.isEnabled()) {
            // While a dialog has the frame disabled, nothing is dropped on a document.
            event->ignore();
            return true;
        }
        return event->type() == QEvent::Drop ? drop(static_cast<QDropEvent *>(event))
                                             : dragOver(static_cast<QDragMoveEvent *>(event));
    default:
        return false;
    }
}

// Returns whether the drag was ours to answer: files are, anything else is the editor's.
bool FileDrops::dragOver(QDragMoveEvent *drag)
{
    if (localFiles(drag->mimeData()).isEmpty())
        return false;
    chooseReadingAction(drag);
    return true;
}

bool FileDrops::drop(QDropEvent *drop)
{
    const QStringList files = localFiles(drop->mimeData());
    if (files.isEmpty())
        return false;
    if (chooseReadingAction(drop)) {
        // Opened once the drag has ended, so a message box never holds the drag source.
        QMetaObject::invokeMethod(
            this, [this, files] { m_commands.OpenFiles(files); }, Qt::QueuedConnection);
    }
    return true;
}
