/*
 * Consults, cancels and voids fiscal documents through the one NFe component held by dm_fiscal,
 * and stores a voided range with a prepared insert. The component is shared state: each service
 * call leaves its answer there, and the functions copy what they need into plain structs before
 * returning. Voiding and recording are separate steps, so the caller passes the result of the
 * first to the second. UltimaInutilizacao rereads the voiding service, which also serves a caller
 * whose Inutilizar call ended in an exception.
 */
#include "core/eventosfiscais.h"

#include "core/dm_fiscal.h"
#include "core/dm_global.h"
#include "dfe/componente/notafiscal.h"
#include "dfe/componente/notasfiscais.h"
#include "dfe/configuracoes/configuracoesnfe.h"
#include "dfe/webservices/nfeconsulta.h"
#include "dfe/webservices/nfeenvevento.h"
#include "dfe/webservices/nfeinutilizacao.h"
#include "dfe/webservices/webservices.h"
#include "nfe/comum/eqzdfeexception.h"
#include "nfe/mensagens/eventonfe.h"
#include "nfe/mensagens/reteventonfe.h"
#include "platform/query.h"

namespace EventosFiscais {

namespace {

TQzNFe &componente() { return dm_fiscal->QzNFe1; }

int ambiente()
{
    // Reads the current row of the session's company query, which must therefore be open.
    return dm_global->q_sessao_empresa->FieldByName(QStringLiteral("nf_webservice_ambiente")).AsInteger();
}

} // namespace

TConsulta Consultar(const QString &chave, bool visualizar)
{
    TQzNFe &qz = componente();
    // The component is shared, so notes loaded by earlier work are removed first.
    qz.NotasFiscais().Clear();
    qz.Configuracoes().WebServices().Visualizar = visualizar;
    TNFeConsulta &consulta = qz.WebServices().Consulta();
    consulta.SETNFECHAVE(chave);
    consulta.Executar();
    TConsulta r;
    r.cStat = consulta.FcStat;
    r.xMotivo = consulta.FXMotivo;
    r.protocolo = consulta.FProtocolo;
    // Zero means no receipt time; recebimento then stays an invalid QDateTime, which the caller
    // can test.
    if (consulta.FDhRecbto != 0)
        r.recebimento = DateTimeToQDateTime(consulta.FDhRecbto);
    // Falls back to the raw service answer when no separate return text was filled in.
    r.retorno = consulta.FRetNFeDFe.isEmpty() ? consulta.RetWS() : consulta.FRetNFeDFe;
    return r;
}

TCancelamento Cancelar(const QString &chave, const QString &cnpj, const QString &justificativa,
                       const QString &protocolo)
{
    TQzNFe &qz = componente();
    qz.NotasFiscais().Clear();
    TEventoNFe &eventos = qz.EventoNFe();
    eventos.Evento.Clear();
    // A reference into the event list, so filling ev fills the very event that ENVIAREVENTO sends.
    TInfEvento &ev = eventos.Evento.New()->InfEvento;
    ev.chNFe = chave;
    ev.CNPJ = cnpj;
    ev.dhEvento = QDateTimeToDateTime(dm_global->DATAHORAATUAL());
    ev.tpEvento = TECANCELAMENTO;
    ev.detEvento.xJust = justificativa;
    ev.detEvento.nProt = protocolo;
    qz.ENVIAREVENTO(dm_fiscal->PROXLOTENFCE(dm_global->PIDEMPRESA, ambiente()));

    TNFeEnvEvento &servico = qz.WebServices().EnvEvento();
    TCancelamento r;
    r.cStatLote = servico.FcStat;
    r.xMotivo = servico.FxMotivo;
    // Without a returned event cStatEvento stays 0 and xMotivo keeps the batch's reason, so the
    // check below raises with "0 - " and that reason.
    if (servico.FEventoRetorno && servico.FEventoRetorno->retEvento.Count() > 0) {
        const TRetInfEvento &ret = servico.FEventoRetorno->retEvento.GETITEM(0)->RetInfEvento;
        r.cStatEvento = ret.cStat;
        r.protocolo = ret.nProt;
        r.xMotivo = ret.xMotivo;
    }
    // A processed batch may still hold a refused event: the note stays authorised then.
    if (r.cStatEvento != 135 && r.cStatEvento != 155)
        throw EQzDFeException(QStringLiteral("Cancelamento não homologado pela SEFAZ.\n%1 - %2")
                                  .arg(r.cStatEvento)
                                  .arg(r.xMotivo));
    return r;
}

TInutilizacao UltimaInutilizacao()
{
    const TNFeInutilizacao &inu = componente().WebServices().Inutilizacao();
    TInutilizacao r;
    r.cStat = inu.FcStat;
    r.xMotivo = inu.FxMotivo;
    r.protocolo = inu.FProtocolo;
    return r;
}

TInutilizacao Inutilizar(const QString &cnpj, const QString &justificativa, int ano, int serie, int inicio,
                         int fim, bool visualizar)
{
    TQzNFe &qz = componente();
    qz.Configuracoes().WebServices().Visualizar = visualizar;
    // Cleared before the call because UltimaInutilizacao reads this same object afterwards.
    qz.WebServices().Inutilizacao().Clear();
    // The layout carries the year in two digits.
    qz.WebServices().INUTILIZA(cnpj, justificativa, ano % 100, 65, serie, inicio, fim);
    return UltimaInutilizacao();
}

// Does not look at resultado.aceita(), so whether a refused range is recorded is the caller's
// decision.
void RegistrarInutilizacao(int idempresa, int ano, int serie, int inicio, int fim, const QString &justificativa,
                           const TInutilizacao &resultado)
{
    TQuery &ins = *dm_fiscal->q_ins_nf_evento;
    auto p = [&ins](const char *nome) -> TParam & { return ins.ParamByName(QString::fromLatin1(nome)); };
    // The insert is a shared query: references to a note have no value for a voided range and are
    // cleared so that those of an earlier event do not stay bound.
    for (const char *nome : {"chavenf_ref", "lotenf_ref", "protocolonf_ref", "cpfcnpj_ref"})
        p(nome).Clear();
    p("idempresa").SetAsInteger(idempresa);
    p("dtevento").SetAsDateTime(dm_global->DATAHORAATUAL());
    p("idusuariocad").SetAsInteger(dm_global->PIDUSUARIO);
    p("tipo").SetAsInteger(1);
    p("ano").SetAsInteger(ano);
    p("modelo").SetAsInteger(65);
    p("serie").SetAsInteger(serie);
    p("seqini").SetAsInteger(inicio);
    p("seqfim").SetAsInteger(fim);
    p("justificativa").SetAsString(justificativa);
    p("msgnf_ret").SetAsString(resultado.xMotivo);
    p("protocolonf_ret").SetAsString(resultado.protocolo);
    p("statusnf_ret").SetAsInteger(resultado.cStat);
    ins.ExecSQL();
}

} // namespace EventosFiscais
