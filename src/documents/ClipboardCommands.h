#pragma once

class EditorFrame;

// Cut, Copy and Paste of the Edit menu: plain text between the active document's
// selection and the system clipboard. Nothing happens with no document open.
class ClipboardCommands {
public:
    explicit ClipboardCommands(EditorFrame &frame) : m_frame(frame) {}

    void Cut();
    void Copy();
    void Paste();

private:
    EditorFrame &m_frame;
};
