/*
 * Asks for the outcome of a batch by its receipt and hands the protocols found to the matching
 * documents. TNFeRetRecepcao::Executar repeats the query while TratarResposta sees status 105, and
 * a final 104 leads to TratarRespostaFinal. FNFeRetorno links the steps: LerRetorno replaces it on
 * each query, TratarRespostaFinal reads its protocols, and Clear uses it to find the documents to
 * reset. TNFeRecibo shares the request and the parsing but asks once and applies nothing. FRecibo
 * has to be set before the call.
 */
#include "dfe/webservices/nferetrecepcao.h"

#include "dfe/componente/notafiscal.h"
#include "dfe/componente/notasfiscais.h"
#include "dfe/configuracoes/configuracoesnfe.h"
#include "dfe/webservices/nfeprotocolo.h"
#include "nfe/comum/eqzdfeexception.h"
#include "nfe/mensagens/consrecidfe.h"
#include "nfe/mensagens/retconsrecidfe.h"
#include "nfe/modelo/nfe.h"
#include "nfe/modelo/procnfe.h"
#include "nfe/xml/gerador.h"
#include "nfe/xml/leitor.h"

#include <QThread>

TNFeRetRecepcao::TNFeRetRecepcao(TQzNFe *AOwner, TNotasFiscais *ANotasFiscais)
    : TNFeWebService(AOwner), FNotasFiscais(ANotasFiscais)
{
    TNFeRetRecepcao::Clear();
}

TNFeRetRecepcao::~TNFeRetRecepcao() = default;

void TNFeRetRecepcao::Clear()
{
    // Protocols of the previous answer leave the documents they were applied to.
    if (FNFeRetorno) {
        // Needs the old answer, so it runs before FNFeRetorno is replaced at the end. During
        // construction the pointer is still null and the loop is skipped.
        for (int i = 0; i < FNFeRetorno->ProtDFe.Count(); ++i) {
            NotaFiscal *nota = DocumentoDaChave(*FPOwnerNFe, FNFeRetorno->ProtDFe.GETITEM(i)->chDFe);
            if (!nota)
                continue;
            TProcNFe &p = *nota->NFe().procNFe;
            p.verAplic.clear();
            p.chNFe.clear();
            p.dhRecbto = 0;
            p.nProt.clear();
            p.digVal.clear();
            p.cStat = 0;
            p.xMotivo.clear();
            p.cMsg = 0;
            p.xMsg.clear();
        }
    }
    TNFeWebService::Clear();
    FPStatus = STNFERETRECEPCAO;
    FPLayout = LAYNFERETRECEPCAO;
    FPArqEnv = QStringLiteral("ped-rec");
    FPArqResp = QStringLiteral("pro-rec");
    FVersao.clear();
    FTpAmb = FPConfiguracoesNFe->WebServices().Ambiente;
    FVerAplic.clear();
    FcStat = 0;
    FcUF = FPConfiguracoesNFe->WebServices().UFCodigo();
    FxMotivo.clear();
    FcMsg = 0;
    FxMsg.clear();
    FProtocolo.clear();
    FChaveNFe.clear();
    FNFeRetorno = std::make_unique<TRetConsReciDFe>(QStringLiteral("NFe"));
}

// A true from the inherited call means "still processing" here, because TratarResposta returns
// true for 105. The component status is held for the whole loop and goes back to idle on both the
// normal and the exception path.
bool TNFeRetRecepcao::Executar()
{
    FPOwnerNFe->SETSTATUS(STNFERETRECEPCAO);
    try {
        // Gives the authority time before the first query, in milliseconds; TNFeStatusServico can
        // set this value from the average time it was told.
        QThread::msleep(FPConfiguracoesNFe->WebServices().AguardarConsultaRet);
        // Never less than one second between queries, whatever the settings say.
        const unsigned intervalo = qMax(1000u, FPConfiguracoesNFe->WebServices().IntervaloTentativas());
        const int tentativas = FPConfiguracoesNFe->WebServices().Tentativas();
        // Counts the waits, not the queries. With Tentativas at 2 and 105 each time the sequence
        // is query, wait, query, wait, query, and then the loop ends.
        int feitas = 0;
        // At most Tentativas + 1 queries: the first one and one per try.
        while (TNFeWebService::Executar() && feitas < tentativas) {
            ++feitas;
            QThread::msleep(intervalo);
        }
    } catch (...) {
        FPOwnerNFe->SETSTATUS(STIDLE);
        throw;
    }
    FPOwnerNFe->SETSTATUS(STIDLE);
    // If the tries run out at 105, the result is false and no protocol is applied.
    return FcStat == 104 && TratarRespostaFinal();
}

