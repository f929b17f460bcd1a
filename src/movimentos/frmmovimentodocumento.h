#pragma once
// The window of the stock documents: a registration window over the document's data module
// with its list commands (close, cancel, print, filters), the header, the items with their
// editor, the installments (or refund lines) and the totals. One class serves the five kinds;
// what differs follows the data module's kind and document type (the named windows below).
#include "cadastros/frmcadastro.h"

#include <QDate>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QKeyEvent;
class QMenu;
class QStatusBar;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QVBoxLayout;
class TDataSource;
class TDBGrid;
class TDBLookupComboBox;
class TDmMovimentacaoBase;

class TFrmMovimentoDocumento : public TFrmCadastro {
public:
    TFrmMovimentoDocumento(TDmMovimentacaoBase *dm, int documento, QWidget *parent = nullptr);
    ~TFrmMovimentoDocumento() override;

    TDmMovimentacaoBase *Modulo() const { return m_dm; }

    QPushButton *btaprovar;
    QPushButton *btrejeitar;
    QPushButton *btdocumento;
    QPushButton *btfiltro;
    QPushButton *btfiltrohoje = nullptr;
    QWidget *tab1_material;
    QWidget *tab2_fatura = nullptr;
    QWidget *tab3_complemento = nullptr;
    TDBGrid *dbg_produto;
    QWidget *pnl_editoritem = nullptr; // the item editor of the kinds that type items outside the grid
    QPushButton *btitem_adicionar;
    QPushButton *btitem_editar = nullptr;
    QPushButton *btremover;
    QPushButton *btmarcartodos;
    QPushButton *btdesmarcartodos;
    QPushButton *btremover1 = nullptr;
    QPushButton *btItemSalvar = nullptr;
    QPushButton *btItemCancelar = nullptr;
    TDBLookupComboBox *cmb_item = nullptr;
    TDBGrid *dbg_fatura = nullptr;
    QDateEdit *edtprazo_dtinicio = nullptr;
    QSpinBox *edtprazo_parc = nullptr;
    QSpinBox *edtprazo_interv = nullptr;
    TDBLookupComboBox *cmb_formapagto2 = nullptr;
    QLineEdit *edtvalorpagto = nullptr;
    QPushButton *btgerarparc = nullptr;
    QPushButton *btlimparparc = nullptr;
    QLabel *lbtotais;
    // The item search of a count (a filter on the loaded items).
    QWidget *pnl_operacaoitens = nullptr;
    QComboBox *cmbtipobusca = nullptr;
    QLineEdit *edtpesquisa1 = nullptr;
    QPushButton *btdeldesc = nullptr;
    // A count's items: typed in the grid, location and counting unit over their cells.
    QPushButton *btexpplanilha = nullptr;
    QStatusBar *sbitem = nullptr;
    QLabel *sbitem1 = nullptr;
    QLineEdit *edtlocal_deposito = nullptr;
    QComboBox *cmb_unidade_entrada = nullptr;
    QMenu *pop_inventario = nullptr;

    void FormShow() override;
    void btNovoClick() override;
    void btEditarClick() override;
    void btSalvarClick() override;
    void btCancelarClick() override;
    void btExcluirClick() override;
    void btPesquisarClick() override;
    void btaprovarClick();
    void btrejeitarClick();
    void btdocumentoClick();
    void btfiltroClick();
    void btfiltrohojeClick();
    void btitem_adicionarClick();
    void btitem_editarClick();
    void btItemSalvarClick();
    void btItemCancelarClick();
    void btremoverClick();
    // A count's products come from the product dialog, in the count's deposit.
    void btAdicionaClick();
    void cmbtipobuscaChange();
    void FILTRARITEM();
    // A title click sorts the items by that column, a second click descending; its title bold.
    void dbg_produtoTitleClick(int coluna);
    // Whether an item passes the search option with its text (the text already trimmed).
    static bool ITEMNABUSCA(int opcao, const QString &texto, TDataSet &item);
    // "Zerar" of a count: the marked items counted as zero.
    void ZERARSELECIONADOS();
    void btgerarparcClick();
    void btlimparparcClick();
    void btexpplanilhaClick();
    void menuinventario1Click();
    void menuinventario2Click();
    // The count's grid: the location edit and unit combo follow the focused cell of their
    // columns; Tab and Enter move to the next column, Shift+Tab to the previous one.
    void dbg_produtoColEnter();
    void dbg_produtoColExit();
    bool dbg_produtoKeyDown(int key, Qt::KeyboardModifiers mods);
    void cmb_unidade_entradaEnter();
    void cmb_unidade_entradaChange(int indice);
    void edthistoricoEnter();
    // Header totals and item count.
    void TOTITENS();
    // 0 when every installment is complete; 1 paid without a form, 2 no value, 3 no due date.
    int CHECAPARCELA();
    double CALCFATURA();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void MontarPrincipalContagem(QFormLayout *principal);
    void MontarMaterialContagem(QVBoxLayout *lm);
    // One column forward (1) or back (-1), across rows at the ends.
    void MoverColuna(int passo);
    // Whether the overlay of the focused cell (when it has one) takes the keys.
    bool SobreposicaoTecla(QWidget *controle, QKeyEvent *tecla);
    void AtualizarComandos();
    // The deposit of a new count (the general dialog's deposit page); false when not chosen.
    bool EscolherDeposito();
    void ListarTudo();
    void OrdenarItens(int coluna, Qt::SortOrder ordem);
    int m_colunaOrdenada = -1;
    void EditorItens(bool visivel);
    void Abortar(const QString &mensagem, QWidget *pagina, QWidget *foco = nullptr);
    void Encerrar();
    bool Aberto() const;
    int Documento() const { return m_documento; }
    TDmMovimentacaoBase *m_dm;
    int m_documento;
    QWidget *m_itemQtde = nullptr;
    QWidget *m_itemPreco = nullptr;
};

// The windows by their names: the count (code 31), purchase invoices (32), miscellaneous
// entries, purchase orders and quotes (34, 41, 42), transfers (52) and sales returns (46).
class Tfrmmovimento : public TFrmMovimentoDocumento {
public:
    explicit Tfrmmovimento(QWidget *parent = nullptr);
};
class Tfrmmovimento_nf : public TFrmMovimentoDocumento {
public:
    explicit Tfrmmovimento_nf(QWidget *parent = nullptr);
};
class Tfrmmovimento_div : public TFrmMovimentoDocumento {
public:
    explicit Tfrmmovimento_div(int documento, QWidget *parent = nullptr);
};
class Tfrmmovimento_transf : public TFrmMovimentoDocumento {
public:
    explicit Tfrmmovimento_transf(QWidget *parent = nullptr);
};
class Tfrmmovimento_devol : public TFrmMovimentoDocumento {
public:
    explicit Tfrmmovimento_devol(QWidget *parent = nullptr);
};

// Registers the factories of the windows above with the navigation hub.
void REGISTRARJANELASMOVIMENTO();
