/*
 * Builds and drives the queries behind one stock document: header, items and, outside Inventario,
 * payments, with TTipo choosing columns, SQL and defaults. ABREDOCUMENTO has to run before a new
 * header, whose defaults come from q_documento. Inserting or editing the header reopens the item
 * query through its events. Item changes stay in cached updates until ATUALIZAMATERIAIS writes
 * them out as new rows through a second query. Posting an item sets its totals, and
 * CALCULATOTALNOTA adds them up into the header. The free functions create, reopen and execute
 * queries for any owner.
 */
#include "movimentos/dm_movimentacao_base.h"

#include "core/dm_consulta_reports.h"
#include "core/dm_global.h"
#include "platform/datasource.h"
#include "platform/query.h"
#include "platform/updatesql.h"

namespace {

using T = TDmMovimentacaoBase::TTipo;

// The header columns every kind writes (the full form, a purchase invoice).
const char *const kCabecalho[] = {
    "idmovimento", "idempresa", "iddocumento", "idcentro_custo", "iddeposito", "sequencia_controle", "dtcadastro",
    "idusuariocad", "dtemissao", "nrodocumento", "idpessoa", "chavenf", "datanf", "idnfmodelodoc", "serie", "idcfop",
    "idpessoa_transportador", "valorfrete", "valorseguro", "subtotal", "acrescimo", "desconto", "total",
    "valorrecebido", "valortroco", "idstatusmovimento", "dtaprovacao", "idusuarioaprovou", "dtcancelamento",
    "idusuariocancelou", "historico", "idmovimento_origem", "idpdv_caixa", "comprovante", "nfcpfcnpj", "movini",
    "movfim", "movbloqueio", "movencerrarnf", "movgerarfinanceiro", "movgerarestoque", "pedidopagto",
    "dtprevisaoentrega", "idfin_contagerencial", "seqitem"};

QStringList lista(std::initializer_list<const char *> nomes)
{
    QStringList l;
    for (const char *n : nomes)
        l << QString::fromLatin1(n);
    return l;
}

// A field the query does not have and a null both count as zero, so sums need no test of their
// own.
Currency dinheiro(const TDataSet &ds, const char *campo)
{
    const TField *f = ds.FindField(QString::fromLatin1(campo));
    return f && !f->IsNull() ? f->AsMoney() : Currency();
}

} // namespace

// The discount is per unit, not per line. Three units at 10.00 with a discount of 0.50 give
// subtotal 30.00, discount 1.50 and total 28.50.
TValoresItem ValoresItem(Currency qtde, Currency preco, Currency descontoUnitario)
{
    TValoresItem v;
    v.subtotal = qtde * preco;
    v.desconto = qtde * descontoUnitario;
    v.total = v.subtotal - v.desconto;
    return v;
}

