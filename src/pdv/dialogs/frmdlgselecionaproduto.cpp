/*
 * Asks for the quantity, unit, attendant, note and combo options of one product and shows the
 * resulting price. The caller gives the product through SETDATASOURCE first, because the combo
 * loading and the first showing read its current row. On first show the units and option groups
 * are loaded; a group button then lists its options, and an option button appends a row to
 * CombosVenda. Changes of quantity, unit or options lead to CALCULATOTAIS, which refills the
 * read-only result fields. The queries belong to dm_pdv unless LIGAR swaps them, and the dialog
 * leaves its filters on them until it is destroyed. It ends with result 1 for confirm and 2 for
 * cancel.
 */
#include "pdv/dialogs/frmdlgselecionaproduto.h"

#include "core/dm_consulta_reports.h"
#include "core/dm_global.h"
#include "pdv/dm_pdv.h"
#include "platform/currencyedit.h"
#include "platform/datasource.h"
#include "platform/dbgrid.h"
#include "platform/dbimage.h"
#include "platform/dblookupcombobox.h"
#include "platform/dbmemo.h"
#include "platform/eventguard.h"
#include "platform/field.h"
#include "platform/inifile.h"
#include "platform/messageservice.h"
#include "platform/query.h"
#include "platform/qzbalanca.h"

#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

// Points to the first dialog alive: a later instance does not replace it, and only the instance it
// points to resets it on destruction.
TfrmdlgSelecionaProduto *frmdlgSelecionaProduto = nullptr;

namespace {

// The field is owned by pai through Qt parenting, so nobody deletes it by hand. It starts at zero
// with casas decimal places.
TCurrencyEdit *Valor(QWidget *pai, const char *nome, int casas, bool somenteLeitura)
{
    auto *e = new TCurrencyEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->SetDecimalPlaces(casas);
    e->SetFloat(0);
    e->setReadOnly(somenteLeitura);
    return e;
}

// Deletes the buttons at once, not through deleteLater. It must therefore not run on the list that
// holds the button whose click is being handled; a group click rebuilds only m_itens, so its own
// button in m_grupos survives.
void Limpar(QList<QWidget *> &botoes)
{
    qDeleteAll(botoes);
    botoes.clear();
}

// Covers both a variant without a value and a typed null, so a lookup that finds nothing and a
// null column are treated alike.
bool Nulo(const QVariant &v) { return !v.isValid() || v.isNull(); }

} // namespace

