#pragma once

#include <QString>
#include <QStringList>

// What the toolkit's file dialog is asked to show and what it answered.
struct FileDialogRequest {
    enum class Mode { Open, Save };
    Mode mode = Mode::Open;
    QString title;
    QStringList filters; // "description (pattern)", in the list's order
    QString initialDir;  // empty: the toolkit chooses
    QString fileName;    // offered in the name field
    int filterIndex = 1; // 1-based position preselected
};

struct FileDialogResult {
    bool accepted = false;
    QString fileName;    // the full path chosen
    int filterIndex = 1; // 1-based position of the type selected when the dialog closed
};

class FileDialogRunner {
public:
    virtual ~FileDialogRunner() = default;
    virtual FileDialogResult run(const FileDialogRequest &request) = 0;
};

// The toolkit's own (non-native) file dialog: no overwrite confirmation, no existence
// check, no default extension, and the name typed is never rewritten by a change of type.
// A type position beyond the list shows its last type and is returned unchanged when the
// user leaves the type as shown.
class QtFileDialogRunner : public FileDialogRunner {
public:
    FileDialogResult run(const FileDialogRequest &request) override;
};

// The shared file dialog `cmmArquivo`: a set of properties that persist between uses.
// Title and filter are set before each use; the file name and the type position stay
// from one use to the next until the program changes them.
class CommonDialog {
public:
    explicit CommonDialog(FileDialogRunner &runner) : m_runner(runner) {}

    QString DialogTitle;
    QString Filter; // "description|pattern|description|pattern|"
    QString InitDir;
    QString FileName;
    int FilterIndex = 1; // kept between uses, never set by the program

    void ShowOpen() { show(FileDialogRequest::Mode::Open); }
    void ShowSave() { show(FileDialogRequest::Mode::Save); }

    // The filter list as the toolkit shows it: one "description (pattern)" entry per type.
    static QStringList filterList(const QString &filter);

private:
    void show(FileDialogRequest::Mode mode);
    FileDialogRunner &m_runner;
};
