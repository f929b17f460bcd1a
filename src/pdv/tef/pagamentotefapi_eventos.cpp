// The TEF component's events on the payment screen.
#include "pdv/tef/pagamentotefapi.h"

#include "core/dm_global.h"
#include "pdv/dialogs/dialogostef.h"
#include "pdv/frmpagamento.h"
#include "platform/messageservice.h"
#include "platform/modalrunner.h"
#include "platform/query.h"
#include "platform/report/reportbarcode.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QLocale>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>

namespace {
// Black on white, a quiet zone of two modules.
QPixmap ImagemQRCode(const QString &dados)
{
    QImage img(264, 264, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    // Without a pen, each square keeps its exact size; an outline would spill into the
    // neighbouring light modules.
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    // 'M' is the QR error correction level, which lets a reader recover from moderate damage or
    // glare.
    for (const QRectF &m : QRCodeModules(dados, 'M', QRectF(0, 0, img.width(), img.height())))
        p.drawRect(m);
    // The painter must let go of the image before it is converted.
    p.end();
    return QPixmap::fromImage(img);
}
} // namespace

// Three cases: empty text clears, a negative time leaves the text on the panel until it is
// replaced, and zero or more opens a modal box that receives the time as TempoEspera. For example,
// -1 returns at once, while 5000 holds the component until the box closes.
void TPagamentoTEFAPI::QzTEFAPI1QuandoExibirMensagem(const QString &mensagem, TQzTEFTela tela, int milissegundos)
{
    if (mensagem.isEmpty()) {
        // telaTodas passes both tests, so the two halves are cleared one after the other; the
        // empty argument protects the half not being addressed.
        if (tela == telaCliente || tela == telaTodas)
            MENSAGEMTEF(QString(), QStringLiteral(" "));
        if (tela == telaOperador || tela == telaTodas)
            MENSAGEMTEF(QStringLiteral(" "), QString());
        return;
    }
    if (milissegundos < 0) {
        // The side not addressed gets an empty string and keeps its earlier text; telaTodas puts
        // the same message on both.
        MENSAGEMTEF(tela == telaCliente ? QString() : mensagem, tela == telaOperador ? QString() : mensagem);
        return;
    }
    TFormExibeMensagem caixa(&m_tela);
    caixa.SETMENSAGEM(mensagem);
    caixa.TempoEspera = milissegundos;
    TModalRunner::ShowModal(&caixa);
}

void TPagamentoTEFAPI::QzTEFAPI1QuandoExibirQRCode(const QString &dados)
{
    // A sale already waiting for the terminal or in a TEF operation keeps its status; any other is
    // moved to waiting before the code appears.
    if (m_tela.GETSTATUSVENDA() != TStatusVenda::stsAguardandoTEF && m_tela.GETSTATUSVENDA() != TStatusVenda::stsOperacaoTEF)
        m_tela.SETSTATUSVENDA(TStatusVenda::stsAguardandoTEF);
    if (parametro("tef_qrcode") != 4) {
        // Empty data means the code is to be taken away, so the screen goes back to the operation
        // page.
        if (dados.isEmpty()) {
            OCULTATPAINELQRCODE();
        } else {
            EXIBIRPAINELQRCODE();
            imgQRCode->setPixmap(ImagemQRCode(dados));
        }
    } else if (!dados.isEmpty()) {
        // Setting 4 sends the code to the receipt printer instead of the screen. Paper cannot be
        // taken back, so empty data is ignored in this mode.
        m_tela.ADICIONARLINHAIMPRESSAO(QStringLiteral("</ce><qrcode_largura>8</qrcode_largura><qrcode>") + dados
                                       + QStringLiteral("</qrcode></lf>"));
    }
}

void TPagamentoTEFAPI::QzTEFAPI1QuandoPerguntarCampo(const TQzTEFDefinicaoCampo &def, QString &resposta, bool &validado, bool &cancelado)
{
    m_tela.ADICIONARLINHALOG(QStringLiteral("QuandoPerguntarCampo: ") + def.Titulo);
    TFormObtemCampo campo(&m_tela);
    campo.SETTITULO(def.Titulo);
    campo.TamanhoMaximo = def.TamanhoMaximo;
    campo.TamanhoMinimo = def.TamanhoMinimo;
    campo.SETOCULTAR(def.Oculto);
    campo.SETRESPOSTA(def.ValorInicial);
    campo.SETMASCARA(def.MascaraDeCaptura);
    campo.btVoltar->setVisible(false);
    const QString &m = def.MascaraDeCaptura;
    // A money mask decides the type before TipoDeEntrada is looked at, so "@.@@@,@@" gives a
    // currency field even when the component calls it numeric.
    if (m.contains(QLatin1String("R$")) || m.contains(QLatin1String("@.@@@,@@")) || m.contains(QLatin1String("@@@@@@,@@")))
        campo.TipoCampo = tcoCurrency;
    else
        switch (def.TipoDeEntrada) {
        case tedApenasLeitura:
            campo.edtResposta->setReadOnly(true);
            break;
        case tedNumerico:
            // Numeric fields are split by mask: "@@@,@@" contains "@,@@" and accepts decimals,
            // while "@@@@" accepts digits only.
            campo.TipoCampo = m.contains(QLatin1String("@,@@")) ? tcoDecimal : tcoNumeric;
            break;
        case tedAlfabetico:
            campo.TipoCampo = tcoAlfa;
            break;
        case tedAlfaNum:
            campo.TipoCampo = tcoAlfaNum;
            break;
        case tedTodos:
            campo.TipoCampo = tcoString;
            break;
        }
    // Closing the dialog in any way other than OK counts as a cancel.
    cancelado = TModalRunner::ShowModal(&campo) != mrOk;
    // The answer is not checked here, so it is reported as not validated. resposta is filled even
    // after a cancel, so cancelado has to be read first.
    validado = false;
    resposta = campo.GETRESPOSTA();
}

void TPagamentoTEFAPI::QzTEFAPI1QuandoPerguntarMenu(const QString &titulo, const QStringList &opcoes, int &selecionado)
{
    m_tela.ADICIONARLINHALOG(QStringLiteral("QuandoPerguntarMenu: ") + titulo + QLatin1Char('\n') + opcoes.join(QLatin1Char('\n')));
    // An empty menu is answered as cancelled without a dialog; this also protects opcoes.first()
    // below, which needs at least one entry.
    if (opcoes.isEmpty()) {
        selecionado = -1;
        return;
    }
    TFormMenuTEF menu(&m_tela);
    menu.SETTITULO(titulo);
    menu.SETOPCOES(opcoes);
    // Shortcut keys are used only when the options carry their own numbers, judged by the first:
    // "1 - Crédito" turns them on, "Crédito" does not.
    menu.UsaTeclasDeAtalho = opcoes.first().startsWith(QLatin1String("1 - "));
    menu.SETITEMSELECIONADO(selecionado);
    const int r = TModalRunner::ShowModal(&menu);
    // Result 4 of the menu is passed on as -2, kept apart from -1 for a cancel; with OK the chosen
    // index is returned.
    selecionado = r == mrOk ? menu.GETITEMSELECIONADO() : r == 4 ? -2 : -1;
}

void TPagamentoTEFAPI::QzTEFAPI1QuandoEsperarOperacao(TQzTEFOperacaoAPI operacao, bool &cancelar)
{
    m_tela.ADICIONARLINHALOG(QStringLiteral("QuandoOcorrerOperacao: ") + NomeOperacaoAPI(operacao));
    // The request is cleared as it is used, so one press cancels one wait and does not leak into
    // the next operation. The sale's status is left alone on this path.
    if (m_tela.FCanceladoPeloOperador) {
        m_tela.FCanceladoPeloOperador = false;
        cancelar = true;
    } else if (m_tela.GETSTATUSVENDA() != TStatusVenda::stsAguardandoTEF) {
        m_tela.SETSTATUSVENDA(TStatusVenda::stsAguardandoTEF);
    }
    // Keeps the screen alive during the wait and lets a cancel press be handled, to be picked up
    // by a following call.
    QApplication::processEvents();
}

void TPagamentoTEFAPI::QzTEFAPI1QuandoFinalizarOperacao(const TQzTEFResp &resp)
{
    auto log = [this](const QString &l) { m_tela.ADICIONARLINHALOG(l); };
    log(QString());
    log(QString());
    log(QStringLiteral("------ Fim da Operação ------"));
    log(QStringLiteral("Sucesso: ") + (resp.Sucesso ? QStringLiteral("SIM") : QStringLiteral("NÃO")));
    log(QStringLiteral("Resultado: ") + resp.TextoEspecialOperador);
    // Operations without an amount log only the outcome above.
    if (resp.ValorTotal > 0) {
        log(QString());
        log(QStringLiteral("- Rede: ") + resp.Rede);
        log(QStringLiteral("- NSU: ") + resp.NSU);
        log(QStringLiteral("- Parcelas: %1, parcelado por: %2").arg(resp.QtdParcelas).arg(NomeParcelamento(resp.ParceladoPor)));
        // Debit is tested first, so an answer with both flags is logged as debit; with neither the
        // type stays blank.
        log(QStringLiteral("- Tipo Cartão: ") + (resp.Debito ? QStringLiteral("Debito") : resp.Credito ? QStringLiteral("Crédito") : QString()));
        log(QStringLiteral(" - Valor: ") + QLocale(QLocale::Portuguese, QLocale::Brazil).toString(resp.ValorTotal, 'f', 2));
        if (QzTEFAPI1.Modelo == tefApiPayGoWeb)
            log(QStringLiteral("- PWINFO_REQNUM: ") + resp.LeInformacao(50, 0));
    }
    QString resultado = resp.TextoEspecialOperador;
    // A pending transaction is recognised by its text, in upper or lower case, and only in a
    // failed answer. The added line tells the operator what the configured treatment will do.
    if (!resp.Sucesso && resultado.toUpper().contains(QLatin1String("PENDENTE"))) {
        switch (QzTEFAPI1.TratamentoTransacaoPendente) {
        case tefpenConfirmar:
            resultado += QStringLiteral("\nTransação será CONFIRMADA");
            break;
        case tefpenEstornar:
            resultado += QStringLiteral("\nTransação será ESTORNADA");
            break;
        case tefpenPerguntar:
            // Clearing the text suppresses the error box below, because in this mode the operator
            // is asked through QzTEFAPI1QuandoDetectarTransacaoPendente.
            resultado.clear();
            break;
        }
    }
    if (!resp.Sucesso) {
        if (!resultado.isEmpty())
            MessageDlg(resultado, TMsgDlgType::mtError, mbOK, QStringLiteral("TEF"));
        return;
    }
    // Sales ("CRT") are neither confirmed nor printed here: the screen does that through
    // ConfirmarPendentes and ImprimirComprovantes. Other operations have no such later step, so
    // they are confirmed when needed and then printed at once.
    if (resp.Header != QLatin1String("CRT")) {
        if (!QzTEFAPI1.ConfirmarTransacaoAutomaticamente && resp.Confirmar)
            QzTEFAPI1.FinalizarTransacao(tefstsSucessoAutomatico);
        IMPRIMIRTODOSCOMPROVANTES();
    }
}

void TPagamentoTEFAPI::QzTEFAPI1QuandoFinalizarTransacao(const TQzTEFResp &resp, TQzTEFStatusTransacao status)
{
    // Both success statuses confirm; every other status counts as undone.
    const bool ok = status == tefstsSucessoAutomatico || status == tefstsSucessoManual;
    TListaPagamentos &linhas = m_tela.Venda().Pagamentos;
    bool mudou = false;
    if (resp.Header == QLatin1String("CRT")) {
        mudou = ok ? linhas.CONFIRMARPAGAMENTO(resp.Rede, resp.NSU, resp.ValorTotal) : linhas.CANCELARPAGAMENTO(resp.Rede, resp.NSU, resp.ValorTotal);
        // No line of the sale on screen matched, so the transaction may belong to a sale already
        // saved, and its database row is updated instead.
        if (!mudou)
            atualizarLinhaGravada(resp, ok);
    } else if (resp.Header == QLatin1String("CNC") && ok) {
        // The line to cancel carries the NSU of the original sale, not that of the cancellation,
        // hence NSUTransacaoCancelada.
        mudou = linhas.CANCELARPAGAMENTO(resp.Rede, resp.NSUTransacaoCancelada, resp.ValorTotal);
    } else if (resp.Header == QLatin1String("ADM") && ok && !resp.NSUTransacaoCancelada.isEmpty() && !resp.ImagemComprovante1aVia.isEmpty()) {
        mudou = linhas.CANCELARPAGAMENTO(resp.Rede, resp.NSU, resp.ValorTotal);
    }
    if (mudou)
        m_tela.ATUALIZARPAGAMENTOSVENDANAINTERFACE();
}

void TPagamentoTEFAPI::atualizarLinhaGravada(const TQzTEFResp &resp, bool confirmada)
{
    // A blank NSU identifies no transaction and could match unrelated rows that have none.
    if (!dm_global || resp.NSU.isEmpty())
        return;
    TQuery q;
    q.SetConnection(dm_global->ZConnection1);
    // The test on cancelada keeps a row that was already cancelled from being marked confirmed
    // later.
    q.SetSQL(confirmada ? QStringLiteral("update fin_lancvenda set confirmada = 1 where rede = :rede and nsu = :nsu and cancelada = 0")
                        : QStringLiteral("update fin_lancvenda set cancelada = 1 where rede = :rede and nsu = :nsu and cancelada = 0"));
    q.ParamByName(QStringLiteral("rede")).SetAsString(resp.Rede);
    q.ParamByName(QStringLiteral("nsu")).SetAsString(resp.NSU);
    q.ExecSQL();
    m_tela.ADICIONARLINHALOG(QStringLiteral("Lançamento da transação Rede %1, NSU %2 %3")
                                 .arg(resp.Rede, resp.NSU, confirmada ? QStringLiteral("confirmado") : QStringLiteral("cancelado")));
}

void TPagamentoTEFAPI::QzTEFAPI1QuandoDetectarTransacaoPendente(const TQzTEFResp &resp, const QString &erro)
{
    // The component's error text takes precedence; the answer's own text is used only when there
    // is none.
    const QString mensagem = erro.isEmpty() ? resp.TextoEspecialOperador : erro;
    if (MessageDlg(mensagem + QStringLiteral("\n\nConfirmar ?"), TMsgDlgType::mtConfirmation, mbYes | mbNo, QStringLiteral("Transação Pendente"))
        == mrYes) {
        QzTEFAPI1.ResolverTransacaoPendente(tefstsSucessoManual);
        // Searched after resolving, so that the receipt printed is the one now kept in the list;
        // Finalizacao narrows the match further. If the list has no such entry, the answer
        // received with the event is printed.
        const TQzTEFResp *kept = QzTEFAPI1.RespostasTEF.AcharTransacao(resp.Rede, resp.NSU, resp.Finalizacao);
        IMPRIMIRCOMPROVANTES(kept ? *kept : resp);
    } else {
        // Refusing ends the transaction with an error status, and no receipt is printed.
        QzTEFAPI1.ResolverTransacaoPendente(tefstsErroDiverso);
    }
}

void TPagamentoTEFAPI::QzTEFAPI1QuandoGravarLog(const QString &linha) { m_tela.mLog->appendPlainText(linha); }
