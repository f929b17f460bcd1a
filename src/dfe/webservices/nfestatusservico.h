#pragma once
// Asks whether the authorisation service of the configured state is up (consStatServ).
#include "dfe/webservices/nfewebservice.h"
#include "nfe/comum/datetime.h"

class TNFeStatusServico : public TNFeWebService {
public:
    explicit TNFeStatusServico(TQzNFe *AOwner);
    void Clear() override;

    // Host of the shared authoriser whose receipt times come an hour ahead outside daylight saving.
    QString HostSVRS = QStringLiteral("svrs.rs.gov.br");

    QString FVersao;
    TqzTipoAmbiente FTpAmb{};
    QString FVerAplic;
    int FcStat = 0;
    QString FxMotivo;
    int FcUF = 0;
    TDateTime FdhRecbto = 0;
    int FTMed = 0;
    TDateTime FdhRetorno = 0;
    QString FxObs;

protected:
    QString NomeClasse() const override { return QStringLiteral("TNFeStatusServico"); }
    void DefinirServicoEAction() override;
    void DefinirDadosMsg() override;
    bool TratarResposta() override;
    QString GerarMsgLog() override;
    QString GerarMsgErro(const std::exception &E) override;
};

// A date-time as "dd/MM/yyyy hh:mm:ss", empty when zero (log texts of the services).
QString DataHoraLog(TDateTime valor);
