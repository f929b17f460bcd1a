// The stock count's own screen: its header fields, and its items typed in the grid, with the
// location edit and the counting-unit combo laid over the focused cell of their columns.
#include "movimentos/frmmovimentodocumento.h"

#include "core/dm_consulta_reports.h"
#include "core/dm_reports.h"
#include "movimentos/controlesjanela.h"
#include "movimentos/dm_movimentacao_base.h"
#include "movimentos/removeritem.h"
#include "platform/datasource.h"
#include "platform/dbedit.h"
#include "platform/dbdateedit.h"
#include "platform/dbgrid.h"
#include "platform/dbgridmodel.h"
#include "platform/dblookupcombobox.h"
#include "platform/eventguard.h"
#include "platform/query.h"

#include <QAction>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QVBoxLayout>
#include <functional>
#include <tuple>

namespace {

using controlesjanela::Botao;
using controlesjanela::Campo;

// The count typed in its cell: Tab and Enter hand the typing over and go one column on,
// Shift+Tab one column back, as the grid itself does.
class TDelegateContagem : public QStyledItemDelegate {
public:
    // The grid passed as parent owns the delegate, because setItemDelegate takes no ownership. The
    // callback gets the step that Passo returned, 1 or -1.
    TDelegateContagem(QObject *pai, std::function<void(int)> mover) : QStyledItemDelegate(pai), m_mover(std::move(mover)) {}

    // The focused cell stands out of its black row, so the user sees where typing goes.
    void paint(QPainter *pintor, const QStyleOptionViewItem &opcao, const QModelIndex &indice) const override
    {
        // The option arrives const, so the lighter highlight goes on a copy; cells without the
        // focus are painted with the palette they came with.
        QStyleOptionViewItem o(opcao);
        if (o.state & QStyle::State_HasFocus)
            o.palette.setColor(QPalette::Highlight, QColor(96, 96, 96));
        QStyledItemDelegate::paint(pintor, o, indice);
    }

protected:
    // The view installs its delegate as event filter on an open cell editor, so keys typed there
    // come here and not to the window's filter on the grid. Events other than a moving key go on
    // to the base class, which handles Escape and the commit on losing focus.
    bool eventFilter(QObject *objeto, QEvent *evento) override
    {
        auto *editor = qobject_cast<QWidget *>(objeto);
        if (!editor || evento->type() != QEvent::KeyPress)
            return QStyledItemDelegate::eventFilter(objeto, evento);
        const int passo = Passo(static_cast<QKeyEvent *>(evento));
        if (passo == 0)
            return QStyledItemDelegate::eventFilter(objeto, evento);
        // The order matters: commitData makes the view write the typed count to the model,
        // closeEditor then discards the editor, and the move comes last, when nothing is left to
        // lose. NoHint keeps the view from choosing a next cell of its own, which would add to the
        // step made by m_mover.
        emit commitData(editor);
        emit closeEditor(editor, QAbstractItemDelegate::NoHint);
        m_mover(passo);
        return true;
    }

public:
    // 1 for Tab and Enter, -1 for Shift+Tab, 0 for any other key.
    static int Passo(const QKeyEvent *tecla)
    {
        const int k = tecla->key();
        // Qt usually reports Shift+Tab as Key_Backtab, but Key_Tab with the Shift modifier is
        // accepted too. This test has to stay before the next one, which would take a shifted
        // Key_Tab as a step forward.
        if (k == Qt::Key_Backtab || (k == Qt::Key_Tab && (tecla->modifiers() & Qt::ShiftModifier)))
            return -1;
        if (k == Qt::Key_Tab || k == Qt::Key_Return || k == Qt::Key_Enter)
            return 1;
        return 0;
    }

private:
    std::function<void(int)> m_mover;
};

// Compares by field name, so the grid's columns can be reordered without touching the callers. A
// column without a field answers false.
bool ColunaDoCampo(TDBGrid *grade, int coluna, const char *campo)
{
    const TField *f = grade->Model()->ColumnField(coluna);
    return f && f->FieldName() == QLatin1String(campo);
}

} // namespace

