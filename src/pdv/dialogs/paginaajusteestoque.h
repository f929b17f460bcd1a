#pragma once
// Page 16: a stock adjustment of one product (history, quantity, place, unit, add or take).
#include "pdv/dialogs/paginapdvgeral.h"

class QComboBox;
class QLineEdit;
class TCurrencyEdit;
class TDBLookupComboBox;

class TPaginaAjusteEstoque : public TPaginaPdvGeral {
public:
    explicit TPaginaAjusteEstoque(Tfrmdlgpdv_geral *dialogo);
    QLineEdit *edt16_historico;
    TCurrencyEdit *edt16_qtde;
    QLineEdit *edt16_localizacao;
    TDBLookupComboBox *cmb16_estunidade_conv; // the caller points it at the product's units
    QComboBox *cmb16_operacao;
    void Mostrar() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
