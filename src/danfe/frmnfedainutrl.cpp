/*
 * Produces the report on an invalidated range of NF-e numbers, as a preview, on a printer or as
 * PDF. IMPRIMIR and both SALVARPDF go through PREPARAR, which creates the form with the caller's
 * factory, hands it its pointers, asks the layout for the bands and paginates them. The portrait
 * layout fills the central band from the answer in RetInutNFe; the note is optional and supplies
 * just the issuer block and the PDF title.
 */
#include "danfe/frmnfedainutrl.h"

#include "danfe/desenhodanfe.h"
#include "danfe/dfereportfortes.h"
#include "danfe/qznfedanferl.h"
#include "nfe/comum/datetime.h"
#include "nfe/mensagens/inutnfe.h"
#include "nfe/mensagens/retinutnfe.h"
#include "nfe/modelo/nfe.h"
#include "platform/qzutil.h"

namespace {

constexpr double kLargura = 718;

} // namespace

TfrmNFeDAInutRL::TfrmNFeDAInutRL() = default;
TfrmNFeDAInutRL::~TfrmNFeDAInutRL() = default;

TPreparedReport TfrmNFeDAInutRL::PREPARAR(const TFabrica &AClasse, TQzNFeDANFeRL &ADANFe, TinutNFe &AInutNFe, TNFe *ANFe, bool APDF)
{
    // f owns the form only until this function returns. The portrait layout's band lambdas capture
    // the form, so pagination is done here while it still exists, and callers receive the prepared
    // pages.
    std::unique_ptr<TfrmNFeDAInutRL> f = AClasse();
    f->FpDANFe = &ADANFe;
    f->FpInutNFe = &AInutNFe;
    f->FpNFe = ANFe;
    // A title needs both the PDF route and a note to take the number from; in the other cases
    // PDFTitulo keeps the value the form came with.
    if (APDF && ANFe)
        f->PDFTitulo = QStringLiteral("Inutilização - Nota fiscal nº ") + NumeroNF(ANFe->Ide->nNF);
    TCodedReport r = f->RLInutBeforePrint();
    r.Title = f->PDFTitulo;
    return PaginateBands(r);
}

void TfrmNFeDAInutRL::IMPRIMIR(const TFabrica &AClasse, TQzNFeDANFeRL &ADANFe, TinutNFe &AInutNFe, TNFe *ANFe)
{
    const TPreparedReport r = PREPARAR(AClasse, ADANFe, AInutNFe, ANFe, false);
    // Preview and printing exclude each other here. A copy count of 0 or less prints one copy.
    if (ADANFe.MostraPreview())
        ShowPreview(r);
    else
        PrintReport(r, ADANFe.Impressora, ADANFe.NumCopias() > 0 ? ADANFe.NumCopias() : 1);
}

void TfrmNFeDAInutRL::SALVARPDF(const TFabrica &AClasse, TQzNFeDANFeRL &ADANFe, TinutNFe &AInutNFe, const QString &AFile, TNFe *ANFe)
{
    const QString arquivo = TDFeReportFortes::AJUSTARFILTROPDF(AFile);
    ExportPdf(PREPARAR(AClasse, ADANFe, AInutNFe, ANFe, true), arquivo);
}

void TfrmNFeDAInutRL::SALVARPDF(const TFabrica &AClasse, TQzNFeDANFeRL &ADANFe, TinutNFe &AInutNFe, QIODevice &AStream, TNFe *ANFe)
{
    ExportPdf(PREPARAR(AClasse, ADANFe, AInutNFe, ANFe, true), &AStream);
}

// ---- portrait layout -----------------------------------------------------------------------------

QFont TfrmNFeDAInutRLRetrato::fonte(double px, bool negrito) const
{
    const TFonte &fo = FpDANFe->Fonte;
    // The labels are designed in Times New Roman; the option changes the family of every one.
    QFont f = BandFont(fo.Familia(), px, negrito);
    // Courier New gets one point less; its fixed-pitch letters run wider than those of Times New
    // Roman, and the cells keep their size.
    if (fo.Nome == nfCourierNew)
        f.setPointSizeF(f.pointSizeF() - 1);
    return f;
}

