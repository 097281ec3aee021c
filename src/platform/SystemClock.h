#pragma once

#include <QDate>
#include <QTime>

// The system clock as the status bar and the date dialog read it.
class SystemClock {
public:
    virtual ~SystemClock() = default;
    virtual QTime currentTime() const = 0;
    virtual QDate currentDate() const = 0;
};

class QtSystemClock : public SystemClock {
public:
    QTime currentTime() const override { return QTime::currentTime(); }
    QDate currentDate() const override { return QDate::currentDate(); }
};
