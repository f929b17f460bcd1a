/*
 * Turns notes into print jobs, previews or PDFs through a layout that the caller's factory
 * creates. Printing and PDF export both go through PREPARAR, which hands the form its note and
 * component, then has preparar build the bands and paginate them. The form is destroyed when
 * PREPARAR returns, so pagination has to finish inside it: a layout's callbacks may point into the
 * form.
 */
#include "danfe/frldanferl.h"

#include "danfe/dfereportfortes.h"
#include "danfe/qznfedanferl.h"
#include "nfe/comum/datetime.h"
#include "nfe/comum/dfeutil.h"
#include "nfe/modelo/nfe.h"
#include "platform/qzutil.h"


TfrlDANFeRL::TfrlDANFeRL()
{
    FormCreate();
}

TfrlDANFeRL::~TfrlDANFeRL() = default;

void TfrlDANFeRL::FormCreate()
{
    FPCORDESTAQUEPRODUTOS = QColor(0xE5, 0xE5, 0xE5);
}

void TfrlDANFeRL::AJUSTARESCALA()
{
    // Pages are laid out in millimetres from a 96 dpi design; the screen's scale never reaches them.
}

void TfrlDANFeRL::ADICIONAINFORMACAOPDF()
{
    const QString numero = FORMATARNUMERODOCUMENTOFISCAL(QString::number(FPNFE->Ide->nNF));
    PDFTitulo = QStringLiteral("DANFE - Nota fiscal nº ") + numero;
    PDFAssunto = QStringLiteral("Número:") + numero + QStringLiteral("; Data de emissão: ")
                 + FormatDateBr(DateTimeToQDateTime(FPNFE->Ide->dEmi)) + QStringLiteral("; Destinatário: ")
                 + FPNFE->Dest->xNome + QStringLiteral("; CNPJ: ") + FPNFE->Dest->CNPJCPF + QStringLiteral("; Valor total: ")
                 + FormatFloatBr(FPNFE->Total->ICMSTot->vNF);
}

TPreparedReport TfrlDANFeRL::preparar()
{
    FPQUANTITENS = FPNFE->Det->Count();
    TCodedReport r = RLNFeBeforePrint();
    r.Title = PDFTitulo;
    return PaginateBands(r);
}

TPreparedReport TfrlDANFeRL::PREPARAR(const TFabrica &AClasse, TQzNFeDANFeRL &ADANFe, TNFe &ANFe, bool APDF)
{
    std::unique_ptr<TfrlDANFeRL> f = AClasse();
    f->FPNFE = &ANFe;
    f->FPDANFE = &ADANFe;
    f->AJUSTARESCALA();
    // Has to happen before preparar, which copies the title into the report and builds cells that
    // read the narrowing.
    if (APDF) {
        f->ADICIONAINFORMACAOPDF();
        f->FPAUXDIFERENCAPDF = 10;
    }
    return f->preparar();
}

void TfrlDANFeRL::IMPRIMIR(const TFabrica &AClasse, TQzNFeDANFeRL &ADANFe, const QList<TNFe *> &ANotas)
{
    if (ANotas.isEmpty())
        return;
    // The notes chained into one job, note after note.
    TPreparedReport job;
    for (TNFe *nfe : ANotas) {
        TPreparedReport r = PREPARAR(AClasse, ADANFe, *nfe, false);
        // The job is named after the first note that yields pages; the following ones just add
        // theirs.
        if (job.pages.isEmpty())
            job.name = r.name;
        job.pages += r.pages;
    }
    // A copy count of zero or less still prints one copy. The preview ignores the count.
    if (ADANFe.MostraPreview())
        ShowPreview(job);
    else
        PrintReport(job, ADANFe.Impressora, ADANFe.NumCopias() > 0 ? ADANFe.NumCopias() : 1);
}

void TfrlDANFeRL::SALVARPDF(const TFabrica &AClasse, TQzNFeDANFeRL &ADANFe, TNFe &ANFe, const QString &AFile)
{
    ExportPdf(PREPARAR(AClasse, ADANFe, ANFe, true), TDFeReportFortes::AJUSTARFILTROPDF(AFile));
}

void TfrlDANFeRL::SALVARPDF(const TFabrica &AClasse, TQzNFeDANFeRL &ADANFe, TNFe &ANFe, QIODevice &AStream)
{
    ExportPdf(PREPARAR(AClasse, ADANFe, ANFe, true), &AStream);
}
