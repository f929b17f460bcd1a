#pragma once
// The payment screen's card terminal: the TEF component configured from the company's and the
// terminal's settings, its events answered with the screen's message panel, QR-code page and
// the operator dialogs, its receipts printed through the screen.
#include "pdv/tef/pagamentotef.h"
#include "platform/tef/qztefapi.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QWidget;

class TPagamentoTEFAPI : public TPagamentoTEF {
public:
    explicit TPagamentoTEFAPI(Tfrmpagamento &tela);
    ~TPagamentoTEFAPI() override;

    TQzTEFAPI QzTEFAPI1;

    void Ativar() override;
    void Desativar() override;
    void LimparRespostas() override;
    void LimparMensagens() override { LIMPARMENSAGENSTEF(); }
    std::optional<TAprovacao> EfetuarPagamento(int numOperacao, const QString &codigo, Currency valor) override;
    void CancelarTransacao(const TPagamento &linha) override;
    std::optional<bool> Confirmada(const TPagamento &linha) const override;
    void ConfirmarPendentes() override;
    void CancelarOuEstornarTodas() override;
    void ImprimirComprovantes() override;
    QString ObterCPF(int milissegundos) override;
    void MensagemPinPad(const QString &texto) override;

    // ---- the screen's TEF operations
    void CONFIGURARTEF();
    TQzTEFResp *ACHARTRANSACAOTEF(const TPagamento &linha);
    void IMPRIMIRTODOSCOMPROVANTES();
    void IMPRIMIRCOMPROVANTES(const TQzTEFResp &resp);
    void IMPRIMIRRELATORIO(const QString &texto);
    bool IMPRIMIRVIACLIENTE();
    void MENSAGEMTEF(const QString &operador, const QString &cliente);
    void LIMPARMENSAGENSTEF();
    void EXIBIRPAINELQRCODE();
    void OCULTATPAINELQRCODE();

    // The message panel and the QR code the component's events fill.
    QWidget *pMensagem, *pMensagemOperador, *pMensagemCliente;
    QLabel *lMensagemOperador, *lMensagemCliente;
    QLabel *imgQRCode;

    // ---- the configuration page (terminal and printer tests, PIN-pad message, administrative menu)
    QPushButton *btTestarTEF, *btMsgPinPad, *btAdministrativo, *btTestarPosPrinter, *btMudaPagina;
    QPushButton *btImprimir, *btLimparImpressao, *btLimparLog;
    QPushButton *btIncluirPagamentos; // hidden, pressed by the screen's "Pagamentos"
    QCheckBox *cbEnviarImpressora;
    QLabel *lURLTEF;
    void IRPARACONFIGURACAO();
    void PaginaOperacao() override;
    void ATUALIZARIMPRESSORA();
    void IMPRIMIRTEXTO(const QString &texto);
    void btTestarTEFClick();
    void btMsgPinPadClick();
    void btAdministrativoClick();
    void btTestarPosPrinterClick();
    void btIncluirPagamentosClick();

    // ---- the component's events
    void QzTEFAPI1QuandoExibirMensagem(const QString &mensagem, TQzTEFTela tela, int milissegundos);
    void QzTEFAPI1QuandoExibirQRCode(const QString &dados);
    void QzTEFAPI1QuandoPerguntarCampo(const TQzTEFDefinicaoCampo &def, QString &resposta, bool &validado, bool &cancelado);
    void QzTEFAPI1QuandoPerguntarMenu(const QString &titulo, const QStringList &opcoes, int &selecionado);
    void QzTEFAPI1QuandoEsperarOperacao(TQzTEFOperacaoAPI operacao, bool &cancelar);
    void QzTEFAPI1QuandoFinalizarOperacao(const TQzTEFResp &resp);
    void QzTEFAPI1QuandoFinalizarTransacao(const TQzTEFResp &resp, TQzTEFStatusTransacao status);
    void QzTEFAPI1QuandoDetectarTransacaoPendente(const TQzTEFResp &resp, const QString &erro);
    void QzTEFAPI1QuandoGravarLog(const QString &linha);

private:
    int parametro(const char *campo) const;
    void montarPainel();
    void montarConfiguracao();
    bool ImpressoraAtiva() const;
    // A line of another sale (left by a program that died) follows its transaction's fate.
    void atualizarLinhaGravada(const TQzTEFResp &resp, bool confirmada);

    Tfrmpagamento &m_tela;
};

// Makes the payment screens use the card terminal above.
void RegistrarTEF();
