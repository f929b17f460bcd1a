#pragma once
// Page 31: the product labels of a sale catalogue or of one product, with or without the price.
#include "pdv/dialogs/paginarelatorio.h"

class TPaginaEtiquetas : public TPaginaRelatorio {
public:
    explicit TPaginaEtiquetas(Tfrmdlgpdv_geral *dialogo);
    TDBLookupComboBox *cmb31_catalogo;
    TDBLookupComboBox *cmb31_produto;
    QCheckBox *chk31_vendas;
    QCheckBox *chk31_exibepreco;
    // Also run by chk31_vendasClick: the products of the chosen catalogue.
    void cmb31_catalogoChange();
    void Imprimir() override;
};
