/*
 * Runs one modal dialog with three alternative pages: entering the data for generating
 * instalments, registering the payment of existing ones, and a notice about related entries. The
 * opener picks the page with SELECIONARPAGINA before showing the dialog, and btConfirmarClick runs
 * the checks of that page before closing with mrOk. The payment page works on two memory tables,
 * one with the instalments to settle and one with the payment lines added by the user. Posting or
 * deleting a payment line refreshes the totals, and the checks and the suggested amount are
 * computed from those totals. Nothing is written to a database here: the results stay in the
 * widgets and memory tables, to be read after mrOk.
 */
#include "financeiro/frmdlg_lancamento_fin.h"

#include "core/dm_consulta_reports.h"
#include "core/dm_controle.h"
#include "core/dm_global.h"
#include "financeiro/dm_lancamento_fin.h"
#include "pdv/dialogs/frmdlgpdv_geral.h"
#include "pdv/dialogs/paginacartao.h"
#include "pdv/dialogs/paginacheque.h"
#include "platform/currencyedit.h"
#include "platform/datasource.h"
#include "platform/dbgrid.h"
#include "platform/dblookupcombobox.h"
#include "platform/eabort.h"
#include "platform/eventguard.h"
#include "platform/field.h"
#include "platform/keypreview.h"
#include "platform/memtable.h"
#include "platform/messageservice.h"
#include "platform/modalrunner.h"
#include "platform/query.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Tolerance of the comparisons between the amount to pay and the amount added.
const Currency kTolerancia = Currency::FromRaw(100); // 0.01

// Without a text in vazio the combo keeps its own way of showing an empty key. The list source
// belongs to the caller and may be shared, as ds_lista_fin_formapagto is by two combos, so closing
// or reopening its dataset affects both.
TDBLookupComboBox *Lista(QWidget *dono, const char *nome, TDataSource *fonte, const char *chave, const char *mostra,
                         const QString &vazio = {})
{
    auto *c = new TDBLookupComboBox(dono);
    c->setObjectName(QString::fromLatin1(nome));
    c->SetListSource(fonte);
    c->SetKeyField(QString::fromLatin1(chave));
    c->SetListField(QString::fromLatin1(mostra));
    if (!vazio.isEmpty())
        c->SetDisplayEmpty(vazio);
    return c;
}

// Starts at zero, so a field the user never touches reads as 0 in the checks and in DIFERENCA. Two
// decimals suit money; edt_juros asks for four because a daily percentage can be very small.
TCurrencyEdit *Valor(QWidget *dono, const char *nome, int casas = 2)
{
    auto *e = new TCurrencyEdit(dono);
    e->setObjectName(QString::fromLatin1(nome));
    e->SetDecimalPlaces(casas);
    e->SetFloat(0);
    return e;
}

// The button takes no focus, so moving through the fields with Enter or Tab goes from one input to
// the next without stopping on it.
QPushButton *Reticencias(QWidget *dono, const char *nome)
{
    auto *b = new QPushButton(QStringLiteral("..."), dono);
    b->setObjectName(QString::fromLatin1(nome));
    b->setFixedWidth(28);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// Adding both widgets to the layout reparents them to the returned container, which then owns
// them. The stretch of 1 gives the spare width to the field and leaves the button at its fixed
// size.
QWidget *ComBotao(QWidget *dono, QWidget *campo, QPushButton *botao)
{
    auto *w = new QWidget(dono);
    auto *l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(campo, 1);
    l->addWidget(botao);
    return w;
}

// Reads another column of the record selected in the combo, found by key in the combo's own list
// dataset. With no dataset, a closed one or no selection it returns an invalid QVariant, which
// callers turn into an empty string or 0, so a missing tipo_primitivo counts as type 0 and opens
// no extra dialog.
QVariant DaLista(TDBLookupComboBox *c, const char *campo)
{
    TDataSet *ds = c->ListSource() ? c->ListSource()->DataSet() : nullptr;
    if (!ds || !ds->Active() || c->KeyValue().isNull())
        return {};
    return ds->Lookup(c->KeyField(), {c->KeyValue()}, QString::fromLatin1(campo));
}

// Raw values carry four decimals, so after rounding to cents the division by 100 gives whole
// cents: 12.34 is raw 123400, which becomes 1234 and is formatted with two decimals.
QString Dinheiro(Currency v) { return TCurrencyEdit::FormatValue(v.Round(2).Raw() / 100, 2); }

} // namespace

// The three page builders must run in the order of the TPagina values, because the rest of the
// class converts between TPagina and the tab index directly. They need pg_principal to exist
// already. The buttons come afterwards, which works because the pages refer to btConfirmar only
// inside handlers that run later.
Tfrmdlg_lancamento_fin::Tfrmdlg_lancamento_fin(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmdlg_lancamento_fin"));
    setWindowTitle(QStringLiteral("Gerar parcela(s)"));
    auto *raiz = new QVBoxLayout(this);
    pg_principal = new QTabWidget(this);
    pg_principal->setObjectName(QStringLiteral("pg_principal"));
    // The tab bar is hidden because the page is a choice of the code that opens the dialog, made
    // through SELECIONARPAGINA, and not a step for the user.
    pg_principal->tabBar()->hide();
    raiz->addWidget(pg_principal, 1);
    CriarGerar();
    CriarBaixa();
    CriarAssociados();

    auto *rodape = new QHBoxLayout;
    rodape->addStretch();
    btConfirmar = new QPushButton(QStringLiteral("Confirmar"), this);
    btConfirmar->setObjectName(QStringLiteral("btConfirmar"));
    btConfirmar->setAutoDefault(true);
    btFechar = new QPushButton(QStringLiteral("Fechar"), this);
    btFechar->setObjectName(QStringLiteral("btFechar"));
    btFechar->setAutoDefault(false);
    rodape->addWidget(btConfirmar);
    rodape->addWidget(btFechar);
    raiz->addLayout(rodape);
    // The handler goes through TEventGuard::Wrap because the checks behind it leave through Abort
    // when something is refused. The close button needs no such wrapping, as it only ends the
    // dialog with mrCancel.
    connect(btConfirmar, &QPushButton::clicked, this, TEventGuard::Wrap([this] { btConfirmarClick(); }));
    connect(btFechar, &QPushButton::clicked, this, [this] { done(mrCancel); });

    auto *teclas = new TKeyPreview(this);
    teclas->SetEnterMovesFocus(true);
    teclas->SetEscapeCloses(true);
    resize(780, 560);
}

