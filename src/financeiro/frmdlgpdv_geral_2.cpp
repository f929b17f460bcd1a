// The window of commissions and overview: its two faces, its opening by option and the
// management face with its reload.
#include "financeiro/frmdlgpdv_geral_2.h"
#include "financeiro/fincomum.h"

#include "cadastros/cadastroui.h"
#include "core/dm_consulta_reports.h"
#include "core/dm_controle.h"
#include "core/dm_global.h"
#include "core/dm_reports.h"
#include "core/funcoes.h"
#include "pdv/dm_pdv.h"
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

#include <QApplication>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

using fincomum::Fonte;

namespace {

// Builds one dialog that shows either the commission page or the management page, chosen by an
// option number. LIGAR plugs ABRIR into the hub; ABRIR creates the dialog on the stack, lets
// PREPARAR load the chosen face, then shows it modally. The lists are queries of the data modules,
// bound here through data sources, so the modules must exist before the constructor runs, and
// closing the window does not close the queries. On the management face, GERENCIACALCULARTOTAIS
// reopens three queries with the sector and the two starting moments, then walks the rows to fill
// the footer boxes. A click in the last terminal column goes on to the cash session's print.
TDBGrid *Grade(QWidget *dono, const char *nome, TDataSource *fonte)
{
    auto *g = new TDBGrid(dono);
    g->setObjectName(QString::fromLatin1(nome));
    g->SetDataSource(fonte);
    g->SetReadOnly(true);
    return g;
}

// The boxes are output: GERENCIACALCULARTOTAIS writes formatted text into them and nothing here
// reads it back as a number.
QLineEdit *Somente(QWidget *dono, const char *nome)
{
    auto *e = new QLineEdit(dono);
    e->setObjectName(QString::fromLatin1(nome));
    e->setReadOnly(true);
    e->setAlignment(Qt::AlignRight);
    e->setMinimumWidth(80);
    return e;
}

// The amount is rounded to cents before it is cut down, so the division drops no digits that
// count. With a raw value in ten-thousandths, 12.34 is 123400 and the division leaves 1234, which
// FormatValue receives together with its 2 decimals.
QString Dinheiro(Currency valor) { return TCurrencyEdit::FormatValue(valor.Round(2).Raw() / 100, 2); }

// The terminal grid's first column: a green mark for a terminal with an open cash session, a
// grey one without; and the "Opção" column drawn as a "Visualizar" button.
class TDelegadoTerminal : public QStyledItemDelegate {
public:
    // The grid is both the Qt parent, which frees the delegate, and the source of the row values.
    // botao picks the drawing: true for the button column, false for the status mark.
    TDelegadoTerminal(TDBGrid *grade, bool botao) : QStyledItemDelegate(grade), m_grade(grade), m_botao(botao) {}
    void paint(QPainter *p, const QStyleOptionViewItem &opcao, const QModelIndex &indice) const override
    {
        // The style first draws the cell with its text removed, which keeps the selection and
        // background but hides the raw field value (iconstatus or idpdv_terminal) that the column
        // is bound to.
        QStyleOptionViewItem fundo = opcao;
        initStyleOption(&fundo, indice);
        fundo.text.clear();
        QApplication::style()->drawControl(QStyle::CE_ItemViewItem, &fundo, p);
        TDataSet *ds = m_grade->DataSource() ? m_grade->DataSource()->DataSet() : nullptr;
        // Without an open, filled list there is no terminal behind the cell, so it stays an empty
        // background with neither mark nor button.
        if (!ds || !ds->Active() || ds->IsEmpty())
            return;
        // The button is only a picture: no widget exists in the cell. The press arrives through
        // the grid's clicked signal and ends in dbg_terminaisCellClick.
        if (m_botao) {
            QStyleOptionButton b;
            b.rect = opcao.rect.adjusted(2, 1, -2, -1);
            b.text = QStringLiteral("Visualizar");
            b.icon = QApplication::style()->standardIcon(QStyle::SP_FileDialogContentsView);
            b.iconSize = QSize(14, 14);
            b.state = QStyle::State_Enabled;
            QApplication::style()->drawControl(QStyle::CE_PushButton, &b, p);
            return;
        }
        // The value is read by row from the grid's model, not from the query's current record.
        // Painting covers many rows, and taking the current record would give them one and the
        // same status.
        const bool aberto = m_grade->Model()->Value(indice.row(), QStringLiteral("iconstatus")).toInt() == 1;
        // The circle takes the shorter side of the cell less 6 pixels and is centred: in a cell 28
        // wide and 20 high it is 14 across and starts 7 left of and above the centre.
        const int lado = qMin(opcao.rect.height(), opcao.rect.width()) - 6;
        const QRect r(opcao.rect.center().x() - lado / 2, opcao.rect.center().y() - lado / 2, lado, lado);
        // The painter is shared with the cells drawn afterwards, so brush, pen and antialiasing
        // are put back by the matching restore.
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        p->setBrush(aberto ? QColor(0x2e, 0xa0, 0x43) : QColor(0xa0, 0xa0, 0xa0));
        p->setPen(Qt::NoPen);
        p->drawEllipse(r);
        p->restore();
    }

private:
    TDBGrid *m_grade;
    bool m_botao;
};

} // namespace

