/*
 * Turns calendar dates and clock times into day-counting doubles and back. The encoders check
 * their ranges and throw EConvertError; the decoders both start from totalMsecs, so a date and a
 * time taken from one value agree on how it was rounded.
 */
#include "platform/SysUtils.h"

#include <QDate>
#include <cmath>

namespace {
// Julian day number of 30 December 1899, day 0 of a TDateTime.
constexpr qint64 kEpochJulianDay = 2415019;

// Milliseconds of a date-time, rounded as the platform rounds them; the
// sign of the day part and the fraction run the same way.
qint64 totalMsecs(TDateTime t) { return std::llround(std::fabs(t) * 86400000.0); }
} // namespace

EConvertError::EConvertError(const QString &message) : std::runtime_error(message.toStdString()) {}

bool IsValidDate(int year, int month, int day)
{
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1)
        return false;
    // The first of a month is a real date, so QDate can tell the month's length, leap years
    // included: 29 for February 2024.
    return day <= QDate(year, month, 1).daysInMonth();
}

TDateTime EncodeDate(int year, int month, int day)
{
    if (!IsValidDate(year, month, day))
        throw EConvertError(QStringLiteral("Invalid argument to date encode"));
    return double(QDate(year, month, day).toJulianDay() - kEpochJulianDay);
}

TDateTime EncodeTime(int hour, int minute, int second, int msec)
{
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 ||
        msec < 0 || msec > 999)
        throw EConvertError(QStringLiteral("Invalid argument to time encode"));
    // 18:00 is 64800000 ms of 86400000 and gives 0.75.
    return (((hour * 60.0 + minute) * 60.0 + second) * 1000.0 + msec) / 86400000.0;
}

void DecodeDate(TDateTime date, int &year, int &month, int &day)
{
    // The sign comes back after the division: -1.25 is 108000000 ms, so day -1, and DecodeTime
    // reads 6:00 from the rest.
    const qint64 days = totalMsecs(date) / 86400000 * (date < 0 ? -1 : 1);
    const QDate d = QDate::fromJulianDay(days + kEpochJulianDay);
    year = d.year();
    month = d.month();
    day = d.day();
}

void DecodeTime(TDateTime time, int &hour, int &minute, int &second, int &msec)
{
    const qint64 ms = totalMsecs(time) % 86400000;
    hour = int(ms / 3600000);
    minute = int(ms / 60000 % 60);
    second = int(ms / 1000 % 60);
    msec = int(ms % 1000);
}

int DayOfWeek(TDateTime date)
{
    int y, m, d;
    DecodeDate(date, y, m, d);
    // QDate counts Monday 1 to Sunday 7; the remainder turns Sunday into 0, hence 1, and
    // Saturday's 6 into 7.
    return QDate(y, m, d).dayOfWeek() % 7 + 1;
}
