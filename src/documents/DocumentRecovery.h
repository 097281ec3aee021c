#pragma once

#include "RecoveryStore.h"

class EditorFrame;
class frmModelo;

// Recovery copies for the whole program: every document window gets a watcher that keeps
// its copy, and at start-up the copies left by runs that ended without closing their
// documents are offered once.
class DocumentRecovery {
public:
    explicit DocumentRecovery(const QString &folder = RecoveryStore::defaultFolder());

    RecoveryStore &store() { return m_store; }

    // Gives a new document window its watcher.
    void watch(frmModelo &document);

    // Lists the copies of ended runs in a message box: Yes opens each in a window of its
    // own, No discards them, Cancel keeps them for the next start. Copies that cannot be
    // read are listed as such and left where they are.
    void offerLeftovers(EditorFrame &frame);

private:
    bool recover(EditorFrame &frame, const RecoveryLeftover &leftover, QString &problem);
    void showUnreadable(EditorFrame &frame, const QList<RecoveryLeftover> &unreadable);

    RecoveryStore m_store;
};
