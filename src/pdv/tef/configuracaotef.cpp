// The payment screen's configuration page for the card terminal: terminal and printer tests,
// the PIN-pad message, the administrative menu, and the hidden "Pagamentos" road.
#include "pdv/tef/pagamentotefapi.h"

#include "core/dm_fiscal.h"
#include "core/dm_global.h"
#include "pdv/dialogs/dialogostef.h"
#include "pdv/frmpagamento.h"
#include "platform/currencyedit.h"
#include "platform/eventguard.h"
#include "platform/messageservice.h"
#include "platform/modalrunner.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace {
QPushButton *Botao(QWidget *pai, const char *nome, const QString &texto) { return BotaoTEF(pai, nome, texto); }
} // namespace

// Adds the terminal and printer controls to the page, top bar and payment area the payment screen
// already has, then connects them. The controls must exist before the last call, since
// ATUALIZARIMPRESSORA uses the check box and the print button. Each widget has a Qt parent that
// deletes it.
void TPagamentoTEFAPI::montarConfiguracao()
{
    Tfrmpagamento &t = m_tela;
    auto *barra = new QWidget(t.tsConfiguracao);
    auto *l = new QHBoxLayout(barra);
    l->setContentsMargins(0, 0, 0, 0);
    btTestarTEF = Botao(barra, "btTestarTEF", QStringLiteral("Testar TEF"));
    btMsgPinPad = Botao(barra, "btMsgPinPad", QStringLiteral("Mensagem PinPad"));
    btAdministrativo = Botao(barra, "btAdministrativo", QStringLiteral("Administrativo"));
    btTestarPosPrinter = Botao(barra, "btTestarPosPrinter", QStringLiteral("Teste de Impressão"));
    lURLTEF = new QLabel(barra);
    lURLTEF->setObjectName(QStringLiteral("lURLTEF"));
    const QString url = dm_global ? dm_global->BUSCARPARAMETROSTR(QStringLiteral("TEF"), QStringLiteral("URLInformacao"),
                                                                   QStringLiteral("https://www.corvanta.com.br/tef"))
                                  : QString();
    // The address is escaped because it goes into an HTML attribute, where a quote would end it
    // early.
    lURLTEF->setText(QStringLiteral("<a href=\"%1\">Saiba mais sobre TEF</a>").arg(url.toHtmlEscaped()));
    // With external links off, the label emits linkActivated and the handler connected below opens
    // the address; switched on, Qt would open it itself and not emit the signal.
    lURLTEF->setOpenExternalLinks(false);
    for (QWidget *w : {static_cast<QWidget *>(btTestarTEF), static_cast<QWidget *>(btMsgPinPad),
                       static_cast<QWidget *>(btAdministrativo), static_cast<QWidget *>(btTestarPosPrinter)})
        l->addWidget(w);
    l->addStretch(1);
    l->addWidget(lURLTEF);
    auto *impressao = new QWidget(t.tsConfiguracao);
    auto *li = new QHBoxLayout(impressao);
    li->setContentsMargins(0, 0, 0, 0);
    cbEnviarImpressora = new QCheckBox(QStringLiteral("Enviar para a impressora"), impressao);
    cbEnviarImpressora->setObjectName(QStringLiteral("cbEnviarImpressora"));
    btImprimir = Botao(impressao, "btImprimir", QStringLiteral("Imprimir"));
    btLimparImpressao = Botao(impressao, "btLimparImpressao", QStringLiteral("Limpar"));
    btLimparLog = Botao(impressao, "btLimparLog", QStringLiteral("Limpar Log"));
    li->addWidget(cbEnviarImpressora);
    li->addWidget(btImprimir);
    li->addWidget(btLimparImpressao);
    li->addStretch(1);
    li->addWidget(btLimparLog);
    // The test bar goes to the top of the page and the printing bar to the bottom. The cast gives
    // null for any other kind of layout, and the bars are then not placed in it.
    if (auto *conf = qobject_cast<QVBoxLayout *>(t.tsConfiguracao->layout())) {
        conf->insertWidget(0, barra);
        conf->addWidget(impressao);
    }
    btMudaPagina = Botao(&t, "btMudaPagina", QStringLiteral("Configuração"));
    // Expects the screen's first layout item to be the top bar and puts the button just before
    // that bar's last item: with 3 items it goes in at index 2.
    if (auto *raiz = qobject_cast<QVBoxLayout *>(t.layout()))
        if (auto *topo = qobject_cast<QHBoxLayout *>(raiz->itemAt(0)->layout()))
            topo->insertWidget(topo->count() - 1, btMudaPagina);
    btIncluirPagamentos = Botao(t.btEfetuarPagamentos->parentWidget(), "btIncluirPagamentos", QStringLiteral("Incluir"));

    // Every button handler goes through TEventGuard::Wrap, because some of them rethrow and Qt
    // does not support exceptions passing through its signal delivery. Using the button as context
    // ends the connection with the button.
    auto ligar = [](QPushButton *b, std::function<void()> f) { QObject::connect(b, &QPushButton::clicked, b, TEventGuard::Wrap(std::move(f))); };
    ligar(btTestarTEF, [this] { btTestarTEFClick(); });
    ligar(btMsgPinPad, [this] { btMsgPinPadClick(); });
    ligar(btAdministrativo, [this] { btAdministrativoClick(); });
    ligar(btTestarPosPrinter, [this] { btTestarPosPrinterClick(); });
    // One button serves both directions, choosing by the page shown at the moment of the click.
    ligar(btMudaPagina, [this] {
        if (m_tela.pgPrincipal->currentWidget() == m_tela.tsConfiguracao)
            m_tela.IRPARAOPERACAOTEF();
        else
            IRPARACONFIGURACAO();
    });
    ligar(btImprimir, [this] { IMPRIMIRTEXTO(m_tela.mImpressao->toPlainText()); });
    ligar(btLimparImpressao, [this] { m_tela.mImpressao->clear(); });
    ligar(btLimparLog, [this] { m_tela.mLog->clear(); });
    // Starting the payments changes the status first and then opens the first payment entry
    // through the other button. click() does nothing on a disabled button, so the status must be
    // set before it.
    ligar(t.btEfetuarPagamentos, [this] {
        m_tela.SETSTATUSVENDA(TStatusVenda::stsEmPagamento);
        btIncluirPagamentos->click();
    });
    ligar(btIncluirPagamentos, [this] { btIncluirPagamentosClick(); });
    QObject::connect(lURLTEF, &QLabel::linkActivated, lURLTEF, [](const QString &link) { QDesktopServices::openUrl(QUrl(link)); });
    // The toggled signal also fires when code changes the tick, so the print button follows the
    // box without a separate call.
    QObject::connect(cbEnviarImpressora, &QCheckBox::toggled, cbEnviarImpressora, [this] { ATUALIZARIMPRESSORA(); });
    ATUALIZARIMPRESSORA();
}

