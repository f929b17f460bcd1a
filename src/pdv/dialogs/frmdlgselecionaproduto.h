#pragma once
// Options of one sale item before it is added or changed: quantity (typed, stepped or read from
// the scale), unit, attendant, observation and, for products sold with combinations, the chosen
// combo parts. Shows the unit price, the price with the parts, the discount that applies, the
// quantity in the control unit and the line total. Writes only the chosen parts, into the
// combo-part dataset (cached); the caller writes the item.
#include <QDialog>
#include <QList>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QTabWidget;
class QToolButton;
class TCurrencyEdit;
class TDataSet;
class TDataSource;
class TDBGrid;
class TDBImage;
class TDBLookupComboBox;
class TDBMemo;
class TQuery;
class TQzBalanca;

class TfrmdlgSelecionaProduto : public QDialog {
public:
    explicit TfrmdlgSelecionaProduto(QWidget *parent = nullptr);
    ~TfrmdlgSelecionaProduto() override;

    TDataSource *ds_principal;
    // The sale items (their tag holds the item number) and the chosen parts.
    TDataSet *ItensVenda;
    TQuery *CombosVenda;
    // The product's combo groups, their options and its units.
    TQuery *GruposCombo;
    TQuery *OpcoesCombo;
    TQuery *Unidades;

    QTabWidget *pg_principal;
    QWidget *TabSheet1;
    QWidget *TabSheet2;
    TCurrencyEdit *edtQtde;
    QToolButton *btmais;
    QToolButton *btmenos;
    TDBLookupComboBox *cmbunidade;
    TDBLookupComboBox *cmb_atendente;
    QPushButton *btbalanca;
    QLabel *lbstatusbalanca;
    TDBMemo *DBMemo1;
    TDBImage *dbi_imgproduto;
    QStackedWidget *pg_combinacao;
    QScrollArea *SBCatalogo;
    QScrollArea *SBProduto;
    QPushButton *btn_voltar;
    QLineEdit *edtpesquisaproduto;
    TDBGrid *grid_detvenda;
    QToolButton *SpeedButton1;
    QPlainTextEdit *edtobs;
    TCurrencyEdit *edtPrecoUnit;
    TCurrencyEdit *edtqtde2;
    TCurrencyEdit *edtPrecoMaisCombo;
    TCurrencyEdit *edtDesconto;
    TCurrencyEdit *edtTotFinal;
    QPushButton *btCancel;
    QPushButton *btOk;

    TQzBalanca *QzBAL1;
    bool PEDITA = false;
    // Wait between opening the scale's port and asking for the weight (ms).
    int ESPERAATIVACAO = 1500;

    void SETDATASOURCE(TDataSet *dataset);
    // Works on another owner's items, parts, groups and units (the back office's pre-sale)
    // instead of the running sale's.
    void LIGAR(TDataSet *itens, TQuery *combos, TDataSource *dsCombos, TQuery *grupos, TQuery *opcoes, TQuery *unidades,
               TDataSource *dsUnidades);
    // Loads the product's combo-group items (before the start values are set).
    void CARREGARCOMBOS();
    // Drops unsaved parts, shows only the parts of this item and, for a new item of a product
    // whose parts all come with it (opcaocombo 2), adds every part at once.
    void PREPARARCOMBOS(bool edita, int item);
    // Shows only this item's parts, keeping the parts not yet written, and adds the fixed parts of
    // a new item as PREPARARCOMBOS does.
    void MOSTRARCOMBOS(bool edita, int item);
    // Drops the parts chosen in this window that were not written.
    void DESCARTARCOMBOS();

    void CALCULATOTAIS();
    double CALCULATOTALCOMBO();
    void LISTARCATALOGOCOMBO();
    void LISTARPRODUTOCATALOGOCOMBO();
    void CLIQUEDOBOTAOCATALOGO(QWidget *Sender);
    void CLIQUEDOBOTAOPRODUTO(QWidget *Sender);
    void FILTRARPRODUTOCATALOGOCOMBO(int grupo);
    void FILTRARPRODUTOCATALOGOCOMBOLIKE(int grupo, const QString &texto);
    void REMOVEITEM();
    void btbalancaClick();
    void btOkClick();
    void btCancelClick();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TDataSet *produto() const;
    double campoProduto(const char *nome, bool *nulo = nullptr) const;
    void legendas();
    int grupoAtual() const;
    void pesoLido(double peso, int leitura);

    QList<QWidget *> m_grupos;
    QList<QWidget *> m_itens;
    bool m_mostrado = false;
};

extern TfrmdlgSelecionaProduto *frmdlgSelecionaProduto;