TDmMovimentacaoBase::TDmMovimentacaoBase(TTipo tipo, QObject *parent) : QObject(parent), m_tipo(tipo)
{
    q_documento = NovaQuery("q_documento", QStringLiteral("select * from documento where iddocumento = :iddocumento"));
    q_documento->SetReadOnly(true);

    // m_tipo is already set by the initialiser list, so the SQL and the column list can depend on
    // the kind here.
    q_movimento = NovaQuery("q_movimento", SqlMovimento());
    upd_movimento = NovoUpdate("upd_movimento", QStringLiteral("movimento"), ColunasCabecalho(),
                               QStringLiteral("idmovimento"));
    q_movimento->SetUpdateObject(upd_movimento);
    ds_movimento = NovaFonte("ds_movimento", q_movimento);
    // The handlers capture this and receive the dataset by reference. They fill the parameters,
    // load the dependent queries and set the defaults, so whoever opens or edits q_movimento need
    // not do it.
    q_movimento->BeforeOpen = [this](TDataSet &ds) { q_movimentoBeforeOpen(ds); };
    q_movimento->AfterOpen = [this](TDataSet &ds) { q_movimentoAfterOpen(ds); };
    q_movimento->BeforeInsert = [this](TDataSet &ds) { q_movimentoBeforeInsert(ds); };
    q_movimento->AfterInsert = [this](TDataSet &ds) { q_movimentoAfterInsert(ds); };
    q_movimento->BeforeEdit = [this](TDataSet &ds) { q_movimentoBeforeEdit(ds); };
    q_movimento->BeforePost = [this](TDataSet &ds) { q_movimentoBeforePost(ds); };
    q_movimento->AfterPost = [this](TDataSet &ds) { q_movimentoAfterPost(ds); };

    q_movimento_produto = NovaQuery("q_movimento_produto", SqlItens());
    // No update object is attached: changes to the items stay in memory, and ATUALIZAMATERIAIS is
    // what writes them.
    q_movimento_produto->SetCachedUpdates(true);
    // The item number is part of the key, which is why new rows and RECONTAITEM avoid giving two
    // rows the same number.
    q_movimento_produto->SetKeyFields(QStringLiteral("idmovimento;item"));
    q_movimento_produto->AddCalcField(QStringLiteral("calcdiferenca"), TFieldType::ftFloat);
    ds_movimento_produto = NovaFonte("ds_movimento_produto", q_movimento_produto);
    q_movimento_produto->AfterOpen = [this](TDataSet &ds) { q_movimento_produtoAfterOpen(ds); };
    q_movimento_produto->AfterInsert = [this](TDataSet &ds) { q_movimento_produtoAfterInsert(ds); };
    q_movimento_produto->BeforePost = [this](TDataSet &ds) { q_movimento_produtoBeforePost(ds); };
    q_movimento_produto->OnCalcFields = [this](TDataSet &ds) { q_movimento_produtoCalcFields(ds); };

    // Inventario skips this block and has no payment or account queries, so code shared by all
    // kinds must test the kind or the pointer before using them.
    if (m_tipo != T::Inventario) {
        q_movimento_pagto = NovaQuery("q_movimento_pagto", QStringLiteral(
            "select mp.*, nvl(fp.descricao, 'Indefinido') as formapagto from movimento_pagto mp\n"
            "left join fin_formapagto fp on fp.idfin_formapagto = mp.idfin_formapagto\n"
            "where mp.idmovimento = :idmovimento order by mp.numparcela, mp.dtvencimento"));
        // formapagto is absent from these columns because it comes from the joined table. It can
        // be changed on screen but is not saved.
        upd_movimento_pagto = NovoUpdate("upd_movimento_pagto", QStringLiteral("movimento_pagto"),
            lista({"idmovimento_pagto", "idmovimento", "valor", "idfin_formapagto", "numparcela", "dtvencimento",
                   "dtpagamento", "observacao"}), QStringLiteral("idmovimento_pagto"));
        q_movimento_pagto->SetUpdateObject(upd_movimento_pagto);
        q_movimento_pagto->SetCachedUpdates(true);
        q_movimento_pagto->AfterOpen = [](TDataSet &ds) {
            ds.FieldByName(QStringLiteral("formapagto")).SetReadOnly(false);
        };
        q_movimento_pagto->AfterInsert = [this](TDataSet &ds) { q_movimento_pagtoAfterInsert(ds); };
        ds_movimento_pagto = NovaFonte("ds_movimento_pagto", q_movimento_pagto);

        // The second half of the union keeps the account already on the document in the list, even
        // when it is inactive or belongs to the other side. With idfin_contagerencial null it adds
        // nothing.
        q_lista_fin_contagerencial = NovaQuery("q_lista_fin_contagerencial", QStringLiteral(
            "select idfin_contagerencial, descricao from fin_contagerencial\n"
            "where ativo = 1 and sinteticoanalitico = 2 and tipolanc = :tipolanc\n"
            "union select idfin_contagerencial, descricao from fin_contagerencial where idfin_contagerencial = :idfin_contagerencial\n"
            "order by descricao"));
        q_lista_fin_contagerencial->SetReadOnly(true);
        ds_lista_fin_contagerencial = NovaFonte("ds_lista_fin_contagerencial", q_lista_fin_contagerencial);
    }

    q_del_movimento_produto = NovaQuery("q_del_movimento_produto",
                                        QStringLiteral("delete from movimento_produto where idmovimento = :idmovimento"));
    // Serves as the target for inserts: ATUALIZAMATERIAIS appends to it. It has no cached updates
    // switched on here, unlike the item query it copies from.
    q_ins_movimento_produto = NovaQuery("q_ins_movimento_produto",
                                        QStringLiteral("select * from movimento_produto where item is null"));
    // Matches by id, by barcode or by the supplier's own code. The nvl tests keep a blank search
    // value from matching products whose code is blank too, and a supplier code counts only
    // together with that supplier's idpessoa. Inactive products are left out in all three cases,
    // and one row at most comes back.
    q_pesq_produto = NovaQuery("q_pesq_produto", QStringLiteral(
        "select p.idproduto, p.descricao_curta, p.ncm, p.idest_unidade from produto p\n"
        "where p.ativo = 1 and (p.idproduto = :idproduto\n"
        "   or (nvl(:ean, '') <> '' and p.ean = :ean)\n"
        "   or (nvl(:codfornecedor, '') <> '' and exists (select 1 from produto_fornecedor f\n"
        "        where f.idproduto = p.idproduto and f.codfornecedor = :codfornecedor and f.idpessoa = :idpessoa)))\n"
        "limit 1"));
    q_pesq_produto->SetReadOnly(true);
    q_est_unidade_conversao = NovaQuery("q_est_unidade_conversao", QStringLiteral(
        "select * from produto_unid_conversao where idproduto = :idproduto and idest_unidade_equivalente = :idest_unidade_equivalente"));
    q_est_unidade_conversao->SetReadOnly(true);
    // Moves the document to status 6 unless it is in status 2; running it twice changes nothing
    // more.
    if (m_tipo == T::NotaFiscal)
        upd_movimento_status = NovaQuery("upd_movimento_status", QStringLiteral(
            "update movimento set idstatusmovimento = 6 where idmovimento = :idmovimento and idstatusmovimento <> 2"));
    // Gives a document without a number its own id, padded with zeros: id 42 becomes 00042. A
    // number that was typed in is kept, and so is its series, because the condition skips the row.
    if (m_tipo != T::NotaFiscal)
        upd_nrodoc_movimento = NovaQuery("upd_nrodoc_movimento", QStringLiteral(
            "update movimento set nrodocumento = lpad(idmovimento, 5, '0'), serie = null\n"
            "where idmovimento = :idmovimento and (nrodocumento is null or nrodocumento = '')"));
    qlivre = NovaQuery("qlivre", QString());
}

TDmMovimentacaoBase::~TDmMovimentacaoBase() = default;

// The owner destroys the query. Without dm_global the query is still built, only without a
// connection.
TQuery *NovaConsulta(QObject *dono, const char *name, const QString &sql)
{
    auto *q = new TQuery(dono);
    q->setObjectName(QString::fromLatin1(name));
    if (dm_global)
        q->SetConnection(dm_global->ZConnection1);
    q->SetSQL(sql);
    return q;
}

