/*
 * Asks the national service for the documents of a party, reads the answer and files each usable
 * document it carries. The overridden steps build the request from the public fields, which the
 * caller fills beforehand. TratarResposta then parses the answer into FRetDistDFeInt and passes
 * control to salvarDocumentos, which walks that object, writes each target path back into it and
 * collects the names in FListaArqs. GerarMsgLog reads the same object, so it reports the last
 * answer parsed.
 */
#include "dfe/webservices/distribuicaodfe.h"

#include "dfe/configuracoes/configuracoesnfe.h"
#include "nfe/comum/auxiliar.h"
#include "nfe/mensagens/distdfeint.h"
#include "nfe/mensagens/retdistdfeint.h"
#include "nfe/xml/gerador.h"
#include "nfe/xml/leitor.h"

#include <QDateTime>

QString DataHoraLog(TDateTime valor);

TDistribuicaoDFe::TDistribuicaoDFe(TQzNFe *AOwner)
    : TNFeWebService(AOwner)
{
    TDistribuicaoDFe::Clear();
}

TDistribuicaoDFe::~TDistribuicaoDFe() = default;

// Resets the results and the service identity but leaves FcUFAutor, FCNPJCPF, FultNSU, FNSU and
// FchNFe alone, so a query that was already set up survives it.
void TDistribuicaoDFe::Clear()
{
    TNFeWebService::Clear();
    FPStatus = STDISTDFEINT;
    FPLayout = LAYDISTDFEINT;
    FPArqEnv = QStringLiteral("con-dist-dfe");
    FPArqResp = QStringLiteral("dist-dfe");
    FPBodyElement = QStringLiteral("nfeDistDFeInteresse");
    FPHeaderElement.clear();
    FNomeArq.clear();
    FListaArqs.clear();
    // GerarMsgLog dereferences this pointer without a check, so an empty answer object has to
    // exist even before the first call.
    FRetDistDFeInt = std::make_unique<TRetDistDFeInt>(QStringLiteral("NFe"));
}

