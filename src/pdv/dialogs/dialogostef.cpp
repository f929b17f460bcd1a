/*
 * Asks the operator one thing at a time through four modal dialogs and returns the outcome as the
 * dialog result plus a getter. In the question dialog a key passes the event filter, which
 * accepts, converts or swallows it; the text change then reformats the whole answer, and done()
 * checks its length on OK. The type, mask and limits must therefore be set before the dialog is
 * shown, as FormShow derives starting values from them. The menu confirms by button, double click
 * or digit, the message box can close itself on a timer, and the payment dialog enables saving
 * only for a valid value.
 */
#include "pdv/dialogs/dialogostef.h"

#include "core/dm_global.h"
#include "pdv/tef/venda.h"
#include "platform/currencyedit.h"
#include "platform/messageservice.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

// The object name lets the widget be found or styled by name; the parent owns the button.
QPushButton *BotaoTEF(QWidget *pai, const char *nome, const QString &texto)
{
    auto *b = new QPushButton(texto, pai);
    b->setObjectName(QLatin1String(nome));
    // Qt makes push buttons in a dialog auto-default, so a focused one would take Enter. Turning
    // it off leaves Enter to the button marked with setDefault.
    b->setAutoDefault(false);
    return b;
}

namespace {
QPushButton *Botao(QWidget *pai, const char *nome, const QString &texto) { return BotaoTEF(pai, nome, texto); }

// The dialog grows by one text line per carriage return of a title or message.
void CrescerPorLinhas(QDialog *d, QLabel *rotulo, const QString &texto)
{
    // Only carriage returns count: "A\rB\rC" adds two line heights. Each call adds to the current
    // height, which suits a dialog whose text is set once.
    const int n = int(texto.count(QLatin1Char('\r')));
    if (n > 0)
        d->resize(d->width(), d->height() + n * QFontMetrics(rotulo->font()).height());
}

// Uses the PC clock when the global data module does not exist, so the message box can count down
// without it.
QDateTime Agora() { return dm_global ? dm_global->DATAHORAATUAL() : QDateTime::currentDateTime(); }
} // namespace

QString RemoverMascara(const QString &texto, const QString &mascara)
{
    if (mascara.isEmpty())
        return texto;
    // Everything in the mask but "*" is a literal, and literals are dropped wherever they stand in
    // the text: with "***.***", "123.456" gives "123456". A mask literal must therefore not be a
    // character the answer itself may contain.
    const QString literais = QString(mascara).remove(QLatin1Char('*'));
    QString out;
    for (QChar c : texto)
        if (!literais.contains(c))
            out += c;
    return out;
}

QString AplicarMascara(const QString &digitado, const QString &mascara)
{
    if (mascara.isEmpty())
        return digitado;
    QString out;
    int i = 0;
    for (QChar m : mascara) {
        if (i >= digitado.size())
            break;
        out += m == QLatin1Char('*') ? digitado.at(i++) : m;
    }
    return out;
}

// ---- the question dialog -----------------------------------------------------------------------

