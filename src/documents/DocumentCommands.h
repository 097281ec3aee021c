#pragma once

#include <QtGlobal>

class EditorFrame;

// The File menu's document commands: New, Close, Open and Save.
class DocumentCommands {
public:
    explicit DocumentCommands(EditorFrame &frame) : m_frame(frame) {}

    void New();
    void Close();
    void Open();
    void Save();

    qint16 intContadorDeDocumentos() const { return m_counter; }
    void setCounterForTesting(qint16 value) { m_counter = value; }

private:
    EditorFrame &m_frame;
    qint16 m_counter = 0; // raised by every New, never lowered
};
