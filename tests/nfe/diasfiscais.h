#pragma once
// Expected day counts for the date and time kinds, computed apart from the code under test.
#include <QDate>

// Day count of a calendar date-time (days since 1899-12-30, time as fraction).
inline double dias(int y, int m, int d, int h = 0, int n = 0, int s = 0)
{
    return double(QDate(1899, 12, 30).daysTo(QDate(y, m, d))) + (h * 3600 + n * 60 + s) / 86400.0;
}
