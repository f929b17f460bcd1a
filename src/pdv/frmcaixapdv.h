#pragma once
// "Meu Caixa": the terminal's cash session. Opening with an amount per payment form and a
// responsible operator, supply and withdrawal entries, the substitute operator, closing with a
// counted amount per payment form beside the system total, and the session's prints and lists.
#include <QDialog>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class TCurrencyEdit;
class TDataSet;
class TDataSource;
class TDBCurrencyEdit;
class TDBGrid;
class TDBLookupComboBox;
class TDBText;
class TMemTable;

class TfrmCaixaPDV : public QDialog {
public:
    explicit TfrmCaixaPDV(QWidget *parent = nullptr);
    ~TfrmCaixaPDV() override;

    QStackedWidget *pg_caixa; // 0 Inicio, 1 Abertura, 2 Fechamento de Caixa, 3 Operaçao
    // Inicio
    TDBText *lbAbertura;
    TDBText *lbOperadorCaixa;
    TDBText *lbSubstituto;
    TDBText *lbNumero;
    TDBText *lbTerminalCaixa;
    QLabel *lbEntrada;
    QLabel *lbSaida;
    QLabel *lbSaldoFinal;
    QPushButton *btOpcaoAbreEncerra;
    QPushButton *btOperacao1;
    QPushButton *btOperacao2;
    QPushButton *btImpressaoCaixa;
    QPushButton *btImpressaoCaixa2;
    QPushButton *btnsubstituto;
    QTabWidget *pg_detalhe;
    TDBGrid *grid_resumo;
    TDBGrid *grid_movimento;
    QPushButton *btExportar;
    TDBGrid *grid_encerrados;
    QPushButton *btImprimeEncerrado;
    QPushButton *btImprimeEncerradoMov;
    // Abertura
    TMemTable *mem_abertura;
    TDataSource *ds_abertura;
    TDBGrid *grid_abertura;
    TDBCurrencyEdit *edtValorAbertura; // the amount of the current row
    QPushButton *btAdicionarMoeda;
    QPushButton *btRemoverMoeda;
    TDBLookupComboBox *cmb_operador;
    QLineEdit *edtHistoricoAbertura;
    QCheckBox *chkImprimeAbertura;
    QPushButton *btAbrirCaixa;
    // Fechamento de Caixa
    TDBGrid *grid_conferencia;
    TDBCurrencyEdit *edtValorConferido; // the counted amount of the current row
    QLabel *lbDiferenca;                // counted less system total, of the row and of the session
    QLineEdit *edtHistoricoFechamento;
    QCheckBox *chkImprimeFechamento;
    QPushButton *btFecharCaixa;
    // Operaçao
    QLabel *lbTituloOperacao;
    TDBLookupComboBox *cmb_moeda;
    TCurrencyEdit *edtValorOperacao;
    QLineEdit *edtHistoricoOperacao;
    QCheckBox *chkImprimeOperacao;
    QPushButton *btConfirmaOperacao;

    void STATUSABREENCERRA();
    void btOpcaoAbreEncerraClick();
    void btAbrirCaixaClick();
    void btFecharCaixaClick();
    void btOperacao1Click(int operacao);
    void btConfirmaOperacaoClick();
    void btnsubstitutoClick();
    void btAdicionarMoedaClick();
    void btRemoverMoedaClick();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QWidget *criarInicio();
    QWidget *criarAbertura();
    QWidget *criarFechamento();
    QWidget *criarOperacao();
    bool caixaAberto() const;
    int idCaixa() const;
    // The confirm steps: on failure, the message and a fresh start on the first page.
    void executarPasso(const std::function<void()> &passo);
    void posicionarDinheiro(TDataSource *lista, TDBLookupComboBox *combo);
    qint64 diferencaLinha(int linha) const;
    void adicionarMoeda(TDataSet &forma);
    QString diferencaConferencia() const;

    int m_autorizador = 0;
    bool m_mostrado = false;
    bool m_encerradosCarregados = false;
};
