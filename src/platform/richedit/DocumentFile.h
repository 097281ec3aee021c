#pragma once

#include <QByteArray>
#include <QString>

// Reading and writing whole document files, with failures as readable messages.
namespace documentfile {

// Files larger than this are refused rather than read into memory.
constexpr qint64 maxFileSize = qint64(1) << 30;

// Reads a regular file (or a link to one). Folders, pipes and devices are refused, so a
// pick in the file dialog can never block the program or read without end.
bool read(const QString &path, QByteArray &data, QString *error = nullptr);

// Writes to a temporary file in the same folder, flushes it to disk and renames it over
// the target, so a failed write leaves any existing file untouched. An existing file's
// permissions are kept; a link is followed and its target replaced. Anything at the path
// that is not a regular file (a folder, a pipe, a device) is refused, never replaced.
bool write(const QString &path, const QByteArray &data, QString *error = nullptr);

} // namespace documentfile
