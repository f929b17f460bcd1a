// Device and service tests of the settings screen: receipt printer, printer ports, scale, TEF
// administration, e-mail and the tax authority's service status.
#include "config/frmconfiguracao.h"
#include "config/frmparametrosserial.h"

#include "cadastros/dm_cadastro.h"
#include "core/dm_controle.h"
#include "core/dm_fiscal.h"
#include "core/funcoes.h"
#include "dfe/webservices/dfewebservice.h"
#include "dfe/webservices/nfestatusservico.h"
#include "dfe/webservices/webservices.h"
#include "pdv/frmpagamento.h"
#include "platform/eabort.h"
#include "platform/field.h"
#include "platform/messageservice.h"
#include "platform/modalrunner.h"
#include "platform/posprinter/qzposdevice.h"
#include "platform/query.h"
#include "platform/qzbalanca.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHostAddress>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>

#include <memory>

// Activates the printer first and stops with the message if that fails. It then builds a test
// receipt that shows each font at its full width, and passes it to ADICIONARLINHAIMPRESSAO as one
// text.
void TfrmConfiguracao::btTestarPosPrinterClick()
{
    try {
        dm_fiscal->ATIVARPOSPRINTER();
    } catch (const std::exception &e) {
        ShowMessage(QString::fromUtf8(e.what()));
        return;
    }
    const TQzPosPrinter &p = dm_fiscal->QzPosPrinter1;
    // The ruler is 80 characters long, with a digit at each tenth column. It is cut to the width
    // of each font: with 48 columns it ends three characters after the "+" of column 45. If the
    // printed ruler wraps, the configured column count is too large. Widths above 80 still show
    // only 80 characters.
    const QString regua = QStringLiteral("....+....1....+....2....+....3....+....4....+....5....+....6....+....7....+....8");
    const int n = p.ColunasFonteNormal(), e = p.ColunasFonteExpandida(), c = p.ColunasFonteCondensada();
    const QStringList linhas = {
        QStringLiteral("</zera>"),
        QStringLiteral("</linha_dupla>"),
        QStringLiteral("FONTE NORMAL: %1 Colunas").arg(n),
        regua.left(n),
        QStringLiteral("<e>EXPANDIDO: %1 Colunas").arg(e),
        regua.left(e),
        QStringLiteral("</e><c>CONDENSADO: %1 Colunas").arg(c),
        regua.left(c),
        QStringLiteral("</c><n>FONTE NEGRITO</N>"),
        QStringLiteral("<in>FONTE INVERTIDA</in>"),
        QStringLiteral("<S>FONTE SUBLINHADA</s>"),
        QStringLiteral("<i>FONTE ITALICO</i>"),
        QStringLiteral("FONTE NORMAL"),
        QString(),
        QStringLiteral("TESTE DE ACENTOS. ÁÉÍÓÚáéíóú"),
        QString(),
        QStringLiteral("</corte_total>"),
    };
    cbEnviarImpressora->setChecked(true);
    ADICIONARLINHAIMPRESSAO(linhas.join(QLatin1Char('\n')));
}

// Appends to the on-screen output first, so the text is visible even when the printer is inactive
// or printing fails. An inactive printer is not an error here; the method simply returns.
void TfrmConfiguracao::ADICIONARLINHAIMPRESSAO(const QString &texto)
{
    mImpressao->appendPlainText(texto);
    TQzPosPrinter &p = dm_fiscal->QzPosPrinter1;
    if (!p.Ativo())
        return;
    try {
        p.Imprimir(texto, false, true, true, 1);
    } catch (const std::exception &e) {
        ShowMessage(QString::fromUtf8(e.what()));
    }
}

