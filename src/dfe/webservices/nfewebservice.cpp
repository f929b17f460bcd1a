/*
 * Supplies the default steps of a service call and the lookups that the concrete services build
 * on. InicializarServico saves the SSL type and SOAP header and publishes FPStatus, and
 * FinalizarServico restores them and returns the component to idle, so the two must run as a pair.
 * In between, LerServico reads address, namespace and action from the services table, and
 * DefinirServicoPadrao completes them.
 */
#include "dfe/webservices/nfewebservice.h"

#include "dfe/configuracoes/configuracoesnfe.h"
#include "dfe/componente/qzdfe.h"

TNFeWebService::TNFeWebService(TQzNFe *AOwner)
    : TDFeWebService(AOwner), FPOwnerNFe(AOwner), FPConfiguracoesNFe(&AOwner->Configuracoes())
{
    TNFeWebService::Clear();
}

void TNFeWebService::Clear()
{
    TDFeWebService::Clear();
    FPStatus = STIDLE;
    FPDFeOwner->SSL().UseCertificateHTTP = true;
}

TqzModeloDF TNFeWebService::ModeloDFe(const QString &AChave)
{
    bool ok = false;
    // The index is zero-based, so 20 is the key's 21st character.
    const TqzModeloDF m = STRTOMODELODF(ok, AChave.trimmed().mid(20, 2));
    return ok ? m : FPConfiguracoesNFe->Geral().ModeloDF();
}

bool TNFeWebService::Layout400() const
{
    return VERSAODFTODBL(FPConfiguracoesNFe->Geral().VersaoDF) >= 4.0;
}

void TNFeWebService::InicializarServico()
{
    TDFeWebService::InicializarServico();
    FOldSSLType = FPDFeOwner->SSL().SSLType;
    // Saved before the header may be cleared, since FinalizarServico and the batch submission both
    // restore it from here.
    FOldHeaderElement = FPHeaderElement;
    // Layout 4.00 envelopes carry no SOAP header.
    if (Layout400())
        FPHeaderElement.clear();
    FPOwnerNFe->SETSTATUS(FPStatus);
}

void TNFeWebService::LerServico(TqzModeloDF modelo, const QString &autorizador, TqzTipoAmbiente ambiente,
                                double versao)
{
    // Emptied first so that nothing from a previous call survives; DefinirServicoPadrao relies on
    // empty fields to know what the table didn't supply.
    FPVersaoServico.clear();
    FPURL.clear();
    FPServico.clear();
    FPSOAPAction.clear();
    FPDFeOwner->LERSERVICODEPARAMS(MODELODFTOPREFIXO(modelo), autorizador, ambiente, LAYOUTTOSERVICO(FPLayout),
                                   versao, FPURL, FPServico, FPSOAPAction);
    // Two fixed decimals turn 4.0 into 4.00 and 3.1 into 3.10, the form the messages carry.
    FPVersaoServico = QString::number(versao, 'f', 2);
}

void TNFeWebService::DefinirURL()
{
    TGeralConfNFe &g = FPConfiguracoesNFe->Geral();
    QString autorizador = FPConfiguracoesNFe->WebServices().UF();
    if (g.FormaEmissao == teSVCAN)
        autorizador = QStringLiteral("SVC-AN");
    else if (g.FormaEmissao == teSVCRS)
        autorizador = QStringLiteral("SVC-RS");
    LerServico(g.ModeloDF(), autorizador, FPConfiguracoesNFe->WebServices().Ambiente, VERSAODFTODBL(g.VersaoDF));
}

void TNFeWebService::DefinirServicoPadrao(const QString &servico, const QString &acao, bool sobrescrever)
{
    // The namespace is settled before the action, which is built from it. With no action given,
    // the two are equal.
    if (sobrescrever || FPServico.isEmpty())
        FPServico = GetUrlWsd() + servico;
    if (sobrescrever || FPSOAPAction.isEmpty())
        FPSOAPAction = acao.isEmpty() ? FPServico : FPServico + acao;
}

void TNFeWebService::FinalizarServico()
{
    FPOwnerNFe->SETSTATUS(STIDLE);
    FPDFeOwner->SSL().SSLType = FOldSSLType;
    FPHeaderElement = FOldHeaderElement;
}

QString TNFeWebService::GerarVersaoDadosSoap()
{
    // Looks the version up only if LerServico hasn't set it, and keeps the result for later use.
    if (FPVersaoServico.isEmpty()) {
        TGeralConfNFe &g = FPConfiguracoesNFe->Geral();
        const double v = FPDFeOwner->LERVERSAODEPARAMS(MODELODFTOPREFIXO(g.ModeloDF()),
                                                       FPConfiguracoesNFe->WebServices().UF(),
                                                       FPConfiguracoesNFe->WebServices().Ambiente,
                                                       LAYOUTTOSERVICO(FPLayout), VERSAODFTODBL(g.VersaoDF));
        FPVersaoServico = QString::number(v, 'f', 2);
    }
    return QStringLiteral("<versaoDados>") + FPVersaoServico + QStringLiteral("</versaoDados>");
}
