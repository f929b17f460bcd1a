/*
 * Searches for orders and shows them on one tab, with the items of the current order on the other.
 * A search fills q_movimento, and moving through its rows reloads q_movimento_produto for the row
 * reached. The page keeps no result of its own: both queries belong to dm_consulta_reports, and
 * the chosen order is simply the current row there. Other code that reopens or moves those queries
 * therefore changes what this page shows.
 */
#include "pdv/dialogs/paginaselpedido.h"

#include "core/dm_consulta_reports.h"
#include "core/funcoes.h"
#include "platform/datasource.h"
#include "platform/dbgrid.h"
#include "platform/eventguard.h"
#include "platform/query.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

TPaginaSelPedido::TPaginaSelPedido(Tfrmdlgpdv_geral *dialogo)
    : TPaginaPdvGeral(dialogo)
{
    auto *v = new QVBoxLayout(this);
    v->addWidget(new QLabel(QStringLiteral("LOCALIZE O PEDIDO APROVADO"), this));
    auto *busca = new QHBoxLayout;
    busca->addWidget(new QLabel(QStringLiteral("Pesquisar por nº doc, histórico ou fornecedor: "), this));
    busca->addWidget(edtPesquisa = Texto("edtPesquisa"), 1);
    btPesquisar = new QPushButton(QStringLiteral("Pesquisar"), this);
    btPesquisar->setObjectName(QStringLiteral("btPesquisar"));
    // Enter in the search field already starts a search through returnPressed. An auto-default
    // button could be clicked by the dialog for the same key press and repeat it.
    btPesquisar->setAutoDefault(false);
    busca->addWidget(btPesquisar);
    v->addLayout(busca);
    ds_movimento_div = dm_consulta_reports->ds_movimento;
    ds_movimento_div_item = dm_consulta_reports->ds_movimento_produto;
    pg23 = new QTabWidget(this);
    pg23->setObjectName(QStringLiteral("pg23"));
    grid23_pedido = new TDBGrid(pg23);
    grid23_pedido->setObjectName(QStringLiteral("grid23_pedido"));
    grid23_pedido->SetReadOnly(true);
    grid23_pedido->SetDataSource(ds_movimento_div);
    grid23_pedido->SetColumns({Coluna("idmovimento", "Nº"), Coluna("dtemissao", "Emissão"), Coluna("nmfornecedor", "Fornecedor"),
                               Coluna("total", "Total", "#,##0.00"), Coluna("historico", "Histórico")});
    pg23->addTab(grid23_pedido, QStringLiteral("Pedido"));
    grid23_itens = new TDBGrid(pg23);
    grid23_itens->setObjectName(QStringLiteral("grid23_itens"));
    grid23_itens->SetReadOnly(true);
    grid23_itens->SetDataSource(ds_movimento_div_item);
    grid23_itens->SetColumns({Coluna("item", "Ítem"), Coluna("descricao", "Produto"), Coluna("sigla_unidade", "Und."),
                              Coluna("qtde", "Qtd.", "#,###0.000"), Coluna("preco", "Preço", "#,##0.00"),
                              Coluna("total", "Total", "#,##0.00")});
    pg23->addTab(grid23_itens, QStringLiteral("Itens"));
    v->addWidget(pg23, 1);
    connect(btPesquisar, &QPushButton::clicked, this, TEventGuard::Wrap([this] { btPesquisarClick(); }));
    connect(edtPesquisa, &QLineEdit::returnPressed, this, TEventGuard::Wrap([this] { btPesquisarClick(); }));
    // The data source is shared through dm_consulta_reports, so the page is given as the
    // connection's context and Qt drops the connection when the page is destroyed.
    connect(ds_movimento_div, &TDataSource::scrolled, this, TEventGuard::Wrap([this] { ds_movimento_divDataChange(); }));
}

void TPaginaSelPedido::btPesquisarClick()
{
    TQuery *pedidos = dm_consulta_reports->q_movimento;
    pedidos->Close();
    // Clears parameter values left by an earlier use of this shared query. It must come before the
    // two assignments below, or it would wipe them.
    LIMPARPARAMETROSQUERY(pedidos);
    pedidos->ParamByName(QStringLiteral("iddocumento")).SetAsInteger(6);
    pedidos->ParamByName(QStringLiteral("pesquisa")).SetAsString(edtPesquisa->text().trimmed());
    pedidos->Open();
    // Loads the items of the first order found without depending on the data source to emit
    // scrolled when the query opens. If it does, the items are merely read twice.
    ds_movimento_divDataChange();
}

void TPaginaSelPedido::ds_movimento_divDataChange()
{
    TQuery *pedidos = dm_consulta_reports->q_movimento;
    TQuery *itens = dm_consulta_reports->q_movimento_produto;
    if (!pedidos->Active() || pedidos->IsEmpty())
        return;
    // The items query is closed and reopened with the new key, since a changed parameter does not
    // alter rows already loaded. Moving from order 120 to 121 drops the items of 120 and reads
    // those of 121.
    itens->Close();
    itens->ParamByName(QStringLiteral("idmovimento")).SetValue(pedidos->FieldByName(QStringLiteral("idmovimento")).Value());
    itens->Open();
}
