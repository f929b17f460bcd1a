/*
 * Keeps pre-sale orders: lists and edits them, saves header, items, combo choices and payments
 * together, and releases or cancels them. ABREDOCUMENTO comes first, because the list and the
 * defaults of a new order read q_documento. Items, choices and payments sit in cached sets during
 * editing; GRAVAR posts the header, picks its key up from the dataset's Tag and passes it to those
 * sets in one transaction. LIBERAR and CANCELAR lock the order's row, test the status found there,
 * write straight to the table and refresh q_movimento after the commit.
 */
#include "movimentos/dm_movimentacao_pre.h"

#include "cadastros/dm_cadastro.h"
#include "core/dm_consulta_reports.h"
#include "core/dm_global.h"
#include "movimentos/dm_movimentacao_base.h"
#include "platform/connection.h"
#include "platform/datasource.h"
#include "platform/edatabaseerror.h"
#include "platform/query.h"
#include "platform/transactionscope.h"
#include "platform/updatesql.h"

#include <QSet>

Tdm_movimentacao_pre *dm_movimentacao_pre = nullptr;

namespace {

// Columns of movimento that upd_movimento handles; names and texts joined in by kLista stay out.
// The counter seqitem is left out too: it is moved by SEQITEM directly in the table, and a header
// save must not put an older value over it.
const char *const kCabecalho[] = {
    "idmovimento", "idempresa", "iddocumento", "idcentro_custo", "iddeposito", "sequencia_controle", "dtcadastro",
    "idusuariocad", "dtemissao", "nrodocumento", "idpessoa", "chavenf", "datanf", "idnfmodelodoc", "serie", "idcfop",
    "idpessoa_transportador", "valorfrete", "valorseguro", "subtotal", "acrescimo", "desconto", "total",
    "valorrecebido", "valortroco", "idstatusmovimento", "dtaprovacao", "idusuarioaprovou", "dtcancelamento",
    "idusuariocancelou", "historico", "idmovimento_origem", "idpdv_caixa", "comprovante", "nfcpfcnpj", "movini",
    "movfim", "movbloqueio", "movencerrarnf", "movgerarfinanceiro", "movgerarestoque", "pedidopagto",
    "dtprevisaoentrega", "idfin_contagerencial", "dtvalidade", "resp_nome", "resp_telefone", "resp_email", "recibonf",
    "motivonf", "statusnf", "xmlnf", "msgnf", "transportar", "idatendente_transp", "identrega_regiao", "entrega_cep",
    "entrega_idmunicipio", "entrega_logradouro", "entrega_numero", "entrega_bairro", "entrega_complemento",
    "entrega_resp", "codmesa", "codcomanda", "idusuariocaixa", "dtbaixacaixa", "idpdv_setor", "idatendente",
    "nmcliente", "origempedido", "entrega_datasaida", "entrega_dataentrega"};

// Columns of movimento_produto that are stored. What kItens brings from product, unit and
// promotion is for display and calculation, so a field added to that select is not saved unless it
// is also named here.
const char *const kItem[] = {
    "idmovimento", "item", "idproduto", "idest_unidade", "preco", "qtde", "subtotal", "acrescimo", "desconto", "total",
    "codfornecedor", "cst", "idcfop", "picms", "pipi", "idpessoa", "idest_unidade_inventario", "qtde_inventario",
    "saldoestoque", "local_deposito", "observacao", "custoatual", "qtdeant", "dtcadastro", "idusuariocad", "flgimpresso",
    "idatendente", "estoquebaixado", "precooriginal"};

// The array length N is deduced from the argument, so a column can be added to the lists above
// without keeping a count.
template <size_t N>
QStringList Lista(const char *const (&nomes)[N])
{
    QStringList l;
    for (const char *n : nomes)
        l << QString::fromLatin1(n);
    return l;
}

// Reads a money field as zero when the dataset lacks the column or the value is null, so sums and
// comparisons need no test of their own.
Currency Dinheiro(const TDataSet &ds, const char *campo)
{
    const TField *f = ds.FindField(QString::fromLatin1(campo));
    return f && !f->IsNull() ? f->AsMoney() : Currency();
}

// Field of the current row, or an invalid QVariant when the query is null, closed or empty.
// Callers can use it for defaults and flags without checking the session queries first; as a
// number it then counts as 0.
QVariant Atual(TQuery *q, const char *campo)
{
    return q && q->Active() && !q->IsEmpty() ? q->FieldByName(QString::fromLatin1(campo)).Value() : QVariant();
}

// Order and delivery state of a pre-sale: paid when a received sale imported it, then cancelled,
// released, expired or open; the delivery from its two times.
const char *const kLista = R"SQL(
select t.* from (
select m.*,
  case when cast(nvl(m.nrodocumento, '0') as decimal(20)) <> 0 and m.serie is not null
       then concat(m.nrodocumento, '/', m.serie) else m.nrodocumento end as nrodocserie,
  p.nomefantasia as nomefornecedor, p.razaosocial as razaocliente, p.telefone1 as telcliente1, p.telefone2 as telcliente2,
  d.descricao as dcdeposito, cc.descricao as dcccusto,
  u1.nomered as usuariocad, u2.nomered as usuarioaut, u3.nomered as usuariocancelou,
  nvl(a.nomered, a.nome) as nmatendente, nvl(t2.nomered, t2.nome) as nmtransportador, st.descricao as dcsetor,
  (select max(v.dtcadastro) from movimento v where v.idmovimento_origem = m.idmovimento and nvl(v.idstatusmovimento, 0) = 6) as dtpagto,
  (select max(v.dtemissao) from movimento v where v.idmovimento_origem = m.idmovimento and nvl(v.idstatusmovimento, 0) = 6) as dtemissaopagto,
  case when exists (select 1 from movimento v where v.idmovimento_origem = m.idmovimento and nvl(v.idstatusmovimento, 0) = 6) then 3
       when nvl(m.idstatusmovimento, 0) = 2 then 4
       when nvl(m.idstatusmovimento, 0) = 6 then 2
       else 1 end as istatus,
  case when exists (select 1 from movimento v where v.idmovimento_origem = m.idmovimento and nvl(v.idstatusmovimento, 0) = 6) then 'PAGO'
       when nvl(m.idstatusmovimento, 0) = 2 then 'CANCELADO'
       when nvl(m.idstatusmovimento, 0) = 6 then 'AGUARDANDO PAGTO'
       when nvl(m.idstatusmovimento, 0) = 0 and date(m.dtvalidade) < date(sysdate()) then 'VENCIDO'
       else 'EM ABERTO' end as dcstatus,
  case when nvl(m.transportar, 0) = 0 then 0 when m.entrega_dataentrega is not null then 1
       when m.entrega_datasaida is not null then 2 else 3 end as istatusentrega,
  case when nvl(m.transportar, 0) = 0 then 'Não optou'
       when m.entrega_dataentrega is not null then concat('Entrega realizada em ', date_format(m.entrega_dataentrega, '%d/%m/%y %H:%i'))
       when m.entrega_datasaida is not null then concat('Saiu p/ entrega em ', date_format(m.entrega_datasaida, '%d/%m/%y %H:%i'))
       else 'Aguardando partida' end as statusentrega
from movimento m
left join pessoa p on p.idpessoa = m.idpessoa
left join deposito d on d.iddeposito = m.iddeposito
left join centro_custo cc on cc.idcentro_custo = m.idcentro_custo
left join usuario u1 on u1.idusuario = m.idusuariocad
left join usuario u2 on u2.idusuario = m.idusuarioaprovou
left join usuario u3 on u3.idusuario = m.idusuariocancelou
left join atendente a on a.idatendente = m.idatendente
left join atendente t2 on t2.idatendente = m.idatendente_transp
left join pdv_setor st on st.idpdv_setor = m.idpdv_setor
where m.idmovimento = :id or (:filtro is not null and m.idempresa = :idempresa and m.iddocumento = :iddocumento)
) t
where t.idmovimento = :id
   or (:filtro is not null and (:idatendente is null or t.idatendente = :idatendente)
       and (nvl(:status, 0) = 0 or t.istatus = :status)
       and ((:filtro = 1 and date(t.dtemissao) between :dtinicio and :dtfim)
         or (:filtro = 2 and date(t.dtemissaopagto) between :dtinicio and :dtfim)
         or (:filtro = 3 and (instr(t.nomefornecedor, :pesquisa) > 0 or instr(t.razaocliente, :pesquisa) > 0
              or (regexp_replace(nvl(:pesquisa, ''), '[^0-9]+', '') <> ''
                  and (instr(regexp_replace(nvl(t.telcliente1, ''), '[^0-9]+', ''), regexp_replace(:pesquisa, '[^0-9]+', '')) > 0
                    or instr(regexp_replace(nvl(t.telcliente2, ''), '[^0-9]+', ''), regexp_replace(:pesquisa, '[^0-9]+', '')) > 0))))
         or (:filtro = 4 and (cast(t.idmovimento as char) = regexp_replace(nvl(:pesquisa, ''), '[^0-9]+', '')
              or concat(nvl(t.nrodocumento, ''), '/', nvl(t.serie, '')) like concat(:pesquisa, '%')))
         or (:filtro = 5 and (:idatendente_transp is null or t.idatendente_transp = :idatendente_transp))))
order by t.idmovimento desc)SQL";

