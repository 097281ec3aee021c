/*
 * Ties the recovery store to document windows: watch gives each window one RecoveryWatcher while
 * the store is open, and offerLeftovers claims the copies of ended runs, splits them by whether
 * the store found a problem, and asks once whether to recover, discard or keep them. recover opens
 * each copy in a new window and hands the copy's files to that window's watcher. Each path through
 * offerLeftovers ends in releaseLeftovers, so the claims on other runs' sessions last only while
 * the offer is handled.
 */
#include "DocumentRecovery.h"

#include "EditorFrame.h"
#include "LocaleText.h"
#include "Platform.h"
#include "RecoveryWatcher.h"
#include "RichTextBox.h"
#include "frmModelo.h"

#include <QFileInfo>

namespace {
const QString recoveredSuffix = QStringLiteral(" (recovered)");

QString copiedAt(const QDateTime &time)
{
    // Converting to local time first makes the date and time match the user's clock.
    const QDateTime local = time.toLocalTime();
    return localetext::dateToText(local.date()) + QLatin1Char(' ') +
           localetext::timeToText(local.time());
}

QString unreadableList(const QList<RecoveryLeftover> &unreadable, const QString &folder)
{
    QString text =
        QStringLiteral("These recovery copies cannot be read and are left in %1:").arg(folder);
    for (const RecoveryLeftover &leftover : unreadable) {
        // A copy is named by its caption when the record gave one, otherwise by the file name of
        // the copy or, failing that, of the record.
        const QString name =
            !leftover.record.caption.isEmpty()
                ? leftover.record.caption
                : QFileInfo(!leftover.copyPath.isEmpty() ? leftover.copyPath : leftover.recordPath)
                      .fileName();
        // Each entry goes on its own indented line after a "\r".
        text += QStringLiteral("\r    %1: %2").arg(name, leftover.problem);
    }
    return text;
}
} // namespace

DocumentRecovery::DocumentRecovery(const QString &folder) : m_store(folder) {}

void DocumentRecovery::watch(frmModelo &document)
{
    // A closed store gets no watchers, and a window that already has one gets no second.
    if (m_store.isOpen() && !RecoveryWatcher::of(document))
        new RecoveryWatcher(document, m_store);
}

void DocumentRecovery::offerLeftovers(EditorFrame &frame)
{
    const QList<RecoveryLeftover> leftovers = m_store.claimLeftovers();
    QList<RecoveryLeftover> readable;
    QList<RecoveryLeftover> unreadable;
    for (const RecoveryLeftover &leftover : leftovers)
        (leftover.problem.isEmpty() ? readable : unreadable).append(leftover);
    for (const RecoveryLeftover &leftover : unreadable)
        qCWarning(lcRecovery, "The recovery copy \"%s\" cannot be read: %s.",
                  qPrintable(leftover.copyPath.isEmpty() ? leftover.recordPath : leftover.copyPath),
                  qPrintable(leftover.problem));

    // With nothing readable no question is asked; the unreadable copies are only reported, and
    // they stay in the folder.
    if (readable.isEmpty()) {
        if (!unreadable.isEmpty())
            showUnreadable(frame, unreadable);
        m_store.releaseLeftovers();
        return;
    }

    MessageBoxRequest offer;
    offer.title = QStringLiteral("Recover documents");
    offer.text = QStringLiteral("Tinora did not end normally. Recovery copies of these "
                                "documents were kept:");
    for (const RecoveryLeftover &leftover : std::as_const(readable))
        offer.text += QStringLiteral("\r    %1, copied %2")
                          .arg(leftover.record.caption, copiedAt(leftover.record.time));
    // Unreadable copies are listed in the same box rather than in a second one.
    if (!unreadable.isEmpty())
        offer.text += QStringLiteral("\r\r") + unreadableList(unreadable, m_store.folder());
    offer.text += QStringLiteral("\r\rRecover the documents? Yes opens each one, No discards "
                                 "the copies, Cancel keeps them for the next start.");
    offer.buttons = MessageButtons::YesNoCancel;
    offer.icon = MessageIcon::Question;
    offer.defaultButton = 0;

    switch (frame.platform().messageBoxes->show(offer)) {
    case MessageAnswer::Yes: {
        QList<RecoveryLeftover> failed;
        // Each leftover is taken by value so recover can write its problem into the one that goes
        // into failed.
        for (RecoveryLeftover leftover : std::as_const(readable)) {
            if (!recover(frame, leftover, leftover.problem))
                failed.append(leftover);
        }
        if (!failed.isEmpty())
            showUnreadable(frame, failed);
        break;
    }
    case MessageAnswer::No:
        for (const RecoveryLeftover &leftover : std::as_const(readable))
            m_store.discard(leftover);
        break;
    default:
        // Cancel and any other answer leave every file in place; only the claims are released
        // below.
        break; // kept for the next start
    }
    m_store.releaseLeftovers();
}

bool DocumentRecovery::recover(EditorFrame &frame, const RecoveryLeftover &leftover,
                               QString &problem)
{
    frmModelo *document = frame.createDocument();
    // The window is watched before the copy is read; that watcher's slot is where adopt moves the
    // copy.
    watch(*document);
    if (!document->rtbDocumento()->setFileName(leftover.copyPath, &problem)) {
        // The window never held the document; the copy stays where it is.
        document->setAttribute(Qt::WA_DeleteOnClose, false);
        delete document;
        return false;
    }
    const QString caption = leftover.record.caption;
    // The suffix is added once: a caption such as "Letter (recovered)" from an earlier recovery
    // stays as it is, while "Letter" becomes "Letter (recovered)".
    document->setCaption(caption.endsWith(recoveredSuffix) ? caption : caption + recoveredSuffix);
    document->Show();
    document->SetFocus();

    // The copy becomes this run's copy of the window; if it cannot be moved, the window is
    // copied afresh and the old copy stays.
    RecoveryWatcher *watcher = RecoveryWatcher::of(*document);
    // adopt renames the copy and record to this window's slot files; on success the watcher takes
    // over the old record, otherwise it writes a new copy and the old files stay.
    if (m_store.adopt(leftover, watcher->slot()))
        watcher->recovered(leftover.record);
    else
        watcher->copyAfresh();
    return true;
}

void DocumentRecovery::showUnreadable(EditorFrame &frame, const QList<RecoveryLeftover> &unreadable)
{
    MessageBoxRequest notice;
    notice.title = QStringLiteral("Recover documents");
    notice.text = unreadableList(unreadable, m_store.folder());
    notice.icon = MessageIcon::Warning;
    frame.platform().messageBoxes->show(notice);
}
