#pragma once

#include <QByteArray>
#include <QString>

namespace plaintext {

// UTF-8 (with or without a byte-order mark); bytes that are not part of well-formed UTF-8
// are read as Windows-1252, so a file in either encoding, or one that mixes them, loses
// nothing.
QString decode(const QByteArray &data);
// UTF-8 without a byte-order mark, line ends as the platform's ("\n").
QByteArray encode(const QString &text);

// Windows-1252 for one byte: Latin-1 but for 0x80-0x9F.
QChar fromWindows1252(unsigned char byte);
QString decodeWindows1252(const QByteArray &data);

// The editor's text as plain text: paragraph and line separators become line ends,
// embedded objects (pictures) are left out.
QString fromDocumentText(QString text);

} // namespace plaintext
