#pragma once
// Posts a message the caller wrote to the address and action the caller gives, for services the
// component has no client of its own for. The answer is the content of the SOAP body, as received.
#include "dfe/webservices/nfewebservice.h"

class TNFeEnvioWebService : public TNFeWebService {
public:
    explicit TNFeEnvioWebService(TQzNFe *AOwner);
    ~TNFeEnvioWebService() override;
    void Clear() override;

    // The action is also the namespace of the envelope's elements.
    void SETSOAPACTION(const QString &AValue) { FPSOAPAction = AValue; }

    QString FXMLEnvio;
    QString FPURLEnvio;
    QString FVersao;

protected:
    QString NomeClasse() const override { return QStringLiteral("TNFeEnvioWebService"); }
    void DefinirServicoEAction() override;
    void DefinirURL() override;
    void DefinirDadosMsg() override;
    bool TratarResposta() override;
    QString GerarMsgErro(const std::exception &) override;
    QString GerarVersaoDadosSoap() override;
};
