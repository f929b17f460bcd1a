/*
 * Voids a range of document numbers through a signed request and stores the request together with
 * its answer. DefinirURL validates the model, DefinirDadosMsg builds and signs the request from
 * the public fields, and TratarResposta reads the status and composes the ProcInutNFe. FPDadosMsg
 * must still hold the signed request at that point, and FID, set while building, supplies the file
 * name.
 */
#include "dfe/webservices/nfeinutilizacao.h"

#include "dfe/configuracoes/configuracoesnfe.h"
#include "dfe/webservices/nfestatusservico.h"
#include "dfe/componente/qzdfe.h"
#include "nfe/xml/gerador.h"
#include "nfe/mensagens/inutnfe.h"
#include "nfe/xml/leitor.h"
#include "nfe/mensagens/retinutnfe.h"

#include <QRegularExpression>

namespace {

// Removes every XML declaration in the text. Request and answer are both embedded in ProcInutNFe,
// and XML allows a declaration only at the very start of a document.
QString semDeclaracao(const QString &xml)
{
    static const QRegularExpression decl(QStringLiteral("<\\?xml[^>]*\\?>"));
    return QString(xml).remove(decl).trimmed();
}

} // namespace

TNFeInutilizacao::TNFeInutilizacao(TQzNFe *AOwner) : TNFeWebService(AOwner)
{
    TNFeInutilizacao::Clear();
}

// The range, the CNPJ, the justification and FID survive; only results, environment and state are
// reset.
void TNFeInutilizacao::Clear()
{
    TNFeWebService::Clear();
    FPStatus = STNFEINUTILIZACAO;
    FPLayout = LAYNFEINUTILIZACAO;
    FPArqEnv = QStringLiteral("ped-inu");
    FPArqResp = QStringLiteral("inu");
    FVersao.clear();
    FVerAplic.clear();
    FcStat = 0;
    FxMotivo.clear();
    FdhRecbto = 0;
    FProtocolo.clear();
    FNomeArquivo.clear();
    FXML_ProcInutNFe.clear();
    FTpAmb = FPConfiguracoesNFe->WebServices().Ambiente;
    FcUF = FPConfiguracoesNFe->WebServices().UFCodigo();
}

void TNFeInutilizacao::SETJUSTIFICATIVA(const QString &AValue)
{
    const QString texto = AValue.trimmed();
    if (texto.isEmpty())
        GerarException(
            QStringLiteral("Informar uma Justificativa para Inutilização de numeração da Nota Fiscal Eletronica"));
    else if (texto.size() < 15)
        GerarException(QStringLiteral("A Justificativa para Inutilização de numeração da Nota Fiscal Eletronica "
                                      "deve ter no minimo 15 caracteres"));
    else
        FJustificativa = texto;
}

void TNFeInutilizacao::DefinirURL()
{
    bool ok = false;
    const TqzModeloDF modelo = STRTOMODELODF(ok, QString::number(FModelo));
    // Stops before an address is looked up for a model that does not exist.
    if (!ok)
        GerarException(QStringLiteral("Modelo Inválido: ") + QString::number(FModelo));
    LerServico(modelo, FPConfiguracoesNFe->WebServices().UF(), FPConfiguracoesNFe->WebServices().Ambiente,
               VERSAODFTODBL(FPConfiguracoesNFe->Geral().VersaoDF));
}

void TNFeInutilizacao::DefinirServicoEAction()
{
    if (Layout400()) {
        DefinirServicoPadrao(QStringLiteral("NFeInutilizacao4"), QStringLiteral("/nfeInutilizacaoNF"), false);
        return;
    }
    TGeralConfNFe &g = FPConfiguracoesNFe->Geral();
    // All four conditions must hold for this service, whose name and action lack the "2" suffix. A
    // state with code 29 in contingency, or with another model, takes the usual branch.
    if (FPConfiguracoesNFe->WebServices().UFCodigo() == 29 && FModelo == 55 && g.VersaoDF == ve310
        && g.FormaEmissao == teNormal) {
        if (FPServico.isEmpty())
            FPServico = GetUrlWsd() + QStringLiteral("NfeInutilizacao");
        FPSOAPAction = FPServico + QStringLiteral("/NfeInutilizacao");
    } else {
        DefinirServicoPadrao(QStringLiteral("NfeInutilizacao2"), {}, true);
    }
}

