#pragma once
// Commission settlement and the live sales overview: one maximised window with two faces whose
// tabs are hidden. The commission face lists the commissions of table and tab service, of
// couriers and of the other sales over a period, settles and undoes them, changes percentages,
// prints and exports; the management face shows the terminals with their open cash sessions,
// the sales by origin and the product ranking since a given moment. Every list belongs to the
// reports module.
#include <QDialog>

class QCheckBox;
class QDateTimeEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTabWidget;
class TDataSource;
class TDBGrid;
class TDBLookupComboBox;
class TQuery;

class Tfrmdlgpdv_geral_2 : public QDialog {
public:
    explicit Tfrmdlgpdv_geral_2(QWidget *parent = nullptr);
    ~Tfrmdlgpdv_geral_2() override;

    // What the hub does for an option (1 commissions, 2 overview): create, prepare, show
    // modally, free. Plugged into Tdm_controle::DIALOGO_2 by LIGAR.
    static void ABRIR(int opcao);
    static void LIGAR();
    // The preparation of ABRIR without showing the window.
    void PREPARAR(int opcao);

    QTabWidget *pg_principal;
    QWidget *tab_comissao;
    QWidget *tab_gerencial;

    // ---- commission face
    QDateTimeEdit *edt1_dtinicio;
    QDateTimeEdit *edt1_dtfim;
    TDBLookupComboBox *cmb1_atendente;
    TDBLookupComboBox *cmb1_setor;
    QGroupBox *grp1_exibir;              // "Exibir consulta apenas:"
    QCheckBox *chk1_taxapaga;            // "Taxa paga pelo cliente."
    QCheckBox *chk1_vendafinalizada;     // "Venda finalizada."
    QPushButton *btn1_Pesquisar;
    QLabel *img1_foto;
    QTabWidget *pg_comissao;
    QWidget *tab1_mesa, *tab1_entrega, *tab1_vendas;
    TDBGrid *dbg1_mesa, *dbg1_entrega, *dbg1_vendas;
    QCheckBox *chk1_marcartodos, *chk2_marcartodos, *chk3_marcartodos;
    QPushButton *btn1_altcom, *btn3_altcom; // "Alterar %"
    TDataSource *ds_comissao_mesa, *ds_comissao_entregador, *ds_comissao_vendas;
    QPushButton *btexportar;             // "Exportar..."
    QPushButton *btimp1;                 // "Impressão"
    QCheckBox *chkimpreduzida;           // "Impressão reduzida"
    QPushButton *btnbaixar;              // "Baixar"
    QPushButton *btndesfazerbaixar;      // "Desfazer Baixa"
    QPushButton *btfechar1;
    QStatusBar *sb_comissao;
    QLabel *sb_panels[8];

    // ---- management face
    TDBLookupComboBox *cmb2_setor;
    QPushButton *btatualizar2;           // "Atualizar"
    QGroupBox *grp2_terminais;
    TDBGrid *dbg_terminais;
    QLineEdit *edt2_saldoinicial, *edt2_suprimentos, *edt2_dinheiro, *edt2_cartoes, *edt2_pix, *edt2_outros, *edt2_saidas,
        *edt2_saldofinal;
    QPushButton *btexp_terminais;
    QDateTimeEdit *edt2_dthora;
    QPushButton *btatualizar_vendas;
    TDBGrid *dbg_vendas;
    QLineEdit *edt2_qtd, *edt2_totaberto, *edt2_totpago;
    QPushButton *btexp_vendas;
    QDateTimeEdit *edt2_dthoraranking;
    QPushButton *btatualizar_ranking;
    TDBGrid *dbg_ranking;
    QPushButton *btexp_ranking;
    QPushButton *btfechar2;
    TDataSource *ds_ger_teminal_caixa, *ds_ger_vendas, *ds_ger_vendas_prod;

    void FormCreate();
    // ---- commission face
    TQuery *ListaAtiva() const;
    TDBGrid *GradeAtiva() const;
    void btn1_PesquisarClick();
    void pg_comissaoChange();
    void CALCULARTOTAIS(TQuery *lista);
    void MARCARTODOS(TQuery *lista, int valor);
    void btnbaixarClick();
    void btndesfazerbaixarClick();
    void BAIXARCOMISSAO(TQuery *lista, int modo);
    void btn1_altcomClick();
    void ALTERARPERCENTUAL(TQuery *lista);
    void btimp1Click();
    void btexportarClick();
    // ---- management face
    void GERENCIACALCULARTOTAIS();
    void dbg_terminaisCellClick(int linha, int coluna);

private:
    void CriarComissao();
    void CriarGerencial();
    void MostrarFoto();
    QString Periodo(TQuery *lista) const;
    QString SubtituloSetor() const;
};