// Without the fiscal module this reads as no active printer, so the callers below need no null
// check of their own.
bool TPagamentoTEFAPI::ImpressoraAtiva() const { return dm_fiscal && dm_fiscal->QzPosPrinter1.Ativo(); }

// Printing needs both an active printer and the tick. When the printer goes inactive the box is
// disabled but keeps its tick.
void TPagamentoTEFAPI::ATUALIZARIMPRESSORA()
{
    cbEnviarImpressora->setEnabled(ImpressoraAtiva());
    btImprimir->setEnabled(ImpressoraAtiva() && cbEnviarImpressora->isChecked());
}

// Does nothing without an active printer, so the caller gets no error and no sign of it.
void TPagamentoTEFAPI::IMPRIMIRTEXTO(const QString &texto)
{
    if (ImpressoraAtiva())
        dm_fiscal->QzPosPrinter1.Imprimir(texto);
}

void TPagamentoTEFAPI::IRPARACONFIGURACAO()
{
    m_tela.ADICIONARLINHALOG(QStringLiteral("- IrParaConfiguracao"));
    m_tela.DESATIVAR();
    // The caption names the page the button leads to, not the one on show; PaginaOperacao sets the
    // opposite one.
    btMudaPagina->setText(QStringLiteral("Operação TEF"));
    m_tela.pgPrincipal->setCurrentWidget(m_tela.tsConfiguracao);
}

// The counterpart of IRPARACONFIGURACAO for the button and the printer controls. The printer is
// checked before the tick, so the box is ticked only when a printer is active; a change of tick
// then enables the print button through the toggled signal.
void TPagamentoTEFAPI::PaginaOperacao()
{
    btMudaPagina->setText(QStringLiteral("Configuração"));
    ATUALIZARIMPRESSORA();
    if (cbEnviarImpressora->isEnabled())
        cbEnviarImpressora->setChecked(true);
}

void TPagamentoTEFAPI::btTestarTEFClick()
{
    m_tela.ADICIONARLINHALOG(QStringLiteral("- btTestarTEFClick: ") + NomeModeloTEF(QzTEFAPI1.Modelo));
    try {
        // The settings are applied before the initialisation, and the communication test runs
        // last, on the terminal just initialised.
        CONFIGURARTEF();
        QzTEFAPI1.Inicializar();
        if (QzTEFAPI1.EfetuarAdministrativa(tefopTesteComunicacao))
            MessageDlg(QStringLiteral("TEF %1 ATIVO").arg(NomeModeloTEF(QzTEFAPI1.Modelo)), TMsgDlgType::mtInformation, mbOK);
        else if (!QzTEFAPI1.UltimaRespostaTEF().TextoEspecialOperador.isEmpty())
            MessageDlg(QzTEFAPI1.UltimaRespostaTEF().TextoEspecialOperador, TMsgDlgType::mtError, mbOK);
    } catch (...) {
        // The screen goes back to free on failure as on success, and the error is passed on so the
        // click wrapper receives it.
        m_tela.SETSTATUSVENDA(TStatusVenda::stsLivre);
        throw;
    }
    m_tela.SETSTATUSVENDA(TStatusVenda::stsLivre);
}

