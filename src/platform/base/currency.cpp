/*
 * Implements the arithmetic, parsing and formatting of a fixed-point amount held as a count of
 * ten-thousandths. Work is done on integers, apart from FromDouble, and ties go to the even
 * neighbour throughout. Round and ToString share divRoundEven, while the product and the quotient
 * repeat its steps in 128 bits because their intermediate values can exceed 64.
 */
#include "platform/base/currency.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace {
// Divides with rounding to nearest, halfway cases to even.
qint64 divRoundEven(qint64 num, qint64 den)
{
    // C++ division truncates toward zero, so q is the neighbour nearer zero and r shows how far to
    // go. With den 100, 12350 gives q 123 and a tie, and the odd q moves to 124; 12250 stays at
    // 122.
    qint64 q = num / den;
    qint64 r = num % den;
    if (r == 0)
        return q;
    const qint64 absR2 = (r < 0 ? -r : r) * 2;
    const qint64 absDen = den < 0 ? -den : den;
    // The sign comes from the operands because q may be 0 and then carries none.
    const bool negative = (num < 0) != (den < 0);
    if (absR2 > absDen || (absR2 == absDen && (q % 2) != 0))
        q += negative ? -1 : 1;
    return q;
}

qint64 pow10(int n)
{
    qint64 p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}
} // namespace

Currency Currency::FromDouble(double value)
{
    if (!std::isfinite(value))
        return {};
    // nearbyint rounds halfway cases to even in the default rounding mode.
    const double scaled = std::nearbyint(value * double(Scale));
    // The bound lies just inside the 64-bit range; casting a double beyond that range to an
    // integer would be undefined.
    if (scaled >= 9.2e18 || scaled <= -9.2e18)
        return {};
    return FromRaw(qint64(scaled));
}

Currency Currency::FromString(const QString &text, bool *ok)
{
    if (ok)
        *ok = false;
    const QString t = text.trimmed();
    int i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+'))) {
        negative = t[i] == QLatin1Char('-');
        ++i;
    }
    qint64 intPart = 0;
    int intDigits = 0;
    for (; i < t.size() && t[i] >= QLatin1Char('0') && t[i] <= QLatin1Char('9'); ++i, ++intDigits) {
        if (intPart > (std::numeric_limits<qint64>::max() / Scale) / 10)
            return {};
        intPart = intPart * 10 + (t[i].unicode() - '0');
    }
    // Up to four decimals exactly; a fifth decides the rounding, the rest only breaks ties.
    qint64 frac = 0;
    int fracDigits = 0;
    int nextDigit = -1;
    bool restNonZero = false;
    if (i < t.size() && (t[i] == QLatin1Char('.') || t[i] == QLatin1Char(','))) {
        ++i;
        for (; i < t.size() && t[i] >= QLatin1Char('0') && t[i] <= QLatin1Char('9'); ++i) {
            const int d = t[i].unicode() - '0';
            if (fracDigits < 4) {
                frac = frac * 10 + d;
                ++fracDigits;
            } else if (nextDigit < 0) {
                nextDigit = d;
            } else if (d != 0) {
                restNonZero = true;
            }
        }
    }
    // Leftover characters reject the text, so grouped input such as "1.234,50" fails at the comma.
    // ".5" and "5." pass, but a lone sign or separator does not.
    if (i != t.size() || (intDigits == 0 && fracDigits == 0))
        return {};
    // Pads to four places: "1.5" has frac 5 and one digit, which becomes 5000.
    frac *= pow10(4 - fracDigits);
    qint64 raw = intPart * Scale + frac;
    // Works on the magnitude, before the sign is applied, so both signs round alike. "1.23455"
    // goes from 12345 to 12346, "1.23445" stays at 12344, and "1.234451" goes up to 12345 because
    // the digit after the 5 breaks the tie.
    if (nextDigit > 5 || (nextDigit == 5 && (restNonZero || (raw % 2) != 0)))
        ++raw;
    if (ok)
        *ok = true;
    return FromRaw(negative ? -raw : raw);
}

Currency Currency::Round(int decimals) const
{
    if (decimals >= 4)
        return *this;
    if (decimals < 0)
        decimals = 0;
    // For two decimals the unit is 100: 1.2350 is raw 12350, which becomes 124 units, or 1.2400.
    const qint64 unit = pow10(4 - decimals);
    return FromRaw(divRoundEven(m_raw, unit) * unit);
}

QString Currency::ToString(int decimals, QChar decimalChar) const
{
    if (decimals > 4)
        decimals = 4;
    if (decimals < 0)
        decimals = 0;
    // The sign is read after rounding, so -0.0040 with two decimals prints "0.00" and not "-0.00".
    const qint64 raw = Round(decimals).m_raw;
    const bool negative = raw < 0;
    // Magnitude as unsigned so that the most negative value does not overflow.
    const quint64 mag = negative ? quint64(0) - quint64(raw) : quint64(raw);
    QString out = negative ? QStringLiteral("-") : QString();
    out += QString::number(mag / quint64(Scale));
    if (decimals > 0) {
        const quint64 frac = (mag % quint64(Scale)) / quint64(pow10(4 - decimals));
        out += decimalChar;
        // Restores the zeros an integer loses: 1.05 has frac 5 and must print as "05".
        out += QString::number(frac).rightJustified(decimals, QLatin1Char('0'));
    }
    return out;
}

Currency operator*(Currency a, Currency b)
{
    // Both factors carry the scale, so the product carries it twice and one is divided out: 1.5
    // times 2.25 is 15000 * 22500 = 337500000, then 33750, or 3.3750.
    const __int128 p = __int128(a.m_raw) * __int128(b.m_raw);
    // Round the product back to four decimals, halfway to even.
    __int128 q = p / Currency::Scale;
    __int128 r = p % Currency::Scale;
    if (r != 0) {
        const __int128 absR2 = (r < 0 ? -r : r) * 2;
        if (absR2 > Currency::Scale || (absR2 == Currency::Scale && (q % 2) != 0))
            q += p < 0 ? -1 : 1;
    }
    return Currency::FromRaw(qint64(q));
}

Currency operator/(Currency a, Currency b)
{
    if (b.m_raw == 0)
        throw std::domain_error("Currency: division by zero");
    // The scale cancels in a division, so it is multiplied in first: 10 / 3 is 1000000000 / 30000,
    // which rounds to 33333, or 3.3333.
    const __int128 num = __int128(a.m_raw) * Currency::Scale;
    __int128 q = num / b.m_raw;
    __int128 r = num % b.m_raw;
    if (r != 0) {
        const __int128 absR2 = (r < 0 ? -r : r) * 2;
        // Widened before negating, since the most negative 64-bit value has no positive
        // counterpart in 64 bits.
        const __int128 absDen = b.m_raw < 0 ? -__int128(b.m_raw) : __int128(b.m_raw);
        const bool negative = (num < 0) != (b.m_raw < 0);
        if (absR2 > absDen || (absR2 == absDen && (q % 2) != 0))
            q += negative ? -1 : 1;
    }
    return Currency::FromRaw(qint64(q));
}
