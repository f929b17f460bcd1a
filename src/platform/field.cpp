/*
 * Converts a column's values between the form the dataset stores and the types callers ask for.
 * The field keeps no value itself: readers fetch it from the dataset through Value() and convert
 * it, while every setter ends in SetValue, which runs Normalize before handing the result to the
 * dataset. A value that cannot be converted therefore raises EDatabaseError before the dataset is
 * touched. Exact decimals travel as text with a point, or as a qint64 counting ten-thousandths, to
 * stay clear of binary rounding.
 */
#include "platform/field.h"

#include "platform/dataset.h"
#include "platform/edatabaseerror.h"

#include <QFile>
#include <QLocale>
#include <QSaveFile>
#include <QRegularExpression>
#include <cmath>

TField::TField(TDataSet *dataSet, const QString &name, TFieldType type, TFieldKind kind)
    : m_dataSet(dataSet), m_name(name), m_type(type), m_kind(kind)
{
}

// ---- conversion helpers ------------------------------------------------------------------

QString TField::DecimalFromDouble(double value, int decimals)
{
    // Infinity and NaN have no digits for the text rounding below to work on.
    if (!std::isfinite(value))
        return QStringLiteral("0");
    if (decimals < 0)
        decimals = 0;
    // Round the shortest decimal form of the double (15 significant digits), not its binary
    // value: 1.005 rounds to 1.01 as a person expects.
    QString text = QString::number(value, 'g', 15);
    // Very small or very large values come out with an exponent, which the digit handling cannot
    // split. Fixed notation with three spare decimals still leaves a digit to round on: 0.00001 at
    // 2 decimals becomes "0.00001" and then "0.00".
    if (text.contains(QLatin1Char('e')) || text.contains(QLatin1Char('E')))
        text = QString::number(value, 'f', decimals + 3);
    bool negative = text.startsWith(QLatin1Char('-'));
    if (negative)
        text.remove(0, 1);
    const int dot = text.indexOf(QLatin1Char('.'));
    QString intPart = dot < 0 ? text : text.left(dot);
    QString frac = dot < 0 ? QString() : text.mid(dot + 1);
    // Only the first dropped digit decides. For 1.005 at 2 decimals the fraction "005" has '5' at
    // index 2, so digits "100" become "101" and the result is "1.01".
    const bool up = frac.size() > decimals && frac.at(decimals) >= QLatin1Char('5');
    frac = frac.left(decimals).leftJustified(decimals, QLatin1Char('0'));
    QString digits = intPart + frac;
    // Adds one to the digit string, carrying over nines: 9.995 at 2 decimals gives "999", which
    // turns to "000" and gets a leading 1, so the result is "10.00".
    if (up) {
        int i = digits.size() - 1;
        while (i >= 0) {
            if (digits[i] == QLatin1Char('9')) {
                digits[i] = QLatin1Char('0');
                --i;
            } else {
                digits[i] = QChar(digits[i].unicode() + 1);
                break;
            }
        }
        if (i < 0)
            digits.prepend(QLatin1Char('1'));
    }
    intPart = digits.left(digits.size() - decimals);
    frac = digits.right(decimals);
    while (intPart.size() > 1 && intPart.startsWith(QLatin1Char('0')))
        intPart.remove(0, 1);
    if (intPart.isEmpty())
        intPart = QStringLiteral("0");
    QString s = decimals > 0 ? intPart + QLatin1Char('.') + frac : intPart;
    // The sign returns only if a nonzero digit is left: -0.004 at 2 decimals gives "0.00", not
    // "-0.00".
    if (negative && s.count(QRegularExpression(QStringLiteral("[1-9]"))) > 0)
        s.prepend(QLatin1Char('-'));
    return s;
}

