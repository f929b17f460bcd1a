#pragma once
// Product dialog with four pages (tabs hidden, the caller chooses): 0 active products with their
// balance in a deposit, filtered, marked and adjusted (stock position, stock adjustment, combo
// item choice); 1 a tax rule; 2 the stock history of one product in one deposit; 3 the
// packagings of one product.
#include <QDialog>

class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTabWidget;
class TDataSource;
class TDBGrid;
class TQuery;

class Tfrmdlg_produto : public QDialog {
public:
    explicit Tfrmdlg_produto(QWidget *parent = nullptr);
    ~Tfrmdlg_produto() override;

    // Registers the stock position (35) and stock adjustment (36) windows and the stock history
    // opener with the navigation hub.
    static void REGISTRAR();
    // The hub's set-up of codes 35 and 36.
    void PREPARARPOSICAO();
    void PREPARARAJUSTE();
    // Page 2 for a product in a deposit, searched at once (the hub's ABRIRHISTPRODUTO).
    void PREPARARHISTORICO(int iddeposito, int idproduto);

    QTabWidget *pg_principal;
    // page 0
    QWidget *tab0_buscaprodutos;
    QComboBox *cmbtipobusca;
    QLineEdit *edtpesquisa;
    QPushButton *btFiltrar;
    QFrame *pnlfiltro1;
    QComboBox *cmb_opcaoestoque;
    QComboBox *cmb_opcaovenda;
    QComboBox *cmb_classificacao;
    QFrame *pnlfiltro2;
    QComboBox *cmb_grupo;
    QComboBox *cmb_subgrupo;
    QComboBox *cmbcatalogo;
    QComboBox *cmbdeposito;
    TDBGrid *dbg_produto;
    QStatusBar *sbitem;
    QLabel *sbitem1;
    QFrame *pnlmarcar;
    QFrame *pnlacaoitem;
    QPushButton *btajustar;
    QPushButton *bthistorico;
    QPushButton *btexpplanilha;
    QPushButton *btimpressao;
    // page 1
    QWidget *tab1_impostos;
    TDBGrid *grid_produto_imposto;
    // page 2
    QWidget *tab2_hist_produtos;
    QDateEdit *edtdtini;
    QDateEdit *edtdtfim;
    QPushButton *btPesquisar1;
    QLabel *lbdeposito;
    TDBGrid *dbghistorico;
    // page 3
    QWidget *tab3_unidadesprod;
    TQuery *q_produto_unid_conversao;
    TDBGrid *grid_unidades;
    // footer
    QPushButton *btFechar;
    QPushButton *btSelecionar;

    void TOTITENS();
    void cmbtipobuscaChange();
    void btFiltrarClick();
    void btajustarClick();
    void bthistoricoClick();
    void btSelecionarClick();
    void btPesquisar1Click();
    void btimpressaoClick();
    void btexpplanilhaClick();
    void btAdd4Click();
    void btDel4Click();
    // The chosen deposit (null when none).
    QVariant Deposito() const;

private:
    void MontarBusca();
    void MontarPaginas();
    void AtualizarAcoes();
    TDataSource *m_ds_unidades;
};
