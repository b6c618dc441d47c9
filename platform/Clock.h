#pragma once
#include <QDateTime>

// Wall clock of the station: local time and UTC.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime localNow() const = 0;
    virtual QDateTime utcNow() const = 0;
};
