#pragma once
// Page 23: "LOCALIZE O PEDIDO APROVADO": an approved purchase order found by number, history or
// supplier, with its items. The caller reads the current row of ds_movimento_div after OK.
#include "pdv/dialogs/paginapdvgeral.h"

class QLineEdit;
class QPushButton;
class QTabWidget;
class TDataSource;
class TDBGrid;

class TPaginaSelPedido : public TPaginaPdvGeral {
public:
    explicit TPaginaSelPedido(Tfrmdlgpdv_geral *dialogo);
    QLineEdit *edtPesquisa;
    QPushButton *btPesquisar;
    QTabWidget *pg23;
    TDBGrid *grid23_pedido;
    TDBGrid *grid23_itens;
    TDataSource *ds_movimento_div;
    TDataSource *ds_movimento_div_item;
    void btPesquisarClick();
    void ds_movimento_divDataChange();
};
