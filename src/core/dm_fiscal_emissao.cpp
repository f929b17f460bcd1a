// The issue road of a sale's NFC-e: checks, numbers from the server, fill, sign, save, send or
// issue offline, the result in the sale row; the re-send of an offline document and the
// settlement of the number it replaced; printing a stored document.
#include "core/dm_fiscal.h"

#include "core/dm_global.h"
#include "core/eventosfiscais.h"
#include "dfe/componente/notafiscal.h"
#include "dfe/componente/notasfiscais.h"
#include "dfe/componente/qzdanfelink.h"
#include "dfe/configuracoes/configuracoesnfe.h"
#include "dfe/webservices/nfeconsulta.h"
#include "dfe/webservices/nfeenvevento.h"
#include "dfe/webservices/nfeinutilizacao.h"
#include "dfe/webservices/nferecepcao.h"
#include "dfe/webservices/nferetrecepcao.h"
#include "dfe/webservices/webservices.h"
#include "nfe/comum/eqzdfeexception.h"
#include "nfe/mensagens/eventonfe.h"
#include "nfe/modelo/nfe.h"
#include "nfe/xml/nfer.h"
#include "platform/inifile.h"
#include "platform/messageservice.h"
#include "platform/query.h"

#include <QThread>

namespace {

// Reason text shared by the substitution event, the voiding request and the voiding record, so the
// sale's number carries one wording in all three. The offline issue gives a different text of its
// own.
const QString kJustificativa = QStringLiteral("Sistema Inoperante");

// The library's own exceptions are tested first because they carry their text as a QString; any
// other exception offers just the bytes of what(), read as UTF-8.
QString mensagemDe(const std::exception &e)
{
    if (const auto *qz = dynamic_cast<const EQzException *>(&e))
        return qz->Message();
    return QString::fromUtf8(e.what());
}

// Closes before setting the parameter so that Open runs the query again for this sale instead of
// keeping the rows of the previous one. The query must have an idmovimento parameter, and it stays
// open for the caller.
void abrir(TQuery &q, int idmovimento)
{
    q.Close();
    q.ParamByName(QStringLiteral("idmovimento")).SetAsInteger(idmovimento);
    q.Open();
}

// Cuts the text to the given number of characters before it reaches the column, so a long answer
// from the authority is shortened rather than passed on whole. The dataset must already be in edit
// mode.
void gravarTexto(TQuery &q, const char *campo, const QString &valor, int tamanho)
{
    q.FieldByName(QString::fromLatin1(campo)).SetAsString(valor.left(tamanho));
}

} // namespace

void Tdm_fiscal::esperar(int ms)
{
    // Zero or a negative pause returns at once. Without the test a negative value would turn into
    // a huge unsigned one and block the calling thread for very long.
    if (ms > 0)
        QThread::msleep(ulong(ms));
}

// Opens q_lote afresh on each call and closes it again, so the value comes from a new run of the
// query and not from rows still held by the last one.
int Tdm_fiscal::PROXLOTENFCE(int pidempresa, int pambiente)
{
    q_lote->Close();
    q_lote->ParamByName(QStringLiteral("pidempresa")).SetAsInteger(pidempresa);
    q_lote->ParamByName(QStringLiteral("pambiente")).SetAsInteger(pambiente);
    q_lote->Open();
    const int lote = q_lote->FieldByName(QStringLiteral("proxseq")).AsInteger();
    q_lote->Close();
    return lote;
}

// Works as PROXLOTENFCE does, but also passes the lot, the sale and the series, so the lot has to
// be obtained first.
int Tdm_fiscal::PROXSEQNFCE(int pidempresa, int pambiente, int plote, int pidmovimento, int pserie)
{
    q_seq->Close();
    q_seq->ParamByName(QStringLiteral("pidempresa")).SetAsInteger(pidempresa);
    q_seq->ParamByName(QStringLiteral("pambiente")).SetAsInteger(pambiente);
    q_seq->ParamByName(QStringLiteral("plote")).SetAsInteger(plote);
    q_seq->ParamByName(QStringLiteral("pidmovimento")).SetAsInteger(pidmovimento);
    q_seq->ParamByName(QStringLiteral("pserie")).SetAsInteger(pserie);
    q_seq->Open();
    const int numero = q_seq->FieldByName(QStringLiteral("proxseq")).AsInteger();
    q_seq->Close();
    return numero;
}