TUpdateSQL *NovaAtualizacao(QObject *dono, const char *name, const QString &tabela, const QStringList &colunas,
                            const QStringList &chaves)
{
    // Three pieces built from the names: the values and the assignments cover all columns, the
    // conditions only the keys. For a column valor they are ":valor" and "valor = :valor".
    QStringList valores, atribuicoes, condicoes;
    for (const QString &c : colunas) {
        valores << QLatin1Char(':') + c;
        atribuicoes << QStringLiteral("%1 = :%1").arg(c);
    }
    // The OLD_ parameters stand for the values before the edit, so a row is found even when its
    // key was changed. At least one key is needed, or the WHERE of the update and the delete would
    // be left without a condition.
    for (const QString &c : chaves)
        condicoes << QStringLiteral("%1 = :OLD_%1").arg(c);
    auto *u = new TUpdateSQL(dono);
    u->setObjectName(QString::fromLatin1(name));
    u->SetInsertSQL(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(tabela, colunas.join(QStringLiteral(", ")),
                                                                        valores.join(QStringLiteral(", "))));
    u->SetModifySQL(QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                        .arg(tabela, atribuicoes.join(QStringLiteral(", ")), condicoes.join(QStringLiteral(" AND "))));
    u->SetDeleteSQL(QStringLiteral("DELETE FROM %1 WHERE %2").arg(tabela, condicoes.join(QStringLiteral(" AND "))));
    return u;
}

TDataSource *NovaFonteDados(QObject *dono, const char *name, TDataSet *ds)
{
    auto *f = new TDataSource(dono);
    f->setObjectName(QString::fromLatin1(name));
    f->SetDataSet(ds);
    return f;
}

// Parameters not named in the hash end up without a value, because all of them are cleared first.
// Calling it with no hash is therefore how a detail query is emptied: no row satisfies idmovimento
// = null.
void ReabrirConsulta(TQuery *q, const QVariantHash &parametros)
{
    if (!q)
        return;
    q->Close();
    q->Params().ClearValues();
    // Uses ParamByName, so the names are expected to exist in the SQL; ExecutarConsulta looks them
    // up with FindParam instead.
    for (auto it = parametros.begin(); it != parametros.end(); ++it)
        q->ParamByName(it.key()).SetValue(it.value());
    q->Open();
}

void ExecutarConsulta(TQuery *q, const QString &sql, const QVariantHash &parametros)
{
    q->Close();
    // The text goes in before the values, since the parameters come from the SQL.
    q->SetSQL(sql);
    q->Params().ClearValues();
    for (auto it = parametros.begin(); it != parametros.end(); ++it)
        if (TParam *p = q->Params().FindParam(it.key()))
            p->SetValue(it.value());
    q->ExecSQL();
}

// These members only pass the module as owner, so what they create is destroyed together with it.
TQuery *TDmMovimentacaoBase::NovaQuery(const char *name, const QString &sql) { return NovaConsulta(this, name, sql); }

TUpdateSQL *TDmMovimentacaoBase::NovoUpdate(const char *name, const QString &tabela, const QStringList &colunas,
                                            const QString &chave)
{
    return NovaAtualizacao(this, name, tabela, colunas, {chave});
}

TDataSource *TDmMovimentacaoBase::NovaFonte(const char *name, TDataSet *ds) { return NovaFonteDados(this, name, ds); }

void TDmMovimentacaoBase::Reabrir(TQuery *q, const QVariantHash &parametros) { ReabrirConsulta(q, parametros); }

// Only these columns are saved. A field that is filled on screen but missing here, such as
// usuariocad, is never written to movimento.
QStringList TDmMovimentacaoBase::ColunasCabecalho() const
{
    QStringList c;
    for (const char *n : kCabecalho)
        c << QString::fromLatin1(n);
    // NotaFiscal takes the list as it stands. Inventario and Devolucao remove columns from it,
    // while Transferencia and Diversos add their own.
    switch (m_tipo) {
    case T::Inventario:
        for (const char *n : {"movencerrarnf", "movgerarfinanceiro", "movgerarestoque", "pedidopagto",
                              "dtprevisaoentrega", "idfin_contagerencial", "seqitem"})
            c.removeAll(QString::fromLatin1(n));
        break;
    case T::Devolucao:
        c.removeAll(QStringLiteral("seqitem"));
        break;
    case T::Transferencia:
        c << lista({"dtvalidade", "resp_nome", "resp_telefone", "resp_email", "idempresadestino", "iddepositodestino"});
        break;
    case T::Diversos:
        c << lista({"dtvalidade", "resp_nome", "resp_telefone", "resp_email"});
        break;
    case T::NotaFiscal:
        break;
    }
    return c;
}

