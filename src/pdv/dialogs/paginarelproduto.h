#pragma once
// Page 30: the product list report, ungrouped or by sale catalogue or stock group.
#include "pdv/dialogs/paginarelatorio.h"

class QRadioButton;

class TPaginaRelProduto : public TPaginaRelatorio {
public:
    explicit TPaginaRelProduto(Tfrmdlgpdv_geral *dialogo);
    QRadioButton *rd30_0;
    QRadioButton *rd30_1;
    QRadioButton *rd30_2;
    TDBLookupComboBox *cmbcatalogo;
    TDBLookupComboBox *cmb_grupo;
    QCheckBox *chkvendas;
    void rd30_0Click();
    void rd30_1Click();
    void rd30_2Click();
    void Imprimir() override;
};
