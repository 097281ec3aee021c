#pragma once

#include "RichTextBox.h"
#include "ScriptedPlatform.h"
#include "frmEditor.h"
#include "frmModelo.h"
#include "rtf/Rtf.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextDocument>
#include <memory>

// A main window on scripted platform services, started as the program starts it
// (with "Document 1" open).
struct Session {
    Session() { editor.Form_Load(); }
    ScriptedPlatform platform;
    frmEditor editor{platform.services};

    RichTextBox *activeEditor() const
    {
        frmModelo *document = editor.activeDocument();
        return document ? document->rtbDocumento() : nullptr;
    }
    QString activeCaption() const
    {
        frmModelo *document = editor.activeDocument();
        return document ? document->Caption() : QString();
    }
};

inline QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Every name in a folder, hidden ones included: a leftover temporary file shows here.
inline QStringList folderEntries(const QString &folder)
{
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

inline bool runTool(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

// A small tmpfs mounted for the test's life: a disk that fills up. Needs the right to
// mount (root here); mounted() says whether it worked.
class ScratchDisk {
public:
    explicit ScratchDisk(const QString &size)
    {
        m_mounted =
            m_folder.isValid() &&
            runTool(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"),
                                              QStringLiteral("-o"), QStringLiteral("size=") + size,
                                              QStringLiteral("tinora-test"), m_folder.path()});
    }
    ~ScratchDisk()
    {
        if (m_mounted)
            runTool(QStringLiteral("umount"), {m_folder.path()});
    }
    ScratchDisk(const ScratchDisk &) = delete;
    ScratchDisk &operator=(const ScratchDisk &) = delete;

    bool mounted() const { return m_mounted; }
    QString path() const { return m_folder.path(); }

private:
    QTemporaryDir m_folder;
    bool m_mounted = false;
};

// Marks a file or folder immutable (chattr +i) for its life: not even root may change
// it. applied() is false where the file system or the rights do not allow it.
class Immutable {
public:
    explicit Immutable(const QString &path) : m_path(path)
    {
        m_applied = runTool(QStringLiteral("chattr"), {QStringLiteral("+i"), m_path});
    }
    ~Immutable()
    {
        if (m_applied)
            runTool(QStringLiteral("chattr"), {QStringLiteral("-i"), m_path});
    }
    Immutable(const Immutable &) = delete;
    Immutable &operator=(const Immutable &) = delete;

    bool applied() const { return m_applied; }

private:
    QString m_path;
    bool m_applied = false;
};

// The RTF reader and writer arrive separately; until then the tests that need them skip.
inline bool rtfReaderReady()
{
    QTextDocument document;
    return rtf::read(QByteArrayLiteral("{\\rtf1\\ansi x\\par}"), document).ok;
}

inline bool rtfWriterReady()
{
    QTextDocument document;
    document.setPlainText(QStringLiteral("x"));
    return rtf::isRtf(rtf::write(document));
}