// Turns typed text into plain decimal text with a point, or returns false and leaves *decimal
// alone. Digits are kept as typed, with no rounding, so "12,3400" gives "12.3400".
bool TField::DecimalFromText(const QString &text, QString *decimal)
{
    QString t = text.trimmed();
    t.remove(QLatin1Char(' '));
    if (t.isEmpty())
        return false;
    const bool hasComma = t.contains(QLatin1Char(','));
    const bool hasPoint = t.contains(QLatin1Char('.'));
    if (hasComma && hasPoint) {
        // "1.234,56": points group thousands, the comma separates decimals
        if (t.lastIndexOf(QLatin1Char(',')) > t.lastIndexOf(QLatin1Char('.'))) {
            t.remove(QLatin1Char('.'));
            t.replace(QLatin1Char(','), QLatin1Char('.'));
        } else {
            // The point comes last here, so commas are the grouping: "1,234.56" becomes "1234.56".
            t.remove(QLatin1Char(','));
        }
    } else if (hasComma) {
        // A lone kind of separator is taken as the decimal one: "1,234" means 1.234, and so does
        // "1.234". Repeated ones, as in "1.234.567", fail the pattern below.
        t.replace(QLatin1Char(','), QLatin1Char('.'));
    }
    // Exponents, currency signs and a bare sign do not match.
    static const QRegularExpression re(QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)$"));
    if (!re.match(t).hasMatch())
        return false;
    if (t.startsWith(QLatin1Char('+')))
        t.remove(0, 1);
    // The next steps give one spelling to the short forms the pattern lets through: "5." becomes
    // "5", ".5" becomes "0.5" and "-.5" becomes "-0.5".
    if (t.endsWith(QLatin1Char('.')))
        t.chop(1);
    if (t.startsWith(QLatin1Char('.')))
        t.prepend(QLatin1Char('0'));
    if (t.startsWith(QLatin1String("-.")))
        t.insert(1, QLatin1Char('0'));
    // Callers that only want to test the text may pass null.
    if (decimal)
        *decimal = t;
    return true;
}

// Returns the value in ten-thousandths. It expects text as DecimalFromText leaves it, with a point
// and no grouping. "12.34565" gives 120000 + 3456, plus 1 because the fifth decimal is 5: 123457.
qint64 TField::Fixed4FromDecimal(const QString &decimal)
{
    QString t = decimal.trimmed();
    bool negative = false;
    if (t.startsWith(QLatin1Char('-'))) {
        negative = true;
        t.remove(0, 1);
    }
    const int dot = t.indexOf(QLatin1Char('.'));
    const QString intPart = dot < 0 ? t : t.left(dot);
    QString frac = dot < 0 ? QString() : t.mid(dot + 1);
    qint64 v = intPart.isEmpty() ? 0 : intPart.toLongLong() * 10000;
    const bool roundUp = frac.size() > 4 && frac.at(4) >= QLatin1Char('5');
    frac = frac.left(4).leftJustified(4, QLatin1Char('0'));
    v += frac.toLongLong();
    if (roundUp)
        ++v;
    // The sign is applied after rounding, so halves move away from zero: "-0.00005" gives -1.
    return negative ? -v : v;
}

QString TField::DecimalFromFixed4(qint64 value)
{
    const bool negative = value < 0;
    // Negating the smallest qint64 would overflow, so one is added before the negation and again
    // after it, in unsigned arithmetic: -5 gives 4, then 5, and the text "-0.0005".
    const quint64 a = negative ? quint64(-(value + 1)) + 1 : quint64(value);
    QString s = QString::number(a / 10000) + QLatin1Char('.') + QString::number(a % 10000).rightJustified(4, QLatin1Char('0'));
    return negative ? QLatin1Char('-') + s : s;
}

QDateTime TField::DateTimeFromText(const QString &text, bool *ok)
{
    const QString t = text.trimmed();
    static const char *formats[] = {"dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy HH:mm", "dd/MM/yyyy", "yyyy-MM-dd HH:mm:ss",
                                    "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-dd", "dd/MM/yy"};
    // The first format that fits the whole text wins. Slashed dates are read day first, so
    // "03/04/2024" is 3 April, and a text without a time gets midnight.
    for (const char *f : formats) {
        const QDateTime dt = QDateTime::fromString(t, QLatin1String(f));
        if (dt.isValid()) {
            if (ok)
                *ok = true;
            return dt;
        }
    }
    if (ok)
        *ok = false;
    return {};
}

// The variant's own type picks the text form, not the field's type. Dates are written in forms
// that DateTimeFromText reads back.
QString TField::VariantToString(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return {};
    switch (v.typeId()) {
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    case QMetaType::QTime:
        return v.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::Double:
        // Fifteen significant digits hide binary noise: 0.1 + 0.2 shows as "0.3".
        return QString::number(v.toDouble(), 'g', 15);
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QByteArray:
        return QString::fromUtf8(v.toByteArray());
    default:
        return v.toString();
    }
}

