/*
 * Runs the shared list-and-edit window over one dataset given to the constructor. The constructor
 * builds two hidden-tab pages, the list (index 0) and the data (index 1), and routes buttons, keys
 * and grid events to handlers. The new, edit, cancel, save and delete buttons go through
 * OPERACAOTELA, which checks rights, moves the dataset between browse, edit and insert, and has
 * PREPARATELA switch page and buttons. FormShow reads the user's rights by window Tag each time
 * the window is shown and may load the list. SALVAREMTRANSACAO saves the row with its detail lists
 * in one transaction, and after a failed save of its own RestaurarNaoSalvo puts the typed values
 * back; SALVOU chooses what follows a successful one.
 */
#include "cadastros/frmcadastro.h"

#include "cadastros/dm_cadastro.h"
#include "core/dm_global.h"
#include "platform/connection.h"
#include "platform/datasource.h"
#include "platform/dbgrid.h"
#include "platform/eabort.h"
#include "platform/eventguard.h"
#include "platform/keypreview.h"
#include "platform/messageservice.h"
#include "platform/query.h"
#include "platform/transactionscope.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

// Static, so one value serves every window of this class: the index of the last title clicked.
// GradeTituloClique uses it to know which title to take out of bold.
int TFrmCadastro::ColunaOrdenada = 0;
// Empty until someone assigns it. Calling an empty std::function throws std::bad_function_call, so
// both menu handlers test it first.
std::function<void(TDBGrid *, const QString &, int)> TFrmCadastro::EXPORTRXGRID;

namespace {

QPushButton *botao(QWidget *parent, QLayout *layout, const char *name, const QString &texto)
{
    auto *b = new QPushButton(texto, parent);
    b->setObjectName(QString::fromLatin1(name));
    // Buttons inside a QDialog are auto-default unless told otherwise, and Enter in a field would
    // then press one of them.
    b->setAutoDefault(false);
    layout->addWidget(b);
    return b;
}

// Rights of a window code: the profile column of each right ("" simply granted, "-" refused)
// and whether the list may open by itself.
struct Direitos {
    const char *acesso, *cadastrar, *cancelar, *extra1, *extra2, *extra3;
    bool autoAbrir;
};

Direitos DireitosDaJanela(int codigo)
{
    // Entry for windows with only an access column. The other five names stay empty and count as
    // granted, so whoever may enter code 6 may also insert and deactivate there.
    auto so = [](const char *acesso, bool autoAbrir = true) { return Direitos{acesso, "", "", "", "", "", autoAbrir}; };
    switch (codigo) {
    case 1: case 2: case 44: case 51:
        return so("ret_tab_usuacesso");
    case 3: case 4: case 5: case 29:
        return so("ret_tab_divacesso");
    case 6: case 7: case 8: case 9: case 10: case 33: case 37:
        return so("ret_tab_finacesso");
    case 11: case 12: case 13: case 14: case 15: case 16: case 17: case 18: case 19: case 20: case 21:
        // The "-" makes PEXTRA3 false for these product codes whatever the profile says.
        return {"ret_produtoacesso", "ret_produtocadastrar", "ret_produtocancelar", "ret_produto_preco",
                "ret_produto_estoque", "-", true};
    case 22: case 23: case 24: case 25:
        return so("ret_tab_fisacesso");
    case 26:
        return {"ret_pessoaacesso", "ret_pessoacadastrar", "ret_pessoacancelar", "ret_pessoa_credito", "", "", true};
    case 28: case 30: case 43: case 45: case 50: case 53:
        return so("ret_tab_parampdvacesso");
    case 31:
        return so("ret_est_invacesso", false);
    case 32: case 34:
        return so("ret_est_emacesso", false);
    case 35:
        return so("ret_est_posacesso", false);
    case 36:
        return so("ret_est_ajuacesso", false);
    case 38:
        return {"ret_fin_cpacesso", "ret_fin_cpcadastrar", "ret_fin_cpcanparc", "ret_fin_cpquitar",
                "ret_fin_cpcanbaixa", "", false};
    case 39:
        return {"ret_fin_cracesso", "ret_fin_crcadastrar", "ret_fin_crcanparc", "ret_fin_crquitar",
                "ret_fin_crcanbaixa", "", false};
    case 46:
        return so("ret_fat_trocadevolacesso", false);
    case 47:
        return {"ret_fat_prevendaacesso", "ret_fat_prevendacadastrar", "ret_fat_prevendacancelar", "", "", "", false};
    case 52:
        return so("ret_est_transferencia", false);
    // A code without a case, such as 27, gets empty names throughout, so it depends on no profile
    // column and may load its list by itself.
    default:
        return so("");
    }
}

// Only a stored 1 grants a named right. A null, a 0, a column missing from the session query, a
// closed or empty session and "-" all refuse. The empty name is tested first and is granted even
// without a session.
bool Direito(const char *coluna)
{
    const QString nome = QString::fromLatin1(coluna);
    if (nome.isEmpty())
        return true;
    if (nome == QLatin1String("-") || !dm_global || !dm_global->q_sessao_usuario->Active()
        || dm_global->q_sessao_usuario->IsEmpty())
        return false;
    const TField *f = dm_global->q_sessao_usuario->FindField(nome);
    return f && !f->IsNull() && f->AsInteger() == 1;
}

} // namespace

