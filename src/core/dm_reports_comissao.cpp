// Commission lists of table/tab service, other sales and deliveries, and the store step of a paid
// courier commission.
#include "core/dm_reports.h"

#include "core/dm_global.h"
#include "platform/dataset.h"
#include "platform/field.h"
#include "platform/query.h"

namespace {

// Filters shared by the lists: company, attendant, sector and customer.
const char *const kFiltros = R"SQL(
   AND m.iddocumento = 4 AND m.idempresa = :idempresa
   AND (:idpdv_setor IS NULL OR m.idpdv_setor = :idpdv_setor)
   AND (:idpessoa IS NULL OR m.idpessoa = :idpessoa))SQL";

// One row per commissionable item; %1 origin and status, %2 the commission due, %3 extra columns and joins.
// The period keeps the hours and minutes chosen, both ends included.
const char *const kItens = R"SQL(
SELECT m.idmovimento, mp.item, CONCAT(nvl(a.nome, ''), a.idatendente) AS id, m.idstatusmovimento, m.historico,
       DATE_FORMAT(nvl(mp.dtcadastro, m.dtemissao), '%d/%m/%Y %H:%i') AS datahora,
       LPAD(m.idmovimento, 6, '0') AS nrcomprovante,
       nvl(a.nomered, a.nome) AS nmatendente, a.telefone AS telatendente,
       %4 AS nmmesa,
       CASE WHEN m.idstatusmovimento = 6 THEN 'Recebido' ELSE 'Em aberto' END AS statusvenda,
       LPAD(m.idpdv_caixa, 6, '0') AS nrcaixa,
       nvl(up.nomered, up.nome) AS nmoperadorpagou,
       CASE WHEN p.itemcomissao = 1 THEN nvl(mp.perc_comissao, 0) ELSE 0 END AS mesa_taxa,
       mp.idproduto, p.descricao_curta, u.sigla_unidade, mp.qtde, mp.total, %3 AS total_devolvido,
       mp.totalpagocomissao,
       CASE WHEN m.idstatusmovimento = 6 AND EXISTS (SELECT 1 FROM movimento_produto s WHERE s.idmovimento = m.idmovimento
                                                       AND s.idproduto = ep.idproduto_servico AND s.total > 0)
            THEN 'SIM' ELSE 'NÃO' END AS clientepagoutaxa,
       p.itemcomissao,
       %2 AS totalapagar,
       DATE_FORMAT(mp.dtpagocomissao, '%d/%m/%Y %H:%i') AS datapago,
       st.descricao AS nmsetor, 0 AS sel
  FROM movimento m
  JOIN movimento_produto mp ON mp.idmovimento = m.idmovimento
  JOIN produto p ON p.idproduto = mp.idproduto
  LEFT JOIN est_unidade u ON u.idest_unidade = mp.idest_unidade
  LEFT JOIN atendente a ON a.idatendente = nvl(mp.idatendente, m.idatendente)
  LEFT JOIN usuario up ON up.idusuario = mp.idusuariopagoucomissao
  LEFT JOIN pdv_setor st ON st.idpdv_setor = m.idpdv_setor
  LEFT JOIN empresa_parametro ep ON ep.idempresa = m.idempresa
 WHERE %1
   AND nvl(mp.dtcadastro, m.dtemissao) BETWEEN :dtinicio AND :dtfim
   AND (:idatendente IS NULL OR nvl(mp.idatendente, m.idatendente) = :idatendente)
   AND mp.idproduto <> nvl(ep.idproduto_entrega, -1) AND mp.idproduto <> nvl(ep.idproduto_servico, -1) %5
 ORDER BY nvl(a.nome, ''), a.idatendente, m.dtemissao DESC, m.idmovimento DESC, mp.item)SQL";

