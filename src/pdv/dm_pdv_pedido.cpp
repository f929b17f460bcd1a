// A released pre-sale taken over by the sale terminal.
#include "pdv/dm_pdv.h"

#include "core/dm_global.h"
#include "platform/connection.h"
#include "platform/query.h"
#include "platform/transactionscope.h"

namespace {

// Turns a released pre-sale (iddocumento 2) into a new sale (iddocumento 4) and opens that sale on
// the terminal. IMPORTARPEDIDO checks the cash session, locks and judges the pre-sale, then copies
// header, items, freight and combo parts with one SQL statement each, inside one transaction. The
// statements share one TQuery and one set of named values, which Executar binds and Valor helps to
// fill from the session queries. A refusal comes back as a TImportacaoPedido value, for which
// MENSAGEMIMPORTACAO holds the text.
void Executar(TQuery &q, const QString &sql, const QVariantHash &parametros)
{
    q.Close();
    q.SetSQL(sql);
    // The same query object runs one statement after another, so values are cleared first: a
    // parameter the set does not name then goes without a value instead of with an earlier one.
    q.Params().ClearValues();
    // one set of values serves several statements: each takes the names it uses
    for (auto it = parametros.begin(); it != parametros.end(); ++it)
        if (TParam *p = q.Params().FindParam(it.key()))
            p->SetValue(it.value());
    q.ExecSQL();
}

// A closed or empty query gives an empty QVariant instead of a field read, so a terminal without a
// loaded session row does not stop the import here.
QVariant Valor(TQuery *q, const char *campo)
{
    return q->Active() && !q->IsEmpty() ? q->FieldByName(QString::fromLatin1(campo)).Value() : QVariant();
}

} // namespace

// There is no default case: Importado, like a value outside the list, ends in the empty string,
// which means there is nothing to tell the user. A missing pre-sale and one not released share one
// text.
QString Tdm_pdv::MENSAGEMIMPORTACAO(TImportacaoPedido resultado)
{
    switch (resultado) {
    case TImportacaoPedido::CaixaFechado:
        return QStringLiteral("Operação não permitida! \nMotivo: O caixa está fechado !");
    case TImportacaoPedido::JaPago:
        return QStringLiteral("Este pedido já foi importado e pago!");
    case TImportacaoPedido::JaImportado:
        return QStringLiteral("Este pedido já foi importado em uma venda que ainda não foi recebida!");
    case TImportacaoPedido::NaoLiberado:
    case TImportacaoPedido::NaoEncontrado:
        return QStringLiteral("O pedido precisa está com o status liberado para pagamento!");
    case TImportacaoPedido::Importado:
        break;
    }
    return {};
}