// Both faces are built whichever option is opened, so every member pointer of either face is set
// before PREPARAR touches it. The two pages have to exist first because the Criar methods hang
// their layouts on them.
Tfrmdlgpdv_geral_2::Tfrmdlgpdv_geral_2(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmdlgpdv_geral_2"));
    auto *l = new QVBoxLayout(this);
    pg_principal = new QTabWidget(this);
    pg_principal->setObjectName(QStringLiteral("pg_principal"));
    l->addWidget(pg_principal);
    tab_comissao = new QWidget;
    tab_comissao->setObjectName(QStringLiteral("tab_comissao"));
    tab_gerencial = new QWidget;
    tab_gerencial->setObjectName(QStringLiteral("tab_gerencial"));
    pg_principal->addTab(tab_comissao, QStringLiteral("Comissões"));
    pg_principal->addTab(tab_gerencial, QStringLiteral("Gerencial"));
    CriarComissao();
    CriarGerencial();
    FormCreate();
}

// Qt's parent chain frees the widgets and data sources. The queries belong to the data modules and
// are left as they stand, which is why PREPARAR has to reset what an earlier window left behind.
Tfrmdlgpdv_geral_2::~Tfrmdlgpdv_geral_2() = default;

// With the tab bar hidden the user cannot change face; the page is chosen by PREPARAR alone.
void Tfrmdlgpdv_geral_2::FormCreate() { pg_principal->tabBar()->hide(); }

// Has to run once before the hub calls DIALOGO_2. The lambda captures nothing, so it depends on no
// window being alive.
void Tfrmdlgpdv_geral_2::LIGAR()
{
    Tdm_controle::DIALOGO_2 = [](int opcao) { ABRIR(opcao); };
}

void Tfrmdlgpdv_geral_2::ABRIR(int opcao)
{
    // Other option numbers are ignored without a message, before a window is built.
    if (opcao != 1 && opcao != 2)
        return;
    Tfrmdlgpdv_geral_2 dlg;
    // Preparing comes before showing, so the window appears with its lists and totals already in
    // place. An exception from a query leaves here before the modal loop starts, and the stack
    // object is destroyed on the way out.
    dlg.PREPARAR(opcao);
    dlg.setWindowState(dlg.windowState() | Qt::WindowMaximized);
    TModalRunner::ShowModal(&dlg);
}

