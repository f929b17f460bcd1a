#pragma once
// Crypto back-end with a certificate store. Here the store is a folder of PKCS#12 files
// (".pfx" or ".p12") per location and store name, opened with the facade's password;
// everything else is the OpenSSL back-end.
#include "dfe/ssl/dfeopenssl.h"

class TDFeWinCrypt : public TDFeOpenSSL {
public:
    explicit TDFeWinCrypt(TDFeSSLFonteCertificado *fonte);

    QString ClassName() const override { return QStringLiteral("TDFeWinCrypt"); }

    void CarregarCertificadoDeNumeroSerie() override;
    void LerCertificadosStore() override;

    // The folder of the facade's store location and name.
    QString PastaStore() const;
};
