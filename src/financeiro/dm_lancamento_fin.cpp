/*
 * Builds the list of payable or receivable instalments, computes what each is worth and keeps the
 * totals. The constructor sets up the list, its write statements and events and the totals table,
 * then the commands that settle, cancel, copy and undo. REABRIR clears the list's parameters and
 * sets the caller's; opening adds company and operation, and CALCTOTAISLANC then sums the rows
 * into mem_total. POPERACAO and V_EXIBECANCELADOS are read at that opening, so they must be set
 * before it. The net value exists twice, in SQL and in CALCULARLIQUIDO, so a change to the rule
 * belongs in both.
 */
#include "financeiro/dm_lancamento_fin.h"

#include "core/dm_global.h"
#include "core/dm_reports.h"
#include "core/funcoes.h"
#include "platform/dataset.h"
#include "platform/datasource.h"
#include "platform/field.h"
#include "platform/memtable.h"
#include "platform/query.h"
#include "platform/updatesql.h"

namespace {

// Days overdue, initial total and net value of an instalment `l`, the same text in the list and
// in the instalments settled together. No rounding here: the list shows what the server sums.
const char *const kDias = R"SQL(
       (CASE WHEN l.dtemissao IS NULL OR l.dtvencimento IS NULL THEN 0
             WHEN l.dtpagto IS NOT NULL THEN GREATEST(DATEDIFF(l.dtpagto, l.dtvencimento), 0)
             ELSE DATEDIFF(sysdate(), l.dtvencimento) END))SQL";
// Each amount is wrapped in nvl because a single NULL would turn the whole sum, and every value
// built on it, into NULL.
const char *const kInicial = "(nvl(l.valor, 0) + nvl(l.acrescimo, 0) - nvl(l.desconto, 0))";

// Text of the derived columns, for any SELECT that names fin_lancamento `l`. Interest runs per day
// on the initial total, while the fine is charged once on the bare valor. With valor 1000,
// desconto 100, juros 0.1, multa 2 and 10 days late: initial 900, interest 10 * 900 * 0.1 / 100 =
// 9, fine 20, net 929. Days can be negative before the due date, hence the > 0 tests.
QString Calculados()
{
    const QString dias = QString::fromLatin1(kDias);
    const QString inicial = QString::fromLatin1(kInicial);
    // Both texts go in through one two-argument arg call, which fills each repeated %1 and %2 in a
    // single pass.
    return QStringLiteral(
               "%1 AS diasvencido, %2 AS total_inicial,\n"
               "       (SELECT SUM(c.valor) FROM fin_lancamentocaixa lc JOIN fin_caixa c ON c.idfin_caixa = lc.idfin_caixa\n"
               "         WHERE lc.idfin_lancamento = l.idfin_lancamento AND c.valor > 0 AND c.estornado = 0) AS total_pago_caixa,\n"
               "       %2 + CASE WHEN %1 > 0 AND nvl(l.juros, 0) > 0 THEN %1 * (%2 * l.juros) / 100 ELSE 0 END\n"
               "          + CASE WHEN %1 > 0 AND nvl(l.multa, 0) > 0 THEN (l.multa * nvl(l.valor, 0)) / 100 ELSE 0 END AS TOTAL_LIQUIDO")
        .arg(dias, inicial);
}

// The company's CPF/CNPJ with its marks, as the list prints it.
const char *const kCpfCnpj = R"SQL(
       CASE WHEN LENGTH(e.cpfcnpj) > 11
            THEN CONCAT(SUBSTR(e.cpfcnpj, 1, 2), '.', SUBSTR(e.cpfcnpj, 3, 3), '.', SUBSTR(e.cpfcnpj, 6, 3), '/',
                        SUBSTR(e.cpfcnpj, 9, 4), '-', SUBSTR(e.cpfcnpj, 13))
            ELSE CONCAT(SUBSTR(e.cpfcnpj, 1, 3), '.', SUBSTR(e.cpfcnpj, 4, 3), '.', SUBSTR(e.cpfcnpj, 7, 3), '-',
                        SUBSTR(e.cpfcnpj, 10)) END)SQL";

