/*
 * Works on a batch that belongs to the caller: results are written into its events as well as into
 * FEventoRetorno.
 */
#pragma once
// Signs, validates and sends the component's event batch (envEvento); every registered event
// becomes a processed event (procEventoNFe).
#include "dfe/webservices/nfewebservice.h"

#include <memory>

class TEventoNFe;
class TRetEventoNFe;

class TNFeEnvEvento : public TNFeWebService {
public:
    TNFeEnvEvento(TQzNFe *AOwner, TEventoNFe *AEvento);
    // Defined in the .cpp, where TRetEventoNFe is complete.
    ~TNFeEnvEvento() override;
    void Clear() override;

    // Written into the batch before sending and used as file prefix; Clear keeps it.
    qint64 FidLote = 0;
    int FcStat = 0;
    QString FxMotivo;
    TqzTipoAmbiente FTpAmb{};
    QString FCNPJ;
    QString FIE;
    std::unique_ptr<TRetEventoNFe> FEventoRetorno;

protected:
    QString NomeClasse() const override { return QStringLiteral("TNFeEnvEvento"); }
    void DefinirURL() override;
    void DefinirServicoEAction() override;
    void DefinirDadosMsg() override;
    bool TratarResposta() override;
    QString GerarMsgLog() override;
    QString GerarPrefixoArquivo() override { return QString::number(FidLote); }

private:
    // Not owned: it must outlive this object.
    TEventoNFe *FEvento;
};
