#include "pdv/dialogs/paginapagamento.h"

#include "platform/currencyedit.h"

#include <QFormLayout>
#include <QLineEdit>

TPaginaPagamento::TPaginaPagamento(Tfrmdlgpdv_geral *dialogo)
    : TPaginaPdvGeral(dialogo)
{
    auto *f = new QFormLayout(this);
    f->addRow(edtFormaRec = SomenteLeitura("edtFormaRec"));
    f->addRow(QStringLiteral("VALOR:"), seValorPago = Valor("seValorPago"));
    ConfirmaComEnter(seValorPago);
}

void TPaginaPagamento::Mostrar()
{
    seValorPago->setFocus();
    seValorPago->selectAll();
}

void TPaginaPagamento::Validar()
{
    // Asked only while a payment form is shown: the page also serves for a bare amount.
    if (edtFormaRec->isVisible() && seValorPago->ScaledValue() <= 0)
        Recusar(QStringLiteral("O valor dever ser maior que ZERO !"), seValorPago);
}
