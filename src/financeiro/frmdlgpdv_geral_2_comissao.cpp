// The commission face: search over a period, totals, marks, settlement and its undo, new
// percentages, print and export.
#include "financeiro/frmdlgpdv_geral_2.h"

#include "cadastros/cadastroui.h"
#include "core/dm_consulta_reports.h"
#include "core/dm_global.h"
#include "core/dm_reports.h"
#include "core/frmdlg_geral.h"
#include "core/funcoes.h"
#include "platform/currencyedit.h"
#include "platform/dataset.h"
#include "platform/datasource.h"
#include "platform/dbgrid.h"
#include "platform/dblookupcombobox.h"
#include "platform/eventguard.h"
#include "platform/field.h"
#include "platform/messageservice.h"
#include "platform/modalrunner.h"
#include "platform/query.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>


namespace {

// Runs the commission face: the search, the totals, the marks, settlement and undo, new
// percentages, print and export. The three pages share these handlers, and ListaAtiva and
// GradeAtiva turn the current page into its query and grid, so page order is a rule the whole code
// leans on. A search closes the query, fills its parameters and reopens it, and CALCULARTOTAIS
// then writes the status bar. Actions on marked rows first ask TemMarcados, then walk the list
// inside a TSoMarcados, which filters on sel=1 and restores the list when its block ends. Totals
// and messages come after that block, when the list is whole again.
TField &F(TDataSet *ds, const char *campo) { return ds->FieldByName(QString::fromLatin1(campo)); }

// Rounds to cents first, then drops the two spare digits for FormatValue. The management face has
// its own copy of this helper, and both must change together if the two faces are to show money
// alike.
QString Dinheiro(Currency valor) { return TCurrencyEdit::FormatValue(valor.Round(2).Raw() / 100, 2); }

// The list restricted to its marked rows, controls off, while it lives; afterwards whole again,
// on the row that was current, controls on.
class TSoMarcados {
public:
    // The query must outlive this object. Only one may exist for a query at a time, because the
    // destructor removes the filter outright and does not restore an earlier one.
    explicit TSoMarcados(TQuery *q) : m_q(q)
    {
        // Settles a row still in edit, so that a mark just ticked counts for the filter. The
        // bookmark is taken next, while the list is unfiltered, because the current row may be an
        // unmarked one that the filter hides.
        m_q->CheckBrowseMode();
        m_pos = m_q->GetBookmark();
        m_q->DisableControls();
        m_q->SetFilter(QStringLiteral("sel=1"));
        m_q->SetFiltered(true);
    }
    // Runs on normal exit and when an exception leaves the block, so the list does not stay
    // filtered or its controls off.
    ~TSoMarcados()
    {
        // A row still in edit here means its Post was not completed. The change is dropped before
        // the filter is lifted and the cursor moves.
        if (m_q->Active() && m_q->Editing())
            m_q->Cancel();
        // The filter goes before the bookmark is used, since the saved row may be an unmarked one.
        // The controls come back last and so show just the finished state.
        m_q->SetFiltered(false);
        m_q->SetFilter(QString());
        if (m_q->Active() && m_q->BookmarkValid(m_pos))
            m_q->GotoBookmark(m_pos);
        m_q->EnableControls();
    }

private:
    TQuery *m_q;
    TBookmark m_pos;
};

// A list that has not been searched yet counts as having no marks, so the callers answer with the
// request to mark rows. The pending edit is settled first, or a mark just ticked could be missed.
bool TemMarcados(TQuery *q)
{
    if (!q->Active())
        return false;
    q->CheckBrowseMode();
    return cadastroui::Contem(q, QStringLiteral("sel"), 1);
}

} // namespace