// Runs after each query, so it restores the SSL type and header but doesn't set STIDLE as the base
// version does; otherwise the component would appear idle during the waits.
void TNFeRetRecepcao::FinalizarServico()
{
    // The status stays with the query loop.
    FPDFeOwner->SSL().SSLType = FOldSSLType;
    FPHeaderElement = FOldHeaderElement;
}

void TNFeRetRecepcao::DefinirURL()
{
    TqzModeloDF modelo = FPConfiguracoesNFe->Geral().ModeloDF();
    int cUF = FPConfiguracoesNFe->WebServices().UFCodigo();
    // The version is settled here, starting from the settings and replaced by the first document's
    // if that is a known one. It must be final before the layout and address are chosen below.
    FVersaoDF = FPConfiguracoesNFe->Geral().VersaoDF;
    if (FNotasFiscais->Count() > 0) {
        TNFe &nfe = (*FNotasFiscais)[0].NFe();
        bool ok = false;
        const TqzModeloDF m = STRTOMODELODF(ok, QString::number(nfe.Ide->modelo));
        if (ok)
            modelo = m;
        cUF = nfe.Ide->cUF;
        const TqzVersaoDF v = DBLTOVERSAODF(ok, nfe.infNFe->GETVERSAO());
        if (ok)
            FVersaoDF = v;
        if (nfe.Ide->tpAmb != FPConfiguracoesNFe->WebServices().Ambiente)
            GerarException(QStringLiteral("Ambiente do XML (tpAmb) é diferente do configurado no Componente "
                                          "(Configuracoes.WebServices.Ambiente)"));
    }
    FTpAmb = FPConfiguracoesNFe->WebServices().Ambiente;
    FPLayout = TQzNFe::EHAUTORIZACAO(FVersaoDF, modelo, cUF) ? LAYNFERETAUTORIZACAO : LAYNFERETRECEPCAO;
    QString autorizador = CUFTOUF(cUF);
    const TqzTipoEmissao forma = FPConfiguracoesNFe->Geral().FormaEmissao;
    if (forma == teSVCAN)
        autorizador = QStringLiteral("SVC-AN");
    else if (forma == teSVCRS)
        autorizador = QStringLiteral("SVC-RS");
    LerServico(modelo, autorizador, FTpAmb, VERSAODFTODBL(FVersaoDF));
}

void TNFeRetRecepcao::DefinirServicoEAction()
{
    const bool v400 = VERSAODFTODBL(FVersaoDF) >= 4.0;
    if (FPLayout == LAYNFERETAUTORIZACAO) {
        if (v400)
            DefinirServicoPadrao(QStringLiteral("NFeRetAutorizacao4"), QStringLiteral("/nfeRetAutorizacaoLote"),
                                 false);
        else
            DefinirServicoPadrao(QStringLiteral("NfeRetAutorizacao"), {}, true);
    } else {
        DefinirServicoPadrao(QStringLiteral("NfeRetRecepcao2"), {}, !v400);
    }
}

void TNFeRetRecepcao::DefinirDadosMsg()
{
    TConsReciDFe cons(FPVersaoServico, QStringLiteral("xmlns=\"") + FPDFeOwner->GETNAMESPACEURI() + QLatin1Char('"'),
                      QStringLiteral("NFe"));
    // DefinirURL sets FTpAmb from the settings before each request, which matters because
    // LerRetorno overwrites it with the value from the answer.
    cons.tpAmb = FTpAmb;
    cons.nRec = FRecibo;
    AjustarOpcoes(cons.Gerador->Opcoes);
    cons.GERARXML();
    FPDadosMsg = cons.Gerador->ArquivoFormatoXML;
}

void TNFeRetRecepcao::LerRetorno()
{
    const QString retorno = ExtrairRetorno({QStringLiteral("nfeRetAutorizacaoResult"),
                                            QStringLiteral("nfeRetAutorizacaoLoteResult"),
                                            QStringLiteral("nfeResultMsg"), QStringLiteral("nfeRetRecepcao2Result")});
    // A new object for each query, so protocols from an earlier answer can't mix with the current
    // ones.
    FNFeRetorno = std::make_unique<TRetConsReciDFe>(QStringLiteral("NFe"));
    TRetConsReciDFe &r = *FNFeRetorno;
    r.Leitor->Arquivo = retorno;
    if (!r.LERXML())
        throw EQzDFeException(QStringLiteral("Resposta da consulta do recibo ilegível"));
    FVersao = r.versao;
    FTpAmb = r.tpAmb;
    FVerAplic = r.verAplic;
    FcStat = r.cStat;
    FcUF = r.cUF;
    FxMotivo = r.xMotivo;
    FcMsg = r.cMsg;
    FxMsg = r.xMsg;
    FPMsg = FxMotivo;
}