Tfrmdlg_lancamento_fin::~Tfrmdlg_lancamento_fin() = default;

// Builds the generation page with its two inner tabs. ValidarGerar relies on this split: a refused
// field is shown by switching to the inner tab that holds it, so a field moved to the other tab
// needs its check changed too.
void Tfrmdlg_lancamento_fin::CriarGerar()
{
    auto *pagina = new QWidget;
    pagina->setObjectName(QStringLiteral("tab_gerarparcelas"));
    pg_principal->addTab(pagina, QStringLiteral("Gerar Parcelas"));
    auto *l = new QVBoxLayout(pagina);
    pg_gerar = new QTabWidget(pagina);
    pg_gerar->setObjectName(QStringLiteral("pg_gerar"));
    l->addWidget(pg_gerar);
    tab_principal = new QWidget;
    tab_principal->setObjectName(QStringLiteral("tab_principal"));
    tab_complemento = new QWidget;
    tab_complemento->setObjectName(QStringLiteral("tab_complemento"));
    pg_gerar->addTab(tab_principal, QStringLiteral("Principal"));
    pg_gerar->addTab(tab_complemento, QStringLiteral("Complemento"));

    // The list sources are taken from the global data module while the widgets are being built, so
    // dm_consulta_reports must exist before this dialog is constructed.
    Tdm_consulta_reports *c = dm_consulta_reports;
    auto *f = new QFormLayout(tab_principal);
    cmb_tipodocumento = Lista(tab_principal, "cmb_tipodocumento", c->ds_lista_documentofinanceiro, "iddocumentofinanceiro", "descricao");
    bt_tipodocumento = Reticencias(tab_principal, "bt_tipodocumento");
    f->addRow(QStringLiteral("Tipo Documento:"), ComBotao(tab_principal, cmb_tipodocumento, bt_tipodocumento));
    cmb_titular = Lista(tab_principal, "cmb_titular", c->ds_lista_pessoa2, "idpessoa", "nomefantasia");
    bt_titular = Reticencias(tab_principal, "bt_titular");
    f->addRow(QStringLiteral("Titular:"), ComBotao(tab_principal, cmb_titular, bt_titular));
    edt_cpfcnpj = new QLineEdit(tab_principal);
    edt_cpfcnpj->setObjectName(QStringLiteral("edt_cpfcnpj"));
    edt_cpfcnpj->setEnabled(false);
    f->addRow(QStringLiteral("Cpf/Cnpj:"), edt_cpfcnpj);
    edt_numerodoc = new QLineEdit(tab_principal);
    edt_numerodoc->setObjectName(QStringLiteral("edt_numerodoc"));
    edt_numerodoc->setMaxLength(50);
    f->addRow(QStringLiteral("Nº do Documento/Série:"), edt_numerodoc);
    auto data = [](QWidget *dono, const char *nome) {
        auto *d = new QDateEdit(dono);
        d->setObjectName(QString::fromLatin1(nome));
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        return d;
    };
    edt_dtemissao = data(tab_principal, "edt_dtemissao");
    f->addRow(QStringLiteral("Data de Emissão:"), edt_dtemissao);
    edt_historico = new QLineEdit(tab_principal);
    edt_historico->setObjectName(QStringLiteral("edt_historico"));
    edt_historico->setMaxLength(150);
    // textEdited fires for typing but not for setText, so replacing the text here does not call
    // the handler again. The cursor position is saved first because setText moves the cursor to
    // the end, which would disturb typing in the middle of the text.
    connect(edt_historico, &QLineEdit::textEdited, edt_historico, [this](const QString &t) {
        const int pos = edt_historico->cursorPosition();
        edt_historico->setText(t.toUpper());
        edt_historico->setCursorPosition(pos);
    });
    f->addRow(QStringLiteral("Histórico"), edt_historico);
    cmb_contagerencial = Lista(tab_principal, "cmb_contagerencial", c->ds_lista_fin_contagerencial, "idfin_contagerencial", "descricao");
    bt_contagerencial = Reticencias(tab_principal, "bt_contagerencial");
    f->addRow(QStringLiteral("Conta Gerencial:"), ComBotao(tab_principal, cmb_contagerencial, bt_contagerencial));
    edt_valor = Valor(tab_principal, "edt_valor");
    f->addRow(QStringLiteral("Valor da Parcela:"), edt_valor);
    edt_vencimento = data(tab_principal, "edt_vencimento");
    f->addRow(QStringLiteral("1º Vencimento"), edt_vencimento);
    edt_intervalo = new QSpinBox(tab_principal);
    edt_intervalo->setObjectName(QStringLiteral("edt_intervalo"));
    edt_intervalo->setRange(0, 9999);
    f->addRow(QStringLiteral("Interv. Dias"), edt_intervalo);
    edt_qtdeparcelas = new QSpinBox(tab_principal);
    edt_qtdeparcelas->setObjectName(QStringLiteral("edt_qtdeparcelas"));
    edt_qtdeparcelas->setRange(1, 9999);
    // Set before QtdeAlterada is connected below, so building the form does not put 30 days into
    // the interval.
    edt_qtdeparcelas->setValue(1);
    f->addRow(QStringLiteral("Qtde Parcelas"), edt_qtdeparcelas);
    auto *grupo = new QGroupBox(QStringLiteral("Aplicações para cada parcela"), tab_principal);
    auto *g = new QFormLayout(grupo);
    g->addRow(QStringLiteral("Acréscimo:"), edt_acrescimo = Valor(grupo, "edt_acrescimo"));
    g->addRow(QStringLiteral("Desconto:"), edt_desconto = Valor(grupo, "edt_desconto"));
    g->addRow(QStringLiteral("(%) Juros Dia:"), edt_juros = Valor(grupo, "edt_juros", 4));
    g->addRow(QStringLiteral("(%) Multa:"), edt_multa = Valor(grupo, "edt_multa"));
    f->addRow(grupo);

    auto *fc = new QFormLayout(tab_complemento);
    cmb_ccusto = Lista(tab_complemento, "cmb_ccusto", c->ds_centro_custo_sintetico, "idcentro_custo", "descricao");
    bt_ccusto = Reticencias(tab_complemento, "bt_ccusto");
    fc->addRow(QStringLiteral("Centro de Custo:"), ComBotao(tab_complemento, cmb_ccusto, bt_ccusto));
    cmb_formapagto = Lista(tab_complemento, "cmb_formapagto", c->ds_lista_fin_formapagto, "idfin_formapagto", "descricao",
                           QStringLiteral("<Indefinido>"));
    bt_formapagto = Reticencias(tab_complemento, "bt_formapagto");
    fc->addRow(QStringLiteral("Forma de Pagamento Previsto:"), ComBotao(tab_complemento, cmb_formapagto, bt_formapagto));

    // Keeps the disabled document field in step with the chosen holder. Clearing the selection
    // clears it too, since DaLista then returns an invalid value.
    connect(cmb_titular, &TDBLookupComboBox::KeyValueChanged, this,
            [this] { edt_cpfcnpj->setText(DaLista(cmb_titular, "cpfcnpj").toString()); });
    connect(edt_qtdeparcelas, &QSpinBox::valueChanged, this, [this] { QtdeAlterada(); });
    // Binds a button to a window code and to the combo that receives the result. Picker treats
    // codes 33 and 29 specially, so changing a code here also changes which checks apply.
    auto picker = [this](QPushButton *b, int codigo, TDBLookupComboBox *combo) {
        connect(b, &QPushButton::clicked, this, TEventGuard::Wrap([this, codigo, combo] { Picker(codigo, combo); }));
    };
    picker(bt_tipodocumento, 37, cmb_tipodocumento);
    picker(bt_titular, 26, cmb_titular);
    picker(bt_contagerencial, 33, cmb_contagerencial);
    picker(bt_ccusto, 29, cmb_ccusto);
    picker(bt_formapagto, 10, cmb_formapagto);
}