// Creates the data sources, the filter area, the three pages, the footer and the status bar, and
// connects the signals at the end. Helper lambdas build what the pages have in common; the
// differences are passed as arguments.
void Tfrmdlgpdv_geral_2::CriarComissao()
{
    Tdm_reports *r = dm_reports;
    Tdm_consulta_reports *c = dm_consulta_reports;
    ds_comissao_mesa = new TDataSource(this);
    ds_comissao_mesa->setObjectName(QStringLiteral("ds_comissao_mesa"));
    ds_comissao_mesa->SetDataSet(r->q_comissao_mesa);
    ds_comissao_entregador = new TDataSource(this);
    ds_comissao_entregador->setObjectName(QStringLiteral("ds_comissao_entregador"));
    ds_comissao_entregador->SetDataSet(r->q_comissao_entregador);
    ds_comissao_vendas = new TDataSource(this);
    ds_comissao_vendas->setObjectName(QStringLiteral("ds_comissao_vendas"));
    ds_comissao_vendas->SetDataSet(r->q_comissao_vendas);

    QWidget *t = tab_comissao;
    auto *l = new QVBoxLayout(t);
    auto *topo = new QGridLayout;
    topo->addWidget(new QLabel(QStringLiteral("Período da Venda:"), t), 0, 0);
    auto data = [t](const char *nome) {
        auto *d = new QDateTimeEdit(t);
        d->setObjectName(QString::fromLatin1(nome));
        // The boxes show minutes but no seconds; btn1_PesquisarClick deals with the two ends of
        // the period separately.
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy HH:mm"));
        d->setCalendarPopup(true);
        return d;
    };
    auto *periodo = new QHBoxLayout;
    periodo->addWidget(edt1_dtinicio = data("edt1_dtinicio"));
    periodo->addWidget(new QLabel(QStringLiteral("a"), t));
    periodo->addWidget(edt1_dtfim = data("edt1_dtfim"));
    topo->addLayout(periodo, 0, 1);
    topo->addWidget(new QLabel(QStringLiteral("Atendente:"), t), 1, 0);
    cmb1_atendente = cadastroui::lista(t, "cmb1_atendente", nullptr, "idatendente", c->ds_atendente2, "idatendente", "nmatendente");
    cmb1_atendente->SetDisplayEmpty(QStringLiteral("<Todos>"));
    topo->addWidget(cmb1_atendente, 1, 1);
    topo->addWidget(new QLabel(QStringLiteral("Setor de Vendas:"), t), 2, 0);
    cmb1_setor = cadastroui::lista(t, "cmb1_setor", nullptr, "idpdv_setor", c->ds_pdv_setor_ativo, "idpdv_setor", "descricao");
    cmb1_setor->SetDisplayEmpty(QStringLiteral("<Todos>"));
    topo->addWidget(cmb1_setor, 2, 1);
    grp1_exibir = new QGroupBox(QStringLiteral("Exibir consulta apenas:"), t);
    grp1_exibir->setObjectName(QStringLiteral("grp1_exibir"));
    auto *ge = new QVBoxLayout(grp1_exibir);
    ge->addWidget(chk1_taxapaga = new QCheckBox(QStringLiteral("Taxa paga pelo cliente."), grp1_exibir));
    chk1_taxapaga->setObjectName(QStringLiteral("chk1_taxapaga"));
    ge->addWidget(chk1_vendafinalizada = new QCheckBox(QStringLiteral("Venda finalizada."), grp1_exibir));
    chk1_vendafinalizada->setObjectName(QStringLiteral("chk1_vendafinalizada"));
    // Both restrictions start ticked, so the first search sends 1 for each unless the user unticks
    // them.
    chk1_taxapaga->setChecked(true);
    chk1_vendafinalizada->setChecked(true);
    topo->addWidget(grp1_exibir, 0, 2, 3, 1);
    btn1_Pesquisar = cadastroui::botao(t, "btn1_Pesquisar", QStringLiteral("Pesquisar"));
    topo->addWidget(btn1_Pesquisar, 2, 3);
    img1_foto = new QLabel(t);
    img1_foto->setObjectName(QStringLiteral("img1_foto"));
    img1_foto->setFixedSize(80, 80);
    img1_foto->setScaledContents(true);
    img1_foto->setVisible(false);
    topo->addWidget(img1_foto, 0, 4, 3, 1);
    topo->setColumnStretch(5, 1);
    l->addLayout(topo);

    pg_comissao = new QTabWidget(t);
    pg_comissao->setObjectName(QStringLiteral("pg_comissao"));
    const QString dinheiro = QStringLiteral("#,##0.00");
    auto col = [&](const char *campo, const char *titulo, const QString &formato = QString()) {
        return Coluna(QString::fromLatin1(campo), QString::fromUtf8(titulo), formato);
    };
    // The tick box is an ordinary field of the query. TemMarcados, TSoMarcados and MARCARTODOS
    // work on this same field, so the marks live in the list and not in the grid.
    TDBGridColumn sel = col("sel", " ");
    sel.CheckBox = true;
    sel.Width = 28;
    TDBGridColumn produto = col("idproduto", " ");
    produto.Visible = false;
    // From "Total da Venda" on, the three pages show the same columns.
    auto fim = [&](bool devolvido) {
        QVector<TDBGridColumn> v{col("total", "Total da Venda", dinheiro)};
        if (devolvido)
            v << col("total_devolvido", "Total\nDevolvido", dinheiro);
        v << col("totalapagar", "Comissão a Pagar", QStringLiteral("#,###0.000")) << col("clientepagoutaxa", "Cliente Pagou Taxa?")
          << col("totalpagocomissao", "Valor Pago da Comissão", dinheiro) << col("datapago", "Data Pagamento Comissão")
          << col("nmoperadorpagou", "Responsável pelo Pagamento") << col("nrcaixa", "Nº Caixa") << col("statusvenda", "Status da Venda")
          << col("nmsetor", "Setor Venda") << col("historico", "Observação");
        return v;
    };
    // Shared by the table page and the sales page, which differ in the title over nmmesa and in
    // the returned total. The delivery page builds its own front columns, as it lists district and
    // customer instead of product and percentage.
    auto itens = [&](const char *servico, bool devolvido) {
        QVector<TDBGridColumn> v{sel,
                                 col("nmatendente", "Atendente"),
                                 col("datahora", "Hora"),
                                 col("nrcomprovante", "Nº Venda"),
                                 col("nmmesa", servico),
                                 col("descricao_curta", "Produto"),
                                 col("sigla_unidade", "Und."),
                                 col("qtde", "Qtd.", dinheiro),
                                 col("mesa_taxa", "(%) Comissão", QStringLiteral("#,#0.00"))};
        v << fim(devolvido) << produto;
        return v;
    };
    // Fills the member pointers it receives by reference. altera is a pointer to a pointer so that
    // a page can go without the percentage button by passing nullptr.
    auto pagina = [&](QWidget *&tab, const char *nomeTab, const QString &titulo, TDBGrid *&grade, const char *nomeGrade,
                      TDataSource *fonte, QCheckBox *&todos, const char *nomeTodos, QPushButton **altera, const char *nomeAltera) {
        tab = new QWidget;
        tab->setObjectName(QString::fromLatin1(nomeTab));
        pg_comissao->addTab(tab, titulo);
        auto *v = new QVBoxLayout(tab);
        auto *h = new QHBoxLayout;
        todos = new QCheckBox(QStringLiteral("Marcar Todos"), tab);
        todos->setObjectName(QString::fromLatin1(nomeTodos));
        h->addWidget(todos);
        h->addStretch();
        if (altera) {
            *altera = cadastroui::botao(tab, nomeAltera, QStringLiteral("Alterar %"));
            h->addWidget(*altera);
        }
        v->addLayout(h);
        grade = new TDBGrid(tab);
        grade->setObjectName(QString::fromLatin1(nomeGrade));
        grade->SetDataSource(fonte);
        // The grid has to be writable for the user to tick sel in a row.
        grade->SetReadOnly(false);
        grade->SetAutoSort(false);
        v->addWidget(grade);
        auto *menu = new QMenu(grade);
        grade->setContextMenuPolicy(Qt::CustomContextMenu);
        QTabWidget *paginas = pg_comissao;
        // Read after addTab, so it is this page's own index: 0, 1 and 2 in the order of the calls
        // below.
        const int indice = paginas->count() - 1;
        // The menu entry first makes its page current, because MARCARTODOS works on ListaAtiva. If
        // the page is already current, Qt sends no change signal and no new search wipes the
        // marks.
        connect(menu->addAction(QStringLiteral("Marcar Todos")), &QAction::triggered, this,
                TEventGuard::Wrap([this, indice] { pg_comissao->setCurrentIndex(indice); MARCARTODOS(ListaAtiva(), 1); }));
        connect(menu->addAction(QStringLiteral("Desmarcar Todos")), &QAction::triggered, this,
                TEventGuard::Wrap([this, indice] { pg_comissao->setCurrentIndex(indice); MARCARTODOS(ListaAtiva(), 0); }));
        // For a scroll area Qt gives the position in viewport coordinates, so the viewport and not
        // the grid maps it to the screen. The captures copy the pointers; the reference parameters
        // are gone by the time the signal comes.
        connect(grade, &QWidget::customContextMenuRequested, menu, [menu, grade](const QPoint &p) {
            menu->popup(grade->viewport()->mapToGlobal(p));
        });
        // clicked reacts to the user alone. With toggled, a setChecked from the code would also
        // run MARCARTODOS and rewrite the marks.
        connect(todos, &QCheckBox::clicked, this, TEventGuard::Wrap([this, todos] { MARCARTODOS(ListaAtiva(), todos->isChecked() ? 1 : 0); }));
    };
    // The order of these three calls fixes the page numbers used by ListaAtiva, GradeAtiva,
    // pg_comissaoChange and the report options in btimp1Click. Moving a page means changing them
    // all.
    pagina(tab1_mesa, "tab1_mesa", QStringLiteral("Serviço da Mesa ou Comanda"), dbg1_mesa, "dbg1_mesa", ds_comissao_mesa, chk1_marcartodos,
           "chk1_marcartodos", &btn1_altcom, "btn1_altcom");
    pagina(tab1_entrega, "tab1_entrega", QStringLiteral("Serviço de Entrega"), dbg1_entrega, "dbg1_entrega", ds_comissao_entregador,
           chk2_marcartodos, "chk2_marcartodos", nullptr, nullptr);
    pagina(tab1_vendas, "tab1_vendas", QStringLiteral("Vendas"), dbg1_vendas, "dbg1_vendas", ds_comissao_vendas, chk3_marcartodos,
           "chk3_marcartodos", &btn3_altcom, "btn3_altcom");
    dbg1_mesa->SetColumns(itens("Serviço", false));
    dbg1_vendas->SetColumns(itens("Origem", true));
    QVector<TDBGridColumn> entrega{sel, col("nmatendente", "Entregador"), col("datahora", "Hora"), col("nrcomprovante", "Nº Venda"),
                                   col("entrega_bairro", "Bairro"), col("nomefantasia", "Cliente")};
    entrega << fim(false);
    dbg1_entrega->SetColumns(entrega);
    l->addWidget(pg_comissao, 1);

    auto *baixo = new QHBoxLayout;
    baixo->addWidget(btexportar = cadastroui::botao(t, "btexportar", QStringLiteral("Exportar...")));
    baixo->addWidget(btimp1 = cadastroui::botao(t, "btimp1", QStringLiteral("Impressão")));
    baixo->addWidget(chkimpreduzida = new QCheckBox(QStringLiteral("Impressão reduzida"), t));
    chkimpreduzida->setObjectName(QStringLiteral("chkimpreduzida"));
    baixo->addStretch();
    baixo->addWidget(btnbaixar = cadastroui::botao(t, "btnbaixar", QStringLiteral("Baixar")));
    baixo->addWidget(btndesfazerbaixar = cadastroui::botao(t, "btndesfazerbaixar", QStringLiteral("Desfazer Baixa")));
    baixo->addWidget(btfechar1 = cadastroui::botao(t, "btfechar1", QStringLiteral("Fechar")));
    l->addLayout(baixo);
    sb_comissao = new QStatusBar(t);
    sb_comissao->setObjectName(QStringLiteral("sb_comissao"));
    sb_comissao->setSizeGripEnabled(false);
    // Captions and values alternate: an even position holds a caption, and an odd one, nullptr
    // here, becomes a value panel that starts at "0". CALCULARTOTAIS writes to panels 1, 3, 5 and
    // 7.
    const char *const rotulos[] = {"Quantidade:", nullptr, "Total Vendas:", nullptr, "Comissão a Pagar:", nullptr, "Comissão Pago:", nullptr};
    for (int i = 0; i < 8; ++i) {
        sb_panels[i] = new QLabel(rotulos[i] ? QString::fromUtf8(rotulos[i]) : QStringLiteral("0"), sb_comissao);
        sb_panels[i]->setMinimumWidth(rotulos[i] ? 0 : 90);
        sb_comissao->addWidget(sb_panels[i]);
    }
    l->addWidget(sb_comissao);

    auto ligar = [this](QPushButton *b, std::function<void()> f) {
        connect(b, &QPushButton::clicked, this, TEventGuard::Wrap(std::move(f)));
    };
    ligar(btn1_Pesquisar, [this] { btn1_PesquisarClick(); });
    ligar(btnbaixar, [this] { btnbaixarClick(); });
    ligar(btndesfazerbaixar, [this] { btndesfazerbaixarClick(); });
    ligar(btn1_altcom, [this] { btn1_altcomClick(); });
    // Both percentage buttons share a handler, since it works on the list of the current page.
    ligar(btn3_altcom, [this] { btn1_altcomClick(); });
    ligar(btimp1, [this] { btimp1Click(); });
    ligar(btexportar, [this] { btexportarClick(); });
    ligar(btfechar1, [this] { reject(); });
    // Connected after the pages are added: the first addTab makes its page current and fires this
    // signal, which would start a search while the window is still being built.
    connect(pg_comissao, &QTabWidget::currentChanged, this, TEventGuard::Wrap([this] { pg_comissaoChange(); }));
    // Ticking or unticking the finished-sale box by hand carries the other box along, but not the
    // other way round. The user can still change the fee box afterwards, and neither box starts a
    // search.
    connect(chk1_vendafinalizada, &QCheckBox::clicked, this, [this] { chk1_taxapaga->setChecked(chk1_vendafinalizada->isChecked()); });
    connect(cmb1_atendente, &TDBLookupComboBox::KeyValueChanged, this, TEventGuard::Wrap([this] { MostrarFoto(); }));
}

