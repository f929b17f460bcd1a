/*
 * Prints, previews or exports consumer receipts, both sales and cancellations. Each public
 * operation first fixes the note in FpNFe, then reaches IMPRIMIRINTERNO, which has PREPARAR lay
 * out the pages and sends them to the screen, the printer, a stream or a file.
 */
#include "danfe/qznfedanfcefortes.h"

#include "danfe/dfereportfortes.h"
#include "danfe/qznfedanfcefortesfr.h"
#include "dfe/componente/notafiscal.h"
#include "dfe/componente/notasfiscais.h"
#include "dfe/componente/qznfe.h"
#include "nfe/comum/eqzdfeexception.h"
#include "nfe/modelo/nfe.h"
#include "platform/qzutil.h"
#include "platform/report/report.h"

#include <QFileInfo>

TQzNFeDANFCeFortes::TQzNFeDANFCeFortes() : FonteLinhaItem(QStringLiteral("Liberation Mono"))
{
    FonteLinhaItem.setPointSizeF(6);
}

// Keeps a bare pointer, so the note must outlive the print. Without an argument the first loaded
// note is taken, and having none raises an error.
void TQzNFeDANFCeFortes::ATRIBUIRNFE(TNFe *ANFe)
{
    if (ANFe) {
        FpNFe = ANFe;
        return;
    }
    if (!QzNFe())
        throw EQzException(QStringLiteral("Componente QzNFe não atribuído"));
    if (QzNFe()->NotasFiscais().Count() == 0)
        throw EQzException(QStringLiteral("Nenhuma NFC-e carregada para impressão"));
    FpNFe = &QzNFe()->NotasFiscais().GETITEM(0).NFe();
}

TPreparedReport TQzNFeDANFCeFortes::PREPARAR(TNFe *ANFe, bool ACancelado, bool AResumido)
{
    ATRIBUIRNFE(ANFe);
    TReport relatorio;
    TQzNFeDANFCeFortesFr form(*this);
    // The cancellation layout takes no summary option, so AResumido matters only for sales, where
    // switching ImprimeItens off has the same effect.
    if (ACancelado)
        form.rlCancelamentoBeforePrint(relatorio, *FpNFe);
    else
        form.rlVendaBeforePrint(relatorio, *FpNFe, AResumido || !ImprimeItens);
    TPreparedReport r = relatorio.Prepare();
    QString titulo = NomeDocumento();
    if (titulo.isEmpty())
        titulo = OnlyNumber(FpNFe->infNFe->ID) + (ACancelado ? QStringLiteral("-cancelado") : QString()) + QStringLiteral("-nfe.xml");
    r.name = titulo;
    return r;
}

// FpNFe is handed back to PREPARAR, so a direct call to IMPRIMIR prints the note already held
// there, or the first loaded one if it is null.
void TQzNFeDANFCeFortes::IMPRIMIRINTERNO(bool ACancelado, bool AResumido, TQzNFeDANFCeFiltro AFiltro, QIODevice *AStream)
{
    TPreparedReport paginas = PREPARAR(FpNFe, ACancelado, AResumido);
    if (AFiltro == fiNenhum) {
        if (MostraPreview())
            ShowPreview(paginas);
        else // no copies set: the printer's own count
            PrintReport(paginas, Impressora, NumCopias() > 0 ? NumCopias() : 1);
        return;
    }
    // With a stream no file is named, and ArquivoPDF keeps its earlier value.
    if (AStream) {
        ExportPdf(paginas, AStream);
        return;
    }
    // Only the last extension is replaced: a title ending in "-cancelado-nfe.xml" gives a file
    // ending in "-cancelado-nfe.pdf".
    const QString arquivo = TDFeReportFortes::AJUSTARFILTROPDF(PathPDF() + QFileInfo(paginas.name).completeBaseName() + QStringLiteral(".pdf"));
    ExportPdf(paginas, arquivo);
    // Recorded after the export, so an exception there leaves the previous path in place.
    setArquivoPDF(arquivo);
}

void TQzNFeDANFCeFortes::IMPRIMIR(bool AResumido, TQzNFeDANFCeFiltro AFiltro, QIODevice *AStream)
{
    IMPRIMIRINTERNO(false, AResumido, AFiltro, AStream);
}

void TQzNFeDANFCeFortes::IMPRIMIRCANCELADO(bool AResumido, TQzNFeDANFCeFiltro AFiltro, QIODevice *AStream)
{
    IMPRIMIRINTERNO(true, AResumido, AFiltro, AStream);
}

void TQzNFeDANFCeFortes::IMPRIMIRDANFE(TNFe *ANFe)
{
    ATRIBUIRNFE(ANFe);
    IMPRIMIR(false, fiNenhum);
}

// Unlike the base version, this selects the cancellation layout by argument and does not touch
// NFeCancelada.
void TQzNFeDANFCeFortes::IMPRIMIRDANFECANCELADO(TNFe *ANFe)
{
    ATRIBUIRNFE(ANFe);
    IMPRIMIRCANCELADO(true, fiNenhum);
}

void TQzNFeDANFCeFortes::IMPRIMIRDANFERESUMIDO(TNFe *ANFe)
{
    ATRIBUIRNFE(ANFe);
    IMPRIMIR(true, fiNenhum);
}

void TQzNFeDANFCeFortes::IMPRIMIRDANFEPDF(TNFe *ANFe)
{
    ATRIBUIRNFE(ANFe);
    IMPRIMIR(false, fiPDF);
}

void TQzNFeDANFCeFortes::IMPRIMIRDANFEPDF(QIODevice &AStream, TNFe *ANFe)
{
    ATRIBUIRNFE(ANFe);
    IMPRIMIR(false, fiPDF, &AStream);
}

void TQzNFeDANFCeFortes::IMPRIMIRDANFERESUMIDOPDF(TNFe *ANFe)
{
    ATRIBUIRNFE(ANFe);
    IMPRIMIR(true, fiPDF);
}

void TQzNFeDANFCeFortes::IMPRIMIRDANFERESUMIDOPDF(QIODevice &AStream, TNFe *ANFe)
{
    ATRIBUIRNFE(ANFe);
    IMPRIMIR(true, fiPDF, &AStream);
}

// For this layout an event print is the cancellation receipt, whatever events the note has.
void TQzNFeDANFCeFortes::IMPRIMIREVENTO(TNFe *ANFe)
{
    IMPRIMIRDANFECANCELADO(ANFe);
}

void TQzNFeDANFCeFortes::IMPRIMIREVENTOPDF(TNFe *ANFe)
{
    ATRIBUIRNFE(ANFe);
    IMPRIMIRCANCELADO(true, fiPDF);
}

void TQzNFeDANFCeFortes::IMPRIMIREVENTOPDF(QIODevice &AStream, TNFe *ANFe)
{
    ATRIBUIRNFE(ANFe);
    IMPRIMIRCANCELADO(true, fiPDF, &AStream);
}