// Builds the payment page and its two memory tables. The table handlers use total fields that are
// created near the end of this method, so no row may be posted or deleted before it finishes.
void Tfrmdlg_lancamento_fin::CriarBaixa()
{
    auto *pagina = new QWidget;
    pagina->setObjectName(QStringLiteral("tab_efetivarbaixa"));
    pg_principal->addTab(pagina, QStringLiteral("Efetivar Baixa"));
    auto *l = new QVBoxLayout(pagina);
    auto *f = new QFormLayout;
    Tdm_consulta_reports *c = dm_consulta_reports;
    cmb_formapagtobaixa = Lista(pagina, "cmb_formapagtobaixa", c->ds_lista_fin_formapagto, "idfin_formapagto", "descricao",
                                QStringLiteral("<Selecione a forma de pagamento>"));
    bt_formapagtobaixa = Reticencias(pagina, "bt_formapagtobaixa");
    f->addRow(QStringLiteral("Forma de pagamento:"), ComBotao(pagina, cmb_formapagtobaixa, bt_formapagtobaixa));
    cmb_contacaixa = Lista(pagina, "cmb_contacaixa", c->ds_fin_contacaixa2, "idfin_contacaixa", "descricao",
                           QStringLiteral("<Selecione a conta caixa>"));
    f->addRow(QStringLiteral("Conta Caixa:"), cmb_contacaixa);
    edtpagto = new QDateEdit(pagina);
    edtpagto->setObjectName(QStringLiteral("edtpagto"));
    edtpagto->setCalendarPopup(true);
    edtpagto->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    f->addRow(QStringLiteral("Data Pagto:"), edtpagto);
    auto *valor = new QHBoxLayout;
    edtValorAdicionar = Valor(pagina, "edtValorAdicionar");
    btadicionar = new QPushButton(QStringLiteral("Adicionar"), pagina);
    btadicionar->setObjectName(QStringLiteral("btadicionar"));
    valor->addWidget(edtValorAdicionar, 1);
    valor->addWidget(btadicionar);
    f->addRow(QStringLiteral("Valor:"), valor);
    l->addLayout(f);

    // Holds the instalments being settled. It opens empty, and CALCTOTALLANC goes through its rows
    // to work out the amount to pay. ValidarBaixa also uses its row count to decide whether a
    // partial payment is allowed.
    q_fin_lancamento_tmp = new TMemTable(this);
    q_fin_lancamento_tmp->setObjectName(QStringLiteral("q_fin_lancamento_tmp"));
    q_fin_lancamento_tmp->AddField(QStringLiteral("idfin_lancamento"), TFieldType::ftLargeint);
    for (const char *d : {"dtemissao", "dtvencimento", "dtpagto"})
        q_fin_lancamento_tmp->AddField(QString::fromLatin1(d), TFieldType::ftDateTime);
    // Four decimals match the precision of Currency, whose raw unit is 0.0001, so amounts are not
    // cut to cents in the table.
    for (const char *v : {"valor", "juros", "multa", "acrescimo", "desconto", "valorpago"})
        q_fin_lancamento_tmp->AddField(QString::fromLatin1(v), TFieldType::ftBCD, 0, 4);
    q_fin_lancamento_tmp->AddCalcField(QStringLiteral("calc_TOTAL_LIQUIDO"), TFieldType::ftBCD).SetDecimals(4);
    // The net amount is computed from the row's own charges and m_agora. CALCTOTALLANC sets
    // m_agora once before its pass, so the rows it adds up are calculated against the same moment.
    q_fin_lancamento_tmp->OnCalcFields = [this](TDataSet &ds) {
        const auto r = Tdm_lancamento_fin::CALCULARLIQUIDO(Tdm_lancamento_fin::ENCARGOS(ds), m_agora);
        ds.FieldByName(QStringLiteral("calc_TOTAL_LIQUIDO")).SetAsMoney(r.liquido);
    };
    q_fin_lancamento_tmp->Open();
    ds_fin_lancamento_tmp = new TDataSource(this);
    ds_fin_lancamento_tmp->SetDataSet(q_fin_lancamento_tmp);

    q_fin_caixa_tmp = new TMemTable(this);
    q_fin_caixa_tmp->setObjectName(QStringLiteral("q_fin_caixa_tmp"));
    // The columns of the payment lines are defined by the data module, not here. btadicionarClick
    // writes to them by name, so the two must stay in agreement.
    Tdm_lancamento_fin::DEFINIRLINHASPAGAMENTO(*q_fin_caixa_tmp);
    q_fin_caixa_tmp->Open();
    // For type 2 the document number is copied over the cheque number on every post, so numerodoc
    // is the one that counts: a different cheque_numero set before the post would be overwritten.
    q_fin_caixa_tmp->BeforePost = [](TDataSet &ds) {
        if (ds.FieldByName(QStringLiteral("tipo_primitivo")).AsInteger() == 2)
            ds.FieldByName(QStringLiteral("cheque_numero")).SetValue(ds.FieldByName(QStringLiteral("numerodoc")).Value());
    };
    // Both handlers are needed, since adding and removing lines each change the total. They also
    // keep the suggested amount and the locking of the payment date up to date, so code that
    // changes lines need not call CALCTOTALADICIONADO itself.
    q_fin_caixa_tmp->AfterPost = [this](TDataSet &) { CALCTOTALADICIONADO(); };
    q_fin_caixa_tmp->AfterDelete = [this](TDataSet &) { CALCTOTALADICIONADO(); };
    ds_fin_caixa_tmp = new TDataSource(this);
    ds_fin_caixa_tmp->setObjectName(QStringLiteral("ds_fin_caixa_tmp"));
    ds_fin_caixa_tmp->SetDataSet(q_fin_caixa_tmp);

    dbg_linhas = new TDBGrid(pagina);
    dbg_linhas->setObjectName(QStringLiteral("dbg_linhas"));
    dbg_linhas->SetDataSource(ds_fin_caixa_tmp);
    dbg_linhas->SetReadOnly(true);
    // Titles are decoded as UTF-8 because they contain accented letters; field names and formats
    // are plain ASCII, for which Latin-1 is enough.
    auto col = [](const char *campo, const char *titulo, const char *formato = "") {
        TDBGridColumn c;
        c.FieldName = QString::fromLatin1(campo);
        c.Title = QString::fromUtf8(titulo);
        c.DisplayFormat = QString::fromLatin1(formato);
        return c;
    };
    dbg_linhas->SetColumns({col("historico", "Histórico"), col("dcformapagto", "Doc. Pagamento"), col("dccontacaixa", "Conta Caixa"),
                            col("numerodoc", "Nº Doc."), col("valor", "Valor", "#,##0.00"), col("cartaonsu", "NSU"),
                            col("cheque_numero", "Nº Cheque"), col("cheque_nomeemitente", "Emitente")});
    l->addWidget(dbg_linhas, 1);
    auto *baixo = new QHBoxLayout;
    btremover = new QPushButton(QStringLiteral("Remover"), pagina);
    btremover->setObjectName(QStringLiteral("btremover"));
    baixo->addWidget(btremover);
    baixo->addStretch();
    baixo->addWidget(new QLabel(QStringLiteral("Total a Pagar:"), pagina));
    baixo->addWidget(edt21_totalpagar = Valor(pagina, "edt21_totalpagar"));
    baixo->addWidget(new QLabel(QStringLiteral("Total Adicionado:"), pagina));
    baixo->addWidget(edt21_totaladicionado = Valor(pagina, "edt21_totaladicionado"));
    for (TCurrencyEdit *e : {edt21_totalpagar, edt21_totaladicionado})
        e->setReadOnly(true);
    // Never shown: it carries the unpaid remainder from ValidarBaixa to DIFERENCA.
    edt21_diferenca = Valor(pagina, "edt21_diferenca");
    edt21_diferenca->setVisible(false);
    // Also hidden. Its text becomes the historico of each payment line at the moment the line is
    // added, so changing it later does not alter lines already in the table.
    edthistpricopagto = new QLineEdit(pagina);
    edthistpricopagto->setObjectName(QStringLiteral("edthistpricopagto"));
    edthistpricopagto->setVisible(false);
    l->addLayout(baixo);

    connect(cmb_formapagtobaixa, &TDBLookupComboBox::KeyValueChanged, this, [this] { FormaEscolhida(); });
    // Recalculates when the user finishes editing the date, not on every partial change, because
    // each run rewrites all instalment rows and replaces the suggested amount. A date set by code
    // does not raise this signal, so CALCTOTALLANC has to be called explicitly in that case.
    connect(edtpagto, &QDateEdit::editingFinished, this, TEventGuard::Wrap([this] { CALCTOTALLANC(); }));
    connect(btadicionar, &QPushButton::clicked, this, TEventGuard::Wrap([this] { btadicionarClick(); }));
    connect(btremover, &QPushButton::clicked, this, TEventGuard::Wrap([this] { btremoverClick(); }));
    // The form chosen here is the forecast form of the generation page.
    connect(bt_formapagtobaixa, &QPushButton::clicked, this, TEventGuard::Wrap([this] { Picker(10, cmb_formapagto); }));
}