// Builds the header page bound to ds_principal. The number, history and deposit controls send
// their events to eventFilter, which tells them apart by object name; renaming one here silently
// disconnects its behaviour there.
void TFrmMovimentoDocumento::MontarPrincipalContagem(QFormLayout *principal)
{
    TDataSource *ds = ds_principal;
    Tdm_consulta_reports *l = dm_consulta_reports;
    auto *numero = Campo<TDBEdit>(tab0_principal, principal, "edtnrdoc", QStringLiteral("Número do documento:"), ds, "nrodocumento");
    principal->addRow(QString(), new QLabel(QStringLiteral("Caso não preencher, o sistema gera o nº do documento automático")));
    Campo<TDBDateEdit>(tab0_principal, principal, "edtdtemisao", QStringLiteral("Data de Emissão:"), ds, "dtemissao");
    auto *historico = Campo<TDBEdit>(tab0_principal, principal, "edthistorico", QStringLiteral("Histórico"), ds, "historico");
    numero->installEventFilter(this);
    historico->installEventFilter(this);
    // The two lookups take their lists from the shared query module. Without it they are left out
    // and the rest of the page is still built.
    if (l) {
        // Field and key are given apart because the list's key column could differ from the
        // header's field. The combo is returned so that a caller can go on configuring it.
        auto lista = [&](const char *nome, const QString &rotulo, const char *campo, TDataSource *fonte, const char *chave) {
            auto *c = Campo<TDBLookupComboBox>(tab0_principal, principal, nome, rotulo, ds, campo);
            c->SetListSource(fonte);
            c->SetKeyField(QString::fromLatin1(chave));
            c->SetListField(QStringLiteral("descricao"));
            return c;
        };
        // The deposit alone of the two lookups is watched: Enter in it opens the items page.
        lista("cmbdeposito", QStringLiteral("Depósito:"), "iddeposito", l->ds_deposito, "iddeposito")->installEventFilter(this);
        lista("cmbdeposito2", QStringLiteral("Centro de Custo:"), "idcentro_custo", l->ds_centro_custo_sintetico, "idcentro_custo");
    }
    // The registration date and user are shown for information and cannot be typed over.
    for (auto [nome, rotulo, campo] : {std::tuple{"DBEdit1", "Data de Cadastro:", "dtcadastro"},
                                       std::tuple{"DBEdit2", "Usuário Cadastro:", "usuariocad"}})
        Campo<TDBEdit>(tab0_principal, principal, nome, QString::fromUtf8(rotulo), ds, campo)->SetReadOnly(true);
}

