#pragma once

#include <QDialog>
#include <QHash>
#include <functional>

class EditorFrame;
class QAbstractButton;
class QMouseEvent;

// The way every dialog of the main window opens and closes. Opening loads the dialog (its
// load step runs first), shows it as a window of its own at its fixed place on the screen,
// and disables the main window: the dialog is modal to the main window, which then takes no
// input (not even a close request from the window manager) but keeps its look, its status
// bar and its clock. Unloading, however it happens (a button, Esc, the close box), enables
// the main window again (which gives the focus to the active document) and destroys the
// dialog, so the next opening starts from the dialog's first contents.
class ModelessDialog : public QDialog {
    Q_OBJECT

public:
    // Opens a new dialog of this kind, or brings forward the one already open.
    template <typename Dialog> static Dialog *open(EditorFrame &frame);

    // Closes the dialog, which unloads it.
    void Unload() { close(); }

protected:
    struct Place {
        int left, top, width, height; // twips; width and height are the client area's
        bool placedBySystem = false;  // left and top unused: the window system places it
    };

    ModelessDialog(EditorFrame &frame, const char *name, const QString &caption, Place place);

    EditorFrame &frame() const { return m_frame; }

    virtual void Form_Load() {}
    // The mouse moved over the dialog's bare surface.
    virtual void Form_MouseMove();

    // The button that Esc clicks; without one, Esc unloads the dialog.
    void setCancelButton(QAbstractButton *button) { m_cancelButton = button; }
    // Runs handler when the mouse moves over control itself (not over one of its children).
    void onMouseMove(QWidget *control, std::function<void()> handler);

    void reject() override;
    void closeEvent(QCloseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Runs the load step, shows the dialog at its place and disables the main window.
    void loadAndShow();
    // Every dialog unloads alike: the main window is enabled and the document has the focus.
    void Form_Unload();
    static ModelessDialog *findOpen(const std::function<bool(QWidget *)> &isKind);

    EditorFrame &m_frame;
    Place m_place;
    QAbstractButton *m_cancelButton = nullptr;
    bool m_unloaded = false;
    QHash<QObject *, std::function<void()>> m_mouseMoveHandlers;
};

template <typename Dialog> Dialog *ModelessDialog::open(EditorFrame &frame)
{
    ModelessDialog *already =
        findOpen([](QWidget *widget) { return qobject_cast<Dialog *>(widget) != nullptr; });
    if (already) {
        already->raise();
        already->activateWindow();
        return static_cast<Dialog *>(already);
    }
    auto *dialog = new Dialog(frame);
    static_cast<ModelessDialog *>(dialog)->loadAndShow();
    return dialog;
}
