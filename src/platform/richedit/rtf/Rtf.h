#pragma once

#include <QByteArray>
#include <QString>

class QTextDocument;

// Rich Text Format for the editor's documents.
namespace rtf {

// True when the content starts, after optional white space, with an RTF header "{\rtf".
bool isRtf(const QByteArray &data);

struct ReadResult {
    bool ok = false;
    QString error; // why nothing could be read, when !ok
};

// Replaces the document's content with what the data holds.
ReadResult read(const QByteArray &data, QTextDocument &document);

// The whole document as Rich Text Format.
QByteArray write(const QTextDocument &document);

} // namespace rtf