TFrmCadastro::TFrmCadastro(TDataSet *principal, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmCadastro"));
    setWindowTitle(QStringLiteral("Cadastro"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    auto *raiz = new QVBoxLayout(this);

    pnlprincipal_toolbutton = new QFrame(this);
    pnlprincipal_toolbutton->setObjectName(QStringLiteral("pnlprincipal_toolbutton"));
    auto *barra = new QHBoxLayout(pnlprincipal_toolbutton);
    btNovo = botao(this, barra, "btNovo", QStringLiteral("Novo"));
    btEditar = botao(this, barra, "btEditar", QStringLiteral("Editar"));
    btSalvar = botao(this, barra, "btSalvar", QStringLiteral("Salvar"));
    btCancelar = botao(this, barra, "btCancelar", QStringLiteral("Voltar"));
    btCancelar->setToolTip(QStringLiteral("Cancelar"));
    btNovoExtra = botao(this, barra, "btNovoExtra", QStringLiteral("Extra"));
    btNovoExtra->setVisible(false);
    btExporta = botao(this, barra, "btExporta", QStringLiteral("Exportar"));
    btExporta->setToolTip(QStringLiteral("Exportar Lista"));
    btExcluir = botao(this, barra, "btExcluir", QStringLiteral("Excluír"));
    btExcluir->setToolTip(QStringLiteral("Deletar (ctrl + del)"));
    barra->addStretch();
    // All start disabled; FormCreate, at the end of the constructor, enables the ones that make
    // sense before any row is loaded.
    for (QPushButton *b : {btNovo, btEditar, btSalvar, btCancelar, btNovoExtra, btExporta, btExcluir}) {
        b->setParent(pnlprincipal_toolbutton);
        b->setEnabled(false);
    }
    raiz->addWidget(pnlprincipal_toolbutton);

    pgprincipal = new QTabWidget(this);
    pgprincipal->setObjectName(QStringLiteral("pgprincipal"));
    // With the tab bar hidden the user cannot change page; only code does. The page indexes
    // matter: PREPARATELA and the data source handlers count on 0 being the list and 1 the data.
    pgprincipal->tabBar()->hide();
    pg0_lista = new QWidget;
    pg0_lista->setObjectName(QStringLiteral("pg0_lista"));
    pg1_dados = new QWidget;
    pg1_dados->setObjectName(QStringLiteral("pg1_dados"));
    pgprincipal->addTab(pg0_lista, QString());
    pgprincipal->addTab(pg1_dados, QString());
    raiz->addWidget(pgprincipal, 1);

    // list page
    auto *lista = new QVBoxLayout(pg0_lista);
    pnl_pesquisa = new QFrame(pg0_lista);
    pnl_pesquisa->setObjectName(QStringLiteral("pnl_pesquisa"));
    auto *pesquisa = new QHBoxLayout(pnl_pesquisa);
    pesquisa->addWidget(new QLabel(QStringLiteral("Pesquisar:  "), pnl_pesquisa));
    edtPesquisa = new QLineEdit(pnl_pesquisa);
    edtPesquisa->setObjectName(QStringLiteral("edtPesquisa"));
    pesquisa->addWidget(edtPesquisa, 1);
    btPesquisar = botao(pnl_pesquisa, pesquisa, "btPesquisar", QStringLiteral("Pesquisar"));
    lista->addWidget(pnl_pesquisa);
    dbgrid_principal = new TDBGrid(pg0_lista);
    dbgrid_principal->setObjectName(QStringLiteral("dbgrid_principal"));
    dbgrid_principal->SetReadOnly(true);
    dbgrid_principal->SetAutoSort(false);
    dbgrid_principal->setAlternatingRowColors(true);
    dbgrid_principal->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgrid_principal->horizontalHeader()->setCursor(Qt::PointingHandCursor);
    lista->addWidget(dbgrid_principal, 1);
    sblista = new QStatusBar(pg0_lista);
    sblista->setObjectName(QStringLiteral("sblista"));
    sblista->setSizeGripEnabled(false);
    sblista0 = new QLabel(QStringLiteral(" Quantidade:"), sblista);
    sblista1 = new QLabel(QStringLiteral("0"), sblista);
    sblista->addWidget(sblista0);
    sblista->addWidget(sblista1, 1);
    lista->addWidget(sblista);

    // data page
    auto *dados = new QVBoxLayout(pg1_dados);
    pnl_operacao = new QLabel(pg1_dados);
    pnl_operacao->setObjectName(QStringLiteral("pnl_operacao"));
    pnl_operacao->setAlignment(Qt::AlignCenter);
    auto *operacao = new QHBoxLayout(pnl_operacao);
    operacao->addStretch();
    chkpermanecer = new QCheckBox(QStringLiteral("Cadastro contínuo"), pnl_operacao);
    chkpermanecer->setObjectName(QStringLiteral("chkpermanecer"));
    operacao->addWidget(chkpermanecer);
    dados->addWidget(pnl_operacao);
    pg_detalhe = new QTabWidget(pg1_dados);
    pg_detalhe->setObjectName(QStringLiteral("pg_detalhe"));
    tab0_principal = new QWidget;
    tab0_principal->setObjectName(QStringLiteral("tab0_principal"));
    pg_detalhe->addTab(tab0_principal, QStringLiteral("Principal"));
    dados->addWidget(pg_detalhe, 1);

    pnlprincipal_footer = new QFrame(this);
    pnlprincipal_footer->setObjectName(QStringLiteral("pnlprincipal_footer"));
    auto *rodape = new QHBoxLayout(pnlprincipal_footer);
    rodape->addStretch();
    btFechar = botao(pnlprincipal_footer, rodape, "btFechar", QStringLiteral("Fechar"));
    btSelecionar = botao(pnlprincipal_footer, rodape, "btSelecionar", QStringLiteral("Selecionar"));
    btFechar2 = botao(pnlprincipal_footer, rodape, "btFechar2", QStringLiteral("Fechar"));
    raiz->addWidget(pnlprincipal_footer);

    ds_principal = new TDataSource(this);
    ds_principal->setObjectName(QStringLiteral("ds_principal"));
    // Typing in a bound control must not start an edit on its own; rows enter edit through
    // OPERACAOTELA, which also sets up the page and the buttons.
    ds_principal->SetAutoEdit(false);
    ds_principal->SetDataSet(principal);
    dbgrid_principal->SetDataSource(ds_principal);

    pop_impressao = new QMenu(this);
    pop_impressao->setObjectName(QStringLiteral("pop_impressao"));
    menuimp1 = pop_impressao->addAction(QStringLiteral("Exportar lista para planilha(xls)"));
    menuimp1->setObjectName(QStringLiteral("menuimp1"));
    menuimp2 = pop_impressao->addAction(QStringLiteral("Exportar lista para PDF"));
    menuimp2->setObjectName(QStringLiteral("menuimp2"));

    KeyPreview = new TKeyPreview(this);
    KeyPreview->AttachButton(QKeySequence(Qt::CTRL | Qt::Key_Delete), btExcluir, true);
    KeyPreview->AttachButton(QKeySequence(Qt::Key_F1), btNovo);
    KeyPreview->AttachButton(QKeySequence(Qt::Key_F2), btEditar);
    KeyPreview->AttachButton(QKeySequence(Qt::Key_F3), btSalvar);
    KeyPreview->AttachButton(QKeySequence(Qt::Key_F4), btCancelar);
    KeyPreview->SetEnterMovesFocus(true);
    KeyPreview->SetEscapeCloses(true);

    // Qt does not support exceptions leaving a slot, so each click handler goes through
    // TEventGuard. This matters for the Abort() calls in OPERACAOTELA and for database errors
    // during a save.
    auto ligar = [this](QPushButton *b, std::function<void()> f) {
        connect(b, &QPushButton::clicked, this, TEventGuard::Wrap(std::move(f)));
    };
    ligar(btNovo, [this] { btNovoClick(); });
    ligar(btEditar, [this] { btEditarClick(); });
    ligar(btSalvar, [this] { btSalvarClick(); });
    ligar(btCancelar, [this] { btCancelarClick(); });
    ligar(btNovoExtra, [this] { btNovoExtraClick(); });
    ligar(btExporta, [this] { btExportaClick(); });
    ligar(btExcluir, [this] { btExcluirClick(); });
    ligar(btPesquisar, [this] { btPesquisarClick(); });
    ligar(btFechar, [this] { btFecharClick(); });
    ligar(btFechar2, [this] { done(mrCancel); });
    // The row is handed over by btSelecionarClick before the window closes; if that throws, done()
    // is not reached and the window stays open.
    ligar(btSelecionar, [this] {
        btSelecionarClick();
        done(mrOk);
    });
    connect(menuimp1, &QAction::triggered, this, TEventGuard::Wrap([this] { menuimp1Click(); }));
    connect(menuimp2, &QAction::triggered, this, TEventGuard::Wrap([this] { menuimp2Click(); }));
    // Search text is kept in capitals. setText() does not emit textEdited, so this does not call
    // itself, but it moves the cursor to the end, hence the saved position: an "a" typed inside
    // "BOLA" after "BO" gives "BOALA" with the cursor still at 3.
    connect(edtPesquisa, &QLineEdit::textEdited, this, [this](const QString &t) {
        const QString maiusculo = t.toUpper();
        if (maiusculo != t) {
            const int pos = edtPesquisa->cursorPosition();
            edtPesquisa->setText(maiusculo);
            edtPesquisa->setCursorPosition(pos);
        }
    });
    edtPesquisa->installEventFilter(this);
    dbgrid_principal->installEventFilter(this);
    connect(dbgrid_principal, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex &i) { TEventGuard::Run([&] { GradeDuploClique(i.column()); }); });
    connect(dbgrid_principal, &TDBGrid::TitleClick, this, [this](int c) { GradeTituloClique(c); });
    // The column is ignored, so an inactive record is coloured across its whole row.
    dbgrid_principal->Model()->OnCellParams = [this](int row, int, QColor &fg, QColor &, QFont &) {
        CelulaInativa(row, fg);
    };

    ds_principal->OnDataChange = [this](TDataSource &, TField *) {
        TDataSet *ds = Principal();
        sblista1->setText(!ds || !ds->Active() || ds->IsEmpty() ? QStringLiteral("0")
                                                                 : QString::number(ds->RecordCount()));
        // On the data page the buttons belong to PREPARATELA; a field change there must not switch
        // the edit and delete buttons back on.
        if (pgprincipal->currentIndex() == 0)
            AtualizarBotoesLista();
    };
    // Opening and closing change the state too.
    connect(ds_principal, &TDataSource::activeChanged, this, [this] {
        if (pgprincipal->currentIndex() == 0)
            AtualizarBotoesLista();
    });
    ds_principal->OnStateChange = [this](TDataSource &) {
        if (pgprincipal->currentIndex() == 0)
            AtualizarBotoesLista();
    };

    // Called from a constructor, this is the version of this class even if a subclass has its own.
    // A subclass constructor runs afterwards and can change what is set here, such as
    // PPERMITIREXCLUSAODIRETA.
    FormCreate();
}

TFrmCadastro::~TFrmCadastro()
{
    // Has to come before the unlinking below, because Principal() reads the dataset from
    // ds_principal.
    FormDestroy();
    // The handlers capture this window and touch its widgets, so they are cleared before the
    // dataset is detached. The dataset lives on and must keep no link to a destroyed window.
    ds_principal->OnDataChange = nullptr;
    ds_principal->OnStateChange = nullptr;
    dbgrid_principal->SetDataSource(nullptr);
    ds_principal->SetDataSet(nullptr);
}

TDataSet *TFrmCadastro::Principal() const { return ds_principal->DataSet(); }

// Editing() covers insert as well as edit, so a new row not yet posted counts as being edited too.
bool TFrmCadastro::Editando() const
{
    TDataSet *ds = Principal();
    return ds && ds->Editing();
}

// Starts from a closed dataset, so rows left by an earlier window on the same query are not shown.
// FormShow may load the list later.
void TFrmCadastro::FormCreate()
{
    if (TDataSet *ds = Principal(); ds && ds->Active())
        ds->Close();
    btNovo->setEnabled(true);
    btNovoExtra->setEnabled(true);
    for (QPushButton *b : {btEditar, btSalvar, btCancelar, btExcluir, btExporta, btSelecionar})
        b->setEnabled(false);
    pgprincipal->setCurrentIndex(0);
    pg_detalhe->setCurrentWidget(tab0_principal);
    PPERMITIREXCLUSAODIRETA = false;
}

void TFrmCadastro::FormDestroy()
{
    // The query outlives the window: the next window starts unsorted. A row still in edit is
    // dropped first; re-sorting would post it, and nothing may throw out of a destructor.
    TDataSet *ds = Principal();
    if (!ds || !dynamic_cast<TQuery *>(ds))
        return;
    try {
        if (ds->Editing())
            ds->Cancel();
        ds->SetIndexFieldNames(QString());
    } catch (const std::exception &e) {
        qWarning("closing registration window: %s", e.what());
    }
}

void TFrmCadastro::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored; they must not reload the rights or the list.
    if (!event->spontaneous())
        TEventGuard::Run([this] { FormShow(); });
}