// Builds the items page from top to bottom. The order of creation counts: the filter callback
// reads the search controls, and the overlays are children of the grid's viewport, so each has to
// exist before the code that uses it.
void TFrmMovimentoDocumento::MontarMaterialContagem(QVBoxLayout *lm)
{
    auto *barra = new QHBoxLayout;
    btitem_adicionar = Botao(tab1_material, barra, "btAdiciona", QStringLiteral("Adicionar"));
    btmarcartodos = Botao(tab1_material, barra, "btmarcartodos", QStringLiteral("Marcar Todos"));
    btdesmarcartodos = Botao(tab1_material, barra, "SpeedButton2", QStringLiteral("Desmarcar Todos"));
    btremover = Botao(tab1_material, barra, "btremover", QStringLiteral("Remover"));
    btremover1 = Botao(tab1_material, barra, "btremover1", QStringLiteral("Zerar"));
    btexpplanilha = Botao(tab1_material, barra, "btexpplanilha", QStringLiteral("Exportar"));
    barra->addStretch();
    lm->addLayout(barra);

    // the item search: a filter on the loaded items
    pnl_operacaoitens = new QFrame(tab1_material);
    pnl_operacaoitens->setObjectName(QStringLiteral("pnl_operacaoitens"));
    auto *busca = new QHBoxLayout(pnl_operacaoitens);
    busca->setContentsMargins(0, 0, 0, 0);
    cmbtipobusca = new QComboBox(pnl_operacaoitens);
    cmbtipobusca->setObjectName(QStringLiteral("cmbtipobusca"));
    // The position in this list is the option number that the filter passes to ITEMNABUSCA: 0
    // lists everything, 1 searches the description, and so on up to 9. Inserting or moving an
    // entry changes the meaning of the numbers after it.
    cmbtipobusca->addItems({QStringLiteral("Listar tudo"), QStringLiteral("Buscar por descrição"),
                            QStringLiteral("Buscar por código de barras"), QStringLiteral("Buscar por código sistema"),
                            QStringLiteral("Buscar por código referência"), QStringLiteral("Buscar por local no depósito"),
                            QStringLiteral("Filtrar quantidade ajustadas"), QStringLiteral("Filtrar quantidade não ajustadas"),
                            QStringLiteral("Filtrar quantidade ajustadas (Ajuste<=Mínimo)"),
                            QStringLiteral("Filtrar quantidade ajustadas (Ajuste<=Zero)")});
    busca->addWidget(cmbtipobusca);
    edtpesquisa1 = new QLineEdit(pnl_operacaoitens);
    edtpesquisa1->setObjectName(QStringLiteral("edtpesquisa1"));
    // Capitals are forced while typing. textEdited is emitted for the user's edits and not for
    // setText, so the handler does not call itself. setText sends the cursor to the end, hence the
    // restore: typing b between A and C gives ABC with the cursor still at 2.
    connect(edtpesquisa1, &QLineEdit::textEdited, edtpesquisa1, [e = edtpesquisa1](const QString &t) {
        const int cursor = e->cursorPosition();
        e->setText(t.toUpper());
        e->setCursorPosition(cursor);
    });
    busca->addWidget(edtpesquisa1, 1);
    btdeldesc = Botao(pnl_operacaoitens, busca, "btdeldesc", QStringLiteral("Limpar"));
    btdeldesc->setToolTip(QStringLiteral("Limpar"));
    lm->addWidget(pnl_operacaoitens);
    // activated fires when the user picks an entry, not when code sets the index, so code that
    // changes the option has to call the handler itself.
    connect(cmbtipobusca, qOverload<int>(&QComboBox::activated), this, TEventGuard::Wrap([this] { cmbtipobuscaChange(); }));
    connect(edtpesquisa1, &QLineEdit::returnPressed, this, TEventGuard::Wrap([this] { FILTRARITEM(); }));
    // Clearing the edit does not emit returnPressed, so the filter is run again by hand.
    connect(btdeldesc, &QPushButton::clicked, this, TEventGuard::Wrap([this] {
        edtpesquisa1->clear();
        FILTRARITEM();
    }));
    // The callback reads the option and the text at the moment a record is tested; it keeps no
    // copy of them. A new text therefore counts once the filter is run again, which is what Enter
    // and the clear button do through FILTRARITEM.
    m_dm->q_movimento_produto->OnFilterRecord = [this](TDataSet &d, bool &aceita) {
        aceita = ITEMNABUSCA(cmbtipobusca->currentIndex(), edtpesquisa1->text().trimmed(), d);
    };
    // The search starts out of sight: btNovoClick keeps it hidden, and btEditarClick shows the
    // panel when the count has items.
    pnl_operacaoitens->hide();
    edtpesquisa1->hide();
    btdeldesc->hide();

    // the grid: only the count is typed in place
    dbg_produto = new TDBGrid(tab1_material);
    dbg_produto->setObjectName(QStringLiteral("dbg_produto"));
    dbg_produto->SetDataSource(m_dm->ds_movimento_produto);
    // Takes the column by value and returns the changed copy, so it can wrap a Coluna call inside
    // the list below.
    auto formato = [](TDBGridColumn c) {
        c.DisplayFormat = QStringLiteral("#,###0.000");
        return c;
    };
    TDBGridColumn contagem = formato(Coluna(QStringLiteral("qtde_inventario"), QStringLiteral("Informe a Contagem"), {}, 130));
    // The location and unit columns are not marked editable although the user can change them:
    // their values go through the overlays built further down.
    contagem.Editable = true;
    TDBGridColumn venda = Coluna(QStringLiteral("habvenda"), QStringLiteral("Venda"));
    venda.CheckBox = true;
    venda.ReadOnly = true;
    TDBGridColumn marca = ColunaMarca(QStringLiteral("(x)"));
    marca.Width = 40;
    dbg_produto->SetColumns({marca,
                             Coluna(QStringLiteral("idproduto"), QStringLiteral("Cód. Sistema")),
                             Coluna(QStringLiteral("codreferencia"), QStringLiteral("Cód.Referencia")),
                             Coluna(QStringLiteral("descricao_curta"), QStringLiteral("Produto"), {}, 220),
                             Coluna(QStringLiteral("local_deposito"), QStringLiteral("Local no Depósito"), {}, 130),
                             Coluna(QStringLiteral("sigla_unidade_inventario"), QStringLiteral("Unid."), {}, 70),
                             contagem,
                             Coluna(QStringLiteral("sigla_unidade_prod"), QStringLiteral("Unid. Padrão")),
                             formato(Coluna(QStringLiteral("saldoestoque_mov"), QStringLiteral("Qtde Atual Estoque"), {}, 130)),
                             formato(Coluna(QStringLiteral("calcdiferenca"), QStringLiteral("Diferença"))),
                             formato(Coluna(QStringLiteral("estoqueminimo"), QStringLiteral("Estoque Mínimo"))),
                             Coluna(QStringLiteral("preco"), QStringLiteral("Custo Unit."), QStringLiteral("#,##0.00")),
                             Coluna(QStringLiteral("dcgrupo"), QStringLiteral(" Grupo")),
                             Coluna(QStringLiteral("dcsubgrupo"), QStringLiteral(" SubGrupo")),
                             venda,
                             Coluna(QStringLiteral("dccatalogo"), QStringLiteral("Catálogo")),
                             Coluna(QStringLiteral("dcclassificacao"), QStringLiteral("Classificação")),
                             Coluna(QStringLiteral("nmfabricante"), QStringLiteral("Fabricante")),
                             Coluna(QStringLiteral("nmmarca"), QStringLiteral("Marca"))});
    // Handles Tab and Enter while a cell editor is open; the event filter installed on the grid
    // handles them when none is. Both end in MoverColuna, so the keys act alike in either state.
    dbg_produto->setItemDelegate(new TDelegateContagem(dbg_produto, [this](int passo) { MoverColuna(passo); }));
    dbg_produto->setTabKeyNavigation(false); // the window moves between columns itself
    dbg_produto->installEventFilter(this);
    lm->addWidget(dbg_produto, 1);
    // Sorting is left to the TitleClick connection below, which calls dbg_produtoTitleClick.
    dbg_produto->SetAutoSort(false);
    dbg_produto->setStyleSheet(QStringLiteral("QTableView { selection-background-color: black; selection-color: white; }"));
    connect(dbg_produto, &TDBGrid::TitleClick, this, [this](int c) { TEventGuard::Run([this, c] { dbg_produtoTitleClick(c); }); });
    // Colours are decided in order of priority. The current row returns at once in white on black,
    // so the colours for unsaved items and stock levels never reach it.
    dbg_produto->Model()->OnCellParams = [this](int row, int col, QColor &fg, QColor &bg, QFont &) {
        TDBGridModel *m = dbg_produto->Model();
        if (row == m->CurrentRow()) {
            fg = Qt::white;
            bg = Qt::black;
            return;
        }
        // A null idmovimento also converts to 0, so an item without a document id is greyed
        // whichever way the absence is stored.
        if (m->Value(row, QStringLiteral("idmovimento")).toLongLong() == 0)
            fg = QColor(103, 103, 103); // added, not saved yet
        const TField *f = m->ColumnField(col);
        if (f && f->FieldName() == QLatin1String("saldoestoque_mov")) {
            const double saldo = m->Value(row, QStringLiteral("saldoestoque_mov")).toDouble();
            const double minimo = m->Value(row, QStringLiteral("estoqueminimo")).toDouble();
            // Runs after the grey above and replaces it in the stock column. With a minimum of 5,
            // a balance of 0 is red, 5 is orange and 6 is green; with a minimum of 0 the orange
            // case cannot occur.
            fg = saldo <= 0 ? QColor(255, 0, 0) : saldo <= minimo ? QColor(255, 98, 21) : QColor(0, 128, 0);
        }
    };
    dbg_produto->setContextMenuPolicy(Qt::ActionsContextMenu);
    // The two context menu actions share one handler and differ in the value written to sel, 1 or
    // 0. The init-capture gives the lambda its own copy, since a structured binding could not be
    // captured by name before C++20.
    for (auto [nome, texto, valor] : {std::tuple{"MenuItem4", "Marcar todos", 1}, std::tuple{"MenuItem5", "Desmarcar todos", 0}}) {
        auto *acao = new QAction(QString::fromUtf8(texto), dbg_produto);
        acao->setObjectName(QString::fromLatin1(nome));
        connect(acao, &QAction::triggered, this, TEventGuard::Wrap([this, valor = valor] {
            if (dm_consulta_reports)
                dm_consulta_reports->MARCAR(m_dm->q_movimento_produto, QStringLiteral("sel"), valor);
        }));
        dbg_produto->addAction(acao);
    }

    // the location and the counting unit, laid over the focused cell of their columns
    auto *local = new TDBEdit(dbg_produto->viewport());
    local->setObjectName(QStringLiteral("edtlocal_deposito"));
    local->SetDataSource(m_dm->ds_movimento_produto);
    local->SetDataField(QStringLiteral("local_deposito"));
    // The member is declared as a plain QLineEdit, and the code that writes the location casts it
    // back to TDBEdit. The object stored here has to remain a TDBEdit.
    edtlocal_deposito = local;
    cmb_unidade_entrada = new QComboBox(dbg_produto->viewport());
    cmb_unidade_entrada->setObjectName(QStringLiteral("cmb_unidade_entrada"));
    // They stay hidden until the focused cell belongs to their column. The event filter lets Tab
    // and Enter leave them as they leave an ordinary cell.
    for (QWidget *w : {static_cast<QWidget *>(edtlocal_deposito), static_cast<QWidget *>(cmb_unidade_entrada)}) {
        w->hide();
        w->installEventFilter(this);
    }
    connect(cmb_unidade_entrada, qOverload<int>(&QComboBox::activated), this,
            [this](int i) { TEventGuard::Run([this, i] { cmb_unidade_entradaChange(i); }); });
    // When currentChanged is emitted the current index is already the new cell. The exit step
    // comes first, so the old overlay is written and hidden before the entry step places the one
    // of the new cell.
    connect(dbg_produto->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        TEventGuard::Run([this] {
            dbg_produtoColExit();
            dbg_produtoColEnter();
        });
    });
    // After a scroll the cell has another rectangle or is out of view, so the overlay is placed
    // again or hidden.
    for (QScrollBar *barraRolagem : {dbg_produto->horizontalScrollBar(), dbg_produto->verticalScrollBar()})
        connect(barraRolagem, &QScrollBar::valueChanged, this, [this] { TEventGuard::Run([this] { dbg_produtoColEnter(); }); });

    sbitem = new QStatusBar(tab1_material);
    sbitem->setObjectName(QStringLiteral("sbitem"));
    sbitem->setSizeGripEnabled(false);
    sbitem->addWidget(new QLabel(QStringLiteral(" Itens:"), sbitem));
    sbitem1 = new QLabel(QStringLiteral("0"), sbitem);
    sbitem->addWidget(sbitem1);
    lm->addWidget(sbitem);

    // the prints of "Inventário"
    pop_inventario = new QMenu(this);
    pop_inventario->setObjectName(QStringLiteral("pop_inventario"));
    // btdocumentoClick opens this menu in place of a direct print when the document is a count.
    // Option 1 prints by group, the other one the general listing.
    for (auto [nome, texto, opcao] : {std::tuple{"menuinventario1", "Gerar por grupo", 1}, std::tuple{"menuinventario2", "Listagem geral", 2}}) {
        QAction *acao = pop_inventario->addAction(QString::fromUtf8(texto));
        acao->setObjectName(QString::fromLatin1(nome));
        connect(acao, &QAction::triggered, this, TEventGuard::Wrap([this, opcao = opcao] {
            opcao == 1 ? menuinventario1Click() : menuinventario2Click();
        }));
    }
}

