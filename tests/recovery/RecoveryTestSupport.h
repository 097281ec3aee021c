#pragma once

#include "DocumentRecovery.h"
#include "DocumentSnapshot.h"
#include "RecoveryStore.h"
#include "RichTextBox.h"
#include "ScriptedPlatform.h"
#include "frmEditor.h"
#include "frmModelo.h"
#include "rtf/Rtf.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <initializer_list>

// Helpers the recovery tests share: a private state folder, a main window with recovery
// copies, and leftovers as an ended run leaves them.
namespace recoverytest {

// Points the user's state folder at a fresh temporary folder for as long as it lives.
class PrivateStateHome {
public:
    PrivateStateHome() : m_old(qgetenv("XDG_STATE_HOME"))
    {
        qputenv("XDG_STATE_HOME", QFile::encodeName(m_dir.path()));
    }
    ~PrivateStateHome() { qputenv("XDG_STATE_HOME", m_old); }
    QString recoveryFolder() const { return m_dir.filePath(QStringLiteral("tinora/recovery")); }

private:
    QTemporaryDir m_dir;
    QByteArray m_old;
};

// The main window as the program starts it, with scripted answers for its message boxes.
struct Frame {
    explicit Frame(std::initializer_list<MessageAnswer> answers = {})
    {
        platform.messageBoxes.queue(answers);
        editor.setRecovery(&recovery);
        editor.Form_Load();
    }
    frmModelo *active() const { return editor.activeDocument(); }
    frmModelo *document(const QString &caption) const
    {
        for (frmModelo *document : editor.documents()) {
            if (document->Caption() == caption)
                return document;
        }
        return nullptr;
    }

    ScriptedPlatform platform;
    DocumentRecovery recovery;
    frmEditor editor{platform.services};
};

// Files in the recovery folder, lock files aside.
inline QStringList copies(const QString &folder, const QString &pattern = QStringLiteral("*"))
{
    QStringList names = QDir(folder).entryList({pattern}, QDir::Files | QDir::Hidden);
    names.removeIf([](const QString &name) { return name.endsWith(QLatin1String(".lock")); });
    return names;
}

// The editor's own default font.
inline QFont editorFont()
{
    return RichTextBox().document()->defaultFont();
}

// Two paragraphs: plain text, then a bold red word and an italic one.
inline void fillSample(QTextDocument &document, const QString &text)
{
    document.setDefaultFont(editorFont());
    QTextCursor cursor(&document);
    cursor.insertText(text);
    cursor.insertBlock();
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    bold.setForeground(QColor(200, 0, 0));
    cursor.insertText(QStringLiteral("bold"), bold);
    QTextCharFormat italic;
    italic.setFontItalic(true);
    italic.setFontPointSize(14);
    cursor.insertText(QStringLiteral(" italic"), italic);
}

// Leaves copies of the given documents as a run that ended without closing them would.
inline void leaveCopies(const QString &folder,
                        std::initializer_list<std::pair<QString, const QTextDocument *>> documents)
{
    RecoveryStore store(folder);
    QVERIFY(store.isOpen());
    for (const auto &[caption, document] : documents) {
        RecoveryRecord record;
        record.caption = caption;
        if (caption.startsWith(QLatin1Char('/')))
            record.path = caption; // a document opened from a file is captioned with its path
        record.time = QDateTime::currentDateTimeUtc();
        record.pid = 1;
        store.save(store.newSlot(), DocumentSnapshot(*document), record);
    }
}

inline QByteArray rtfOf(const QTextDocument &document)
{
    return rtf::write(document);
}

} // namespace recoverytest
