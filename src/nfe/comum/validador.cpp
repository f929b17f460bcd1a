/*
 * Decides whether a tax id, GTIN or state registration is well formed by recomputing its check
 * digits; nothing is looked up. The public functions strip or trim the text and check that it
 * holds digits before the arithmetic helpers run, since those read by position without checks of
 * their own. IE picks a rule by state code, and each rule tests the length, some also a prefix,
 * before it sums. No state is kept between calls.
 */
#include "nfe/comum/validador.h"

#include <vector>

namespace {
// The text without the usual formatting characters; empty when anything else remains
// (except the letters a caller allows).
QString stripped(const QString &text, const QString &allowedLetters = QString())
{
    QString out;
    for (QChar c : text) {
        if (c == QLatin1Char('.') || c == QLatin1Char('-') || c == QLatin1Char('/') || c == QLatin1Char(' '))
            continue;
        // Letters come out in upper case, so "p-01" with P allowed gives "P01". One other
        // character empties the whole result: "12,3" gives "", which the callers refuse.
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || allowedLetters.contains(c.toUpper()))
            out.append(c.toUpper());
        else
            return {};
    }
    return out;
}

// False for an empty text too. Only ASCII 0 to 9 count, because digit subtracts '0' and other
// Unicode digits would give wrong values.
bool allDigits(const QString &s)
{
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// The caller must already know that i lies inside s and that s[i] is an ASCII digit.
int digit(const QString &s, qsizetype i) { return s[i].unicode() - '0'; }

// Weighted sum of the first weights.size() digits of s.
int weighted(const QString &s, const std::vector<int> &weights, qsizetype start = 0)
{
    int sum = 0;
    // Reads weights.size() digits from start on, so s must reach that far; digits after them, such
    // as the check digit being tested, stay out of the sum.
    for (size_t i = 0; i < weights.size(); ++i)
        sum += digit(s, start + qsizetype(i)) * weights[i];
    return sum;
}

// 11 - (sum mod 11), 0 when the remainder is 0 or 1.
int mod11(int sum)
{
    // Sum 162 leaves 8 and gives 3. Remainders 0 and 1 would give 11 and 10, which do not fit in
    // one digit.
    const int r = sum % 11;
    return r <= 1 ? 0 : 11 - r;
}

// 11 - (sum mod 11), 0 when that gives 10 or 11.
int mod11Zero(int sum)
{
    // For a non-negative sum this gives the same digit as mod11: 12 leaves 1, 11 - 1 is 10, so the
    // result is 0.
    const int d = 11 - sum % 11;
    return d >= 10 ? 0 : d;
}

// 9, 8, ..., 2 (n weights, descending to 2).
std::vector<int> desc(int n)
{
    std::vector<int> w;
    for (int i = n + 1; i >= 2; --i)
        w.push_back(i);
    return w;
}

// Needed because such numbers can pass the arithmetic: for 11111111111 the CPF sums are 54 and 65,
// both leave 10, and both check digits come out as 1.
bool repeated(const QString &s)
{
    for (QChar c : s)
        if (c != s[0])
            return false;
    return true;
}

// The second sum covers twelve digits and so includes the first check digit as typed; the return
// also requires that digit to match.
bool ieAC(const QString &s)
{
    if (s.size() != 13 || !s.startsWith(QLatin1String("01")))
        return false;
    const int d1 = mod11Zero(weighted(s, {4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
    const int d2 = mod11Zero(weighted(s, {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
    return d1 == digit(s, 11) && d2 == digit(s, 12);
}

bool ieAL(const QString &s)
{
    if (s.size() != 9 || !s.startsWith(QLatin1String("24")))
        return false;
    // Multiplying by 10 before the remainder equals 11 minus the remainder: sum 25 gives 250 mod
    // 11 = 8, and 11 - 3 is 8. Only a result of 10 needs folding to 0.
    int d = (weighted(s, desc(8)) * 10) % 11;
    if (d == 10)
        d = 0;
    return d == digit(s, 8);
}

bool ieAP(const QString &s)
{
    if (s.size() != 9 || !s.startsWith(QLatin1String("03")))
        return false;
    const int n = s.left(8).toInt();
    int p = 0, dd = 0;
    // The band of the number sets p, which is added to the sum, and dd, the digit used when the
    // result is 11. For 030123459 the sum is 74, plus 5 is 79, which leaves 2 and gives 9. Above
    // 3019022 both stay 0.
    if (n >= 3000001 && n <= 3017000) {
        p = 5;
        dd = 0;
    } else if (n >= 3017001 && n <= 3019022) {
        p = 9;
        dd = 1;
    }
    int d = 11 - (p + weighted(s, desc(8))) % 11;
    if (d == 10)
        d = 0;
    else if (d == 11)
        d = dd;
    return d == digit(s, 8);
}

bool ieAM(const QString &s)
{
    if (s.size() != 9)
        return false;
    const int sum = weighted(s, desc(8));
    // Differs from mod11 only for sums 0 and 1, which give 11 and 10 here; no digit equals those,
    // so such numbers are refused.
    const int d = sum < 11 ? 11 - sum : mod11(sum);
    return d == digit(s, 8);
}

bool ieBA(const QString &s)
{
    if (s.size() != 8 && s.size() != 9)
        return false;
    const int base = int(s.size()) - 2; // digits before the two check digits
    // The digit that selects modulo 10 or 11 is the first of eight or the second of nine.
    const int kind = digit(s, s.size() == 8 ? 0 : 1);
    const bool m10 = !(kind == 6 || kind == 7 || kind == 9);
    auto calc = [m10](int sum) {
        if (m10) {
            const int r = sum % 10;
            return r == 0 ? 0 : 10 - r;
        }
        return mod11(sum);
    };
    // The second check digit comes first, then the first one over the base and the second.
    const int d2 = calc(weighted(s, desc(base)));
    QString withD2 = s.left(base) + QChar(char16_t('0' + d2));
    // The computed second digit, not the typed one, enters this sum. For 12345663 the base sum 77
    // gives 3, then 1234563 sums to 104 and gives 6, so the ending is 63.
    const int d1 = calc(weighted(withD2, desc(base + 1)));
    return d1 == digit(s, base) && d2 == digit(s, base + 1);
}

bool ieCE(const QString &s) { return s.size() == 9 && mod11Zero(weighted(s, desc(8))) == digit(s, 8); }

bool ieDF(const QString &s)
{
    if (s.size() != 13 || !(s.startsWith(QLatin1String("07")) || s.startsWith(QLatin1String("08"))))
        return false;
    const int d1 = mod11Zero(weighted(s, {4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
    const int d2 = mod11Zero(weighted(s, {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
    return d1 == digit(s, 11) && d2 == digit(s, 12);
}

bool ieES(const QString &s) { return s.size() == 9 && mod11(weighted(s, desc(8))) == digit(s, 8); }

bool ieGO(const QString &s)
{
    if (s.size() != 9)
        return false;
    const int prefix = s.left(2).toInt();
    if (!(prefix == 10 || prefix == 11 || prefix == 15 || (prefix >= 20 && prefix <= 29)))
        return false;
    const int n = s.left(8).toInt();
    // This one number is accepted with either check digit, 0 or 1, so it must be handled before
    // the general rule.
    if (n == 11094402)
        return digit(s, 8) == 0 || digit(s, 8) == 1;
    const int r = weighted(s, desc(8)) % 11;
    int d;
    if (r == 0)
        d = 0;
    else if (r == 1)
        d = (n >= 10103105 && n <= 10119997) ? 1 : 0;
    else
        d = 11 - r;
    return d == digit(s, 8);
}

bool ieMA(const QString &s)
{
    return s.size() == 9 && s.startsWith(QLatin1String("12")) && mod11(weighted(s, desc(8))) == digit(s, 8);
}

// Takes a copy because shorter numbers are padded with zeros on the left to eleven digits before
// the weights are applied.
bool ieMT(QString s)
{
    if (s.size() > 11)
        return false;
    s = s.rightJustified(11, QLatin1Char('0'));
    return mod11(weighted(s, {3, 2, 9, 8, 7, 6, 5, 4, 3, 2})) == digit(s, 10);
}

bool ieMS(const QString &s)
{
    if (s.size() != 9 || !(s.startsWith(QLatin1String("28")) || s.startsWith(QLatin1String("50"))))
        return false;
    const int r = weighted(s, desc(8)) % 11;
    // Remainder 1 gives 10, which the next test turns into 0.
    int d = r == 0 ? 0 : 11 - r;
    if (d > 9)
        d = 0;
    return d == digit(s, 8);
}

bool ieMG(const QString &s)
{
    if (s.size() != 13)
        return false;
    // First digit: a zero goes in after the municipality code; products' digits are summed.
    const QString t = s.left(3) + QLatin1Char('0') + s.mid(3, 8);
    // For 0623079040081, t is 062030790400. The products 12 and 18 count as 3 and 9, the sum is
    // 32, and the first check digit is 8. The second comes from the untouched number: 219 leaves
    // 10 and gives 1.
    int sum = 0;
    for (int i = 0; i < 12; ++i) {
        const int p = digit(t, i) * (i % 2 == 0 ? 1 : 2);
        sum += p / 10 + p % 10;
    }
    const int d1 = sum % 10 == 0 ? 0 : 10 - sum % 10;
    const int d2 = mod11(weighted(s, {3, 2, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2}));
    return d1 == digit(s, 11) && d2 == digit(s, 12);
}

bool iePA(const QString &s)
{
    return s.size() == 9 && s.startsWith(QLatin1String("15")) && mod11(weighted(s, desc(8))) == digit(s, 8);
}

bool iePB(const QString &s) { return s.size() == 9 && mod11Zero(weighted(s, desc(8))) == digit(s, 8); }

bool iePR(const QString &s)
{
    if (s.size() != 10)
        return false;
    const int d1 = mod11(weighted(s, {3, 2, 7, 6, 5, 4, 3, 2}));
    const int d2 = mod11(weighted(s, {4, 3, 2, 7, 6, 5, 4, 3, 2}));
    return d1 == digit(s, 8) && d2 == digit(s, 9);
}

bool iePE(const QString &s)
{
    if (s.size() == 9) {
        const int d1 = mod11(weighted(s, desc(7)));
        const int d2 = mod11(weighted(s, desc(8)));
        return d1 == digit(s, 7) && d2 == digit(s, 8);
    }
    if (s.size() == 14) {
        // Unlike mod11, results 10 and 11 become 0 and 1 here, so a remainder of 0 gives check
        // digit 1.
        int d = 11 - weighted(s, {5, 4, 3, 2, 1, 9, 8, 7, 6, 5, 4, 3, 2}) % 11;
        if (d > 9)
            d -= 10;
        return d == digit(s, 13);
    }
    return false;
}

bool iePI(const QString &s) { return s.size() == 9 && mod11Zero(weighted(s, desc(8))) == digit(s, 8); }

bool ieRJ(const QString &s) { return s.size() == 8 && mod11(weighted(s, {2, 7, 6, 5, 4, 3, 2})) == digit(s, 7); }

bool ieRN(const QString &s)
{
    if ((s.size() != 9 && s.size() != 10) || !s.startsWith(QLatin1String("20")))
        return false;
    // n is both the count of weighted digits and the position of the check digit, so one formula
    // serves nine and ten digits.
    const int n = int(s.size()) - 1;
    int d = (weighted(s, desc(n)) * 10) % 11;
    if (d == 10)
        d = 0;
    return d == digit(s, n);
}

bool ieRS(const QString &s)
{
    return s.size() == 10 && mod11Zero(weighted(s, {2, 9, 8, 7, 6, 5, 4, 3, 2})) == digit(s, 9);
}

bool ieRO(const QString &s)
{
    int d;
    if (s.size() == 14)
        d = 11 - weighted(s, {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}) % 11;
    else if (s.size() == 9)
        d = 11 - weighted(s, {6, 5, 4, 3, 2}, 3) % 11;
    else
        return false;
    if (d >= 10)
        d -= 10;
    return d == digit(s, s.size() - 1);
}

// The remainder of 9 is itself the check digit, so it is never 9: 240066281 sums to 154 and gives
// 1.
bool ieRR(const QString &s)
{
    return s.size() == 9 && s.startsWith(QLatin1String("24")) &&
           weighted(s, {1, 2, 3, 4, 5, 6, 7, 8}) % 9 == digit(s, 8);
}

bool ieSC(const QString &s) { return s.size() == 9 && mod11(weighted(s, desc(8))) == digit(s, 8); }

bool ieSP(const QString &s)
{
    if (s.size() == 13 && s[0] == QLatin1Char('P')) {
        // Rural producer: P, eight digits, check digit, three digits.
        const QString d = s.mid(1);
        if (!allDigits(d))
            return false;
        return (weighted(d, {1, 3, 4, 5, 6, 7, 8, 10}) % 11) % 10 == digit(d, 8);
    }
    if (s.size() != 12 || !allDigits(s))
        return false;
    // The check digits stand at positions 9 and 12, and the remainder is used directly, with 10
    // becoming 0. For 110042490114 the sums 164 and 125 leave 10 and 4, giving 0 and 4.
    const int d1 = (weighted(s, {1, 3, 4, 5, 6, 7, 8, 10}) % 11) % 10;
    const int d2 = (weighted(s, {3, 2, 10, 9, 8, 7, 6, 5, 4, 3, 2}) % 11) % 10;
    return d1 == digit(s, 8) && d2 == digit(s, 11);
}

bool ieSE(const QString &s) { return s.size() == 9 && mod11Zero(weighted(s, desc(8))) == digit(s, 8); }

bool ieTO(const QString &s)
{
    if (s.size() == 9)
        return mod11(weighted(s, desc(8))) == digit(s, 8);
    if (s.size() == 11) {
        const QString kind = s.mid(2, 2);
        if (kind != QLatin1String("01") && kind != QLatin1String("02") && kind != QLatin1String("03") &&
            kind != QLatin1String("99"))
            return false;
        // Digits three and four only name the kind and are cut out before weighting: 29010227836
        // is summed as 29022783, giving 170, remainder 5 and check digit 6.
        const QString base = s.left(2) + s.mid(4);
        return mod11(weighted(base, desc(8))) == digit(s, 10);
    }
    return false;
}

bool gs1CheckDigit(const QString &d)
{
    int sum = 0;
    const qsizetype n = d.size();
    // Weights 3 and 1 alternate from the digit next to the check digit.
    for (qsizetype i = 0; i < n - 1; ++i)
        sum += digit(d, i) * (((n - 1 - i) % 2 == 1) ? 3 : 1);
    // The outer modulo turns 10 into 0: 12345670 sums to 60, so its check digit is 0.
    return (10 - sum % 10) % 10 == digit(d, n - 1);
}
} // namespace

namespace QzValidador {

bool CNPJ(const QString &cnpj)
{
    const QString s = stripped(cnpj);
    if (s.size() != 14 || !allDigits(s) || repeated(s))
        return false;
    const int d1 = mod11(weighted(s, {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
    const int d2 = mod11(weighted(s, {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
    return d1 == digit(s, 12) && d2 == digit(s, 13);
}

bool CPF(const QString &cpf)
{
    const QString s = stripped(cpf);
    if (s.size() != 11 || !allDigits(s) || repeated(s))
        return false;
    const int d1 = mod11(weighted(s, {10, 9, 8, 7, 6, 5, 4, 3, 2}));
    const int d2 = mod11(weighted(s, {11, 10, 9, 8, 7, 6, 5, 4, 3, 2}));
    return d1 == digit(s, 9) && d2 == digit(s, 10);
}

bool CNPJouCPF(const QString &documento)
{
    const QString s = stripped(documento);
    // Other lengths, including the empty result for bad characters, go to CNPJ, which refuses
    // everything but 14 digits.
    return s.size() == 11 ? CPF(s) : CNPJ(s);
}

bool GTIN(const QString &gtin)
{
    const QString d = gtin.trimmed();
    if (!allDigits(d) || (d.size() != 8 && d.size() != 12 && d.size() != 13 && d.size() != 14))
        return false;
    return gs1CheckDigit(d);
}

// Looks at the prefix only and does not test the check digit, which is the task of GTIN.
bool PrefixoGTIN(const QString &gtin)
{
    const QString d = gtin.trimmed();
    if (!allDigits(d))
        return false;
    if (d.size() == 8)
        return d[0] != QLatin1Char('0') && d[0] != QLatin1Char('2'); // velocity and internal codes
    QString g13;
    if (d.size() == 12)
        g13 = QLatin1Char('0') + d;
    else if (d.size() == 13)
        g13 = d;
    else if (d.size() == 14)
        g13 = d.mid(1); // the packaging indicator goes first
    else
        return false;
    // The padding matters for 12 digits: a code starting with 4 gets a prefix from 040 to 049 and
    // is refused.
    const int p = g13.left(3).toInt();
    // Restricted circulation, coupons, refund receipts.
    return !((p >= 20 && p <= 29) || (p >= 40 && p <= 59) || (p >= 200 && p <= 299) || p >= 980);
}

bool IE(const QString &ie, const QString &uf)
{
    // Tested before the state, so the word is accepted whatever uf holds.
    if (ie.trimmed().compare(QLatin1String("ISENTO"), Qt::CaseInsensitive) == 0)
        return true;
    const QString u = uf.trimmed().toUpper();
    const QString s = stripped(ie, u == QLatin1String("SP") ? QStringLiteral("P") : QString());
    if (s.isEmpty())
        return false;
    // Must come before the all-digits test, which would refuse the leading P.
    if (u == QLatin1String("SP"))
        return ieSP(s);
    if (!allDigits(s))
        return false;
    static const struct {
        const char *uf;
        bool (*check)(const QString &);
    } kRules[] = {{"AC", ieAC}, {"AL", ieAL}, {"AP", ieAP}, {"AM", ieAM}, {"BA", ieBA}, {"CE", ieCE},
                  {"DF", ieDF}, {"ES", ieES}, {"GO", ieGO}, {"MA", ieMA}, {"MS", ieMS}, {"MG", ieMG},
                  {"PA", iePA}, {"PB", iePB}, {"PR", iePR}, {"PE", iePE}, {"PI", iePI}, {"RJ", ieRJ},
                  {"RN", ieRN}, {"RS", ieRS}, {"RO", ieRO}, {"RR", ieRR}, {"SC", ieSC}, {"SE", ieSE},
                  {"TO", ieTO}};
    // Kept out of the table because ieMT takes its argument by value and does not fit the pointer
    // type of check.
    if (u == QLatin1String("MT"))
        return ieMT(s);
    for (const auto &r : kRules)
        if (u == QLatin1String(r.uf))
            return r.check(s);
    return false;
}

} // namespace QzValidador