// FormatFloat with the usual picture: "#,##0.00", "0.000", "R$ #,##0.00"; Brazilian separators.
QString TField::FormatFloat(const QString &format, double value)
{
    // Finds the first number picture; text around it is kept, so in "R$ #,##0.00" the "R$ "
    // survives. 1234.5 with that format gives "R$ 1.234,50".
    static const QRegularExpression pic(QStringLiteral("[#0][#0,]*(\\.[#0]*)?|\\.[#0]+"));
    const auto m = pic.match(format);
    // A format without a picture is returned as it is and the value is not shown.
    if (!m.hasMatch())
        return format;
    const QString p = m.captured(0);
    const int dot = p.indexOf(QLatin1Char('.'));
    const QString intPic = dot < 0 ? p : p.left(dot);
    const QString fracPic = dot < 0 ? QString() : p.mid(dot + 1);
    const bool grouping = intPic.contains(QLatin1Char(','));
    const int minInt = intPic.count(QLatin1Char('0'));
    const int minFrac = fracPic.count(QLatin1Char('0'));
    const int maxFrac = fracPic.size();
    // Rounds to all the decimal places of the picture; zeros beyond those the picture demands are
    // trimmed afterwards.
    QString digits = DecimalFromDouble(value, maxFrac);
    bool negative = digits.startsWith(QLatin1Char('-'));
    if (negative)
        digits.remove(0, 1);
    const int d = digits.indexOf(QLatin1Char('.'));
    QString ip = d < 0 ? digits : digits.left(d);
    QString fp = d < 0 ? QString() : digits.mid(d + 1);
    // '#' places drop trailing zeros and '0' places keep them: 2.5 with "0.0#" gives "2,5", with
    // "0.00" it gives "2,50".
    while (fp.size() > minFrac && fp.endsWith(QLatin1Char('0')))
        fp.chop(1);
    while (ip.size() > 1 && ip.startsWith(QLatin1Char('0')) && ip.size() > minInt)
        ip.remove(0, 1);
    // Without a '0' before the point a zero integer part disappears: 0.5 with "#.00" gives ",50".
    if (ip == QLatin1String("0") && minInt == 0)
        ip.clear();
    // Pads to the number of '0' places: 7 with "000" gives "007".
    ip = ip.rightJustified(minInt, QLatin1Char('0'));
    if (grouping)
        for (int i = ip.size() - 3; i > 0; i -= 3)
            ip.insert(i, QLatin1Char('.'));
    QString num = ip;
    if (!fp.isEmpty())
        num += QLatin1Char(',') + fp;
    // A zero shown with "#" has lost all its digits by now, and must still show something.
    if (num.isEmpty())
        num = QStringLiteral("0");
    // The sign goes next to the number, after any leading text: "R$ -5,00".
    if (negative && (num.contains(QRegularExpression(QStringLiteral("[1-9]")))))
        num.prepend(QLatin1Char('-'));
    return format.left(m.capturedStart(0)) + num + format.mid(m.capturedEnd(0));
}

// Date pictures are written the classic way ("dd/mm/yyyy hh:nn"): m is the month, or the minute
// right after an hour; n is the minute. Qt uses M for months and m for minutes.
QString TField::QtDateFormat(const QString &format)
{
    // Walks over runs of the same letter, ignoring case. "dd/mm/yyyy hh:mm" becomes "dd/MM/yyyy
    // HH:mm": the first mm follows no hour, the second does.
    QString out;
    bool afterHour = false;
    for (int i = 0; i < format.size();) {
        const QChar c = format.at(i);
        int run = 1;
        while (i + run < format.size() && format.at(i + run).toLower() == c.toLower())
            ++run;
        const QChar lc = c.toLower();
        if (lc == QLatin1Char('m')) {
            out += QString(run, afterHour ? QLatin1Char('m') : QLatin1Char('M'));
            // One hour claims one run of m, so in "hh:mm dd/mm" the last run is a month again.
            afterHour = false;
        } else if (lc == QLatin1Char('n')) {
            out += QString(run, QLatin1Char('m'));
        } else if (lc == QLatin1Char('h')) {
            out += QString(run, QLatin1Char('H'));
            afterHour = true;
        } else {
            // Separators leave the flag alone, since the ':' in "hh:mm" stands between the hour
            // and its minutes. A day or year ends the hour's reach.
            if (lc == QLatin1Char('d') || lc == QLatin1Char('y'))
                afterHour = false;
            out += format.mid(i, run).replace(QLatin1Char('D'), QLatin1Char('d')).replace(QLatin1Char('Y'), QLatin1Char('y'));
        }
        i += run;
    }
    return out;
}

