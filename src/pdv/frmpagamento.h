#pragma once
// The payment screen: takes the payment lines of the running sale (in memory in the payment state
// and at once as rows of fin_lancvenda), shows total, paid, remaining and change, attaches a
// customer or a CPF/CNPJ, and closes with OK once the operator confirms the payment. The sale
// receipt then reads the amounts it shows. Card payments go through the card terminal when the
// TEF setting is on and a terminal module is present; otherwise every line is taken by hand.
#include "pdv/perguntapagamento.h"
#include "pdv/tef/pagamentotef.h"
#include "pdv/tef/venda.h"

#include <QDialog>
#include <functional>
#include <memory>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QSplitter;
class QStackedWidget;
class QTableWidget;
class QWidget;
class TCurrencyEdit;
class TDBText;
class TKeyPreview;

class Tfrmpagamento : public QDialog {
public:
    explicit Tfrmpagamento(QWidget *parent = nullptr);
    ~Tfrmpagamento() override;

    // ---- pages
    QStackedWidget *pgPrincipal;
    QWidget *tsConfiguracao;
    QWidget *tsOperacao;
    QWidget *tSqrcode;

    // ---- operation page
    QGroupBox *gpopcoespagamento;
    QScrollArea *SBformapagto;
    QTableWidget *sgPagamentos;
    QPushButton *btExcluirPagamento;
    QLabel *lbCPF;
    QPushButton *btObterCPF;
    QSplitter *Splitter1;
    QGroupBox *gbTotaisVenda;
    QLineEdit *edTotalPago;
    QLineEdit *edTotalVenda;
    QLineEdit *edTotalRestante;
    QLineEdit *edTroco;
    TDBText *tnmcliente;
    TDBText *subtotal;
    TDBText *desconto;
    QPushButton *bt_cliente2;
    QPushButton *bt_cliente4;
    QPushButton *btFinalizar;
    QPushButton *btCancelar;
    QPushButton *btOperacao;
    QPushButton *btEfetuarPagamentos;

    // ---- hidden state
    TCurrencyEdit *seValorInicialVenda;
    TCurrencyEdit *seTotalDesconto;
    TCurrencyEdit *seTotalAcrescimo;
    QPlainTextEdit *mImpressao;
    QPlainTextEdit *mLog;
    QLabel *lNumOperacao;
    QLabel *pStatus;
    int btObterCPFTag = 0;

    // ---- the card terminal
    bool HABTEF = false;
    bool FCanceladoPeloOperador = false;
    int FTipoBotaoOperacao = 0; // 0 none, 1 cancel the sale, 2 release, 3 cancel the TEF operation

    TVenda &Venda() { return *m_venda; }
    TPagamentoTEF *TEF() const { return m_tef.get(); }

    // ---- operations
    void IRPARAOPERACAOTEF();
    void ATIVAR();
    void ATIVARPOSPRINTER();
    void ATIVARTEF();
    void DESATIVAR();
    void LISTARFORMAPAGTO();
    void CARREGALANCAMENTOS();
    void CLIQUEDOBOTAOFORMAPAGTO(QObject *Sender);
    void ADICIONARPAGAMENTOSEMTEF(const TPagamento &dados);
    void ADICIONARPAGAMENTO(const QString &Indice, int pIdPagtoInterno, int pIdClienteInterno, Currency AValor);
    void INSERETABELABD(int Item, const TPagamento &linha, Currency ValorPago);
    void EXCLUIRPAGAMENTOSEMTEF(int linha);
    void EXCLUIRPAGAMENTO(int indice);
    void EXCLUIRPAGAMENTODB(int item);
    void ATUALIZARTOTAISVENDANAINTERFACE();
    void ATUALIZARPAGAMENTOSVENDANAINTERFACE();
    void ATUALIZARVENDANAINTERFACE();
    void ATUALIZARCAIXALIVRENAINTERFACE();
    void FINALIZARVENDA();
    void CANCELARVENDA();
    void SETSTATUSVENDA(TStatusVenda status);
    TStatusVenda GETSTATUSVENDA() const;
    void INICIAROPERACAO();
    void ADICIONARLINHALOG(const QString &texto);
    void ADICIONARLINHAIMPRESSAO(const QString &texto);

    // ---- events
    void seValorInicialVendaChange();
    void btFinalizarClick();
    void btExcluirPagamentoClick();
    void btObterCPFClick();
    void bt_cliente2Click();
    void bt_cliente4Click();
    void btOperacaoClick();
    void FormShow();
    void FormClose();

    // Amount of a displayed text: its digits as cents ("1.234,56" is 1234.56).
    static Currency ValorDoTexto(const QString &texto);
    // Brazilian format with two decimals ("1.234,56").
    static QString TextoDoValor(Currency valor);

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    void montarTela();
    void conectar();
    // Runs an event handler: an unexpected error goes to the log and is then shown.
    void guardar(const std::function<void()> &handler);
    void gravarEstado();
    QString codigoDaForma(int tipoPrimitivo) const;
    int vendaAtual() const;
    bool temTransacaoTEF() const;
    void recusarTrocoDeCartao(const QString &codigo, Currency valor) const;
    void desligarImpressora();
    Currency restante() const;
    void mostrarDocumento(const QString &documento);

    std::unique_ptr<TVenda> m_venda;
    std::unique_ptr<TPagamentoTEF> m_tef;
    TKeyPreview *m_teclas = nullptr;
    bool m_carregando = false;
    bool m_fechando = false;
};

extern Tfrmpagamento *frmpagamento;