void Tfrmdlgpdv_geral_2::MostrarFoto()
{
    // Locate moves the cursor of the attendants' query to the chosen person, and the photo is read
    // from that row.
    const QVariant id = cmb1_atendente->KeyValue();
    TQuery *q = dm_consulta_reports->q_atendente2;
    QPixmap foto;
    if (!id.isNull() && q->Active() && q->Locate(QStringLiteral("idatendente"), id))
        foto.loadFromData(F(q, "foto").AsBytes());
    img1_foto->setPixmap(foto);
    img1_foto->setVisible(!id.isNull());
}

// The default branch covers page 0 and also -1, which Qt reports when there is no current page, so
// callers get a query in each case.
TQuery *Tfrmdlgpdv_geral_2::ListaAtiva() const
{
    switch (pg_comissao->currentIndex()) {
    case 1:
        return dm_reports->q_comissao_entregador;
    case 2:
        return dm_reports->q_comissao_vendas;
    default:
        return dm_reports->q_comissao_mesa;
    }
}

// Must follow the same page order as ListaAtiva, or the export would take a different list from
// the one the other buttons work on.
TDBGrid *Tfrmdlgpdv_geral_2::GradeAtiva() const
{
    switch (pg_comissao->currentIndex()) {
    case 1:
        return dbg1_entrega;
    case 2:
        return dbg1_vendas;
    default:
        return dbg1_mesa;
    }
}

