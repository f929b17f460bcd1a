// The product window's lists: units of a product, its combo groups and their items.
#include "pdv/dm_pdv.h"

#include "core/dm_global.h"
#include "platform/datasource.h"
#include "platform/query.h"

// Creates three read-only queries that describe a product for sale, each with its data source: the
// units it can be sold in, its combo groups, and the products offered in those groups. Nothing is
// opened here; each query waits for its :idproduto, and all three need the same value to describe
// one product.
void Tdm_pdv::criarOpcoesProduto()
{
    auto consulta = [this](const char *nome, const char *sql) {
        auto *q = new TQuery(this);
        q->setObjectName(QString::fromLatin1(nome));
        if (dm_global && dm_global->ZConnection1)
            q->SetConnection(dm_global->ZConnection1);
        q->SetSQL(QString::fromUtf8(sql));
        return q;
    };
    // Takes the full object name, because "ds_q_produto_combo_grupo_item" keeps the "q_" that the
    // other two names drop.
    auto fonte = [this](const char *nome, TDataSet *ds) {
        auto *s = new TDataSource(this);
        s->setObjectName(QString::fromLatin1(nome));
        s->SetDataSet(ds);
        return s;
    };

    // The product's own unit counts one; the conversions of the product follow.
    q_est_unidade = consulta("q_est_unidade", R"SQL(
SELECT u.idest_unidade, u.sigla_unidade, u.descricao, CAST(1 AS DECIMAL(15,4)) AS qtd_unidade_controle
  FROM produto p JOIN est_unidade u ON u.idest_unidade = p.idest_unidade
 WHERE p.idproduto = :idproduto
UNION ALL
SELECT u.idest_unidade, u.sigla_unidade, u.descricao, c.qtd_unidade_controle
  FROM produto_unid_conversao c JOIN est_unidade u ON u.idest_unidade = c.idest_unidade_equivalente
 WHERE c.idproduto = :idproduto)SQL");
    q_est_unidade->SetReadOnly(true);
    ds_est_unidade = fonte("ds_est_unidade", q_est_unidade);

    q_produto_combo_grupo = consulta("q_produto_combo_grupo", R"SQL(
SELECT g.idproduto, g.idpdv_combo_grupo, cg.descricao, g.qtd_escolha
  FROM produto_combo_grupo g JOIN pdv_combo_grupo cg ON cg.idpdv_combo_grupo = g.idpdv_combo_grupo
 WHERE g.idproduto = :idproduto
 ORDER BY cg.descricao)SQL");
    q_produto_combo_grupo->SetReadOnly(true);
    ds_produto_combo_grupo = fonte("ds_produto_combo_grupo", q_produto_combo_grupo);

    // Brings the items of all the product's groups at once, sorted by group, so a reader must
    // match idpdv_combo_grupo itself. The price follows opcaopreco: 1 takes the price-table value,
    // or the product's own price when there is none, 2 takes preco_opcional, and anything else
    // costs 0. A blank legend is replaced by the quantity with a decimal comma, so 1.5 shows as
    // "1,5".
    q_produto_combo_grupo_item = consulta("q_produto_combo_grupo_item", R"SQL(
SELECT i.idproduto, i.idpdv_combo_grupo, i.idproduto_item, i.quantidade, p.descricao_curta,
       CASE WHEN TRIM(nvl(i.legenda_qtd, '')) <> '' THEN i.legenda_qtd
            ELSE FORMAT(i.quantidade, 1, 'de_DE') END AS dcqtd,
       CASE i.opcaopreco
            WHEN 1 THEN nvl((SELECT tp.preco_venda FROM produto_tpreco tp
                              WHERE tp.idproduto_tpreco = fn_idproduto_tpreco(i.idproduto_item)), p.preco_venda)
            WHEN 2 THEN i.preco_opcional
            ELSE 0 END AS preco_venda_itcombo
  FROM produto_combo_grupo_item i JOIN produto p ON p.idproduto = i.idproduto_item
 WHERE i.idproduto = :idproduto
 ORDER BY i.idpdv_combo_grupo, p.descricao_curta)SQL");
    q_produto_combo_grupo_item->SetReadOnly(true);
    ds_q_produto_combo_grupo_item = fonte("ds_q_produto_combo_grupo_item", q_produto_combo_grupo_item);
}
