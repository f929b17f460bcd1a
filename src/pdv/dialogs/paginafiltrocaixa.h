/*
 * Declares a dialog page made mostly of public controls, so other code can read the filter choices
 * from them directly; three public click handlers stand beside the check boxes for date, document
 * and value range.
 */
#pragma once
// Page 22: the filter of the cash-book window.
#include "pdv/dialogs/paginapdvgeral.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class TCurrencyEdit;
class TDBLookupComboBox;

class TPaginaFiltroCaixa : public TPaginaPdvGeral {
public:
    explicit TPaginaFiltroCaixa(Tfrmdlgpdv_geral *dialogo);
    QCheckBox *chk22_data;
    QComboBox *cmb22_tipodata;
    QDateEdit *edt22_dtinicio;
    QDateEdit *edt22_dtfim;
    QCheckBox *chk22_doc;
    QComboBox *cmb22_doc;
    // This field carries the prefix 21, unlike its neighbours, so a search for edt22_ does not
    // find it.
    QLineEdit *edt21_docs;
    TDBLookupComboBox *cmb22_contacaixa;
    TDBLookupComboBox *cmb22_formapagto;
    TDBLookupComboBox *cmb22_operadora;
    TDBLookupComboBox *cmb22_cartaobandeira;
    TDBLookupComboBox *cmb22_operador;
    QCheckBox *chk22_estornos;
    QButtonGroup *rg22_compensado; // 0 "Sim", 1 "Não", 2 "Ambos"
    QCheckBox *chk22_entrevalores;
    TCurrencyEdit *edt22_valorini;
    TCurrencyEdit *edt22_valorfim;

    void chk22_dataClick();
    void chk22_docClick();
    void chk22_entrevaloresClick();
};