// Items with product data and current conditions. The stock shown is the deposit's live balance
// while the header's status is 0 or 1, and the balance stored in the item afterwards. A promotion
// running now replaces the product's wholesale terms, the highest idproduto_promocao winning if
// several overlap: 10 percent on a price of 25.00 gives a wholesale discount of 2.5000 per unit.
const char *const kItens = R"SQL(
select mp.*, 0 as sel, p.codreferencia, p.ncm, p.dcclassificacao, p.descricao_curta, p.descricao, p.dcgrupo,
  p.dcsubgrupo, p.dccatalogo, p.nmfabricante, p.nmmarca, p.preco_custo, p.perc_max_desconto, p.imagem, p.habvenda,
  p.habestoque, p.estoqueminimo, p.EAN, p.codbarras, p.opcaocombo, p.desc_preco_venda, p.preco_venda,
  mp.idest_unidade as idest_unidade_prod, u.sigla_unidade as sigla_unidade_prod, ui.sigla_unidade as sigla_unidade_inventario,
  case when m.idstatusmovimento in (0, 1) then nvl(pd.saldoestoque, 0) else nvl(mp.saldoestoque, 0) end as saldoestoque_mov,
  case when pr.idproduto_promocao is null then p.desc_venda_atacado_p
       else round(nvl(pr.perc_desc_atacado, 0) * p.preco_venda / 100, 4) end as desc_venda_atacado,
  case when pr.idproduto_promocao is null then p.qtd_min_atacado_p else pr.qtd_min_atacado end as qtd_min_atacado
from movimento_produto mp
join movimento m on m.idmovimento = mp.idmovimento
join vw_produto p on p.idproduto = mp.idproduto
left join est_unidade u on u.idest_unidade = mp.idest_unidade
left join est_unidade ui on ui.idest_unidade = mp.idest_unidade_inventario
left join produto_deposito pd on pd.idproduto = mp.idproduto and pd.iddeposito = m.iddeposito
left join produto_promocao pr on pr.idproduto_promocao =
     (select max(x.idproduto_promocao) from produto_promocao x
       where x.idproduto = mp.idproduto and x.idempresa = m.idempresa and sysdate() between x.dthrinicio and x.dthrfim)
where mp.idmovimento = :idmovimento
order by mp.item)SQL";

} // namespace

