#pragma once
// Product registration: the product with prices, wholesale and manual discounts, units and
// packagings, tax rules, combo groups and items, suppliers, the stock balance per deposit with
// its adjustment and history, and the copy of a product. The product and its five lists are
// written in one transaction.
#include "cadastros/frmcadastro.h"

class QGroupBox;
class QLabel;
class QAction;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class TCurrencyEdit;
class TDBCheckBox;
class TDBCurrencyEdit;
class TDBEdit;
class TDBGrid;
class TDBImage;
class TDBLookupComboBox;
class TDBMemo;
class TDBRadioGroup;
class Tdm_produto;

class Tfrmproduto : public TFrmCadastro {
public:
    // The window owns its data module (the hub creates both and releases them together).
    explicit Tfrmproduto(Tdm_produto *dm, QWidget *parent = nullptr);
    ~Tfrmproduto() override;

    static void REGISTRAR();

    Tdm_produto *dm;

    // tab Principal
    TDBCheckBox *chkAtivo;
    TDBEdit *edtIdproduto;
    TDBEdit *edtNome;
    TDBEdit *edtNomeCurto;
    TDBLookupComboBox *cmbunidade;
    TDBImage *dbi_imagem;
    TDBCheckBox *chkvenda;
    TDBLookupComboBox *cmbcatalogo;
    TDBLookupComboBox *cmbclassificacao;
    TDBEdit *edtCodBalanca;
    TDBCheckBox *chkimppreparo;
    TDBEdit *edtCodBarras;
    QLabel *lblinfocodbarras;
    // tab Dados adicionais
    QWidget *tab1_complemento;
    TDBLookupComboBox *cmbGrupo;
    TDBLookupComboBox *cmbSubgrupo;
    TDBLookupComboBox *cmbfabricante;
    TDBLookupComboBox *cmbmarca;
    TDBLookupComboBox *cmbempresa;
    TDBRadioGroup *rgtipoproduto;
    // tab Combinações
    QWidget *tab2_combinacao;
    TDBGrid *grid_combo_grupo;
    TDBGrid *grid_combo_item;
    QLabel *lbqtdcombo;
    QMenu *pop_combo_item;
    QAction *MenuItem1; // "Editar"
    // tab Preços e Descontos
    QWidget *tab3_precos;
    QTabWidget *pg_preco;
    QGroupBox *gb1_preco;
    QGroupBox *gb2_preco;
    QGroupBox *gb3_preco;
    TDBCurrencyEdit *edtCustoUnit;
    TCurrencyEdit *edtPercLucroVenda;
    TDBCurrencyEdit *edtPrecoVenda;
    TDBGrid *grid_embalagem;
    QLabel *lbl_permissaopreco;
    // tab Tributações
    QWidget *tab4_impostos;
    TDBEdit *edtNcm;
    TDBEdit *edtCest;
    TDBEdit *edtEAN;
    TDBGrid *grid_imposto;
    // tab Estoque
    QWidget *tab6_embalagem;
    QGroupBox *gb1_estoque;
    QGroupBox *gb2_estoque;
    TDBGrid *grid_deposito;
    QPushButton *btajusteestoque;
    QPushButton *bthistestoque;
    QLabel *lbl_permissaoestoque;
    // tab Fornecedor
    QWidget *tab7_fornecedor;
    TDBGrid *grid_fornecedor;
    QWidget *tab8_observacao;

    // the lists' buttons
    QPushButton *btAdd1, *btDel1;         // combo groups
    QPushButton *btAdd5, *btDel5, *btDel6; // combo items
    QPushButton *btAdd3, *btDel3;         // tax rules
    QPushButton *btAdd4, *btDel4;         // packagings
    QPushButton *btAdd6, *btDel7;         // suppliers

    void CALCULARLUCROS();
    void CHECAEXISTECAD(const QString &campo, int tipo);

    void FormShow() override;
    void btNovoClick() override;
    void btEditarClick() override;
    void btSalvarClick() override;
    void btExcluirClick() override;
    void btNovoExtraClick() override;
    void edtNomeExit();
    void btAdd1Click();
    void btDel1Click();
    void btAdd5Click();
    void btDel5Click();
    void btDel6Click();
    void btAdd3Click();
    void btDel3Click();
    void btAdd4Click();
    void btDel4Click();
    void btAdd6Click();
    void btDel7Click();
    void btajusteestoqueClick();
    void bthistestoqueClick();
    void btpercvalorClick(int tag);
    void ds_produto_combo_grupoDataChange();
    void MenuItem1Click();
    void grid_combo_itemExit();
    void ds_produto_depositoDataChange();

private:
    void FormCreate();
    void MontarPrincipal();
    void MontarComplemento();
    void MontarCombinacoes();
    void MontarPrecos();
    void MontarImpostos();
    void MontarEstoque();
    void MontarFornecedor();
    void Ligar();
    void Verificar();
    QVariant ProdutoAtual() const;
};
