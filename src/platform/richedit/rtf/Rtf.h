#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <chrono>
#include <memory>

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

class Reader;

// Reads a file as read() does, in slices, for a large file shown while it is read. Each
// slice adds whole paragraphs (and whole tables) at the document's end; the document may
// be edited between slices. Undo is turned off and stays off: the reader's insertions are
// no steps to undo.
class SlicedRead {
public:
    // The data must be Rich Text Format (isRtf). Once no one else holds it, the memory of
    // what has been read is given back as reading goes on.
    SlicedRead(const QByteArray &data, QTextDocument &document);
    ~SlicedRead();

    // Reads on until about shown more characters are in the document, or the time end
    // has come (the epoch: no time limit). Returns true when more remains to be read.
    bool readSome(qint64 shown, std::chrono::steady_clock::time_point end = {});
    // Reads what remains and sets the document's properties as read() does.
    ReadResult finish();
    // How much of the data has been read, from 0 to 1.
    double fractionRead() const;

private:
    void releaseRead();

    QByteArray m_data;
    const char *m_released = nullptr; // the data before it has been given back
    QTextDocument &m_document;
    std::unique_ptr<Reader> m_reader;
    bool m_more = true;
};

// The whole document as Rich Text Format.
QByteArray write(const QTextDocument &document);

} // namespace rtf
