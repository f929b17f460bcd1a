#pragma once
// Page 18: the filter of the stock-document windows: issue dates, operator, status, supplier or
// client.
#include "pdv/dialogs/paginapdvgeral.h"

class QDateEdit;
class TDBLookupComboBox;

class TPaginaFiltroDiversos : public TPaginaPdvGeral {
public:
    explicit TPaginaFiltroDiversos(Tfrmdlgpdv_geral *dialogo);
    QDateEdit *edt18_dtinicio;
    QDateEdit *edt18_dtfim;
    TDBLookupComboBox *cmb18_operador;
    TDBLookupComboBox *cmb18_status;
    TDBLookupComboBox *cmb18_fornecedor;
};
