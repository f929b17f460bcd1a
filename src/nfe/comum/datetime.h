#pragma once
// Date-times of the fiscal stack: a day count from 1899-12-30 with the time of day as the
// fraction. 0 (1899-12-30 00:00) means "not informed" everywhere in the stack.
// Values carry no time zone: they are wall-clock times.
#include <QDate>
#include <QDateTime>
#include <QTime>

using TDateTime = double;

// Day number of 1899-12-30 in the Julian day count that QDate uses.
inline constexpr qint64 QzDateTimeEpochJulianDay = 2415019;

// Calendar date and time to a day count; an invalid date gives 0, an invalid time 00:00.
TDateTime EncodeDateTime(const QDate &date, const QTime &time = QTime(0, 0));
TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeTime(int hour, int minute, int second, int msec = 0);

// Day count to date, time (rounded to the millisecond) and both.
QDate DateTimeToQDate(TDateTime value);
QTime DateTimeToQTime(TDateTime value);
// The wall-clock value as a QDateTime of the given spec (local time by default).
QDateTime DateTimeToQDateTime(TDateTime value, Qt::TimeSpec spec = Qt::LocalTime);
// The wall-clock date and time of a QDateTime (its own spec); invalid gives 0.
TDateTime QDateTimeToDateTime(const QDateTime &value);

// The date part (time cut off) and the time part of a value.
TDateTime DateOf(TDateTime value);
TDateTime TimeOf(TDateTime value);