// Only lays out the page: the labels start empty and the grid gets no data source here. Confirming
// on this page runs no checks, so the red warning is the last thing the user sees before mrOk.
void Tfrmdlg_lancamento_fin::CriarAssociados()
{
    auto *pagina = new QWidget;
    pagina->setObjectName(QStringLiteral("tab_associados"));
    pg_principal->addTab(pagina, QStringLiteral("Lançamentos Associado"));
    auto *l = new QVBoxLayout(pagina);
    auto *este = new QGroupBox(QStringLiteral("Este lançamento:"), pagina);
    auto *f = new QFormLayout(este);
    f->addRow(QStringLiteral("Nº Documento"), lb_nrodoc = new QLabel(este));
    f->addRow(QStringLiteral("Titular"), lb_titular = new QLabel(este));
    f->addRow(QStringLiteral("Vencimento"), lb_vencimento = new QLabel(este));
    f->addRow(QStringLiteral("Valor"), lb_valor = new QLabel(este));
    l->addWidget(este);
    l->addWidget(new QLabel(QStringLiteral("Está relacionado com o pagamento dos lançamentos abaixo:"), pagina));
    dbg_associados = new TDBGrid(pagina);
    dbg_associados->setObjectName(QStringLiteral("dbg_associados"));
    dbg_associados->SetReadOnly(true);
    l->addWidget(dbg_associados, 1);
    auto *aviso = new QLabel(QStringLiteral("Caso prosseguir, serão cancelados os pagamentos destes lançamentos relacionados !"), pagina);
    aviso->setStyleSheet(QStringLiteral("color: #c00000; font-weight: bold"));
    l->addWidget(aviso);
}

