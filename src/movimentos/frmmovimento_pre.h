#pragma once
// The pre-sale window: the list of orders with their order and delivery status and its filters,
// the order (client, attendant, delivery address and region fee, items, payment condition),
// "Liberar Pagto", "Cancelar", the delivery times and the prints. The sale terminal opens it as a
// picker that returns only an order released for payment.
#include "cadastros/frmcadastro.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QWidget;
class TDBCheckBox;
class TDBGrid;
class TDBLookupComboBox;
class TDataSet;
class Tdm_movimentacao_pre;

class Tfrmmovimento_pre : public TFrmCadastro {
public:
    explicit Tfrmmovimento_pre(QWidget *parent = nullptr);
    ~Tfrmmovimento_pre() override;

    Tdm_movimentacao_pre *Modulo() const { return m_dm; }

    QComboBox *cmbbuscapedido;
    QStackedWidget *pg_busca_pedido;
    QDateEdit *edt18_dtinicio;
    QDateEdit *edt18_dtfim;
    QLineEdit *edtped_busca;
    TDBLookupComboBox *cmb_transportador_pesq;
    TDBLookupComboBox *cmb_atendente_pesq;
    QComboBox *cmbped_status;
    QPushButton *btfiltro2;
    QPushButton *btaprovar;
    QPushButton *btrejeitar;
    QPushButton *btdocumento;
    QPushButton *btdocumento1;
    QPushButton *btentrega;
    QPushButton *btentrega2;
    QPushButton *btimppreparo;
    TDBLookupComboBox *cmbpessoa;
    QLabel *edtcpfcnpj;
    TDBCheckBox *chk_tranportar;
    QWidget *pnl_transporte;
    TDBLookupComboBox *cmb_entrega_regiao;
    QWidget *tab1_material;
    TDBGrid *dbg_produto;
    QPushButton *btitem_adicionar2;
    QPushButton *btitem_editar2;
    QPushButton *btremover;
    QCheckBox *chkinscontinua;
    QPushButton *btmarcartodos;
    QPushButton *btdesmarcartodos;
    QPushButton *btrecalcular;
    QLabel *lbtotais;

    void FormShow() override;
    void btNovoClick() override;
    void btEditarClick() override;
    void btSalvarClick() override;
    void btCancelarClick() override;
    void btExcluirClick() override;
    void btSelecionarClick() override;
    void btfiltro2Click();
    void cmbbuscapedidoChange();
    void btaprovarClick();
    void btrejeitarClick();
    void btentregaClick(int tag);
    void btitem_adicionar2Click();
    void btitem_editar2Click();
    void btremoverClick();
    void chk_tranportarClick();
    void cmb_entrega_regiaoChange();
    void cmbpessoaChange();
    void TOTALIZAR();
    // The sale terminal's options dialog (quantity, combo choices, discount, note) over the item
    // being added or edited; OK completes the item.
    void ABRIRJANELAPRODUTO(bool PEDITA, int PITEM, TDataSet *PDATASET);
    // "Desconto no ítem": a discount per unit within the product's maximum, with the right or a
    // supervisor's login.
    void DESCONTOITEM();

private:
    void AtualizarComandos();
    void MarcarItens(int valor);
    Tdm_movimentacao_pre *m_dm;
};

void REGISTRARJANELAPREVENDA();
