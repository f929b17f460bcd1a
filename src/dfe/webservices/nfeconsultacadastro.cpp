/*
 * Queries a state's taxpayer register by IE, CNPJ or CPF and keeps the status of the answer.
 * DefinirURL settles the state and the address, DefinirDadosMsg builds the message from FUF and
 * the identifiers, and TratarResposta reads the answer into FRetConsCad and copies its main fields
 * out. For state MT on layout 4.00, layoutMT switches both the SOAP body element and a wrapper
 * around the message. InicializarServico changes FPBodyElement for that case, so FinalizarServico
 * has to restore it afterwards.
 */
#include "dfe/webservices/nfeconsultacadastro.h"

#include "dfe/configuracoes/configuracoesnfe.h"
#include "nfe/comum/conversaonfe.h"
#include "nfe/mensagens/conscad.h"
#include "nfe/mensagens/retconscad.h"
#include "nfe/xml/gerador.h"
#include "nfe/xml/leitor.h"

QString DataHoraLog(TDateTime valor);

TNFeConsultaCadastro::TNFeConsultaCadastro(TQzNFe *AOwner)
    : TNFeWebService(AOwner)
{
    TNFeConsultaCadastro::Clear();
}

// Defaulted here and not in the header, because unique_ptr needs the complete TRetConsCad to
// delete it and the header only declares that class.
TNFeConsultaCadastro::~TNFeConsultaCadastro() = default;

// Resets the answer side only: FUF, FIE, FCNPJ and FCPF keep their values, so the same query can
// be repeated.
void TNFeConsultaCadastro::Clear()
{
    TNFeWebService::Clear();
    FPStatus = STNFECADASTRO;
    FPLayout = LAYNFECADASTRO;
    FPArqEnv = QStringLiteral("ped-cad");
    FPArqResp = QStringLiteral("cad");
    FVersao.clear();
    FVerAplic.clear();
    FcStat = 0;
    FxMotivo.clear();
    FdhCons = 0;
    FcUF = 0;
    FRetConsCad = std::make_unique<TRetConsCad>();
}

void TNFeConsultaCadastro::SETCNPJ(const QString &AValue)
{
    // An empty value erases only the CNPJ. Clearing the others too would lose a CPF or IE set
    // earlier when a caller passes on a blank field.
    if (!AValue.isEmpty()) {
        FIE.clear();
        FCPF.clear();
    }
    FCNPJ = AValue;
}

void TNFeConsultaCadastro::SETCPF(const QString &AValue)
{
    if (!AValue.isEmpty()) {
        FIE.clear();
        FCNPJ.clear();
    }
    FCPF = AValue;
}

bool TNFeConsultaCadastro::layoutMT() const
{
    return Layout400() && FUF.toUpper() == QLatin1String("MT");
}

void TNFeConsultaCadastro::InicializarServico()
{
    TNFeWebService::InicializarServico();
    // Saved for MT and the other states alike, since FinalizarServico restores it without asking
    // which layout was used.
    FOldBodyElement = FPBodyElement;
    if (layoutMT())
        FPBodyElement = QStringLiteral("consultaCadastro");
}

void TNFeConsultaCadastro::FinalizarServico()
{
    TNFeWebService::FinalizarServico();
    FPBodyElement = FOldBodyElement;
}

void TNFeConsultaCadastro::DefinirServicoEAction()
{
    if (Layout400())
        DefinirServicoPadrao(QStringLiteral("CadConsultaCadastro4"), QStringLiteral("/consultaCadastro"), false);
    else
        DefinirServicoPadrao(QStringLiteral("CadConsultaCadastro2"), {}, true);
}

void TNFeConsultaCadastro::DefinirURL()
{
    // The configured state is only a default. Once taken it stays in FUF, which Clear does not
    // touch, so later queries on this object use it too.
    if (FUF.isEmpty())
        FUF = FPConfiguracoesNFe->WebServices().UF();
    TGeralConfNFe &g = FPConfiguracoesNFe->Geral();
    LerServico(g.ModeloDF(), FUF, FPConfiguracoesNFe->WebServices().Ambiente, VERSAODFTODBL(g.VersaoDF));
}

QString TNFeConsultaCadastro::GerarUFSoap()
{
    return QStringLiteral("<cUF>") + QString::number(UFTOCUF(FUF)) + QStringLiteral("</cUF>");
}

void TNFeConsultaCadastro::DefinirDadosMsg()
{
    TConsCad cons;
    cons.UF = FUF;
    cons.IE = FIE;
    cons.CNPJ = FCNPJ;
    cons.CPF = FCPF;
    // The register message keeps its own version whatever the service's.
    cons.Versao = QStringLiteral("2.00");
    AjustarOpcoes(cons.Gerador->Opcoes);
    cons.GERARXML();
    FPDadosMsg = cons.Gerador->ArquivoFormatoXML;
    if (layoutMT())
        FPDadosMsg = QStringLiteral("<nfeDadosMsg>") + FPDadosMsg + QStringLiteral("</nfeDadosMsg>");
}

bool TNFeConsultaCadastro::TratarResposta()
{
    const QString retorno = ExtrairRetorno({QStringLiteral("consultaCadastro2Result"), QStringLiteral("nfeResultMsg"),
                                            QStringLiteral("consultaCadastro4Result")});
    FRetConsCad = std::make_unique<TRetConsCad>();
    FRetConsCad->Leitor->Arquivo = retorno;
    FRetConsCad->LERXML();
    FVersao = FRetConsCad->versao;
    FVerAplic = FRetConsCad->verAplic;
    FcStat = FRetConsCad->cStat;
    FxMotivo = FRetConsCad->xMotivo;
    FdhCons = FRetConsCad->dhCons;
    FcUF = FRetConsCad->cUF;
    FPMsg = FxMotivo;
    // Any other status reports failure, but the fields above are already filled and FPMsg carries
    // the reason.
    return FcStat == 111 || FcStat == 112;
}

QString TNFeConsultaCadastro::GerarMsgLog()
{
    return QStringLiteral("Versão Layout: %1 \r\nVersão Aplicativo: %2 \r\nStatus Código: %3 \r\n"
                          "Status Descrição: %4 \r\nUF: %5 \r\nConsulta: %6 \r\n")
        .arg(FVersao, FVerAplic, QString::number(FcStat), FxMotivo, CUFTOUF(FcUF), DataHoraLog(FdhCons));
}

QString TNFeConsultaCadastro::GerarMsgErro(const std::exception &)
{
    return QStringLiteral("WebService Consulta Cadastro:\r\n- Inativo ou Inoperante tente novamente.");
}