// Going to the generation page also returns to its first inner tab, so a dialog left on the
// complement tab opens again at the main fields.
void Tfrmdlg_lancamento_fin::SELECIONARPAGINA(TPagina pagina)
{
    pg_principal->setCurrentIndex(int(pagina));
    if (pagina == pgGerarParcelas)
        pg_gerar->setCurrentWidget(tab_principal);
}

// The first focus depends on the page current at this moment, so SELECIONARPAGINA has to come
// before the dialog is shown. On the related entries page there is nothing to type and the focus
// goes to the confirm button.
void Tfrmdlg_lancamento_fin::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (pg_principal->currentIndex() == pgGerarParcelas)
        cmb_titular->setFocus();
    else if (pg_principal->currentIndex() == pgEfetivarBaixa)
        cmb_formapagtobaixa->setFocus();
    else
        btConfirmar->setFocus();
}

// Any change of the quantity replaces a zero interval with 30 days; other intervals are kept.
// Going from 1 to 3 instalments with interval 0 gives 30, while an interval of 15 stays 15. A zero
// typed afterwards holds until the quantity changes again.
void Tfrmdlg_lancamento_fin::QtdeAlterada()
{
    if (edt_intervalo->value() == 0)
        edt_intervalo->setValue(30);
}

// Lets the user choose a record in another window and puts its key into the combo. Leaving that
// window without a choice changes nothing. The last parameter is not used.
void Tfrmdlg_lancamento_fin::Picker(int codigo, TDBLookupComboBox *combo, const QString &)
{
    QString chave;
    // Code 33 needs the current operation, P_POPERACAO, passed to the window, so it goes through a
    // different call from the other codes.
    const bool escolheu = codigo == 33 ? dm_controle->ABRIRJANELA2(33, true, P_POPERACAO, chave)
                                       : dm_controle->ABRIRJANELA(codigo, true, chave);
    if (!escolheu)
        return;
    TDataSet *lista = combo->ListSource() ? combo->ListSource()->DataSet() : nullptr;
    if (lista) {
        // Reopening reads the list again, so a record created or changed in the window just closed
        // can be found and displayed by the combo.
        lista->Close();
        lista->Open();
    }
    // For codes 33 and 29 the window can return an account that this list does not contain.
    // Selecting it would leave the combo with a key it cannot show, so the choice is refused and
    // the previous key stays. Other codes are set without this check.
    if (lista && (codigo == 33 || codigo == 29) && !lista->Locate(combo->KeyField(), chave)) {
        ShowMessage(codigo == 29 ? QStringLiteral("A conta deve ser do tipo analítico !")
                                 : QStringLiteral("A conta deve ser do tipo analítico para a operação de ")
                                       + (P_POPERACAO == QLatin1String("CP") ? QStringLiteral(" desepesa !") : QStringLiteral("receita !")));
        return;
    }
    combo->SetKeyValue(chave.toInt());
}

// ---- amounts ---------------------------------------------------------------------------------