// Builds the widgets, connects them and reads the scale settings. Nothing here needs a product;
// the work that does waits for showEvent, which leaves the caller time for SETDATASOURCE and
// LIGAR.
TfrmdlgSelecionaProduto::TfrmdlgSelecionaProduto(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmdlgSelecionaProduto"));
    setWindowTitle(QStringLiteral("Opções"));
    resize(900, 600);
    ds_principal = new TDataSource(this);
    ds_principal->setObjectName(QStringLiteral("ds_principal"));
    // The default query set, borrowed and not owned. Code below goes through these members instead
    // of dm_pdv so that LIGAR can redirect the whole dialog.
    ItensVenda = dm_pdv->q_venda_produto;
    CombosVenda = dm_pdv->q_venda_produto_combo;
    GruposCombo = dm_pdv->q_produto_combo_grupo;
    OpcoesCombo = dm_pdv->q_produto_combo_grupo_item;
    Unidades = dm_pdv->q_est_unidade;

    auto *v = new QVBoxLayout(this);
    pg_principal = new QTabWidget(this);
    pg_principal->setObjectName(QStringLiteral("pg_principal"));
    TabSheet1 = new QWidget(pg_principal);
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    auto *inicio = new QHBoxLayout(TabSheet1);
    auto *campos = new QFormLayout;
    auto *linhaQtde = new QHBoxLayout;
    edtQtde = Valor(TabSheet1, "edtQtde", 3, false);
    edtQtde->SetFloat(1);
    // The filter lets eventFilter see the arrow and Enter keys before the field does.
    edtQtde->installEventFilter(this);
    btmais = new QToolButton(TabSheet1);
    btmais->setObjectName(QStringLiteral("btmais"));
    btmais->setText(QStringLiteral("+"));
    btmenos = new QToolButton(TabSheet1);
    btmenos->setObjectName(QStringLiteral("btmenos"));
    btmenos->setText(QStringLiteral("-"));
    linhaQtde->addWidget(edtQtde, 1);
    linhaQtde->addWidget(btmenos);
    linhaQtde->addWidget(btmais);
    campos->addRow(QStringLiteral("Quantidade:"), linhaQtde);
    cmbunidade = new TDBLookupComboBox(TabSheet1);
    cmbunidade->setObjectName(QStringLiteral("cmbunidade"));
    cmbunidade->SetListSource(dm_pdv->ds_est_unidade);
    cmbunidade->SetKeyField(QStringLiteral("idest_unidade"));
    cmbunidade->SetListField(QStringLiteral("sigla_unidade;descricao"));
    // Shown while no unit is chosen; CALCULATOTAIS then applies no conversion factor.
    cmbunidade->SetDisplayEmpty(QStringLiteral("UN"));
    campos->addRow(QStringLiteral("Unidade:"), cmbunidade);
    cmb_atendente = new TDBLookupComboBox(TabSheet1);
    cmb_atendente->setObjectName(QStringLiteral("cmb_atendente"));
    cmb_atendente->SetListSource(dm_consulta_reports->ds_atendente2);
    cmb_atendente->SetKeyField(QStringLiteral("idatendente"));
    cmb_atendente->SetListField(QStringLiteral("nome"));
    cmb_atendente->SetDisplayEmpty(QStringLiteral("<Não vincular>"));
    campos->addRow(QStringLiteral("Atendente ou Vendedor:"), cmb_atendente);
    btbalanca = new QPushButton(QStringLiteral("Ler balança digital"), TabSheet1);
    btbalanca->setObjectName(QStringLiteral("btbalanca"));
    // Qt makes push buttons in a dialog auto-default, so without this Enter could start a scale
    // reading.
    btbalanca->setAutoDefault(false);
    lbstatusbalanca = new QLabel(TabSheet1);
    lbstatusbalanca->setObjectName(QStringLiteral("lbstatusbalanca"));
    campos->addRow(btbalanca, lbstatusbalanca);
    DBMemo1 = new TDBMemo(TabSheet1);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    DBMemo1->SetDataSource(ds_principal);
    DBMemo1->SetDataField(QStringLiteral("descricao"));
    DBMemo1->setReadOnly(true);
    DBMemo1->setMaximumHeight(70);
    campos->addRow(DBMemo1);
    inicio->addLayout(campos, 2);
    dbi_imgproduto = new TDBImage(TabSheet1);
    dbi_imgproduto->setObjectName(QStringLiteral("dbi_imgproduto"));
    dbi_imgproduto->SetDataSource(ds_principal);
    dbi_imgproduto->SetDataField(QStringLiteral("imagem"));
    inicio->addWidget(dbi_imgproduto, 1);
    pg_principal->addTab(TabSheet1, QStringLiteral("Início"));

    TabSheet2 = new QWidget(pg_principal);
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    auto *comb = new QHBoxLayout(TabSheet2);
    // Page 0 holds the group buttons and page 1 the options of one group; other methods switch by
    // these indexes, so the order of the addWidget calls matters.
    pg_combinacao = new QStackedWidget(TabSheet2);
    pg_combinacao->setObjectName(QStringLiteral("pg_combinacao"));
    SBCatalogo = new QScrollArea(pg_combinacao);
    SBCatalogo->setObjectName(QStringLiteral("SBCatalogo"));
    // A plain container without a layout: the listing methods place the buttons by coordinates and
    // must resize it themselves, or the scroll area would not know its extent.
    SBCatalogo->setWidget(new QWidget(SBCatalogo));
    pg_combinacao->addWidget(SBCatalogo);
    auto *paginaItens = new QWidget(pg_combinacao);
    auto *pi = new QVBoxLayout(paginaItens);
    auto *topo = new QHBoxLayout;
    btn_voltar = new QPushButton(QStringLiteral("Voltar"), paginaItens);
    btn_voltar->setObjectName(QStringLiteral("btn_voltar"));
    btn_voltar->setAutoDefault(false);
    edtpesquisaproduto = new QLineEdit(paginaItens);
    edtpesquisaproduto->setObjectName(QStringLiteral("edtpesquisaproduto"));
    topo->addWidget(btn_voltar);
    topo->addWidget(new QLabel(QStringLiteral(" Pesquisa: "), paginaItens));
    topo->addWidget(edtpesquisaproduto, 1);
    pi->addLayout(topo);
    SBProduto = new QScrollArea(paginaItens);
    SBProduto->setObjectName(QStringLiteral("SBProduto"));
    SBProduto->setWidget(new QWidget(SBProduto));
    pi->addWidget(SBProduto, 1);
    pg_combinacao->addWidget(paginaItens);
    comb->addWidget(pg_combinacao, 2);
    auto *escolhidos = new QVBoxLayout;
    grid_detvenda = new TDBGrid(TabSheet2);
    grid_detvenda->setObjectName(QStringLiteral("grid_detvenda"));
    grid_detvenda->SetReadOnly(true);
    grid_detvenda->SetDataSource(dm_pdv->ds_venda_produto_combo);
    {
        TDBGridColumn p, q, t;
        p.FieldName = QStringLiteral("descricao_curta");
        p.Title = QStringLiteral("Produto");
        q.FieldName = QStringLiteral("qtde");
        q.Title = QStringLiteral("Qtd.");
        t.FieldName = QStringLiteral("total");
        t.Title = QStringLiteral("Total");
        t.DisplayFormat = QStringLiteral("#,##0.00");
        grid_detvenda->SetColumns({p, q, t});
    }
    escolhidos->addWidget(grid_detvenda, 1);
    SpeedButton1 = new QToolButton(TabSheet2);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("Remover"));
    escolhidos->addWidget(SpeedButton1);
    comb->addLayout(escolhidos, 1);
    pg_principal->addTab(TabSheet2, QStringLiteral("Combinações"));
    // Starts hidden; LISTARCATALOGOCOMBO shows it when the product has option groups.
    pg_principal->tabBar()->hide();
    v->addWidget(pg_principal, 1);

    auto *baixo = new QFormLayout;
    edtobs = new QPlainTextEdit(this);
    edtobs->setObjectName(QStringLiteral("edtobs"));
    edtobs->setMaximumHeight(50);
    // Keeps the note within 255 characters. setPlainText fires textChanged again, but the second
    // pass finds 255 characters, not more, and stops there.
    connect(edtobs, &QPlainTextEdit::textChanged, this, [this] {
        if (edtobs->toPlainText().size() > 255)
            edtobs->setPlainText(edtobs->toPlainText().left(255));
    });
    baixo->addRow(QStringLiteral("Digite uma observação:"), edtobs);
    auto *resultados = new QHBoxLayout;
    edtPrecoUnit = Valor(this, "edtPrecoUnit", 2, true);
    edtqtde2 = Valor(this, "edtqtde2", 3, true);
    edtPrecoMaisCombo = Valor(this, "edtPrecoMaisCombo", 2, true);
    edtDesconto = Valor(this, "edtDesconto", 3, true);
    edtTotFinal = Valor(this, "edtTotFinal", 2, true);
    const std::pair<const char *, TCurrencyEdit *> rotulos[] = {
        {"Preço (Unit.):", edtPrecoUnit}, {"Quantidade (Unit.):", edtqtde2}, {"Preço+Combin. (Unit.):", edtPrecoMaisCombo},
        {"Desconto (Unit.):", edtDesconto}, {"Total:", edtTotFinal}};
    for (const auto &[texto, campo] : rotulos) {
        auto *c = new QVBoxLayout;
        c->addWidget(new QLabel(QString::fromUtf8(texto), this));
        c->addWidget(campo);
        resultados->addLayout(c);
    }
    baixo->addRow(resultados);
    v->addLayout(baixo);
    auto *botoes = new QHBoxLayout;
    btCancel = new QPushButton(QStringLiteral("Cancelar"), this);
    btCancel->setObjectName(QStringLiteral("btCancel"));
    btOk = new QPushButton(QStringLiteral("Confirmar"), this);
    btOk->setObjectName(QStringLiteral("btOk"));
    // With auto-default off, Enter does not press either button by itself; eventFilter gives Enter
    // its meaning in the quantity field.
    for (QPushButton *b : {btCancel, btOk})
        b->setAutoDefault(false);
    botoes->addStretch();
    botoes->addWidget(btCancel);
    botoes->addWidget(btOk);
    v->addLayout(botoes);

    // Recomputes directly after changing the quantity, without depending on SetFloat to emit
    // ValueChanged.
    auto passo = [this](double delta) {
        edtQtde->SetFloat(edtQtde->AsFloat() + delta);
        CALCULATOTAIS();
    };
    connect(btmais, &QToolButton::clicked, this, [passo] { passo(1); });
    connect(btmenos, &QToolButton::clicked, this, [passo] { passo(-1); });
    connect(edtQtde, &TCurrencyEdit::ValueChanged, this, [this] { TEventGuard::Run([this] { CALCULATOTAIS(); }); });
    connect(cmbunidade, &TDBLookupComboBox::KeyValueChanged, this, [this] { TEventGuard::Run([this] { CALCULATOTAIS(); }); });
    // The captions must follow the page, because btOkClick and btCancelClick decide what to do
    // from the caption.
    connect(pg_principal, &QTabWidget::currentChanged, this, [this] { legendas(); });
    connect(btOk, &QPushButton::clicked, this, [this] { TEventGuard::Run([this] { btOkClick(); }); });
    connect(btCancel, &QPushButton::clicked, this, [this] { btCancelClick(); });
    // Only turns the page; the chosen options stay in CombosVenda.
    connect(btn_voltar, &QPushButton::clicked, this, [this] { pg_combinacao->setCurrentIndex(0); });
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { TEventGuard::Run([this] { REMOVEITEM(); }); });
    // The search stays inside the group the cursor of GruposCombo stands on, which
    // CLIQUEDOBOTAOCATALOGO sets.
    connect(edtpesquisaproduto, &QLineEdit::textChanged, this, [this](const QString &t) {
        TEventGuard::Run([this, t] { FILTRARPRODUTOCATALOGOCOMBOLIKE(grupoAtual(), t); });
    });
    connect(btbalanca, &QPushButton::clicked, this, [this] { TEventGuard::Run([this] { btbalancaClick(); }); });

    // Creation: the attendants, an empty scale status, the scale from the terminal's settings.
    dm_consulta_reports->q_atendente2->Close();
    dm_consulta_reports->q_atendente2->Open();
    cmb_atendente->RefreshList();
    lbstatusbalanca->clear();
    QzBAL1 = new TQzBalanca(this);
    QzBAL1->setObjectName(QStringLiteral("QzBAL1"));
    {
        // The last argument is the value used when the key is absent, so a terminal with no such
        // section gets COM1, 9600 baud and 8 data bits, with 0 for the rest.
        TIniFile ini(dm_global->FILECONFIG);
        const QString s = QStringLiteral("Balanca");
        QzBAL1->Modelo = ini.ReadInteger(s, QStringLiteral("Modelo"), 0);
        QzBAL1->HandShake = ini.ReadInteger(s, QStringLiteral("HandShake"), 0);
        QzBAL1->Parity = ini.ReadInteger(s, QStringLiteral("Parity"), 0);
        QzBAL1->Stop = ini.ReadInteger(s, QStringLiteral("Stop"), 0);
        QzBAL1->Data = ini.ReadInteger(s, QStringLiteral("Data"), 8);
        QzBAL1->Baud = ini.ReadInteger(s, QStringLiteral("Baud"), 9600);
        QzBAL1->Porta = ini.ReadString(s, QStringLiteral("Porta"), QStringLiteral("COM1"));
    }
    QzBAL1->ArqLog = QDir(dm_global->DIRDEFAULT).filePath(QStringLiteral("BalLog.txt"));
    // The reading arrives through this callback, not as a return value of SolicitarPeso. It
    // captures the dialog, and the scale object is the dialog's child.
    QzBAL1->OnLePeso = [this](double peso, int leitura) { pesoLido(peso, leitura); };
    if (!frmdlgSelecionaProduto)
        frmdlgSelecionaProduto = this;
}

