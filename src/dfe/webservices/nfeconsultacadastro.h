#pragma once
// Looks a taxpayer up in a state's register (ConsCad) by state registration, CNPJ or CPF.
#include "dfe/webservices/nfewebservice.h"
#include "nfe/comum/datetime.h"

#include <memory>

class TRetConsCad;

class TNFeConsultaCadastro : public TNFeWebService {
public:
    explicit TNFeConsultaCadastro(TQzNFe *AOwner);
    ~TNFeConsultaCadastro() override;
    void Clear() override;

    // A non-empty CNPJ clears the IE and the CPF (a CPF clears the IE and the CNPJ).
    void SETCNPJ(const QString &AValue);
    void SETCPF(const QString &AValue);
    const QString &CNPJ() const { return FCNPJ; }
    const QString &CPF() const { return FCPF; }

    QString FOldBodyElement;
    QString FVersao;
    QString FVerAplic;
    int FcStat = 0;
    QString FxMotivo;
    QString FUF;
    QString FIE;
    int FcUF = 0;
    TDateTime FdhCons = 0;
    std::unique_ptr<TRetConsCad> FRetConsCad;

protected:
    QString NomeClasse() const override { return QStringLiteral("TNFeConsultaCadastro"); }
    void InicializarServico() override;
    void FinalizarServico() override;
    void DefinirServicoEAction() override;
    void DefinirURL() override;
    void DefinirDadosMsg() override;
    bool TratarResposta() override;
    QString GerarMsgLog() override;
    QString GerarMsgErro(const std::exception &) override;
    QString GerarUFSoap() override;

private:
    bool layoutMT() const;
    QString FCNPJ;
    QString FCPF;
};