// Creates the queries, their update statements and data sources, and ties the dataset events to
// the methods below. No query is opened here. The global pointer is set to the newest instance.
Tdm_movimentacao_pre::Tdm_movimentacao_pre(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("dm_movimentacao_pre"));
    dm_movimentacao_pre = this;
    q_documento = NovaConsulta(this, "q_documento", QStringLiteral("select * from documento where iddocumento = :iddocumento"));
    q_documento->SetReadOnly(true);

    // With :filtro null the query returns just the order of :id; otherwise :filtro picks the
    // search: 1 issue date, 2 payment date, 3 client name or phone, 4 number, 5 carrier. Phones
    // are compared by digits, so "(11) 98" searches "1198"; a text without digits skips that test,
    // since an empty string would be found in every phone. Expired orders have their own text in
    // dcstatus but share istatus 1 with open ones, so a filter on status 1 brings both.
    q_movimento = NovaConsulta(this, "q_movimento", QString::fromUtf8(kLista));
    upd_movimento = NovaAtualizacao(this, "upd_movimento", QStringLiteral("movimento"), Lista(kCabecalho),
                                    {QStringLiteral("idmovimento")});
    q_movimento->SetUpdateObject(upd_movimento);
    ds_movimento = NovaFonteDados(this, "ds_movimento", q_movimento);
    q_movimento->BeforeOpen = [this](TDataSet &ds) { q_movimentoBeforeOpen(ds); };
    // usuariocad comes from a join, yet q_movimentoAfterInsert fills it to show the user's name on
    // a new order, so it has to accept writes.
    q_movimento->AfterOpen = [](TDataSet &ds) { ds.FieldByName(QStringLiteral("usuariocad")).SetReadOnly(false); };
    q_movimento->BeforeInsert = [this](TDataSet &ds) { q_movimentoBeforeInsert(ds); };
    q_movimento->AfterInsert = [this](TDataSet &ds) { q_movimentoAfterInsert(ds); };
    q_movimento->BeforeEdit = [this](TDataSet &ds) { q_movimentoBeforeEdit(ds); };
    q_movimento->BeforePost = [this](TDataSet &ds) { q_movimentoBeforePost(ds); };
    q_movimento->AfterPost = [this](TDataSet &ds) { q_movimentoAfterPost(ds); };

    q_movimento_produto = NovaConsulta(this, "q_movimento_produto", QString::fromUtf8(kItens));
    upd_movimento_produto = NovaAtualizacao(this, "upd_movimento_produto", QStringLiteral("movimento_produto"),
                                            Lista(kItem), {QStringLiteral("idmovimento"), QStringLiteral("item")});
    q_movimento_produto->SetUpdateObject(upd_movimento_produto);
    // Item changes stay in memory until GRAVAR, so the edit can be given up without touching
    // movimento_produto. The item number is the exception: SEQITEM draws it in the database at
    // once.
    q_movimento_produto->SetCachedUpdates(true);
    ds_movimento_produto = NovaFonteDados(this, "ds_movimento_produto", q_movimento_produto);
    // These columns are joined or computed, but an item being added needs them filled in memory,
    // for instance preco_venda and the discounts read by ADICIONAPRODUTOVENDA. Names the select
    // does not have are skipped.
    q_movimento_produto->AfterOpen = [](TDataSet &ds) {
        for (const char *c : {"sel", "saldoestoque_mov", "opcaocombo", "descricao_curta", "sigla_unidade_prod",
                              "idest_unidade_prod", "preco_venda", "preco_custo", "desc_preco_venda", "desc_venda_atacado",
                              "qtd_min_atacado", "imagem", "perc_max_desconto"})
            if (TField *f = ds.FindField(QString::fromLatin1(c)))
                f->SetReadOnly(false);
    };
    q_movimento_produto->AfterInsert = [this](TDataSet &ds) { q_movimento_produtoAfterInsert(ds); };
    q_movimento_produto->BeforePost = [this](TDataSet &ds) { q_movimento_produtoBeforePost(ds); };
    q_movimento_produto->BeforeDelete = [this](TDataSet &ds) { q_movimento_produtoBeforeDelete(ds); };

    // The statements for choices are written by hand because the row is found by its old values,
    // not by a single key column.
    q_venda_produto_combo = NovaConsulta(this, "q_venda_produto_combo", QStringLiteral(
        "select mpc.idmovimento, mpc.item, mpc.idproduto_combo, mpc.idpdv_combo_grupo, mpc.qtde, mpc.preco, mpc.total,\n"
        " p.descricao_curta from movimento_produto_combo mpc\n"
        "left join produto p on p.idproduto = mpc.idproduto_combo\n"
        "where mpc.idmovimento = :idmovimento order by mpc.item, mpc.idproduto_combo"));
    upd_venda_produto_combo = new TUpdateSQL(this);
    upd_venda_produto_combo->setObjectName(QStringLiteral("upd_venda_produto_combo"));
    // The null-safe <=> makes null equal to null. With a plain = a choice whose idpdv_combo_grupo
    // is null would match no row, and its change or deletion would have no effect.
    const QString onde = QStringLiteral(
        "idmovimento = :OLD_idmovimento and item = :OLD_item and idproduto_combo = :OLD_idproduto_combo "
        "and idpdv_combo_grupo <=> :OLD_idpdv_combo_grupo and qtde <=> :OLD_qtde and preco <=> :OLD_preco and total <=> :OLD_total");
    upd_venda_produto_combo->SetInsertSQL(QStringLiteral(
        "INSERT INTO movimento_produto_combo (idmovimento, item, idproduto_combo, idpdv_combo_grupo, qtde, preco, total) "
        "VALUES (:idmovimento, :item, :idproduto_combo, :idpdv_combo_grupo, :qtde, :preco, :total)"));
    upd_venda_produto_combo->SetModifySQL(QStringLiteral(
        "UPDATE movimento_produto_combo SET idmovimento = :idmovimento, item = :item, idproduto_combo = :idproduto_combo, "
        "idpdv_combo_grupo = :idpdv_combo_grupo, qtde = :qtde, preco = :preco, total = :total WHERE ") + onde);
    upd_venda_produto_combo->SetDeleteSQL(QStringLiteral("DELETE FROM movimento_produto_combo WHERE ") + onde);
    q_venda_produto_combo->SetUpdateObject(upd_venda_produto_combo);
    q_venda_produto_combo->SetCachedUpdates(true);
    // The description comes from produto and is not among the stored columns; it is made writable
    // so a choice just added can show its name.
    q_venda_produto_combo->AfterOpen = [](TDataSet &ds) {
        ds.FieldByName(QStringLiteral("descricao_curta")).SetReadOnly(false);
    };
    q_venda_produto_combo->AfterInsert = [this](TDataSet &ds) { q_venda_produto_comboAfterInsert(ds); };
    ds_venda_produto_combo = NovaFonteDados(this, "ds_venda_produto_combo", q_venda_produto_combo);

    q_produto_combo_grupo = NovaConsulta(this, "q_produto_combo_grupo", QStringLiteral(
        "select g.idproduto, g.idpdv_combo_grupo, cg.descricao, g.qtd_escolha from produto_combo_grupo g\n"
        "join pdv_combo_grupo cg on cg.idpdv_combo_grupo = g.idpdv_combo_grupo where g.idproduto = :idproduto\n"
        "order by cg.descricao"));
    q_produto_combo_grupo->SetReadOnly(true);
    ds_produto_combo_grupo = NovaFonteDados(this, "ds_produto_combo_grupo", q_produto_combo_grupo);
    // The price of an option depends on opcaopreco: 1 takes the price table's value, or the
    // product's own price when there is none, 2 takes preco_opcional, and anything else costs 0.
    // The first two are multiplied by the quantity, so an option at 3.00 with quantity 2 adds
    // 6.00. Without a legend, dcqtd shows the quantity with one decimal and a comma, as in 1,5.
    q_produto_combo_grupo_item = NovaConsulta(this, "q_produto_combo_grupo_item", QStringLiteral(
        "select i.*, p.imagem, p.idproduto as idproduto_opcao, p.descricao_curta,\n"
        " case i.opcaopreco when 1 then nvl((select tp.preco_venda from produto_tpreco tp\n"
        "                                    where tp.idproduto_tpreco = fn_idproduto_tpreco(i.idproduto_item)), p.preco_venda) * i.quantidade\n"
        "   when 2 then i.preco_opcional * i.quantidade else 0 end as preco_venda_itcombo,\n"
        " case when trim(nvl(i.legenda_qtd, '')) <> '' then i.legenda_qtd else format(i.quantidade, 1, 'de_DE') end as dcqtd\n"
        "from produto_combo_grupo_item i join produto p on p.idproduto = i.idproduto_item\n"
        "where i.idproduto = :idproduto order by i.idpdv_combo_grupo, p.descricao_curta"));
    q_produto_combo_grupo_item->SetReadOnly(true);
    ds_produto_combo_grupo_item = NovaFonteDados(this, "ds_produto_combo_grupo_item", q_produto_combo_grupo_item);
    // Active units the product converts to, plus its own unit with factor 1. The own unit is
    // listed even if inactive or without a conversion row, and union drops it when an identical
    // row already exists.
    q_est_unidade = NovaConsulta(this, "q_est_unidade", QStringLiteral(
        "select u.idest_unidade, u.sigla_unidade, u.descricao, c.qtd_unidade_controle from produto_unid_conversao c\n"
        "join est_unidade u on u.idest_unidade = c.idest_unidade_equivalente and u.ativo = 1 where c.idproduto = :idproduto\n"
        "union select u.idest_unidade, u.sigla_unidade, u.descricao, 1 from produto p join est_unidade u on u.idest_unidade = p.idest_unidade\n"
        "where p.idproduto = :idproduto order by sigla_unidade"));
    q_est_unidade->SetReadOnly(true);
    ds_est_unidade = NovaFonteDados(this, "ds_est_unidade", q_est_unidade);

    // Left join, so an instalment without a known payment form is still listed, as "Indefinido".
    // The order by numparcela is the order RECONTAPARCELAS walks.
    q_movimento_pagto = NovaConsulta(this, "q_movimento_pagto", QStringLiteral(
        "select mp.*, nvl(fp.descricao, 'Indefinido') as formapagto from movimento_pagto mp\n"
        "left join fin_formapagto fp on fp.idfin_formapagto = mp.idfin_formapagto\n"
        "where mp.idmovimento = :idmovimento order by mp.numparcela, mp.dtvencimento"));
    upd_movimento_pagto = NovaAtualizacao(this, "upd_movimento_pagto", QStringLiteral("movimento_pagto"),
        {QStringLiteral("idmovimento_pagto"), QStringLiteral("idmovimento"), QStringLiteral("valor"),
         QStringLiteral("idfin_formapagto"), QStringLiteral("numparcela"), QStringLiteral("dtvencimento"),
         QStringLiteral("dtpagamento"), QStringLiteral("observacao")},
        {QStringLiteral("idmovimento_pagto")});
    q_movimento_pagto->SetUpdateObject(upd_movimento_pagto);
    q_movimento_pagto->SetCachedUpdates(true);

    // The second half of the union adds the account given by its key, so an order being edited
    // keeps its account in the list even after that account was made inactive.
    q_lista_fin_contagerencial = NovaConsulta(this, "q_lista_fin_contagerencial", QStringLiteral(
        "select idfin_contagerencial, descricao from fin_contagerencial\n"
        "where ativo = 1 and sinteticoanalitico = 2 and tipolanc = :tipolanc\n"
        "union select idfin_contagerencial, descricao from fin_contagerencial where idfin_contagerencial = :idfin_contagerencial\n"
        "order by descricao"));
    q_lista_fin_contagerencial->SetReadOnly(true);
    ds_lista_fin_contagerencial = NovaFonteDados(this, "ds_lista_fin_contagerencial", q_lista_fin_contagerencial);

    // One statement draws the number: two terminals adding to one order never get the same.
    q_seq_item = NovaConsulta(this, "q_seq_item", QStringLiteral(
        "update movimento set seqitem = (@qz_seqitem_pre := nvl(seqitem, 0) + 1) where idmovimento = :idmovimento"));
    // Gives a number only to an order that has none, so saving again keeps it: order 42 becomes
    // "00042" and its serie is cleared. Typed numbers are left alone.
    upd_nrodoc_movimento = NovaConsulta(this, "upd_nrodoc_movimento", QStringLiteral(
        "update movimento set nrodocumento = lpad(idmovimento, 5, '0'), serie = null\n"
        "where idmovimento = :idmovimento and (nrodocumento is null or nrodocumento = '')"));
    // An order counts as paid when a movement that names it as origin has status 6, the same test
    // kLista uses for PAGO. One row is enough to know.
    q_pedido_pagocaixa = NovaConsulta(this, "q_pedido_pagocaixa", QStringLiteral(
        "select idmovimento from movimento where idmovimento_origem = :idmovimento and idstatusmovimento = 6 limit 1"));
    q_pedido_pagocaixa->SetReadOnly(true);
    // Scratch query shared by several methods. Each use replaces its SQL, so results must be
    // copied out before another method is called.
    qlivre = NovaConsulta(this, "qlivre", QString());
}

