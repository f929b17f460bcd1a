/*
 * Fills a return from an earlier sale and later concludes it. PREENCHERDEVOLUCAO copies the sale's
 * header values and the quantities still returnable into the header, item and combo datasets, and
 * leaves a half-filled link row in q_movimento_rel. GRAVARDEVOLUCAO then stores everything in one
 * transaction, checks the quantities against the stored rows, runs the server routines and sets
 * status 6. The sale id travels between the two in m_venda while the header is being inserted;
 * once the return is stored, it is read from movimento_rel instead.
 */
#include "movimentos/dm_movimentacao_devol.h"

#include "cadastros/dm_cadastro.h"
#include "core/dm_global.h"
#include "platform/connection.h"
#include "platform/edatabaseerror.h"
#include "platform/query.h"
#include "platform/transactionscope.h"

// Set by the constructor to the newest instance and reset to null when that instance is destroyed.
Tdm_movimentacao_devol *dm_movimentacao_devol = nullptr;

Tdm_movimentacao_devol::Tdm_movimentacao_devol(QObject *parent) : TDmMovimentacaoBase(TTipo::Devolucao, parent)
{
    setObjectName(QStringLiteral("dm_movimentacao_devol"));
    dm_movimentacao_devol = this;
    // One row per line of the sale, with what concluded returns linked to it have already taken.
    // Returned lines are matched by item number, so a return must keep the sale's numbering.
    // precofinal is the net unit price: 5 units with a total of 90 give 18, whatever the list
    // price and discount were. A zero or null quantity gives 0 instead of a division error.
    q_pesq_itens_mov = NovaQuery("q_pesq_itens_mov", QStringLiteral(
        "select mp.idmovimento, mp.item, mp.idproduto, mp.estoquebaixado, p.descricao_curta, mp.idest_unidade,\n"
        " u.sigla_unidade as sigla_unidade_prod, mp.qtde,\n"
        " nvl((select sum(x.qtde) from movimento_produto x\n"
        "       join movimento r on r.idmovimento = x.idmovimento and r.iddocumento = 18 and r.idstatusmovimento = 6\n"
        "       join movimento_rel l on l.idmovimento2 = r.idmovimento and l.idmovimento1 = mp.idmovimento\n"
        "      where x.item = mp.item), 0) as qtde_itdevol,\n"
        " case when nvl(mp.qtde, 0) = 0 then 0 else mp.total / mp.qtde end as precofinal, mp.total\n"
        "from movimento_produto mp\n"
        "left join produto p on p.idproduto = mp.idproduto\n"
        "left join est_unidade u on u.idest_unidade = mp.idest_unidade\n"
        "where mp.idmovimento = :idmovimento order by mp.item"));
    q_pesq_itens_mov->SetReadOnly(true);
    q_pesq_itens_mov_combo = NovaQuery("q_pesq_itens_mov_combo", QStringLiteral(
        "select * from movimento_produto_combo where idmovimento = :idmovimento order by item, idproduto_combo"));
    q_pesq_itens_mov_combo->SetReadOnly(true);
    q_movimento_rel = NovaQuery("q_movimento_rel", QStringLiteral(
        "select * from movimento_rel where idmovimento1 = :idmovimento"));
    q_movimento_rel->SetKeyFields(QStringLiteral("idmovimento1;idmovimento2"));
    q_movimento_produto_combo = NovaQuery("q_movimento_produto_combo", QStringLiteral(
        "select * from movimento_produto_combo where idmovimento = :idmovimento"));
    q_movimento_produto_combo->SetKeyFields(QStringLiteral("idmovimento;item;idproduto_combo"));
    q_movimento_produto_combo->SetCachedUpdates(true);
    // Combo rows are posted to the cache before the return has a key, so idmovimento must accept
    // being empty and being filled later. This is repeated at each open, since the handler runs on
    // the fields of the dataset just opened.
    q_movimento_produto_combo->AfterOpen = [](TDataSet &ds) {
        TField &f = ds.FieldByName(QStringLiteral("idmovimento"));
        f.SetReadOnly(false);
        f.SetRequired(false);
    };
}