TFormObtemCampo::TFormObtemCampo(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FormObtemCampo"));
    setWindowTitle(QStringLiteral("Entre com a Informação"));
    setMinimumSize(420, 170);
    resize(420, 170);
    auto *raiz = new QVBoxLayout(this);
    pTitulo = new QWidget(this);
    pTitulo->setObjectName(QStringLiteral("pTitulo"));
    auto *lt = new QVBoxLayout(pTitulo);
    lTitulo = new QLabel(pTitulo);
    lTitulo->setObjectName(QStringLiteral("lTitulo"));
    lTitulo->setAlignment(Qt::AlignCenter);
    lTitulo->setWordWrap(true);
    lt->addWidget(lTitulo);
    raiz->addWidget(pTitulo, 1);
    edtResposta = new QLineEdit(this);
    edtResposta->setObjectName(QStringLiteral("edtResposta"));
    edtResposta->setAlignment(Qt::AlignCenter);
    // The filter sees each key before the line edit does, which is what allows it to refuse or
    // change a character.
    edtResposta->installEventFilter(this);
    raiz->addWidget(edtResposta);
    auto *botoes = new QHBoxLayout;
    btVoltar = Botao(this, "btVoltar", QStringLiteral("Voltar"));
    btOk = Botao(this, "btOk", QStringLiteral("&OK"));
    btOk->setDefault(true);
    btCancel = Botao(this, "btCancel", QStringLiteral("Cancel"));
    botoes->addWidget(btVoltar);
    botoes->addStretch(1);
    botoes->addWidget(btOk);
    botoes->addWidget(btCancel);
    raiz->addLayout(botoes);
    connect(btOk, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(btCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    // Going back has its own result, 4. Like Cancel, it skips the length check in done(), so an
    // incomplete answer does not hold the operator here.
    connect(btVoltar, &QPushButton::clicked, this, [this] { done(4); });
    // Fires for setText as well as for typing, so text set by code is formatted too.
    connect(edtResposta, &QLineEdit::textChanged, this, [this] { edtRespostaChange(); });
}

void TFormObtemCampo::SETTITULO(const QString &titulo)
{
    lTitulo->setText(titulo);
    CrescerPorLinhas(this, lTitulo, titulo);
}

void TFormObtemCampo::SETMASCARA(const QString &mascara)
{
    // Both "@" and "*" mark a place to fill; storing only "*" spares the other methods from
    // handling two marks.
    const QString nova = QString(mascara).replace(QLatin1Char('@'), QLatin1Char('*'));
    if (nova != FMascara)
        FMascara = nova;
}

void TFormObtemCampo::SETOCULTAR(bool ocultar)
{
    // Only the display changes; GETRESPOSTA still reads the real text.
    edtResposta->setEchoMode(ocultar ? QLineEdit::Password : QLineEdit::Normal);
}

void TFormObtemCampo::SETRESPOSTA(const QString &resposta) { edtResposta->setText(resposta); }

// Both value types are typed as a run of digits whose last two are the cents; they differ only in
// how they are displayed.
static bool EhValor(TTipoCampo t) { return t == tcoCurrency || t == tcoDecimal; }

QString TFormObtemCampo::GETRESPOSTA() const
{
    if (EhValor(TipoCampo)) {
        // The digits are read as cents and returned with a decimal point and no grouping: "R$
        // 1.234,56" gives "123456" and then "1234.56". An empty text gives "0.00".
        const QString digitos = QString(edtResposta->text()).remove(QRegularExpression(QStringLiteral("[^0-9]")));
        return QString::number(digitos.toLongLong() / 100.0, 'f', 2);
    }
    if (!FMascara.isEmpty())
        return RemoverMascara(edtResposta->text(), FMascara);
    return edtResposta->text();
}

void TFormObtemCampo::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    FormShow();
}

void TFormObtemCampo::FormShow()
{
    if (EhValor(TipoCampo)) {
        // A value question starts from zero, replacing any text set before the dialog was shown.
        edtResposta->setText(TipoCampo == tcoCurrency ? QStringLiteral("R$ 0,00") : QStringLiteral("0,00"));
        edtResposta->setCursorPosition(edtResposta->text().size());
        // The length is measured on GETRESPOSTA, which includes the decimal point, so the limit
        // gets one more character. A limit of 5 becomes 6 and admits "123.45". The step is added
        // on every show, so a dialog should be shown once per question.
        if (TamanhoMaximo > 0)
            ++TamanhoMaximo;
    } else if (!FMascara.isEmpty()) {
        // Limits left at 0 are taken from the mask: "***.***" has six places, so exactly six
        // characters are wanted. Limits set by the caller stay.
        const int n = int(FMascara.count(QLatin1Char('*')));
        if (TamanhoMaximo == 0)
            TamanhoMaximo = n;
        if (TamanhoMinimo == 0)
            TamanhoMinimo = n;
    }
    edtResposta->setFocus();
}

// The character is passed by reference because letters are turned to upper case here; the event
// filter compares it with the typed one to see whether it changed.
bool TFormObtemCampo::edtRespostaKeyPress(QChar &c) const
{
    bool aceita = true;
    switch (TipoCampo) {
    case tcoNumeric:
    case tcoCurrency:
    case tcoDecimal:
        aceita = c.isDigit();
        break;
    case tcoAlfa:
        c = c.toUpper();
        aceita = c.isLetter();
        break;
    case tcoAlfaNum:
        // Digits pass as they are; anything else must be a letter once upper-cased, so "a" becomes
        // "A" and "-" is refused.
        if (!c.isDigit()) {
            c = c.toUpper();
            aceita = c.isLetter();
        }
        break;
    case tcoString:
        break;
    }
    // a full answer takes no more characters
    return aceita && !(TamanhoMaximo > 0 && GETRESPOSTA().size() >= TamanhoMaximo);
}

void TFormObtemCampo::edtRespostaChange()
{
    // setText below emits textChanged again; the flag stops that second call from formatting the
    // text once more.
    if (m_formatando)
        return;
    m_formatando = true;
    if (EhValor(TipoCampo)) {
        // New digits push the value left. From "0,00", typing 5 gives "0,005", read as 5 cents and
        // shown as "0,05"; typing 3 then gives "0,53".
        const QString digitos = QString(edtResposta->text()).remove(QRegularExpression(QStringLiteral("[^0-9]")));
        const double valor = digitos.toLongLong() / 100.0;
        QLocale br(QLocale::Portuguese, QLocale::Brazil);
        QString texto = br.toString(valor, 'f', 2);
        // Currency keeps the Brazilian grouping, as in "R$ 1.234,56"; a plain decimal loses the
        // dots and shows "1234,56".
        if (TipoCampo == tcoCurrency)
            texto = QStringLiteral("R$ ") + texto;
        else
            texto.remove(QLatin1Char('.'));
        edtResposta->setText(texto);
        edtResposta->setCursorPosition(texto.size());
    } else if (!FMascara.isEmpty()) {
        const QString texto = AplicarMascara(RemoverMascara(edtResposta->text(), FMascara), FMascara);
        edtResposta->setText(texto);
        // The whole text was replaced, so the cursor goes to the end, where the next character
        // belongs.
        edtResposta->setCursorPosition(texto.size());
    }
    m_formatando = false;
}

// Returning true swallows the key; returning false lets the line edit and the dialog handle it as
// usual.
bool TFormObtemCampo::eventFilter(QObject *o, QEvent *e)
{
    if (o == edtResposta && e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            // Enter on a short answer is swallowed without a message; the message in done()
            // appears when OK is pressed.
            if (TamanhoMinimo > 0 && GETRESPOSTA().size() < TamanhoMinimo)
                return true;
            return false;
        }
        // These keys edit or leave the dialog and must work even when the answer is full, so they
        // skip the character check.
        if (k->key() == Qt::Key_Backspace || k->key() == Qt::Key_Escape || k->text().isEmpty())
            return false;
        QChar c = k->text().at(0);
        // Control characters, such as those shortcuts may carry, are not part of an answer and go
        // on to the line edit.
        if (!c.isPrint())
            return false;
        if (!edtRespostaKeyPress(c))
            return true;
        // The key event still carries the letter as typed, so the upper-case one is inserted by
        // hand and the event is dropped. Otherwise the lower-case letter would be entered.
        if (c != k->text().at(0)) {
            edtResposta->insert(QString(c));
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

// Every button closes through here. With OK, an answer of the wrong length shows a message and
// returns before the base call, so the dialog stays open.
void TFormObtemCampo::done(int r)
{
    if (r == mrOk) {
        // Counts the answer without mask literals; for a value the decimal point counts, so
        // "12.34" has length 5.
        const int n = int(GETRESPOSTA().size());
        QString erro;
        if (TamanhoMinimo > 0 && n < TamanhoMinimo)
            erro = QStringLiteral("O Tamanho Mínimo para este campo e: %1").arg(TamanhoMinimo);
        else if (TamanhoMaximo > 0 && n > TamanhoMaximo)
            erro = QStringLiteral("O Tamanho Maximo para este campo e: %1").arg(TamanhoMaximo);
        if (!erro.isEmpty()) {
            ShowMessage(erro);
            edtResposta->setFocus();
            return;
        }
    }
    QDialog::done(r);
}

// ---- the menu dialog -------------------------------------------------------------------------

TFormMenuTEF::TFormMenuTEF(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FormMenuTEF"));
    setWindowTitle(QStringLiteral("Selecione uma opção"));
    resize(460, 320);
    auto *raiz = new QVBoxLayout(this);
    pTitulo = new QLabel(this);
    pTitulo->setObjectName(QStringLiteral("pTitulo"));
    pTitulo->setAlignment(Qt::AlignCenter);
    pTitulo->setWordWrap(true);
    raiz->addWidget(pTitulo);
    Splitter1 = new QSplitter(this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    lbOpcoes = new QListWidget(Splitter1);
    lbOpcoes->setObjectName(QStringLiteral("lbOpcoes"));
    // Digits are caught at the list, which holds the focus after the dialog is shown.
    lbOpcoes->installEventFilter(this);
    mOpcao = new QPlainTextEdit(Splitter1);
    mOpcao->setObjectName(QStringLiteral("mOpcao"));
    mOpcao->setReadOnly(true);
    mOpcao->setVisible(false);
    raiz->addWidget(Splitter1, 1);
    auto *botoes = new QHBoxLayout;
    btVoltar = Botao(this, "btVoltar", QStringLiteral("Voltar"));
    btOK = Botao(this, "btOK", QStringLiteral("&OK"));
    btOK->setDefault(true);
    btCancel = Botao(this, "btCancel", QStringLiteral("Cancelar"));
    botoes->addWidget(btVoltar);
    botoes->addStretch(1);
    botoes->addWidget(btOK);
    botoes->addWidget(btCancel);
    raiz->addLayout(botoes);
    connect(btOK, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(btCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    connect(btVoltar, &QPushButton::clicked, this, [this] { done(4); });
    // A single click only selects a row, unless shortcut keys are in use and the last key pressed
    // in the list was a digit.
    connect(lbOpcoes, &QListWidget::itemClicked, this, [this] {
        if (UsaTeclasDeAtalho && FNumeroPressionado)
            done(mrOk);
    });
    connect(lbOpcoes, &QListWidget::itemDoubleClicked, this, [this] { done(mrOk); });
}

void TFormMenuTEF::SETTITULO(const QString &titulo) { pTitulo->setText(titulo); }

void TFormMenuTEF::SETOPCOES(const QStringList &opcoes)
{
    lbOpcoes->clear();
    lbOpcoes->addItems(opcoes);
}

void TFormMenuTEF::SETITEMSELECIONADO(int indice) { lbOpcoes->setCurrentRow(indice); }
// Gives the zero-based row, or -1 when no row is selected.
int TFormMenuTEF::GETITEMSELECIONADO() const { return lbOpcoes->currentRow(); }

void TFormMenuTEF::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // The side panel appears only when the caller has put text in it, and then takes about half
    // the width.
    if (!mOpcao->toPlainText().isEmpty()) {
        mOpcao->setVisible(true);
        mOpcao->setFixedWidth(width() / 2 - 10);
    }
    lbOpcoes->setFocus();
    // A row chosen beforehand with SETITEMSELECIONADO is kept; otherwise the first one is
    // selected, so that OK has an option to return.
    if (lbOpcoes->count() > 0 && lbOpcoes->currentRow() < 0)
        lbOpcoes->setCurrentRow(0);
    FNumeroPressionado = false;
}

bool TFormMenuTEF::eventFilter(QObject *o, QEvent *e)
{
    if (o == lbOpcoes && e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        // Updated on each key press in the list, so any key that is not a digit clears it.
        FNumeroPressionado = !k->text().isEmpty() && k->text().at(0).isDigit();
        if (FNumeroPressionado && UsaTeclasDeAtalho) {
            // the option that begins with the digit typed
            for (int i = 0; i < lbOpcoes->count(); ++i)
                if (lbOpcoes->item(i)->text().startsWith(k->text() + QStringLiteral(" - "))) {
                    // The " - " after the digit is part of the match, so 1 finds "1 - ..." but not
                    // "10 - ...". Only one key is compared, so options with two digits are chosen
                    // by moving through the list. The row is set before closing because the caller
                    // reads it afterwards.
                    lbOpcoes->setCurrentRow(i);
                    done(mrOk);
                    return true;
                }
        }
    }
    return QDialog::eventFilter(o, e);
}

// ---- the message box -------------------------------------------------------------------------

TFormExibeMensagem::TFormExibeMensagem(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FormExibeMensagem"));
    resize(420, 160);
    auto *raiz = new QVBoxLayout(this);
    pMensagem = new QWidget(this);
    pMensagem->setObjectName(QStringLiteral("pMensagem"));
    auto *lm = new QVBoxLayout(pMensagem);
    lMensagem = new QLabel(pMensagem);
    lMensagem->setObjectName(QStringLiteral("lMensagem"));
    lMensagem->setAlignment(Qt::AlignCenter);
    lMensagem->setWordWrap(true);
    // The label and the button are watched so that a click on the text or a key on the button
    // stops the countdown.
    lMensagem->installEventFilter(this);
    lm->addWidget(lMensagem);
    raiz->addWidget(pMensagem, 1);
    btOk = Botao(this, "btOk", QStringLiteral("OK"));
    btOk->setDefault(true);
    btOk->installEventFilter(this);
    raiz->addWidget(btOk, 0, Qt::AlignCenter);
    tEspera = new QTimer(this);
    tEspera->setInterval(1000);
    connect(tEspera, &QTimer::timeout, this, [this] { tEsperaTimer(); });
    connect(btOk, &QPushButton::clicked, this, [this] { done(mrOk); });
}

void TFormExibeMensagem::SETMENSAGEM(const QString &mensagem)
{
    lMensagem->setText(mensagem);
    CrescerPorLinhas(this, lMensagem, mensagem);
}

// Without a waiting time of at least 1 ms the box stays until the operator closes it. Otherwise
// the deadline is fixed once, and the ticks compare the clock with it instead of counting
// themselves, so a late tick does not lengthen the wait.
void TFormExibeMensagem::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (TempoEspera < 1) {
        tEspera->stop();
        return;
    }
    FFinalEspera = Agora().addMSecs(TempoEspera);
    tEspera->start();
}

void TFormExibeMensagem::tEsperaTimer()
{
    // The distance is made positive, so it cannot tell whether the deadline has passed; the second
    // test does. With less than one whole second left n is 0 and the box closes on that tick.
    const qint64 n = std::abs(Agora().secsTo(FFinalEspera));
    if (n > 0 && Agora() < FFinalEspera)
        btOk->setText(QStringLiteral("OK (%1)").arg(n));
    else {
        tEspera->stop();
        // Closing by time gives the same result as pressing OK.
        done(mrOk);
    }
}

// Stops the automatic closing for good while the box is open and removes the remaining seconds
// from the button.
void TFormExibeMensagem::ABORTARTEMPOESPERA()
{
    tEspera->stop();
    btOk->setText(QStringLiteral("OK"));
}

void TFormExibeMensagem::mousePressEvent(QMouseEvent *e)
{
    ABORTARTEMPOESPERA();
    QDialog::mousePressEvent(e);
}

bool TFormExibeMensagem::eventFilter(QObject *o, QEvent *e)
{
    // The filter only watches: the event goes on, so the key that stops the countdown can still
    // press OK.
    if ((o == btOk && e->type() == QEvent::KeyPress) || (o == lMensagem && e->type() == QEvent::MouseButtonPress))
        ABORTARTEMPOESPERA();
    return QDialog::eventFilter(o, e);
}

// ---- the payment dialog ------------------------------------------------------------------------

TFormIncluirPagamento::TFormIncluirPagamento(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FormIncluirPagamento"));
    setWindowTitle(QStringLiteral("Incluir Pagamento"));
    auto *raiz = new QVBoxLayout(this);
    raiz->addWidget(new QLabel(QStringLiteral("Forma de Pagamento"), this));
    cbFormaPagamento = new QComboBox(this);
    cbFormaPagamento->setObjectName(QStringLiteral("cbFormaPagamento"));
    // The code is kept as the item's data beside the visible "code - description", so Codigo()
    // need not cut it out of the text.
    for (const TTipoPagamento &t : CPAGAMENTOS)
        cbFormaPagamento->addItem(QString::fromUtf8(t.codigo) + QStringLiteral(" - ") + QString::fromUtf8(t.descricao),
                                  QString::fromUtf8(t.codigo));
    cbFormaPagamento->setCurrentIndex(0);
    raiz->addWidget(cbFormaPagamento);
    raiz->addWidget(new QLabel(QStringLiteral("Valor Pago"), this));
    seValorPago = new TCurrencyEdit(this);
    seValorPago->setObjectName(QStringLiteral("seValorPago"));
    seValorPago->setAlignment(Qt::AlignRight);
    raiz->addWidget(seValorPago);
    auto *botoes = new QHBoxLayout;
    btGravar = Botao(this, "btGravar", QStringLiteral("Gravar"));
    btGravar->setDefault(true);
    // Starts disabled because no value has been typed yet; a change of value or payment kind
    // re-evaluates it.
    btGravar->setEnabled(false);
    btCancelar = Botao(this, "btCancelar", QStringLiteral("Cancelar"));
    botoes->addStretch(1);
    botoes->addWidget(btGravar);
    botoes->addWidget(btCancelar);
    raiz->addLayout(botoes);
    connect(btGravar, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(btCancelar, &QPushButton::clicked, this, [this] { done(mrCancel); });
    connect(seValorPago, &TCurrencyEdit::ValueChanged, this, [this] { atualizarGravar(); });
    connect(cbFormaPagamento, &QComboBox::currentIndexChanged, this, [this] { atualizarGravar(); });
}

QString TFormIncluirPagamento::Codigo() const { return cbFormaPagamento->currentData().toString(); }

void TFormIncluirPagamento::atualizarGravar()
{
    const Currency v = seValorPago->Money();
    // Zero or less keeps saving off, the upper limit itself is accepted, and a payment kind must
    // be selected. As btGravar is the only way to mrOk here, the caller receives a value within
    // these bounds.
    btGravar->setEnabled(v > Currency() && v <= Currency(100000) && cbFormaPagamento->currentIndex() >= 0);
}
