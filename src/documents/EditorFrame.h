#pragma once

#include <QString>

class CommonDialog;
class frmModelo;
class QWidget;
struct Platform;

// What documents and dialogs need of the main window: the active document, the status
// message, the shared file dialog, and the frame's own enabled state. The main window
// implements it; nothing below the main window knows its class.

class EditorFrame {
public:
    virtual ~EditorFrame() = default;

    // The main window's active child window, or none.
    virtual frmModelo *activeDocument() const = 0;
    // Creates a document window in the frame; the caller sets its caption and shows it.
    virtual frmModelo *createDocument() = 0;

    virtual void setStatusMessage(const QString &text) = 0;
    virtual QString statusMessage() const = 0;

    virtual CommonDialog &cmmArquivo() = 0;
    virtual const Platform &platform() const = 0;

    // The frame's own window, which the dialogs block while they are open.
    virtual QWidget *frameWindow() = 0;
    // False while a dialog is open: the frame then takes no input (the dialog blocks it) but
    // is drawn as usual. Enabling gives the focus back to the active document.
    virtual void setFrameEnabled(bool enabled) = 0;

    // The toolbar's size box: keyed and clicked in a document, it follows the selection.
    virtual void followSelectionFontSize() = 0;
    virtual void setFontSizeText(const QString &text) = 0;
};
