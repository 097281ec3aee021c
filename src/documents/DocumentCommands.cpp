/*
 * Carries out New, Open, Close and Save for the frame's documents, reporting progress in the
 * status line and problems through the platform's message boxes. New numbers each untitled window
 * with a session counter. Open asks the shared file dialog for a name and hands it to OpenFile,
 * which other callers use too and which keeps a window only when the file reads. Save writes the
 * active document as rich text or plain text, by the filter the user picked.
 */
#include "DocumentCommands.h"

#include "CommonDialog.h"
#include "EditorFrame.h"
#include "Platform.h"
#include "RecoveryWatcher.h"
#include "RichTextBox.h"
#include "frmModelo.h"

#include <limits>

namespace {
// Entries are label|pattern pairs; the dialog reports the chosen pair's position in FilterIndex.
const QString openFilter = QStringLiteral(
    "Active Server Pages (*.asp)|*.asp|Rich Text format(*.rtf)|*.rtf|Text format "
    "(*.txt)|*.txt|Batch files (*.bat)|*.bat|Init files (*.ini)|*.ini|All files (*.*)|*.*|");
const QString saveFilter = QStringLiteral(
    "Active Server Pages (*.asp)|*.asp|Rich Text Format (*.rtf)|*.rtf|Text (*.txt)|*.txt|Batch "
    "files (*.bat)|*.bat|Ini files (*.ini)|*.ini|");
// Positions count from one: rich text is the second pair of saveFilter.
constexpr int saveRichTextPosition = 2;

void showMessage(EditorFrame &frame, const QString &text, const QString &title, MessageIcon icon)
{
    MessageBoxRequest request;
    request.text = text;
    request.title = title;
    request.icon = icon;
    frame.platform().messageBoxes->show(request);
}
} // namespace

void DocumentCommands::New()
{
    m_frame.setStatusMessage(QStringLiteral("Making a template of the document..."));
    // m_counter is a qint16, so at 32767 one more ++ would overflow; New stops there instead.
    if (m_counter == std::numeric_limits<qint16>::max()) {
        // Document numbers are never reused; past the last one no new number exists.
        showMessage(m_frame,
                    QStringLiteral("No more documents can be numbered in this session. Open a "
                                   "file, or start Tinora again for new documents."),
                    QString(), MessageIcon::Information);
        m_frame.setStatusMessage(QStringLiteral("Document not created"));
        return;
    }
    ++m_counter;
    frmModelo *document = m_frame.createDocument();
    document->setCaption(QStringLiteral("Document %1").arg(m_counter));
    document->Show();
    document->SetFocus();
    m_frame.setStatusMessage(QStringLiteral("Document created"));
}

void DocumentCommands::Close()
{
    if (frmModelo *document = m_frame.activeDocument())
        document->close();
}

void DocumentCommands::Open()
{
    m_frame.setStatusMessage(QStringLiteral("Wait to open file..."));
    CommonDialog &dialog = m_frame.cmmArquivo();
    dialog.DialogTitle = QStringLiteral("Open");
    dialog.InitDir = QString();
    dialog.Filter = openFilter;
    dialog.ShowOpen();
    // An empty name means the dialog gave no file, as when it is cancelled.
    if (dialog.FileName.isEmpty()) {
        m_frame.setStatusMessage(QStringLiteral("Unable to open the file"));
        return;
    }

    // The name is cleared only on success, so after a failure the dialog still holds the file just
    // tried.
    if (OpenFile(dialog.FileName))
        dialog.FileName = QString();
}

bool DocumentCommands::OpenFile(const QString &path)
{
    m_frame.setStatusMessage(QStringLiteral("Wait to open file..."));
    frmModelo *document = m_frame.createDocument();
    QString error;
    // The window is made before the file is read, and the reader's message lands in error for the
    // warning below.
    if (!document->rtbDocumento()->setFileName(path, &error)) {
        // The half-made window goes without its close prompt: it never held a document.
        document->setAttribute(Qt::WA_DeleteOnClose, false);
        delete document;
        m_frame.setStatusMessage(QStringLiteral("Unable to open the file"));
        showMessage(m_frame, error, QStringLiteral("Open"), MessageIcon::Warning);
        return false;
    }
    document->setCaption(document->rtbDocumento()->FileName());
    document->Show();
    document->SetFocus();
    m_frame.setStatusMessage(QStringLiteral("File is open"));
    // A large file tells what it could not show once all of it has been read.
    RichTextBox *editor = document->rtbDocumento();
    // showNotice runs either at once or when loadFinished fires; a document no longer visible by
    // then gets no message.
    const auto showNotice = [this, editor, document] {
        if (!document->isVisible()) // closed meanwhile
            return;
        if (const QString notice = editor->LoadNotice(); !notice.isEmpty())
            showMessage(m_frame, notice, QStringLiteral("Open"), MessageIcon::Information);
    };
    // SingleShotConnection drops the connection after the first loadFinished, so the notice shows
    // at most once; editor as the context object ends the connection with the editor.
    if (editor->isLoading())
        QObject::connect(editor, &RichTextBox::loadFinished, editor, showNotice,
                         Qt::SingleShotConnection);
    else
        showNotice();
    return true;
}

void DocumentCommands::OpenFiles(const QStringList &paths)
{
    for (const QString &path : paths)
        OpenFile(path);
}

void DocumentCommands::Save()
{
    frmModelo *document = m_frame.activeDocument();
    // Save does nothing, not even ask for a name, without an active document.
    if (!document)
        return;
    m_frame.setStatusMessage(QStringLiteral("Wait, saving file..."));
    CommonDialog &dialog = m_frame.cmmArquivo();
    dialog.DialogTitle = QStringLiteral("Save");
    dialog.Filter = saveFilter;
    dialog.ShowSave();
    if (dialog.FileName.isEmpty())
        return;

    // Any other filter position saves plain text.
    const bool richText = dialog.FilterIndex == saveRichTextPosition;
    const auto type = richText ? RichTextBox::FileType::RichText : RichTextBox::FileType::PlainText;
    if (!document->rtbDocumento()->SaveFile(dialog.FileName, type)) {
        showMessage(m_frame,
                    QStringLiteral("Verify free space on disk and if file to save exists."),
                    QStringLiteral("Error while saving file"), MessageIcon::Critical);
        return;
    }
    // The caption and the watcher change only after the file is written.
    document->setCaption(dialog.FileName);
    // A watcher, when the document has one, is told the new file name.
    if (RecoveryWatcher *watcher = RecoveryWatcher::of(*document))
        watcher->saved(dialog.FileName);
    m_frame.setStatusMessage(richText ? QStringLiteral("File Save in Rich Text Format")
                                      : QStringLiteral("File Save in Text Format"));
    dialog.FileName = QString();
}
