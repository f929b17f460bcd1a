/*
 * Turns one NFC-e into A4 pages and sends them to preview, printer, PDF file or stream. Each
 * public method first settles the note in FpNFe through ATRIBUIRNFE, then IMPRIMIR builds a fresh
 * form bound to this object, prepares the pages and picks the destination. FpNFe is borrowed and
 * keeps its value between calls, so IMPRIMIR relies on ATRIBUIRNFE having run first.
 */
#include "danfe/qznfedanfcefortesa4.h"

#include "danfe/dfereportfortes.h"
#include "danfe/qznfedanfcefortesfra4.h"
#include "dfe/componente/notafiscal.h"
#include "dfe/componente/notasfiscais.h"
#include "dfe/componente/qznfe.h"
#include "nfe/comum/eqzdfeexception.h"
#include "nfe/modelo/nfe.h"
#include "platform/qzutil.h"
#include "platform/report/report.h"

#include <QFileInfo>

void TQzNFeDANFCeFortesA4::ATRIBUIRNFE(TNFe *ANFe)
{
    if (ANFe) {
        FpNFe = ANFe;
        return;
    }
    // With no note passed in, the first one loaded in the component is used; an empty list or no
    // component raises.
    if (!QzNFe() || QzNFe()->NotasFiscais().Count() == 0)
        throw EQzException(QStringLiteral("Componente QzNFe não atribuído"));
    FpNFe = &QzNFe()->NotasFiscais().GETITEM(0).NFe();
}

TPreparedReport TQzNFeDANFCeFortesA4::PREPARAR(TNFe *ANFe, bool AResumido)
{
    ATRIBUIRNFE(ANFe);
    TfrmQzDANFCeFortesFrA4 form(*this);
    form.FResumido = AResumido;
    return form.PREPARAR(*FpNFe);
}

void TQzNFeDANFCeFortesA4::IMPRIMIR(bool AResumido, TQzNFeDANFCeFiltro AFiltro, QIODevice *AStream)
{
    TfrmQzDANFCeFortesFrA4 form(*this);
    form.FFiltro = AFiltro;
    form.FResumido = AResumido;
    TPreparedReport paginas = form.PREPARAR(*FpNFe);
    if (AFiltro == fiNenhum) {
        if (MostraPreview())
            ShowPreview(paginas);
        else
            PrintReport(paginas, Impressora, NumCopias() > 0 ? NumCopias() : 1);
        return;
    }
    // Only an export names the job: the custom name, or the key with "-nfe.xml".
    QString titulo = NomeDocumento();
    if (titulo.isEmpty())
        titulo = OnlyNumber(FpNFe->infNFe->ID) + (NFeCancelada ? QStringLiteral("-cancelado") : QString()) + QStringLiteral("-nfe.xml");
    paginas.name = titulo;
    if (AStream) {
        ExportPdf(paginas, AStream);
        return;
    }
    // completeBaseName drops only the last suffix, so a title ending in "-nfe.xml" gives a file
    // ending in "-nfe.pdf".
    const QString arquivo = TDFeReportFortes::AJUSTARFILTROPDF(PathPDF() + QFileInfo(titulo).completeBaseName() + QStringLiteral(".pdf"));
    ExportPdf(paginas, arquivo);
    // Recorded only after a file export; printing and stream exports leave the previous path in
    // place.
    setArquivoPDF(arquivo);
}

void TQzNFeDANFCeFortesA4::IMPRIMIRDANFE(TNFe *ANFe)
{
    ATRIBUIRNFE(ANFe);
    IMPRIMIR(false, fiNenhum);
}

void TQzNFeDANFCeFortesA4::IMPRIMIRDANFERESUMIDO(TNFe *ANFe)
{
    ATRIBUIRNFE(ANFe);
    IMPRIMIR(true, fiNenhum);
}

void TQzNFeDANFCeFortesA4::IMPRIMIRDANFEPDF(TNFe *ANFe)
{
    ATRIBUIRNFE(ANFe);
    IMPRIMIR(false, fiPDF);
}

void TQzNFeDANFCeFortesA4::IMPRIMIRDANFEPDF(QIODevice &AStream, TNFe *ANFe)
{
    ATRIBUIRNFE(ANFe);
    IMPRIMIR(false, fiPDF, &AStream);
}

void TQzNFeDANFCeFortesA4::IMPRIMIRDANFERESUMIDOPDF(TNFe *ANFe)
{
    ATRIBUIRNFE(ANFe);
    IMPRIMIR(true, fiPDF);
}

void TQzNFeDANFCeFortesA4::IMPRIMIRDANFERESUMIDOPDF(QIODevice &AStream, TNFe *ANFe)
{
    ATRIBUIRNFE(ANFe);
    IMPRIMIR(true, fiPDF, &AStream);
}