TCodedReport TfrmNFeDAInutRLRetrato::RLInutBeforePrint()
{
    TCodedReport r;
    r.Name = QStringLiteral("Inutilização");
    AplicarMargens(r, *FpDANFe);
    r.Titles << [this](int) { return rlb_01_Titulo(); };
    // The issuer block prints when a note of the same issuer is at hand.
    if (FpNFe)
        r.Titles << [this](int) { return rlb_02_Emitente(); };
    // Added last, so the optional issuer block sits between the heading and the range data.
    r.Titles << [this](int) { return rlb_03_Inutilizacao(); };
    r.PageFooter = [this](int) { return rlb_07_Rodape(); };
    return r;
}

TCodedBand TfrmNFeDAInutRLRetrato::rlb_01_Titulo() const
{
    TCodedBand b;
    b.Height = 61;
    b.Box(QRectF(0, 0, kLargura, 61));
    TextoAjustado(b, QRectF(2, 4, kLargura - 4, 20), QStringLiteral("INUTILIZAÇÃO DE NUMERAÇÃO DA NF-E"), fonte(16, true),
                  Qt::AlignHCenter | Qt::AlignTop);
    TextoAjustado(b, QRectF(2, 24, kLargura - 4, 17),
                  QStringLiteral("Não possui valor fiscal, simples representação do fato indicado abaixo."), fonte(13),
                  Qt::AlignHCenter | Qt::AlignTop);
    TextoAjustado(b, QRectF(2, 41, kLargura - 4, 17), QStringLiteral("CONSULTE A AUTENTICIDADE NO SITE DA SEFAZ AUTORIZADORA."),
                  fonte(13), Qt::AlignHCenter | Qt::AlignTop);
    return b;
}

TCodedBand TfrmNFeDAInutRLRetrato::rlb_02_Emitente() const
{
    // Needs a note: FpNFe is dereferenced without a test, and RLInutBeforePrint adds this band
    // only when the pointer is set.
    const TNFe &n = *FpNFe;
    const auto *e = n.Emit->EnderEmit;
    TCodedBand b;
    // The rows add up to this height: 16 for the heading, then 32, 33 and 33 make 114. The lines
    // at 16, 48 and 81 mark the same edges, so a new row height must be carried through all of
    // them.
    b.Height = 114;
    b.Box(QRectF(0, 0, kLargura, 114));
    b.Text(QRectF(2, 1, 300, 15), QStringLiteral("EMITENTE"), fonte(11, true));
    b.Line(0, 48, kLargura, 48);
    b.Line(0, 81, kLargura, 81);
    b.Line(0, 16, kLargura, 16);
    QString endereco = e->xLgr + QStringLiteral(", ") + e->nro;
    if (!e->xCpl.isEmpty())
        endereco += u' ' + e->xCpl;
    const TFontesCelula fc{fonte(7), fonte(11), 0};
    // Cells are given by left and right edge, not by width; each starts where the previous one
    // ends.
    LinhaDeCelulas(b, 16, 32,
                   {{0, 580, QStringLiteral("NOME / RAZÃO SOCIAL"), n.Emit->xNome},
                    {580, kLargura, QStringLiteral("CNPJ"), FormatarCNPJouCPF(n.Emit->CNPJCPF)}},
                   fc);
    LinhaDeCelulas(b, 48, 33,
                   {{0, 424, QStringLiteral("ENDEREÇO"), endereco},
                    {424, 641, QStringLiteral("BAIRRO"), e->xBairro},
                    {641, kLargura, QStringLiteral("CEP"), FormatarCEP(e->CEP)}},
                   fc);
    LinhaDeCelulas(b, 81, 33,
                   {{0, 424, QStringLiteral("MUNICÍPIO"), e->xMun},
                    {424, 596, QStringLiteral("FONE / FAX"), FormatarFone(e->fone)},
                    {596, kLargura, QStringLiteral("INSCRIÇÃO ESTADUAL"), n.Emit->IE}},
                   fc);
    return b;
}