// Needs q_venda open on the sale, whose id goes into the number query. Each call asks for a new
// lot and number: the first issue calls it once and the offline re-issue calls it again, so a
// failed attempt and its replacement are numbered separately.
Tdm_fiscal::TNumeracao Tdm_fiscal::numerar()
{
    TQuery &emp = *dm_global->q_sessao_empresa;
    const int ambiente = emp.FieldByName(QStringLiteral("nf_webservice_ambiente")).AsInteger();
    TNumeracao n;
    // Environment 1 takes the series from nfce_serie and any other value takes it from
    // nfce_serieh, so with environment 2 the number is asked for under nfce_serieh.
    n.serie = emp.FieldByName(ambiente == 1 ? QStringLiteral("nfce_serie") : QStringLiteral("nfce_serieh")).AsInteger();
    n.lote = PROXLOTENFCE(dm_global->PIDEMPRESA, ambiente);
    n.numero = PROXSEQNFCE(dm_global->PIDEMPRESA, ambiente, n.lote,
                           q_venda->FieldByName(QStringLiteral("idmovimento")).AsInteger(), n.serie);
    return n;
}

// Signs, saves and pauses, then makes sure that the document in memory matches the saved file.
// Afterwards notas[0] is the document to send or record, so references to it taken before the call
// must not be kept.
void Tdm_fiscal::assinarGravarRecarregar()
{
    TNotasFiscais &notas = QzNFe1.NotasFiscais();
    notas.ASSINAR();
    notas[0].GRAVARXML();
    esperar(PausaGravacao);
    // Reading back a file that holds the document's own text, byte for byte, gives the document
    // in memory again: it is kept, signed tree and all (the send then signs nothing twice).
    const QString &texto = notas[0].XMLOriginal();
    if (TQzDFe::GRAVADOCOMOESTA(texto)) {
        TNFeR::VERIFICARTEXTO(texto, true);
        return;
    }
    // The file name is copied before Clear, which drops the document that holds it.
    const QString arquivo = notas[0].NomeArq;
    notas.Clear();
    if (!notas.LOADFROMFILE(arquivo))
        throw EQzDFeException(QStringLiteral("Falha ao ler o XML gravado: ") + arquivo);
}

// Copies the document's protocol data and the service's return into the sale. It needs q_venda
// open and one document loaded. An offline issue passes here without a send; the return was
// cleared beforehand, so no receipt or message of an earlier sale gets in.
void Tdm_fiscal::registrarResultado()
{
    NotaFiscal &nota = QzNFe1.NotasFiscais()[0];
    TWebServices &ws = QzNFe1.WebServices();
    q_venda->Edit();
    q_venda->FieldByName(QStringLiteral("idnfmodelodoc")).SetAsInteger(2);
    q_venda->FieldByName(QStringLiteral("statusnf")).SetAsInteger(nota.NFe().procNFe->cStat);
    gravarTexto(*q_venda, "motivonf", nota.NFe().procNFe->xMotivo, 2000);
    gravarTexto(*q_venda, "protocolonf", nota.NFe().procNFe->nProt, 150);
    gravarTexto(*q_venda, "recibonf", ws.Retorno().FRecibo, 30);
    // The document's ID is the access key behind the three letters "NFe"; mid(3) drops them and
    // leaves the 44 digits.
    gravarTexto(*q_venda, "chavenf", nota.NFe().infNFe->ID.mid(3).trimmed(), 100);
    gravarTexto(*q_venda, "msgnf", ws.Retorno().FxMsg, 2000);
    q_venda->FieldByName(QStringLiteral("xmlnf")).SetAsString(nota.XMLOriginal());
    q_venda->Post();
}