void Tfrmdlgpdv_geral_2::pg_comissaoChange()
{
    const int pagina = pg_comissao->currentIndex();
    // The group is shown on pages 0 and 1, and the finished-sale box inside it on page 0. Hiding a
    // box does not change its state, and the search goes on reading it.
    grp1_exibir->setVisible(pagina <= 1);
    chk1_vendafinalizada->setVisible(pagina == 0);
    // Turning to a page runs its search with the filters as they stand, so rows and totals belong
    // to the page shown. The reload also replaces the marks set there before.
    btn1_PesquisarClick();
}

// The order is fixed: close, clear the old parameters, set the new ones, open, then total.
// Clearing after the values were set would lose them.
void Tfrmdlgpdv_geral_2::btn1_PesquisarClick()
{
    TQuery *q = ListaAtiva();
    chk1_marcartodos->setChecked(false);
    q->Close();
    LIMPARPARAMETROSQUERY(q);
    auto par = [q](const char *nome, const QVariant &valor) { q->ParamByName(QString::fromLatin1(nome)).SetValue(valor); };
    // The first argument is 0 for the start and 59 for the end, the two limits of a minute, since
    // the date boxes show no seconds.
    par("dtinicio", FORMATODATAHORAQUERY(0, edt1_dtinicio->dateTime()));
    par("dtfim", FORMATODATAHORAQUERY(59, edt1_dtfim->dateTime()));
    par("idatendente", cmb1_atendente->KeyValue().isNull() ? QVariant() : cmb1_atendente->KeyValue());
    par("idpdv_setor", cmb1_setor->KeyValue().isNull() ? QVariant() : cmb1_setor->KeyValue());
    par("clientepagoutaxa", chk1_taxapaga->isChecked() ? 1 : 0);
    // This parameter is looked up instead of demanded, so a query that does not declare it is
    // searched without it. The parameters above go through ParamByName for all three lists.
    if (TParam *p = q->Params().FindParam(QStringLiteral("vendafinalizada")))
        p->SetValue(chk1_vendafinalizada->isChecked() ? 1 : 0);
    q->Open();
    CALCULARTOTAIS(q);
}

