// Cancellation-event and number-voiding receipts of the receipt-printer DANFE.
#include "danfe/qznfedanfeescpos.h"

#include "dfe/componente/qznfe.h"
#include "nfe/comum/auxiliar.h"
#include "nfe/comum/dfeutil.h"
#include "nfe/comum/eqzdfeexception.h"
#include "nfe/mensagens/eventonfe.h"
#include "nfe/mensagens/inutnfe.h"
#include "nfe/mensagens/retinutnfe.h"
#include "nfe/modelo/nfe.h"
#include "platform/posprinter/qzposprinter.h"
#include "platform/qzutil.h"

namespace {

QString dataHora(TDateTime v)
{
    return FormatDateTimeBr(DateTimeToQDateTime(v));
}

// Pads a label to a fixed column so that the values line up under each other. "NUM. INUTILIZADA:"
// has 17 characters, so at width 18 it keeps one blank before its value; a longer label needs a
// larger width in the caller.
QString rotulo(const QString &s, int largura)
{
    return PadRight(s, largura);
}

} // namespace

// Only the first event of the batch reaches the receipt. Null means an empty batch, and both event
// sections then return without writing anything.
const TInfEventoCollectionItem *TQzNFeDANFeESCPOS::primeiroEvento() const
{
    const TEventoNFe &lote = QzNFe()->EventoNFe();
    return lote.Evento.Count() > 0 ? lote.Evento.GETITEM(0) : nullptr;
}

void TQzNFeDANFeESCPOS::IMPRIMIREVENTO(TNFe *ANFe)
{
    IMPRIMIRDANFECANCELADO(ANFe);
}

void TQzNFeDANFeESCPOS::IMPRIMIRDANFECANCELADO(TNFe *ANFe)
{
    if (!QzNFe())
        throw EQzException(QStringLiteral("Componente QzNFe não atribuído"));
    // The section builders read the note through m_nfe, and GERARDADOSEVENTO follows it without a
    // check of its own, so a missing note has to stop the print here.
    m_nfe = documentoOuPrimeiro(ANFe);
    if (!m_nfe)
        throw EQzException(QStringLiteral("XML da NFe não informado, obrigatório para o modelo ESCPOS"));
    // The component always holds its event batch; an empty one still prints (without event data).
    ATIVARPOSPRINTER();
    // The lines collect in the printer's own buffer, which outlives this call. Without the
    // clearing in the catch, a half-composed receipt would come out at the head of the next print.
    try {
        GERARCABECALHO();
        GERARDADOSEVENTO();
        // This builder returns its text instead of writing it to the buffer, as the QR code
        // builder below does, so the caller must append the result at the right place.
        buffer() << GERARINFORMACOESCONSUMIDOR(false);
        GERAROBSERVACOESEVENTO();
        buffer() << GERARINFORMACOESQRCODE(CALCULARDADOSQRCODE(), true);
        GERARRODAPE();
    } catch (...) {
        PosPrinter()->Buffer.clear();
        throw;
    }
    // Sending stays outside the try block because enviar empties the buffer itself, even on
    // failure.
    enviar();
}

void TQzNFeDANFeESCPOS::GERARDADOSEVENTO()
{
    const TInfEventoCollectionItem *item = primeiroEvento();
    if (!item)
        return;
    const TInfEvento &ev = item->InfEvento;
    const TRetInfEvento &ret = item->RetInfEvento;
    // The label is decoded from UTF-8 before it is padded, so the width counts characters:
    // "Descrição:" is 10 characters but 12 bytes, and gets one blank at width 11.
    auto lb = [](const char *s) { return rotulo(QString::fromUtf8(s), 11); };
    QStringList &b = buffer();
    b << QStringLiteral("</fn></ce><n>Nota Fiscal para Consumidor Final</n>");
    // Number and series are zero-filled: note 123 of series 1 prints as 000000123 and 001.
    b << QStringLiteral("Número: ") + INTTOSTRZERO(m_nfe->Ide->nNF, 9) + QStringLiteral(" Série: ") + INTTOSTRZERO(m_nfe->Ide->serie, 3);
    b << QStringLiteral("Emissão: ") + dataHora(m_nfe->Ide->dEmi) + QStringLiteral("</n>");
    if (m_nfe->Total->ICMSTot->vNF > Currency())
        b << QStringLiteral("Valor Documento: R$ ") + FormatFloatBr(m_nfe->Total->ICMSTot->vNF) + QStringLiteral("</n>");
    b << QStringLiteral(" ");
    b << TAGLIGACONDENSADO() + QStringLiteral("CHAVE ACESSO");
    b << FORMATARCHAVEACESSO(OnlyNumber(m_nfe->infNFe->ID));
    b << QStringLiteral("</linha_simples>");
    b << QStringLiteral("</fn><n>EVENTO</n>");
    b << QStringLiteral("</fn></ae>") + lb("Evento:") + ev.GETTIPOEVENTO();
    b << lb("Descrição:") + ev.GETDESCEVENTO();
    b << lb("Orgão:") + QString::number(ev.GETCORGAO());
    // Environment, status, protocol and registration time come from the reply to the event, the
    // other lines from the event as sent. Any environment but production prints as having no
    // fiscal value.
    b << lb("Ambiente:") + (ret.tpAmb == taProducao ? QStringLiteral("PRODUCAO") : QStringLiteral("HOMOLOGAÇÃO - SEM VALOR FISCAL"));
    b << lb("Emissão:") + dataHora(ev.dhEvento);
    b << lb("Sequencia:") + QString::number(ev.nSeqEvento);
    b << lb("Versão:") + ev.versaoEvento;
    b << lb("Status:") + ret.xMotivo;
    b << lb("Protocolo:") + ret.nProt;
    b << lb("Registro:") + dataHora(ret.dhRegEvento);
    b << QStringLiteral("</linha_simples>");
}

