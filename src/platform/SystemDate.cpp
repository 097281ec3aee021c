#include "SystemDate.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDateTime>
#include <QLoggingCategory>
#include <QTimer>

Q_LOGGING_CATEGORY(lcSystemDate, "tinora.platform.systemdate")

namespace {
const QString service = QStringLiteral("org.freedesktop.timedate1");
const QString objectPath = QStringLiteral("/org/freedesktop/timedate1");
const QString interfaceName = QStringLiteral("org.freedesktop.timedate1");
// The service may wait for the user to authenticate.
constexpr int replyTimeoutMilliseconds = 120 * 1000;

// Answers on the next turn of the event loop, never inside the request.
void answerLater(SystemDate::Done done, bool set)
{
    QTimer::singleShot(0, [done = std::move(done), set] { done(set); });
}
} // namespace

void DBusSystemDate::setDate(const QDate &date, const QDate &today, Done done)
{
    if (!date.isValid() || !today.isValid())
        return answerLater(std::move(done), false);

    // The step that moves the local date from today to date at the same local time of day
    // (whole days, with a daylight-saving change between them taken into account).
    const QDateTime now(today, QTime::currentTime());
    const QDateTime then(date, now.time());
    if (!now.isValid() || !then.isValid())
        return answerLater(std::move(done), false);
    const qlonglong stepMicroseconds = now.msecsTo(then) * 1000;

    const QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) {
        qCWarning(lcSystemDate) << "no system bus:" << bus.lastError().message();
        return answerLater(std::move(done), false);
    }

    QDBusMessage call = QDBusMessage::createMethodCall(service, objectPath, interfaceName,
                                                       QStringLiteral("SetTime"));
    const bool relative = true;
    const bool interactive = true;
    call << stepMicroseconds << relative << interactive;
    call.setInteractiveAuthorizationAllowed(true);
    auto *watcher =
        new QDBusPendingCallWatcher(bus.asyncCall(call, replyTimeoutMilliseconds), nullptr);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [done = std::move(done)](QDBusPendingCallWatcher *finished) {
                         const QDBusPendingReply<> reply = *finished;
                         if (reply.isError())
                             qCWarning(lcSystemDate)
                                 << "the time service refused:" << reply.error().message();
                         finished->deleteLater();
                         done(!reply.isError());
                     });
}