// Sums all rows of the list, marked or not, so it must run with the marked-rows filter lifted. A
// closed list gives zeros, which PREPARAR uses to reset the bar.
void Tfrmdlgpdv_geral_2::CALCULARTOTAIS(TQuery *lista)
{
    int qtd = 0;
    Currency total, apagar, pago;
    if (lista->Active()) {
        const TBookmark pos = lista->GetBookmark();
        lista->DisableControls();
        for (lista->First(); !lista->Eof(); lista->Next()) {
            ++qtd;
            total += F(lista, "total").AsMoney();
            // A null means that there is no commission or that nothing has been paid yet, and such
            // rows are left out of that sum.
            if (!F(lista, "totalapagar").IsNull())
                apagar += F(lista, "totalapagar").AsMoney();
            if (!F(lista, "totalpagocomissao").IsNull())
                pago += F(lista, "totalpagocomissao").AsMoney();
        }
        if (lista->BookmarkValid(pos))
            lista->GotoBookmark(pos);
        lista->EnableControls();
    }
    sb_panels[1]->setText(QString::number(qtd));
    sb_panels[3]->setText(Dinheiro(total));
    // Rounding happens once, on the sum: three commissions of 1.004 add up to 3.012 and show as
    // 3.01, where rounding row by row would give 3.00.
    sb_panels[5]->setText(Dinheiro(apagar));
    sb_panels[7]->setText(Dinheiro(pago));
}

