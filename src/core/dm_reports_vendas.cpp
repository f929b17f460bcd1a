// Sales reports: company block, billing by day, best-selling products, client and seller rankings.
#include "core/dm_reports.h"

#include "platform/dataset.h"
#include "platform/field.h"
#include "platform/query.h"

namespace {

// Received PDV sales of the company in the period, with the optional filters of the report page.
const char *const kVendasPeriodo = R"SQL(
       m.iddocumento = 4 AND m.idstatusmovimento IN (5, 6) AND m.idempresa = :idempresa
   AND DATE(m.dtemissao) BETWEEN DATE(:dtinicio) AND DATE(:dtfim)
   AND (:idpdv_setor IS NULL OR m.idpdv_setor = :idpdv_setor)
   AND (:idpessoa IS NULL OR m.idpessoa = :idpessoa)
   AND (:origempedido IS NULL OR nvl(m.origempedido, 0) = :origempedido))SQL";

} // namespace

// Only sets up SQL text; nothing in this body opens a query, so the parameters must be bound
// before each one is opened. The sales queries paste kVendasPeriodo in at %1, so a change to that
// filter moves billing, products and both rankings together. An optional filter is switched off by
// a NULL parameter, not by zero.
void Tdm_reports::CriarConsultasVenda()
{
    q_empresa = Consulta("q_empresa");
    // CONCAT gives NULL as soon as one argument is NULL, hence the nvl around each address part.
    // The document number is cut by length: 12345678000190 has 14 digits and becomes
    // 12.345.678/0001-90, while any length other than 14 or 11 is returned as stored.
    q_empresa->SetSQL(QString::fromUtf8(R"SQL(
SELECT e.idempresa, e.nomefantasia, e.razaosocial, e.logo,
       CONCAT(nvl(e.logradouro, ''), ', ', nvl(e.numero, ''), ' - ', nvl(e.bairro, '')) AS endereco,
       CONCAT('CEP: ', LEFT(nvl(e.cep, ''), 5), '-', SUBSTR(nvl(e.cep, ''), 6), ' ', nvl(mu.nomemunicipio, ''), ' - ', nvl(mu.uf, '')) AS cidade,
       e.telefone1 AS telefone,
       CASE LENGTH(e.cpfcnpj)
         WHEN 14 THEN CONCAT(SUBSTR(e.cpfcnpj, 1, 2), '.', SUBSTR(e.cpfcnpj, 3, 3), '.', SUBSTR(e.cpfcnpj, 6, 3), '/', SUBSTR(e.cpfcnpj, 9, 4), '-', SUBSTR(e.cpfcnpj, 13, 2))
         WHEN 11 THEN CONCAT(SUBSTR(e.cpfcnpj, 1, 3), '.', SUBSTR(e.cpfcnpj, 4, 3), '.', SUBSTR(e.cpfcnpj, 7, 3), '-', SUBSTR(e.cpfcnpj, 10, 2))
         ELSE e.cpfcnpj END AS cpfcnpj,
       DATE_FORMAT(sysdate(), '%d/%m/%Y %H:%i') AS datahora
  FROM empresa e
  LEFT JOIN municipio mu ON mu.idmunicipio = e.idmunicipio
 WHERE e.idempresa = :idempresa)SQL"));
    q_empresa->SetReadOnly(true);

    // One row per day that has credit entries. An entry without a payment form reaches outros
    // through nvl(..., 0), so the columns add up to total: 50 of type 1, 30 of type 3 and 20 with
    // no form give 50, 30, outros 20 and total 100. arg replaces %1 alone; '%d/%m/%Y' has no digit
    // after its percent signs and survives.
    const QString faturamento = QString::fromUtf8(R"SQL(
SELECT DATE_FORMAT(DATE(m.dtemissao), '%d/%m/%Y') AS dataemissao,
       fn_NomeDiaSemana(DATE(m.dtemissao), 1) AS nomedia,
       ROUND(SUM(CASE WHEN f.tipo_primitivo = 1 THEN l.valor ELSE 0 END), 2) AS dinheiro,
       ROUND(SUM(CASE WHEN f.tipo_primitivo = 3 THEN l.valor ELSE 0 END), 2) AS ccredito,
       ROUND(SUM(CASE WHEN f.tipo_primitivo = 4 THEN l.valor ELSE 0 END), 2) AS cdebito,
       ROUND(SUM(CASE WHEN f.tipo_primitivo = 5 THEN l.valor ELSE 0 END), 2) AS pix,
       ROUND(SUM(CASE WHEN f.tipo_primitivo = 7 THEN l.valor ELSE 0 END), 2) AS ccliente,
       ROUND(SUM(CASE WHEN nvl(f.tipo_primitivo, 0) NOT IN (1, 3, 4, 5, 7) THEN l.valor ELSE 0 END), 2) AS outros,
       ROUND(SUM(l.valor), 2) AS total
  FROM movimento m
  JOIN fin_lancamento l ON l.idmovimento = m.idmovimento AND l.operacao = 'CR' AND l.status <> 2
  LEFT JOIN fin_formapagto f ON f.idfin_formapagto = l.idfin_formapagto
 WHERE %1
 GROUP BY DATE(m.dtemissao)
 ORDER BY DATE(m.dtemissao))SQL").arg(QString::fromUtf8(kVendasPeriodo));
    q_faturamento = Consulta("q_faturamento");
    q_faturamento->SetSQL(faturamento);
    q_faturamento->SetReadOnly(true);
    // Same text as q_faturamento, but a separate query whose parameters must be bound on their
    // own.
    q_faturamento1 = Consulta("q_faturamento1");
    q_faturamento1->SetSQL(faturamento);
    q_faturamento1->SetReadOnly(true);

    q_produtos_vendidos = Consulta("q_produtos_vendidos");
    // The -1 fallback matters: comparing with a NULL parameter product would yield NULL and drop
    // every row. Grouping by unit keeps a product sold in two units on two rows, as their
    // quantities cannot be added.
    q_produtos_vendidos->SetSQL(QString::fromUtf8(R"SQL(
SELECT p.idproduto, p.descricao_curta AS descricao, u.sigla_unidade,
       SUM(mp.qtde) AS qtd, ROUND(SUM(mp.total), 2) AS total
  FROM movimento m
  JOIN movimento_produto mp ON mp.idmovimento = m.idmovimento
  JOIN produto p ON p.idproduto = mp.idproduto
  LEFT JOIN est_unidade u ON u.idest_unidade = mp.idest_unidade
  LEFT JOIN empresa_parametro ep ON ep.idempresa = m.idempresa
 WHERE %1
   AND mp.idproduto <> nvl(ep.idproduto_entrega, -1) AND mp.idproduto <> nvl(ep.idproduto_servico, -1)
 GROUP BY p.idproduto, p.descricao_curta, u.sigla_unidade
 ORDER BY qtd DESC, total DESC, descricao)SQL").arg(QString::fromUtf8(kVendasPeriodo)));
    q_produtos_vendidos->SetReadOnly(true);

    q_clientes_venda = Consulta("q_clientes_venda");
    // There is no join to the items, so m.total is summed per sale. An empty trade name counts as
    // absent and falls back to nome.
    q_clientes_venda->SetSQL(QString::fromUtf8(R"SQL(
SELECT pe.idpessoa, nvl(nullif(pe.nomefantasia, ''), pe.nome) AS nome, pe.cpfcnpj, pe.telefone1,
       COUNT(*) AS qtd, ROUND(SUM(m.total), 2) AS tot_pago, 0 AS `rank`
  FROM movimento m
  JOIN pessoa pe ON pe.idpessoa = m.idpessoa
  LEFT JOIN empresa_parametro ep ON ep.idempresa = m.idempresa
 WHERE %1
   AND m.idpessoa <> nvl(ep.idpessoapadrao, -1)
 GROUP BY pe.idpessoa, pe.nomefantasia, pe.nome, pe.cpfcnpj, pe.telefone1
 ORDER BY tot_pago DESC, qtd DESC, nome)SQL").arg(QString::fromUtf8(kVendasPeriodo)));
    ComRanking(q_clientes_venda, [this] { CALCRANKINGCLIENTE(); });

    q_atendente_venda = Consulta("q_atendente_venda");
    // The item's seller wins over the sale's, so one sale can be split between sellers. qtd counts
    // item rows, not sales: three items of one seller add 3. The sum uses mp.total because m.total
    // would repeat once per item.
    q_atendente_venda->SetSQL(QString::fromUtf8(R"SQL(
SELECT a.idatendente, nvl(a.nomered, a.nome) AS nome,
       COUNT(*) AS qtd, ROUND(SUM(mp.total), 2) AS tot_pago, 0 AS `rank`
  FROM movimento m
  JOIN movimento_produto mp ON mp.idmovimento = m.idmovimento
  JOIN atendente a ON a.idatendente = nvl(mp.idatendente, m.idatendente)
 WHERE %1
 GROUP BY a.idatendente, a.nomered, a.nome
 ORDER BY tot_pago DESC, qtd DESC, nome)SQL").arg(QString::fromUtf8(kVendasPeriodo)));
    ComRanking(q_atendente_venda, [this] { CALCRANKINGATENDENTE(); });
}
