/*
 * Holds shared lookup lists, searches and small reports as ready-made queries, many of them paired
 * with a data source for bound controls. The constructor gives each query its name, SQL and hooks
 * but opens none of them. When a flagged query opens, its hook takes the company, user or sector
 * of the session from dm_global; the remaining parameters have to be set by the caller before the
 * open. The methods run two of the queries to answer questions about a person's credit, and mark
 * or delete rows in a dataset handed to them.
 */
#include "core/dm_consulta_reports.h"

#include "core/dm_global.h"
#include "platform/dataset.h"
#include "platform/datasource.h"
#include "platform/field.h"
#include "platform/query.h"

// Starts null, and the constructor does not assign it, so creating a module is not enough to make
// it reachable here.
Tdm_consulta_reports *dm_consulta_reports = nullptr;

namespace {
// Bit flags, so one list can ask for several session values: kEmpresa | kUsuario is 1 | 2 = 3 and
// fills two parameters. A further flag needs the next free bit, 8, and its own test in
// preencherSessao.
enum : int { kEmpresa = 1, kUsuario = 2, kSetor = 4 };
// The four product lists (one per window that keeps its own cursor) share one text.
const char *const kListaProduto = R"SQL(
select p.idproduto, p.descricao, p.descricao_curta, p.codbarras, p.EAN, p.codbarraspdv, p.codreferencia,
       p.idest_unidade, p.sigla_unidade, p.preco_custo, p.preco_venda, p.tipoproduto, p.habvenda, p.ativo
from vw_produto p
where (p.ativo = 1 and coalesce(p.idempresa, 0) in (0, :idempresa)
       and (:tipoproduto is null or p.tipoproduto = :tipoproduto))
   or p.idproduto = :idproduto
order by p.descricao)SQL";

// Session parameters of a list, taken on every open.
void preencherSessao(TQuery &q, int sessao)
{
    // With no session module the parameters keep what they held, and the open goes on with those
    // values.
    if (!dm_global)
        return;
    // Parameters are looked up by name, so a flag belongs only on a query whose SQL names that
    // parameter. The session value replaces one the caller set before opening.
    if (sessao & kEmpresa)
        q.ParamByName(QStringLiteral("idempresa")).SetAsInteger(dm_global->PIDEMPRESA);
    if (sessao & kUsuario)
        q.ParamByName(QStringLiteral("idusuario")).SetAsInteger(dm_global->PIDUSUARIO);
    if (sessao & kSetor)
        q.ParamByName(QStringLiteral("idpdv_setor")).SetAsInteger(dm_global->PIDPDV_SETOR);
}
} // namespace

