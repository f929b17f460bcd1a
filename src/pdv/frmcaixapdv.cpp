/*
 * Lets an operator open, close and follow a cash session in one dialog of four stacked pages:
 * home, opening, closing count and cash operation. The home page starts each task after a
 * permission check, the task page gathers its input, and its confirm handler has dm_pdv do the
 * writing inside executarPasso. After a write, STATUSABREENCERRA reloads the session and the
 * dialog returns to the home page before a receipt is printed. Session, totals and counts live in
 * datasets of dm_pdv, which the dialog shares and does not own, while opening amounts sit in its
 * own memory table.
 */
#include "pdv/frmcaixapdv.h"

#include "core/dm_consulta_reports.h"
#include "core/dm_global.h"
#include "pdv/dialogs/frmdlgpdv_geral.h"
#include "pdv/dialogs/paginamoeda.h"
#include "pdv/dialogs/paginaoperador.h"
#include "pdv/dm_pdv.h"
#include "platform/currencyedit.h"
#include "platform/datasource.h"
#include "platform/dbcurrencyedit.h"
#include "platform/dbgrid.h"
#include "platform/dblookupcombobox.h"
#include "platform/dbtext.h"
#include "platform/eabort.h"
#include "platform/eventguard.h"
#include "platform/field.h"
#include "platform/memtable.h"
#include "platform/messageservice.h"
#include "platform/modalrunner.h"
#include "platform/query.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>
#include <memory>

namespace {

// Auto-default is switched off because QDialog push buttons have it on by default, and Enter would
// then click them; here Enter has to reach keyPressEvent, which moves the focus on.
QPushButton *Botao(QWidget *pai, const char *nome, const QString &texto)
{
    auto *b = new QPushButton(texto, pai);
    b->setObjectName(QString::fromLatin1(nome));
    b->setAutoDefault(false);
    b->setMinimumHeight(40);
    return b;
}

// Most callers keep no pointer to the source they create; criarFechamento gets its own back
// through the grid's DataSource().
TDataSource *Fonte(QObject *dono, TDataSet *ds)
{
    auto *s = new TDataSource(dono);
    s->SetDataSet(ds);
    return s;
}

// The parameter is set between Close and Open so that the rows fetched belong to the session
// passed in. STATUSABREENCERRA passes 0 when no session is open.
void Reabrir(TQuery *q, int idcaixa)
{
    q->Close();
    q->ParamByName(QStringLiteral("idpdv_caixa")).SetAsInteger(idcaixa);
    q->Open();
}

// A closed or empty query is shown as a zero amount, which keeps the home page totals filled in
// when there is no session.
QString Dinheiro(TQuery *q, const char *campo)
{
    const double v = q->Active() && !q->IsEmpty() ? q->FieldByName(QString::fromLatin1(campo)).AsFloat() : 0.0;
    return TField::FormatFloat(QStringLiteral("#,##0.00"), v);
}

} // namespace

// Builds the pages without loading the session, which waits for the first showEvent. dm_pdv and
// dm_consulta_reports must already exist, since the pages bind to their datasets here.
TfrmCaixaPDV::TfrmCaixaPDV(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCaixaPDV"));
    setWindowTitle(QStringLiteral("Meu Caixa"));
    resize(900, 620);
    auto *v = new QVBoxLayout(this);
    pg_caixa = new QStackedWidget(this);
    pg_caixa->setObjectName(QStringLiteral("pg_caixa"));
    // The order of these calls sets the page indexes used throughout the class: 0 home, 1 opening,
    // 2 closing count, 3 operation. Inserting a page in between would send every setCurrentIndex
    // after it to the wrong place.
    pg_caixa->addWidget(criarInicio());
    pg_caixa->addWidget(criarAbertura());
    pg_caixa->addWidget(criarFechamento());
    pg_caixa->addWidget(criarOperacao());
    v->addWidget(pg_caixa);
}

TfrmCaixaPDV::~TfrmCaixaPDV()
{
    // The counted rows belong to dm_pdv and outlive this dialog, so changes still pending from an
    // unfinished closing are dropped here.
    if (dm_pdv->q_pdv_caixa_apurado->Active())
        dm_pdv->q_pdv_caixa_apurado->CancelUpdates();
}

