/*
 * Lists the company's sales by terminal, seller and one chosen criterion, sums them, and offers
 * fiscal note and cancellation actions on the current row. PESQUISAR passes the filters to the
 * shared query dm_pdv->q_pesq_vendas and opens it; totalizar then walks the rows to fill the
 * status labels, and ds_pesq_vendasDataChange enables the button and menu actions that fit the
 * current sale. The same handler runs when the data source scrolls, opens or closes. The data
 * modules used here must exist before the dialog, and the query is closed with it.
 */
#include "pdv/dialogs/frmdlgpesquisavendas.h"

#include "core/dm_consulta_reports.h"
#include "core/dm_global.h"
#include "core/dm_reports.h"
#include "pdv/dm_pdv.h"
#include "platform/datasource.h"
#include "platform/dbgrid.h"
#include "platform/dblookupcombobox.h"
#include "platform/eventguard.h"
#include "platform/field.h"
#include "platform/messageservice.h"
#include "platform/query.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Keeps just the digits, so 12.345-6 becomes 123456; text without digits gives an empty string.
QString Digitos(const QString &texto)
{
    QString d;
    for (const QChar c : texto)
        if (c.isDigit())
            d += c;
    return d;
}

// A typed '%' or '_' stands for itself in the LIKE searches.
QString SemCuringas(QString texto)
{
    // The backslash goes first. Done last, it would double the ones just added: 5% has to become
    // 5\% and not 5\\%.
    texto.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    texto.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    texto.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return texto;
}

// Connects a menu action to `f` under TEventGuard. The action is its own context object, so the
// connection lasts as long as the action.
template <class F>
void Ligar(QAction *acao, F f)
{
    QObject::connect(acao, &QAction::triggered, acao, [f] { TEventGuard::Run(f); });
}

} // namespace

