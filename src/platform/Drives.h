#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// A mounted file system that a user picks pictures and documents from: a disk, a removable
// medium or a network share, never a kernel or memory file system.
struct Drive {
    QString root;          // the folder it is mounted on
    QString name;          // its label, or the device it comes from; may be empty
    QString currentFolder; // the working folder when it lies on this drive, else the root

    // How a drive list shows it: the root, then the name in brackets.
    QString text() const;
    // False when its root cannot be listed (gone, or not readable).
    bool isReady() const;
};

namespace drives {

// The mounted drives in mount order, each once.
QList<Drive> mounted();

// True for the file systems a user would pick a file from: the root file system, file
// systems on a block device (except read-only package images) and network shares; false
// for those under /proc, /sys and /dev and for kernel and memory file systems.
bool isUserFileSystem(const QString &root, const QByteArray &type, const QByteArray &device);

// The drive whose root holds the path (the deepest one), or -1.
qsizetype driveHolding(const QList<Drive> &drives, const QString &path);

// Gives the drive that holds the working folder that folder as its current folder.
void setCurrentFolders(QList<Drive> &drives, const QString &workingFolder);

} // namespace drives