QString TDmMovimentacaoBase::SqlMovimento() const
{
    // Joins number and series for display: number 123 with series 1 reads 123/1. A number equal to
    // zero, or a missing series, shows the number alone.
    const QString numeroSerie = QStringLiteral(
        "case when cast(nvl(m.nrodocumento, '0') as decimal(20)) <> 0 and m.serie is not null "
        "then concat(m.nrodocumento, '/', m.serie) else m.nrodocumento end");
    QString colunas = QStringLiteral(
        "m.*, %1 as nrodocserie, p.nomefantasia as nomefornecedor, d.descricao as dcdeposito, cc.descricao as dcccusto,\n"
        "u1.nomered as usuariocad, u2.nomered as usuarioaut, u3.nomered as usuariocancelou, s.descricao as dcstatus")
                          .arg(numeroSerie);
    QString juncoes = QStringLiteral(
        "left join pessoa p on p.idpessoa = m.idpessoa\n"
        "left join deposito d on d.iddeposito = m.iddeposito\n"
        "left join centro_custo cc on cc.idcentro_custo = m.idcentro_custo\n"
        "left join usuario u1 on u1.idusuario = m.idusuariocad\n"
        "left join usuario u2 on u2.idusuario = m.idusuarioaprovou\n"
        "left join usuario u3 on u3.idusuario = m.idusuariocancelou\n"
        "left join statusmovimento s on s.idstatusmovimento = m.idstatusmovimento\n");
    QString texto;
    // Compares against the joined text, so typing 123/1 finds that series and typing 12 finds
    // every number that begins with 12.
    const QString porNumero = QStringLiteral("concat(nvl(m.nrodocumento, ''), '/', nvl(m.serie, '')) like concat(:pesquisa, '%')");
    const QString porHistorico = QStringLiteral("instr(m.historico, :pesquisa) > 0");
    // A null parameter switches this condition off. The other optional filters below work the same
    // way.
    QString pessoa = QStringLiteral(" and (:idpessoa is null or m.idpessoa = :idpessoa)");
    bool hoje = true;
    // Each kind decides which columns the free-text search covers. Inventario also drops the
    // person condition, so its SQL has no idpessoa parameter.
    switch (m_tipo) {
    case T::Inventario:
        texto = QStringLiteral("m.nrodocumento like concat(:pesquisa, '%') or %1 or d.descricao like concat(:pesquisa, '%')")
                    .arg(porHistorico);
        pessoa.clear();
        hoje = false;
        break;
    case T::NotaFiscal:
        texto = QStringLiteral("%1 or %2 or d.descricao like concat(:pesquisa, '%')").arg(porNumero, porHistorico);
        hoje = false;
        break;
    case T::Diversos:
        texto = QStringLiteral("%1 or %2 or p.nomefantasia like concat(:pesquisa, '%') or p.razaosocial like concat(:pesquisa, '%')")
                    .arg(porNumero, porHistorico);
        break;
    case T::Transferencia:
        // Only a transfer has a destination, so the two extra joins and their names are added for
        // this kind alone.
        colunas += QStringLiteral(", ed.nomefantasia as nmempresadest, dd.descricao as dcdepositodest");
        juncoes += QStringLiteral("left join empresa ed on ed.idempresa = m.idempresadestino\n"
                                  "left join deposito dd on dd.iddeposito = m.iddepositodestino\n");
        texto = QStringLiteral("%1 or %2 or d.descricao like concat(:pesquisa, '%') or dd.descricao like concat(:pesquisa, '%')")
                    .arg(porNumero, porHistorico);
        break;
    case T::Devolucao:
        // The sale of a return is read through its link (a new return copies the sale's number).
        colunas += QStringLiteral(", lpad((select max(r.idmovimento1) from movimento_rel r where r.idmovimento2 = m.idmovimento), 6, '0') as nrcomprovante");
        // The search text is stripped to its digits before it is compared with the id, so "Nº 57"
        // finds document 57.
        texto = QStringLiteral("%1 or %2 or instr(p.nomefantasia, :pesquisa) > 0 or instr(p.razaosocial, :pesquisa) > 0 "
                               "or cast(m.idmovimento as char) = regexp_replace(:pesquisa, '[^0-9]+', '')")
                    .arg(porNumero, porHistorico);
        break;
    }
    // The filtro parameter chooses between ways of listing: null runs the text search, and 1 takes
    // the period with its optional user, status and person. The text does not count under filtro
    // 1, nor do the dates under the text search.
    QString filtros = QStringLiteral(
        "(:filtro is null and (%1))\n"
        "       or (:filtro = 1 and date(m.dtemissao) between :dtinicio and :dtfim\n"
        "           and (:idusuariocad is null or m.idusuariocad = :idusuariocad)\n"
        "           and (:idstatusmovimento is null or m.idstatusmovimento = :idstatusmovimento)%2)")
                          .arg(texto, pessoa);
    // Adds a third way, filtro 2, which lists what was entered today. Inventario and NotaFiscal do
    // not have it.
    if (hoje)
        filtros += QStringLiteral("\n       or (:filtro = 2 and date(m.dtcadastro) = date(sysdate()))");
    // A document asked for by id comes back whatever its company, type or filter, since that test
    // stands outside the brackets. The newest ids come first.
    return QStringLiteral("select %1\nfrom movimento m\n%2"
                          "where m.idmovimento = :id\n"
                          "   or (m.idempresa = :idempresa and m.iddocumento = :iddocumento and (%3))\n"
                          "order by m.idmovimento desc")
        .arg(colunas, juncoes, filtros);
}

QString TDmMovimentacaoBase::SqlItens() const
{
    QString extra;
    // The extra column exists for returns only, so handlers shared by all kinds must look it up
    // with FindField.
    if (m_tipo == T::Devolucao)
        // what concluded returns of the same sale already took of this item (this one included once concluded)
        extra = QStringLiteral(
            ",\n nvl((select sum(x.qtde) from movimento_produto x\n"
            "       join movimento r on r.idmovimento = x.idmovimento and r.iddocumento = 18 and r.idstatusmovimento = 6\n"
            "       join movimento_rel l on l.idmovimento2 = r.idmovimento\n"
            "      where x.item = mp.item and l.idmovimento1 = (select max(l2.idmovimento1) from movimento_rel l2\n"
            "                                                  where l2.idmovimento2 = mp.idmovimento)), 0) as qtde_itdevol");
    // The stock shown depends on the status: in 0 and 1 it is the current balance of the deposit
    // passed as iddeposito, in the others the balance stored in the item. Without a row in
    // produto_deposito the balance is 0. The constant sel gives the screen a mark that is not
    // stored.
    return QStringLiteral(
        "select mp.*, 0 as sel, p.codreferencia, p.ncm, p.dcclassificacao, p.preco_venda, p.descricao_curta, p.descricao,\n"
        " p.dcgrupo, p.dcsubgrupo, p.dccatalogo, p.nmfabricante, p.nmmarca, p.habvenda, p.habestoque, p.estoqueminimo,\n"
        " p.EAN, p.codbarras, mp.idest_unidade as idest_unidade_prod, u.sigla_unidade as sigla_unidade_prod,\n"
        " ui.sigla_unidade as sigla_unidade_inventario,\n"
        " case when m.idstatusmovimento in (0, 1) then nvl(pd.saldoestoque, 0) else nvl(mp.saldoestoque, 0) end as saldoestoque_mov%1\n"
        "from movimento_produto mp\n"
        "join movimento m on m.idmovimento = mp.idmovimento\n"
        "join vw_produto p on p.idproduto = mp.idproduto\n"
        "left join est_unidade u on u.idest_unidade = mp.idest_unidade\n"
        "left join est_unidade ui on ui.idest_unidade = mp.idest_unidade_inventario\n"
        "left join produto_deposito pd on pd.idproduto = mp.idproduto and pd.iddeposito = :iddeposito\n"
        "where mp.idmovimento = :idmovimento\n"
        "order by mp.item")
        .arg(extra);
}

