#pragma once

#include <QObject>
#include <QStringList>

class DocumentCommands;
class QMdiArea;
class QDragMoveEvent;
class QDropEvent;
class QMimeData;

// Files dragged from a file manager onto the document area, empty or not, open as File >
// Open opens them, one document window each. Any other drag, such as text moved inside a
// document or dragged into one, is left to the editor under the pointer.
class FileDrops : public QObject {
    Q_OBJECT

public:
    // Watches the area's background and every document window's editor; lives as long
    // as the area.
    FileDrops(QMdiArea &area, DocumentCommands &commands);

    // The local files a drag carries, in its order; empty when it carries none.
    static QStringList localFiles(const QMimeData *data);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watchDocument(QObject *window);
    bool dragOver(QDragMoveEvent *drag);
    bool drop(QDropEvent *drop);

    QMdiArea &m_area;
    DocumentCommands &m_commands;
};
