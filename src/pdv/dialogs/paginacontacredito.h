#pragma once
// Page 6: a payment on the client's store credit: the client, the amount and the balance.
#include "pdv/dialogs/paginapdvgeral.h"

class QLineEdit;
class QToolButton;
class TCurrencyEdit;

class TPaginaContaCredito : public TPaginaPdvGeral {
public:
    explicit TPaginaContaCredito(Tfrmdlgpdv_geral *dialogo);
    TCurrencyEdit *edt6_valorpago;
    QLineEdit *edt6_cliente;
    QToolButton *bt_cliente2;
    QToolButton *bt_cliente4;
    TCurrencyEdit *edt6_saldocredito;
    void Mostrar() override;
    void Validar() override;
};
