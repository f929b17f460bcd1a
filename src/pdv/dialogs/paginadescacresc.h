#pragma once
// Page 1: a discount (or, with PDESCACRES other than 1, a surcharge) on a base amount, typed as a
// percentage or as a value; in discount mode the percentage may not pass the given limit.
#include "pdv/dialogs/paginapdvgeral.h"

class QFrame;
class QLabel;
class QLineEdit;
class QToolButton;
class TCurrencyEdit;

class TPaginaDescAcresc : public TPaginaPdvGeral {
public:
    explicit TPaginaDescAcresc(Tfrmdlgpdv_geral *dialogo);

    QLineEdit *edtProduto;
    TCurrencyEdit *edtPrecoInicial;
    QLabel *lblMaxPercDesc;
    TCurrencyEdit *edtMaxPercDesc;
    TCurrencyEdit *edtPercDescAcresc;
    TCurrencyEdit *edtValDescontoAcresc;
    TCurrencyEdit *edtPrecoFinal;
    QToolButton *btadd4;
    QToolButton *btadd5;
    QToolButton *btadd_perc;
    QFrame *pnlperc;
    QToolButton *SpeedButton1;

    void edtPercDescAcrescExit();
    void edtValDescontoAcrescExit();
    void Mostrar() override;
    void Validar() override;
    // The caller gave a percentage (the registration windows): showing the page derives the
    // value from it instead of the other way round, so confirming unchanged keeps it exact.
    void SetPercentualDado(bool dado) { m_percentualDado = dado; }

private:
    bool m_percentualDado = false;
    bool desconto() const;
    void aplicarPercentual(double percentual);
};
