#pragma once

#include "RecoveryWriter.h"

#include <QDateTime>
#include <QList>
#include <QLoggingCategory>
#include <QString>
#include <memory>

Q_DECLARE_LOGGING_CATEGORY(lcRecovery)

class DocumentSnapshot;

// What a recovery copy's record says about the document it holds.
struct RecoveryRecord {
    static constexpr int currentVersion = 1;

    QString caption;
    QString path; // the file the document came from or was saved to; empty for none
    QDateTime time;
    qint64 pid = 0;

    QByteArray toJson() const;
    // Empty when the data is a record this version can read; otherwise why not.
    static QString fromJson(const QByteArray &data, RecoveryRecord &record);
};

// A recovery copy left behind by a run of the program that has ended.
struct RecoveryLeftover {
    QString session;
    int slot = 0;
    QString copyPath;   // empty when the copy is missing
    QString recordPath; // empty when the record is missing
    RecoveryRecord record;
    QString problem; // empty when the copy can be recovered; otherwise why not
};

namespace recoveryfiles {
// The safe write of documents, for files that the user alone may read.
bool writePrivate(const QString &path, const QByteArray &data, QString *error);
// True when the data is one whole Rich Text Format group, as the writer makes it; a copy
// cut short by a full disk or a crash of the machine is not.
bool isCompleteRtf(const QByteArray &data);
} // namespace recoveryfiles

// The folder of recovery copies. Each run of the program holds a session there: a lock
// file kept locked while it runs (the system lets go of it when the process ends, however
// it ends) and, per document window, a slot with a copy and a record. Copies of sessions
// whose lock nobody holds any more are the leftovers a new run offers.
class RecoveryStore {
public:
    // The folder under the user's state directory ($XDG_STATE_HOME/tinora/recovery).
    static QString defaultFolder();

    explicit RecoveryStore(const QString &folder);
    ~RecoveryStore(); // finishes queued writes and removals, then ends the session

    // False when the folder cannot be made or locked; nothing is copied then.
    bool isOpen() const { return m_lockDescriptor >= 0; }
    QString folder() const { return m_folder; }
    QString session() const { return m_session; }

    int newSlot() { return ++m_lastSlot; }
    RecoveryWriter::Files files(int slot) const { return filesOf(m_session, slot); }

    // Queued for the writer thread: the copy and its record, the record alone, removal.
    void save(int slot, DocumentSnapshot content, const RecoveryRecord &record);
    void saveRecord(int slot, const RecoveryRecord &record);
    void remove(int slot);
    void flush() { m_writer.flush(); }

    // Takes over the sessions of runs that have ended, so no other run takes them, and
    // lists their copies. Broken ones come with their problem.
    QList<RecoveryLeftover> claimLeftovers();
    // Moves a leftover's files into a slot of this session.
    bool adopt(const RecoveryLeftover &leftover, int slot);
    void discard(const RecoveryLeftover &leftover);
    // Gives the claimed sessions back; whatever is left of them stays for a later run.
    void releaseLeftovers();

private:
    struct Claim {
        QString session;
        int descriptor;
    };

    RecoveryWriter::Files filesOf(const QString &session, int slot) const;
    QString lockPath(const QString &session) const;
    bool openSession();
    void checkLeftover(RecoveryLeftover &leftover) const;
    void removeIfEmpty(const Claim &claim);

    QString m_folder;
    QString m_session;
    int m_lockDescriptor = -1;
    int m_lastSlot = 0;
    QList<Claim> m_claims;
    RecoveryWriter m_writer;
};