// The session fields and grids follow their datasets by themselves; the three totals and the
// button states are set by STATUSABREENCERRA.
QWidget *TfrmCaixaPDV::criarInicio()
{
    auto *pagina = new QWidget(this);
    pagina->setObjectName(QStringLiteral("tab_inicio"));
    auto *v = new QVBoxLayout(pagina);
    auto *dados = new QFormLayout;
    auto texto = [pagina](const char *nome, const char *campo) {
        auto *t = new TDBText(pagina);
        t->setObjectName(QString::fromLatin1(nome));
        t->SetDataSource(dm_pdv->ds_pdv_caixa);
        t->SetDataField(QString::fromLatin1(campo));
        return t;
    };
    dados->addRow(QStringLiteral("Abertura:"), lbAbertura = texto("lbAbertura", "resp_abertura"));
    dados->addRow(QStringLiteral("Operador:"), lbOperadorCaixa = texto("lbOperadorCaixa", "nmoperador"));
    dados->addRow(QStringLiteral("Substituto:"), lbSubstituto = texto("lbSubstituto", "nmoperadorsub"));
    dados->addRow(QStringLiteral("Nº Caixa:"), lbNumero = texto("lbNumero", "nrcomprovante"));
    dados->addRow(QStringLiteral("Terminal:"), lbTerminalCaixa = texto("lbTerminalCaixa", "terminal"));
    // These three are plain labels, not bound texts: their values come from q_caixa_total,
    // formatted by Dinheiro, and change when STATUSABREENCERRA runs.
    lbEntrada = new QLabel(pagina);
    lbEntrada->setObjectName(QStringLiteral("lbEntrada"));
    lbSaida = new QLabel(pagina);
    lbSaida->setObjectName(QStringLiteral("lbSaida"));
    lbSaldoFinal = new QLabel(pagina);
    lbSaldoFinal->setObjectName(QStringLiteral("lbSaldoFinal"));
    dados->addRow(QStringLiteral("Entrada:"), lbEntrada);
    dados->addRow(QStringLiteral("Saída:"), lbSaida);
    dados->addRow(QStringLiteral("Saldo Final:"), lbSaldoFinal);
    v->addLayout(dados);

    auto *botoes = new QHBoxLayout;
    btOpcaoAbreEncerra = Botao(pagina, "btOpcaoAbreEncerra", QStringLiteral("Abrir Caixa"));
    btOperacao1 = Botao(pagina, "btOperacao1", QStringLiteral("Suprimento"));
    btOperacao1->setProperty("Tag", 1);
    btOperacao2 = Botao(pagina, "btOperacao2", QStringLiteral("Saque"));
    btOperacao2->setProperty("Tag", 2);
    btImpressaoCaixa = Botao(pagina, "btImpressaoCaixa", QStringLiteral("Resumo"));
    btImpressaoCaixa2 = Botao(pagina, "btImpressaoCaixa2", QStringLiteral("Analítico"));
    btnsubstituto = Botao(pagina, "btnsubstituto", QStringLiteral("Operador Substituto"));
    for (QPushButton *b : {btOpcaoAbreEncerra, btOperacao1, btOperacao2, btImpressaoCaixa, btImpressaoCaixa2, btnsubstituto})
        botoes->addWidget(b);
    v->addLayout(botoes);

    pg_detalhe = new QTabWidget(pagina);
    pg_detalhe->setObjectName(QStringLiteral("pg_detalhe"));
    grid_resumo = new TDBGrid(pg_detalhe);
    grid_resumo->setObjectName(QStringLiteral("grid_resumo"));
    grid_resumo->SetReadOnly(true);
    grid_resumo->SetDataSource(Fonte(this, dm_pdv->q_caixa_resumo));
    grid_resumo->SetColumns({Coluna("descricao", "Moeda"), Coluna("saldo_inicio", "Saldo Inicial", "#,##0.00"),
                             Coluna("tot_suprimento", "Suprimento", "#,##0.00"), Coluna("tot_vendas", "Vendas", "#,##0.00"),
                             Coluna("tot_sangria", "Saque", "#,##0.00"), Coluna("total", "Total", "#,##0.00")});
    pg_detalhe->addTab(grid_resumo, QStringLiteral("Resumo"));
    auto *mov = new QWidget(pg_detalhe);
    auto *mv = new QVBoxLayout(mov);
    grid_movimento = new TDBGrid(mov);
    grid_movimento->setObjectName(QStringLiteral("grid_movimento"));
    grid_movimento->SetReadOnly(true);
    grid_movimento->SetDataSource(Fonte(this, dm_pdv->q_caixa_movimento));
    grid_movimento->SetColumns({Coluna("data", "Data"), Coluna("operacao", "Operação"), Coluna("dcformapagto", "Moeda"),
                                Coluna("valor", "Valor", "#,##0.00"), Coluna("nmusuario", "Usuário"),
                                Coluna("historico", "Histórico")});
    mv->addWidget(grid_movimento, 1);
    btExportar = Botao(mov, "btExportar", QStringLiteral("Exportar"));
    mv->addWidget(btExportar, 0, Qt::AlignRight);
    pg_detalhe->addTab(mov, QStringLiteral("Movimentações"));
    auto *enc = new QWidget(pg_detalhe);
    auto *ev = new QVBoxLayout(enc);
    grid_encerrados = new TDBGrid(enc);
    grid_encerrados->setObjectName(QStringLiteral("grid_encerrados"));
    grid_encerrados->SetReadOnly(true);
    grid_encerrados->SetDataSource(Fonte(this, dm_pdv->q_caixa_encerrados));
    grid_encerrados->SetColumns({Coluna("nrcomprovante", "Nº Caixa"), Coluna("dtabertura", "Abertura"),
                                 Coluna("dtencerramento", "Encerramento"), Coluna("nmoperador", "Operador"),
                                 Coluna("nmoperadorsub", "Substituto"), Coluna("terminal", "Terminal")});
    ev->addWidget(grid_encerrados, 1);
    auto *eb = new QHBoxLayout;
    btImprimeEncerrado = Botao(enc, "btImprimeEncerrado", QStringLiteral("Caixa"));
    btImprimeEncerradoMov = Botao(enc, "btImprimeEncerradoMov", QStringLiteral("Movimentos"));
    eb->addStretch();
    eb->addWidget(btImprimeEncerrado);
    eb->addWidget(btImprimeEncerradoMov);
    ev->addLayout(eb);
    pg_detalhe->addTab(enc, QStringLiteral("Últimos Caixas Encerrados"));
    v->addWidget(pg_detalhe, 1);

    // Handlers can throw, as executarPasso does on purpose to stop its caller, and Qt does not
    // support exceptions leaving a slot. The guard therefore stands between each handler and the
    // signal.
    auto ligar = [this](QPushButton *b, std::function<void()> f) { connect(b, &QPushButton::clicked, this, TEventGuard::Wrap(std::move(f))); };
    ligar(btOpcaoAbreEncerra, [this] { btOpcaoAbreEncerraClick(); });
    ligar(btOperacao1, [this] { btOperacao1Click(1); });
    ligar(btOperacao2, [this] { btOperacao1Click(2); });
    ligar(btnsubstituto, [this] { btnsubstitutoClick(); });
    ligar(btImpressaoCaixa, [this] {
        if (!caixaAberto()) {
            ShowMessage(QStringLiteral("Necessário abrir o caixa!"));
            return;
        }
        // The second argument picks the print: 1 follows an opening, 2 is this summary of the open
        // session, 3 is used for a session that has been closed.
        dm_pdv->IMPRESSAOCAIXA(idCaixa(), 2);
    });
    ligar(btImpressaoCaixa2, [this] { dm_pdv->IMPRESSAOCAIXAMOVIMENTO(idCaixa()); });
    ligar(btExportar, [] { ShowMessage(QStringLiteral("Esta janela ainda não está disponível nesta versão do sistema (Exportar).")); });
    // Gives the session on the current row of the closed list, or 0 when the list is not loaded or
    // has no rows; both print buttons treat 0 as nothing to print.
    auto encerrado = [] {
        TQuery *q = dm_pdv->q_caixa_encerrados;
        return q->Active() && !q->IsEmpty() ? q->FieldByName(QStringLiteral("idpdv_caixa")).AsInteger() : 0;
    };
    ligar(btImprimeEncerrado, [encerrado] {
        if (encerrado())
            dm_pdv->IMPRESSAOCAIXA(encerrado(), 3);
    });
    ligar(btImprimeEncerradoMov, [encerrado] {
        if (encerrado())
            dm_pdv->IMPRESSAOCAIXAMOVIMENTO(encerrado());
    });
    // The closed sessions are loaded when their tab, index 2, is first chosen, not when the dialog
    // opens. The number must follow the order of the addTab calls above.
    connect(pg_detalhe, &QTabWidget::currentChanged, this, [this](int aba) {
        if (aba != 2)
            return;
        TEventGuard::Run([this] {
            TQuery *q = dm_pdv->q_caixa_encerrados;
            // The flag belongs to this dialog and the query to dm_pdv, so both are tested: a query
            // left active by an earlier dialog is reopened with the current terminal, and one
            // closed in the meantime is not refreshed.
            if (m_encerradosCarregados && q->Active()) {
                q->Refresh();
                return;
            }
            q->Close();
            q->ParamByName(QStringLiteral("idpdv_terminal")).SetAsInteger(dm_global->PIDPDV_TERMINAL);
            q->Open();
            m_encerradosCarregados = true;
        });
    });
    return pagina;
}

