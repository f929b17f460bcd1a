#pragma once
// XML signature of a signed document: the values read back from the signed text, and the
// field writer that writes the signature element.
#include "nfe/gerador.h"

#include <QString>

class TSignature {
public:
    TGerador Gerador;
    QString URI;             // "#" + the Id of the signed element
    QString DigestValue;     // Base64
    QString SignatureValue;  // Base64
    QString X509Certificate; // Base64 DER of the signer's certificate
};
