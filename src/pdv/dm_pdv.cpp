/*
 * Holds the queries and data rules of the point of sale: the sale with its items and combo parts,
 * the product search, the cash session and the data behind the printed slips. The constructor sets
 * the SQL and hooks dataset events to methods. An added item goes through ADICIONAPRODUTOVENDA and
 * one transaction into AdicionarItem, which readies the sale, posts the line and has the header's
 * sums rewritten. The current sale's key travels in q_venda's Tag, so the header must be stored
 * before lines are numbered. Company, terminal and user come from dm_global, which must exist
 * before the queries are used.
 */
#include "pdv/dm_pdv.h"

#include "core/dm_global.h"
#include "pdv/eocupacao.h"
#include "pdv/sqlentrega.h"
#include "platform/connection.h"
#include "platform/dataset.h"
#include "platform/datasource.h"
#include "platform/edatabaseerror.h"
#include "platform/field.h"
#include "platform/query.h"
#include "platform/transactionscope.h"
#include "platform/updatesql.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <initializer_list>
#include <stdexcept>

// Set by the first instance built and cleared when that instance is destroyed; a second instance
// does not take its place.
Tdm_pdv *dm_pdv = nullptr;

namespace {

// Columns of movimento written by the sale's update object (seqitem is written only by SEQITEM).
const char *const kColunasVenda[] = {
    "idmovimento", "idempresa", "iddocumento", "idcentro_custo", "iddeposito", "sequencia_controle",
    "dtcadastro", "idusuariocad", "dtemissao", "nrodocumento", "idpessoa", "chavenf", "datanf",
    "idnfmodelodoc", "serie", "idcfop", "idpessoa_transportador", "valorfrete", "valorseguro", "subtotal",
    "acrescimo", "desconto", "total", "valorrecebido", "valortroco", "idstatusmovimento", "dtaprovacao",
    "idusuarioaprovou", "dtcancelamento", "idusuariocancelou", "historico", "idmovimento_origem",
    "idpdv_caixa", "comprovante", "nfcpfcnpj", "movini", "movfim", "movbloqueio", "movencerrarnf",
    "movgerarfinanceiro", "movgerarestoque", "pedidopagto", "dtprevisaoentrega", "idfin_contagerencial",
    "dtvalidade", "resp_nome", "resp_telefone", "resp_email", "recibonf", "motivonf", "statusnf", "xmlnf",
    "msgnf", "transportar", "idatendente_transp", "identrega_regiao", "entrega_cep", "entrega_idmunicipio",
    "entrega_logradouro", "entrega_numero", "entrega_bairro", "entrega_complemento", "entrega_resp",
    "codmesa", "codcomanda", "idusuariocaixa", "dtbaixacaixa", "idpdv_setor", "idatendente", "nmcliente",
    "origempedido", "dtprevisaoinipreparo", "entrega_datasaida", "entrega_dataentrega", "statusmesa"};

// Only these columns reach movimento_produto through the update object. Other columns of the item
// query, such as descricao_curta, ordem or imagem, are for display, and values written to them
// stay in memory. A new stored column has to be added both to the table and here.
const char *const kColunasItem[] = {
    "idmovimento", "item", "idproduto", "idest_unidade", "preco", "qtde", "subtotal", "acrescimo",
    "desconto", "total", "codfornecedor", "cst", "idcfop", "picms", "pipi", "idpessoa",
    "idest_unidade_inventario", "qtde_inventario", "saldoestoque", "local_deposito", "observacao",
    "custoatual", "qtdeant", "idusuariocad", "flgimpresso", "perc_comissao", "idatendente",
    "estoquebaixado", "precooriginal"};

const char *const kColunasCaixa[] = {
    "idpdv_caixa", "idempresa", "idpdv_terminal", "idusuario_operador", "idusuario_operador_sub",
    "idusuario_abertura", "dtcadastro", "dtabertura", "idusuario_encerramento", "dtencerramento",
    "observacao_abertura", "observacao_encerra"};

// The array length is deduced from the argument, so a list can grow without a count to maintain.
// Names in exceto are left out and the order of the rest is kept.
template <size_t N>
QStringList Lista(const char *const (&cols)[N], const QStringList &exceto = {})
{
    QStringList out;
    for (const char *c : cols)
        if (!exceto.contains(QLatin1String(c)))
            out << QString::fromLatin1(c);
    return out;
}

// Each column becomes a parameter of the same name: table t with columns a and b gives INSERT INTO
// t (a, b) VALUES (:a, :b). Column names must therefore match the dataset's field names.
QString InsertSQL(const QString &tabela, const QStringList &cols)
{
    QStringList params;
    for (const QString &c : cols)
        params << QLatin1Char(':') + c;
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(tabela, cols.join(QStringLiteral(", ")),
                                                                 params.join(QStringLiteral(", ")));
}

// Writes all the given columns, changed or not. The row is found by the :OLD_ parameters, which
// stand for the key values before the edit, because the keys are also in the SET list and may have
// been changed. Columns a and k with key k give UPDATE t SET a = :a, k = :k WHERE k = :OLD_k.
QString ModifySQL(const QString &tabela, const QStringList &cols, const QStringList &chaves)
{
    QStringList sets, where;
    for (const QString &c : cols)
        sets << QStringLiteral("%1 = :%1").arg(c);
    for (const QString &k : chaves)
        where << QStringLiteral("%1 = :OLD_%1").arg(k);
    return QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(tabela, sets.join(QStringLiteral(", ")),
                                                          where.join(QStringLiteral(" AND ")));
}

// chaves must not be empty: the WHERE would have no condition and the statement would not parse.
QString DeleteSQL(const QString &tabela, const QStringList &chaves)
{
    QStringList where;
    for (const QString &k : chaves)
        where << QStringLiteral("%1 = :OLD_%1").arg(k);
    return QStringLiteral("DELETE FROM %1 WHERE %2").arg(tabela, where.join(QStringLiteral(" AND ")));
}

// The company block shared by the prints (alias e = empresa, mu = municipio).
const char *const kEmpresaImpressao = R"SQL(
  e.nomefantasia AS emp_nomefantasia, e.razaosocial AS emp_razaosocial, e.logo AS emp_logo,
  CONCAT(nvl(e.logradouro, ''), ', ', nvl(e.numero, ''), ' - ', nvl(e.bairro, '')) AS emp_endereco,
  CONCAT('CEP: ', CONCAT(LEFT(nvl(e.cep, ''), 5), '-', SUBSTR(nvl(e.cep, ''), 6)), ' ',
         nvl(mu.nomemunicipio, ''), ' - ', nvl(mu.uf, '')) AS emp_cidade,
  CONCAT('TEL: ', nvl(e.telefone1, '')) AS emp_telefone,
  CASE LENGTH(e.cpfcnpj)
    WHEN 14 THEN CONCAT(SUBSTR(e.cpfcnpj, 1, 2), '.', SUBSTR(e.cpfcnpj, 3, 3), '.', SUBSTR(e.cpfcnpj, 6, 3), '/',
                        SUBSTR(e.cpfcnpj, 9, 4), '-', SUBSTR(e.cpfcnpj, 13, 2))
    WHEN 11 THEN CONCAT(SUBSTR(e.cpfcnpj, 1, 3), '.', SUBSTR(e.cpfcnpj, 4, 3), '.', SUBSTR(e.cpfcnpj, 7, 3), '-',
                        SUBSTR(e.cpfcnpj, 10, 2))
    ELSE e.cpfcnpj END AS emp_cpfcnpj)SQL";

// Session entries and sale instalments of a cash session, one row per amount, by payment form
// (tipo: 0 opening, 1 supply, 2 withdrawal, 9 sale instalment). Reversed entries are left out.
const char *const kValoresCaixa = R"SQL(
  SELECT c.idfin_formapagto, c.idoperacaopdv AS tipo, c.valor
    FROM fin_caixa c
   WHERE c.idpdv_caixa = :idpdv_caixa AND c.estornado = 0
  UNION ALL
  SELECT l.idfin_formapagto, 9 AS tipo, l.valor
    FROM fin_lancamento l
    JOIN movimento m ON m.idmovimento = l.idmovimento
   WHERE m.iddocumento = 4 AND m.idpdv_caixa = :idpdv_caixa AND m.idstatusmovimento NOT IN (0, 2)
     AND l.operacao = 'CR' AND l.status <> 2)SQL";

// The wholesale pair of a product row of vw_produto (alias p): a running promotion of the company
// (the newest one whose period holds the server clock) wins over the product's own values.
const char *const kAtacado = R"SQL(
  CASE WHEN pr.idproduto_promocao IS NULL THEN p.qtd_min_atacado_p ELSE pr.qtd_min_atacado END AS qtd_min_atacado,
  CASE WHEN pr.idproduto_promocao IS NULL THEN p.desc_venda_atacado_p
       ELSE ROUND(nvl(pr.perc_desc_atacado, 0) * p.preco_venda / 100, 4) END AS desc_venda_atacado,
  p.preco_venda - CASE WHEN pr.idproduto_promocao IS NULL THEN p.desc_venda_atacado_p
       ELSE ROUND(nvl(pr.perc_desc_atacado, 0) * p.preco_venda / 100, 4) END AS preco_venda_atacado)SQL";

// The LEFT JOIN keeps products without a promotion; their pr columns are null, which is what
// kAtacado tests. Taking the highest id gives at most one promotion per product, so rows are not
// doubled: with 10 and 14 both running, 14 counts. Both ends of the period are included. In
// kAtacado a perc_desc_atacado of 10 on a preco_venda of 20.00 gives 2.0000 off and a wholesale
// price of 18.00.
const char *const kPromocao = R"SQL(
  LEFT JOIN produto_promocao pr ON pr.idproduto_promocao =
       (SELECT MAX(x.idproduto_promocao) FROM produto_promocao x
         WHERE x.idproduto = p.idproduto AND x.idempresa = :idempresa
           AND sysdate() BETWEEN x.dthrinicio AND x.dthrfim))SQL";

// The sector rule of fn_catalogo_pertence_setor written out for a product row (alias p): a
// routine called per row costs more than the rest of the search together.
const char *const kCatalogoDoSetor = R"SQL(
        (EXISTS (SELECT 1 FROM pdv_setor st WHERE st.idpdv_setor = :idpdv_setor AND nvl(st.todocatalogo, 0) = 1)
         OR EXISTS (SELECT 1 FROM pdv_setor_catalogo sc
                     WHERE sc.idpdv_setor = :idpdv_setor AND sc.idpdv_catalogo = p.idpdv_catalogo)))SQL";

// The SQL literals hold accented text such as 'NÃO' in UTF-8, so they must be decoded as UTF-8 for
// the labels to come out right.
QString Texto(const char *sql) { return QString::fromUtf8(sql); }

// Products found by each search option (see PESQUISAPRODUTO), each by its own index. A code, a
// barcode or a scale code is one indexed statement; the text option joins every way a text can
// match: a scale code is padded only up to 6 characters (a longer text never matches one); a
// text is first sought as bytes in the descriptions' weights and then checked as the collation
// compares.
const char *const kPorBarras = "SELECT x.idproduto, x.descricao_curta AS ordem FROM produto x WHERE :opcao = 1 AND x.codbarraspdv = :pesquisa";
// The numeric comparison can use the key's index but lets the database turn a text such as '12abc'
// or '012' into 12. The comparison as text then rejects both, since the code reads back as '12'.
const char *const kPorCodigo = "SELECT x.idproduto, x.descricao_curta AS ordem FROM produto x "
                               "WHERE :opcao = 3 AND x.idproduto = :pesquisa AND CAST(x.idproduto AS CHAR) = :pesquisa";
// The scale code is compared as given. Unlike the text option nothing is padded here, so '123'
// does not match a stored '000123'.
const char *const kPorBalanca = "SELECT x.idproduto, x.descricao_curta AS ordem FROM produto x WHERE :opcao = 4 AND x.codbalanca = :pesquisa";
// UNION without ALL drops repeated rows, so a product matched by its reference and also by its
// description comes out once. The :opcao test is repeated in each branch because the statement
// also serves option numbers outside the known ones, for which no branch may match. A row whose
// search weight is null skips the byte test and is decided by the descriptions alone.
const char *const kPorTexto = R"SQL(SELECT x.idproduto, x.descricao_curta AS ordem FROM produto x WHERE :opcao = 2 AND x.codbarraspdv = :pesquisa
        UNION
        SELECT x.idproduto, x.descricao_curta AS ordem FROM produto x
         WHERE :opcao = 2 AND x.idproduto = :pesquisa AND CAST(x.idproduto AS CHAR) = :pesquisa
        UNION
        SELECT x.idproduto, x.descricao_curta AS ordem FROM produto x
         WHERE :opcao = 2 AND CHAR_LENGTH(:pesquisa) <= 6 AND x.codbalanca = LPAD(:pesquisa, 6, '0')
        UNION
        SELECT x.idproduto, x.descricao_curta AS ordem FROM produto x WHERE :opcao = 2 AND x.codreferencia = :pesquisa
        UNION
        SELECT x.idproduto, x.descricao_curta AS ordem FROM produto w FORCE INDEX (ix_produto_pesquisa)
          STRAIGHT_JOIN produto x ON x.idproduto = w.idproduto
         WHERE :opcao = 2
           AND (w.pesquisa IS NULL OR INSTR(w.pesquisa, (SELECT fn_pesquisa_peso(:pesquisa))) > 0)
           AND (INSTR(x.descricao, :pesquisa) > 0 OR INSTR(x.descricao_curta, :pesquisa) > 0)
        UNION
        SELECT x.idproduto, x.descricao_curta AS ordem FROM est_grupo_produto g
          STRAIGHT_JOIN produto x ON x.idest_grupo_produto = g.idest_grupo_produto
         WHERE :opcao = 2 AND INSTR(g.descricao, :pesquisa) > 0
        UNION
        SELECT x.idproduto, x.descricao_curta AS ordem FROM est_subgrupo_produto sg
          STRAIGHT_JOIN produto x ON x.idest_subgrupo_produto = sg.idest_subgrupo_produto
         WHERE :opcao = 2 AND INSTR(sg.descricao, :pesquisa) > 0
        UNION
        SELECT x.idproduto, x.descricao_curta AS ordem FROM pdv_catalogo c
          STRAIGHT_JOIN produto x ON x.idpdv_catalogo = c.idpdv_catalogo
         WHERE :opcao = 2 AND INSTR(c.descricao, :pesquisa) > 0)SQL";

