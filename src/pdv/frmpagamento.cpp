// The payment screen: its controls, keys and event wiring.
#include "pdv/frmpagamento.h"

#include "core/dm_global.h"
#include "pdv/dm_pdv.h"
#include "platform/currencyedit.h"
#include "platform/dbtext.h"
#include "platform/eabort.h"
#include "platform/eventguard.h"
#include "platform/keypreview.h"

#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QSplitter>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

// Builds the payment dialog and routes what the operator does to the form's methods. The
// constructor creates the sale state, then the widgets, then the connections, and only then asks
// the factory for a card terminal, so the factory receives a form whose controls and log already
// exist. Button clicks, showing and closing run through guardar, which keeps exceptions from
// reaching Qt's event loop. The hidden discount and surcharge edits write straight into the sale
// state in m_venda and refresh the totals, unless m_carregando mutes them.
Tfrmpagamento *frmpagamento = nullptr;

// Stays an empty std::function until some module assigns it. The constructor tests it first,
// because calling an empty one throws std::bad_function_call. The unique_ptr it returns makes the
// form the owner of the terminal object.
std::function<std::unique_ptr<TPagamentoTEF>(Tfrmpagamento &)> TPagamentoTEF::Fabrica;

TPagamentoTEF::~TPagamentoTEF() = default;

namespace {

// The box can be neither typed in nor focused, so Tab passes over it and it only shows what the
// code writes. The starting text has the two-decimal format of TextoDoValor, which ValorDoTexto
// reads back by its digits: "0,00" gives zero cents.
QLineEdit *Total(QWidget *parent, const char *nome)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(nome));
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    e->setAlignment(Qt::AlignRight);
    QFont f = e->font();
    f.setPointSize(f.pointSize() + 6);
    f.setBold(true);
    e->setFont(f);
    e->setText(QStringLiteral("0,00"));
    return e;
}

// A push button inside a QDialog is auto-default unless told otherwise, and would then take Enter
// when focused. That is why montarTela switches this off on the visible buttons other than
// btFinalizar.
QPushButton *Botao(QWidget *parent, const char *nome, const QString &texto)
{
    auto *b = new QPushButton(texto, parent);
    b->setObjectName(QString::fromLatin1(nome));
    return b;
}

} // namespace

Tfrmpagamento::Tfrmpagamento(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmpagamento"));
    setWindowTitle(QStringLiteral("Pagamento"));
    // The folder and file name are joined as plain text, so DIRDEFAULT has to end with its
    // separator. Without dm_global the path is just the file name, which resolves against the
    // current directory.
    const QString pasta = dm_global ? dm_global->DIRDEFAULT : QString();
    m_venda = std::make_unique<TVenda>(pasta + QStringLiteral("Venda.ini"));
    // Has to run before conectar: the control pointers have no initial value in the class, and
    // conectar uses them at once.
    montarTela();
    conectar();

    // the terminal's configuration page (tests, administrative menu) exists also where card
    // payments are off: the settings screen opens it to set the terminal up
    if (TPagamentoTEF::Fabrica)
        m_tef = TPagamentoTEF::Fabrica(*this);
    // Card payments need all three: a terminal object, dm_global and the setting at 1. The order
    // matters, since dm_global is tested before it is used. m_tef can therefore exist while HABTEF
    // is false.
    HABTEF = m_tef && dm_global && dm_global->BUSCARPARAMETRO(QStringLiteral("TEF"), QStringLiteral("habtef"), 0) == 1;

    // a new screen stands finished without touching the state file, so the first move to
    // "CAIXA LIVRE" runs its steps
    m_venda->Status = TStatusVenda::stsFinalizada;
    // Matches the caption "Cancelar Operação" that montarTela gives btOperacao; the button's text
    // and this code have to change together.
    FTipoBotaoOperacao = 3;
    // The first form alive takes the global pointer and later ones leave it alone. With A created
    // before B, destroying B keeps A registered, while destroying A leaves the pointer null even
    // though B still exists.
    if (!frmpagamento)
        frmpagamento = this;
}

