/*
 * Converts between Qt date types and a double day count in which the sign belongs to the day and
 * the fraction is a positive time of day. The encoders funnel into EncodeDateTime, which applies
 * that sign rule. The readers go through split, so date and time of one value come from the same
 * rounding to the millisecond.
 */
#include "nfe/comum/datetime.h"

#include <cmath>

namespace {
constexpr qint64 MsPerDay = 86400000;

// Whole days and milliseconds into the day; a negative count keeps the day before the
// epoch and reads the fraction as a positive time of that day.
void split(TDateTime value, qint64 &days, qint64 &ms)
{
    if (!std::isfinite(value)) {
        days = 0;
        ms = 0;
        return;
    }
    const double whole = std::trunc(value);
    days = qint64(whole);
    // The absolute value keeps the time positive: -1.25 is day -1 at 06:00.
    ms = qint64(std::llround(std::fabs(value - whole) * double(MsPerDay)));
    // Rounding can reach a full 86400000 ms, which is outside the range QTime accepts.
    if (ms >= MsPerDay) {
        ms -= MsPerDay;
        days += value < 0 ? -1 : 1;
    }
}
} // namespace

TDateTime EncodeDateTime(const QDate &date, const QTime &time)
{
    if (!date.isValid())
        return 0;
    const double days = double(date.toJulianDay() - QzDateTimeEpochJulianDay);
    const double frac = time.isValid() ? double(time.msecsSinceStartOfDay()) / double(MsPerDay) : 0.0;
    // Before the epoch the fraction is subtracted so that split reads it back: day -1 at 06:00
    // becomes -1.25, not -0.75.
    return days >= 0 ? days + frac : days - frac;
}

TDateTime EncodeDate(int year, int month, int day) { return EncodeDateTime(QDate(year, month, day)); }

TDateTime EncodeTime(int hour, int minute, int second, int msec)
{
    const QTime t(hour, minute, second, msec);
    return t.isValid() ? double(t.msecsSinceStartOfDay()) / double(MsPerDay) : 0.0;
}

QDate DateTimeToQDate(TDateTime value)
{
    qint64 days, ms;
    split(value, days, ms);
    return QDate::fromJulianDay(days + QzDateTimeEpochJulianDay);
}

QTime DateTimeToQTime(TDateTime value)
{
    qint64 days, ms;
    split(value, days, ms);
    return QTime::fromMSecsSinceStartOfDay(int(ms));
}

QDateTime DateTimeToQDateTime(TDateTime value, Qt::TimeSpec spec)
{
    return QDateTime(DateTimeToQDate(value), DateTimeToQTime(value), spec);
}

TDateTime QDateTimeToDateTime(const QDateTime &value)
{
    if (!value.isValid())
        return 0;
    return EncodeDateTime(value.date(), value.time());
}

TDateTime DateOf(TDateTime value)
{
    qint64 days, ms;
    split(value, days, ms);
    return double(days);
}

TDateTime TimeOf(TDateTime value)
{
    qint64 days, ms;
    split(value, days, ms);
    return double(ms) / double(MsPerDay);
}
