/*
 * Lists the mounted file systems a user would pick files from and relates paths to them. mounted
 * walks the toolkit's volume list, keeps valid folders that pass isUserFileSystem, drops repeated
 * roots, then gives the drive holding the process's working folder that folder as its current one.
 * driveHolding finds the deepest root containing a path by a textual prefix test, so the path is
 * cleaned first.
 */
#include "Drives.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>
#include <algorithm>

namespace {
bool isInside(const QString &path, const QString &folder)
{
    // The root folder holds every absolute path; the general test would look for "//", which
    // almost no path starts with.
    if (folder == QLatin1String("/"))
        return path.startsWith(u'/');
    // Requiring the slash keeps "/media/usb" from holding "/media/usb2".
    return path == folder || path.startsWith(folder + u'/');
}

QString nameOf(const QStorageInfo &volume)
{
    if (!volume.name().isEmpty())
        return volume.name();
    // Without a label, a device under /dev/ is shown by its last part ("/dev/sdb1" gives "sdb1");
    // any other source, such as a share, is shown whole.
    const QString device = QString::fromLocal8Bit(volume.device());
    if (device.startsWith(QLatin1String("/dev/")))
        return QFileInfo(device).fileName();
    return device;
}
} // namespace

QString Drive::text() const
{
    return name.isEmpty() ? root : QStringLiteral("%1 [%2]").arg(root, name);
}

bool Drive::isReady() const
{
    const QFileInfo info(root);
    return info.isDir() && QDir(root).isReadable();
}

namespace drives {

bool isUserFileSystem(const QString &root, const QByteArray &type, const QByteArray &device)
{
    if (root == QLatin1String("/"))
        return true;
    for (const char *system : {"/proc", "/sys", "/dev"}) {
        if (isInside(root, QLatin1String(system)))
            return false;
    }
    static const QList<QByteArray> networkTypes = {"nfs",   "nfs4",       "cifs", "smb3",
                                                   "smbfs", "fuse.sshfs", "9p",   "davfs"};
    if (networkTypes.contains(type))
        return true;
    // Snap and similar packages mount read-only images from loop devices.
    return device.startsWith("/dev/") && type != "squashfs";
}

QList<Drive> mounted()
{
    QList<Drive> found;
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes()) {
        const QString root = volume.rootPath();
        if (!volume.isValid() || !QFileInfo(root).isDir() ||
            !isUserFileSystem(root, volume.fileSystemType(), volume.device()))
            continue;
        // Several mounts can share one root; only the first listed is kept. Its current folder
        // starts as its root until setCurrentFolders runs.
        const bool listed = std::any_of(found.cbegin(), found.cend(),
                                        [&root](const Drive &drive) { return drive.root == root; });
        if (!listed)
            found.append({root, nameOf(volume), root});
    }
    setCurrentFolders(found, QDir::currentPath());
    return found;
}

qsizetype driveHolding(const QList<Drive> &drives, const QString &path)
{
    const QString clean = QDir::cleanPath(path);
    qsizetype best = -1;
    for (qsizetype i = 0; i < drives.size(); ++i) {
        // The longest root wins: for "/home/user/docs" with roots "/" and "/home", "/home" is
        // chosen. The strict comparison keeps the first of two roots of equal length.
        if (isInside(clean, drives[i].root) &&
            (best < 0 || drives[i].root.size() > drives[best].root.size()))
            best = i;
    }
    return best;
}

void setCurrentFolders(QList<Drive> &drives, const QString &workingFolder)
{
    for (Drive &drive : drives)
        drive.currentFolder = drive.root;
    const qsizetype holder = driveHolding(drives, workingFolder);
    if (holder >= 0)
        drives[holder].currentFolder = QDir::cleanPath(workingFolder);
}

} // namespace drives
