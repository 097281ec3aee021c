#pragma once

#include <QStatusBar>
#include <optional>

class KeyLocks;
class QLabel;
class QTimer;

// The status bar: five panels, numbered from 1. Panel 1 holds the status message,
// panels 2 and 3 show the Caps Lock and Num Lock states, 4 the time and 5 the date.
class BarraDeStatus : public QStatusBar {
    Q_OBJECT

public:
    // The panels by their numbers.
    enum Panel : int { Information = 1, CapsLock = 2, NumLock = 3, Hour = 4, Date = 5 };
    static constexpr int panelCount = 5;
    static constexpr int panelWidthTwips = 1440;

    BarraDeStatus(const KeyLocks &keyLocks, QWidget *parent = nullptr);

    QLabel *panel(int number) const; // 1-based
    QString panelText(int number) const;
    void setPanelText(int number, const QString &text);

    // Reads the lock keys again and draws panels 2 and 3 to match.
    void refreshLockIndicators();

private:
    void showLockState(QLabel *panel, std::optional<bool> on);

    const KeyLocks &m_keyLocks;
    QList<QLabel *> m_panels;
    QTimer *m_lockPoll = nullptr;
};
