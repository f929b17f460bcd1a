/*
 * Searches products by typed text and shows the hits with picture, stock and observation.
 * PESQUISAR fills the shared query dm_pdv->q_pesq_produto; each row move or open/close of it leads
 * to produtoMudou, which reloads the two stock queries for the current product. The dialog ends
 * with 1 when a row is chosen and 2 when cancelled, leaving the shared query on the chosen row.
 * dm_global and dm_pdv must exist before the dialog is created, because the constructor binds to
 * their connection and data sources.
 */
#include "pdv/dialogs/frmdlgpesquisaproduto.h"

#include "core/dm_global.h"
#include "pdv/dm_pdv.h"
#include "platform/datasource.h"
#include "platform/dbgrid.h"
#include "platform/dbimage.h"
#include "platform/dbmemo.h"
#include "platform/dbtext.h"
#include "platform/eventguard.h"
#include "platform/messageservice.h"
#include "platform/query.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

Tfrmdlgpesquisaproduto *frmdlgpesquisaproduto = nullptr;

namespace {

// Creates a text bound to one field of `ds`, parented to `pai` and ready for a form row. Name and
// field are converted as Latin-1, so pass plain ASCII literals.
TDBText *Texto(QWidget *pai, const char *nome, TDataSource *ds, const char *campo)
{
    auto *t = new TDBText(pai);
    t->setObjectName(QString::fromLatin1(nome));
    t->SetDataSource(ds);
    t->SetDataField(QString::fromLatin1(campo));
    return t;
}

} // namespace