// The failure of this attempt, from its own document only (never one an earlier operation left).
void Tdm_fiscal::registrarFalha(const QString &mensagem, bool tentativaAnterior, const TNumeracao *numeracao)
{
    TWebServices &ws = QzNFe1.WebServices();
    // An empty collection gives a null pointer, and the key and protocol are then recorded as
    // blank.
    NotaFiscal *nota = QzNFe1.NotasFiscais().Count() > 0 ? &QzNFe1.NotasFiscais()[0] : nullptr;
    // The authority's reason wins over the exception's text, which is used when no reason came
    // back, for example when the connection failed.
    const QString motivo = ws.Retorno().FxMotivo.isEmpty() ? mensagem : ws.Retorno().FxMotivo;
    const QString chave = nota ? nota->NFe().infNFe->ID.mid(3).trimmed() : QString();
    q_venda->Edit();
    q_venda->FieldByName(QStringLiteral("idnfmodelodoc")).SetAsInteger(2);
    q_venda->FieldByName(QStringLiteral("statusnf")).SetAsInteger(ws.Retorno().FcStat);
    gravarTexto(*q_venda, "motivonf", motivo, 2000);
    gravarTexto(*q_venda, "protocolonf", nota ? nota->NFe().procNFe->nProt : QString(), 150);
    gravarTexto(*q_venda, "recibonf", ws.Retorno().FRecibo, 30);
    gravarTexto(*q_venda, "chavenf", chave, 100);
    gravarTexto(*q_venda, "msgnf", ws.Retorno().FxMsg, 2000);
    // Set by the first issue alone. The _ant columns keep the attempt that an offline document is
    // about to replace, and liquidarNumeroSubstituido reads them later. A failed re-send passes
    // false so that they still point to that first number.
    if (tentativaAnterior) {
        gravarTexto(*q_venda, "chavenf_ant", chave, 44);
        // Without a drawn number the column is cleared, and an empty nrodocumento_ant makes the
        // later settlement stop at once.
        if (numeracao)
            q_venda->FieldByName(QStringLiteral("nrodocumento_ant")).SetAsString(QString::number(numeracao->numero));
        else
            q_venda->FieldByName(QStringLiteral("nrodocumento_ant")).Clear();
        // A status of 0 here marks an attempt whose fate is unknown; it is the one value for which
        // the settlement goes on.
        q_venda->FieldByName(QStringLiteral("statusnf_ant")).SetAsInteger(ws.Retorno().FcStat);
    }
    q_venda->Post();
}

void Tdm_fiscal::desligarImpressora() { QzPosPrinter1.Desativar(); }

void Tdm_fiscal::abrirGaveta()
{
    // A settings file without the key reads as 0, so the drawer stays shut unless it is switched
    // on explicitly.
    if (TIniFile(dm_global->FILECONFIG).ReadInteger(QStringLiteral("Gaveta"), QStringLiteral("Ativo"), 0) != 1)
        return;
    TQzDANFeLink *danfe = QzNFe1.DANFE();
    // When the ESC/POS receipt is the one in use and handles a drawer, the pulse goes through it.
    // In the other cases the printer component is prepared first and then opens the drawer itself.
    if (danfe && danfe == QzNFeDANFeESCPOS1 && danfe->TemGaveta())
        danfe->ABRIRGAVETA(1);
    else {
        PREPARARIMPRESSAO();
        QzPosPrinter1.AbrirGaveta(1);
    }
}

