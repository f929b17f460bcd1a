#pragma once
// Page 25: the payment form of a cash-session movement.
#include "pdv/dialogs/paginapdvgeral.h"

class TDBLookupComboBox;

class TPaginaMoeda : public TPaginaPdvGeral {
public:
    explicit TPaginaMoeda(Tfrmdlgpdv_geral *dialogo);
    TDBLookupComboBox *cmb25_formapagto;
    void Mostrar() override;
    void Validar() override;
};
