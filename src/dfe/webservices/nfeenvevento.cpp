/*
 * Sends a batch of fiscal document events and files the results back into the same batch.
 * DefinirURL takes the address from the first event, DefinirDadosMsg generates, signs and
 * validates the XML, and TratarResposta pairs the results with the events. FPDadosMsg is shared
 * state: the signing step leaves its output there, and the answer step later cuts the signed parts
 * out of it by position. The order of the events must therefore not change between sending and
 * reading the answer.
 */
#include "dfe/webservices/nfeenvevento.h"

#include "dfe/configuracoes/configuracoesnfe.h"
#include "dfe/webservices/nfestatusservico.h"
#include "nfe/comum/auxiliar.h"
#include "nfe/comum/eqzdfeexception.h"
#include "nfe/mensagens/eventonfe.h"
#include "nfe/mensagens/reteventonfe.h"
#include "nfe/xml/gerador.h"
#include "nfe/xml/leitor.h"

#include <QRegularExpression>

namespace {

// Gives the schema for the type's detail part. A type not listed yields schErro, which
// DefinirDadosMsg turns into an exception before anything is sent.
TSchemaNFe schemaDoEvento(TQZTPEVENTO tipo)
{
    switch (tipo) {
    case TECCE: return schEnvCCe;
    case TECANCELAMENTO: return schcancNFe;
    case TEMANIFDESTCONFIRMACAO: return schManifDestConfirmacao;
    case TEMANIFDESTCIENCIA: return schManifDestCiencia;
    case TEMANIFDESTDESCONHECIMENTO: return schManifDestDesconhecimento;
    case TEMANIFDESTOPERNAOREALIZADA: return schManifDestOperNaoRealizada;
    case TEEPECNFE: return schEnvEPEC;
    case TEPEDPRORROG1: return schPedProrrog1;
    case TEPEDPRORROG2: return schPedProrrog2;
    case TECANPEDPRORROG1: return schCanPedProrrog1;
    case TECANPEDPRORROG2: return schCanPedProrrog2;
    case TECANCSUBST: return schCancSubst;
    case TECOMPRENTREGANFE: return schCompEntrega;
    case TECANCCOMPRENTREGANFE: return schCancCompEntrega;
    case TEATORINTERESSADONFE: return schAtorInteressadoNFe;
    default: return schErro;
    }
}

// The n-th (from 0) element of that name in the text, whole; empty when there is none.
QString enesimo(const QString &texto, const QString &nome, int n)
{
    // The space or '>' after the name keeps Signature from matching SignatureValue. The lazy match
    // ends at the first closing tag of that name, and the dot option lets an element span several
    // lines.
    const QRegularExpression re(QStringLiteral("<%1[\\s>].*?</%1>").arg(nome),
                                QRegularExpression::DotMatchesEverythingOption);
    auto it = re.globalMatch(texto);
    for (int i = 0; it.hasNext(); ++i) {
        const QRegularExpressionMatch m = it.next();
        if (i == n)
            return m.captured(0);
    }
    return {};
}

// Returns what lies between the opening tag and the last closing tag. With the first '>' at 2 and
// the last closing tag at 5, mid(3, 2) gives two characters; without a closing tag fecha is -1 and
// the result is empty.
QString conteudoDe(const QString &elemento)
{
    const qsizetype abre = elemento.indexOf(QLatin1Char('>'));
    const qsizetype fecha = elemento.lastIndexOf(QStringLiteral("</"));
    return abre < 0 || fecha <= abre ? QString() : elemento.mid(abre + 1, fecha - abre - 1);
}

} // namespace

TNFeEnvEvento::TNFeEnvEvento(TQzNFe *AOwner, TEventoNFe *AEvento) : TNFeWebService(AOwner), FEvento(AEvento)
{
    TNFeEnvEvento::Clear();
}

TNFeEnvEvento::~TNFeEnvEvento() = default;

void TNFeEnvEvento::Clear()
{
    TNFeWebService::Clear();
    FPStatus = STNFEEVENTO;
    FPLayout = LAYNFEEVENTO;
    FPArqEnv = QStringLiteral("ped-eve");
    FPArqResp = QStringLiteral("eve");
    FcStat = 0;
    FxMotivo.clear();
    FTpAmb = FPConfiguracoesNFe->WebServices().Ambiente;
    // GerarMsgLog dereferences this object, so it has to exist even before an answer is read.
    FEventoRetorno = std::make_unique<TRetEventoNFe>();
}

