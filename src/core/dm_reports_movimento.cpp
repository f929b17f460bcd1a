// Prints of one document: the kitchen order of a sale, the stock-count sheet, the stock-document
// print and the short movement receipt.
#include "core/dm_reports.h"

#include "core/dm_global.h"
#include "platform/dataset.h"
#include "platform/field.h"
#include "platform/query.h"

namespace {

// The company block of a document's header (alias e = empresa, mu = its municipality).
const char *const kEmpresa = R"SQL(
       e.nomefantasia AS emp_nomefantasia, e.razaosocial AS emp_razaosocial, e.logo AS emp_logo,
       CONCAT(nvl(e.logradouro, ''), ', ', nvl(e.numero, ''), ' - ', nvl(e.bairro, '')) AS emp_endereco,
       CONCAT('CEP: ', LEFT(nvl(e.cep, ''), 5), '-', SUBSTR(nvl(e.cep, ''), 6), ' ', nvl(mu.nomemunicipio, ''), ' - ', nvl(mu.uf, '')) AS emp_cidade,
       CONCAT('TEL: ', nvl(e.telefone1, '')) AS emp_telefone, e.cpfcnpj AS emp_cpfcnpj)SQL";

// Reads an integer column of the session's company row. A missing module, a closed or empty query
// and an unknown column all give 0, so callers testing for 1 treat these cases as switched off.
int Parametro(const char *nome)
{
    TQuery *e = dm_global ? dm_global->q_sessao_empresa : nullptr;
    TField *f = e && e->Active() && !e->IsEmpty() ? e->FindField(QString::fromLatin1(nome)) : nullptr;
    return f ? f->AsInteger() : 0;
}

// Closes first so that a query left open on another document runs again with the new id. It sets
// only :idmovimento; other parameters of the SQL must have their values before this call.
void Abrir(TQuery *q, int idmovimento)
{
    q->Close();
    q->ParamByName(QStringLiteral("idmovimento")).SetAsInteger(idmovimento);
    q->Open();
}

} // namespace

