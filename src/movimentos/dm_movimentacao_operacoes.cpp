// Closing and cancelling a stock document: the server routines and the header's stamps, all in
// one transaction on the session connection, after the header row is locked and read again.
#include "movimentos/dm_movimentacao_base.h"

#include "core/dm_global.h"
#include "platform/connection.h"
#include "platform/edatabaseerror.h"
#include "platform/query.h"
#include "platform/transactionscope.h"

namespace {

// Raised whenever the locked row no longer allows the step the user asked for, so the user reads
// the document again instead of acting on old data.
const QString kAlterado = QStringLiteral(
    "Este movimento foi alterado em outro terminal. Consulte-o novamente antes de continuar.");

// Snapshot of the header taken under the row lock. The decisions of APROVAR and CANCELAR rest on
// it and not on q_movimento, which may be older.
struct TCabecalhoTravado {
    int status = 0;
    bool financeiro = false;
    bool estoque = false;
    bool encerrado = false;
};

} // namespace

// Runs on qlivre, the same query Travar uses, so each call replaces the previous SQL and result.
void TDmMovimentacaoBase::EXECUTAROTINA(const QString &sql, const QVariantHash &parametros)
{
    ExecutarConsulta(qlivre, sql, parametros);
}

namespace {

// The header as it stands now, its row locked until the transaction ends: a second terminal
// closing or cancelling the same document waits here and then sees what the first one did.
TCabecalhoTravado Travar(TQuery *q, int idmovimento)
{
    q->Close();
    q->SetSQL(QStringLiteral("select idstatusmovimento, movgerarfinanceiro, movgerarestoque, movencerrarnf "
                             "from movimento where idmovimento = :idmovimento for update"));
    // qlivre is reused with other statements, so values left from an earlier one are cleared
    // before the key is set.
    q->Params().ClearValues();
    q->ParamByName(QStringLiteral("idmovimento")).SetAsInteger(idmovimento);
    q->Open();
    if (q->IsEmpty())
        throw EDatabaseError(QStringLiteral("Movimento não encontrado."));
    TCabecalhoTravado c;
    c.status = q->FieldByName(QStringLiteral("idstatusmovimento")).AsInteger();
    c.financeiro = q->FieldByName(QStringLiteral("movgerarfinanceiro")).AsInteger() == 1;
    c.estoque = q->FieldByName(QStringLiteral("movgerarestoque")).AsInteger() == 1;
    c.encerrado = q->FieldByName(QStringLiteral("movencerrarnf")).AsInteger() == 1;
    // The values are already copied into c; the cursor is closed because the routines that follow
    // run on this same query.
    q->Close();
    return c;
}

} // namespace