// Normalize relies on this never returning: the code after each call uses a value that a failed
// conversion has not set.
[[noreturn]] void TField::ConvertError(const QVariant &value) const
{
    throw EDatabaseError(QStringLiteral("'%1' não é um valor válido para o campo '%2'").arg(VariantToString(value), m_name));
}

// Brings a value to the storage type listed for the field's type in TFieldType. Null becomes an
// invalid QVariant for each field type; whatever cannot be converted ends in ConvertError.
QVariant TField::Normalize(const QVariant &value) const
{
    if (!value.isValid() || value.isNull())
        return {};
    const int tid = value.typeId();
    const bool isText = tid == QMetaType::QString || tid == QMetaType::QByteArray;
    switch (m_type) {
    case TFieldType::ftString:
    case TFieldType::ftMemo:
        if (tid == QMetaType::Double)
            return QString::number(value.toDouble(), 'g', 15);
        return VariantToString(value);
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftLargeint: {
        qint64 v = 0;
        if (isText) {
            bool ok = false;
            v = value.toString().trimmed().toLongLong(&ok);
            if (!ok) {
                QString dec;
                // Second chance for whole numbers written with spaces or a final separator, such
                // as "1 234" or "5,". Anything with a decimal part is refused, even "5,0".
                if (!DecimalFromText(value.toString(), &dec) || dec.contains(QLatin1Char('.')))
                    ConvertError(value);
                v = dec.toLongLong();
            }
        } else if (tid == QMetaType::Double || tid == QMetaType::Float) {
            // Rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3.
            v = qint64(std::llround(value.toDouble()));
        } else if (tid == QMetaType::Bool) {
            v = value.toBool() ? 1 : 0;
        } else {
            bool ok = false;
            v = value.toLongLong(&ok);
            if (!ok)
                ConvertError(value);
        }
        if (m_type == TFieldType::ftLargeint)
            return QVariant(v);
        return QVariant(int(v));
    }
    case TFieldType::ftFloat: {
        if (isText) {
            QString dec;
            if (!DecimalFromText(value.toString(), &dec))
                ConvertError(value);
            return QVariant(dec.toDouble());
        }
        bool ok = false;
        const double d = value.toDouble(&ok);
        if (!ok)
            ConvertError(value);
        return QVariant(d);
    }
    case TFieldType::ftBCD: {
        if (isText) {
            QString dec;
            if (!DecimalFromText(value.toString(), &dec))
                ConvertError(value);
            // Text keeps its digits, and the field's number of decimals is not applied: "1,5" is
            // stored as "1.5".
            return QVariant(dec);
        }
        // A double has no scale of its own, so it is rounded to the field's decimals, or to 4 when
        // none are set.
        if (tid == QMetaType::Double || tid == QMetaType::Float)
            return QVariant(DecimalFromDouble(value.toDouble(), m_decimals > 0 ? m_decimals : 4));
        bool ok = false;
        const qint64 i = value.toLongLong(&ok);
        if (!ok)
            ConvertError(value);
        return QVariant(QString::number(i));
    }
    case TFieldType::ftDate:
    case TFieldType::ftDateTime:
    case TFieldType::ftTime: {
        // All date and time input meets in one QDateTime, which is cut down to the field's type at
        // the end. A date gets midnight, and a bare time is placed on the same day, 30 December
        // 1899, that AsDateTime uses.
        QDateTime dt;
        if (tid == QMetaType::QDateTime)
            dt = value.toDateTime();
        else if (tid == QMetaType::QDate)
            dt = QDateTime(value.toDate(), QTime(0, 0));
        else if (tid == QMetaType::QTime)
            dt = QDateTime(QDate(1899, 12, 30), value.toTime());
        else if (isText) {
            bool ok = false;
            const QString s = value.toString();
            dt = DateTimeFromText(s, &ok);
            if (!ok) {
                // None of the date formats accepts a time alone. "14:30:00" is therefore tried
                // here, and only a time field takes it; a date or datetime field raises the error.
                const QTime t = QTime::fromString(s.trimmed(), QStringLiteral("HH:mm:ss"));
                if (m_type == TFieldType::ftTime && t.isValid())
                    dt = QDateTime(QDate(1899, 12, 30), t);
                else
                    ConvertError(value);
            }
        } else
            ConvertError(value);
        // An invalid QDate or QDateTime is stored as null, not reported as an error.
        if (!dt.isValid())
            return {};
        if (m_type == TFieldType::ftDate)
            return QVariant(dt.date());
        if (m_type == TFieldType::ftTime)
            return QVariant(dt.time());
        return QVariant(dt);
    }
    case TFieldType::ftBoolean: {
        if (isText) {
            // Case and outer spaces do not matter, so " S " is true. Text outside the two lists
            // raises an error instead of counting as false.
            const QString s = value.toString().trimmed().toLower();
            if (s == QLatin1String("true") || s == QLatin1String("1") || s == QLatin1String("t") || s == QLatin1String("s") || s == QLatin1String("y"))
                return QVariant(true);
            if (s == QLatin1String("false") || s == QLatin1String("0") || s == QLatin1String("f") || s == QLatin1String("n"))
                return QVariant(false);
            ConvertError(value);
        }
        return QVariant(value.toBool());
    }
    case TFieldType::ftBlob:
        // Text goes into a blob as UTF-8, the encoding VariantToString assumes when it turns bytes
        // into text.
        if (tid == QMetaType::QString)
            return QVariant(value.toString().toUtf8());
        return QVariant(value.toByteArray());
    case TFieldType::ftUnknown:
        break;
    }
    // A field of unknown type stores the value unconverted.
    return value;
}