Tfrmpagamento::~Tfrmpagamento()
{
    if (frmpagamento == this)
        frmpagamento = nullptr;
}

void Tfrmpagamento::montarTela()
{
    resize(1000, 640);
    auto *raiz = new QVBoxLayout(this);

    auto *topo = new QHBoxLayout;
    pStatus = new QLabel(QStringLiteral("CAIXA LIVRE"), this);
    pStatus->setObjectName(QStringLiteral("pStatus"));
    QFont fs = pStatus->font();
    fs.setPointSize(fs.pointSize() + 8);
    fs.setBold(true);
    pStatus->setFont(fs);
    lNumOperacao = new QLabel(QStringLiteral("000000"), this);
    lNumOperacao->setObjectName(QStringLiteral("lNumOperacao"));
    lNumOperacao->setVisible(false);
    btOperacao = Botao(this, "btOperacao", QStringLiteral("Cancelar Operação"));
    btOperacao->setAutoDefault(false);
    topo->addWidget(pStatus, 1);
    topo->addWidget(lNumOperacao);
    topo->addWidget(btOperacao);
    raiz->addLayout(topo);

    pgPrincipal = new QStackedWidget(this);
    pgPrincipal->setObjectName(QStringLiteral("pgPrincipal"));
    raiz->addWidget(pgPrincipal, 1);

    // configuration page: the card terminal's tests and the operation log
    tsConfiguracao = new QWidget;
    tsConfiguracao->setObjectName(QStringLiteral("tsConfiguracao"));
    auto *conf = new QVBoxLayout(tsConfiguracao);
    mLog = new QPlainTextEdit(tsConfiguracao);
    mLog->setObjectName(QStringLiteral("mLog"));
    mLog->setReadOnly(true);
    conf->addWidget(mLog);
    pgPrincipal->addWidget(tsConfiguracao);

    // operation page
    tsOperacao = new QWidget;
    tsOperacao->setObjectName(QStringLiteral("tsOperacao"));
    auto *op = new QHBoxLayout(tsOperacao);
    Splitter1 = new QSplitter(Qt::Vertical, tsOperacao);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    gpopcoespagamento = new QGroupBox(QStringLiteral("Selecione a opção de pagamento:"));
    gpopcoespagamento->setObjectName(QStringLiteral("gpopcoespagamento"));
    auto *gpl = new QVBoxLayout(gpopcoespagamento);
    SBformapagto = new QScrollArea(gpopcoespagamento);
    SBformapagto->setObjectName(QStringLiteral("SBformapagto"));
    SBformapagto->setWidgetResizable(true);
    SBformapagto->setWidget(new QWidget);
    // The layout installs itself on the inner widget, so no pointer is kept. Payment form buttons
    // have to be direct children of this widget, because the F1 to F9 shortcuts search only there.
    new QGridLayout(SBformapagto->widget());
    gpl->addWidget(SBformapagto);
    Splitter1->addWidget(gpopcoespagamento);

    auto *linhas = new QWidget;
    auto *ll = new QVBoxLayout(linhas);
    ll->setContentsMargins(0, 0, 0, 0);
    sgPagamentos = new QTableWidget(0, 10, linhas);
    sgPagamentos->setObjectName(QStringLiteral("sgPagamentos"));
    sgPagamentos->setHorizontalHeaderLabels({QStringLiteral("Item"), QStringLiteral("Forma de Pagamento"), QStringLiteral("Valor"),
                                             QStringLiteral("NSU"), QStringLiteral("Rede"), QStringLiteral("Status"),
                                             QStringLiteral("CNPJ Credenciadora"), QStringLiteral("Parc."),
                                             QStringLiteral("Autorização"), QStringLiteral("Cód. Cliente")});
    // Hides network, acquirer CNPJ, authorization and customer code. The cells still exist and can
    // be read by column number, so inserting or moving a column shifts these indexes too.
    for (int c : {4, 6, 8, 9})
        sgPagamentos->setColumnHidden(c, true);
    sgPagamentos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgPagamentos->setSelectionBehavior(QAbstractItemView::SelectRows);
    sgPagamentos->setSelectionMode(QAbstractItemView::SingleSelection);
    sgPagamentos->verticalHeader()->setVisible(false);
    // The call without an index sets all columns, so it has to come before the one for column 1;
    // in the reverse order the stretch of the payment form name would be lost.
    sgPagamentos->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    sgPagamentos->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    ll->addWidget(sgPagamentos, 1);
    auto *barra = new QHBoxLayout;
    btExcluirPagamento = Botao(linhas, "btExcluirPagamento", QStringLiteral("Excluir Pagto"));
    btExcluirPagamento->setEnabled(false);
    lbCPF = new QLabel(linhas);
    lbCPF->setObjectName(QStringLiteral("lbCPF"));
    btObterCPF = Botao(linhas, "btObterCPF", QStringLiteral("Cpf na Nota"));
    btExcluirPagamento->setAutoDefault(false);
    btObterCPF->setAutoDefault(false);
    barra->addWidget(btExcluirPagamento);
    barra->addWidget(lbCPF, 1);
    barra->addWidget(btObterCPF);
    ll->addLayout(barra);
    Splitter1->addWidget(linhas);
    op->addWidget(Splitter1, 3);

    gbTotaisVenda = new QGroupBox(tsOperacao);
    gbTotaisVenda->setObjectName(QStringLiteral("gbTotaisVenda"));
    auto *tot = new QGridLayout(gbTotaisVenda);
    int r = 0;
    // Captures r by reference and moves it on after placing the pair, so the order of the calls is
    // the order on screen. The customer takes row 0, SubTotal 1, Desconto 2, the four total boxes
    // 3 to 6, the receipts 7 and the two buttons 8.
    auto rotulo = [&](const QString &texto, QWidget *w) {
        tot->addWidget(new QLabel(texto, gbTotaisVenda), r, 0);
        tot->addWidget(w, r++, 1, 1, 2);
    };
    tnmcliente = new TDBText(gbTotaisVenda);
    tnmcliente->setObjectName(QStringLiteral("tnmcliente"));
    bt_cliente2 = Botao(gbTotaisVenda, "bt_cliente2", QStringLiteral("..."));
    bt_cliente4 = Botao(gbTotaisVenda, "bt_cliente4", QStringLiteral("x"));
    for (QPushButton *b : {bt_cliente2, bt_cliente4}) {
        b->setAutoDefault(false);
        b->setMaximumWidth(32);
    }
    auto *cliente = new QHBoxLayout;
    cliente->addWidget(tnmcliente, 1);
    cliente->addWidget(bt_cliente2);
    cliente->addWidget(bt_cliente4);
    tot->addWidget(new QLabel(QStringLiteral("Cliente:"), gbTotaisVenda), r, 0);
    tot->addLayout(cliente, r++, 1, 1, 2);
    subtotal = new TDBText(gbTotaisVenda);
    subtotal->setObjectName(QStringLiteral("subtotal"));
    rotulo(QStringLiteral("SubTotal:"), subtotal);
    desconto = new TDBText(gbTotaisVenda);
    desconto->setObjectName(QStringLiteral("desconto"));
    rotulo(QStringLiteral("Desconto:"), desconto);
    edTotalVenda = Total(gbTotaisVenda, "edTotalVenda");
    rotulo(QStringLiteral("Total"), edTotalVenda);
    edTotalPago = Total(gbTotaisVenda, "edTotalPago");
    rotulo(QStringLiteral("Valor Pago"), edTotalPago);
    edTotalRestante = Total(gbTotaisVenda, "edTotalRestante");
    rotulo(QStringLiteral("Restante a Pagar"), edTotalRestante);
    edTroco = Total(gbTotaisVenda, "edTroco");
    rotulo(QStringLiteral("Troco"), edTroco);
    mImpressao = new QPlainTextEdit(gbTotaisVenda);
    mImpressao->setObjectName(QStringLiteral("mImpressao"));
    mImpressao->setReadOnly(true);
    mImpressao->setMaximumHeight(90);
    rotulo(QStringLiteral("Comprovantes"), mImpressao);
    // Enter concludes; no other button of the screen takes Enter for itself
    btFinalizar = Botao(gbTotaisVenda, "btFinalizar", QStringLiteral("Concluir"));
    btFinalizar->setDefault(true);
    btCancelar = Botao(gbTotaisVenda, "btCancelar", QStringLiteral("Retornar"));
    btCancelar->setAutoDefault(false);
    tot->addWidget(btFinalizar, r, 1);
    tot->addWidget(btCancelar, r++, 2);
    // By now r is 9, an empty row. Giving it the stretch lets it absorb spare height, so the rows
    // above stay together at the top.
    tot->setRowStretch(r, 1);
    op->addWidget(gbTotaisVenda, 2);
    pgPrincipal->addWidget(tsOperacao);

    tSqrcode = new QWidget;
    tSqrcode->setObjectName(QStringLiteral("tSqrcode"));
    auto *qr = new QVBoxLayout(tSqrcode);
    qr->addWidget(new QLabel(QStringLiteral("POSICIONE A CÂMERA NO QRCODE"), tSqrcode), 0, Qt::AlignCenter);
    pgPrincipal->addWidget(tSqrcode);

    // state the screen keeps in controls the operator never sees
    auto *oculto = new QWidget(this);
    // Hiding the parent hides its children as well. The edits still work as objects, and conectar
    // listens to their ValueChanged.
    oculto->setVisible(false);
    auto *ol = new QHBoxLayout(oculto);
    seValorInicialVenda = new TCurrencyEdit(oculto);
    seValorInicialVenda->setObjectName(QStringLiteral("seValorInicialVenda"));
    seTotalDesconto = new TCurrencyEdit(oculto);
    seTotalDesconto->setObjectName(QStringLiteral("seTotalDesconto"));
    seTotalAcrescimo = new TCurrencyEdit(oculto);
    seTotalAcrescimo->setObjectName(QStringLiteral("seTotalAcrescimo"));
    btEfetuarPagamentos = Botao(oculto, "btEfetuarPagamentos", QStringLiteral("Pagamentos"));
    btEfetuarPagamentos->setEnabled(false);
    // The casts give the list a single element type; a mix of TCurrencyEdit and QPushButton
    // pointers would not compile in this loop.
    for (QWidget *w : {static_cast<QWidget *>(seValorInicialVenda), static_cast<QWidget *>(seTotalDesconto),
                       static_cast<QWidget *>(seTotalAcrescimo), static_cast<QWidget *>(btEfetuarPagamentos)})
        ol->addWidget(w);

    // The texts are bound here only if dm_pdv already exists when the form is built; otherwise
    // they are left without a source.
    if (dm_pdv) {
        for (TDBText *t : {tnmcliente, subtotal, desconto})
            t->SetDataSource(dm_pdv->ds_venda);
        tnmcliente->SetDataField(QStringLiteral("tnmcliente"));
        subtotal->SetDataField(QStringLiteral("subtotal"));
        desconto->SetDataField(QStringLiteral("desconto"));
    }
    // A stacked widget shows the first page added, which is the configuration page, so the
    // operation page has to be selected explicitly.
    pgPrincipal->setCurrentWidget(tsOperacao);
}