Tfrmdlgpesquisavendas::Tfrmdlgpesquisavendas(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmdlgpesquisavendas"));
    setWindowTitle(QStringLiteral("Vendas"));
    resize(1100, 620);
    auto *v = new QVBoxLayout(this);

    auto *filtros = new QHBoxLayout;
    filtros->addWidget(new QLabel(QStringLiteral("Terminal:"), this));
    cmbterminal = new TDBLookupComboBox(this);
    cmbterminal->setObjectName(QStringLiteral("cmbterminal"));
    // The list is still unloaded here; FormCreate opens the query and refreshes the combo.
    cmbterminal->SetListSource(dm_pdv->ds_lista_terminais);
    cmbterminal->SetKeyField(QStringLiteral("idpdv_terminal"));
    cmbterminal->SetListField(QStringLiteral("descricao"));
    filtros->addWidget(cmbterminal, 1);
    filtros->addWidget(new QLabel(QStringLiteral("Vendedor:"), this));
    cmbvendedor = new TDBLookupComboBox(this);
    cmbvendedor->setObjectName(QStringLiteral("cmbvendedor"));
    cmbvendedor->SetListSource(dm_consulta_reports->ds_atendente2);
    cmbvendedor->SetKeyField(QStringLiteral("idatendente"));
    cmbvendedor->SetListField(QStringLiteral("nmatendente"));
    filtros->addWidget(cmbvendedor, 1);
    cmbpesquisa = new QComboBox(this);
    cmbpesquisa->setObjectName(QStringLiteral("cmbpesquisa"));
    // The order is part of the search: PESQUISAR sends index + 1 as the filter number, so Nome
    // Cliente at index 2 is filter 3. cmbpesquisaChange also relies on Data Venda being at index
    // 3. Add new criteria at the end.
    cmbpesquisa->addItems({QStringLiteral("Nº Venda"), QStringLiteral("Nº Caixa"), QStringLiteral("Nome Cliente"),
                           QStringLiteral("Data Venda"), QStringLiteral("Nº Nota Fiscal"), QStringLiteral("Chave N.F")});
    filtros->addWidget(cmbpesquisa);
    pgpesquisa = new QStackedWidget(this);
    pgpesquisa->setObjectName(QStringLiteral("pgpesquisa"));
    edtpesquisa = new QLineEdit(pgpesquisa);
    edtpesquisa->setObjectName(QStringLiteral("edtpesquisa"));
    // Page 0 holds the free text and page 1, added below, the date range; cmbpesquisaChange
    // switches between them by these indexes.
    pgpesquisa->addWidget(edtpesquisa);
    auto *periodo = new QWidget(pgpesquisa);
    auto *hp = new QHBoxLayout(periodo);
    hp->setContentsMargins(0, 0, 0, 0);
    edt_inicio = new QDateEdit(periodo);
    edt_inicio->setObjectName(QStringLiteral("edt_inicio"));
    edt_fim = new QDateEdit(periodo);
    edt_fim->setObjectName(QStringLiteral("edt_fim"));
    for (QDateEdit *d : {edt_inicio, edt_fim}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    }
    hp->addWidget(edt_inicio);
    hp->addWidget(new QLabel(QStringLiteral("até"), periodo));
    hp->addWidget(edt_fim);
    pgpesquisa->addWidget(periodo);
    filtros->addWidget(pgpesquisa, 2);
    btPesquisar = new QPushButton(QStringLiteral("Pesquisar"), this);
    btPesquisar->setObjectName(QStringLiteral("btPesquisar"));
    btPesquisar->setAutoDefault(false);
    filtros->addWidget(btPesquisar);
    v->addLayout(filtros);

    auto *opcoes = new QHBoxLayout;
    chkexibecancel = new QCheckBox(QStringLiteral("Exibir Cancelados"), this);
    chkexibecancel->setObjectName(QStringLiteral("chkexibecancel"));
    chkpendentes = new QCheckBox(QStringLiteral("Exibir Somente Pendentes de autorização da NFCE."), this);
    chkpendentes->setObjectName(QStringLiteral("chkpendentes"));
    lbinfodevol = new QLabel(QStringLiteral("*Localize a venda e clique em \"Prosseguir\""), this);
    lbinfodevol->setObjectName(QStringLiteral("lbinfodevol"));
    lbinfodevol->hide();
    opcoes->addWidget(chkexibecancel);
    opcoes->addWidget(chkpendentes);
    opcoes->addStretch();
    opcoes->addWidget(lbinfodevol);
    v->addLayout(opcoes);

    dbgrid_principal = new TDBGrid(this);
    dbgrid_principal->setObjectName(QStringLiteral("dbgrid_principal"));
    dbgrid_principal->SetReadOnly(true);
    dbgrid_principal->SetDataSource(dm_pdv->ds_pesq_vendas);
    // The first four positions matter: column 0 is the print cell tested in
    // dbgrid_principalCellClick, and columns 1 to 3 are the ones highlighted in OnCellParams.
    // Columns after these can be moved freely, as motivonf is looked up by field name.
    dbgrid_principal->SetColumns({
        Coluna("impressao", " ", {}, 90), Coluna("nrcomprovante", "Nº Venda", {}, 70), Coluna("dtvenda", "Data Venda", {}, 150),
        Coluna("total", "Total", "#,##0.00", 80), Coluna("dcstatus", "Status", {}, 90),
        Coluna("nmcliente", "Cliente", {}, 180), Coluna("nrodocumento", "Nº N.F", {}, 70),
        Coluna("nfgerada", "N.F Autorizada?", {}, 90), Coluna("motivonf", "Status Emissão N.F", {}, 220),
        Coluna("contigencia", "Contigência", {}, 80), Coluna("nrcaixa", "Nº Caixa", {}, 70),
        Coluna("terminal", "Terminal", {}, 120), Coluna("nmoperador", "Operador", {}, 110),
        Coluna("nmatendente", "Vendedor", {}, 110), Coluna("total_devolvido", "Devolvido", "#,##0.00", 80),
        Coluna("chavenf", "Chave da N.F", {}, 300), Coluna("dtcancelamento", "Data Cancelamento", {}, 130),
        Coluna("nmoperadorcancel", "Cancelado por", {}, 110), Coluna("motivocancelou", "Motivo Cancelamento", {}, 200)});
    dbgrid_principal->SetAutoSort(true);
    // The print column looks like a button; the sale's number, date and total stand out; a
    // cancelled or returned sale is red.
    dbgrid_principal->Model()->OnCellParams = [this](int row, int column, QColor &fg, QColor &bg, QFont &font) {
        if (column == 0) {
            bg = QColor(0xe0, 0xe0, 0xe0);
            fg = Qt::black;
            font.setBold(true);
            return;
        }
        // Returns before the status check, so these three columns stay white on black even for a
        // cancelled or returned sale.
        if (column >= 1 && column <= 3) {
            fg = Qt::white;
            bg = Qt::black;
            return;
        }
        // The status is read from the model by row, because the cell being painted is usually not
        // on the query's current record.
        const int status = dbgrid_principal->Model()->Value(row, QStringLiteral("idstatusmovimento")).toInt();
        if (status == 2 || status == 7)
            fg = Qt::red;
    };
    v->addWidget(dbgrid_principal, 1);

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->hide();
    v->addWidget(ProgressBar1);

    auto *status = new QHBoxLayout;
    // Captions sit at even positions and a null marks the value label after each one, shown in
    // bold. totalizar writes to 1, 3, 5 and 7, so a new pair means changing the array, the loop
    // bound and those indexes together.
    const char *titulos[] = {"Quantidade:", nullptr, "Total Vendas:", nullptr, "Devolvidos:", nullptr, "Total Final:", nullptr};
    for (int i = 0; i < 8; ++i) {
        StatusBar1[i] = new QLabel(titulos[i] ? QString::fromUtf8(titulos[i]) : QString(), this);
        StatusBar1[i]->setObjectName(QStringLiteral("StatusBar1_%1").arg(i));
        if (!titulos[i]) {
            QFont f = StatusBar1[i]->font();
            f.setBold(true);
            StatusBar1[i]->setFont(f);
        }
        status->addWidget(StatusBar1[i]);
    }
    status->addStretch();
    v->addLayout(status);

    auto *botoes = new QHBoxLayout;
    btExporta = new QPushButton(QStringLiteral("Exportar"), this);
    btExporta->setObjectName(QStringLiteral("btExporta"));
    btAcoes = new QPushButton(QStringLiteral("Ações..."), this);
    btAcoes->setObjectName(QStringLiteral("btAcoes"));
    btFechar = new QPushButton(QStringLiteral("Fechar"), this);
    btFechar->setObjectName(QStringLiteral("btFechar"));
    btSelecionar = new QPushButton(QStringLiteral("Prosseguir >>"), this);
    btSelecionar->setObjectName(QStringLiteral("btSelecionar"));
    // A line edit emits returnPressed and then lets Enter go on to the dialog, where QDialog would
    // click an autoDefault button. Turned off here and on btPesquisar, Enter in the search text
    // runs the search and nothing else.
    for (QPushButton *b : {btExporta, btAcoes, btFechar, btSelecionar})
        b->setAutoDefault(false);
    botoes->addWidget(btExporta);
    botoes->addWidget(btAcoes);
    botoes->addStretch();
    botoes->addWidget(btFechar);
    botoes->addWidget(btSelecionar);
    v->addLayout(botoes);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // Adds an action to the main menu and names it. Captions are read as UTF-8 because they carry
    // accents, names as Latin-1. The two entries of the submenu are built by hand since they
    // belong to another menu.
    auto acao = [this](const char *nome, const char *texto) {
        QAction *a = PopupMenu1->addAction(QString::fromUtf8(texto));
        a->setObjectName(QString::fromLatin1(nome));
        return a;
    };
    MenuConsNFCE = acao("MenuConsNFCE", "Consultar Status da NFC-e");
    MenuAutorizarNFCE = acao("MenuAutorizarNFCE", "Autorizar NFCE");
    auto *gerar = PopupMenu1->addMenu(QStringLiteral("Gerar NFCE"));
    MenuIEmitirNFCENormal = gerar->addAction(QStringLiteral("NFCE Normal e Autorizar"));
    MenuIEmitirNFCENormal->setObjectName(QStringLiteral("MenuIEmitirNFCENormal"));
    MenuIEmitirNFCECont = gerar->addAction(QStringLiteral("Em Contigência (OffLine)"));
    MenuIEmitirNFCECont->setObjectName(QStringLiteral("MenuIEmitirNFCECont"));
    MenuAutoPendentes = acao("MenuAutoPendentes", "Autorizar Todos Pendentes...");
    PopupMenu1->addSeparator();
    MenuMsgStatus = acao("MenuMsgStatus", "Ver Mensagem de Retorno NFCE");
    MenuImpDANFCE = acao("MenuImpDANFCE", "Impressão da DANFCE");
    MenuAbrirXML = acao("MenuAbrirXML", "Abrir XML");
    MenuEnviarEmail = acao("MenuEnviarEmail", "Enviar Nota Fiscal por E-Mail...");
    MenuEnviarEmail->setVisible(false);
    PopupMenu1->addSeparator();
    MenuExcluirXML = acao("MenuExcluirXML", "Excluír XML e Inutilizar Sequência");
    MenuCancel = acao("MenuCancel", "Cancelar Venda...");

    Ligar(MenuConsNFCE, [this] { MenuConsNFCEClick(); });
    Ligar(MenuAutorizarNFCE, [this] { MenuAutorizarNFCEClick(); });
    Ligar(MenuIEmitirNFCENormal, [this] { MenuIEmitirNFCENormalClick(); });
    Ligar(MenuIEmitirNFCECont, [this] { MenuIEmitirNFCEContClick(); });
    Ligar(MenuAutoPendentes, [this] { MenuAutoPendentesClick(); });
    Ligar(MenuMsgStatus, [this] { MenuMsgStatusClick(); });
    Ligar(MenuImpDANFCE, [this] { MenuImpDANFCEClick(); });
    Ligar(MenuAbrirXML, [this] { MenuAbrirXMLClick(); });
    Ligar(MenuExcluirXML, [this] { MenuExcluirXMLClick(); });
    Ligar(MenuCancel, [this] { MenuCancelClick(); });

    // Wraps a handler so that it runs under TEventGuard. The result takes no arguments, which Qt
    // accepts for signals that carry some, such as clicked(bool).
    auto guardado = [](auto f) { return [f] { TEventGuard::Run(f); }; };
    connect(btPesquisar, &QPushButton::clicked, this, guardado([this] { PESQUISAR(); }));
    connect(edtpesquisa, &QLineEdit::returnPressed, this, guardado([this] { PESQUISAR(); }));
    // clicked reports the user's action and not setChecked from code, so presetting a box doesn't
    // start a search.
    connect(chkexibecancel, &QCheckBox::clicked, this, guardado([this] { PESQUISAR(); }));
    connect(chkpendentes, &QCheckBox::clicked, this, guardado([this] { PESQUISAR(); }));
    connect(cmbpesquisa, &QComboBox::currentIndexChanged, this, [this] { cmbpesquisaChange(); });
    connect(btSelecionar, &QPushButton::clicked, this, guardado([this] { btSelecionarClick(); }));
    connect(btFechar, &QPushButton::clicked, this, [this] { done(mrCancel); });
    connect(btExporta, &QPushButton::clicked, this, guardado([this] { btExportaClick(); }));
    connect(btAcoes, &QPushButton::clicked, this, [this] { btAcoesClick(); });
    connect(dbgrid_principal, &QAbstractItemView::clicked, this,
            [this](const QModelIndex &i) { TEventGuard::Run([this, i] { dbgrid_principalCellClick(i.column()); }); });
    connect(dbgrid_principal, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex &i) { TEventGuard::Run([this, i] { dbgrid_principalDblClick(i.column()); }); });
    connect(dbgrid_principal, &TDBGrid::TitleClick, this, [this](int c) { dbgrid_principalTitleClick(c); });
    // A row move and an open or close both change which actions apply. The data source belongs to
    // dm_pdv, so `this` as context ends the connections with the dialog.
    for (auto sinal : {&TDataSource::scrolled, &TDataSource::activeChanged})
        connect(dm_pdv->ds_pesq_vendas, sinal, this, [this] { ds_pesq_vendasDataChange(); });

    // Has to come last: it sets the combos and dates and updates the button and menu actions, all
    // of which must have been created by then.
    FormCreate();
}

