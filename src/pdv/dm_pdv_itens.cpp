// Removing an item line of the running sale.
#include "pdv/dm_pdv.h"

#include "core/dm_global.h"
#include "platform/connection.h"
#include "platform/transactionscope.h"
#include "platform/dataset.h"
#include "platform/field.h"
#include "platform/query.h"

// Removes the item line the cursor stands on; with no open item list or no lines it does nothing.
// The stock procedure and the deletion share one transaction, so neither is kept without the
// other.
void Tdm_pdv::excluirItemVenda()
{
    TQuery *itens = q_venda_produto;
    if (!itens->Active() || itens->IsEmpty())
        return;
    // Taken before the transaction because the error path needs the key to load the sale again.
    const qint64 venda = q_venda->Tag();
    try {
        RunInTransaction(*dm_global->ZConnection1, [&] {
            // Only a line flagged as already taken from stock calls the procedure. This must come
            // before Delete, since the parameters are read from the current line, which is gone
            // afterwards.
            if (itens->FieldByName(QStringLiteral("estoquebaixado")).AsInteger() == 1) {
                TQuery estoque;
                estoque.SetConnection(dm_global->ZConnection1);
                estoque.SetSQL(QStringLiteral("call sp_atualiza_estoque_mov_item(:pidproduto, :piddeposito, :pqtde, "
                                              ":phistorico, :pidusuario, :pidmovimento, :pitem, :ppreco_venda);"));
                // The number is padded to at least six digits: sale 42 ends the text with 000042,
                // and longer numbers are kept whole.
                const QString historico = (QStringLiteral("ÍTEM REMOVIDO - VENDA PDV Nº")
                                           + QStringLiteral("%1").arg(venda, 6, 10, QLatin1Char('0'))).left(255);
                estoque.ParamByName(QStringLiteral("pidproduto")).SetValue(itens->FieldByName(QStringLiteral("idproduto")).Value());
                estoque.ParamByName(QStringLiteral("piddeposito")).SetAsInteger(dm_global->PIDDEPOSITO);
                estoque.ParamByName(QStringLiteral("pqtde")).SetValue(itens->FieldByName(QStringLiteral("qtde")).Value());
                estoque.ParamByName(QStringLiteral("phistorico")).SetAsString(historico);
                estoque.ParamByName(QStringLiteral("pidusuario")).SetAsInteger(dm_global->PIDUSUARIO);
                estoque.ParamByName(QStringLiteral("pidmovimento")).SetAsLargeInt(venda);
                estoque.ParamByName(QStringLiteral("pitem")).SetValue(itens->FieldByName(QStringLiteral("item")).Value());
                estoque.ParamByName(QStringLiteral("ppreco_venda")).SetValue(itens->FieldByName(QStringLiteral("preco")).Value());
                estoque.ExecSQL();
            }
            itens->Delete(); // the totals follow in the same transaction (AfterDelete)
        });
    } catch (...) {
        // The rows in memory may disagree with the rolled-back database: read the sale again.
        try {
            // An error during this reload is swallowed on purpose, so that the throw below passes
            // on the one that made the removal fail.
            AbrirVenda(int(venda));
        } catch (...) {
        }
        throw;
    }
}