// Letters are judged by Unicode, so accented ones stay, while dots, slashes and spaces go: "../a
// b-1" becomes "ab-1". A text with none of the kept characters gives an empty string.
QString TDistribuicaoDFe::NomeSeguro(const QString &nome)
{
    QString s;
    for (const QChar c : nome)
        if (c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_'))
            s += c;
    return s;
}

void TDistribuicaoDFe::InicializarServico()
{
    TNFeWebService::InicializarServico();
    // The distribution envelope never carries a header.
    FPHeaderElement.clear();
}

void TDistribuicaoDFe::DefinirServicoEAction()
{
    DefinirServicoPadrao(QStringLiteral("NFeDistribuicaoDFe"), QStringLiteral("/nfeDistDFeInteresse"), true);
}

void TDistribuicaoDFe::DefinirURL()
{
    TGeralConfNFe &g = FPConfiguracoesNFe->Geral();
    // A query by key takes the model from the key itself; without one the configured model selects
    // the address. The authorizer is "AN" in both cases, whatever the state.
    const TqzModeloDF modelo = FchNFe.trimmed().isEmpty() ? g.ModeloDF() : ModeloDFe(FchNFe);
    LerServico(modelo, QStringLiteral("AN"), FPConfiguracoesNFe->WebServices().Ambiente, VERSAODFTODBL(g.VersaoDF));
}

void TDistribuicaoDFe::DefinirDadosMsg()
{
    // The only layout of the message is 1.01, whatever version the services table lists.
    TDistDFeInt dist(QStringLiteral("1.01"), QStringLiteral("xmlns=\"") + FPDFeOwner->GETNAMESPACEURI() + QLatin1Char('"'),
                     QStringLiteral("nfeDadosMsg"), QStringLiteral("consChNFe"), QStringLiteral("chNFe"), true);
    dist.tpAmb = FPConfiguracoesNFe->WebServices().Ambiente;
    dist.cUFAutor = FcUFAutor;
    dist.CNPJCPF = FCNPJCPF;
    // Both NSUs and the key are handed over together, blank or not; this method does not choose
    // between them.
    dist.ultNSU = FultNSU.trimmed();
    dist.NSU = FNSU.trimmed();
    dist.chave = FchNFe.trimmed();
    AjustarOpcoes(dist.Gerador->Opcoes);
    dist.GERARXML();
    FPDadosMsg = dist.Gerador->ArquivoFormatoXML;
}

bool TDistribuicaoDFe::TratarResposta()
{
    const QString retorno =
        ExtrairRetorno({QStringLiteral("nfeDistDFeInteresseResult"), QStringLiteral("nfeResultMsg")});
    // A new object for each answer keeps documents of an earlier call from being saved again.
    FRetDistDFeInt = std::make_unique<TRetDistDFeInt>(QStringLiteral("NFe"));
    FRetDistDFeInt->Leitor->Arquivo = retorno;
    FRetDistDFeInt->LERXML();
    salvarDocumentos();
    FPMsg = FRetDistDFeInt->xMotivo;
    // The documents are saved before the status is judged, so a false result does not mean that no
    // file was written.
    return FRetDistDFeInt->cStat == 137 || FRetDistDFeInt->cStat == 138;
}

void TDistribuicaoDFe::salvarDocumentos()
{
    TArquivosConfNFe &arq = FPConfiguracoesNFe->Arquivos();
    TdocZipCollection &docs = FRetDistDFeInt->docZip;
    for (int i = 0; i < docs.Count(); ++i) {
        TdocZipCollectionItem &item = *docs.GETITEM(i);
        if (item.XML.isEmpty())
            continue;
        QString nome;
        const QString chave = NomeSeguro(item.resDFe.chDFe);
        bool evento = false;
        switch (item.schema) {
        case schresNFe:
            nome = chave + QStringLiteral("-resNFe.xml");
            break;
        // The name joins the digits of the event type, the key and the sequence padded to two
        // places: sequence 1 ends in "01", 12 in "12".
        case schresEvento:
            nome = QzSoNumeros(TPEVENTOTOSTR(item.resEvento.tpEvento) + item.resEvento.chDFe
                           + QString::number(item.resEvento.nSeqEvento).rightJustified(2, QLatin1Char('0')))
                 + QStringLiteral("-resEventoNFe.xml");
            evento = true;
            break;
        case schprocNFe:
            nome = chave + QStringLiteral("-nfe.xml");
            break;
        case schprocEventoNFe:
            nome = QzSoNumeros(item.procEvento.Id) + QStringLiteral("-procEventoNFe.xml");
            evento = true;
            break;
        // Any other schema leaves the name empty, and the test below skips the document.
        default:
            break;
        }
        // A name made only of the suffix came from a document without a key: nothing to save.
        if (nome.isEmpty() || nome.startsWith(QLatin1Char('-')))
            continue;
        // The name is listed before the save settings are looked at, so FListaArqs can hold names
        // of documents that were not written.
        FListaArqs << nome;
        TDateTime data = 0;
        // Zero means that a date is absent: the first one filled wins, in the order document
        // summary, event summary, full event. With none, or with the setting off, the current time
        // picks the folder.
        if (arq.EmissaoPathNFe)
            data = item.resDFe.dhEmi != 0 ? item.resDFe.dhEmi
                 : item.resEvento.dhEvento != 0 ? item.resEvento.dhEvento : item.procEvento.dhEvento;
        if (data == 0)
            data = QDateTimeToDateTime(QDateTime::currentDateTime());
        // The folder parts that come from the answer keep only the characters of names and numbers.
        const QString xNome = NomeSeguro(item.resDFe.xNome);
        const QString cnpj = QzSoNumeros(evento ? item.resEvento.CNPJCPF : item.resDFe.CNPJCPF);
        const QString ie = QzSoNumeros(item.resDFe.IE);
        QString pasta = evento ? arq.GetPathDownloadEvento(item.schema == schresEvento ? item.resEvento.tpEvento
                                                                                      : item.procEvento.tpEvento,
                                                         xNome, cnpj, ie, data)
                               : arq.GetPathDownload(xNome, cnpj, ie, data);
        if (!pasta.endsWith(QLatin1Char('/')))
            pasta += QLatin1Char('/');
        // The item keeps the full path, while FNomeArq gets the bare name and ends up with that of
        // the last document handled.
        item.NomeArq = pasta + nome;
        FNomeArq = nome;
        // Events need both Salvar and SalvarEvento; other documents need just Salvar.
        if (arq.Salvar && (!evento || arq.SalvarEvento))
            FPDFeOwner->GRAVAR(item.NomeArq, item.XML, {}, true);
    }
}

QString TDistribuicaoDFe::GerarMsgLog()
{
    const TRetDistDFeInt &r = *FRetDistDFeInt;
    // One arg call fills all eight markers in a single pass, so a percent sign inside a text from
    // the answer is not taken for a marker.
    return QStringLiteral("Versão Layout: %1 \r\nAmbiente: %2 \r\nVersão Aplicativo: %3 \r\nStatus Código: %4 \r\n"
                          "Status Descrição: %5 \r\nResposta: %6 \r\nÚltimo NSU: %7 \r\nMáximo NSU: %8 \r\n")
        .arg(r.versao, TPAMBTOSTR(r.tpAmb), r.verAplic, QString::number(r.cStat), r.xMotivo, DataHoraLog(r.dhResp),
             r.ultNSU, r.maxNSU);
}

QString TDistribuicaoDFe::GerarMsgErro(const std::exception &)
{
    return QStringLiteral("WebService Distribuição de DFe:\r\n- Inativo ou Inoperante tente novamente.");
}
