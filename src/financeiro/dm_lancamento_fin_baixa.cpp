// Writings of the payables and receivables window: a series of instalments, a settlement into
// the cash book, cancellation and the undoing of a settlement.
#include "financeiro/dm_lancamento_fin.h"

#include "core/dm_global.h"
#include "platform/connection.h"
#include "platform/dataset.h"
#include "platform/edatabaseerror.h"
#include "platform/field.h"
#include "platform/memtable.h"
#include "platform/query.h"
#include "platform/transactionscope.h"

namespace {

TField &F(TDataSet &ds, const char *campo) { return ds.FieldByName(QString::fromLatin1(campo)); }

// Zero or less means "not given" and leaves the field alone, so a default that NovaParcela put
// there survives; an idcentro_custo of 0 keeps the cost centre of the documento row.
void SeDefinido(TField &f, int valor)
{
    if (valor > 0)
        f.SetAsInteger(valor);
}

// With its key parameter NULL the query matches no row, which gives an open, empty dataset with
// the table's columns, ready for Append.
void AbrirVazia(TQuery *q)
{
    q->Close();
    q->Params().ClearValues();
    q->Open();
}

} // namespace

// The names must match the columns of fin_caixa, because EFETIVARBAIXA copies by name between the
// two. dcformapagto and dccontacaixa are not copied there.
void Tdm_lancamento_fin::DEFINIRLINHASPAGAMENTO(TMemTable &linhas)
{
    const struct { const char *nome; TFieldType tipo; int tamanho; } campos[] = {
        {"tipo_primitivo", TFieldType::ftInteger, 0}, {"idempresa", TFieldType::ftInteger, 0},
        {"idusuariocad", TFieldType::ftInteger, 0}, {"dtbaixa", TFieldType::ftDateTime, 0},
        {"idusuariobaixa", TFieldType::ftInteger, 0}, {"idfin_formapagto", TFieldType::ftInteger, 0},
        {"idfin_contacaixa", TFieldType::ftInteger, 0}, {"valor", TFieldType::ftBCD, 0},
        {"historico", TFieldType::ftString, 255}, {"numerodoc", TFieldType::ftString, 20},
        {"idcartaooperadora", TFieldType::ftInteger, 0}, {"idcartaobandeira", TFieldType::ftInteger, 0},
        {"cartaonsu", TFieldType::ftString, 50}, {"taxaadm", TFieldType::ftBCD, 0},
        {"CARTAOAUTORIZACAO", TFieldType::ftString, 50}, {"CARTAOTID", TFieldType::ftString, 50},
        {"cheque_numero", TFieldType::ftString, 50}, {"cheque_idbanco", TFieldType::ftInteger, 0},
        {"cheque_codigoagencia", TFieldType::ftString, 10}, {"cheque_digitoagencia", TFieldType::ftString, 2},
        {"cheque_contacorrente", TFieldType::ftString, 20}, {"cheque_digitocc", TFieldType::ftString, 2},
        {"cheque_predatado", TFieldType::ftInteger, 0}, {"cheque_nomeemitente", TFieldType::ftString, 150},
        {"cheque_tel", TFieldType::ftString, 20}, {"cheque_nominal", TFieldType::ftString, 150},
        {"cheque_praca", TFieldType::ftString, 100}, {"cheque_chequeimpresso", TFieldType::ftInteger, 0},
        {"compensado", TFieldType::ftInteger, 0}, {"dtcompensado", TFieldType::ftDateTime, 0},
        {"idusuariocompensado", TFieldType::ftInteger, 0}, {"estornado", TFieldType::ftInteger, 0},
        {"idfin_caixa2", TFieldType::ftInteger, 0}, {"dcformapagto", TFieldType::ftString, 150},
        {"dccontacaixa", TFieldType::ftString, 150},
    };
    // BCD fields get four decimals, the precision of the money type; for the others the count is
    // 0.
    for (const auto &c : campos)
        linhas.AddField(QString::fromLatin1(c.nome), c.tipo, c.tamanho, c.tipo == TFieldType::ftBCD ? 4 : 0);
}