void Tfrmdlg_lancamento_fin::CALCTOTALLANC()
{
    // Must be set before the loop, because the calculated net amount reads m_agora as the rows are
    // processed.
    m_agora = dm_global->DATAHORAATUAL();
    TMemTable *t = q_fin_lancamento_tmp;
    const QDate pagto = edtpagto->date();
    Currency total;
    // Each row is edited and posted to carry the payment date, and its net amount is read only
    // after the post, so that it reflects the date just written. A missing date is stored as null.
    for (t->First(); !t->Eof(); t->Next()) {
        t->Edit();
        if (pagto.isValid())
            t->FieldByName(QStringLiteral("dtpagto")).SetAsDateTime(QDateTime(pagto, QTime(0, 0)));
        else
            t->FieldByName(QStringLiteral("dtpagto")).Clear();
        t->Post();
        total += t->FieldByName(QStringLiteral("calc_TOTAL_LIQUIDO")).AsMoney();
    }
    t->First();
    edt21_totalpagar->SetMoney(total);
    // Suggests what is still to be paid. With net amounts of 100.00 and 50.00 and 30.00 already
    // added, the total is 150.00 and the suggestion 120.00. Any amount the user had typed is
    // replaced.
    edtValorAdicionar->SetMoney(total - edt21_totaladicionado->Money());
}

// Adds up the payment lines again from scratch instead of adjusting the old total, so the result
// is right after an insert, a change or a delete alike. It runs from the AfterPost and AfterDelete
// handlers and must not post to the same table, or it would call itself.
void Tfrmdlg_lancamento_fin::CALCTOTALADICIONADO()
{
    Currency total;
    TMemTable *t = q_fin_caixa_tmp;
    const TBookmark pos = t->GetBookmark();
    for (t->First(); !t->Eof(); t->Next())
        total += t->FieldByName(QStringLiteral("valor")).AsMoney();
    // The loop moves the cursor shared with the grid, so the position is restored to keep the
    // user's row selected. The bookmark is tested first because the table may be empty after a
    // delete.
    if (t->BookmarkValid(pos))
        t->GotoBookmark(pos);
    edt21_totaladicionado->SetMoney(total);
    // The suggestion turns negative when too much was added: 100.00 to pay with 120.00 added gives
    // -20.00, which btadicionarClick refuses if used as it stands.
    edtValorAdicionar->SetMoney(edt21_totalpagar->Money() - total);
    // the payment date counts for every line: fixed once the first one is in
    edtpagto->setEnabled(t->IsEmpty());
}

// Offers the cash account linked to the chosen payment form. A form without one leaves the present
// account as it is, and the user can still pick another afterwards.
void Tfrmdlg_lancamento_fin::FormaEscolhida()
{
    const QVariant conta = DaLista(cmb_formapagtobaixa, "idfin_contacaixa");
    if (conta.isValid() && !conta.isNull())
        cmb_contacaixa->SetKeyValue(conta);
}

// Common exit for a failed check. Abort does not return to the caller, which is why the checks
// have no return after calling this and may assume that the earlier conditions hold.
void Tfrmdlg_lancamento_fin::Recusar(const QString &mensagem, QWidget *foco, QWidget *aba)
{
    ShowMessage(mensagem);
    // The inner tab is switched before the focus is set, since a field on a hidden tab could not
    // show the focus to the user.
    if (aba)
        pg_gerar->setCurrentWidget(aba);
    if (foco)
        foco->setFocus();
    Abort();
}

