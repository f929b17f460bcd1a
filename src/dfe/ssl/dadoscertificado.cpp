/*
 * Derives the holder's name, the CNPJ or CPF and the issuing authority from a certificate's
 * subject and issuer names. The setters run the static parsers whenever a name changes and store
 * the results beside it.
 */
#include "dfe/ssl/dadoscertificado.h"

#include "nfe/comum/auxiliar.h"

void TDadosCertificado::SetSubjectName(const QString &value)
{
    if (value == m_subjectName)
        return;
    // The derived fields are overwritten, so a name or number set by hand must be set after the
    // subject.
    m_subjectName = value;
    m_razaoSocial = RazaoSocialDoSubject(value);
    m_cnpj = CNPJDoSubject(value);
}

void TDadosCertificado::SetIssuerName(const QString &value)
{
    if (value == m_issuerName)
        return;
    m_issuerName = value;
    m_certificadora = CertificadoraDoIssuer(value);
}

void TDadosCertificado::Clear()
{
    m_certificadora.clear();
    m_cnpj.clear();
    DataVenc = QDateTime();
    m_issuerName.clear();
    NumeroSerie.clear();
    m_razaoSocial.clear();
    m_subjectName.clear();
    Tipo = tpcDesconhecido;
    DER64base.clear();
}

QString TDadosCertificado::CNPJDoSubject(const QString &subject)
{
    const qsizetype cn = subject.indexOf(QLatin1String("CN="));
    if (cn < 0)
        return {};
    const qsizetype colon = subject.indexOf(QLatin1Char(':'), cn + 3);
    if (colon < 0)
        return {};
    // The 14-character window fits a CNPJ. For a CPF it may run into the next field, as in
    // "12345678909,OU", where only the 11 digits are kept. The check digits then reject stray
    // numbers.
    const QString digits = QzSoNumeros(subject.mid(colon + 1, 14));
    if (VALIDARCNPJ(digits) || VALIDARCPF(digits))
        return digits;
    return {};
}

namespace {

// The common name of a distinguished name, up to the first `fim` or else the first comma.
QString TrechoDoCN(const QString &nome, QStringView fim)
{
    const qsizetype cn = nome.indexOf(QLatin1String("CN="));
    if (cn < 0)
        return {};
    const qsizetype start = cn + 3;
    // For "CN=EMPRESA:123,O=X" and ":" the result is "EMPRESA". Without the marker the comma ends
    // it, and without either the rest of the text is taken.
    qsizetype end = nome.indexOf(fim, start);
    if (end < 0)
        end = nome.indexOf(QLatin1Char(','), start);
    return end < 0 ? nome.mid(start) : nome.mid(start, end - start);
}

} // namespace

QString TDadosCertificado::RazaoSocialDoSubject(const QString &subject)
{
    return TrechoDoCN(subject, u":");
}

QString TDadosCertificado::CertificadoraDoIssuer(const QString &issuer)
{
    // Cutting before "RFB" leaves the space in front of it, hence the trim: "CN=AC EXEMPLO RFB G5"
    // gives "AC EXEMPLO".
    return TrechoDoCN(issuer, u"RFB").trimmed();
}
