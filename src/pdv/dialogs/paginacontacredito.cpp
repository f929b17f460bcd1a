/*
 * Takes a payment against a client's credit. Choosing a client fills the balance field, clearing
 * the client zeroes it, and Validar checks client, amount and credit in that order.
 */
#include "pdv/dialogs/paginacontacredito.h"

#include "core/dm_consulta_reports.h"
#include "platform/currencyedit.h"
#include "platform/eventguard.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

TPaginaContaCredito::TPaginaContaCredito(Tfrmdlgpdv_geral *dialogo)
    : TPaginaPdvGeral(dialogo)
{
    auto *f = new QFormLayout(this);
    f->addRow(QStringLiteral("VALOR A PAGAR:"), edt6_valorpago = Valor("edt6_valorpago"));
    auto *cliente = new QHBoxLayout;
    cliente->addWidget(edt6_cliente = SomenteLeitura("edt6_cliente"), 1);
    bt_cliente2 = new QToolButton(this);
    bt_cliente2->setObjectName(QStringLiteral("bt_cliente2"));
    bt_cliente2->setText(QStringLiteral("..."));
    bt_cliente4 = new QToolButton(this);
    bt_cliente4->setObjectName(QStringLiteral("bt_cliente4"));
    bt_cliente4->setText(QStringLiteral("x"));
    cliente->addWidget(bt_cliente2);
    cliente->addWidget(bt_cliente4);
    f->addRow(QStringLiteral("CLIENTE:"), cliente);
    edt6_saldocredito = Valor("edt6_saldocredito");
    // Display only: Validar does not read this balance but asks dm_consulta_reports again with the
    // client and the amount.
    edt6_saldocredito->setEnabled(false);
    f->addRow(QStringLiteral("SALDO DE CRÉDITO:"), edt6_saldocredito);
    LimparCliente(edt6_cliente);
    ConfirmaComEnter(edt6_valorpago);
    // The balance is looked up only when a client was really chosen; otherwise the one shown
    // stays.
    connect(bt_cliente2, &QToolButton::clicked, this, TEventGuard::Wrap([this] {
                if (EscolherCliente(edt6_cliente))
                    edt6_saldocredito->SetFloat(dm_consulta_reports->SALDOCREDITOATUALPESSOA(Cliente(edt6_cliente)));
            }));
    // Both go together, so that no balance is left on screen without its client.
    connect(bt_cliente4, &QToolButton::clicked, this, [this] {
        LimparCliente(edt6_cliente);
        edt6_saldocredito->SetFloat(0);
    });
}

void TPaginaContaCredito::Mostrar() { edt6_cliente->setFocus(); }

void TPaginaContaCredito::Validar()
{
    // An id of zero or less means no client. It is tested first because the credit query below
    // needs the id.
    const int cliente = Cliente(edt6_cliente);
    if (cliente <= 0)
        Recusar(QStringLiteral("Informe o Cliente !"), edt6_cliente);
    if (edt6_valorpago->ScaledValue() <= 0)
        Recusar(QStringLiteral("O valor dever ser maior que ZERO !"), edt6_valorpago);
    if (dm_consulta_reports->PESSOALIMITEAPROVADO(cliente, edt6_valorpago->AsFloat()))
        Recusar(QStringLiteral("Saldo de crédito do cliente é insuficiente !"), edt6_valorpago);
}
