/*
 * Holds both sides of one request: the caller fills model, series, CNPJ, year, number range and
 * justification, and the remaining fields describe the outcome.
 */
#pragma once
// Voids a range of document numbers never issued (inutNFe, signed).
#include "dfe/webservices/nfewebservice.h"
#include "nfe/comum/datetime.h"

class TNFeInutilizacao : public TNFeWebService {
public:
    explicit TNFeInutilizacao(TQzNFe *AOwner);
    void Clear() override;

    const QString &Justificativa() const { return FJustificativa; }
    // Trimmed; refused when empty or shorter than 15 characters.
    void SETJUSTIFICATIVA(const QString &AValue);

    // Taken from the generated request; its digits form the file prefix.
    QString FID;
    QString FProtocolo;
    int FModelo = 0;
    int FSerie = 0;
    QString FCNPJ;
    int FAno = 0;
    int FNumeroInicial = 0;
    int FNumeroFinal = 0;
    QString FVersao;
    TqzTipoAmbiente FTpAmb{};
    QString FVerAplic;
    int FcStat = 0;
    QString FxMotivo;
    int FcUF = 0;
    TDateTime FdhRecbto = 0;
    // Filled together with FXML_ProcInutNFe for status 102 or 563, and empty otherwise after a
    // Clear.
    QString FNomeArquivo;
    QString FXML_ProcInutNFe;

protected:
    QString NomeClasse() const override { return QStringLiteral("TNFeInutilizacao"); }
    void DefinirServicoEAction() override;
    void DefinirURL() override;
    void DefinirDadosMsg() override;
    bool TratarResposta() override;
    QString GerarMsgLog() override;
    QString GerarPrefixoArquivo() override;

private:
    QString FJustificativa;
};
