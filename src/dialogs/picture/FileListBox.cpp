/*
 * Lists the files of one folder whose names match the ";"-separated pattern and reports each new
 * selection through Click. setPath builds the list, and setPattern and Refresh both rebuild it by
 * passing the stored folder back to setPath.
 */
#include "FileListBox.h"

#include <QDir>

FileListBox::FileListBox(QWidget *parent) : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    // A choice is a selected entry: the focus entering the list marks an entry without
    // choosing it.
    connect(this, &QListWidget::itemSelectionChanged, this, [this] {
        // A selection that becomes empty, as when setPath clears and refills the list, raises
        // nothing.
        if (!selectedItems().isEmpty())
            emit Click();
    });
    setPath(QDir::currentPath());
}

bool FileListBox::setPath(const QString &path)
{
    // The path is kept even when the folder cannot be listed, so Path and Refresh still point at
    // it.
    m_path = QDir::cleanPath(QDir(path).absolutePath());
    clear();
    QDir dir(m_path);
    if (!dir.exists() || !dir.isReadable())
        return false;
    // For example "*.bmp; *.gif" splits into "*.bmp" and " *.gif", and trimming makes the second
    // "*.gif".
    QStringList filters = m_pattern.split(u';', Qt::SkipEmptyParts);
    for (QString &filter : filters)
        filter = filter.trimmed();
    // Without QDir::CaseSensitive the name filters match whatever the case.
    const QStringList names = dir.entryList(filters, QDir::Files, QDir::Name | QDir::IgnoreCase);
    addItems(names);
    // A refilled list starts with no file chosen.
    setCurrentRow(-1);
    return true;
}

void FileListBox::setPattern(const QString &pattern)
{
    m_pattern = pattern;
    Refresh();
}

QString FileListBox::FileName() const
{
    const QList<QListWidgetItem *> chosen = selectedItems();
    return chosen.isEmpty() ? QString() : chosen.first()->text();
}

bool FileListBox::setFileName(const QString &name)
{
    const QList<QListWidgetItem *> found = findItems(name, Qt::MatchExactly);
    if (found.isEmpty())
        return false;
    setCurrentItem(found.first());
    return true;
}

void FileListBox::Refresh()
{
    setPath(m_path);
}