void TNFeInutilizacao::DefinirDadosMsg()
{
    TinutNFe inut;
    // Environment and state come from the settings and not from FTpAmb and FcUF, because
    // TratarResposta overwrites those two with the values of the answer.
    inut.tpAmb = FPConfiguracoesNFe->WebServices().Ambiente;
    inut.cUF = FPConfiguracoesNFe->WebServices().UFCodigo();
    inut.ano = FAno;
    inut.CNPJ = FCNPJ;
    inut.Modelo = FModelo;
    inut.Serie = FSerie;
    inut.nNFIni = FNumeroInicial;
    inut.nNFFin = FNumeroFinal;
    inut.xJust = FJustificativa;
    inut.Versao = FPVersaoServico;
    AjustarOpcoes(inut.Gerador->Opcoes);
    inut.GERARXML();
    AssinarXML(inut.Gerador->ArquivoFormatoXML, QStringLiteral("inutNFe"), QStringLiteral("infInut"),
               QStringLiteral("Falha ao assinar Inutilização Nota Fiscal Eletrônica "));
    // inut ends with this method, so its Id is kept for GerarPrefixoArquivo.
    FID = inut.IDInutilizacao;
}

// Keeps only the digits, so "ID123" gives "123". The result is empty until DefinirDadosMsg has set
// FID.
QString TNFeInutilizacao::GerarPrefixoArquivo()
{
    QString digitos;
    for (const QChar c : FID.trimmed())
        if (c.isDigit())
            digitos += c;
    return digitos;
}

bool TNFeInutilizacao::TratarResposta()
{
    const QString retorno = ExtrairRetorno({QStringLiteral("nfeInutilizacaoNF2Result"),
                                            QStringLiteral("nfeInutilizacaoNFResult"), QStringLiteral("nfeResultMsg")});
    TRetInutNFe ret;
    ret.Leitor->Arquivo = retorno;
    ret.LERXML();

    FVersao = ret.versao;
    FTpAmb = ret.tpAmb;
    FVerAplic = ret.verAplic;
    FcStat = ret.cStat;
    FxMotivo = ret.xMotivo;
    FcUF = ret.cUF;
    FdhRecbto = ret.dhRecbto;
    FProtocolo = ret.nProt;
    FPMsg = FxMotivo;

    // 563: the same range was voided before; its processed file is still worth keeping. The answer
    // goes in as received: its decoded text would turn an escaped "&" into broken markup.
    if (FcStat == 102 || FcStat == 563) {
        FXML_ProcInutNFe = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><ProcInutNFe versao=\"")
                           + FPVersaoServico + QStringLiteral("\" xmlns=\"") + FPDFeOwner->GETNAMESPACEURI()
                           + QStringLiteral("\">") + semDeclaracao(FPDadosMsg) + semDeclaracao(FPRetWS)
                           + QStringLiteral("</ProcInutNFe>");
        TArquivosConfNFe &arq = FPConfiguracoesNFe->Arquivos();
        // The CNPJ is passed for the folder only when the settings separate files by it.
        QString pasta = arq.GetPathInu(arq.SepararPorCNPJ ? FCNPJ : QString(), QString());
        if (!pasta.endsWith(QLatin1Char('/')))
            pasta += QLatin1Char('/');
        // The name is set even when saving is off, so a filled FNomeArquivo does not prove that
        // the file exists.
        FNomeArquivo = pasta + GerarPrefixoArquivo() + QStringLiteral("-procInutNFe.xml");
        if (arq.Salvar)
            FPDFeOwner->GRAVAR(FNomeArquivo, FXML_ProcInutNFe, {}, true);
    }
    // 563 has built the file above but still counts as failure, since this request voided nothing
    // itself.
    return FcStat == 102;
}

QString TNFeInutilizacao::GerarMsgLog()
{
    return QStringLiteral("Versão Layout: %1 \r\nAmbiente: %2 \r\nVersão Aplicativo: %3 \r\nStatus Código: %4 \r\n"
                          "Status Descrição: %5 \r\nUF: %6 \r\nRecebimento: %7 \r\n")
        .arg(FVersao, TPAMBTOSTR(FTpAmb), FVerAplic, QString::number(FcStat), FxMotivo, CUFTOUF(FcUF),
             DataHoraLog(FdhRecbto));
}
