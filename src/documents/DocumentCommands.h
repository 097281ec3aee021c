#pragma once

#include <QStringList>

class EditorFrame;

// The File menu's document commands: New, Close, Open and Save.
class DocumentCommands {
public:
    explicit DocumentCommands(EditorFrame &frame) : m_frame(frame) {}

    void New();
    void Close();
    void Open();
    void Save();

    // Opens the file at path in a new document window, as Open does with the file chosen
    // in its dialog; the command line and files dropped on the frame come this way too.
    // Returns false, after Open's message, when the file cannot be read.
    bool OpenFile(const QString &path);
    // Opens each file in turn; the last one that opens is the active document.
    void OpenFiles(const QStringList &paths);

    qint16 intContadorDeDocumentos() const { return m_counter; }
    void setCounterForTesting(qint16 value) { m_counter = value; }

private:
    EditorFrame &m_frame;
    qint16 m_counter = 0; // raised by every New, never lowered
};
