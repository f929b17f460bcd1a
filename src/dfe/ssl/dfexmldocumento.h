#pragma once
// A signed text together with the tree it was signed in: the schema check uses that tree instead
// of parsing the text again. Text and tree change only together.
#include <QString>

class TDFeXmlDocumento {
public:
    virtual ~TDFeXmlDocumento() = default;

    // The signed text, byte for byte what the text road of the facade gives.
    virtual const QString &Texto() const = 0;
    // Local name of the root element.
    virtual QString Raiz() const = 0;
    // The URI of the reference and the text of DigestValue, SignatureValue or X509Certificate
    // of the signature last added.
    virtual QString URIAssinatura() const = 0;
    virtual QString ValorAssinatura(const QString &elemento) const = 0;
    // Puts the fragment between the end of the element `depoisDe` and the signature that follows
    // it, in place of whatever stood there (in the text and in the tree); the signature does not
    // cover that place.
    virtual void InserirAntesDaAssinatura(const QString &depoisDe, const QString &fragmento) = 0;
};
