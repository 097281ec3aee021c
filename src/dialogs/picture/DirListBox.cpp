/*
 * A folder list built on QListWidget. `fill` rebuilds it with one entry per folder from the root
 * down to the path, each with the open-folder icon, then the path's subfolders one level deeper.
 * Every item stores its full path and its depth in item data roles, and IndentDelegate reads the
 * depth to shift the drawing and widen the size hint. `setPath` cleans the path, fills the list
 * and raises Change only when the folder differs. Double-click and Enter both go through `open`
 * into `setPath`.
 */
#include "DirListBox.h"

#include "Drives.h"
#include "PictureLog.h"

#include <QDir>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyledItemDelegate>

namespace {
constexpr int pathRole = Qt::UserRole;
constexpr int depthRole = Qt::UserRole + 1;
constexpr int indentPixels = 10;

// Draws each entry moved right by its depth.
class IndentDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        QStyleOptionViewItem indented(option);
        // For example, an entry at depth 2 is drawn 20 pixels further right.
        indented.rect.setLeft(option.rect.left() + indentPixels * index.data(depthRole).toInt());
        QStyledItemDelegate::paint(painter, indented, index);
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QSize size = QStyledItemDelegate::sizeHint(option, index);
        // The hint grows by the same shift, so an indented entry's width includes its indent.
        return {size.width() + indentPixels * index.data(depthRole).toInt(), size.height()};
    }
};

// The folders from the root down to the path itself.
QStringList foldersDownTo(const QString &path)
{
    QStringList chain;
    QDir dir(path);
    chain.prepend(dir.absolutePath());
    // `cdUp` fails at the root, which ends the loop; "/home/a" gives "/", "/home" and "/home/a".
    while (dir.cdUp())
        chain.prepend(dir.absolutePath());
    return chain;
}

QString displayName(const QString &folder)
{
    const QString name = QDir(folder).dirName();
    // A root has no folder name, so its whole path is shown with native separators.
    return name.isEmpty() ? QDir::toNativeSeparators(folder) : name;
}
} // namespace

DirListBox::DirListBox(QWidget *parent) : QListWidget(parent)
{
    setItemDelegate(new IndentDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QListWidget::itemDoubleClicked, this, &DirListBox::open);
    // If this first fill fails, the list stays empty and `Path()` returns an empty string.
    fill(QDir::currentPath());
}

QString DirListBox::entryPath(const QListWidgetItem *item)
{
    return item ? item->data(pathRole).toString() : QString();
}

bool DirListBox::setPath(const QString &path)
{
    // Cleaning and making the path absolute lets "a/../b" and "b" compare equal with `m_path`.
    const QString clean = QDir::cleanPath(QDir(path).absolutePath());
    // This is worked out before `fill`, since `fill` overwrites `m_path`.
    const bool changed = clean != m_path;
    if (!fill(clean))
        return false;
    if (changed)
        emit Change();
    return true;
}

bool DirListBox::setPath(const Drive &drive)
{
    if (!drive.isReady()) {
        qCWarning(lcPictures) << "drive not ready:" << drive.root;
        return false;
    }
    // A current folder that has gone since leaves the drive's root.
    return setPath(drive.currentFolder) || setPath(drive.root);
}

void DirListBox::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        open(currentItem());
        return;
    }
    QListWidget::keyPressEvent(event);
}

void DirListBox::open(QListWidgetItem *item)
{
    if (!item)
        return;
    const QString path = entryPath(item);
    if (!setPath(path))
        qCWarning(lcPictures) << "cannot open the folder" << path;
}

bool DirListBox::fill(const QString &path)
{
    const QDir dir(path);
    // The check comes before `clear`, so a failed fill leaves the list exactly as it was.
    if (!dir.exists() || !dir.isReadable())
        return false;
    const QStringList subfolders =
        dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);

    clear();
    const QStringList chain = foldersDownTo(path);
    for (int depth = 0; depth < chain.size(); ++depth)
        addEntry(displayName(chain[depth]), chain[depth], depth, true);
    // The last chain entry is the path itself; it is selected once the subfolders are added.
    const int current = count() - 1;
    for (const QString &name : subfolders)
        addEntry(name, dir.absoluteFilePath(name), int(chain.size()), false);
    setCurrentRow(current);
    m_path = path;
    return true;
}

void DirListBox::addEntry(const QString &text, const QString &path, int depth, bool opened)
{
    const QIcon icon =
        style()->standardIcon(opened ? QStyle::SP_DirOpenIcon : QStyle::SP_DirClosedIcon);
    auto *item = new QListWidgetItem(icon, text, this);
    item->setData(pathRole, path);
    item->setData(depthRole, depth);
    item->setToolTip(QDir::toNativeSeparators(path));
}
