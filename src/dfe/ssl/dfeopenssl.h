#pragma once
// Crypto back-end on OpenSSL 3: a PKCS#12 certificate with its private key, held in memory.
#include "dfe/ssl/dfesslcryptclass.h"

#include <openssl/types.h>

class TDFeOpenSSL : public TDFeSSLCryptClass {
public:
    explicit TDFeOpenSSL(TDFeSSLFonteCertificado *fonte);
    ~TDFeOpenSSL() override;

    QString ClassName() const override { return QStringLiteral("TDFeOpenSSL"); }

    void *GetCertContextWinApi() override;
    QByteArray GetCertPFXData() override;
    void CarregarCertificadoDeDadosPFX() override;
    void LerInfoCertificadoCarregado() override;
    void Clear() override;
    QString Versao() override;
    QByteArray CalcHash(const QByteArray &dados, TSSLDgst digest, bool assinar) override;
    bool ValidarHash(const QByteArray &dados, TSSLDgst digest, const QByteArray &hash, bool assinado) override;
    void DescarregarCertificado() override;
    bool CarregarCertificadoPublico(const QString &dadosX509Base64) override;

    X509 *Certificado() const { return m_cert; }
    EVP_PKEY *ChavePrivada() const { return m_pkey; }
    STACK_OF(X509) *Cadeia() const { return m_cadeia; }

    // Loads the legacy provider beside the default one, so that old PFX files (RC2-40) open.
    static void IniciarProvedores();
    // The description of a certificate, as the store lists and the loaded certificate use it.
    static void LerDadosCertificado(X509 *cert, TDadosCertificado &dados);

    // Opens PKCS#12 bytes with a password; false (with nothing kept) when they do not open.
    bool abrirPFX(const QByteArray &pfx, const QString &senha, QString *erro);

protected:
    void liberar();

private:
    X509 *m_cert = nullptr;
    EVP_PKEY *m_pkey = nullptr;
    STACK_OF(X509) *m_cadeia = nullptr;
    QByteArray m_pfx;
};