void TFrmCadastro::FormShow()
{
    btSelecionar->setVisible(PMODOBUSCA);
    btFechar2->setVisible(PMODOBUSCA);
    btExporta->setVisible(!PMODOBUSCA);
    btFechar->setVisible(!PMODOBUSCA);
    if (pgprincipal->currentIndex() == 0 && pnl_pesquisa->isVisible())
        edtPesquisa->setFocus();

    // The list loads by itself only if the company setting is 1, the window's entry in
    // DireitosDaJanela allows it and no rows are loaded yet. With the setting at 1, Tag 11 loads
    // at once while Tag 38 waits for a search.
    bool autoAbrir = false;
    if (dm_global && dm_global->q_sessao_empresa->Active() && !dm_global->q_sessao_empresa->IsEmpty())
        if (const TField *f = dm_global->q_sessao_empresa->FindField(QStringLiteral("global_autoabrirdados")))
            autoAbrir = f->AsInteger() == 1;

    PACESSO = PCADASTRAR = PCANCELAR = PEXTRA1 = PEXTRA2 = PEXTRA3 = true;
    if (dm_global && dm_global->q_sessao_usuario->Active())
        dm_global->q_sessao_usuario->Refresh(); // the profile may have changed since the login
    const Direitos d = DireitosDaJanela(Tag);
    PACESSO = Direito(d.acesso);
    PCADASTRAR = Direito(d.cadastrar);
    PCANCELAR = Direito(d.cancelar);
    PEXTRA1 = Direito(d.extra1);
    PEXTRA2 = Direito(d.extra2);
    PEXTRA3 = Direito(d.extra3);
    if (!d.autoAbrir)
        autoAbrir = false;

    // In search mode the window opens without the access right, as it serves to pick a record for
    // another window. The rights read above still apply to inserting, saving and deleting.
    if (!PMODOBUSCA && !PACESSO) {
        ShowMessage(QStringLiteral("Você não possui permissão de acesso!"));
        // closed once the modal run has started (closing inside the show would leave it waiting)
        QMetaObject::invokeMethod(this, [this] { done(mrCancel); }, Qt::QueuedConnection);
        return;
    }
    TDataSet *ds = Principal();
    if (ds && (!ds->Active() || ds->IsEmpty()) && autoAbrir && dm_cadastro)
        dm_cadastro->PESQPADRAO(ds, edtPesquisa->text(), QString());
    AtualizarBotoesLista();
}