void TPagamentoTEFAPI::btMsgPinPadClick()
{
    const QDateTime agora = dm_global ? dm_global->DATAHORAATUAL() : QDateTime::currentDateTime();
    const QString texto = QStringLiteral("TERMINAL CONECTADO|") + agora.toString(QStringLiteral("dd/MM hh:mm:ss"));
    // The PIN pad is addressed only when TEF is enabled and tef_gp is positive.
    if (m_tela.HABTEF && parametro("tef_gp") > 0) {
        CONFIGURARTEF();
        QzTEFAPI1.Inicializar();
        QzTEFAPI1.ExibirMensagemPinPad(texto);
    }
    MENSAGEMTEF(QStringLiteral("Teste de operação"), QStringLiteral("Mensagem enviado ao PinPad"));
    // Clears the message after 1.5 seconds. With the panel as the timer's context, the call is
    // dropped if the panel is destroyed first, so it cannot run on a screen that is gone.
    QTimer::singleShot(1500, pMensagem, [this] { LIMPARMENSAGENSTEF(); });
}

void TPagamentoTEFAPI::btAdministrativoClick()
{
    m_tela.ADICIONARLINHALOG(QStringLiteral("- btAdministrativoClick"));
    m_tela.INICIAROPERACAO();
    // The sale status marks the operation as running while the menu is open and is set to finished
    // on both ways out, so an error does not leave the screen in the running state.
    m_tela.SETSTATUSVENDA(TStatusVenda::stsOperacaoTEF);
    try {
        CONFIGURARTEF();
        QzTEFAPI1.EfetuarAdministrativa(tefopAdministrativo);
    } catch (...) {
        m_tela.SETSTATUSVENDA(TStatusVenda::stsFinalizada);
        throw;
    }
    m_tela.SETSTATUSVENDA(TStatusVenda::stsFinalizada);
}

void TPagamentoTEFAPI::btTestarPosPrinterClick()
{
    m_tela.ADICIONARLINHALOG(QStringLiteral("- btTestarPosPrinterClick"));
    // The printer is activated before its column counts are read for the rules below.
    m_tela.ATIVARPOSPRINTER();
    // An 80-character rule with the tens numbered, cut to each font's width. At 48 columns it ends
    // 8 characters after the 4, so a wrapped or short line on paper shows that the configured
    // width does not match. Widths above 80 still print only 80 characters.
    const QString regua = QStringLiteral("....+....1....+....2....+....3....+....4....+....5....+....6....+....7....+....8");
    // Without the fiscal module the test text is still built, using widths of 48, 24 and 64
    // columns.
    const int normal = dm_fiscal ? dm_fiscal->QzPosPrinter1.ColunasFonteNormal() : 48;
    const int expandida = dm_fiscal ? dm_fiscal->QzPosPrinter1.ColunasFonteExpandida() : 24;
    const int condensada = dm_fiscal ? dm_fiscal->QzPosPrinter1.ColunasFonteCondensada() : 64;
    const QStringList linhas{QStringLiteral("</zera>"),
                             QStringLiteral("</linha_dupla>"),
                             QStringLiteral("FONTE NORMAL: %1 Colunas").arg(normal),
                             regua.left(normal),
                             QStringLiteral("<e>EXPANDIDO: %1 Colunas").arg(expandida),
                             regua.left(expandida),
                             QStringLiteral("</e><c>CONDENSADO: %1 Colunas").arg(condensada),
                             regua.left(condensada),
                             QStringLiteral("</c><n>FONTE NEGRITO</N>"),
                             QStringLiteral("<in>FONTE INVERTIDA</in>"),
                             QStringLiteral("<S>FONTE SUBLINHADA</s>"),
                             QStringLiteral("<i>FONTE ITALICO</i>"),
                             QStringLiteral("FONTE NORMAL"),
                             QString(),
                             QStringLiteral("TESTE DE ACENTOS. ÁÉÍÓÚáéíóú"),
                             QString(),
                             QStringLiteral("</corte_total>")};
    m_tela.ADICIONARLINHAIMPRESSAO(linhas.join(QLatin1Char('\n')));
    // Called directly because ticking a box that is already ticked emits no signal, and the print
    // button would then miss a change in the printer.
    ATUALIZARIMPRESSORA();
    cbEnviarImpressora->setChecked(true);
}

void TPagamentoTEFAPI::btIncluirPagamentosClick()
{
    TFormIncluirPagamento dialogo(&m_tela);
    dialogo.cbFormaPagamento->setCurrentIndex(2); // credit card
    const Currency restante = Tfrmpagamento::ValorDoTexto(m_tela.edTotalRestante->text());
    // The remaining amount is proposed, but not below zero: with 100.00 due and 120.00 already
    // paid, the dialog opens with 0.00.
    dialogo.seValorPago->SetMoney(restante > Currency() ? restante : Currency());
    // The form and amount were set by code, so the dialog's save state is brought up to date
    // before it is shown.
    dialogo.atualizarGravar();
    if (TModalRunner::ShowModal(&dialogo) != mrOk)
        return;
    m_tela.ADICIONARPAGAMENTO(dialogo.Codigo(), 0, 0, dialogo.seValorPago->Money());
}
