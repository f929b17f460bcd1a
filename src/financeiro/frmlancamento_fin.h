#pragma once
// Payables (window 38, "Contas a Pagar") and receivables (window 39, "Contas a Receber"): the list
// of instalments with marks, settlement, cancellation, undo, print and filter, and the data page
// of one instalment. The data module is created by the hub's factory and owned by the window.
#include "cadastros/frmcadastro.h"

class QLabel;
class QTabWidget;
class TDBCurrencyEdit;
class TDBDateEdit;
class TDBEdit;
class TDBLookupComboBox;
class TDBMemo;
class TDBSpinEdit;
class TDBText;
class Tdm_lancamento_fin;

class Tfrmlancamento_fin : public TFrmCadastro {
public:
    // `dm` becomes a child of the window.
    explicit Tfrmlancamento_fin(Tdm_lancamento_fin *dm, QWidget *parent = nullptr);
    ~Tfrmlancamento_fin() override;

    static void REGISTRAR();

    Tdm_lancamento_fin *DM() const { return m_dm; }

    // ---- list page
    QPushButton *btaprovar;      // "Quitar"
    QPushButton *btcancelpagto;  // "Desfazer Baixa"
    QPushButton *btdocumento;    // "Impressão"
    QPushButton *btfiltro;       // "Filtro"
    QPushButton *brcancparcela;  // "Canc. Parcela"
    QPushButton *btmarcartodos;
    QPushButton *btdesmarcartodos;
    QCheckBox *chkexibecancelados;
    TDataSource *ds_total;
    TDBText *lbtot_liquido, *lbtot_pago, *lbtot_aberto, *lbqtd_parc, *lbqtd_abertos;
    // ---- data page
    TDBLookupComboBox *cmb_tipodocumento;
    QPushButton *bt_tipodocumento;
    TDBEdit *edt_usuariocad;
    TDBEdit *edt_dtcadastro;
    TDBLookupComboBox *cmb_titular;
    QPushButton *bt_titular;
    QLineEdit *edt_cpfcnpj;
    TDBEdit *edt_numerodoc;
    TDBDateEdit *edt_dtemissao;
    TDBEdit *edt_historico;
    TDBLookupComboBox *cmb_contagerencial;
    QPushButton *bt_contagerencial;
    TDBCurrencyEdit *edt_valor;
    TDBCurrencyEdit *edt_multa;
    TDBCurrencyEdit *edt_acrescimo;
    TDBCurrencyEdit *edt_desconto;
    TDBDateEdit *edt_dtvencimento;
    TDBSpinEdit *edt_numparcela;
    QLabel *lb_valorliquido;
    TDBEdit *edt_dtpagto;
    TDBCurrencyEdit *edt_juros;
    TDBEdit *edt_id;
    QWidget *tab1_complemento;
    TDBLookupComboBox *cmb_ccusto;
    QPushButton *bt_ccusto;
    TDBLookupComboBox *cmb_formapagto;
    QPushButton *bt_formapagto;
    TDBEdit *edt_nrodocorigem;
    TDBEdit *edt_mesreferencia;
    QLabel *lb_diasatraso;
    TDBEdit *edt_codbarras;
    TDBSpinEdit *edt_qtdeparcela;
    QWidget *tab2_observacao;
    TDBMemo *edt_observacao;

    void FormCreate();
    void CALCTOTAL();
    void btNovoClick() override;
    void btEditarClick() override;
    void btCancelarClick() override;
    void btSalvarClick() override;
    void btExcluirClick() override;
    void btPesquisarClick() override;
    void btNovoExtraClick() override;
    void btaprovarClick();
    void brcancparcelaClick();
    void btcancelpagtoClick();
    void btdocumentoClick();
    void btfiltroClick();
    void MARCARTODOS(int valor);

private:
    void CriarLista();
    void CriarDados();
    void Picker(int codigo, TDBLookupComboBox *combo);
    bool TemMarcados();
    // Restricts the list to the marked rows; the guard lifts it and returns to the row.
    class Restricao;
    void HabilitarAbas(bool dados);
    Tdm_lancamento_fin *m_dm;
};