// Prints the current count by group, passed to the report as 1. Without the report module, with
// the header closed or with no row it does nothing and shows no message.
void TFrmMovimentoDocumento::menuinventario1Click()
{
    TDataSet *ds = Principal();
    // Active is tested before IsEmpty, and both before the field is read, so the id always comes
    // from a loaded row.
    if (dm_reports && ds->Active() && !ds->IsEmpty())
        dm_reports->IMPRESSAOINVENTARIO(ds->FieldByName(QStringLiteral("idmovimento")).AsInteger(), 1);
}

// Same conditions as the print by group, with 2 for the general listing.
void TFrmMovimentoDocumento::menuinventario2Click()
{
    TDataSet *ds = Principal();
    if (dm_reports && ds->Active() && !ds->IsEmpty())
        dm_reports->IMPRESSAOINVENTARIO(ds->FieldByName(QStringLiteral("idmovimento")).AsInteger(), 2);
}

// Hands over the grid itself and not the query, so the report module has the columns and titles of
// the screen to work from.
void TFrmMovimentoDocumento::btexpplanilhaClick()
{
    if (dm_reports)
        dm_reports->EXPORTRXGRID(dbg_produto, QStringLiteral("xls"), false);
}

// Proposes the history from the document number: 15 gives "INVENTÁRIO Nº 15". It runs on entering
// the history and on leaving the number, and writes only while the header is being edited. Text
// already there is kept, so changing the number later does not change a history already filled in.
// btSalvarClick refuses a count without a history.
void TFrmMovimentoDocumento::edthistoricoEnter()
{
    TDataSet *cab = Principal();
    if (!cab->Editing())
        return;
    const QString numero = cab->FieldByName(QStringLiteral("nrodocumento")).AsString();
    TField &historico = cab->FieldByName(QStringLiteral("historico"));
    if (historico.AsString().isEmpty() && !numero.isEmpty())
        historico.SetAsString(QStringLiteral("INVENTÁRIO Nº ") + numero);
}

