/*
 * Builds the cheque payment form and requires an amount above zero. Bank and client are picked
 * through buttons: the bank button opens a window through dm_controle and reloads the shared
 * q_banco, while the client buttons use the base class's EscolherCliente and LimparCliente on
 * edt4_cliente. Mostrar and Validar deal with the amount alone.
 */
#include "pdv/dialogs/paginacheque.h"

#include "core/dm_consulta_reports.h"
#include "core/dm_controle.h"
#include "platform/currencyedit.h"
#include "platform/dblookupcombobox.h"
#include "platform/eventguard.h"
#include "platform/query.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

TPaginaCheque::TPaginaCheque(Tfrmdlgpdv_geral *dialogo)
    : TPaginaPdvGeral(dialogo)
{
    auto *f = new QFormLayout(this);
    f->addRow(edtFormaRec2 = SomenteLeitura("edtFormaRec2"));
    f->addRow(QStringLiteral("VALOR:"), seValorPago2 = Valor("seValorPago2"));
    f->addRow(QStringLiteral("Nº CHEQUE"), edt_nrocheque = Texto("edt_nrocheque", 50));
    chkpre = new QCheckBox(QStringLiteral("Pré-datado"), this);
    chkpre->setObjectName(QStringLiteral("chkpre"));
    f->addRow(chkpre);
    gbdadoscheque = new QGroupBox(this);
    gbdadoscheque->setObjectName(QStringLiteral("gbdadoscheque"));
    auto *g = new QFormLayout(gbdadoscheque);
    // Reopened so the combo lists the banks as they are now, even if an earlier page left the
    // query open.
    dm_consulta_reports->q_banco->Close();
    dm_consulta_reports->q_banco->Open();
    cmb_banco = new TDBLookupComboBox(gbdadoscheque);
    cmb_banco->setObjectName(QStringLiteral("cmb_banco"));
    cmb_banco->SetListSource(dm_consulta_reports->ds_banco);
    cmb_banco->SetKeyField(QStringLiteral("idbanco"));
    cmb_banco->SetListField(QStringLiteral("codpadrao;descricao"));
    cmb_banco->SetKeyValue(0);
    btBusca1 = Botao(gbdadoscheque, "btBusca1", QStringLiteral("..."));
    auto *banco = new QHBoxLayout;
    banco->addWidget(cmb_banco, 1);
    banco->addWidget(btBusca1);
    g->addRow(QStringLiteral("BANCO:"), banco);
    auto *agencia = new QHBoxLayout;
    agencia->addWidget(edt_agencia = Texto("edt_agencia", 20), 1);
    agencia->addWidget(edt_digag = Texto("edt_digag", 5));
    g->addRow(QStringLiteral("AGENCIA / DÍG."), agencia);
    auto *conta = new QHBoxLayout;
    conta->addWidget(edt_cc = Texto("edt_cc", 30), 1);
    conta->addWidget(edt_digcc = Texto("edt_digcc", 5));
    g->addRow(QStringLiteral("CONTA CORRENTE: / DÍG."), conta);
    g->addRow(QStringLiteral("EMITENTE:"), edt_emitente = Texto("edt_emitente", 100));
    g->addRow(QStringLiteral("TELEFONE:"), edt_telcheque = Texto("edt_telcheque", 30));
    f->addRow(gbdadoscheque);
    auto *cliente = new QHBoxLayout;
    cliente->addWidget(edt4_cliente = SomenteLeitura("edt4_cliente"), 1);
    cliente->addWidget(bt4_cliente = Botao(this, "bt4_cliente", QStringLiteral("...")));
    cliente->addWidget(bt4_cliente1 = Botao(this, "bt4_cliente1", QStringLiteral("x")));
    f->addRow(QStringLiteral("CLIENTE:"), cliente);
    // Has to follow the row above, where edt4_cliente is created inside the addWidget call. The
    // page thus starts with its client cleared by the same routine that the "x" button uses.
    LimparCliente(edt4_cliente);
    ConfirmaComEnter(edt4_cliente);
    connect(bt4_cliente, &QToolButton::clicked, this, TEventGuard::Wrap([this] { EscolherCliente(edt4_cliente); }));
    connect(bt4_cliente1, &QToolButton::clicked, this, [this] { LimparCliente(edt4_cliente); });
    // If the window returns false, the current bank stays selected. Otherwise the order matters:
    // reopen the query, rebuild the combo's list, then select, so that a bank registered in that
    // window can be found. A key of "12" selects idbanco 12; text that is not a number becomes 0.
    connect(btBusca1, &QToolButton::clicked, this, TEventGuard::Wrap([this] {
                QString chave;
                if (!dm_controle->ABRIRJANELA(6, true, chave))
                    return;
                dm_consulta_reports->q_banco->Close();
                dm_consulta_reports->q_banco->Open();
                cmb_banco->RefreshList();
                cmb_banco->SetKeyValue(chave.toInt());
            }));
}

void TPaginaCheque::Mostrar()
{
    // The whole amount is selected so that the first digit typed replaces it.
    seValorPago2->setFocus();
    seValorPago2->selectAll();
}

void TPaginaCheque::Validar()
{
    // Zero and negative amounts are both refused, and the amount field is handed to Recusar with
    // the message. Cheque number, bank data and client are not checked here.
    if (seValorPago2->ScaledValue() <= 0)
        Recusar(QStringLiteral("O valor dever ser maior que ZERO !"), seValorPago2);
}