void TNFeEnvEvento::DefinirURL()
{
    if (FEvento->Evento.Count() == 0)
        GerarException(QStringLiteral("ERRO: Nenhum Evento adicionado ao Lote"));
    // The first event speaks for the whole batch: its key gives the model and, in its first two
    // digits, the state, and its environment becomes FTpAmb.
    const TInfEvento &ev = FEvento->Evento.GETITEM(0)->InfEvento;
    FCNPJ = ev.CNPJ;
    FTpAmb = ev.tpAmb;
    FIE = ev.detEvento.IE;
    const TqzModeloDF modelo = ModeloDFe(ev.chNFe);
    QString autorizador = CUFTOUF(ev.chNFe.left(2).toInt());
    const TqzTipoEmissao forma = FPConfiguracoesNFe->Geral().FormaEmissao;
    if (forma == teSVCAN)
        autorizador = QStringLiteral("SVC-AN");
    else if (forma == teSVCRS)
        autorizador = QStringLiteral("SVC-RS");
    // The listed types stay with the state or with the SVC chosen above. The others go to AN,
    // which overrides even an SVC, except an EPEC of an NFC-e when the configured state code is
    // 35: that one keeps the authorizer and only changes the layout.
    switch (ev.tpEvento) {
    case TECCE: case TECANCELAMENTO: case TEPEDPRORROG1: case TEPEDPRORROG2: case TECANPEDPRORROG1:
    case TECANPEDPRORROG2: case TECANCSUBST:
        FPLayout = LAYNFEEVENTO;
        break;
    default:
        if (ev.tpEvento == TEEPECNFE && FPConfiguracoesNFe->WebServices().UFCodigo() == 35 && modelo == moNFCe) {
            FPLayout = LAYNFCEEPEC;
        } else {
            FPLayout = LAYNFEEVENTOAN;
            autorizador = QStringLiteral("AN");
        }
    }
    LerServico(modelo, autorizador, FTpAmb, VERSAODFTODBL(FPConfiguracoesNFe->Geral().VersaoDF));
}

void TNFeEnvEvento::DefinirServicoEAction()
{
    if (Layout400())
        DefinirServicoPadrao(QStringLiteral("NFeRecepcaoEvento4"), QStringLiteral("/nfeRecepcaoEvento"), false);
    else
        DefinirServicoPadrao(QStringLiteral("RecepcaoEvento"), {}, true);
}