Tdm_movimentacao_pre::~Tdm_movimentacao_pre()
{
    // Cleared only if it still points here; a newer instance may have taken the pointer over and
    // must stay reachable.
    if (dm_movimentacao_pre == this)
        dm_movimentacao_pre = nullptr;
}

// Key of the current order, or 0 when the list is closed or empty.
int Tdm_movimentacao_pre::ChaveAtual() const
{
    return q_movimento->Active() && !q_movimento->IsEmpty()
               ? q_movimento->FieldByName(QStringLiteral("idmovimento")).AsInteger()
               : 0;
}

// Loads the document type whose settings drive this module. It must run before q_movimento is
// opened, which takes iddocumento from here, and before an insert, which copies deposit, finance
// and account defaults.
void Tdm_movimentacao_pre::ABREDOCUMENTO(int PIDDOCUMENTO)
{
    ReabrirConsulta(q_documento, {{QStringLiteral("iddocumento"), PIDDOCUMENTO}});
}

// Draws the next item number from the counter in the header row and returns it. The order must
// already have its row in movimento, since the update finds it by ChaveAtual. The number is used
// up at once: an item given up afterwards leaves a gap, which is harmless because numbers only
// have to be unique within the order.
int Tdm_movimentacao_pre::SEQITEM()
{
    const int id = ChaveAtual();
    q_seq_item->ParamByName(QStringLiteral("idmovimento")).SetAsInteger(id);
    q_seq_item->ExecSQL();
    qlivre->Close();
    // The user variable belongs to the database session, so this select has to run on the
    // connection that ran the update. Reading seqitem from the table instead could return a number
    // drawn meanwhile by another terminal.
    qlivre->SetSQL(QStringLiteral("select @qz_seqitem_pre as seqitem"));
    qlivre->Open();
    const int n = qlivre->FieldByName(QStringLiteral("seqitem")).AsInteger();
    qlivre->Close();
    return n;
}