Tfrmdlgpesquisavendas::~Tfrmdlgpesquisavendas()
{
    // The rows are gone once the dialog is destroyed, so a caller that needs the selected sale
    // must read it from the query before that.
    dm_pdv->q_pesq_vendas->Close();
}

void Tfrmdlgpesquisavendas::FormCreate()
{
    TQuery *terminais = dm_pdv->q_lista_terminais;
    // Closed first so that the list is read again for the current company each time the dialog is
    // created; each combo is refreshed only after its query is open.
    terminais->Close();
    terminais->ParamByName(QStringLiteral("idempresa")).SetAsInteger(dm_global->PIDEMPRESA);
    terminais->Open();
    cmbterminal->RefreshList();
    dm_consulta_reports->q_atendente2->Close();
    dm_consulta_reports->q_atendente2->Open();
    cmbvendedor->RefreshList();
    cmbpesquisa->setCurrentIndex(0);
    pgpesquisa->setCurrentIndex(0);
    // The date comes from dm_global and not from QDate::currentDate(). Both ends get it, so the
    // period starts as that single day.
    const QDate hoje = dm_global->DATAHORAATUAL().date();
    edt_inicio->setDate(hoje);
    edt_fim->setDate(hoje);
    ds_pesq_vendasDataChange();
}

