/*
 * Shows one editor in an MDI sub-window and fits it to the client area whenever that area is
 * resized. Closing asks whether to save through the frame's message box and save dialog. A failed
 * or cancelled save keeps the window open. An accepted close deletes the window together with its
 * child objects.
 */
#include "frmModelo.h"

#include "CommonDialog.h"
#include "EditorFrame.h"
#include "Platform.h"
#include "RichTextBox.h"
#include "Units.h"

#include <QCloseEvent>
#include <QEvent>
#include <QMdiArea>

namespace {
// Description and pattern pairs; the trailing separator leaves one unpaired empty part. Position 1
// is saved as rich text and every other position as plain text.
const QString closePromptFilter =
    QStringLiteral("Rich Text Format (*.rtf)|*.rtf|Text Files (*.txt)|*.txt|Batch Files "
                   "(*.bat)|*.bat|INI Files (*.ini)|*.ini|");
} // namespace

namespace {
// The window's client area: restored, it has its design size.
class ClientArea : public QWidget {
public:
    QSize sizeHint() const override
    {
        return QSize(units::twipsToPixelsXRounded(frmModelo::restoredWidthTwips),
                     units::twipsToPixelsYRounded(frmModelo::restoredHeightTwips));
    }
};
} // namespace

frmModelo::frmModelo(EditorFrame &frame, QWidget *parent)
    : QMdiSubWindow(parent), m_frame(frame), m_client(new ClientArea),
      m_editor(new RichTextBox(m_client))
{
    setObjectName(QStringLiteral("frmModelo"));
    // Deleting the window also deletes children such as its RecoveryWatcher, whose destructor
    // removes the document's recovery copy.
    setAttribute(Qt::WA_DeleteOnClose);
    setWidget(m_client);
    // Resizes of the client area, not of the sub-window frame, drive Form_Resize.
    m_client->installEventFilter(this);
    m_editor->move(0, 0);
    m_client->resize(m_client->sizeHint());

    connect(m_editor, &RichTextBox::KeyDown, this, &frmModelo::rtbDocumento_KeyDown);
    connect(m_editor, &RichTextBox::MouseDown, this, &frmModelo::rtbDocumento_MouseDown);
    Form_Load();
}

void frmModelo::Show()
{
    // Restoring the window later gives the client area its design size.
    ensurePolished();
    // The design size must be set before maximizing, so that restoring the window returns to it.
    resize(sizeHint());
    showMaximized();
}

void frmModelo::SetFocus()
{
    // mdiArea is asked for only when the window has a parent.
    if (parentWidget())
        if (auto *area = mdiArea())
            area->setActiveSubWindow(this);
    m_editor->setFocus(Qt::OtherFocusReason);
}

void frmModelo::Form_Load()
{
    // The editor's own right-click menu (cut, copy, paste, select all) stays on.
    m_editor->setContextMenuPolicy(Qt::DefaultContextMenu);
    m_editor->setRightMargin(rightMarginTwips);
    Form_Resize();
}

void frmModelo::Form_Resize()
{
    // A window too small for a positive size (a minimized one) leaves the editor as it was.
    const double width = units::pixelsToTwipsX(m_client->width()) - editorMarginTwips;
    const double height = units::pixelsToTwipsY(m_client->height()) - editorMarginTwips;
    if (isMinimized())
        return;
    if (width > 0)
        m_editor->setWidthTwips(width);
    if (height > 0)
        m_editor->setHeightTwips(height);
}

bool frmModelo::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_client && event->type() == QEvent::Resize)
        Form_Resize();
    return QMdiSubWindow::eventFilter(watched, event);
}

void frmModelo::closeEvent(QCloseEvent *event)
{
    bool cancel = false;
    // Form_Unload sets cancel when the user cancels or the save fails.
    Form_Unload(cancel);
    if (cancel) {
        event->ignore();
        return;
    }
    // Only reached once the close is accepted.
    m_editor->stopLoading(); // the window goes: what is not read yet is not wanted
    QMdiSubWindow::closeEvent(event);
}

void frmModelo::Form_Unload(bool &cancel)
{
    MessageBoxRequest prompt;
    prompt.text = QStringLiteral("Want to save ") + Caption();
    prompt.title = QStringLiteral("Save?");
    prompt.buttons = MessageButtons::YesNoCancel;
    prompt.icon = MessageIcon::Question;
    prompt.defaultButton = 0;

    // No closes without saving, Yes closes only after a successful save, and any other answer
    // cancels.
    switch (m_frame.platform().messageBoxes->show(prompt)) {
    case MessageAnswer::No:
        return;
    case MessageAnswer::Yes:
        // A save that fails keeps the window open, so the document is never lost.
        cancel = !saveFromClosePrompt();
        return;
    default:
        cancel = true;
        return;
    }
}

bool frmModelo::saveFromClosePrompt()
{
    CommonDialog &dialog = m_frame.cmmArquivo();
    dialog.DialogTitle = QStringLiteral("Save");
    dialog.Filter = closePromptFilter;
    dialog.ShowSave();

    bool saved = false;
    // CommonDialog empties FileName when the dialog is not accepted, so a cancelled dialog counts
    // as a failed save.
    if (!dialog.FileName.isEmpty()) {
        const auto type = dialog.FilterIndex == 1 ? RichTextBox::FileType::RichText
                                                  : RichTextBox::FileType::PlainText;
        saved = m_editor->SaveFile(dialog.FileName, type);
    }
    // The message also appears when the user cancelled the dialog.
    if (!saved) {
        MessageBoxRequest failure;
        failure.text = QStringLiteral("Unable to save file.\rVerify Disk Space or if exists "
                                      "document to save.");
        failure.buttons = MessageButtons::Ok;
        m_frame.platform().messageBoxes->show(failure);
    }
    return saved;
}

void frmModelo::rtbDocumento_KeyDown()
{
    // A key or mouse press in the editor makes the frame follow the font size of the selection.
    m_frame.followSelectionFontSize();
}

void frmModelo::rtbDocumento_MouseDown()
{
    m_frame.followSelectionFontSize();
}