// Rows typed on this page stay in mem_abertura; btAbrirCaixaClick hands the whole table to
// dm_pdv->abrirCaixa on confirmation.
QWidget *TfrmCaixaPDV::criarAbertura()
{
    auto *pagina = new QWidget(this);
    pagina->setObjectName(QStringLiteral("tab_abertura"));
    auto *v = new QVBoxLayout(pagina);
    mem_abertura = new TMemTable(this);
    mem_abertura->setObjectName(QStringLiteral("mem_abertura"));
    // Apart from valor, these names must match fields of the payment form queries, because
    // adicionarMoeda copies them by name.
    mem_abertura->AddField(QStringLiteral("idfin_formapagto"), TFieldType::ftInteger);
    mem_abertura->AddField(QStringLiteral("descricao"), TFieldType::ftString, 100);
    mem_abertura->AddField(QStringLiteral("valor"), TFieldType::ftBCD, 0, 2);
    mem_abertura->AddField(QStringLiteral("idfin_contacaixa"), TFieldType::ftInteger);
    mem_abertura->AddField(QStringLiteral("compensar"), TFieldType::ftInteger);
    ds_abertura = Fonte(this, mem_abertura);
    grid_abertura = new TDBGrid(pagina);
    grid_abertura->setObjectName(QStringLiteral("grid_abertura"));
    grid_abertura->SetDataSource(ds_abertura);
    grid_abertura->SetColumns({Coluna("descricao", "Moeda"), Coluna("valor", "Valor", "#,##0.00")});
    v->addWidget(grid_abertura, 1);
    auto *gb = new QHBoxLayout;
    // Bound to the same source as the grid, so it edits the amount of whichever row is current
    // there.
    edtValorAbertura = new TDBCurrencyEdit(pagina);
    edtValorAbertura->setObjectName(QStringLiteral("edtValorAbertura"));
    edtValorAbertura->SetDataSource(ds_abertura);
    edtValorAbertura->SetDataField(QStringLiteral("valor"));
    gb->addWidget(new QLabel(QStringLiteral("VALOR:"), pagina));
    gb->addWidget(edtValorAbertura);
    btAdicionarMoeda = Botao(pagina, "btAdicionarMoeda", QStringLiteral("Adicionar"));
    btRemoverMoeda = Botao(pagina, "btRemoverMoeda", QStringLiteral("Remover"));
    gb->addWidget(btAdicionarMoeda);
    gb->addWidget(btRemoverMoeda);
    gb->addStretch();
    v->addLayout(gb);
    auto *f = new QFormLayout;
    cmb_operador = new TDBLookupComboBox(pagina);
    cmb_operador->setObjectName(QStringLiteral("cmb_operador"));
    // The list comes from a query that btOpcaoAbreEncerraClick reopens before it refreshes this
    // combo and preselects the logged-in user.
    cmb_operador->SetListSource(dm_consulta_reports->ds_operador);
    cmb_operador->SetKeyField(QStringLiteral("idusuario"));
    cmb_operador->SetListField(QStringLiteral("nmoperador;login"));
    f->addRow(QStringLiteral("Operador responsável:"), cmb_operador);
    edtHistoricoAbertura = new QLineEdit(pagina);
    edtHistoricoAbertura->setObjectName(QStringLiteral("edtHistoricoAbertura"));
    edtHistoricoAbertura->setMaxLength(255);
    f->addRow(QStringLiteral("HISTÓRICO:"), edtHistoricoAbertura);
    chkImprimeAbertura = new QCheckBox(QStringLiteral("Imprimir comprovante"), pagina);
    chkImprimeAbertura->setObjectName(QStringLiteral("chkImprimeAbertura"));
    chkImprimeAbertura->setChecked(true);
    f->addRow(chkImprimeAbertura);
    v->addLayout(f);
    auto *b = new QHBoxLayout;
    auto *voltar = Botao(pagina, "btVoltarAbertura", QStringLiteral("Voltar"));
    btAbrirCaixa = Botao(pagina, "btAbrirCaixa", QStringLiteral("Confirmar"));
    b->addStretch();
    b->addWidget(voltar);
    b->addWidget(btAbrirCaixa);
    v->addLayout(b);
    connect(voltar, &QPushButton::clicked, this, [this] { pg_caixa->setCurrentIndex(0); });
    connect(btAbrirCaixa, &QPushButton::clicked, this, TEventGuard::Wrap([this] { btAbrirCaixaClick(); }));
    connect(btAdicionarMoeda, &QPushButton::clicked, this, TEventGuard::Wrap([this] { btAdicionarMoedaClick(); }));
    connect(btRemoverMoeda, &QPushButton::clicked, this, TEventGuard::Wrap([this] { btRemoverMoedaClick(); }));
    return pagina;
}

