#pragma once
// Page 0: a quantity and its unit.
#include "pdv/dialogs/paginapdvgeral.h"

class QToolButton;
class TCurrencyEdit;
class TDBLookupComboBox;

class TPaginaQuantidade : public TPaginaPdvGeral {
public:
    explicit TPaginaQuantidade(Tfrmdlgpdv_geral *dialogo);
    TCurrencyEdit *edtQtde;
    TDBLookupComboBox *cmbunidade; // the caller points its list at the product's units
    QToolButton *btmais;
    QToolButton *btmenos;
    QToolButton *btmeio;
    void Validar() override;
};