// Sends every filter on each search, the unused ones included, and the filter number tells them
// apart. An empty text is passed on as it is.
void Tfrmdlgpesquisavendas::PESQUISAR()
{
    TQuery *q = dm_pdv->q_pesq_vendas;
    const int filtro = cmbpesquisa->currentIndex() + 1;
    // Filters 1 and 2 are numbers, so punctuation and letters are dropped: 1.204 is searched as
    // 1204. The other filters keep the text without outer spaces.
    QString pesquisa = filtro <= 2 ? Digitos(edtpesquisa->text()) : edtpesquisa->text().trimmed();
    // Client name, note number and note key get their wildcards escaped. Filters 1 and 2 hold
    // digits only and need no escaping.
    if (filtro == 3 || filtro == 5 || filtro == 6)
        pesquisa = SemCuringas(pesquisa);
    // Turns a combo's key into a parameter: key 4 gives 4, while no choice, zero or a negative key
    // gives a null that still has the type int.
    auto chave = [](TDBLookupComboBox *c) {
        const QVariant k = c->KeyValue();
        return k.isValid() && !k.isNull() && k.toInt() > 0 ? QVariant(k.toInt()) : QVariant(QMetaType::fromType<int>());
    };
    // Keeps the bound controls still while the query closes and reopens; each DisableControls
    // needs its EnableControls.
    q->DisableControls();
    q->Close();
    q->ParamByName(QStringLiteral("idempresa")).SetAsInteger(dm_global->PIDEMPRESA);
    q->ParamByName(QStringLiteral("idpdv_terminal")).SetValue(chave(cmbterminal));
    q->ParamByName(QStringLiteral("idatendente")).SetValue(chave(cmbvendedor));
    q->ParamByName(QStringLiteral("filtro")).SetAsInteger(filtro);
    q->ParamByName(QStringLiteral("pesquisa")).SetAsString(pesquisa);
    q->ParamByName(QStringLiteral("dtinicio")).SetAsDate(edt_inicio->date());
    q->ParamByName(QStringLiteral("dtfim")).SetAsDate(edt_fim->date());
    q->ParamByName(QStringLiteral("pendautorizacao")).SetAsInteger(chkpendentes->isChecked() ? 1 : 0);
    // Cancelled sales are hidden by a filter on the opened rows, while the pending option is a
    // query parameter. Text and switch are both set on every search because the query is shared
    // and would keep the previous filter.
    q->SetFilter(chkexibecancel->isChecked() ? QString() : QStringLiteral("idstatusmovimento <> 2"));
    q->SetFiltered(!chkexibecancel->isChecked());
    q->Open();
    q->EnableControls();
    // The totals move the cursor and put it back, so the actions are updated afterwards, for the
    // row that ends up current.
    totalizar();
    ds_pesq_vendasDataChange();
}

