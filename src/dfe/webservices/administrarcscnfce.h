#pragma once
// Administers the NFC-e security code (CSC) of a company: consult, create or revoke. Request and
// answer carry the codes, so neither is ever written to a file.
#include "dfe/webservices/nfewebservice.h"

#include <memory>

class TRetAdmCSCNFCe;

class TAdministrarCSCNFCe : public TNFeWebService {
public:
    explicit TAdministrarCSCNFCe(TQzNFe *AOwner);
    ~TAdministrarCSCNFCe() override;
    void Clear() override;

    QString FRaizCNPJ;
    TQZINDOPERACAO FIndOp{};
    int FIdCSC = 0;
    QString FCodigoCSC;
    std::unique_ptr<TRetAdmCSCNFCe> FRetAdmCSCNFCe;

protected:
    QString NomeClasse() const override { return QStringLiteral("TAdministrarCSCNFCe"); }
    void DefinirServicoEAction() override;
    void DefinirDadosMsg() override;
    bool TratarResposta() override;
    QString GerarMsgLog() override;
    QString GerarMsgErro(const std::exception &) override;
};
