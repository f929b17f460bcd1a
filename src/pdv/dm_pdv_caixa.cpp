// The cash-session steps: opening with its amounts, supply, withdrawal, substitute operator and
// closing with the counted amounts. Each step writes in one transaction.
#include "pdv/dm_pdv.h"

#include "core/dm_global.h"
#include "platform/connection.h"
#include "platform/transactionscope.h"
#include "platform/dataset.h"
#include "platform/edatabaseerror.h"
#include "platform/field.h"
#include "platform/query.h"

namespace {

// Reads one column of the terminal session row. A closed or empty query, or a column it doesn't
// have, gives an invalid QVariant, so the callers go on with no value instead of failing.
QVariant CampoTerminal(const char *nome)
{
    TQuery *t = dm_global->q_sessao_terminal;
    TField *f = t->Active() && !t->IsEmpty() ? t->FindField(QString::fromLatin1(nome)) : nullptr;
    return f ? f->Value() : QVariant();
}

} // namespace

// Writes one cash movement for session idcaixa and returns its key. It starts no transaction:
// abrirCaixa and lancarOperacaoCaixa both call it inside theirs, so the movement stands or falls
// with the rest of the step. The value is stored with the sign it arrives with; a withdrawal has
// already been negated by lancarOperacaoCaixa.
int Tdm_pdv::lancarFinCaixa(int idcaixa, int operacao, const QVariant &idformapagto, double valor, const QString &historico,
                            int idusuario)
{
    TQuery forma;
    forma.SetConnection(dm_global->ZConnection1);
    forma.SetSQL(QStringLiteral("SELECT idfin_contacaixa, nvl(compensar, 0) AS compensar FROM fin_formapagto WHERE idfin_formapagto = :id"));
    forma.ParamByName(QStringLiteral("id")).SetValue(idformapagto);
    forma.Open();
    // A payment method that is not found leaves the account without a value and compensar false;
    // the movement is still written.
    const QVariant conta = forma.IsEmpty() ? QVariant() : forma.FieldByName(QStringLiteral("idfin_contacaixa")).Value();
    const bool compensar = !forma.IsEmpty() && forma.FieldByName(QStringLiteral("compensar")).AsInteger() == 1;

    TQuery *q = q_pdv_caixa_operacao;
    q->Close();
    // Append needs an open dataset, so the query is opened first, with -1 in place of a real
    // session key.
    q->ParamByName(QStringLiteral("idfin_caixa")).SetAsInteger(-1);
    q->Open();
    q->Append();
    auto set = [q](const char *campo, const QVariant &v) { q->FieldByName(QString::fromLatin1(campo)).SetValue(v); };
    set("idpdv_caixa", idcaixa);
    set("idoperacaopdv", operacao);
    set("idfin_operacaocaixa", operacao == 2 ? 2 : 1);
    set("idcentro_custo", CampoTerminal("idcentro_custo"));
    set("idusuariocad", idusuario);
    set("idfin_formapagto", idformapagto);
    set("idfin_contacaixa", conta);
    q->FieldByName(QStringLiteral("valor")).SetAsFloat(valor);
    set("historico", historico.left(255));
    // Only a payment method with compensar = 1 gets its movement marked as cleared at once, by the
    // same user and with the current time. For the others these three columns are left untouched.
    if (compensar) {
        set("compensado", 1);
        q->FieldByName(QStringLiteral("dtcompensado")).SetAsDateTime(dm_global->DATAHORAATUAL());
        set("idusuariocompensado", idusuario);
    }
    set("idfin_contagerencial", CampoTerminal("idfin_contagerencial"));
    q->Post();
    return int(q->Tag());
}

