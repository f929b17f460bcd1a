#pragma once
// Page 12: binds this computer to a company, a sale sector and a PDV terminal. Confirming
// writes the choice into the "session" section of the settings file and restarts the program.
#include "pdv/dialogs/paginapdvgeral.h"

class QPushButton;
class TDataSource;
class TDBLookupComboBox;
class TQuery;

class TPaginaSessao : public TPaginaPdvGeral {
public:
    explicit TPaginaSessao(Tfrmdlgpdv_geral *dialogo);
    TDBLookupComboBox *cmbempresa;
    TDBLookupComboBox *cmbsetorvenda;
    TDBLookupComboBox *cmbterminal;
    QPushButton *SpeedButton6;
    TQuery *q_lista_setores;

    void Mostrar() override;
    void Validar() override;
    void cmbempresaChange();
    void cmbsetorvendaChange();
    // Trade name of the chosen company (for the login's status bar).
    QString NomeEmpresa() const;

private:
    TDataSource *m_dsEmpresas;
    TDataSource *m_dsSetores;
    TDataSource *m_dsTerminais;
};
