#include "RecoveryWatcher.h"

#include "DocumentSnapshot.h"
#include "RecoveryStore.h"
#include "RichTextBox.h"
#include "frmModelo.h"

#include <QCoreApplication>
#include <QTextDocument>
#include <QTimer>

RecoveryWatcher::RecoveryWatcher(frmModelo &document, RecoveryStore &store)
    : QObject(&document), m_document(document), m_store(store), m_slot(store.newSlot()),
      m_watched(document.rtbDocumento()->document()), m_quiet(new QTimer(this)),
      m_longest(new QTimer(this)), m_slices(new QTimer(this))
{
    setObjectName(QStringLiteral("RecoveryWatcher"));
    for (QTimer *timer : {m_quiet, m_longest}) {
        timer->setSingleShot(true);
        connect(timer, &QTimer::timeout, this, &RecoveryWatcher::copyNow);
    }
    m_quiet->setInterval(quietMilliseconds);
    m_longest->setInterval(longestMilliseconds);
    m_slices->setSingleShot(true);
    m_slices->setInterval(0);
    connect(m_slices, &QTimer::timeout, this, &RecoveryWatcher::takeSlice);
    connect(document.rtbDocumento(), &QTextEdit::textChanged, this,
            &RecoveryWatcher::editorTextChanged);
    // A copy asked for while a file was still being read is taken once all of it is in.
    connect(document.rtbDocumento(), &RichTextBox::loadFinished, this, &RecoveryWatcher::copyNow);
}

RecoveryWatcher::~RecoveryWatcher()
{
    disconnect(m_following);
    // The window closes: through its close prompt, by Quit or by Exit.
    m_store.remove(m_slot);
}

RecoveryWatcher *RecoveryWatcher::of(const frmModelo &document)
{
    return document.findChild<RecoveryWatcher *>(QString(), Qt::FindDirectChildrenOnly);
}

void RecoveryWatcher::editorTextChanged()
{
    QTextDocument *current = m_document.rtbDocumento()->document();
    if (current != m_watched) {
        // A file was loaded into the editor: a new document, not a change.
        stopTaking();
        m_watched = current;
        return;
    }
    m_changed = true;
    m_quiet->start();
    if (!m_longest->isActive())
        m_longest->start();
}

void RecoveryWatcher::copyNow()
{
    m_quiet->stop();
    m_longest->stop();
    if (!m_changed || m_taker || !m_watched)
        return; // a copy being taken follows the changes
    if (m_document.rtbDocumento()->isLoading())
        return; // never a copy of half a file
    m_taker = std::make_unique<SnapshotTaker>(*m_watched);
    m_following = connect(m_watched, &QTextDocument::contentsChange, this,
                          [this](int position, int removed, int added) {
                              m_taker->documentChanged(position, removed, added);
                          });
    takeSlice();
}

void RecoveryWatcher::takeSlice()
{
    if (!m_watched) {
        stopTaking();
        return;
    }
    if (!m_taker->step(sliceTime)) {
        m_slices->start(); // the rest after the events that are waiting
        return;
    }
    // Changes made while it was taken are in it.
    m_changed = false;
    m_hasCopy = true;
    m_store.save(m_slot, m_taker->take(), record());
    stopTaking();
}

void RecoveryWatcher::stopTaking()
{
    m_slices->stop();
    disconnect(m_following);
    m_taker.reset();
}

void RecoveryWatcher::copyAfresh()
{
    m_changed = true;
    copyNow();
}

void RecoveryWatcher::saved(const QString &path)
{
    stopTaking();
    m_path = path;
    m_changed = false;
    m_quiet->stop();
    m_longest->stop();
    if (m_hasCopy)
        m_store.remove(m_slot);
    m_hasCopy = false;
}

void RecoveryWatcher::recovered(const RecoveryRecord &record)
{
    m_path = record.path;
    m_changed = false;
    m_hasCopy = true;
    m_store.saveRecord(m_slot, this->record());
}

RecoveryRecord RecoveryWatcher::record() const
{
    RecoveryRecord made;
    made.caption = m_document.Caption();
    made.path = m_path.value_or(m_document.rtbDocumento()->FileName());
    made.time = QDateTime::currentDateTimeUtc();
    made.pid = QCoreApplication::applicationPid();
    return made;
}
