#pragma once
// Page 29: the period, sector, sale origin and client of the sales reports (billing, best-selling
// products, client and seller rankings).
#include "pdv/dialogs/paginarelatorio.h"

class QComboBox;
class QDateEdit;
class QLineEdit;
class QToolButton;

class TPaginaRelFaturamento : public TPaginaRelatorio {
public:
    explicit TPaginaRelFaturamento(Tfrmdlgpdv_geral *dialogo);
    QDateEdit *edt29_dtinicio;
    QDateEdit *edt29_dtfim;
    TDBLookupComboBox *cmb29_setor;
    QComboBox *cmborigemvenda;
    QLineEdit *edt29_cliente;
    QToolButton *bt29_cliente;
    QToolButton *bt4_cliente2;
    void bt29_clienteClick();
    void bt4_cliente2Click();
    void Imprimir() override;
};