// Opens the lookup lists first and refreshes the combos from them, then sets the dates, then loads
// the face. The two faces differ on opening: commissions start empty and wait for a search, while
// the overview loads at once.
void Tfrmdlgpdv_geral_2::PREPARAR(int opcao)
{
    cadastroui::Reabrir(dm_consulta_reports->q_pdv_setor_ativo);
    // Both sector combos draw on the same query, so both are refreshed after it is reopened,
    // including the one on the hidden face.
    for (TDBLookupComboBox *c : {cmb1_setor, cmb2_setor})
        c->RefreshList();
    // The day is taken from DATAHORAATUAL once and used for all date boxes of the face, so a
    // period cannot straddle midnight between two readings.
    const QDate hoje = dm_global->DATAHORAATUAL().date();
    if (opcao == 1) {
        setWindowTitle(QStringLiteral("Comissões"));
        edt1_dtinicio->setDateTime(QDateTime(hoje, QTime(0, 0, 0)));
        edt1_dtfim->setDateTime(QDateTime(hoje, QTime(23, 59, 59)));
        // The query may still be open from an earlier window. Closing it makes CALCULARTOTAIS
        // below show zeros. The other two lists need no closing here, because turning to their
        // page runs a new search.
        dm_reports->q_comissao_mesa->Close();
        cadastroui::Reabrir(dm_consulta_reports->q_atendente2);
        cmb1_atendente->RefreshList();
        // Going back to page 0 from another page would fire currentChanged and, through
        // pg_comissaoChange, a search. The blocker holds until the end of this branch, so the face
        // opens without one.
        const QSignalBlocker semBusca(pg_comissao);
        pg_comissao->setCurrentIndex(0);
        pg_principal->setCurrentWidget(tab_comissao);
        CALCULARTOTAIS(dm_reports->q_comissao_mesa);
    } else {
        setWindowTitle(QStringLiteral("Gerencial"));
        edt2_dthora->setDateTime(QDateTime(hoje, QTime(0, 0, 0)));
        // Set on its own although a change of edt2_dthora is copied here: Qt sends no change
        // signal when the sales moment already has that value, and the ranking could then keep an
        // older one.
        edt2_dthoraranking->setDateTime(QDateTime(hoje, QTime(0, 0, 0)));
        // Comes after the dates because they are read as query parameters.
        GERENCIACALCULARTOTAIS();
        pg_principal->setCurrentWidget(tab_gerencial);
    }
}

// ---- management face ---------------------------------------------------------------------------

