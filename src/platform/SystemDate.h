#pragma once

#include <QDate>
#include <QString>
#include <functional>

// Setting the operating system's date. Only the date changes: the time of day is kept.
// The request is answered later, on the user-interface thread, so that the program stays
// responsive while the system decides (it may ask the user to authenticate first).
class SystemDate {
public:
    // true when the date was set; false when it was not a date, refused or not answered.
    using Done = std::function<void(bool set)>;

    virtual ~SystemDate() = default;
    // Asks for the date to become date, today being today; done runs once with the outcome.
    virtual void setDate(const QDate &date, const QDate &today, Done done) = 0;
};

// Asks the system's time service (org.freedesktop.timedate1, SetTime) on the system bus,
// the one DBUS_SYSTEM_BUS_ADDRESS names when it is set. The change is sent as a relative
// step of whole days, so the time of day stays exact however long the service takes. The
// service decides whether the user may set the clock and, for an ordinary user, asks the
// user to authenticate; the program runs no command and needs no privileges of its own.
class DBusSystemDate : public SystemDate {
public:
    void setDate(const QDate &date, const QDate &today, Done done) override;
};
