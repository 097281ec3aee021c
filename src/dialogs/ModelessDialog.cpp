#include "ModelessDialog.h"

#include "DialogControls.h"
#include "EditorFrame.h"
#include "Units.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QMouseEvent>

ModelessDialog::ModelessDialog(EditorFrame &frame, const char *name, const QString &caption,
                               Place place)
    : QDialog(frame.frameWindow(), Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint |
                                       Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                       Qt::WindowCloseButtonHint),
      m_frame(frame), m_place(place)
{
    // Blocks the main window without drawing it disabled; other windows (the about box)
    // still take input.
    setWindowModality(Qt::WindowModal);
    setObjectName(QString::fromUtf8(name));
    setWindowTitle(caption);
    setAttribute(Qt::WA_DeleteOnClose);
    // The program ends with the main window, not with a dialog.
    setAttribute(Qt::WA_QuitOnClose, false);
    setSizeGripEnabled(false);
    setMouseTracking(true);
    setFixedSize(units::twipsRect(0, 0, place.width, place.height).size());
}

void ModelessDialog::loadAndShow()
{
    Form_Load();
    dialogcontrols::fitTexts(this);
    // A top-level window's position is that of its outer frame.
    if (!m_place.placedBySystem)
        move(units::twipsRect(m_place.left, m_place.top, 0, 0).topLeft());
    show();
    raise();
    activateWindow();
    m_frame.setFrameEnabled(false);
}

ModelessDialog *ModelessDialog::findOpen(const std::function<bool(QWidget *)> &isKind)
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *dialog = qobject_cast<ModelessDialog *>(widget);
        if (dialog && !dialog->m_unloaded && isKind(dialog))
            return dialog;
    }
    return nullptr;
}

void ModelessDialog::Form_MouseMove()
{
    m_frame.setStatusMessage(QStringLiteral("Status"));
}

void ModelessDialog::onMouseMove(QWidget *control, std::function<void()> handler)
{
    control->setMouseTracking(true);
    control->installEventFilter(this);
    m_mouseMoveHandlers.insert(control, std::move(handler));
}

// Esc clicks the cancel button; any other way of dismissing the dialog unloads it.
void ModelessDialog::reject()
{
    if (m_cancelButton)
        m_cancelButton->click();
    else
        close();
}

void ModelessDialog::closeEvent(QCloseEvent *event)
{
    if (!m_unloaded)
        Form_Unload();
    event->accept();
}

void ModelessDialog::Form_Unload()
{
    m_unloaded = true;
    m_frame.setFrameEnabled(true);
}

namespace {
// True when the mouse is over the widget's own surface rather than over one of its children
// (a move that a child did not take is passed on to its parent).
bool overOwnSurface(const QWidget *widget, const QMouseEvent *event)
{
    return widget->childAt(event->position().toPoint()) == nullptr;
}
} // namespace

void ModelessDialog::mouseMoveEvent(QMouseEvent *event)
{
    if (overOwnSurface(this, event))
        Form_MouseMove();
    QDialog::mouseMoveEvent(event);
}

bool ModelessDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseMove) {
        const auto handler = m_mouseMoveHandlers.constFind(watched);
        if (handler != m_mouseMoveHandlers.cend() &&
            overOwnSurface(static_cast<QWidget *>(watched), static_cast<QMouseEvent *>(event)))
            (*handler)();
    }
    return QDialog::eventFilter(watched, event);
}
