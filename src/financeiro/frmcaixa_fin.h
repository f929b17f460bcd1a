#pragma once
// The cash book (window 40, "Caixa Movimento"): today's rows on opening, manual entries signed by
// their operation, transfers to another account or company, compensation, reversal, print and
// filter. The data module is created by the hub's factory and owned by the window.
#include "cadastros/frmcadastro.h"

class QGroupBox;
class QTabWidget;
class TDBCheckBox;
class TDBCurrencyEdit;
class TDBDateEdit;
class TDBEdit;
class TDBLookupComboBox;
class TDBText;
class Tdm_caixa_fin;

class Tfrmcaixa_fin : public TFrmCadastro {
public:
    // `dm` becomes a child of the window.
    explicit Tfrmcaixa_fin(Tdm_caixa_fin *dm, QWidget *parent = nullptr);
    ~Tfrmcaixa_fin() override;

    static void REGISTRAR();

    Tdm_caixa_fin *DM() const { return m_dm; }

    // ---- list page
    QPushButton *btcompensar;        // "Compensar"
    QPushButton *btestornar;         // "Estornar"
    QPushButton *btimpressao;        // "Impressão"
    QPushButton *btfiltro;           // "Filtro"
    QPushButton *btdesfcompensacao;  // "Desf.Compens."
    QPushButton *btfiltrahoje;       // "Hoje"
    TDataSource *ds_total;
    TDBText *lbtot_entrada, *lbtot_saida, *lbtot_final, *lbqtd_parc;
    // ---- data page, "Principal"
    TDBLookupComboBox *cmb_operacao;
    TDBEdit *edt_usuariocad;
    TDBEdit *edt_dtcadastro;
    TDBEdit *edt_numerodoc;
    TDBDateEdit *edt_dtbaixa;
    TDBEdit *edt_historico;
    TDBCurrencyEdit *edt_valor;
    TDBLookupComboBox *cmb_contacaixa;
    TDBLookupComboBox *cmb_formapagto;
    QPushButton *bt_formapagto;
    QGroupBox *grp_destino;          // "Conta destino:"
    TDBLookupComboBox *cmb_contacaixatransf;
    TDBLookupComboBox *cmb_empresatransf;
    TDBCheckBox *chk_compensar;
    TDBEdit *edt_id;
    // ---- "Complemento"
    QWidget *tab1_complemento;
    TDBLookupComboBox *cmb_ccusto;
    QPushButton *bt_ccusto;
    TDBLookupComboBox *cmb_contagerencial;
    QPushButton *bt_contagerencial;
    // ---- "Dados do Cartão"
    QWidget *tab2_cartao;
    TDBLookupComboBox *cmb_operadora;
    TDBLookupComboBox *cmb_bandeira;
    TDBEdit *edt_nsu;
    TDBEdit *edt_autorizacao;
    TDBCurrencyEdit *edt_taxaadm;
    // ---- "Dados do Cheque"
    QWidget *tab3_cheque;
    TDBLookupComboBox *cmb_banco;
    QPushButton *bt_banco;
    TDBEdit *edt_agencia, *edt_digagencia, *edt_contacorrente, *edt_digcc, *edt_emitente, *edt_telefone, *edt_numcheque;
    TDBCheckBox *chk_predatado;

    // Mode 1: a new row; otherwise the row being edited.
    void PREPARACAMPOS(int modo);
    void btNovoClick() override;
    void btEditarClick() override;
    void btCancelarClick() override;
    void btSalvarClick() override;
    void btExcluirClick() override;
    void btPesquisarClick() override;
    void btfiltrahojeClick();
    void btfiltroClick();
    void btcompensarClick();
    void btdesfcompensacaoClick();
    void btestornarClick();
    void btimpressaoClick();

private:
    void CriarLista();
    void CriarDados();
    void CriarCartaoECheque();
    // The destination group follows the operation: only a transfer out keeps one.
    void AtualizarDestino();
    void AtualizarBotoes();
    void Picker(int codigo, TDBLookupComboBox *combo);
    void Compensar(bool compensar);
    Tdm_caixa_fin *m_dm;
};
