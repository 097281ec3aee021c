#pragma once

#include <QObject>

class QKeySequence;
class QMenu;
class QMenuBar;

// Two menus of the bar answer to the same letter ("&File" and "&Format"). Left to itself
// the toolkit takes turns between them across presses, so Alt+F opens Format every other
// time. Here Alt and a letter shared by several menus always opens the first of them.
// (Alt pressed and let go, then the letter, still moves on from the menu Alt highlighted,
// as the toolkit does, which is how the second menu is reached from the keyboard.)
class MenuMnemonics : public QObject {
public:
    explicit MenuMnemonics(QMenuBar *bar);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QMenu *openMenu() const;
    bool openMenuFor(const QKeySequence &key, const QMenu *open);

    QMenuBar *m_bar;
};
