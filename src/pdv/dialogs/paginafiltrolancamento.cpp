/*
 * Builds a filter form in its constructor out of two kinds of choice. The date type and the status
 * are fixed lists known by their position, while the other four are lookup lists known by a
 * database key. ListaDe reopens the shared queries while the page is being built, and the page
 * adds no check of its own on confirmation.
 */
#include "pdv/dialogs/paginafiltrolancamento.h"

#include "core/dm_consulta_reports.h"
#include "platform/dblookupcombobox.h"
#include "platform/query.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>

TPaginaFiltroLancamento::TPaginaFiltroLancamento(Tfrmdlgpdv_geral *dialogo)
    : TPaginaPdvGeral(dialogo)
{
    auto *f = new QFormLayout(this);
    cmb21_tipodata = new QComboBox(this);
    cmb21_tipodata->setObjectName(QStringLiteral("cmb21_tipodata"));
    cmb21_tipodata->addItems({QStringLiteral("Data Emissão"), QStringLiteral("Data Vencimento"), QStringLiteral("Data Pagamento")});
    // Positions count from 0, so 1 preselects "Data Vencimento".
    cmb21_tipodata->setCurrentIndex(1);
    auto *datas = new QHBoxLayout;
    datas->addWidget(cmb21_tipodata);
    datas->addWidget(edt21_dtinicio = DataDeHoje("edt21_dtinicio"));
    datas->addWidget(new QLabel(QStringLiteral("a"), this));
    datas->addWidget(edt21_dtfim = DataDeHoje("edt21_dtfim"));
    f->addRow(datas);
    f->addRow(QStringLiteral("Operador Cadastro:"), cmb21_operador = ListaDe("cmb21_operador", dm_consulta_reports->q_operador,
                                                                           dm_consulta_reports->ds_operador, "idusuario", "nmoperador"));
    cmb21_status = new QComboBox(this);
    cmb21_status->setObjectName(QStringLiteral("cmb21_status"));
    cmb21_status->addItems({QStringLiteral("<Todos>"), QStringLiteral("Aberto"), QStringLiteral("Pago"), QStringLiteral("Cancelado")});
    cmb21_status->setCurrentIndex(1);
    f->addRow(QStringLiteral("Status:"), cmb21_status);
    f->addRow(QStringLiteral("Titular:"), cmb21_titular = ListaDe("cmb21_titular", dm_consulta_reports->q_lista_pessoa2,
                                                                dm_consulta_reports->ds_lista_pessoa2, "idpessoa", "nomefantasia"));
    f->addRow(QStringLiteral("Conta Gerencial:"),
              cmb21_contagerencial = ListaDe("cmb21_contagerencial", dm_consulta_reports->q_lista_fin_contagerencial,
                                           dm_consulta_reports->ds_lista_fin_contagerencial, "idfin_contagerencial", "descricao"));
    f->addRow(QStringLiteral("Forma de pagamento:"),
              cmb21_formapagto = ListaDe("cmb21_formapagto", dm_consulta_reports->q_lista_fin_formapagto,
                                       dm_consulta_reports->ds_lista_fin_formapagto, "idfin_formapagto", "descricao"));
    for (TDBLookupComboBox *c : {cmb21_operador, cmb21_titular, cmb21_contagerencial, cmb21_formapagto})
        c->SetDisplayEmpty(QStringLiteral("<Todos>"));
}
