#pragma once
// Page 28: the open reservations of the shown sale's table, and a new one for a client found
// by phone, chosen from the persons or created on the spot. A click on "Encerrar" closes one.
#include "pdv/dialogs/paginapdvgeral.h"

class QDateTimeEdit;
class QLineEdit;
class QPushButton;
class QToolButton;
class TDBGrid;

class TPaginaReservaMesa : public TPaginaPdvGeral {
public:
    explicit TPaginaReservaMesa(Tfrmdlgpdv_geral *dialogo);
    TDBGrid *dbgmov2;
    QLineEdit *edtcli28_tel;
    QLineEdit *edtcli28_nome;          // its "Tag" property: the client's key, 0 for a new client
    QToolButton *bt_cliente28;
    QDateTimeEdit *edtdthr28_reserva;
    QLineEdit *edtobs28;
    QPushButton *btn28_incluir;
    QPushButton *btFechar1;

    void edtcli28_telExit();
    void bt_cliente28Click();
    void edtdthr28_reservaEnter();
    void btn28_incluirClick();
    void dbgmov2CellClick(int coluna);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
