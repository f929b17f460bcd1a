/*
 * Lets the user pick a package unit and say how many control units it holds. The constructor
 * reloads the shared unit query and binds the combo box to it, and the search button can open
 * another window to choose a unit and bring its key back. Validar then refuses a missing quantity
 * or unit, but saves nothing.
 */
#include "pdv/dialogs/paginaalteraunidade.h"

#include "core/dm_consulta_reports.h"
#include "core/dm_controle.h"
#include "platform/currencyedit.h"
#include "platform/dblookupcombobox.h"
#include "platform/eventguard.h"
#include "platform/query.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

TPaginaAlteraUnidade::TPaginaAlteraUnidade(Tfrmdlgpdv_geral *dialogo)
    : TPaginaPdvGeral(dialogo)
{
    auto *f = new QFormLayout(this);
    f->addRow(new QLabel(QStringLiteral("Informe a embalagem e a quantidade equivalente:"), this));
    dm_consulta_reports->q_est_unidade->Close();
    dm_consulta_reports->q_est_unidade->Open();
    cmb17_unidade = new TDBLookupComboBox(this);
    cmb17_unidade->setObjectName(QStringLiteral("cmb17_unidade"));
    cmb17_unidade->SetListSource(dm_consulta_reports->ds_est_unidade);
    cmb17_unidade->SetKeyField(QStringLiteral("idest_unidade"));
    cmb17_unidade->SetListField(QStringLiteral("sigla_unidade;descricao"));
    btBusca3 = new QToolButton(this);
    btBusca3->setObjectName(QStringLiteral("btBusca3"));
    btBusca3->setText(QStringLiteral("..."));
    auto *linha = new QHBoxLayout;
    linha->addWidget(cmb17_unidade, 1);
    linha->addWidget(btBusca3);
    f->addRow(QStringLiteral("Embalagem"), linha);
    f->addRow(QStringLiteral("= Quantidade Unitária"), edtQtde1 = Valor("edtQtde1", 3));
    connect(btBusca3, &QToolButton::clicked, this, TEventGuard::Wrap([this] {
                QString chave;
                // When the window returns false nothing was chosen, so the list and the current
                // selection stay as they are.
                if (!dm_controle->ABRIRJANELA(18, true, chave))
                    return;
                // The query is run again so that a unit registered in that window is among the
                // rows. The order matters: reopen, refresh the combo box, then set the key, which
                // must find its row in the new list.
                dm_consulta_reports->q_est_unidade->Close();
                dm_consulta_reports->q_est_unidade->Open();
                cmb17_unidade->RefreshList();
                cmb17_unidade->SetKeyValue(chave.toInt());
            }));
}

void TPaginaAlteraUnidade::Mostrar() { cmb17_unidade->setFocus(); }

void TPaginaAlteraUnidade::Validar()
{
    // Zero and negative quantities are both refused. No return follows either Recusar call, so the
    // checks count on it to leave the method.
    if (edtQtde1->ScaledValue() <= 0)
        Recusar(QStringLiteral("Informe a quantidade !"), edtQtde1);
    const QVariant unidade = cmb17_unidade->KeyValue();
    if (!unidade.isValid() || unidade.isNull())
        Recusar(QStringLiteral("Selecione a unidade !"), cmb17_unidade);
}
