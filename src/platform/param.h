#pragma once
// A `:name` parameter of a query. Its value is always bound to the statement, never pasted into
// the SQL text. A parameter whose value was never set (or was cleared) binds null.
// Decimal values (SetAsCurrency, SetAsDecimal) are bound as exact decimal text.
#include "platform/dbtypes.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

class TParam {
public:
    explicit TParam(const QString &name = {}) : m_name(name) {}

    const QString &Name() const { return m_name; }
    TFieldType DataType() const { return m_type; }
    QVariant Value() const { return m_value; }
    bool IsNull() const { return !m_value.isValid() || m_value.isNull(); }

    QString AsString() const;
    int AsInteger() const;
    qint64 AsLargeInt() const;
    double AsFloat() const;
    QDateTime AsDateTime() const;
    bool AsBoolean() const;

    void SetValue(const QVariant &value);
    void SetAsString(const QString &value);
    void SetAsInteger(int value);
    void SetAsLargeInt(qint64 value);
    void SetAsFloat(double value);
    void SetAsCurrency(double value);   // rounded to 4 decimals, bound as decimal text
    void SetAsDecimal(const QString &value); // "12.34" or "12,34"
    void SetAsDateTime(const QDateTime &value);
    void SetAsDate(const QDate &value);
    void SetAsTime(const QTime &value);
    void SetAsBoolean(bool value);
    void SetAsBytes(const QByteArray &value);
    void Clear();

    // The value handed to the driver.
    QVariant BindValue() const;

private:
    QString m_name;
    TFieldType m_type = TFieldType::ftUnknown;
    QVariant m_value;
};