// Enables the buttons that need a current row. It leaves the data page alone, since the dataset
// also reports changes while a row is being edited.
void TFrmCadastro::AtualizarBotoesLista()
{
    if (pgprincipal->currentIndex() != 0)
        return;
    TDataSet *ds = Principal();
    const bool temLinhas = ds && ds->Active() && !ds->IsEmpty();
    for (QPushButton *b : {btEditar, btExcluir, btExporta, btSelecionar})
        b->setEnabled(temLinhas);
}

// 1 shows the data page with only save and cancel usable in the toolbar; any other value goes back
// to the list. It changes the screen only: the caller must already have put the dataset in the
// matching state.
void TFrmCadastro::PREPARATELA(int pModo)
{
    if (pModo == 1) {
        pg_detalhe->setCurrentWidget(tab0_principal);
        for (QPushButton *b : {btNovo, btNovoExtra, btEditar, btExcluir, btExporta, btSelecionar})
            b->setEnabled(false);
        btCancelar->setEnabled(true);
        btSalvar->setEnabled(true);
        pgprincipal->setCurrentIndex(1);
        return;
    }
    TDataSet *ds = Principal();
    const bool temLinhas = ds && ds->Active() && !ds->IsEmpty();
    btNovo->setEnabled(true);
    btNovoExtra->setEnabled(true);
    for (QPushButton *b : {btEditar, btExcluir, btExporta, btSelecionar})
        b->setEnabled(temLinhas);
    btCancelar->setEnabled(false);
    btSalvar->setEnabled(false);
    pgprincipal->setCurrentIndex(0);
}

