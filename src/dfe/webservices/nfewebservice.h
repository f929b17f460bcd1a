#pragma once
// What every NF-e/NFC-e service call shares: the address lookup by service kind, the SOAP header
// of the older layouts and the component status while the call runs.
#include "dfe/ssl/dfessltypes.h"
#include "dfe/webservices/dfewebservice.h"
#include "nfe/comum/conversao.h"
#include "nfe/comum/conversaonfe.h"
#include "dfe/componente/qznfe.h"


class TNFeWebService : public TDFeWebService {
public:
    explicit TNFeWebService(TQzNFe *AOwner);

    void Clear() override;
    // Model from positions 21-22 of the key; the configured model when they name none.
    TqzModeloDF ModeloDFe(const QString &AChave);

protected:
    void InicializarServico() override;
    void DefinirURL() override;
    void FinalizarServico() override;
    QString GerarVersaoDadosSoap() override;

    // Address, namespace and action of FPLayout for a model, authority and environment.
    void LerServico(TqzModeloDF modelo, const QString &autorizador, TqzTipoAmbiente ambiente, double versao);
    // Fills namespace and action left empty by the services table (layout 4.00), or sets them
    // (older layouts).
    void DefinirServicoPadrao(const QString &servico, const QString &acao, bool sobrescrever);
    bool Layout400() const;

    TSSLType FOldSSLType = LT_TLSv1_2;
    QString FOldHeaderElement;
    TSTATUSQZNFE FPStatus = STIDLE;
    TQzNFe *FPOwnerNFe;
    TLAYOUT FPLayout = LAYNFESTATUSSERVICO;
    TConfiguracoesNFe *FPConfiguracoesNFe;
};
