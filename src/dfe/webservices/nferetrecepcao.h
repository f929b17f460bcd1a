#pragma once
// Queries a batch receipt (consReciNFe) until the batch leaves processing, with a first wait and a
// bounded number of tries; the protocols found are applied to the documents of the batch.
#include "dfe/webservices/nfewebservice.h"

#include <memory>

class TNotasFiscais;
class TRetConsReciDFe;

class TNFeRetRecepcao : public TNFeWebService {
public:
    TNFeRetRecepcao(TQzNFe *AOwner, TNotasFiscais *ANotasFiscais);
    ~TNFeRetRecepcao() override;
    void Clear() override;
    bool Executar() override;

    QString FRecibo;
    QString FProtocolo;
    QString FChaveNFe;
    QString FVersao;
    TqzTipoAmbiente FTpAmb{};
    QString FVerAplic;
    int FcStat = 0;
    int FcUF = 0;
    QString FxMotivo;
    int FcMsg = 0;
    QString FxMsg;
    TqzVersaoDF FVersaoDF = ve400;
    std::unique_ptr<TRetConsReciDFe> FNFeRetorno;

protected:
    QString NomeClasse() const override { return QStringLiteral("TNFeRetRecepcao"); }
    void DefinirURL() override;
    void DefinirServicoEAction() override;
    void DefinirDadosMsg() override;
    bool TratarResposta() override;
    void FinalizarServico() override;
    QString GerarMsgLog() override;
    QString GerarPrefixoArquivo() override { return FRecibo; }
    // Applies the protocols of a processed batch; true when a document is confirmed.
    virtual bool TratarRespostaFinal();
    // Reads the extracted answer into FNFeRetorno and the result fields.
    void LerRetorno();

    TNotasFiscais *FNotasFiscais;
};

// A single receipt query: true when the batch is processed (104); no document changes.
class TNFeRecibo : public TNFeRetRecepcao {
public:
    TNFeRecibo(TQzNFe *AOwner, TNotasFiscais *ANotasFiscais);
    void Clear() override;
    bool Executar() override { return TDFeWebService::Executar(); }

protected:
    QString NomeClasse() const override { return QStringLiteral("TNFeRecibo"); }
    bool TratarResposta() override;
    void FinalizarServico() override { TNFeWebService::FinalizarServico(); }
    QString GerarPrefixoArquivo() override { return TDFeWebService::GerarPrefixoArquivo(); }
};