// Adds one payment line in three stages: check the fields, collect cheque or card data in a second
// dialog if the form needs it, then append and post. The table is touched only in the last stage,
// so a refusal or a cancelled dialog leaves no half-filled row behind.
void Tfrmdlg_lancamento_fin::btadicionarClick()
{
    if (cmb_formapagtobaixa->KeyValue().isNull())
        Recusar(QStringLiteral("Necessário informar o documento de pagamento!"), cmb_formapagtobaixa);
    if (cmb_contacaixa->KeyValue().isNull())
        Recusar(QStringLiteral("Necessário informar a conta caixa!"), cmb_contacaixa);
    if (!edtpagto->date().isValid())
        Recusar(QStringLiteral("Necessário informar a data de pagamento!"), edtpagto);
    // Turns text still being typed into the field's value before it is read; otherwise the check
    // and the line could use the previous amount.
    edtValorAdicionar->CommitText();
    if (edtValorAdicionar->Money() <= Currency())
        Recusar(QStringLiteral("Necessário informar o valor!"), edtValorAdicionar);

    const int tipo = DaLista(cmb_formapagtobaixa, "tipo_primitivo").toInt();
    TMemTable *t = q_fin_caixa_tmp;
    // Shorthand for the fields of the current row. The dados functions hold it by reference, which
    // is valid because they are called before this method returns.
    auto campo = [t](const char *nome) -> TField & { return t->FieldByName(QString::fromLatin1(nome)); };
    Currency valor = edtValorAdicionar->Money();
    // Card and cheque data come from the general dialog; cancelling it adds nothing.
    std::function<void()> dados;
    if (tipo == 2 || tipo == 3 || tipo == 4) {
        // This dialog is destroyed at the end of the block, before the row is appended. What is
        // needed from its page is therefore copied into local values, and dados captures those
        // copies instead of the widgets.
        Tfrmdlgpdv_geral dlg(this);
        if (tipo == 2) {
            auto *p = dlg.PAGINA<TPaginaCheque>(4);
            p->seValorPago2->SetMoney(valor);
            if (TModalRunner::ShowModal(&dlg) != mrOk)
                return;
            // The amount is read back because it can be edited in the cheque dialog: with 100.00
            // offered and 80.00 confirmed, the line gets 80.00 and the rest stays to be paid.
            valor = p->seValorPago2->Money();
            const QVariant banco = p->cmb_banco->KeyValue();
            const QString numero = p->edt_nrocheque->text(), agencia = p->edt_agencia->text(), digag = p->edt_digag->text(),
                          cc = p->edt_cc->text(), digcc = p->edt_digcc->text(), emitente = p->edt_emitente->text(),
                          tel = p->edt_telcheque->text();
            const int pre = p->chkpre->isChecked() ? 1 : 0;
            dados = [=, &campo] {
                campo("numerodoc").SetAsString(numero);
                campo("cheque_numero").SetAsString(numero);
                // The bank is written only if one was chosen; otherwise the field keeps the state
                // it had in the new row.
                if (banco.isValid() && !banco.isNull())
                    campo("cheque_idbanco").SetValue(banco);
                campo("cheque_codigoagencia").SetAsString(agencia);
                campo("cheque_digitoagencia").SetAsString(digag);
                campo("cheque_contacorrente").SetAsString(cc);
                campo("cheque_digitocc").SetAsString(digcc);
                campo("cheque_predatado").SetAsInteger(pre);
                campo("cheque_nomeemitente").SetAsString(emitente);
                campo("cheque_tel").SetAsString(tel);
            };
        } else {
            auto *p = dlg.PAGINA<TPaginaCartao>(3);
            // One line here stands for one payment, so the instalment count is fixed at 1 and
            // hidden. Its label is a separate widget of the form layout and has to be hidden as
            // well, or it would remain beside an empty space.
            p->seParcela->setValue(1);
            p->seParcela->setVisible(false);
            if (auto *form = qobject_cast<QFormLayout *>(p->layout()))
                if (QWidget *rotulo = form->labelForField(p->seParcela))
                    rotulo->setVisible(false);
            // The payment form decides whether operator and brand are asked for: the group shows
            // only when its hab_preenchimento_dados is 1.
            p->gbdadoscartao->setVisible(DaLista(cmb_formapagtobaixa, "hab_preenchimento_dados").toInt() == 1);
            p->seValorPago1->SetMoney(valor);
            if (TModalRunner::ShowModal(&dlg) != mrOk)
                return;
            valor = p->seValorPago1->Money();
            const QString nsu = p->edt_nsu->text();
            const QVariant operadora = p->cmb_operadora->KeyValue(), bandeira = p->cmb_cartaobandeira->KeyValue();
            // isHidden tells whether the group itself was hidden above. isVisible would not do
            // here, because after the dialog has closed it is false for every widget in it.
            const bool dadosVisiveis = !p->gbdadoscartao->isHidden();
            dados = [=, &campo] {
                campo("numerodoc").SetAsString(nsu);
                campo("cartaonsu").SetAsString(nsu);
                // Operator and brand are stored only when the user could see them, so preset
                // values of a hidden group do not get into the line. The NSU is stored in either
                // case.
                if (dadosVisiveis && operadora.isValid() && !operadora.isNull())
                    campo("idcartaooperadora").SetValue(operadora);
                if (dadosVisiveis && bandeira.isValid() && !bandeira.isNull())
                    campo("idcartaobandeira").SetValue(bandeira);
            };
        }
    }
    // Read after the extra dialog, so the time is that of adding the line and not of opening the
    // dialog.
    const QDateTime agora = dm_global->DATAHORAATUAL();
    t->Append();
    campo("tipo_primitivo").SetAsInteger(tipo);
    campo("idempresa").SetAsInteger(dm_global->PIDEMPRESA);
    campo("idusuariocad").SetAsInteger(dm_global->PIDUSUARIO);
    campo("idusuariobaixa").SetAsInteger(dm_global->PIDUSUARIO);
    // The settlement date is the chosen payment date at midnight, unlike dtcompensado below, which
    // takes the current date and time.
    campo("dtbaixa").SetAsDateTime(QDateTime(edtpagto->date(), QTime(0, 0)));
    campo("idfin_formapagto").SetValue(cmb_formapagtobaixa->KeyValue());
    campo("idfin_contacaixa").SetValue(cmb_contacaixa->KeyValue());
    campo("valor").SetAsMoney(valor);
    campo("historico").SetAsString(edthistpricopagto->text());
    campo("dcformapagto").SetAsString(cmb_formapagtobaixa->DisplayText());
    campo("dccontacaixa").SetAsString(cmb_contacaixa->DisplayText());
    // A form marked with compensar 1 creates lines that are already cleared, with the moment and
    // the user recorded. For other forms these three fields are not filled in here.
    if (DaLista(cmb_formapagtobaixa, "compensar").toInt() == 1) {
        campo("compensado").SetAsInteger(1);
        campo("dtcompensado").SetAsDateTime(agora);
        campo("idusuariocompensado").SetAsInteger(dm_global->PIDUSUARIO);
    }
    // Empty unless a cheque or card dialog was confirmed. It has to run between Append and Post,
    // because it writes into the row being inserted.
    if (dados)
        dados();
    // Posting fires the table handlers, so the totals compared on the next line already include
    // this line and the payment date is locked.
    t->Post();
    // Sends the user back for another line only while more than 0.01 is missing. With 100.00 to
    // pay, 99.98 added returns to the payment form, and 99.99 moves on to the confirm button.
    if (edt21_totalpagar->Money() - edt21_totaladicionado->Money() > kTolerancia)
        cmb_formapagtobaixa->setFocus();
    else
        btConfirmar->setFocus();
}