// The lists are edited in memory by the settlement window: the mark, payer and date.
void Editavel(TQuery *q, std::initializer_list<const char *> campos)
{
    // Posting an edited row changes only the cached copy; anything that must reach the database
    // needs a statement of its own, as the courier list has in its BeforePost handler.
    q->SetCachedUpdates(true);
    // The names are copied into a QList because the array behind an initializer_list ends with the
    // call, while this handler runs at every later open. Only the pointers are copied, so callers
    // must pass string literals. A name the query does not return is skipped.
    q->AfterOpen = [campos = QList<const char *>(campos)](TDataSet &ds) {
        for (const char *c : campos)
            if (TField *f = ds.FindField(QString::fromLatin1(c)))
                f->SetReadOnly(false);
    };
}

} // namespace

// Builds the three commission lists. Table service and other sales share one item-level statement
// and differ in the texts put into its markers; deliveries have a statement of their own with one
// row per sale. A null sector, customer or attendant parameter switches that filter off.
void Tdm_reports::CriarConsultasComissao()
{
    // Decoded as UTF-8 because the SQL holds accented text such as 'NÃO', which the rows return
    // and the reports print.
    const QString itens = QString::fromUtf8(kItens);
    // The text begins with AND, so it has to follow a condition that is already there.
    const QString filtros = QString::fromUtf8(kFiltros);

    q_comissao_mesa = Consulta("q_comissao_mesa");
    // All five texts go in through one arg call, which fills the markers in a single pass, so
    // inserted SQL is not searched for markers again. The date formats survive because %d or %H
    // has no digit after the percent sign. The commission is rounded per item: 10 percent of 50.00
    // gives 5.00, and a product not marked for commission gives 0. The last text adds two switches
    // that act only when set to 1: finished sales only, and sales where the service charge was
    // paid.
    q_comissao_mesa->SetSQL(itens.arg(
        QStringLiteral("m.idstatusmovimento IN (0, 5, 6) AND nvl(m.origempedido, 0) IN (1, 4)") + filtros,
        QStringLiteral("CASE WHEN p.itemcomissao = 1 THEN ROUND(mp.perc_comissao * mp.total / 100, 2) ELSE 0 END"),
        QStringLiteral("0"),
        QString::fromUtf8("CASE WHEN nvl(m.origempedido, 0) = 1 THEN m.codmesa ELSE CONCAT('Nº comanda: ', nvl(m.codcomanda, '')) END"),
        QStringLiteral(R"SQL(
   AND (nvl(:vendafinalizada, 0) <> 1 OR m.idstatusmovimento = 6)
   AND (nvl(:clientepagoutaxa, 0) <> 1 OR (m.idstatusmovimento = 6 AND EXISTS (
          SELECT 1 FROM movimento_produto s WHERE s.idmovimento = m.idmovimento AND s.idproduto = ep.idproduto_servico AND s.total > 0))))SQL")));
    Editavel(q_comissao_mesa, {"sel", "nmoperadorpagou", "datapago", "totalpagocomissao"});

    // Returned amounts of the same item number in approved returns of the sale.
    const QString devolvido = QStringLiteral(
        "nvl((SELECT SUM(di.total) FROM movimento_rel r JOIN movimento d ON d.idmovimento = r.idmovimento2 "
        "AND d.iddocumento = 18 AND d.idstatusmovimento = 6 JOIN movimento_produto di ON di.idmovimento = d.idmovimento "
        "AND di.item = mp.item WHERE r.idmovimento1 = m.idmovimento), 0)");
    q_comissao_vendas = Consulta("q_comissao_vendas");
    // Returns are taken off before the percentage: an item of 80.00 with 30.00 returned at 5
    // percent gives 2.500, kept to three decimals where the table list keeps two. A sale with no
    // origin counts as 0 and is listed as 'VENDA DIRETA'. The last marker stays empty, so this
    // query has no :vendafinalizada or :clientepagoutaxa parameter.
    q_comissao_vendas->SetSQL(itens.arg(
        QStringLiteral("m.idstatusmovimento = 6 AND nvl(m.origempedido, 0) NOT IN (1, 4)") + filtros,
        QStringLiteral("CASE WHEN p.itemcomissao = 1 THEN ROUND(mp.perc_comissao * (mp.total - %1) / 100, 3) ELSE 0 END").arg(devolvido),
        devolvido,
        QString::fromUtf8("CASE nvl(m.origempedido, 0) WHEN 2 THEN 'PRÉ-VENDA' WHEN 3 THEN 'DELIVERY' ELSE 'VENDA DIRETA' END"),
        QString()));
    Editavel(q_comissao_vendas, {"sel", "nmoperadorpagou", "datapago", "totalpagocomissao"});

    q_comissao_entregador = Consulta("q_comissao_entregador");
    // The amount due is the sum of the sale's delivery-charge items, not a percentage, and is 0
    // when there are none. The inner join on the courier drops sales without one. The period is
    // tested against the sale's issue date, and only sales in status 6 appear.
    q_comissao_entregador->SetSQL(QString::fromUtf8(R"SQL(
SELECT m.idmovimento, CONCAT(nvl(a.nome, ''), a.idatendente) AS id, m.idstatusmovimento, m.historico,
       DATE_FORMAT(m.dtemissao, '%d/%m/%Y %H:%i') AS datahora,
       LPAD(m.idmovimento, 6, '0') AS nrcomprovante,
       nvl(a.nomered, a.nome) AS nmatendente, a.telefone AS telatendente, m.codmesa AS nmmesa,
       CASE WHEN m.idstatusmovimento = 6 THEN 'Recebido' ELSE 'Em aberto' END AS statusvenda,
       LPAD(m.idpdv_caixa, 6, '0') AS nrcaixa,
       nvl(up.nomered, up.nome) AS nmoperadorpagou,
       m.total, m.entrega_totalpagocomissao AS totalpagocomissao,
       CASE WHEN EXISTS (SELECT 1 FROM movimento_produto s WHERE s.idmovimento = m.idmovimento
                                                     AND s.idproduto = ep.idproduto_entrega AND s.total > 0)
            THEN 'SIM' ELSE 'NÃO' END AS clientepagoutaxa,
       nvl((SELECT SUM(s.total) FROM movimento_produto s WHERE s.idmovimento = m.idmovimento
                                                        AND s.idproduto = ep.idproduto_entrega), 0) AS totalapagar,
       DATE_FORMAT(m.entrega_dtpagocomissao, '%d/%m/%Y %H:%i') AS datapago,
       st.descricao AS nmsetor, nvl(nullif(cli.nomefantasia, ''), nvl(cli.nome, m.nmcliente)) AS nomefantasia,
       m.entrega_bairro, DATE_FORMAT(m.entrega_dataentrega, '%d/%m/%Y %H:%i') AS dataentrega, 0 AS sel
  FROM movimento m
  JOIN atendente a ON a.idatendente = m.idatendente_transp
  LEFT JOIN usuario up ON up.idusuario = m.entrega_idusuariopagoucomissao
  LEFT JOIN pdv_setor st ON st.idpdv_setor = m.idpdv_setor
  LEFT JOIN pessoa cli ON cli.idpessoa = m.idpessoa
  LEFT JOIN empresa_parametro ep ON ep.idempresa = m.idempresa
 WHERE m.idstatusmovimento = 6 %1
   AND m.dtemissao BETWEEN :dtinicio AND :dtfim
   AND (:idatendente IS NULL OR m.idatendente_transp = :idatendente)
   AND (nvl(:clientepagoutaxa, 0) <> 1 OR EXISTS (SELECT 1 FROM movimento_produto s WHERE s.idmovimento = m.idmovimento
                                                   AND s.idproduto = ep.idproduto_entrega AND s.total > 0))
 ORDER BY nvl(a.nome, ''), a.idatendente, m.dtemissao DESC, m.idmovimento DESC)SQL").arg(filtros));
    Editavel(q_comissao_entregador, {"sel", "nmoperadorpagou", "datapago", "totalpagocomissao"});
    // The cached row would stay in memory, so this handler writes the payment to the sale while
    // the row is being posted. The two item lists get no such handler here.
    q_comissao_entregador->BeforePost = [this](TDataSet &ds) { q_comissao_entregadorBeforePost(ds); };
}

// Brings the sale in line with the paid amount in the row: null removes the payment, a changed
// amount stores it with payer and date, and an unchanged one does nothing. It needs the session
// module and borrows its shared q_livre, so a result the caller still has open there is lost.
void Tdm_reports::q_comissao_entregadorBeforePost(TDataSet &ds)
{
    TQuery *q = dm_global->q_livre;
    const int venda = ds.FieldByName(QStringLiteral("idmovimento")).AsInteger();
    TField &pago = ds.FieldByName(QStringLiteral("totalpagocomissao"));
    // An emptied amount means the payment is undone. Amount, payer and date are cleared together,
    // in the table and then in the row, so no payer or date remains without an amount.
    if (pago.IsNull()) {
        q->Close();
        q->SetSQL(QStringLiteral("update movimento set  entrega_idusuariopagoucomissao = null,  entrega_totalpagocomissao = null,  "
                                 "entrega_dtpagocomissao = null  where idmovimento = :idmovimento"));
        q->ParamByName(QStringLiteral("idmovimento")).SetAsInteger(venda);
        q->ExecSQL();
        ds.FieldByName(QStringLiteral("nmoperadorpagou")).Clear();
        ds.FieldByName(QStringLiteral("datapago")).Clear();
        return;
    }
    q->Close();
    // Returns a row only when the stored amount differs from the new one. The second condition is
    // for a payment of 0.00 over a stored null: nvl turns the null into 0, the first test sees no
    // difference, and the zero would otherwise not be saved.
    q->SetSQL(QStringLiteral("select 1 from movimento m where idmovimento = :idmovimento and ( (nvl(entrega_totalpagocomissao,0) <> "
                             ":totalpagocomissao) or (entrega_totalpagocomissao is null and :totalpagocomissao is not null) )"));
    q->ParamByName(QStringLiteral("idmovimento")).SetAsInteger(venda);
    q->ParamByName(QStringLiteral("totalpagocomissao")).SetValue(pago.AsDecimal());
    q->Open();
    const bool mudou = !q->IsEmpty();
    q->Close();
    // Posting a row just because its mark was changed ends here. Going on would overwrite the
    // original payer and payment date with the current user and time.
    if (!mudou)
        return;
    // The payment date comes from the database server's clock, not the terminal's.
    q->SetSQL(QStringLiteral("update movimento set  entrega_idusuariopagoucomissao = :idusuariopagoucomissao,  "
                             "entrega_totalpagocomissao = :totalpagocomissao,  entrega_dtpagocomissao = sysdate()  "
                             "where idmovimento = :idmovimento "));
    q->ParamByName(QStringLiteral("idusuariopagoucomissao")).SetAsInteger(dm_global->PIDUSUARIO);
    q->ParamByName(QStringLiteral("totalpagocomissao")).SetValue(pago.AsDecimal());
    q->ParamByName(QStringLiteral("idmovimento")).SetAsInteger(venda);
    q->ExecSQL();
    TQuery *usuario = dm_global->q_sessao_usuario;
    // The row is updated by hand because the list is not reopened after the UPDATE. With no
    // session user loaded the name is left empty, though the id has been stored.
    ds.FieldByName(QStringLiteral("nmoperadorpagou")).SetAsString(usuario->Active() && !usuario->IsEmpty() ? usuario->FieldByName(QStringLiteral("nmoperador")).AsString() : QString());
    // The column holds text, so the format has to match the one in the query's DATE_FORMAT, for
    // example 05/03/2024 14:30, or new and loaded rows would look different.
    ds.FieldByName(QStringLiteral("datapago")).SetAsString(dm_global->DATAHORAATUAL().toString(QStringLiteral("dd/MM/yyyy HH:mm")));
}
