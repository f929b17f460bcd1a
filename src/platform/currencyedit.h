#pragma once
// Amount edit in Brazilian notation ("1.234,56"). The value is kept as a scaled integer
// (value x 10^DecimalPlaces), so amounts never pass through a double on their way.
#include "platform/base/currency.h"

#include <QLineEdit>
#include <optional>

class TCurrencyEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TCurrencyEdit(QWidget *parent = nullptr);

    // Text to scaled integer: accepts "1.234,56", "1234,56", "-10", "R$ 5,5", "1.234";
    // extra decimals round half away from zero. Empty text gives an empty optional with ok = true.
    static std::optional<qint64> ParseValue(const QString &text, int decimals, bool *ok);
    // Scaled integer to text, with thousands dots when asked: 123456 -> "1.234,56".
    static QString FormatValue(qint64 scaled, int decimals, bool thousands = true);
    // Scaled integer to plain decimal text with a point ("1234.56"), as the database takes it.
    static QString ToDecimalText(qint64 scaled, int decimals);
    // Plain decimal text ("1234.5678", "-3", "1e2" not accepted) to a scaled integer.
    static std::optional<qint64> FromDecimalText(const QString &text, int decimals);

    int DecimalPlaces() const { return m_decimals; }
    void SetDecimalPlaces(int decimals);

    bool IsNull() const { return !m_value.has_value(); }
    qint64 ScaledValue() const { return m_value.value_or(0); }
    std::optional<qint64> Value() const { return m_value; }
    double AsFloat() const;
    // The value in the program's money type, and back (rounded to the edit's places as the
    // money type rounds); no trip through a double. Empty reads as 0.
    Currency Money() const;
    void SetMoney(Currency value);
    void SetValue(std::optional<qint64> scaled);
    void SetFloat(double value);
    void Clear() { SetValue(std::nullopt); }

    // Takes the typed text as the value. Bad text shows a message, restores the last good
    // value and returns false.
    bool CommitText();
    // The message shown for text that is not an amount.
    QString InvalidMessage(const QString &text) const;

signals:
    // The value changed: typed text that reads as an amount, or SetValue.
    void ValueChanged();

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void ShowValue();
    void ShowInvalid(const QString &message);

    int m_decimals = 2;
    std::optional<qint64> m_value;
    bool m_committing = false;
};
