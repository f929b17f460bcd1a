/*
 * Collects a bank, a branch and an account, with the bank taken from the shared q_banco query or
 * through a window opened by dm_controle. It sets no rules on the values, as Validar is not
 * overridden.
 */
#include "pdv/dialogs/paginacontabancaria.h"

#include "core/dm_consulta_reports.h"
#include "core/dm_controle.h"
#include "platform/dblookupcombobox.h"
#include "platform/eventguard.h"
#include "platform/query.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

TPaginaContaBancaria::TPaginaContaBancaria(Tfrmdlgpdv_geral *dialogo)
    : TPaginaPdvGeral(dialogo)
{
    auto *f = new QFormLayout(this);
    // Closed first so that the list is read again even when another page has left the query open.
    dm_consulta_reports->q_banco->Close();
    dm_consulta_reports->q_banco->Open();
    cmb_banco1 = new TDBLookupComboBox(this);
    cmb_banco1->setObjectName(QStringLiteral("cmb_banco1"));
    cmb_banco1->SetListSource(dm_consulta_reports->ds_banco);
    cmb_banco1->SetKeyField(QStringLiteral("idbanco"));
    cmb_banco1->SetListField(QStringLiteral("codpadrao;descricao"));
    btBusca = new QToolButton(this);
    btBusca->setObjectName(QStringLiteral("btBusca"));
    btBusca->setText(QStringLiteral("..."));
    auto *banco = new QHBoxLayout;
    banco->addWidget(cmb_banco1, 1);
    banco->addWidget(btBusca);
    f->addRow(QStringLiteral("BANCO:"), banco);
    auto *agencia = new QHBoxLayout;
    agencia->addWidget(edt_agencia1 = Texto("edt_agencia1", 20), 1);
    agencia->addWidget(edt_digag1 = Texto("edt_digag1", 5));
    f->addRow(QStringLiteral("AGÊNCIA / DÍG.:"), agencia);
    auto *conta = new QHBoxLayout;
    conta->addWidget(edt_cc1 = Texto("edt_cc1", 30), 1);
    conta->addWidget(edt_digcc1 = Texto("edt_digcc1", 5));
    f->addRow(QStringLiteral("CONTA CORRENTE / DÍG.:"), conta);
    ConfirmaComEnter(edt_digcc1);
    // A false result keeps the present selection. After a choice, the query and the combo's list
    // are renewed before the key is set, because a bank registered in that window would be absent
    // from the old list.
    connect(btBusca, &QToolButton::clicked, this, TEventGuard::Wrap([this] {
                QString chave;
                if (!dm_controle->ABRIRJANELA(6, true, chave))
                    return;
                dm_consulta_reports->q_banco->Close();
                dm_consulta_reports->q_banco->Open();
                cmb_banco1->RefreshList();
                cmb_banco1->SetKeyValue(chave.toInt());
            }));
}

void TPaginaContaBancaria::Mostrar() { cmb_banco1->setFocus(); }
