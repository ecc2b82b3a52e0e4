#pragma once

#include <QString>
#include <cmath>
#include <limits>
#include <stdexcept>

// Dates and times as the page stores them: a double counting days since
// 30 December 1899, the time of day in its fraction.
using TDateTime = double;

// The conversion error of the date and number routines.
class EConvertError : public std::runtime_error {
public:
    explicit EConvertError(const QString &message);
    QString Message() const { return QString::fromUtf8(what()); }
};

// Throws EConvertError("Invalid argument to date encode") unless
// 1 <= year <= 9999, 1 <= month <= 12 and 1 <= day <= days of that month.
TDateTime EncodeDate(int year, int month, int day);
// Throws EConvertError for an hour, minute, second or millisecond out of range.
TDateTime EncodeTime(int hour, int minute, int second, int msec);
void DecodeDate(TDateTime date, int &year, int &month, int &day);
void DecodeTime(TDateTime time, int &hour, int &minute, int &second, int &msec);
// 1 = Sunday ... 7 = Saturday.
int DayOfWeek(TDateTime date);
// A valid date can be built from these numbers.
bool IsValidDate(int year, int month, int day);

// Rounds to the nearest integer, halves to the even neighbour (2.5 gives 2,
// 3.5 gives 4): how zoomed bounds and sizes are rounded. Values beyond the
// range of int give its nearest end, NaN gives 0: the values may come from
// a file.
inline int RoundHalfEven(double v)
{
    if (std::isnan(v))
        return 0;
    const double r = std::nearbyint(v);
    if (r <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    if (r >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return int(r);
}