// The queries outlive the dialog, so the filters are lifted here; otherwise later users would
// still see only one item's combos or one group's options. The scale is deactivated first.
TfrmdlgSelecionaProduto::~TfrmdlgSelecionaProduto()
{
    QzBAL1->Desativar();
    CombosVenda->SetFiltered(false);
    CombosVenda->SetFilter(QString());
    OpcoesCombo->SetFiltered(false);
    OpcoesCombo->SetFilter(QString());
    if (frmdlgSelecionaProduto == this)
        frmdlgSelecionaProduto = nullptr;
}

TDataSet *TfrmdlgSelecionaProduto::produto() const { return ds_principal->DataSet(); }

// Returns 0.0 when there is no dataset, it is closed or empty, or the field does not exist. The
// optional nulo tells such a zero, or a null column, from a real zero, which CALCULATOTAIS needs
// for the discount.
double TfrmdlgSelecionaProduto::campoProduto(const char *nome, bool *nulo) const
{
    TDataSet *p = produto();
    TField *f = p && p->Active() && !p->IsEmpty() ? p->FindField(QString::fromLatin1(nome)) : nullptr;
    if (nulo)
        *nulo = !f || f->IsNull();
    return f ? f->AsFloat() : 0.0;
}

// Also redirects the description and image controls bound to ds_principal. Call it before
// CARREGARCOMBOS, PREPARARCOMBOS and the first show, which use the product without testing for its
// absence.
void TfrmdlgSelecionaProduto::SETDATASOURCE(TDataSet *dataset) { ds_principal->SetDataSet(dataset); }