void Tfrmdlgpdv_geral_2::MARCARTODOS(TQuery *lista, int valor)
{
    // Marking applies to the rows loaded by the last search; a closed or empty list is passed
    // over.
    if (lista->Active() && !lista->IsEmpty())
        dm_consulta_reports->MARCAR(lista, QStringLiteral("sel"), valor);
    CALCULARTOTAIS(lista);
}

// ---- settlement ------------------------------------------------------------------------------

void Tfrmdlgpdv_geral_2::btnbaixarClick()
{
    TQuery *q = ListaAtiva();
    if (!TemMarcados(q)) {
        ShowMessage(QStringLiteral("Necessário marcar o(s) registro(s)!"));
        return;
    }
    bool emAberto = false;
    {
        TSoMarcados marcados(q);
        // Stops at the first marked sale with status 0, as one is enough to change the question.
        // Such sales are not refused: with a yes they are settled like the others.
        for (q->First(); !q->Eof() && !emAberto; q->Next())
            emAberto = F(q, "idstatusmovimento").AsInteger() == 0;
    }
    const QString pergunta = emAberto ? QStringLiteral("Existem registros selecionados com venda não finalizada.\rContinuar com a baixa ?")
                                      : QStringLiteral("Confirmar baixa ?");
    if (MessageYesNo(pergunta) == mrYes)
        BAIXARCOMISSAO(q, 1);
}

