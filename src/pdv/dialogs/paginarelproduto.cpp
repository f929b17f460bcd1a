/*
 * Prints the product list, either whole or by sales catalogue or stock group. The radio buttons
 * choose the mode, and clicking one empties the combos of the other modes. Imprimir sends both
 * combo keys, the mode as a number and the checkbox to the query, and leaves opening it, the
 * message for no rows and the printing to Emitir.
 */
#include "pdv/dialogs/paginarelproduto.h"

#include "core/dm_consulta_reports.h"
#include "core/dm_reports.h"
#include "platform/dblookupcombobox.h"
#include "platform/param.h"
#include "platform/query.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

TPaginaRelProduto::TPaginaRelProduto(Tfrmdlgpdv_geral *dialogo)
    : TPaginaRelatorio(dialogo)
{
    auto *v = new QVBoxLayout(this);
    auto *grupo = new QGroupBox(QStringLiteral("Ordenar/Agrupar por:"), this);
    auto *g = new QGridLayout(grupo);
    // The buttons get the group box as their common parent, which is what makes Qt treat them as
    // mutually exclusive.
    const auto radio = [grupo](const char *nome, const QString &texto) {
        auto *r = new QRadioButton(texto, grupo);
        r->setObjectName(QString::fromLatin1(nome));
        return r;
    };
    g->addWidget(rd30_0 = radio("rd30_0", QStringLiteral("Não Agrupar")), 0, 0);
    g->addWidget(rd30_1 = radio("rd30_1", QStringLiteral("Catálogo de Vendas:")), 1, 0);
    g->addWidget(cmbcatalogo = Escolha("cmbcatalogo", dm_consulta_reports->q_pdv_catalogo2, dm_consulta_reports->ds_pdv_catalogo2,
                                       "idpdv_catalogo", "descricao"),
                 1, 1);
    g->addWidget(rd30_2 = radio("rd30_2", QStringLiteral("Grupo de Estoque:")), 2, 0);
    g->addWidget(cmb_grupo = Escolha("cmb_grupo", dm_consulta_reports->q_est_grupo_produto2,
                                     dm_consulta_reports->ds_est_grupo_produto2, "idest_grupo_produto", "descricao"),
                 2, 1);
    g->setColumnStretch(1, 1);
    v->addWidget(grupo);
    chkvendas = new QCheckBox(QStringLiteral("Exbir somente produtos habilitado para venda."), this);
    chkvendas->setObjectName(QStringLiteral("chkvendas"));
    chkvendas->setChecked(true);
    v->addWidget(chkvendas);
    v->addStretch();
    // QRadioButton emits clicked for a user's click but not for setChecked, so this initial choice
    // runs none of the handlers below.
    rd30_0->setChecked(true);
    connect(rd30_0, &QRadioButton::clicked, this, [this] { rd30_0Click(); });
    connect(rd30_1, &QRadioButton::clicked, this, [this] { rd30_1Click(); });
    connect(rd30_2, &QRadioButton::clicked, this, [this] { rd30_2Click(); });
}

void TPaginaRelProduto::rd30_0Click()
{
    // An invalid QVariant takes the choice away, and Parametro then sends null for that combo.
    cmbcatalogo->SetKeyValue(QVariant());
    cmb_grupo->SetKeyValue(QVariant());
}

void TPaginaRelProduto::rd30_1Click() { cmb_grupo->SetKeyValue(QVariant()); }

void TPaginaRelProduto::rd30_2Click() { cmbcatalogo->SetKeyValue(QVariant()); }

void TPaginaRelProduto::Imprimir()
{
    TQuery *q = dm_reports->q_lista_produtos;
    q->Close();
    Parametro(q, "idpdv_catalogo", cmbcatalogo);
    Parametro(q, "idest_grupo_produto", cmb_grupo);
    // The mode defaults to 0, so rd30_0 needs no branch. After a click on rd30_2 and the choice of
    // group 7, the query gets campo 2, idest_grupo_produto 7 and a null idpdv_catalogo.
    int campo = 0;
    QString subtitulo = QStringLiteral("Listagem Geral");
    if (rd30_1->isChecked()) {
        campo = 1;
        subtitulo = QStringLiteral("Ordenado por Catálogo de Venda");
    } else if (rd30_2->isChecked()) {
        campo = 2;
        subtitulo = QStringLiteral("Ordenado por Grupo de Estoque");
    }
    q->ParamByName(QStringLiteral("campo")).SetAsInteger(campo);
    Parametro(q, "opcaovenda", chkvendas);
    // The period is passed empty because this list has no date range.
    Emitir(q, QStringLiteral("Nenhum registro localizado!"), QString(), subtitulo);
}
