#pragma once
// Page 9: the customer's CPF or CNPJ for the NFC-e.
#include "pdv/dialogs/paginapdvgeral.h"

class QLineEdit;

class TPaginaCpf : public TPaginaPdvGeral {
public:
    explicit TPaginaCpf(Tfrmdlgpdv_geral *dialogo);
    QLineEdit *edtCPF;
    void Mostrar() override;
    void Validar() override;
};
