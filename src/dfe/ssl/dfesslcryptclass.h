#pragma once
// Crypto back-end of the signing facade: the loaded certificate, its description and digests.
// This base refuses every operation that needs a real back-end.
#include "dfe/ssl/dadoscertificado.h"
#include "dfe/ssl/dfessldono.h"
#include "dfe/ssl/dfessltypes.h"
#include "dfe/ssl/listacertificados.h"

#include <QByteArray>
#include <QString>

class TDFeSSLCryptClass {
public:
    explicit TDFeSSLCryptClass(TDFeSSLFonteCertificado *fonte);
    virtual ~TDFeSSLCryptClass();
    TDFeSSLCryptClass(const TDFeSSLCryptClass &) = delete;
    TDFeSSLCryptClass &operator=(const TDFeSSLCryptClass &) = delete;

    virtual QString ClassName() const { return QStringLiteral("TDFeSSLCryptClass"); }

    // The platform handle of the loaded certificate (none here).
    virtual void *GetCertContextWinApi();
    virtual QByteArray GetCertPFXData();
    virtual void CarregarCertificadoDeArquivoPFX();
    virtual void CarregarCertificadoDeURLPFX();
    virtual void CarregarCertificadoDeDadosPFX();
    virtual void CarregarCertificadoDeNumeroSerie();
    virtual void LerInfoCertificadoCarregado();
    virtual void Clear();
    virtual QString Versao();
    // The raw digest of the data or, with assinar, the raw signature of it by the certificate's key.
    virtual QByteArray CalcHash(const QByteArray &dados, TSSLDgst digest, bool assinar);
    virtual bool ValidarHash(const QByteArray &dados, TSSLDgst digest, const QByteArray &hash, bool assinado);
    virtual void DescarregarCertificado();
    virtual QString SelecionarCertificado();
    virtual void LerCertificadosStore();
    virtual bool CarregarCertificadoPublico(const QString &dadosX509Base64);

    // Loads from the first source the owner has: URL, data, file, store serial.
    void CarregarCertificado();

    TDadosCertificado &DadosCertificado() { return m_dadosCertificado; }
    TListaCertificados &ListaCertificados() { return m_listaCertificados; }
    TDFeSSLFonteCertificado *fonte() const { return m_fonte; }
    bool CertificadoLido() const { return m_certificadoLido; }

protected:
    [[noreturn]] void naoSuportado(const QString &operacao) const;
    bool m_certificadoLido = false;

private:
    TDFeSSLFonteCertificado *m_fonte;
    TDadosCertificado m_dadosCertificado;
    TListaCertificados m_listaCertificados;
};
