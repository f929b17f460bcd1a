/*
 * Builds one enviNFe message from a batch of signed documents and turns the answer into result
 * fields, plus a protocol on the matching document when the answer is synchronous.
 * InicializarServico fixes FVersaoDF, DefinirURL uses it to choose FPLayout and the address, and
 * DefinirServicoEAction and DefinirDadosMsg depend on both, so the steps must run in that order.
 * FSincrono and FZipado shape the request, and FSincrono also decides which of the two answer
 * readers TratarResposta fills. File names and log text are then taken from the fields the answer
 * left behind.
 */
#include "dfe/webservices/nferecepcao.h"

#include "dfe/componente/notafiscal.h"
#include "dfe/componente/notasfiscais.h"
#include "dfe/configuracoes/configuracoesnfe.h"
#include "dfe/webservices/nfeprotocolo.h"
#include "dfe/webservices/nfestatusservico.h"
#include "nfe/mensagens/retconssitnfe.h"
#include "nfe/mensagens/retenvnfe.h"
#include "nfe/comum/eqzdfeexception.h"
#include "nfe/modelo/nfe.h"
#include "nfe/modelo/procnfe.h"
#include "nfe/xml/leitor.h"

#include <QRegularExpression>

#include <zlib.h>

namespace {

// Largest data message the authorities take (500 Kbytes, counted as 512000 bytes).
constexpr qsizetype kTamanhoMaximo = 512000;

// Compresses in a single pass: deflateBound gives the worst-case output size, so one deflate call
// with Z_FINISH has room to complete. Returns an empty array when zlib can't start or doesn't
// reach the end of the stream.
QByteArray gzip(const QByteArray &dados)
{
    z_stream z{};
    // 16 + MAX_WBITS: gzip header and trailer instead of the zlib ones.
    if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    QByteArray saida(int(deflateBound(&z, uLong(dados.size()))), Qt::Uninitialized);
    // zlib declares its input pointer non-const by default although deflate only reads from it,
    // hence the const_cast.
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(dados.constData()));
    z.avail_in = uInt(dados.size());
    z.next_out = reinterpret_cast<Bytef *>(saida.data());
    z.avail_out = uInt(saida.size());
    const int r = deflate(&z, Z_FINISH);
    // Trims the worst-case buffer to the bytes really written; a result other than Z_STREAM_END
    // yields an empty array instead of a truncated stream.
    saida.resize(r == Z_STREAM_END ? qsizetype(z.total_out) : 0);
    deflateEnd(&z);
    return saida;
}

} // namespace

TNFeRecepcao::TNFeRecepcao(TQzNFe *AOwner, TNotasFiscais *ANotasFiscais)
    : TNFeWebService(AOwner), FNotasFiscais(ANotasFiscais)
{
    TNFeRecepcao::Clear();
}

// Defined here because the header only forward-declares the two answer types, and unique_ptr needs
// them complete to delete them.
TNFeRecepcao::~TNFeRecepcao() = default;

// Resets the results and the file name parts. FLote, FSincrono, FZipado and FVersaoDF aren't
// touched, so they carry over to the next call.
void TNFeRecepcao::Clear()
{
    // Goes first because the base version sets FPStatus to STIDLE, which the next line replaces.
    TNFeWebService::Clear();
    FPStatus = STNFERECEPCAO;
    FPLayout = LAYNFERECEPCAO;
    FPArqEnv = QStringLiteral("env-lot");
    FPArqResp = QStringLiteral("rec");
    FVersao.clear();
    FTpAmb = FPConfiguracoesNFe->WebServices().Ambiente;
    FVerAplic.clear();
    FcStat = 0;
    FcUF = FPConfiguracoesNFe->WebServices().UFCodigo();
    FxMotivo.clear();
    FdhRecbto = 0;
    FTMed = 0;
    FProtocolo.clear();
    FRecibo.clear();
    // New reader objects keep values of an earlier answer from showing through. Both exist from
    // construction on, which lets TratarResposta and GerarMsgLog dereference them without a null
    // test.
    FNFeRetornoSincrono = std::make_unique<TRetConsSitNFe>();
    FNFeRetorno = std::make_unique<TretEnvNFe>();
}

