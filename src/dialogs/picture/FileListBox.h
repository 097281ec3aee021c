#pragma once

#include <QListWidget>

// A file list: the files of one folder whose names match the pattern, without case
// (hidden files are left out). Each new choice of a file, by mouse, keys or code, raises
// Click; refilling the list chooses none.
class FileListBox : public QListWidget {
    Q_OBJECT

public:
    explicit FileListBox(QWidget *parent = nullptr);

    QString Path() const { return m_path; }
    // Lists the folder's matching files. False, leaving the list empty, when it cannot be
    // listed.
    bool setPath(const QString &path);

    // Names separated by ";", each with the wildcards * and ?.
    QString Pattern() const { return m_pattern; }
    void setPattern(const QString &pattern);

    // The chosen file's name, or an empty text.
    QString FileName() const;
    // Chooses the listed file of that name; false when it is not listed.
    bool setFileName(const QString &name);

    // Lists the folder again.
    void Refresh();

signals:
    void Click();

private:
    QString m_path;
    QString m_pattern = QStringLiteral("*.*");
};
