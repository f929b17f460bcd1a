#pragma once
// Picker of a certificate of the store: serial, holder, CNPJ, expiry and issuing authority.
#include <QDialog>

class QPushButton;
class QTableWidget;
class TListaCertificados;

class TfrmSelecionarCertificado : public QDialog {
public:
    explicit TfrmSelecionarCertificado(QWidget *parent = nullptr);

    QTableWidget *StringGrid1;
    QPushButton *BitBtn1;
    QPushButton *BitBtn2;

    // Fills the grid; certificates without a CNPJ are left out when `somenteComCNPJ`.
    void PREENCHER(const TListaCertificados &lista, bool somenteComCNPJ);
    // Serial of the selected row (empty when none).
    QString SERIESELECIONADA() const;
};

extern TfrmSelecionarCertificado *frmSelecionarCertificado;
