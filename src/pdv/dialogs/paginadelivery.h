#pragma once
// Page 27: the delivery data of the running sale. The client is found by phone or chosen from
// the persons, and brings its main address and region; the region brings its fee; then the
// forecasts, the courier and a note. The edits write the sale row; the caller reads the phone,
// the name and "Valor Frete:" and stores the sale.
#include "pdv/dialogs/paginapdvgeral.h"

#include <QString>

class QLabel;
class QToolButton;
class TDBDateTimeEdit;
class TDBEdit;
class TDataSet;

class TPaginaDelivery : public TPaginaPdvGeral {
public:
    explicit TPaginaDelivery(Tfrmdlgpdv_geral *dialogo);
    TDBDateTimeEdit *edtdatahora;
    QLineEdit *edtcli_tel;
    QLineEdit *edtcli_nome;
    QToolButton *bt_cliente27;
    TDBEdit *edtdb_entrega_ende;
    TDBEdit *DBEdit28;
    TDBEdit *DBEdit29;
    TDBEdit *DBEdit30;
    TDBEdit *DBEdit31;
    TDBLookupComboBox *cmb_entrega_regiao;
    TCurrencyEdit *edttaxa;
    QLabel *lbtaxa;
    TDBDateTimeEdit *edtdatahora1;
    TDBDateTimeEdit *edtdatahora2;
    TDBLookupComboBox *cmb_transportador;
    TDBEdit *DBEdit33;
    TCurrencyEdit *edtvalfrete;

    void Mostrar() override;
    void Validar() override;
    void cmb_entrega_regiaoChange();
    void edtcli_telExit();
    void BUSCACLIENTETEL();
    void BUSCACLIENTEID(int pID);
    void bt_cliente27Click();

private:
    // The client's key and main address into the sale (null values clear them).
    void copiarCliente(TDataSet *pessoa);
    // Shows "Taxa:" only while a region is chosen.
    void mostrarTaxa();
    // The phone last looked up: leaving the field unchanged keeps what was typed since.
    QString m_telefoneBuscado;
};