// Loads the options of all groups of the current product; narrowing to one group is done later by
// filter. The query is closed first so that the new idproduto takes effect on Open.
void TfrmdlgSelecionaProduto::CARREGARCOMBOS()
{
    TQuery *itens = OpcoesCombo;
    itens->Close();
    itens->ParamByName(QStringLiteral("idproduto")).SetValue(produto()->FieldByName(QStringLiteral("idproduto")).Value());
    itens->Open();
}

// Gets the combo rows ready for one sale item. An open query only drops its pending changes and
// keeps the sale it was opened with; idmovimento is set only when the query is closed, and
// MOSTRARCOMBOS then opens it.
void TfrmdlgSelecionaProduto::PREPARARCOMBOS(bool edita, int item)
{
    if (CombosVenda->Active())
        CombosVenda->CancelUpdates();
    else
        CombosVenda->ParamByName(QStringLiteral("idmovimento")).SetAsLargeInt(dm_pdv->q_venda->Tag());
    MOSTRARCOMBOS(edita, item);
}

// Narrows CombosVenda to one item and, for a new item whose product has opcaocombo 2, adds all
// loaded options at once. CARREGARCOMBOS must have run before, since the options come from
// OpcoesCombo.
void TfrmdlgSelecionaProduto::MOSTRARCOMBOS(bool edita, int item)
{
    CombosVenda->SetFiltered(false);
    if (!CombosVenda->Active())
        CombosVenda->Open();
    // The query holds the combos of more than one item, so item 3 gives the filter "item=3" and
    // hides the rest.
    CombosVenda->SetFilter(QStringLiteral("item=") + QString::number(item));
    CombosVenda->SetFiltered(true);
    // FindField returns null for a dataset without this column, and such a product is treated as
    // having no automatic options.
    TField *opcao = produto()->FindField(QStringLiteral("opcaocombo"));
    if (edita || !opcao || opcao->AsInteger() != 2)
        return;
    TQuery *grupoItens = OpcoesCombo;
    grupoItens->First();
    while (!grupoItens->Eof()) {
        CombosVenda->Append();
        // The row must carry the filtered item number, or it would fall outside the filter and
        // vanish from the grid.
        CombosVenda->FieldByName(QStringLiteral("item")).SetAsInteger(item);
        CombosVenda->FieldByName(QStringLiteral("idproduto_combo")).SetValue(grupoItens->FieldByName(QStringLiteral("idproduto_item")).Value());
        CombosVenda->FieldByName(QStringLiteral("idpdv_combo_grupo")).SetValue(grupoItens->FieldByName(QStringLiteral("idpdv_combo_grupo")).Value());
        CombosVenda->FieldByName(QStringLiteral("qtde")).SetAsFloat(1);
        // Kept as a variant so that a null price stays null; CALCULATOTALCOMBO skips null totals.
        // The quantity is 1, so the total equals the price.
        const QVariant preco = grupoItens->FieldByName(QStringLiteral("preco_venda_itcombo")).Value();
        CombosVenda->FieldByName(QStringLiteral("preco")).SetValue(preco);
        CombosVenda->FieldByName(QStringLiteral("total")).SetValue(preco);
        CombosVenda->FieldByName(QStringLiteral("descricao_curta")).SetValue(grupoItens->FieldByName(QStringLiteral("descricao_curta")).Value());
        CombosVenda->Post();
        grupoItens->Next();
    }
}