// Shared by the grid, the cell editor and both overlays. With 19 columns, a step forward from row
// 2, column 18 gives 19 and wraps to row 3, column 0; a step back from there gives -1 and returns
// to row 2, column 18.
void TFrmMovimentoDocumento::MoverColuna(int passo)
{
    TDBGridModel *m = dbg_produto->Model();
    const int colunas = m->columnCount();
    const int linhas = m->rowCount();
    if (colunas == 0 || linhas == 0)
        return;
    const QModelIndex atual = dbg_produto->currentIndex();
    // Without a current cell the step is counted from the first one, so a forward step lands on
    // column 1 of row 0.
    int linha = atual.isValid() ? atual.row() : 0;
    int coluna = (atual.isValid() ? atual.column() : 0) + passo;
    if (coluna >= colunas) {
        if (linha + 1 >= linhas)
            return; // the last cell of the list: stay
        ++linha;
        coluna = 0;
    } else if (coluna < 0) {
        // Before the first cell there is nowhere to go, so the focus stays where it is.
        if (linha == 0)
            return;
        --linha;
        coluna = colunas - 1;
    }
    // The grid takes the focus before the current cell changes. An overlay about to be hidden no
    // longer holds it, and dbg_produtoColEnter, run by the change, sees a focused grid and passes
    // the focus to the new overlay.
    dbg_produto->setFocus();
    dbg_produto->setCurrentIndex(m->index(linha, coluna));
    // If this scrolls the grid, the scroll bar signal runs dbg_produtoColEnter again, which shows
    // an overlay that was left hidden while its cell was out of view.
    dbg_produto->scrollTo(m->index(linha, coluna));
    // the overlay of the new cell takes the keys from here
    if (edtlocal_deposito->isVisible())
        edtlocal_deposito->setFocus();
    else if (cmb_unidade_entrada->isVisible())
        cmb_unidade_entrada->setFocus();
}

