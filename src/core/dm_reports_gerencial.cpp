// Lists of the live sales overview: terminals with their open cash sessions, sales by origin
// and the product ranking.
#include "core/dm_reports.h"

#include "platform/dataset.h"
#include "platform/field.h"
#include "platform/query.h"

// Builds three read queries for the sales overview: open cash sessions per terminal, sales totals
// per origin and a product ranking. It creates the query objects, sets their SQL and attaches the
// hooks that work on the client side: a calculated balance on the sessions and a ranking callback
// on the products. The queries are not opened here. All of them filter by :idempresa and
// optionally by :idpdv_setor, where null means every sector; the two sales lists also need :dthora
// as the start of the period.
void Tdm_reports::CriarConsultasGerencial()
{
    q_ger_teminal_caixa = Consulta("q_ger_teminal_caixa");
    // The left join to pdv_caixa keeps terminals without an open session, with iconstatus 0 and
    // zero amounts. Cash entries and payments are summed per session in subqueries before joining:
    // joined directly, 3 entries and 5 payments would make 15 rows and inflate both sums. A
    // payment whose form is missing falls into tot_outros through nvl(..., 0).
    q_ger_teminal_caixa->SetSQL(QString::fromUtf8(R"SQL(
SELECT t.idpdv_terminal, c.idpdv_caixa, CASE WHEN c.idpdv_caixa IS NULL THEN 0 ELSE 1 END AS iconstatus,
       s.descricao AS dcsetor, t.descricao AS dcterminal,
       nvl(nvl(us.nomered, us.nome), nvl(uo.nomered, uo.nome)) AS nmoperador,
       c.dtabertura, LPAD(c.idpdv_caixa, 6, '0') AS nrcomprovante,
       ROUND(nvl(cx.saldo_inicio, 0), 2) AS saldo_inicio, ROUND(nvl(cx.tot_suprimento, 0), 2) AS tot_suprimento,
       ROUND(nvl(cx.tot_sangria, 0), 2) AS tot_sangria,
       ROUND(nvl(v.tot_din, 0), 2) AS tot_din, ROUND(nvl(v.tot_cartoes, 0), 2) AS tot_cartoes,
       ROUND(nvl(v.tot_pix, 0), 2) AS tot_pix, ROUND(nvl(v.tot_outros, 0), 2) AS tot_outros
  FROM pdv_terminal t
  LEFT JOIN pdv_setor s ON s.idpdv_setor = t.idpdv_setor
  LEFT JOIN pdv_caixa c ON c.idpdv_terminal = t.idpdv_terminal AND c.dtencerramento IS NULL AND c.dtabertura IS NOT NULL
  LEFT JOIN usuario uo ON uo.idusuario = c.idusuario_operador
  LEFT JOIN usuario us ON us.idusuario = c.idusuario_operador_sub
  LEFT JOIN (SELECT x.idpdv_caixa,
                    SUM(CASE WHEN x.idoperacaopdv = 0 THEN x.valor ELSE 0 END) AS saldo_inicio,
                    SUM(CASE WHEN x.idoperacaopdv = 1 THEN x.valor ELSE 0 END) AS tot_suprimento,
                    SUM(CASE WHEN x.idoperacaopdv = 2 THEN x.valor ELSE 0 END) AS tot_sangria
               FROM fin_caixa x WHERE x.idpdv_caixa IS NOT NULL GROUP BY x.idpdv_caixa) cx ON cx.idpdv_caixa = c.idpdv_caixa
  LEFT JOIN (SELECT m.idpdv_caixa,
                    SUM(CASE WHEN f.tipo_primitivo = 1 THEN l.valor ELSE 0 END) AS tot_din,
                    SUM(CASE WHEN f.tipo_primitivo IN (3, 4) THEN l.valor ELSE 0 END) AS tot_cartoes,
                    SUM(CASE WHEN f.tipo_primitivo = 5 THEN l.valor ELSE 0 END) AS tot_pix,
                    SUM(CASE WHEN nvl(f.tipo_primitivo, 0) NOT IN (1, 3, 4, 5) THEN l.valor ELSE 0 END) AS tot_outros
               FROM movimento m
               JOIN fin_lancamento l ON l.idmovimento = m.idmovimento
               LEFT JOIN fin_formapagto f ON f.idfin_formapagto = l.idfin_formapagto
              WHERE m.iddocumento = 4 AND m.idstatusmovimento NOT IN (0, 2)
              GROUP BY m.idpdv_caixa) v ON v.idpdv_caixa = c.idpdv_caixa
 WHERE t.ativo = 1 AND t.idempresa = :idempresa AND (:idpdv_setor IS NULL OR t.idpdv_setor = :idpdv_setor)
 ORDER BY s.descricao, t.descricao)SQL"));
    q_ger_teminal_caixa->SetReadOnly(true);
    q_ger_teminal_caixa->AddCalcField(QStringLiteral("calc_saldo"), TFieldType::ftBCD).SetDecimals(4);
    // Fills calc_saldo by adding the seven amounts with the sign they carry in the row; nothing is
    // subtracted here. The SQL turns nulls into 0, so a terminal without a session shows a balance
    // of 0.
    q_ger_teminal_caixa->OnCalcFields = [](TDataSet &ds) {
        Currency s;
        for (const char *c : {"saldo_inicio", "tot_suprimento", "tot_din", "tot_cartoes", "tot_pix", "tot_outros", "tot_sangria"})
            s += ds.FieldByName(QString::fromLatin1(c)).AsMoney();
        ds.FieldByName(QStringLiteral("calc_saldo")).SetAsMoney(s);
    };

    // Sales of one origin since :dthora (status 0 open, 6 received, 2 left out of the count).
    const char *const origem = R"SQL(
  SELECT %1 AS indice, '%2' AS servico,
         nvl(SUM(CASE WHEN m.idstatusmovimento <> 2 THEN 1 ELSE 0 END), 0) AS qtd,
         nvl(SUM(CASE WHEN m.idstatusmovimento = 0 THEN m.total END), 0) AS tot_aberto,
         nvl(SUM(CASE WHEN m.idstatusmovimento = 6 THEN m.total END), 0) AS tot_pago
    FROM movimento m
   WHERE m.iddocumento = 4 AND nvl(m.origempedido, 0) = %3 AND m.dtemissao >= :dthora AND m.idempresa = :idempresa
     AND (:idpdv_setor IS NULL OR m.idpdv_setor = :idpdv_setor))SQL";
    // The open total takes a pre-sale that is itself open, has no sale yet or has a sale still
    // open. The paid total is read from the sales instead, with their own date and total, so a
    // sale received now counts even when its pre-sale was issued before :dthora.
    QString sql = QString::fromUtf8(R"SQL(
SELECT 1 AS indice, 'PRÉ-VENDA' AS servico,
       nvl(SUM(CASE WHEN pv.idstatusmovimento <> 2 THEN 1 ELSE 0 END), 0) AS qtd,
       nvl(SUM(CASE WHEN pv.idstatusmovimento = 0 OR v.idmovimento IS NULL OR v.idstatusmovimento = 0 THEN pv.total END), 0) AS tot_aberto,
       nvl((SELECT SUM(x.total) FROM movimento x JOIN movimento o ON o.idmovimento = x.idmovimento_origem AND o.iddocumento = 2
             WHERE x.iddocumento = 4 AND x.idstatusmovimento = 6 AND x.dtemissao >= :dthora AND x.idempresa = :idempresa
               AND (:idpdv_setor IS NULL OR x.idpdv_setor = :idpdv_setor)), 0) AS tot_pago
  FROM movimento pv
  LEFT JOIN movimento v ON v.idmovimento_origem = pv.idmovimento AND v.iddocumento = 4
 WHERE pv.iddocumento = 2 AND pv.dtemissao >= :dthora AND pv.idempresa = :idempresa
   AND (:idpdv_setor IS NULL OR pv.idpdv_setor = :idpdv_setor))SQL");
    const struct { int indice; const char *servico; int origem; } linhas[] = {
        {2, "VENDA DIRETA", 0}, {3, "MESA", 1}, {4, "DELIVERY", 3}, {5, "COMANDA", 4}};
    // Each arg call fills the lowest placeholder left, so the order must stay index, label,
    // origin: {3, "MESA", 1} selects origempedido = 1 as row 3. A null origin counts as 0 and
    // lands in VENDA DIRETA. The branches aggregate without GROUP BY, so an origin with no sales
    // still gives a row of zeros.
    for (const auto &l : linhas)
        sql += QStringLiteral("\nUNION ALL") + QString::fromUtf8(origem).arg(l.indice).arg(QString::fromUtf8(l.servico)).arg(l.origem);
    q_ger_vendas = Consulta("q_ger_vendas");
    // UNION ALL promises no row order, so the outer select sorts by indice.
    q_ger_vendas->SetSQL(QStringLiteral("SELECT * FROM (") + sql + QStringLiteral(") t ORDER BY t.indice"));
    q_ger_vendas->SetReadOnly(true);

    q_ger_vendas_prod = Consulta("q_ger_vendas_prod");
    // COUNT(*) counts item lines, not quantities: one line of 5 units adds 1. Products that share
    // a descricao_curta are merged, and the description also breaks ties so the order stays
    // stable. The rank column leaves the server as 0.
    q_ger_vendas_prod->SetSQL(QString::fromUtf8(R"SQL(
SELECT p.descricao_curta, COUNT(*) AS qtd, 0 AS `rank`
  FROM movimento m
  JOIN movimento_produto mp ON mp.idmovimento = m.idmovimento
  JOIN produto p ON p.idproduto = mp.idproduto
 WHERE m.iddocumento = 4 AND m.idstatusmovimento = 6 AND m.dtemissao >= :dthora AND m.idempresa = :idempresa
   AND (:idpdv_setor IS NULL OR m.idpdv_setor = :idpdv_setor)
 GROUP BY p.descricao_curta
 ORDER BY qtd DESC, p.descricao_curta)SQL"));
    ComRanking(q_ger_vendas_prod, [this] { CALCRANKINGPRODUTO(); });
}
