#include "BarraDeStatus.h"

#include "KeyLocks.h"
#include "Units.h"

#include <QLabel>
#include <QTimer>

namespace {

struct PanelSettings {
    const char *text;
    const char *toolTip;
};

const PanelSettings panelSettings[BarraDeStatus::panelCount] = {
    {"Status", "Information"},
    {"CAPS", "Status of Caps Lock: On or Off"},
    {"NUM", "Status of Num Lock: On or Of"},
    {"", "Hour"},
    {"", "Date"}};

constexpr int lockPollMilliseconds = 200;

} // namespace

BarraDeStatus::BarraDeStatus(const KeyLocks &keyLocks, QWidget *parent)
    : QStatusBar(parent), m_keyLocks(keyLocks)
{
    setObjectName(QStringLiteral("BarraDeStatus"));
    setAccessibleName(QStringLiteral("Status Bar"));
    setSizeGripEnabled(true);
    const int width = units::twipsToPixelsXRounded(panelWidthTwips);

    for (int number = 1; number <= panelCount; ++number) {
        const PanelSettings &settings = panelSettings[number - 1];
        auto *label = new QLabel(QString::fromLatin1(settings.text));
        label->setObjectName(QStringLiteral("Panel%1").arg(number));
        label->setToolTip(QString::fromLatin1(settings.toolTip));
        label->setAccessibleName(QString::fromLatin1(settings.toolTip));
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        label->setTextFormat(Qt::PlainText);
        if (number == 1) {
            label->setMinimumWidth(width);
            addWidget(label, 1);
        } else {
            label->setFixedWidth(width);
            label->setAlignment(number <= 3 ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
            addPermanentWidget(label);
        }
        m_panels.append(label);
    }

    refreshLockIndicators();
    m_lockPoll = new QTimer(this);
    m_lockPoll->setInterval(lockPollMilliseconds);
    connect(m_lockPoll, &QTimer::timeout, this, &BarraDeStatus::refreshLockIndicators);
    m_lockPoll->start();
}

QLabel *BarraDeStatus::panel(int number) const
{
    return number >= 1 && number <= m_panels.size() ? m_panels.at(number - 1) : nullptr;
}

QString BarraDeStatus::panelText(int number) const
{
    const QLabel *label = panel(number);
    return label ? label->text() : QString();
}

void BarraDeStatus::setPanelText(int number, const QString &text)
{
    if (QLabel *label = panel(number))
        label->setText(text);
}

void BarraDeStatus::refreshLockIndicators()
{
    showLockState(m_panels.at(1), m_keyLocks.capsLock(), QStringLiteral("Caps Lock"));
    showLockState(m_panels.at(2), m_keyLocks.numLock(), QStringLiteral("Num Lock"));
}

void BarraDeStatus::showLockState(QLabel *panel, std::optional<bool> on, const QString &key)
{
    // Drawn normally while the lock is on, greyed while it is off or cannot be read.
    panel->setEnabled(on.value_or(false));
    const QString state = !on   ? QStringLiteral("unknown")
                          : *on ? QStringLiteral("on")
                                : QStringLiteral("off");
    panel->setAccessibleDescription(key + QLatin1Char(' ') + state);
}