// Columns that have the same name in both queries, so ATUALIZAMATERIAIS can copy them in a loop.
// The document id, the item number and the unit are missing because that method sets them by hand.
QStringList TDmMovimentacaoBase::ColunasItem() const
{
    QStringList c = lista({"idproduto", "preco", "qtde", "subtotal", "acrescimo", "desconto", "total", "codfornecedor",
                           "cst", "idcfop", "picms", "pipi", "idpessoa", "idest_unidade_inventario", "qtde_inventario",
                           "saldoestoque", "local_deposito", "observacao"});
    if (m_tipo == T::Devolucao) {
        // Placed right after qtde, so the quantity and its earlier value stay side by side.
        c.insert(c.indexOf(QStringLiteral("qtde")) + 1, QStringLiteral("qtdeant"));
        c << QStringLiteral("estoquebaixado");
    }
    return c;
}

// Document types 1 to 4 are the sale side. With q_documento closed or empty the type counts as 0,
// which gives false.
bool TDmMovimentacaoBase::Ladovenda() const
{
    const int doc = q_documento->Active() && !q_documento->IsEmpty()
                        ? q_documento->FieldByName(QStringLiteral("iddocumento")).AsInteger()
                        : 0;
    return doc >= 1 && doc <= 4;
}

// Both letters follow from Ladovenda, so with no document open the answers are "F" and "CP".
QString TDmMovimentacaoBase::TipoPessoa() const { return Ladovenda() ? QStringLiteral("C") : QStringLiteral("F"); }
QString TDmMovimentacaoBase::TipoLancamento() const { return Ladovenda() ? QStringLiteral("CR") : QStringLiteral("CP"); }

// Gives 0 when the header query is closed or empty, so callers need not test it first.
int TDmMovimentacaoBase::ChaveAtual() const
{
    if (!q_movimento->Active() || q_movimento->IsEmpty())
        return 0;
    return q_movimento->FieldByName(QStringLiteral("idmovimento")).AsInteger();
}

// Run it before q_movimento is opened: q_movimentoBeforeOpen takes the document type from here.
void TDmMovimentacaoBase::ABREDOCUMENTO(int PIDDOCUMENTO)
{
    Reabrir(q_documento, {{QStringLiteral("iddocumento"), PIDDOCUMENTO}});
}

// Replaces all stored items of the document: the old rows are deleted, then each row in memory is
// inserted again. The header must already have its id, as the new rows are tied to the one passed
// in.
void TDmMovimentacaoBase::ATUALIZAMATERIAIS(int idmovimento)
{
    TDataSet *itens = q_movimento_produto;
    // Returns keep their item numbers because SqlItens matches them across the returns of one sale
    // to add up what was taken before. Inventario keeps its own as well. The other three kinds are
    // numbered from 1 without gaps.
    const bool renumerar = m_tipo == T::NotaFiscal || m_tipo == T::Diversos || m_tipo == T::Transferencia;
    const bool suspender = m_tipo != T::Inventario;
    if (suspender)
        itens->DisableControls();
    try {
        q_del_movimento_produto->ParamByName(QStringLiteral("idmovimento")).SetAsInteger(idmovimento);
        q_del_movimento_produto->ExecSQL();
        q_ins_movimento_produto->Close();
        // Opened afresh before each save, so that it holds no rows from an earlier one.
        q_ins_movimento_produto->Open();
        if (itens->Active() && !itens->IsEmpty()) {
            const QStringList colunas = ColunasItem();
            int contador = 1;
            itens->First();
            while (!itens->Eof()) {
                // A row without a product is neither saved nor counted. Rows numbered 2, 5 and 7,
                // with no product on 5, are stored as 1 and 2 when the kind renumbers.
                if (!itens->FieldByName(QStringLiteral("idproduto")).IsNull()) {
                    q_ins_movimento_produto->Append();
                    q_ins_movimento_produto->FieldByName(QStringLiteral("idmovimento")).SetAsInteger(idmovimento);
                    q_ins_movimento_produto->FieldByName(QStringLiteral("item"))
                        .SetValue(renumerar ? QVariant(contador) : itens->FieldByName(QStringLiteral("item")).Value());
                    // For these two kinds the unit comes from the stored column. The others take
                    // the joined idest_unidade_prod, which the screen can change after
                    // q_movimento_produtoAfterOpen has unlocked it.
                    const char *unidade = m_tipo == T::Inventario || m_tipo == T::Devolucao ? "idest_unidade"
                                                                                            : "idest_unidade_prod";
                    q_ins_movimento_produto->FieldByName(QStringLiteral("idest_unidade"))
                        .SetValue(itens->FieldByName(QString::fromLatin1(unidade)).Value());
                    for (const QString &c : colunas)
                        q_ins_movimento_produto->FieldByName(c).SetValue(itens->FieldByName(c).Value());
                    q_ins_movimento_produto->Post();
                    ++contador;
                }
                itens->Next();
            }
            itens->First();
        }
        // The rows have been written through the other query, so the changes still pending here
        // are dropped and cannot be applied a second time.
        if (itens->Active() && itens->UpdatesPending())
            itens->CancelUpdates();
    } catch (...) {
        // DisableControls has to be matched on the error path too, or the grid would stay frozen.
        // The error then goes on to the caller.
        if (suspender)
            itens->EnableControls();
        throw;
    }
    if (suspender)
        itens->EnableControls();
}