void Tfrmdlgpdv_geral_2::CriarGerencial()
{
    // Builds the three blocks from top to bottom and connects the signals last, when the widgets
    // the handlers use exist. No query is opened here; the grids fill at the first
    // GERENCIACALCULARTOTAIS.
    Tdm_reports *r = dm_reports;
    ds_ger_teminal_caixa = Fonte(this, "ds_ger_teminal_caixa", r->q_ger_teminal_caixa);
    ds_ger_vendas = Fonte(this, "ds_ger_vendas", r->q_ger_vendas);
    ds_ger_vendas_prod = Fonte(this, "ds_ger_vendas_prod", r->q_ger_vendas_prod);
    QWidget *t = tab_gerencial;
    auto *l = new QVBoxLayout(t);

    auto *topo = new QHBoxLayout;
    topo->addWidget(new QLabel(QStringLiteral("Setor de Vendas:"), t));
    cmb2_setor = cadastroui::lista(t, "cmb2_setor", nullptr, "idpdv_setor", dm_consulta_reports->ds_pdv_setor_ativo, "idpdv_setor",
                                   "descricao");
    // An empty choice stands for all sectors: its key is null, and that null is passed on to the
    // queries.
    cmb2_setor->SetDisplayEmpty(QStringLiteral("<Todos>"));
    cmb2_setor->setMinimumWidth(220);
    topo->addWidget(cmb2_setor);
    topo->addWidget(btatualizar2 = cadastroui::botao(t, "btatualizar2", QStringLiteral("Atualizar")));
    topo->addStretch();
    l->addLayout(topo);

    const QString dinheiro = QStringLiteral("#,##0.00");
    // Field names are plain Latin-1, while titles carry accents and must be read as UTF-8. The
    // money flag adds the two-decimal format.
    auto c = [&](const char *campo, const char *titulo, bool money = false) {
        return Coluna(QString::fromLatin1(campo), QString::fromUtf8(titulo), money ? dinheiro : QString());
    };
    grp2_terminais = new QGroupBox(QStringLiteral("Terminais de Caixa em Andamento:"), t);
    grp2_terminais->setObjectName(QStringLiteral("grp2_terminais"));
    auto *lt = new QVBoxLayout(grp2_terminais);
    dbg_terminais = Grade(grp2_terminais, "dbg_terminais", ds_ger_teminal_caixa);
    TDBGridColumn icone = c("iconstatus", " ");
    icone.Width = 28;
    TDBGridColumn opcao = c("idpdv_terminal", "Opção");
    opcao.Width = 110;
    // The order matters beyond looks: the status mark is column 0 and the button is column 14, and
    // both numbers are repeated in the delegates below and in dbg_terminaisCellClick. A column
    // inserted before the last one shifts the button to 15, and all those places must follow.
    dbg_terminais->SetColumns({icone, c("dcsetor", "Setor"), c("dcterminal", "Terminal"), c("nmoperador", "Operador do caixa"),
                               c("dtabertura", "Abertura"), c("nrcomprovante", "Nº Caixa"), c("saldo_inicio", "Saldo Inicial", true),
                               c("tot_suprimento", "Total Suprimentos", true), c("tot_din", "Vendas Dinheiro", true),
                               c("tot_cartoes", "Vendas Cartões", true), c("tot_pix", "Vendas PIX", true),
                               c("tot_outros", "Vendas Outros", true), c("tot_sangria", "Total Saídas", true),
                               c("calc_saldo", "Saldo Final", true), opcao});
    dbg_terminais->setItemDelegateForColumn(0, new TDelegadoTerminal(dbg_terminais, false));
    dbg_terminais->setItemDelegateForColumn(14, new TDelegadoTerminal(dbg_terminais, true));
    lt->addWidget(dbg_terminais);
    auto *rodape = new QHBoxLayout;
    rodape->addWidget(new QLabel(QStringLiteral("Total Geral"), grp2_terminais));
    // Adds a caption and its box to a footer row and returns the box, so the caller can store it
    // in the member that the totals are written to.
    auto campo = [&](QHBoxLayout *h, QWidget *dono, const char *rotulo, const char *nome) {
        h->addWidget(new QLabel(QString::fromUtf8(rotulo), dono));
        QLineEdit *e = Somente(dono, nome);
        h->addWidget(e);
        return e;
    };
    // A footer ends with its "Exportar..." button, below the grid.
    auto exportar = [](QHBoxLayout *h, QWidget *dono, QVBoxLayout *v, const char *nome) {
        h->addStretch();
        QPushButton *b = cadastroui::botao(dono, nome, QStringLiteral("Exportar..."));
        h->addWidget(b);
        v->addLayout(h);
        return b;
    };
    edt2_saldoinicial = campo(rodape, grp2_terminais, "Saldo Inicial:", "edt2_saldoinicial");
    edt2_suprimentos = campo(rodape, grp2_terminais, "Suprimentos:", "edt2_suprimentos");
    edt2_dinheiro = campo(rodape, grp2_terminais, "Dinheiro:", "edt2_dinheiro");
    edt2_cartoes = campo(rodape, grp2_terminais, "Cartões:", "edt2_cartoes");
    edt2_pix = campo(rodape, grp2_terminais, "Pix:", "edt2_pix");
    edt2_outros = campo(rodape, grp2_terminais, "Outros:", "edt2_outros");
    edt2_saidas = campo(rodape, grp2_terminais, "Saídas:", "edt2_saidas");
    edt2_saldofinal = campo(rodape, grp2_terminais, "Saldo Final:", "edt2_saldofinal");
    // Called after the boxes and after the grid was added: it closes the row with a stretch and
    // the button, and only then puts the row into the group's layout, below the grid.
    btexp_terminais = exportar(rodape, grp2_terminais, lt, "btexp_terminais");
    l->addWidget(grp2_terminais, 3);

    auto *baixo = new QHBoxLayout;
    auto *grpVendas = new QGroupBox(QStringLiteral("Movimentações de vendas:"), t);
    grpVendas->setObjectName(QStringLiteral("grp2_vendas"));
    auto *lv = new QVBoxLayout(grpVendas);
    // The date box and button come back through references to the member pointers, so the members
    // are set once the call returns.
    auto aPartir = [&](QWidget *dono, QVBoxLayout *v, const char *nomeData, const char *nomeBotao, QDateTimeEdit *&data,
                       QPushButton *&botao) {
        auto *h = new QHBoxLayout;
        h->addWidget(new QLabel(QStringLiteral("A partir de:"), dono));
        data = new QDateTimeEdit(dono);
        data->setObjectName(QString::fromLatin1(nomeData));
        data->setDisplayFormat(QStringLiteral("dd/MM/yyyy HH:mm"));
        data->setCalendarPopup(true);
        h->addWidget(data);
        botao = cadastroui::botao(dono, nomeBotao, QString());
        botao->setIcon(QApplication::style()->standardIcon(QStyle::SP_BrowserReload));
        h->addWidget(botao);
        h->addStretch();
        v->addLayout(h);
    };
    aPartir(grpVendas, lv, "edt2_dthora", "btatualizar_vendas", edt2_dthora, btatualizar_vendas);
    dbg_vendas = Grade(grpVendas, "dbg_vendas", ds_ger_vendas);
    TDBGridColumn indice = c("indice", "indice");
    indice.Width = 50;
    dbg_vendas->SetColumns({indice, c("servico", "Origem"), c("qtd", "Quantidade"), c("tot_aberto", "Total Aberto", true),
                            c("tot_pago", "Total Pago", true)});
    lv->addWidget(dbg_vendas);
    auto *rv = new QHBoxLayout;
    edt2_qtd = campo(rv, grpVendas, "Quantidade:", "edt2_qtd");
    edt2_totaberto = campo(rv, grpVendas, "Total Aberto:", "edt2_totaberto");
    edt2_totpago = campo(rv, grpVendas, "Total Pago:", "edt2_totpago");
    btexp_vendas = exportar(rv, grpVendas, lv, "btexp_vendas");
    baixo->addWidget(grpVendas, 3);

    auto *grpRanking = new QGroupBox(QStringLiteral("Ranking de produtos vendidos:"), t);
    grpRanking->setObjectName(QStringLiteral("grp2_ranking"));
    auto *lr = new QVBoxLayout(grpRanking);
    aPartir(grpRanking, lr, "edt2_dthoraranking", "btatualizar_ranking", edt2_dthoraranking, btatualizar_ranking);
    dbg_ranking = Grade(grpRanking, "dbg_ranking", ds_ger_vendas_prod);
    dbg_ranking->SetColumns({c("rank", "Rank"), c("descricao_curta", "Ítem"), c("qtd", "Quantidade")});
    lr->addWidget(dbg_ranking);
    auto *rr = new QHBoxLayout;
    rr->addStretch();
    rr->addWidget(btexp_ranking = cadastroui::botao(grpRanking, "btexp_ranking", QStringLiteral("Exportar...")));
    lr->addLayout(rr);
    baixo->addWidget(grpRanking, 2);
    l->addLayout(baixo, 2);

    auto *fim = new QHBoxLayout;
    fim->addStretch();
    fim->addWidget(btfechar2 = cadastroui::botao(t, "btfechar2", QStringLiteral("Fechar")));
    l->addLayout(fim);

    // Button handlers go through TEventGuard, as Qt does not support exceptions that leave a slot
    // into its event loop. A new button should be connected the same way.
    auto ligar = [this](QPushButton *b, std::function<void()> f) {
        connect(b, &QPushButton::clicked, this, TEventGuard::Wrap(std::move(f)));
    };
    // The three reload buttons do the same thing: they reopen all three lists and rewrite the
    // totals. Changing a date or the sector does not reload by itself, so the figures belong to
    // the last press.
    for (QPushButton *b : {btatualizar2, btatualizar_vendas, btatualizar_ranking})
        ligar(b, [this] { GERENCIACALCULARTOTAIS(); });
    ligar(btexp_terminais, [this] { dm_reports->EXPORTRXGRID(dbg_terminais, QStringLiteral("xls"), true); });
    ligar(btexp_vendas, [this] { dm_reports->EXPORTRXGRID(dbg_vendas, QStringLiteral("xls"), true); });
    ligar(btexp_ranking, [this] { dm_reports->EXPORTRXGRID(dbg_ranking, QStringLiteral("xls"), true); });
    ligar(btfechar2, [this] { reject(); });
    // The ranking starts where the sales start, until it is given its own moment.
    connect(edt2_dthora, &QDateTimeEdit::dateTimeChanged, this, [this](const QDateTime &d) { edt2_dthoraranking->setDateTime(d); });
    connect(dbg_terminais, &QAbstractItemView::clicked, this, [this](const QModelIndex &i) {
        TEventGuard::Run([this, i] { dbg_terminaisCellClick(i.row(), i.column()); });
    });
}

