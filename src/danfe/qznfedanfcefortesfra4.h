#pragma once
// The A4 layout of the NFC-e DANFE, filled from the component's options. Created for each print.
#include "danfe/qznfedanfcefortes.h"
#include "platform/report/reportbands.h"

#include <QImage>

class TNFe;
class TQzNFeDANFCeFortesA4;

class TfrmQzDANFCeFortesFrA4 {
public:
    explicit TfrmQzDANFCeFortesFrA4(TQzNFeDANFCeFortesA4 &AOwner);

    TPreparedReport PREPARAR(TNFe &ANFe);
    QString COMPOEMENDERECOCFE(TNFe &ANFe) const;
    // The approximate-tax line of the normal form ("Tributos aproxidamente R$: ...").
    QString MANTERVALORTRIBUTOSLINHA() const;

    TQzNFeDANFCeFortesA4 &FQzNFeDANFCeFortesA4;
    int FNumItem = 0;
    int FNumPag = 0;
    TQzNFeDANFCeFiltro FFiltro = fiNenhum;
    bool FResumido = false; // no band depends on it
    QString FRecebemoDe = QStringLiteral("RECEBEMOS DE %s OS PRODUTOS / SERVIÇOS CONSTANTES DA NOTA FISCAL INDICADO AO LADO");

private:
    TCodedBand rlbReciboHeader() const;
    TCodedBand RLBand1() const;
    TCodedBand RLBand2() const;
    TCodedBand RLBand3() const;
    TCodedBand RLBand4(int AItem);
    TCodedBand resumo();
    TCodedBand areaFiscal() const;
    TCodedBand rlbConsumidor() const;
    TCodedBand rlbRodape() const;
    QFont fonte(double px, bool negrito = false, bool italico = false) const;
    // A label at the left and its value at the right, on one line.
    TCodedBand linhaValor(const QString &ALegenda, const QString &AValor, bool ANegrito = false) const;

    TNFe *m_nfe = nullptr;
    QImage m_logo;
};
