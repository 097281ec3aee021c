/*
 * A combo box listing the mounted drives, whose items run parallel to `m_drives`. `setDrives`
 * refills both without signals and selects the drive holding the working folder. Later index
 * changes raise Change; `Drive` and `setDrive` read or choose a drive by that shared index.
 */
#include "DriveListBox.h"

#include <QDir>
#include <QSignalBlocker>
#include <QStyle>

DriveListBox::DriveListBox(QWidget *parent) : QComboBox(parent)
{
    setEditable(false);
    setDrives(drives::mounted(), QDir::currentPath());
    connect(this, &QComboBox::currentIndexChanged, this, [this](int index) {
        // An index of -1, meaning no item, raises nothing.
        if (index >= 0)
            emit Change();
    });
}

void DriveListBox::setDrives(const QList<::Drive> &drives, const QString &workingFolder)
{
    // The blocker keeps refilling from raising Change.
    const QSignalBlocker filling(this);
    m_drives = drives;
    drives::setCurrentFolders(m_drives, workingFolder);
    clear();
    const QIcon icon = style()->standardIcon(QStyle::SP_DriveHDIcon);
    for (const ::Drive &drive : std::as_const(m_drives))
        addItem(icon, drive.text());
    setCurrentIndex(int(drives::driveHolding(m_drives, workingFolder)));
}

::Drive DriveListBox::Drive() const
{
    const int index = currentIndex();
    // An index outside the list gives a default Drive.
    return index >= 0 && index < m_drives.size() ? m_drives[index] : ::Drive();
}

bool DriveListBox::setDrive(const QString &root)
{
    for (qsizetype i = 0; i < m_drives.size(); ++i) {
        if (m_drives[i].root == root) {
            // Change is raised only if this index differs from the current one.
            setCurrentIndex(int(i));
            return true;
        }
    }
    return false;
}