void TQzNFeDANFeESCPOS::GERAROBSERVACOESEVENTO()
{
    const TInfEventoCollectionItem *item = primeiroEvento();
    if (!item)
        return;
    const TDetEvento &det = item->InfEvento.detEvento;
    // A justification takes precedence over a correction text, so at most one of the two blocks
    // prints, and none when both are empty.
    if (!det.xJust.isEmpty())
        buffer() << QStringLiteral("</linha_simples>") << QStringLiteral("</fn></ce><n>JUSTIFICATIVA</n>")
                 << QStringLiteral("</fn></ae>") + det.xJust;
    else if (!det.xCorrecao.isEmpty())
        buffer() << QStringLiteral("</linha_simples>") << QStringLiteral("</fn></ce><n>CORREÇÃO</n>")
                 << QStringLiteral("</fn></ae>") + det.xCorrecao;
}

void TQzNFeDANFeESCPOS::IMPRIMIRINUTILIZACAO(TNFe *ANFe)
{
    if (!QzNFe())
        throw EQzException(QStringLiteral("Componente QzNFe não atribuído"));
    // An earlier print's document is never reused.
    m_nfe = documentoOuPrimeiro(ANFe);
    ATIVARPOSPRINTER();
    try {
        GERARIDENTIFICACAOINUTILIZACAO();
        // The note is optional for a voiding, unlike for an event: without one the header section
        // is left out and the rest prints from the voiding reply alone.
        if (m_nfe) {
            GERARCABECALHO();
            buffer() << QStringLiteral("</linha_simples>");
        }
        GERARDADOSINUTILIZACAO();
        const TRetInutNFe &ret = *QzNFe()->InutNFe().RetInutNFe;
        if (!ret.xJust.isEmpty())
            buffer() << QStringLiteral("</fn></ce><n>JUSTIFICATIVA</n>") << QStringLiteral("</fn></ae>") + ret.xJust
                     << QStringLiteral("</linha_simples>");
        GERARRODAPE();
    } catch (...) {
        PosPrinter()->Buffer.clear();
        throw;
    }
    // The note is not owned, so the pointer is dropped before sending; a failed send then leaves
    // no reference to it behind.
    m_nfe = nullptr;
    enviar();
}

void TQzNFeDANFeESCPOS::GERARIDENTIFICACAOINUTILIZACAO()
{
    buffer() << QStringLiteral("</ce>") + TAGLIGACONDENSADO() + QStringLiteral("<n>")
                    + QuebraLinhas(QStringLiteral("INUTILIZAÇÃO DE NUMERAÇÃO DA NF-E"), COLUNASCONDENSADO()) + QStringLiteral("</n>");
    buffer() << QStringLiteral("</ae> Não possui valor fiscal, simples representação do fato indicado abaixo.");
    buffer() << QStringLiteral("CONSULTE A AUTENTICIDADE NO SITE DA SEFAZ AUTORIZADORA");
    buffer() << QStringLiteral("</linha_simples>");
}

void TQzNFeDANFeESCPOS::GERARDADOSINUTILIZACAO()
{
    const TRetInutNFe &ret = *QzNFe()->InutNFe().RetInutNFe;
    auto lb = [](const char *s) { return rotulo(QString::fromUtf8(s), 18); };
    QStringList &b = buffer();
    b << QStringLiteral("</fn></ce><n>INUTILIZAÇÃO</n>");
    b << QStringLiteral("</fn></ae>") + lb("ÓRGÃO:") + QString::number(ret.cUF);
    b << lb("AMBIENTE:") + (ret.tpAmb == taProducao ? QStringLiteral("PRODUÇÃO") : QStringLiteral("HOMOLOGAÇÃO - SEM VALOR FISCAL"));
    b << lb("ANO:") + QString::number(ret.ano);
    b << lb("MODELO:") + QString::number(ret.Modelo);
    b << lb("SERIE:") + QString::number(ret.Serie);
    // The voided numbers print as an inclusive range, so a single number 5 reads "5 a 5".
    b << lb("NUM. INUTILIZADA:") + QString::number(ret.nNFIni) + QStringLiteral(" a ") + QString::number(ret.nNFFin);
    b << lb("STATUS:") + QString::number(ret.cStat) + QStringLiteral(" - ") + ret.xMotivo;
    b << lb("NÚM. PROTOCOLO:") + ret.nProt + u' ' + dataHora(ret.dhRecbto);
    b << QStringLiteral("</linha_simples>");
}
