#include "MenuMnemonics.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QShortcutEvent>

namespace {

// The visible, enabled actions of the widget whose mnemonic is key.
QList<QAction *> actionsFor(const QWidget *widget, const QKeySequence &key)
{
    QList<QAction *> found;
    for (QAction *action : widget->actions()) {
        if (action->isVisible() && action->isEnabled() &&
            QKeySequence::mnemonic(action->text()) == key)
            found.append(action);
    }
    return found;
}

} // namespace

MenuMnemonics::MenuMnemonics(QMenuBar *bar) : QObject(bar), m_bar(bar)
{
    bar->installEventFilter(this);
}

bool MenuMnemonics::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_bar && event->type() == QEvent::Shortcut) {
        const auto *shortcut = static_cast<QShortcutEvent *>(event);
        return shortcut->isAmbiguous() && openMenuFor(shortcut->key(), openMenu());
    }
    return false;
}

QMenu *MenuMnemonics::openMenu() const
{
    const QAction *active = m_bar->activeAction();
    return active && active->menu() && active->menu()->isVisible() ? active->menu() : nullptr;
}

// Opens the first menu with the mnemonic key, or the one after the open menu when that is
// one of them (the toolkit closes an open menu on Alt, so that is seldom); false when fewer
// than two menus share the key.
bool MenuMnemonics::openMenuFor(const QKeySequence &key, const QMenu *open)
{
    const QList<QAction *> menus = actionsFor(m_bar, key);
    if (menus.size() < 2)
        return false;
    const qsizetype current = open ? menus.indexOf(open->menuAction()) : -1;
    m_bar->setActiveAction(menus.at((current + 1) % menus.size()));
    return true;
}
