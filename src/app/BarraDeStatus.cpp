#include "BarraDeStatus.h"

#include "KeyLocks.h"
#include "Units.h"

#include <QHBoxLayout>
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
    // The panels sit side by side without gaps, so that five of them fit the restored
    // window's width.
    setSizeGripEnabled(false);
    const int width = units::twipsToPixelsXRounded(panelWidthTwips);
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("panels"));
    auto *panels = new QHBoxLayout(row);
    panels->setContentsMargins(0, 0, 0, 0);
    panels->setSpacing(0);
    addWidget(row, 1);

    for (int number = 1; number <= panelCount; ++number) {
        const PanelSettings &settings = panelSettings[number - 1];
        auto *label = new QLabel(QString::fromLatin1(settings.text));
        label->setObjectName(QStringLiteral("Panel%1").arg(number));
        label->setToolTip(QString::fromLatin1(settings.toolTip));
        // A screen reader hears the panel's text as its name, the tool-tip as its description.
        label->setAccessibleDescription(QString::fromLatin1(settings.toolTip));
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        label->setTextFormat(Qt::PlainText);
        if (number == Information) {
            label->setMinimumWidth(width);
            panels->addWidget(label, 1);
        } else {
            label->setFixedWidth(width);
            const bool lockIndicator = number == CapsLock || number == NumLock;
            label->setAlignment(lockIndicator ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
            panels->addWidget(label);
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
    showLockState(panel(CapsLock), m_keyLocks.capsLock());
    showLockState(panel(NumLock), m_keyLocks.numLock());
}

void BarraDeStatus::showLockState(QLabel *panel, std::optional<bool> on)
{
    // Drawn normally while the lock is on, greyed while it is off or cannot be read; the
    // greyed state reaches assistive technology as the panel's disabled state.
    panel->setEnabled(on.value_or(false));
}