// Columns the window writes, in the order of the table.
const char *const kColunas[] = {
    "idempresa", "operacao", "iddocumento", "idfin_contagerencial", "idcentro_custo", "idmovimento", "dtcadastro",
    "idusuariocad", "dtemissao", "numerodoc", "idpessoa", "status", "dtcancelamento", "idusuariocancelou",
    "historico", "idfin_formapagto", "numparcela", "qtdeparcela", "dtvencimento", "mesreferencia", "valor", "juros",
    "multa", "acrescimo", "desconto", "dtpagto", "idmovimento_pagto", "iddocumentofinanceiro", "idfin_lancamento_ref",
    "codbarras", "pagtoparcial", "idusuariopagto", "valorpago", "observacao"};

// base × percentage / 100, rounded once to four decimals (halfway to even, as money rounds).
Currency Percentual(Currency base, Currency percentual)
{
    // Both raw values carry the money scale, so their product carries it twice and can outgrow 64
    // bits; dividing by Scale * 100 removes one scale and the percentage. For 100.00 at 2.5 with
    // four decimals: 1000000 * 25000 / 1000000 = 25000, which is 2.5000.
    const __int128 p = __int128(base.Raw()) * __int128(percentual.Raw());
    const __int128 den = __int128(Currency::Scale) * 100;
    __int128 q = p / den;
    const __int128 r = p % den;
    // The division truncates toward zero, so the remainder decides the rounding. On an exact half,
    // q moves only when it is odd: 0.0050 at 1 per cent gives 0.5 of the last unit and stays 0,
    // while 0.0150 gives 1.5 and becomes 2. The step takes its sign from p, because q may already
    // be 0 for a small negative amount.
    if (r != 0) {
        const __int128 r2 = (r < 0 ? -r : r) * 2;
        if (r2 > den || (r2 == den && (q % 2) != 0))
            q += p < 0 ? -1 : 1;
    }
    return Currency::FromRaw(qint64(q));
}

// The new query has `dono` as its parent and uses the shared connection, so dm_global and its
// ZConnection1 must exist before this module is constructed.
TQuery *Comando(QObject *dono, const char *nome, const QString &sql)
{
    auto *q = new TQuery(dono);
    q->setObjectName(QString::fromLatin1(nome));
    q->SetConnection(dm_global->ZConnection1);
    q->SetSQL(sql);
    return q;
}

} // namespace

// The list's events use objects that are created after they are assigned: AfterOpen needs
// mem_total, and a new row needs q_documento from CriarComandos. Nothing may open the list or
// append to it until both calls are done.
Tdm_lancamento_fin::Tdm_lancamento_fin(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("dm_lancamento_fin"));
    CriarLista();
    CriarComandos();
}

Tdm_lancamento_fin::~Tdm_lancamento_fin() = default;

