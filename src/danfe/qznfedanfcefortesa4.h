#pragma once
// The NFC-e DANFE on an A4 page: receipt stub, boxed issuer, item table with columns, totals,
// payments, tax information and the fiscal area with the QR code; preview, printer or PDF.
#include "danfe/qznfedanfcefortes.h"

class QIODevice;
class TNFe;
struct TPreparedReport;

class TQzNFeDANFCeFortesA4 : public TQzNFeDANFCEClass {
public:
    void IMPRIMIRDANFE(TNFe *ANFe = nullptr) override;
    void IMPRIMIRDANFERESUMIDO(TNFe *ANFe = nullptr) override;
    void IMPRIMIRDANFEPDF(TNFe *ANFe = nullptr) override;
    void IMPRIMIRDANFEPDF(QIODevice &AStream, TNFe *ANFe = nullptr) override;
    void IMPRIMIRDANFERESUMIDOPDF(TNFe *ANFe = nullptr) override;
    void IMPRIMIRDANFERESUMIDOPDF(QIODevice &AStream, TNFe *ANFe = nullptr) override;

    QString ClassName() const override { return QStringLiteral("TQzNFeDANFCeFortesA4"); }

    // The pages of a print of the note (tests, benchmarks).
    TPreparedReport PREPARAR(TNFe *ANFe, bool AResumido);

protected:
    void ATRIBUIRNFE(TNFe *ANFe);
    void IMPRIMIR(bool AResumido, TQzNFeDANFCeFiltro AFiltro, QIODevice *AStream = nullptr);

private:
    TNFe *FpNFe = nullptr; // not owned
};
