#pragma once
// Page 8: "FINALIZAR PAGAMENTO ?" with the change.
#include "pdv/dialogs/paginapdvgeral.h"

class TCurrencyEdit;

class TPaginaConfirmaPagto : public TPaginaPdvGeral {
public:
    explicit TPaginaConfirmaPagto(Tfrmdlgpdv_geral *dialogo);
    TCurrencyEdit *seTroco;
    void Mostrar() override;
};