// Checks the batch size by the configured model before anything is sent: one document for NFC-e,
// which is also forced to synchronous mode, and 50 otherwise, so a 51st NF-e raises the error.
void TNFeRecepcao::InicializarServico()
{
    const int n = FNotasFiscais->Count();
    if (FPConfiguracoesNFe->Geral().ModeloDF() == moNFCe) {
        FSincrono = true;
        if (n > 1)
            GerarException(QStringLiteral("ERRO: Conjunto de NFC-e transmitidas (máximo de 1 NFC-e) excedido. "
                                          "Quantidade atual: ")
                           + QString::number(n));
    } else if (n > 50) {
        GerarException(QStringLiteral("ERRO: Conjunto de NF-e transmitidas (máximo de 50 NF-e) excedido. "
                                      "Quantidade atual: ")
                       + QString::number(n));
    }
    // The first document's version stands for the whole batch. The configured version is used when
    // the batch is empty or the document's number matches no known version.
    if (n > 0) {
        bool ok = false;
        FVersaoDF = DBLTOVERSAODF(ok, (*FNotasFiscais)[0].NFe().infNFe->GETVERSAO());
        if (!ok)
            FVersaoDF = FPConfiguracoesNFe->Geral().VersaoDF;
    } else {
        FVersaoDF = FPConfiguracoesNFe->Geral().VersaoDF;
    }
    // Has to precede the header choice below: it saves the header in FOldHeaderElement and may
    // clear the current one by the configured version. With settings at 4.00 and a 3.10 batch, the
    // else branch puts the saved header back.
    TNFeWebService::InicializarServico();
    // The header follows the batch's own layout, not the settings.
    if (VERSAODFTODBL(FVersaoDF) >= 4.0)
        FPHeaderElement.clear();
    else
        FPHeaderElement = FOldHeaderElement;
}

void TNFeRecepcao::DefinirURL()
{
    TqzModeloDF modelo = FPConfiguracoesNFe->Geral().ModeloDF();
    int cUF = FPConfiguracoesNFe->WebServices().UFCodigo();
    // Model and state of the first document take precedence over the settings, so the batch goes
    // to the authority its own XML names; an unknown model number keeps the configured model.
    if (FNotasFiscais->Count() > 0) {
        TNFe &nfe = (*FNotasFiscais)[0].NFe();
        bool ok = false;
        const TqzModeloDF m = STRTOMODELODF(ok, QString::number(nfe.Ide->modelo));
        if (ok)
            modelo = m;
        cUF = nfe.Ide->cUF;
        if (nfe.Ide->tpAmb != FPConfiguracoesNFe->WebServices().Ambiente)
            GerarException(QStringLiteral("Ambiente do XML (tpAmb) é diferente do configurado no Componente "
                                          "(Configuracoes.WebServices.Ambiente)"));
    }
    FTpAmb = FPConfiguracoesNFe->WebServices().Ambiente;
    // Must be set before LerServico, which looks the address up by FPLayout.
    FPLayout = TQzNFe::EHAUTORIZACAO(FVersaoDF, modelo, cUF) ? LAYNFEAUTORIZACAO : LAYNFERECEPCAO;
    QString autorizador = CUFTOUF(cUF);
    // The two contingency modes swap the state's authoriser for a contingency one; the layout
    // above was still chosen by the state code.
    const TqzTipoEmissao forma = FPConfiguracoesNFe->Geral().FormaEmissao;
    if (forma == teSVCAN)
        autorizador = QStringLiteral("SVC-AN");
    else if (forma == teSVCRS)
        autorizador = QStringLiteral("SVC-RS");
    LerServico(modelo, autorizador, FTpAmb, VERSAODFTODBL(FVersaoDF));
}

void TNFeRecepcao::DefinirServicoEAction()
{
    // For 4.00 the defaults only fill what the services table left empty; older layouts overwrite
    // the table's values.
    const bool v400 = VERSAODFTODBL(FVersaoDF) >= 4.0;
    if (FPLayout == LAYNFEAUTORIZACAO) {
        if (v400)
            DefinirServicoPadrao(QStringLiteral("NFeAutorizacao4"), QStringLiteral("/nfeAutorizacaoLote"), false);
        else
            DefinirServicoPadrao(QStringLiteral("NfeAutorizacao"), {}, true);
    } else {
        DefinirServicoPadrao(QStringLiteral("NfeRecepcao2"), {}, !v400);
    }
    // The suffix goes onto the finished action, so this has to follow DefinirServicoPadrao. A 4.00
    // default ending in /nfeAutorizacaoLote then ends in /nfeAutorizacaoLoteZIP. LerServico clears
    // the action on each call, which keeps suffixes from piling up.
    if (FZipado) {
        FPSOAPAction += v400 ? QStringLiteral("ZIP") : QStringLiteral("LoteZip");
        FPBodyElement = QStringLiteral("nfeDadosMsgZip");
    } else {
        FPBodyElement = QStringLiteral("nfeDadosMsg");
    }
}