// Operations: 1 new, 2 edit, 3 cancel, 4 save, 5 delete or deactivate; other values do nothing. A
// refused right ends in Abort(), which leaves by exception, so code that a caller has after this
// call does not run either.
void TFrmCadastro::OPERACAOTELA(int pOperacao)
{
    TDataSet *ds = Principal();
    switch (pOperacao) {
    case 1:
        if (!PCADASTRAR) {
            ShowMessage(QStringLiteral("Você não possui permissão!"));
            Abort();
        }
        pnl_operacao->setText(QStringLiteral("<Novo Cadastro>"));
        chkpermanecer->setChecked(false);
        chkpermanecer->setVisible(true);
        // If a row is already being edited nothing is appended and the page stays as it is, so
        // what was typed is not lost.
        if (ds && !Editando()) {
            if (!ds->Active())
                ds->Open();
            ds->Cancel();
            ds->Append();
            PREPARATELA(1);
        }
        break;
    case 2:
        // Opening a row for edit asks for no right; PCADASTRAR is checked when it is saved, in
        // operation 4.
        pnl_operacao->setText(QStringLiteral("<Edição>"));
        chkpermanecer->setChecked(false);
        chkpermanecer->setVisible(false);
        if (ds && !Editando())
            ds->Edit();
        PREPARATELA(1);
        break;
    case 3:
        if (Editando())
            ds->Cancel();
        PREPARATELA(0);
        break;
    case 4:
        if (!PCADASTRAR) {
            ShowMessage(QStringLiteral("Você não possui permissão!"));
            Abort();
        }
        // Outside edit there is nothing to post and the call passes silently. The data page stays
        // open after the post; SALVOU decides where to go from there.
        if (Editando())
            ds->Post();
        break;
    case 5:
        if (!PCANCELAR) {
            ShowMessage(QStringLiteral("Você não possui permissão!"));
            Abort();
        }
        // Three outcomes: a real delete when PPERMITIREXCLUSAODIRETA is set, a refusal when the
        // dataset has no "ativo" field, otherwise the row is kept with "ativo" set to 0, which
        // CelulaInativa then shows in red. Answering no changes nothing, and each of these paths
        // ends on the list page.
        if (ds && ds->Active() && !ds->IsEmpty()) {
            if (PPERMITIREXCLUSAODIRETA) {
                if (MessageYesNo(QStringLiteral("Excluír Registro ?")) == mrYes)
                    ds->Delete();
            } else if (!ds->FindField(QStringLiteral("ativo"))) {
                ShowMessage(QStringLiteral("Não é permitido a exclusão neste formulário!"));
            } else if (MessageYesNo(QStringLiteral("A operação permitida para este registro é apenas a desativação.\n"
                                                   "Deseja continuar com a desativação ?")) == mrYes) {
                ds->Edit();
                ds->FieldByName(QStringLiteral("ativo")).SetAsInteger(0);
                ds->Post();
            }
        }
        PREPARATELA(0);
        break;
    default:
        break;
    }
}

