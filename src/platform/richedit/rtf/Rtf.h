#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class QTextDocument;

// Rich Text Format for the editor's documents.
namespace rtf {

// True when the content starts, after optional white space, with an RTF header "{\rtf".
bool isRtf(const QByteArray &data);

struct ReadResult {
    bool ok = false;
    QString error;        // why nothing could be read, when !ok
    QStringList warnings; // what was read only in part or left out, when ok
};

// The name of the document's property that holds the RTF groups kept as they were read
// (headers, footers, document information, as a QByteArrayList); write() writes them back.
constexpr char keptGroupsProperty[] = "rtfKeptGroups";
// The name of the document's property that holds the file's font and colour tables
// (rtf::KeptTables) which the kept groups' and footnotes' numbers refer to.
constexpr char keptTablesProperty[] = "rtfKeptTables";
// The character format property of a footnote's number in the text: the note's RTF group.
constexpr int footnoteProperty = 0x100000 + 1; // QTextFormat::UserProperty + 1

// The text of the document's footnotes, in order, each as "[n] text" on a line of its own.
QStringList footnotes(const QTextDocument &document);

// Replaces the document's content with what the data holds. What had to be left out is
// in the result's warnings and logged in the category "tinora.rtf".
ReadResult read(const QByteArray &data, QTextDocument &document);

// The whole document as Rich Text Format.
QByteArray write(const QTextDocument &document);

} // namespace rtf