void TNFeEnvEvento::DefinirDadosMsg()
{
    TSchemaNFe schema = schErro;
    FEvento->idLote = FidLote;
    // Gives the events one common environment, the first event's once DefinirURL has run. The
    // schema left after the loop is the last event's and is used for the whole batch, so a batch
    // should hold a single event type.
    for (int i = 0; i < FEvento->Evento.Count(); ++i) {
        TInfEvento &ev = FEvento->Evento.GETITEM(i)->InfEvento;
        ev.tpAmb = FTpAmb;
        schema = schemaDoEvento(ev.tpEvento);
    }
    FEvento->Versao = FPVersaoServico;
    AjustarOpcoes(FEvento->Gerador->Opcoes);
    // This event type keeps the accents in its text. The option is set after AjustarOpcoes so that
    // this value is the one in force when the XML is generated.
    if (schema == schAtorInteressadoNFe)
        FEvento->Gerador->Opcoes.RetirarAcentos = false;
    FEvento->GERARXML();
    const QString gerado = FEvento->Gerador->ArquivoFormatoXML;

    // Whatever precedes the first event is the batch header. It is set aside because the events
    // are signed one at a time and the batch is put together again around them.
    const qsizetype primeiro = gerado.indexOf(QStringLiteral("<evento "));
    const QString cabeca = primeiro < 0 ? gerado : gerado.left(primeiro);
    const QString fimEvento = QStringLiteral("</evento>");
    QString assinados;
    for (qsizetype pos = primeiro; pos >= 0;) {
        const qsizetype fim = gerado.indexOf(fimEvento, pos);
        if (fim < 0)
            break;
        // AssinarXML leaves the signed event in FPDadosMsg, so it must be collected before the
        // next pass overwrites it. The length includes the closing tag: with pos 100 and fim 300
        // it is 300 + 9 - 100 = 209.
        AssinarXML(gerado.mid(pos, fim + fimEvento.size() - pos), QStringLiteral("evento"),
                   QStringLiteral("infEvento"), QStringLiteral("Falha ao assinar o Envio de Evento "));
        assinados += FPDadosMsg;
        pos = gerado.indexOf(QStringLiteral("<evento "), fim);
    }
    // If the signed events carry an XML declaration, the first one has to open the message, before
    // the batch header. With two signed events the result is declaration, header, event 1, event
    // 2, closing tag.
    const qsizetype decl = assinados.indexOf(QStringLiteral("?>"));
    if (decl >= 0)
        FPDadosMsg = assinados.left(decl + 2) + cabeca + assinados.mid(decl + 2) + QStringLiteral("</envEvento>");
    else
        FPDadosMsg = cabeca + assinados + QStringLiteral("</envEvento>");
    // Declarations of the later signed events cannot stay inside the batch.
    static const QRegularExpression declaracao(QStringLiteral("<\\?xml[^>]*\\?>"));
    const qsizetype inicio = FPDadosMsg.indexOf(QStringLiteral("<envEvento"));
    if (inicio > 0)
        FPDadosMsg = FPDadosMsg.left(inicio) + FPDadosMsg.mid(inicio).remove(declaracao);

    QString erro;
    const QString arqSchema = FPOwnerNFe->GERARNOMEARQSCHEMA(FPLayout, FPVersaoServico.toDouble());
    // The checks run left to right, so validation only starts with a known schema and file. If one
    // is missing, erro stays empty and the general text below is used.
    if (schema == schErro || arqSchema.isEmpty() || !FPDFeOwner->SSL().VALIDAR(FPDadosMsg, arqSchema, erro)) {
        if (erro.isEmpty())
            erro = QStringLiteral("Schema do Evento não foi definido");
        GerarException(QStringLiteral("Falha na validação da Mensagem do Evento: ") + erro);
    }
    const QString arqDetalhe = FPOwnerNFe->GERARNOMEARQSCHEMAEVENTO(schema, FPVersaoServico.toDouble());
    for (int i = 0; i < FEvento->Evento.Count(); ++i) {
        // The detail is validated on its own, outside the batch, so it gets a new opening tag that
        // states the namespace and version itself.
        const QString det = QStringLiteral("<detEvento versao=\"") + FPVersaoServico + QStringLiteral("\" xmlns=\"")
                            + FPDFeOwner->GETNAMESPACEURI() + QStringLiteral("\">")
                            + conteudoDe(enesimo(gerado, QStringLiteral("detEvento"), i)) + QStringLiteral("</detEvento>");
        erro.clear();
        if (!FPDFeOwner->SSL().VALIDAR(det, arqDetalhe, erro))
            GerarException(QStringLiteral("Falha na validação dos dados do Evento: ") + erro);
    }
    // Copies the generated Id back into each event, because TratarResposta names the saved file by
    // its digits.
    for (int i = 0; i < FEvento->Evento.Count(); ++i) {
        static const QRegularExpression idRe(QStringLiteral("<infEvento Id=\"([^\"]*)\""));
        const QRegularExpressionMatch m = idRe.match(enesimo(gerado, QStringLiteral("infEvento"), i));
        if (m.hasMatch())
            FEvento->Evento.GETITEM(i)->InfEvento.Id = m.captured(1);
    }
}