// Checks the sale, draws numbers, then fills, signs, sends and records. A failure in that stretch
// is recorded and answered with an offline re-issue under a new number; a failure after recording
// is swallowed, since the sale already has its document.
bool Tdm_fiscal::GERARXMLENVIARNOTA(int pidmovimento, const QString &CPFCNPJ, bool Impressao, bool ImpressaoView,
                                    bool Contigencia, const QString &MotivoContig)
{
    // Reads the company row again so that the environment and series used by numerar are the
    // current ones.
    dm_global->q_sessao_empresa->Refresh();

    abrir(*q_venda_formapagto_geranf, pidmovimento);
    // One row in this query is enough to leave the sale without a document, before anything is
    // written or numbered.
    const bool semDocumento = !q_venda_formapagto_geranf->IsEmpty();
    q_venda_formapagto_geranf->Close();
    if (semDocumento)
        return false;

    abrir(*q_venda, pidmovimento);
    // Status 100 means authorised: the call reports success without issuing again, which makes
    // repeating it for the same sale harmless.
    if (q_venda->FieldByName(QStringLiteral("statusnf")).AsInteger() == 100) {
        q_venda->Close();
        return true;
    }
    if (q_venda->FieldByName(QStringLiteral("idstatusmovimento")).AsInteger() == 2) {
        q_venda->Close();
        return false;
    }

    abrir(*q_venda_produto, pidmovimento);
    // Items the authority would refuse stop the issue before a number is drawn.
    for (const auto &[coluna, texto] : {std::pair{"idimposto", "Tributação do ítem não informado: "},
                                        std::pair{"Prod_NCM", "NCM do ítem não informado: "}}) {
        // The outer loop runs over the columns, so all items are checked for idimposto before the
        // first is checked for NCM. If item 1 lacks the NCM and item 5 lacks idimposto, item 5 is
        // the one reported.
        for (q_venda_produto->First(); !q_venda_produto->Eof(); q_venda_produto->Next()) {
            // Trimmed first, so a value made of blanks counts as not filled in.
            if (!q_venda_produto->FieldByName(QString::fromLatin1(coluna)).AsString().trimmed().isEmpty())
                continue;
            q_venda->Edit();
            gravarTexto(*q_venda, "motivonf",
                        QString::fromUtf8(texto) + q_venda_produto->FieldByName(QStringLiteral("Prod_xProd")).AsString(),
                        2000);
            q_venda->Post();
            q_venda_produto->Close();
            q_venda->Close();
            return false;
        }
    }

    abrir(*q_pagamentos, pidmovimento);

    TNumeracao numeracao;
    // Tells the handler whether the failure came before or after the number was drawn. Both
    // variables stand outside the try block because the handler reads them.
    bool numerado = false;
    try {
        QzNFe1.Configuracoes().WebServices().Visualizar = false;
        // Both result recorders read the return service, so answers left by an earlier operation
        // have to go before anything can fail, or they would be written into this sale.
        QzNFe1.WebServices().Enviar().Clear();
        QzNFe1.WebServices().Retorno().Clear();
        QzNFe1.NotasFiscais().Clear();
        numeracao = numerar();
        numerado = true;
        if (QzNFeDANFCeFortes1)
            QzNFeDANFCeFortes1->SetMostraPreview(ImpressaoView);
        ALIMENTARNFCE(numeracao.serie, numeracao.numero, CPFCNPJ, Contigencia, MotivoContig);
        assinarGravarRecarregar();
        preencherEmitente(*dm_global->q_sessao_empresa);
        // In contingency nothing is sent; the signed document is recorded as it is and waits for
        // REENVIARXMLNOTA.
        if (!Contigencia)
            QzNFe1.ENVIAR(qint64(numeracao.lote), Impressao, true, false);
        registrarResultado();
    } catch (const std::exception &e) {
        // A document that never reached the collection must not lend its key to this record.
        if (!numerado)
            QzNFe1.NotasFiscais().Clear();
        // Has to come before the offline re-issue, which overwrites chavenf and xmlnf. This call
        // saves the failed attempt's key, number and status in the _ant columns first.
        registrarFalha(mensagemDe(e), true, numerado ? &numeracao : nullptr);
        GERAXMLOFFLINEERROR(pidmovimento, CPFCNPJ, Impressao, ImpressaoView);
        // GERAXMLOFFLINEERROR returns nothing and swallows its own exceptions, so the outcome is
        // read from the sale: a stored XML means that there is a document.
        return !q_venda->FieldByName(QStringLiteral("xmlnf")).AsString().isEmpty();
    }

    // The document is recorded: a drawer or printer failure from here on must not issue a second
    // document for the same sale.
    try {
        abrirGaveta();
        // A document that was sent got the print flag through ENVIAR, so printing here is limited
        // to the offline case and avoids a second receipt.
        if (Impressao && Contigencia)
            IMPRIMIRDANFCE(q_venda->FieldByName(QStringLiteral("xmlnf")).AsString(), ImpressaoView);
    } catch (const std::exception &) {
    }
    esperar(PausaImpressora);
    // Has its own try block so that the printer is switched off even when the drawer or the
    // receipt failed, and so that an error here cannot change the result.
    try {
        desligarImpressora();
    } catch (const std::exception &) {
    }
    return true;
}

