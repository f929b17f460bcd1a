/*
 * Queries the situation of one access key and turns the answer into a single verdict: protocol,
 * date and message of either the authorization or a cancellation. SETNFECHAVE must supply the key
 * first, because the address, the state code and the message are all derived from it. DefinirURL
 * sets FcUF and FTpAmb for the request, and TratarResposta later overwrites both with the values
 * answered. The events are cut from the raw answer text by cortarEventos, once to fill
 * FprocEventoNFe and once more in SalvarEventos when they are to be written to files.
 */
#include "dfe/webservices/nfeconsulta.h"

#include "dfe/configuracoes/configuracoesnfe.h"
#include "dfe/webservices/nfestatusservico.h"
#include "dfe/componente/notafiscal.h"
#include "dfe/componente/notasfiscais.h"
#include "dfe/componente/qzdfe.h"
#include "nfe/comum/auxiliar.h"
#include "nfe/mensagens/conssitnfe.h"
#include "nfe/comum/eqzdfeexception.h"
#include "nfe/xml/gerador.h"
#include "nfe/xml/leitor.h"
#include "nfe/modelo/nfe.h"
#include "nfe/modelo/procnfe.h"
#include "nfe/mensagens/retconssitnfe.h"

#include <QDateTime>
#include <QDir>
#include <QRegularExpression>

namespace {

// The parts from each "<procEventoNFe" through the end of its "</procEventoNFe>".
QStringList cortarEventos(const QString &texto)
{
    QStringList eventos;
    const QString fim = QStringLiteral("</procEventoNFe>");
    qsizetype pos = 0;
    for (;;) {
        // The search text has no closing bracket, so an opening tag with attributes matches too.
        const qsizetype ini = texto.indexOf(QStringLiteral("<procEventoNFe"), pos);
        if (ini < 0)
            break;
        const qsizetype f = texto.indexOf(fim, ini);
        // An event whose end is missing stops the cutting; the complete ones before it are still
        // returned.
        if (f < 0)
            break;
        // The closing tag has 16 characters: with a start at 20 and the end tag found at 100, 96
        // characters are taken and the next search begins at 116.
        eventos << texto.mid(ini, f + fim.size() - ini);
        pos = f + fim.size();
    }
    return eventos;
}

// Returns what lies between the first ">" and the last "</", so nested elements stay whole. With
// those at 8 and 20, the 11 characters from 9 to 19 come back. A missing or misplaced end gives an
// empty string.
QString conteudo(const QString &elemento)
{
    const qsizetype abre = elemento.indexOf(QLatin1Char('>'));
    const qsizetype fecha = elemento.lastIndexOf(QStringLiteral("</"));
    if (abre < 0 || fecha <= abre)
        return {};
    return elemento.mid(abre + 1, fecha - abre - 1);
}

} // namespace

TNFeConsulta::TNFeConsulta(TQzNFe *AOwner) : TNFeWebService(AOwner)
{
    TNFeConsulta::Clear();
}

TNFeConsulta::~TNFeConsulta() = default;

// FNFeChave and FExtrairEventos are not touched, so the key chosen for the query outlives a reset.
void TNFeConsulta::Clear()
{
    TNFeWebService::Clear();
    FPStatus = STNFECONSULTA;
    FPLayout = LAYNFECONSULTA;
    FPArqEnv = QStringLiteral("ped-sit");
    FPArqResp = QStringLiteral("sit");
    FProtocolo.clear();
    FDhRecbto = 0;
    FXMotivo.clear();
    FVersao.clear();
    FVerAplic.clear();
    FcStat = 0;
    FRetNFeDFe.clear();
    // Starting values from the settings; DefinirURL replaces both once the key is known.
    FTpAmb = FPConfiguracoesNFe->WebServices().Ambiente;
    FcUF = FPConfiguracoesNFe->WebServices().UFCodigo();
    // TratarResposta and GerarMsgLog write and read through this pointer unchecked, so it must
    // never be left null.
    FprotNFe = std::make_unique<TProcNFe>();
    FretCancNFe = TRetCancNFe();
    FprocEventoNFe.clear();
}