// Adds up the item rows and writes the sums into the header, which is left in edit mode: posting
// it is up to the caller.
void TDmMovimentacaoBase::CALCULATOTALNOTA()
{
    TDataSet *itens = q_movimento_produto;
    if (!itens->Active() || itens->IsEmpty())
        return;
    Currency subtotal, desconto;
    // Kept so that the user's row is current again after the walk through the items.
    const TBookmark marca = itens->GetBookmark();
    itens->DisableControls();
    try {
        itens->First();
        while (!itens->Eof()) {
            subtotal += dinheiro(*itens, "subtotal");
            // The item's discount is per unit, so it is multiplied by the quantity. The price is
            // passed as zero because only the discount part of the result is used.
            if (!itens->FieldByName(QStringLiteral("desconto")).IsNull())
                desconto += ValoresItem(dinheiro(*itens, "qtde"), Currency(), dinheiro(*itens, "desconto")).desconto;
            itens->Next();
        }
        if (itens->BookmarkValid(marca))
            itens->GotoBookmark(marca);
    } catch (...) {
        itens->EnableControls();
        throw;
    }
    itens->EnableControls();
    TDataSet *cab = q_movimento;
    // The header may already be in edit or insert mode, and that state is kept.
    if (!cab->Editing())
        cab->Edit();
    cab->FieldByName(QStringLiteral("subtotal")).SetAsMoney(subtotal);
    cab->FieldByName(QStringLiteral("desconto")).SetAsMoney(desconto);
    // Freight 10, insurance 5, no addition, subtotal 100 and discount 8 give 107. Frete, seguro
    // and acréscimo are read from the header, so they must be filled in before this runs.
    cab->FieldByName(QStringLiteral("total"))
        .SetAsMoney(dinheiro(*cab, "valorfrete") + dinheiro(*cab, "valorseguro") + dinheiro(*cab, "acrescimo") + subtotal
                    - desconto);
}

// Numbers the rows in the order they now have and ends on the first one. Rows 2, 5 and 7 become
// -1, -2 and -3 and then 1, 2 and 3.
void TDmMovimentacaoBase::RECONTAITEM()
{
    TDataSet *itens = q_movimento_produto;
    if (!itens->Active() || itens->IsEmpty())
        return;
    itens->DisableControls();
    try {
        // two passes, so that no two rows hold the same number on the way
        int n = 0;
        itens->First();
        while (!itens->Eof()) {
            itens->Edit();
            // Negative numbers cannot meet the positive ones still held by the rows further on.
            itens->FieldByName(QStringLiteral("item")).SetAsInteger(--n);
            itens->Post();
            itens->Next();
        }
        n = 0;
        itens->First();
        while (!itens->Eof()) {
            itens->Edit();
            itens->FieldByName(QStringLiteral("item")).SetAsInteger(++n);
            itens->Post();
            itens->Next();
        }
        itens->First();
    } catch (...) {
        itens->EnableControls();
        throw;
    }
    itens->EnableControls();
}

// A single pass is enough here: the key of the payments is idmovimento_pagto, so two rows may
// share a numparcela for a moment.
void TDmMovimentacaoBase::RECONTAPARCELAS()
{
    TDataSet *parcelas = q_movimento_pagto;
    // Covers Inventario, which has no payment query.
    if (!parcelas || !parcelas->Active() || parcelas->IsEmpty())
        return;
    int n = 0;
    parcelas->First();
    while (!parcelas->Eof()) {
        parcelas->Edit();
        parcelas->FieldByName(QStringLiteral("numparcela")).SetAsInteger(++n);
        parcelas->Post();
        parcelas->Next();
    }
    parcelas->First();
}

// ---- events

void TDmMovimentacaoBase::q_movimentoBeforeOpen(TDataSet &ds)
{
    auto &q = static_cast<TQuery &>(ds);
    // Filled in at each opening because ReabrirConsulta clears all parameters just before it opens
    // the query.
    if (dm_global)
        q.ParamByName(QStringLiteral("idempresa")).SetAsInteger(dm_global->PIDEMPRESA);
    if (q_documento->Active() && !q_documento->IsEmpty())
        q.ParamByName(QStringLiteral("iddocumento")).SetValue(q_documento->FieldByName(QStringLiteral("iddocumento")).Value());
}

void TDmMovimentacaoBase::q_movimentoAfterOpen(TDataSet &ds)
{
    // The name comes from a join, yet q_movimentoAfterInsert writes it, so the field has to be
    // writable by then.
    ds.FieldByName(QStringLiteral("usuariocad")).SetReadOnly(false);
    // Only the SQL of a return has this column, hence the lookup that accepts its absence.
    if (TField *f = ds.FindField(QStringLiteral("nrcomprovante")))
        f->SetReadOnly(false);
}

void TDmMovimentacaoBase::q_movimentoBeforeInsert(TDataSet &)
{
    // Opened without parameters, so the new document starts with an empty item list and not with
    // the rows of the one shown before.
    Reabrir(q_movimento_produto);
    if (m_tipo != T::Inventario)
        Reabrir(q_movimento_pagto);
    if (m_tipo != T::Inventario && m_tipo != T::Transferencia) {
        // Without idfin_contagerencial only active accounts of the right side are listed, since a
        // new document has no account to keep.
        Reabrir(q_lista_fin_contagerencial, {{QStringLiteral("tipolanc"), TipoLancamento()}});
        if (m_tipo == T::Diversos && dm_consulta_reports)
            Reabrir(dm_consulta_reports->q_lista_pessoa, {{QStringLiteral("pessoa_clientefornecedor"), TipoPessoa()}});
    }
    // Opened before the insert because q_movimentoAfterInsert takes the default deposit from its
    // current row. An open list is left on the row it is on.
    if (dm_consulta_reports && !dm_consulta_reports->q_deposito->Active())
        dm_consulta_reports->q_deposito->Open();
}