Tfrmdlgpesquisaproduto::Tfrmdlgpesquisaproduto(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmdlgpesquisaproduto"));
    setWindowTitle(QStringLiteral("Busca Produto"));
    resize(1000, 600);

    q_estoque = new TQuery(this);
    q_estoque->setObjectName(QStringLiteral("q_estoque"));
    q_estoque->SetConnection(dm_global->ZConnection1);
    // Stock of the product in the one deposit given by :iddeposito, which produtoMudou sets to
    // dm_global->PIDDEPOSITO.
    q_estoque->SetSQL(QStringLiteral("SELECT pd.*, d.* FROM produto_deposito pd JOIN deposito d ON d.iddeposito = pd.iddeposito "
                                     "WHERE pd.iddeposito = :iddeposito AND pd.idproduto = :idproduto"));
    q_estoque->SetReadOnly(true);
    q_estoque1 = new TQuery(this);
    q_estoque1->setObjectName(QStringLiteral("q_estoque1"));
    q_estoque1->SetConnection(dm_global->ZConnection1);
    // The same product in every deposit except :iddeposito, lowest balance first. The LEFT JOIN
    // keeps deposits that have no matching company; their nmempresa is null.
    q_estoque1->SetSQL(QStringLiteral("SELECT pd.*, d.*, e.nomefantasia AS nmempresa FROM produto_deposito pd "
                                      "JOIN deposito d ON d.iddeposito = pd.iddeposito "
                                      "LEFT JOIN empresa e ON e.idempresa = d.idempresa "
                                      "WHERE pd.iddeposito <> :iddeposito AND pd.idproduto = :idproduto "
                                      "ORDER BY pd.saldoestoque"));
    q_estoque1->SetReadOnly(true);
    ds_estoque = new TDataSource(this);
    ds_estoque->SetDataSet(q_estoque);
    ds_estoque1 = new TDataSource(this);
    ds_estoque1->SetDataSet(q_estoque1);

    auto *v = new QVBoxLayout(this);
    auto *busca = new QHBoxLayout;
    busca->addWidget(new QLabel(QStringLiteral("Pesquisar descrição ou código:"), this));
    edtpesquisa = new QLineEdit(this);
    edtpesquisa->setObjectName(QStringLiteral("edtpesquisa"));
    edtpesquisa->installEventFilter(this);
    // textEdited fires for the user's typing and not for setText, so the handler doesn't call
    // itself. setText sends the cursor to the end, hence the saved position: typing b between A
    // and C gives AbC with the cursor at 2, and it is put back at 2 in ABC.
    connect(edtpesquisa, &QLineEdit::textEdited, this, [this](const QString &t) {
        const int pos = edtpesquisa->cursorPosition();
        edtpesquisa->setText(t.toUpper());
        edtpesquisa->setCursorPosition(pos);
    });
    btmesa_clientedel = new QToolButton(this);
    btmesa_clientedel->setObjectName(QStringLiteral("btmesa_clientedel"));
    btmesa_clientedel->setText(QStringLiteral("x"));
    connect(btmesa_clientedel, &QToolButton::clicked, this, [this] {
        // Only the text is cleared; the rows of the last search stay in the grid until the next
        // one.
        edtpesquisa->clear();
        edtpesquisa->setFocus();
    });
    busca->addWidget(edtpesquisa, 1);
    busca->addWidget(btmesa_clientedel);
    v->addLayout(busca);

    auto *meio = new QHBoxLayout;
    dbgrid_principal = new TDBGrid(this);
    dbgrid_principal->setObjectName(QStringLiteral("dbgrid_principal"));
    dbgrid_principal->SetReadOnly(true);
    dbgrid_principal->SetDataSource(dm_pdv->ds_pesq_produto);
    dbgrid_principal->SetColumns({Coluna("idproduto", "Cód. Sistema"), Coluna("codbarraspdv", "Código Barras"),
                                  Coluna("descricao", "Nome"), Coluna("descricao_curta", "Nome Reduzido"),
                                  Coluna("dccatalogo", "Catálogo"), Coluna("preco_venda", "Preço", "#,##0.00"),
                                  Coluna("preco_venda_atacado", "Preço Atacado", "#,##0.00"),
                                  Coluna("qtd_min_atacado", "Mín. Atacado", "#,###0.000"), Coluna("sigla_unidade", "Unid."),
                                  Coluna("dctipoprod", "Tipo"), Coluna("dcgrupo", "Grupo"), Coluna("dcsubgrupo", "SubGrupo"),
                                  Coluna("dcmarca", "Marca"), Coluna("dcfabricante", "Fabricante"),
                                  Coluna("codreferencia", "Cód.Referencia"), Coluna("validade_dias", "Dias Validade"),
                                  Coluna("dtcadastro", "Dt.Cadastro")});
    dbgrid_principal->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The filter sees Enter before the grid does, which lets eventFilter turn it into a choice.
    dbgrid_principal->installEventFilter(this);
    dbgrid_principal->setContextMenuPolicy(Qt::CustomContextMenu);
    auto *menu = new QMenu(this);
    QAction *historico = menu->addAction(QStringLiteral("Histórico de Movimentação"));
    connect(historico, &QAction::triggered, this, TEventGuard::Wrap([this] {
                if (temLinhas())
                    ShowMessage(QStringLiteral("Esta janela ainda não está disponível nesta versão do sistema (Histórico de Movimentação)."));
            }));
    // For a scroll area the signal's position is relative to the viewport, so the viewport has to
    // do the mapping to screen coordinates.
    connect(dbgrid_principal, &QWidget::customContextMenuRequested, this,
            [this, menu](const QPoint &p) { menu->popup(dbgrid_principal->viewport()->mapToGlobal(p)); });
    connect(dbgrid_principal, &QAbstractItemView::doubleClicked, this, [this] { escolher(); });
    meio->addWidget(dbgrid_principal, 3);
    DBImage1 = new TDBImage(this);
    DBImage1->setObjectName(QStringLiteral("DBImage1"));
    DBImage1->SetDataSource(dm_pdv->ds_pesq_produto);
    DBImage1->SetDataField(QStringLiteral("imagem"));
    DBImage1->setMinimumWidth(180);
    meio->addWidget(DBImage1, 1);
    v->addLayout(meio, 1);

    pg_detalhe = new QTabWidget(this);
    pg_detalhe->setObjectName(QStringLiteral("pg_detalhe"));
    auto *estoque = new QWidget(pg_detalhe);
    auto *fe = new QFormLayout(estoque);
    lbSaldo = Texto(estoque, "lbSaldo", ds_estoque, "saldoestoque");
    lbLocal = Texto(estoque, "lbLocal", ds_estoque, "local_deposito");
    lbDeposito = Texto(estoque, "lbDeposito", ds_estoque, "descricao");
    lbIdDeposito = Texto(estoque, "lbIdDeposito", ds_estoque, "iddeposito");
    fe->addRow(QStringLiteral("Saldo:"), lbSaldo);
    fe->addRow(QStringLiteral("Detalhe do local:"), lbLocal);
    fe->addRow(QStringLiteral("Depósito/Estoque:"), lbDeposito);
    fe->addRow(QStringLiteral("Id Depósito:"), lbIdDeposito);
    pg_detalhe->addTab(estoque, QStringLiteral("Estoque"));
    dbgrid_estoques = new TDBGrid(pg_detalhe);
    dbgrid_estoques->setObjectName(QStringLiteral("dbgrid_estoques"));
    dbgrid_estoques->SetReadOnly(true);
    dbgrid_estoques->SetDataSource(ds_estoque1);
    dbgrid_estoques->SetColumns({Coluna("saldoestoque", "Saldo", "#,###0.000"), Coluna("descricao", "Depósito/Estoque"),
                                 Coluna("nmempresa", "Empresa"), Coluna("local_deposito", "Detalhe do local"),
                                 Coluna("respcontato", "Contato"), Coluna("telefone1", "Telefone 1"),
                                 Coluna("telefone2", "Telefone 2"), Coluna("email", "E-mail"), Coluna("cidade", "Cidade"),
                                 Coluna("uf", "UF"), Coluna("cep", "Cep"), Coluna("logradouro", "Endereço"),
                                 Coluna("numero", "Nro"), Coluna("bairro", "Bairro"), Coluna("complemento", "Complemento"),
                                 Coluna("iddeposito", "Id Depósito")});
    pg_detalhe->addTab(dbgrid_estoques, QStringLiteral("Outros estoques"));
    dbmemo_observacao = new TDBMemo(pg_detalhe);
    dbmemo_observacao->setObjectName(QStringLiteral("dbmemo_observacao"));
    dbmemo_observacao->SetDataSource(dm_pdv->ds_pesq_produto);
    dbmemo_observacao->SetDataField(QStringLiteral("observacao"));
    dbmemo_observacao->setReadOnly(true);
    pg_detalhe->addTab(dbmemo_observacao, QStringLiteral("Observação"));
    // Caps the tabs so that extra window height goes to the grid and the picture.
    pg_detalhe->setMaximumHeight(170);
    v->addWidget(pg_detalhe);

    auto *botoes = new QHBoxLayout;
    btSelecionar = new QPushButton(QStringLiteral("Adicionar"), this);
    btSelecionar->setObjectName(QStringLiteral("btSelecionar"));
    btFechar = new QPushButton(QStringLiteral("Cancelar"), this);
    btFechar->setObjectName(QStringLiteral("btFechar"));
    // Enter must not press a button here: without autoDefault the key goes on to keyPressEvent,
    // which drops it.
    for (QPushButton *b : {btSelecionar, btFechar})
        b->setAutoDefault(false);
    botoes->addStretch();
    botoes->addWidget(btSelecionar);
    botoes->addWidget(btFechar);
    v->addLayout(botoes);
    connect(btSelecionar, &QPushButton::clicked, this, [this] { escolher(); });
    connect(btFechar, &QPushButton::clicked, this, [this] { done(2); });

    // The data source belongs to dm_pdv and not to this dialog. Passing `this` as context ends the
    // connection when the dialog is destroyed, so the lambda can't run on a dead object.
    connect(dm_pdv->ds_pesq_produto, &TDataSource::scrolled, this, [this] { TEventGuard::Run([this] { produtoMudou(); }); });
    connect(dm_pdv->ds_pesq_produto, &TDataSource::activeChanged, this, [this] { TEventGuard::Run([this] { produtoMudou(); }); });

    btSelecionar->setEnabled(false);
    // Drops rows left by an earlier search. Until PESQUISAR finds something temLinhas() is false,
    // so nothing can be chosen and showEvent puts the focus on the search field.
    dm_pdv->q_pesq_produto->Close();
    pg_detalhe->setCurrentIndex(0);
    // The first dialog alive keeps the global pointer; one opened while it exists doesn't replace
    // it.
    if (!frmdlgpesquisaproduto)
        frmdlgpesquisaproduto = this;
}

