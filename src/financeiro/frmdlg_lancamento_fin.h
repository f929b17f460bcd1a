#pragma once
// The dialog of the payables and receivables window, one page per job with the tabs hidden:
// "Gerar Parcelas" enters a series of instalments, "Efetivar Baixa" collects the payment lines
// that settle the marked instalments, "Lançamentos Associado" asks before a settlement that paid
// several instalments is undone. It only collects and checks; the window writes.
#include "platform/base/currency.h"

#include <QDateTime>
#include <QDialog>
#include <QString>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class TCurrencyEdit;
class TDataSource;
class TDBGrid;
class TDBLookupComboBox;
class TMemTable;

class Tfrmdlg_lancamento_fin : public QDialog {
public:
    enum TPagina { pgGerarParcelas = 0, pgEfetivarBaixa = 1, pgAssociados = 2 };

    explicit Tfrmdlg_lancamento_fin(QWidget *parent = nullptr);
    ~Tfrmdlg_lancamento_fin() override;

    QString P_POPERACAO = QStringLiteral("CP");

    QTabWidget *pg_principal;
    // ---- "Gerar Parcelas"
    QTabWidget *pg_gerar;
    QWidget *tab_principal;
    QWidget *tab_complemento;
    TDBLookupComboBox *cmb_tipodocumento;
    QPushButton *bt_tipodocumento;
    TDBLookupComboBox *cmb_titular;
    QPushButton *bt_titular;
    QLineEdit *edt_cpfcnpj;
    QLineEdit *edt_numerodoc;
    QDateEdit *edt_dtemissao;
    QLineEdit *edt_historico;
    TDBLookupComboBox *cmb_contagerencial;
    QPushButton *bt_contagerencial;
    TCurrencyEdit *edt_valor;
    QDateEdit *edt_vencimento;
    QSpinBox *edt_intervalo;
    QSpinBox *edt_qtdeparcelas;
    TCurrencyEdit *edt_acrescimo;
    TCurrencyEdit *edt_desconto;
    TCurrencyEdit *edt_juros;
    TCurrencyEdit *edt_multa;
    TDBLookupComboBox *cmb_ccusto;
    QPushButton *bt_ccusto;
    TDBLookupComboBox *cmb_formapagto;
    QPushButton *bt_formapagto;
    // ---- "Efetivar Baixa"
    TDBLookupComboBox *cmb_formapagtobaixa;
    QPushButton *bt_formapagtobaixa;
    TDBLookupComboBox *cmb_contacaixa;
    QDateEdit *edtpagto;
    TCurrencyEdit *edtValorAdicionar;
    QPushButton *btadicionar;
    TDBGrid *dbg_linhas;
    QPushButton *btremover;
    TCurrencyEdit *edt21_totalpagar;
    TCurrencyEdit *edt21_totaladicionado;
    TCurrencyEdit *edt21_diferenca;
    QLineEdit *edthistpricopagto;
    TMemTable *q_fin_lancamento_tmp;
    TDataSource *ds_fin_lancamento_tmp;
    TMemTable *q_fin_caixa_tmp;
    TDataSource *ds_fin_caixa_tmp;
    // ---- "Lançamentos Associado"
    QLabel *lb_nrodoc;
    QLabel *lb_titular;
    QLabel *lb_vencimento;
    QLabel *lb_valor;
    TDBGrid *dbg_associados;
    // ---- footer
    QPushButton *btConfirmar;
    QPushButton *btFechar;

    void SELECIONARPAGINA(TPagina pagina);
    void CALCTOTALLANC();
    void CALCTOTALADICIONADO();
    void btadicionarClick();
    void btremoverClick();
    void btConfirmarClick();
    // The remaining amount of a one-instalment settlement the user accepted as partial (0 else).
    Currency DIFERENCA() const;
    QDateTime DATAPAGTO() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void CriarGerar();
    void CriarBaixa();
    void CriarAssociados();
    void ValidarGerar();
    void ValidarBaixa();
    void FormaEscolhida();
    void QtdeAlterada();
    void Picker(int codigo, TDBLookupComboBox *combo, const QString &tipo = {});
    [[noreturn]] void Recusar(const QString &mensagem, QWidget *foco, QWidget *aba = nullptr);
    QDateTime m_agora;
};
