/*
 * Exposes its widgets as public members, so code outside the class can fill and read them
 * directly; the constructor assigns every pointer, and Mostrar and Validar work on those same
 * widgets.
 */
#pragma once
// Page 5: a bank-deposit payment line: amount, date, history, document and issuer.
#include "pdv/dialogs/paginapdvgeral.h"

class QDateEdit;
class QGroupBox;
class QLineEdit;
class QToolButton;
class TCurrencyEdit;

class TPaginaDeposito : public TPaginaPdvGeral {
public:
    explicit TPaginaDeposito(Tfrmdlgpdv_geral *dialogo);
    QLineEdit *edtFormaRec3;
    TCurrencyEdit *seValorPago3;
    QDateEdit *edt_datadeposito;
    QGroupBox *gbdadosdeposito;
    QLineEdit *edt_historico;
    QLineEdit *edt_documento;
    QLineEdit *edt5_emitente;
    QToolButton *bt_cliente1;
    QToolButton *bt_cliente3;
    void Mostrar() override;
    void Validar() override;
};