void TDmMovimentacaoBase::q_movimentoAfterInsert(TDataSet &ds)
{
    auto set = [&ds](const char *campo, const QVariant &v) { ds.FieldByName(QString::fromLatin1(campo)).SetValue(v); };
    auto doc = [this](const char *campo) { return q_documento->FieldByName(QString::fromLatin1(campo)).Value(); };
    const QDate hoje = dm_global ? dm_global->DATAHORAATUAL().date() : QDate();
    // Stays without a value when the deposit list is closed or empty, and iddeposito is then set
    // to that.
    QVariant deposito;
    if (dm_consulta_reports && dm_consulta_reports->q_deposito->Active() && !dm_consulta_reports->q_deposito->IsEmpty())
        deposito = dm_consulta_reports->q_deposito->FieldByName(QStringLiteral("iddeposito")).Value();
    const int usuario = dm_global ? dm_global->PIDUSUARIO : 0;
    QString nomered;
    if (dm_global && dm_global->q_sessao_usuario->Active() && !dm_global->q_sessao_usuario->IsEmpty())
        nomered = dm_global->q_sessao_usuario->FieldByName(QStringLiteral("nomered")).AsString();

    // A return takes only the financial flag from the document type, while Diversos and
    // Transferencia take the stock flag as well.
    if (m_tipo == T::Devolucao)
        set("movgerarfinanceiro", doc("gera_fin"));
    set("idempresa", dm_global ? dm_global->PIDEMPRESA : QVariant());
    set("dtemissao", QDateTime(hoje, QTime(0, 0)));
    set("iddocumento", doc("iddocumento"));
    set("idstatusmovimento", 0);
    set("movbloqueio", 0);
    if (m_tipo == T::Diversos || m_tipo == T::Transferencia) {
        set("movgerarestoque", doc("mov_estoque"));
        set("movgerarfinanceiro", doc("gera_fin"));
    }
    set("idcentro_custo", doc("idcentro_custo"));
    if (m_tipo != T::Inventario)
        set("idfin_contagerencial", doc("idfin_contagerencial"));
    set("iddeposito", deposito);
    set("idusuariocad", usuario);
    set("usuariocad", nomered);
    // A stock count ends here: person, series, invoice date and amounts are not given defaults.
    if (m_tipo == T::Inventario)
        return;
    if (m_tipo == T::Diversos || m_tipo == T::Transferencia) {
        // Remains without a value when no company session is open or its row lacks this field.
        QVariant padrao;
        if (dm_global && dm_global->q_sessao_empresa->Active() && !dm_global->q_sessao_empresa->IsEmpty())
            if (const TField *f = dm_global->q_sessao_empresa->FindField(QStringLiteral("idpessoapadrao")))
                padrao = f->Value();
        set("idpessoa", padrao);
    }
    if (m_tipo == T::NotaFiscal)
        set("idnfmodelodoc", 1);
    set("historico", doc("descricao"));
    set("serie", QStringLiteral("1"));
    set("datanf", QDateTime(hoje, QTime(0, 0)));
    // The amounts start at zero and not null, so the new document shows figures before any item
    // exists.
    for (const char *c : {"subtotal", "valorfrete", "valorseguro", "desconto", "total"})
        set(c, 0);
    // A transfer begins with the user's own company as its destination.
    if (m_tipo == T::Transferencia) {
        set("idempresadestino", dm_global ? dm_global->PIDEMPRESA : QVariant());
        set("idnfmodelodoc", 0);
    } else if (m_tipo == T::Devolucao) {
        set("idnfmodelodoc", 0);
    }
}

void TDmMovimentacaoBase::q_movimentoBeforeEdit(TDataSet &ds)
{
    // Read before the details are reopened, because they are loaded by this id.
    const QVariant id = ds.FieldByName(QStringLiteral("idmovimento")).Value();
    // The person already on the document is passed along with the type that follows from the
    // document's side.
    if (m_tipo == T::Diversos && dm_consulta_reports)
        Reabrir(dm_consulta_reports->q_lista_pessoa, {{QStringLiteral("pessoa_clientefornecedor"), TipoPessoa()},
                                                      {QStringLiteral("idpessoa"), ds.FieldByName(QStringLiteral("idpessoa")).Value()}});
    // The deposit is needed besides the id: without it the join in SqlItens finds no balance and
    // the stock shows 0.
    Reabrir(q_movimento_produto, {{QStringLiteral("idmovimento"), id},
                                  {QStringLiteral("iddeposito"), ds.FieldByName(QStringLiteral("iddeposito")).Value()}});
    if (m_tipo != T::Inventario && m_tipo != T::Transferencia) {
        Reabrir(q_movimento_pagto, {{QStringLiteral("idmovimento"), id}});
        // The current account is passed so that the union in the query keeps it listed even if it
        // has since become inactive.
        Reabrir(q_lista_fin_contagerencial,
                {{QStringLiteral("tipolanc"), TipoLancamento()},
                 {QStringLiteral("idfin_contagerencial"), ds.FieldByName(QStringLiteral("idfin_contagerencial")).Value()}});
    }
    if (dm_consulta_reports && !dm_consulta_reports->q_deposito->Active())
        dm_consulta_reports->q_deposito->Open();
}

// Fills the description only when it is empty and a number is known, so a typed text is never
// replaced. Number 123 with series 1 gives the document's description followed by " - Nº 123/1";
// an inventory gets its own wording without the series.
void TDmMovimentacaoBase::q_movimentoBeforePost(TDataSet &ds)
{
    TField &historico = ds.FieldByName(QStringLiteral("historico"));
    const QString numero = ds.FieldByName(QStringLiteral("nrodocumento")).AsString();
    if (!historico.AsString().isEmpty() || numero.isEmpty())
        return;
    if (m_tipo == T::Inventario)
        historico.SetAsString(QStringLiteral("INVENTÁRIO Nº ") + numero);
    else
        historico.SetAsString(q_documento->FieldByName(QStringLiteral("descricao")).AsString() + QStringLiteral(" - Nº ")
                              + numero + QLatin1Char('/') + ds.FieldByName(QStringLiteral("serie")).AsString());
}