// Deletes the row current in the grid after a confirmation. The AfterDelete handler then updates
// the totals, and removing the last line makes the payment date editable again.
void Tfrmdlg_lancamento_fin::btremoverClick()
{
    if (q_fin_caixa_tmp->IsEmpty())
        return;
    if (MessageYesNo(QStringLiteral("Excluír Registro ?")) == mrYes)
        q_fin_caixa_tmp->Delete();
}

// Meaningful after the payment page was confirmed: zero when nothing remains, or the amount for
// which the user accepted a new instalment.
Currency Tfrmdlg_lancamento_fin::DIFERENCA() const { return edt21_diferenca->Money(); }

// The payment date at midnight, or a null QDateTime if the date is not valid, so the caller has to
// test for that.
QDateTime Tfrmdlg_lancamento_fin::DATAPAGTO() const
{
    return edtpagto->date().isValid() ? QDateTime(edtpagto->date(), QTime(0, 0)) : QDateTime();
}

// ---- confirmation ----------------------------------------------------------------------------

void Tfrmdlg_lancamento_fin::ValidarGerar()
{
    // The checks stop at the first failure, so the user gets one message at a time with the focus
    // on the field concerned. The planned payment form is optional and is not checked here.
    if (cmb_titular->KeyValue().isNull())
        Recusar(QStringLiteral("Necessário informar o fornecedor!"), cmb_titular, tab_principal);
    if (cmb_tipodocumento->KeyValue().isNull())
        Recusar(QStringLiteral("Necessário informar o tipo de documento!"), cmb_tipodocumento, tab_principal);
    if (cmb_contagerencial->KeyValue().isNull())
        Recusar(QStringLiteral("Necessário informar a conta gerencial!"), cmb_contagerencial, tab_principal);
    if (!edt_dtemissao->date().isValid())
        Recusar(QStringLiteral("Necessário informar a data de emissão!"), edt_dtemissao, tab_principal);
    if (edt_numerodoc->text().trimmed().isEmpty())
        Recusar(QStringLiteral("Necessário informar o número do documento!"), edt_numerodoc, tab_principal);
    if (!edt_vencimento->date().isValid())
        Recusar(QStringLiteral("Necessário informar a data de vencimento!"), edt_vencimento, tab_principal);
    // Both dates were found valid above, so they can be compared. A first due date equal to the
    // issue date is accepted; only an earlier one is refused.
    if (edt_vencimento->date() < edt_dtemissao->date())
        Recusar(QStringLiteral("A data do primeiro vencimento está inferior a data de emissão!"), edt_vencimento, tab_principal);
    edt_valor->CommitText();
    if (edt_valor->Money() <= Currency())
        Recusar(QStringLiteral("Necessário informar o valor!"), edt_valor, tab_principal);
    // The only required field on the complement tab, hence the different last argument: the user
    // would otherwise be told about a field that is out of sight.
    if (cmb_ccusto->KeyValue().isNull())
        Recusar(QStringLiteral("Necessário informar o centro de custo!"), cmb_ccusto, tab_complemento);
}

// Decides whether the added lines may settle the instalments and records the remainder. Several
// instalments must be covered in full, within 0.01, while a single one may be paid in part. Any
// return from here means the user agreed; refusals leave through Abort.
void Tfrmdlg_lancamento_fin::ValidarBaixa()
{
    if (q_fin_caixa_tmp->IsEmpty())
        Recusar(QStringLiteral("Necessário adicionar os registros!"), cmb_formapagtobaixa);
    const int parcelas = q_fin_lancamento_tmp->RecordCount();
    const Currency pagar = edt21_totalpagar->Money();
    const Currency adicionado = edt21_totaladicionado->Money();
    // With two or more instalments a shortfall cannot be assigned to one of them, so it is
    // refused. Of 300.00 to pay, 299.99 passes and 299.98 does not.
    if (parcelas > 1 && pagar - adicionado > kTolerancia)
        Recusar(QStringLiteral("O total adicionado ainda está inferior ao total a pagar!"), cmb_formapagtobaixa);
    // A shortfall within the tolerance over several instalments is dropped by using zero. A single
    // instalment gets no tolerance: 100.00 to pay with 99.99 added leaves 0.01 and leads to the
    // partial payment question. An excess gives a negative difference and takes the first branch.
    const Currency diferenca = parcelas == 1 ? pagar - adicionado : Currency();
    if (diferenca <= Currency()) {
        // Only an excess above 0.01 gets the warning text: 100.00 to pay with 100.01 added asks
        // the ordinary question, with 150.00 it warns first. The user may go on in both cases.
        const QString pergunta = adicionado - pagar > kTolerancia
                                     ? QStringLiteral("O total adicionado está superior ao total a pagar!\nDeseja continuar ?")
                                     : QStringLiteral("Concluir Operação ?");
        if (MessageYesNo(pergunta) != mrYes)
            Abort();
        // Written on this path too, so a remainder from an earlier confirmation cannot be returned
        // by DIFERENCA.
        edt21_diferenca->SetMoney(Currency());
    } else {
        if (MessageYesNo(QStringLiteral("Deseja quitar parcialmente ?\nSerá gerado uma nova parcela com o valor restante de ")
                         + Dinheiro(diferenca))
            != mrYes)
            Abort();
        edt21_diferenca->SetMoney(diferenca);
    }
}

// Runs the checks of the current page and closes the dialog only if they return. A refusal leaves
// through Abort before done is reached, so the dialog stays open with the entered data.
void Tfrmdlg_lancamento_fin::btConfirmarClick()
{
    switch (pg_principal->currentIndex()) {
    case pgGerarParcelas:
        ValidarGerar();
        break;
    case pgEfetivarBaixa:
        ValidarBaixa();
        break;
    default:
        break;
    }
    done(mrOk);
}