// Wraps the key in an event so that the delegate's Passo remains the one place that decides which
// keys move. False leaves the key to the grid's normal handling.
bool TFrmMovimentoDocumento::dbg_produtoKeyDown(int key, Qt::KeyboardModifiers mods)
{
    const QKeyEvent tecla(QEvent::KeyPress, key, mods);
    const int passo = TDelegateContagem::Passo(&tecla);
    if (passo == 0)
        return false;
    MoverColuna(passo);
    return true;
}

// Runs when the current cell has already changed, so it asks whether the new column still belongs
// to each overlay. Moving to another row of the same column hides nothing here;
// dbg_produtoColEnter then places the overlay again.
void TFrmMovimentoDocumento::dbg_produtoColExit()
{
    const QModelIndex atual = dbg_produto->currentIndex();
    if (!ColunaDoCampo(dbg_produto, atual.column(), "local_deposito") && edtlocal_deposito->isVisible()) {
        // The typed location is handed to the field before the edit disappears. The unit combo
        // needs no such step, since a choice in it is posted at once.
        static_cast<TDBEdit *>(edtlocal_deposito)->UpdateRecord();
        edtlocal_deposito->hide();
    }
    if (!ColunaDoCampo(dbg_produto, atual.column(), "sigla_unidade_inventario"))
        cmb_unidade_entrada->hide();
}