// The rows shown here are prepared by btOpcaoAbreEncerraClick before it switches to this page; the
// operator then fills in total_conferido for each payment form.
QWidget *TfrmCaixaPDV::criarFechamento()
{
    auto *pagina = new QWidget(this);
    pagina->setObjectName(QStringLiteral("tab_fechamento"));
    auto *v = new QVBoxLayout(pagina);
    v->addWidget(new QLabel(QStringLiteral("Conferência de Caixa"), pagina));
    grid_conferencia = new TDBGrid(pagina);
    grid_conferencia->setObjectName(QStringLiteral("grid_conferencia"));
    grid_conferencia->SetDataSource(Fonte(this, dm_pdv->q_pdv_caixa_apurado));
    TDBGridColumn moeda = Coluna("dcmoeda", "Moeda");
    TDBGridColumn sistema = Coluna("total_sistema", "Total Sistema", "#,##0.00");
    grid_conferencia->SetColumns({moeda, sistema, Coluna("total_conferido", "Total Conferido", "#,##0.00")});
    v->addWidget(grid_conferencia, 1);
    auto *f = new QFormLayout;
    edtValorConferido = new TDBCurrencyEdit(pagina);
    edtValorConferido->setObjectName(QStringLiteral("edtValorConferido"));
    // Taking the grid's own source, instead of a new one, keeps the editor, the grid and the
    // difference label on the same row.
    edtValorConferido->SetDataSource(grid_conferencia->DataSource());
    edtValorConferido->SetDataField(QStringLiteral("total_conferido"));
    f->addRow(QStringLiteral("VALOR CONFERIDO:"), edtValorConferido);
    lbDiferenca = new QLabel(pagina);
    lbDiferenca->setObjectName(QStringLiteral("lbDiferenca"));
    lbDiferenca->setStyleSheet(QStringLiteral("font-weight: bold;"));
    f->addRow(QStringLiteral("DIFERENÇA:"), lbDiferenca);
    // The label shows both the current row's difference and the sum of all rows, so it has to be
    // worked out again when a value changes, when the cursor moves and when the dataset opens or
    // closes.
    auto diferenca = [this] { lbDiferenca->setText(diferencaConferencia()); };
    connect(grid_conferencia->DataSource(), &TDataSource::dataChanged, this, diferenca);
    connect(grid_conferencia->DataSource(), &TDataSource::scrolled, this, diferenca);
    connect(grid_conferencia->DataSource(), &TDataSource::activeChanged, this, diferenca);
    edtHistoricoFechamento = new QLineEdit(pagina);
    edtHistoricoFechamento->setObjectName(QStringLiteral("edtHistoricoFechamento"));
    edtHistoricoFechamento->setMaxLength(500);
    f->addRow(QStringLiteral("INFORME O HISTÓRICO:"), edtHistoricoFechamento);
    chkImprimeFechamento = new QCheckBox(QStringLiteral("Imprimir comprovante"), pagina);
    chkImprimeFechamento->setObjectName(QStringLiteral("chkImprimeFechamento"));
    chkImprimeFechamento->setChecked(true);
    f->addRow(chkImprimeFechamento);
    v->addLayout(f);
    auto *b = new QHBoxLayout;
    auto *voltar = Botao(pagina, "btVoltarFechamento", QStringLiteral("Voltar"));
    btFecharCaixa = Botao(pagina, "btFecharCaixa", QStringLiteral("Confirmar"));
    b->addStretch();
    b->addWidget(voltar);
    b->addWidget(btFecharCaixa);
    v->addLayout(b);
    // Going back abandons the count: the pending rows are dropped and built afresh the next time
    // closing is chosen.
    connect(voltar, &QPushButton::clicked, this, [this] {
        dm_pdv->q_pdv_caixa_apurado->CancelUpdates();
        pg_caixa->setCurrentIndex(0);
    });
    connect(btFecharCaixa, &QPushButton::clicked, this, TEventGuard::Wrap([this] { btFecharCaixaClick(); }));
    return pagina;
}

