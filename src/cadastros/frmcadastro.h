#pragma once
// The common base of the registration and back-office document windows: a list page (search bar,
// grid, record count), a data page for one record, the toolbar (new, edit, save, back, delete,
// export), the rights looked up by the window code in Tag, and a picker mode in which the window
// returns the chosen row (the caller reads the key of ds_principal's current row after OK).
//
// A descendant passes its main query to the constructor, sets Tag to its window code, puts its
// controls on tab0_principal (and further tabs of pg_detalhe), and overrides the handlers it
// changes, calling the base handler. Its btSalvarClick checks the required fields, calls
// TFrmCadastro::btSalvarClick and then SALVOU (reposition, continue, "Gravado com sucesso!").
#include "cadastros/dm_cadastro.h"

#include <QDialog>
#include <QVariantHash>
#include <QVector>
#include <QString>
#include <functional>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QAction;
class QPushButton;
class QStatusBar;
class QTabWidget;
class QWidget;
class TDataSet;
class TDataSource;
class TDBGrid;
class TKeyPreview;

class TFrmCadastro : public QDialog {
public:
    explicit TFrmCadastro(TDataSet *principal = nullptr, QWidget *parent = nullptr);
    ~TFrmCadastro() override;

    // ---- fields
    bool PMODOBUSCA = false;
    bool PPERMITIREXCLUSAODIRETA = false;
    bool PACESSO = true;
    bool PCADASTRAR = true;
    bool PCANCELAR = true;
    bool PEXTRA1 = true;
    bool PEXTRA2 = true;
    bool PEXTRA3 = true;
    // Window code: the rights are looked up by it.
    int Tag = 0;

    // ---- components
    QFrame *pnlprincipal_toolbutton;
    QPushButton *btNovo;
    QPushButton *btEditar;
    QPushButton *btSalvar;
    QPushButton *btCancelar;
    QPushButton *btNovoExtra;
    QPushButton *btExporta;
    QPushButton *btExcluir;
    QTabWidget *pgprincipal;
    QWidget *pg0_lista;
    QWidget *pg1_dados;
    QFrame *pnl_pesquisa;
    QLineEdit *edtPesquisa;
    QPushButton *btPesquisar;
    TDBGrid *dbgrid_principal;
    QStatusBar *sblista;
    QLabel *sblista0;
    QLabel *sblista1; // the record count
    QLabel *pnl_operacao;
    QCheckBox *chkpermanecer;
    QTabWidget *pg_detalhe;
    QWidget *tab0_principal;
    QFrame *pnlprincipal_footer;
    QPushButton *btFechar;
    QPushButton *btSelecionar;
    QPushButton *btFechar2;
    TDataSource *ds_principal;
    QMenu *pop_impressao;
    QAction *menuimp1;
    QAction *menuimp2;
    TKeyPreview *KeyPreview;

    // Index of the grid column last used for sorting, shared by every registration window.
    static int ColunaOrdenada;
    // Exports a grid ("xls" or "pdf"); plugged in by the reports module. Nothing when unset.
    static std::function<void(TDBGrid *grid, const QString &formato, int opcao)> EXPORTRXGRID;

    // ---- behaviour
    void PREPARATELA(int pModo);
    virtual void OPERACAOTELA(int pOperacao);
    // Rights, picker buttons and automatic list; runs each time the window is shown.
    virtual void FormShow();

    virtual void btNovoClick();
    virtual void btEditarClick();
    virtual void btCancelarClick();
    virtual void btSalvarClick();
    virtual void btExcluirClick();
    virtual void btPesquisarClick();
    virtual void btSelecionarClick() {}
    virtual void btNovoExtraClick() {}
    virtual void chkmodobuscaChange() {}
    virtual void btFecharClick();
    virtual void btExportaClick();
    void menuimp1Click();
    void menuimp2Click();

    // Steps 2 to 4 of a save that writes more than its own row: the base save and then the
    // detail rows (usually through Tdm_cadastro::SETID with the key in the main query's Tag),
    // in one transaction, started here only when none is active; any failure rolls it back and
    // propagates. After a rollback of its own transaction the row is back in edit as typed and
    // detail rows that took its key are new again: nothing unsaved is shown as saved.
    void SALVAREMTRANSACAO(const std::function<void()> &detalhes);
    // Steps 5 to 7 of a descendant's save, after the base save (and its detail rows) went
    // through: reposition the list on the saved row keeping the last search, continue as
    // "Cadastro contínuo" or picker mode ask, and confirm.
    void SALVOU(const QString &chave);
    // The same for a key typed by the user (a text key the Tag cannot carry).
    void SALVOU(const QString &chave, const QString &valor,
                const QString &mensagem = QStringLiteral("Gravado com sucesso!"));

    // The main query (ds_principal's dataset).
    TDataSet *Principal() const;
    bool Editando() const;
    void done(int r) override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void RestaurarNaoSalvo(bool inserindo, const QVariantHash &digitado,
                           const QVector<Tdm_cadastro::TChaveGravada> &chaves);
    void FormCreate();
    void FormDestroy();
    void AtualizarBotoesLista();
    void GradeDuploClique(int column);
    bool GradeTecla(int key, Qt::KeyboardModifiers mods);
    void GradeTituloClique(int column);
    void CelulaInativa(int row, QColor &foreground);
};
