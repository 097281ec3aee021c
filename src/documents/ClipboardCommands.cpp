/*
 * Moves plain text between the active document's selection and the system clipboard. putText
 * empties the clipboard before it sets the text, and each command does nothing while no document
 * is active.
 */
#include "ClipboardCommands.h"

#include "EditorFrame.h"
#include "RichTextBox.h"
#include "frmModelo.h"

#include <QClipboard>
#include <QGuiApplication>

namespace {
void putText(const QString &text)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(text);
}
} // namespace

void ClipboardCommands::Cut()
{
    if (frmModelo *document = m_frame.activeDocument()) {
        putText(document->rtbDocumento()->SelText());
        // Cut puts the text on the clipboard first and only then replaces the selection with an
        // empty text.
        document->rtbDocumento()->setSelText(QString());
    }
}

void ClipboardCommands::Copy()
{
    if (frmModelo *document = m_frame.activeDocument())
        putText(document->rtbDocumento()->SelText());
}

void ClipboardCommands::Paste()
{
    if (frmModelo *document = m_frame.activeDocument())
        document->rtbDocumento()->setSelText(QGuiApplication::clipboard()->text());
}