// Sums the rows the filter lets through. With sales of 100, 50 (cancelled) and 30 (10 of it
// returned), total is 180, cancelado 50 and devolvido 10; the labels show 3 rows, 130, 10 and 120.
// The row count includes cancelled sales when they are displayed.
void Tfrmdlgpesquisavendas::totalizar()
{
    TQuery *q = dm_pdv->q_pesq_vendas;
    Currency total, cancelado, devolvido;
    int linhas = 0;
    const int atual = q->RecNo();
    // Without this the grid and the other bound controls would follow the cursor through every
    // row.
    q->DisableControls();
    for (q->First(); !q->Eof(); q->Next()) {
        ++linhas;
        total += q->FieldByName(QStringLiteral("total")).AsMoney();
        // Only status 2 is taken out as a whole. A returned sale, status 7, stays in the total and
        // is reduced through total_devolvido.
        if (q->FieldByName(QStringLiteral("idstatusmovimento")).AsInteger() == 2)
            cancelado += q->FieldByName(QStringLiteral("total")).AsMoney();
        devolvido += q->FieldByName(QStringLiteral("total_devolvido")).AsMoney();
    }
    // Puts the cursor back where it was, or on row 1 if there was no valid position. An empty
    // result has no row to go to.
    if (linhas > 0)
        q->SetRecNo(atual > 0 ? atual : 1);
    q->EnableControls();
    // The sums stay in Currency; the conversion to double is for display only.
    auto fmt = [](const Currency &c) { return TField::FormatFloat(QStringLiteral("#,##0.00"), c.ToDouble()); };
    StatusBar1[1]->setText(QString::number(linhas));
    StatusBar1[3]->setText(fmt(total - cancelado));
    StatusBar1[5]->setText(fmt(devolvido));
    StatusBar1[7]->setText(fmt(total - cancelado - devolvido));
}

