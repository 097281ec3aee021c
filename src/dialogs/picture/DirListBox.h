#pragma once

#include <QListWidget>

struct Drive;

// A folder list: the current folder's path from the root down, each folder one step deeper
// than the one above it, and below them the current folder's subfolders. Opening a folder
// (double-click, or Enter on the chosen entry) makes it the current folder; so does setting
// Path from code. Either way a new current folder raises Change.
class DirListBox : public QListWidget {
    Q_OBJECT

public:
    // Starts at the working folder.
    explicit DirListBox(QWidget *parent = nullptr);

    QString Path() const { return m_path; }
    // Shows the folder. False, leaving the list as it was, when it cannot be listed.
    bool setPath(const QString &path);
    // Shows the drive's current folder; false when the drive is not ready.
    bool setPath(const Drive &drive);

    // The full path an entry stands for.
    static QString entryPath(const QListWidgetItem *item);

signals:
    void Change();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void open(QListWidgetItem *item);
    bool fill(const QString &path);
    void addEntry(const QString &text, const QString &path, int depth, bool opened);

    QString m_path;
};
