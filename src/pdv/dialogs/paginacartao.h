/*
 * Declares the card page with its widgets public, so code outside the class can reach the entered
 * values directly, while the key filter stays protected.
 */
#pragma once
// Page 3: a card payment line: amount, instalments, card operator, brand and NSU.
#include "pdv/dialogs/paginapdvgeral.h"

class QGroupBox;
class QLineEdit;
class QSpinBox;
class TCurrencyEdit;
class TDBLookupComboBox;

class TPaginaCartao : public TPaginaPdvGeral {
public:
    explicit TPaginaCartao(Tfrmdlgpdv_geral *dialogo);
    QLineEdit *edtFormaRec1;
    TCurrencyEdit *seValorPago1;
    QSpinBox *seParcela;
    QGroupBox *gbdadoscartao;
    TDBLookupComboBox *cmb_operadora;
    TDBLookupComboBox *cmb_cartaobandeira;
    QLineEdit *edt_nsu;
    void Mostrar() override;
    void Validar() override;

protected:
    // Sees only edt_nsu, the one widget the constructor installs it on.
    bool eventFilter(QObject *watched, QEvent *event) override;
};
