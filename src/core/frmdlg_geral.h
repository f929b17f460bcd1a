#pragma once
// The general dialog: one modal window with many small numbered pages (a password, a value, a
// client, a table, a confirmation...). The caller creates it, selects the page by its number
// (pg_principal->setCurrentIndex(n)), presets the page's controls and data sources, shows it
// through TModalRunner and, after OK, reads the controls back. "Confirmar" checks only the page
// shown. Pages 6 and 7 answer by themselves when their countdown reaches zero.
#include <QDialog>
#include <functional>

class QButtonGroup;
class QDateEdit;
class QDateTimeEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTimer;
class QToolButton;
class QWidget;
class TCurrencyEdit;
class TDataSource;
class TDBDateTimeEdit;
class TDBEdit;
class TDBImage;
class TDBLookupComboBox;
class TQuery;

class Tfrmdlg_geral : public QDialog {
public:
    explicit Tfrmdlg_geral(QWidget *parent = nullptr);
    ~Tfrmdlg_geral() override;

    QTabWidget *pg_principal;
    QFrame *pnl_acoes;
    QPushButton *btFechar;
    QPushButton *btOk;
    QTimer *tmr_impressao;
    QTimer *tmr_impressao2;
    // Countdowns of the two timers (their tags): 4 when created.
    int tmr_impressaoTag = 4;
    int tmr_impressao2Tag = 4;
    // Answer of page 7: 1 "Imprimir Pedido", 2 "Receber Pagamento".
    int Tag = 0;

    // Pointed by the callers at their datasets.
    TDataSource *ds_lista_mesa;
    TDataSource *ds_movimento;
    TDataSource *ds_venda;

    // 0 password
    QWidget *tab0_password;
    QLineEdit *edtsenha;
    // 1 database server
    QWidget *tab_configbd;
    QLineEdit *edthost;
    QLineEdit *edtport;
    QPushButton *bttestar;
    QLineEdit *edtdbname;
    QLineEdit *edtusername;
    QLineEdit *edtpassword;
    // 2 card fee
    QWidget *tab2_parcelacartao;
    QSpinBox *seDe;
    QSpinBox *seAte;
    TCurrencyEdit *seValor;
    // 3 credit
    QWidget *tab3_adicionarcredito;
    TCurrencyEdit *edt3_credito;
    QLineEdit *edt3_historico;
    // 4 supervisor login
    QWidget *tab4_permissao;
    QLineEdit *edtusuario1;
    QLineEdit *edtsenha1;
    // 5 free text
    QWidget *tab4_campolivre;
    QLabel *lblcampolivre;
    QLineEdit *edtcampolivre;
    // 6 print confirmation
    QWidget *tab6_confirmaimpressao;
    QPushButton *btimp_ok;
    QPushButton *btimp_nao;
    // 7 print or receive
    QWidget *tab7_imprimeourecebe;
    QPushButton *btimp_ok1;
    QPushButton *btimp_ok2;
    // 8 attendant
    QWidget *tab8_sel_atendente;
    TDBLookupComboBox *cmb8_atendente;
    TDBImage *dbimg_atendente;
    // 9 table
    QWidget *tab9_mesa;
    TDBLookupComboBox *cmb_mesa;
    QToolButton *SpeedButton7;
    // 10 delivery date and courier (the courier list is set by the caller: cmb_transportador's list source)
    QWidget *tab10_dataentrega;
    TDBDateTimeEdit *edtdatahora;
    QToolButton *SpeedButton1;
    TDBLookupComboBox *cmb_transportador;
    // 11 delivery status
    QWidget *tab11_statusdelivery;
    QButtonGroup *rg11_statusdelivery;
    QDateTimeEdit *edt11_dtentrega;
    // 12 client by phone
    QWidget *tab12_cadcliente;
    QLineEdit *edtcli_tel;
    QLineEdit *edtcli_nome;
    QToolButton *bt_cliente27;
    TDBEdit *DBEdit1;
    // 13 range of codes
    QWidget *tab13_varioscodigos;
    QSpinBox *edt13_zero;
    QSpinBox *edt13_de;
    QSpinBox *edt13_ate;
    // 14 tab code
    QWidget *tab14_codcomanda;
    QLineEdit *edt14_codcomanda;
    QLabel *lbl14_listar;
    // 15 percentage
    QWidget *tab15_valor;
    TCurrencyEdit *edt15_valor;
    // 16 cover charge
    QWidget *tab16_qtdcouvert;
    QSpinBox *edt16_qtde;
    TCurrencyEdit *edt16_valor;
    TCurrencyEdit *edt16_total;
    // 17 new password
    QWidget *tab17_novasenha;
    QLineEdit *edtnovasenha;
    QLineEdit *edtnovasenha2;
    // 18 product copy
    QWidget *tab18_copiaproduto;
    TCurrencyEdit *edt18_preco;
    QLineEdit *edt18_desc;
    // 19 XML export
    QWidget *tab19_exportxml;
    QDateEdit *edt19_dtini;
    QDateEdit *edt19_dtfim;
    QLineEdit *edt29_dir;
    QToolButton *bt29_dir;
    QProgressBar *pb19;
    QFrame *pnl19_acoes;
    QPushButton *btFechar1;
    QPushButton *btOk1;
    // 21 card account
    QWidget *tab21_contacartao;
    TCurrencyEdit *edt21_valor;
    QLineEdit *edt21_codigo;

    // Validates the page shown and closes with OK when it passes.
    void btOkClick();
    // Connects the program's connection with page 1's fields and tells how it went.
    void CONECTABD();
    // Fill page 12 from a phone number (the phone field) or from a person id.
    void BUSCACLIENTETEL();
    void BUSCACLIENTEID(int idpessoa);
    bool EscolherPessoaNaJanela(int &idpessoa);
    // Page 16: total = value x people.
    void edt16_qtdeChange();
    // One tick of each countdown (the timers call them every second).
    void tmr_impressaoTimer();
    void tmr_impressao2Timer();
    // Page 19: writes the authorised XMLs of the period into the folder.
    void btOk1Click();

    // What the sale terminal, which sits above this module, lends pages 9, 12 and 14: its
    // query of the open sale of a table (:codmesa), its query of a tab tag (:codcomanda), the
    // reload of its full tab list, and the person picker (true and the person's id on a choice).
    static TQuery *q_cons_mesa_aberta;
    static TQuery *q_cons_tag;
    static std::function<void()> CARREGALISTACOMANDA;
    static std::function<bool(QWidget *owner, int &idpessoa)> EscolherPessoa;
    // Folder chooser of page 19 (empty when cancelled).
    static std::function<QString(QWidget *owner)> EscolherPasta;

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    QWidget *NovaPagina(QWidget *&pagina, const char *nome, const QString &titulo);
    void ConfirmarPagina();
    int PortaInformada() const;
    QString SenhaInformada() const;
    void AtendenteEscolhido();
    void StatusEntregaEscolhido();
    int ExportarXml(bool mensagemFinal);
};