int Tdm_lancamento_fin::GERARPARCELAS(const TSerie &serie)
{
    TQuery *q = q_fin_lancamento;
    if (!q->Active())
        q->Open();
    // Only the date part is used, so the time of day in serie.vencimento has no effect.
    QDate vencimento = serie.vencimento.date();
    // A count of zero or less still produces one instalment.
    const int n = qMax(1, serie.parcelas);
    for (int i = 1; i <= n; ++i) {
        // Append fires NovaParcela, so company, operation and defaults are already in the row when
        // the series' own values are laid over them.
        q->Append();
        F(*q, "iddocumento").SetAsInteger(20);
        SeDefinido(F(*q, "iddocumentofinanceiro"), serie.iddocumentofinanceiro);
        SeDefinido(F(*q, "idfin_contagerencial"), serie.idfin_contagerencial);
        SeDefinido(F(*q, "idcentro_custo"), serie.idcentro_custo);
        F(*q, "dtemissao").SetAsDateTime(serie.dtemissao);
        F(*q, "numerodoc").SetAsString(serie.numerodoc);
        SeDefinido(F(*q, "idpessoa"), serie.idpessoa);
        F(*q, "historico").SetAsString(serie.historico.toUpper());
        SeDefinido(F(*q, "idfin_formapagto"), serie.idfin_formapagto);
        F(*q, "numparcela").SetAsInteger(i);
        F(*q, "qtdeparcela").SetAsInteger(n);
        F(*q, "dtvencimento").SetAsDate(vencimento);
        // The amount goes whole into each instalment and is not divided: 3 instalments of 100 make
        // 300.
        F(*q, "valor").SetAsMoney(serie.valor);
        F(*q, "juros").SetAsMoney(serie.juros);
        F(*q, "multa").SetAsMoney(serie.multa);
        F(*q, "acrescimo").SetAsMoney(serie.acrescimo);
        F(*q, "desconto").SetAsMoney(serie.desconto);
        // There is no surrounding transaction here, so if the third Post fails, the first two
        // remain written.
        q->Post();
        // The step is in days, not months: from 10 January with an interval of 30 come 9 February
        // and, outside a leap year, 11 March. An interval of 0 gives all instalments the same due
        // date.
        vencimento = vencimento.addDays(serie.intervalo);
    }
    // The detailed filter with semdata = 1 passes over the dates, so instalments due far ahead are
    // listed too, along with earlier ones of the same holder and number.
    REABRIR({{QStringLiteral("filtro"), 1},
             {QStringLiteral("semdata"), 1},
             {QStringLiteral("idpessoa"), serie.idpessoa},
             {QStringLiteral("numerodoc"), serie.numerodoc}});
    q->First();
    return n;
}

void Tdm_lancamento_fin::EFETIVARBAIXA(TDataSet &linhas, const QList<TParcelaBaixa> &parcelas, const QDateTime &dtpagto,
                                       Currency diferenca)
{
    const bool pagar = POPERACAO == QLatin1String("CP");
    // A remainder is created only for a single instalment; with several, `diferenca` is ignored
    // because it could not be assigned to one of them.
    const bool parcial = parcelas.size() == 1 && diferenca > Currency();
    const int usuario = dm_global->PIDUSUARIO;
    try {
        // The scope lives inside the try, so on an exception it is destroyed before the handler
        // below closes the datasets.
        TTransactionScope tx(*dm_global->ZConnection1);
        // Starting from empty datasets keeps rows of an earlier settlement out of this one.
        AbrirVazia(q_fin_caixa);
        AbrirVazia(q_fin_lancamentocaixa);
        for (linhas.First(); !linhas.Eof(); linhas.Next()) {
            TQuery *c = q_fin_caixa;
            c->Append();
            for (const char *campo : {"idempresa", "idusuariocad", "dtbaixa", "idfin_formapagto", "idfin_contacaixa", "historico",
                                      "numerodoc", "cartaonsu", "cheque_numero", "cheque_codigoagencia", "cheque_digitoagencia",
                                      "cheque_contacorrente", "cheque_digitocc", "cheque_nomeemitente", "cheque_tel", "dtcompensado"})
                F(*c, campo).SetValue(F(linhas, campo).Value());
            // Stored as numbers: an empty one is 0.
            for (const char *campo : {"idcartaooperadora", "idcartaobandeira", "cheque_idbanco", "cheque_predatado", "compensado",
                                      "idusuariocompensado"})
                F(*c, campo).SetAsInteger(F(linhas, campo).AsInteger());
            F(*c, "taxaadm").SetAsMoney(F(linhas, "taxaadm").AsMoney());
            // The operation and the sign go together: a payable takes operation 2 and a negative
            // value, so a line of 150 is stored as -150; a receivable takes operation 1 and stays
            // positive.
            F(*c, "idfin_operacaocaixa").SetAsInteger(pagar ? 2 : 1);
            const Currency valor = F(linhas, "valor").AsMoney();
            F(*c, "valor").SetAsMoney(pagar ? -valor : valor);
            // Written as 0 rather than left empty, because the queries that follow cash rows test
            // estornado = 0, which a NULL would not pass.
            F(*c, "estornado").SetAsInteger(0);
            c->Post();
            // Every payment line is linked to every instalment, so 2 lines and 3 instalments give
            // 2 cash rows and 6 links. This must follow c->Post(), whose AfterPost puts the new
            // key in Tag.
            for (const TParcelaBaixa &p : parcelas) {
                q_fin_lancamentocaixa->Append();
                F(*q_fin_lancamentocaixa, "idfin_caixa").SetAsLargeInt(c->Tag());
                F(*q_fin_lancamentocaixa, "idfin_lancamento").SetAsLargeInt(p.idfin_lancamento);
                q_fin_lancamentocaixa->Post();
            }
        }
        for (const TParcelaBaixa &p : parcelas) {
            TQuery *u = upd_staus_lancamento;
            // The command is reused for each instalment; clearing it leaves pagtoparcial NULL
            // unless this settlement is partial.
            u->Params().ClearValues();
            u->ParamByName(QStringLiteral("dtpagto")).SetAsDateTime(dtpagto);
            // Passed as text with four decimals, so the amount does not go through floating point.
            u->ParamByName(QStringLiteral("valorpago")).SetAsDecimal(p.valorpago.ToString(4));
            u->ParamByName(QStringLiteral("idusuariopagto")).SetAsInteger(usuario);
            u->ParamByName(QStringLiteral("status")).SetAsInteger(1);
            if (parcial)
                u->ParamByName(QStringLiteral("pagtoparcial")).SetAsInteger(1);
            u->ParamByName(QStringLiteral("idfin_lancamento")).SetAsLargeInt(p.idfin_lancamento);
            // Status goes from 0 to 1, so a row that was still open always counts as changed; any
            // count but 1 means it was not open, and the exception also takes back the cash rows
            // written above.
            u->ExecSQL();
            // Another workstation may have settled or cancelled it since the list was read.
            if (u->RowsAffected() != 1)
                throw EDatabaseError(QStringLiteral("A parcela %1 não está mais em aberto.").arg(p.idfin_lancamento));
        }
        // Runs inside the same transaction, so the original is never paid without its remainder
        // being created. The statement sets status 0 and a null payment date itself, so the
        // settlement just written to the original does not carry over.
        if (parcial) {
            TQuery *d = q_dup_fin_lancamento_dif;
            d->ParamByName(QStringLiteral("idusuariocad")).SetAsInteger(usuario);
            d->ParamByName(QStringLiteral("valor")).SetAsDecimal(diferenca.ToString(4));
            d->ParamByName(QStringLiteral("idfin_lancamento")).SetAsLargeInt(parcelas.first().idfin_lancamento);
            d->ExecSQL();
        }
        tx.Commit();
    } catch (...) {
        // The rows these datasets hold were never stored.
        q_fin_caixa->Close();
        // Closing them makes the next settlement start afresh, and the rethrow lets the caller
        // know that nothing was stored.
        q_fin_lancamentocaixa->Close();
        throw;
    }
}

