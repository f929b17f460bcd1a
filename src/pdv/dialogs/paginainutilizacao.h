#pragma once
// Page 32: voids a range of NFC-e numbers of one series at the authority and records each
// accepted range; lists the company's voided ranges, newest first.
#include "pdv/dialogs/paginapdvgeral.h"

class QLineEdit;
class QPushButton;
class QSpinBox;
class TDataSource;
class TDBGrid;

class TPaginaInutilizacao : public TPaginaPdvGeral {
public:
    explicit TPaginaInutilizacao(Tfrmdlgpdv_geral *dialogo);
    QSpinBox *eAno;
    QSpinBox *eSerie;
    QSpinBox *eNumeroInicial;
    QSpinBox *eNumeroFinal;
    QLineEdit *ejustificativa;
    QPushButton *SpeedButton7;
    QPushButton *btFechar2;
    TDataSource *ds_nf_evento;
    TDBGrid *dbgevento_inut;

    void Mostrar() override;
    void SpeedButton7Click();
};
