/*
 * Turns a value and a display mask into the text a report prints. Exact decimals are rounded in
 * fixed point before formatting, other numbers go through a double, and dates and times are first
 * brought to a QDateTime. Null gives an empty text, and text that cannot be read as a date, or on
 * the double path as a number, is returned unchanged.
 */
#include "platform/field.h"
#include "platform/report/report.h"

#include <QDateTime>
#include <QRegularExpression>

namespace {

// Digits after the decimal point that a number mask shows at most.
int MaskDecimals(const QString &mask)
{
    static const QRegularExpression pic(QStringLiteral("[#0][#0,]*(\\.[#0]*)?|\\.[#0]+"));
    const auto m = pic.match(mask);
    if (!m.hasMatch())
        return 0;
    const QString p = m.captured(0);
    const int dot = p.indexOf(QLatin1Char('.'));
    // "#,##0.00" has its point at index 5 of 8 characters, so 8 - 5 - 1 = 2 decimals.
    return dot < 0 ? 0 : int(p.size()) - dot - 1;
}

} // namespace

QString FormatReportNumber(const QString &mask, const QVariant &value, bool exactDecimal)
{
    if (!value.isValid() || value.isNull())
        return {};
    if (exactDecimal) {
        // Round the decimal text itself: 100.005 shows 100,01, which a double cannot promise.
        qint64 fixed = TField::Fixed4FromDecimal(value.toString());
        const int decimals = MaskDecimals(mask);
        if (decimals < 4) {
            qint64 unit = 1;
            for (int i = decimals; i < 4; ++i)
                unit *= 10;
            const qint64 a = fixed < 0 ? -fixed : fixed;
            // Rounds half away from zero. With two decimals unit is 100: 1000050 + 50, cut to
            // hundreds, is 1000100, shown as 100,01.
            const qint64 r = (a + unit / 2) / unit * unit;
            fixed = fixed < 0 ? -r : r;
        }
        return TField::FormatFloat(mask, double(fixed) / 10000.0);
    }
    bool ok = false;
    double d = value.toDouble(&ok);
    if (!ok) {
        QString t = value.toString().trimmed();
        // "12,5" is retried as "12.5".
        t.replace(QLatin1Char(','), QLatin1Char('.'));
        d = t.toDouble(&ok);
        if (!ok)
            return value.toString();
    }
    return TField::FormatFloat(mask, d);
}

QString FormatReportDate(const QString &mask, const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return {};
    QDateTime dt;
    if (value.typeId() == QMetaType::QDate)
        dt = QDateTime(value.toDate(), QTime(0, 0));
    else if (value.typeId() == QMetaType::QTime)
        dt = QDateTime(QDate(1899, 12, 30), value.toTime());
    else if (value.typeId() == QMetaType::QDateTime)
        dt = value.toDateTime();
    else {
        bool ok = false;
        dt = TField::DateTimeFromText(value.toString(), &ok);
        if (!ok)
            return value.toString();
    }
    return dt.toString(TField::QtDateFormat(mask));
}
