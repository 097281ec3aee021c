#pragma once

#include <QKeyCombination>

// Keystrokes made by the program as if they were typed: queued without waiting, and taken,
// once the events already waiting have been handled, by whatever holds the keyboard focus
// then.
class KeyStrokes {
public:
    virtual ~KeyStrokes() = default;
    // Queues a press and a release of the key with its modifiers.
    virtual void queue(QKeyCombination key) = 0;
};

// Delivers the keystroke to the application's focus widget. While the focus is passing from
// one window to another (no visible window holds it), the keystroke waits for it a little,
// as typed keys wait in the window system's queue; after that it is dropped with a warning.
class QtKeyStrokes : public KeyStrokes {
public:
    void queue(QKeyCombination key) override;
};
