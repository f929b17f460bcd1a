#pragma once
// XML-signature back-end of the signing facade, with the text helpers every back-end shares.
#include "dfe/ssl/dfessldono.h"
#include "dfe/ssl/dfexmldocumento.h"

#include <QString>

#include <memory>

class TDFeSSLXmlSignClass {
public:
    explicit TDFeSSLXmlSignClass(TDFeSSLConfigAssinatura *config);
    virtual ~TDFeSSLXmlSignClass();
    TDFeSSLXmlSignClass(const TDFeSSLXmlSignClass &) = delete;
    TDFeSSLXmlSignClass &operator=(const TDFeSSLXmlSignClass &) = delete;

    virtual QString ClassName() const { return QStringLiteral("TDFeSSLXmlSignClass"); }

    virtual QString Assinar(const QString &conteudoXML, const QString &docElement, const QString &infElement,
                            const QString &signatureNode, const QString &selectionNamespaces,
                            const QString &idSignature, const QString &idAttr);
    // The signed tree, kept for the schema check; none from a back-end that signs text only.
    virtual std::unique_ptr<TDFeXmlDocumento> AssinarDocumento(const QString &conteudoXML, const QString &docElement,
                                                               const QString &idSignature, const QString &idAttr);
    virtual bool Validar(const QString &conteudoXML, const QString &arqSchema, QString &msgErro);
    virtual bool ValidarDocumento(TDFeXmlDocumento &documento, const QString &arqSchema, QString &msgErro);
    virtual bool VerificarAssinatura(const QString &conteudoXML, QString &msgErro, const QString &infElement,
                                     const QString &signatureNode, const QString &selectionNamespaces,
                                     const QString &idSignature, const QString &idAttr);

    // Puts the empty signature template in front of the last end tag of docElement.
    QString ADICIONARSIGNATUREELEMENT(const QString &conteudoXML, bool addX509Data, const QString &docElement,
                                      const QString &idSignature = {}, const QString &idAttr = {});
    // Clean-up of a signed output: declaration, line breaks, certificates, blanks in the values.
    static QString AJUSTARXMLASSINADO(const QString &conteudoXML, const QString &x509DER = {});
    static TSSLDgst GETSIGNDIGESTALGORITHM(const QString &conteudoXML);

    TDFeSSLConfigAssinatura *config() const { return m_config; }

private:
    TDFeSSLConfigAssinatura *m_config;
};