// Completes the item row on which PDATASET stands and posts it. A zero price or discount means
// "not given" and is replaced from the product's data, so a discount of exactly zero cannot be
// forced through PDESCONTO. Without a row to work on it returns and changes nothing.
void Tdm_movimentacao_pre::ADICIONAPRODUTOVENDA(TDataSet *PDATASET, double PQUANTIDADE, double PPRECO,
                                               double PDESCONTO, const QString &POBSERVACAO)
{
    // A row being inserted into an empty set may not count as a record yet, so the empty test is
    // ignored while the dataset is editing.
    if (!PDATASET || (PDATASET->IsEmpty() && !PDATASET->Editing()))
        return;
    TDataSet &ds = *PDATASET;
    if (!ds.Editing())
        ds.Edit();
    const Currency qtde = Currency::FromDouble(PQUANTIDADE);
    ds.FieldByName(QStringLiteral("qtde")).SetAsMoney(qtde);
    ds.FieldByName(QStringLiteral("observacao")).SetAsString(POBSERVACAO);
    const Currency precoVenda = Dinheiro(ds, "preco_venda");
    const Currency preco = PPRECO != 0 ? Currency::FromDouble(PPRECO) : precoVenda;
    ds.FieldByName(QStringLiteral("preco")).SetAsMoney(preco);
    // Keeps the product's sale price beside the price charged, so a price changed by hand can
    // still be compared with it.
    ds.FieldByName(QStringLiteral("precooriginal")).SetAsMoney(precoVenda);
    Currency desconto = Currency::FromDouble(PDESCONTO);
    if (desconto == Currency()) {
        const Currency minimo = Dinheiro(ds, "qtd_min_atacado");
        const Currency atacado = Dinheiro(ds, "desc_venda_atacado");
        // The wholesale discount applies only when both its minimum and its value are above zero
        // and the quantity reaches the minimum. With a minimum of 10 and a discount of 1.50, 12
        // units get 1.50 each and 9 units get the product's normal discount.
        desconto = minimo > Currency() && atacado > Currency() && qtde >= minimo ? atacado : Dinheiro(ds, "desc_preco_venda");
    }
    ds.FieldByName(QStringLiteral("desconto")).SetAsMoney(desconto);
    // A unit already chosen for the item is respected; the product's unit is only the default.
    if (ds.FieldByName(QStringLiteral("idest_unidade")).IsNull())
        ds.FieldByName(QStringLiteral("idest_unidade")).SetValue(ds.FieldByName(QStringLiteral("idest_unidade_prod")).Value());
    // The cost is copied into the item, so later changes to the product's cost do not alter it.
    ds.FieldByName(QStringLiteral("custoatual")).SetValue(ds.FieldByName(QStringLiteral("preco_custo")).Value());
    ds.FieldByName(QStringLiteral("subtotal")).SetAsMoney(qtde * preco);
    ds.Post();
}

// Sums the items into the header's subtotal, discount and total. With no items it returns early
// and the header keeps its amounts. The header is left in edit state; posting it is up to the
// caller.
void Tdm_movimentacao_pre::CALCULATOTALNOTA()
{
    TDataSet &itens = *q_movimento_produto;
    if (!itens.Active() || itens.IsEmpty())
        return;
    Currency subtotal, desconto;
    // Column positions are looked up once. RowValue reads rows by position, so the item grid's
    // cursor does not move during the sum.
    const int iSub = itens.FieldByName(QStringLiteral("subtotal")).Index();
    const int iDesc = itens.FieldByName(QStringLiteral("desconto")).Index();
    const int iQtde = itens.FieldByName(QStringLiteral("qtde")).Index();
    for (int r = 0; r < itens.RecordCount(); ++r) {
        const QVariant s = itens.RowValue(r, iSub), d = itens.RowValue(r, iDesc), q = itens.RowValue(r, iQtde);
        if (s.isValid() && !s.isNull())
            subtotal += Currency::FromString(s.toString());
        // The item's discount is per unit, so it is multiplied by the quantity before it enters
        // the total: 0.50 on 4 units counts 2.00.
        if (d.isValid() && !d.isNull())
            desconto += Currency::FromString(d.toString()) * Currency::FromString(q.toString());
    }
    TDataSet &cab = *q_movimento;
    if (!cab.Editing())
        cab.Edit();
    cab.FieldByName(QStringLiteral("subtotal")).SetAsMoney(subtotal);
    cab.FieldByName(QStringLiteral("desconto")).SetAsMoney(desconto);
    // Discounts are taken off once, here, because the subtotal is gross. Items of 20.00 and 10.00,
    // a discount of 2.00 and freight of 5.00 give 5.00 + 30.00 - 2.00 = 33.00.
    cab.FieldByName(QStringLiteral("total")).SetAsMoney(Dinheiro(cab, "valorfrete") + Dinheiro(cab, "valorseguro")
                                                        + Dinheiro(cab, "acrescimo") + subtotal - desconto);
}

