#pragma once
// Page 19: the approval flags of a stock document, bound to the caller's document through
// ds_movimento_nf: close it, generate the payables, update the stock (each 1 or 0).
#include "pdv/dialogs/paginapdvgeral.h"

class TDataSource;
class TDBCheckBox;

class TPaginaEntradaNf : public TPaginaPdvGeral {
public:
    explicit TPaginaEntradaNf(Tfrmdlgpdv_geral *dialogo);
    TDataSource *ds_movimento_nf;
    TDBCheckBox *chk19_encerrar;
    TDBCheckBox *chk19_financeiro;
    TDBCheckBox *chk19_estoque;
};
