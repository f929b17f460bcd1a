// The two prints of a sale before it is paid: the kitchen order, which carries each line once,
// and the pre-bill that shows the client the bill so far.
#include "pdv/frmprincipalpdv.h"

#include "core/dm_global.h"
#include "core/dm_reports.h"
#include "core/frmdlg_geral.h"
#include "pdv/dm_pdv.h"
#include "pdv/recebimentovenda.h"
#include "platform/connection.h"
#include "platform/dataset.h"
#include "platform/field.h"
#include "platform/messageservice.h"
#include "platform/modalrunner.h"
#include "platform/query.h"
#include "platform/transactionscope.h"

#include <QTabWidget>
#include <memory>

namespace {

// The answer is the item number Lookup brings back: null means no line carries the flag 0. A
// closed or empty query counts as nothing to print.
bool TemLinhaNaoImpressa()
{
    TQuery *itens = dm_pdv->q_venda_produto;
    // a null flag is not "not printed" here: only lines the program itself marked 0
    return itens->Active() && !itens->IsEmpty()
        && !itens->Lookup(QStringLiteral("flgimpresso"), {0}, QStringLiteral("item")).isNull();
}

// Returns 0 when no sale is open, so callers need a single test for a key above zero.
int ChaveDaVenda()
{
    TQuery *venda = dm_pdv->q_venda;
    return venda->Active() && !venda->IsEmpty() ? int(venda->Tag()) : 0;
}

} // namespace

void Tfrmprincipalpdv::OPCAOIMPRESSAOPEDIDO()
{
    const int idmovimento = ChaveDaVenda();
    // The print runs inside this condition. If it returns false, the question below is not shown
    // and the lines keep their flags.
    if (idmovimento <= 0
        || !dm_reports->IMPRESSAOPREPAROPEDIDO(idmovimento, false, ParametroEmpresa("pdv_pedido_printpreview") == 1))
        return;
    auto dlg = std::make_unique<Tfrmdlg_geral>(this);
    dlg->pg_principal->setCurrentIndex(6);
    // Only a confirmed window marks the lines; otherwise they stay at 0 and the order can be
    // printed again.
    if (TModalRunner::ShowModal(dlg.get()) == mrOk)
        SETIMPRESSO();
}

void Tfrmprincipalpdv::SETIMPRESSO()
{
    marcarItensImpressos(1);
}

// Writes the same flag to each line: 1 after a print, 0 when MARCARITEMIMPRESSAO releases the
// whole order for another one.
void Tfrmprincipalpdv::marcarItensImpressos(int flag)
{
    TQuery *itens = dm_pdv->q_venda_produto;
    if (!itens->Active() || itens->IsEmpty())
        return;
    const TBookmark marca = itens->GetBookmark();
    itens->DisableControls();
    // The destructor turns the controls back on even when the transaction throws, so the grid is
    // not left frozen.
    struct Liberar {
        TQuery *q;
        ~Liberar() { q->EnableControls(); }
    } liberar{itens};
    // A single transaction covers the lines, so a failure halfway does not store an order marked
    // in part.
    RunInTransaction(*dm_global->ZConnection1, [&] {
        itens->First();
        while (!itens->Eof()) {
            itens->Edit();
            itens->FieldByName(QStringLiteral("flgimpresso")).SetAsInteger(flag);
            itens->Post();
            itens->Next();
        }
    });
    if (itens->BookmarkValid(marca))
        itens->GotoBookmark(marca);
}

void Tfrmprincipalpdv::btImpPedidoMesaClick()
{
    if (!TemLinhaNaoImpressa()) {
        ShowMessage(QStringLiteral("O pedido já foi impresso!\nPara reimprimir, clique com o botão direito em cima dos ítens."));
        return;
    }
    OPCAOIMPRESSAOPEDIDO();
}

void Tfrmprincipalpdv::oferecerImpressaoPedido()
{
    // The offer needs an unprinted line and the parameter set to 1; the default of 0 keeps it off.
    if (!TemLinhaNaoImpressa()
        || dm_global->BUSCARPARAMETRO(QStringLiteral("geral"), QStringLiteral("ImpPreparoPedido"), 0) != 1)
        return;
    auto dlg = std::make_unique<Tfrmdlg_geral>(this);
    dlg->pg_principal->setCurrentIndex(7);
    // Confirming is not enough, the Tag must also be 1. It is read before the window is destroyed.
    const bool imprimir = TModalRunner::ShowModal(dlg.get()) == mrOk && dlg->Tag == 1;
    dlg.reset();
    if (imprimir)
        OPCAOIMPRESSAOPEDIDO();
}

void Tfrmprincipalpdv::btImpPreContaClick()
{
    TQuery *caixa = dm_pdv->q_pdv_caixa;
    if (!caixa->Active() || caixa->IsEmpty()) {
        ShowMessage(QStringLiteral("Operação não permitida! \nMotivo: O caixa está fechado !"));
        return;
    }
    TQuery *venda = dm_pdv->q_venda;
    // A sale being inserted may have no row yet but counts as started. If it has no key, the test
    // further down ends the method without printing.
    if (!venda->Active() || (venda->IsEmpty() && venda->State() != TDataSetState::dsInsert)) {
        ShowMessage(QStringLiteral("Venda não iniciada!"));
        limparCodigo();
        return;
    }
    if (!venda->FieldByName(QStringLiteral("codmesa")).AsString().isEmpty()
        && venda->FieldByName(QStringLiteral("idatendente")).IsNull())
        btAtendenteClick();
    dm_global->q_sessao_empresa->Refresh();
    const int idmovimento = int(venda->Tag());
    if (idmovimento <= 0)
        return; // a new sale has nothing stored to print
    const int origem = venda->FieldByName(QStringLiteral("origempedido")).AsInteger();
    // Origin 2 is the imported pre-sale and 3 the delivery; both use the other print, which takes
    // no preview setting.
    if (origem == 2 || origem == 3)
        dm_reports->IMPRESSAOMOVIMENTOMIN(idmovimento);
    else
        dm_pdv->IMPRESSAOVENDA(idmovimento, ParametroEmpresa("pdv_cupom_printpreview") == 1, QString());
}