// Issues the sale again in contingency under a fresh lot and number. No exception leaves it; the
// caller learns the outcome from the sale row.
void Tdm_fiscal::GERAXMLOFFLINEERROR(int pidmovimento, const QString &CPFCNPJ, bool Impressao, bool ImpressaoView)
{
    TNumeracao numeracao;
    bool numerado = false;
    try {
        // Coming from the failed issue the sale is still open, and opening it again is skipped.
        if (!q_venda->Active())
            abrir(*q_venda, pidmovimento);
        numeracao = numerar();
        numerado = true;
        if (QzNFeDANFCeFortes1)
            QzNFeDANFCeFortes1->SetMostraPreview(ImpressaoView);
        // Drops the failed document; otherwise notas[0] could still be that one, and it would be
        // signed and recorded in place of the new one.
        QzNFe1.NotasFiscais().Clear();
        ALIMENTARNFCE(numeracao.serie, numeracao.numero, CPFCNPJ, true, QStringLiteral("Serviço Inoperante"));
        assinarGravarRecarregar();
        preencherEmitente(*dm_global->q_sessao_empresa);
        NotaFiscal &nota = QzNFe1.NotasFiscais()[0];
        // Writes the new document's columns but leaves statusnf and motivonf alone, so the sale
        // keeps the reason why the first attempt failed.
        q_venda->Edit();
        q_venda->FieldByName(QStringLiteral("idnfmodelodoc")).SetAsInteger(2);
        gravarTexto(*q_venda, "protocolonf", nota.NFe().procNFe->nProt, 150);
        gravarTexto(*q_venda, "chavenf", nota.NFe().infNFe->ID.mid(3).trimmed(), 100);
        q_venda->FieldByName(QStringLiteral("xmlnf")).SetAsString(nota.XMLOriginal());
        q_venda->Post();
        if (Impressao)
            IMPRIMIRDANFCE(nota.XMLOriginal(), ImpressaoView);
    } catch (const std::exception &e) {
        if (!numerado)
            return;
        // The number drawn for this re-issue is used by no document: say so in the sale.
        try {
            // An edit left open by the failure is cancelled first, so that the half-written
            // columns are not posted together with the message below.
            if (q_venda->Editing())
                q_venda->Cancel();
            // The new text is added after the reason already recorded, on a line of its own, so
            // the sale shows both failures.
            const QString anterior = q_venda->FieldByName(QStringLiteral("motivonf")).AsString();
            q_venda->Edit();
            gravarTexto(*q_venda, "motivonf",
                        anterior + QStringLiteral("\nFalha na emissão em contingência da NFC-e nº ")
                            + QString::number(numeracao.numero) + QStringLiteral(": ") + mensagemDe(e),
                        2000);
            q_venda->Post();
        } catch (const std::exception &) {
        }
    }
}

