#pragma once
// Product search of the sale screen: free text over the sale module's product search, the
// chosen product's picture, its stock here and in the other deposits, and its observation.
// Writes nothing; on OK the caller reads the current row of dm_pdv->q_pesq_produto.
#include <QDialog>

class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class TDataSource;
class TDBGrid;
class TDBImage;
class TDBMemo;
class TDBText;
class TQuery;

class Tfrmdlgpesquisaproduto : public QDialog {
public:
    explicit Tfrmdlgpesquisaproduto(QWidget *parent = nullptr);
    ~Tfrmdlgpesquisaproduto() override;

    QLineEdit *edtpesquisa;
    QToolButton *btmesa_clientedel;
    TDBGrid *dbgrid_principal;
    TDBImage *DBImage1;
    QTabWidget *pg_detalhe;
    TDBText *lbSaldo;
    TDBText *lbLocal;
    TDBText *lbDeposito;
    TDBText *lbIdDeposito;
    TDBGrid *dbgrid_estoques;
    TDBMemo *dbmemo_observacao;
    QPushButton *btSelecionar;
    QPushButton *btFechar;

    TQuery *q_estoque;
    TQuery *q_estoque1;
    TDataSource *ds_estoque;
    TDataSource *ds_estoque1;

    // Runs the search with the typed text; with rows found and `focar`, the grid takes the focus.
    void PESQUISAR(bool focar);

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void produtoMudou();
    bool temLinhas() const;
    void escolher();
};

extern Tfrmdlgpesquisaproduto *frmdlgpesquisaproduto;
