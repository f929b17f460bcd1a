/*
 * Filters digits out of text and validates CNPJ and CPF numbers, first by length and shape, then
 * by recomputing both check digits with one modulo-11 routine.
 */
#include "dfe/documentosfiscais.h"

QString QzSomenteDigitos(const QString &text)
{
    QString out;
    for (const QChar c : text)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            out += c;
    return out;
}

namespace {

// Accepts only '0' to '9', not other Unicode digits, because mod11 turns characters into numbers
// by subtracting '0'.
bool allDigits(const QString &s)
{
    for (const QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// Numbers made of one repeated digit, such as 11111111111, can satisfy the check-digit arithmetic,
// so the validators refuse them separately.
bool allSame(const QString &s)
{
    for (const QChar c : s)
        if (c != s.front())
            return false;
    return true;
}

// Modulo-11 check digit with the given weights, 0 for remainders 0 and 1.
int mod11(const QString &s, int count, const int *weights)
{
    int sum = 0;
    for (int i = 0; i < count; ++i)
        sum += (s.at(i).unicode() - '0') * weights[i];
    const int r = sum % 11;
    return r < 2 ? 0 : 11 - r;
}

} // namespace

bool QzValidarCNPJ(const QString &d)
{
    if (d.size() != 14 || !allDigits(d) || allSame(d))
        return false;
    static const int w1[12] = {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    static const int w2[13] = {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    return mod11(d, 12, w1) == d.at(12).unicode() - '0' && mod11(d, 13, w2) == d.at(13).unicode() - '0';
}

bool QzValidarCPF(const QString &d)
{
    if (d.size() != 11 || !allDigits(d) || allSame(d))
        return false;
    static const int w1[9] = {10, 9, 8, 7, 6, 5, 4, 3, 2};
    static const int w2[10] = {11, 10, 9, 8, 7, 6, 5, 4, 3, 2};
    // The second digit is computed over the first one too. For 12345678909 the sums are 210
    // (remainder 1, digit 0) and 255 (remainder 2, digit 9), so the number passes.
    return mod11(d, 9, w1) == d.at(9).unicode() - '0' && mod11(d, 10, w2) == d.at(10).unicode() - '0';
}