// Swaps the whole query set and the two list sources that depend on it. Call it before
// PREPARARCOMBOS and before showing. The choice of ItensVenda also changes the caption of the
// confirm button, see legendas.
void TfrmdlgSelecionaProduto::LIGAR(TDataSet *itens, TQuery *combos, TDataSource *dsCombos, TQuery *grupos, TQuery *opcoes,
                                     TQuery *unidades, TDataSource *dsUnidades)
{
    ItensVenda = itens;
    CombosVenda = combos;
    GruposCombo = grupos;
    OpcoesCombo = opcoes;
    Unidades = unidades;
    grid_detvenda->SetDataSource(dsCombos);
    cmbunidade->SetListSource(dsUnidades);
}

// Cancelling the dialog only ends it with result 2 and leaves the picked combo rows pending; they
// are dropped by this call or by the next PREPARARCOMBOS.
void TfrmdlgSelecionaProduto::DESCARTARCOMBOS()
{
    if (CombosVenda->Active())
        CombosVenda->CancelUpdates();
}

// Qt sends a show event again when a dialog is hidden and shown, so m_mostrado limits the loading
// to the first time and keeps what the user has entered.
void TfrmdlgSelecionaProduto::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_mostrado)
        return;
    m_mostrado = true;
    TEventGuard::Run([this] {
        TQuery *unidades = Unidades;
        unidades->Close();
        unidades->ParamByName(QStringLiteral("idproduto")).SetValue(produto()->FieldByName(QStringLiteral("idproduto")).Value());
        unidades->Open();
        cmbunidade->RefreshList();
        // The groups must be loaded before legendas runs, because the caption depends on whether
        // there are any.
        LISTARCATALOGOCOMBO();
        pg_principal->setCurrentIndex(0);
        // Called explicitly because setCurrentIndex emits no signal when page 0 is already
        // current.
        legendas();
        pg_combinacao->setCurrentIndex(0);
        CALCULATOTAIS();
        edtQtde->setFocus();
        edtQtde->selectAll();
    });
}

// The captions are the dialog's state as well as its text. On the first page the confirm button
// advances if there are groups and confirms if not; on the second it confirms for the default item
// query and reads "Fechar" for one set by LIGAR.
void TfrmdlgSelecionaProduto::legendas()
{
    const bool temGrupos = GruposCombo->Active() && !GruposCombo->IsEmpty();
    if (pg_principal->currentIndex() == 0) {
        btOk->setText(temGrupos ? QStringLiteral("Avançar") : QStringLiteral("Confirmar"));
        btCancel->setText(QStringLiteral("Cancelar"));
    } else {
        btOk->setText(ItensVenda == dm_pdv->q_venda_produto ? QStringLiteral("Confirmar") : QStringLiteral("Fechar"));
        btCancel->setText(QStringLiteral("Voltar"));
    }
}

void TfrmdlgSelecionaProduto::btOkClick()
{
    // Compares with the exact text written by legendas, so a changed caption must be changed in
    // both places.
    if (btOk->text() == QStringLiteral("Avançar")) {
        pg_principal->setCurrentIndex(1);
        return;
    }
    // Takes over text still being typed, so that the total and the caller see the final quantity.
    edtQtde->CommitText();
    CALCULATOTAIS();
    done(1);
}

void TfrmdlgSelecionaProduto::btCancelClick()
{
    if (btCancel->text() == QStringLiteral("Voltar")) {
        pg_principal->setCurrentIndex(0);
        return;
    }
    // 2 is not QDialog::Rejected, which is 0; a caller must compare with 1 and not just test for a
    // nonzero result.
    done(2);
}

// Escape closes with 2 from either page, where the QDialog default would give 0. Enter is
// swallowed so that QDialog does not press a default button.
void TfrmdlgSelecionaProduto::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        done(2);
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return;
    QDialog::keyPressEvent(event);
}

// Gives the quantity field its keys: Up and Down step by one and Enter acts as the confirm button,
// including its "Avançar" role. Returning true keeps the field from handling the key as well.
bool TfrmdlgSelecionaProduto::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == edtQtde && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            // Commits the typed text first, so that typing 5 and pressing Up gives 6 and not a
            // step from the earlier value. Down works only from 1 upwards: 1 becomes 0, while 0.5
            // stays.
            edtQtde->CommitText();
            if (key == Qt::Key_Up)
                edtQtde->SetFloat(edtQtde->AsFloat() + 1);
            else if (edtQtde->AsFloat() >= 1)
                edtQtde->SetFloat(edtQtde->AsFloat() - 1);
            TEventGuard::Run([this] { CALCULATOTAIS(); });
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            btOk->click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Refills the result fields from the product, the quantity, the unit and the combos. For a price
// of 10, combos of 2, a discount of 0.50 and 2 units with factor 6, the total is (12 - 0.50) * 12
// = 138. Without a product row the fields are left as they are.
void TfrmdlgSelecionaProduto::CALCULATOTAIS()
{
    TDataSet *p = produto();
    if (!p || !p->Active() || p->IsEmpty())
        return;
    double precoUnit = 0;
    // When editing, the price kept on the sale item is used, so a later change of preco_venda does
    // not alter it.
    if (PEDITA && ItensVenda->Active() && !ItensVenda->IsEmpty())
        precoUnit = ItensVenda->FieldByName(QStringLiteral("precooriginal")).AsFloat();
    else
        precoUnit = campoProduto("preco_venda");
    edtPrecoUnit->SetFloat(precoUnit);

    double quantidade = edtQtde->AsFloat();
    const QVariant unidade = cmbunidade->KeyValue();
    if (!Nulo(unidade)) {
        // Converts the typed quantity with the factor of the chosen unit. If the unit is not found
        // or its factor is null, the quantity stays as typed.
        const QVariant fator = Unidades->Lookup(QStringLiteral("idest_unidade"), {unidade},
                                                              QStringLiteral("qtd_unidade_controle"));
        if (!Nulo(fator))
            quantidade = fator.toString().toDouble() * quantidade;
    }
    edtqtde2->SetFloat(quantidade);

    const double qtdMin = campoProduto("qtd_min_atacado");
    const double descAtacado = campoProduto("desc_venda_atacado");
    // Set by the next call: it stays true if the product has no value in desc_preco_venda, which
    // differs from a discount of zero.
    bool semDesconto = true;
    const double descPreco = campoProduto("desc_preco_venda", &semDesconto);
    // The wholesale discount wins over the price discount. The minimum is compared with the
    // converted quantity, so 2 boxes of 6 reach a minimum of 12.
    if (qtdMin > 0 && descAtacado > 0 && edtqtde2->AsFloat() >= qtdMin)
        edtDesconto->SetFloat(descAtacado);
    else if (!semDesconto)
        edtDesconto->SetFloat(descPreco);

    // The combos count as part of the unit price, so the next line multiplies them by the quantity
    // too.
    edtPrecoMaisCombo->SetFloat(precoUnit + CALCULATOTALCOMBO());
    edtTotFinal->SetFloat((edtPrecoMaisCombo->AsFloat() - edtDesconto->AsFloat()) * edtqtde2->AsFloat());
}