// Opens the terminal's session and returns its key. Locking, checking, the session row and one
// movement per row of valores share one transaction, so a failure on the last amount also undoes
// the session.
int Tdm_pdv::abrirCaixa(int idoperador, int idautorizador, TDataSet &valores, const QString &historico)
{
    ABRIRCAIXAATUAL();
    int chave = 0;
    try {
        RunInTransaction(*dm_global->ZConnection1, [&] {
            // Two computers of one terminal may confirm at the same moment: the terminal's row is
            // locked first, so the second one finds the session the first one wrote.
            TQuery trava;
            trava.SetConnection(dm_global->ZConnection1);
            trava.SetSQL(QStringLiteral("SELECT idpdv_terminal FROM pdv_terminal WHERE idpdv_terminal = :t FOR UPDATE"));
            trava.ParamByName(QStringLiteral("t")).SetAsInteger(dm_global->PIDPDV_TERMINAL);
            trava.Open();
            trava.Close();
            // A locking read sees the latest committed rows, not the transaction's snapshot. The
            // computer that waited for the terminal's row therefore counts the session that was
            // committed meanwhile, and stops before inserting anything.
            trava.SetSQL(QStringLiteral("SELECT COUNT(*) AS abertos FROM pdv_caixa WHERE idpdv_terminal = :t "
                                        "AND dtabertura IS NOT NULL AND dtencerramento IS NULL FOR UPDATE"));
            trava.ParamByName(QStringLiteral("t")).SetAsInteger(dm_global->PIDPDV_TERMINAL);
            trava.Open();
            if (trava.FieldByName(QStringLiteral("abertos")).AsInteger() > 0)
                throw EDatabaseError(QStringLiteral("Este terminal já possui um caixa aberto."));
            q_pdv_caixa->Insert();
            q_pdv_caixa->FieldByName(QStringLiteral("idpdv_terminal")).SetAsInteger(dm_global->PIDPDV_TERMINAL);
            q_pdv_caixa->FieldByName(QStringLiteral("idusuario_operador")).SetAsInteger(idoperador);
            q_pdv_caixa->FieldByName(QStringLiteral("idusuario_abertura")).SetAsInteger(idautorizador);
            q_pdv_caixa->Post();
            // The session is posted before the amounts because every movement needs its key, which
            // is read from Tag after the Post.
            chave = int(q_pdv_caixa->Tag());
            // Starts from the first row wherever the caller left the cursor. Rows with a zero
            // amount are written too, and an empty dataset opens the session with no movements.
            valores.First();
            while (!valores.Eof()) {
                lancarFinCaixa(chave, 0, valores.FieldByName(QStringLiteral("idfin_formapagto")).Value(),
                               valores.FieldByName(QStringLiteral("valor")).AsFloat(), historico, idautorizador);
                valores.Next();
            }
        });
    } catch (...) {
        // After a rollback the row in memory may describe a session the database doesn't hold, so
        // the dataset is closed before the error goes on to the caller.
        q_pdv_caixa->Close();
        throw;
    }
    ABRIRCAIXAATUAL();
    return chave;
}

// Ends the open session with time, user and note, and stores the counted amounts with it. Without
// an open session it throws before changing anything.
void Tdm_pdv::encerrarCaixa(int idusuario, const QString &historico)
{
    ABRIRCAIXAATUAL();
    if (q_pdv_caixa->IsEmpty())
        throw EDatabaseError(QStringLiteral("O caixa não está aberto!"));
    try {
        RunInTransaction(*dm_global->ZConnection1, [&] {
            q_pdv_caixa->Edit();
            q_pdv_caixa->FieldByName(QStringLiteral("dtencerramento")).SetAsDateTime(dm_global->DATAHORAATUAL());
            q_pdv_caixa->FieldByName(QStringLiteral("idusuario_encerramento")).SetAsInteger(idusuario);
            q_pdv_caixa->FieldByName(QStringLiteral("observacao_encerra")).SetAsString(historico);
            q_pdv_caixa->Post();
            // The counted amounts wait in memory as pending updates. Applying them inside this
            // transaction keeps a session from being closed without them; a dataset that is closed
            // or unchanged is skipped.
            if (q_pdv_caixa_apurado->Active() && q_pdv_caixa_apurado->UpdatesPending())
                q_pdv_caixa_apurado->ApplyUpdates();
        });
    } catch (...) {
        q_pdv_caixa->Close();
        throw;
    }
}

// Records a supply or a withdrawal in the open session and returns the movement's key. Callers
// pass a positive value for both kinds.
int Tdm_pdv::lancarOperacaoCaixa(int operacao, const QVariant &idformapagto, double valor, const QString &texto, int idusuario)
{
    ABRIRCAIXAATUAL();
    if (q_pdv_caixa->IsEmpty())
        throw EDatabaseError(QStringLiteral("Necessário abrir o caixa!"));
    const int idcaixa = q_pdv_caixa->FieldByName(QStringLiteral("idpdv_caixa")).AsInteger();
    // An empty text is replaced by the kind of operation. For a terminal described as LOJA,
    // operation 2 without text gives "LOJA: SAQUE" and operation 1 gives "LOJA: SUPRIMENTO".
    const QString historico = CampoTerminal("dcterminal").toString() + QStringLiteral(": ")
                              + (texto.isEmpty() ? (operacao == 1 ? QStringLiteral("SUPRIMENTO") : QStringLiteral("SAQUE")) : texto);
    int chave = 0;
    // The sign is decided here: 50 with operation 2 is stored as -50, with operation 1 as 50.
    RunInTransaction(*dm_global->ZConnection1, [&] { chave = lancarFinCaixa(idcaixa, operacao, idformapagto, operacao == 2 ? -valor : valor, historico, idusuario); });
    return chave;
}

// Records the substitute in a column of its own, so the operator written by abrirCaixa stays on
// the session row.
void Tdm_pdv::substituirOperadorCaixa(int idusuario)
{
    ABRIRCAIXAATUAL();
    if (q_pdv_caixa->IsEmpty())
        throw EDatabaseError(QStringLiteral("O caixa não está aberto!"));
    q_pdv_caixa->Edit();
    q_pdv_caixa->FieldByName(QStringLiteral("idusuario_operador_sub")).SetAsInteger(idusuario);
    q_pdv_caixa->Post();
    // Both datasets are read again only after the Post, so that they are filled from a database
    // that already holds the substitute.
    q_pdv_caixa->Refresh();
    dm_global->q_sessao_usuario->Refresh();
}
