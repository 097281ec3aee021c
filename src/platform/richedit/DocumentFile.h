#pragma once

#include <QByteArray>
#include <QString>

// Reading and writing whole document files, with failures as readable messages.
namespace documentfile {

// Files larger than this are refused rather than read into memory.
constexpr qint64 maxFileSize = qint64(1) << 30;

bool read(const QString &path, QByteArray &data, QString *error = nullptr);

// Writes to a temporary file in the same folder, flushes it to disk and renames it over
// the target, so a failed write leaves any existing file untouched. An existing file's
// permissions are kept.
bool write(const QString &path, const QByteArray &data, QString *error = nullptr);

} // namespace documentfile
