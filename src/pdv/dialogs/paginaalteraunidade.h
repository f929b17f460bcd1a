#pragma once
// Page 17: a package unit and the quantity of the control unit it holds.
#include "pdv/dialogs/paginapdvgeral.h"

class QToolButton;
class TCurrencyEdit;
class TDBLookupComboBox;

class TPaginaAlteraUnidade : public TPaginaPdvGeral {
public:
    explicit TPaginaAlteraUnidade(Tfrmdlgpdv_geral *dialogo);
    TDBLookupComboBox *cmb17_unidade;
    QToolButton *btBusca3;
    TCurrencyEdit *edtQtde1;
    void Mostrar() override;
    void Validar() override;
};
