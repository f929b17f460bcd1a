/*
 * Declares an XML signer with two parallel ways in. Assinar, Validar and VerificarAssinatura take
 * the XML as text, while AssinarDocumento hands its caller an owned TDFeXmlDocumento that
 * ValidarDocumento then takes by reference.
 */
#pragma once
// XML-signature back-end on libxml2 (parsing, canonical XML 1.0, XSD) with the digests and
// signatures of the facade's crypto back-end.
#include "dfe/ssl/dfesslxmlsignclass.h"

class TDFeSSLXmlSignLibXml2 : public TDFeSSLXmlSignClass {
public:
    explicit TDFeSSLXmlSignLibXml2(TDFeSSLConfigAssinatura *config);

    QString ClassName() const override { return QStringLiteral("TDFeSSLXmlSignLibXml2"); }

    QString Assinar(const QString &conteudoXML, const QString &docElement, const QString &infElement,
                    const QString &signatureNode, const QString &selectionNamespaces,
                    const QString &idSignature, const QString &idAttr) override;
    std::unique_ptr<TDFeXmlDocumento> AssinarDocumento(const QString &conteudoXML, const QString &docElement,
                                                       const QString &idSignature, const QString &idAttr) override;
    // The result is the bool; msgErro is an output parameter beside it, as in the other two
    // checks.
    bool Validar(const QString &conteudoXML, const QString &arqSchema, QString &msgErro) override;
    bool ValidarDocumento(TDFeXmlDocumento &documento, const QString &arqSchema, QString &msgErro) override;
    bool VerificarAssinatura(const QString &conteudoXML, QString &msgErro, const QString &infElement,
                             const QString &signatureNode, const QString &selectionNamespaces,
                             const QString &idSignature, const QString &idAttr) override;

private:
    // Declared without a body, which keeps libxml2 types out of this header. An incomplete type
    // may stand as a return type here, but it must be defined before assinar is defined or called.
    struct Assinatura;
    Assinatura assinar(const QString &conteudoXML, const QString &docElement, const QString &idSignature,
                       const QString &idAttr);
    static QString textoAssinado(Assinatura &a);
};