// ---- reading -----------------------------------------------------------------------------

QVariant TField::Value() const { return m_dataSet->GetFieldValue(m_index); }
QVariant TField::OldValue() const { return m_dataSet->GetOldFieldValue(m_index); }
bool TField::IsNull() const
{
    const QVariant v = Value();
    return !v.isValid() || v.isNull();
}

// Plain text for further processing: numbers have a point and ignore the display format, unlike
// DisplayText. Null and empty text both give an empty string; IsNull tells them apart.
QString TField::AsString() const
{
    const QVariant v = Value();
    if (!v.isValid() || v.isNull())
        return {};
    if (m_type == TFieldType::ftFloat)
        return QString::number(v.toDouble(), 'g', 15);
    return VariantToString(v);
}

// Null reads as 0. Fractions round to the nearest whole number, but a text field must hold a whole
// number: "12,5" raises the error.
qint64 TField::AsLargeInt() const
{
    const QVariant v = Value();
    if (!v.isValid() || v.isNull())
        return 0;
    switch (m_type) {
    case TFieldType::ftFloat:
        return qint64(std::llround(v.toDouble()));
    case TFieldType::ftBCD:
        return qint64(std::llround(double(Fixed4FromDecimal(v.toString())) / 10000.0));
    case TFieldType::ftBoolean:
        return v.toBool() ? 1 : 0;
    case TFieldType::ftString:
    case TFieldType::ftMemo: {
        bool ok = false;
        const qint64 r = v.toString().trimmed().toLongLong(&ok);
        if (!ok)
            throw EDatabaseError(QStringLiteral("'%1' não é um número inteiro válido").arg(v.toString()));
        return r;
    }
    default:
        return v.toLongLong();
    }
}

int TField::AsInteger() const { return int(AsLargeInt()); }

double TField::AsFloat() const
{
    const QVariant v = Value();
    if (!v.isValid() || v.isNull())
        return 0.0;
    // Text may use either separator, as DecimalFromText allows: "1.234,5" reads as 1234.5.
    if (m_type == TFieldType::ftString || m_type == TFieldType::ftMemo) {
        QString dec;
        if (!DecimalFromText(v.toString(), &dec))
            throw EDatabaseError(QStringLiteral("'%1' não é um número válido").arg(v.toString()));
        return dec.toDouble();
    }
    if (m_type == TFieldType::ftBoolean)
        return v.toBool() ? 1.0 : 0.0;
    return v.toDouble();
}

// Ten-thousandths for exact sums: 12.34 gives 123400. BCD and text fields go from text straight to
// the integer without passing through a double.
qint64 TField::AsFixed4() const
{
    const QVariant v = Value();
    if (!v.isValid() || v.isNull())
        return 0;
    if (m_type == TFieldType::ftBCD)
        return Fixed4FromDecimal(v.toString());
    if (m_type == TFieldType::ftString || m_type == TFieldType::ftMemo) {
        QString dec;
        if (!DecimalFromText(v.toString(), &dec))
            throw EDatabaseError(QStringLiteral("'%1' não é um número válido").arg(v.toString()));
        return Fixed4FromDecimal(dec);
    }
    // The remaining types are rounded as decimal text first, so a float 0.1 gives "0.1000" and
    // exactly 1000.
    return Fixed4FromDecimal(DecimalFromDouble(AsFloat(), 4));
}