bool TNFeEnvEvento::TratarResposta()
{
    FEvento->idLote = FidLote;
    const QString retorno = ExtrairRetorno({QStringLiteral("nfeRecepcaoEventoResult"),
                                            QStringLiteral("nfeRecepcaoEventoNFResult"), QStringLiteral("nfeResultMsg")});
    FEventoRetorno = std::make_unique<TRetEventoNFe>();
    TRetEventoNFe &r = *FEventoRetorno;
    r.Leitor->Arquivo = retorno;
    if (!r.LERXML())
        throw EQzDFeException(QStringLiteral("Resposta do evento ilegível"));
    FcStat = r.cStat;
    FxMotivo = r.xMotivo;
    FPMsg = FxMotivo;
    FTpAmb = r.tpAmb;
    // Without 128 the batch as a whole was not processed, so no event is touched.
    if (FcStat != 128)
        return false;

    const QString v = FPVersaoServico;
    const QString ns = FPDFeOwner->GETNAMESPACEURI();
    // Several events of one key (correction letters 1, 2, ...) each take the result of their own
    // type and sequence number; a result without them goes to the first event of its key.
    auto resultadoDe = [&r](const TInfEvento &inf) {
        int primeiro = -1;
        for (int j = 0; j < r.retEvento.Count(); ++j) {
            const TRetInfEvento &ret = r.retEvento.GETITEM(j)->RetInfEvento;
            if (ret.chNFe != inf.chNFe)
                continue;
            if (ret.tpEvento == inf.tpEvento && ret.nSeqEvento == inf.nSeqEvento)
                return j;
            if (primeiro < 0)
                primeiro = j;
        }
        return primeiro;
    };
    for (int i = 0; i < FEvento->Evento.Count(); ++i) {
        TInfEventoCollectionItem &ev = *FEvento->Evento.GETITEM(i);
        const int j = resultadoDe(ev.InfEvento);
        // An event whose key is not in the answer keeps its previous result fields.
        if (j < 0)
            continue;
        TRetInfEvento &ret = r.retEvento.GETITEM(j)->RetInfEvento;
        ev.RetInfEvento.tpAmb = ret.tpAmb;
        ev.RetInfEvento.nProt = ret.nProt;
        ev.RetInfEvento.dhRegEvento = ret.dhRegEvento;
        ev.RetInfEvento.cStat = ret.cStat;
        ev.RetInfEvento.xMotivo = ret.xMotivo;
        QString proc;
        // Only these statuses produce a processed event. For others proc stays empty, and so does
        // the event's XML.
        if (ret.cStat == 135 || ret.cStat == 136 || ret.cStat == 155) {
            // The event is put together from the signed text that was sent, taken at index i, and
            // from the raw answer at index j. Generating it again from the fields could change the
            // signed content and break the signature.
            proc = QStringLiteral("<procEventoNFe versao=\"") + v + QStringLiteral("\" xmlns=\"") + ns
                   + QStringLiteral("\"><evento versao=\"") + v + QStringLiteral("\">")
                   + enesimo(FPDadosMsg, QStringLiteral("infEvento"), i)
                   + QStringLiteral("<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\">")
                   + enesimo(FPDadosMsg, QStringLiteral("SignedInfo"), i)
                   + enesimo(FPDadosMsg, QStringLiteral("SignatureValue"), i)
                   + enesimo(FPDadosMsg, QStringLiteral("KeyInfo"), i)
                   + QStringLiteral("</Signature></evento><retEvento versao=\"") + v + QStringLiteral("\">")
                   + enesimo(retorno, QStringLiteral("infEvento"), j)
                   + QStringLiteral("</retEvento></procEventoNFe>");
            if (FPConfiguracoesNFe->Arquivos().Salvar) {
                const QString digitos = QzSoNumeros(ev.InfEvento.Id);
                QString pasta = FPConfiguracoesNFe->Arquivos().GetPathEvento(
                    FEvento->Evento.GETITEM(0)->InfEvento.tpEvento, ev.InfEvento.CNPJ, ev.InfEvento.detEvento.IE,
                    0);
                if (!pasta.endsWith(QLatin1Char('/')))
                    pasta += QLatin1Char('/');
                const QString nome = pasta + digitos + QStringLiteral("-procEventoNFe.xml");
                FPDFeOwner->GRAVAR(nome, proc, {}, true);
                ev.RetInfEvento.NomeArquivo = nome;
                ret.NomeArquivo = nome;
            }
            // The file was written above with its entities intact; only the copy in memory is
            // decoded. Decoding earlier could put a bare "&" into the saved XML.
            proc = DecodificarEntidadesXML(proc);
        }
        ev.RetInfEvento.XML = proc;
        ret.XML = proc;
    }
    // True means that the batch was processed, not that its events were registered: a caller has
    // to look at the cStat of each one.
    return true;
}

QString TNFeEnvEvento::GerarMsgLog()
{
    QString texto = QStringLiteral("Versão Layout: %1 \r\nAmbiente: %2 \r\nVersão Aplicativo: %3 \r\nStatus Código: %4 \r\n"
                                   "Status Descrição: %5 \r\n")
                        .arg(FEventoRetorno->versao, TPAMBTOSTR(FEventoRetorno->tpAmb), FEventoRetorno->verAplic,
                             QString::number(FEventoRetorno->cStat), FEventoRetorno->xMotivo);
    // Only the first result's date is logged, and a batch refused as a whole may have none.
    if (FEventoRetorno->retEvento.Count() > 0)
        texto += QStringLiteral("Recebimento: %1 \r\n")
                     .arg(DataHoraLog(FEventoRetorno->retEvento.GETITEM(0)->RetInfEvento.dhRegEvento));
    return texto;
}
