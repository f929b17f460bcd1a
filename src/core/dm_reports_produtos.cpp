// Product list and product labels.
#include "core/dm_reports.h"

#include "platform/query.h"

namespace {

// Active products of the company, with the optional filters of the report page; opcaovenda 1
// keeps the products enabled for sale, 0 takes them all.
const char *const kProdutos = R"SQL(
       p.ativo = 1 AND nvl(p.idempresa, 0) IN (0, :idempresa)
   AND (:idest_grupo_produto IS NULL OR p.idest_grupo_produto = :idest_grupo_produto)
   AND (:idpdv_catalogo IS NULL OR p.idpdv_catalogo = :idpdv_catalogo)
   AND (nvl(:opcaovenda, 0) = 0 OR p.habvenda = 1))SQL";

} // namespace

// Both queries insert the shared filter through %1, so a change to kProdutos alters the list and
// the labels together.
void Tdm_reports::CriarConsultasProdutos()
{
    q_lista_produtos = Consulta("q_lista_produtos");
    // :campo picks the grouping: 0 or null puts all under 'GERAL', 1 groups by catalogue, other
    // values by product group. Sorting by grupo first keeps each group together.
    q_lista_produtos->SetSQL(QString::fromUtf8(R"SQL(
SELECT CASE nvl(:campo, 0)
         WHEN 0 THEN 'GERAL'
         WHEN 1 THEN nvl(c.descricao, '(NÃO CLASSIFICADO)')
         ELSE nvl(g.descricao, '(NÃO CLASSIFICADO)') END AS grupo,
       p.idproduto, p.codbarras, p.codbarraspdv, p.codreferencia, p.descricao, p.descricao_curta, p.sigla_unidade,
       p.preco_custo, p.preco_venda
  FROM vw_produto p
  LEFT JOIN pdv_catalogo c ON c.idpdv_catalogo = p.idpdv_catalogo
  LEFT JOIN est_grupo_produto g ON g.idest_grupo_produto = p.idest_grupo_produto
 WHERE %1
 ORDER BY grupo, p.descricao)SQL").arg(QString::fromUtf8(kProdutos)));
    q_lista_produtos->SetReadOnly(true);

    // 13 rows of 4 labels a sheet: every product fills a sheet.
    q_produto_etiquetas = Consulta("q_produto_etiquetas");
    // The recursive n yields 1 to 52 and is joined without a condition, so 10 products give 520
    // rows. A given :idproduto bypasses the shared filter, including the active and company tests.
    // CONVERT makes the numeric id and the barcodes one text type. With :exibepreco 1, a price of
    // 1234.5 adds a second line "R$ 1.234,50".
    q_produto_etiquetas->SetSQL(QString::fromUtf8(R"SQL(
WITH RECURSIVE n (i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 52)
SELECT p.idproduto, n.i AS posicao,
       CONVERT(CASE nvl(:opcao, 0) WHEN 1 THEN p.codbarras WHEN 2 THEN p.codbarraspdv ELSE p.idproduto END USING utf8mb4) AS codigo,
       CONCAT(p.descricao_curta,
              CASE WHEN nvl(:exibepreco, 0) = 1 THEN CONCAT(CHAR(10 USING utf8mb4), 'R$ ', FORMAT(nvl(p.preco_venda, 0), 2, 'de_DE')) ELSE '' END) AS texto
  FROM vw_produto p
  JOIN n
 WHERE (:idproduto IS NOT NULL AND p.idproduto = :idproduto)
    OR (:idproduto IS NULL AND %1)
 ORDER BY p.descricao, p.idproduto, n.i)SQL").arg(QString::fromUtf8(kProdutos)));
    q_produto_etiquetas->SetReadOnly(true);
}
