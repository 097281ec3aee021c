#include "SystemDate.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDateTime>

namespace {
const QString service = QStringLiteral("org.freedesktop.timedate1");
const QString objectPath = QStringLiteral("/org/freedesktop/timedate1");
const QString interfaceName = QStringLiteral("org.freedesktop.timedate1");
// The service may wait for the user to authenticate.
constexpr int replyTimeoutMilliseconds = 120 * 1000;
} // namespace

bool DBusSystemDate::setDate(const QDate &date)
{
    if (!date.isValid())
        return false;
    QDateTime when = QDateTime::currentDateTime();
    when.setDate(date);
    if (!when.isValid())
        return false;

    const QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected())
        return false;

    QDBusMessage call = QDBusMessage::createMethodCall(service, objectPath, interfaceName,
                                                       QStringLiteral("SetTime"));
    const qlonglong microsecondsUtc = when.toMSecsSinceEpoch() * 1000;
    const bool relative = false;
    const bool interactive = true;
    call << microsecondsUtc << relative << interactive;
    call.setInteractiveAuthorizationAllowed(true);
    const QDBusMessage reply = bus.call(call, QDBus::Block, replyTimeoutMilliseconds);
    return reply.type() == QDBusMessage::ReplyMessage;
}