void TFrmCadastro::btNovoClick() { OPERACAOTELA(1); }
void TFrmCadastro::btEditarClick() { OPERACAOTELA(2); }
void TFrmCadastro::btCancelarClick() { OPERACAOTELA(3); }
void TFrmCadastro::btSalvarClick() { OPERACAOTELA(4); }
void TFrmCadastro::btExcluirClick() { OPERACAOTELA(5); }

void TFrmCadastro::btPesquisarClick()
{
    if (dm_cadastro && Principal())
        dm_cadastro->PESQPADRAO(Principal(), edtPesquisa->text(), QString());
}

void TFrmCadastro::btFecharClick() { close(); }

void TFrmCadastro::btExportaClick()
{
    // popup() returns at once, so the export itself runs later from menuimp1Click or
    // menuimp2Click.
    pop_impressao->popup(btExporta->mapToGlobal(QPoint(0, btExporta->height())));
}

void TFrmCadastro::menuimp1Click()
{
    if (EXPORTRXGRID)
        EXPORTRXGRID(dbgrid_principal, QStringLiteral("xls"), 1);
}

void TFrmCadastro::menuimp2Click()
{
    if (EXPORTRXGRID)
        EXPORTRXGRID(dbgrid_principal, QStringLiteral("pdf"), 1);
}

// Posts the main row and then runs `detalhes` in the same transaction, so the detail lists are
// written after their parent has been posted and a failure in either undoes both. The exception is
// passed on to the caller in every case.
void TFrmCadastro::SALVAREMTRANSACAO(const std::function<void()> &detalhes)
{
    TConnection *con = dm_global ? dm_global->ZConnection1 : TConnection::Default();
    auto salvar = [&] {
        // The qualified name skips any override, so a subclass whose btSalvarClick calls this
        // method does not call itself again.
        TFrmCadastro::btSalvarClick();
        if (detalhes)
            detalhes();
    };
    if (!con) {
        salvar();
        return;
    }
    // What was typed, to put back on screen when this save's own transaction rolls back.
    TDataSet *ds = Principal();
    // Has to be asked before RunInTransaction opens one. Inside a transaction begun by a caller
    // the rollback is not decided here, so no keys are recorded and nothing is restored.
    const bool propria = !con->InTransaction();
    const bool editando = ds && ds->Editing();
    // Brings what is still in the bound controls into the record, so that the copy below includes
    // the field being typed in.
    if (editando)
        ds->UpdateRecord();
    // Read before saving, because a successful post takes the dataset out of insert even if a
    // detail fails afterwards.
    const bool inserindo = editando && ds->State() == TDataSetState::dsInsert;
    QVariantHash digitado;
    if (editando)
        for (const QString &c : ds->FieldNames())
            digitado.insert(c, ds->FieldByName(c).Value());
    QVector<Tdm_cadastro::TChaveGravada> chaves;
    // Starts recording the key values given to detail rows during this save. `chaves` is local, so
    // recording has to be switched off on both ways out, success and exception, or dm_cadastro
    // would keep a pointer to a dead vector.
    if (dm_cadastro)
        dm_cadastro->GRAVARCHAVES(propria ? &chaves : nullptr);
    try {
        RunInTransaction(*con, salvar);
    } catch (...) {
        if (dm_cadastro)
            dm_cadastro->GRAVARCHAVES(nullptr);
        // Recording is already off here, so the posts made while restoring do not add to the list
        // being walked.
        if (propria && editando)
            RestaurarNaoSalvo(inserindo, digitado, chaves);
        throw;
    }
    if (dm_cadastro)
        dm_cadastro->GRAVARCHAVES(nullptr);
}