// One page serves both supply and withdrawal. btOperacao1Click sets the title and leaves the
// operation code in the confirm button's Tag property, where btConfirmaOperacaoClick reads it.
QWidget *TfrmCaixaPDV::criarOperacao()
{
    auto *pagina = new QWidget(this);
    pagina->setObjectName(QStringLiteral("tab_operacao"));
    auto *v = new QVBoxLayout(pagina);
    lbTituloOperacao = new QLabel(pagina);
    lbTituloOperacao->setObjectName(QStringLiteral("lbTituloOperacao"));
    v->addWidget(lbTituloOperacao);
    auto *f = new QFormLayout;
    cmb_moeda = new TDBLookupComboBox(pagina);
    cmb_moeda->setObjectName(QStringLiteral("cmb_moeda"));
    cmb_moeda->SetListSource(Fonte(this, dm_pdv->q_lista_sangriasuprimento));
    cmb_moeda->SetKeyField(QStringLiteral("idfin_formapagto"));
    cmb_moeda->SetListField(QStringLiteral("descricao"));
    f->addRow(QStringLiteral("MOEDA OPERAÇÃO:"), cmb_moeda);
    // This editor is not bound to a dataset, unlike those of the opening and closing pages; its
    // value is read once, on confirmation.
    edtValorOperacao = new TCurrencyEdit(pagina);
    edtValorOperacao->setObjectName(QStringLiteral("edtValorOperacao"));
    f->addRow(QStringLiteral("VALOR:"), edtValorOperacao);
    edtHistoricoOperacao = new QLineEdit(pagina);
    edtHistoricoOperacao->setObjectName(QStringLiteral("edtHistoricoOperacao"));
    edtHistoricoOperacao->setMaxLength(255);
    f->addRow(QStringLiteral("HISTÓRICO:"), edtHistoricoOperacao);
    chkImprimeOperacao = new QCheckBox(QStringLiteral("Imprimir comprovante"), pagina);
    chkImprimeOperacao->setObjectName(QStringLiteral("chkImprimeOperacao"));
    chkImprimeOperacao->setChecked(true);
    f->addRow(chkImprimeOperacao);
    v->addLayout(f);
    v->addStretch();
    auto *b = new QHBoxLayout;
    auto *voltar = Botao(pagina, "btVoltarOperacao", QStringLiteral("Voltar"));
    btConfirmaOperacao = Botao(pagina, "btConfirmaOperacao", QStringLiteral("Confirmar"));
    b->addStretch();
    b->addWidget(voltar);
    b->addWidget(btConfirmaOperacao);
    v->addLayout(b);
    connect(voltar, &QPushButton::clicked, this, [this] { pg_caixa->setCurrentIndex(0); });
    connect(btConfirmaOperacao, &QPushButton::clicked, this, TEventGuard::Wrap([this] { btConfirmaOperacaoClick(); }));
    return pagina;
}

// Judges by the record already loaded and asks the database nothing. Where the answer must be
// current, ABRIRCAIXAATUAL has to run first, as STATUSABREENCERRA and btAbrirCaixaClick do.
bool TfrmCaixaPDV::caixaAberto() const
{
    return dm_pdv->q_pdv_caixa->Active() && !dm_pdv->q_pdv_caixa->IsEmpty();
}

// Returns 0 when no session is open, so callers can pass the result on without testing for an
// empty dataset.
int TfrmCaixaPDV::idCaixa() const
{
    return caixaAberto() ? dm_pdv->q_pdv_caixa->FieldByName(QStringLiteral("idpdv_caixa")).AsInteger() : 0;
}

void TfrmCaixaPDV::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Qt sends a show event each time the dialog is shown again, for example after being hidden;
    // the flag limits the loading to the first.
    if (m_mostrado)
        return;
    m_mostrado = true;
    TEventGuard::Run([this] { STATUSABREENCERRA(); });
}

// Escape steps back to the home page and closes the dialog just from there; left to QDialog, it
// would close the dialog from any page and lose the input. Enter moves to the next control, as Tab
// does, and confirms nothing.
void TfrmCaixaPDV::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        if (pg_caixa->currentIndex() == 0)
            done(mrCancel);
        else
            pg_caixa->setCurrentIndex(0);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        focusNextChild();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

// Brings the home page in line with the stored session: reloads it, then derives the button text,
// colour, enabled state, grids and totals from the result. It runs on first show and after each
// write, whether that succeeded or failed.
void TfrmCaixaPDV::STATUSABREENCERRA()
{
    dm_pdv->ABRIRCAIXAATUAL();
    const bool aberto = caixaAberto();
    btOpcaoAbreEncerra->setText(aberto ? QStringLiteral("Encerrar Caixa") : QStringLiteral("Abrir Caixa"));
    btOpcaoAbreEncerra->setStyleSheet(aberto ? QStringLiteral("background: #c0392b; color: white;")
                                             : QStringLiteral("background: #2e86c1; color: white;"));
    // The open/close button stays enabled in both states because it serves both. The substitute
    // button is left out too, and its handler checks for an open session itself.
    for (QPushButton *b : {btOperacao1, btOperacao2, btImpressaoCaixa, btImpressaoCaixa2})
        b->setEnabled(aberto);
    // With no session this is 0, and the three queries are still reopened, so that rows of the
    // session just closed do not stay on screen.
    const int caixa = idCaixa();
    Reabrir(dm_pdv->q_caixa_resumo, caixa);
    Reabrir(dm_pdv->q_caixa_total, caixa);
    Reabrir(dm_pdv->q_caixa_movimento, caixa);
    lbEntrada->setText(Dinheiro(dm_pdv->q_caixa_total, "tot_entrada"));
    lbSaida->setText(Dinheiro(dm_pdv->q_caixa_total, "tot_saida"));
    lbSaldoFinal->setText(Dinheiro(dm_pdv->q_caixa_total, "tot_lucro"));
}