// Closes, parameterises and opens the three queries, then sums in memory what the grids show, so
// the footers agree with the rows of the same load. PREPARAR and the three reload buttons call it.
void Tfrmdlgpdv_geral_2::GERENCIACALCULARTOTAIS()
{
    Tdm_reports *r = dm_reports;
    const QVariant setor = cmb2_setor->KeyValue();
    // Closes before the parameters change and opens afterwards, so the rows match the new values.
    // A null desde means the query has no starting moment; the terminal list is opened that way.
    auto abrir = [&setor](TQuery *q, const QDateTimeEdit *desde) {
        q->Close();
        q->ParamByName(QStringLiteral("idpdv_setor")).SetValue(setor.isNull() ? QVariant() : setor);
        if (desde)
            q->ParamByName(QStringLiteral("dthora")).SetAsDateTime(desde->dateTime());
        q->Open();
    };
    abrir(r->q_ger_teminal_caixa, nullptr);
    abrir(r->q_ger_vendas, edt2_dthora);
    abrir(r->q_ger_vendas_prod, edt2_dthoraranking);

    // Walks a list with its position kept and its controls off.
    auto somar = [](TQuery *q, const std::function<void()> &linha) {
        // Taken before the walk moves the cursor. DisableControls and EnableControls must stay
        // paired, with the return to the old row between them, so the grid does not follow the
        // loop.
        const TBookmark pos = q->GetBookmark();
        q->DisableControls();
        for (q->First(); !q->Eof(); q->Next())
            linha();
        if (q->BookmarkValid(pos))
            q->GotoBookmark(pos);
        q->EnableControls();
    };
    // Ties a field to its footer box and running total, so one pass over the terminals serves
    // eight sums. Another summed column needs a new entry in the array below and nothing else in
    // the loops.
    struct Soma {
        const char *campo;
        QLineEdit *destino;
        Currency total;
    };
    Soma terminais[] = {{"saldo_inicio", edt2_saldoinicial, {}}, {"tot_suprimento", edt2_suprimentos, {}},
                        {"tot_din", edt2_dinheiro, {}},          {"tot_cartoes", edt2_cartoes, {}},
                        {"tot_pix", edt2_pix, {}},               {"tot_outros", edt2_outros, {}},
                        {"tot_sangria", edt2_saidas, {}},        {"calc_saldo", edt2_saldofinal, {}}};
    TQuery *t = r->q_ger_teminal_caixa;
    somar(t, [&] {
        // The reference is needed: a copy would lose the sum after each row. Two terminals with
        // saldo_inicio 100 and 50 leave 150 in the first entry, which is written to
        // edt2_saldoinicial after the walk.
        for (Soma &s : terminais)
            s.total += t->FieldByName(QString::fromLatin1(s.campo)).AsMoney();
    });
    for (const Soma &s : terminais)
        s.destino->setText(Dinheiro(s.total));

    TQuery *v = r->q_ger_vendas;
    qint64 qtd = 0;
    Currency aberto, pago;
    somar(v, [&] {
        qtd += v->FieldByName(QStringLiteral("qtd")).AsLargeInt();
        aberto += v->FieldByName(QStringLiteral("tot_aberto")).AsMoney();
        pago += v->FieldByName(QStringLiteral("tot_pago")).AsMoney();
    });
    edt2_qtd->setText(QString::number(qtd));
    edt2_totaberto->setText(Dinheiro(aberto));
    edt2_totpago->setText(Dinheiro(pago));

    // Replaces the caption given at construction. The number counts the listed terminals,
    // including those without an open cash session.
    grp2_terminais->setTitle(t->IsEmpty() ? QStringLiteral("Nenhum terminal de venda cadastrado")
                                          : QStringLiteral("Total de terminais de venda: ") + QString::number(t->RecordCount()));
}

void Tfrmdlgpdv_geral_2::dbg_terminaisCellClick(int linha, int coluna)
{
    // The terminal is taken from the query's current record, so the click must already have made
    // its row the current one.
    Q_UNUSED(linha);
    TQuery *t = dm_reports->q_ger_teminal_caixa;
    // 14 is the button column set in CriarGerencial. Clicks elsewhere, or on a closed or empty
    // list, do nothing.
    if (coluna != 14 || !t->Active() || t->IsEmpty())
        return;
    const TField &caixa = t->FieldByName(QStringLiteral("idpdv_caixa"));
    // A listed terminal without an open session has no idpdv_caixa. The user is told so here,
    // before a null key could go to the print as a number.
    if (caixa.IsNull()) {
        ShowMessage(QStringLiteral("Caixa não está aberto!"));
        return;
    }
    dm_pdv->IMPRESSAOCAIXA(caixa.AsInteger(), 2);
}