void TNFeConsulta::SETNFECHAVE(const QString &AValue)
{
    // The comparison is with the stored digits: the same key written with separators does not
    // match and goes through validation again, with the same outcome.
    if (AValue == FNFeChave)
        return;
    const QString digitos = QzSoNumeros(AValue);
    // Validation comes before the assignment, so a rejected text leaves the previous key in place.
    if (!VALIDARCHAVE(digitos))
        throw EQzDFeException(QStringLiteral("Chave \"") + AValue + QStringLiteral("\" inválida."));
    FNFeChave = digitos;
}

void TNFeConsulta::DefinirURL()
{
    TGeralConfNFe &g = FPConfiguracoesNFe->Geral();
    const TqzModeloDF modelo = ModeloDFe(FNFeChave);
    // The first two digits of the key are the state code: a key beginning with 35 gives 35.
    // GerarUFSoap and the authorizer below both use it, so the query follows the state of the key,
    // not the configured one.
    FcUF = FNFeChave.left(2).toInt();
    // A loaded document says where it was issued; the settings only when none is loaded.
    TNotasFiscais &notas = FPOwnerNFe->NotasFiscais();
    FTpAmb = notas.Count() > 0 ? notas[0].NFe().Ide->tpAmb : FPConfiguracoesNFe->WebServices().Ambiente;
    // A contingency emission replaces just the authorizer whose address is looked up; FcUF keeps
    // the state of the key.
    QString autorizador = CUFTOUF(FcUF);
    if (g.FormaEmissao == teSVCAN)
        autorizador = QStringLiteral("SVC-AN");
    else if (g.FormaEmissao == teSVCRS)
        autorizador = QStringLiteral("SVC-RS");
    LerServico(modelo, autorizador, FTpAmb, VERSAODFTODBL(g.VersaoDF));
}

void TNFeConsulta::DefinirServicoEAction()
{
    if (Layout400()) {
        DefinirServicoPadrao(QStringLiteral("NFeConsultaProtocolo4"), QStringLiteral("/nfeConsultaNF"), false);
        return;
    }
    TGeralConfNFe &g = FPConfiguracoesNFe->Geral();
    // The unnumbered service needs all four conditions at once; a single mismatch, such as another
    // version, falls to NfeConsulta2. The state compared here is the configured one, not that of
    // the key.
    if (FPConfiguracoesNFe->WebServices().UFCodigo() == 29 && g.ModeloDF() == moNFe && g.VersaoDF == ve310
        && g.FormaEmissao == teNormal)
        DefinirServicoPadrao(QStringLiteral("NfeConsulta"), {}, true);
    else
        DefinirServicoPadrao(QStringLiteral("NfeConsulta2"), {}, true);
}

QString TNFeConsulta::GerarUFSoap()
{
    return QStringLiteral("<cUF>") + QString::number(FcUF) + QStringLiteral("</cUF>");
}

void TNFeConsulta::DefinirDadosMsg()
{
    TConsSitNFe cons;
    // Environment and key must match what DefinirURL used to find the address, hence the members
    // and not a new look at the settings.
    cons.tpAmb = FTpAmb;
    cons.chNFe = FNFeChave;
    cons.Versao = FPVersaoServico;
    AjustarOpcoes(cons.Gerador->Opcoes);
    cons.GERARXML();
    FPDadosMsg = cons.Gerador->ArquivoFormatoXML;
}

