#pragma once
// Money of the whole program, till and fiscal stack alike: a signed 64-bit fixed-point value with four decimals.
//
// Rounding rule for the whole program: to the nearest representable value, halfway
// cases to the even neighbour. It applies when a double or a text with more than four
// decimals is stored, and when a value is cut to fewer decimals (Round, ToString).
#include <QString>
#include <QtGlobal>
#include <compare>

class Currency {
public:
    static constexpr qint64 Scale = 10000;

    constexpr Currency() = default;
    // Whole units (Currency(5) is 5.0000).
    constexpr Currency(int units) : m_raw(qint64(units) * Scale) {}
    // From a double, rounded to four decimals. Non-finite or out-of-range values give 0.
    static Currency FromDouble(double value);
    // Raw ten-thousandths (FromRaw(12345) is 1.2345).
    static constexpr Currency FromRaw(qint64 raw) { Currency c; c.m_raw = raw; return c; }
    // Locale-independent text: optional sign, digits, optional "." or "," and decimals
    // (blanks around are ignored). Sets ok; bad text gives 0.
    static Currency FromString(const QString &text, bool *ok = nullptr);

    constexpr qint64 Raw() const { return m_raw; }
    double ToDouble() const { return double(m_raw) / double(Scale); }
    constexpr bool IsZero() const { return m_raw == 0; }

    // The value rounded to `decimals` places (0..4).
    Currency Round(int decimals) const;
    // Text with exactly `decimals` places (0..4), rounded, "." by default, no grouping.
    QString ToString(int decimals = 4, QChar decimalChar = QLatin1Char('.')) const;

    constexpr Currency operator-() const { return FromRaw(-m_raw); }
    constexpr Currency &operator+=(Currency o) { m_raw += o.m_raw; return *this; }
    constexpr Currency &operator-=(Currency o) { m_raw -= o.m_raw; return *this; }
    friend constexpr Currency operator+(Currency a, Currency b) { return FromRaw(a.m_raw + b.m_raw); }
    friend constexpr Currency operator-(Currency a, Currency b) { return FromRaw(a.m_raw - b.m_raw); }
    // Products and quotients are rounded to four decimals by the rule above.
    friend Currency operator*(Currency a, Currency b);
    friend Currency operator*(Currency a, double b) { return FromDouble(a.ToDouble() * b); }
    // Division by zero raises std::domain_error.
    friend Currency operator/(Currency a, Currency b);

    friend constexpr bool operator==(Currency a, Currency b) = default;
    friend constexpr auto operator<=>(Currency a, Currency b) = default;

private:
    qint64 m_raw = 0;
};

// Quantity times a unit amount, to the cent: how the till prices a line, and so how its fiscal
// document must price it too.
inline Currency VezesQtde(Currency unitario, Currency qtde) { return (unitario * qtde).Round(2); }
