#pragma once

#include "DocumentSnapshot.h"

#include <QByteArray>
#include <QString>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

// Writes and removes recovery copies on a thread of its own, one job after the other, so
// that turning a large document into rich text never holds up typing. A newer copy of the
// same document replaces one still waiting; a removal drops the document's waiting copies
// and runs after any copy already being written.
class RecoveryWriter {
public:
    struct Files {
        QString copy;   // the document as rich text
        QString record; // caption, origin, time, process
    };

    RecoveryWriter();
    ~RecoveryWriter(); // finishes every job queued so far

    // Writes the copy (when content is given) and then the record.
    void write(int slot, const Files &files, std::optional<DocumentSnapshot> content,
               const QByteArray &record);
    void remove(int slot, const Files &files);
    // Waits until every job queued so far is done.
    void flush();

private:
    struct Job {
        int slot = 0;
        Files files;
        std::optional<DocumentSnapshot> content;
        QByteArray record;
        bool remove = false;
    };

    void run();
    static void perform(const Job &job);

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<Job> m_jobs;
    bool m_busy = false;
    bool m_stopping = false;
    std::thread m_thread;
};
