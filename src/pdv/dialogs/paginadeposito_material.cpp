/*
 * Offers the stock deposits in a lookup list and insists on a choice: the constructor fills the
 * list, Mostrar focuses it and Validar refuses a missing key.
 */
#include "pdv/dialogs/paginadeposito_material.h"

#include "core/dm_consulta_reports.h"
#include "platform/dblookupcombobox.h"
#include "platform/query.h"

#include <QLabel>
#include <QVBoxLayout>

TPaginaDepositoMaterial::TPaginaDepositoMaterial(Tfrmdlgpdv_geral *dialogo)
    : TPaginaPdvGeral(dialogo)
{
    auto *v = new QVBoxLayout(this);
    v->addWidget(new QLabel(QStringLiteral("ESCOLHA O DEPÓSITO:"), this));
    // The query is shared through dm_consulta_reports and may still be open from earlier use;
    // closing it first makes Open read the rows again.
    dm_consulta_reports->q_deposito->Close();
    dm_consulta_reports->q_deposito->Open();
    cmb_depositomaterial = new TDBLookupComboBox(this);
    cmb_depositomaterial->setObjectName(QStringLiteral("cmb_depositomaterial"));
    cmb_depositomaterial->SetListSource(dm_consulta_reports->ds_deposito);
    cmb_depositomaterial->SetKeyField(QStringLiteral("iddeposito"));
    cmb_depositomaterial->SetListField(QStringLiteral("descricao"));
    v->addWidget(cmb_depositomaterial);
    v->addStretch();
}

void TPaginaDepositoMaterial::Mostrar() { cmb_depositomaterial->setFocus(); }

void TPaginaDepositoMaterial::Validar()
{
    // No default is set here, so an untouched list is refused.
    const QVariant deposito = cmb_depositomaterial->KeyValue();
    if (!deposito.isValid() || deposito.isNull())
        Recusar(QStringLiteral("Selecione o depósito !"), cmb_depositomaterial);
}