// The search of one option: the keys first, then the view, the promotion and the sector rule on
// the rows found only. Any other option runs the text statement, which then finds nothing. The
// rows are put in order by the short description the keys carry (the product's own): sorting
// the joined rows, images included, would need a temporary table on disk.
QString SqlPesquisaProduto(int opcao)
{
    const char *chaves = opcao == 1 ? kPorBarras : opcao == 3 ? kPorCodigo : opcao == 4 ? kPorBalanca : kPorTexto;
    // The OR at the end of the filter lets product 1 through even when company, habvenda or sector
    // would exclude it, but only if the key search found it. The parentheses opened here close
    // after the sector rule, so that piece must stay between the two texts. Parameters used are
    // opcao, pesquisa, idempresa and idpdv_setor.
    return QStringLiteral("SELECT p.*, ") + Texto(kAtacado) + QStringLiteral("\n  FROM (") + Texto(chaves)
           + QStringLiteral(") f\n  STRAIGHT_JOIN vw_produto p ON p.idproduto = f.idproduto") + Texto(kPromocao)
           + Texto(R"SQL(
 WHERE ((nvl(p.idempresa, 0) = 0 OR p.idempresa = :idempresa) AND p.habvenda = 1
        AND)SQL") + Texto(kCatalogoDoSetor) + Texto(R"SQL() OR p.idproduto = 1
 ORDER BY f.ordem)SQL");
}

// Zero and an empty text are not empty in this sense; callers that must exclude them test for that
// themselves.
bool Vazio(const QVariant &v) { return !v.isValid() || v.isNull(); }

Currency Valor(TDataSet &ds, const char *campo) { return ds.FieldByName(QString::fromLatin1(campo)).AsMoney(); }

// A quantity times a unit amount, as the fiscal document carries it: to the cent, halves to the
// even cent (the money type's rule), so the sale sums exactly what its NFC-e shows.
// Total of an item row: quantity times the unit price less its discount plus its surcharge, each
// product to the cent; never through a double.
Currency TotalDoItem(TDataSet &ds)
{
    // Each product is rounded before the sum, which can differ by a cent from rounding the net
    // price once. With qtde 1.5, preco 10.03 and desconto 0.33 the parts are 15.045 to 15.04 and
    // 0.495 to 0.50, so the total is 14.54, while 9.70 * 1.5 would give 14.55. Prices, discount
    // and surcharge are all per unit.
    const Currency qtde = Valor(ds, "qtde");
    return VezesQtde(Valor(ds, "preco"), qtde) - VezesQtde(Valor(ds, "desconto"), qtde)
           + VezesQtde(Valor(ds, "acrescimo"), qtde);
}

// Lets the program write into these columns of an open query.
void LiberarCampos(TDataSet &ds, std::initializer_list<const char *> nomes)
{
    // A name the query does not have is skipped without an error.
    for (const char *nome : nomes)
        if (TField *f = ds.FindField(QString::fromLatin1(nome)))
            f->SetReadOnly(false);
}

} // namespace

