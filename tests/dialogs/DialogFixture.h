#pragma once

#include "MainWindowFixture.h"

#include <QApplication>
#include <QPointer>
#include <memory>

class ModelessDialog;
class RichTextBox;

// The main window fixture, for driving the dialogs the way the menu commands open them.
class DialogFixture {
public:
    frmEditor &frame() { return m_main.editor; }
    ScriptedPlatform &platform() { return m_main.platform; }
    // The active document's editor, or none.
    RichTextBox *editor() const { return m_main.activeEditor(); }
    void closeAllDocuments() { m_main.closeAllDocuments(); }

    // Runs the menu command and returns the dialog it opened.
    template <typename Dialog> Dialog *open(void (frmEditor::*command)())
    {
        (frame().*command)();
        return openDialog<Dialog>();
    }

    // The one open dialog of this kind, or none.
    template <typename Dialog> static Dialog *openDialog()
    {
        Dialog *found = nullptr;
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            auto *dialog = qobject_cast<Dialog *>(widget);
            if (dialog && dialog->isVisible()) {
                if (found)
                    return nullptr; // more than one
                found = dialog;
            }
        }
        return found;
    }

    // True once the dialog has been destroyed.
    static bool destroyed(const QPointer<QWidget> &dialog);

private:
    MainWindowFixture m_main;
};

// Sends a mouse move without buttons to the middle of the widget, or to the point given,
// through the application so that it reaches parents the way a real move does.
void moveMouseOver(QWidget *widget, QPoint at = QPoint(-1, -1));
