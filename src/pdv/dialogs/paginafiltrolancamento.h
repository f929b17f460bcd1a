/*
 * Declares a filter page whose public controls hold the choices.
 */
#pragma once
// Page 21: the filter of the payables and receivables window.
#include "pdv/dialogs/paginapdvgeral.h"

class QComboBox;
class QDateEdit;
class TDBLookupComboBox;

class TPaginaFiltroLancamento : public TPaginaPdvGeral {
public:
    explicit TPaginaFiltroLancamento(Tfrmdlgpdv_geral *dialogo);
    QComboBox *cmb21_tipodata;
    QDateEdit *edt21_dtinicio;
    QDateEdit *edt21_dtfim;
    TDBLookupComboBox *cmb21_operador;
    // A fixed list read by position, where the TDBLookupComboBox fields yield a key from the
    // database.
    QComboBox *cmb21_status;
    TDBLookupComboBox *cmb21_titular;
    TDBLookupComboBox *cmb21_contagerencial;
    TDBLookupComboBox *cmb21_formapagto;
};