// Returns the reason when the pre-sale cannot be taken, and Importado once the copy is committed
// and open. Database errors are not caught here, so they reach the caller.
Tdm_pdv::TImportacaoPedido Tdm_pdv::IMPORTARPEDIDO(int idpedido)
{
    // Tested before the transaction starts, so a closed cash session costs no row lock. The new
    // sale also takes its idpdv_caixa from this row.
    if (!q_pdv_caixa->Active() || q_pdv_caixa->IsEmpty())
        return TImportacaoPedido::CaixaFechado;
    TConnection &conexao = *dm_global->ZConnection1;
    TQuery q;
    q.SetConnection(&conexao);
    TImportacaoPedido resultado = TImportacaoPedido::Importado;
    int venda = 0;
    // The scope covers the checks as well as the writes: a lock that ended with the select would
    // let two terminals both find no sale and import the same pre-sale twice.
    TTransactionScope tx(conexao);
    // The pre-sale's row stays locked until the commit: a second terminal waits here and then
    // finds the sale this one wrote.
    q.SetSQL(QStringLiteral(
        "select o.idstatusmovimento,\n"
        " exists (select 1 from movimento v where v.idmovimento_origem = o.idmovimento and v.iddocumento = 4\n"
        "          and v.idstatusmovimento = 6) as pago,\n"
        " exists (select 1 from movimento v where v.idmovimento_origem = o.idmovimento and v.iddocumento = 4\n"
        "          and v.idstatusmovimento <> 2) as importado\n"
        "from movimento o where o.idmovimento = :id and o.iddocumento = 2 for update"));
    q.ParamByName(QStringLiteral("id")).SetAsInteger(idpedido);
    q.Open();
    // The order of the tests picks the message. A sale with status 6 also meets the "importado"
    // condition (status other than 2), so "pago" has to be asked first. Sales with status 2 count
    // for neither, so a pre-sale whose only sale was cancelled can be imported again.
    if (q.IsEmpty())
        resultado = TImportacaoPedido::NaoEncontrado;
    else if (q.FieldByName(QStringLiteral("pago")).AsInteger() == 1)
        resultado = TImportacaoPedido::JaPago;
    else if (q.FieldByName(QStringLiteral("idstatusmovimento")).AsInteger() != 6)
        resultado = TImportacaoPedido::NaoLiberado;
    else if (q.FieldByName(QStringLiteral("importado")).AsInteger() == 1)
        resultado = TImportacaoPedido::JaImportado;
    q.Close();
    if (resultado != TImportacaoPedido::Importado)
        return resultado; // nothing written; the scope rolls back and frees the row

    if (dm_global->q_sessao_empresa->Active())
        dm_global->q_sessao_empresa->Refresh();
    TQuery *terminal = dm_global->q_sessao_terminal;
    const QVariantHash sessao{
        {QStringLiteral("pedido"), idpedido},
        {QStringLiteral("idempresa"), dm_global->PIDEMPRESA},
        {QStringLiteral("usuario"), dm_global->PIDUSUARIO},
        {QStringLiteral("idcentro_custo"), Valor(terminal, "idcentro_custo")},
        {QStringLiteral("idpdv_setor"), Valor(terminal, "idpdv_setor")},
        {QStringLiteral("idpdv_caixa"), Valor(q_pdv_caixa, "idpdv_caixa")}};
    // The sale starts with status 0 and keeps the pre-sale's key in idmovimento_origem, the column
    // the two exists tests above search. Without it the same pre-sale could be imported again. The
    // left join keeps the row when the pre-sale has no person.
    Executar(q, QStringLiteral(
        "insert into movimento (iddocumento, idempresa, idcentro_custo, iddeposito, idpdv_setor, dtcadastro, idusuariocad,\n"
        " idpdv_caixa, idstatusmovimento, origempedido, idmovimento_origem, nfcpfcnpj, idpessoa, idatendente,\n"
        " dtprevisaoentrega, historico, transportar, idatendente_transp, identrega_regiao, entrega_cep,\n"
        " entrega_idmunicipio, entrega_logradouro, entrega_numero, entrega_bairro, entrega_complemento, entrega_resp,\n"
        " entrega_datasaida, entrega_dataentrega, pedidopagto, seqitem)\n"
        "select 4, :idempresa, :idcentro_custo, o.iddeposito, :idpdv_setor, sysdate(), :usuario, :idpdv_caixa, 0, 2,\n"
        " o.idmovimento, p.cpfcnpj, o.idpessoa, o.idatendente, o.dtprevisaoentrega, o.historico, o.transportar,\n"
        " o.idatendente_transp, o.identrega_regiao, o.entrega_cep, o.entrega_idmunicipio, o.entrega_logradouro,\n"
        " o.entrega_numero, o.entrega_bairro, o.entrega_complemento, o.entrega_resp, o.entrega_datasaida,\n"
        " o.entrega_dataentrega, o.pedidopagto, nvl(o.seqitem, 0)\n"
        "from movimento o left join pessoa p on p.idpessoa = o.idpessoa where o.idmovimento = :pedido"),
        sessao);
    // Read straight after the header insert, because the item inserts below could change the
    // connection's last generated key.
    venda = int(conexao.LastInsertId());
    QVariantHash p = sessao;
    p.insert(QStringLiteral("venda"), venda);
    // Item numbers are copied unchanged, since the combo rows further down refer to them.
    // Attendant and commission come from the pre-sale's header and the attendant's present rate,
    // with 0 when there is none.
    Executar(q, QStringLiteral(
        "insert into movimento_produto (idmovimento, item, idproduto, idest_unidade, preco, qtde, subtotal, desconto,\n"
        " acrescimo, total, observacao, estoquebaixado, dtcadastro, idusuariocad, idatendente, perc_comissao)\n"
        "select :venda, mp.item, mp.idproduto, mp.idest_unidade, mp.preco, mp.qtde, mp.subtotal, mp.desconto,\n"
        " mp.acrescimo, mp.total, mp.observacao, mp.estoquebaixado, sysdate(), :usuario, a.idatendente,\n"
        " nvl(a.perc_comissao_prod, 0)\n"
        "from movimento_produto mp join movimento o on o.idmovimento = mp.idmovimento\n"
        "left join atendente a on a.idatendente = o.idatendente\n"
        "where mp.idmovimento = :pedido"),
        p);
    // The order's freight becomes a line of the delivery-fee product, numbered after every item.
    Executar(q, QStringLiteral(
        "insert into movimento_produto (idmovimento, item, idproduto, idest_unidade, preco, qtde, subtotal, desconto,\n"
        " acrescimo, total, dtcadastro, idusuariocad)\n"
        "select :venda, greatest(nvl(o.seqitem, 0), (select nvl(max(x.item), 0) from movimento_produto x\n"
        "                                             where x.idmovimento = :venda)) + 1,\n"
        " ep.idproduto_entrega, ep.idest_unidade_padrao, o.valorfrete, 1, o.valorfrete, 0, 0, o.valorfrete, sysdate(), :usuario\n"
        "from movimento o join empresa_parametro ep on ep.idempresa = :idempresa\n"
        "where o.idmovimento = :pedido and nvl(o.valorfrete, 0) > 0 and ep.idproduto_entrega is not null"),
        p);
    // Brings the item counter up to the highest number in use, freight line included. With a
    // copied seqitem of 3 and items up to 5, the freight becomes item 6 and seqitem ends at 6; a
    // counter already higher than the items stays.
    Executar(q, QStringLiteral(
        "update movimento set seqitem = greatest(nvl(seqitem, 0), (select nvl(max(x.item), 0) from movimento_produto x\n"
        "                                                       where x.idmovimento = :venda))\n"
        "where idmovimento = :venda"),
        p);
    Executar(q, QStringLiteral(
        "insert into movimento_produto_combo (idmovimento, item, idproduto_combo, idpdv_combo_grupo, qtde, preco, total,\n"
        " estoquebaixado)\n"
        "select :venda, c.item, c.idproduto_combo, c.idpdv_combo_grupo, c.qtde, c.preco, c.total, c.estoquebaixado\n"
        "from movimento_produto_combo c where c.idmovimento = :pedido"),
        p);
    // Committed before the sale is opened, so the row lock is not held while the terminal loads
    // the sale and works out its total.
    tx.Commit();

    AbrirVenda(venda);
    CALCULATOTALVENDA();
    return TImportacaoPedido::Importado;
}