// The dialog works on a copy of the port list. The device and cbxPorta are changed through Aplicar
// only after mrOk, so cancelling skips both.
void TfrmConfiguracao::btSerialClick()
{
    TQzPosDevice &dispositivo = dm_fiscal->QzPosPrinter1.Device();
    TfrmParametrosSerial dlg(this);
    QStringList portas;
    for (int i = 0; i < cbxPorta->count(); ++i)
        portas << cbxPorta->itemText(i);
    dlg.Carregar(portas, cbxPorta->currentText(), dispositivo);
    if (TModalRunner::ShowModal(&dlg) != mrOk)
        return;
    cbxPorta->setCurrentText(dlg.Aplicar(dispositivo));
}

// Refills the port list without losing the user's entry. clear() and addItems() would otherwise
// leave the first found port in the box, so the text is saved before and put back last, even if it
// is not among the results.
void TfrmConfiguracao::btProcuraImpressorasClick()
{
    const QString digitado = cbxPorta->currentText();
    QStringList portas;
    try {
        TQzPosDevice::AcharPortasSeriais(portas, 64);
        TQzPosDevice::AcharPortasRAW(portas);
        // Reached only if both searches finish; an exception in either skips these fixed entries
        // as well.
        portas << QStringLiteral("LPT1") << QStringLiteral("\\\\localhost\\Epson") << QStringLiteral("c:\\temp\\ecf.txt")
               << QStringLiteral("TCP:192.168.0.31:9100");
    } catch (const std::exception &) {
        // The list keeps what was found before the error.
    }
    cbxPorta->clear();
    cbxPorta->addItems(portas);
    cbxPorta->setCurrentText(digitado);
}

// One button connects and disconnects, and its caption is the state: "Desconectar" means a
// connection was made. Translating or rewording it requires changing the comparison too. The scale
// is deactivated first in both cases, so new settings are never written while it is active.
void TfrmConfiguracao::btnativarbalancaClick()
{
    if (QzBAL1->Ativo())
        QzBAL1->Desativar();
    if (btnativarbalanca->text() == QLatin1String("Desconectar")) {
        btnativarbalanca->setText(QStringLiteral("Conectar"));
        btntestabalanca->setEnabled(false);
        return;
    }
    try {
        // A combo with no selection reports -1; qMax turns that into 0, the first entry.
        QzBAL1->Modelo = qMax(0, cmbBalanca->currentIndex());
        QzBAL1->HandShake = qMax(0, cmbHandShaking->currentIndex());
        QzBAL1->Parity = qMax(0, cmbParity->currentIndex());
        QzBAL1->Stop = qMax(0, cmbStopBits->currentIndex());
        bool ok1 = false, ok2 = false;
        QzBAL1->Data = cmbDataBits->currentText().trimmed().toInt(&ok1);
        QzBAL1->Baud = cmbBaudRate->currentText().trimmed().toInt(&ok2);
        // Throwing here sends bad numbers down the same path as a failed Ativar(). The caption is
        // changed only after activation, so after any failure the button still reads "Conectar"
        // and the next click tries again.
        if (!ok1 || !ok2)
            throw std::runtime_error("parâmetros seriais inválidos");
        QzBAL1->Porta = cmbPortaSerial->currentText().trimmed();
        QzBAL1->ArqLog = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("BalLog.txt"));
        QzBAL1->Ativar();
        btnativarbalanca->setText(QStringLiteral("Desconectar"));
        btntestabalanca->setEnabled(true);
    } catch (const std::exception &) {
        Memo1->setPlainText(QStringLiteral("Erro de conexão!"));
        QzBAL1->Desativar();
    }
}

void TfrmConfiguracao::btntestabalancaClick()
{
    // A short pause before asking, as the scales expect; the screen keeps painting meanwhile.
    if (EsperaBalanca > 0) {
        // The local loop ends when the timer fires. User input is held back meanwhile, so a second
        // click cannot start another request inside this one.
        QEventLoop espera;
        QTimer::singleShot(EsperaBalanca, &espera, &QEventLoop::quit);
        espera.exec(QEventLoop::ExcludeUserInputEvents);
    }
    bool ok = false;
    // An empty or non-numeric field falls back to 2000, while an explicit 0 is a valid number and
    // is passed on.
    int timeout = edtTimeOut->text().trimmed().toInt(&ok);
    if (!ok)
        timeout = 2000;
    QzBAL1->SolicitarPeso(timeout);
}