Tdm_pdv::Tdm_pdv(QObject *parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("dm_pdv"));
    // The queries are children of the module and are destroyed with it. The connection is taken
    // from dm_global at this moment, so dm_global must be ready before the module is built;
    // without it the queries are created but have no connection.
    auto query = [this](const char *nome) {
        auto *q = new TQuery(this);
        q->setObjectName(QString::fromLatin1(nome));
        if (dm_global && dm_global->ZConnection1)
            q->SetConnection(dm_global->ZConnection1);
        return q;
    };
    auto fonte = [this](const char *nome, TDataSet *ds) {
        auto *s = new TDataSource(this);
        s->setObjectName(QString::fromLatin1(nome));
        s->SetDataSet(ds);
        return s;
    };

    // ---- the sale header
    q_venda = query("q_venda");
    // stsrecebido relies on AND binding tighter than OR: status 6 is 'SIM' by itself, and
    // otherwise at least one live payment must exist. For a total of 50.00, payments of 20.00 give
    // 'PARCIAL' and 50.00 give 'SIM'. A total of 0 with no payment gives 'NÃO', because pago is
    // then null. Payments are summed in a subquery so that several of them do not multiply the
    // sale row.
    q_venda->SetSQL(Texto(R"SQL(
SELECT m.*,
       LPAD(m.idmovimento, 6, '0') AS nrcomprovante,
       DATE_FORMAT(m.dtprevisaoinipreparo, '%d/%m/%Y %H:%i') AS previnipreparo,
       DATE_FORMAT(m.dtprevisaoentrega, '%d/%m/%Y %H:%i') AS preventrega,
       nvl(a.nomered, a.nome) AS nmatendente,
       cli.nomefantasia AS tnmcliente,
       cli.telefone1 AS telcliente,
       CASE WHEN nvl(cli.telefone1, '') <> '' THEN CONCAT(nvl(cli.nomefantasia, ''), ' - Tel.: ', cli.telefone1)
            ELSE cli.nomefantasia END AS cli_nometel,
       nvl(ent.nomered, ent.nome) AS nmentregador,
       ent.telefone AS tel_entregador,
       CASE WHEN nvl(ent.telefone, '') <> '' THEN CONCAT(nvl(ent.nomered, ent.nome), ' - Tel.: ', ent.telefone)
            ELSE nvl(ent.nomered, ent.nome) END AS entregador_nometel,)SQL")
                    + SqlEndEntrega() + Texto(R"SQL(,
       CASE nvl(m.origempedido, 0)
            WHEN 3 THEN CONCAT('PED. DELIVERY Nº ', LPAD(m.idmovimento, 6, '0'))
            WHEN 2 THEN CONCAT('PEDIDO Nº ', LPAD(m.idmovimento_origem, 6, '0'))
            WHEN 1 THEN CONCAT('MESA Nº ', nvl(m.codmesa, ''))
            ELSE CONCAT('VENDA Nº ', LPAD(m.idmovimento, 6, '0')) END AS STATUSVENDA,)SQL")
                    + SqlStatusEntrega(QStringLiteral("Em Produção c/ atraso")) + Texto(R"SQL(,
       (SELECT COUNT(*) FROM movimento_produto mp WHERE mp.idmovimento = m.idmovimento) AS qtd_itens,
       CASE WHEN m.idstatusmovimento = 6 OR nvl(lv.pago, 0) >= nvl(m.total, 0) AND lv.pago IS NOT NULL THEN 'SIM'
            WHEN lv.pago IS NOT NULL THEN 'PARCIAL'
            ELSE 'NÃO' END AS stsrecebido
  FROM movimento m
  LEFT JOIN atendente a ON a.idatendente = m.idatendente
  LEFT JOIN pessoa cli ON cli.idpessoa = m.idpessoa
  LEFT JOIN atendente ent ON ent.idatendente = m.idatendente_transp
  LEFT JOIN (SELECT x.idmovimento, SUM(x.valorpago) AS pago FROM fin_lancvenda x
              WHERE x.idmovimento = :idmovimento AND x.cancelada = 0 GROUP BY x.idmovimento) lv
         ON lv.idmovimento = m.idmovimento
 WHERE m.idmovimento = :idmovimento)SQL"));
    // The query joins several tables, so its writes go through statements that name movimento
    // alone. Joined and computed columns can be changed in memory but are not stored.
    upd_venda = new TUpdateSQL(this);
    upd_venda->setObjectName(QStringLiteral("upd_venda"));
    upd_venda->SetInsertSQL(InsertSQL(QStringLiteral("movimento"), Lista(kColunasVenda)));
    upd_venda->SetModifySQL(ModifySQL(QStringLiteral("movimento"), Lista(kColunasVenda), {QStringLiteral("idmovimento")}));
    upd_venda->SetDeleteSQL(DeleteSQL(QStringLiteral("movimento"), {QStringLiteral("idmovimento")}));
    q_venda->SetUpdateObject(upd_venda);
    // The handlers pass the dataset to methods of this module. AfterOpen and AfterPost both store
    // the sale's key in the Tag, which later steps read instead of the key field, as that field
    // may still be null after an insert.
    q_venda->AfterOpen = [this](TDataSet &ds) { q_vendaAfterOpen(ds); };
    q_venda->AfterInsert = [this](TDataSet &ds) { q_vendaAfterInsert(ds); };
    q_venda->AfterPost = [this](TDataSet &ds) { q_vendaAfterPost(ds); };
    q_venda->BeforePost = [this](TDataSet &ds) { q_vendaBeforePost(ds); };
    ds_venda = fonte("ds_venda", q_venda);

    // ---- items
    q_venda_produto = query("q_venda_produto");
    // idproduto_servico is filled only on the row whose product is the company's service product;
    // CalcularTotais recognises the service charge line by it. perc_max_desconto is a typed zero
    // that gives the column a place in the row, and AdicionarItem writes the product's real value
    // into it in memory.
    q_venda_produto->SetSQL(Texto(R"SQL(
SELECT mp.*,
       mp.item AS ordem,
       p.descricao_curta,
       nvl(u.sigla_unidade, pu.sigla_unidade) AS sigla_unidade,
       p.imagem,
       CAST(0.00 AS DECIMAL(15,2)) AS perc_max_desconto,
       CASE WHEN mp.idproduto = ep.idproduto_servico THEN mp.idproduto END AS idproduto_servico,
       nvl(a.nomered, a.nome) AS nmatendente,
       DATE_FORMAT(mp.dtcadastro, '%d/%m/%Y %H:%i') AS dthremissao
  FROM movimento_produto mp
  JOIN movimento m ON m.idmovimento = mp.idmovimento
  LEFT JOIN produto p ON p.idproduto = mp.idproduto
  LEFT JOIN est_unidade u ON u.idest_unidade = mp.idest_unidade
  LEFT JOIN est_unidade pu ON pu.idest_unidade = p.idest_unidade
  LEFT JOIN empresa_parametro ep ON ep.idempresa = m.idempresa
  LEFT JOIN atendente a ON a.idatendente = mp.idatendente
 WHERE mp.idmovimento = :idmovimento
 ORDER BY mp.item)SQL"));
    upd_venda_produto = new TUpdateSQL(this);
    upd_venda_produto->setObjectName(QStringLiteral("upd_venda_produto"));
    const QStringList chavesItem{QStringLiteral("idmovimento"), QStringLiteral("item")};
    upd_venda_produto->SetInsertSQL(InsertSQL(QStringLiteral("movimento_produto"), Lista(kColunasItem)));
    // estoquebaixado is written when a line is inserted but left out of the update, so posting an
    // edited line cannot overwrite the stock mark that the table holds by then.
    upd_venda_produto->SetModifySQL(ModifySQL(QStringLiteral("movimento_produto"),
                                              Lista(kColunasItem, {QStringLiteral("estoquebaixado")}), chavesItem));
    upd_venda_produto->SetDeleteSQL(DeleteSQL(QStringLiteral("movimento_produto"), chavesItem));
    q_venda_produto->SetUpdateObject(upd_venda_produto);
    // Calculated fields are added before the query is opened and are filled by
    // q_venda_produtoCalcFields; they have no column in the table.
    TField &calcTotal = q_venda_produto->AddCalcField(QStringLiteral("calc_total"), TFieldType::ftBCD);
    calcTotal.SetDisplayFormat(QStringLiteral("#,##0.00"));
    q_venda_produto->AddCalcField(QStringLiteral("calc_qtd_und"), TFieldType::ftString, 60);
    q_venda_produto->AfterOpen = [this](TDataSet &ds) { q_venda_produtoAfterOpen(ds); };
    q_venda_produto->AfterInsert = [this](TDataSet &ds) { q_venda_produtoAfterInsert(ds); };
    q_venda_produto->BeforePost = [this](TDataSet &ds) { q_venda_produtoBeforePost(ds); };
    q_venda_produto->AfterDelete = [this](TDataSet &ds) { q_venda_produtoAfterDelete(ds); };
    q_venda_produto->OnCalcFields = [this](TDataSet &ds) { q_venda_produtoCalcFields(ds); };
    ds_venda_produto = fonte("ds_venda_produto", q_venda_produto);

    q_venda_produto_combo = query("q_venda_produto_combo");
    q_venda_produto_combo->SetSQL(QStringLiteral(
        "SELECT c.*, p.descricao_curta FROM movimento_produto_combo c "
        "LEFT JOIN produto p ON p.idproduto = c.idproduto_combo "
        "WHERE c.idmovimento = :idmovimento ORDER BY c.item, c.idpdv_combo_grupo, c.idproduto_combo"));
    q_venda_produto_combo->SetKeyFields(QStringLiteral("idmovimento;item;idproduto_combo"));
    // Combo parts can be chosen before their item exists, so they wait in memory until
    // AdicionarItem applies them after posting the item. Code that reopens this query must first
    // decide what happens to pending parts.
    q_venda_produto_combo->SetCachedUpdates(true);
    q_venda_produto_combo->AfterInsert = [this](TDataSet &ds) { q_venda_produto_comboAfterInsert(ds); };
    ds_venda_produto_combo = fonte("ds_venda_produto_combo", q_venda_produto_combo);

    q_movimento = query("q_movimento");
    // The first matching case wins: 3 when a finished sale (status 6) was made from this movement,
    // then 4 for status 2, then 2 for status 6, else 1. A movement with status 2 whose derived
    // sale is finished therefore shows 3.
    q_movimento->SetSQL(QStringLiteral(
        "SELECT m.*, CASE WHEN EXISTS (SELECT 1 FROM movimento v WHERE v.idmovimento_origem = m.idmovimento "
        "AND v.idstatusmovimento = 6) THEN 3 WHEN m.idstatusmovimento = 2 THEN 4 "
        "WHEN m.idstatusmovimento = 6 THEN 2 ELSE 1 END AS istatus "
        "FROM movimento m WHERE m.idmovimento = :idmovimento"));
    q_movimento->SetReadOnly(true);

    q_status_venda = query("q_status_venda");
    // Refines the stored status by the origin of the sale. Status 6 becomes 10 for origin 1 while
    // statusmesa is not 0, and 11 for origin 3 while no delivery date is set. Origin 2 gives 12
    // while the source movement is not at status 6, whatever the sale's own status is. In other
    // cases the stored status comes back unchanged.
    q_status_venda->SetSQL(QStringLiteral(
        "SELECT CASE WHEN nvl(m.origempedido, 0) = 1 AND m.idstatusmovimento = 6 AND nvl(m.statusmesa, 0) <> 0 THEN 10 "
        "WHEN nvl(m.origempedido, 0) = 3 AND m.idstatusmovimento = 6 AND m.entrega_dataentrega IS NULL THEN 11 "
        "WHEN nvl(m.origempedido, 0) = 2 AND EXISTS (SELECT 1 FROM movimento o WHERE o.idmovimento = m.idmovimento_origem "
        "AND o.idstatusmovimento <> 6) THEN 12 "
        "ELSE m.idstatusmovimento END AS statusvenda FROM movimento m WHERE m.idmovimento = :idmovimento"));
    q_status_venda->SetReadOnly(true);

    // The next item number; also never below the highest item already written (rows imported
    // from elsewhere), and atomic against another terminal adding to the same sale.
    q_seqitem = query("q_seqitem");
    // The user variable receives the same number that is stored, so the caller learns it without a
    // second look at the table. With seqitem 3 and a highest item of 5 the result is GREATEST(3,
    // 5) + 1 = 6; a sale with neither starts at 1.
    q_seqitem->SetSQL(QStringLiteral(
        "UPDATE movimento SET seqitem = (@qz_seqitem := GREATEST(nvl(seqitem, 0), "
        "(SELECT nvl(MAX(mp.item), 0) FROM movimento_produto mp WHERE mp.idmovimento = :idmovimento)) + 1) "
        "WHERE idmovimento = :idmovimento"));
    q_seqitem_valor = query("q_seqitem_valor");
    // A user variable belongs to its connection, so this query must run on the one that ran the
    // update.
    q_seqitem_valor->SetSQL(QStringLiteral("SELECT @qz_seqitem AS seqitem"));
    q_seqitem_valor->SetReadOnly(true);

    q_cons_taxa_atendente = query("q_cons_taxa_atendente");
    // Service charge of a sale: each commissionable line contributes its percentage of its total,
    // so lines of 80.00 and 20.00 at 10 give 10.00. The item parameter leaves out the charge line
    // itself, which would otherwise feed on its own value. With no such line the sum is null.
    q_cons_taxa_atendente->SetSQL(QStringLiteral(
        "SELECT ROUND(SUM(nvl(mp.perc_comissao, 0) * nvl(mp.total, 0) / 100), 2) AS valor "
        "FROM movimento_produto mp JOIN produto p ON p.idproduto = mp.idproduto "
        "WHERE mp.idmovimento = :idmovimento AND mp.item <> :item AND p.itemcomissao = 1"));
    q_cons_taxa_atendente->SetReadOnly(true);

    q_fin_lancvenda = query("q_fin_lancvenda");
    // A null cancelada parameter lists all payment lines; 0 or 1 picks one kind. ult_lan_dinheiro
    // is 1 on the highest numbered live line whose form has tipo_primitivo 1, and 0 on the others.
    q_fin_lancvenda->SetSQL(QStringLiteral(
        "SELECT lv.*, CASE WHEN lv.item = (SELECT MAX(x.item) FROM fin_lancvenda x "
        "JOIN fin_formapagto f ON f.idfin_formapagto = x.idpagtointerno "
        "WHERE x.idmovimento = lv.idmovimento AND x.cancelada = 0 AND f.tipo_primitivo = 1) THEN 1 ELSE 0 END "
        "AS ult_lan_dinheiro FROM fin_lancvenda lv "
        "WHERE lv.idmovimento = :idmovimento AND (:cancelada IS NULL OR lv.cancelada = :cancelada) ORDER BY lv.item"));
    ds_fin_lancvenda = fonte("ds_fin_lancvenda", q_fin_lancvenda);

    // ---- products
    q_pesq_produto = query("q_pesq_produto");
    // Starts with the text search; PESQUISAPRODUTO swaps in another statement when the option asks
    // for it.
    q_pesq_produto->SetSQL(SqlPesquisaProduto(2));
    q_pesq_produto->SetReadOnly(true);
    // Company and sector are bound at each opening, so a change of session takes effect the next
    // time the query opens. The cast is valid only for a TQuery, so the handler must not be given
    // to another kind of dataset.
    q_pesq_produto->BeforeOpen = [](TDataSet &ds) {
        auto &q = static_cast<TQuery &>(ds);
        q.ParamByName(QStringLiteral("idempresa")).SetAsInteger(dm_global->PIDEMPRESA);
        q.ParamByName(QStringLiteral("idpdv_setor")).SetAsInteger(dm_global->PIDPDV_SETOR);
    };
    ds_pesq_produto = fonte("ds_pesq_produto", q_pesq_produto);

    q_lista_produto = query("q_lista_produto");
    // The list shown by catalogue asks for active products and makes no exception for product 1,
    // unlike the search. It loads the whole allowed range once, and FILTRARPRODUTOCATALOGO then
    // narrows it in memory.
    q_lista_produto->SetSQL(QStringLiteral("SELECT p.*, ") + Texto(kAtacado) + QStringLiteral(" FROM vw_produto p ")
                            + Texto(kPromocao) + Texto(R"SQL(
 WHERE p.ativo = 1 AND p.habvenda = 1 AND (nvl(p.idempresa, 0) = 0 OR p.idempresa = :idempresa)
   AND)SQL") + Texto(kCatalogoDoSetor) + Texto(R"SQL(
 ORDER BY p.descricao_curta)SQL"));
    q_lista_produto->SetReadOnly(true);
    q_lista_produto->AddCalcField(QStringLiteral("calc_imagem"), TFieldType::ftBlob);
    q_lista_produto->OnCalcFields = [this](TDataSet &ds) { q_lista_produtoCalcFields(ds); };
    // The handler is copied here, so the one of q_pesq_produto must already be assigned above.
    q_lista_produto->BeforeOpen = q_pesq_produto->BeforeOpen;
    ds_lista_produto = fonte("ds_lista_produto", q_lista_produto);

    q_pdv_catalogo = query("q_pdv_catalogo");
    // The row with id 0 stands for all catalogues and matches the 0 that FILTRARPRODUTOCATALOGO
    // takes as no filter. Its leading space sorts it before the real names. Without a company
    // number above 0 both halves are empty.
    q_pdv_catalogo->SetSQL(Texto(R"SQL(
SELECT idpdv_catalogo, descricao FROM (
  SELECT 0 AS idpdv_catalogo, ' TODOS' AS descricao FROM dual WHERE :idempresa > 0
  UNION ALL
  SELECT c.idpdv_catalogo, c.descricao FROM pdv_catalogo c
   WHERE :idempresa > 0 AND c.ativo = 1 AND (nvl(c.idempresa, 0) = 0 OR c.idempresa = :idempresa)
     AND fn_catalogo_pertence_setor(c.idpdv_catalogo, :idpdv_setor) = 1) t
 ORDER BY descricao)SQL"));
    q_pdv_catalogo->SetReadOnly(true);
    q_pdv_catalogo->BeforeOpen = q_pesq_produto->BeforeOpen;
    ds_pdv_catalogo = fonte("ds_pdv_catalogo", q_pdv_catalogo);

    // ---- cash session
    q_pdv_caixa = query("q_pdv_caixa");
    // A session counts as open when it has an opening time and no closing time. If a terminal has
    // more than one, the newest comes first and is the row the module works with. A substitute
    // operator, when present, takes precedence in nmoperadorsub and idusuario_operador_atual.
    q_pdv_caixa->SetSQL(Texto(R"SQL(
SELECT c.*,
       LPAD(c.idpdv_caixa, 6, '0') AS nrcomprovante,
       CONCAT(DATE_FORMAT(c.dtabertura, '%d/%m/%Y %H:%i'), '  por  ', nvl(nvl(ua.nomered, ua.nome), '')) AS resp_abertura,
       t.descricao AS terminal,
       nvl(uo.nomered, uo.nome) AS nmoperador,
       CASE WHEN c.idusuario_operador_sub IS NOT NULL THEN nvl(us.nomered, us.nome)
            ELSE nvl(uo.nomered, uo.nome) END AS nmoperadorsub,
       nvl(c.idusuario_operador_sub, c.idusuario_operador) AS idusuario_operador_atual
  FROM pdv_caixa c
  LEFT JOIN pdv_terminal t ON t.idpdv_terminal = c.idpdv_terminal
  LEFT JOIN usuario ua ON ua.idusuario = c.idusuario_abertura
  LEFT JOIN usuario uo ON uo.idusuario = c.idusuario_operador
  LEFT JOIN usuario us ON us.idusuario = c.idusuario_operador_sub
 WHERE c.idpdv_terminal = :idpdv_terminal AND c.idempresa = :idempresa
   AND c.dtabertura IS NOT NULL AND c.dtencerramento IS NULL
 ORDER BY c.idpdv_caixa DESC)SQL"));
    upd_pdv_caixa = new TUpdateSQL(this);
    upd_pdv_caixa->setObjectName(QStringLiteral("upd_pdv_caixa"));
    upd_pdv_caixa->SetInsertSQL(InsertSQL(QStringLiteral("pdv_caixa"), Lista(kColunasCaixa)));
    upd_pdv_caixa->SetModifySQL(ModifySQL(QStringLiteral("pdv_caixa"), Lista(kColunasCaixa), {QStringLiteral("idpdv_caixa")}));
    upd_pdv_caixa->SetDeleteSQL(DeleteSQL(QStringLiteral("pdv_caixa"), {QStringLiteral("idpdv_caixa")}));
    q_pdv_caixa->SetUpdateObject(upd_pdv_caixa);
    q_pdv_caixa->AfterInsert = [this](TDataSet &ds) { q_pdv_caixaAfterInsert(ds); };
    q_pdv_caixa->AfterOpen = [this](TDataSet &ds) { GuardarChave(ds, QStringLiteral("idpdv_caixa")); };
    q_pdv_caixa->AfterPost = [this](TDataSet &ds) { GuardarChave(ds, QStringLiteral("idpdv_caixa")); };
    ds_pdv_caixa = fonte("ds_pdv_caixa", q_pdv_caixa);

    q_ult_venda_caixa_aberto = query("q_ult_venda_caixa_aberto");
    // MAX without GROUP BY returns one row even when nothing matches, with a null value, so the
    // reader must test the value and not whether the result is empty. Document 4, origin 0 and
    // status 0 together limit it to unfinished sales that did not come from a table, an order or a
    // delivery.
    q_ult_venda_caixa_aberto->SetSQL(QStringLiteral(
        "SELECT MAX(m.idmovimento) AS idmovimento FROM movimento m WHERE m.idpdv_caixa = :idpdv_caixa "
        "AND m.iddocumento = 4 AND m.origempedido = 0 AND m.idstatusmovimento = 0"));
    q_ult_venda_caixa_aberto->SetReadOnly(true);

    // The field name is captured by value because the handler runs long after this constructor has
    // returned.
    auto linhaNova = [this](TQuery *q, const char *chave) {
        const QString campo = QString::fromLatin1(chave);
        q->AfterPost = [this, campo](TDataSet &ds) { GuardarChave(ds, campo); };
    };
    q_fin_lancamento = query("q_fin_lancamento");
    q_fin_lancamento->SetSQL(QStringLiteral("SELECT * FROM fin_lancamento WHERE idfin_lancamento = :idfin_lancamento"));
    linhaNova(q_fin_lancamento, "idfin_lancamento");
    q_fin_caixa = query("q_fin_caixa");
    q_fin_caixa->SetSQL(QStringLiteral("SELECT * FROM fin_caixa WHERE idfin_caixa = :idfin_caixa"));
    linhaNova(q_fin_caixa, "idfin_caixa");
    q_fin_lancamentocaixa = query("q_fin_lancamentocaixa");
    q_fin_lancamentocaixa->SetSQL(QStringLiteral(
        "SELECT * FROM fin_lancamentocaixa WHERE idfin_caixa = :idfin_caixa AND idfin_lancamento = :idfin_lancamento"));
    q_pdv_caixa_operacao = query("q_pdv_caixa_operacao");
    q_pdv_caixa_operacao->SetSQL(QStringLiteral("SELECT * FROM fin_caixa WHERE idfin_caixa = :idfin_caixa"));
    linhaNova(q_pdv_caixa_operacao, "idfin_caixa");
    // Both queries write to fin_caixa, so new rows in either get the session's company.
    for (TQuery *q : {q_fin_caixa, q_pdv_caixa_operacao})
        q->AfterInsert = [](TDataSet &ds) { ds.FieldByName(QStringLiteral("idempresa")).SetAsInteger(dm_global->PIDEMPRESA); };

    q_lista_sangriasuprimento = query("q_lista_sangriasuprimento");
    q_lista_sangriasuprimento->SetSQL(QStringLiteral(
        "SELECT f.* FROM fin_formapagto f WHERE f.ativo = 1 AND (nvl(f.idempresa, 0) = 0 OR f.idempresa = :idempresa) "
        "AND f.hab_sangria_suprimento = 1 AND f.tipolanc IN ('AM', 'CR') ORDER BY f.ordemrec"));
    q_lista_sangriasuprimento->SetReadOnly(true);
    q_lista_sangriasuprimento->BeforeOpen = [](TDataSet &ds) {
        static_cast<TQuery &>(ds).ParamByName(QStringLiteral("idempresa")).SetAsInteger(dm_global->PIDEMPRESA);
    };

    // Template for the totals by payment form. The first place takes extra columns, the second the
    // source of amounts and the third an extra join, so the screen and the print share the same
    // sums. total adds all amounts with the sign they carry, while the CASE columns split them by
    // tipo. A form with no amount in the session has no row.
    const QString resumo = QStringLiteral(R"SQL(
SELECT f.idfin_formapagto, f.descricao,
       ROUND(SUM(x.valor), 2) AS total,
       SUM(CASE WHEN x.tipo = 0 THEN 1 ELSE 0 END) AS qtd_inicio,
       ROUND(SUM(CASE WHEN x.tipo = 0 THEN x.valor ELSE 0 END), 2) AS saldo_inicio,
       SUM(CASE WHEN x.tipo = 1 THEN 1 ELSE 0 END) AS qtd_suprimento,
       ROUND(SUM(CASE WHEN x.tipo = 1 THEN x.valor ELSE 0 END), 2) AS tot_suprimento,
       SUM(CASE WHEN x.tipo = 9 THEN 1 ELSE 0 END) AS qtd_vendas,
       ROUND(SUM(CASE WHEN x.tipo = 9 THEN x.valor ELSE 0 END), 2) AS tot_vendas,
       SUM(CASE WHEN x.tipo = 2 THEN 1 ELSE 0 END) AS qtd_sangria,
       ROUND(SUM(CASE WHEN x.tipo = 2 THEN x.valor ELSE 0 END), 2) AS tot_sangria%1
  FROM (%2) x
  JOIN fin_formapagto f ON f.idfin_formapagto = x.idfin_formapagto%3
 GROUP BY f.idfin_formapagto, f.descricao
 ORDER BY f.descricao)SQL");
    q_caixa_resumo = query("q_caixa_resumo");
    q_caixa_resumo->SetSQL(resumo.arg(QString(), Texto(kValoresCaixa), QString()));
    q_caixa_resumo->SetReadOnly(true);

    // Entries and exits are told apart by sign and not by tipo. nvl turns the null sum of a
    // session without movement into 0, so a row of zeros is returned.
    const QString totais = QStringLiteral(
        "SELECT ROUND(nvl(SUM(CASE WHEN x.valor > 0 THEN x.valor ELSE 0 END), 0), 2) AS tot_entrada, "
        "ROUND(nvl(SUM(CASE WHEN x.valor < 0 THEN x.valor ELSE 0 END), 0), 2) AS tot_saida, "
        "ROUND(nvl(SUM(x.valor), 0), 2) AS tot_lucro FROM (%1) x").arg(Texto(kValoresCaixa));
    q_caixa_total = query("q_caixa_total");
    q_caixa_total->SetSQL(totais);
    q_caixa_total->SetReadOnly(true);

    q_caixa_movimento = query("q_caixa_movimento");
    // Session entries appear one by one, but a sale's instalments are joined per payment form: two
    // instalments of 30.00 in the same form show as one row of 60.00, while two forms give two
    // rows. The sale conditions repeat those of kValoresCaixa, and both must change together or
    // the list and the totals will disagree.
    q_caixa_movimento->SetSQL(Texto(R"SQL(
SELECT * FROM (
  SELECT c.dtcadastro AS data,
         CASE c.idoperacaopdv WHEN 0 THEN 'SALDO INICIAL' WHEN 1 THEN 'SUPRIMENTO' ELSE 'SAÍDA' END AS operacao,
         f.descricao AS dcformapagto, c.valor, nvl(u.nomered, u.nome) AS nmusuario, c.historico, c.idfin_caixa AS id
    FROM fin_caixa c
    LEFT JOIN fin_formapagto f ON f.idfin_formapagto = c.idfin_formapagto
    LEFT JOIN usuario u ON u.idusuario = c.idusuariocad
   WHERE c.idpdv_caixa = :idpdv_caixa AND c.estornado = 0
  UNION ALL
  SELECT MAX(m.dtbaixacaixa) AS data, 'VENDA' AS operacao, f.descricao AS dcformapagto, SUM(l.valor) AS valor,
         nvl(MAX(u.nomered), MAX(u.nome)) AS nmusuario, CONCAT('VENDA Nº ', m.idmovimento) AS historico, m.idmovimento AS id
    FROM fin_lancamento l
    JOIN movimento m ON m.idmovimento = l.idmovimento
    LEFT JOIN fin_formapagto f ON f.idfin_formapagto = l.idfin_formapagto
    LEFT JOIN usuario u ON u.idusuario = m.idusuariocaixa
   WHERE m.iddocumento = 4 AND m.idpdv_caixa = :idpdv_caixa AND m.idstatusmovimento NOT IN (0, 2)
     AND l.operacao = 'CR' AND l.status <> 2
   GROUP BY m.idmovimento, f.idfin_formapagto, f.descricao) t
 ORDER BY t.data DESC, t.id DESC)SQL"));
    q_caixa_movimento->SetReadOnly(true);

    q_caixa_encerrados = query("q_caixa_encerrados");
    q_caixa_encerrados->SetSQL(Texto(R"SQL(
SELECT c.*, LPAD(c.idpdv_caixa, 6, '0') AS nrcomprovante, t.descricao AS terminal,
       nvl(uo.nomered, uo.nome) AS nmoperador,
       CASE WHEN c.idusuario_operador_sub IS NOT NULL THEN CONCAT('Substituo: ', nvl(nvl(us.nomered, us.nome), '')) END AS nmoperadorsub,
       nvl(ue.nomered, ue.nome) AS nmencerramento
  FROM pdv_caixa c
  LEFT JOIN pdv_terminal t ON t.idpdv_terminal = c.idpdv_terminal
  LEFT JOIN usuario uo ON uo.idusuario = c.idusuario_operador
  LEFT JOIN usuario us ON us.idusuario = c.idusuario_operador_sub
  LEFT JOIN usuario ue ON ue.idusuario = c.idusuario_encerramento
 WHERE c.idpdv_terminal = :idpdv_terminal AND c.idempresa = :idempresa AND c.dtencerramento IS NOT NULL
 ORDER BY c.dtabertura DESC, c.idpdv_caixa DESC)SQL"));
    q_caixa_encerrados->SetReadOnly(true);
    // Only the company is filled here; the terminal parameter must be set by whoever opens the
    // query.
    q_caixa_encerrados->BeforeOpen = [](TDataSet &ds) {
        static_cast<TQuery &>(ds).ParamByName(QStringLiteral("idempresa")).SetAsInteger(dm_global->PIDEMPRESA);
    };

    q_pdv_caixa_apurado = query("q_pdv_caixa_apurado");
    q_pdv_caixa_apurado->SetSQL(QStringLiteral(
        "SELECT a.*, f.descricao AS dcmoeda FROM pdv_caixa_apurado a "
        "LEFT JOIN fin_formapagto f ON f.idfin_formapagto = a.idfin_formapagto "
        "WHERE a.idpdv_caixa = :idpdv_caixa ORDER BY f.descricao"));
    upd_pdv_caixa_apurado = new TUpdateSQL(this);
    upd_pdv_caixa_apurado->setObjectName(QStringLiteral("upd_pdv_caixa_apurado"));
    {
        const QStringList cols{QStringLiteral("idpdv_caixa"), QStringLiteral("idfin_formapagto"), QStringLiteral("total_sistema"),
                               QStringLiteral("total_conferido"), QStringLiteral("qtd")};
        const QStringList chaves{QStringLiteral("idpdv_caixa"), QStringLiteral("idfin_formapagto")};
        // A count is identified by session and payment form together, so both columns go into the
        // WHERE of updates and deletes.
        upd_pdv_caixa_apurado->SetInsertSQL(InsertSQL(QStringLiteral("pdv_caixa_apurado"), cols));
        upd_pdv_caixa_apurado->SetModifySQL(ModifySQL(QStringLiteral("pdv_caixa_apurado"), cols, chaves));
        upd_pdv_caixa_apurado->SetDeleteSQL(DeleteSQL(QStringLiteral("pdv_caixa_apurado"), chaves));
    }
    q_pdv_caixa_apurado->SetUpdateObject(upd_pdv_caixa_apurado);
    // Counted amounts stay in memory until the updates are applied, so the user can correct or
    // drop them as a whole.
    q_pdv_caixa_apurado->SetCachedUpdates(true);
    q_pdv_caixa_apurado->AfterOpen = [](TDataSet &ds) { LiberarCampos(ds, {"dcmoeda"}); };

    // ---- prints
    q_impvenda_principal = query("q_impvenda_principal");
    // The customer's name falls back from the registered trade name to the name typed on the sale
    // and then to 'NÃO IDENTIFICADO'; nullif makes an empty text count as missing. On a finished
    // sale stsrecebido carries the change instead of a yes or no: 1234.5 prints as 'TROCO: R$
    // 1.234,50', since de_DE gives the dot and comma needed. The company is an inner join, so a
    // sale without one prints nothing.
    q_impvenda_principal->SetSQL(QStringLiteral("SELECT ") + Texto(kEmpresaImpressao) + Texto(R"SQL(,
       ep.pdv_cupom_mensagem,
       m.idmovimento, LPAD(m.idmovimento, 6, '0') AS nrcomprovante,
       DATE_FORMAT(m.dtemissao, '%d/%m/%Y %H:%i') AS dtemissao,
       nvl(nullif(cli.nomefantasia, ''), nvl(nullif(m.nmcliente, ''), 'NÃO IDENTIFICADO')) AS nmcliente,
       m.nfcpfcnpj,
       CASE WHEN m.idstatusmovimento IN (0, 5) THEN 'Pré-Conta' WHEN m.idstatusmovimento = 2 THEN 'Venda Cancelada'
            WHEN m.idstatusmovimento = 6 THEN 'Recibo' ELSE '' END AS dc,
       CASE WHEN m.idstatusmovimento = 6 THEN CONCAT('TROCO: R$ ', FORMAT(nvl(m.valortroco, 0), 2, 'de_DE'))
            WHEN nvl(lv.pago, 0) >= nvl(m.total, 0) AND lv.pago IS NOT NULL THEN 'SIM'
            WHEN lv.pago IS NOT NULL THEN 'PARCIAL'
            ELSE 'NÃO' END AS stsrecebido,
       m.subtotal, m.desconto, m.acrescimo, m.total, m.valorrecebido, m.valortroco,
       nvl(uc.nomered, uc.nome) AS nmoperador,
       nvl(a.nomered, a.nome) AS nmatendente,
       nvl(ucx.nomered, ucx.nome) AS nmcaixa,
       CASE nvl(m.origempedido, 0)
            WHEN 3 THEN CONCAT('PED. DELIVERY Nº ', LPAD(m.idmovimento, 6, '0'))
            WHEN 2 THEN CONCAT('PEDIDO Nº ', LPAD(m.idmovimento_origem, 6, '0'))
            WHEN 1 THEN CONCAT('MESA Nº ', nvl(m.codmesa, ''))
            ELSE CONCAT('VENDA Nº ', LPAD(m.idmovimento, 6, '0')) END AS dcmesa,
       t.descricao AS terminal,
       CASE WHEN nvl(m.origempedido, 0) = 3 THEN
            CONCAT(nvl(m.entrega_logradouro, ''), ',  Nº ',
                   CASE WHEN nvl(m.entrega_numero, '') = '' THEN 'S/N' ELSE m.entrega_numero END, ', ',
                   CASE WHEN nvl(m.entrega_bairro, '') = '' THEN 'BAIRRO NÃO INFORMADO' ELSE m.entrega_bairro END)
       END AS end_entrega,
       m.historico
  FROM movimento m
  JOIN empresa e ON e.idempresa = m.idempresa
  LEFT JOIN municipio mu ON mu.idmunicipio = e.idmunicipio
  LEFT JOIN empresa_parametro ep ON ep.idempresa = m.idempresa
  LEFT JOIN pessoa cli ON cli.idpessoa = m.idpessoa
  LEFT JOIN usuario uc ON uc.idusuario = m.idusuariocad
  LEFT JOIN usuario ucx ON ucx.idusuario = m.idusuariocaixa
  LEFT JOIN atendente a ON a.idatendente = m.idatendente
  LEFT JOIN pdv_caixa c ON c.idpdv_caixa = m.idpdv_caixa
  LEFT JOIN pdv_terminal t ON t.idpdv_terminal = c.idpdv_terminal
  LEFT JOIN (SELECT x.idmovimento, SUM(x.valorpago) AS pago FROM fin_lancvenda x
              WHERE x.idmovimento = :idmovimento AND x.cancelada = 0 GROUP BY x.idmovimento) lv
         ON lv.idmovimento = m.idmovimento
 WHERE m.idmovimento = :idmovimento)SQL"));
    q_impvenda_principal->SetReadOnly(true);

    q_impvenda_produto = query("q_impvenda_produto");
    // Lines alike in description, unit, price and discount are printed as one: quantities 1 and 2
    // become 3 and their totals are added. The merged line keeps the place of its first item. With
    // exibecombo 1 the description comes from fn_combo_produto, so lines whose texts differ stay
    // apart.
    q_impvenda_produto->SetSQL(Texto(R"SQL(
SELECT t.descricao, t.sigla_unidade, t.preco, t.desconto, SUM(t.qtde) AS qtde, SUM(t.total) AS total
  FROM (SELECT CASE WHEN :exibecombo = 1 THEN fn_combo_produto(mp.idmovimento, mp.item) ELSE p.descricao_curta END AS descricao,
               u.sigla_unidade, mp.preco, mp.desconto, mp.qtde, mp.total, mp.item
          FROM movimento_produto mp
          LEFT JOIN produto p ON p.idproduto = mp.idproduto
          LEFT JOIN est_unidade u ON u.idest_unidade = mp.idest_unidade
         WHERE mp.idmovimento = :idmovimento) t
 GROUP BY t.descricao, t.sigla_unidade, t.preco, t.desconto
 ORDER BY MIN(t.item))SQL"));
    q_impvenda_produto->SetReadOnly(true);

    q_impvenda_recebimento = query("q_impvenda_recebimento");
    // Finished sales are read from the cash entries and unfinished ones from the payment lines;
    // the two status tests exclude each other, so nothing is counted twice. If a form holds 45.00
    // and the change was 5.00, the form that gave the change prints 50.00, the amount handed over.
    // The window functions run over the grouped rows, which lets each row know whether the last
    // cash form is in the list at all.
    q_impvenda_recebimento->SetSQL(Texto(R"SQL(
SELECT t.idfin_formapagto, t.descricao,
       ROUND(t.soma + CASE WHEN t.idfin_formapagto = CASE WHEN t.ultimo_listado = 1 THEN t.ultimo ELSE t.primeiro END
                           THEN t.troco ELSE 0 END, 2) AS valor
  FROM (
SELECT f.idfin_formapagto, f.descricao, SUM(r.valor) AS soma, nvl(MAX(m.valortroco), 0) AS troco, u.ultimo,
       MAX(CASE WHEN f.idfin_formapagto = u.ultimo THEN 1 ELSE 0 END) OVER () AS ultimo_listado,
       MIN(CASE WHEN f.tipo_primitivo = 1 THEN f.idfin_formapagto END) OVER () AS primeiro
  FROM (SELECT c.idfin_formapagto, c.valor
          FROM fin_lancamento l
          JOIN fin_lancamentocaixa lc ON lc.idfin_lancamento = l.idfin_lancamento
          JOIN fin_caixa c ON c.idfin_caixa = lc.idfin_caixa
          JOIN movimento mv ON mv.idmovimento = l.idmovimento
         WHERE l.idmovimento = :idmovimento AND mv.idstatusmovimento = 6 AND c.estornado = 0 AND c.valor > 0
        UNION ALL
        SELECT lv.idpagtointerno, lv.valorpago
          FROM fin_lancvenda lv
          JOIN movimento mv ON mv.idmovimento = lv.idmovimento
         WHERE lv.idmovimento = :idmovimento AND mv.idstatusmovimento <> 6 AND lv.cancelada = 0) r
  JOIN fin_formapagto f ON f.idfin_formapagto = r.idfin_formapagto
  JOIN movimento m ON m.idmovimento = :idmovimento
  -- the change was given on the sale's last cash line: its form alone gets it back; without
  -- one, the first cash form listed
  LEFT JOIN (SELECT (SELECT x.idpagtointerno FROM fin_lancvenda x
                       JOIN fin_formapagto xf ON xf.idfin_formapagto = x.idpagtointerno
                      WHERE x.idmovimento = :idmovimento AND x.cancelada = 0 AND xf.tipo_primitivo = 1
                      ORDER BY x.item DESC LIMIT 1) AS ultimo) u ON 1 = 1
 GROUP BY f.idfin_formapagto, f.descricao, f.tipo_primitivo, u.ultimo) t
 ORDER BY t.descricao)SQL"));
    q_impvenda_recebimento->SetReadOnly(true);

    q_impcxa_principal = query("q_impcxa_principal");
    // The terminal, sector and user tables are left joins, so a session still prints when one of
    // them is missing. An open session prints '(Caixa não encerrado)' in place of the closing
    // time.
    q_impcxa_principal->SetSQL(QStringLiteral("SELECT ") + Texto(kEmpresaImpressao) + Texto(R"SQL(,
       c.idpdv_caixa, LPAD(c.idpdv_caixa, 6, '0') AS nrcomprovante,
       DATE_FORMAT(sysdate(), '%d/%m/%Y %H:%i') AS dtimpressao,
       s.descricao AS dcsetor,
       CONCAT(DATE_FORMAT(c.dtabertura, '%d/%m/%Y %H:%i'), '  por  ', nvl(nvl(ua.nomered, ua.nome), '')) AS resp_abertura,
       CASE WHEN c.dtencerramento IS NULL THEN '(Caixa não encerrado)'
            ELSE CONCAT(DATE_FORMAT(c.dtencerramento, '%d/%m/%Y %H:%i'), '  por  ', nvl(nvl(ue.nomered, ue.nome), '')) END AS resp_encerramento,
       t.descricao AS terminal,
       nvl(uo.nomered, uo.nome) AS nmoperador,
       CASE WHEN c.idusuario_operador_sub IS NOT NULL THEN nvl(us.nomered, us.nome) ELSE nvl(uo.nomered, uo.nome) END AS nmoperadorsub,
       c.observacao_abertura, c.observacao_encerra
  FROM pdv_caixa c
  JOIN empresa e ON e.idempresa = c.idempresa
  LEFT JOIN municipio mu ON mu.idmunicipio = e.idmunicipio
  LEFT JOIN pdv_terminal t ON t.idpdv_terminal = c.idpdv_terminal
  LEFT JOIN pdv_setor s ON s.idpdv_setor = t.idpdv_setor
  LEFT JOIN usuario ua ON ua.idusuario = c.idusuario_abertura
  LEFT JOIN usuario ue ON ue.idusuario = c.idusuario_encerramento
  LEFT JOIN usuario uo ON uo.idusuario = c.idusuario_operador
  LEFT JOIN usuario us ON us.idusuario = c.idusuario_operador_sub
 WHERE c.idpdv_caixa = :idpdv_caixa)SQL"));
    q_impcxa_principal->SetReadOnly(true);

    q_impcxa_item = query("q_impcxa_item");
    // The counted total is joined by session and payment form, at most one row per form by that
    // table's key, so the sums are not multiplied. MAX is there because the column is not in the
    // GROUP BY, and nvl prints 0 for a form that was not counted.
    q_impcxa_item->SetSQL(resumo.arg(QStringLiteral(",\n       nvl(MAX(ap.total_conferido), 0) AS total_conferido"),
                                     Texto(kValoresCaixa),
                                     QStringLiteral("\n  LEFT JOIN pdv_caixa_apurado ap ON ap.idpdv_caixa = :idpdv_caixa "
                                                    "AND ap.idfin_formapagto = f.idfin_formapagto")));
    q_impcxa_item->SetReadOnly(true);
    q_impcxatotal = query("q_impcxatotal");
    q_impcxatotal->SetSQL(totais);
    q_impcxatotal->SetReadOnly(true);

    q_impcxaop_item = query("q_impcxaop_item");
    q_impcxaop_item->SetSQL(Texto(R"SQL(
SELECT c.idfin_caixa, c.idpdv_caixa,
       CASE WHEN c.idoperacaopdv = 1 THEN '(+)SUPRIMENTO DE CAIXA' ELSE '(-)SAÍDA CAIXA' END AS dcoperacao,
       DATE_FORMAT(c.dtcadastro, '%d/%m/%Y %H:%i') AS dthora,
       nvl(u.nomered, u.nome) AS nmusuario,
       f.descricao AS dcformapagto, c.valor, c.historico
  FROM fin_caixa c
  LEFT JOIN usuario u ON u.idusuario = c.idusuariocad
  LEFT JOIN fin_formapagto f ON f.idfin_formapagto = c.idfin_formapagto
 WHERE c.idfin_caixa = :idfin_caixa)SQL"));
    q_impcxaop_item->SetReadOnly(true);

    q_impcxamov_item = query("q_impcxamov_item");
    // The second half supplies a single 'NÃO HOUVE VENDA' row when the first half is empty, so the
    // report always has a line to print. Its NOT EXISTS must repeat the conditions of the first
    // half exactly; otherwise both or neither could appear.
    q_impcxamov_item->SetSQL(Texto(R"SQL(
SELECT * FROM (
  SELECT f.descricao AS dcformapagto, 'VENDA' AS dcoperacao, CONCAT('VENDA Nº ', LPAD(m.idmovimento, 5, '0')) AS historico,
         l.valor, DATE_FORMAT(l.dtcadastro, '%d/%m/%Y %H:%i') AS dthora, l.dtcadastro, l.idfin_lancamento AS id
    FROM fin_lancamento l
    JOIN movimento m ON m.idmovimento = l.idmovimento
    LEFT JOIN fin_formapagto f ON f.idfin_formapagto = l.idfin_formapagto
   WHERE m.iddocumento = 4 AND m.idpdv_caixa = :idpdv_caixa AND m.idstatusmovimento NOT IN (0, 2)
     AND l.operacao = 'CR' AND l.status <> 2
  UNION ALL
  SELECT '' AS dcformapagto, 'VENDA' AS dcoperacao, 'NÃO HOUVE VENDA' AS historico, 0 AS valor, '' AS dthora,
         NULL AS dtcadastro, 0 AS id
    FROM dual
   WHERE NOT EXISTS (SELECT 1 FROM fin_lancamento l JOIN movimento m ON m.idmovimento = l.idmovimento
                      WHERE m.iddocumento = 4 AND m.idpdv_caixa = :idpdv_caixa AND m.idstatusmovimento NOT IN (0, 2)
                        AND l.operacao = 'CR' AND l.status <> 2)) t
 ORDER BY t.dcformapagto, t.dtcadastro DESC, t.id DESC)SQL"));
    q_impcxamov_item->SetReadOnly(true);

    q_impcxamov2_item = query("q_impcxamov2_item");
    // The other half of the movement report: opening, supplies and withdrawals, while
    // q_impcxamov_item brings the sales. Reversed entries are left out, as in the totals.
    q_impcxamov2_item->SetSQL(Texto(R"SQL(
SELECT f.descricao AS dcformapagto,
       CONCAT(CASE c.idoperacaopdv WHEN 0 THEN 'SALDO INICIAL' WHEN 1 THEN 'SUPRIMENTO' ELSE 'SAÍDA' END, ': ',
              nvl(c.historico, '')) AS historico,
       c.valor, DATE_FORMAT(c.dtcadastro, '%d/%m/%Y %H:%i') AS dthora, nvl(u.nomered, u.nome) AS nmusuario
  FROM fin_caixa c
  LEFT JOIN fin_formapagto f ON f.idfin_formapagto = c.idfin_formapagto
  LEFT JOIN usuario u ON u.idusuario = c.idusuariocad
 WHERE c.idpdv_caixa = :idpdv_caixa AND c.estornado = 0
 ORDER BY f.descricao, c.dtcadastro DESC, c.idfin_caixa DESC)SQL"));
    q_impcxamov2_item->SetReadOnly(true);

    criarOpcoesProduto();
    criarPesquisaVendas();
    criarMesasComandas();
    criarDelivery();

    // Published last, when the queries above exist, so that code reaching the module through the
    // global finds it complete.
    if (!dm_pdv)
        dm_pdv = this;
}

Tdm_pdv::~Tdm_pdv()
{
    // Another instance may hold the global, so only its owner clears it.
    if (dm_pdv == this)
        dm_pdv = nullptr;
}

// ---- helpers ------------------------------------------------------------------------------

void Tdm_pdv::Reabrir(TQuery *q, const QString &param, const QVariant &value)
{
    // The query must be closed before the parameter changes, and it is open afterwards even when
    // nothing was found. Just one parameter is set, so a query with more needs the others bound
    // beforehand.
    q->Close();
    q->ParamByName(param).SetValue(value);
    q->Open();
}

// Keeps the key of the current row in the dataset's Tag. After an insert the key field can still
// be null because the database generates the number, and GETSEQUENCE then supplies it. An empty
// dataset leaves the Tag as it was, so a Tag above 0 does not prove that a row is loaded.
void Tdm_pdv::GuardarChave(TDataSet &ds, const QString &campo)
{
    if (ds.IsEmpty())
        return;
    TField &f = ds.FieldByName(campo);
    ds.SetTag(f.IsNull() ? dm_global->GETSEQUENCE() : f.AsLargeInt());
}

// Loads the header, its items and the combo parts of one sale. Combo parts still pending are
// dropped first, since they would belong to the sale being left. An unknown number leaves the
// three queries open and empty.
void Tdm_pdv::AbrirVenda(int idmovimento)
{
    Reabrir(q_venda, QStringLiteral("idmovimento"), idmovimento);
    Reabrir(q_venda_produto, QStringLiteral("idmovimento"), idmovimento);
    if (q_venda_produto_combo->Active())
        q_venda_produto_combo->CancelUpdates();
    Reabrir(q_venda_produto_combo, QStringLiteral("idmovimento"), idmovimento);
}

QString Tdm_pdv::Relatorio(const QString &nome) const
{
    // With a program folder of C:/pdv, PDVcupom.fr3 becomes C:/pdv/Reports/PDVcupom.fr3.
    return QDir(dm_global->DIRDEFAULT).filePath(QStringLiteral("Reports/") + nome);
}

// ---- the sale -----------------------------------------------------------------------------

void Tdm_pdv::q_vendaAfterOpen(TDataSet &ds)
{
    // The key goes to the Tag before anything else reads it; the item handlers and SEQITEM depend
    // on it.
    GuardarChave(ds, QStringLiteral("idmovimento"));
    // These columns are computed or joined and would refuse a value. They are released so that the
    // program can show a change at once, as CalcularTotais does with qtd_itens, without reading
    // the sale again.
    LiberarCampos(ds, {"qtd_itens", "nmatendente", "nmcliente", "tnmcliente", "STATUSVENDA", "cli_nometel"});
    ds.FieldByName(QStringLiteral("desconto")).SetDisplayFormat(QStringLiteral("#,###0.000"));
    ds.FieldByName(QStringLiteral("subtotal")).SetDisplayFormat(QStringLiteral("#,##0.00"));
    ds.FieldByName(QStringLiteral("total")).SetDisplayFormat(QStringLiteral("#,##0.00"));
}

void Tdm_pdv::q_vendaAfterInsert(TDataSet &ds)
{
    // Defaults of a new sale. They are set inside Insert, so a caller that wants another value
    // writes it afterwards, as PREPARARTABELASVENDA does with iddocumento.
    auto set = [&ds](const char *campo, const QVariant &v) { ds.FieldByName(QString::fromLatin1(campo)).SetValue(v); };
    set("iddocumento", 4);
    set("idpessoa", 0);
    set("idempresa", dm_global->PIDEMPRESA);
    // Cost centre, deposit and sector come from the session's terminal. If that query is closed or
    // empty the three fields become null and the insert goes on.
    TQuery *terminal = dm_global->q_sessao_terminal;
    const bool temTerminal = terminal->Active() && !terminal->IsEmpty();
    for (const char *campo : {"idcentro_custo", "iddeposito", "idpdv_setor"})
        set(campo, temTerminal ? terminal->FieldByName(QString::fromLatin1(campo)).Value() : QVariant());
    set("sequencia_controle", QVariant());
    set("dtcadastro", dm_global->DATAHORAATUAL());
    set("idusuariocad", dm_global->PIDUSUARIO);
    // The attendant is the one linked to the logged user, or null when no user is loaded. The cash
    // session is likewise taken only if one is open, so a sale can exist without one.
    TQuery *usuario = dm_global->q_sessao_usuario;
    set("idatendente", usuario->Active() && !usuario->IsEmpty()
                           ? usuario->FieldByName(QStringLiteral("idatendente")).Value() : QVariant());
    set("idstatusmovimento", 0);
    set("idpdv_caixa", q_pdv_caixa->Active() && !q_pdv_caixa->IsEmpty()
                           ? q_pdv_caixa->FieldByName(QStringLiteral("idpdv_caixa")).Value() : QVariant());
}

void Tdm_pdv::q_vendaAfterPost(TDataSet &ds) { GuardarChave(ds, QStringLiteral("idmovimento")); }

// Makes sure a stored sale with a key exists before items are added. With no sale loaded it
// inserts one, posts it and opens it by its new key. A sale being inserted or edited is posted and
// read again. A stored sale that is not being edited is left untouched, so only the first two
// paths end in edit mode.
void Tdm_pdv::PREPARARTABELASVENDA(int PIDDOCUMENTO)
{
    const bool semVenda = !q_venda->Active() || (q_venda->IsEmpty() && q_venda->State() != TDataSetState::dsInsert);
    if (semVenda) {
        // A typed null matches no row, so the query opens empty yet knows its fields and can take
        // the insert.
        Reabrir(q_venda, QStringLiteral("idmovimento"), QVariant(QMetaType::fromType<int>()));
        q_venda->Insert();
        q_venda->FieldByName(QStringLiteral("iddocumento")).SetAsInteger(PIDDOCUMENTO);
        q_venda->Post();
        // The posted row may not show its generated key, but AfterPost has put it in the Tag. It
        // is copied before the reopening, which works with the Tag too.
        const qint64 chave = q_venda->Tag();
        AbrirVenda(int(chave));
        q_venda->Edit();
    } else if (q_venda->Editing()) {
        // a new table sale is stored here: its table is checked and taken in one transaction
        try {
            RunInTransaction(*dm_global->ZConnection1, [this] { q_venda->Post(); });
        } catch (const EOcupacao &) {
            // When the table is refused, the edit is cancelled first so that the refused values
            // are not posted again, then the sale is read back as the database has it. The
            // exception goes on to the caller, which has to tell the user.
            q_venda->Cancel();
            RessincronizarVenda();
            throw;
        }
        const qint64 chave = q_venda->Tag();
        Reabrir(q_venda, QStringLiteral("idmovimento"), chave);
        q_venda->Edit();
    }
}

// Reserves the next item number of the current sale by updating the sale row, which also locks it
// inside a transaction. A number reserved for a line that is not stored in the end may leave a
// gap; CalcularTotais closes it in ordem, not in item.
int Tdm_pdv::SEQITEM()
{
    const qint64 chave = q_venda->Tag();
    q_seqitem->ParamByName(QStringLiteral("idmovimento")).SetAsLargeInt(chave);
    q_seqitem->ExecSQL();
    // Without this test a missing sale would go unnoticed: the user variable would still hold the
    // number of an earlier call and be returned as if valid.
    if (q_seqitem->RowsAffected() < 1)
        throw EDatabaseError(QStringLiteral("Venda não encontrada para numerar o item."));
    q_seqitem_valor->Close();
    q_seqitem_valor->Open();
    const int item = q_seqitem_valor->FieldByName(QStringLiteral("seqitem")).AsInteger();
    q_seqitem_valor->Close();
    return item;
}

// A sale that does not exist gives 0, the same value as an open sale, so the caller cannot use the
// result to test for existence.
int Tdm_pdv::STATUSVENDA(int PIDMOVIMENTO)
{
    Reabrir(q_status_venda, QStringLiteral("idmovimento"), PIDMOVIMENTO);
    const int status = q_status_venda->IsEmpty() ? 0 : q_status_venda->FieldByName(QStringLiteral("statusvenda")).AsInteger();
    q_status_venda->Close();
    return status;
}

// ---- items --------------------------------------------------------------------------------

void Tdm_pdv::q_venda_produtoAfterOpen(TDataSet &ds)
{
    // AdicionarItem fills these joined columns by hand, so a new line shows its name, unit and
    // image without the query being read again.
    LiberarCampos(ds, {"ordem", "descricao_curta", "sigla_unidade", "imagem", "perc_max_desconto",
                       "idproduto_servico", "nmatendente", "dthremissao"});
}

// The sale number comes from the header's Tag, so the header must be stored before a line is
// added. Quantity 1 and no discount are starting values that AdicionarItem replaces. The item
// number is not known yet at this point, so ordem receives an empty value until both are set.
void Tdm_pdv::q_venda_produtoAfterInsert(TDataSet &ds)
{
    ds.FieldByName(QStringLiteral("idmovimento")).SetAsLargeInt(q_venda->Tag());
    ds.FieldByName(QStringLiteral("desconto")).SetAsMoney(0);
    ds.FieldByName(QStringLiteral("qtde")).SetAsMoney(1);
    // one reading of the server clock serves the shown time and the stored stamp
    const QDateTime agora = dm_global->DATAHORAATUAL();
    ds.FieldByName(QStringLiteral("dthremissao")).SetAsString(agora.toString(QStringLiteral("dd/MM/yyyy HH:mm")));
    ds.FieldByName(QStringLiteral("dtcadastro")).SetAsDateTime(agora);
    ds.FieldByName(QStringLiteral("ordem")).SetValue(ds.FieldByName(QStringLiteral("item")).Value());
    ds.FieldByName(QStringLiteral("idusuariocad")).SetAsInteger(dm_global->PIDUSUARIO);
    ds.FieldByName(QStringLiteral("estoquebaixado")).SetAsInteger(0);
    ds.FieldByName(QStringLiteral("flgimpresso")).SetAsInteger(0); // as the table's default: not yet printed
}

// calc_total uses the same function that BeforePost uses for the stored total, so the figure seen
// while typing is the one that will be saved. The real number is used only to format the quantity,
// not to work out money.
void Tdm_pdv::q_venda_produtoCalcFields(TDataSet &ds)
{
    const double qtde = ds.FieldByName(QStringLiteral("qtde")).AsFloat();
    ds.FieldByName(QStringLiteral("calc_total")).SetAsMoney(TotalDoItem(ds));
    ds.FieldByName(QStringLiteral("calc_qtd_und"))
        .SetAsString(TField::FormatFloat(QStringLiteral("#,###0.000"), qtde) + QStringLiteral("  ")
                     + ds.FieldByName(QStringLiteral("sigla_unidade")).AsString());
}

// Runs at each post of a line, including those made by CalcularTotais. It sets the total from
// price, discount and surcharge, so a total written by a caller is replaced.
void Tdm_pdv::q_venda_produtoBeforePost(TDataSet &ds)
{
    ds.FieldByName(QStringLiteral("total")).SetAsMoney(TotalDoItem(ds));
    // the line is written once, with every column the old direct rewrite set (codfornecedor empty)
    ds.FieldByName(QStringLiteral("codfornecedor")).SetAsString(QStringLiteral(""));

    TQuery *usuario = dm_global->q_sessao_usuario;
    const bool temUsuario = usuario->Active() && !usuario->IsEmpty();
    // A line without an attendant is credited to the logged user's own attendant, which may itself
    // be null. The name is copied along so that the screen agrees with the key.
    if (ds.FieldByName(QStringLiteral("idatendente")).IsNull() && temUsuario) {
        ds.FieldByName(QStringLiteral("idatendente")).SetValue(usuario->FieldByName(QStringLiteral("idatendente")).Value());
        if (TField *nm = usuario->FindField(QStringLiteral("nmatendente")))
            ds.FieldByName(QStringLiteral("nmatendente")).SetValue(nm->Value());
    }

    if (!ds.FieldByName(QStringLiteral("idatendente")).IsNull()) {
        TQuery *empresa = dm_global->q_sessao_empresa;
        QVariant entrega, servico;
        if (empresa->Active() && !empresa->IsEmpty()) {
            entrega = empresa->FieldByName(QStringLiteral("idproduto_entrega")).Value();
            servico = empresa->FieldByName(QStringLiteral("idproduto_servico")).Value();
        }
        const QVariant produto = ds.FieldByName(QStringLiteral("idproduto")).Value();
        // Two empty values do not count as equal here; otherwise a company without a delivery or
        // service product would match a line that has no product yet.
        auto igual = [&produto](const QVariant &v) { return !Vazio(v) && !Vazio(produto) && v.toLongLong() == produto.toLongLong(); };
        // The delivery fee and the service charge earn no commission from the user, so their
        // percentage is left as it stands.
        if (!igual(entrega) && !igual(servico) && temUsuario) {
            const int origem = q_venda->Active() && !q_venda->IsEmpty()
                                   ? q_venda->FieldByName(QStringLiteral("origempedido")).AsInteger() : 0;
            // Origins 1 and 4 use the table commission and the others the product commission. If
            // the session query lacks the chosen column, the percentage is not changed.
            const QString coluna = (origem == 1 || origem == 4) ? QStringLiteral("perc_comissao_mesacom")
                                                                : QStringLiteral("perc_comissao_prod");
            if (TField *perc = usuario->FindField(coluna))
                ds.FieldByName(QStringLiteral("perc_comissao")).SetAsFloat(perc->AsFloat());
        }
    }

    if (ds.FieldByName(QStringLiteral("dtcadastro")).IsNull())
        ds.FieldByName(QStringLiteral("dtcadastro")).SetAsDateTime(dm_global->DATAHORAATUAL());
}

// A deleted line changes the sums, so they are worked out again at once. While a calculation is
// already running the event is ignored, since that run writes the totals itself.
void Tdm_pdv::q_venda_produtoAfterDelete(TDataSet &)
{
    if (!m_calculando)
        CALCULATOTALVENDA();
}

void Tdm_pdv::q_venda_produto_comboAfterInsert(TDataSet &ds)
{
    // The part gets the sale's key here; the item number and the product of the part are left to
    // the code that inserts it, and all three form the key.
    ds.FieldByName(QStringLiteral("idmovimento")).SetAsLargeInt(q_venda->Tag());
    ds.FieldByName(QStringLiteral("estoquebaixado")).SetAsInteger(0);
}

// Returns 2 when no product row is given, 0 when the line to edit is not found and 1 when the line
// was written. Failures of the database come as exceptions and not as a number. A price or
// discount of 0 means take it from the product.
int Tdm_pdv::ADICIONAPRODUTOVENDA(int PIDDOCUMENTO, const QVariant &PIDATENDENTE, bool PEDITA, int PITEM,
                                  TDataSet *PDATASET, double PQUANTIDADE, double PPRECO, double PDESCONTO,
                                  const QString &POBSERVACAO)
{
    if (!PDATASET || !PDATASET->Active() || PDATASET->IsEmpty())
        return 2;
    // Company settings and the user's commission are read again so that a change made elsewhere
    // since the login counts for this item. This happens before the transaction, which keeps it
    // shorter.
    dm_global->q_sessao_empresa->Refresh();
    dm_global->q_sessao_usuario->Refresh();
    int resultado = 0;
    EmTransacao([&] {
        resultado = AdicionarItem(PIDDOCUMENTO, PIDATENDENTE, PEDITA, PITEM, *PDATASET, PQUANTIDADE, PPRECO, PDESCONTO,
                                  POBSERVACAO);
    });
    return resultado;
}

// The sale row, its item, the item's combo parts and the totals are written together or not at all.
void Tdm_pdv::EmTransacao(const std::function<void()> &trabalho)
{
    TConnection *conexao = dm_global->ZConnection1;
    // Tells whether this call starts the transaction. ADICIONAPRODUTOVENDA ends up calling
    // CALCULATOTALVENDA, which comes here again with a transaction already running; the inner call
    // then just passes the error on.
    const bool propria = !conexao->InTransaction();
    try {
        RunInTransaction(*conexao, trabalho);
    } catch (...) {
        // Only the outermost call reads the sale again, because the rollback is complete only
        // there. An inner one would still see rows that are about to vanish.
        if (propria) {
            try {
                RessincronizarVenda();
            } catch (...) {
                // the original failure is the one the caller reports
            }
        }
        throw;
    }
}

// After a rollback the datasets may hold rows the database no longer has: read the sale again.
void Tdm_pdv::RessincronizarVenda()
{
    // The sale may have been created inside the transaction that was undone, so its key alone
    // proves nothing. q_status_venda serves as a cheap test of whether the row is still there.
    const qint64 chave = q_venda->Tag();
    bool existe = false;
    if (chave > 0) {
        Reabrir(q_status_venda, QStringLiteral("idmovimento"), chave);
        existe = !q_status_venda->IsEmpty();
        q_status_venda->Close();
    }
    if (existe) {
        AbrirVenda(int(chave));
        return;
    }
    // The sale is gone, so all three queries are closed and the Tag is cleared by hand:
    // GuardarChave does not reset it, and a stale key would send new items to a sale that does not
    // exist. The next PREPARARTABELASVENDA finds the header closed and starts a new sale.
    q_venda->Close();
    q_venda->SetTag(0);
    q_venda_produto->Close();
    if (q_venda_produto_combo->Active())
        q_venda_produto_combo->CancelUpdates();
    q_venda_produto_combo->Close();
}

// Does the work of ADICIONAPRODUTOVENDA and expects its transaction and a product row in prod. The
// order matters: the header gives the key, the charge line comes before the first product, the
// item is posted before its combo parts, and the totals come last because they read the posted
// rows.
int Tdm_pdv::AdicionarItem(int PIDDOCUMENTO, const QVariant &PIDATENDENTE, bool PEDITA, int PITEM, TDataSet &prod,
                           double PQUANTIDADE, double PPRECO, double PDESCONTO, const QString &POBSERVACAO)
{
    // Product rows can come from different queries, so a missing column is not an error: it reads
    // as null here and as zero in numero.
    auto valor = [&prod](const char *campo) {
        TField *f = prod.FindField(QString::fromLatin1(campo));
        return f ? f->Value() : QVariant();
    };
    auto numero = [&prod](const char *campo) {
        TField *f = prod.FindField(QString::fromLatin1(campo));
        return f ? f->AsMoney() : Currency();
    };

    PREPARARTABELASVENDA(PIDDOCUMENTO);
    const qint64 venda = q_venda->Tag();

    // An item query with no rows may mean a new sale or one whose items were not loaded, so it is
    // read again before the charge line is considered.
    if (!q_venda_produto->Active() || q_venda_produto->IsEmpty()) {
        Reabrir(q_venda_produto, QStringLiteral("idmovimento"), venda);
        const int origem = q_venda->FieldByName(QStringLiteral("origempedido")).AsInteger();
        TQuery *empresa = dm_global->q_sessao_empresa;
        TQuery *terminal = dm_global->q_sessao_terminal;
        const QVariant servico = empresa->IsEmpty() ? QVariant() : empresa->FieldByName(QStringLiteral("idproduto_servico")).Value();
        const bool autoTaxa = terminal->Active() && !terminal->IsEmpty()
                              && terminal->FieldByName(QStringLiteral("autotaxamesa")).AsInteger() == 1;
        // The service charge line is added by itself only for origins 1 and 4, when the company
        // has a service product and the terminal's autotaxamesa is 1. All must hold; otherwise the
        // sale starts with the product.
        if ((origem == 1 || origem == 4) && !Vazio(servico) && servico.toLongLong() > 0 && autoTaxa) {
            // The charge line takes number 0, which sorts it before the products, as SEQITEM
            // starts at 1. If 0 is already taken the line gets a regular number.
            const int item = q_venda_produto->Locate(QStringLiteral("item"), QVariant(0)) ? SEQITEM() : 0;
            q_venda_produto->Append();
            q_venda_produto->FieldByName(QStringLiteral("item")).SetAsInteger(item);
            q_venda_produto->FieldByName(QStringLiteral("ordem")).SetAsInteger(item);
            q_venda_produto->FieldByName(QStringLiteral("idproduto")).SetValue(servico);
            q_venda_produto->FieldByName(QStringLiteral("idproduto_servico")).SetValue(servico);
            q_venda_produto->FieldByName(QStringLiteral("qtde")).SetAsMoney(1);
            // The charge starts at zero, since there is nothing to take a percentage of yet.
            // CalcularTotais works out the price once the product line is stored.
            q_venda_produto->FieldByName(QStringLiteral("preco")).SetAsMoney(0);
            q_venda_produto->FieldByName(QStringLiteral("subtotal")).SetAsMoney(0);
            if (TField *dc = empresa->FindField(QStringLiteral("dcservico")))
                q_venda_produto->FieldByName(QStringLiteral("descricao_curta")).SetValue(dc->Value());
            q_venda_produto->FieldByName(QStringLiteral("sigla_unidade")).SetAsString(QStringLiteral("UN"));
            q_venda_produto->FieldByName(QStringLiteral("idest_unidade"))
                .SetValue(empresa->FieldByName(QStringLiteral("idest_unidade_padrao")).Value());
            q_venda_produto->Post();
            // Read again so that the row carries the idproduto_servico computed by the query and
            // the stored column values before the product is appended.
            Reabrir(q_venda_produto, QStringLiteral("idmovimento"), venda);
        }
    }

    // Item number 0 asks for a new one; a caller that edits passes the number of the line.
    if (PITEM == 0)
        PITEM = SEQITEM();

    const QVariant idproduto = valor("idproduto");
    if (PEDITA) {
        // Number and product must both match, so a line that now holds another product is not
        // overwritten. The result 0 tells the caller that no line was changed.
        if (!q_venda_produto->Locate(QStringLiteral("item;idproduto"), QVariantList{PITEM, idproduto}))
            return 0;
        q_venda_produto->Edit();
    } else {
        q_venda_produto->Append();
        q_venda_produto->FieldByName(QStringLiteral("item")).SetAsInteger(PITEM);
        q_venda_produto->FieldByName(QStringLiteral("ordem")).SetAsInteger(PITEM);
    }
    TDataSet &it = *q_venda_produto;
    auto campo = [&it](const char *nome) -> TField & { return it.FieldByName(QString::fromLatin1(nome)); };

    // the interface takes reals; they become money once, here
    const Currency quantidade = Currency::FromDouble(PQUANTIDADE);
    const Currency precoDado = Currency::FromDouble(PPRECO);
    const Currency descontoDado = Currency::FromDouble(PDESCONTO);
    // The quantity is written first because the wholesale rule below reads it back from the field,
    // already as money.
    campo("qtde").SetAsMoney(quantidade);
    campo("observacao").SetAsString(POBSERVACAO);
    // Null and an empty text both mean no attendant; the field is then null and BeforePost puts
    // the user's attendant in.
    const bool temAtendente = !Vazio(PIDATENDENTE) && !PIDATENDENTE.toString().isEmpty();
    campo("idatendente").SetValue(temAtendente ? PIDATENDENTE : QVariant());
    if (temAtendente) {
        const QVariantHash p{{QStringLiteral("idatendente"), PIDATENDENTE}};
        campo("nmatendente").SetAsString(dm_global->GETCAMPOTABELA(QStringLiteral("nvl(nomered,nome)"), QStringLiteral("atendente"),
                                                                   QStringLiteral("idatendente = :idatendente"), p));
        // The attendant's percentage applies only to products with itemcomissao 1; others get 0.
        const bool comissao = numero("itemcomissao") == Currency(1);
        campo("perc_comissao").SetAsFloat(comissao ? dm_global->GETCAMPOTABELANUMBER(QStringLiteral("perc_comissao_mesacom"),
                                                                                        QStringLiteral("atendente"),
                                                                                        QStringLiteral("idatendente = :idatendente"), p)
                                                   : 0.0);
    } else {
        campo("nmatendente").Clear();
        campo("perc_comissao").SetAsMoney(0);
    }
    const Currency precoVenda = numero("preco_venda");
    // A given price that is not zero wins over the product's. precooriginal keeps the product's
    // price in either case, so a changed price can still be recognised on the stored line.
    campo("preco").SetAsMoney(!precoDado.IsZero() ? precoDado : precoVenda);
    campo("precooriginal").SetAsMoney(precoVenda);
    Currency desconto = descontoDado;
    // The discount is an amount per unit, chosen in order: the one given, then the wholesale one
    // if the quantity reaches the minimum, then the product's own. With a minimum of 10 and a
    // wholesale discount of 2.00, 12 units get 2.00 each while 9 units get desc_preco_venda. A
    // minimum of 0 means there is no wholesale rule.
    if (descontoDado.IsZero()) {
        const Currency qtdMin = numero("qtd_min_atacado");
        const Currency descAtacado = numero("desc_venda_atacado");
        if (qtdMin > Currency() && descAtacado > Currency() && campo("qtde").AsMoney() >= qtdMin)
            desconto = descAtacado;
        else
            desconto = numero("desc_preco_venda");
    }
    campo("desconto").SetAsMoney(desconto);
    // An edited line keeps the unit it was sold in; a new line takes the product's.
    if (campo("idest_unidade").IsNull())
        campo("idest_unidade").SetValue(valor("idest_unidade"));
    campo("idproduto").SetValue(idproduto);
    campo("custoatual").SetValue(valor("preco_custo"));
    // The subtotal is price times quantity before discount and surcharge; BeforePost works out the
    // total with both.
    campo("subtotal").SetAsMoney(VezesQtde(campo("preco").AsMoney(), campo("qtde").AsMoney()));
    campo("perc_max_desconto").SetValue(valor("perc_max_desconto"));
    campo("descricao_curta").SetValue(valor("descricao_curta"));
    campo("sigla_unidade").SetValue(valor("sigla_unidade"));
    campo("imagem").SetValue(valor("imagem"));
    it.Post();

    // The parts are written only now, after their item has been stored. The query is then read
    // again, which also brings the parts' descriptions from the join.
    if (q_venda_produto_combo->UpdatesPending()) {
        q_venda_produto_combo->ApplyUpdates();
        Reabrir(q_venda_produto_combo, QStringLiteral("idmovimento"), venda);
    }
    CALCULATOTALVENDA();
    return 1;
}

// Does nothing without a loaded sale or while a calculation is running. Called inside
// AdicionarItem it joins the open transaction, and called alone it gets its own, so the line
// changes and the header agree.
void Tdm_pdv::CALCULATOTALVENDA()
{
    if (!q_venda->Active() || q_venda->IsEmpty() || m_calculando)
        return;
    EmTransacao([this] { CalcularTotais(); });
}

void Tdm_pdv::CalcularTotais()
{
    // The flag stops events fired by the posts below from starting a second calculation. It is
    // lowered by a destructor, so it is also reset when a query throws; if it stayed up, later
    // recalculations would be skipped in silence.
    m_calculando = true;
    struct Fim {
        Tdm_pdv *self;
        ~Fim() { self->m_calculando = false; }
    } fim{this};

    const qint64 venda = q_venda->Tag();
    // parts chosen but not yet written stay in memory; they are written with their item
    if (!q_venda_produto_combo->UpdatesPending())
        Reabrir(q_venda_produto_combo, QStringLiteral("idmovimento"), venda);

    Currency total, subtotal, desconto;
    int contador = 0;
    if (q_venda_produto->Active()) {
        // Settles a line still being edited before the walk, as its values would otherwise be
        // missing from the stored rows that the service charge is summed from.
        q_venda_produto->CheckBrowseMode();
        const TBookmark marca = q_venda_produto->GetBookmark();
        const bool tinhaLinha = !q_venda_produto->IsEmpty();
        // Stops the grid from following the cursor through the lines. Liberar turns the controls
        // on again even when an exception leaves the loop.
        q_venda_produto->DisableControls();
        struct Liberar {
            TQuery *q;
            ~Liberar() { q->EnableControls(); }
        } liberar{q_venda_produto};
        q_venda_produto->First();
        while (!q_venda_produto->Eof()) {
            ++contador;
            // This is the service charge line: its price is worked out again from the stored
            // totals of the other lines. With 80.00 and 20.00 at 10 the price becomes 10.00, and
            // with quantity 1 the subtotal is 10.00 too.
            if (!q_venda_produto->FieldByName(QStringLiteral("idproduto_servico")).IsNull()) {
                q_cons_taxa_atendente->Close();
                q_cons_taxa_atendente->ParamByName(QStringLiteral("idmovimento")).SetAsLargeInt(venda);
                q_cons_taxa_atendente->ParamByName(QStringLiteral("item"))
                    .SetValue(q_venda_produto->FieldByName(QStringLiteral("item")).Value());
                q_cons_taxa_atendente->Open();
                const QVariant taxa = q_cons_taxa_atendente->FieldByName(QStringLiteral("valor")).Value();
                q_cons_taxa_atendente->Close();
                // The post runs BeforePost, which renews the line's total. The sums below read the
                // fields after it, so they include the new charge and not the old one.
                q_venda_produto->Edit();
                q_venda_produto->FieldByName(QStringLiteral("preco")).SetValue(taxa);
                q_venda_produto->FieldByName(QStringLiteral("subtotal"))
                    .SetAsMoney(VezesQtde(Valor(*q_venda_produto, "preco"), Valor(*q_venda_produto, "qtde")));
                q_venda_produto->Post();
            }
            TField &tot = q_venda_produto->FieldByName(QStringLiteral("total"));
            TField &sub = q_venda_produto->FieldByName(QStringLiteral("subtotal"));
            TField &desc = q_venda_produto->FieldByName(QStringLiteral("desconto"));
            if (!tot.IsNull())
                total += tot.AsMoney();
            if (!sub.IsNull())
                subtotal += sub.AsMoney();
            // The line holds its discount per unit while the header holds the whole sum, hence the
            // quantity: 2.00 off on 3 units adds 6.00.
            if (!desc.IsNull())
                desconto += VezesQtde(desc.AsMoney(), Valor(*q_venda_produto, "qtde"));
            // ordem is shown only (no stored column): a line already in its place is left alone,
            // and the post of a moved one writes nothing unless its stored columns changed
            TField &ordem = q_venda_produto->FieldByName(QStringLiteral("ordem"));
            // Numbers shown run without gaps: items 1, 3 and 4 show as 1, 2 and 3. The stored item
            // number is not changed, because it is part of the key.
            if (ordem.IsNull() || ordem.AsInteger() != contador) {
                q_venda_produto->Edit();
                ordem.SetAsInteger(contador);
                q_venda_produto->Post();
            }
            q_venda_produto->Next();
        }
        // Puts the user back on the line that was current, provided it is still there.
        if (tinhaLinha && q_venda_produto->BookmarkValid(marca))
            q_venda_produto->GotoBookmark(marca);
    }

    // Pending header changes are stored first, then a fresh edit writes the totals. The header is
    // left out of edit mode, so a caller that goes on changing it has to call Edit again.
    if (q_venda->Editing())
        q_venda->Post();
    q_venda->Edit();
    q_venda->FieldByName(QStringLiteral("desconto")).SetAsMoney(desconto);
    q_venda->FieldByName(QStringLiteral("subtotal")).SetAsMoney(subtotal);
    q_venda->FieldByName(QStringLiteral("total")).SetAsMoney(total);
    // The count includes the service charge line.
    q_venda->FieldByName(QStringLiteral("qtd_itens")).SetAsInteger(contador);
    q_venda->Post();
}

// ---- products -----------------------------------------------------------------------------

bool Tdm_pdv::PESQUISAPRODUTO(const QString &PPESQUISA, int POPCAO)
{
    // A database error is raised to the caller: it must never read as "not found".
    // each option has its own statement, so that a code or a barcode is one indexed lookup
    static const QString porOpcao[] = {SqlPesquisaProduto(0), SqlPesquisaProduto(1), SqlPesquisaProduto(2),
                                       SqlPesquisaProduto(3), SqlPesquisaProduto(4)};
    // An option outside 1 to 4 uses the first text, whose branches all test for option 2, so the
    // search comes back empty instead of failing.
    const QString &sql = porOpcao[POPCAO >= 1 && POPCAO <= 4 ? POPCAO : 0];
    // Repeated searches with the same option keep the statement already set. The parameters are
    // bound after this step because they belong to the new text; company and sector are added by
    // BeforeOpen.
    if (q_pesq_produto->SQL() != sql)
        q_pesq_produto->SetSQL(sql);
    q_pesq_produto->Close();
    q_pesq_produto->ParamByName(QStringLiteral("opcao")).SetAsInteger(POPCAO);
    q_pesq_produto->ParamByName(QStringLiteral("pesquisa")).SetAsString(PPESQUISA);
    q_pesq_produto->Open();
    return !q_pesq_produto->IsEmpty();
}

// Closing and opening makes BeforeOpen bind the current company and sector, so this is also the
// call to make after either has changed.
void Tdm_pdv::ATUALIZALISTACATALOGO()
{
    q_pdv_catalogo->Close();
    q_pdv_catalogo->Open();
}

void Tdm_pdv::ATUALIZALISTAPRODUTOCATALOGO()
{
    q_lista_produto->Close();
    q_lista_produto->Open();
}

void Tdm_pdv::FILTRARPRODUTOCATALOGO(int PIDPDV_CATALOGO)
{
    if (PIDPDV_CATALOGO == 0) {
        q_lista_produto->SetFiltered(false);
        q_lista_produto->SetFilter(QString());
        return;
    }
    q_lista_produto->SetFilter(QStringLiteral("idpdv_catalogo=") + QString::number(PIDPDV_CATALOGO));
    q_lista_produto->SetFiltered(true);
}

// Turns the stored picture, in whatever format Qt can read, into PNG for display. No picture or
// one that cannot be read gives an empty value, so a bad image does not stop the list.
void Tdm_pdv::q_lista_produtoCalcFields(TDataSet &ds)
{
    TField *img = ds.FindField(QStringLiteral("imagem"));
    QByteArray png;
    if (img && !img->IsNull()) {
        QImage imagem;
        if (imagem.loadFromData(img->AsBytes())) {
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            imagem.save(&buffer, "PNG");
        }
    }
    ds.FieldByName(QStringLiteral("calc_imagem")).SetAsBytes(png);
}

// ---- cash session -------------------------------------------------------------------------

void Tdm_pdv::q_pdv_caixaAfterInsert(TDataSet &ds)
{
    ds.FieldByName(QStringLiteral("idempresa")).SetAsInteger(dm_global->PIDEMPRESA);
}

// Loads the open session of this terminal and company. The query is left empty when there is none,
// and a new sale then gets no session number.
void Tdm_pdv::ABRIRCAIXAATUAL()
{
    q_pdv_caixa->Close();
    q_pdv_caixa->ParamByName(QStringLiteral("idpdv_terminal")).SetAsInteger(dm_global->PIDPDV_TERMINAL);
    q_pdv_caixa->ParamByName(QStringLiteral("idempresa")).SetAsInteger(dm_global->PIDEMPRESA);
    q_pdv_caixa->Open();
}

// Brings back the unfinished counter sale of the open session, for example after the program was
// closed in the middle of it. It returns with no sale loaded by this call when no session is open
// or no such sale exists.
void Tdm_pdv::CARREGAULTVENDAABERTACAIXAATUAL()
{
    ABRIRCAIXAATUAL();
    if (q_pdv_caixa->IsEmpty())
        return;
    Reabrir(q_ult_venda_caixa_aberto, QStringLiteral("idpdv_caixa"), q_pdv_caixa->FieldByName(QStringLiteral("idpdv_caixa")).Value());
    const QVariant venda = q_ult_venda_caixa_aberto->FieldByName(QStringLiteral("idmovimento")).Value();
    q_ult_venda_caixa_aberto->Close();
    if (Vazio(venda))
        return;
    AbrirVenda(venda.toInt());
    Reabrir(q_movimento, QStringLiteral("idmovimento"), venda);
    // The totals are worked out again because the stored header may be older than the lines.
    CALCULATOTALVENDA();
    // Has to come after the calculation, which restores the line that was current before it.
    q_venda_produto->Last();
}

// ---- prints -------------------------------------------------------------------------------

void Tdm_pdv::Imprimir(TImpressao &impressao, const QString &prefixoLogo)
{
    // Common end of the prints: adds the two heading bands according to the company's settings and
    // hands the job over. The prefix selects the settings, so pdv_cupom reads pdv_cupom_logo and
    // pdv_cupom_cabecalho. A missing setting counts as 0 and switches the band off.
    TQuery *empresa = dm_global->q_sessao_empresa;
    auto parametro = [empresa](const QString &nome) {
        TField *f = empresa->Active() && !empresa->IsEmpty() ? empresa->FindField(nome) : nullptr;
        return f ? f->AsInteger() : 0;
    };
    impressao.bandas.insert(QStringLiteral("Child_logo"), parametro(prefixoLogo + QStringLiteral("_logo")) == 1);
    impressao.bandas.insert(QStringLiteral("Child_cabecalho"), parametro(prefixoLogo + QStringLiteral("_cabecalho")) == 1);
    // frxReport1 is a callable that has to be assigned before anything is printed; without it the
    // print fails with the name of the report file in the message.
    if (!frxReport1)
        throw std::runtime_error((QStringLiteral("Impressão indisponível: ") + impressao.arquivo).toStdString());
    frxReport1(impressao);
}

void Tdm_pdv::IMPRESSAOVENDA(int PIDMOVIMENTO, bool PRINTPREVIEW, const QString &PVIA)
{
    TQuery *empresa = dm_global->q_sessao_empresa;
    TField *combo = empresa->Active() && !empresa->IsEmpty() ? empresa->FindField(QStringLiteral("pdv_cupom_exibecombo")) : nullptr;
    Reabrir(q_impvenda_principal, QStringLiteral("idmovimento"), PIDMOVIMENTO);
    q_impvenda_produto->Close();
    // Bound before Reabrir, which sets only the sale number and opens the query at once.
    q_impvenda_produto->ParamByName(QStringLiteral("exibecombo")).SetAsInteger(combo && combo->AsInteger() == 1 ? 1 : 0);
    Reabrir(q_impvenda_produto, QStringLiteral("idmovimento"), PIDMOVIMENTO);
    Reabrir(q_impvenda_recebimento, QStringLiteral("idmovimento"), PIDMOVIMENTO);

    TImpressao imp;
    imp.arquivo = Relatorio(QStringLiteral("PDVcupom.fr3"));
    imp.datasets = {{QStringLiteral("frxDB_impvenda_principal"), q_impvenda_principal},
                    {QStringLiteral("frxDB_impvenda_produto"), q_impvenda_produto},
                    {QStringLiteral("frxDB_impvenda_recebimento"), q_impvenda_recebimento}};
    // The value is passed as a quoted text literal, so apostrophes inside it are doubled: d'agua
    // becomes 'd''agua'. Undoubled, the text would end early.
    imp.variaveis.insert(QStringLiteral("pvia"), QLatin1Char('\'') + QString(PVIA).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\''));
    imp.visualizar = PRINTPREVIEW;
    Imprimir(imp, QStringLiteral("pdv_cupom"));
}

void Tdm_pdv::CaixaPrincipal(int idpdv_caixa)
{
    // Opens the heading shared by the three cash prints: company, terminal, operators and times.
    Reabrir(q_impcxa_principal, QStringLiteral("idpdv_caixa"), idpdv_caixa);
}

void Tdm_pdv::IMPRESSAOCAIXA(int PIDPDV_CAIXA, int OPCAO)
{
    CaixaPrincipal(PIDPDV_CAIXA);
    Reabrir(q_impcxa_item, QStringLiteral("idpdv_caixa"), PIDPDV_CAIXA);
    Reabrir(q_impcxatotal, QStringLiteral("idpdv_caixa"), PIDPDV_CAIXA);

    TImpressao imp;
    imp.arquivo = Relatorio(QStringLiteral("PDVCaixa.fr3"));
    imp.datasets = {{QStringLiteral("frxDB_impcxa_principal"), q_impcxa_principal},
                    {QStringLiteral("frxDB_impcxa_item"), q_impcxa_item},
                    {QStringLiteral("frxDB_impcxatotal"), q_impcxatotal}};
    // 1 prints the opening, 2 the current state and any other number the closing.
    const QString titulo = OPCAO == 1 ? QStringLiteral("ABERTURA DE CAIXA")
                           : OPCAO == 2 ? QStringLiteral("IMPRESSÃO DO CAIXA")
                                        : QStringLiteral("FECHAMENTO DO CAIXA");
    imp.variaveis.insert(QStringLiteral("ptitulo"), QLatin1Char('\'') + titulo + QLatin1Char('\''));
    // On an opening slip there is nothing yet to close or to add up, so those two bands are
    // switched off.
    if (OPCAO == 1) {
        imp.bandas.insert(QStringLiteral("child_encerramento"), false);
        imp.bandas.insert(QStringLiteral("child_total"), false);
    }
    TQuery *empresa = dm_global->q_sessao_empresa;
    TField *preview = empresa->Active() && !empresa->IsEmpty() ? empresa->FindField(QStringLiteral("pdv_caixa_printpreview")) : nullptr;
    // The preview is shown only when the company's setting exists and is 1; otherwise the job is
    // marked for direct printing.
    imp.visualizar = preview && preview->AsInteger() == 1;
    Imprimir(imp, QStringLiteral("pdv_caixa"));
}

void Tdm_pdv::IMPRESSAOCAIXAOPERACAO(int PIDFIN_CAIXA)
{
    // The entry is read first because it tells which session the heading belongs to. An entry that
    // is not found gives session 0, and the print goes on with that.
    Reabrir(q_impcxaop_item, QStringLiteral("idfin_caixa"), PIDFIN_CAIXA);
    CaixaPrincipal(q_impcxaop_item->IsEmpty() ? 0 : q_impcxaop_item->FieldByName(QStringLiteral("idpdv_caixa")).AsInteger());

    TImpressao imp;
    imp.arquivo = Relatorio(QStringLiteral("PDVCaixaOperacao.fr3"));
    imp.datasets = {{QStringLiteral("frxDB_impcxaop_item"), q_impcxaop_item},
                    {QStringLiteral("frxDB_impcxa_principal"), q_impcxa_principal}};
    TQuery *empresa = dm_global->q_sessao_empresa;
    TField *preview = empresa->Active() && !empresa->IsEmpty() ? empresa->FindField(QStringLiteral("pdv_caixa_printpreview")) : nullptr;
    imp.visualizar = preview && preview->AsInteger() == 1;
    Imprimir(imp, QStringLiteral("pdv_caixa"));
}

// Prints the sales and the other session entries as two separate sets under one heading.
void Tdm_pdv::IMPRESSAOCAIXAMOVIMENTO(int PIDPDV_CAIXA)
{
    CaixaPrincipal(PIDPDV_CAIXA);
    Reabrir(q_impcxamov_item, QStringLiteral("idpdv_caixa"), PIDPDV_CAIXA);
    Reabrir(q_impcxamov2_item, QStringLiteral("idpdv_caixa"), PIDPDV_CAIXA);

    TImpressao imp;
    imp.arquivo = Relatorio(QStringLiteral("PDVCaixaMovimentacao.fr3"));
    imp.datasets = {{QStringLiteral("frxDB_impcxa_principal"), q_impcxa_principal},
                    {QStringLiteral("frxDB_impcxamov_item"), q_impcxamov_item},
                    {QStringLiteral("frxDB_impcxamov2_item"), q_impcxamov2_item}};
    // This report is always marked for preview and, unlike the other cash prints, does not look at
    // pdv_caixa_printpreview.
    imp.visualizar = true;
    Imprimir(imp, QStringLiteral("pdv_caixa"));
}