// Renumbers the instalments from 1 in the order the set holds them, closing gaps: after the second
// of three is removed, 1 and 3 become 1 and 2. The set is cached, so the new numbers wait for
// GRAVAR.
void Tdm_movimentacao_pre::RECONTAPARCELAS()
{
    TDataSet &p = *q_movimento_pagto;
    if (!p.Active() || p.IsEmpty())
        return;
    int n = 0;
    for (p.First(); !p.Eof(); p.Next()) {
        p.Edit();
        p.FieldByName(QStringLiteral("numparcela")).SetAsInteger(++n);
        p.Post();
    }
    p.First();
}

void Tdm_movimentacao_pre::q_movimentoBeforeOpen(TDataSet &ds)
{
    // The cast holds because this handler is tied only to q_movimento, which is a TQuery.
    auto &q = static_cast<TQuery &>(ds);
    q.ParamByName(QStringLiteral("idempresa")).SetAsInteger(dm_global ? dm_global->PIDEMPRESA : 0);
    // The document type is set only when q_documento has a row; otherwise the parameter keeps what
    // it had.
    if (q_documento->Active() && !q_documento->IsEmpty())
        q.ParamByName(QStringLiteral("iddocumento")).SetValue(q_documento->FieldByName(QStringLiteral("iddocumento")).Value());
}

// Reopens clients, items, payments and accounts before the new header exists, so the rows of the
// order shown before do not stay beside it. The details are reopened without a key here, while the
// edit passes the header's.
void Tdm_movimentacao_pre::q_movimentoBeforeInsert(TDataSet &)
{
    if (dm_consulta_reports)
        ReabrirConsulta(dm_consulta_reports->q_lista_pessoa, {{QStringLiteral("pessoa_clientefornecedor"), QStringLiteral("C")}});
    ReabrirConsulta(q_movimento_produto);
    ReabrirConsulta(q_movimento_pagto);
    ReabrirConsulta(q_lista_fin_contagerencial, {{QStringLiteral("tipolanc"), QStringLiteral("CR")}});
    if (dm_consulta_reports && !dm_consulta_reports->q_deposito->Active())
        dm_consulta_reports->q_deposito->Open();
}

// Fills the new order from three sources: the document type, the session (company, terminal, user)
// and today's date. It relies on q_documento having been opened by ABREDOCUMENTO and on the
// deposit list opened in q_movimentoBeforeInsert.
void Tdm_movimentacao_pre::q_movimentoAfterInsert(TDataSet &ds)
{
    auto set = [&ds](const char *campo, const QVariant &v) { ds.FieldByName(QString::fromLatin1(campo)).SetValue(v); };
    auto doc = [this](const char *campo) { return q_documento->FieldByName(QString::fromLatin1(campo)).Value(); };
    // The server's date with the time cut to midnight, so issue, validity and delivery dates carry
    // no hour.
    const QDateTime hoje(dm_global->DATAHORAATUAL().date(), QTime(0, 0));
    set("idempresa", dm_global->PIDEMPRESA);
    set("dtemissao", hoje);
    set("dtvalidade", hoje);
    set("dtprevisaoentrega", hoje);
    set("idpdv_setor", Atual(dm_global->q_sessao_terminal, "idpdv_setor"));
    set("iddocumento", doc("iddocumento"));
    set("idstatusmovimento", 0);
    set("movbloqueio", 0);
    set("movgerarestoque", doc("mov_estoque"));
    set("movgerarfinanceiro", doc("gera_fin"));
    set("idcentro_custo", doc("idcentro_custo"));
    set("idfin_contagerencial", doc("idfin_contagerencial"));
    set("iddeposito", dm_consulta_reports ? Atual(dm_consulta_reports->q_deposito, "iddeposito") : QVariant());
    set("idusuariocad", dm_global->PIDUSUARIO);
    set("usuariocad", Atual(dm_global->q_sessao_usuario, "nomered"));
    set("idpessoa", Atual(dm_global->q_sessao_empresa, "idpessoapadrao"));
    set("serie", QStringLiteral("1"));
    set("datanf", hoje);
    // The amounts start at zero instead of null, and transportar at 0, which the list shows as an
    // order without delivery.
    for (const char *c : {"subtotal", "valorfrete", "valorseguro", "desconto", "total", "transportar"})
        set(c, 0);
    if (dm_consulta_reports) {
        ReabrirConsulta(dm_consulta_reports->q_entrega_regiao);
        ReabrirConsulta(dm_consulta_reports->q_transportador);
        ReabrirConsulta(dm_consulta_reports->q_atendente);
    }
    // Empties out the choices of the previous order; the other detail sets were already reopened
    // before the insert.
    ReabrirConsulta(q_venda_produto_combo);
    set("idatendente", Atual(dm_global->q_sessao_usuario, "idatendente"));
}

// Loads the details of the order about to be edited. They are read again from the database, so the
// header has to enter edit before items, choices or payments are changed, not after.
void Tdm_movimentacao_pre::q_movimentoBeforeEdit(TDataSet &ds)
{
    const QVariant id = ds.FieldByName(QStringLiteral("idmovimento")).Value();
    if (dm_consulta_reports) {
        ReabrirConsulta(dm_consulta_reports->q_lista_pessoa, {{QStringLiteral("pessoa_clientefornecedor"), QStringLiteral("C")},
                                                              {QStringLiteral("idpessoa"), ds.FieldByName(QStringLiteral("idpessoa")).Value()}});
        if (!dm_consulta_reports->q_deposito->Active())
            dm_consulta_reports->q_deposito->Open();
    }
    ReabrirConsulta(q_movimento_produto, {{QStringLiteral("idmovimento"), id}});
    ReabrirConsulta(q_movimento_pagto, {{QStringLiteral("idmovimento"), id}});
    // Passing the order's own account keeps it selectable even if it is no longer active.
    ReabrirConsulta(q_lista_fin_contagerencial,
                    {{QStringLiteral("tipolanc"), QStringLiteral("CR")},
                     {QStringLiteral("idfin_contagerencial"), ds.FieldByName(QStringLiteral("idfin_contagerencial")).Value()}});
    ReabrirConsulta(q_venda_produto_combo, {{QStringLiteral("idmovimento"), id}});
}

