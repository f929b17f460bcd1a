#pragma once
// Page 26: the substitute operator of the cash session.
#include "pdv/dialogs/paginapdvgeral.h"

class TDBLookupComboBox;

class TPaginaOperador : public TPaginaPdvGeral {
public:
    explicit TPaginaOperador(Tfrmdlgpdv_geral *dialogo);
    TDBLookupComboBox *cmb26_usuariooperador;
    void Mostrar() override;
};
