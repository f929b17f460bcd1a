// "Aplicar Taxa" of the sale screen: the service fee of the table's attendant, the cover charge
// per person and the delivery data with its fee, each one line of the sale.
#include "pdv/frmprincipalpdv.h"

#include "core/dm_consulta_reports.h"
#include "core/dm_global.h"
#include "core/frmdlg_geral.h"
#include "core/funcoes.h"
#include "pdv/clienterapido.h"
#include "pdv/dialogs/frmdlgpdv_geral.h"
#include "pdv/dm_pdv.h"
#include "platform/base/currency.h"
#include "platform/connection.h"
#include "platform/currencyedit.h"
#include "platform/dataset.h"
#include "platform/eventguard.h"
#include "platform/field.h"
#include "platform/messageservice.h"
#include "platform/modalrunner.h"
#include "platform/query.h"
#include "platform/transactionscope.h"

#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <memory>

namespace {

// Gives an invalid variant when the session is closed, the column is missing or the value is null,
// so callers need a single test, Nulo, for "not configured".
QVariant ParametroEmpresa(const char *nome)
{
    TQuery *empresa = dm_global->q_sessao_empresa;
    TField *f = empresa->Active() && !empresa->IsEmpty() ? empresa->FindField(QString::fromLatin1(nome)) : nullptr;
    return f && !f->IsNull() ? f->Value() : QVariant();
}

// Covers both an unset variant and one that has a type but no value.
bool Nulo(const QVariant &v) { return !v.isValid() || v.isNull(); }

// Re-reads the company parameters (fees may have been set up meanwhile); false without a session.
bool PrepararTaxa()
{
    // Without a company there is no row to refresh, so the fee actions end here without a message.
    if (dm_global->PIDEMPRESA <= 0)
        return false;
    dm_global->q_sessao_empresa->Refresh();
    return true;
}

} // namespace

void Tfrmprincipalpdv::criarTaxas()
{
    // The form owns the menu, which is built once and opened by bttaxaClick. Each action goes
    // through TEventGuard, like the buttons of the screen.
    poptaxa = new QMenu(this);
    poptaxa->setObjectName(QStringLiteral("poptaxa"));
    connect(poptaxa->addAction(QStringLiteral("Atendimento da Mesa/Garçon")), &QAction::triggered, this,
            TEventGuard::Wrap([this] { APLICARTAXAMESA(); }));
    connect(poptaxa->addAction(QStringLiteral("Frete")), &QAction::triggered, this, TEventGuard::Wrap([this] { APLICARTAXAFRETE(); }));
    connect(poptaxa->addAction(QStringLiteral("Couvert Artístico")), &QAction::triggered, this,
            TEventGuard::Wrap([this] { APLICARTAXACOUVERT(); }));
    btAplicarTaxa->setToolTip(QStringLiteral("Calcular Taxa de Serviço do Atendente ou Entregador"));
}

void Tfrmprincipalpdv::bttaxaClick()
{
    // The point (0, height) is just below the button's left edge: a button 34 high at screen
    // position (100, 200) opens the menu at (100, 234).
    poptaxa->popup(btAplicarTaxa->mapToGlobal(QPoint(0, btAplicarTaxa->height())));
}

void Tfrmprincipalpdv::APLICARTAXAMESA()
{
    // The blocked state is tested first, so the parameters are not read again for a sale that
    // cannot change. The other two fees keep this order.
    if (ALTERACAOBLOQUEADA() || !PrepararTaxa())
        return;
    const QVariant servico = ParametroEmpresa("idproduto_servico");
    // The fee is a line of a configured product; without that product there is nothing to write
    // the line with.
    if (Nulo(servico)) {
        ShowMessage(QStringLiteral("Para calcular a taxa da mesa é necessário habilitar o item em configurações!"));
        return;
    }
    // priced by the totals from the attendants' commission on the other lines
    dm_pdv->GRAVARLINHATAXA(servico, Currency(1), Currency(), Currency(), ParametroEmpresa("dcservico"));
    STATUSCAIXA();
}

// Asks for the price and the number of people, then writes one line. Nothing is written until the
// dialog is confirmed.
void Tfrmprincipalpdv::APLICARTAXACOUVERT()
{
    if (ALTERACAOBLOQUEADA() || !PrepararTaxa())
        return;
    const QVariant couvert = ParametroEmpresa("idproduto_couvert");
    if (Nulo(couvert)) {
        ShowMessage(QStringLiteral("Para calcular a taxa do couvert é necessário habilitar o item em configurações!"));
        return;
    }
    TQuery *terminal = dm_global->q_sessao_terminal;
    // The suggested price comes from the terminal, not from the company; with no row or no such
    // column the dialog starts at zero.
    TField *valor = terminal->Active() && !terminal->IsEmpty() ? terminal->FindField(QStringLiteral("valorcouvert")) : nullptr;
    const Currency pessoas = dm_pdv->QTDELINHA(couvert);
    auto dlg = std::make_unique<Tfrmdlg_geral>(this);
    dlg->pg_principal->setCurrentIndex(16);
    dlg->edt16_valor->SetMoney(valor ? valor->AsMoney() : Currency());
    // An existing cover line brings back its number of people: 4 gives 4. No line, or a quantity
    // of zero, gives 1. The cast drops a fraction, so 2.75 would show 2.
    dlg->edt16_qtde->setValue(pessoas > Currency() ? int(pessoas.ToDouble()) : 1);
    // A spin box signals only when its value really changes, so setting the value it already has
    // would not run the handler. The direct call covers that case.
    dlg->edt16_qtdeChange();
    if (TModalRunner::ShowModal(dlg.get()) != mrOk)
        return;
    // Text still being typed becomes the money value only on commit. Without this, confirming from
    // inside the field could read the previous amount.
    dlg->edt16_valor->CommitText();
    dlg->edt16_total->CommitText();
    const Currency preco = dlg->edt16_valor->Money();
    const Currency total = dlg->edt16_total->Money();
    const int qtde = dlg->edt16_qtde->value();
    dlg.reset();
    // Price and total are both taken from the dialog; the total is not worked out again here from
    // quantity and price.
    dm_pdv->GRAVARLINHATAXA(couvert, Currency(qtde), preco, total, ParametroEmpresa("dccouvert"));
    STATUSCAIXA();
}

