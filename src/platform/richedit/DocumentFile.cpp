#include "DocumentFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace documentfile {

namespace {
bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

QString cannotRead(const QString &path, const QString &reason)
{
    return QStringLiteral("The file \"%1\" cannot be read: %2.").arg(path, reason);
}

QString cannotWrite(const QString &path, const QString &reason)
{
    return QStringLiteral("The file \"%1\" cannot be written: %2.").arg(path, reason);
}

// What stands at a path, if it is not something a document can be read from or written to.
QString notARegularFile(const QFileInfo &info)
{
    if (info.isDir())
        return QStringLiteral("it is a folder");
    if (info.exists() && !info.isFile())
        return QStringLiteral("it is not a regular file");
    return {};
}

// Why a file operation failed: the system's reason where the toolkit has none of its own
// (a full disk is otherwise "Unknown error").
QString failureReason(const QFileDevice &file, int savedErrno)
{
    const QString reason = file.errorString();
    if (savedErrno != 0 && (reason.isEmpty() || reason == QLatin1String("Unknown error")))
        return qt_error_string(savedErrno);
    return reason;
}

// A path that is a link no file can be reached through (a loop, or too deep), with the
// reason; empty otherwise.
QString brokenLinkReason(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat link {};
    struct stat target {};
    if (::lstat(name.constData(), &link) != 0 || !S_ISLNK(link.st_mode))
        return {};
    if (::stat(name.constData(), &target) == 0 || errno != ELOOP)
        return {};
    return QStringLiteral("it is a link that leads round in a loop (%1)")
        .arg(qt_error_string(ELOOP));
}

// The rename that replaced the file is only durable once its folder is on disk too.
void syncFolder(const QString &path)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    const int descriptor = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return;
    ::fsync(descriptor);
    ::close(descriptor);
}
// QSaveFile gives the new file the old one's permissions; give it the old owner and group
// too, where allowed (the owner only as root), so saving does not take a file from its
// owner, and then the old mode with its set-group-ID bit, which a change of owner clears.
void keepOwner(const QString &path, int descriptor)
{
    struct stat old {};
    if (::stat(QFile::encodeName(path).constData(), &old) != 0)
        return;
    const bool ownerKept = ::fchown(descriptor, old.st_uid, old.st_gid) == 0;
    if (!ownerKept && ::fchown(descriptor, uid_t(-1), old.st_gid) != 0)
        return; // the new file stays the user's own
    ::fchmod(descriptor, old.st_mode & (S_ISGID | S_IRWXU | S_IRWXG | S_IRWXO));
}
} // namespace

bool read(const QString &path, QByteArray &data, QString *error)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        return fail(error, QStringLiteral("The file \"%1\" does not exist.").arg(path));
    if (const QString reason = notARegularFile(info); !reason.isEmpty())
        return fail(error, cannotRead(path, reason));

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(error, cannotRead(path, file.errorString()));
    const auto tooLarge = [&] {
        return fail(error, QStringLiteral("The file \"%1\" is too large to open (over %2 MB).")
                               .arg(path)
                               .arg(maxFileSize / (1024 * 1024)));
    };
    if (file.size() > maxFileSize)
        return tooLarge();
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return fail(error, cannotRead(path, file.errorString()));
    if (bytes.size() > maxFileSize) // it grew while being read
        return tooLarge();
    data = std::move(bytes);
    return true;
}

bool write(const QString &path, const QByteArray &data, QString *error)
{
    if (path.isEmpty())
        return fail(error, QStringLiteral("No file name was given."));
    if (const QString reason = notARegularFile(QFileInfo(path)); !reason.isEmpty())
        return fail(error, cannotWrite(path, reason));
    if (const QString reason = brokenLinkReason(path); !reason.isEmpty())
        return fail(error, cannotWrite(path, reason));

    // QSaveFile writes a temporary file beside the target, gives it the target's
    // permissions, syncs it to disk on commit and then renames it over the target.
    QSaveFile file(path);
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        return fail(error, cannotWrite(path, file.errorString()));
    keepOwner(path, file.handle());
    errno = 0;
    if (file.write(data) != data.size() || !file.flush()) {
        const QString reason = failureReason(file, errno);
        file.cancelWriting();
        return fail(error, cannotWrite(path, reason));
    }
    errno = 0;
    if (!file.commit())
        return fail(error, cannotWrite(path, failureReason(file, errno)));
    syncFolder(file.fileName());
    return true;
}

} // namespace documentfile
