/*
 * Runs recovery jobs on one background thread. write and remove put jobs in a queue guarded by
 * m_mutex and wake the thread, merging them with any job waiting for the same slot. run takes one
 * job at a time and performs it with the lock released. flush and the destructor wait for the
 * queue to empty.
 */
#include "RecoveryWriter.h"

#include "DocumentFile.h"
#include "RecoveryStore.h"
#include "rtf/Rtf.h"

#include <QFile>
#include <QTextDocument>

// m_thread is declared last, so the mutex, condition variables and queue already exist when run()
// starts using them.
RecoveryWriter::RecoveryWriter() : m_thread([this] { run(); }) {}

RecoveryWriter::~RecoveryWriter()
{
    {
        std::lock_guard lock(m_mutex);
        // The flag is set under the mutex so run's wait predicate cannot miss it; run only returns
        // once the queue is empty, so join waits for every job queued before this.
        m_stopping = true;
    }
    m_wake.notify_one();
    m_thread.join();
}

void RecoveryWriter::write(int slot, const Files &files, std::optional<DocumentSnapshot> content,
                           const QByteArray &record)
{
    {
        std::lock_guard lock(m_mutex);
        // Only a waiting write for the slot is merged; if a removal is queued for it, the new
        // write goes behind it. Example: a write with content A, then a record-only write, leaves
        // one job with content A and the newer record.
        for (auto it = m_jobs.begin(); it != m_jobs.end(); ++it) {
            if (it->slot != slot || it->remove)
                continue;
            // Still waiting: the newer copy takes its place, keeping any content it lacks.
            if (content)
                it->content = std::move(content);
            it->record = record;
            it->files = files;
            return;
        }
        m_jobs.push_back(Job{slot, files, std::move(content), record, false});
    }
    m_wake.notify_one();
}

void RecoveryWriter::remove(int slot, const Files &files)
{
    {
        std::lock_guard lock(m_mutex);
        // A job that run has already popped is no longer in the queue, so it finishes before this
        // removal.
        std::erase_if(m_jobs, [slot](const Job &job) { return job.slot == slot; });
        m_jobs.push_back(Job{slot, files, std::nullopt, {}, true});
    }
    m_wake.notify_one();
}

void RecoveryWriter::flush()
{
    std::unique_lock lock(m_mutex);
    // m_busy covers the job popped but still running; an empty queue alone would let flush return
    // too early.
    m_idle.wait(lock, [this] { return m_jobs.empty() && !m_busy; });
}

void RecoveryWriter::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
        if (m_jobs.empty())
            return; // stopping, with nothing left to do
        Job job = std::move(m_jobs.front());
        m_jobs.pop_front();
        m_busy = true;
        // Unlocked while writing, so the editor thread can queue jobs without waiting for the
        // disk.
        lock.unlock();
        perform(job);
        lock.lock();
        m_busy = false;
        // Waiters are woken only when nothing is left, not after each job.
        if (m_jobs.empty())
            m_idle.notify_all();
    }
}

void RecoveryWriter::perform(const Job &job)
{
    if (job.remove) {
        // Files that are already gone are skipped; a failed removal is only logged.
        for (const QString &path : {job.files.copy, job.files.record}) {
            QFile file(path);
            if (file.exists() && !file.remove())
                qCWarning(lcRecovery, "The recovery copy \"%s\" cannot be removed: %s.",
                          qPrintable(path), qPrintable(file.errorString()));
        }
        return;
    }
    QString error;
    // The copy comes first; if it cannot be written, the record is left as it was.
    if (job.content) {
        QTextDocument document;
        job.content->restore(document);
        if (!recoveryfiles::writePrivate(job.files.copy, rtf::write(document), &error)) {
            qCWarning(lcRecovery, "No recovery copy was written: %s", qPrintable(error));
            return;
        }
    }
    if (!recoveryfiles::writePrivate(job.files.record, job.record, &error))
        qCWarning(lcRecovery, "No recovery record was written: %s", qPrintable(error));
}
