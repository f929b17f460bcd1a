/*
 * Checks typed codes by trimming them, letting blanks through where the field is optional, and
 * leaving check digits to QzValidador.
 */
#include "cadastros/validacao.h"

#include "nfe/comum/validador.h"

namespace validacao {

namespace {
bool soDigitos(const QString &s)
{
    for (QChar c : s)
        if (!c.isDigit())
            return false;
    // An empty string gives the loop nothing to refuse, so it is refused here; callers that accept
    // blanks test for them first.
    return !s.isEmpty();
}
} // namespace

bool CpfCnpj(const QString &documento)
{
    return QzValidador::CNPJouCPF(documento);
}

bool InscricaoEstadual(const QString &ie, const QString &uf)
{
    return ie.trimmed().isEmpty() || QzValidador::IE(ie, uf);
}

bool Cep(const QString &cep)
{
    if (cep.trimmed().isEmpty())
        return true;
    QString t = cep.trimmed();
    t.remove(QLatin1Char('-')).remove(QLatin1Char('.'));
    return soDigitos(t) && t.size() == 8 && t != QLatin1String("00000000");
}

bool Gtin(const QString &gtin)
{
    const QString t = gtin.trimmed();
    if (t.isEmpty() || t.compare(QLatin1String("SEM GTIN"), Qt::CaseInsensitive) == 0)
        return true;
    // The digit test runs first, so the validator's two GTIN checks see only a non-empty run of
    // digits.
    return soDigitos(t) && QzValidador::GTIN(t) && QzValidador::PrefixoGTIN(t);
}

bool Ncm(const QString &ncm)
{
    const QString t = ncm.trimmed();
    return t.isEmpty() || (soDigitos(t) && (t.size() == 8 || t.size() == 2));
}

bool Cest(const QString &cest)
{
    const QString t = cest.trimmed();
    return t.isEmpty() || (soDigitos(t) && t.size() == 7);
}

} // namespace validacao
