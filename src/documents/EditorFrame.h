#pragma once

#include <QString>

class CommonDialog;
class frmModelo;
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

    // Disabled while a dialog is open; enabling gives the focus back to the active document.
    virtual void setFrameEnabled(bool enabled) = 0;

    // The toolbar's size box: keyed and clicked in a document, it follows the selection.
    virtual void followSelectionFontSize() = 0;
    virtual void setFontSizeText(const QString &text) = 0;
};