// Sends the stored offline document with the lot recorded in the sale and draws no new number.
// Success leads on to settling the number it replaced; failure is recorded and ends the call.
void Tdm_fiscal::REENVIARXMLNOTA(int pidmovimento, bool Impressao, bool ImpressaoView, bool ExibeMsgRej)
{
    abrir(*q_venda, pidmovimento);
    if (q_venda->IsEmpty())
        return;
    // An authorised sale has nothing left to send, and status 2 is turned away here just as in the
    // first issue.
    if (q_venda->FieldByName(QStringLiteral("statusnf")).AsInteger() == 100
        || q_venda->FieldByName(QStringLiteral("idstatusmovimento")).AsInteger() == 2) {
        q_venda->Close();
        return;
    }
    const int lote = q_venda->FieldByName(QStringLiteral("lotenf")).AsInteger();
    try {
        QzNFe1.Configuracoes().WebServices().Visualizar = false;
        if (QzNFeDANFCeFortes1)
            QzNFeDANFCeFortes1->SetMostraPreview(ImpressaoView);
        TWebServices &ws = QzNFe1.WebServices();
        ws.Enviar().Clear();
        ws.Retorno().Clear();
        TNotasFiscais &notas = QzNFe1.NotasFiscais();
        notas.Clear();
        notas.LOADFROMSTRING(q_venda->FieldByName(QStringLiteral("xmlnf")).AsString());
        // Thrown inside the try block, so a sale without a usable stored XML is recorded as a
        // failure like a refused one.
        if (notas.Count() != 1)
            throw EQzDFeException(QStringLiteral("Este registro não possui XML"));
        // The stored document goes out as it was signed and printed: signing it again would change
        // the digest its printed QR code carries.
        notas.VALIDAR();
        ws.ENVIA(QString::number(lote), true, false);
        // The receipt is printed here just when the authority confirmed the document, as the send
        // above is called on the services directly.
        if (Impressao && QzNFe1.DANFE() && notas[0].Confirmada())
            notas[0].IMPRIMIR();
        registrarResultado();
        desligarImpressora();
    } catch (const std::exception &e) {
        // The false keeps the _ant columns as the first issue left them; a later successful
        // re-send still needs them.
        registrarFalha(mensagemDe(e), false, nullptr);
        try {
            desligarImpressora();
        } catch (const std::exception &) {
        }
        if (ExibeMsgRej) {
            ShowMessage(QStringLiteral("Não foi possível autorizar esta nota.\nCaso a rejeição esteja relacionado à "
                                       "tributação, é necessário excluir o XML e enviar novamente."));
            // Shows the reason just recorded, so it relies on registrarFalha having run and on
            // q_venda still being open.
            ShowMessage(q_venda->FieldByName(QStringLiteral("motivonf")).AsString());
        }
        return;
    }
    // Reached after a successful re-send alone: the old number must not be cancelled or voided
    // until the document that takes its place is authorised.
    liquidarNumeroSubstituido();
}

