#pragma once
// Base report form of the NF-e DANFE layouts: holds the note and the component, and offers the
// entries that print a list of notes as one job or write one note as PDF. Each layout builds
// its bands in RLNFeBeforePrint.
#include "platform/report/report.h"
#include "platform/report/reportbands.h"

#include <QColor>
#include <QList>

#include <functional>
#include <memory>

class QIODevice;
class TNFe;
class TQzNFeDANFeRL;

class TfrlDANFeRL {
public:
    TfrlDANFeRL();
    virtual ~TfrlDANFeRL();
    TfrlDANFeRL(const TfrlDANFeRL &) = delete;
    TfrlDANFeRL &operator=(const TfrlDANFeRL &) = delete;

    using TFabrica = std::function<std::unique_ptr<TfrlDANFeRL>()>;

    // All notes as one job (each numbers its pages from 1), previewed or printed.
    static void IMPRIMIR(const TFabrica &AClasse, TQzNFeDANFeRL &ADANFe, const QList<TNFe *> &ANotas);
    static void SALVARPDF(const TFabrica &AClasse, TQzNFeDANFeRL &ADANFe, TNFe &ANFe, const QString &AFile);
    // Written from the stream's position; the stream is neither emptied nor rewound.
    static void SALVARPDF(const TFabrica &AClasse, TQzNFeDANFeRL &ADANFe, TNFe &ANFe, QIODevice &AStream);

    // The pages of one note (tests, benchmarks); APDF narrows the values as a PDF export does.
    static TPreparedReport PREPARAR(const TFabrica &AClasse, TQzNFeDANFeRL &ADANFe, TNFe &ANFe, bool APDF);

    void AJUSTARESCALA();
    void ADICIONAINFORMACAOPDF();
    void FormCreate();

    TNFe *FPNFE = nullptr;             // not owned
    TQzNFeDANFeRL *FPDANFE = nullptr;  // not owned
    QColor FPCORDESTAQUEPRODUTOS;
    int FPAUXDIFERENCAPDF = 0;
    int FPQUANTITENS = 0;
    // PDF document information.
    QString PDFTitulo;
    QString PDFAssunto;

protected:
    // Builds the layout of FPNFE (the report's start handler and its bands).
    virtual TCodedReport RLNFeBeforePrint() = 0;

private:
    TPreparedReport preparar();
};
