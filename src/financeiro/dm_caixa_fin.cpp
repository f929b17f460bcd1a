/*
 * Holds the queries and rules behind the cash-entry window: the searchable list of fin_caixa rows,
 * its totals, the lookup lists, and the compensation and reversal commands. A search goes through
 * REABRIR, which resets the parameters and opens q_fin_caixa; its handlers then supply the company
 * and recompute mem_total. Edits are written by upd_fin_caixa, whose statements are generated from
 * one column list and match a row only as it was read. PREPARARGRAVACAO has to run before the
 * post, while the row is still being edited, because it fixes the sign of the amount and clears
 * fields that do not apply. All of it shares the connection, user and company held by dm_global.
 */
#include "financeiro/dm_caixa_fin.h"
#include "financeiro/fincomum.h"

#include "core/dm_global.h"
#include "core/dm_reports.h"
#include "platform/dataset.h"
#include "platform/datasource.h"
#include "platform/edatabaseerror.h"
#include "platform/field.h"
#include "platform/memtable.h"
#include "platform/query.h"
#include "platform/transactionscope.h"
#include "platform/updatesql.h"

#include <QStringList>

using fincomum::Fonte;

namespace {

// Columns this window writes, in the order of the table; the reversal mark, its date and user
// are written by the reversal routine only.
const char *const kColunas[] = {
    "idempresa", "idfin_operacaocaixa", "idcentro_custo", "idusuariocad", "dtbaixa", "idfin_formapagto",
    "idfin_contacaixa", "valor", "historico", "numerodoc", "idcartaooperadora", "idcartaobandeira", "taxaadm",
    "cartaonsu", "CARTAOAUTORIZACAO", "CARTAOTID", "cheque_numero", "cheque_idbanco", "cheque_codigoagencia",
    "cheque_digitoagencia", "cheque_contacorrente", "cheque_digitocc", "cheque_nominal", "cheque_praca",
    "cheque_predatado", "cheque_nomeemitente", "cheque_chequeimpresso", "cheque_tel", "compensado", "dtcompensado",
    "idusuariocompensado", "idfin_caixa2", "idempresa2", "idfin_contagerencial", "idempresatransf",
    "idfin_contacaixatransf"};
// These columns are compared but not written: a row reversed after it was read no longer matches,
// so an edit cannot overwrite it.
const char *const kEstorno[] = {"estornado", "dtestorno", "idusuarioestorno"};

// The transfer-in mirror of a transfer-out row just inserted, in the destination company and
// account, dated now; compensated when the transfer is. Part of the row's own insert, so that
// the transfer is written with its mirror or not at all.
const char *const kEspelho = R"SQL(
INSERT INTO fin_caixa (idempresa, idfin_operacaocaixa, idcentro_custo, idfin_contagerencial, idfin_formapagto, historico,
    numerodoc, idusuariocad, dtbaixa, idfin_contacaixa, valor, idfin_caixa2, idempresa2, compensado, dtcompensado,
    idusuariocompensado)
SELECT c.idempresatransf, 7, c.idcentro_custo, c.idfin_contagerencial, c.idfin_formapagto, c.historico,
       c.numerodoc, c.idusuariocad, sysdate(), c.idfin_contacaixatransf, ABS(c.valor), c.idfin_caixa, c.idempresa,
       CASE WHEN c.compensado = 1 THEN 1 ELSE 0 END, CASE WHEN c.compensado = 1 THEN sysdate() END,
       CASE WHEN c.compensado = 1 THEN c.idusuariocad END
  FROM fin_caixa c
 WHERE c.idfin_caixa = LAST_INSERT_ID() AND c.idfin_operacaocaixa = 8 AND c.idfin_contacaixatransf IS NOT NULL)SQL";

