// Deliveries of the sale terminal: the running orders of the sector, the concluded ones of a
// period, a new order taken by phone with the fee of its region, and the delivery state.
#include "pdv/dm_pdv.h"

#include "core/dm_global.h"
#include "pdv/clienterapido.h"
#include "pdv/sqlentrega.h"
#include "platform/connection.h"
#include "platform/dataset.h"
#include "platform/datasource.h"
#include "platform/field.h"
#include "platform/query.h"
#include "platform/transactionscope.h"

// Builds the two delivery lists and their data sources without opening them. Each BeforeOpen fills
// the sector or company; the remaining parameters, such as attendant, period and filter, are left
// to whoever opens the list.
void Tdm_pdv::criarDelivery()
{
    // An order stays in this list while it has no delivery time or while its status is still 0, so
    // a delivered order with status 0 is still shown. A null idatendente lists the orders of every
    // attendant. The order number is padded to six digits: 42 becomes 000042.
    q_lista_delivery = ConsultaLeitura("q_lista_delivery", QStringLiteral(R"SQL(
SELECT m.idmovimento, LPAD(m.idmovimento, 6, '0') AS nropedido, m.dtcadastro,
       DATE_FORMAT(nvl(m.dtemissao, m.dtcadastro), '%d/%m/%Y %H:%i') AS dtabertura,
       DATE_FORMAT(m.dtprevisaoinipreparo, '%d/%m/%Y %H:%i') AS previnipreparo,
       DATE_FORMAT(m.dtprevisaoentrega, '%d/%m/%Y %H:%i') AS preventrega,
       nvl(a.nomered, a.nome) AS nmatendente,
       cli.nomefantasia AS nmcliente, cli.telefone1 AS telefone, cli.ende1_bairro AS bairro,)SQL")
                                                            + SqlStatusEntrega(QStringLiteral("Em Produção - (c/ atraso)"))
                                                            + QStringLiteral(R"SQL(,
       nvl(m.subtotal, 0) AS subtotal, nvl(m.total, 0) AS total,)SQL")
                                                            + SqlStsRecebido() + QStringLiteral(R"SQL(
  FROM movimento m
  LEFT JOIN atendente a ON a.idatendente = m.idatendente
  LEFT JOIN pessoa cli ON cli.idpessoa = m.idpessoa
 WHERE m.idpdv_setor = :idpdv_setor AND m.iddocumento = 4 AND m.origempedido = 3 AND m.idstatusmovimento <> 2
   AND (m.entrega_dataentrega IS NULL OR m.idstatusmovimento = 0)
   AND (:idatendente IS NULL OR m.idatendente = :idatendente)
 ORDER BY m.dtemissao DESC, m.idmovimento DESC)SQL"));
    // The sector is read at each opening, not when the query is built, so a later change of
    // PIDPDV_SETOR takes effect the next time the list opens. The cast holds because
    // ConsultaLeitura creates a TQuery.
    q_lista_delivery->BeforeOpen = [](TDataSet &ds) {
        static_cast<TQuery &>(ds).ParamByName(QStringLiteral("idpdv_setor")).SetAsInteger(dm_global->PIDPDV_SETOR);
    };
    ds_lista_delivery = NovaFonte("ds_lista_delivery", q_lista_delivery);

    // filtro: null none, 0 registered by, 1 courier, 2 client's name, 3 client's phone
    q_hist_movimento = ConsultaLeitura("q_hist_movimento", QStringLiteral(R"SQL(
SELECT 'Impressão' AS impressao, m.*, LPAD(m.idmovimento, 6, '0') AS nrcomprovante,
       DATE_FORMAT(m.dtprevisaoinipreparo, '%d/%m/%Y %H:%i') AS previnipreparo,
       DATE_FORMAT(m.dtprevisaoentrega, '%d/%m/%Y %H:%i') AS preventrega,
       nvl(a.nomered, a.nome) AS nmatendente,
       cli.nomefantasia AS tnmcliente, cli.telefone1 AS telcliente,
       nvl(ent.nomered, ent.nome) AS nmentregador, ent.telefone AS tel_entregador,)SQL")
                                                            + SqlEndEntrega() + QStringLiteral(R"SQL(,
       (SELECT nvl(SUM(mp.qtde * mp.preco), 0) FROM movimento_produto mp
         WHERE mp.idmovimento = m.idmovimento AND mp.idproduto = ep.idproduto_entrega) AS taxa_frete,
       (SELECT COUNT(*) FROM movimento_produto mp WHERE mp.idmovimento = m.idmovimento) AS qtd_itens,
       r.descricao AS entrega_regiao,
       nvl(uc.nomered, uc.nome) AS usuariocad,
       nvl(ux.nomered, ux.nome) AS usuariocaixa
  FROM movimento m
  LEFT JOIN empresa_parametro ep ON ep.idempresa = m.idempresa
  LEFT JOIN atendente a ON a.idatendente = m.idatendente
  LEFT JOIN atendente ent ON ent.idatendente = m.idatendente_transp
  LEFT JOIN pessoa cli ON cli.idpessoa = m.idpessoa
  LEFT JOIN entrega_regiao r ON r.identrega_regiao = m.identrega_regiao
  LEFT JOIN usuario uc ON uc.idusuario = m.idusuariocad
  LEFT JOIN usuario ux ON ux.idusuario = m.idusuariocaixa
 WHERE m.idempresa = :idempresa AND m.iddocumento = 4 AND m.origempedido = :origempedido
   AND m.idstatusmovimento = 6
   AND DATE(m.dtemissao) BETWEEN :dtinicio AND :dtfim
   AND (:origempedido <> 3 OR m.entrega_dataentrega IS NOT NULL)
   AND (:filtro IS NULL
        OR (:filtro = 0 AND (:idusuariocad IS NULL OR m.idusuariocad = :idusuariocad))
        OR (:filtro = 1 AND (:idatendente_transp IS NULL OR m.idatendente_transp = :idatendente_transp))
        OR (:filtro = 2 AND cli.nomefantasia LIKE CONCAT('%', :pesquisa, '%'))
        OR (:filtro = 3 AND cli.telefone1 LIKE CONCAT('%', :pesquisa, '%')))
 ORDER BY m.dtemissao DESC, m.idmovimento DESC)SQL"));
    // The caller must set origin, period and filter before opening. With filter 2 and the search
    // text "ana", the client's name is matched against %ana%; filters 0 and 1 with a null id let
    // every row through. Orders of origin 3 also need a delivery time to appear, other origins
    // only status 6.
    q_hist_movimento->BeforeOpen = [](TDataSet &ds) {
        static_cast<TQuery &>(ds).ParamByName(QStringLiteral("idempresa")).SetAsInteger(dm_global->PIDEMPRESA);
    };
    ds_hist_movimento = NovaFonte("ds_hist_movimento", q_hist_movimento);
}

// Prepares a delivery order in memory. The row stays in insert state and nothing is stored until
// GRAVARPEDIDODELIVERY or another save posts it.
void Tdm_pdv::NOVAVENDADELIVERY()
{
    // Has to come first: it creates the new row and fills dtemissao, which is copied below.
    // Deliveries have no table or tab code, so no code column is named.
    novaVendaDeLista(3, nullptr, QString(), QStringLiteral("NOVO PED. DELIVERY"));
    // preparation starts when the order is taken
    q_venda->FieldByName(QStringLiteral("dtprevisaoinipreparo")).SetValue(q_venda->FieldByName(QStringLiteral("dtemissao")).Value());
    q_venda->FieldByName(QStringLiteral("transportar")).SetAsInteger(1);
}

// Stores client, order and delivery fee as one unit, so an error in the fee line doesn't leave an
// order behind without it.
void Tdm_pdv::GRAVARPEDIDODELIVERY(int idpessoa, const QString &telefone, const QString &nome, bool renomear, Currency taxa)
{
    EmTransacao([&] {
        // The fields can only be written in edit or insert state. A new order is already in insert
        // state; one stored earlier has to be put into edit first.
        if (!q_venda->Editing())
            q_venda->Edit();
        // The client comes first because the order needs the key this call returns.
        q_venda->FieldByName(QStringLiteral("idpessoa"))
            .SetAsInteger(GRAVARCLIENTETELEFONE(idpessoa, telefone, nome, renomear, q_venda));
        // The order is posted before the fee line, which belongs to it and needs its key.
        // GRAVARVENDA also reads the row again, so the region tested below is the stored one.
        GRAVARVENDA();
        TQuery *empresa = dm_global->q_sessao_empresa;
        const QVariant entrega = empresa->Active() && !empresa->IsEmpty()
                                     ? empresa->FieldByName(QStringLiteral("idproduto_entrega")).Value() : QVariant();
        const bool temRegiao = !q_venda->FieldByName(QStringLiteral("identrega_regiao")).IsNull();
        // The fee line needs a region, a fee above zero and a delivery product set for the
        // company. If one of them is missing, the order is kept without a fee line.
        if (temRegiao && taxa > Currency() && entrega.isValid() && !entrega.isNull())
            GRAVARLINHATAXA(entrega, Currency(1), taxa, taxa, QVariant(), 0);
    });
}

// The delivery state is written as two times, departure and delivery, not as a status column. A
// sale that has no key yet is ignored without an error.
void Tdm_pdv::ATUALIZARSTATUSENTREGA(TStatusEntrega status, const QDateTime &hora)
{
    const qint64 chave = q_venda->Tag();
    if (chave <= 0)
        return;
    EmTransacao([&] {
        // Settles a pending edit before the row is read again below; the reload would otherwise
        // discard it.
        q_venda->CheckBrowseMode();
        // the row as it is now, held until stored: only the delivery columns change
        TRAVARVENDA(chave);
        // Read only after the lock is held, so the edit starts from values no other terminal can
        // change before the Post.
        ABRIRVENDA(int(chave));
        q_venda->Edit();
        // These references are taken after the reload, so they belong to the dataset as it is now
        // open.
        TField &saida = q_venda->FieldByName(QStringLiteral("entrega_datasaida"));
        TField &entrega = q_venda->FieldByName(QStringLiteral("entrega_dataentrega"));
        // Each state also undoes the later ones. Departure at 19:10 and conclusion at 19:40 keep
        // both times; going back to SaiuParaEntrega at 19:50 leaves departure 19:50 and no
        // delivery time. Concluida doesn't touch the departure, which stays empty if it was never
        // set.
        switch (status) {
        case TStatusEntrega::EmProducao:
            saida.Clear();
            entrega.Clear();
            break;
        case TStatusEntrega::SaiuParaEntrega:
            saida.SetAsDateTime(hora);
            entrega.Clear();
            break;
        case TStatusEntrega::Concluida:
            entrega.SetAsDateTime(hora);
            break;
        }
        q_venda->Post();
    });
    // Done after the transaction, so the sale on display is the stored row with its calculated
    // columns brought up to date.
    Reabrir(q_venda, QStringLiteral("idmovimento"), chave);
}