// Composes a history text only when none was typed and the order already has a number, for example
// "PEDIDO - Nº 00042/1" for a type described as PEDIDO. An order whose number is first given in
// GRAVAR has none at this point, so its history stays as it is in that save.
void Tdm_movimentacao_pre::q_movimentoBeforePost(TDataSet &ds)
{
    TField &historico = ds.FieldByName(QStringLiteral("historico"));
    const QString numero = ds.FieldByName(QStringLiteral("nrodocumento")).AsString();
    if (historico.AsString().isEmpty() && !numero.isEmpty())
        historico.SetAsString(q_documento->FieldByName(QStringLiteral("descricao")).AsString() + QStringLiteral(" - Nº ")
                              + numero + QLatin1Char('/') + ds.FieldByName(QStringLiteral("serie")).AsString());
}

// Leaves the key of the saved order in the dataset's Tag, where GRAVAR finds it. An existing order
// has its id in the field; a new one still has null there, and the key comes from GETSEQUENCE,
// asked right after the post.
void Tdm_movimentacao_pre::q_movimentoAfterPost(TDataSet &ds)
{
    const TField &id = ds.FieldByName(QStringLiteral("idmovimento"));
    ds.SetTag(!id.IsNull() ? id.AsLargeInt() : dm_global->GETSEQUENCE());
}

// Defaults of a new item: quantity 1, no discount, its number, and who added it and when. SEQITEM
// writes to the header's row in the database, so even an item that is never saved costs one
// statement.
void Tdm_movimentacao_pre::q_movimento_produtoAfterInsert(TDataSet &ds)
{
    ds.FieldByName(QStringLiteral("sel")).SetAsInteger(0);
    ds.FieldByName(QStringLiteral("qtde")).SetAsInteger(1);
    ds.FieldByName(QStringLiteral("desconto")).SetAsInteger(0);
    ds.FieldByName(QStringLiteral("item")).SetAsInteger(SEQITEM());
    ds.FieldByName(QStringLiteral("dtcadastro")).SetAsDateTime(dm_global->DATAHORAATUAL());
    ds.FieldByName(QStringLiteral("idusuariocad")).SetAsInteger(dm_global->PIDUSUARIO);
}

// Recomputes subtotal and total at each post, so they follow any change of quantity, price or
// discount and cannot be set by hand. A row still missing quantity or price is left without
// amounts.
void Tdm_movimentacao_pre::q_movimento_produtoBeforePost(TDataSet &ds)
{
    const TField &qtde = ds.FieldByName(QStringLiteral("qtde"));
    const TField &preco = ds.FieldByName(QStringLiteral("preco"));
    if (qtde.IsNull() || preco.IsNull())
        return;
    const TValoresItem v = ValoresItem(qtde.AsMoney(), preco.AsMoney(), Dinheiro(ds, "desconto"));
    ds.FieldByName(QStringLiteral("subtotal")).SetAsMoney(v.subtotal);
    ds.FieldByName(QStringLiteral("total")).SetAsMoney(v.total);
}

// Removes the item's combo choices before the item itself, so that none is left pointing to a
// number that is gone. If the choices are not loaded, there is nothing to remove here.
void Tdm_movimentacao_pre::q_movimento_produtoBeforeDelete(TDataSet &ds)
{
    TDataSet &combos = *q_venda_produto_combo;
    if (!combos.Active())
        return;
    // Narrows the set to the item being deleted, as in "item=3", so the loop below can delete
    // until nothing is left.
    combos.SetFilter(QStringLiteral("item=") + ds.FieldByName(QStringLiteral("item")).AsString());
    combos.SetFiltered(true);
    try {
        while (!combos.IsEmpty()) {
            // Each deletion shrinks the filtered set, so the loop goes back to the first remaining
            // row instead of stepping on, which could skip one.
            combos.First();
            combos.Delete();
        }
    } catch (...) {
        // The filter has to come off on failure too; otherwise the choices of the other items
        // would stay hidden from the screen.
        combos.SetFiltered(false);
        throw;
    }
    combos.SetFiltered(false);
}

// Only the order's key is filled here; item, product and quantity are left to whoever adds the
// choice.
void Tdm_movimentacao_pre::q_venda_produto_comboAfterInsert(TDataSet &ds)
{
    ds.FieldByName(QStringLiteral("idmovimento")).SetValue(q_movimento->FieldByName(QStringLiteral("idmovimento")).Value());
}

// Locks the order's row and returns its status as stored now, or -1 if the order no longer exists.
// It must be called inside a transaction, as LIBERAR and CANCELAR do: the lock lasts until that
// transaction ends, and without one it would protect nothing after the select.
int Tdm_movimentacao_pre::Travar(int id)
{
    qlivre->Close();
    qlivre->SetSQL(QStringLiteral("select idstatusmovimento from movimento where idmovimento = :id for update"));
    qlivre->Params().ClearValues();
    qlivre->ParamByName(QStringLiteral("id")).SetAsInteger(id);
    qlivre->Open();
    const int status = qlivre->IsEmpty() ? -1 : qlivre->FieldByName(QStringLiteral("idstatusmovimento")).AsInteger();
    qlivre->Close();
    return status;
}

// Saves the whole order or nothing. The header goes first because the other rows need its key; the
// number goes last because it is made from that key. An exception on the way leaves the scope
// before Commit.
void Tdm_movimentacao_pre::GRAVAR()
{
    TTransactionScope tx(*dm_global->ZConnection1);
    TDataSet &cab = *q_movimento;
    // Post fires q_movimentoAfterPost, which sets the Tag read below. If the header is not being
    // edited, the Tag of its last post is used.
    if (cab.Editing())
        cab.Post();
    const int id = int(cab.Tag());
    dm_cadastro->SETID(q_movimento_produto, QStringLiteral("idmovimento"), true, id);
    // choices of items no longer held go with them
    TDataSet &combos = *q_venda_produto_combo;
    if (combos.Active()) {
        // A filter still active would hide choices from the check below, and they would escape it.
        combos.SetFiltered(false);
        QSet<int> itens;
        const int iItem = q_movimento_produto->FieldByName(QStringLiteral("item")).Index();
        // Collects the item numbers still in the order by reading rows directly, without moving
        // the item cursor.
        for (int r = 0; r < q_movimento_produto->RecordCount(); ++r)
            itens.insert(q_movimento_produto->RowValue(r, iItem).toInt());
        combos.First();
        while (!combos.Eof()) {
            // Delete already brings the cursor to the following row, so Next is called only for a
            // row that is kept; calling it after both would skip one. With items 1 and 3 left,
            // choices of item 2 are removed and the others stay.
            if (!itens.contains(combos.FieldByName(QStringLiteral("item")).AsInteger()))
                combos.Delete();
            else
                combos.Next();
        }
        // Done after the clean-up, so choices of removed items are no longer in the set when the
        // key is given.
        dm_cadastro->SETID(q_venda_produto_combo, QStringLiteral("idmovimento"), true, id);
    }
    if (q_movimento_pagto->Active())
        dm_cadastro->SETID(q_movimento_pagto, QStringLiteral("idmovimento"), true, id);
    upd_nrodoc_movimento->ParamByName(QStringLiteral("idmovimento")).SetAsInteger(id);
    // Runs inside the same transaction, so other terminals do not see the saved order without its
    // number. It writes to the table only; q_movimento does not show the number until it is read
    // again.
    upd_nrodoc_movimento->ExecSQL();
    tx.Commit();
}

