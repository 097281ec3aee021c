#pragma once

#include <QDate>
#include <QString>

// Setting the operating system's date. Only the date changes: the time of day is kept.
class SystemDate {
public:
    virtual ~SystemDate() = default;
    // False when the date was not set: not a date, refused by the system, or no answer.
    virtual bool setDate(const QDate &date) = 0;
};

// Asks the system's time service (org.freedesktop.timedate1, SetTime) on the system bus,
// the one DBUS_SYSTEM_BUS_ADDRESS names when it is set. The service decides whether the user
// may set the clock and, for an ordinary user, asks the user to authenticate; the program
// runs no command and needs no privileges of its own.
class DBusSystemDate : public SystemDate {
public:
    bool setDate(const QDate &date) override;
};
