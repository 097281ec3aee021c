#pragma once

#include "ScriptedPlatform.h"
#include "frmEditor.h"

#include <QStringList>

class QAction;
class QMenu;
class RichTextBox;
class frmModelo;

// A main window on scripted platform services, started as the program starts it (with
// "Document 1" open). On destruction the windows it left open close without prompts.
struct MainWindowFixture {
    // keyLocks, when given, replaces the scripted lock keys (a real X server's, say).
    explicit MainWindowFixture(KeyLocks *keyLocks = nullptr);
    ~MainWindowFixture();
    MainWindowFixture(const MainWindowFixture &) = delete;
    MainWindowFixture &operator=(const MainWindowFixture &) = delete;

    ScriptedPlatform platform;
    frmEditor editor;

    frmModelo *activeDocument() const { return editor.activeDocument(); }
    // The active document's editor and caption; none or empty without a document.
    RichTextBox *activeEditor() const;
    QString activeCaption() const;
    // The captions of the open documents, oldest first.
    QStringList captions() const;
    // Closes every document at once, without the close prompt.
    void closeAllDocuments();

    QAction *item(const char *name) const;
    QMenu *menu(const char *name) const;

private:
    static const Platform &servicesWith(ScriptedPlatform &platform, KeyLocks *keyLocks);
};
