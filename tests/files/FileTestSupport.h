#pragma once

#include <unistd.h>

#include "EditorTestSupport.h"
#include "MainWindowFixture.h"
#include "RichTextBox.h"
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
using Session = MainWindowFixture;

using testsupport::fileBytes;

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

// Makes a file or folder read-only for its life. As root a mode stops nothing, so there
// the immutable flag (chattr +i) does it. applied() is false where neither can be set.
class ReadOnly {
public:
    explicit ReadOnly(const QString &path) : m_path(path), m_permissions(QFile::permissions(path))
    {
        if (::geteuid() == 0) {
            m_immutable = runTool(QStringLiteral("chattr"), {QStringLiteral("+i"), m_path});
            m_applied = m_immutable;
        } else {
            const auto writable =
                QFile::WriteOwner | QFile::WriteUser | QFile::WriteGroup | QFile::WriteOther;
            m_applied = QFile::setPermissions(m_path, m_permissions & ~writable);
        }
    }
    ~ReadOnly()
    {
        if (m_immutable)
            runTool(QStringLiteral("chattr"), {QStringLiteral("-i"), m_path});
        else if (m_applied)
            QFile::setPermissions(m_path, m_permissions);
    }
    ReadOnly(const ReadOnly &) = delete;
    ReadOnly &operator=(const ReadOnly &) = delete;

    bool applied() const { return m_applied; }

private:
    QString m_path;
    QFile::Permissions m_permissions;
    bool m_immutable = false;
    bool m_applied = false;
};
