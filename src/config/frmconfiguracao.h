#pragma once
// The settings screen: the session company's parameters (one empresa_parametro row, data-aware
// controls) beside this terminal's settings file, a tree choosing the page, the certificate and
// security-library choice and the device and service tests. Save writes the terminal keys, posts
// the company row and so reconfigures the fiscal component, the receipt printer and the mail.
#include <QDialog>
#include <QHash>

#include <memory>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFileDialog;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TDataSource;
class TDBSpinEdit;
class TIniFile;
class TQzBalanca;
struct TChaveTerminal;

class TfrmConfiguracao : public QDialog {
public:
    explicit TfrmConfiguracao(QWidget *parent = nullptr);
    ~TfrmConfiguracao() override;

    static void REGISTRAR();

    QPushButton *btSelecionar;
    QPushButton *btFechar;
    QTreeWidget *TreeView1;
    QStackedWidget *pg_principal;
    TDataSource *ds_parametro;
    std::unique_ptr<TQzBalanca> QzBAL1;

    // NFC-e page
    TDBSpinEdit *spnserie1;
    TDBSpinEdit *spnseq1;
    QComboBox *cbVersaoDF;
    QComboBox *cbVersaoQRCode;
    QLineEdit *edtCSC;
    QLineEdit *edtCSCH;
    QPushButton *btnStatusServ;
    // Tef page
    QComboBox *cbxGP;
    QComboBox *cbxQRCode;
    QComboBox *cbxImpressaoViaCliente;
    QComboBox *cbxTransacaoPendente;
    QComboBox *cbxTransacaoPendenteInicializacao;
    // E-Mail page
    QLineEdit *edtEmailSenha;
    QLineEdit *edtemail_test;
    QPushButton *Button1;
    // Biblioteca/Certificado page
    QComboBox *cbSSLLib;
    QComboBox *cbCryptLib;
    QComboBox *cbHttpLib;
    QComboBox *cbXmlSignLib;
    QComboBox *cbSSLType;
    QToolButton *SpeedButton5;
    QRadioButton *opcert1;
    QRadioButton *opcert2;
    QRadioButton *opcert3;
    QToolButton *SpeedButton2;
    QToolButton *SpeedButton4;
    QLineEdit *edtURLPFX;
    QLineEdit *edtCaminho;
    QToolButton *sbtnCaminhoCert;
    QLineEdit *edtSenhaLocal;
    QLineEdit *edtNumSerie;
    QToolButton *sbtnGetCert;
    QToolButton *sbtnNumSerie;
    // Impressora page
    QComboBox *cbxModeloPosPrinter;
    QComboBox *cbxPorta;
    QComboBox *cbxPagCodigo;
    QSpinBox *seColunas;
    QSpinBox *seEspLinhas;
    QSpinBox *seLinhasPular;
    QCheckBox *cbCortarPapel;
    QPushButton *btTestarPosPrinter;
    QPushButton *btProcuraImpressoras;
    QPushButton *btSerial;
    QPlainTextEdit *mImpressao;
    QCheckBox *cbEnviarImpressora;
    // Proxy page
    QLineEdit *edtProxyHost;
    QLineEdit *edtProxyPorta;
    QLineEdit *edtProxyUser;
    QLineEdit *edtProxySenha;
    // PDV page
    QLineEdit *edtPathSchemas;
    QToolButton *spPathSchemas;
    QLineEdit *edtMotivoContig;
    QPushButton *btTestarTEF;
    // Balança page
    QComboBox *cmbBalanca;
    QComboBox *cmbPortaSerial;
    QComboBox *cmbBaudRate;
    QComboBox *cmbDataBits;
    QComboBox *cmbParity;
    QComboBox *cmbHandShaking;
    QComboBox *cmbStopBits;
    QLineEdit *edtTimeOut;
    QPushButton *btnativarbalanca;
    QPushButton *btntestabalanca;
    QLabel *sttPeso;
    QLabel *sttResposta;
    QPlainTextEdit *Memo1;

    void FormShow();
    void LERCONFIGURACAO();
    void GRAVARCONFIGURACAO();
    void btSelecionarClick();
    void TreeView1Change(QTreeWidgetItem *item);
    void SpeedButton6Click();
    void PathClick(QLineEdit *edit);
    void CARREGAITEMTEF();

    // Certificate and libraries (frmconfiguracao_certificado.cpp)
    void cbSSLLibChange();
    void cbCryptLibChange();
    void cbHttpLibChange();
    void cbXmlSignLibChange();
    void cbSSLTypeChange();
    void ATUALIZARSSLLIBSCOMBO();
    void SpeedButton5Click();
    void SpeedButton2Click();
    void SpeedButton4Click();
    void sbtnCaminhoCertClick();
    void sbtnGetCertClick();
    void sbtnNumSerieClick();

    // Device and service tests (frmconfiguracao_testes.cpp)
    void btTestarPosPrinterClick();
    void ADICIONARLINHAIMPRESSAO(const QString &texto);
    void btProcuraImpressorasClick();
    // The serial parameters of the printer's port (a dialog of their own).
    void btSerialClick();
    void btnativarbalancaClick();
    void btntestabalancaClick();
    void QzBAL1LePeso(double peso, const QString &resposta);
    void btTestarTEFClick();
    void Button1Click();
    void btnStatusServClick();
    // Open dialog of the certificate files.
    QFileDialog *OpenDialog1();
    // Wait before a weight request (milliseconds); tests shorten it.
    int EsperaBalanca = 1500;

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void done(int r) override;

private:
    void criarPaginas();
    QWidget *paginaParametroGlobal();
    QWidget *paginaNFCe();
    QWidget *paginaTef();
    QWidget *paginaEmail();
    QWidget *paginaCertificado();
    QWidget *paginaImpressora();
    QWidget *paginaProxy();
    QWidget *paginaPDV();
    QWidget *paginaBalanca();
    void preencherCombos();

    QString padraoTela(const TChaveTerminal &c) const;
    void mostrarChave(const TChaveTerminal &c, const QString &valor);
    QString valorChave(const TChaveTerminal &c) const;
    void lerSegredosEmpresa();
    void gravarSegredosEmpresa();
    void editarEmpresa();
    QString escolherPFX();
    void listarStore(bool somenteComCNPJ);

    // Values of the keys without a visible control, written back unchanged.
    QHash<QString, QString> m_guardados;
    bool m_mostrado = false;
};

extern TfrmConfiguracao *frmConfiguracao;