void TDmMovimentacaoBase::q_movimentoAfterPost(TDataSet &ds)
{
    const TField &id = ds.FieldByName(QStringLiteral("idmovimento"));
    // The tag hands the saved id to whoever posted. If the row came back without one, the sequence
    // is asked for it, and without dm_global the tag is 0.
    ds.SetTag(!id.IsNull() ? id.AsLargeInt() : (dm_global ? dm_global->GETSEQUENCE() : 0));
}

void TDmMovimentacaoBase::q_movimento_produtoAfterOpen(TDataSet &ds)
{
    // The list covers all kinds, and columns missing from the current SQL are passed over. These
    // fields come from joins or expressions; unlocking them lets the screen fill them for a
    // product just picked, though ColunasItem does not save them.
    for (const char *c : {"sel", "saldoestoque_mov", "qtde_itdevol", "idest_unidade_prod", "sigla_unidade_prod",
                          "sigla_unidade_inventario", "descricao_curta", "codreferencia", "dcclassificacao", "preco_venda",
                          "descricao", "dcgrupo", "dcsubgrupo", "dccatalogo", "nmfabricante", "nmmarca", "habvenda",
                          "habestoque", "estoqueminimo", "EAN", "codbarras", "ncm"})
        if (TField *f = ds.FindField(QString::fromLatin1(c)))
            f->SetReadOnly(false);
}

void TDmMovimentacaoBase::q_movimento_produtoAfterInsert(TDataSet &ds)
{
    ds.FieldByName(QStringLiteral("sel")).SetAsInteger(0);
    // A return row gets neither a discount nor a number here, since its number has to match the
    // item of the sale.
    if (m_tipo == T::Devolucao)
        return;
    ds.FieldByName(QStringLiteral("desconto")).SetAsInteger(0);
    // Inventario rows get the zero discount but no number at this point.
    if (m_tipo == T::Inventario)
        return;
    // one past the highest number held, so that no two rows share one before the renumbering
    int maior = 0;
    const int indice = ds.FieldByName(QStringLiteral("item")).Index();
    // Reads the rows by position, so the cursor stays on the row being inserted. Numbers 1, 2 and
    // 5 give 6, and a null number counts as 0.
    for (int r = 0; r < ds.RecordCount(); ++r)
        maior = qMax(maior, ds.RowValue(r, indice).toInt());
    ds.FieldByName(QStringLiteral("item")).SetAsInteger(maior + 1);
}

// Subtotal and total follow from quantity, price and unit discount each time a row is posted, so
// values written to them directly do not last. An inventory row is left as it is.
void TDmMovimentacaoBase::q_movimento_produtoBeforePost(TDataSet &ds)
{
    if (m_tipo == T::Inventario)
        return;
    const TField &qtde = ds.FieldByName(QStringLiteral("qtde"));
    const TField &preco = ds.FieldByName(QStringLiteral("preco"));
    // With either value missing there is nothing to multiply, and the totals stay as they were.
    if (qtde.IsNull() || preco.IsNull())
        return;
    const TValoresItem v = ValoresItem(qtde.AsMoney(), preco.AsMoney(), dinheiro(ds, "desconto"));
    ds.FieldByName(QStringLiteral("subtotal")).SetAsMoney(v.subtotal);
    ds.FieldByName(QStringLiteral("total")).SetAsMoney(v.total);
}

// Works out how far the count is from the stock: positive when more was counted than recorded.
// Three boxes of 12 against a balance of 30 give 3 x 12 - 30 = 6.
void TDmMovimentacaoBase::q_movimento_produtoCalcFields(TDataSet &ds)
{
    const TField &contado = ds.FieldByName(QStringLiteral("qtde_inventario"));
    // Not counted yet, which is different from a count of zero, so the difference is left unset.
    if (contado.IsNull())
        return;
    // Stays 1 when no counting unit is chosen or when the product has no conversion for it.
    Currency fator(1);
    const QVariant unidade = ds.FieldByName(QStringLiteral("idest_unidade_inventario")).Value();
    if (unidade.isValid() && !unidade.isNull()) {
        // Runs a query for each calculated row that has a counting unit, and leaves
        // q_est_unidade_conversao on that row's product.
        Reabrir(q_est_unidade_conversao, {{QStringLiteral("idproduto"), ds.FieldByName(QStringLiteral("idproduto")).Value()},
                                          {QStringLiteral("idest_unidade_equivalente"), unidade}});
        if (!q_est_unidade_conversao->IsEmpty())
            fator = q_est_unidade_conversao->FieldByName(QStringLiteral("qtd_unidade_controle")).AsMoney();
    }
    ds.FieldByName(QStringLiteral("calcdiferenca"))
        .SetAsMoney(contado.AsMoney() * fator - dinheiro(ds, "saldoestoque_mov"));
}

void TDmMovimentacaoBase::q_movimento_pagtoAfterInsert(TDataSet &ds)
{
    // Same rule as for the items: one past the highest number in use, so instalments 1 and 3 are
    // followed by 4. An empty list starts at 1.
    int maior = 0;
    const int indice = ds.FieldByName(QStringLiteral("numparcela")).Index();
    for (int r = 0; r < ds.RecordCount(); ++r)
        maior = qMax(maior, ds.RowValue(r, indice).toInt());
    ds.FieldByName(QStringLiteral("numparcela")).SetAsInteger(maior + 1);
}
