// The sales search: the company's PDV sales with their NFC-e state, and the terminal list of
// its filter.
#include "pdv/dm_pdv.h"

#include "core/dm_global.h"
#include "platform/datasource.h"
#include "platform/query.h"

namespace {

// filtro: 1 sale key, 2 cash session key, 3 client name containing, 4 emission date in the
// period, 5 number starting with, 6 key starting with. The text of 3, 5 and 6 arrives with its
// LIKE wildcards escaped, so a typed '%' or '_' matches only itself.
const char *const kPesqVendas = R"SQL(
SELECT CASE WHEN nvl(m.xmlnf, '') <> '' THEN 'DANFCE' ELSE 'Recibo' END AS impressao, m.dtemissao AS dtvenda, m.idmovimento, m.idpdv_caixa, m.movgerarestoque,
       LPAD(m.idmovimento, 6, '0') AS nrcomprovante, YEAR(m.dtemissao) AS anonf, m.total, m.idpessoa,
       nvl(p.nomefantasia, 'NÃO IDENTIFICADO') AS nmcliente, m.nfcpfcnpj, c.dtabertura,
       LPAD(c.idpdv_caixa, 6, '0') AS nrcaixa, nvl(uc.nomered, uc.nome) AS nmoperador,
       nvl(ux.nomered, ux.nome) AS nmoperadorcancel, t.descricao AS terminal, m.idstatusmovimento,
       CASE m.idstatusmovimento WHEN 2 THEN 'Cancelado' WHEN 6 THEN 'Finalizado' ELSE 'Em andamento' END AS dcstatus,
       m.dtcancelamento, nvl(a.nomered, a.nome) AS nmatendente,
       nvl((SELECT SUM(r.total) FROM movimento_rel mr
              JOIN movimento r ON r.idmovimento = IF(mr.idmovimento1 = m.idmovimento, mr.idmovimento2, mr.idmovimento1)
             WHERE (mr.idmovimento1 = m.idmovimento OR mr.idmovimento2 = m.idmovimento)
               AND r.iddocumento = 18 AND r.idstatusmovimento = 6), 0) AS total_devolvido,
       m.datanf, m.xmlnf, e.cpfcnpj AS emp_cpfcnpj, m.serie, m.nrodocumento, m.lotenf, m.chavenf, m.protocolonf,
       m.statusnf, TRIM(LEFT(m.msgnf, 255)) AS msgnf, TRIM(LEFT(m.motivonf, 255)) AS motivonf, m.motivocancelou,
       CASE WHEN m.statusnf = 100 THEN 'SIM' ELSE 'NÃO' END AS nfgerada,
       m.canc_datanf, m.canc_statusnf, m.canc_protocolonf,
       CASE WHEN m.contignf = 1 THEN 'SIM' ELSE 'NÃO' END AS contigencia
  FROM movimento m
  JOIN pdv_caixa c ON c.idpdv_caixa = m.idpdv_caixa
  JOIN empresa e ON e.idempresa = c.idempresa
  LEFT JOIN pdv_terminal t ON t.idpdv_terminal = c.idpdv_terminal
  LEFT JOIN pessoa p ON p.idpessoa = m.idpessoa
  LEFT JOIN usuario uc ON uc.idusuario = m.idusuariocad
  LEFT JOIN usuario ux ON ux.idusuario = m.idusuariocancelou
  LEFT JOIN atendente a ON a.idatendente = m.idatendente
 WHERE m.iddocumento = 4 AND c.idempresa = :idempresa
   AND (:idpdv_terminal IS NULL OR c.idpdv_terminal = :idpdv_terminal)
   AND (:idatendente IS NULL OR m.idatendente = :idatendente)
   AND m.idstatusmovimento NOT IN (0, 1) AND m.subtotal > 0
   AND (nvl(:pendautorizacao, 0) <> 1
        OR (m.idstatusmovimento <> 2 AND nvl(m.statusnf, 0) <> 100 AND nvl(m.nrodocumento, '') <> ''
            AND nvl(m.chavenf, '') <> '' AND nvl(m.xmlnf, '') <> ''))
   AND CASE :filtro
         WHEN 1 THEN :pesquisa <> '' AND m.idmovimento = :pesquisa
         WHEN 2 THEN :pesquisa <> '' AND m.idpdv_caixa = :pesquisa
         WHEN 3 THEN p.razaosocial LIKE CONCAT('%', :pesquisa, '%') OR p.nomefantasia LIKE CONCAT('%', :pesquisa, '%')
         WHEN 4 THEN DATE(m.dtemissao) BETWEEN :dtinicio AND :dtfim
         WHEN 5 THEN m.nrodocumento LIKE CONCAT(:pesquisa, '%')
         WHEN 6 THEN m.chavenf LIKE CONCAT(:pesquisa, '%')
         ELSE TRUE END
 ORDER BY m.dtcadastro DESC, m.idmovimento DESC)SQL";

} // namespace

// Builds the two read-only queries and their data sources but opens neither; whoever opens them
// must first set the parameters. For the sales search, a NULL idpdv_terminal or idatendente lifts
// that condition, filtro chooses how pesquisa or the two dates are used, and a filtro outside 1 to
// 6 adds no condition. With pendautorizacao at 1, only sales remain that are not cancelled, have
// number, key and XML, and whose statusnf is not 100.
void Tdm_pdv::criarPesquisaVendas()
{
    // Query and data source are created with this module as parent, so they live as long as it
    // does. The pair's order, query then source, must match the std::tie calls below.
    auto consulta = [this](const char *nome, const char *sql) {
        auto *q = new TQuery(this);
        q->setObjectName(QString::fromLatin1(nome));
        // Without the global module or its connection the query is still created, only
        // unconnected, so the members are set either way.
        if (dm_global && dm_global->ZConnection1)
            q->SetConnection(dm_global->ZConnection1);
        // The SQL holds accented literals such as 'NÃO IDENTIFICADO', so it is decoded as UTF-8;
        // Latin-1, good enough for the plain object names, would garble them.
        q->SetSQL(QString::fromUtf8(sql));
        q->SetReadOnly(true);
        auto *s = new TDataSource(this);
        // mid(2) drops the leading "q_": "q_pesq_vendas" gives "ds_pesq_vendas". A name without a
        // two-character prefix would lose real letters.
        s->setObjectName(QStringLiteral("ds_") + QString::fromLatin1(nome).mid(2));
        s->SetDataSet(q);
        return std::pair{q, s};
    };
    std::tie(q_pesq_vendas, ds_pesq_vendas) = consulta("q_pesq_vendas", kPesqVendas);
    // Lists just the active terminals of one company, so a sale made on a terminal since switched
    // off is still found by the search but cannot be narrowed down through this list.
    std::tie(q_lista_terminais, ds_lista_terminais) = consulta("q_lista_terminais", R"SQL(
SELECT t.idpdv_terminal, t.descricao
  FROM pdv_terminal t
 WHERE t.ativo = 1 AND t.idempresa = :idempresa
 ORDER BY t.descricao)SQL");
}