// Preselects the payment form whose tipo_primitivo is 1. If the list has none, the combo keeps the
// key it had.
void TfrmCaixaPDV::posicionarDinheiro(TDataSource *lista, TDBLookupComboBox *combo)
{
    TDataSet *ds = lista->DataSet();
    if (ds->Locate(QStringLiteral("tipo_primitivo"), 1))
        combo->SetKeyValue(ds->FieldByName(QStringLiteral("idfin_formapagto")).Value());
}

// Prepares the opening or the closing page, depending on whether a session is loaded. Nothing is
// stored here; that waits for the page's own confirm button.
void TfrmCaixaPDV::btOpcaoAbreEncerraClick()
{
    const bool aberto = caixaAberto();
    // The permission asked for depends on the state: closing and opening have separate ones. A
    // result below 1 ends the click; otherwise it is kept in m_autorizador, which the opening
    // later passes to abrirCaixa.
    const int autorizador = dm_global->TEMPERMISSAODIVERSAS(aberto ? QStringLiteral("pdv_encerrarcaixa") : QStringLiteral("pdv_abrircaixa"));
    if (autorizador < 1)
        return;
    m_autorizador = autorizador;
    dm_consulta_reports->q_operador->Close();
    dm_consulta_reports->q_operador->Open();
    // The combo is refreshed after its query is reopened and before the key is set, so that the
    // logged-in user is looked for in the current list.
    cmb_operador->RefreshList();
    cmb_operador->SetKeyValue(dm_global->PIDUSUARIO);
    if (!aberto) {
        edtHistoricoAbertura->clear();
        // Closing and reopening the table starts the page afresh, before the first row is added
        // below.
        mem_abertura->Close();
        mem_abertura->Open();
        TQuery *formas = dm_pdv->q_lista_sangriasuprimento;
        formas->Close();
        formas->Open();
        // The page starts with one row at 0 for the form of tipo_primitivo 1, if there is one;
        // others are added with btAdicionarMoedaClick.
        if (formas->Locate(QStringLiteral("tipo_primitivo"), 1))
            adicionarMoeda(*formas);
        pg_caixa->setCurrentIndex(1);
        return;
    }
    TQuery *apurado = dm_pdv->q_pdv_caixa_apurado;
    // Pending counts from an earlier visit to this page are dropped before the query is reopened.
    if (apurado->Active())
        apurado->CancelUpdates();
    Reabrir(apurado, idCaixa());
    TQuery *resumo = dm_pdv->q_caixa_resumo;
    Reabrir(resumo, idCaixa());
    resumo->First();
    while (!resumo->Eof()) {
        // Merges the summary into the count, matching by payment form: a form already there is
        // edited and a missing one is appended, so running this again for the same session does
        // not double its rows.
        if (!apurado->Locate(QStringLiteral("idfin_formapagto"), resumo->FieldByName(QStringLiteral("idfin_formapagto")).Value())) {
            apurado->Append();
            apurado->FieldByName(QStringLiteral("idpdv_caixa")).SetAsInteger(idCaixa());
            apurado->FieldByName(QStringLiteral("idfin_formapagto")).SetValue(resumo->FieldByName(QStringLiteral("idfin_formapagto")).Value());
        } else {
            apurado->Edit();
        }
        apurado->FieldByName(QStringLiteral("total_sistema")).SetValue(resumo->FieldByName(QStringLiteral("total")).Value());
        // The count always starts at 0, even on a row that already existed. A form with a system
        // total of 200,00 therefore shows a difference of -200,00 until its counted value is
        // entered.
        apurado->FieldByName(QStringLiteral("total_conferido")).SetAsFloat(0);
        apurado->FieldByName(QStringLiteral("dcmoeda")).SetValue(resumo->FieldByName(QStringLiteral("descricao")).Value());
        apurado->Post();
        resumo->Next();
    }
    // The loop leaves the cursor on the last row handled; the operator should start counting at
    // the first.
    apurado->First();
    edtHistoricoFechamento->clear();
    pg_caixa->setCurrentIndex(2);
}

void TfrmCaixaPDV::btAdicionarMoedaClick()
{
    // The dialog has this window as parent and a unique_ptr as owner. That is sound in Qt, since a
    // deleted child leaves its parent's list, and it keeps the page alive until its combo has been
    // read below.
    auto dlg = std::make_unique<Tfrmdlgpdv_geral>(this);
    auto *pagina = dlg->PAGINA<TPaginaMoeda>(25);
    if (TModalRunner::ShowModal(dlg.get()) != mrOk)
        return;
    TQuery *formas = dm_consulta_reports->q_fin_formapagto_rec;
    // The combo returns just a key, so the query is placed on that payment form before
    // adicionarMoeda copies from its current row.
    if (formas->Locate(QStringLiteral("idfin_formapagto"), pagina->cmb25_formapagto->KeyValue()))
        adicionarMoeda(*formas);
}

// An opening-amount row for the payment form current in `forma`, at 0.
void TfrmCaixaPDV::adicionarMoeda(TDataSet &forma)
{
    mem_abertura->Append();
    // The row may come from q_lista_sangriasuprimento or q_fin_formapagto_rec, so both queries
    // must supply these four fields under the same names.
    for (const char *campo : {"idfin_formapagto", "descricao", "idfin_contacaixa", "compensar"})
        mem_abertura->FieldByName(QString::fromLatin1(campo)).SetValue(forma.FieldByName(QString::fromLatin1(campo)).Value());
    mem_abertura->FieldByName(QStringLiteral("valor")).SetAsFloat(0);
    mem_abertura->Post();
}

