#pragma once
// Pages 10 and 11: the A1 certificate the company signs with, as an imported PFX file (page 10)
// or as a URL (page 11), with its validity, serial number, holder and CNPJ. The caller copies
// the company's certificate parameters into mem_cert and, after OK, copies them back.
#include "pdv/dialogs/paginapdvgeral.h"

#include <memory>

class QLineEdit;
class QPushButton;
class TDataSource;
class TDBEdit;
class TMemTable;
class TQzNFe;

class TPaginaCertificado : public TPaginaPdvGeral {
public:
    TPaginaCertificado(Tfrmdlgpdv_geral *dialogo, bool porUrl);
    ~TPaginaCertificado() override;

    TMemTable *mem_cert;
    TDataSource *ds_mem_cert;
    TDBEdit *edtsenhacert;   // page 10: password of the imported file; page 11: of the URL's file
    TDBEdit *DBEdit1;        // page 11 only: the URL
    QLineEdit *edtdtvalidade;
    QLineEdit *edtnumeroserie;
    QLineEdit *edtrazao;
    QLineEdit *edtcnpj;
    QPushButton *SpeedButton2; // import (page 10)
    QPushButton *SpeedButton3; // refresh
    QPushButton *SpeedButton4; // remove (page 10)

    // The dialog's own fiscal component: it only reads certificates, it never sends anything.
    TQzNFe &QzNFe1() { return *m_qznfe; }

    void Mostrar() override;
    // Page 10 reads the imported file, page 11 the URL.
    void EXIBEINFORMACOESCERTIFICADO();
    void SpeedButton2Click();
    void SpeedButton4Click();

private:
    void limpar();
    bool m_porUrl;
    std::unique_ptr<TQzNFe> m_qznfe;
};