// Releases an open order for payment: takes the goods from stock if the terminal is set up for it,
// then closes the order at status 6 in the name of idautorizador, who may be someone other than
// the session's user.
void Tdm_movimentacao_pre::LIBERAR(int idautorizador)
{
    const int id = ChaveAtual();
    TTransactionScope tx(*dm_global->ZConnection1);
    // Only status 0 can be released. An order released or cancelled elsewhere meanwhile, or one
    // that is gone (-1), stops here before the stock is touched.
    if (Travar(id) != 0)
        throw EDatabaseError(QStringLiteral("Este pedido foi alterado em outro terminal. Consulte-o novamente."));
    // Both terminal settings must be 1: lowering stock on sales, and doing so already at the
    // pre-sale. If the terminal session is not loaded they count as 0 and the stock is left alone.
    const bool baixa = Atual(dm_global->q_sessao_terminal, "baixarestoquevenda").toInt() == 1
                       && Atual(dm_global->q_sessao_terminal, "baixarestoqueprevenda").toInt() == 1;
    if (baixa) {
        // Read from the table because the number may have been given by GRAVAR, which does not
        // update the dataset.
        const QString numero = dm_global->GETCAMPOTABELA(QStringLiteral("nrodocumento"), QStringLiteral("movimento"),
                                                         QStringLiteral("idmovimento = :id"), {{QStringLiteral("id"), id}});
        ExecutarConsulta(qlivre, QStringLiteral("call sp_atualiza_estoque_mov(:pidmovimento, :phistorico, :pidusuario, :psinal);"),
                         {{QStringLiteral("pidmovimento"), id},
                          {QStringLiteral("phistorico"), (QStringLiteral("PRÉ-VENDA Nº") + numero).left(255)},
                          {QStringLiteral("pidusuario"), dm_global->PIDUSUARIO},
                          {QStringLiteral("psinal"), -1}});
    }
    // movgerarestoque takes what was really done here, 1 or 0, in place of the document type's
    // default set when the order was created.
    ExecutarConsulta(qlivre, QStringLiteral(
        "update movimento set movgerarestoque = :estoque, movencerrarnf = 1, dtaprovacao = sysdate(), "
        "idusuarioaprovou = :autorizador, idstatusmovimento = 6 where idmovimento = :id"),
        {{QStringLiteral("estoque"), baixa ? 1 : 0}, {QStringLiteral("autorizador"), idautorizador}, {QStringLiteral("id"), id}});
    tx.Commit();
    // Read again only after the commit, so the list shows the new status and approver.
    q_movimento->Refresh();
}

// Asks the database each time instead of trusting the list, since the payment may have been made
// at another terminal after the list was opened. An order that is closed or absent has key 0 and
// normally finds no sale.
bool Tdm_movimentacao_pre::PAGOCAIXA()
{
    ReabrirConsulta(q_pedido_pagocaixa, {{QStringLiteral("idmovimento"), ChaveAtual()}});
    const bool pago = !q_pedido_pagocaixa->IsEmpty();
    q_pedido_pagocaixa->Close();
    return pago;
}

// Cancels an open or released order and returns true. It returns false, with nothing written, when
// a concluded sale already came from the order, and throws when the order is already cancelled, so
// the caller has to handle both outcomes.
bool Tdm_movimentacao_pre::CANCELAR(int idautorizador)
{
    const int id = ChaveAtual();
    TTransactionScope tx(*dm_global->ZConnection1);
    // The status is kept because, unlike in LIBERAR, both 0 and 6 may go on; only 2 stops the
    // cancellation.
    const int status = Travar(id);
    if (status == 2)
        throw EDatabaseError(QStringLiteral("Este pedido foi alterado em outro terminal. Consulte-o novamente."));
    // checked under the lock: a terminal receiving the order's sale meanwhile is seen here
    if (PAGOCAIXA())
        return false;
    const QString numero = dm_global->GETCAMPOTABELA(QStringLiteral("nrodocumento"), QStringLiteral("movimento"),
                                                     QStringLiteral("idmovimento = :id"), {{QStringLiteral("id"), id}});
    // Runs before the status changes and in the same transaction, so the stock movement and the
    // cancellation are kept or dropped together. The history names the order and marks the entry
    // as cancelled.
    ExecutarConsulta(qlivre, QStringLiteral("call sp_atualiza_estoque_mov(:pidmovimento, :phistorico, :pidusuario, :psinal);"),
                     {{QStringLiteral("pidmovimento"), id},
                      {QStringLiteral("phistorico"), (QStringLiteral("(CANCELADO) PRÉ-VENDA Nº") + numero).left(255)},
                      {QStringLiteral("pidusuario"), dm_global->PIDUSUARIO},
                      {QStringLiteral("psinal"), 1}});
    ExecutarConsulta(qlivre, QStringLiteral(
        "update movimento set movencerrarnf = 1, dtaprovacao = sysdate(), idusuarioaprovou = :autorizador, "
        "idstatusmovimento = 2 where idmovimento = :id"),
        {{QStringLiteral("autorizador"), idautorizador}, {QStringLiteral("id"), id}});
    // Ends the row lock: a terminal waiting in Travar for this order now goes on and reads status
    // 2.
    tx.Commit();
    q_movimento->Refresh();
    return true;
}
