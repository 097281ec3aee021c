#pragma once

#include <QByteArray>
#include <QString>

namespace plaintext {

// UTF-16 or UTF-32 when the data starts with their byte-order mark; otherwise UTF-8 (one
// leading byte-order mark dropped), where bytes that are not part of well-formed UTF-8
// are read as Windows-1252, so a file in either encoding, or one that mixes them, loses
// nothing. Control characters other than tab and line ends, which would break the
// document's structure, become U+FFFD.
QString decode(const QByteArray &data);

enum class LineEnds { Lf, CrLf };
// The line ends the text uses: those of its first line.
LineEnds lineEndsOf(const QString &text);
// UTF-8 without a byte-order mark, lines ended by "\n" or "\r\n".
QByteArray encode(const QString &text, LineEnds lineEnds = LineEnds::Lf);

// Data that starts with a UTF-8 byte-order mark, without it.
QByteArray withoutUtf8Bom(const QByteArray &data);

// Windows-1252 for one byte: Latin-1 but for 0x80-0x9F.
QChar fromWindows1252(unsigned char byte);
QString decodeWindows1252(const QByteArray &data);

// The editor's text as plain text: paragraph and line separators become line ends,
// embedded objects (pictures) are left out, and no-break spaces become spaces unless
// they are kept.
enum class NoBreakSpaces { Replace, Keep };
QString fromDocumentText(QString text, NoBreakSpaces noBreakSpaces = NoBreakSpaces::Replace);

} // namespace plaintext
