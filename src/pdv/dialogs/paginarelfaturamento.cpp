/*
 * Collects the filters of four sales reports and prints the one the dialog was opened for. The
 * constructor builds the fields, and Imprimir reads them, picks a query of dm_reports by the
 * dialog's PRELATORIO, sets its parameters and hands it to Emitir of the base class. The client
 * filter is the key read through Cliente(), not the text shown in the client field.
 */
#include "pdv/dialogs/paginarelfaturamento.h"

#include "core/dm_consulta_reports.h"
#include "core/dm_reports.h"
#include "pdv/dialogs/frmdlgpdv_geral.h"
#include "platform/dblookupcombobox.h"
#include "platform/eventguard.h"
#include "platform/param.h"
#include "platform/query.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kTodos = QStringLiteral("<Todos>");

} // namespace

TPaginaRelFaturamento::TPaginaRelFaturamento(Tfrmdlgpdv_geral *dialogo)
    : TPaginaRelatorio(dialogo)
{
    auto *v = new QVBoxLayout(this);
    auto *periodo = new QGroupBox(QStringLiteral("Período do faturamento:"), this);
    auto *datas = new QHBoxLayout(periodo);
    datas->addWidget(edt29_dtinicio = DataDeHoje("edt29_dtinicio"));
    datas->addWidget(new QLabel(QStringLiteral("a"), periodo));
    datas->addWidget(edt29_dtfim = DataDeHoje("edt29_dtfim"));
    datas->addStretch();
    v->addWidget(periodo);

    auto *f = new QFormLayout;
    f->addRow(QStringLiteral("Setor de Vendas:"),
              cmb29_setor = Escolha("cmb29_setor", dm_consulta_reports->q_pdv_setor_ativo, dm_consulta_reports->ds_pdv_setor_ativo,
                                    "idpdv_setor", "descricao"));
    cmborigemvenda = new QComboBox(this);
    cmborigemvenda->setObjectName(QStringLiteral("cmborigemvenda"));
    cmborigemvenda->addItems({QStringLiteral("Tudo"), QStringLiteral("Vendas Diretas"), QStringLiteral("Mesa"),
                              QStringLiteral("Pré-Vendas (Pedidos)"), QStringLiteral("Delivery"), QStringLiteral("TAg/Comanda")});
    f->addRow(QStringLiteral("Origem da operação:"), cmborigemvenda);
    v->addLayout(f);

    auto *cliente = new QGroupBox(QStringLiteral("Cliente:"), this);
    auto *c = new QHBoxLayout(cliente);
    c->addWidget(edt29_cliente = SomenteLeitura("edt29_cliente"), 1);
    c->addWidget(bt29_cliente = Botao(cliente, "bt29_cliente", QStringLiteral("...")));
    c->addWidget(bt4_cliente2 = Botao(cliente, "bt4_cliente2", QStringLiteral("x")));
    v->addWidget(cliente);
    v->addStretch();
    // Starts the page with no client chosen. It has to come after edt29_cliente is created,
    // because the handler writes to that field.
    bt4_cliente2Click();
    connect(bt29_cliente, &QToolButton::clicked, this, TEventGuard::Wrap([this] { bt29_clienteClick(); }));
    connect(bt4_cliente2, &QToolButton::clicked, this, [this] { bt4_cliente2Click(); });
}

void TPaginaRelFaturamento::bt29_clienteClick() { EscolherCliente(edt29_cliente); }

void TPaginaRelFaturamento::bt4_cliente2Click()
{
    LimparCliente(edt29_cliente);
    edt29_cliente->setText(kTodos);
}

void TPaginaRelFaturamento::Imprimir()
{
    TQuery *q = nullptr;
    // The code below sets dtinicio, dtfim, idpdv_setor, idpessoa and origempedido on whichever
    // query is picked, so a query added here must have all five parameters. Any other report
    // number returns with nothing printed.
    switch (Dialogo()->PRELATORIO) {
    case 1: q = dm_reports->q_faturamento; break;
    case 2: q = dm_reports->q_produtos_vendidos; break;
    case 3: q = dm_reports->q_clientes_venda; break;
    case 12: q = dm_reports->q_atendente_venda; break;
    default: return;
    }
    // The query is shared through dm_reports and may still hold rows of an earlier print. It is
    // closed first so that the new parameters count when Emitir opens it.
    q->Close();
    q->ParamByName(QStringLiteral("dtinicio")).SetAsDate(edt29_dtinicio->date());
    q->ParamByName(QStringLiteral("dtfim")).SetAsDate(edt29_dtfim->date());
    Parametro(q, "idpdv_setor", cmb29_setor);
    TParam &pessoa = q->ParamByName(QStringLiteral("idpessoa"));
    // A key of 0 means no client, and the parameter is then cleared to null instead of filtering
    // on person 0.
    if (const int idpessoa = Cliente(edt29_cliente); idpessoa > 0)
        pessoa.SetAsInteger(idpessoa);
    else
        pessoa.Clear();
    // The list's position is the sale origin plus one; "Tudo" takes every origin.
    TParam &origem = q->ParamByName(QStringLiteral("origempedido"));
    // "Vendas Diretas" at index 1 is sent as 0 and "Delivery" at index 4 as 3, so reordering the
    // items in the constructor would change what is filtered.
    if (cmborigemvenda->currentIndex() > 0)
        origem.SetAsInteger(cmborigemvenda->currentIndex() - 1);
    else
        origem.Clear();

    QString subtitulo;
    // The subtitle names one filter, the client before the sector. With both chosen the query
    // still receives both keys.
    if (Cliente(edt29_cliente) > 0)
        subtitulo = QStringLiteral("Cliente: ") + edt29_cliente->text();
    else if (!cmb29_setor->KeyValue().isNull())
        subtitulo = QStringLiteral("Setor: ") + cmb29_setor->DisplayText();
    const QString formato = QStringLiteral("dd/MM/yyyy");
    Emitir(q, QStringLiteral("Nenhum movimento localizado!"),
           edt29_dtinicio->date().toString(formato) + QStringLiteral(" a ") + edt29_dtfim->date().toString(formato), subtitulo);
}