// True when the query is open and has a current sale. Code that reads fields of the row checks
// this first.
bool Tfrmdlgpesquisavendas::temLinha() const
{
    TQuery *q = dm_pdv->q_pesq_vendas;
    return q->Active() && !q->IsEmpty();
}

void Tfrmdlgpesquisavendas::cmbpesquisaChange()
{
    // Index 3 is Data Venda, which uses the date page. Any other choice empties the text, so a
    // sale number typed earlier isn't searched as a client name. The search itself waits for the
    // user.
    if (cmbpesquisa->currentIndex() == 3) {
        pgpesquisa->setCurrentIndex(1);
    } else {
        edtpesquisa->clear();
        pgpesquisa->setCurrentIndex(0);
    }
}

// Sets the button and menu actions from the current sale. Each test starts with `linha`, and the
// short circuit keeps fields from being read when the query is closed or empty.
void Tfrmdlgpesquisavendas::ds_pesq_vendasDataChange()
{
    const bool linha = temLinha();
    btSelecionar->setEnabled(linha);
    TQuery *q = dm_pdv->q_pesq_vendas;
    auto texto = [q](const char *c) { return q->FieldByName(QString::fromLatin1(c)).AsString().trimmed(); };
    const bool cancelado = linha && q->FieldByName(QStringLiteral("idstatusmovimento")).AsInteger() == 2;
    // A statusnf of 100 counts as authorised, here and in autorizavel().
    const bool autorizada = linha && q->FieldByName(QStringLiteral("statusnf")).AsInteger() == 100;
    const bool numero = linha && !texto("nrodocumento").isEmpty();
    const bool xml = linha && !texto("xmlnf").isEmpty();
    MenuConsNFCE->setEnabled(linha && !texto("chavenf").isEmpty());
    // autorizavel() reads the row without checking that there is one, so `linha` must come first.
    MenuAutorizarNFCE->setEnabled(linha && autorizavel());
    // Both ways of generating a note need a sale that isn't cancelled and has no note number yet;
    // a sale with a number goes through authorisation instead.
    MenuIEmitirNFCENormal->setEnabled(linha && !cancelado && !numero);
    MenuIEmitirNFCECont->setEnabled(linha && !cancelado && !numero);
    MenuImpDANFCE->setEnabled(xml);
    MenuAbrirXML->setEnabled(xml);
    // Either trace of an unauthorised note is enough: a sale with a number but no XML qualifies,
    // one with status 100 doesn't, and neither does one with no number and no XML.
    MenuExcluirXML->setEnabled(linha && !cancelado && !autorizada && (xml || numero));
    MenuCancel->setEnabled(linha && !cancelado);
    MenuAutoPendentes->setEnabled(linha);
    MenuMsgStatus->setEnabled(linha);
}