void Tfrmdlgpdv_geral_2::btndesfazerbaixarClick()
{
    TQuery *q = ListaAtiva();
    if (!TemMarcados(q)) {
        ShowMessage(QStringLiteral("Necessário marcar o(s) registro(s)!"));
        return;
    }
    // Mode 0 clears the paid value of the marked rows. Rows that were not paid are simply posted
    // with the field still empty.
    if (MessageYesNo(QStringLiteral("Desfazer a baixa ?")) == mrYes)
        BAIXARCOMISSAO(q, 0);
}

// Writes row by row on the marked rows: modo 1 pays, another value undoes. With 12.50 due and
// nothing paid, modo 1 stores 12.50; with 10.00 already paid, 10.00 stays. A row with nothing due
// stays unpaid. If a row fails, the exception leaves the loop, rows posted before it are not taken
// back here, and TSoMarcados restores the view.
void Tfrmdlgpdv_geral_2::BAIXARCOMISSAO(TQuery *lista, int modo)
{
    {
        TSoMarcados marcados(lista);
        for (lista->First(); !lista->Eof(); lista->Next()) {
            lista->Edit();
            TField &pago = F(lista, "totalpagocomissao");
            if (modo == 1) {
                // A row already paid keeps its paid value.
                if (pago.IsNull() && !F(lista, "totalapagar").IsNull())
                    pago.SetAsMoney(F(lista, "totalapagar").AsMoney());
            } else {
                // Cleared to null rather than set to zero, because null is what modo 1 takes as
                // unpaid. With a zero the row could not be settled again.
                pago.Clear();
            }
            lista->Post();
        }
    }
    // Placed after the block so that the totals cover the whole list and not just the marked rows.
    CALCULARTOTAIS(lista);
    ShowMessage(QStringLiteral("Operação concluída com sucesso!"));
    // Settling on the table page also prints; undoing and the other two pages do not. Option 7 is
    // the number btimp1Click gives for this page with the reduced print ticked, 6 + 1.
    if (modo == 1 && lista == dm_reports->q_comissao_mesa)
        dm_reports->IMPRESSAORELATORIODIV(Periodo(lista), QStringLiteral("Setor de Venda: Todos"), 7);
}

// ---- percentage -------------------------------------------------------------------------------

void Tfrmdlgpdv_geral_2::btn1_altcomClick() { ALTERARPERCENTUAL(ListaAtiva()); }