bool TNFeConsulta::TratarResposta()
{
    const QString retorno = ExtrairRetorno({QStringLiteral("NfeConsultaNF2Result"),
                                            QStringLiteral("NfeConsultaNFResult"), QStringLiteral("nfeResultMsg")});
    TRetConsSitNFe ret;
    ret.Leitor->Arquivo = retorno;
    ret.LERXML();

    FVersao = ret.versao;
    FTpAmb = ret.tpAmb;
    FVerAplic = ret.verAplic;
    FcStat = ret.cStat;
    FXMotivo = ret.xMotivo;
    FcUF = ret.cUF;
    FPMsg = FXMotivo;

    bool cancelada = false;
    // A status above zero shows that the answer brought a cancellation block. Its protocol and
    // date become the result, and the flag keeps the authorization data from replacing them
    // further down.
    if (ret.retCancNFe.cStat > 0) {
        FretCancNFe = ret.retCancNFe;
        cancelada = true;
        FProtocolo = ret.retCancNFe.nProt;
        FDhRecbto = ret.retCancNFe.dhRecbto;
        FPMsg = ret.xMotivo;
    }

    // The values are copied into the existing object, so pointers that callers took from FprotNFe
    // stay valid until the next Clear.
    const TProcNFe &p = *ret.protNFe;
    FprotNFe->tpAmb = p.tpAmb;
    FprotNFe->verAplic = p.verAplic;
    FprotNFe->chNFe = p.chNFe;
    FprotNFe->dhRecbto = p.dhRecbto;
    FprotNFe->nProt = p.nProt;
    FprotNFe->digVal = p.digVal;
    FprotNFe->cStat = p.cStat;
    FprotNFe->xMotivo = p.xMotivo;
    FprotNFe->Versao = p.Versao;
    FprotNFe->cMsg = p.cMsg;
    FprotNFe->xMsg = p.xMsg;

    // Cancellation events in the answer count as the document's cancellation; the last one wins.
    for (const QString &evento : cortarEventos(retorno)) {
        TEventoRet e;
        e.XML = evento;
        TLeitor L;
        L.Arquivo = evento;
        if (!L.REXTRAI(1, QStringLiteral("evento")).isEmpty())
            e.CNPJ = L.RCAMPO(TCSTR, QStringLiteral("CNPJ")).toString();
        // The request part of an event repeats names such as tpEvento and chNFe, so the reader
        // restarts at the result part to get the registered values. When that part is not found,
        // qMax turns the -1 into 0 and the test below decides on the whole text.
        L.Arquivo = evento.mid(qMax<qsizetype>(0, evento.indexOf(QStringLiteral("<retEvento"))));
        if (L.REXTRAI(1, QStringLiteral("retEvento")).isEmpty())
            continue;
        try {
            e.tpEventoCodigo = L.RCAMPO(TCSTR, QStringLiteral("tpEvento")).toString();
            bool ok = false;
            // The flag is not consulted: an event of unknown type is still listed, and its code
            // text remains in tpEventoCodigo.
            e.tpEvento = STRTOTPEVENTONFE(ok, e.tpEventoCodigo);
            e.nSeqEvento = L.RCAMPO(TCINT, QStringLiteral("nSeqEvento")).toInt();
            e.chNFe = L.RCAMPO(TCSTR, QStringLiteral("chNFe")).toString();
            e.cStat = L.RCAMPO(TCINT, QStringLiteral("cStat")).toInt();
            e.xMotivo = L.RCAMPO(TCSTR, QStringLiteral("xMotivo")).toString();
            e.nProt = L.RCAMPO(TCSTR, QStringLiteral("nProt")).toString();
            e.dhRegEvento = L.RCAMPO(TCDATHOR, QStringLiteral("dhRegEvento")).toDouble();
        } catch (const std::exception &) {
            // A field that cannot be read drops this event alone; the loop goes on with the next.
            continue;
        }
        FprocEventoNFe << e;
        // The test uses the code text rather than the enum, so it does not depend on the
        // conversion above.
        if (e.tpEventoCodigo == QLatin1String("110111") || e.tpEventoCodigo == QLatin1String("110112")) {
            cancelada = true;
            FProtocolo = e.nProt;
            FDhRecbto = e.dhRegEvento;
            FPMsg = e.xMotivo;
        }
    }

    // The authorization protocol counts only when no cancellation was found, since a cancelled
    // document still carries it in the answer.
    if (!cancelada && !FprotNFe->nProt.isEmpty()) {
        FProtocolo = FprotNFe->nProt;
        FDhRecbto = FprotNFe->dhRecbto;
        FPMsg = FprotNFe->xMotivo;
    }

    // The verdict rests on the status of the query itself. On false the fields filled above remain
    // readable, but no event file is written.
    const bool resultado = TQzNFe::CSTATPROCESSADO(FcStat) || TQzNFe::CSTATCANCELADA(FcStat);
    if (!resultado)
        return false;
    // No document of the component is held here: only the events are kept when asked.
    if (FExtrairEventos && FPConfiguracoesNFe->Arquivos().Salvar
        && retorno.contains(QStringLiteral("procEventoNFe"))) {
        const qsizetype ini = retorno.indexOf(QStringLiteral("<procEventoNFe"));
        qsizetype fim = retorno.indexOf(QStringLiteral("</retConsSitNFe"));
        // A closing tag that is absent gives -1, which is also below the start, so the cut then
        // runs to the end of the text.
        if (fim < ini)
            fim = retorno.size();
        SalvarEventos(retorno.mid(ini, fim - ini));
    }
    return true;
}