// The value rounded to four decimals: 1.23456 gives 12346 and then 1.2346.
double TField::AsCurrency() const { return double(AsFixed4()) / 10000.0; }

QString TField::AsDecimal() const
{
    const QVariant v = Value();
    if (!v.isValid() || v.isNull())
        return {};
    // The stored text goes out untouched, with all its digits and trailing zeros.
    if (m_type == TFieldType::ftBCD)
        return v.toString();
    if (m_type == TFieldType::ftFloat)
        return QString::number(v.toDouble(), 'g', 15);
    return AsString();
}

QDateTime TField::AsDateTime() const
{
    const QVariant v = Value();
    if (!v.isValid() || v.isNull())
        return {};
    // Goes by the type the value has, not the field's type. Anything that is no date or time is
    // read as text in the formats of DateTimeFromText and raises the error if none fits.
    switch (v.typeId()) {
    case QMetaType::QDateTime:
        return v.toDateTime();
    case QMetaType::QDate:
        return QDateTime(v.toDate(), QTime(0, 0));
    case QMetaType::QTime:
        return QDateTime(QDate(1899, 12, 30), v.toTime());
    default: {
        bool ok = false;
        const QDateTime dt = DateTimeFromText(v.toString(), &ok);
        if (!ok)
            throw EDatabaseError(QStringLiteral("'%1' não é uma data válida").arg(v.toString()));
        return dt;
    }
    }
}

// A time field gives 30 December 1899 here, and null gives an invalid date.
QDate TField::AsDate() const { return AsDateTime().date(); }
QTime TField::AsTime() const { return AsDateTime().time(); }

bool TField::AsBoolean() const
{
    const QVariant v = Value();
    if (!v.isValid() || v.isNull())
        return false;
    if (m_type == TFieldType::ftString || m_type == TFieldType::ftMemo) {
        const QString s = v.toString().trimmed().toLower();
        // Other text reads as false; unlike Normalize, this raises no error.
        return s == QLatin1String("true") || s == QLatin1String("1") || s == QLatin1String("t") || s == QLatin1String("s");
    }
    // BCD values are text, and QVariant takes a text such as "0.0000" for true, so the number
    // itself must be compared with zero.
    if (m_type == TFieldType::ftBCD)
        return Fixed4FromDecimal(v.toString()) != 0;
    return v.toDouble() != 0.0 || v.toBool();
}

QByteArray TField::AsBytes() const
{
    const QVariant v = Value();
    if (!v.isValid() || v.isNull())
        return {};
    if (v.typeId() == QMetaType::QString)
        return v.toString().toUtf8();
    return v.toByteArray();
}

QString TField::DisplayText() const { return DisplayTextOf(Value()); }

// Takes the value as a parameter, so a value other than the current one can be shown in this
// field's format.
QString TField::DisplayTextOf(const QVariant &v) const
{
    if (!v.isValid() || v.isNull())
        return {};
    switch (m_type) {
    case TFieldType::ftFloat:
    case TFieldType::ftBCD:
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftLargeint: {
        const double d = m_type == TFieldType::ftBCD ? double(Fixed4FromDecimal(v.toString())) / 10000.0 : v.toDouble();
        if (!m_displayFormat.isEmpty())
            return FormatFloat(m_displayFormat, m_type == TFieldType::ftBCD ? v.toString().toDouble() : d);
        // Without a display format only the separator changes: 1234.5 shows as "1234,5", with no
        // grouping.
        if (m_type == TFieldType::ftFloat)
            return QString::number(v.toDouble(), 'g', 15).replace(QLatin1Char('.'), QLatin1Char(','));
        // Trailing zeros stay: "12.3400" shows as "12,3400".
        if (m_type == TFieldType::ftBCD)
            return v.toString().replace(QLatin1Char('.'), QLatin1Char(','));
        return v.toString();
    }
    case TFieldType::ftDate:
    case TFieldType::ftDateTime:
    case TFieldType::ftTime: {
        QDateTime dt;
        if (v.typeId() == QMetaType::QDate)
            dt = QDateTime(v.toDate(), QTime(0, 0));
        else if (v.typeId() == QMetaType::QTime)
            dt = QDateTime(QDate(1899, 12, 30), v.toTime());
        else
            dt = v.toDateTime();
        // The display format uses the classic letters, so it needs translating before Qt can apply
        // it.
        if (!m_displayFormat.isEmpty())
            return dt.toString(QtDateFormat(m_displayFormat));
        return VariantToString(v);
    }
    case TFieldType::ftBlob:
        return QStringLiteral("(BLOB)");
    default:
        return VariantToString(v);
    }
}