void TNFeRecepcao::DefinirDadosMsg()
{
    // Stays empty, leaving the element out, for a batch below 3.10 that uses the reception layout
    // and isn't NFC-e.
    QString indSinc;
    if (FPLayout == LAYNFEAUTORIZACAO || FPConfiguracoesNFe->Geral().ModeloDF() == moNFCe
        || VERSAODFTODBL(FVersaoDF) >= 3.10)
        indSinc = QStringLiteral("<indSinc>") + (FSincrono ? QLatin1Char('1') : QLatin1Char('0'))
                  + QStringLiteral("</indSinc>");

    QString documentos;
    // Cuts each document from its NFe opening tag up to the closing one, dropping an XML
    // declaration or an outer wrapper that can't be nested in the batch. The cut stops before the
    // closing tag, which is why it is added again. A document lacking either tag contributes
    // nothing.
    for (int i = 0; i < FNotasFiscais->Count(); ++i) {
        const QString xml = (*FNotasFiscais)[i].XMLAssinado();
        const qsizetype ini = xml.indexOf(QStringLiteral("<NFe"));
        const qsizetype fim = xml.indexOf(QStringLiteral("</NFe>"), ini < 0 ? 0 : ini);
        if (ini >= 0 && fim > ini)
            documentos += xml.mid(ini, fim - ini) + QStringLiteral("</NFe>");
    }

    FPDadosMsg = QStringLiteral("<enviNFe xmlns=\"") + FPDFeOwner->GETNAMESPACEURI() + QStringLiteral("\" versao=\"")
                 + FPVersaoServico + QStringLiteral("\"><idLote>") + FLote + QStringLiteral("</idLote>") + indSinc
                 + documentos + QStringLiteral("</enviNFe>");
    // The XML declaration is compressed along with the message. Base64 is plain ASCII, so the
    // Latin-1 conversion loses nothing.
    if (FZipado)
        FPDadosMsg = QString::fromLatin1(
            gzip((QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") + FPDadosMsg).toUtf8()).toBase64());

    // Measured after compression, so a zipped batch counts by its Base64 size. 512000 bytes pass;
    // 512001 are refused and, through integer division, reported as 500 Kbytes.
    const qsizetype tamanho = FPDadosMsg.toUtf8().size();
    if (tamanho > kTamanhoMaximo)
        GerarException(QStringLiteral("Tamanho do XML de Dados superior a 500 Kbytes. Tamanho atual: ")
                       + QString::number(tamanho / 1024) + QStringLiteral(" Kbytes"));
    // Without this, GerarPrefixoArquivo could name a synchronous call's files after the receipt of
    // an earlier batch.
    FRecibo.clear();
}

// True means the batch was taken: status 103 on the asynchronous path, or 104 together with a
// processed protocol on the synchronous one. An unreadable answer throws.
bool TNFeRecepcao::TratarResposta()
{
    QString retorno = ExtrairRetorno({QStringLiteral("nfeAutorizacaoLoteResult"),
                                      QStringLiteral("nfeAutorizacaoResult"),
                                      QStringLiteral("nfeAutorizacaoLoteZipResult"), QStringLiteral("nfeResultMsg"),
                                      QStringLiteral("nfeResultMsgZip"), QStringLiteral("nfeRecepcaoLote2Result")});

    // An NF-e batch below 3.10 is read as asynchronous even when FSincrono is set; from 3.10 on,
    // and for NFC-e, the flag alone decides.
    const bool assincrono = (FPConfiguracoesNFe->Geral().ModeloDF() == moNFe && VERSAODFTODBL(FVersaoDF) < 3.10)
                            || !FSincrono;
    if (assincrono) {
        TretEnvNFe &r = *FNFeRetorno;
        r.Leitor->Arquivo = retorno;
        if (!r.LERXML())
            throw EQzDFeException(QStringLiteral("Resposta da autorização ilegível"));
        FVersao = r.versao;
        FTpAmb = r.tpAmb;
        FVerAplic = r.verAplic;
        FcStat = r.cStat;
        FxMotivo = r.xMotivo;
        FcUF = r.cUF;
        FRecibo = r.infRec.nRec;
        FdhRecbto = r.infRec.dhRecbto;
        FTMed = r.infRec.tMed;
        FPMsg = FxMotivo;
        return FcStat == 103;
    }

    // A synchronous answer is read as a situation answer.
    static const QRegularExpression raizEnv(QStringLiteral("retEnviNFe"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression raizReci(QStringLiteral("retConsReciNFe"),
                                             QRegularExpression::CaseInsensitiveOption);
    // Renames the root so that the situation reader can parse it. The replacement covers every
    // occurrence, so the opening and closing tags change together and the XML stays well formed.
    if (retorno.contains(raizEnv))
        retorno.replace(raizEnv, QStringLiteral("retConsSitNFe"));
    else
        retorno.replace(raizReci, QStringLiteral("retConsSitNFe"));
    TRetConsSitNFe &r = *FNFeRetornoSincrono;
    r.Leitor->Arquivo = retorno;
    if (!r.LERXML())
        throw EQzDFeException(QStringLiteral("Resposta da autorização ilegível"));
    const TProcNFe &prot = *r.protNFe;
    FVersao = r.versao;
    FTpAmb = r.tpAmb;
    FVerAplic = r.verAplic;
    FcUF = r.cUF;
    FRecibo = r.nRec;
    FdhRecbto = r.dhRecbto;
    // The document's own status outranks the batch's: header 104 with protocol 100 gives FcStat
    // 100, while a protocol status of 0 leaves the header's 104.
    FcStat = prot.cStat > 0 ? prot.cStat : r.cStat;
    FxMotivo = prot.xMotivo.isEmpty() ? r.xMotivo : prot.xMotivo;
    FPMsg = FxMotivo;

    // Tests the header's status, not FcStat, which may already hold the protocol's. A processed
    // batch with a refused document therefore returns false and no protocol is applied.
    const bool resultado = r.cStat == 104 && TQzNFe::CSTATPROCESSADO(prot.cStat);
    if (resultado) {
        FProtocolo = prot.nProt;
        // When no loaded document has this key, the service fields are still filled and the result
        // stays true.
        if (NotaFiscal *nota = DocumentoDaChave(*FPOwnerNFe, prot.chNFe)) {
            TProtocoloNFe p;
            // The synchronous path takes environment and application version from the answer's header.
            p.tpAmb = r.tpAmb;
            p.verAplic = r.verAplic;
            p.chNFe = prot.chNFe;
            p.dhRecbto = prot.dhRecbto;
            p.nProt = prot.nProt;
            p.digVal = prot.digVal;
            p.cStat = prot.cStat;
            p.xMotivo = prot.xMotivo;
            p.cMsg = prot.cMsg;
            p.xMsg = prot.xMsg;
            p.XML = r.XMLprotNFe;
            // The final argument is simply true because CSTATPROCESSADO was already checked above;
            // the receipt query has to work it out for each protocol.
            AplicarProtocolo(*FPOwnerNFe, *this, *nota, p, FPVersaoServico, true);
        }
    }
    return resultado;
}

// Besides returning the prefix, this changes FPArqResp in synchronous mode: pro-rec with the
// receipt number if the answer brought one, otherwise pro-lot with the batch number.
QString TNFeRecepcao::GerarPrefixoArquivo()
{
    if (!FSincrono)
        return Lote();
    if (!Recibo().isEmpty()) {
        FPArqResp = QStringLiteral("pro-rec");
        return Recibo();
    }
    FPArqResp = QStringLiteral("pro-lot");
    return Lote();
}

QString TNFeRecepcao::GerarMsgLog()
{
    // The synchronous text shows the document key, the asynchronous one the receipt and the
    // average time. Passing the values in one arg call keeps a percent sign inside a message from
    // being taken as a placeholder.
    if (FSincrono)
        return QStringLiteral("Versão Layout: %1 \r\nAmbiente: %2 \r\nVersão Aplicativo: %3 \r\nStatus Código: %4 \r\n"
                              "Status Descrição: %5 \r\nUF: %6 \r\ndhRecbto: %7 \r\nchNFe: %8 \r\n")
            .arg(FVersao, TPAMBTOSTR(FTpAmb), FVerAplic, QString::number(FcStat), FxMotivo, CUFTOUF(FcUF),
                 DataHoraLog(FdhRecbto), FNFeRetornoSincrono->chNFe);
    return QStringLiteral("Versão Layout: %1 \r\nAmbiente: %2 \r\nVersão Aplicativo: %3 \r\nStatus Código: %4 \r\n"
                          "Status Descrição: %5 \r\nUF: %6 \r\nRecibo: %7 \r\nRecebimento: %8 \r\nTempo Médio: %9 \r\n")
        .arg(FVersao, TPAMBTOSTR(FTpAmb), FVerAplic, QString::number(FcStat), FxMotivo, CUFTOUF(FcUF), FRecibo,
             DataHoraLog(FdhRecbto), QString::number(FTMed));
}