TCodedBand TfrmNFeDAInutRLRetrato::rlb_03_Inutilizacao() const
{
    const TRetInutNFe &r = *FpInutNFe->RetInutNFe;
    TCodedBand b;
    b.Text(QRectF(2, 0, 400, 15), QStringLiteral("INUTILIZAÇÃO DE NUMERAÇÃO"), fonte(11, true));
    QString ambiente;
    if (r.tpAmb == taProducao)
        ambiente = QStringLiteral("PRODUÇÃO");
    else if (r.tpAmb == taHomologacao)
        ambiente = QStringLiteral("HOMOLOGAÇÃO - SEM VALOR FISCAL");
    QFont negrito = fonte(13, true);
    const TFontesCelula fc{fonte(7), fonte(13), 0};
    b.Line(0, 15, kLargura, 15);
    // The environment cell gets an empty value here because its text is bold, unlike the row's
    // other value. The next call writes it at y = 15 + 33 - 19 = 29, ending on the row's lower
    // edge at 48.
    LinhaDeCelulas(b, 15, 33,
                   {{0, 43, QStringLiteral("ORGÃO"), QString::number(r.cUF), Qt::AlignHCenter}, {43, kLargura, QStringLiteral("AMBIENTE"), QString()}},
                   fc);
    TextoAjustado(b, QRectF(44, 15 + 33 - 19, kLargura - 46, 19), ambiente, negrito);
    b.Line(0, 48, kLargura, 48);
    LinhaDeCelulas(b, 48, 32,
                   {{0, 70, QStringLiteral("ANO"), QString::number(r.ano), Qt::AlignHCenter},
                    {70, 138, QStringLiteral("MODELO"), QString::number(r.Modelo), Qt::AlignHCenter},
                    {138, 190, QStringLiteral("SÉRIE"), QString::number(r.Serie), Qt::AlignHCenter},
                    {190, kLargura, QStringLiteral("NÚMERAÇÃO INUTILIZADA"),
                     QString::number(r.nNFIni) + QStringLiteral(" a ") + QString::number(r.nNFFin)}},
                   fc);
    b.Line(0, 80, kLargura, 80);
    // A receipt time of 0 counts as none, so just the protocol number is shown.
    const QString protocolo = r.nProt + u' ' + (r.dhRecbto == 0 ? QString() : FormatDateTimeBr(DateTimeToQDateTime(r.dhRecbto)));
    LinhaDeCelulas(b, 80, 32,
                   {{0, 446, QStringLiteral("STATUS"), QString::number(r.cStat) + QStringLiteral(" - ") + r.xMotivo},
                    {446, kLargura, QStringLiteral("Nº PROTOCOLO"), protocolo, Qt::AlignHCenter}},
                   fc);
    b.Line(0, 112, kLargura, 112);
    b.Text(QRectF(2, 113, 300, 11), QStringLiteral("JUSTIFICATIVA"), fonte(7));
    // The justification wraps and can push the frame down. A short one counts as 87, giving 127 +
    // 87 + 1 = 215, the minimum height; one of 100 px gives 228.
    const double h = qMax(87.0, b.Text(QRectF(4, 127, 699, 10000), r.xJust, fonte(13), Qt::AlignLeft | Qt::AlignTop, true));
    b.Height = qMax(215.0, 127 + h + 1);
    b.Box(QRectF(0, 0, kLargura, b.Height));
    return b;
}

QString TfrmNFeDAInutRLRetrato::Rodape() const
{
    // System and user are joined with a dash when both are set; one alone prints without it, and
    // with neither a fixed default text is used.
    QString r = FpDANFe->Sistema.trimmed();
    if (!FpDANFe->Usuario.isEmpty())
        r = r.isEmpty() ? FpDANFe->Usuario : r + QStringLiteral(" - ") + FpDANFe->Usuario;
    return r.isEmpty() ? QStringLiteral("Quenza PDV") : r;
}

TCodedBand TfrmNFeDAInutRLRetrato::rlb_07_Rodape() const
{
    TCodedBand b;
    b.Height = 32;
    b.Line(0, 1, kLargura, 1);
    // The clock is read when the band is built, so a preview shows the time of preparation.
    TextoAjustado(b, QRectF(0, 4, 420, 13),
                  QStringLiteral("DATA E HORA DA IMPRESSÃO: ") + FormatDateTimeBr(QDateTime::currentDateTime()), fonte(9));
    TextoAjustado(b, QRectF(424, 4, 291, 13), Rodape(), fonte(9), Qt::AlignRight | Qt::AlignTop);
    return b;
}