// Writes straight to the table, so the list goes on showing the old status until it is reopened.
void Tdm_lancamento_fin::CANCELARPARCELA(qint64 idfin_lancamento)
{
    TQuery *u = upd_staus_lancamento_can;
    u->Params().ClearValues();
    u->ParamByName(QStringLiteral("dtcancelamento")).SetAsDateTime(dm_global->DATAHORAATUAL());
    u->ParamByName(QStringLiteral("idusuariocancelou")).SetAsInteger(dm_global->PIDUSUARIO);
    u->ParamByName(QStringLiteral("status")).SetAsInteger(2);
    u->ParamByName(QStringLiteral("idfin_lancamento")).SetAsLargeInt(idfin_lancamento);
    u->ExecSQL();
    if (u->RowsAffected() != 1)
        throw EDatabaseError(QStringLiteral("A parcela %1 não está mais em aberto.").arg(idfin_lancamento));
}

void Tdm_lancamento_fin::DESFAZERBAIXA(qint64 idfin_lancamento)
{
    // The routine writes several rows: all of them or none.
    RunInTransaction(*dm_global->ZConnection1, [&] {
        // The user goes along with the instalment as a parameter; an exception from the routine
        // leaves RunInTransaction without a commit. As with cancelling, the open list does not
        // change by itself.
        sp_lanc_cancelabaixa->ParamByName(QStringLiteral("pidfin_lancamento")).SetAsLargeInt(idfin_lancamento);
        sp_lanc_cancelabaixa->ParamByName(QStringLiteral("pidusuario")).SetAsInteger(dm_global->PIDUSUARIO);
        sp_lanc_cancelabaixa->ExecSQL();
    });
}

bool Tdm_lancamento_fin::ABRIRASSOCIADAS(qint64 idfin_lancamento)
{
    // Closed first so that the reopening runs with the new key. The dataset stays open afterwards,
    // and ds_lanc_baixa_associadas can show the instalments found.
    q_lanc_baixa_associadas->Close();
    q_lanc_baixa_associadas->ParamByName(QStringLiteral("idfin_lancamento")).SetAsLargeInt(idfin_lancamento);
    q_lanc_baixa_associadas->Open();
    return !q_lanc_baixa_associadas->IsEmpty();
}