// ---- writing -----------------------------------------------------------------------------

void TField::SetValue(const QVariant &value) { m_dataSet->SetFieldValue(this, Normalize(value)); }
void TField::SetAsString(const QString &value)
{
    // In a text field an empty string is stored as such and does not become null.
    if (value.isEmpty() && m_type != TFieldType::ftString && m_type != TFieldType::ftMemo)
        SetValue(QVariant()); // an empty text clears a typed column
    else
        SetValue(QVariant(value));
}
void TField::SetAsInteger(int value) { SetValue(QVariant(value)); }
void TField::SetAsLargeInt(qint64 value) { SetValue(QVariant(value)); }
void TField::SetAsFloat(double value)
{
    if (m_type == TFieldType::ftBCD)
        SetValue(QVariant(DecimalFromDouble(value, m_decimals > 0 ? m_decimals : 4)));
    else
        SetValue(QVariant(value));
}
void TField::SetAsCurrency(double value)
{
    // Fixes the amount at four decimals before the field's type matters, so a float field given
    // 1.23456 stores 1.2346.
    const QString dec = DecimalFromDouble(value, 4);
    if (m_type == TFieldType::ftBCD)
        SetValue(QVariant(DecimalFromDouble(dec.toDouble(), m_decimals > 0 ? m_decimals : 4)));
    else if (m_type == TFieldType::ftFloat)
        SetValue(QVariant(dec.toDouble()));
    else
        SetValue(QVariant(dec));
}
// Goes as text so that a BCD field receives the exact digits: 123400 becomes "12.3400".
void TField::SetAsFixed4(qint64 value) { SetValue(QVariant(DecimalFromFixed4(value))); }
void TField::SetAsDecimal(const QString &value) { SetValue(value.isEmpty() ? QVariant() : QVariant(value)); }
// An invalid date or time clears the field, here and in the next two setters.
void TField::SetAsDateTime(const QDateTime &value) { SetValue(value.isValid() ? QVariant(value) : QVariant()); }
void TField::SetAsDate(const QDate &value) { SetValue(value.isValid() ? QVariant(value) : QVariant()); }
// The check matters most here: Qt turns a valid day with an invalid time into midnight, so
// Normalize would store 00:00 instead of null.
void TField::SetAsTime(const QTime &value) { SetValue(value.isValid() ? QVariant(value) : QVariant()); }
void TField::SetAsBoolean(bool value)
{
    // Text fields get the words "True" or "False", which AsBoolean reads back because it ignores
    // case.
    if (m_type == TFieldType::ftBoolean)
        SetValue(QVariant(value));
    else if (m_type == TFieldType::ftString || m_type == TFieldType::ftMemo)
        SetValue(QVariant(value ? QStringLiteral("True") : QStringLiteral("False")));
    else
        SetValue(QVariant(value ? 1 : 0));
}
void TField::SetAsBytes(const QByteArray &value) { SetValue(QVariant(value)); }
void TField::Clear() { SetValue(QVariant()); }

void TField::LoadFromFile(const QString &fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        throw EDatabaseError(QStringLiteral("Não foi possível ler o arquivo %1: %2").arg(fileName, f.errorString()));
    const QByteArray data = f.readAll();
    // Text fields decode the file as UTF-8, while other types hand the raw bytes to Normalize. The
    // whole file is held in memory.
    if (m_type == TFieldType::ftMemo || m_type == TFieldType::ftString)
        SetValue(QVariant(QString::fromUtf8(data)));
    else
        SetValue(QVariant(data));
}

void TField::SaveToFile(const QString &fileName) const
{
    QSaveFile f(fileName);
    // QSaveFile replaces the target only at commit, so an earlier failure leaves an existing file
    // as it was. A null field writes an empty file.
    if (!f.open(QIODevice::WriteOnly) || f.write(AsBytes()) < 0 || !f.commit())
        throw EDatabaseError(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(fileName, f.errorString()));
}
