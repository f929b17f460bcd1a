#pragma once
// Print of a number voiding on an A4 portrait page: title, the voiding's data (authority,
// environment, year, model, series, range, status, protocol, justification) and a footer.
#include "platform/report/report.h"
#include "platform/report/reportbands.h"

#include <functional>
#include <memory>

class QIODevice;
class TNFe;
class TQzNFeDANFeRL;
class TinutNFe;

class TfrmNFeDAInutRL {
public:
    TfrmNFeDAInutRL();
    virtual ~TfrmNFeDAInutRL();
    TfrmNFeDAInutRL(const TfrmNFeDAInutRL &) = delete;
    TfrmNFeDAInutRL &operator=(const TfrmNFeDAInutRL &) = delete;

    using TFabrica = std::function<std::unique_ptr<TfrmNFeDAInutRL>()>;

    static void IMPRIMIR(const TFabrica &AClasse, TQzNFeDANFeRL &ADANFe, TinutNFe &AInutNFe, TNFe *ANFe);
    static void SALVARPDF(const TFabrica &AClasse, TQzNFeDANFeRL &ADANFe, TinutNFe &AInutNFe, const QString &AFile, TNFe *ANFe);
    // Written from the stream's position.
    static void SALVARPDF(const TFabrica &AClasse, TQzNFeDANFeRL &ADANFe, TinutNFe &AInutNFe, QIODevice &AStream, TNFe *ANFe);
    static TPreparedReport PREPARAR(const TFabrica &AClasse, TQzNFeDANFeRL &ADANFe, TinutNFe &AInutNFe, TNFe *ANFe, bool APDF);

    TinutNFe *FpInutNFe = nullptr;   // not owned
    TNFe *FpNFe = nullptr;           // not owned, may be null
    TQzNFeDANFeRL *FpDANFe = nullptr; // not owned
    QString PDFTitulo;

protected:
    virtual TCodedReport RLInutBeforePrint() = 0;
};

class TfrmNFeDAInutRLRetrato : public TfrmNFeDAInutRL {
public:
    // The right footer: the trimmed system text and the user, or the fixed credit line.
    QString Rodape() const;

protected:
    TCodedReport RLInutBeforePrint() override;

private:
    QFont fonte(double px, bool negrito = false) const;
    TCodedBand rlb_01_Titulo() const;
    TCodedBand rlb_02_Emitente() const;
    TCodedBand rlb_03_Inutilizacao() const;
    TCodedBand rlb_07_Rodape() const;
};