void Tdm_lancamento_fin::CriarLista()
{
    // The row with :id is listed whatever its company or status. Other rows need the company and
    // operation, then :filtro picks the branch: NULL is the text search, 1 the detailed filter. In
    // the detailed branch a NULL parameter drops its own test, but the date ranges are joined by
    // OR, so a row needs to fall in just one of them, and with no range set nothing passes unless
    // :semdata is 1. In dcstatus an open row due today is still 'Aberto'; it turns 'Vencido' the
    // day after.
    q_fin_lancamento = Comando(this, "q_fin_lancamento", QStringLiteral(R"SQL(
SELECT l.*, 0 AS sel,
       CASE WHEN l.operacao = 'CR' THEN 'Receita' ELSE 'Despesa' END AS dc_operacao,
       CASE WHEN l.status = 1 THEN 'Quitado' WHEN l.status = 2 THEN 'Cancelado'
            WHEN DATE(l.dtvencimento) < CURDATE() THEN 'Vencido' ELSE 'Aberto' END AS dcstatus,
       CASE WHEN nvl(m.nrodocumento, '') NOT IN ('', '0') AND nvl(m.serie, '') <> ''
            THEN CONCAT(m.nrodocumento, '/', m.serie) ELSE m.nrodocumento END AS nrodocorigem,
       CONCAT(nvl(l.numparcela, ''), '/', nvl(l.qtdeparcela, '')) AS parcqtd,
       p.nomefantasia, p.cpfcnpj, df.descricao AS tipodocumento, cg.descricao AS dccontagerencial,
       fp.descricao AS dcformapagto, cc.descricao AS dcccusto,
       uc.nomered AS usuariocad, ux.nomered AS usuariocancelou,
       e.nomefantasia AS emp_nome, %2 AS emp_cpfcnpj,
       CASE WHEN l.status = 2 THEN 'Cancelado' ELSE DATE_FORMAT(l.dtpagto, '%d/%m/%Y') END AS statuspagto,
       %1
  FROM fin_lancamento l
  JOIN pessoa p ON p.idpessoa = l.idpessoa
  JOIN empresa e ON e.idempresa = l.idempresa
  LEFT JOIN fin_contagerencial cg ON cg.idfin_contagerencial = l.idfin_contagerencial
  LEFT JOIN documentofinanceiro df ON df.iddocumentofinanceiro = l.iddocumentofinanceiro
  LEFT JOIN fin_formapagto fp ON fp.idfin_formapagto = l.idfin_formapagto
  LEFT JOIN movimento m ON m.idmovimento = l.idmovimento
  LEFT JOIN usuario uc ON uc.idusuario = l.idusuariocad
  LEFT JOIN usuario ux ON ux.idusuario = l.idusuariocancelou
  LEFT JOIN centro_custo cc ON cc.idcentro_custo = l.idcentro_custo
 WHERE l.idfin_lancamento = :id
    OR (l.idempresa = :idempresa AND l.operacao = :operacao
        AND ((:filtro IS NULL
              AND (l.status <> 2 OR :exibecancelados = 1)
              AND (INSTR(p.nomefantasia, :pesquisa) > 0 OR INSTR(p.razaosocial, :pesquisa) > 0
                   OR INSTR(l.historico, :pesquisa) > 0 OR LEFT(l.numerodoc, CHAR_LENGTH(:pesquisa)) = :pesquisa))
          OR (:filtro = 1
              AND (DATE(l.dtemissao) BETWEEN DATE(:dtemissaoini) AND DATE(:dtemissaofim)
                   OR DATE(l.dtvencimento) BETWEEN DATE(:dtvencimentoini) AND DATE(:dtvencimentofim)
                   OR DATE(l.dtpagto) BETWEEN DATE(:dtpagtoini) AND DATE(:dtpagtofim)
                   OR :semdata = 1)
              AND (:idusuariocad IS NULL OR l.idusuariocad = :idusuariocad)
              AND (:idpessoa IS NULL OR l.idpessoa = :idpessoa)
              AND (:idfin_formapagto IS NULL OR l.idfin_formapagto = :idfin_formapagto)
              AND (:idfin_contagerencial IS NULL OR l.idfin_contagerencial = :idfin_contagerencial)
              AND (:idcentro_custo IS NULL OR l.idcentro_custo = :idcentro_custo)
              AND (:status IS NULL OR l.status = :status)
              AND (:numerodoc IS NULL OR l.numerodoc = :numerodoc))))
 ORDER BY p.nomefantasia, l.dtemissao, l.numparcela)SQL")
                                                               .arg(Calculados(), QString::fromLatin1(kCpfCnpj)));
    q_fin_lancamento->SetKeyFields(QStringLiteral("idfin_lancamento"));

    // Column names, parameters and assignments come from the same loop, so the three always line
    // up; "valor" yields valor, :valor and valor = :valor. The key idfin_lancamento is not in
    // kColunas, so an INSERT leaves it to the database and AfterPost has to find it.
    QStringList colunas, valores, sets;
    for (const char *c : kColunas) {
        const QString n = QString::fromLatin1(c);
        colunas << n;
        valores << QLatin1Char(':') + n;
        sets << n + QStringLiteral(" = :") + n;
    }
    upd_fin_lancamento = new TUpdateSQL(this);
    upd_fin_lancamento->setObjectName(QStringLiteral("upd_fin_lancamento"));
    upd_fin_lancamento->SetInsertSQL(QStringLiteral("INSERT INTO fin_lancamento (%1) VALUES (%2)")
                                         .arg(colunas.join(QStringLiteral(", ")), valores.join(QStringLiteral(", "))));
    // The row is addressed by the key it had when read, through the OLD_ parameter, not by a value
    // edited since.
    upd_fin_lancamento->SetModifySQL(QStringLiteral("UPDATE fin_lancamento SET %1 WHERE idfin_lancamento = :OLD_idfin_lancamento")
                                         .arg(sets.join(QStringLiteral(", "))));
    upd_fin_lancamento->SetDeleteSQL(QStringLiteral("DELETE FROM fin_lancamento WHERE idfin_lancamento = :OLD_idfin_lancamento"));
    q_fin_lancamento->SetUpdateObject(upd_fin_lancamento);

    // Runs on each opening, so company and operation return even after REABRIR has cleared all
    // parameters.
    q_fin_lancamento->BeforeOpen = [this](TDataSet &ds) { AntesDeAbrir(ds); };
    q_fin_lancamento->AfterOpen = [this](TDataSet &ds) {
        // sel is a constant of the SELECT, not a table column. It is made writable so that rows
        // can be ticked, and being absent from kColunas it never reaches the database.
        ds.FieldByName(QStringLiteral("sel")).SetReadOnly(false);
        for (const char *m : {"valor", "valorpago", "juros", "multa", "acrescimo", "desconto", "TOTAL_LIQUIDO", "total_inicial",
                              "total_pago_caixa"})
            ds.FieldByName(QString::fromLatin1(m)).SetDisplayFormat(QStringLiteral("#,##0.00"));
        CALCTOTAISLANC();
    };
    q_fin_lancamento->OnNewRecord = [this](TDataSet &ds) { NovaParcela(ds); };
    q_fin_lancamento->BeforePost = [](TDataSet &ds) {
        // A mark ticked in the list is no change of the row: nothing is written for it.
        if (ds.State() == TDataSetState::dsEdit) {
            bool mudou = false;
            for (const char *c : kColunas) {
                const TField &f = ds.FieldByName(QString::fromLatin1(c));
                // Null state is compared before the values, so a field that went from empty to
                // filled, or back, counts as changed, and two nulls do not.
                if (f.IsNull() != f.OldValue().isNull() || (!f.IsNull() && f.Value() != f.OldValue()))
                    mudou = true;
            }
            // Leaving before the assignment below matters: idusuariocad is itself a written
            // column, so setting it could turn a mere tick into a real UPDATE.
            if (!mudou)
                return;
        }
        ds.FieldByName(QStringLiteral("idusuariocad")).SetAsInteger(dm_global->PIDUSUARIO);
    };
    q_fin_lancamento->AfterPost = [](TDataSet &ds) {
        // Leaves the key of the row just written in Tag: the field's own value when the dataset
        // has it, otherwise the one GETSEQUENCE returns.
        const qint64 id = ds.FieldByName(QStringLiteral("idfin_lancamento")).AsLargeInt();
        ds.SetTag(id > 0 ? id : dm_global->GETSEQUENCE());
    };

    // The totals table stays open for the life of the module and holds a single row, which
    // CALCTOTAISLANC adds on its first run and edits afterwards.
    mem_total = new TMemTable(this);
    mem_total->setObjectName(QStringLiteral("mem_total"));
    mem_total->AddField(QStringLiteral("qtd_parc"), TFieldType::ftInteger);
    mem_total->AddField(QStringLiteral("qtd_abertos"), TFieldType::ftInteger);
    mem_total->AddField(QStringLiteral("qtd_pagos"), TFieldType::ftInteger);
    for (const char *c : {"tot_liquido", "tot_pago", "tot_aberto"})
        mem_total->AddField(QString::fromLatin1(c), TFieldType::ftBCD, 0, 4);
    mem_total->Open();
    ds_total = new TDataSource(this);
    ds_total->setObjectName(QStringLiteral("ds_total"));
    ds_total->SetDataSet(mem_total);
}