Tdm_movimentacao_devol::~Tdm_movimentacao_devol()
{
    // A newer instance may have taken over the pointer; it is cleared only if it still refers to
    // this one.
    if (dm_movimentacao_devol == this)
        dm_movimentacao_devol = nullptr;
}

QStringList Tdm_movimentacao_devol::ColunasItem() const { return TDmMovimentacaoBase::ColunasItem(); }

// During an insert the link row is not stored yet, so the sale is the one remembered by
// PREENCHERDEVOLUCAO. Otherwise it is looked up by the key of the current list row. The result is
// 0 when there is no current row or no link, which GRAVARDEVOLUCAO refuses.
int Tdm_movimentacao_devol::VENDA() const
{
    if (q_movimento->State() == TDataSetState::dsInsert)
        return m_venda;
    const int id = ChaveAtual();
    if (id <= 0)
        return 0;
    return dm_global->GETCAMPOTABELA(QStringLiteral("max(idmovimento1)"), QStringLiteral("movimento_rel"),
                                     QStringLiteral("idmovimento2 = :id"), {{QStringLiteral("id"), id}})
        .toInt();
}

// Expects q_movimento to be in insert or edit state already, because it writes straight into the
// header's fields. Nothing is concluded here; the user can still change the quantities before
// saving.
void Tdm_movimentacao_devol::PREENCHERDEVOLUCAO(int idvenda)
{
    m_venda = idvenda;
    TDataSet &cab = *q_movimento;
    auto venda = [&](const char *coluna) {
        return dm_global->GETCAMPOTABELA(QString::fromLatin1(coluna), QStringLiteral("movimento"),
                                         QStringLiteral("idmovimento = :id"), {{QStringLiteral("id"), idvenda}});
    };
    // Pads the sale id to at least six digits: 123 becomes 000123, while 1234567 stays as it is.
    const QString comprovante = QStringLiteral("%1").arg(idvenda, 6, 10, QLatin1Char('0'));
    cab.FieldByName(QStringLiteral("nrcomprovante")).SetAsString(comprovante);
    const QString cliente = venda("idpessoa");
    // A sale without a person, stored empty or as 0, leaves the field null rather than pointing to
    // a person 0.
    cab.FieldByName(QStringLiteral("idpessoa")).SetValue(cliente.isEmpty() || cliente == QLatin1String("0") ? QVariant() : QVariant(cliente.toInt()));
    if (dm_global->q_sessao_terminal->Active() && !dm_global->q_sessao_terminal->IsEmpty()) {
        cab.FieldByName(QStringLiteral("idcentro_custo")).SetValue(dm_global->q_sessao_terminal->FieldByName(QStringLiteral("idcentro_custo")).Value());
        cab.FieldByName(QStringLiteral("iddeposito")).SetValue(dm_global->q_sessao_terminal->FieldByName(QStringLiteral("iddeposito")).Value());
    }
    cab.FieldByName(QStringLiteral("historico"))
        .SetAsString(cab.FieldByName(QStringLiteral("historico")).AsString() + QStringLiteral(" - Nº VENDA: ") + comprovante);
    cab.FieldByName(QStringLiteral("movgerarestoque")).SetAsInteger(venda("movgerarestoque").toInt());

    // With its parameter cleared the query matches no rows, so the dataset opens empty. The
    // appended row gets only the sale's side of the link and stays unposted until GRAVARDEVOLUCAO
    // knows the return's key.
    Reabrir(q_movimento_rel);
    q_movimento_rel->Append();
    q_movimento_rel->FieldByName(QStringLiteral("idmovimento1")).SetAsInteger(idvenda);

    Reabrir(q_pesq_itens_mov, {{QStringLiteral("idmovimento"), idvenda}});
    Reabrir(q_movimento_produto);
    TDataSet &itens = *q_movimento_produto;
    for (q_pesq_itens_mov->First(); !q_pesq_itens_mov->Eof(); q_pesq_itens_mov->Next()) {
        auto v = [this](const char *c) { return q_pesq_itens_mov->FieldByName(QString::fromLatin1(c)).Value(); };
        itens.Append();
        for (const char *c : {"item", "idproduto", "idest_unidade", "sigla_unidade_prod", "qtde_itdevol", "descricao_curta",
                              "estoquebaixado"})
            itens.FieldByName(QString::fromLatin1(c)).SetValue(v(c));
        itens.FieldByName(QStringLiteral("idest_unidade_prod")).SetValue(v("idest_unidade"));
        // Proposes all that is left: 5 sold with 2 already returned gives 3. Lines with nothing
        // left are still added, with 0.
        const Currency restante = q_pesq_itens_mov->FieldByName(QStringLiteral("qtde")).AsMoney()
                                  - q_pesq_itens_mov->FieldByName(QStringLiteral("qtde_itdevol")).AsMoney();
        itens.FieldByName(QStringLiteral("qtde")).SetAsMoney(restante);
        itens.FieldByName(QStringLiteral("qtdeant")).SetAsMoney(restante);
        // The net price goes in as the price, so the sale's discount is already inside it and is
        // not copied separately.
        itens.FieldByName(QStringLiteral("preco")).SetValue(v("precofinal"));
        itens.Post();
    }
    Reabrir(q_pesq_itens_mov_combo, {{QStringLiteral("idmovimento"), idvenda}});
    Reabrir(q_movimento_produto_combo);
    for (q_pesq_itens_mov_combo->First(); !q_pesq_itens_mov_combo->Eof(); q_pesq_itens_mov_combo->Next()) {
        q_movimento_produto_combo->Append();
        for (const char *c : {"item", "idproduto_combo", "idpdv_combo_grupo", "qtde", "preco", "total", "estoquebaixado"})
            q_movimento_produto_combo->FieldByName(QString::fromLatin1(c))
                .SetValue(q_pesq_itens_mov_combo->FieldByName(QString::fromLatin1(c)).Value());
        q_movimento_produto_combo->Post();
    }
    q_pesq_itens_mov->Close();
    q_pesq_itens_mov_combo->Close();
    // Must come after the item loop, as the total is taken from the lines just posted.
    CALCULATOTALNOTA();
}