// Sums the totals of the chosen options. Rows are read by index and not by moving the cursor, so
// the row selected in the grid, which REMOVEITEM deletes, stays current.
double TfrmdlgSelecionaProduto::CALCULATOTALCOMBO()
{
    if (!CombosVenda->Active() || CombosVenda->IsEmpty())
        return 0;
    double soma = 0;
    for (int linha = 0; linha < CombosVenda->RecordCount(); ++linha) {
        const QVariant total = CombosVenda->RowValue(linha, CombosVenda->FieldByName(QStringLiteral("total")).Index());
        if (!Nulo(total))
            soma += total.toString().toDouble();
    }
    return soma;
}

// Reloads the option groups of the product and rebuilds one button for each. Without groups the
// second tab and the tab bar are hidden, and the dialog works as a single page.
void TfrmdlgSelecionaProduto::LISTARCATALOGOCOMBO()
{
    TQuery *grupos = GruposCombo;
    grupos->Close();
    grupos->ParamByName(QStringLiteral("idproduto")).SetValue(produto()->FieldByName(QStringLiteral("idproduto")).Value());
    grupos->Open();
    pg_principal->tabBar()->setVisible(!grupos->IsEmpty());
    pg_principal->setTabVisible(1, !grupos->IsEmpty());
    Limpar(m_grupos);
    QWidget *area = SBCatalogo->widget();
    // The floor of 100 keeps the buttons usable if the viewport is still very narrow.
    const int largura = qMax(100, SBCatalogo->viewport()->width() - 5);
    int y = 0;
    grupos->First();
    while (!grupos->Eof()) {
        const int escolha = grupos->FieldByName(QStringLiteral("qtd_escolha")).AsInteger();
        const int chave = grupos->FieldByName(QStringLiteral("idpdv_combo_grupo")).AsInteger();
        auto *b = new QPushButton(grupos->FieldByName(QStringLiteral("descricao")).AsString() + QStringLiteral("\n  (")
                                      + QString::number(escolha)
                                      + (escolha == 1 ? QStringLiteral(" escolha)") : QStringLiteral(" escolhas)")),
                                  area);
        b->setObjectName(QStringLiteral("grupo%1").arg(chave));
        b->setToolTip(QString::number(chave));
        // The group key travels in this property; CLIQUEDOBOTAOCATALOGO reads it back to find the
        // group.
        b->setProperty("Tag", chave);
        b->setGeometry(0, y, largura, 50);
        b->show();
        connect(b, &QPushButton::clicked, this, [this, b] { TEventGuard::Run([this, b] { CLIQUEDOBOTAOCATALOGO(b); }); });
        m_grupos << b;
        // 50 for the button plus 1 of gap, so the tops are 0, 51 and 102, and three groups make
        // the area 153 high.
        y += 51;
        grupos->Next();
    }
    area->resize(largura, y);
}

// 0 stands for no group, and both filter methods take it as no restriction by group.
int TfrmdlgSelecionaProduto::grupoAtual() const
{
    TQuery *grupos = GruposCombo;
    return grupos->Active() && !grupos->IsEmpty() ? grupos->FieldByName(QStringLiteral("idpdv_combo_grupo")).AsInteger() : 0;
}

void TfrmdlgSelecionaProduto::CLIQUEDOBOTAOCATALOGO(QWidget *Sender)
{
    // Signals are blocked so that emptying the box does not start a text search and rebuild the
    // options for the group still current.
    edtpesquisaproduto->blockSignals(true);
    edtpesquisaproduto->clear();
    edtpesquisaproduto->blockSignals(false);
    const int grupo = Sender->property("Tag").toInt();
    // Moves the group cursor so that grupoAtual returns this group when the user types a search.
    GruposCombo->Locate(QStringLiteral("idpdv_combo_grupo"), grupo);
    FILTRARPRODUTOCATALOGOCOMBO(grupo);
    LISTARPRODUTOCATALOGOCOMBO();
    pg_combinacao->setCurrentIndex(1);
}

