/*
 * Collects a bank deposit: an amount, the deposit date, a history text, a document and an issuer
 * picked from the clients. The constructor builds the form and starts with no issuer; bt_cliente1
 * opens the choice and bt_cliente3 empties it again. Validar demands an amount above zero and a
 * history, passing Recusar the message and the edit concerned.
 */
#include "pdv/dialogs/paginadeposito.h"

#include "core/dm_global.h"
#include "platform/currencyedit.h"
#include "platform/eventguard.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

TPaginaDeposito::TPaginaDeposito(Tfrmdlgpdv_geral *dialogo)
    : TPaginaPdvGeral(dialogo)
{
    auto *f = new QFormLayout(this);
    f->addRow(edtFormaRec3 = SomenteLeitura("edtFormaRec3"));
    f->addRow(QStringLiteral("VALOR:"), seValorPago3 = Valor("seValorPago3"));
    edt_datadeposito = new QDateEdit(this);
    edt_datadeposito->setObjectName(QStringLiteral("edt_datadeposito"));
    edt_datadeposito->setCalendarPopup(true);
    edt_datadeposito->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    // Starts from the date DATAHORAATUAL gives, not from the date QDateEdit would show by itself.
    edt_datadeposito->setDate(dm_global->DATAHORAATUAL().date());
    f->addRow(QStringLiteral("DATA DO DEPÓSITO:"), edt_datadeposito);
    gbdadosdeposito = new QGroupBox(this);
    gbdadosdeposito->setObjectName(QStringLiteral("gbdadosdeposito"));
    auto *g = new QFormLayout(gbdadosdeposito);
    g->addRow(QStringLiteral("HISTÓRICO:"), edt_historico = Texto("edt_historico"));
    g->addRow(QStringLiteral("DOCUMENTO:"), edt_documento = Texto("edt_documento"));
    auto *emitente = new QHBoxLayout;
    emitente->addWidget(edt5_emitente = SomenteLeitura("edt5_emitente"), 1);
    bt_cliente1 = new QToolButton(gbdadosdeposito);
    bt_cliente1->setObjectName(QStringLiteral("bt_cliente1"));
    bt_cliente1->setText(QStringLiteral("..."));
    bt_cliente3 = new QToolButton(gbdadosdeposito);
    bt_cliente3->setObjectName(QStringLiteral("bt_cliente3"));
    bt_cliente3->setText(QStringLiteral("x"));
    emitente->addWidget(bt_cliente1);
    emitente->addWidget(bt_cliente3);
    g->addRow(QStringLiteral("EMITENTE"), emitente);
    f->addRow(gbdadosdeposito);
    // Has to come after edt5_emitente is created, and puts it in the same state as the x button
    // does.
    LimparCliente(edt5_emitente);
    ConfirmaComEnter(edt5_emitente);
    connect(bt_cliente1, &QToolButton::clicked, this, TEventGuard::Wrap([this] { EscolherCliente(edt5_emitente); }));
    connect(bt_cliente3, &QToolButton::clicked, this, [this] { LimparCliente(edt5_emitente); });
}

void TPaginaDeposito::Mostrar()
{
    seValorPago3->setFocus();
    seValorPago3->selectAll();
}

void TPaginaDeposito::Validar()
{
    // ScaledValue is a whole number, so zero and negative amounts are caught without a rounding
    // margin. The document and the issuer are not checked and may stay empty.
    if (seValorPago3->ScaledValue() <= 0)
        Recusar(QStringLiteral("O valor dever ser maior que ZERO !"), seValorPago3);
    if (edt_historico->text().trimmed().isEmpty())
        Recusar(QStringLiteral("Informe o histórico !"), edt_historico);
}