void TfrmCaixaPDV::btRemoverMoedaClick()
{
    // The tests run left to right, so the question is not asked when there is no row to remove.
    if (mem_abertura->Active() && !mem_abertura->IsEmpty() && MessageYesNo(QStringLiteral("Remover Registro ?")) == mrYes)
        mem_abertura->Delete();
}

// Runs a step that writes through dm_pdv. If it fails, the user is told, the session is read
// again, the home page is shown and the caller is stopped by an abort, so its success message and
// print never run.
void TfrmCaixaPDV::executarPasso(const std::function<void()> &passo)
{
    try {
        passo();
    } catch (const EAbort &) {
        throw;
    } catch (...) {
        const QString erro = TEventGuard::MessageOf(std::current_exception());
        MessageDlg(QStringLiteral("Não foi possível realizar a operação! ") + erro, TMsgDlgType::mtWarning, mbOK);
        // The record held from before the failure may no longer match what is stored, so it is
        // closed and STATUSABREENCERRA builds the state from a new read.
        dm_pdv->q_pdv_caixa->Close();
        STATUSABREENCERRA();
        pg_caixa->setCurrentIndex(0);
        // Without this throw the caller would carry on after the failed step and announce success.
        Abort();
    }
}

void TfrmCaixaPDV::btAbrirCaixaClick()
{
    // The session is read again because it may have been opened since this page was shown; in that
    // case nothing is written.
    dm_pdv->ABRIRCAIXAATUAL();
    if (caixaAberto())
        return;
    const QVariant operador = cmb_operador->KeyValue();
    if (!operador.isValid() || operador.isNull()) {
        ShowMessage(QStringLiteral("Necessário informar o operador!"));
        cmb_operador->setFocus();
        return;
    }
    // An amount still being edited in the grid or the editor has to be settled before abrirCaixa
    // reads the table.
    mem_abertura->CheckBrowseMode();
    int chave = 0;
    // The returned key is kept outside the lambda because the receipt is printed after the step
    // has finished.
    executarPasso([&] { chave = dm_pdv->abrirCaixa(operador.toInt(), m_autorizador, *mem_abertura, edtHistoricoAbertura->text()); });
    ShowMessage(QStringLiteral("Abertura realizada com sucesso!"));
    // The session is written: a print that fails afterwards must not leave this page behind.
    STATUSABREENCERRA();
    pg_caixa->setCurrentIndex(0);
    if (chkImprimeAbertura->isChecked())
        dm_pdv->IMPRESSAOCAIXA(chave, 1);
}

void TfrmCaixaPDV::btFecharCaixaClick()
{
    TQuery *apurado = dm_pdv->q_pdv_caixa_apurado;
    // Settles a count still being typed, so that the comparison below and the closing itself see
    // it.
    apurado->CheckBrowseMode();
    bool divergente = false;
    // Each row is tested on its own, not the sum: 5,00 too much in one form and 5,00 short in
    // another add up to 0, yet both are divergences. A divergence changes the question and does
    // not block the closing.
    for (int linha = 0; linha < apurado->RecordCount(); ++linha)
        if (diferencaLinha(linha) != 0)
            divergente = true;
    const QString pergunta = divergente ? QStringLiteral("Existem valores de conferência com divergência.\nContinuar o encerramento do caixa ?")
                                        : QStringLiteral("Encerrar o caixa ?");
    if (MessageYesNo(pergunta) != mrYes)
        return;
    // The id is taken before the session is closed, because the reload that follows would leave
    // idCaixa() without it and the print at the end still needs it.
    const int caixa = idCaixa();
    executarPasso([&] { dm_pdv->encerrarCaixa(dm_global->PIDUSUARIO, edtHistoricoFechamento->text()); });
    pg_caixa->setCurrentIndex(0);
    ShowMessage(QStringLiteral("Encerramento realizado com sucesso!"));
    STATUSABREENCERRA();
    if (chkImprimeFechamento->isChecked())
        dm_pdv->IMPRESSAOCAIXA(caixa, 3);
}

// Counted less system total of a row of the closing count, in cents.
qint64 TfrmCaixaPDV::diferencaLinha(int linha) const
{
    TQuery *apurado = dm_pdv->q_pdv_caixa_apurado;
    // Reads the value by row number, leaving the cursor where it is. The difference label is
    // refreshed by the source's scrolled signal, so moving the cursor here would set that signal
    // off again.
    auto centavos = [&](const char *campo) {
        const QString texto = apurado->RowValue(linha, apurado->FieldByName(QString::fromLatin1(campo)).Index()).toString();
        // Works in whole cents, so that comparing with 0 is exact: 150.50 becomes 15050. An empty
        // value, or a text that cannot be converted, counts as 0.
        return TCurrencyEdit::FromDecimalText(texto.isEmpty() ? QStringLiteral("0") : texto, 2).value_or(0);
    };
    // Positive means more was counted than the system expects: 15050 counted against 14900 gives
    // 150, or 1,50 over.
    return centavos("total_conferido") - centavos("total_sistema");
}