Tfrmdlgpesquisaproduto::~Tfrmdlgpesquisaproduto()
{
    if (frmdlgpesquisaproduto == this)
        frmdlgpesquisaproduto = nullptr;
}

// Tells whether there is a current product to read. It guards the choice, the stock reload and the
// focus moves, and asks IsEmpty only of an open query.
bool Tfrmdlgpesquisaproduto::temLinhas() const
{
    return dm_pdv->q_pesq_produto->Active() && !dm_pdv->q_pesq_produto->IsEmpty();
}

void Tfrmdlgpesquisaproduto::PESQUISAR(bool focar)
{
    dm_pdv->PESQUISAPRODUTO(edtpesquisa->text(), 2);
    // Called directly so that the button and the stock match the new result whatever signals the
    // search sent.
    produtoMudou();
    if (temLinhas() && focar)
        dbgrid_principal->setFocus();
}

// Brings the button and both stock queries in line with the current product. It runs from the data
// source signals and again at the end of PESQUISAR.
void Tfrmdlgpesquisaproduto::produtoMudou()
{
    btSelecionar->setEnabled(temLinhas());
    // Both queries close before the row check, so an empty search leaves no stock of the previous
    // product on screen.
    q_estoque->Close();
    q_estoque1->Close();
    if (!temLinhas())
        return;
    // Kept as a QVariant, so the key reaches the stock queries without a conversion to a fixed
    // type.
    const QVariant produto = dm_pdv->q_pesq_produto->FieldByName(QStringLiteral("idproduto")).Value();
    // Both queries take the same two values; only the comparison in their SQL differs. With
    // PIDDEPOSITO 3 and product 10, q_estoque reads product 10 in deposit 3 and q_estoque1 reads
    // it in all the others.
    for (TQuery *q : {q_estoque, q_estoque1}) {
        q->ParamByName(QStringLiteral("iddeposito")).SetAsInteger(dm_global->PIDDEPOSITO);
        q->ParamByName(QStringLiteral("idproduto")).SetValue(produto);
        q->Open();
        // lbSaldo is given no format of its own, unlike the grid column, so the field has to carry
        // it.
        q->FieldByName(QStringLiteral("saldoestoque")).SetDisplayFormat(QStringLiteral("#,###0.000"));
    }
}

