#pragma once
// Page 2: the amount of a payment line of the chosen form.
#include "pdv/dialogs/paginapdvgeral.h"

class QLineEdit;
class TCurrencyEdit;

class TPaginaPagamento : public TPaginaPdvGeral {
public:
    explicit TPaginaPagamento(Tfrmdlgpdv_geral *dialogo);
    QLineEdit *edtFormaRec;
    TCurrencyEdit *seValorPago;
    void Mostrar() override;
    void Validar() override;
};