// Brings dataset and screen back to the moment before a save that was rolled back. Detail keys
// come first, then the main row, which needs a new edit only if its own post had gone through.
void TFrmCadastro::RestaurarNaoSalvo(bool inserindo, const QVariantHash &digitado,
                                     const QVector<Tdm_cadastro::TChaveGravada> &chaves)
{
    TDataSet *ds = Principal();
    // Detail rows that took the lost key are new again (their change log came back with the
    // rollback), so the next save gives them the key it gets.
    for (int i = chaves.size() - 1; i >= 0; --i) {
        const Tdm_cadastro::TChaveGravada &c = chaves[i];
        // A list may have been closed, or the row may have gone, since the key was recorded; such
        // entries have nothing to restore.
        if (!c.lista || !c.lista->Active() || !c.lista->BookmarkValid(c.linha))
            continue;
        c.lista->GotoBookmark(c.linha);
        c.lista->Edit();
        c.lista->FieldByName(c.campo).SetValue(c.antes);
        c.lista->Post();
    }
    if (ds->Editing())
        return; // the row itself was never posted: it is still on screen as typed
    // The row shown as saved is not in the database: back in edit (or insert) as typed. The
    // events that open the row's lists or give a new row its defaults stay out of it.
    struct Silencio {
        TDataSet *ds;
        TDataSet::TDataSetNotifyEvent eventos[5];
        // The members are initialised in declaration order, before the body runs, so the handlers
        // are copied before they are cleared.
        explicit Silencio(TDataSet *d)
            : ds(d), eventos{d->BeforeInsert, d->OnNewRecord, d->AfterInsert, d->BeforeEdit, d->AfterEdit}
        {
            d->BeforeInsert = d->OnNewRecord = d->AfterInsert = d->BeforeEdit = d->AfterEdit = nullptr;
        }
        // As a destructor it puts the handlers back even when Refresh(), Append() or a SetValue()
        // below throws; otherwise the shared query would go on without its events.
        ~Silencio()
        {
            ds->BeforeInsert = eventos[0];
            ds->OnNewRecord = eventos[1];
            ds->AfterInsert = eventos[2];
            ds->BeforeEdit = eventos[3];
            ds->AfterEdit = eventos[4];
        }
    } silencio(ds);
    // Read again: a new row's key was taken back, an edited row's stored values are the old ones
    // (a post compares against them).
    ds->Refresh();
    if (inserindo)
        ds->Append();
    else
        ds->Edit();
    for (auto it = digitado.begin(); it != digitado.end(); ++it) {
        // Read-only and calculated fields were copied too but cannot be typed into, so they are
        // left as the dataset gives them.
        TField *f = ds->FindField(it.key());
        if (f && !f->ReadOnly() && !f->Calculated())
            f->SetValue(it.value());
    }
    PREPARATELA(1);
}

// Takes the key value from the dataset's Tag, so the Tag must hold the saved key by now: a Tag of
// 57 searches `chave` for "57".
void TFrmCadastro::SALVOU(const QString &chave)
{
    SALVOU(chave, QString::number(Principal()->Tag()));
}

// Called after a successful save. It searches for the saved row by key and then starts another new
// record, returns to the list so the row can be selected, or stays on the row. The message comes
// last, when the screen is already in its next state.
void TFrmCadastro::SALVOU(const QString &chave, const QString &valor, const QString &mensagem)
{
    TDataSet *ds = Principal();
    dm_cadastro->PESQMATEMFILTRO(ds, chave, QString(), valor);
    if (chkpermanecer->isChecked()) {
        btNovoClick();
        // Operation 1 clears the box for every new record, so it is ticked again here or
        // continuous entry would stop after one record.
        chkpermanecer->setChecked(true);
    } else if (PMODOBUSCA) {
        btCancelarClick();
    } else {
        // The post ended the edit; without a new one the next save would find nothing to post.
        ds->Edit();
    }
    ShowMessage(mensagem);
}

// The close button, the window's own close and QDialog's reject all arrive here, so one question
// covers them. Returning without QDialog::done keeps the window open. What counts is the edit
// state and not whether something changed: a row that SALVOU put back in edit is asked about too.
void TFrmCadastro::done(int r)
{
    if (Editando()) {
        if (MessageYesNo(QStringLiteral("Fechar Janela e Cancelar a Operação ?")) != mrYes)
            return;
        Principal()->Cancel();
    }
    QDialog::done(r);
}

// In search mode a double click selects the row; otherwise it edits it, except on a "sel" column.
// Going through click() keeps the guarded path of the button, and the enabled test keeps an empty
// list from being edited.
void TFrmCadastro::GradeDuploClique(int column)
{
    if (PMODOBUSCA) {
        if (btSelecionar->isVisible() && btSelecionar->isEnabled())
            btSelecionar->click();
        return;
    }
    const TField *f = dbgrid_principal->Model()->ColumnField(column);
    if (f && f->FieldName().compare(QLatin1String("sel"), Qt::CaseInsensitive) == 0)
        return;
    if (btEditar->isEnabled())
        btEditar->click();
}

