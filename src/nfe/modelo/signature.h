#pragma once
// XML digital signature values of a signed fiscal document and the Signature element they form.
#include <QString>

class TGerador;

class TSignature {
public:
    TSignature();
    ~TSignature();
    TSignature(const TSignature &) = delete;
    TSignature &operator=(const TSignature &) = delete;

    // Copies the four values; the field writer and its options stay this object's own.
    void ASSIGN(const TSignature &Source);
    // Writes the Signature element into Gerador->ArquivoFormatoXML; true when the alert list is empty.
    bool GERARXML();

    TGerador *Gerador;
    QString URI;
    QString DigestValue;
    QString SignatureValue;
    QString X509Certificate;
};