// Lays the location edit or the unit combo over the current cell, or does nothing when its column
// has neither. It can run repeatedly for the same cell, as it does while scrolling.
void TFrmMovimentoDocumento::dbg_produtoColEnter()
{
    const QModelIndex atual = dbg_produto->currentIndex();
    const bool local = ColunaDoCampo(dbg_produto, atual.column(), "local_deposito");
    const bool unidade = ColunaDoCampo(dbg_produto, atual.column(), "sigla_unidade_inventario");
    QWidget *sobre = local ? static_cast<QWidget *>(edtlocal_deposito) : unidade ? static_cast<QWidget *>(cmb_unidade_entrada) : nullptr;
    if (!sobre)
        return;
    const QRect celula = dbg_produto->visualRect(atual);
    // isEnabled is also false when a parent is disabled, so the overlay is not offered on an items
    // page that btEditarClick has locked.
    if (!atual.isValid() || !dbg_produto->isEnabled() || !celula.intersects(dbg_produto->viewport()->rect())) {
        sobre->hide();
        return;
    }
    // Remembered before the overlay is shown. The focus is moved only if it was already in the
    // grid or in this overlay, so a scroll or a change of row made by code does not pull the user
    // out of another control.
    const bool tinhaFoco = dbg_produto->hasFocus() || sobre->hasFocus();
    sobre->setGeometry(celula);
    // Refilled on each entry because the units on offer depend on the product of the current row.
    if (unidade)
        cmb_unidade_entradaEnter();
    sobre->show();
    sobre->raise();
    if (tinhaFoco)
        sobre->setFocus();
}

// Loads the units into which the current item's product can be converted. The combo is cleared
// first, so it is left empty, not with another product's units, when there is no query module, no
// open query or no item.
void TFrmMovimentoDocumento::cmb_unidade_entradaEnter()
{
    TQuery *itens = m_dm->q_movimento_produto;
    TQuery *unidades = dm_consulta_reports ? dm_consulta_reports->q_est_unidade_conversoes : nullptr;
    cmb_unidade_entrada->clear();
    if (!unidades || !itens->Active() || itens->IsEmpty())
        return;
    // The query is closed before the parameter changes and opened again after it, so the rows
    // belong to this product.
    unidades->Close();
    unidades->ParamByName(QStringLiteral("idproduto")).SetValue(itens->FieldByName(QStringLiteral("idproduto")).Value());
    unidades->Open();
    // The unit's id travels as item data beside the visible abbreviation;
    // cmb_unidade_entradaChange reads both back.
    for (unidades->First(); !unidades->Eof(); unidades->Next())
        cmb_unidade_entrada->addItem(unidades->FieldByName(QStringLiteral("sigla_unidade")).AsString(),
                                     unidades->FieldByName(QStringLiteral("idest_unidade")).Value());
    // findData gives -1 when the item's unit is not in the list, and the combo then shows no
    // choice. Setting the index from code does not emit activated, so merely entering the cell
    // never changes the item.
    cmb_unidade_entrada->setCurrentIndex(cmb_unidade_entrada->findData(itens->FieldByName(QStringLiteral("idest_unidade_inventario")).Value()));
}

