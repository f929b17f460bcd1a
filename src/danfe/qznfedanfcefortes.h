#pragma once
// The NFC-e DANFE as a banded report on roll paper (80 mm by default): the sale receipt, its
// summarised form and the cancelled note; preview, printer, or PDF to a file or a stream.
#include "danfe/qznfedanfceclass.h"

#include <QFont>

class QIODevice;
class TNFe;
struct TPreparedReport;

enum TQzNFeDANFCeFiltro { fiNenhum, fiPDF, fiHTML };

class TQzNFeDANFCeFortes : public TQzNFeDANFCEClass {
public:
    TQzNFeDANFCeFortes();

    QFont FonteLinhaItem;
    int TamanhoLogoHeight = 50; // pixels
    int TamanhoLogoWidth = 77;

    void IMPRIMIRDANFE(TNFe *ANFe = nullptr) override;
    void IMPRIMIRDANFECANCELADO(TNFe *ANFe = nullptr) override;
    void IMPRIMIRDANFERESUMIDO(TNFe *ANFe = nullptr) override;
    void IMPRIMIRDANFEPDF(TNFe *ANFe = nullptr) override;
    void IMPRIMIRDANFEPDF(QIODevice &AStream, TNFe *ANFe = nullptr) override;
    void IMPRIMIRDANFERESUMIDOPDF(TNFe *ANFe = nullptr) override;
    void IMPRIMIRDANFERESUMIDOPDF(QIODevice &AStream, TNFe *ANFe = nullptr) override;
    void IMPRIMIREVENTO(TNFe *ANFe = nullptr) override;
    void IMPRIMIREVENTOPDF(TNFe *ANFe = nullptr) override;
    void IMPRIMIREVENTOPDF(QIODevice &AStream, TNFe *ANFe = nullptr) override;

    QString ClassName() const override { return QStringLiteral("TQzNFeDANFCeFortes"); }

    // The pages of a print, without sending them anywhere (tests, benchmarks).
    TPreparedReport PREPARAR(TNFe *ANFe, bool ACancelado, bool AResumido);

protected:
    void ATRIBUIRNFE(TNFe *ANFe);
    void IMPRIMIR(bool AResumido, TQzNFeDANFCeFiltro AFiltro, QIODevice *AStream = nullptr);
    void IMPRIMIRCANCELADO(bool AResumido, TQzNFeDANFCeFiltro AFiltro, QIODevice *AStream = nullptr);
    void IMPRIMIRINTERNO(bool ACancelado, bool AResumido, TQzNFeDANFCeFiltro AFiltro, QIODevice *AStream);

private:
    TNFe *FpNFe = nullptr; // not owned
};
