// The fee lines of a sale: service, cover and delivery fees are ordinary lines of a product
// the company names, one line per fee.
#include "pdv/dm_pdv.h"

#include "core/dm_global.h"
#include "platform/connection.h"
#include "platform/dataset.h"
#include "platform/field.h"
#include "platform/query.h"
#include "platform/transactionscope.h"

// Looks the product up in the sale lines already loaded. A closed query, an empty one or a product
// with no line gives a zero amount, so a caller can't tell a missing line from one whose quantity
// is 0.
Currency Tdm_pdv::QTDELINHA(const QVariant &idproduto)
{
    if (!q_venda_produto->Active() || q_venda_produto->IsEmpty()
        || !q_venda_produto->Locate(QStringLiteral("idproduto"), idproduto))
        return Currency();
    return q_venda_produto->FieldByName(QStringLiteral("qtde")).AsMoney();
}

// Writes one line per product: an existing line of idproduto is edited, otherwise one is appended.
// PITEM matters just for a new line.
void Tdm_pdv::GRAVARLINHATAXA(const QVariant &idproduto, Currency qtde, Currency preco, Currency subtotal,
                               const QVariant &descricao, int PITEM)
{
    EmTransacao([&] {
        PREPARARTABELASVENDA(4);
        const qint64 venda = q_venda->Tag();
        // The query may still hold the lines of another sale. Without this check the Locate below
        // could find and edit a line of that sale.
        if (!q_venda_produto->Active() || q_venda_produto->ParamByName(QStringLiteral("idmovimento")).Value().toLongLong() != venda)
            Reabrir(q_venda_produto, QStringLiteral("idmovimento"), venda);
        q_venda_produto->CheckBrowseMode();
        TQuery *empresa = dm_global->q_sessao_empresa;
        const bool existe = !q_venda_produto->IsEmpty() && q_venda_produto->Locate(QStringLiteral("idproduto"), idproduto);
        if (existe) {
            q_venda_produto->Edit();
        } else {
            // PITEM 0 or above is used as the item number, so 0 counts as a real number; -1 takes
            // the next one from SEQITEM().
            const int item = PITEM >= 0 ? PITEM : SEQITEM();
            q_venda_produto->Append();
            q_venda_produto->FieldByName(QStringLiteral("item")).SetAsInteger(item);
            q_venda_produto->FieldByName(QStringLiteral("ordem")).SetAsInteger(item);
            q_venda_produto->FieldByName(QStringLiteral("idproduto")).SetValue(idproduto);
            q_venda_produto->FieldByName(QStringLiteral("idusuariocad")).SetAsInteger(dm_global->PIDUSUARIO);
        }
        auto campo = [this](const char *nome) -> TField & { return q_venda_produto->FieldByName(QString::fromLatin1(nome)); };
        campo("qtde").SetAsMoney(qtde);
        campo("preco").SetAsMoney(preco);
        campo("subtotal").SetAsMoney(subtotal);
        campo("desconto").SetAsMoney(Currency());
        campo("acrescimo").SetAsMoney(Currency());
        // A null description leaves an existing line's text as it is.
        if (!descricao.isNull())
            campo("descricao_curta").SetValue(descricao);
        campo("sigla_unidade").SetAsString(QStringLiteral("UN"));
        campo("idest_unidade").SetValue(empresa->FieldByName(QStringLiteral("idest_unidade_padrao")).Value());
        q_venda_produto->Post();
        // The reload follows Post so that the total is worked out after the line is stored.
        Reabrir(q_venda_produto, QStringLiteral("idmovimento"), venda);
        CALCULATOTALVENDA();
    });
}
