#pragma once
// Page 33: cancels a received PDV sale of the sales search (the current row of
// dm_pdv->q_pesq_vendas): justification, optional financial refund, the right
// pdv_cancelarvenda, the fiscal cancellation of an authorised NFC-e, then, in one transaction,
// the refund, the stock given back and the sale marked cancelled.
#include "pdv/dialogs/paginapdvgeral.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class TDBLookupComboBox;

class TPaginaCancelaNF : public TPaginaPdvGeral {
public:
    explicit TPaginaCancelaNF(Tfrmdlgpdv_geral *dialogo);
    QLineEdit *edt33_dtvenda;
    QLineEdit *edt33_nfgerada;
    QLineEdit *edt33_chavenf;
    QLineEdit *edt33_nrcomprovante;
    QLineEdit *edt33_nrodocumento;
    QLineEdit *edt33_justif;
    QCheckBox *chkdevfin;
    TDBLookupComboBox *cmb33_formapagto;
    TDBLookupComboBox *cmb33_cliente;
    TDBLookupComboBox *cmb33_caixaterminal;
    QPushButton *btBusca4;

    void Mostrar() override;
    void Validar() override;
    void chkdevfinClick();
    void btBusca4Click();
};
