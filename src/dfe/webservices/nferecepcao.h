/*
 * Keeps the inputs of a submission next to the results of its last answer, so a caller sets FLote,
 * FSincrono and FZipado, runs the service and then reads the other fields.
 */
#pragma once
// Submits a batch of signed documents (enviNFe): synchronously, when the answer carries the
// protocol, or asynchronously, when it carries a receipt to be queried.
#include "dfe/webservices/nfewebservice.h"
#include "nfe/comum/datetime.h"

#include <memory>

class TNotasFiscais;
class TRetConsSitNFe;
class TretEnvNFe;

class TNFeRecepcao : public TNFeWebService {
public:
    TNFeRecepcao(TQzNFe *AOwner, TNotasFiscais *ANotasFiscais);
    ~TNFeRecepcao() override;
    void Clear() override;

    QString Lote() const { return FLote.trimmed(); }
    QString Recibo() const { return FRecibo.trimmed(); }

    QString FLote;
    QString FRecibo;
    QString FVersao;
    TqzTipoAmbiente FTpAmb{};
    QString FVerAplic;
    int FcStat = 0;
    int FcUF = 0;
    QString FxMotivo;
    TDateTime FdhRecbto = 0;
    int FTMed = 0;
    QString FProtocolo;
    // Overwritten with true by InicializarServico when the configured model is NFC-e, and not
    // reset by Clear.
    bool FSincrono = false;
    bool FZipado = false;
    TqzVersaoDF FVersaoDF = ve400;
    // Holds the synchronous answer; FNFeRetorno below holds the asynchronous one, and a call fills
    // just one of them.
    std::unique_ptr<TRetConsSitNFe> FNFeRetornoSincrono;
    std::unique_ptr<TretEnvNFe> FNFeRetorno;

protected:
    QString NomeClasse() const override { return QStringLiteral("TNFeRecepcao"); }
    void InicializarServico() override;
    void DefinirURL() override;
    void DefinirServicoEAction() override;
    void DefinirDadosMsg() override;
    bool TratarResposta() override;
    QString GerarMsgLog() override;
    QString GerarPrefixoArquivo() override;

private:
    // Not owned: the list must outlive this service.
    TNotasFiscais *FNotasFiscais;
};
