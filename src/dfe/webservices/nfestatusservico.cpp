/*
 * Asks the authority whether its service is running, stores the answer and can tune the wait used
 * by later receipt queries. DefinirServicoEAction names the service by layout, DefinirDadosMsg
 * builds the request from the settings, and TratarResposta copies the answer, corrects the receipt
 * time and updates the shared settings. DataHoraLog serves the log texts of the other services as
 * well.
 */
#include "dfe/webservices/nfestatusservico.h"

#include "dfe/configuracoes/configuracoesnfe.h"
#include "dfe/componente/qzdfe.h"
#include "nfe/mensagens/consstatserv.h"
#include "nfe/xml/gerador.h"
#include "nfe/xml/leitor.h"
#include "nfe/mensagens/retconsstatserv.h"
#include "nfe/comum/timezoneconf.h"

#include <QDateTime>

#include <cmath>

QString DataHoraLog(TDateTime valor)
{
    // Zero stands for a time that was never filled in.
    if (valor == 0)
        return {};
    return DateTimeToQDateTime(valor).toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

TNFeStatusServico::TNFeStatusServico(TQzNFe *AOwner) : TNFeWebService(AOwner)
{
    TNFeStatusServico::Clear();
}

void TNFeStatusServico::Clear()
{
    TNFeWebService::Clear();
    FPStatus = STNFESTATUSSERVICO;
    FPLayout = LAYNFESTATUSSERVICO;
    FPArqEnv = QStringLiteral("ped-sta");
    FPArqResp = QStringLiteral("sta");
    FVersao.clear();
    FVerAplic.clear();
    FcStat = 0;
    FxMotivo.clear();
    FdhRecbto = 0;
    FTMed = 0;
    FdhRetorno = 0;
    FxObs.clear();
    FTpAmb = FPConfiguracoesNFe->WebServices().Ambiente;
    FcUF = FPConfiguracoesNFe->WebServices().UFCodigo();
}

void TNFeStatusServico::DefinirServicoEAction()
{
    if (Layout400()) {
        DefinirServicoPadrao(QStringLiteral("NFeStatusServico4"), QStringLiteral("/nfeStatusServicoNF"), false);
        return;
    }
    TGeralConfNFe &g = FPConfiguracoesNFe->Geral();
    // Only this combination of state code 29, NF-e, layout 3.10 and normal emission uses the name
    // without the 2 and an action of its own; for the others the action equals the namespace.
    if (FPConfiguracoesNFe->WebServices().UFCodigo() == 29 && g.ModeloDF() == moNFe && g.VersaoDF == ve310
        && g.FormaEmissao == teNormal)
        DefinirServicoPadrao(QStringLiteral("NfeStatusServico"), QStringLiteral("/NfeStatusServicoNF"), true);
    else
        DefinirServicoPadrao(QStringLiteral("NfeStatusServico2"), {}, true);
}

void TNFeStatusServico::DefinirDadosMsg()
{
    TConsStatServ cons(FPVersaoServico, QStringLiteral("xmlns=\"") + FPDFeOwner->GETNAMESPACEURI() + QLatin1Char('"'),
                       QString(), true);
    cons.tpAmb = FPConfiguracoesNFe->WebServices().Ambiente;
    cons.cUF = FPConfiguracoesNFe->WebServices().UFCodigo();
    AjustarOpcoes(cons.Gerador->Opcoes);
    cons.GERARXML();
    FPDadosMsg = cons.Gerador->ArquivoFormatoXML;
}

bool TNFeStatusServico::TratarResposta()
{
    const QString retorno = ExtrairRetorno({QStringLiteral("nfeStatusServicoNF2Result"),
                                            QStringLiteral("NfeStatusServicoNFResult"), QStringLiteral("nfeResultMsg")});
    TRetConsStatServ ret{QString()};
    ret.Leitor->Arquivo = retorno;
    ret.LERXML();

    FVersao = ret.versao;
    FTpAmb = ret.tpAmb;
    FVerAplic = ret.verAplic;
    FcStat = ret.cStat;
    FxMotivo = ret.xMotivo;
    FcUF = ret.cUF;
    FTMed = ret.tMed;
    FdhRetorno = ret.dhRetorno;
    FxObs = ret.xObs;
    FdhRecbto = ret.dhRecbto;
    // The shared authoriser stamps its receipts an hour ahead outside daylight saving.
    if (!HostSVRS.isEmpty() && FPURL.contains(HostSVRS, Qt::CaseInsensitive) && ret.dhRecbto != 0) {
        const TDateTime agora = QDateTimeToDateTime(QDateTime::currentDateTime());
        // TDateTime counts days, so the factor 24 * 60 gives minutes. A receipt stamped 15:00
        // against a local clock of 14:00 differs by 60, which is above 50, and loses 1/24 of a day
        // to become 14:00; a gap of 50 minutes or less is left alone.
        const double minutos = std::floor(std::fabs(agora - ret.dhRecbto) * 24 * 60);
        if (minutos > 50 && !ISHORARIODEVERAO(CUFTOUF(ret.cUF), ret.dhRecbto))
            FdhRecbto = ret.dhRecbto - 1.0 / 24;
    }
    FPMsg = FxMotivo + QStringLiteral("\r\n") + FxObs;
    // Changes the shared settings, not just this object: TNFeRetRecepcao::Executar sleeps for this
    // long before its first query. The factor 1000 turns seconds into milliseconds, so 2 becomes
    // 2000, and a negative time counts as 0.
    if (FPConfiguracoesNFe->WebServices().AjustaAguardaConsultaRet)
        FPConfiguracoesNFe->WebServices().AguardarConsultaRet = unsigned(qMax(0, FTMed)) * 1000;
    // 107 is the one status reported as up; the fields above are filled either way.
    return FcStat == 107;
}

QString TNFeStatusServico::GerarMsgLog()
{
    return QStringLiteral("Versão Layout: %1 \r\nAmbiente: %2\r\nVersão Aplicativo: %3 \r\nStatus Código: %4\r\n"
                          "Status Descrição: %5\r\nUF: %6\r\nRecebimento: %7\r\nTempo Médio: %8\r\n"
                          "Retorno: %9\r\nObservação: %10\r\n")
        .arg(FVersao, TPAMBTOSTR(FTpAmb), FVerAplic, QString::number(FcStat), FxMotivo, CUFTOUF(FcUF),
             DataHoraLog(FdhRecbto), QString::number(FTMed), DataHoraLog(FdhRetorno))
        .arg(FxObs);
}

// Ignores the exception, so the user gets the same text whatever caused the failure.
QString TNFeStatusServico::GerarMsgErro(const std::exception &)
{
    return QStringLiteral("WebService Consulta Status serviço:\r\n- Inativo ou Inoperante tente novamente.");
}
