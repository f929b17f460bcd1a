#pragma once
// Asks for the situation of one access key (consSitNFe): protocol, cancellation and events.
#include "dfe/webservices/nfewebservice.h"
#include "nfe/comum/datetime.h"
#include "nfe/mensagens/retcancnfe.h"

#include <QList>

#include <memory>

class TProcNFe;

class TNFeConsulta : public TNFeWebService {
public:
    // One event result carried by the answer (procEventoNFe).
    struct TEventoRet {
        TQZTPEVENTO tpEvento{};
        QString tpEventoCodigo;
        int nSeqEvento = 0;
        QString chNFe;
        QString CNPJ;
        int cStat = 0;
        QString xMotivo;
        QString nProt;
        TDateTime dhRegEvento = 0;
        QString XML;
    };

    explicit TNFeConsulta(TQzNFe *AOwner);
    ~TNFeConsulta() override;
    void Clear() override;

    const QString &NFeChave() const { return FNFeChave; }
    // Keeps the digits of a valid access key; raises for any other text.
    void SETNFECHAVE(const QString &AValue);

    bool FExtrairEventos = false;
    QString FProtocolo;
    TDateTime FDhRecbto = 0;
    QString FXMotivo;
    QString FVersao;
    TqzTipoAmbiente FTpAmb{};
    QString FVerAplic;
    int FcStat = 0;
    int FcUF = 0;
    QString FRetNFeDFe;
    std::unique_ptr<TProcNFe> FprotNFe;
    TRetCancNFe FretCancNFe;
    QList<TEventoRet> FprocEventoNFe;

protected:
    QString NomeClasse() const override { return QStringLiteral("TNFeConsulta"); }
    void DefinirServicoEAction() override;
    void DefinirURL() override;
    void DefinirDadosMsg() override;
    bool TratarResposta() override;
    QString GerarMsgLog() override;
    QString GerarUFSoap() override;
    QString GerarPrefixoArquivo() override { return FNFeChave; }

private:
    void SalvarEventos(const QString &texto);

    QString FNFeChave;
};
