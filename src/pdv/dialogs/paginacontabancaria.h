#pragma once
// Page 13: a bank account (bank, branch and account with their check digits).
#include "pdv/dialogs/paginapdvgeral.h"

class QLineEdit;
class QToolButton;
class TDBLookupComboBox;

class TPaginaContaBancaria : public TPaginaPdvGeral {
public:
    explicit TPaginaContaBancaria(Tfrmdlgpdv_geral *dialogo);
    TDBLookupComboBox *cmb_banco1;
    QToolButton *btBusca;
    QLineEdit *edt_agencia1;
    QLineEdit *edt_digag1;
    QLineEdit *edt_cc1;
    QLineEdit *edt_digcc1;
    void Mostrar() override;
};
