#pragma once
// The one object through which the fiscal stack reaches the certificate, XML signing, schema
// validation and HTTPS. It owns three back-ends chosen by setting and speaks to them only
// through their base classes; they read it only through the interfaces of dfessldono.h.
#include "dfe/ssl/dadoscertificado.h"
#include "dfe/ssl/dfesslcryptclass.h"
#include "dfe/ssl/dfessldono.h"
#include "dfe/ssl/dfesslhttpclass.h"
#include "dfe/ssl/dfessltypes.h"
#include "dfe/ssl/dfesslxmlsignclass.h"
#include "dfe/ssl/listacertificados.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>

class QIODevice;

class TDFeSSL : public TDFeSSLFonteCertificado,
                public TDFeSSLConfigTransporte,
                public TDFeSSLConfigAssinatura,
                public TDFeSSLFonteEnvio {
public:
    // May sign the text itself: a text that comes back changed is taken as the signed result.
    using TDFeSSLAntesDeAssinar =
        std::function<void(QString &conteudoXML, const QString &docElement, const QString &infElement,
                           const QString &signatureNode, const QString &selectionNamespaces,
                           const QString &idSignature)>;

    TDFeSSL();
    virtual ~TDFeSSL();
    TDFeSSL(const TDFeSSL &) = delete;
    TDFeSSL &operator=(const TDFeSSL &) = delete;

    TDFeSSLAntesDeAssinar AntesDeAssinar;
    QString NameSpaceURI;
    QString ProxyHost;
    QString ProxyPass;
    QString ProxyPort;
    QString ProxyUser;
    TSSLType SSLType = LT_TLSv1_2;
    TSSLStoreLocation StoreLocation = slCurrentUser;
    QString StoreName = QStringLiteral("My");
    int TimeOut = 5000;
    bool TimeOutPorThread = false;
    bool UseCertificateHTTP = true;
    TSSLDgst SSLDgst = dgstSHA1;
    // Extra trusted CAs (PEM bundle) for the tax authorities' servers, added to the system store.
    QString ArquivoCA;

    // Certificate sources.
    const QString &URLPFX() const override { return m_urlPFX; }
    const QString &ArquivoPFX() const override { return m_arquivoPFX; }
    const QByteArray &DadosPFX() const override { return m_dadosPFX; }
    const QString &NumeroSerie() const override { return m_numeroSerie; }
    void SETURLPFX(const QString &value);
    void SETARQUIVOPFX(const QString &value);
    void SETDADOSPFX(const QByteArray &value) override;
    void SETNUMEROSERIE(const QString &value);

    // The password is held scrambled with a key drawn from the clock.
    void SETSENHA(const QString &value);
    QString GETSENHA() const override;

    TSSLCryptLib SSLCryptLib() const { return m_sslCryptLib; }
    TSSLHttpLib SSLHttpLib() const { return m_sslHttpLib; }
    TSSLXmlSignLib SSLXmlSignLib() const { return m_sslXmlSignLib; }
    void SETSSLCRYPTLIB(TSSLCryptLib value);
    void SETSSLHTTPLIB(TSSLHttpLib value);
    void SETSSLXMLSIGNLIB(TSSLXmlSignLib value);
    TDFeSSLCryptClass *SSLCryptClass() const override { return m_sslCryptClass.get(); }
    TDFeSSLHttpClass *SSLHttpClass() const { return m_sslHttpClass.get(); }
    TDFeSSLXmlSignClass *SSLXmlSignClass() const { return m_sslXmlSignClass.get(); }
    // A new HTTP back-end of the chosen kind (the send thread posts through its own).
    std::unique_ptr<TDFeSSLHttpClass> NovoSSLHttpClass() override;

    QString ASSINAR(const QString &conteudoXML, const QString &docElement, const QString &infElement,
                    const QString &signatureNode = {}, const QString &selectionNamespaces = {},
                    const QString &idSignature = {}, const QString &idAttr = {});
    // Signs as ASSINAR does but hands back the signed tree, for a schema check without a new
    // parse (VALIDARDOCUMENTO); none when AntesDeAssinar is set or the back-end signs text only.
    std::unique_ptr<TDFeXmlDocumento> ASSINARDOCUMENTO(const QString &conteudoXML, const QString &docElement,
                                                       const QString &idSignature = {}, const QString &idAttr = {});
    bool VALIDAR(const QString &conteudoXML, const QString &arqSchema, QString &msgErro);
    bool VALIDARDOCUMENTO(TDFeXmlDocumento &documento, const QString &arqSchema, QString &msgErro);
    bool VERIFICARASSINATURA(const QString &conteudoXML, QString &msgErro, const QString &infElement = {},
                             const QString &signatureNode = {}, const QString &selectionNamespaces = {},
                             const QString &idSignature = {}, const QString &idAttr = {});
    QByteArray ENVIAR(QString &conteudoXML, const QString &url, const QString &soapAction,
                      const QString &mimeType = {}, const QString &authorizationHeader = {},
                      bool checkResult = true);
    QByteArray HTTPGET(const QString &url);

    QString CALCHASH(QIODevice *stream, TSSLDgst digest, TSSLHashOutput saida = outHexa, bool assinar = false);
    QString CALCHASH(const QByteArray &texto, TSSLDgst digest, TSSLHashOutput saida = outHexa, bool assinar = false);
    bool VALIDARHASH(QIODevice *stream, TSSLDgst digest, const QByteArray &hash, bool assinado = false);
    bool VALIDARHASH(const QByteArray &texto, TSSLDgst digest, const QByteArray &hash, bool assinado = false);

    void CARREGARCERTIFICADO();
    void CARREGARCERTIFICADOSENECESSARIO();
    void DESCARREGARCERTIFICADO();
    void LERCERTIFICADOSSTORE();
    QString SELECIONARCERTIFICADO();
    virtual bool CARREGARCERTIFICADOPUBLICO(const QString &dadosX509Base64);
    void VALIDARCNPJCERTIFICADO(const QString &cnpjDocumento);

    QString GETCERTCNPJ();
    QString GETCERTNUMEROSERIE();
    QString GETCERTRAZAOSOCIAL();
    QDateTime GETCERTDATAVENC();
    QString GETCERTISSUERNAME();
    QString GETCERTSUBJECTNAME();
    QString GETCERTCERTIFICADORA();
    void *GETCERTCONTEXTWINAPI();
    bool GETCERTIFICADOLIDO() const;
    TDadosCertificado &GETDADOSCERTIFICADO();
    TListaCertificados &GETLISTACERTIFICADOS();

    int GETHTTPRESULTCODE() const;
    int GETINTERNALERRORCODE() const;

    // Serialises every HTTP post; shared with send threads that may outlive a call.
    std::shared_ptr<std::mutex> HTTPSendCriticalSection() const override { return m_httpSendCriticalSection; }

    // What the back-ends read (dfessldono.h).
    QString nomeStore() const override { return StoreName; }
    TSSLStoreLocation localStore() const override { return StoreLocation; }
    QByteArray baixarSemCertificado(const QString &url, int &httpResultCode) override;
    TDFeSSLConfigHttp configHttp() const override;
    TSSLDgst digestAssinatura() const override { return SSLDgst; }
    TDFeSSLCryptClass &cryptComCertificado() override;

private:
    void verificarSchema(const QString &arqSchema) const;
    void descarregarSeLido();
    void trocarCaminhoPFX(QString &caminho, const QString &value);
    TDadosCertificado &dadosCarregados();

    QString m_urlPFX;
    QString m_arquivoPFX;
    QByteArray m_dadosPFX;
    QString m_numeroSerie;
    QString m_senha;
    QString m_k;
    TSSLCryptLib m_sslCryptLib = cryNone;
    TSSLHttpLib m_sslHttpLib = httpNone;
    TSSLXmlSignLib m_sslXmlSignLib = xsNone;
    std::unique_ptr<TDFeSSLCryptClass> m_sslCryptClass;
    std::unique_ptr<TDFeSSLHttpClass> m_sslHttpClass;
    std::unique_ptr<TDFeSSLXmlSignClass> m_sslXmlSignClass;
    std::shared_ptr<std::mutex> m_httpSendCriticalSection;
};