Tdm_consulta_reports::Tdm_consulta_reports(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("dm_consulta_reports"));

    // Makes one list. With sessao 0 there is no hook, and the values set by the caller reach the
    // SQL unchanged. Queries start read-only; q_pesq_produto_ativo lifts that further down.
    auto query = [this](const char *name, int sessao, const QString &sql) {
        auto *q = new TQuery(this);
        q->setObjectName(QString::fromLatin1(name));
        q->SetSQL(sql);
        q->SetReadOnly(true);
        // q and sessao are captured by value because the hook runs after this call has ended. The
        // raw pointer lasts as long as it is needed, since the hook is stored in the very query it
        // points to.
        if (sessao)
            q->BeforeOpen = [q, sessao](TDataSet &) { preencherSessao(*q, sessao); };
        return q;
    };
    // Pairs a query with the source that controls bind to. Auto edit is off, so typing in a bound
    // control does not put the list into edit mode.
    auto fonte = [this](const char *name, TQuery *q) {
        auto *ds = new TDataSource(this);
        ds->setObjectName(QString::fromLatin1(name));
        ds->SetDataSet(q);
        ds->SetAutoEdit(false);
        return ds;
    };

    q_funcao_usuario = query("q_funcao_usuario", 0, R"SQL(
select idfuncao_usuario, descricao from funcao_usuario where ativo = 1 order by descricao)SQL");
    ds_funcao_usuario = fonte("ds_funcao_usuario", q_funcao_usuario);
    q_UF = query("q_UF", 0, R"SQL(
select uf, descricao from unidade_federacao where ativo = 1 order by uf)SQL");
    ds_UF = fonte("ds_UF", q_UF);
    q_municipio = query("q_municipio", 0, R"SQL(
select idmunicipio, nomemunicipio, uf, ibge_codigo from municipio where ativo = 1 order by nomemunicipio)SQL");
    ds_municipio = fonte("ds_municipio", q_municipio);
    // A second query with the same text has its own cursor and result: moving in one list leaves
    // the other where it was. Other pairs below work the same way, and where their SQL is written
    // out twice a change has to be made in both.
    q_municipio2 = query("q_municipio2", 0, R"SQL(
select idmunicipio, nomemunicipio, uf, ibge_codigo from municipio where ativo = 1 order by nomemunicipio)SQL");
    ds_municipio2 = fonte("ds_municipio2", q_municipio2);
    // A constant list built in SQL, with no table behind it; the first select names the columns
    // for the whole union. The payment method lists below filter on these codes, taking AM
    // together with CR for receipts and together with CP for payments.
    q_tipolanc = query("q_tipolanc", 0, R"SQL(
select 'AM' as tipolanc, 'Todas Operações' as descricao
union all select 'CR', 'Recebimento'
union all select 'CP', 'Pagamento'
union all select 'OC', 'Caixa')SQL");
    ds_tipolanc = fonte("ds_tipolanc", q_tipolanc);
    // The number is the code, not a position: the list jumps from 11 to 98, so a code cannot be
    // worked out from the row index.
    q_tipo_primitivo = query("q_tipo_primitivo", 0, R"SQL(
select 1 as TIPO_PRIMITIVO, 'DINHEIRO' as DESCRICAO
union all select 2, 'CHEQUE'
union all select 3, 'CARTÃO DE CRÉDITO'
union all select 4, 'CARTÃO DE DÉBITO'
union all select 5, 'PIX'
union all select 6, 'VALE'
union all select 7, 'CRÉDITO ESTABELECIMENTO'
union all select 8, 'DEPÓSITO BANCÁRIO'
union all select 9, 'PARCELADO'
union all select 10, 'BOLETO BANCÁRIO'
union all select 11, 'CARTÃO LOJA'
union all select 98, 'SEM PAGAMENTO'
union all select 99, 'OUTROS PAGAMENTOS')SQL");
    ds_tipo_primitivo = fonte("ds_tipo_primitivo", q_tipo_primitivo);
    // coalesce(idempresa, 0) in (0, :idempresa) lets through rows of the session company and rows
    // whose company is null or 0, which are common to all companies. For company 3, rows with
    // null, 0 and 3 pass and a row with 4 does not. Lists that test idempresa = :idempresa have no
    // such common rows.
    q_fin_contacaixa = query("q_fin_contacaixa", kEmpresa, R"SQL(
select idfin_contacaixa, descricao from fin_contacaixa where ativo = 1 and coalesce(idempresa, 0) in (0, :idempresa) order by descricao)SQL");
    ds_fin_contacaixa = fonte("ds_fin_contacaixa", q_fin_contacaixa);
    q_fin_contacaixa2 = query("q_fin_contacaixa2", kEmpresa, R"SQL(
select idfin_contacaixa, descricao from fin_contacaixa where ativo = 1 and coalesce(idempresa, 0) in (0, :idempresa) order by descricao)SQL");
    ds_fin_contacaixa2 = fonte("ds_fin_contacaixa2", q_fin_contacaixa2);
    q_est_grupo_produto = query("q_est_grupo_produto", kEmpresa, R"SQL(
select idest_grupo_produto, descricao from est_grupo_produto where ativo = 1 and coalesce(idempresa, 0) in (0, :idempresa) order by descricao)SQL");
    ds_est_grupo_produto = fonte("ds_est_grupo_produto", q_est_grupo_produto);
    q_est_grupo_produto2 = query("q_est_grupo_produto2", kEmpresa, R"SQL(
select idest_grupo_produto, descricao from est_grupo_produto where ativo = 1 and coalesce(idempresa, 0) in (0, :idempresa) order by descricao)SQL");
    ds_est_grupo_produto2 = fonte("ds_est_grupo_produto2", q_est_grupo_produto2);
    q_classificacao_produto = query("q_classificacao_produto", 0, R"SQL(
select idclassificacao_produto, descricao from classificacao_produto where ativo = 1 order by descricao)SQL");
    ds_classificacao_produto = fonte("ds_classificacao_produto", q_classificacao_produto);
    q_classificacao_produto2 = query("q_classificacao_produto2", 0, R"SQL(
select idclassificacao_produto, descricao from classificacao_produto where ativo = 1 order by descricao)SQL");
    ds_classificacao_produto2 = fonte("ds_classificacao_produto2", q_classificacao_produto2);
    // A null group lists the active subgroups of all groups, and an id narrows the list to one
    // group. q_est_subgrupo_produto2 has no parameter and always lists them all.
    q_est_subgrupo_produto = query("q_est_subgrupo_produto", 0, R"SQL(
select idest_subgrupo_produto, idest_grupo_produto, descricao from est_subgrupo_produto
where ativo = 1 and (:idest_grupo_produto is null or idest_grupo_produto = :idest_grupo_produto)
order by descricao)SQL");
    ds_est_subgrupo_produto = fonte("ds_est_subgrupo_produto", q_est_subgrupo_produto);
    q_est_subgrupo_produto2 = query("q_est_subgrupo_produto2", 0, R"SQL(
select idest_subgrupo_produto, idest_grupo_produto, descricao from est_subgrupo_produto where ativo = 1 order by descricao)SQL");
    ds_est_subgrupo_produto2 = fonte("ds_est_subgrupo_produto2", q_est_subgrupo_produto2);
    q_est_unidade = query("q_est_unidade", 0, R"SQL(
select idest_unidade, descricao, sigla_unidade from est_unidade where ativo = 1 order by descricao)SQL");
    ds_est_unidade = fonte("ds_est_unidade", q_est_unidade);
    // Leaves out the unit passed in. The separate null test is needed because idest_unidade <>
    // null is never true, so without it a null parameter would empty the list.
    q_est_unidade1 = query("q_est_unidade1", 0, R"SQL(
select idest_unidade, descricao, sigla_unidade from est_unidade
where ativo = 1 and (:idest_unidade is null or idest_unidade <> :idest_unidade)
order by descricao)SQL");
    ds_est_unidade1 = fonte("ds_est_unidade1", q_est_unidade1);
    // Moving in this list also reloads q_deposito_emp, through the hook set on ds_empresa further
    // down. q_empresa1 has no such effect.
    q_empresa = query("q_empresa", 0, R"SQL(
select idempresa, razaosocial, nomefantasia, cpfcnpj from empresa where ativo = 1 order by nomefantasia)SQL");
    ds_empresa = fonte("ds_empresa", q_empresa);
    q_empresa1 = query("q_empresa1", 0, R"SQL(
select idempresa, razaosocial, nomefantasia, cpfcnpj from empresa where ativo = 1 order by nomefantasia)SQL");
    ds_empresa1 = fonte("ds_empresa1", q_empresa1);
    q_marca_produto = query("q_marca_produto", 0, R"SQL(
select idmarca_produto, descricao from marca_produto where ativo = 1 order by descricao)SQL");
    ds_marca_produto = fonte("ds_marca_produto", q_marca_produto);
    q_fabricante_produto = query("q_fabricante_produto", 0, R"SQL(
select idfabricante_produto, descricao from fabricante_produto where ativo = 1 order by descricao)SQL");
    ds_fabricante_produto = fonte("ds_fabricante_produto", q_fabricante_produto);
    q_pdv_catalogo = query("q_pdv_catalogo", kEmpresa, R"SQL(
select idpdv_catalogo, descricao from pdv_catalogo where ativo = 1 and coalesce(idempresa, 0) in (0, :idempresa) order by descricao)SQL");
    ds_pdv_catalogo = fonte("ds_pdv_catalogo", q_pdv_catalogo);
    q_pdv_catalogo2 = query("q_pdv_catalogo2", kEmpresa, R"SQL(
select idpdv_catalogo, descricao from pdv_catalogo where ativo = 1 and coalesce(idempresa, 0) in (0, :idempresa) order by descricao)SQL");
    ds_pdv_catalogo2 = fonte("ds_pdv_catalogo2", q_pdv_catalogo2);
    // Scoped to the company but not to active or saleable products; q_lista_produto_venda applies
    // those tests and the one for the sector.
    q_produto_venda = query("q_produto_venda", kEmpresa, R"SQL(
select p.idproduto, p.descricao, p.descricao_curta, p.idpdv_catalogo, p.dccatalogo, p.preco_venda,
       p.sigla_unidade
from vw_produto p
where coalesce(p.idempresa, 0) in (0, :idempresa)
order by p.descricao_curta)SQL");
    ds_produto_venda = fonte("ds_produto_venda", q_produto_venda);
    q_cfop = query("q_cfop", 0, R"SQL(
select idcfop, descricao from cfop where ativo = 1 order by descricao)SQL");
    ds_cfop = fonte("ds_cfop", q_cfop);
    // A null uf lists the taxes of all states. The label has only two outcomes, so a null operacao
    // also reads as Saída.
    q_imposto = query("q_imposto", 0, R"SQL(
select i.*, case when i.operacao = 'E' then 'Entrada' else 'Saída' end as dcoperacao
from imposto i
where i.ativo = 1 and (:uf is null or i.uf = :uf)
order by i.descricao)SQL");
    ds_imposto = fonte("ds_imposto", q_imposto);
    q_categoria_cliente = query("q_categoria_cliente", 0, R"SQL(
select idcategoria_cliente, descricao from categoria_cliente where ativo = 1 order by descricao)SQL");
    ds_categoria_cliente = fonte("ds_categoria_cliente", q_categoria_cliente);
    // Sorted by ordemrec first and by name within it, unlike the CP lists below, which sort by
    // name alone.
    q_fin_formapagto_rec = query("q_fin_formapagto_rec", kEmpresa, R"SQL(
select * from fin_formapagto
where ativo = 1 and coalesce(idempresa, 0) in (0, :idempresa) and tipolanc in ('AM', 'CR')
order by ordemrec, descricao)SQL");
    ds_fin_formapagto_rec = fonte("ds_fin_formapagto_rec", q_fin_formapagto_rec);
    q_cartaooperadora = query("q_cartaooperadora", 0, R"SQL(
select idcartaooperadora, descricao from cartaooperadora where ativo = 1 order by descricao)SQL");
    ds_cartaooperadora = fonte("ds_cartaooperadora", q_cartaooperadora);
    q_cartaobandeira = query("q_cartaobandeira", 0, R"SQL(
select idcartaobandeira, descricao, clisitefcred, clisitefdeb, pgwebcred, pgwebdeb from cartaobandeira where ativo = 1 order by descricao)SQL");
    ds_cartaobandeira = fonte("ds_cartaobandeira", q_cartaobandeira);
    q_banco = query("q_banco", 0, R"SQL(
select idbanco, codpadrao, descricao from banco where ativo = 1 order by descricao)SQL");
    ds_banco = fonte("ds_banco", q_banco);
    // Has no data source, like the two card searches and q_taxa_cartao after it, so code reads the
    // fields straight from the query.
    q_pesq_fin_formapagto = query("q_pesq_fin_formapagto", kEmpresa, R"SQL(
select * from fin_formapagto
where ativo = 1 and coalesce(idempresa, 0) in (0, :idempresa)
order by descricao)SQL");
    // rede is matched as a prefix: the description has to begin with it. A null rede makes the
    // whole pattern null and gives no rows. Several operators can match, in name order.
    q_pesq_cartaooperadora = query("q_pesq_cartaooperadora", 0, R"SQL(
select idcartaooperadora, descricao from cartaooperadora
where ativo = 1 and descricao like concat(:rede, '%')
order by descricao)SQL");
    // tef_gp chooses the column that identifies the card brand: 0 the description, 1 the pgweb
    // codes, 2 the clisitef codes; other values match nothing. Credit and debit codes are both
    // tried, so a caller that needs to know which one matched has to compare the two columns
    // itself.
    q_pesq_cartaobandeira = query("q_pesq_cartaobandeira", 0, R"SQL(
select * from cartaobandeira
where ativo = 1
  and ((:tef_gp = 0 and descricao = :campo)
    or (:tef_gp = 1 and (pgwebcred = :campo or pgwebdeb = :campo))
    or (:tef_gp = 2 and (clisitefcred = :campo or clisitefdeb = :campo)))
order by descricao)SQL");
    // Finds the fee rows whose instalment band contains parcela, both ends included: 3 falls into
    // a band from 2 to 6. Where bands overlap, the row with the highest id comes first.
    q_taxa_cartao = query("q_taxa_cartao", 0, R"SQL(
select * from cartaooperadora_taxa
where idcartaooperadora = :idcartaooperadora and :parcela between deparcela and ateparcela
order by idcartaooperadora_taxa desc)SQL");
    q_lista_usuario = query("q_lista_usuario", 0, R"SQL(
select idusuario, login, nome, nomered from usuario
where ativo = 1
order by nomered)SQL");
    ds_lista_usuario = fonte("ds_lista_usuario", q_lista_usuario);
    q_tipoempresa = query("q_tipoempresa", 0, R"SQL(
select idtipoempresa, descricao from tipoempresa order by descricao)SQL");
    ds_tipoempresa = fonte("ds_tipoempresa", q_tipoempresa);
    // The company comes from the session but ativo from the caller, so one query serves both
    // active and disabled terminals. The left join keeps terminals with nobody logged on, with a
    // null nomered.
    q_pdv_terminal_todos = query("q_pdv_terminal_todos", kEmpresa, R"SQL(
select t.idpdv_terminal, t.descricao, t.idpdv_setor, t.hostlogou, t.dthoralogou, t.ativo,
       t.idusuariologou, u.nomered
from pdv_terminal t
left join usuario u on u.idusuario = t.idusuariologou
where t.idempresa = :idempresa and t.ativo = :ativo
order by t.descricao)SQL");
    ds_pdv_terminal_todos = fonte("ds_pdv_terminal_todos", q_pdv_terminal_todos);
    // padrao is selected because the AfterOpen hook set further down searches for it; without the
    // column the list could not open on its default row.
    q_deposito = query("q_deposito", kEmpresa, R"SQL(
select iddeposito, descricao, padrao from deposito
where ativo = 1 and idempresa = :idempresa
order by descricao)SQL");
    ds_deposito = fonte("ds_deposito", q_deposito);
    q_deposito2 = query("q_deposito2", kEmpresa, R"SQL(
select iddeposito, descricao, padrao from deposito
where ativo = 1 and idempresa = :idempresa
order by descricao)SQL");
    ds_deposito2 = fonte("ds_deposito2", q_deposito2);
    // Has no session flag although the SQL names idempresa: the value comes from the row selected
    // in ds_empresa. With kEmpresa the session company would replace it on each open.
    q_deposito_emp = query("q_deposito_emp", 0, R"SQL(
select iddeposito, descricao, padrao from deposito
where ativo = 1 and idempresa = :idempresa
order by descricao)SQL");
    ds_deposito_emp = fonte("ds_deposito_emp", q_deposito_emp);
    q_pdv_setor_ativo = query("q_pdv_setor_ativo", kEmpresa, R"SQL(
select idpdv_setor, descricao, iddeposito from pdv_setor
where ativo = 1 and idempresa = :idempresa
order by descricao)SQL");
    ds_pdv_setor_ativo = fonte("ds_pdv_setor_ativo", q_pdv_setor_ativo);
    q_pdv_setor_ativo2 = query("q_pdv_setor_ativo2", kEmpresa, R"SQL(
select idpdv_setor, descricao, iddeposito from pdv_setor
where ativo = 1 and idempresa = :idempresa
order by descricao)SQL");
    ds_pdv_setor_ativo2 = fonte("ds_pdv_setor_ativo2", q_pdv_setor_ativo2);
    // Finds people who already carry one of the given phones or document numbers. nullif turns a
    // blank criterion into null, so it matches nobody; without that, a blank RG would match people
    // whose RG is blank. The person with idpessoa is left out, which keeps a record being edited
    // from finding itself, and a null id leaves out only id 0.
    q_pesq_pessoa_cad = query("q_pesq_pessoa_cad", 0, R"SQL(
select p.idpessoa, p.razaosocial, p.nomefantasia, p.telefone1, p.telefone2, p.cpfcnpj, p.rg,
       p.codmatricula, p.dtclientedesde, p.dtcadastro, u.nomered as usuariocad,
       case p.pessoa_clientefornecedor when 'C' then 'CLIENTE' when 'F' then 'FORNECEDOR'
            when 'E' then 'FUNCIONÁRIO' else 'GERAL' end as clientefornecedor,
       case p.pessoa_vinculo when 'F' then 'FUNCIONÁRIO' when 'T' then 'TERCEIRIZADO'
            when 'V' then 'VISITANTE' else 'NENHUM' end as viunculo
from pessoa p
left join usuario u on u.idusuario = p.idusuariocad
where p.idpessoa <> coalesce(:idpessoa, 0)
  and ((nullif(trim(:telefone), '') is not null
        and (trim(p.telefone1) = trim(:telefone) or trim(p.telefone2) = trim(:telefone)))
    or (nullif(trim(:cpfcnpj), '') is not null and trim(p.cpfcnpj) = trim(:cpfcnpj))
    or (nullif(trim(:rg), '') is not null and trim(p.rg) = trim(:rg))
    or (nullif(trim(:codmatricula), '') is not null and trim(p.codmatricula) = trim(:codmatricula)))
order by p.razaosocial)SQL");
    ds_pesq_pessoa_cad = fonte("ds_pesq_pessoa_cad", q_pesq_pessoa_cad);
    // Another constant list. Its letters are the codes held in tipoproduto, the column that the
    // shared product list can filter on.
    q_tipo_produto = query("q_tipo_produto", 0, R"SQL(
select 'P' as tipoproduto, 'PRODUTO' as descricao
union all select 'I', 'INSUMO'
union all select 'K', 'KIT'
union all select 'S', 'SERVIÇO')SQL");
    ds_tipo_produto = fonte("ds_tipo_produto", q_tipo_produto);
    // The product's own unit comes first with factor 1.0000, followed by its conversions by name.
    // The constant column ordem, 0 for the first part and 1 for the second, does this, since the
    // order by applies to the whole union. The inner join means that a product without a unit has
    // no base row.
    q_est_unidade_conversoes = query("q_est_unidade_conversoes", 0, R"SQL(
select u.idest_unidade, u.descricao, u.sigla_unidade, 1.0000 as qtd_unidade_controle, 0 as ordem
from produto p
join est_unidade u on u.idest_unidade = p.idest_unidade
where p.idproduto = :idproduto
union all
select u.idest_unidade, u.descricao, u.sigla_unidade, c.qtd_unidade_controle, 1
from produto_unid_conversao c
join est_unidade u on u.idest_unidade = c.idest_unidade_equivalente
where c.idproduto = :idproduto
order by ordem, descricao)SQL");
    ds_est_unidade_conversoes = fonte("ds_est_unidade_conversoes", q_est_unidade_conversoes);
    // date() drops the time, so both end days count in full: an entry made at 23:50 on dtfim is
    // included. Entries with the same timestamp are ordered by id, highest first.
    q_movimento_produto_hist = query("q_movimento_produto_hist", 0, R"SQL(
select h.idproduto_deposito_hist, h.iddeposito, h.idproduto, h.dtcadastro, h.quantidade,
       h.saldoanterior, h.saldoatual, h.preco_venda, h.historico, h.idmovimento, h.item,
       u.nomered as usuariocad, m.nrodocumento, m.serie
from produto_deposito_hist h
left join usuario u on u.idusuario = h.idusuariocad
left join movimento m on m.idmovimento = h.idmovimento
where h.iddeposito = :iddeposito and h.idproduto = :idproduto
  and date(h.dtcadastro) between :dtini and :dtfim
order by h.dtcadastro desc, h.idproduto_deposito_hist desc)SQL");
    ds_movimento_produto_hist = fonte("ds_movimento_produto_hist", q_movimento_produto_hist);
    q_nfmodelodoc = query("q_nfmodelodoc", 0, R"SQL(
select idnfmodelodoc, descricao from nfmodelodoc where ativo = 1 order by descricao)SQL");
    ds_nfmodelodoc = fonte("ds_nfmodelodoc", q_nfmodelodoc);
    // People of type G are listed whichever type is asked for. idpessoa adds one person even if
    // inactive or of another type, so a record that already refers to that person can still show
    // the name. q_lista_pessoa2 has neither the active test nor this parameter.
    q_lista_pessoa = query("q_lista_pessoa", 0, R"SQL(
select p.idpessoa, p.razaosocial, p.nomefantasia, p.cpfcnpj, p.rg, p.telefone1, p.telefone2,
       p.pessoa_clientefornecedor, p.ende1_cep, p.ende1_endereco, p.ende1_numero, p.ende1_bairro,
       p.ende1_complemento, p.ende1_idmunicipio, p.identrega_regiao,
       m.nomemunicipio, m.uf, p.ativo
from pessoa p
left join municipio m on m.idmunicipio = p.ende1_idmunicipio
where (p.ativo = 1 and p.pessoa_clientefornecedor in ('G', :pessoa_clientefornecedor))
   or p.idpessoa = :idpessoa
order by p.nomefantasia)SQL");
    ds_lista_pessoa = fonte("ds_lista_pessoa", q_lista_pessoa);
    q_lista_pessoa2 = query("q_lista_pessoa2", 0, R"SQL(
select p.idpessoa, p.razaosocial, p.nomefantasia, p.cpfcnpj, p.rg, p.telefone1, p.telefone2,
       p.pessoa_clientefornecedor, p.ende1_cep, p.ende1_endereco, p.ende1_numero, p.ende1_bairro,
       p.ende1_complemento, p.ende1_idmunicipio, p.identrega_regiao,
       m.nomemunicipio, m.uf, p.ativo
from pessoa p
left join municipio m on m.idmunicipio = p.ende1_idmunicipio
where p.pessoa_clientefornecedor in ('G', :pessoa_clientefornecedor)
order by p.nomefantasia)SQL");
    ds_lista_pessoa2 = fonte("ds_lista_pessoa2", q_lista_pessoa2);
    q_statusmovimento = query("q_statusmovimento", 0, R"SQL(
select idstatusmovimento, descricao from statusmovimento order by descricao)SQL");
    ds_statusmovimento = fonte("ds_statusmovimento", q_statusmovimento);
    // In the shared text a null tipoproduto means any type. idproduto adds one product by id even
    // if it is inactive, of another type or of another company, because it stands outside the
    // parentheses. The caller sets both; only idempresa comes from the session.
    q_lista_produto = query("q_lista_produto", kEmpresa, kListaProduto);
    ds_lista_produto = fonte("ds_lista_produto", q_lista_produto);
    q_lista_produto2 = query("q_lista_produto2", kEmpresa, kListaProduto);
    ds_lista_produto2 = fonte("ds_lista_produto2", q_lista_produto2);
    q_lista_produto3 = query("q_lista_produto3", kEmpresa, kListaProduto);
    ds_lista_produto3 = fonte("ds_lista_produto3", q_lista_produto3);
    q_lista_produto4 = query("q_lista_produto4", kEmpresa, kListaProduto);
    ds_lista_produto4 = fonte("ds_lista_produto4", q_lista_produto4);
    // The company must match exactly here, so payment methods with company null or 0 are left out,
    // while q_pesq_fin_formapagto lets them through.
    q_lista_fin_formapagto_cp = query("q_lista_fin_formapagto_cp", kEmpresa, R"SQL(
select * from fin_formapagto
where ativo = 1 and idempresa = :idempresa and tipolanc in ('AM', 'CP')
order by descricao)SQL");
    ds_lista_fin_formapagto_cp = fonte("ds_lista_fin_formapagto_cp", q_lista_fin_formapagto_cp);
    q_lista_fin_formapagto_cp2 = query("q_lista_fin_formapagto_cp2", kEmpresa, R"SQL(
select * from fin_formapagto
where ativo = 1 and idempresa = :idempresa and tipolanc in ('AM', 'CP')
order by descricao)SQL");
    ds_lista_fin_formapagto_cp2 = fonte("ds_lista_fin_formapagto_cp2", q_lista_fin_formapagto_cp2);
    q_centro_custo_sintetico = query("q_centro_custo_sintetico", 0, R"SQL(
select idcentro_custo, descricao, padrao from centro_custo
where ativo = 1 and sinteticoanalitico = 2
order by descricao)SQL");
    ds_centro_custo_sintetico = fonte("ds_centro_custo_sintetico", q_centro_custo_sintetico);
    // Product search with three selectors, a null one counting as 0. opcaoestoque 0 takes any
    // balance, and 1 to 8 compare it with the minimum stock or with zero: among the minimum tests,
    // balance 5 against minimum 5 passes 1 and 5 but not 2 and 6. opcao 0 filters by class, group,
    // subgroup and catalogue, each skipped when null, and 1 to 5 look for pesquisa in different
    // columns. Unknown codes yield 0 and so no rows; a test that yields null drops the row too.
    q_pesq_produto_ativo = query("q_pesq_produto_ativo", kEmpresa | kUsuario, R"SQL(
select p.idproduto, p.descricao, p.descricao_curta, p.codbarras, p.EAN, p.codbarraspdv,
       p.codreferencia, p.sigla_unidade, p.dcclassificacao, p.dcgrupo, p.dcsubgrupo, p.dccatalogo,
       p.preco_custo, p.preco_venda, p.estoqueminimo, p.habvenda, p.tipoproduto,
       e.nomefantasia as nmempresa, u.nomered as nmusuario, 0 as sel,
       coalesce(pd.saldoestoque, 0) as saldoestoque, d.descricao as dcdeposito, pd.local_deposito,
       nvl(pr.qtd_min_atacado, p.qtd_min_atacado_p) as qtd_min_atacado,
       case when pr.idproduto_promocao is null then p.desc_venda_atacado_p
            else round(nvl(pr.perc_desc_atacado, 0) * p.preco_venda / 100, 4) end as desc_venda_atacado
from vw_produto p
left join empresa e on e.idempresa = :idempresa
left join usuario u on u.idusuario = :idusuario
left join produto_deposito pd on pd.idproduto = p.idproduto and pd.iddeposito = :iddeposito
left join deposito d on d.iddeposito = :iddeposito
left join produto_promocao pr on pr.idproduto_promocao =
     (select max(x.idproduto_promocao) from produto_promocao x
       where x.idproduto = p.idproduto and x.idempresa = :idempresa
         and sysdate() between x.dthrinicio and x.dthrfim)
where p.ativo = 1 and coalesce(p.idempresa, 0) in (0, :idempresa)
  and (case coalesce(:opcaoestoque, 0)
         when 0 then 1
         when 1 then coalesce(pd.saldoestoque, 0) <= coalesce(p.estoqueminimo, 0)
         when 2 then coalesce(pd.saldoestoque, 0) < coalesce(p.estoqueminimo, 0)
         when 3 then coalesce(pd.saldoestoque, 0) <= 0
         when 4 then coalesce(pd.saldoestoque, 0) < 0
         when 5 then coalesce(pd.saldoestoque, 0) >= coalesce(p.estoqueminimo, 0)
         when 6 then coalesce(pd.saldoestoque, 0) > coalesce(p.estoqueminimo, 0)
         when 7 then coalesce(pd.saldoestoque, 0) >= 0
         when 8 then coalesce(pd.saldoestoque, 0) > 0
         else 0 end) = 1
  and (case coalesce(:opcaovenda, 0)
         when 0 then 1
         when 1 then coalesce(p.habvenda, 0) = 1
         when 2 then coalesce(p.habvenda, 0) <> 1
         else 0 end) = 1
  and (case coalesce(:opcao, 0)
         when 0 then (:idclassificacao_produto is null or p.idclassificacao_produto = :idclassificacao_produto)
                 and (:idest_grupo_produto is null or p.idest_grupo_produto = :idest_grupo_produto)
                 and (:idest_subgrupo_produto is null or p.idest_subgrupo_produto = :idest_subgrupo_produto)
                 and (:idpdv_catalogo is null or p.idpdv_catalogo = :idpdv_catalogo)
         when 1 then p.descricao like concat('%', :pesquisa, '%') or p.descricao_curta like concat('%', :pesquisa, '%')
                 or p.dcgrupo like concat('%', :pesquisa, '%') or p.dcsubgrupo like concat('%', :pesquisa, '%')
                 or p.dccatalogo like concat('%', :pesquisa, '%')
         when 2 then p.EAN = :pesquisa or p.codbarras = :pesquisa
         when 3 then p.idproduto = :pesquisa
         when 4 then p.codreferencia = :pesquisa
         when 5 then pd.local_deposito like concat('%', :pesquisa, '%')
         else 0 end) = 1
order by p.descricao_curta)SQL");
    // For the query above, the caller must set iddeposito. With a null deposit the left join finds
    // nothing and the products show balance 0. If several promotions of the company run now, the
    // one with the highest id counts: 10 percent on a price of 25.90 gives a discount of round(10
    // * 25.90 / 100, 4) = 2.59. Without a promotion the product's own wholesale discount and
    // quantity are used.
    ds_pesq_produto_ativo = fonte("ds_pesq_produto_ativo", q_pesq_produto_ativo);
    // max() without a group by returns one row even when there is no history, with dtultima null.
    // A caller has to test the field for null, not the dataset for being empty.
    q_ult_data_movimento = query("q_ult_data_movimento", 0, R"SQL(
select max(dtcadastro) as dtultima from produto_deposito_hist
where idproduto = :idproduto and iddeposito = :iddeposito)SQL");
    // Blank criteria match nothing, as in q_pesq_pessoa_cad, and the product with idproduto is
    // left out. Unlike the search for people, it looks at active records only.
    q_pesq_produto_cad = query("q_pesq_produto_cad", 0, R"SQL(
select p.idproduto, p.descricao, p.descricao_curta, p.EAN, p.codbarras, p.preco_venda
from produto p
where p.ativo = 1 and p.idproduto <> coalesce(:idproduto, 0)
  and ((nullif(trim(:ean), '') is not null and p.EAN = trim(:ean))
    or (nullif(trim(:codbarras), '') is not null and p.codbarras = trim(:codbarras))
    or (nullif(trim(:descricao), '') is not null and p.descricao = trim(:descricao)))
order by p.descricao)SQL");
    ds_pesq_produto_cad = fonte("ds_pesq_produto_cad", q_pesq_produto_cad);
    q_lista_documentofinanceiro = query("q_lista_documentofinanceiro", 0, R"SQL(
select iddocumentofinanceiro, descricao from documentofinanceiro where ativo = 1 order by descricao)SQL");
    ds_lista_documentofinanceiro = fonte("ds_lista_documentofinanceiro", q_lista_documentofinanceiro);
    q_operacao_lanc = query("q_operacao_lanc", 0, R"SQL(
select 'CR' as operacao, 'Recebimento' as descricao
union all select 'CP', 'Pagamento')SQL");
    ds_operacao_lanc = fonte("ds_operacao_lanc", q_operacao_lanc);
    // tipolanc selects one direction, and accounts marked OC are listed with either.
    q_lista_fin_contagerencial = query("q_lista_fin_contagerencial", 0, R"SQL(
select idfin_contagerencial, descricao, tipolanc from fin_contagerencial
where ativo = 1 and sinteticoanalitico = 2 and tipolanc in (:tipolanc, 'OC')
order by descricao)SQL");
    ds_lista_fin_contagerencial = fonte("ds_lista_fin_contagerencial", q_lista_fin_contagerencial);
    q_lista_fin_formapagto = query("q_lista_fin_formapagto", kEmpresa, R"SQL(
select * from fin_formapagto
where ativo = 1 and idempresa = :idempresa and tipolanc in ('AM', :tipolanc)
order by descricao)SQL");
    ds_lista_fin_formapagto = fonte("ds_lista_fin_formapagto", q_lista_fin_formapagto);
    // For movements in status 0 or 1, saldoestoque_atual is the present balance in the deposit
    // passed as iddeposito; for other statuses it is the balance stored with the item. The deposit
    // is not read from the movement, so the caller has to pass the one it means.
    q_movimento_produto = query("q_movimento_produto", 0, R"SQL(
select mp.*, p.descricao, p.descricao_curta, p.codbarraspdv, u.sigla_unidade,
       case when m.idstatusmovimento in (0, 1) then coalesce(pd.saldoestoque, 0)
            else mp.saldoestoque end as saldoestoque_atual
from movimento_produto mp
join movimento m on m.idmovimento = mp.idmovimento
left join vw_produto p on p.idproduto = mp.idproduto
left join est_unidade u on u.idest_unidade = mp.idest_unidade
left join produto_deposito pd on pd.idproduto = mp.idproduto and pd.iddeposito = :iddeposito
where mp.idmovimento = :idmovimento
order by mp.item)SQL");
    ds_movimento_produto = fonte("ds_movimento_produto", q_movimento_produto);
    // pesquisa is compared with the number, the history and the deposit name, and id with the key.
    // The parentheses around these alternatives are needed: without them the or would let in
    // movements of other companies, documents and statuses.
    q_movimento = query("q_movimento", kEmpresa, R"SQL(
select m.*, f.nomefantasia as nmfornecedor, d.descricao as dcdeposito,
       cc.descricao as dccentro_custo, s.descricao as dcstatus, u.nomered as usuariocad
from movimento m
left join pessoa f on f.idpessoa = m.idpessoa
left join deposito d on d.iddeposito = m.iddeposito
left join centro_custo cc on cc.idcentro_custo = m.idcentro_custo
left join statusmovimento s on s.idstatusmovimento = m.idstatusmovimento
left join usuario u on u.idusuario = m.idusuariocad
where m.idempresa = :idempresa and m.iddocumento = :iddocumento and m.idstatusmovimento = 1
  and (m.nrodocumento like concat(:pesquisa, '%') or m.historico like concat('%', :pesquisa, '%')
       or d.descricao like concat(:pesquisa, '%') or m.idmovimento = :id)
order by m.idmovimento desc)SQL");
    ds_movimento = fonte("ds_movimento", q_movimento);
    // The coalesce covers a person whose balance is null. An id that does not exist gives no row
    // at all, which SALDOCREDITOATUALPESSOA handles separately.
    q_pessoa_saldocredito = query("q_pessoa_saldocredito", 0, R"SQL(
select coalesce(saldocredito, 0) as saldocredito from pessoa where idpessoa = :idpessoa)SQL");
    // Returns the person only when the amount is greater than credit plus limit, so the answer
    // lies in whether there is a row, not in its content.
    q_pessoa_temlimite = query("q_pessoa_temlimite", 0, R"SQL(
select idpessoa from pessoa
where idpessoa = :idpessoa and :valorpago > coalesce(saldocredito, 0) + coalesce(limiteconta, 0))SQL");
    // Active profiles plus the one passed by id, so a record that points to an inactive profile
    // can still show it.
    q_perfil_acesso = query("q_perfil_acesso", 0, R"SQL(
select idperfil_acesso, descricao from perfil_acesso
where ativo = 1 or idperfil_acesso = :idperfil_acesso
order by descricao)SQL");
    ds_perfil_acesso = fonte("ds_perfil_acesso", q_perfil_acesso);
    q_operador = query("q_operador", 0, R"SQL(
select idusuario, login, coalesce(nomered, nome) as nmoperador from usuario
where ativo = 1
order by nmoperador)SQL");
    ds_operador = fonte("ds_operador", q_operador);
    // Lists registers that have no closing date yet. The number is padded to six digits for
    // display: id 42 reads Nº: 000042.
    q_lista_caixaterminais = query("q_lista_caixaterminais", kEmpresa, R"SQL(
select c.idpdv_caixa, c.idpdv_terminal,
       concat('TERMINAL: ', t.descricao, ' Nº: ', lpad(c.idpdv_caixa, 6, '0')) as descricao
from pdv_caixa c
join pdv_terminal t on t.idpdv_terminal = c.idpdv_terminal
where c.idempresa = :idempresa and c.dtencerramento is null
order by descricao)SQL");
    ds_lista_caixaterminais = fonte("ds_lista_caixaterminais", q_lista_caixaterminais);
    // The active, company and delivery tests belong to the first branch only, so
    // idatendente_transp is found even if that person is now inactive or no longer makes
    // deliveries.
    q_transportador = query("q_transportador", kEmpresa, R"SQL(
select a.idatendente, coalesce(a.nomered, a.nome) as nmatendente from atendente a
where (a.ativo = 1 and a.idempresa = :idempresa and a.flgentregador = 1)
   or a.idatendente = :idatendente_transp
order by nmatendente)SQL");
    ds_transportador = fonte("ds_transportador", q_transportador);
    q_transportador2 = query("q_transportador2", kEmpresa, R"SQL(
select a.idatendente, coalesce(a.nomered, a.nome) as nmatendente from atendente a
where (a.ativo = 1 and a.idempresa = :idempresa and a.flgentregador = 1)
   or a.idatendente = :idatendente_transp
order by nmatendente)SQL");
    ds_transportador2 = fonte("ds_transportador2", q_transportador2);
    q_entrega_regiao = query("q_entrega_regiao", kEmpresa, R"SQL(
select identrega_regiao, descricao, taxa from entrega_regiao
where (ativo = 1 and idempresa = :idempresa) or identrega_regiao = :identrega_regiao
order by descricao)SQL");
    ds_entrega_regiao = fonte("ds_entrega_regiao", q_entrega_regiao);
    // Needs two session values, company and sector. fn_catalogo_pertence_setor has to exist in the
    // database, and a product passes only when it returns 1 for the product's catalogue.
    q_lista_produto_venda = query("q_lista_produto_venda", kEmpresa | kSetor, R"SQL(
select p.idproduto, p.descricao, p.descricao_curta, p.codbarraspdv, p.sigla_unidade, p.preco_venda,
       p.idpdv_catalogo, p.dccatalogo
from vw_produto p
where p.ativo = 1 and p.habvenda = 1 and coalesce(p.idempresa, 0) in (0, :idempresa)
  and fn_catalogo_pertence_setor(p.idpdv_catalogo, :idpdv_setor) = 1
order by p.descricao_curta)SQL");
    ds_lista_produto_venda = fonte("ds_lista_produto_venda", q_lista_produto_venda);
    // An attendant gets in by being active in the company, by matching idatendente, or by being
    // linked to the session user. The last two ways ignore the active flag. The hook fills company
    // and user, so idatendente is what the caller has to set.
    q_atendente = query("q_atendente", kEmpresa | kUsuario, R"SQL(
select a.idatendente, coalesce(a.nomered, a.nome) as nmatendente
from atendente a
where (a.ativo = 1 and a.idempresa = :idempresa)
   or a.idatendente = :idatendente
   or a.idatendente = (select u.idatendente from usuario u where u.idusuario = :idusuario)
order by nmatendente)SQL");
    ds_atendente = fonte("ds_atendente", q_atendente);
    // A null idpdv_catalogo means any catalogue. opcaovenda null or 0 also shows products that are
    // not for sale; any other value keeps only those with habvenda = 1.
    q_lista_produto_catalogo = query("q_lista_produto_catalogo", kEmpresa, R"SQL(
select p.idproduto, p.descricao, p.descricao_curta, p.codbarraspdv, p.sigla_unidade, p.preco_venda,
       p.idpdv_catalogo, p.dccatalogo, p.habvenda
from vw_produto p
where p.ativo = 1 and coalesce(p.idempresa, 0) in (0, :idempresa)
  and (:idpdv_catalogo is null or p.idpdv_catalogo = :idpdv_catalogo)
  and (coalesce(:opcaovenda, 0) = 0 or p.habvenda = 1)
order by p.descricao_curta)SQL");
    ds_lista_produto_catalogo = fonte("ds_lista_produto_catalogo", q_lista_produto_catalogo);
    q_dados_atendente = query("q_dados_atendente", kEmpresa, R"SQL(
select a.idatendente, a.nome, a.nomered, a.telefone, a.email, a.perc_comissao_mesacom,
       a.perc_comissao_prod, a.flgentregador
from atendente a
where a.ativo = 1 and a.idempresa = :idempresa
order by a.nome)SQL");
    ds_dados_atendente = fonte("ds_dados_atendente", q_dados_atendente);
    // Not limited to the session company, which is why each row names its company. Purchases with
    // the same issue date are ordered by id, highest first.
    q_cliente_hist_compras = query("q_cliente_hist_compras", 0, R"SQL(
select m.idmovimento, m.dtemissao, m.total, lpad(m.idmovimento, 6, '0') as numero,
       e.nomefantasia as nmempresa, s.descricao as dcsetor
from movimento m
left join empresa e on e.idempresa = m.idempresa
left join pdv_setor s on s.idpdv_setor = m.idpdv_setor
where m.idpessoa = :idpessoa and m.iddocumento = 4 and m.idstatusmovimento = 6
order by m.dtemissao desc, m.idmovimento desc)SQL");
    ds_cliente_hist_compras = fonte("ds_cliente_hist_compras", q_cliente_hist_compras);

    // Lists that open on their default row, or on the session user.
    for (TQuery *q : {q_deposito, q_deposito2, q_centro_custo_sintetico})
        q->AfterOpen = [](TDataSet &d) { d.Locate(QStringLiteral("padrao"), 1); };
    // The user is looked up at each open, so the list follows whoever is logged on then. Without a
    // session module the cursor is not moved.
    q_lista_usuario->AfterOpen = [](TDataSet &d) {
        if (dm_global)
            d.Locate(QStringLiteral("idusuario"), dm_global->PIDUSUARIO);
    };
    // The marking grids tick sel in memory only.
    q_pesq_produto_ativo->SetReadOnly(false);
    // Cached updates hold the posted ticks in the dataset. MARCAR can therefore post row after row
    // on a column that belongs to no table.
    q_pesq_produto_ativo->SetCachedUpdates(true);
    // sel comes from the constant in the select, so its field has to be unlocked before a row can
    // be ticked. The hook repeats this after each open.
    q_pesq_produto_ativo->AfterOpen = [](TDataSet &d) { d.FieldByName(QStringLiteral("sel")).SetReadOnly(false); };
    // A deposit combo follows the company combo.
    ds_empresa->OnDataChange = [this](TDataSource &ds, TField *campo) {
        // A non-null campo means that a single field changed and not the row, so it is ignored.
        // With no company to read, the deposits stay as they were.
        if (campo || !ds.DataSet() || ds.DataSet()->IsEmpty())
            return;
        const QVariant id = ds.DataSet()->FieldByName(QStringLiteral("idempresa")).Value();
        // The event can come several times for the same row. If company 2 is loaded and 2 arrives
        // again, nothing is reopened and the deposit list keeps its position; 3 goes on to the
        // reload.
        if (q_deposito_emp->Active() && q_deposito_emp->ParamByName(QStringLiteral("idempresa")).Value() == id)
            return;
        // Closed first, because the new parameter value takes effect only when the query is opened
        // again.
        q_deposito_emp->Close();
        q_deposito_emp->ParamByName(QStringLiteral("idempresa")).SetValue(id);
        q_deposito_emp->Open();
    };

    // Like q_atendente but with the photo, and without the extra attendant chosen by the caller.
    // Its flags are 0 because the hook assigned below fills both session values.
    q_atendente2 = query("q_atendente2", 0, QStringLiteral(
        "select a.idatendente, coalesce(a.nomered, a.nome) as nmatendente, a.foto\n"
        "from atendente a\n"
        "where (a.ativo = 1 and a.idempresa = :idempresa)\n"
        "   or a.idatendente = (select u.idatendente from usuario u where u.idusuario = :idusuario)\n"
        "order by nmatendente"));
    q_atendente2->BeforeOpen = [this](TDataSet &) {
        // Same rule as in preencherSessao: without a session module the parameters keep what they
        // held.
        if (!dm_global)
            return;
        q_atendente2->ParamByName(QStringLiteral("idempresa")).SetAsInteger(dm_global->PIDEMPRESA);
        q_atendente2->ParamByName(QStringLiteral("idusuario")).SetAsInteger(dm_global->PIDUSUARIO);
    };
    ds_atendente2 = fonte("ds_atendente2", q_atendente2);

    // Either phone column may match. People can share a number, so several rows are possible,
    // lowest id first. A null telefone returns nobody.
    q_cons_clitelefone = query("q_cons_clitelefone", 0, QStringLiteral(
        "select * from pessoa\n"
        "where :telefone is not null and (telefone1 = :telefone or telefone2 = :telefone)\n"
        "order by idpessoa"));
    q_cons_cli_ID = query("q_cons_cli_ID", 0, QStringLiteral("select * from pessoa where idpessoa = :idpessoa"));
    // Both end days count in full, since date() cuts off the time. Rows come in datanf order, with
    // the id deciding between equal dates.
    q_xml_nf = query("q_xml_nf", 0, QStringLiteral(
        "select idmovimento, chavenf, xmlnf from movimento\n"
        "where statusnf = 100 and idstatusmovimento = 6\n"
        "  and date(datanf) between :dtinicio and :dtfim\n"
        "order by datanf, idmovimento"));
}