// Shows the weight with three decimals in Brazilian format, so 0.5 appears as "0,500". A positive
// value is a good reading; zero and the negative values listed below act as status codes. Other
// codes leave the previous log text in place.
void TfrmConfiguracao::QzBAL1LePeso(double peso, const QString &resposta)
{
    sttPeso->setText(QLocale(QLocale::Portuguese, QLocale::Brazil).toString(peso, 'f', 3));
    sttResposta->setText(CONVERTE(resposta));
    if (peso > 0) {
        Memo1->setPlainText(QStringLiteral("Leitura OK !"));
        return;
    }
    switch (int(peso)) {
    case 0: Memo1->setPlainText(QStringLiteral("TimeOut !\nColoque o produto sobre a Balança!")); break;
    case -1: Memo1->setPlainText(QStringLiteral("Peso Instavel ! \nTente Nova Leitura")); break;
    case -2: Memo1->setPlainText(QStringLiteral("Peso Negativo !")); break;
    case -10: Memo1->setPlainText(QStringLiteral("Sobrepeso !")); break;
    default: break;
    }
}

void TfrmConfiguracao::btTestarTEFClick()
{
    // The stored manager counts, not an unsaved choice on the page.
    TQuery *q = dm_cadastro->q_parametro;
    const TField &gp = q->FieldByName(QStringLiteral("tef_gp"));
    const QVariant guardado = q->Editing() ? gp.OldValue() : gp.Value();
    // An empty field converts to 0 and is therefore treated as no manager selected.
    if (guardado.toInt() == 0) {
        ShowMessage(QStringLiteral("O gerenciador do tef não foi selecionado!"));
        return;
    }
    try {
        // Saving comes before the payment form is created, so an exception here keeps it from
        // opening. An EAbort ends the operation without a message.
        GRAVARCONFIGURACAO();
        // The form has this screen as parent, but the unique_ptr destroys it when the block ends,
        // and a destroyed QObject removes itself from its parent. The page is switched after
        // IRPARAOPERACAOTEF so that this choice is the one shown.
        auto pagamento = std::make_unique<Tfrmpagamento>(this);
        pagamento->IRPARAOPERACAOTEF();
        pagamento->pgPrincipal->setCurrentWidget(pagamento->tsConfiguracao);
        TModalRunner::ShowModal(pagamento.get());
    } catch (const EAbort &) {
    } catch (const std::exception &e) {
        ShowMessage(QString::fromUtf8(e.what()));
    }
}

// Uses the mail object shared through dm_fiscal, hence the Clear() before the test message is
// composed. The typed recipient is passed for both arguments of AddAddress.
void TfrmConfiguracao::Button1Click()
{
    TQzMail &m = dm_fiscal->QzMail1;
    m.Clear();
    m.IsHTML = false;
    m.Subject = QStringLiteral("Sistema Corvanta - Teste de E-mail");
    m.AddAddress(edtemail_test->text(), edtemail_test->text());
    m.Body = QStringList{QStringLiteral("Teste realizado com sucesso!")};
    try {
        m.Send();
    } catch (const EQzMail &e) {
        ShowMessage(e.Message());
    } catch (const std::exception &e) {
        ShowMessage(QString::fromUtf8(e.what()));
    }
}

// Executar() must run before RetornoWS() is read, since the dialog shows the answer of this call.
// EAbort is swallowed silently; other exceptions are shown.
void TfrmConfiguracao::btnStatusServClick()
{
    try {
        TNFeStatusServico &st = dm_fiscal->QzNFe1.WebServices().StatusServico();
        st.Executar();
        dm_controle->ABRIRDLGXML(st.RetornoWS(), true, QString());
    } catch (const EAbort &) {
    } catch (const std::exception &e) {
        ShowMessage(QString::fromUtf8(e.what()));
    }
}