// Group 0 removes the filter and shows the options of all groups; otherwise only rows of that
// group remain. The cursor ends on the first visible row.
void TfrmdlgSelecionaProduto::FILTRARPRODUTOCATALOGOCOMBO(int grupo)
{
    TQuery *itens = OpcoesCombo;
    if (grupo == 0) {
        itens->SetFiltered(false);
        itens->SetFilter(QString());
    } else {
        itens->SetFilter(QStringLiteral("idpdv_combo_grupo=") + QString::number(grupo));
        itens->SetFiltered(true);
    }
    itens->First();
}

// The text filters the loaded items by their short description, letter case ignored.
void TfrmdlgSelecionaProduto::FILTRARPRODUTOCATALOGOCOMBOLIKE(int grupo, const QString &texto)
{
    TQuery *itens = OpcoesCombo;
    // A closed or empty option list is loaded for the current product before it is filtered.
    if (!itens->Active() || itens->IsEmpty())
        CARREGARCOMBOS();
    itens->SetFilter(grupo ? QStringLiteral("idpdv_combo_grupo=") + QString::number(grupo) : QString());
    const QString procura = texto.trimmed();
    // The text test works together with the group filter: "coc" accepts "Coca" only inside the
    // chosen group. The text is captured by copy because the callback stays on the query after
    // this method returns.
    itens->OnFilterRecord = procura.isEmpty() ? TDataSet::TFilterRecordEvent()
                                              : [procura](TDataSet &ds, bool &aceito) {
                                                    aceito = ds.FieldByName(QStringLiteral("descricao_curta"))
                                                                 .AsString()
                                                                 .contains(procura, Qt::CaseInsensitive);
                                                };
    // Switching the filter off and on makes the query apply the new test even if it was already
    // filtered.
    itens->SetFiltered(false);
    itens->SetFiltered(true);
    itens->First();
    LISTARPRODUTOCATALOGOCOMBO();
}

// Rebuilds the option buttons from the rows the current filter lets through, so the filter must be
// set first. The walk leaves the cursor past the last row; CLIQUEDOBOTAOPRODUTO locates its own
// row again.
void TfrmdlgSelecionaProduto::LISTARPRODUTOCATALOGOCOMBO()
{
    Limpar(m_itens);
    TQuery *itens = OpcoesCombo;
    QWidget *area = SBProduto->widget();
    const int total = itens->RecordCount();
    // One column for a single option, otherwise two; the lower bound of 1 also avoids a division
    // by zero when the list is empty.
    const int colunas = qMax(1, qMin(total, 2));
    const int larguraArea = qMax(200, SBProduto->viewport()->width());
    // A lone button gets the width it would have in two columns: an area of 400 gives 195 in both
    // cases.
    const int largura = colunas == 1 ? larguraArea / 2 - 5 : larguraArea / colunas - 5;
    int n = 0;
    itens->First();
    while (!itens->Eof()) {
        const QString legenda = itens->FieldByName(QStringLiteral("descricao_curta")).AsString() + QStringLiteral("\nQtd: ")
                                + itens->FieldByName(QStringLiteral("dcqtd")).AsString() + QStringLiteral("\nR$ ")
                                + TField::FormatFloat(QStringLiteral("#,##0.00"),
                                                      itens->FieldByName(QStringLiteral("preco_venda_itcombo")).AsFloat());
        const int chave = itens->FieldByName(QStringLiteral("idproduto_item")).AsInteger();
        auto *b = new QPushButton(legenda, area);
        b->setObjectName(QStringLiteral("item%1").arg(chave));
        b->setToolTip(legenda);
        b->setProperty("Tag", chave);
        b->setCursor(Qt::PointingHandCursor);
        // Fills row by row: with a width of 195 the fourth button, n = 3, goes to x = 196 and y =
        // 71.
        b->setGeometry((n % colunas) * (largura + 1), (n / colunas) * 71, largura, 70);
        b->show();
        connect(b, &QPushButton::clicked, this, [this, b] { TEventGuard::Run([this, b] { CLIQUEDOBOTAOPRODUTO(b); }); });
        m_itens << b;
        ++n;
        itens->Next();
    }
    // Rounds the rows up: 5 options in 2 columns need 3 rows, 213 high, and an empty list gives
    // height 0.
    area->resize(larguraArea, ((n + colunas - 1) / colunas) * 71);
}