// Prepares the queries once; the print methods below reopen the same objects for each document, so
// parameters and sort order set by one print stay until they are set again.
void Tdm_reports::CriarConsultasMovimento()
{
    q_impvenda_principal = Consulta("q_impvenda_principal");
    // Gives one header row for the document. nullif turns an empty name into null so that nvl
    // moves on: registered customer, then the name typed on the document, then 'NÃO IDENTIFICADO'.
    // The caption follows the origin: 1 with codmesa 12 gives "MESA Nº 12", and an unlisted or
    // null origin gives "VENDA Nº" with the padded id.
    q_impvenda_principal->SetSQL(QStringLiteral("SELECT ") + QString::fromUtf8(kEmpresa) + QString::fromUtf8(R"SQL(,
       ep.pdv_cupom_mensagem, m.idmovimento, LPAD(m.idmovimento, 6, '0') AS nrcomprovante,
       DATE_FORMAT(m.dtemissao, '%d/%m/%Y %H:%i') AS dtemissao,
       nvl(nullif(cli.nomefantasia, ''), nvl(nullif(m.nmcliente, ''), 'NÃO IDENTIFICADO')) AS nmcliente,
       nvl(cli.cpfcnpj, m.nfcpfcnpj) AS cpfcnpjcliente, cli.telefone1 AS telcliente,
       m.idstatusmovimento AS status, nvl(a.nomered, a.nome) AS nmatendente,
       CASE nvl(m.origempedido, 0) WHEN 1 THEN CONCAT('MESA Nº ', nvl(m.codmesa, ''))
            WHEN 4 THEN CONCAT('COMANDA Nº ', nvl(m.codcomanda, ''))
            WHEN 3 THEN CONCAT('PED. DELIVERY Nº ', LPAD(m.idmovimento, 6, '0'))
            ELSE CONCAT('VENDA Nº ', LPAD(m.idmovimento, 6, '0')) END AS dcmesa
  FROM movimento m
  JOIN empresa e ON e.idempresa = m.idempresa
  LEFT JOIN municipio mu ON mu.idmunicipio = e.idmunicipio
  LEFT JOIN empresa_parametro ep ON ep.idempresa = m.idempresa
  LEFT JOIN pessoa cli ON cli.idpessoa = m.idpessoa
  LEFT JOIN atendente a ON a.idatendente = m.idatendente
 WHERE m.idmovimento = :idmovimento)SQL"));
    q_impvenda_principal->SetReadOnly(true);

    q_imppedido = Consulta("q_imppedido");
    // Keeps items flagged for preparation, leaving out the company's delivery and service
    // products; -1 stands in when these are not configured, since comparing with null would drop
    // every row. Items already printed are skipped unless :imptodos is 1. Grouping happens after
    // the combo text is built: two lines of the same product with quantities 1 and 2 merge into 3
    // only if unit and combo also match.
    q_imppedido->SetSQL(QString::fromUtf8(R"SQL(
SELECT t.descricao, t.sigla_unidade, t.combo, SUM(t.qtde) AS qtde
  FROM (SELECT p.descricao_curta AS descricao, u.sigla_unidade, fn_combo_produto(mp.idmovimento, mp.item) AS combo, mp.qtde
          FROM movimento_produto mp
          JOIN produto p ON p.idproduto = mp.idproduto
          LEFT JOIN est_unidade u ON u.idest_unidade = mp.idest_unidade
          LEFT JOIN empresa_parametro ep ON ep.idempresa = :idempresa
         WHERE mp.idmovimento = :idmovimento AND p.imppreparo = 1
           AND mp.idproduto <> nvl(ep.idproduto_entrega, -1) AND mp.idproduto <> nvl(ep.idproduto_servico, -1)
           AND (nvl(:imptodos, 0) = 1 OR nvl(mp.flgimpresso, 0) = 0)) t
 GROUP BY t.descricao, t.sigla_unidade, t.combo
 ORDER BY t.combo)SQL"));
    q_imppedido->SetReadOnly(true);

    q_est_inventario = Consulta("q_est_inventario");
    // While the document has status 0 the balance comes live from produto_deposito; after that it
    // is the one stored on the item, so a reprint does not move with later stock. Counting 8
    // against a balance of 10 gives saldodif -2. An uncounted item gives an empty text and a null
    // difference, which keeps it apart from a count that matches.
    q_est_inventario->SetSQL(QString::fromUtf8(R"SQL(
SELECT m.idmovimento, LPAD(m.idmovimento, 6, '0') AS nrcomprovante, DATE_FORMAT(m.dtemissao, '%d/%m/%Y') AS dtemissao,
       m.idstatusmovimento AS status, dp.descricao AS dcdeposito, m.historico,
       nvl(uc.nomered, uc.nome) AS nmusuariocad, nvl(ua.nomered, ua.nome) AS nmusuarioaprovou,
       mp.item, p.idproduto, p.codbarras, p.codreferencia, p.descricao_curta, u.sigla_unidade,
       nvl(g.descricao, '') AS dcgrupo, nvl(sg.descricao, '') AS dcsubgrupo, mp.local_deposito,
       CASE WHEN m.idstatusmovimento = 0 THEN nvl(pd.saldoestoque, 0) ELSE nvl(mp.saldoestoque, 0) END AS saldo,
       CASE WHEN mp.qtde_inventario IS NULL THEN ''
            ELSE CONCAT(FORMAT(mp.qtde_inventario, 2, 'de_DE'), ' x ', nvl(ui.sigla_unidade, u.sigla_unidade)) END AS qtdcontada,
       CASE WHEN mp.qtde_inventario IS NULL THEN NULL
            ELSE mp.qtde_inventario - CASE WHEN m.idstatusmovimento = 0 THEN nvl(pd.saldoestoque, 0) ELSE nvl(mp.saldoestoque, 0) END END AS saldodif,
       p.estoqueminimo
  FROM movimento m
  JOIN movimento_produto mp ON mp.idmovimento = m.idmovimento
  JOIN produto p ON p.idproduto = mp.idproduto
  LEFT JOIN est_unidade u ON u.idest_unidade = p.idest_unidade
  LEFT JOIN est_unidade ui ON ui.idest_unidade = mp.idest_unidade_inventario
  LEFT JOIN est_grupo_produto g ON g.idest_grupo_produto = p.idest_grupo_produto
  LEFT JOIN est_subgrupo_produto sg ON sg.idest_subgrupo_produto = p.idest_subgrupo_produto
  LEFT JOIN produto_deposito pd ON pd.idproduto = mp.idproduto AND pd.iddeposito = m.iddeposito
  LEFT JOIN deposito dp ON dp.iddeposito = m.iddeposito
  LEFT JOIN usuario uc ON uc.idusuario = m.idusuariocad
  LEFT JOIN usuario ua ON ua.idusuario = m.idusuarioaprovou
 WHERE m.idmovimento = :idmovimento AND m.idempresa = :idempresa
 ORDER BY mp.item)SQL"));
    q_est_inventario->SetReadOnly(true);

    q_movimento_nf = Consulta("q_movimento_nf");
    // Repeats the document header on each item row. Items are left joined, so a document without
    // items still returns one row with its header and totals.
    q_movimento_nf->SetSQL(QStringLiteral("SELECT ") + QString::fromUtf8(kEmpresa) + QString::fromUtf8(R"SQL(,
       m.idmovimento, m.iddocumento, d.descricao AS dcdocumento, LPAD(m.idmovimento, 6, '0') AS nrcomprovante,
       m.nrodocumento, m.serie, DATE_FORMAT(m.dtemissao, '%d/%m/%Y %H:%i') AS dtemissao, m.idstatusmovimento AS status,
       nvl(s.descricao, '') AS dcstatus, m.historico, m.transportar,
       nvl(nullif(pe.nomefantasia, ''), pe.nome) AS pessoa_nome, pe.cpfcnpj AS pessoa_cpfcnpj, pe.telefone1 AS pessoa_telefone,
       dp.descricao AS dcdeposito, dd.descricao AS dcdepositodestino,
       nvl(at.nomered, at.nome) AS nmtransportador, m.entrega_logradouro, m.entrega_numero, m.entrega_bairro,
       m.entrega_complemento, m.entrega_resp, DATE_FORMAT(m.dtprevisaoentrega, '%d/%m/%Y %H:%i') AS dtprevisaoentrega,
       m.subtotal, m.desconto, m.acrescimo, m.valorfrete, m.total,
       mp.item, mp.idproduto, p.codbarras, p.descricao_curta, u.sigla_unidade, mp.qtde, mp.preco,
       mp.desconto AS desconto_item, mp.total AS total_item
  FROM movimento m
  JOIN empresa e ON e.idempresa = m.idempresa
  LEFT JOIN municipio mu ON mu.idmunicipio = e.idmunicipio
  LEFT JOIN documento d ON d.iddocumento = m.iddocumento
  LEFT JOIN statusmovimento s ON s.idstatusmovimento = m.idstatusmovimento
  LEFT JOIN pessoa pe ON pe.idpessoa = m.idpessoa
  LEFT JOIN deposito dp ON dp.iddeposito = m.iddeposito
  LEFT JOIN deposito dd ON dd.iddeposito = m.iddepositodestino
  LEFT JOIN atendente at ON at.idatendente = m.idatendente_transp
  LEFT JOIN movimento_produto mp ON mp.idmovimento = m.idmovimento
  LEFT JOIN produto p ON p.idproduto = mp.idproduto
  LEFT JOIN est_unidade u ON u.idest_unidade = mp.idest_unidade
 WHERE m.idmovimento = :idmovimento AND m.idempresa = :idempresa
 ORDER BY mp.item)SQL"));
    q_movimento_nf->SetReadOnly(true);

    q_movimento_fin = Consulta("q_movimento_fin");
    // Shows planned instalments only while the document has no row in fin_lancvenda; otherwise it
    // shows the amounts received per payment form. For tipo_primitivo 1 the change is added back
    // once: the movimento row repeats for each receipt, hence MAX and not SUM. Receipts of 30 and
    // 20 with change of 5 give 55, where SUM would give 60.
    q_movimento_fin->SetSQL(QString::fromUtf8(R"SQL(
SELECT * FROM (
  SELECT nvl(f.descricao, 'Indefinido') AS descricao, mp.numparcela, DATE_FORMAT(mp.dtvencimento, '%d/%m/%Y') AS dtvencimento,
         ROUND(mp.valor, 2) AS valor
    FROM movimento_pagto mp
    LEFT JOIN fin_formapagto f ON f.idfin_formapagto = mp.idfin_formapagto
   WHERE mp.idmovimento = :idmovimento
     AND NOT EXISTS (SELECT 1 FROM fin_lancvenda lv WHERE lv.idmovimento = :idmovimento)
  UNION ALL
  SELECT f.descricao, NULL, NULL,
         ROUND(SUM(lv.valorpago) + CASE WHEN f.tipo_primitivo = 1 THEN nvl(MAX(m.valortroco), 0) ELSE 0 END, 2)
    FROM fin_lancvenda lv
    JOIN fin_formapagto f ON f.idfin_formapagto = lv.idpagtointerno
    JOIN movimento m ON m.idmovimento = lv.idmovimento
   WHERE lv.idmovimento = :idmovimento AND lv.cancelada = 0
   GROUP BY f.idfin_formapagto, f.descricao, f.tipo_primitivo) t
 ORDER BY t.descricao, t.numparcela)SQL"));
    q_movimento_fin->SetReadOnly(true);
    // Opening q_movimento_nf also opens the payments for the same document, so the print methods
    // never open q_movimento_fin themselves and would print stale payments without this hook.
    q_movimento_nf->AfterOpen = [this](TDataSet &) {
        // The id is taken from the parameter and not from a field, so it is right even when the
        // document returned no rows.
        Abrir(q_movimento_fin, q_movimento_nf->ParamByName(QStringLiteral("idmovimento")).AsInteger());
    };
}

// Returns false without printing when no item is left to prepare, for instance when all were
// printed before and imptodos is false. Otherwise the result is that of IMPRIMIRMODELO.
bool Tdm_reports::IMPRESSAOPREPAROPEDIDO(int idmovimento, bool imptodos, bool visualizar)
{
    Abrir(q_impvenda_principal, idmovimento);
    q_imppedido->Close();
    // Must be set before Abrir opens the query, because Abrir fills in only the document id.
    q_imppedido->ParamByName(QStringLiteral("imptodos")).SetAsInteger(imptodos ? 1 : 0);
    Abrir(q_imppedido, idmovimento);
    if (q_imppedido->IsEmpty())
        return false;
    return IMPRIMIRMODELO(QStringLiteral("PDVPedido.fr3"),
                          {{QStringLiteral("frxDB_impvenda_principal"), q_impvenda_principal}, {QStringLiteral("frxDB_Pedido"), q_imppedido}},
                          {}, {{QStringLiteral("ReportTitle1"), Parametro("pdv_pedido_cabecalho") == 1}}, visualizar);
}

void Tdm_reports::IMPRESSAOINVENTARIO(int idmovimento, int opcao)
{
    Abrir(q_est_inventario, idmovimento);
    // Replaces the item order of the SQL. Option 1 needs rows of the same group and subgroup side
    // by side; other values sort by description alone. It is set on each call because the query
    // keeps the order of the previous print.
    q_est_inventario->SetIndexFieldNames(opcao == 1 ? QStringLiteral("dcgrupo;dcsubgrupo;descricao_curta") : QStringLiteral("descricao_curta"));
    IMPRIMIRMODELO(opcao == 1 ? QStringLiteral("RETinventario01.fr3") : QStringLiteral("RETinventario02.fr3"),
                   {{QStringLiteral("frxProdutoEstoque"), q_est_inventario}}, {}, {}, true);
}

void Tdm_reports::IMPRESSAOMOVIMENTONF(int idmovimento)
{
    Abrir(q_movimento_nf, idmovimento);
    // The header repeats on every row, so the first one is enough; the empty test comes first
    // because there is no row to read for an unknown document. Type 13 selects the transfer
    // layout.
    const bool transferencia = !q_movimento_nf->IsEmpty() && q_movimento_nf->FieldByName(QStringLiteral("iddocumento")).AsInteger() == 13;
    const bool transportar = !q_movimento_nf->IsEmpty() && q_movimento_nf->FieldByName(QStringLiteral("transportar")).AsInteger() == 1;
    // Only the RETMovimentoNF layout gets a Child1 switch, driven by the transportar flag; the
    // transfer layout is printed with no switches.
    IMPRIMIRMODELO(transferencia ? QStringLiteral("RETMovimentoTransf.fr3") : QStringLiteral("RETMovimentoNF.fr3"),
                   {{QStringLiteral("frxProdutoEstoque"), q_movimento_nf}, {QStringLiteral("frxDB_movfin"), q_movimento_fin}}, {},
                   transferencia ? QHash<QString, bool>() : QHash<QString, bool>{{QStringLiteral("Child1"), transportar}}, true);
}

// Combines the sale header with the items and payments of the same document. Both queries must be
// reopened with the same id, or the receipt would mix two documents.
void Tdm_reports::IMPRESSAOMOVIMENTOMIN(int idmovimento)
{
    Abrir(q_impvenda_principal, idmovimento);
    Abrir(q_movimento_nf, idmovimento);
    const bool transportar = !q_movimento_nf->IsEmpty() && q_movimento_nf->FieldByName(QStringLiteral("transportar")).AsInteger() == 1;
    // A company without the pdv_cupom_cabecalho parameter prints with ReportTitle1 off, as
    // Parametro then gives 0.
    IMPRIMIRMODELO(QStringLiteral("RETFaturamento.fr3"),
                   {{QStringLiteral("frxDB_impvenda_principal"), q_impvenda_principal},
                    {QStringLiteral("frxProdutoEstoque"), q_movimento_nf},
                    {QStringLiteral("frxDB_movfin"), q_movimento_fin}},
                   {}, {{QStringLiteral("ReportTitle1"), Parametro("pdv_cupom_cabecalho") == 1}, {QStringLiteral("Child1"), transportar}}, true);
}
