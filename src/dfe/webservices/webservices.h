#pragma once
// The web-service clients of the fiscal component, one of each, and the batch operations that
// run more than one of them (submission with receipt query, number voiding).
#include <QString>

#include <memory>

class TAdministrarCSCNFCe;
class TDistribuicaoDFe;
class TNFeConsulta;
class TNFeConsultaCadastro;
class TNFeEnvEvento;
class TNFeEnvioWebService;
class TNFeInutilizacao;
class TNFeRecepcao;
class TNFeRecibo;
class TNFeRetRecepcao;
class TNFeStatusServico;
class TQzNFe;

class TWebServices {
public:
    explicit TWebServices(TQzNFe *AOwner);
    ~TWebServices();
    TWebServices(const TWebServices &) = delete;
    TWebServices &operator=(const TWebServices &) = delete;

    // Submits the collection as the batch; for an answer with a receipt, queries it. Raises on
    // every failure.
    bool ENVIA(const QString &ALote, bool ASincrono = false, bool AZipado = false);
    // Voids the numbers of a series; raises with the answer's reason unless homologated.
    void INUTILIZA(const QString &CNPJ, const QString &AJustificativa, int Ano, int Modelo, int Serie,
                   int NumeroInicial, int NumeroFinal);

    TNFeStatusServico &StatusServico() { return *FStatusServico; }
    TNFeRecepcao &Enviar() { return *FEnviar; }
    TNFeRetRecepcao &Retorno() { return *FRetorno; }
    TNFeRecibo &Recibo() { return *FRecibo; }
    TNFeConsulta &Consulta() { return *FConsulta; }
    TNFeInutilizacao &Inutilizacao() { return *FInutilizacao; }
    TNFeEnvEvento &EnvEvento() { return *FEnvEvento; }
    TNFeConsultaCadastro &ConsultaCadastro() { return *FConsultaCadastro; }
    TDistribuicaoDFe &DistribuicaoDFe() { return *FDistribuicaoDFe; }
    TAdministrarCSCNFCe &AdministrarCSC() { return *FAdministrarCSC; }
    TNFeEnvioWebService &EnvioWebService() { return *FEnvioWebService; }

private:
    TQzNFe *FQzNFe;
    std::unique_ptr<TNFeStatusServico> FStatusServico;
    std::unique_ptr<TNFeRecepcao> FEnviar;
    std::unique_ptr<TNFeRetRecepcao> FRetorno;
    std::unique_ptr<TNFeRecibo> FRecibo;
    std::unique_ptr<TNFeConsulta> FConsulta;
    std::unique_ptr<TNFeInutilizacao> FInutilizacao;
    std::unique_ptr<TNFeEnvEvento> FEnvEvento;
    std::unique_ptr<TNFeConsultaCadastro> FConsultaCadastro;
    std::unique_ptr<TDistribuicaoDFe> FDistribuicaoDFe;
    std::unique_ptr<TAdministrarCSCNFCe> FAdministrarCSC;
    std::unique_ptr<TNFeEnvioWebService> FEnvioWebService;
};