// Text of the difference label: the current row first, then the sum for the whole session in
// brackets. With rows at 150 and -50 cents and the cursor on the first, it shows 1,50 and a total
// of 1,00. It is blank when there is nothing to count.
QString TfrmCaixaPDV::diferencaConferencia() const
{
    TQuery *apurado = dm_pdv->q_pdv_caixa_apurado;
    if (!apurado->Active() || apurado->IsEmpty())
        return {};
    qint64 total = 0;
    for (int linha = 0; linha < apurado->RecordCount(); ++linha)
        total += diferencaLinha(linha);
    // RecNo counts from 1 while diferencaLinha takes rows from 0, hence the 1 taken off.
    const qint64 atual = diferencaLinha(apurado->RecNo() - 1);
    return TCurrencyEdit::FormatValue(atual, 2, true) + QStringLiteral("   (caixa: ") + TCurrencyEdit::FormatValue(total, 2, true)
           + QLatin1Char(')');
}

// Operation 1 is a supply and 2 a withdrawal; the code chooses the permission, the title and its
// colour. The permission is asked for before the open session is checked.
void TfrmCaixaPDV::btOperacao1Click(int operacao)
{
    const int autorizador = dm_global->TEMPERMISSAODIVERSAS(operacao == 1 ? QStringLiteral("pdv_suprircaixa") : QStringLiteral("pdv_saquecaixa"));
    if (autorizador < 1)
        return;
    m_autorizador = autorizador;
    if (!caixaAberto()) {
        ShowMessage(QStringLiteral("Necessário abrir o caixa!"));
        return;
    }
    lbTituloOperacao->setText(operacao == 1 ? QStringLiteral("SUPRIMENTO DE CAIXA") : QStringLiteral("SAQUE CAIXA"));
    lbTituloOperacao->setStyleSheet(operacao == 1 ? QStringLiteral("font-size: 20px; font-weight: bold; color: #2e86c1;")
                                                  : QStringLiteral("font-size: 20px; font-weight: bold; color: #c0392b;"));
    edtHistoricoOperacao->clear();
    edtValorOperacao->SetFloat(0);
    TQuery *formas = dm_pdv->q_lista_sangriasuprimento;
    formas->Close();
    formas->Open();
    // The list has to be refreshed after its query is reopened and before posicionarDinheiro sets
    // a key in it.
    cmb_moeda->RefreshList();
    posicionarDinheiro(cmb_moeda->ListSource(), cmb_moeda);
    // Carries the operation code over to btConfirmaOperacaoClick, as the page itself is the same
    // for both operations.
    btConfirmaOperacao->setProperty("Tag", operacao);
    pg_caixa->setCurrentIndex(3);
    edtValorOperacao->setFocus();
}

void TfrmCaixaPDV::btConfirmaOperacaoClick()
{
    // Text still being typed is turned into the editor's value first; ScaledValue could otherwise
    // return the previous amount.
    edtValorOperacao->CommitText();
    const qint64 valor = edtValorOperacao->ScaledValue();
    if (valor < 0) {
        ShowMessage(QStringLiteral("Valor não pode ser negativo!"));
        edtValorOperacao->setFocus();
        return;
    }
    if (valor == 0) {
        ShowMessage(QStringLiteral("Necessário informar o valor!"));
        edtValorOperacao->setFocus();
        return;
    }
    // The value is in cents, so exactly 1 000 000,00 is still accepted and 1 000 000,01, which is
    // 100000001, is refused.
    if (valor > 100000000) { // 1 000 000,00
        ShowMessage(QStringLiteral("Valor inválido!"));
        edtValorOperacao->setFocus();
        return;
    }
    const int operacao = btConfirmaOperacao->property("Tag").toInt();
    int chave = 0;
    executarPasso([&] {
        chave = dm_pdv->lancarOperacaoCaixa(operacao, cmb_moeda->KeyValue(), edtValorOperacao->AsFloat(),
                                            edtHistoricoOperacao->text().trimmed(), m_autorizador);
    });
    ShowMessage(QStringLiteral("Operação realizada com sucesso!"));
    // The page is refreshed and left before printing, so a print that fails does not leave a
    // finished operation ready to be confirmed again.
    STATUSABREENCERRA();
    pg_caixa->setCurrentIndex(0);
    if (chkImprimeOperacao->isChecked())
        dm_pdv->IMPRESSAOCAIXAOPERACAO(chave);
}

// Hands the open session to another operator in two steps: a permission check, then a dialog to
// choose the user. Cancelling the dialog or choosing nobody changes nothing.
void TfrmCaixaPDV::btnsubstitutoClick()
{
    if (!caixaAberto()) {
        ShowMessage(QStringLiteral("O caixa não está aberto!"));
        return;
    }
    // This check reports why it failed: 0 ends without a message, -1 is a wrong user or password,
    // -2 a user without the permission. Other values are taken as the authorising user.
    const int autorizador = dm_global->PERMISSAODIVERSAS(QStringLiteral("pdv_abrircaixa"));
    if (autorizador == 0)
        return;
    if (autorizador == -1) {
        ShowMessage(QStringLiteral("Usuário ou Senha Inválida!"));
        return;
    }
    if (autorizador == -2) {
        ShowMessage(QStringLiteral("Usuário sem permissão!"));
        return;
    }
    m_autorizador = autorizador;
    auto dlg = std::make_unique<Tfrmdlgpdv_geral>(this);
    auto *pagina = dlg->PAGINA<TPaginaOperador>(26);
    if (TModalRunner::ShowModal(dlg.get()) != mrOk)
        return;
    const QVariant escolhido = pagina->cmb26_usuariooperador->KeyValue();
    if (!escolhido.isValid() || escolhido.isNull())
        return;
    dm_pdv->substituirOperadorCaixa(escolhido.toInt());
    ShowMessage(QStringLiteral("Operação realizada com sucesso!"));
    // Reloads the session so that the substitute's name appears on the home page.
    STATUSABREENCERRA();
}
