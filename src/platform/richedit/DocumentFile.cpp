#include "DocumentFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace documentfile {

namespace {
void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}
} // namespace

bool read(const QString &path, QByteArray &data, QString *error)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists()) {
        setError(error, QStringLiteral("The file \"%1\" does not exist.").arg(path));
        return false;
    }
    if (info.isDir()) {
        setError(error, QStringLiteral("\"%1\" is a folder, not a file.").arg(path));
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        setError(
            error,
            QStringLiteral("The file \"%1\" cannot be read: %2.").arg(path, file.errorString()));
        return false;
    }
    if (file.size() > maxFileSize) {
        setError(error, QStringLiteral("The file \"%1\" is too large to open (%2 MB).")
                            .arg(path)
                            .arg(file.size() / (1024 * 1024)));
        return false;
    }
    data = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        setError(
            error,
            QStringLiteral("The file \"%1\" cannot be read: %2.").arg(path, file.errorString()));
        return false;
    }
    return true;
}

bool write(const QString &path, const QByteArray &data, QString *error)
{
    if (path.isEmpty()) {
        setError(error, QStringLiteral("No file name was given."));
        return false;
    }
    const QFileInfo target(path);
    if (target.isDir()) {
        setError(error, QStringLiteral("\"%1\" is a folder.").arg(path));
        return false;
    }
    QSaveFile file(path);
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly)) {
        setError(
            error,
            QStringLiteral("The file \"%1\" cannot be written: %2.").arg(path, file.errorString()));
        return false;
    }
    if (target.exists())
        file.setPermissions(QFile::permissions(path));
    if (file.write(data) != data.size() || !file.commit()) {
        setError(
            error,
            QStringLiteral("The file \"%1\" cannot be written: %2.").arg(path, file.errorString()));
        file.cancelWriting();
        return false;
    }
    return true;
}

} // namespace documentfile