void TNFeConsulta::SalvarEventos(const QString &texto)
{
    const QString ns = FPDFeOwner->GETNAMESPACEURI();
    for (const QString &evento : cortarEventos(texto)) {
        // The wrapper is rebuilt with the version of the answer and the namespace, because an
        // event cut out of its parent loses a namespace declared there. FVersao must therefore be
        // set before this runs.
        const QString xml = QStringLiteral("<procEventoNFe versao=\"") + FVersao + QStringLiteral("\" xmlns=\"") + ns
                            + QStringLiteral("\">") + conteudo(evento) + QStringLiteral("</procEventoNFe>");
        const qsizetype id = evento.indexOf(QStringLiteral("Id="));
        // Skipping 6 characters passes over Id=, the quote and the letters ID. The 52 that follow
        // are the event type (6), the key (44) and the sequence (2). Without an Id the current
        // time, to the second, serves as the name.
        QString nome = id >= 0 ? evento.mid(id + 6, 52)
                               : QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"));
        // The name comes from the authority's answer: it must stay a plain file name.
        static const QRegularExpression proibidos(QStringLiteral("[^A-Za-z0-9_-]"));
        nome.remove(proibidos);
        TLeitor L;
        L.Arquivo = evento;
        QString codigo, cnpj;
        // Without this group the type code and CNPJ stay empty, and the event is still written, to
        // the folder those empty values lead to.
        if (!L.REXTRAI(1, QStringLiteral("evento")).isEmpty()) {
            codigo = L.RCAMPO(TCSTR, QStringLiteral("tpEvento")).toString();
            cnpj = L.RCAMPO(TCSTR, QStringLiteral("CNPJ")).toString();
        }
        bool ok = false;
        const TQZTPEVENTO tipo = STRTOTPEVENTONFE(ok, codigo);
        QString pasta = FPConfiguracoesNFe->Arquivos().GetPathEvento(tipo, cnpj, QString(), 0);
        FPDFeOwner->GRAVAR(QDir(pasta).filePath(nome + QStringLiteral("-procEventoNFe.xml")), xml, {}, true);
    }
}

QString TNFeConsulta::GerarMsgLog()
{
    // The first arg call fills markers 1 to 9 and the second fills 10 and 11. The key is passed
    // twice, as identifier and as access key, so a new marker means shifting the arguments of both
    // calls.
    return QStringLiteral("Versão Layout: %1 \r\nIdentificador: %2 \r\nAmbiente: %3 \r\nVersão Aplicativo: %4 \r\n"
                          "Status Código: %5 \r\nStatus Descrição: %6 \r\nUF: %7 \r\nChave Acesso: %8 \r\n"
                          "Recebimento: %9 \r\nProtocolo: %10 \r\nDigest Value: %11 \r\n")
        .arg(FVersao, FNFeChave, TPAMBTOSTR(FTpAmb), FVerAplic, QString::number(FcStat), FXMotivo, CUFTOUF(FcUF),
             FNFeChave, DataHoraLog(FDhRecbto))
        .arg(FProtocolo, FprotNFe->digVal);
}