// The order matters: lock the sale, store header and items, check quantities, store the link and
// dependent rows, run the routines, then change the status. An exception on the way leaves before
// the commit.
void Tdm_movimentacao_devol::GRAVARDEVOLUCAO()
{
    TDataSet &cab = *q_movimento;
    // Both this flag and VENDA depend on the header's insert state, which ends at Post, so they
    // are read first.
    const bool novo = cab.State() == TDataSetState::dsInsert;
    const int venda = VENDA();
    if (venda <= 0)
        throw EDatabaseError(QStringLiteral("A venda desta devolução não foi encontrada."));
    TConnection &con = *dm_global->ZConnection1;
    TTransactionScope tx(con);
    // From here to the commit no other return of this sale can be checked or concluded.
    EXECUTAROTINA(QStringLiteral("select idmovimento from movimento where idmovimento = :id for update"),
                  {{QStringLiteral("id"), venda}});
    const int usuario = dm_global->PIDUSUARIO;
    if (!cab.Editing())
        cab.Edit();
    cab.FieldByName(QStringLiteral("dtaprovacao")).SetAsDateTime(dm_global->DATAHORAATUAL());
    cab.FieldByName(QStringLiteral("idusuarioaprovou")).SetAsInteger(usuario);
    cab.Post();
    // The key is read only after Post, and the items, link and dependent rows below all need it.
    const int id = int(cab.Tag());
    ATUALIZAMATERIAIS(id);

    // What this return takes of each item, against what was sold less what concluded returns took.
    qlivre->Close();
    // Reads the stored items, so ATUALIZAMATERIAIS has to run first. It returns the first
    // offending line: one absent from the sale, negative, or above what is left. This return is
    // left out of the sum so that it does not count against itself. With 10 sold and 4 taken by
    // others, 6 passes and 7 comes back with disponivel 6.
    qlivre->SetSQL(QStringLiteral(
        "select r.item, r.qtde, v.qtde - nvl((select sum(x.qtde) from movimento_produto x\n"
        "   join movimento o on o.idmovimento = x.idmovimento and o.iddocumento = 18 and o.idstatusmovimento = 6\n"
        "   join movimento_rel l on l.idmovimento2 = o.idmovimento and l.idmovimento1 = :venda\n"
        "  where x.item = r.item and o.idmovimento <> :id), 0) as disponivel, v.item as vendido\n"
        "from movimento_produto r\n"
        "left join movimento_produto v on v.idmovimento = :venda and v.item = r.item\n"
        "where r.idmovimento = :id and (v.item is null or r.qtde < 0 or r.qtde > v.qtde - nvl((select sum(x.qtde)\n"
        "   from movimento_produto x\n"
        "   join movimento o on o.idmovimento = x.idmovimento and o.iddocumento = 18 and o.idstatusmovimento = 6\n"
        "   join movimento_rel l on l.idmovimento2 = o.idmovimento and l.idmovimento1 = :venda\n"
        "  where x.item = r.item and o.idmovimento <> :id), 0))\n"
        "order by r.item limit 1"));
    qlivre->Params().ClearValues();
    qlivre->ParamByName(QStringLiteral("venda")).SetAsInteger(venda);
    qlivre->ParamByName(QStringLiteral("id")).SetAsInteger(id);
    qlivre->Open();
    if (!qlivre->IsEmpty()) {
        const QString item = qlivre->FieldByName(QStringLiteral("item")).AsString();
        // disponivel is null when the line has no counterpart in the sale, and is then reported as
        // 0.
        const QString disponivel = qlivre->FieldByName(QStringLiteral("disponivel")).IsNull()
                                       ? QStringLiteral("0")
                                       : QString::number(qlivre->FieldByName(QStringLiteral("disponivel")).AsFloat(), 'f', 3);
        qlivre->Close();
        throw EDatabaseError(QStringLiteral("A quantidade informada não pode ser maior que a dsiponível!\r"
                                            "Ítem %1: disponível %2.").arg(item, disponivel));
    }
    qlivre->Close();

    // Only a new return has a pending link row; one saved earlier already has its link stored.
    if (novo && q_movimento_rel->Active() && q_movimento_rel->Editing()) {
        if (q_movimento_rel->FieldByName(QStringLiteral("idmovimento2")).IsNull())
            q_movimento_rel->FieldByName(QStringLiteral("idmovimento2")).SetAsInteger(id);
        q_movimento_rel->Post();
    }
    // Installments and combo rows were entered without a document key and receive it now.
    if (q_movimento_pagto->Active())
        dm_cadastro->SETID(q_movimento_pagto, QStringLiteral("idmovimento"), true, id);
    if (q_movimento_produto_combo->Active())
        dm_cadastro->SETID(q_movimento_produto_combo, QStringLiteral("idmovimento"), true, id);

    const QVariantHash chave{{QStringLiteral("pidmovimento"), id}, {QStringLiteral("pidusuario"), usuario}};
    if (cab.FieldByName(QStringLiteral("movgerarfinanceiro")).AsInteger() == 1) {
        QVariantHash p = chave;
        p.insert(QStringLiteral("pgeracancela"), 1);
        EXECUTAROTINA(QStringLiteral("call sp_mov_geracontaspagar(:pidmovimento, :pidusuario, :pgeracancela);"), p);
    }
    // The history text is cut to 255 characters before it is passed to the stock routine.
    QVariantHash p = chave;
    p.insert(QStringLiteral("phistorico"), cab.FieldByName(QStringLiteral("historico")).AsString().left(255));
    p.insert(QStringLiteral("psinal"), 1);
    EXECUTAROTINA(QStringLiteral("call sp_atualiza_estoque_mov(:pidmovimento, :phistorico, :pidusuario, :psinal);"), p);
    // Only a document still at status 0 moves to 6. From then on its quantities count as taken
    // when another return of the same sale is filled or checked.
    EXECUTAROTINA(QStringLiteral(" update movimento set idusuarioaprovou=:pidusuario, idstatusmovimento=6  "
                                 "where idmovimento = :pidmovimento and idstatusmovimento = 0"),
                  chave);
    tx.Commit();
    // Cleared after the commit, so a later insert cannot inherit this sale; until
    // PREENCHERDEVOLUCAO sets another one, saving is refused.
    m_venda = 0;
}
