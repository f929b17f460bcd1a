#pragma once
// Description of one certificate: who it belongs to, who issued it and until when it is valid.
#include "dfe/ssl/dfessltypes.h"

#include <QDateTime>
#include <QString>

class TDadosCertificado {
public:
    QString ThumbPrint;
    QDateTime DataVenc;
    QString NumeroSerie;
    TSSLTipoCertificado Tipo = tpcDesconhecido;
    QString DER64base;
    QDateTime DataInicioValidade;

    const QString &Certificadora() const { return m_certificadora; }
    const QString &CNPJ() const { return m_cnpj; }
    const QString &IssuerName() const { return m_issuerName; }
    const QString &RazaoSocial() const { return m_razaoSocial; }
    const QString &SubjectName() const { return m_subjectName; }

    // A new subject also sets the company name and CNPJ; a new issuer sets the authority.
    void SetSubjectName(const QString &value);
    void SetIssuerName(const QString &value);
    void SetCNPJ(const QString &value) { m_cnpj = value; }
    void SetRazaoSocial(const QString &value) { m_razaoSocial = value; }
    void SetCertificadora(const QString &value) { m_certificadora = value; }

    void Clear();

    // "CN=NAME:14 digits" -> the CNPJ (or CPF) when its check digits are right, else empty.
    static QString CNPJDoSubject(const QString &subject);
    static QString RazaoSocialDoSubject(const QString &subject);
    static QString CertificadoraDoIssuer(const QString &issuer);

private:
    QString m_certificadora;
    QString m_cnpj;
    QString m_issuerName;
    QString m_razaoSocial;
    QString m_subjectName;
};