// Writes the chosen unit to the current item and posts it. The id and the abbreviation are set
// together, because the grid's column shows the abbreviation field and would otherwise keep the
// old text.
void TFrmMovimentoDocumento::cmb_unidade_entradaChange(int indice)
{
    TQuery *itens = m_dm->q_movimento_produto;
    if (indice < 0 || !itens->Active() || itens->IsEmpty())
        return;
    // A row already in edit is not reopened: what was pending in it is posted together with the
    // unit.
    if (!itens->Editing())
        itens->Edit();
    itens->FieldByName(QStringLiteral("idest_unidade_inventario")).SetValue(cmb_unidade_entrada->itemData(indice));
    itens->FieldByName(QStringLiteral("sigla_unidade_inventario")).SetAsString(cmb_unidade_entrada->itemText(indice));
    itens->Post();
}

bool TFrmMovimentoDocumento::SobreposicaoTecla(QWidget *controle, QKeyEvent *tecla)
{
    // Enter in the dropped-down list picks the unit: the list itself takes that key
    if (controle == cmb_unidade_entrada && cmb_unidade_entrada->view()->isVisible())
        return false;
    const int passo = TDelegateContagem::Passo(tecla);
    if (passo == 0)
        return false;
    // The location is written while its row is still current; the move below can go to the next or
    // the previous item.
    if (controle == edtlocal_deposito)
        static_cast<TDBEdit *>(edtlocal_deposito)->UpdateRecord();
    MoverColuna(passo);
    return true;
}

// Serves the count alone; other kinds go straight to the base class. It gathers the moving keys of
// the grid and overlays, Enter in the deposit, and the two focus changes that propose the history.
bool TFrmMovimentoDocumento::eventFilter(QObject *watched, QEvent *event)
{
    if (m_dm->Tipo() != TDmMovimentacaoBase::TTipo::Inventario || !watched->isWidgetType())
        return TFrmCadastro::eventFilter(watched, event);
    auto *w = static_cast<QWidget *>(watched);
    const QString nome = w->objectName();
    // Stays false unless a handler finishes and reports the key as consumed, so a key that nobody
    // took still reaches the base class.
    bool tratada = false;
    if (event->type() == QEvent::KeyPress) {
        auto *tecla = static_cast<QKeyEvent *>(event);
        const bool enter = (tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter) && tecla->modifiers() == Qt::NoModifier;
        if (w == dbg_produto)
            TEventGuard::Run([&] { tratada = dbg_produtoKeyDown(tecla->key(), tecla->modifiers()); });
        else if (w == edtlocal_deposito || w == cmb_unidade_entrada)
            TEventGuard::Run([&] { tratada = SobreposicaoTecla(w, tecla); });
        else if (enter && nome == QLatin1String("cmbdeposito")) {
            // Enter in the deposit leads from the header to the items page, and the key is
            // consumed.
            pg_detalhe->setCurrentWidget(tab1_material);
            tratada = true;
        }
    } else if ((event->type() == QEvent::FocusIn && nome == QLatin1String("edthistorico"))
               || (event->type() == QEvent::FocusOut && nome == QLatin1String("edtnrdoc"))) {
        // Focus events are not marked as handled: the control still has to receive them to update
        // its own state.
        TEventGuard::Run([this, w] {
            if (auto *numero = qobject_cast<TDBEdit *>(w); numero && numero->objectName() == QLatin1String("edtnrdoc"))
                numero->UpdateRecord(); // the number as typed, before the edit takes it on leaving
            edthistoricoEnter();
        });
    }
    // A consumed key stops here, and the watched control does not see it.
    return tratada || TFrmCadastro::eventFilter(watched, event);
}