// Tells whether the current sale's note can be sent for authorisation: not cancelled, not yet
// authorised, and with number, key and XML all present. The caller must make sure there is a
// current row.
bool Tfrmdlgpesquisavendas::autorizavel() const
{
    TQuery *q = dm_pdv->q_pesq_vendas;
    auto texto = [q](const char *c) { return q->FieldByName(QString::fromLatin1(c)).AsString().trimmed(); };
    return q->FieldByName(QStringLiteral("idstatusmovimento")).AsInteger() != 2
        && q->FieldByName(QStringLiteral("statusnf")).AsInteger() != 100 && !texto("nrodocumento").isEmpty()
        && !texto("chavenf").isEmpty() && !texto("xmlnf").isEmpty();
}

void Tfrmdlgpesquisavendas::btSelecionarClick()
{
    // The double click and the Enter key arrive here without passing through the button, so its
    // disabled state doesn't protect them.
    if (!temLinha())
        return;
    const int status = dm_pdv->q_pesq_vendas->FieldByName(QStringLiteral("idstatusmovimento")).AsInteger();
    // Returned and cancelled sales are refused with a message and the dialog stays open, so mrOk
    // always stands for a sale in neither state.
    if (status == 7) {
        ShowMessage(QStringLiteral("O movimento já foi devolvido!"));
        return;
    }
    if (status == 2) {
        ShowMessage(QStringLiteral("O movimento já foi cancelado!"));
        return;
    }
    done(mrOk);
}

void Tfrmdlgpesquisavendas::btExportaClick()
{
    dm_reports->EXPORTRXGRID(dbgrid_principal, QStringLiteral("xls"), true);
}

void Tfrmdlgpesquisavendas::btAcoesClick()
{
    // The signals cover moves and opening or closing; updating again here makes the menu match the
    // field values at the moment it opens.
    ds_pesq_vendasDataChange();
    PopupMenu1->popup(btAcoes->mapToGlobal(QPoint(0, btAcoes->height())));
}

void Tfrmdlgpesquisavendas::dbgrid_principalCellClick(int coluna)
{
    // Only the print column reacts to a single click; the other cells just select.
    if (coluna != 0 || !temLinha())
        return;
    TQuery *q = dm_pdv->q_pesq_vendas;
    const QString xml = q->FieldByName(QStringLiteral("xmlnf")).AsString();
    // A sale with a stored XML prints its fiscal document; any other prints the ordinary sale
    // receipt, marked as a second copy.
    if (!xml.trimmed().isEmpty())
        MenuImpDANFCEClick();
    else
        dm_pdv->IMPRESSAOVENDA(q->FieldByName(QStringLiteral("idmovimento")).AsInteger(), true,
                               QStringLiteral(" - 2ª Via"));
}

void Tfrmdlgpesquisavendas::dbgrid_principalDblClick(int coluna)
{
    // The visible button decides the mode. While it is shown, a double click on any column
    // proceeds with the sale; when it is hidden, a double click only opens the full text of the
    // note's status column.
    if (btSelecionar->isVisible()) {
        btSelecionarClick();
        return;
    }
    // value() gives a default column for an index out of range, so the comparison simply fails.
    // Matching by field name holds even if the columns are reordered.
    if (temLinha() && dbgrid_principal->Columns().value(coluna).FieldName == QLatin1String("motivonf"))
        mostrarTexto(dm_pdv->q_pesq_vendas->FieldByName(QStringLiteral("motivonf")).AsString());
}

void Tfrmdlgpesquisavendas::dbgrid_principalTitleClick(int coluna)
{
    // Works on a copy of the columns and hands it back with SetColumns. Every title is rewritten,
    // so the previously bold one returns to normal and exactly the clicked one stands out.
    QVector<TDBGridColumn> colunas = dbgrid_principal->Columns();
    for (int i = 0; i < colunas.size(); ++i)
        colunas[i].TitleBold = i == coluna;
    m_colunaOrdenada = coluna;
    dbgrid_principal->SetColumns(colunas);
}

void Tfrmdlgpesquisavendas::keyPressEvent(QKeyEvent *event)
{
    // Enter on the grid proceeds like the button and is consumed even without a row. With the
    // focus elsewhere it goes to QDialog, as do the other keys, Escape included.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && dbgrid_principal->hasFocus()) {
        if (temLinha())
            TEventGuard::Run([this] { btSelecionarClick(); });
        return;
    }
    QDialog::keyPressEvent(event);
}