void Tdm_lancamento_fin::CriarComandos()
{
    q_fin_caixa = Comando(this, "q_fin_caixa", QStringLiteral("SELECT * FROM fin_caixa WHERE idfin_caixa = :idfin_caixa"));
    // EFETIVARBAIXA reads this Tag right after posting a cash row, to link that row to the
    // instalments.
    q_fin_caixa->AfterPost = [](TDataSet &ds) {
        const qint64 id = ds.FieldByName(QStringLiteral("idfin_caixa")).AsLargeInt();
        ds.SetTag(id > 0 ? id : dm_global->GETSEQUENCE());
    };
    q_fin_lancamentocaixa = Comando(this, "q_fin_lancamentocaixa",
                                    QStringLiteral("SELECT * FROM fin_lancamentocaixa WHERE idfin_caixa = :idfin_caixa"));
    // The key is the pair because one cash row can pay several instalments and one instalment can
    // be paid by several cash rows.
    q_fin_lancamentocaixa->SetKeyFields(QStringLiteral("idfin_caixa;idfin_lancamento"));

    // The status = 0 condition is the guard against settling twice: if the instalment is no longer
    // open, no row is touched and the caller sees that in RowsAffected.
    upd_staus_lancamento = Comando(this, "upd_staus_lancamento", QStringLiteral(
        "UPDATE fin_lancamento SET dtpagto = :dtpagto, valorpago = :valorpago, idusuariopagto = :idusuariopagto, "
        "status = :status, pagtoparcial = :pagtoparcial WHERE idfin_lancamento = :idfin_lancamento AND status = 0"));
    // Guarded in the same way, so an instalment that is already paid or cancelled stays as it is.
    upd_staus_lancamento_can = Comando(this, "upd_staus_lancamento_can", QStringLiteral(
        "UPDATE fin_lancamento SET dtcancelamento = :dtcancelamento, idusuariocancelou = :idusuariocancelou, "
        "status = :status WHERE idfin_lancamento = :idfin_lancamento AND status = 0"));
    // The copy is a new open instalment: status 0, no payment date, due at the moment of the copy,
    // with :valor as its amount and idfin_lancamento_ref pointing at the original. nvl keeps
    // CONCAT from yielding NULL when there is no document number, and LEFT holds the text to 255
    // characters.
    q_dup_fin_lancamento_dif = Comando(this, "q_dup_fin_lancamento_dif", QStringLiteral(R"SQL(
INSERT INTO fin_lancamento (idempresa, operacao, iddocumento, idfin_contagerencial, idcentro_custo, idmovimento,
    idusuariocad, numerodoc, idpessoa, status, historico, idfin_formapagto, numparcela, qtdeparcela, dtvencimento,
    mesreferencia, valor, juros, multa, acrescimo, desconto, dtpagto, idmovimento_pagto, iddocumentofinanceiro,
    idfin_lancamento_ref, codbarras)
SELECT idempresa, operacao, iddocumento, idfin_contagerencial, idcentro_custo, idmovimento,
       :idusuariocad, numerodoc, idpessoa, 0, LEFT(CONCAT('DIFERENÇA DE PAGTO DOC. Nº ', nvl(numerodoc, '')), 255),
       idfin_formapagto, numparcela, qtdeparcela, sysdate(), mesreferencia, :valor, juros, multa, acrescimo, desconto,
       NULL, idmovimento_pagto, iddocumentofinanceiro, idfin_lancamento, codbarras
  FROM fin_lancamento WHERE idfin_lancamento = :idfin_lancamento)SQL"));

    // From the given instalment, x leads to its cash rows that are not reversed, and o to the
    // instalments linked to those same rows. Using IN lists each instalment once, even when two
    // payment lines tie the same pair together twice. The instalment itself and cancelled ones are
    // left out.
    q_lanc_baixa_associadas = Comando(this, "q_lanc_baixa_associadas", QStringLiteral(R"SQL(
SELECT l.idfin_lancamento, l.numerodoc, l.historico, l.dtvencimento, l.valor, l.status, p.nomefantasia, %1
  FROM fin_lancamento l
  JOIN pessoa p ON p.idpessoa = l.idpessoa
 WHERE l.idfin_lancamento <> :idfin_lancamento AND l.status <> 2
   AND l.idfin_lancamento IN (SELECT o.idfin_lancamento FROM fin_lancamentocaixa o
                                JOIN fin_caixa c ON c.idfin_caixa = o.idfin_caixa AND c.estornado = 0
                                JOIN fin_lancamentocaixa x ON x.idfin_caixa = c.idfin_caixa
                               WHERE x.idfin_lancamento = :idfin_lancamento)
 ORDER BY p.nomefantasia, l.dtvencimento, l.idfin_lancamento)SQL").arg(Calculados()));
    q_lanc_baixa_associadas->SetReadOnly(true);
    ds_lanc_baixa_associadas = new TDataSource(this);
    ds_lanc_baixa_associadas->setObjectName(QStringLiteral("ds_lanc_baixa_associadas"));
    ds_lanc_baixa_associadas->SetDataSet(q_lanc_baixa_associadas);

    sp_lanc_cancelabaixa = Comando(this, "sp_lanc_cancelabaixa",
                                   QStringLiteral("call sp_lanc_cancelabaixa(:pidfin_lancamento, :pidusuario);"));
    q_documento = Comando(this, "q_documento", QStringLiteral("select * from documento d where iddocumento = :iddocumento"));
    q_documento->SetReadOnly(true);
}

void Tdm_lancamento_fin::AntesDeAbrir(TDataSet &)
{
    q_fin_lancamento->ParamByName(QStringLiteral("idempresa")).SetAsInteger(dm_global->PIDEMPRESA);
    q_fin_lancamento->ParamByName(QStringLiteral("operacao")).SetAsString(POPERACAO);
    // The parameter is set only to show cancelled rows. Left NULL, as REABRIR leaves it, the test
    // :exibecancelados = 1 is not true and the text search hides them.
    if (V_EXIBECANCELADOS == 1)
        q_fin_lancamento->ParamByName(QStringLiteral("exibecancelados")).SetAsInteger(1);
}

// Fills the defaults of each appended row, those of GERARPARCELAS included. The documento row is
// read again each time, so a change to its cost centre or account applies from the next instalment
// on.
void Tdm_lancamento_fin::NovaParcela(TDataSet &ds)
{
    q_documento->Close();
    q_documento->ParamByName(QStringLiteral("iddocumento")).SetAsInteger(20);
    q_documento->Open();
    ds.FieldByName(QStringLiteral("idempresa")).SetAsInteger(dm_global->PIDEMPRESA);
    // Without that documento row, the cost centre and the managerial account stay empty and the
    // rest is still filled.
    if (!q_documento->IsEmpty()) {
        ds.FieldByName(QStringLiteral("idcentro_custo")).SetValue(q_documento->FieldByName(QStringLiteral("idcentro_custo")).Value());
        ds.FieldByName(QStringLiteral("idfin_contagerencial"))
            .SetValue(q_documento->FieldByName(QStringLiteral("idfin_contagerencial")).Value());
    }
    ds.FieldByName(QStringLiteral("operacao")).SetAsString(POPERACAO);
    ds.FieldByName(QStringLiteral("iddocumento")).SetAsInteger(20);
    ds.FieldByName(QStringLiteral("idusuariocad")).SetAsInteger(dm_global->PIDUSUARIO);
}

void Tdm_lancamento_fin::REABRIR(const QList<QPair<QString, QVariant>> &parametros)
{
    q_fin_lancamento->Close();
    // Clearing comes before setting, since a value left from the previous search would go on
    // narrowing the list. With nothing but `id` given, that one row is listed, because a NULL
    // :pesquisa matches no text.
    q_fin_lancamento->Params().ClearValues();
    for (const auto &p : parametros)
        q_fin_lancamento->ParamByName(p.first).SetValue(p.second);
    q_fin_lancamento->Open();
}

// Walks the loaded rows instead of asking the server, so the totals describe exactly what is
// listed. When the list is closed, zeros are written.
void Tdm_lancamento_fin::CALCTOTAISLANC()
{
    TQuery *q = q_fin_lancamento;
    int parcelas = 0, abertos = 0;
    Currency liquido, pago;
    if (q->Active()) {
        // The walk moves the cursor; the position is kept and the controls are disabled so that
        // the user's current row is restored and the screen does not scroll along.
        const TBookmark pos = q->GetBookmark();
        q->DisableControls();
        for (q->First(); !q->Eof(); q->Next()) {
            ++parcelas;
            const int status = q->FieldByName(QStringLiteral("status")).AsInteger();
            // Cancelled rows count in qtd_parc but add nothing to the money.
            if (status != 2) {
                liquido += q->FieldByName(QStringLiteral("TOTAL_LIQUIDO")).AsMoney();
                pago += q->FieldByName(QStringLiteral("valorpago")).AsMoney();
            }
            if (status == 0)
                ++abertos;
        }
        if (q->BookmarkValid(pos))
            q->GotoBookmark(pos);
        q->EnableControls();
    }
    const Currency aberto = liquido - pago;
    if (mem_total->IsEmpty())
        mem_total->Append();
    else
        mem_total->Edit();
    mem_total->FieldByName(QStringLiteral("qtd_parc")).SetAsInteger(parcelas);
    mem_total->FieldByName(QStringLiteral("qtd_abertos")).SetAsInteger(abertos);
    mem_total->FieldByName(QStringLiteral("tot_liquido")).SetAsMoney(liquido);
    mem_total->FieldByName(QStringLiteral("tot_pago")).SetAsMoney(pago);
    // Payments above the net value do not show as a negative balance: net 929 with 950 paid gives
    // -21, stored as 0.
    mem_total->FieldByName(QStringLiteral("tot_aberto")).SetAsMoney(aberto < Currency() ? Currency() : aberto);
    mem_total->Post();
}

void Tdm_lancamento_fin::IMPRESSAOLANCAMENTOS(const QString &titulo)
{
    q_fin_lancamento->DisableControls();
    // The report receives the title as a quoted string expression, so an apostrophe inside it is
    // doubled, or it would end the literal early.
    const QString quoted = QLatin1Char('\'') + QString(titulo).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
    try {
        Tdm_reports::IMPRIMIRMODELO(QStringLiteral("Reports\\RETLancamentos.fr3"),
                                    {{QStringLiteral("frxdbLancamentos"), q_fin_lancamento}, {QStringLiteral("frxdb_total"), mem_total}},
                                    {{QStringLiteral("vTitulo"), quoted}}, {}, true);
    } catch (...) {
        // Controls are enabled again on failure as well; otherwise the grid would stay frozen
        // after a report error.
        q_fin_lancamento->EnableControls();
        throw;
    }
    q_fin_lancamento->EnableControls();
}

// ---- net value ---------------------------------------------------------------------------------

Tdm_lancamento_fin::TEncargos Tdm_lancamento_fin::ENCARGOS(const TDataSet &ds)
{
    // A null date becomes an invalid QDateTime, which is what CALCULARLIQUIDO tests with isValid.
    auto data = [&ds](const char *c) {
        const TField &f = ds.FieldByName(QString::fromLatin1(c));
        return f.IsNull() ? QDateTime() : f.AsDateTime();
    };
    auto valor = [&ds](const char *c) { return ds.FieldByName(QString::fromLatin1(c)).AsMoney(); };
    TEncargos e;
    e.dtemissao = data("dtemissao");
    e.dtvencimento = data("dtvencimento");
    e.dtpagto = data("dtpagto");
    e.valor = valor("valor");
    e.juros = valor("juros");
    e.multa = valor("multa");
    e.acrescimo = valor("acrescimo");
    e.desconto = valor("desconto");
    return e;
}

Tdm_lancamento_fin::TLiquido Tdm_lancamento_fin::CALCULARLIQUIDO(const TEncargos &e, const QDateTime &agora)
{
    TLiquido r;
    // Without both an issue and a due date the days stay 0 and no charge arises, the same rule as
    // in the SQL.
    if (e.dtemissao.isValid() && e.dtvencimento.isValid()) {
        const QDateTime ate = e.dtpagto.isValid() ? e.dtpagto : agora;
        // Elapsed whole days, truncated toward zero.
        r.dias = int(e.dtvencimento.secsTo(ate) / 86400);
    }
    // Interest is taken on this total, so a discount lowers it and an addition raises it.
    r.inicial = e.valor + e.acrescimo - e.desconto;
    // Less than a full day late is 0 days, and a negative count means not yet due; neither is
    // charged.
    if (r.dias >= 1) {
        // The interest of one day is rounded to four decimals and then multiplied by the days, so
        // it can differ slightly from the unrounded list. For 33.33 at 0.033 over 30 days:
        // 0.0109989 becomes 0.0110, times 30 is 0.3300, where the server has 0.329967.
        if (e.juros > Currency())
            r.juros = Currency(r.dias) * Percentual(r.inicial, e.juros);
        // The fine is charged once, whatever the delay, and on valor alone, without addition or
        // discount.
        if (e.multa > Currency())
            r.multa = Percentual(e.valor, e.multa);
    }
    r.liquido = r.inicial + r.juros + r.multa;
    return r;
}
