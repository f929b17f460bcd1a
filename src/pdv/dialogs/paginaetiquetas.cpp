/*
 * Chooses which product labels to print and hands the choice to a report. The catalogue combo and
 * the sale-only box narrow the product list through cmb31_catalogoChange, and Imprimir reads the
 * same widgets again to fill the parameters of q_produto_etiquetas before Emitir gets it. Both
 * queries live in shared data modules, so their parameters are written anew on each use.
 */
#include "pdv/dialogs/paginaetiquetas.h"

#include "core/dm_consulta_reports.h"
#include "core/dm_reports.h"
#include "platform/dblookupcombobox.h"
#include "platform/field.h"
#include "platform/param.h"
#include "platform/query.h"

#include <QCheckBox>
#include <QFormLayout>

TPaginaEtiquetas::TPaginaEtiquetas(Tfrmdlgpdv_geral *dialogo)
    : TPaginaRelatorio(dialogo)
{
    auto *f = new QFormLayout(this);
    chk31_vendas = new QCheckBox(QStringLiteral("Exbir somente produtos habilitado para venda."), this);
    chk31_vendas->setObjectName(QStringLiteral("chk31_vendas"));
    // Must be set before the product query takes its parameter from this box below, so the first
    // list already has the filter on.
    chk31_vendas->setChecked(true);
    f->addRow(QStringLiteral("Catálogo de Vendas:"),
              cmb31_catalogo = Escolha("cmb31_catalogo", dm_consulta_reports->q_pdv_catalogo2, dm_consulta_reports->ds_pdv_catalogo2,
                                       "idpdv_catalogo", "descricao"));
    TQuery *produtos = dm_consulta_reports->q_lista_produto_catalogo;
    // No catalogue is chosen yet, so a value left from an earlier use must not filter the first
    // list.
    produtos->ParamByName(QStringLiteral("idpdv_catalogo")).Clear();
    Parametro(produtos, "opcaovenda", chk31_vendas);
    f->addRow(QStringLiteral("Produto:"), cmb31_produto = Escolha("cmb31_produto", produtos, dm_consulta_reports->ds_lista_produto_catalogo,
                                                                  "idproduto", "descricao"));
    f->addRow(chk31_vendas);
    chk31_exibepreco = new QCheckBox(QStringLiteral("Exbir o preço na etiqueta."), this);
    chk31_exibepreco->setObjectName(QStringLiteral("chk31_exibepreco"));
    f->addRow(chk31_exibepreco);
    connect(cmb31_catalogo, &TDBLookupComboBox::KeyValueChanged, this, [this] { cmb31_catalogoChange(); });
    connect(chk31_vendas, &QCheckBox::clicked, this, [this] { cmb31_catalogoChange(); });
}

void TPaginaEtiquetas::cmb31_catalogoChange()
{
    TQuery *produtos = dm_consulta_reports->q_lista_produto_catalogo;
    // Closed before the parameters change, so that Open runs with the new values; the combo can be
    // refreshed only after that.
    produtos->Close();
    Parametro(produtos, "idpdv_catalogo", cmb31_catalogo);
    Parametro(produtos, "opcaovenda", chk31_vendas);
    produtos->Open();
    cmb31_produto->RefreshList();
    // A product the new list lacks would show empty yet still be printed alone.
    const QVariant escolhido = cmb31_produto->KeyValue();
    // A product that is still in the new list is found by Locate, and the choice then stays as it
    // was.
    if (!escolhido.isNull() && !produtos->Locate(QStringLiteral("idproduto"), escolhido))
        cmb31_produto->SetKeyValue(QVariant());
}

void TPaginaEtiquetas::Imprimir()
{
    TQuery *q = dm_reports->q_produto_etiquetas;
    q->Close();
    Parametro(q, "idpdv_catalogo", cmb31_catalogo);
    Parametro(q, "idproduto", cmb31_produto);
    Parametro(q, "opcaovenda", chk31_vendas);
    Parametro(q, "exibepreco", chk31_exibepreco);
    // Neither the group nor the kind of code is chosen on this page: every group, the product's code.
    q->ParamByName(QStringLiteral("idest_grupo_produto")).Clear();
    q->ParamByName(QStringLiteral("opcao")).Clear();
    Emitir(q, QStringLiteral("Nenhum registro localizado!"), QString(), QString());
}
