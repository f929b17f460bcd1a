#pragma once
// One numbered page of the general PDV dialog. A page builds its own controls, prepares itself
// when the dialog is shown (Mostrar: lists to reopen, the control to focus) and checks itself
// when the user confirms (Validar: a failed check shows its message, focuses the control and
// aborts, which keeps the dialog open). Pages are created on demand by their number from the
// dialog's table of pages, so adding a page adds one class and one row of that table.
#include <QWidget>

class Tfrmdlgpdv_geral;

class TPaginaPdvGeral : public QWidget {
public:
    explicit TPaginaPdvGeral(Tfrmdlgpdv_geral *dialogo);

    virtual void Mostrar() {}
    virtual void Validar() {}
    // Enter in this control confirms the dialog (the last field of a page).
    void ConfirmaComEnter(QWidget *controle);

protected:
    Tfrmdlgpdv_geral *Dialogo() const { return m_dialogo; }
    // Shows the message, focuses the control and aborts the confirmation.
    [[noreturn]] void Recusar(const QString &mensagem, QWidget *foco);
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Tfrmdlgpdv_geral *m_dialogo;
};