// Runs the steps chosen in etapas, finance before stock, then stamps the header. An exception at
// any step leaves before Commit, so a document is not left with its stock moved but its status
// unchanged.
void TDmMovimentacaoBase::APROVAR(const TAprovacao &etapas)
{
    const int id = ChaveAtual();
    if (id <= 0)
        return;
    const QVariantHash chave{{QStringLiteral("pidmovimento"), id},
                             {QStringLiteral("pidusuario"), dm_global ? dm_global->PIDUSUARIO : 0}};
    TTransactionScope tx(*dm_global->ZConnection1);
    const TCabecalhoTravado atual = Travar(qlivre, id);
    if (atual.status != 0)
        throw EDatabaseError(kAlterado);
    // An inventory is handled by one procedure, with 1 to approve and 2 to cancel. The steps in
    // etapas are not consulted and no header stamp is written here.
    if (Tipo() == TTipo::Inventario) {
        QVariantHash p = chave;
        p.insert(QStringLiteral("paprovacancela"), 1);
        EXECUTAROTINA(QStringLiteral("call sp_atualiza_inventario(:pidmovimento, :pidusuario, :paprovacancela);"), p);
        tx.Commit();
        q_movimento->Refresh();
        return;
    }
    // Steps may come one at a time, but none twice: if finance is already flagged, asking for
    // finance again is refused, while asking for stock alone goes on.
    if (etapas.somenteNovas && ((etapas.financeiro && atual.financeiro) || (etapas.estoque && atual.estoque)))
        throw EDatabaseError(kAlterado);
    if (etapas.financeiro) {
        QVariantHash p = chave;
        p.insert(QStringLiteral("pgeracancela"), 1);
        EXECUTAROTINA(QStringLiteral("call sp_mov_geracontaspagar(:pidmovimento, :pidusuario, :pgeracancela);"), p);
    }
    if (etapas.estoque) {
        if (Tipo() == TTipo::Transferencia) {
            EXECUTAROTINA(QStringLiteral("call sp_mov_transf_estoque(:pidmovimento, :pidusuario);"), chave);
        } else {
            QVariantHash p = chave;
            p.insert(QStringLiteral("patualizacancela"), 1);
            EXECUTAROTINA(QStringLiteral("call sp_mov_atualiza_item_estoque(:pidmovimento, :pidusuario, :patualizacancela);"), p);
        }
    }
    // The flags: the steps done (a purchase invoice) or the document's own plan (the others).
    QVariantHash p{{QStringLiteral("id"), id},
                   {QStringLiteral("usuario"), dm_global->PIDUSUARIO},
                   {QStringLiteral("encerrar"), etapas.encerrar ? 1 : 0},
                   {QStringLiteral("status"), etapas.status}};
    QString flags;
    // Flags add up over several calls. With finance done earlier and only stock asked now, fin and
    // est are both written as 1; writing just the current steps would erase the earlier one.
    if (etapas.somenteNovas) {
        flags = QStringLiteral("movgerarfinanceiro = :fin, movgerarestoque = :est, movencerrarnf = :enc, ");
        p.insert(QStringLiteral("fin"), (atual.financeiro || etapas.financeiro) ? 1 : 0);
        p.insert(QStringLiteral("est"), (atual.estoque || etapas.estoque) ? 1 : 0);
        p.insert(QStringLiteral("enc"), (atual.encerrado || etapas.encerrar) ? 1 : 0);
    } else if (etapas.encerrar && etapas.status == 6) {
        flags = QStringLiteral("movencerrarnf = 1, ");
    }
    // With :encerrar at 0 each if() writes the column back to itself, so a partial step leaves
    // status, date and approver as they were.
    EXECUTAROTINA(QStringLiteral("update movimento set %1"
                                 "idstatusmovimento = if(:encerrar = 1, :status, idstatusmovimento), "
                                 "dtaprovacao = if(:encerrar = 1, sysdate(), dtaprovacao), "
                                 "idusuarioaprovou = if(:encerrar = 1, :usuario, idusuarioaprovou) "
                                 "where idmovimento = :id").arg(flags),
                  p);
    tx.Commit();
    q_movimento->Refresh();
}

// Undoes what the locked header says was done: finance first, then stock, then status 2 with date
// and user. A document already at status 2 is refused, so nothing is reversed twice.
void TDmMovimentacaoBase::CANCELAR()
{
    const int id = ChaveAtual();
    if (id <= 0)
        return;
    const QVariantHash chave{{QStringLiteral("pidmovimento"), id},
                             {QStringLiteral("pidusuario"), dm_global ? dm_global->PIDUSUARIO : 0}};
    TTransactionScope tx(*dm_global->ZConnection1);
    const TCabecalhoTravado atual = Travar(qlivre, id);
    if (atual.status == 2)
        throw EDatabaseError(kAlterado);
    if (Tipo() == TTipo::Inventario) {
        // Unlike the other types, an inventory can be cancelled only while its status is still 0.
        if (atual.status != 0)
            throw EDatabaseError(kAlterado);
        QVariantHash p = chave;
        p.insert(QStringLiteral("paprovacancela"), 2);
        EXECUTAROTINA(QStringLiteral("call sp_atualiza_inventario(:pidmovimento, :pidusuario, :paprovacancela);"), p);
    } else {
        // Transfers skip the finance reversal even when the flag is set; their stock is still
        // reversed below.
        if (atual.financeiro && Tipo() != TTipo::Transferencia) {
            QVariantHash p = chave;
            p.insert(QStringLiteral("pgeracancela"), 2);
            EXECUTAROTINA(QStringLiteral("call sp_mov_geracontaspagar(:pidmovimento, :pidusuario, :pgeracancela);"), p);
        }
        if (atual.estoque) {
            QVariantHash p = chave;
            p.insert(QStringLiteral("patualizacancela"), 2);
            EXECUTAROTINA(QStringLiteral("call sp_mov_atualiza_item_estoque(:pidmovimento, :pidusuario, :patualizacancela);"), p);
        }
        EXECUTAROTINA(QStringLiteral("update movimento set idstatusmovimento = 2, dtcancelamento = sysdate(), "
                                     "idusuariocancelou = :usuario where idmovimento = :id"),
                      {{QStringLiteral("id"), id}, {QStringLiteral("usuario"), dm_global->PIDUSUARIO}});
    }
    tx.Commit();
    // Refreshed after the commit, so the screen shows the stamps the database wrote.
    q_movimento->Refresh();
}
