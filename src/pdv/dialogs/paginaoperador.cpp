/*
 * Offers a list of operators with one already selected. The constructor only connects the list,
 * while Mostrar reads the rows again and sets the selection, so both are renewed whenever it runs.
 * There is no check on confirmation.
 */
#include "pdv/dialogs/paginaoperador.h"

#include "core/dm_consulta_reports.h"
#include "core/dm_global.h"
#include "platform/dblookupcombobox.h"
#include "platform/query.h"

#include <QLabel>
#include <QVBoxLayout>

TPaginaOperador::TPaginaOperador(Tfrmdlgpdv_geral *dialogo)
    : TPaginaPdvGeral(dialogo)
{
    auto *v = new QVBoxLayout(this);
    v->addWidget(new QLabel(QStringLiteral("Selecione o operador de caixa substituto:"), this));
    cmb26_usuariooperador = new TDBLookupComboBox(this);
    cmb26_usuariooperador->setObjectName(QStringLiteral("cmb26_usuariooperador"));
    cmb26_usuariooperador->SetListSource(dm_consulta_reports->ds_operador);
    cmb26_usuariooperador->SetKeyField(QStringLiteral("idusuario"));
    cmb26_usuariooperador->SetListField(QStringLiteral("nmoperador;login"));
    v->addWidget(cmb26_usuariooperador);
    v->addStretch();
}

void TPaginaOperador::Mostrar()
{
    dm_consulta_reports->q_operador->Close();
    dm_consulta_reports->q_operador->Open();
    cmb26_usuariooperador->RefreshList();
    // Replaces a choice left from an earlier showing with dm_global->PIDUSUARIO.
    cmb26_usuariooperador->SetKeyValue(dm_global->PIDUSUARIO);
    cmb26_usuariooperador->setFocus();
}
