#pragma once

#include <QObject>
#include <QPointer>
#include <chrono>
#include <memory>
#include <optional>

class QTextDocument;
class QTimer;
class RecoveryStore;
class SnapshotTaker;
struct RecoveryRecord;
class frmModelo;

// Keeps a recovery copy of one document window: a few seconds after the last change, and
// at the latest half a minute after the first one while typing goes on, the changed
// document is taken, in slices short enough for typing to go on in between, and handed to
// the store to be written. When the window goes, so does its copy.
class RecoveryWatcher : public QObject {
    Q_OBJECT

public:
    static constexpr int quietMilliseconds = 2000;
    static constexpr int longestMilliseconds = 30000;
    static constexpr std::chrono::milliseconds sliceTime{4}; // well inside one frame

    RecoveryWatcher(frmModelo &document, RecoveryStore &store);
    ~RecoveryWatcher() override;

    // The watcher of a document window, if it has one.
    static RecoveryWatcher *of(const frmModelo &document);

    int slot() const { return m_slot; }
    bool hasChanges() const { return m_changed; }

    // The document was saved to a file: it holds nothing the file does not.
    void saved(const QString &path);
    // The window shows a copy this session took over from an ended run.
    void recovered(const RecoveryRecord &record);
    // Copies the document now if it changed since its last copy; a large one is taken over
    // the next few turns of the event loop.
    void copyNow();
    // Copies the document now, changed or not.
    void copyAfresh();

private:
    void editorTextChanged();
    void takeSlice();
    void stopTaking();
    RecoveryRecord record() const;

    frmModelo &m_document;
    RecoveryStore &m_store;
    int m_slot;
    QPointer<QTextDocument> m_watched;
    std::optional<QString> m_path; // from a save or a recovery; otherwise the opened file
    bool m_changed = false;
    bool m_hasCopy = false;
    QTimer *m_quiet;
    QTimer *m_longest;
    QTimer *m_slices;
    std::unique_ptr<SnapshotTaker> m_taker;
    QMetaObject::Connection m_following;
};