// Returns true when the key was used here and must not reach the grid as well. In search mode
// Enter selects the row; otherwise Enter moves like Tab.
bool TFrmCadastro::GradeTecla(int key, Qt::KeyboardModifiers mods)
{
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (enter && PMODOBUSCA && btSelecionar->isVisible() && btSelecionar->isEnabled()) {
        btSelecionar->click();
        return true;
    }
    const int colunas = dbgrid_principal->Model()->columnCount();
    if (colunas == 0)
        return false;
    TDataSet *ds = Principal();
    const QModelIndex atual = dbgrid_principal->currentIndex();
    const int coluna = atual.isValid() ? atual.column() : 0;
    int linha = atual.isValid() ? atual.row() : 0;
    // Qt normally reports Shift+Tab as Key_Backtab; the second test covers a Tab that arrives with
    // Shift. Moving back stays in the row and wraps: with 5 columns, column 0 goes to column 4.
    if (key == Qt::Key_Backtab || (key == Qt::Key_Tab && (mods & Qt::ShiftModifier))) {
        const int anterior = coluna == 0 ? colunas - 1 : coluna - 1;
        dbgrid_principal->setCurrentIndex(dbgrid_principal->Model()->index(linha, anterior));
        return true;
    }
    if (key == Qt::Key_Tab || enter) {
        if (coluna < colunas - 1) {
            dbgrid_principal->setCurrentIndex(dbgrid_principal->Model()->index(linha, coluna + 1));
            return true;
        }
        if (ds && ds->Active() && !ds->IsEmpty()) {
            ds->Next(); // stays on the last row at the end of the list
            linha = dbgrid_principal->Model()->CurrentRow();
        }
        // The next row is entered at column 1, not 0: with 5 columns, row 2 column 4 leads to row
        // 3 column 1. With a single column qMin gives 0, and a negative current row is raised to
        // 0.
        dbgrid_principal->setCurrentIndex(dbgrid_principal->Model()->index(qMax(linha, 0), qMin(1, colunas - 1)));
        return true;
    }
    return false;
}

// Sorts by the clicked column, turning the order at each click: "descricao Asc", then "descricao
// Desc", then "descricao Asc" again. A dataset that is not a TQuery is left alone.
void TFrmCadastro::GradeTituloClique(int column)
{
    auto *q = dynamic_cast<TQuery *>(Principal());
    if (!q)
        return;
    try {
        TDBGridModel *m = dbgrid_principal->Model();
        const int anterior = ColunaOrdenada;
        ColunaOrdenada = column;
        if (const TField *f = m->ColumnField(column)) {
            const QString nome = f->FieldName();
            const QString atual = q->IndexFieldNames();
            if (atual.startsWith(nome) && !atual.contains(QLatin1String(" Desc")))
                q->SetIndexFieldNames(nome + QStringLiteral(" Desc"));
            else
                q->SetIndexFieldNames(nome + QStringLiteral(" Asc"));
        }
        // after the sort, which may rebuild the titles
        m->SetTitleBold(anterior, false);
        // Bold goes on after the previous title is cleared. When the same title is clicked twice
        // both indexes are equal, and the reverse order would leave it without bold.
        m->SetTitleBold(column, true);
    } catch (...) {
        // a column that cannot be sorted stays as it is
    }
}

// Without an "ativo" field the colour is left alone. With one, a null or unreadable value counts
// as inactive just like 0; any other number keeps the normal colour.
void TFrmCadastro::CelulaInativa(int row, QColor &foreground)
{
    TDataSet *ds = Principal();
    if (!ds || !ds->FindField(QStringLiteral("ativo")))
        return;
    const QVariant ativo = dbgrid_principal->Model()->Value(row, QStringLiteral("ativo"));
    if (!ativo.isValid() || ativo.isNull() || ativo.toInt() == 0)
        foreground = QColor(255, 0, 0);
}

bool TFrmCadastro::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto *k = static_cast<QKeyEvent *>(event);
    if (watched == edtPesquisa) {
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            // click() runs the search before returning, so the test below sees its result: focus
            // goes to the grid when there are rows and otherwise stays in the box for another try.
            btPesquisar->click();
            if (Principal() && Principal()->Active() && !Principal()->IsEmpty())
                dbgrid_principal->setFocus();
            // True ends the key here, so the Enter that ran the search is not also handled by the
            // edit box or passed up to the dialog.
            return true;
        }
        if (k->key() == Qt::Key_Down) {
            dbgrid_principal->setFocus();
            return true;
        }
    } else if (watched == dbgrid_principal) {
        // Stays false if GradeTecla throws before returning, so the key does not count as handled.
        bool tratada = false;
        TEventGuard::Run([&] { tratada = GradeTecla(k->key(), k->modifiers()); });
        return tratada;
    }
    return QDialog::eventFilter(watched, event);
}
