#pragma once
// One numbered page of the general PDV dialog. A page builds its own controls, prepares itself
// when the dialog is shown (Mostrar: lists to reopen, the control to focus) and checks itself
// when the user confirms (Validar: a failed check shows its message, focuses the control and
// aborts, which keeps the dialog open). Pages are created on demand by their number from the
// dialog's table of pages, so adding a page adds one class and one row of that table.
#include <QWidget>

class QDateEdit;
class QLineEdit;
class QToolButton;
class TCurrencyEdit;
class TDataSource;
class TDBLookupComboBox;
class TQuery;
class Tfrmdlgpdv_geral;

class TPaginaPdvGeral : public QWidget {
public:
    explicit TPaginaPdvGeral(Tfrmdlgpdv_geral *dialogo);

    virtual void Mostrar() {}
    virtual void Validar() {}
    // "Visualizar" of the report pages.
    virtual void Imprimir() {}
    // Enter in this control confirms the dialog (the last field of a page).
    void ConfirmaComEnter(QWidget *controle);
    // A client chosen through the persons window as a picker: its name in the edit, its key in
    // the edit's "Tag" property (0 when none). True when one was chosen.
    static bool EscolherCliente(QLineEdit *cliente);
    static void LimparCliente(QLineEdit *cliente);
    static int Cliente(const QLineEdit *cliente);
    // Typed letters become capitals, the cursor staying where it was.
    static void Maiusculas(QLineEdit *e);
    // A client edit that may not be typed in is greyed.
    static void Cinza(QLineEdit *e, bool somenteLeitura);

protected:
    Tfrmdlgpdv_geral *Dialogo() const { return m_dialogo; }
    // Shows the message, focuses the control and aborts the confirmation.
    [[noreturn]] void Recusar(const QString &mensagem, QWidget *foco);
    // Controls shared by the pages: an amount (up to 9 999 999 999), a text of at most `tamanho`
    // characters, a read-only text.
    TCurrencyEdit *Valor(const char *nome, int casas = 2);
    QLineEdit *Texto(const char *nome, int tamanho = 255);
    QLineEdit *SomenteLeitura(const char *nome);
    // A date on the server's today; a list of `lista` (reopened here) shown by `mostra`, through
    // `fonte` or, when null, a data source of the page's own.
    QDateEdit *DataDeHoje(const char *nome);
    // A small button of `pai` ("...", "x") beside a field.
    static QToolButton *Botao(QWidget *pai, const char *nome, const QString &texto);
    TDBLookupComboBox *ListaDe(const char *nome, TQuery *lista, TDataSource *fonte, const char *chave, const char *mostra);
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Tfrmdlgpdv_geral *m_dialogo;
};