// Formats by length, for values stored as bare digits: 12345678000195 becomes 12.345.678/0001-95,
// and 12345678901 becomes 123.456.789-01.
const char *const kCpfCnpj = R"SQL(
       CASE WHEN LENGTH(e.cpfcnpj) > 11
            THEN CONCAT(SUBSTR(e.cpfcnpj, 1, 2), '.', SUBSTR(e.cpfcnpj, 3, 3), '.', SUBSTR(e.cpfcnpj, 6, 3), '/',
                        SUBSTR(e.cpfcnpj, 9, 4), '-', SUBSTR(e.cpfcnpj, 13))
            ELSE CONCAT(SUBSTR(e.cpfcnpj, 1, 3), '.', SUBSTR(e.cpfcnpj, 4, 3), '.', SUBSTR(e.cpfcnpj, 7, 3), '-',
                        SUBSTR(e.cpfcnpj, 10)) END)SQL";

// A row is found by its key, its company and the old value of every column it carries: a row
// changed by anyone since it was read is not overwritten.
QString OndeComoLido()
{
    // The <=> operator treats two nulls as equal. With a plain = any column that was null when
    // read would make the whole condition fail, and the row could not be saved or deleted.
    QStringList onde{QStringLiteral("idfin_caixa = :OLD_idfin_caixa")};
    for (const char *c : kColunas)
        onde << QStringLiteral("%1 <=> :OLD_%1").arg(QLatin1String(c));
    for (const char *c : kEstorno)
        onde << QStringLiteral("%1 <=> :OLD_%1").arg(QLatin1String(c));
    return onde.join(QStringLiteral(" AND "));
}

// The query is returned unopened, so callers can still attach handlers and set parameters.
TQuery *Consulta(QObject *dono, const char *nome, const QString &sql)
{
    auto *q = new TQuery(dono);
    q->setObjectName(QString::fromLatin1(nome));
    q->SetConnection(dm_global->ZConnection1);
    q->SetSQL(sql);
    return q;
}

void Reabrir(TQuery *q, const QString &parametro, const QVariant &valor)
{
    q->Close();
    q->ParamByName(parametro).SetValue(valor);
    q->Open();
}

} // namespace

// No database query is opened here; the only dataset opened is the in-memory mem_total.
Tdm_caixa_fin::Tdm_caixa_fin(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("dm_caixa_fin"));
    CriarLista();
    CriarListas();
}

Tdm_caixa_fin::~Tdm_caixa_fin() = default;

