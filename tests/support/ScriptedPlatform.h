#pragma once

#include "Platform.h"

#include <QImage>
#include <QList>
#include <QQueue>
#include <QStringList>
#include <functional>
#include <initializer_list>

// Scripted stand-ins for the platform services: answers are queued in advance and
// every call is recorded, so a test can drive a command and check what it asked.

class ScriptedMessageBoxes : public MessageBoxes {
public:
    MessageAnswer show(const MessageBoxRequest &request) override;
    void queue(std::initializer_list<MessageAnswer> next)
    {
        for (MessageAnswer answer : next)
            answers.enqueue(answer);
    }

    QQueue<MessageAnswer> answers;    // empty: the default button's answer
    QList<MessageBoxRequest> shown;   // every box, in order
    std::function<void()> whileShown; // runs while a box is "open", if set
};

class ScriptedFileDialog : public FileDialogRunner {
public:
    FileDialogResult run(const FileDialogRequest &request) override;

    // Accept with this path and type position.
    void queueAccept(const QString &path, int filterIndex);
    // Cancel, leaving the type position as it was (or at the one given).
    void queueCancel(int filterIndex = 0);

    QQueue<FileDialogResult> results; // empty: cancel
    QList<FileDialogRequest> requests;
};

class ScriptedClock : public SystemClock {
public:
    QTime currentTime() const override { return time; }
    QDate currentDate() const override { return date; }
    QTime time{12, 0, 0};
    QDate date{2026, 12, 16};
};

class ScriptedSystemDate : public SystemDate {
public:
    void setDate(const QDate &date, const QDate &today, Done done) override;
    // Gives the answer held back by holdAnswers; false when none is pending.
    bool answer();

    bool accept = true;       // false: the system refuses
    bool holdAnswers = false; // true: answer only when the test calls answer()
    QList<QDate> requests;    // every date asked for, refused or not
    QList<QDate> todays;      // what the program took for today at each request
    std::function<void()> pending;
};

class ScriptedKeyLocks : public KeyLocks {
public:
    std::optional<bool> capsLock() const override { return caps; }
    std::optional<bool> numLock() const override { return num; }
    std::optional<bool> caps;
    std::optional<bool> num;
};

// Records what the picture dialog puts on the clipboard; the real clipboard is not touched.
class ScriptedPictureClipboard : public PictureClipboard {
public:
    void clear() override;
    void setPicture(const QImage &picture) override;
    QStringList calls;             // "clear" and "setPicture", in order
    QImage picture;                // what the clipboard holds now
    std::function<void()> whenSet; // runs when a picture is put on it, if set
};

// Records keystrokes instead of delivering them.
class ScriptedKeyStrokes : public KeyStrokes {
public:
    void queue(QKeyCombination key) override;
    QList<QKeyCombination> queued;
    std::function<void()> whenQueued; // runs when a keystroke is queued, if set
};

class ScriptedScreenFonts : public ScreenFonts {
public:
    QStringList fonts() const override { return list; }
    QStringList list{"Arial", "Courier New", "Times New Roman"};
};

class ScriptedColorDialog : public ColorDialogRunner {
public:
    std::optional<QColor> run(const QColor &current) override;
    QQueue<std::optional<QColor>> answers; // empty: closed without a choice
    QList<QColor> shownWith;               // the colour each showing started at
};

// All stand-ins together, ready to hand to the windows.
struct ScriptedPlatform {
    ScriptedPlatform();
    ScriptedMessageBoxes messageBoxes;
    ScriptedFileDialog fileDialog;
    ScriptedClock clock;
    ScriptedSystemDate systemDate;
    ScriptedKeyLocks keyLocks;
    ScriptedPictureClipboard pictureClipboard;
    ScriptedKeyStrokes keyStrokes;
    ScriptedScreenFonts screenFonts;
    ScriptedColorDialog colorDialog;
    int endProgramCalls = 0;
    Platform services;
};
