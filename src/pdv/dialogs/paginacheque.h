#pragma once
// Page 4: a cheque payment line: amount, cheque number, post-dated flag, bank data, issuer and
// the client it comes from.
#include "pdv/dialogs/paginapdvgeral.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QToolButton;
class TCurrencyEdit;
class TDBLookupComboBox;

class TPaginaCheque : public TPaginaPdvGeral {
public:
    explicit TPaginaCheque(Tfrmdlgpdv_geral *dialogo);
    QLineEdit *edtFormaRec2;
    TCurrencyEdit *seValorPago2;
    QLineEdit *edt_nrocheque;
    QCheckBox *chkpre;
    QGroupBox *gbdadoscheque;
    TDBLookupComboBox *cmb_banco;
    QToolButton *btBusca1;
    QLineEdit *edt_agencia;
    QLineEdit *edt_digag;
    QLineEdit *edt_cc;
    QLineEdit *edt_digcc;
    QLineEdit *edt_emitente;
    QLineEdit *edt_telcheque;
    QLineEdit *edt4_cliente;
    QToolButton *bt4_cliente;
    QToolButton *bt4_cliente1;
    void Mostrar() override;
    void Validar() override;
};