void Tfrmpagamento::conectar()
{
    // Both lambdas copy the member pointer, because they run long after conectar has returned and
    // its parameters are gone.
    auto ligar = [this](QPushButton *b, void (Tfrmpagamento::*metodo)()) {
        connect(b, &QPushButton::clicked, this, [this, metodo] { guardar([this, metodo] { (this->*metodo)(); }); });
    };
    ligar(btFinalizar, &Tfrmpagamento::btFinalizarClick);
    ligar(btExcluirPagamento, &Tfrmpagamento::btExcluirPagamentoClick);
    ligar(btObterCPF, &Tfrmpagamento::btObterCPFClick);
    ligar(bt_cliente2, &Tfrmpagamento::bt_cliente2Click);
    ligar(bt_cliente4, &Tfrmpagamento::bt_cliente4Click);
    ligar(btOperacao, &Tfrmpagamento::btOperacaoClick);
    // reject ends in done, as Esc does, so returning also runs FormClose.
    connect(btCancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(seValorInicialVenda, &TCurrencyEdit::ValueChanged, this, [this] {
        if (!m_carregando)
            guardar([this] { seValorInicialVendaChange(); });
    });
    // One connection recipe for two fields: the member pointer picks which amount of TVenda the
    // edit feeds. Changes arriving while m_carregando is true are dropped, so they neither alter
    // the sale nor refresh the totals.
    auto totalDoEstado = [this](TCurrencyEdit *edit, Currency TVenda::*campo) {
        connect(edit, &TCurrencyEdit::ValueChanged, this, [this, edit, campo] {
            if (m_carregando)
                return;
            (*m_venda).*campo = Currency::FromRaw(edit->ScaledValue() * 100);
            ATUALIZARTOTAISVENDANAINTERFACE();
        });
    };
    totalDoEstado(seTotalDesconto, &TVenda::TotalDesconto);
    totalDoEstado(seTotalAcrescimo, &TVenda::TotalAcrescimo);
    // The signal follows the dragging of a handle, not setSizes, so sizes set by code are not
    // saved from here. The handle index is ignored because two panes have only one handle between
    // them.
    connect(Splitter1, &QSplitter::splitterMoved, this, [this](int pos, int) {
        if (dm_global)
            dm_global->SALVARPARAMETRO(QStringLiteral("session"), QStringLiteral("layoutpagamentoplitter"), pos);
    });

    // keyboard: F1 to F9 take the payment forms in screen order, F10 concludes, Del cancels the
    // selected line; Enter on a focused button presses it, Esc returns
    for (int i = 0; i < 9; ++i) {
        // Works because Qt numbers the function keys consecutively: i = 0 gives F1 and i = 8 gives
        // F9.
        auto *atalho = new QShortcut(QKeySequence(Qt::Key_F1 + i), this);
        connect(atalho, &QShortcut::activated, this, [this, i] {
            // Looked up at each key press, so buttons created or replaced after conectar are
            // found. They come in the order they were added to the parent. With three forms, F4
            // has i = 3, fails the size test and does nothing.
            const auto botoes = SBformapagto->widget()->findChildren<QPushButton *>(Qt::FindDirectChildrenOnly);
            if (i < botoes.size() && botoes[i]->isEnabled() && gpopcoespagamento->isEnabled())
                botoes[i]->click();
        });
    }
    m_teclas = new TKeyPreview(this);
    m_teclas->AttachButton(QKeySequence(Qt::Key_F10), btFinalizar);
    m_teclas->AttachButton(QKeySequence(Qt::Key_Delete), btExcluirPagamento);
}

// Returns normally even when the handler failed, so the caller carries on with its next step.
// EAbort has to be caught before the catch-all, or a check that already informed the operator
// would be logged and shown again.
void Tfrmpagamento::guardar(const std::function<void()> &handler)
{
    try {
        handler();
    } catch (const EAbort &) {
        // the check already told the operator
    } catch (...) {
        // Holds on to the exception so that the log line and the message shown come from the same
        // object.
        const std::exception_ptr erro = std::current_exception();
        ADICIONARLINHALOG(QString());
        ADICIONARLINHALOG(QStringLiteral("***************") + QStringLiteral("Erro") + QStringLiteral("***************"));
        ADICIONARLINHALOG(TEventGuard::MessageOf(erro));
        ADICIONARLINHALOG(QString());
        TEventGuard::HandleException(erro);
    }
}

// FormShow runs on each show event, not once per form, so a reused dialog goes through it again.
void Tfrmpagamento::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    guardar([this] { FormShow(); });
}

// Both accept and reject arrive here, which makes it the one place to run FormClose whichever way
// the dialog ends. An error in FormClose is handled by guardar and does not keep the dialog open.
void Tfrmpagamento::done(int result)
{
    // If FormClose itself leads to another done, the flag makes that inner call skip FormClose
    // instead of recursing. It is cleared afterwards so that the next showing gets its own
    // FormClose.
    if (!m_fechando) {
        m_fechando = true;
        guardar([this] { FormClose(); });
        m_fechando = false;
    }
    QDialog::done(result);
}
