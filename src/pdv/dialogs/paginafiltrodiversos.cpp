/*
 * Builds a filter form once, in the constructor, and leaves its controls public for other code to
 * read. The inherited helpers create the date fields and the lookup lists, and ListaDe also
 * reopens each shared query, so the lists are filled at construction. The page overrides neither
 * Mostrar nor Validar, so confirming it checks nothing here.
 */
#include "pdv/dialogs/paginafiltrodiversos.h"

#include "core/dm_consulta_reports.h"
#include "platform/dblookupcombobox.h"
#include "platform/query.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>

TPaginaFiltroDiversos::TPaginaFiltroDiversos(Tfrmdlgpdv_geral *dialogo)
    : TPaginaPdvGeral(dialogo)
{
    auto *f = new QFormLayout(this);
    auto *datas = new QHBoxLayout;
    datas->addWidget(edt18_dtinicio = DataDeHoje("edt18_dtinicio"));
    datas->addWidget(new QLabel(QStringLiteral("a"), this));
    datas->addWidget(edt18_dtfim = DataDeHoje("edt18_dtfim"));
    f->addRow(QStringLiteral("Data de Emissão:"), datas);
    f->addRow(QStringLiteral("Operador Cadastro:"),
              cmb18_operador = ListaDe("cmb18_operador", dm_consulta_reports->q_operador, dm_consulta_reports->ds_operador,
                                     "idusuario", "nmoperador"));
    f->addRow(QStringLiteral("Status:"), cmb18_status = ListaDe("cmb18_status", dm_consulta_reports->q_statusmovimento,
                                                             dm_consulta_reports->ds_statusmovimento, "idstatusmovimento",
                                                             "descricao"));
    f->addRow(QStringLiteral("Fornecedor/Cliente:"),
              cmb18_fornecedor = ListaDe("cmb18_fornecedor", dm_consulta_reports->q_lista_pessoa,
                                       dm_consulta_reports->ds_lista_pessoa, "idpessoa", "nomefantasia"));
    for (TDBLookupComboBox *c : {cmb18_operador, cmb18_status, cmb18_fornecedor})
        c->SetDisplayEmpty(QStringLiteral("<Todos>"));
}