// Sets up the main list, its generated write statements, its event handlers, the totals table and
// the command queries.
void Tdm_caixa_fin::CriarLista()
{
    // A row matching :id is returned whatever its company or the other filters. Otherwise :filtro
    // picks the mode: 0 or null searches the history text and the start of the document number, 1
    // applies the detailed filters. There a null parameter means no restriction, except for the
    // dates, where one of the two ranges must match or :semdata must be 1. A :valorini without
    // :valorfim matches nothing, as BETWEEN with a null is not true. The inner joins also drop a
    // row whose account, operation, payment form or company is absent.
    q_fin_caixa = Consulta(this, "q_fin_caixa", QStringLiteral(R"SQL(
SELECT c.*, ca.descricao AS dccontacaixa, o.descricao AS dcoperacao, fp.descricao AS dcformapagto,
       op.descricao AS dcoperadora, b.descricao AS dcbandeira,
       uc.nomered AS usuariocad, ucp.nomered AS usuariocomp, ue.nomered AS usuarioestorno,
       e.nomefantasia AS emp_nome, %1 AS emp_cpfcnpj
  FROM fin_caixa c
  JOIN fin_contacaixa ca ON ca.idfin_contacaixa = c.idfin_contacaixa
  JOIN fin_operacaocaixa o ON o.idfin_operacaocaixa = c.idfin_operacaocaixa
  JOIN fin_formapagto fp ON fp.idfin_formapagto = c.idfin_formapagto
  JOIN empresa e ON e.idempresa = c.idempresa
  LEFT JOIN cartaooperadora op ON op.idcartaooperadora = c.idcartaooperadora
  LEFT JOIN cartaobandeira b ON b.idcartaobandeira = c.idcartaobandeira
  LEFT JOIN usuario uc ON uc.idusuario = c.idusuariocad
  LEFT JOIN usuario ucp ON ucp.idusuario = c.idusuariocompensado
  LEFT JOIN usuario ue ON ue.idusuario = c.idusuarioestorno
 WHERE c.idfin_caixa = :id
    OR (c.idempresa = :idempresa
        AND ((nvl(:filtro, 0) = 0
              AND (INSTR(c.historico, :pesquisa) > 0 OR LEFT(c.numerodoc, CHAR_LENGTH(:pesquisa)) = :pesquisa))
          OR (:filtro = 1
              AND (DATE(c.dtcadastro) BETWEEN DATE(:dtcadastroini) AND DATE(:dtcadastrofim)
                   OR DATE(c.dtbaixa) BETWEEN DATE(:dtbaixaini) AND DATE(:dtbaixafim)
                   OR :semdata = 1)
              AND (:idfin_contacaixa IS NULL OR c.idfin_contacaixa = :idfin_contacaixa)
              AND (:idfin_formapagto IS NULL OR c.idfin_formapagto = :idfin_formapagto)
              AND (:idcartaooperadora IS NULL OR c.idcartaooperadora = :idcartaooperadora)
              AND (:idcartaobandeira IS NULL OR c.idcartaobandeira = :idcartaobandeira)
              AND (:compensado IS NULL OR nvl(c.compensado, 0) = :compensado)
              AND (:numerodoc IS NULL OR c.numerodoc = :numerodoc)
              AND (:cartaonsu IS NULL OR c.cartaonsu = :cartaonsu)
              AND (:cheque_numero IS NULL OR c.cheque_numero = :cheque_numero)
              AND (:idusuariocad IS NULL OR c.idusuariocad = :idusuariocad)
              AND (:cheque_nomeemitente IS NULL
                   OR LEFT(c.cheque_nomeemitente, CHAR_LENGTH(:cheque_nomeemitente)) = :cheque_nomeemitente)
              AND (:valorini IS NULL OR c.valor BETWEEN :valorini AND :valorfim)
              AND (:estornado IS NULL
                   OR (:estornado = 1 AND c.estornado = 1 AND c.idfin_operacaocaixa IN (3, 4))
                   OR (:estornado = 0 AND c.estornado = 0 AND c.idfin_operacaocaixa NOT IN (3, 4))))))
 ORDER BY c.dtbaixa DESC, c.idfin_caixa DESC)SQL").arg(QString::fromLatin1(kCpfCnpj)));
    q_fin_caixa->SetKeyFields(QStringLiteral("idfin_caixa"));

    // The three lists grow in step from kColunas, so names and values stay aligned: valor yields
    // "valor", ":valor" and "valor = :valor". A column added to kColunas enters the insert, the
    // update and the old-value check together.
    QStringList colunas, valores, sets;
    for (const char *c : kColunas) {
        const QString n = QString::fromLatin1(c);
        colunas << n;
        valores << QLatin1Char(':') + n;
        sets << n + QStringLiteral(" = :") + n;
    }
    upd_fin_caixa = new TUpdateSQL(this);
    upd_fin_caixa->setObjectName(QStringLiteral("upd_fin_caixa"));
    // The mirror has to follow the insert directly, on the same connection, because it finds the
    // new row through LAST_INSERT_ID(). A transfer of -150.00 from company 1 to company 2 adds a
    // row of 150.00 with operation 7 in company 2, pointing back to the original. For other
    // operations the SELECT returns no row and nothing is added.
    upd_fin_caixa->SetInsertSQL(QStringLiteral("INSERT INTO fin_caixa (%1) VALUES (%2);\n%3")
                                    .arg(colunas.join(QStringLiteral(", ")), valores.join(QStringLiteral(", ")),
                                         QString::fromLatin1(kEspelho)));
    upd_fin_caixa->SetModifySQL(QStringLiteral("UPDATE fin_caixa SET %1 WHERE %2").arg(sets.join(QStringLiteral(", ")), OndeComoLido()));
    upd_fin_caixa->SetDeleteSQL(QStringLiteral("DELETE FROM fin_caixa WHERE %1").arg(OndeComoLido()));
    q_fin_caixa->SetUpdateObject(upd_fin_caixa);

    // REABRIR clears every parameter, so the company is filled in at the moment of opening. A
    // company passed by the caller is overwritten here.
    q_fin_caixa->BeforeOpen = [this](TDataSet &) {
        q_fin_caixa->ParamByName(QStringLiteral("idempresa")).SetAsInteger(dm_global->PIDEMPRESA);
    };
    q_fin_caixa->AfterOpen = [this](TDataSet &ds) {
        for (const char *m : {"valor", "taxaadm"})
            ds.FieldByName(QString::fromLatin1(m)).SetDisplayFormat(QStringLiteral("#,##0.00"));
        ds.FieldByName(QStringLiteral("dtbaixa")).SetDisplayFormat(QStringLiteral("dd/mm/yyyy"));
        CALCTOTAISLANC();
    };
    // These handlers refresh the totals on open and on delete; posting a row does not recompute
    // them.
    q_fin_caixa->AfterDelete = [this](TDataSet &) { CALCTOTAISLANC(); };
    q_fin_caixa->OnNewRecord = [this](TDataSet &ds) { NovaLinha(ds); };
    q_fin_caixa->BeforePost = [this](TDataSet &ds) { ConferirAntesDeGravar(ds); };
    // The dataset's tag receives the key after a post: the key field when it is positive,
    // otherwise what GETSEQUENCE returns.
    q_fin_caixa->AfterPost = [](TDataSet &ds) {
        const qint64 id = ds.FieldByName(QStringLiteral("idfin_caixa")).AsLargeInt();
        ds.SetTag(id > 0 ? id : dm_global->GETSEQUENCE());
    };

    // This table holds a single row of totals. It is opened now because CALCTOTAISLANC appends to
    // it or edits it without opening it.
    mem_total = new TMemTable(this);
    mem_total->setObjectName(QStringLiteral("mem_total"));
    for (const char *c : {"tot_entrada", "tot_saida", "tot_final"})
        mem_total->AddField(QString::fromLatin1(c), TFieldType::ftBCD, 0, 4);
    mem_total->AddField(QStringLiteral("qtd_parc"), TFieldType::ftInteger);
    mem_total->Open();
    ds_total = Fonte(this, "ds_total", mem_total);

    // Reversed rows and operations 3 and 4 are excluded in the statement itself, so a call for one
    // of them changes nothing and raises no error from the condition.
    upd_compensa_caixa = Consulta(this, "upd_compensa_caixa", QStringLiteral(
        "UPDATE fin_caixa SET compensado = :compensado, dtcompensado = :dtcompensado, idusuariocompensado = :idusuariocompensado "
        "WHERE idfin_caixa = :idfin_caixa AND estornado = 0 AND idfin_operacaocaixa NOT IN (3, 4)"));
    sp_caixa_estorno = Consulta(this, "sp_caixa_estorno", QStringLiteral("call sp_caixa_estorno(:pidfin_caixa, :pidusuario);"));
    q_documento = Consulta(this, "q_documento", QStringLiteral("select * from documento d where iddocumento = :iddocumento"));
    q_documento->SetReadOnly(true);
}

// Each list offers the current choices plus the one record named by its own parameter. That extra
// record lets an old entry still show, for example, an account that has since been deactivated.
void Tdm_caixa_fin::CriarListas()
{
    // New entries may use operations 5, 6 and 8; any other appears only when the row being shown
    // already has it.
    q_lista_fin_operacaocaixa = Consulta(this, "q_lista_fin_operacaocaixa", QStringLiteral(
        "SELECT idfin_operacaocaixa, descricao, sinal FROM fin_operacaocaixa "
        "WHERE idfin_operacaocaixa IN (5, 6, 8) OR idfin_operacaocaixa = :idfin_operacaocaixa ORDER BY idfin_operacaocaixa"));
    q_lista_fin_contacaixa = Consulta(this, "q_lista_fin_contacaixa", QStringLiteral(
        "SELECT idfin_contacaixa, descricao FROM fin_contacaixa "
        "WHERE (ativo = 1 AND nvl(idempresa, 0) IN (0, :idempresa)) OR idfin_contacaixa = :idfin_contacaixa ORDER BY descricao"));
    q_lista_fin_formapagto = Consulta(this, "q_lista_fin_formapagto", QStringLiteral(
        "SELECT idfin_formapagto, descricao, tipo_primitivo, idfin_contacaixa, compensar FROM fin_formapagto "
        "WHERE (ativo = 1 AND nvl(idempresa, 0) IN (0, :idempresa)) OR idfin_formapagto = :idfin_formapagto ORDER BY descricao"));
    q_lista_contagerencial = Consulta(this, "q_lista_contagerencial", QStringLiteral(
        "SELECT idfin_contagerencial, descricao FROM fin_contagerencial "
        "WHERE (ativo = 1 AND sinteticoanalitico = 2) OR idfin_contagerencial = :idfin_contagerencial ORDER BY descricao"));
    q_ccusto = Consulta(this, "q_ccusto", QStringLiteral(
        "SELECT idcentro_custo, descricao FROM centro_custo "
        "WHERE (ativo = 1 AND sinteticoanalitico = 2 AND nvl(idempresa, 0) IN (0, :idempresa)) OR idcentro_custo = :idcentro_custo "
        "ORDER BY descricao"));
    q_empresa = Consulta(this, "q_empresa", QStringLiteral(
        "SELECT idempresa, nomefantasia FROM empresa WHERE ativo = 1 OR idempresa = :idempresatransf ORDER BY nomefantasia"));
    // Requires the account to belong to the destination company itself. The account list above
    // also takes accounts without a company, through nvl(idempresa, 0) IN (0, :idempresa).
    q_lista_fin_contacaixa2 = Consulta(this, "q_lista_fin_contacaixa2", QStringLiteral(
        "SELECT idfin_contacaixa, descricao FROM fin_contacaixa "
        "WHERE (ativo = 1 AND idempresa = :idempresadestino) OR idfin_contacaixa = :idfin_contacaixatransf ORDER BY descricao"));
    for (TQuery *q : {q_lista_fin_operacaocaixa, q_lista_fin_contacaixa, q_lista_fin_formapagto, q_lista_contagerencial, q_ccusto,
                      q_empresa, q_lista_fin_contacaixa2}) {
        q->SetReadOnly(true);
        // FindParam is used because some of these queries have no idempresa parameter. The pointer
        // is captured by value, since the loop variable is gone by the time the handler runs.
        q->BeforeOpen = [q](TDataSet &) {
            if (TParam *p = q->Params().FindParam(QStringLiteral("idempresa")))
                p->SetAsInteger(dm_global->PIDEMPRESA);
        };
    }
    ds_lista_fin_operacaocaixa = Fonte(this, "ds_lista_fin_operacaocaixa", q_lista_fin_operacaocaixa);
    ds_lista_fin_contacaixa = Fonte(this, "ds_lista_fin_contacaixa", q_lista_fin_contacaixa);
    ds_lista_fin_formapagto = Fonte(this, "ds_lista_fin_formapagto", q_lista_fin_formapagto);
    ds_lista_contagerencial = Fonte(this, "ds_lista_contagerencial", q_lista_contagerencial);
    ds_ccusto = Fonte(this, "ds_ccusto", q_ccusto);
    ds_empresa = Fonte(this, "ds_empresa", q_empresa);
    ds_lista_fin_contacaixa2 = Fonte(this, "ds_lista_fin_contacaixa2", q_lista_fin_contacaixa2);
}

// With proprios true, the values of the current row are included in the lists even if inactive;
// with false, only the generally available records are. Call it again when the current row
// changes, as the lists do not follow it by themselves.
void Tdm_caixa_fin::ABRIRLISTAS(bool proprios)
{
    const TDataSet *ds = q_fin_caixa;
    auto proprio = [&](const char *campo) {
        // The state is tested before any field is read, so a closed or empty list gives an empty
        // value instead of a field access.
        return proprios && ds->Active() && !ds->IsEmpty() ? ds->FieldByName(QString::fromLatin1(campo)).Value() : QVariant();
    };
    Reabrir(q_lista_fin_operacaocaixa, QStringLiteral("idfin_operacaocaixa"), proprio("idfin_operacaocaixa"));
    Reabrir(q_lista_fin_contacaixa, QStringLiteral("idfin_contacaixa"), proprio("idfin_contacaixa"));
    Reabrir(q_lista_fin_formapagto, QStringLiteral("idfin_formapagto"), proprio("idfin_formapagto"));
    Reabrir(q_lista_contagerencial, QStringLiteral("idfin_contagerencial"), proprio("idfin_contagerencial"));
    Reabrir(q_ccusto, QStringLiteral("idcentro_custo"), proprio("idcentro_custo"));
    Reabrir(q_empresa, QStringLiteral("idempresatransf"), proprio("idempresatransf"));
    ABRIRCONTASDESTINO(proprio("idempresatransf"), proprio("idfin_contacaixatransf"));
}

// Reopens the destination accounts for a given company, apart from the other lists, so that it can
// be repeated when the user picks another company. With a null company the equality matches
// nothing, and only the account named by idconta can appear.
void Tdm_caixa_fin::ABRIRCONTASDESTINO(const QVariant &idempresa, const QVariant &idconta)
{
    q_lista_fin_contacaixa2->Close();
    q_lista_fin_contacaixa2->ParamByName(QStringLiteral("idempresadestino")).SetValue(idempresa);
    q_lista_fin_contacaixa2->ParamByName(QStringLiteral("idfin_contacaixatransf")).SetValue(idconta);
    q_lista_fin_contacaixa2->Open();
}

void Tdm_caixa_fin::NovaLinha(TDataSet &ds)
{
    // Document 20 supplies the default cost centre and managerial account. It is reread for every
    // new row, so a change to those defaults applies at once; if it does not exist, both fields
    // are left unset.
    q_documento->Close();
    q_documento->ParamByName(QStringLiteral("iddocumento")).SetAsInteger(20);
    q_documento->Open();
    ds.FieldByName(QStringLiteral("dtbaixa")).SetAsDateTime(dm_global->DATAHORAATUAL());
    ds.FieldByName(QStringLiteral("idusuariocad")).SetAsInteger(dm_global->PIDUSUARIO);
    ds.FieldByName(QStringLiteral("idempresa")).SetAsInteger(dm_global->PIDEMPRESA);
    if (!q_documento->IsEmpty()) {
        ds.FieldByName(QStringLiteral("idcentro_custo")).SetValue(q_documento->FieldByName(QStringLiteral("idcentro_custo")).Value());
        ds.FieldByName(QStringLiteral("idfin_contagerencial"))
            .SetValue(q_documento->FieldByName(QStringLiteral("idfin_contagerencial")).Value());
    }
}

// Returns -1 or 1, never 0: a stored sign of 0 or an unknown operation counts as 1. It runs on the
// shared q_livre, so whatever the caller had open there is lost.
int Tdm_caixa_fin::SINAL(int idfin_operacaocaixa)
{
    TQuery *q = dm_global->q_livre;
    q->Close();
    q->SetSQL(QStringLiteral("SELECT sinal FROM fin_operacaocaixa WHERE idfin_operacaocaixa = :id"));
    q->ParamByName(QStringLiteral("id")).SetAsInteger(idfin_operacaocaixa);
    q->Open();
    const int sinal = q->IsEmpty() ? 1 : q->FieldByName(QStringLiteral("sinal")).AsInteger();
    q->Close();
    return sinal < 0 ? -1 : 1;
}

// Call it with q_fin_caixa in insert or edit state, after the operation and amount are entered and
// before Post. Nothing in this class's handlers calls it.
void Tdm_caixa_fin::PREPARARGRAVACAO()
{
    TDataSet *ds = q_fin_caixa;
    const int operacao = ds->FieldByName(QStringLiteral("idfin_operacaocaixa")).AsInteger();
    // The typed sign is discarded and the operation decides: for an outgoing operation both 150
    // and -150 are stored as -150, for an incoming one both become 150. CALCTOTAISLANC relies on
    // this to tell entries from exits.
    Currency valor = ds->FieldByName(QStringLiteral("valor")).AsMoney();
    if (valor < Currency())
        valor = -valor;
    ds->FieldByName(QStringLiteral("valor")).SetAsMoney(SINAL(operacao) < 0 ? -valor : valor);
    // A destination chosen while the operation was 8 must not remain once the user switches to
    // another operation.
    if (operacao != 8) {
        ds->FieldByName(QStringLiteral("idempresatransf")).Clear();
        ds->FieldByName(QStringLiteral("idfin_contacaixatransf")).Clear();
    }
    // Ticked "Compensar" on a new row: compensated now, by whoever enters it.
    if (ds->State() == TDataSetState::dsInsert && ds->FieldByName(QStringLiteral("compensado")).AsInteger() == 1
        && ds->FieldByName(QStringLiteral("dtcompensado")).IsNull()) {
        // An edit does not get here, nor does a row whose date is already filled; stored rows get
        // their date and user through COMPENSAR.
        ds->FieldByName(QStringLiteral("dtcompensado")).SetAsDateTime(dm_global->DATAHORAATUAL());
        ds->FieldByName(QStringLiteral("idusuariocompensado")).SetAsInteger(dm_global->PIDUSUARIO);
    }
}

// A changed row is written only as it was read; say so instead of silently writing nothing.
void Tdm_caixa_fin::ConferirAntesDeGravar(TDataSet &ds)
{
    // An inserted row has no earlier state to compare with.
    if (ds.State() != TDataSetState::dsEdit)
        return;
    // Counts with the same condition the UPDATE uses, so zero here means the UPDATE would match
    // nothing. The exception then stops the post. A change that arrives between this count and the
    // UPDATE is still not overwritten, because the UPDATE repeats the condition.
    TQuery q;
    q.SetConnection(dm_global->ZConnection1);
    q.SetSQL(QStringLiteral("SELECT COUNT(*) AS n FROM fin_caixa WHERE ") + OndeComoLido());
    q.ParamByName(QStringLiteral("OLD_idfin_caixa")).SetValue(ds.FieldByName(QStringLiteral("idfin_caixa")).OldValue());
    // Old values are bound, not current ones; otherwise the user's own edits would look like a
    // change made by someone else.
    for (const char *c : kColunas)
        q.ParamByName(QStringLiteral("OLD_") + QLatin1String(c)).SetValue(ds.FieldByName(QString::fromLatin1(c)).OldValue());
    for (const char *c : kEstorno)
        q.ParamByName(QStringLiteral("OLD_") + QLatin1String(c)).SetValue(ds.FieldByName(QString::fromLatin1(c)).OldValue());
    q.Open();
    if (q.FieldByName(QStringLiteral("n")).AsInteger() == 0)
        throw EDatabaseError(QStringLiteral("Este lançamento foi alterado por outro usuário. Pesquise novamente antes de alterá-lo."));
}

// Tells whether a row may still be changed: it must not be reversed, nor have operation 3 or 4,
// which the list's filter treats as reversal entries. upd_compensa_caixa applies the same rule in
// SQL, so keep the two in step.
bool Tdm_caixa_fin::ALTERAVEL(const TDataSet &ds)
{
    if (!ds.Active() || ds.IsEmpty())
        return false;
    const int operacao = ds.FieldByName(QStringLiteral("idfin_operacaocaixa")).AsInteger();
    return ds.FieldByName(QStringLiteral("estornado")).AsInteger() == 0 && operacao != 3 && operacao != 4;
}

void Tdm_caixa_fin::CALCTOTAISLANC()
{
    TQuery *q = q_fin_caixa;
    Currency entrada, saida;
    int qtd = 0;
    if (q->Active()) {
        // The scan moves the cursor of the list the user is looking at, so its position is saved
        // and bound controls are kept from following it.
        const TBookmark pos = q->GetBookmark();
        q->DisableControls();
        for (q->First(); !q->Eof(); q->Next()) {
            ++qtd;
            const Currency v = q->FieldByName(QStringLiteral("valor")).AsMoney();
            // Exits are summed with their negative sign, so the final total is a plain addition:
            // 100, 50 and -30 give 150, -30 and 120 over 3 rows.
            if (v < Currency())
                saida += v;
            else
                entrada += v;
        }
        // An empty result has no row to return to, hence the test.
        if (q->BookmarkValid(pos))
            q->GotoBookmark(pos);
        q->EnableControls();
    }
    // The one totals row is reused after the first call. If the list is closed, it is written with
    // zeros.
    if (mem_total->IsEmpty())
        mem_total->Append();
    else
        mem_total->Edit();
    mem_total->FieldByName(QStringLiteral("tot_entrada")).SetAsMoney(entrada);
    mem_total->FieldByName(QStringLiteral("tot_saida")).SetAsMoney(saida);
    mem_total->FieldByName(QStringLiteral("tot_final")).SetAsMoney(entrada + saida);
    mem_total->FieldByName(QStringLiteral("qtd_parc")).SetAsInteger(qtd);
    mem_total->Post();
}

void Tdm_caixa_fin::IMPRESSAOLANCAMENTOS(const QString &titulo)
{
    // The title is passed as a quoted literal, with inner quotes doubled so that they do not end
    // it: Caixa d'hoje becomes 'Caixa d''hoje'.
    const QString quoted = QLatin1Char('\'') + QString(titulo).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
    q_fin_caixa->DisableControls();
    // Printing walks through the same dataset the window shows. Controls must be enabled again on
    // both paths, or the window would stop updating after a failed report.
    try {
        Tdm_reports::IMPRIMIRMODELO(QStringLiteral("Reports\\RETLancaixa.fr3"),
                                    {{QStringLiteral("frxdbLancamentos"), q_fin_caixa}, {QStringLiteral("frxdb_total"), mem_total}},
                                    {{QStringLiteral("vTitulo"), quoted}}, {}, true);
    } catch (...) {
        q_fin_caixa->EnableControls();
        throw;
    }
    q_fin_caixa->EnableControls();
}

// Sets or removes the compensation directly in the table. The open list is not reread, so the
// caller has to search again to see the result.
void Tdm_caixa_fin::COMPENSAR(qint64 idfin_caixa, bool compensar)
{
    TQuery *u = upd_compensa_caixa;
    // Clearing first is what removes a compensation: with compensar false the date and user are
    // not set below and go to the table as null, not as the values of the previous call.
    u->Params().ClearValues();
    u->ParamByName(QStringLiteral("compensado")).SetAsInteger(compensar ? 1 : 0);
    if (compensar) {
        u->ParamByName(QStringLiteral("dtcompensado")).SetAsDateTime(dm_global->DATAHORAATUAL());
        u->ParamByName(QStringLiteral("idusuariocompensado")).SetAsInteger(dm_global->PIDUSUARIO);
    }
    u->ParamByName(QStringLiteral("idfin_caixa")).SetAsLargeInt(idfin_caixa);
    u->ExecSQL();
}

// Only the database changes; q_fin_caixa keeps the row as it was read until it is reopened.
void Tdm_caixa_fin::ESTORNAR(qint64 idfin_caixa)
{
    // The routine marks the row and writes its reversal row: both or neither.
    RunInTransaction(*dm_global->ZConnection1, [&] {
        sp_caixa_estorno->ParamByName(QStringLiteral("pidfin_caixa")).SetAsLargeInt(idfin_caixa);
        sp_caixa_estorno->ParamByName(QStringLiteral("pidusuario")).SetAsInteger(dm_global->PIDUSUARIO);
        sp_caixa_estorno->ExecSQL();
    });
}

// Runs a new search with just the parameters given. The old ones are cleared first, or a filter
// from the previous search would silently narrow this one. With an empty list of parameters the
// query falls into text search with a null text, which matches no row.
void Tdm_caixa_fin::REABRIR(const QList<QPair<QString, QVariant>> &parametros)
{
    q_fin_caixa->Close();
    q_fin_caixa->Params().ClearValues();
    for (const auto &p : parametros)
        q_fin_caixa->ParamByName(p.first).SetValue(p.second);
    q_fin_caixa->Open();
}

void Tdm_caixa_fin::FILTRARHOJE()
{
    // Only the settlement range is given, so rows registered today but settled on another day stay
    // out. The query compares DATE(dtbaixa), so the time of day does not matter and using the same
    // day for both limits covers all of it.
    const QDate hoje = dm_global->DATAHORAATUAL().date();
    REABRIR({{QStringLiteral("filtro"), 1}, {QStringLiteral("dtbaixaini"), hoje}, {QStringLiteral("dtbaixafim"), hoje}});
}