Tdm_consulta_reports::~Tdm_consulta_reports()
{
    // Cleared only if it refers to this object, so destroying a second module leaves the first one
    // reachable. The queries and sources are handed this module as their owner, so they are not
    // deleted by hand here.
    if (dm_consulta_reports == this)
        dm_consulta_reports = nullptr;
}

double Tdm_consulta_reports::SALDOCREDITOATUALPESSOA(int idpessoa)
{
    // Closed first in case an earlier call failed halfway and left the query open on another
    // person.
    q_pessoa_saldocredito->Close();
    q_pessoa_saldocredito->ParamByName(QStringLiteral("idpessoa")).SetAsInteger(idpessoa);
    q_pessoa_saldocredito->Open();
    // Copied before the close, which drops the row. An unknown person counts as a balance of 0.
    const double saldo = q_pessoa_saldocredito->IsEmpty()
        ? 0.0 : q_pessoa_saldocredito->FieldByName(QStringLiteral("saldocredito")).AsFloat();
    q_pessoa_saldocredito->Close();
    return saldo;
}

// Returns true when valor is greater than the person's credit balance plus account limit. With a
// balance of 50 and a limit of 100, 150 gives false and 150.01 gives true. A person who is not
// found also gives false, as the query then has no row. Callers must read true as exceeded,
// whatever the name suggests.
bool Tdm_consulta_reports::PESSOALIMITEAPROVADO(int idpessoa, double valor)
{
    q_pessoa_temlimite->Close();
    q_pessoa_temlimite->ParamByName(QStringLiteral("idpessoa")).SetAsInteger(idpessoa);
    q_pessoa_temlimite->ParamByName(QStringLiteral("valorpago")).SetAsCurrency(valor);
    q_pessoa_temlimite->Open();
    const bool excede = !q_pessoa_temlimite->IsEmpty();
    q_pessoa_temlimite->Close();
    return excede;
}

