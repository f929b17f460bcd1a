#pragma once
// Page 37: a store-card payment: the card's code and the amount.
#include "pdv/dialogs/paginapdvgeral.h"

class QLineEdit;
class TCurrencyEdit;

class TPaginaCartaoLoja : public TPaginaPdvGeral {
public:
    explicit TPaginaCartaoLoja(Tfrmdlgpdv_geral *dialogo);
    QLineEdit *edt37_codigo;
    TCurrencyEdit *seValorPago37;
    void Mostrar() override;
};