// Asks for one percentage and writes it to the items behind the marked rows by SQL, not through
// the list. The list must therefore be reopened afterwards to show the new figures.
void Tfrmdlgpdv_geral_2::ALTERARPERCENTUAL(TQuery *lista)
{
    if (!TemMarcados(lista)) {
        ShowMessage(QStringLiteral("Necessário marcar o(s) registro(s)!"));
        return;
    }
    Tfrmdlg_geral dlg(this);
    // The general dialog holds several pages; the one with edt15_valor has to be chosen before it
    // is shown, as the value is read from that box.
    dlg.pg_principal->setCurrentWidget(dlg.tab15_valor);
    if (TModalRunner::ShowModal(&dlg) != mrOk)
        return;
    const Currency percentual = dlg.edt15_valor->Money();
    // The row number is kept, since the list is closed and reopened below. It is read before the
    // filter is set, so it counts in the whole list.
    const int linha = lista->RecNo();
    bool semComissao = false;
    QString erro;
    {
        TSoMarcados marcados(lista);
        // A shared query without a fixed statement: it is closed and given its own SQL before use,
        // and must not be used by other code while this loop runs.
        TQuery *u = dm_global->q_livre;
        u->Close();
        u->SetSQL(QStringLiteral("update movimento_produto set perc_comissao = :perc_comissao where idmovimento = :idmovimento and item = :item"));
        // Each item is its own statement: an error stops here and the items before it keep
        // their new percentage.
        try {
            for (lista->First(); !lista->Eof(); lista->Next()) {
                u->ParamByName(QStringLiteral("perc_comissao")).SetValue(percentual.ToString());
                u->ParamByName(QStringLiteral("idmovimento")).SetAsInteger(F(lista, "idmovimento").AsInteger());
                u->ParamByName(QStringLiteral("item")).SetAsInteger(F(lista, "item").AsInteger());
                u->ExecSQL();
                // An item not enabled for commission still gets the percentage. The flag only
                // lengthens the closing message, so the user knows why its commission may not
                // change.
                if (F(lista, "itemcomissao").AsInteger() == 0)
                    semComissao = true;
            }
        } catch (...) {
            // The text is kept and shown after the block, so the message appears over the restored
            // list and not over the filtered one with its controls off.
            erro = TEventGuard::MessageOf(std::current_exception());
        }
    }
    if (!erro.isEmpty()) {
        ShowMessage(erro);
        return;
    }
    lista->DisableControls();
    // Closed and opened without touching the parameters, so the same search runs again even if the
    // filter boxes have changed since.
    lista->Close();
    lista->Open();
    // The new load may have fewer rows: from row 12 of a list that comes back with 10, the cursor
    // goes to row 10.
    lista->SetRecNo(qMin(linha, lista->RecordCount()));
    lista->EnableControls();
    CALCULARTOTAIS(lista);
    ShowMessage(semComissao ? QStringLiteral("Operação concluída com sucesso!\rAlguns ítens selecionado não está habilitado para cálculo de comissão.")
                            : QStringLiteral("Operação concluída com sucesso!"));
}

// ---- print and export -------------------------------------------------------------------------

QString Tfrmdlgpdv_geral_2::Periodo(TQuery *lista) const
{
    auto data = [lista](const char *nome) {
        return lista->ParamByName(QString::fromLatin1(nome)).Value().toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm"));
    };
    return data("dtinicio") + QStringLiteral(" a ") + data("dtfim");
}

// Takes the sector from the combo as it stands now, unlike Periodo, which goes by the last search.
QString Tfrmdlgpdv_geral_2::SubtituloSetor() const
{
    if (cmb1_setor->KeyValue().isNull())
        return QStringLiteral("Setor de Venda: Todos");
    return QStringLiteral("Setor de Venda: ") + cmb1_setor->DisplayText();
}

void Tfrmdlgpdv_geral_2::btimp1Click()
{
    // One base number per page, with the reduced form right after it: table 6 or 7, delivery 8 or
    // 9, sales 10 or 11. qBound turns a missing page, -1, into the first entry.
    static const int opcoes[3] = {6, 8, 10};
    const int opcao = opcoes[qBound(0, pg_comissao->currentIndex(), 2)] + (chkimpreduzida->isChecked() ? 1 : 0);
    TQuery *lista = ListaAtiva();
    // Settles a row still in edit before the report is called on the list.
    lista->CheckBrowseMode();
    dm_reports->IMPRESSAORELATORIODIV(Periodo(lista), SubtituloSetor(), opcao);
}

// Exports from the grid rather than the query, so the current page decides which of the three is
// handed over.
void Tfrmdlgpdv_geral_2::btexportarClick() { dm_reports->EXPORTRXGRID(GradeAtiva(), QStringLiteral("xls"), true); }