// Writes valor into campo on each row the dataset shows, then goes back to the starting row. With
// field sel, 1 ticks the whole product search and 0 clears it. The dataset must allow edits on
// that field, which the constructor arranges for q_pesq_produto_ativo.
void Tdm_consulta_reports::MARCAR(TDataSet *dataset, const QString &campo, int valor)
{
    // Nothing to mark is not an error: a null, closed or empty dataset is left untouched.
    if (!dataset || !dataset->Active() || dataset->IsEmpty())
        return;
    const TBookmark marca = dataset->GetBookmark();
    // Keeps bound controls from following the cursor through each row of the loop.
    dataset->DisableControls();
    try {
        dataset->First();
        while (!dataset->Eof()) {
            dataset->Edit();
            dataset->FieldByName(campo).SetAsInteger(valor);
            // Posted before moving on, so a rejected value raises its error on the row it belongs
            // to.
            dataset->Post();
            dataset->Next();
        }
    } catch (...) {
        // DisableControls needs its counterpart on this path too, or bound grids would stay frozen
        // after the error. The error then goes on to the caller.
        dataset->EnableControls();
        throw;
    }
    // The loop leaves the cursor past the last row, and the bookmark brings it back if its row can
    // still be reached. This comes before EnableControls, so the controls wake up on the original
    // row.
    if (dataset->BookmarkValid(marca))
        dataset->GotoBookmark(marca);
    dataset->EnableControls();
}

// Deletes the rows that match filtro and then puts the dataset's own filter back. filtro replaces
// the old filter and is not combined with it, so rows that were hidden before the call can be
// deleted as well.
void Tdm_consulta_reports::REMOVERFILTERDATASET(TDataSet *dataset, const QString &filtro)
{
    if (!dataset)
        return;
    // Text and switch are saved separately, because a dataset can hold a filter text while
    // filtering is off.
    const QString filtroAntes = dataset->Filter();
    const bool filtradoAntes = dataset->Filtered();
    try {
        dataset->SetFilter(filtro);
        dataset->SetFiltered(true);
        // Each Delete takes its row out of the filtered view, so the loop ends when the view is
        // empty: three matching rows take three rounds. A Next in the loop would skip rows.
        while (!dataset->IsEmpty())
            dataset->Delete();
    } catch (...) {
        // Puts back only the filter; this path does nothing to bring back rows deleted before the
        // error. Without it the caller would go on with the narrowed view.
        dataset->SetFilter(filtroAntes);
        dataset->SetFiltered(filtradoAntes);
        throw;
    }
    dataset->SetFilter(filtroAntes);
    dataset->SetFiltered(filtradoAntes);
}
