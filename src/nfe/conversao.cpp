/*
 * Translates between enumeration ordinals and code texts in both directions, by scanning a table
 * or two parallel arrays. Readers compare texts through sameCode and report success in OK; writers
 * compare ordinals. ENUMERADOTOSTR2 alone indexes directly, so its array must follow the order of
 * the ordinals.
 */
#include "nfe/conversao.h"

#include <algorithm>

namespace {
// Codes are compared whole, ignoring the case of ASCII letters only.
bool sameCode(const QString &s, const QString &code)
{
    if (s.size() != code.size())
        return false;
    for (qsizetype i = 0; i < s.size(); ++i) {
        char16_t a = s[i].unicode(), b = code[i].unicode();
        // Folding by hand leaves accented letters alone, so "é" and "É" stay different.
        if (a >= 'a' && a <= 'z') a = char16_t(a - 32);
        if (b >= 'a' && b <= 'z') b = char16_t(b - 32);
        if (a != b)
            return false;
    }
    return true;
}

bool sameCode(const QString &s, const char *code) { return sameCode(s, QString::fromUtf8(code)); }
} // namespace

QString ENUMERADOTOSTR(int T, std::span<const TQzCodeEntry> table)
{
    const char *found = "";
    for (const TQzCodeEntry &e : table)
        if (e.Ordinal == T)
            found = e.Code;
    return QString::fromUtf8(found);
}

int STRTOENUMERADO(bool &OK, const QString &S, std::span<const TQzCodeEntry> table)
{
    int result = -1;
    // There is no early exit, so that with duplicate codes the later entry wins.
    for (const TQzCodeEntry &e : table)
        if (sameCode(S, e.Code))
            result = e.Ordinal;
    // Since -1 marks "no match", an entry must not use it as its ordinal.
    OK = result != -1;
    if (!OK)
        result = table.empty() ? 0 : table.front().Ordinal;
    return result;
}

QString ENUMERADOTOSTR(int T, std::span<const QString> ASTRING, std::span<const int> AENUMERADOS)
{
    QString found;
    // Surplus elements of the longer array are ignored, which keeps both indexes in range.
    const size_t n = std::min(ASTRING.size(), AENUMERADOS.size());
    for (size_t i = 0; i < n; ++i)
        if (AENUMERADOS[i] == T)
            found = ASTRING[i];
    return found;
}

int STRTOENUMERADO(bool &OK, const QString &S, std::span<const QString> ASTRING, std::span<const int> AENUMERADOS)
{
    int result = -1;
    const size_t n = std::min(ASTRING.size(), AENUMERADOS.size());
    for (size_t i = 0; i < n; ++i)
        if (sameCode(S, ASTRING[i]))
            result = AENUMERADOS[i];
    OK = result != -1;
    if (!OK)
        result = n == 0 ? 0 : AENUMERADOS[0];
    return result;
}

QString ENUMERADOTOSTR2(int T, std::span<const char *const> ASTRING)
{
    if (T < 0 || size_t(T) >= ASTRING.size())
        return {};
    return QString::fromUtf8(ASTRING[size_t(T)]);
}