void Tfrmprincipalpdv::APLICARTAXAFRETE()
{
    if (ALTERACAOBLOQUEADA() || !PrepararTaxa())
        return;
    // Tested before the dialog is built, so a missing page ends in the notice instead of an empty
    // window.
    if (!Tfrmdlgpdv_geral::TEMPAGINA(27)) {
        indisponivel(QStringLiteral("Frete"));
        return;
    }
    TQuery *venda = dm_pdv->q_venda;
    if (!venda->Active() || (venda->IsEmpty() && venda->State() != TDataSetState::dsInsert))
        return;
    // An origempedido of 3 marks a delivery. The notice comes before the dialog, while the sale
    // itself is changed only in the transaction below, so cancelling leaves its origin alone.
    if (venda->FieldByName(QStringLiteral("origempedido")).AsInteger() != 3)
        ShowMessage(QStringLiteral("Após a confirmação dos dados de entrega, a venda será tranformada em delivery."));
    if (dm_consulta_reports) {
        dm_consulta_reports->q_entrega_regiao->Close();
        dm_consulta_reports->q_entrega_regiao->Open();
    }
    // A null is accepted here, unlike in the other two fees: the delivery data is still saved and
    // only the fee line is left out.
    const QVariant entrega = ParametroEmpresa("idproduto_entrega");
    auto dlg = std::make_unique<Tfrmdlgpdv_geral>(this);
    dlg->SELECIONARPAGINA(27);
    // The controls are looked up by object name and may come back null, so each use below tests
    // its pointer.
    auto *telefone = dlg->findChild<QLineEdit *>(QStringLiteral("edtcli_tel"));
    auto *nome = dlg->findChild<QLineEdit *>(QStringLiteral("edtcli_nome"));
    auto *frete = dlg->findChild<TCurrencyEdit *>(QStringLiteral("edtvalfrete"));
    if (telefone)
        telefone->setText(venda->FieldByName(QStringLiteral("telcliente")).AsString());
    if (nome)
        nome->setText(venda->FieldByName(QStringLiteral("tnmcliente")).AsString());
    // A fee already in the sale is shown for editing. Locate moves the cursor of q_venda_produto
    // to that line, and it stays there.
    if (frete && !Nulo(entrega) && dm_pdv->q_venda_produto->Active() && !dm_pdv->q_venda_produto->IsEmpty()
        && dm_pdv->q_venda_produto->Locate(QStringLiteral("idproduto"), entrega))
        frete->SetMoney(dm_pdv->q_venda_produto->FieldByName(QStringLiteral("total")).AsMoney());
    // The dialog may have put the sale in edit, so cancelling also drops those changes.
    if (TModalRunner::ShowModal(dlg.get()) != mrOk) {
        if (venda->Editing())
            venda->Cancel();
        return;
    }
    // A read-only phone means the client is not to be resolved again, and idpessoa then stays as
    // it is. This and the texts below are read before the reset, which destroys the controls.
    const bool telefoneLivre = telefone && !telefone->isReadOnly();
    const QString fone = telefone ? SONUMERO(telefone->text()) : QString();
    const QString cliente = nome ? nome->text().trimmed() : QString();
    if (frete)
        frete->CommitText();
    const Currency valor = frete ? frete->Money() : Currency();
    dlg.reset();

    // who the phone belongs to is asked before anything is written
    const TClienteTelefone dono = telefoneLivre ? CLIENTEPORTELEFONE(fone, cliente) : TClienteTelefone();
    // Client, sale, change to delivery and fee line share one transaction, so a failure in the
    // last step does not leave a delivery without its fee.
    RunInTransaction(*dm_global->ZConnection1, [&] {
        if (telefoneLivre) {
            // The sale may already be in edit from the dialog; Edit is called only when it is not.
            if (!venda->Editing())
                venda->Edit();
            venda->FieldByName(QStringLiteral("idpessoa"))
                .SetAsInteger(GRAVARCLIENTETELEFONE(dono.idpessoa, fone, cliente, dono.renomear, venda));
        }
        dm_pdv->GRAVARVENDA();
        // Checked after the save. A sale that is already a delivery skips the second write; any
        // other is put in edit again, marked and saved once more.
        if (venda->FieldByName(QStringLiteral("origempedido")).AsInteger() != 3) {
            venda->Edit();
            venda->FieldByName(QStringLiteral("origempedido")).SetAsInteger(3);
            venda->FieldByName(QStringLiteral("transportar")).SetAsInteger(1);
            dm_pdv->GRAVARVENDA();
        }
        // The quantity is 1, so price and total are the same amount: a fee of 8.50 is written as 1
        // x 8.50 = 8.50.
        if (!Nulo(entrega))
            dm_pdv->GRAVARLINHATAXA(entrega, Currency(1), valor, valor, QVariant());
    });
    STATUSCAIXA();
}
