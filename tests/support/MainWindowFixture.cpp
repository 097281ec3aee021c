/*
 * Builds a main window on scripted services the way the program starts, and takes it down so that
 * one test's windows and documents do not reach the next. The constructor puts a given lock-key
 * service into the platform's services before the editor receives them, through a static helper so
 * this can happen inside the member initializer. The destructor closes stray top-level windows,
 * deletes the documents without prompts and then runs the deferred deletions. The other helpers
 * read the active document, the captions, and named actions and menus.
 */
#include "MainWindowFixture.h"

#include "RichTextBox.h"
#include "frmModelo.h"

#include <QAction>
#include <QApplication>
#include <QMenu>

// Runs inside the editor's initializer; platform is declared before editor, so it is already built
// and the editor sees the replaced lock keys.
const Platform &MainWindowFixture::servicesWith(ScriptedPlatform &platform, KeyLocks *keyLocks)
{
    if (keyLocks)
        platform.services.keyLocks = keyLocks;
    return platform.services;
}

MainWindowFixture::MainWindowFixture(KeyLocks *keyLocks) : editor(servicesWith(platform, keyLocks))
{
    editor.Form_Load();
}

MainWindowFixture::~MainWindowFixture()
{
    // Dialogs, the about box and any other window the test left open.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        // The editor itself stays open until the fixture's members are destroyed.
        if (widget != &editor && widget->isVisible())
            widget->close();
    }
    closeAllDocuments();
    // Windows closed above may delete themselves later, so deferred deletions are run now, before
    // the next test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

RichTextBox *MainWindowFixture::activeEditor() const
{
    frmModelo *document = editor.activeDocument();
    return document ? document->rtbDocumento() : nullptr;
}

QString MainWindowFixture::activeCaption() const
{
    frmModelo *document = editor.activeDocument();
    return document ? document->Caption() : QString();
}

QStringList MainWindowFixture::captions() const
{
    QStringList result;
    for (frmModelo *document : editor.documents())
        result << document->Caption();
    return result;
}

void MainWindowFixture::closeAllDocuments()
{
    // Deleting the documents, rather than closing them, keeps any save prompt from reaching the
    // scripted message boxes.
    qDeleteAll(editor.documents());
}

QAction *MainWindowFixture::item(const char *name) const
{
    // Looks the child up by object name; the result is null when no child has that name.
    return editor.findChild<QAction *>(QString::fromUtf8(name));
}

QMenu *MainWindowFixture::menu(const char *name) const
{
    return editor.findChild<QMenu *>(QString::fromUtf8(name));
}