// The result drives the loop in Executar: true asks again, and any other status ends the polling.
bool TNFeRetRecepcao::TratarResposta()
{
    LerRetorno();
    return FcStat == 105;
}

bool TNFeRetRecepcao::TratarRespostaFinal()
{
    TRetConsReciDFe &r = *FNFeRetorno;
    if (r.ProtDFe.Count() > 0) {
        FxMotivo = r.ProtDFe.GETITEM(0)->xMotivo;
        FPMsg = FxMotivo;
    }
    // Protocols are matched by key, not by position, and one whose key belongs to no loaded
    // document is skipped. The last argument of AplicarProtocolo comes from each protocol's own
    // status, since a processed batch can contain refused documents.
    for (int i = 0; i < r.ProtDFe.Count(); ++i) {
        const TProtDFeCollectionItem &item = *r.ProtDFe.GETITEM(i);
        NotaFiscal *nota = DocumentoDaChave(*FPOwnerNFe, item.chDFe);
        if (!nota)
            continue;
        TProtocoloNFe p;
        p.tpAmb = item.tpAmb;
        p.verAplic = item.verAplic;
        p.chNFe = item.chDFe;
        p.dhRecbto = item.dhRecbto;
        p.nProt = item.nProt;
        p.digVal = item.digVal;
        p.cStat = item.cStat;
        p.xMotivo = item.xMotivo;
        p.cMsg = item.cMsg;
        p.xMsg = item.xMsg;
        p.XML = item.XMLprotDFe;
        AplicarProtocolo(*FPOwnerNFe, *this, *nota, p, FPVersaoServico, TQzNFe::CSTATPROCESSADO(item.cStat));
    }

    // Goes through the whole batch rather than the answer, so documents that got no protocol are
    // listed too. Number 15 with status 200 and message abc becomes "15->200-abc". One confirmed
    // document is enough for a true result.
    bool algumaConfirmada = false;
    QString naoConfirmadas;
    for (int i = 0; i < FNotasFiscais->Count(); ++i) {
        NotaFiscal &nota = (*FNotasFiscais)[i];
        if (nota.Confirmada())
            algumaConfirmada = true;
        else
            naoConfirmadas += QString::number(nota.NFe().Ide->nNF) + QStringLiteral("->")
                              + QString::number(nota.cStat()) + QLatin1Char('-') + nota.Msg() + QStringLiteral("\r\n");
    }
    if (!naoConfirmadas.isEmpty())
        FPMsg = QStringLiteral("Nota(s) não confirmadas:\r\n") + naoConfirmadas;
    // Replaces the batch's 104 with the first document's status, so after Executar FcStat
    // describes that document. This is possible because Executar has tested for 104 already.
    if (r.ProtDFe.Count() > 0) {
        FChaveNFe = r.ProtDFe.GETITEM(0)->chDFe;
        FProtocolo = r.ProtDFe.GETITEM(0)->nProt;
        FcStat = r.ProtDFe.GETITEM(0)->cStat;
    }
    return algumaConfirmada;
}

QString TNFeRetRecepcao::GerarMsgLog()
{
    return QStringLiteral("Versão Layout: %1 \r\nAmbiente: %2 \r\nVersão Aplicativo: %3 \r\nRecibo: %4 \r\n"
                          "Status Código: %5 \r\nStatus Descrição: %6 \r\nUF: %7 \r\ncMsg: %8 \r\nxMsg: %9 \r\n")
        .arg(FVersao, TPAMBTOSTR(FTpAmb), FVerAplic, FRecibo, QString::number(FcStat), FxMotivo, CUFTOUF(FcUF),
             QString::number(FcMsg), FxMsg);
}

TNFeRecibo::TNFeRecibo(TQzNFe *AOwner, TNotasFiscais *ANotasFiscais) : TNFeRetRecepcao(AOwner, ANotasFiscais)
{
    // The parent constructor ran only its own Clear, so this call is what sets STNFERECIBO.
    TNFeRecibo::Clear();
}

void TNFeRecibo::Clear()
{
    // A single query changes no document, so nothing is taken back from them either.
    FNFeRetorno.reset();
    // Finds FNFeRetorno null, skips the document reset and creates an empty answer. It also sets
    // the parent's FPStatus, so the next line has to come after it.
    TNFeRetRecepcao::Clear();
    FPStatus = STNFERECIBO;
}

// Here true means finished, the opposite of the parent's version. That works because this class's
// Executar bypasses the polling loop.
bool TNFeRecibo::TratarResposta()
{
    LerRetorno();
    return FcStat == 104;
}