// Adds the clicked option to the item if it is not there yet, its group has room and its quantity
// is not zero, then recomputes the totals.
void TfrmdlgSelecionaProduto::CLIQUEDOBOTAOPRODUTO(QWidget *Sender)
{
    TQuery *itens = OpcoesCombo;
    const int chave = Sender->property("Tag").toInt();
    if (!itens->Locate(QStringLiteral("idproduto_item"), chave))
        return;
    // The search is by product alone, so a product offered in two groups can be chosen only once.
    if (CombosVenda->Active() && CombosVenda->Lookup(QStringLiteral("idproduto_combo"), {chave}, QStringLiteral("idproduto_combo")).isValid()
        && !CombosVenda->Lookup(QStringLiteral("idproduto_combo"), {chave}, QStringLiteral("idproduto_combo")).isNull()) {
        ShowMessage(QStringLiteral("Ítem já adicionado!"));
        return;
    }
    TQuery *grupos = GruposCombo;
    const int grupo = itens->FieldByName(QStringLiteral("idpdv_combo_grupo")).AsInteger();
    // Brings the group cursor to the option's own group before reading its limit.
    grupos->Locate(QStringLiteral("idpdv_combo_grupo"), grupo);
    const int escolha = grupos->FieldByName(QStringLiteral("qtd_escolha")).AsInteger();
    int n = 0;
    // Counts the rows already chosen in this group; choices in other groups do not use up its
    // limit.
    for (int linha = 0; linha < CombosVenda->RecordCount(); ++linha)
        if (CombosVenda->RowValue(linha, CombosVenda->FieldByName(QStringLiteral("idpdv_combo_grupo")).Index()).toInt() == grupo)
            ++n;
    // With a limit of 2, one earlier choice passes (2 < 2 is false) and two are refused (2 < 3). A
    // limit of 0 refuses all.
    if (escolha < n + 1) {
        ShowMessage(QStringLiteral("Este ítem só pode escolher até ") + QString::number(escolha)
                    + (escolha >= 2 ? QStringLiteral(" opções.") : QStringLiteral(" opção.")));
        return;
    }
    const double quantidade = itens->FieldByName(QStringLiteral("quantidade")).AsFloat();
    if (quantidade == 0)
        return;
    const double preco = itens->FieldByName(QStringLiteral("preco_venda_itcombo")).AsFloat();
    CombosVenda->Append();
    // The Tag of ItensVenda has to match the item given to MOSTRARCOMBOS, or the new row is hidden
    // by the filter.
    CombosVenda->FieldByName(QStringLiteral("item")).SetAsInteger(int(ItensVenda->Tag()));
    CombosVenda->FieldByName(QStringLiteral("idproduto_combo")).SetAsInteger(chave);
    CombosVenda->FieldByName(QStringLiteral("idpdv_combo_grupo")).SetAsInteger(grupo);
    CombosVenda->FieldByName(QStringLiteral("qtde")).SetAsFloat(quantidade);
    CombosVenda->FieldByName(QStringLiteral("preco")).SetAsFloat(preco);
    CombosVenda->FieldByName(QStringLiteral("total")).SetAsFloat(preco * quantidade);
    CombosVenda->FieldByName(QStringLiteral("descricao_curta")).SetValue(itens->FieldByName(QStringLiteral("descricao_curta")).Value());
    CombosVenda->Post();
    CALCULATOTAIS();
    // n was counted before the insertion, so this asks whether yet another choice would exceed the
    // limit. With a limit of 2, the first choice stays on the options and the second returns to
    // the groups.
    if (escolha < n + 2)
        pg_combinacao->setCurrentIndex(0);
}

// Deletes the combo row current in the grid, after a question that names it.
void TfrmdlgSelecionaProduto::REMOVEITEM()
{
    if (!CombosVenda->Active() || CombosVenda->IsEmpty())
        return;
    if (MessageYesNo(QStringLiteral("Excluír Ítem ?\n") + CombosVenda->FieldByName(QStringLiteral("descricao_curta")).AsString()) == mrYes)
        CombosVenda->Delete();
    CALCULATOTAIS();
}

// Opens the port and asks for a weight later, from a timer, so the window stays responsive
// meanwhile. The button is disabled from the click until the request, which prevents overlapping
// attempts.
void TfrmdlgSelecionaProduto::btbalancaClick()
{
    btbalanca->setEnabled(false);
    lbstatusbalanca->setText(QStringLiteral("Conectando com a balança..."));
    // Painted at once, because the connection attempt below runs before the event loop could draw
    // the new text.
    lbstatusbalanca->repaint();
    const int tempo = dm_global->BUSCARPARAMETRO(QStringLiteral("Balanca"), QStringLiteral("TimeOut"), 2000);
    try {
        // A port left active by an earlier reading is closed before it is opened again.
        if (QzBAL1->Ativo())
            QzBAL1->Desativar();
        QzBAL1->Ativar();
    } catch (...) {
        // The timer is never started on this path, so the button has to be restored here before
        // the error goes on to the caller's guard.
        btbalanca->setEnabled(true);
        lbstatusbalanca->clear();
        throw;
    }
    // The scale needs a moment after the port opens before it answers.
    QTimer::singleShot(ESPERAATIVACAO, this, [this, tempo] {
        // The timer fires after the click handler has returned, outside its guard, so this step
        // needs one of its own. The button is enabled before the request, so a failing request
        // cannot leave it disabled.
        TEventGuard::Run([this, tempo] {
            btbalanca->setEnabled(true);
            QzBAL1->SolicitarPeso(tempo);
        });
    });
}

// Receives the scale's answer. A weight above zero becomes the quantity, so 0.350 is entered as
// 0.350 and the total follows; otherwise the quantity stays and leitura selects the message.
void TfrmdlgSelecionaProduto::pesoLido(double peso, int leitura)
{
    lbstatusbalanca->setText(QStringLiteral("Aguarde a leitura..."));
    if (peso > 0) {
        edtQtde->SetFloat(peso);
        CALCULATOTAIS();
        lbstatusbalanca->setText(QStringLiteral("Leitura do peso concluído!"));
        return;
    }
    switch (leitura) {
    case -10: lbstatusbalanca->setText(QStringLiteral("Sobrepeso !")); break;
    case -2: lbstatusbalanca->setText(QStringLiteral("Peso Negativo !")); break;
    case -1: lbstatusbalanca->setText(QStringLiteral("(Peso Instavel) Tente Nova Leitura")); break;
    // Codes not listed above, including those that come with a zero weight, are reported as a
    // timeout.
    default: lbstatusbalanca->setText(QStringLiteral("(TimeOut) Coloque o produto sobre a balança!")); break;
    }
}
