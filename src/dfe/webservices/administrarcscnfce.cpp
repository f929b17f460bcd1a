/*
 * Supplies the steps of one web service call for the security code: service names, request XML,
 * reading of the answer and messages. The caller fills the public input fields, DefinirDadosMsg
 * copies them into the request, and TratarResposta leaves the parsed answer in FRetAdmCSCNFCe.
 */
#include "dfe/webservices/administrarcscnfce.h"

#include "dfe/configuracoes/configuracoesnfe.h"
#include "nfe/mensagens/admcscnfce.h"
#include "nfe/mensagens/retadmcscnfce.h"
#include "nfe/xml/gerador.h"
#include "nfe/xml/leitor.h"

TAdministrarCSCNFCe::TAdministrarCSCNFCe(TQzNFe *AOwner)
    : TNFeWebService(AOwner)
{
    // The class name is spelled out because a virtual call in a constructor would not reach
    // further derived classes anyway.
    TAdministrarCSCNFCe::Clear();
}

// Defined here, where TRetAdmCSCNFCe is complete; the header only declares it, and unique_ptr
// needs the full type to delete it.
TAdministrarCSCNFCe::~TAdministrarCSCNFCe() = default;

// Leaves the caller's input fields alone, since TDFeWebService::InicializarServico calls Clear
// before the request is built from them.
void TAdministrarCSCNFCe::Clear()
{
    TNFeWebService::Clear();
    FPStatus = STADMCSCNFCE;
    FPLayout = LAYADMINISTRARCSCNFCE;
    // The codes are secrets of the company: no request or answer file.
    FPArqEnv.clear();
    FPArqResp.clear();
    // GerarMsgLog dereferences this even when no answer could be extracted, so it must never be
    // null.
    FRetAdmCSCNFCe = std::make_unique<TRetAdmCSCNFCe>();
}

void TAdministrarCSCNFCe::DefinirServicoEAction()
{
    DefinirServicoPadrao(QStringLiteral("CscNFCe"), QStringLiteral("/admCscNFCe"), true);
}

void TAdministrarCSCNFCe::DefinirDadosMsg()
{
    TAdmCSCNFCe adm;
    adm.Versao = FPVersaoServico;
    adm.tpAmb = FPConfiguracoesNFe->WebServices().Ambiente;
    adm.raizCNPJ = FRaizCNPJ;
    adm.indOp = FIndOp;
    adm.idCsc = FIdCSC;
    adm.codigoCsc = FCodigoCSC;
    // Has to come before GERARXML, which writes with these options.
    AjustarOpcoes(adm.Gerador->Opcoes);
    adm.GERARXML();
    FPDadosMsg = adm.Gerador->ArquivoFormatoXML;
}

bool TAdministrarCSCNFCe::TratarResposta()
{
    const QString retorno = ExtrairRetorno({QStringLiteral("cscNFCeResult"), QStringLiteral("nfeResultMsg")});
    FRetAdmCSCNFCe = std::make_unique<TRetAdmCSCNFCe>();
    FRetAdmCSCNFCe->Leitor->Arquivo = retorno;
    FRetAdmCSCNFCe->LERXML();
    FPMsg = FRetAdmCSCNFCe->xMotivo;
    // Only the codes 150 to 153 count as success; FPMsg is set in either case.
    return FRetAdmCSCNFCe->cStat >= 150 && FRetAdmCSCNFCe->cStat <= 153;
}

QString TAdministrarCSCNFCe::GerarMsgLog()
{
    const TRetAdmCSCNFCe &r = *FRetAdmCSCNFCe;
    return QStringLiteral("Versão Layout: %1 \r\nAmbiente: %2 \r\nStatus Código: %3 \r\nStatus Descrição: %4 \r\n")
        .arg(r.versao, TPAMBTOSTR(r.tpAmb), QString::number(r.cStat), r.xMotivo);
}

QString TAdministrarCSCNFCe::GerarMsgErro(const std::exception &)
{
    // The exception is not used here because GerarException appends its text.
    return QStringLiteral("WebService Administrar CSC da NFC-e:\r\n- Inativo ou Inoperante tente novamente.");
}
