#pragma once
// A column of a dataset with typed access to the value of the current row.
//
// Values keep the column's type: setting AsString on an integer column stores an integer
// (a text that is not a number raises EDatabaseError). Storage per type: see TFieldType.
//
// Decimals (DECIMAL columns, ftBCD) are kept as their exact decimal text, never as a double:
// - AsDecimal() gives that text ("12.3400"); SetAsDecimal() takes one ("12.34" or "12,34").
// - AsCurrency() is the value as a double rounded to 4 decimals (for arithmetic in the program).
// - AsFixed4() is the value as a signed 64-bit fixed-point number with four decimals
//   (12.3456 -> 123456), computed from the text without a double (rounded half away from zero).
// - SetAsFloat / SetAsCurrency on a decimal column round to the column's scale.
//
// Text forms: AsString gives numbers with '.' as decimal separator and no grouping, dates as
// "dd/MM/yyyy", date-times as "dd/MM/yyyy HH:mm:ss", times as "HH:mm:ss". SetAsString accepts
// those forms, ISO dates, and numbers written with ',' as decimal separator. DisplayText applies
// DisplayFormat: "#,##0.00" style for numbers (Brazilian separators), "dd/mm/yyyy hh:nn" style
// for dates.
//
// Reading a null value: AsString "", numbers 0, dates invalid (QDateTime()), AsBoolean false.
#include "platform/dbtypes.h"

#include <QByteArray>
#include "platform/base/currency.h"

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <functional>

class TDataSet;

class TField {
public:
    TField(TDataSet *dataSet, const QString &name, TFieldType type, TFieldKind kind);

    TDataSet *DataSet() const { return m_dataSet; }
    const QString &FieldName() const { return m_name; }
    TFieldType DataType() const { return m_type; }
    TFieldKind FieldKind() const { return m_kind; }
    bool Calculated() const { return m_kind == TFieldKind::fkCalculated; }
    int Index() const { return m_index; }

    int Size() const { return m_size; }
    void SetSize(int size) { m_size = size; }
    int Decimals() const { return m_decimals; } // scale of a decimal column
    void SetDecimals(int decimals) { m_decimals = decimals; }
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool Required() const { return m_required; }
    void SetRequired(bool required) { m_required = required; }
    bool Visible() const { return m_visible; }
    void SetVisible(bool visible) { m_visible = visible; }
    QString DisplayLabel() const { return m_displayLabel.isEmpty() ? m_name : m_displayLabel; }
    void SetDisplayLabel(const QString &label) { m_displayLabel = label; }
    const QString &DisplayFormat() const { return m_displayFormat; }
    void SetDisplayFormat(const QString &format) { m_displayFormat = format; }
    // Table (as named or aliased in the select) the column was read from; empty for expressions.
    const QString &OriginTable() const { return m_originTable; }
    bool AutoIncrement() const { return m_autoIncrement; }

    // Reading (current row; the edit buffer while editing).
    QVariant Value() const;
    QVariant OldValue() const; // value as read from the database (or last written)
    bool IsNull() const;
    QString AsString() const;
    int AsInteger() const;
    qint64 AsLargeInt() const;
    double AsFloat() const;
    double AsCurrency() const;
    qint64 AsFixed4() const;
    Currency AsMoney() const { return Currency::FromRaw(AsFixed4()); }
    QString AsDecimal() const;
    QDateTime AsDateTime() const;
    QDate AsDate() const;
    QTime AsTime() const;
    bool AsBoolean() const;
    QByteArray AsBytes() const;
    QString DisplayText() const;
    // DisplayText of a stored value of this field (another row's, for grids).
    QString DisplayTextOf(const QVariant &value) const;

    // Writing (the dataset must be in edit or insert state; calculated fields only from the
    // OnCalcFields handler).
    void SetValue(const QVariant &value);
    void SetAsString(const QString &value);
    void SetAsInteger(int value);
    void SetAsLargeInt(qint64 value);
    void SetAsFloat(double value);
    void SetAsCurrency(double value);
    void SetAsFixed4(qint64 value);
    void SetAsMoney(Currency value) { SetAsFixed4(value.Raw()); }
    void SetAsDecimal(const QString &value);
    void SetAsDateTime(const QDateTime &value);
    void SetAsDate(const QDate &value);
    void SetAsTime(const QTime &value);
    void SetAsBoolean(bool value);
    void SetAsBytes(const QByteArray &value);
    void Clear();
    // Blob contents from / to a file; raise EDatabaseError when the file cannot be read/written.
    void LoadFromFile(const QString &fileName);
    void SaveToFile(const QString &fileName) const;

    // Called after the value changed through a setter.
    std::function<void(TField &)> OnChange;

    // Converts a value to this field's storage type; raises EDatabaseError when it cannot.
    QVariant Normalize(const QVariant &value) const;

    // Conversion helpers shared with parameters.
    static QString DecimalFromDouble(double value, int decimals);
    static bool DecimalFromText(const QString &text, QString *decimal);
    static qint64 Fixed4FromDecimal(const QString &decimal);
    static QString DecimalFromFixed4(qint64 value);
    static QString FormatFloat(const QString &format, double value);
    static QString VariantToString(const QVariant &value);
    static QDateTime DateTimeFromText(const QString &text, bool *ok);
    // Classic date picture ("dd/mm/yyyy hh:nn:ss") to Qt's ("dd/MM/yyyy HH:mm:ss").
    static QString QtDateFormat(const QString &format);

private:
    friend class TDataSet;
    friend class TQuery;
    [[noreturn]] void ConvertError(const QVariant &value) const;

    TDataSet *m_dataSet;
    QString m_name;
    TFieldType m_type;
    TFieldKind m_kind;
    int m_index = -1;
    int m_size = 0;
    int m_decimals = 0;
    bool m_readOnly = false;
    bool m_required = false;
    bool m_visible = true;
    bool m_autoIncrement = false;
    QString m_displayLabel;
    QString m_displayFormat;
    QString m_originTable;
};
