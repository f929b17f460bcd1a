/*
 * Holds one query value as a QVariant together with a field type, and converts it on reading. The
 * setters fix both members, and the type then decides how some readers treat the value: decimals
 * and floats are rounded to integers, while text must be a whole number. BindValue gives the
 * driver the stored value, with null and booleans adjusted.
 */
#include "platform/param.h"

#include "platform/edatabaseerror.h"
#include "platform/field.h"

#include <cmath>

namespace {
// Picks the field type from the variant's own type. Unsigned 32-bit values go to ftLargeint
// because they reach 4294967295, beyond a signed int; types not listed are treated as text.
TFieldType typeOf(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UShort:
        return TFieldType::ftInteger;
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
        return TFieldType::ftLargeint;
    case QMetaType::Double:
    case QMetaType::Float:
        return TFieldType::ftFloat;
    case QMetaType::QDate:
        return TFieldType::ftDate;
    case QMetaType::QTime:
        return TFieldType::ftTime;
    case QMetaType::QDateTime:
        return TFieldType::ftDateTime;
    case QMetaType::Bool:
        return TFieldType::ftBoolean;
    case QMetaType::QByteArray:
        return TFieldType::ftBlob;
    default:
        return TFieldType::ftString;
    }
}
} // namespace

QString TParam::AsString() const { return TField::VariantToString(m_value); }
int TParam::AsInteger() const { return int(AsLargeInt()); }
// Null reads as 0. Decimal and float values round half away from zero: SetAsDecimal("12.5") gives
// 13 and a float of -2.5 gives -3. The same "12.5" stored with SetAsString is not a whole number
// and throws.
qint64 TParam::AsLargeInt() const
{
    if (IsNull())
        return 0;
    if (m_type == TFieldType::ftBCD || m_type == TFieldType::ftFloat)
        return qint64(std::llround(AsFloat()));
    bool ok = false;
    const qint64 v = m_value.toLongLong(&ok);
    if (!ok)
        throw EDatabaseError(QStringLiteral("'%1' não é um número inteiro válido").arg(AsString()));
    return v;
}
double TParam::AsFloat() const
{
    if (IsNull())
        return 0;
    QString dec;
    if (m_value.typeId() == QMetaType::QString && TField::DecimalFromText(m_value.toString(), &dec))
        return dec.toDouble();
    return m_value.toDouble();
}
QDateTime TParam::AsDateTime() const
{
    if (IsNull())
        return {};
    // A date without a time becomes midnight of that day.
    if (m_value.typeId() == QMetaType::QDate)
        return QDateTime(m_value.toDate(), QTime(0, 0));
    if (m_value.typeId() == QMetaType::QString)
        return TField::DateTimeFromText(m_value.toString(), nullptr);
    return m_value.toDateTime();
}
bool TParam::AsBoolean() const { return !IsNull() && (m_value.toBool() || m_value.toDouble() != 0.0); }

void TParam::SetValue(const QVariant &value)
{
    m_value = value;
    // A null value also drops the type, so nothing remains of the previous one.
    m_type = (value.isValid() && !value.isNull()) ? typeOf(value) : TFieldType::ftUnknown;
}
void TParam::SetAsString(const QString &value)
{
    m_value = value;
    m_type = TFieldType::ftString;
}
void TParam::SetAsInteger(int value)
{
    m_value = value;
    m_type = TFieldType::ftInteger;
}
void TParam::SetAsLargeInt(qint64 value)
{
    m_value = value;
    m_type = TFieldType::ftLargeint;
}
void TParam::SetAsFloat(double value)
{
    m_value = value;
    m_type = TFieldType::ftFloat;
}
void TParam::SetAsCurrency(double value)
{
    // Stored as text with type ftBCD, so 1.23456 is held as 1.2346 and AsLargeInt rounds it
    // instead of parsing it as an integer.
    m_value = TField::DecimalFromDouble(value, 4);
    m_type = TFieldType::ftBCD;
}
void TParam::SetAsDecimal(const QString &value)
{
    QString dec;
    // The check comes before either member is written, so a rejected text leaves the old value and
    // type in place.
    if (!TField::DecimalFromText(value, &dec))
        throw EDatabaseError(QStringLiteral("'%1' não é um número válido").arg(value));
    m_value = dec;
    m_type = TFieldType::ftBCD;
}
void TParam::SetAsDateTime(const QDateTime &value)
{
    // In Qt 6 a variant holding an invalid date is not itself null. An empty QVariant is stored
    // instead, so that IsNull() is true and null is bound; the type stays set. The date and time
    // setters below do the same.
    m_value = value.isValid() ? QVariant(value) : QVariant();
    m_type = TFieldType::ftDateTime;
}
void TParam::SetAsDate(const QDate &value)
{
    m_value = value.isValid() ? QVariant(value) : QVariant();
    m_type = TFieldType::ftDate;
}
void TParam::SetAsTime(const QTime &value)
{
    m_value = value.isValid() ? QVariant(value) : QVariant();
    m_type = TFieldType::ftTime;
}
void TParam::SetAsBoolean(bool value)
{
    m_value = value;
    m_type = TFieldType::ftBoolean;
}
void TParam::SetAsBytes(const QByteArray &value)
{
    m_value = value;
    m_type = TFieldType::ftBlob;
}
void TParam::Clear()
{
    m_value = QVariant();
    m_type = TFieldType::ftUnknown;
}

// Null goes out as an untyped empty variant, even when the parameter has a type. Booleans go out
// as the integers 1 and 0.
QVariant TParam::BindValue() const
{
    if (IsNull())
        return QVariant();
    if (m_value.typeId() == QMetaType::Bool)
        return QVariant(m_value.toBool() ? 1 : 0);
    return m_value;
}