// The one way to accept, shared by the button, a double click and Enter on the grid. The result 1
// equals QDialog::Accepted. Cancelling gives 2, so a caller must compare with 1 and not just test
// for nonzero.
void Tfrmdlgpesquisaproduto::escolher()
{
    if (temLinhas())
        done(1);
}

void Tfrmdlgpesquisaproduto::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A search run before the dialog appears may already have rows; the user then starts in the
    // grid instead of the search field.
    if (temLinhas())
        dbgrid_principal->setFocus();
    else
        edtpesquisa->setFocus();
}

void Tfrmdlgpesquisaproduto::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        // QDialog's own Escape handling would end with 0; this keeps the result equal to that of
        // the Cancel button.
        done(2);
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return; // Enter belongs to the search field and the grid
    QDialog::keyPressEvent(event);
}

// Handles keys of the search field and the grid before the widgets see them. Returning true
// consumes the key; the rest goes to QDialog.
bool Tfrmdlgpesquisaproduto::eventFilter(QObject *watched, QEvent *event)
{
    // Queued because a mouse click gives the focus first and places the cursor afterwards, which
    // would undo an immediate selection. The event itself still goes on below.
    if (event->type() == QEvent::FocusIn && watched == edtpesquisa)
        QMetaObject::invokeMethod(edtpesquisa, &QLineEdit::selectAll, Qt::QueuedConnection);
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    // The cast is valid only because other event types returned above.
    const int key = static_cast<QKeyEvent *>(event)->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (watched == edtpesquisa && enter) {
        TEventGuard::Run([this] { PESQUISAR(true); });
        return true;
    }
    // Down leaves the search field only when there are rows to move to; otherwise the line edit
    // gets the key.
    if (watched == edtpesquisa && key == Qt::Key_Down && temLinhas()) {
        dbgrid_principal->setFocus();
        return true;
    }
    if (watched == dbgrid_principal && enter) {
        escolher();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
