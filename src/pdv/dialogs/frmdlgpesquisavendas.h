#pragma once
// "Vendas": the company's PDV sales with their NFC-e state, filtered by terminal, attendant, a
// search mode and the pending-authorisation flag, with the totals in the status bar, and the
// fiscal actions on the chosen sale (consult, authorise, issue, print, XML, void and drop the
// XML, cancel). Callers preset the controls, run PESQUISAR and show it modally; on OK they read
// the current row of dm_pdv->ds_pesq_vendas.
#include <QDialog>

class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class TDBGrid;
class TDBLookupComboBox;

class Tfrmdlgpesquisavendas : public QDialog {
public:
    explicit Tfrmdlgpesquisavendas(QWidget *parent = nullptr);
    ~Tfrmdlgpesquisavendas() override;

    QComboBox *cmbpesquisa;
    QStackedWidget *pgpesquisa;
    QLineEdit *edtpesquisa;
    QDateEdit *edt_inicio;
    QDateEdit *edt_fim;
    TDBLookupComboBox *cmbterminal;
    TDBLookupComboBox *cmbvendedor;
    QCheckBox *chkexibecancel;
    QCheckBox *chkpendentes;
    QPushButton *btPesquisar;
    QPushButton *btExporta;
    QPushButton *btAcoes;
    QPushButton *btSelecionar;
    QPushButton *btFechar;
    QLabel *lbinfodevol;
    TDBGrid *dbgrid_principal;
    QLabel *StatusBar1[8];
    QProgressBar *ProgressBar1;

    QMenu *PopupMenu1;
    QAction *MenuConsNFCE;
    QAction *MenuAutorizarNFCE;
    QAction *MenuIEmitirNFCENormal;
    QAction *MenuIEmitirNFCECont;
    QAction *MenuAutoPendentes;
    QAction *MenuMsgStatus;
    QAction *MenuImpDANFCE;
    QAction *MenuAbrirXML;
    QAction *MenuExcluirXML;
    QAction *MenuCancel;
    QAction *MenuEnviarEmail;

    void FormCreate();
    void PESQUISAR();
    void cmbpesquisaChange();
    void ds_pesq_vendasDataChange();
    void btSelecionarClick();
    void btExportaClick();
    void btAcoesClick();
    void dbgrid_principalCellClick(int coluna);
    void dbgrid_principalDblClick(int coluna);
    void dbgrid_principalTitleClick(int coluna);

    // ---- actions (frmdlgpesquisavendas_acoes.cpp)
    void MenuConsNFCEClick();
    void MenuAutorizarNFCEClick();
    void MenuIEmitirNFCENormalClick();
    void MenuIEmitirNFCEContClick();
    void MenuAutoPendentesClick();
    void AUTORIZARTODOSPENDENTES();
    void MenuMsgStatusClick();
    void MenuImpDANFCEClick();
    void MenuAbrirXMLClick();
    void MenuExcluirXMLClick();
    void MenuCancelClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    // Re-reads the list and returns to the same sale.
    void atualizar();
    bool temLinha() const;
    bool autorizavel() const;
    // Writes the consulted authorisation into the sale when its number exists and the status changed.
    void gravarConsulta(int cStat, const QString &motivo, const QString &protocolo, const QDateTime &recebimento);
    void mostrarTexto(const QString &texto, const QString &arquivo = {});
    void totalizar();
    int m_colunaOrdenada = -1;
};
