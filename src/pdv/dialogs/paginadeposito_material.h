#pragma once
// Page 15: the deposit of a stock count.
#include "pdv/dialogs/paginapdvgeral.h"

class TDBLookupComboBox;

class TPaginaDepositoMaterial : public TPaginaPdvGeral {
public:
    explicit TPaginaDepositoMaterial(Tfrmdlgpdv_geral *dialogo);
    TDBLookupComboBox *cmb_depositomaterial;
    void Mostrar() override;
    void Validar() override;
};
