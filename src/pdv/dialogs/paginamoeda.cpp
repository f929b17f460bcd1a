/*
 * Offers a list of payment forms and requires one to be chosen. The constructor only wires the
 * list to its source; Mostrar reads the rows, and Validar refuses confirmation while no key is
 * selected.
 */
#include "pdv/dialogs/paginamoeda.h"

#include "core/dm_consulta_reports.h"
#include "platform/dblookupcombobox.h"
#include "platform/query.h"

#include <QLabel>
#include <QVBoxLayout>

TPaginaMoeda::TPaginaMoeda(Tfrmdlgpdv_geral *dialogo)
    : TPaginaPdvGeral(dialogo)
{
    auto *v = new QVBoxLayout(this);
    v->addWidget(new QLabel(QStringLiteral("Selecione a moeda de operação:"), this));
    cmb25_formapagto = new TDBLookupComboBox(this);
    cmb25_formapagto->setObjectName(QStringLiteral("cmb25_formapagto"));
    cmb25_formapagto->SetListSource(dm_consulta_reports->ds_fin_formapagto_rec);
    cmb25_formapagto->SetKeyField(QStringLiteral("idfin_formapagto"));
    cmb25_formapagto->SetListField(QStringLiteral("descricao"));
    v->addWidget(cmb25_formapagto);
    v->addStretch();
}

void TPaginaMoeda::Mostrar()
{
    // Closing first forces a fresh read, since opening a query that is already open would not run
    // it again.
    dm_consulta_reports->q_fin_formapagto_rec->Close();
    dm_consulta_reports->q_fin_formapagto_rec->Open();
    cmb25_formapagto->RefreshList();
    cmb25_formapagto->setFocus();
}

void TPaginaMoeda::Validar()
{
    const QVariant chave = cmb25_formapagto->KeyValue();
    // Only a missing key is refused; the key's value is not examined.
    if (!chave.isValid() || chave.isNull())
        Recusar(QStringLiteral("Selecione a moeda de operação !"), cmb25_formapagto);
}