// The number the offline document replaced: cancelled by substitution when the authority did
// authorise it after all, else voided. Nothing here changes the re-send's result.
void Tdm_fiscal::liquidarNumeroSubstituido()
{
    try {
        // Goes on only if the first attempt ended without a status from the authority and its
        // number is known. A status other than 0 means that it was answered then, or that a
        // cancellation was sent since.
        if (q_venda->FieldByName(QStringLiteral("statusnf_ant")).AsInteger() != 0
            || q_venda->FieldByName(QStringLiteral("nrodocumento_ant")).AsString().isEmpty())
            return;
        // The key is needed to ask what became of the attempt. Its first two digits are the state
        // code, used below as the event's author body: a key starting with 35 gives 35.
        const QString chaveAnt = q_venda->FieldByName(QStringLiteral("chavenf_ant")).AsString().trimmed();
        if (chaveAnt.isEmpty())
            return;
        QzNFe1.NotasFiscais().Clear();
        QzNFe1.Configuracoes().WebServices().Visualizar = false;
        TNFeConsulta &consulta = QzNFe1.WebServices().Consulta();
        consulta.SETNFECHAVE(chaveAnt);
        consulta.Executar();
        const QString cnpj = q_venda->FieldByName(QStringLiteral("emp_cpfcnpj")).AsString();
        const int ambiente = dm_global->q_sessao_empresa->FieldByName(QStringLiteral("nf_webservice_ambiente")).AsInteger();
        // The authority did receive and authorise the first attempt, so the sale now has two valid
        // documents and the older one has to be cancelled. An authorised number cannot be voided,
        // hence the return at the end of this branch.
        if (consulta.FcStat == 100) {
            TEventoNFe &eventos = QzNFe1.EventoNFe();
            // Events left from an earlier operation would otherwise be sent along with this one.
            eventos.Evento.Clear();
            TInfEvento &ev = eventos.Evento.New()->InfEvento;
            ev.chNFe = consulta.NFeChave();
            ev.CNPJ = cnpj;
            ev.dhEvento = QDateTimeToDateTime(dm_global->DATAHORAATUAL());
            ev.tpEvento = TECANCSUBST;
            ev.detEvento.xJust = kJustificativa;
            ev.detEvento.nProt = consulta.FProtocolo;
            // Names the offline document, just authorised, as the one that stands in for the
            // cancelled key.
            ev.detEvento.chNFeRef = q_venda->FieldByName(QStringLiteral("chavenf")).AsString();
            // The substitution event names its author; this terminal issues for its company.
            ev.detEvento.cOrgaoAutor = chaveAnt.left(2).toInt();
            ev.detEvento.tpAutor = TAEMPRESAEMITENTE;
            ev.detEvento.verAplic = QStringLiteral("Quenza PDV");
            QzNFe1.ENVIAREVENTO(PROXLOTENFCE(dm_global->PIDEMPRESA, ambiente));
            q_venda->Edit();
            // Keeps the event's status in the sale; once it is not 0, the test at the top stops a
            // second settlement.
            q_venda->FieldByName(QStringLiteral("statusnf_ant")).SetAsInteger(QzNFe1.WebServices().EnvEvento().FcStat);
            q_venda->Post();
            return;
        }

        // The voiding request takes a two-digit year: 2024 % 100 gives 24. The record further down
        // gets the full year.
        const int ano = q_venda->FieldByName(QStringLiteral("anonf")).AsInteger() % 100;
        const int serie = q_venda->FieldByName(QStringLiteral("serie")).AsInteger();
        const int numero = q_venda->FieldByName(QStringLiteral("nrodocumento_ant")).AsInteger();
        // Taken before the call so that the status can still be read in the handler when INUTILIZA
        // throws.
        TNFeInutilizacao &inu = QzNFe1.WebServices().Inutilizacao();
        try {
            // Model 65 is the NFC-e. The range starts and ends at the same number, so exactly one
            // number is voided.
            QzNFe1.WebServices().INUTILIZA(cnpj, kJustificativa, ano, 65, serie, numero, numero);
        } catch (const EQzException &) {
            // 563: the number was voided already, which settles it as well.
            if (inu.FcStat != 563)
                throw;
        }
        // Any other status means that the number was not voided, and nothing is registered for it.
        if (inu.FcStat != 100 && inu.FcStat != 102 && inu.FcStat != 563)
            return;
        EventosFiscais::TInutilizacao resultado;
        resultado.cStat = inu.FcStat;
        resultado.xMotivo = inu.FxMotivo;
        resultado.protocolo = inu.FProtocolo;
        EventosFiscais::RegistrarInutilizacao(q_venda->FieldByName(QStringLiteral("idempresa")).AsInteger(),
                                              q_venda->FieldByName(QStringLiteral("anonf")).AsInteger(), serie, numero,
                                              numero, kJustificativa, resultado);
    } catch (const std::exception &) {
    }
}

// Prints from the stored text, without signing or sending. An empty text is reported to the user
// and leaves the printer and the loaded documents untouched.
void Tdm_fiscal::IMPRIMIRDANFCE(const QString &SXML, bool ImpressaoView)
{
    if (SXML.isEmpty()) {
        ShowMessage(QStringLiteral("Este registro não possui XML"));
        return;
    }
    // The ESC/POS receipt goes through the printer component, which has to be prepared first; the
    // other receipts skip this step.
    if (QzNFe1.DANFE() && QzNFe1.DANFE() == QzNFeDANFeESCPOS1)
        PREPARARIMPRESSAO();
    if (QzNFeDANFCeFortes1)
        QzNFeDANFCeFortes1->SetMostraPreview(ImpressaoView);
    QzNFe1.NotasFiscais().Clear();
    QzNFe1.NotasFiscais().LOADFROMSTRING(SXML);
    QzNFe1.NotasFiscais().IMPRIMIR();
}
