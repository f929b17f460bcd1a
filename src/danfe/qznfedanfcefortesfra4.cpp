/*
 * Builds the A4 report of an NFC-e as a set of bands and hands them to PaginateBands. PREPARAR is
 * the entry point: it stores the note and the logo in members, then registers the page header,
 * titles, column header, item rows and summary as callables that read those members when they run.
 * Each band method draws at fixed horizontal positions within kLargura and tells how much room it
 * took through Height. Bands that print note data dereference m_nfe, so none of them may run
 * before PREPARAR has set it. Options are read from the owner component by reference.
 */
#include "danfe/qznfedanfcefortesfra4.h"

#include "danfe/desenhodanfe.h"
#include "danfe/qznfedanfcefortesa4.h"
#include "dfe/componente/qznfe.h"
#include "nfe/comum/conversaonfe.h"
#include "nfe/comum/datetime.h"
#include "nfe/comum/dfeutil.h"
#include "nfe/modelo/nfe.h"
#include "platform/qzutil.h"

#include <QFileInfo>

namespace {

// Right edge shared by the bands. Fixed positions elsewhere add up to it: the last box of the
// receipt is 580 + 138 = 718 and the item table ends at 644 + 74 = 718. Changing this number alone
// would leave those boxes and columns behind.
constexpr double kLargura = 718;
const QString kReais = QStringLiteral("R$ ,0.00");

// The summary's form: negative values keep the sign after the currency.
QString reaisComSinal(const Currency &v)
{
    // The amount is negated before formatting and the minus is written by hand, so -5.5 gives "R$
    // -5,50". Zero and positive amounts go straight through kReais.
    return v < Currency() ? QStringLiteral("R$ -") + FormatFloatBr(Currency() - v, QStringLiteral(",0.00")) : FormatFloatBr(v, kReais);
}

} // namespace

// Only a reference to the component is kept, so the component must outlive this form.
TfrmQzDANFCeFortesFrA4::TfrmQzDANFCeFortesFrA4(TQzNFeDANFCeFortesA4 &AOwner) : FQzNFeDANFCeFortesA4(AOwner) {}

// One source of the typeface for both drawing and measuring: row heights come from BandLineHeight
// of these same fonts, so another family here also moves the rows.
QFont TfrmQzDANFCeFortesFrA4::fonte(double px, bool negrito, bool italico) const
{
    return BandFont(QStringLiteral("Arial"), px, negrito, italico);
}

// Joins the issuer's address into one line, such as "Rua A, 10 - Centro - 01310-100". The street
// is taken as it stands; each later part is skipped when empty or zero, so no separator is left
// without text after it.
QString TfrmQzDANFCeFortesFrA4::COMPOEMENDERECOCFE(TNFe &ANFe) const
{
    const auto *e = ANFe.Emit->EnderEmit;
    QString r = e->xLgr;
    if (!e->nro.isEmpty())
        r += QStringLiteral(", ") + e->nro;
    for (const QString &s : {e->xCpl, e->xBairro, e->xMun, e->UF})
        if (!s.isEmpty())
            r += QStringLiteral(" - ") + s;
    if (e->CEP != 0) {
        // The CEP is held as a number and has lost its leading zeros, so it is padded back to
        // eight digits before the split: 1310100 becomes "01310100" and then "01310-100".
        const QString cep = QString::number(e->CEP).rightJustified(8, u'0');
        r += QStringLiteral(" - ") + cep.left(5) + u'-' + cep.mid(5);
    }
    if (!e->fone.isEmpty())
        r += QStringLiteral(" - TEL: ") + FormatarFone(e->fone);
    return r;
}

// Gives empty text when the three tax amounts of the component add up to zero or less. Otherwise
// only the amounts above zero are named, in the order federal, state, municipal.
QString TfrmQzDANFCeFortesFrA4::MANTERVALORTRIBUTOSLINHA() const
{
    const auto &c = FQzNFeDANFCeFortesA4;
    const Currency zero;
    if (c.vTribFed + c.vTribEst + c.vTribMun <= zero)
        return {};
    // Decides where the "e" goes. With state and municipal both present, federal is followed by a
    // comma and state by "e"; with just one of them, the "e" comes right after federal, as in
    // "1,00 Federal e 2,00 Estadual".
    const bool estMun = c.vTribEst > zero && c.vTribMun > zero;
    QString r = QStringLiteral("Tributos aproxidamente R$:");
    if (c.vTribFed > zero)
        r += u' ' + FormatFloatBr(c.vTribFed) + (estMun ? QStringLiteral(" Federal, ") : QStringLiteral(" Federal e "));
    if (c.vTribEst > zero)
        r += u' ' + FormatFloatBr(c.vTribEst) + (estMun ? QStringLiteral(" Estadual e ") : QStringLiteral(" Estadual"));
    if (c.vTribMun > zero)
        r += u' ' + FormatFloatBr(c.vTribMun) + QStringLiteral(" municipal");
    return r;
}

// One row of the totals block. The label ends at 398 + 180 = 578 and the value at 580 + 136 = 716,
// both right-aligned, so rows built by separate calls line up. The height follows the font, and
// resumo adds further text to the returned band before appending it.
TCodedBand TfrmQzDANFCeFortesFrA4::linhaValor(const QString &ALegenda, const QString &AValor, bool ANegrito) const
{
    TCodedBand b;
    const QFont f = fonte(12, ANegrito);
    b.Height = BandLineHeight(f) + 2 * TCodedBand::TextPad() + 1;
    b.Text(QRectF(398, 0, 180, b.Height), ALegenda, f, Qt::AlignRight | Qt::AlignTop);
    b.Text(QRectF(580, 0, 136, b.Height), AValor, f, Qt::AlignRight | Qt::AlignTop);
    return b;
}

// Stores a pointer to the note without taking ownership; the bands read the note through it, so
// the note must stay alive while they are built. m_nfe and m_logo are set first because the
// callables registered below depend on them.
TPreparedReport TfrmQzDANFCeFortesFrA4::PREPARAR(TNFe &ANFe)
{
    m_nfe = &ANFe;
    const auto &c = FQzNFeDANFCeFortesA4;
    // The logo: a file, else the text of the option itself read as picture data.
    m_logo = QImage();
    const QString logo = c.Logo();
    // With an empty option, or a picture that fails to load, m_logo stays null, and RLBand1 then
    // gives the logo's space to the text. The reset above keeps the picture of an earlier call
    // from showing up again.
    if (!logo.isEmpty()) {
        if (QFileInfo(logo).isFile())
            m_logo.load(logo);
        else
            m_logo.loadFromData(logo.toLatin1());
    }
    TCodedReport r;
    r.Name = QStringLiteral("DANFCe");
    AplicarMargens(r, c);
    // The tear-off receipt is printed only for a named recipient; a name made of blanks counts as
    // none.
    const bool canhoto = !ANFe.Dest->xNome.trimmed().isEmpty();
    r.PageHeader = [this, canhoto](int p) {
        TCodedBand b;
        // The receipt and its cut line belong to the first page. Later pages get an empty band of
        // no height from here, and the repeated column header still comes from ColumnHeader.
        if (p == 1 && canhoto) {
            b.Append(rlbReciboHeader());
            TCodedBand corte;
            corte.Height = 12;
            corte.DashedLine(0, 6, kLargura);
            b.Append(corte);
        }
        return b;
    };
    // The titles are stacked in the order they are added: issuer box, then document heading. The
    // same holds for the four summary bands below, so moving an entry moves it on paper.
    r.Titles << [this](int) { return RLBand1(); } << [this](int) { return RLBand2(); };
    r.ColumnHeader = [this](int) { return RLBand3(); };
    // Detail is called with zero-based indexes below this count, which RLBand4 passes on to
    // GETITEM unchecked.
    r.DetailCount = ANFe.Det->Count();
    r.Detail = [this](int i, int) { return RLBand4(i); };
    r.Summary << [this](int) { return resumo(); } << [this](int) { return areaFiscal(); }
              << [this](int) { return rlbConsumidor(); } << [this](int) { return rlbRodape(); };
    return PaginateBands(r);
}

// Draws a box 50 high inside a band of 54, which leaves a gap of 4 before the cut line. The
// vertical line at 580 parts the signature side from the number and series, and the horizontal one
// at 25 stops there so that it doesn't cross them.
TCodedBand TfrmQzDANFCeFortesFrA4::rlbReciboHeader() const
{
    TNFe &n = *m_nfe;
    TCodedBand b;
    b.Height = 54;
    b.Box(QRectF(0, 0, kLargura, 50));
    // The replacement works on a copy, since QString::replace changes its object and the member
    // must keep its "%s" for the next use.
    TextoAjustado(b, QRectF(2, 1, 578, 11), QString(FRecebemoDe).replace(QStringLiteral("%s"), n.Emit->xNome), fonte(7));
    // The summary goes under the sentence, above the row of the two boxes, so no line crosses it.
    const QString resumo = QStringLiteral("EMISSÃO: ") + FormatDateBr(DateTimeToQDateTime(n.Ide->dEmi)) + QStringLiteral("  -  ")
                           + QStringLiteral("DEST. / REM.: ") + n.Dest->xNome + QStringLiteral("  -  ")
                           + QStringLiteral("VALOR TOTAL: R$ ") + FormatFloatBr(n.Total->ICMSTot->vNF);
    TextoAjustado(b, QRectF(2, 12, 576, 12), resumo, fonte(8));
    b.Line(0, 25, 580, 25);
    b.Line(120, 25, 120, 50);
    b.Line(580, 0, 580, 50);
    b.Text(QRectF(2, 26, 116, 10), QStringLiteral("DATA DE RECEBIMENTO"), fonte(7));
    b.Text(QRectF(122, 26, 456, 10), QStringLiteral("IDENTIFICAÇÃO E ASSINATURA DO RECEBEDOR"), fonte(7));
    b.Text(QRectF(580, 1, 138, 18), QStringLiteral("NFC-e"), fonte(15), Qt::AlignHCenter | Qt::AlignTop);
    // The number is grouped in thousands and the series padded to three digits: note 12345 of
    // series 1 reads "Nº 12.345" and "Série 001". A longer series is not cut.
    TextoAjustado(b, QRectF(580, 19, 138, 14), QStringLiteral("Nº ") + FormatFloatBr(double(n.Ide->nNF), QStringLiteral(",0")),
                  fonte(11, true), Qt::AlignHCenter | Qt::AlignTop);
    TextoAjustado(b, QRectF(580, 33, 138, 14), QStringLiteral(" Série ") + QString::number(n.Ide->serie).rightJustified(3, u'0'),
                  fonte(11), Qt::AlignHCenter | Qt::AlignTop);
    return b;
}

// Stacks the issuer's lines by adding the height that each Text call returns to y. The box is
// drawn last because its height depends on how many lines the address took.
TCodedBand TfrmQzDANFCeFortesFrA4::RLBand1() const
{
    TNFe &n = *m_nfe;
    const auto &c = FQzNFeDANFCeFortesA4;
    TCodedBand b;
    const bool logo = !m_logo.isNull();
    if (logo)
        b.Picture(QRectF(4, 4, 75, 70), m_logo);
    // With a logo, which ends at 4 + 75 = 79, the text starts at 84 and is 718 - 84 - 4 = 630
    // wide. Without one it starts at 4 and is 710 wide.
    const double x = logo ? 84 : 4, w = kLargura - x - 4;
    double y = 3;
    if (c.ImprimeNomeFantasia)
        y += b.Text(QRectF(x, y, w, 20), n.Emit->xFant, fonte(15, true), Qt::AlignHCenter | Qt::AlignTop);
    y += b.Text(QRectF(x, y, w, 16), n.Emit->xNome, fonte(12), Qt::AlignHCenter | Qt::AlignTop);
    QString ids = QStringLiteral("CNPJ: ") + FormatarCNPJ(n.Emit->CNPJCPF);
    if (!n.Emit->IM.trimmed().isEmpty())
        ids += QStringLiteral("   Inscrição Municipal: ") + n.Emit->IM;
    if (!n.Emit->IE.trimmed().isEmpty())
        ids += QStringLiteral("   Inscrição Estadual: ") + n.Emit->IE;
    TextoAjustado(b, QRectF(x, y, w, 16), ids, fonte(11), Qt::AlignHCenter | Qt::AlignTop);
    // The registration line always takes a fixed step, unlike its neighbours, which advance by
    // their measured height.
    y += 15;
    y += b.Text(QRectF(x, y, w, 40), COMPOEMENDERECOCFE(n), fonte(11), Qt::AlignHCenter | Qt::AlignTop, true);
    // The logo reaches down to 74, so 78 is the least height that encloses it when the text is
    // short. The 2 added after the box is drawn is blank space below its border.
    b.Height = qMax(y + 3, logo ? 78.0 : 0.0);
    b.Box(QRectF(0, 0, kLargura, b.Height));
    b.Height += 2;
    return b;
}

TCodedBand TfrmQzDANFCeFortesFrA4::RLBand2() const
{
    TCodedBand b;
    b.Text(QRectF(0, 1, kLargura, 15), QStringLiteral("DANFE NFC-e - Documento Auxiliar da Nota Fiscal de Consumidor Eletrônica"),
           fonte(12), Qt::AlignHCenter | Qt::AlignTop);
    b.Text(QRectF(0, 16, kLargura, 15), QStringLiteral("Não permite aproveitamento de crédito de ICMS"), fonte(12, true),
           Qt::AlignHCenter | Qt::AlignTop);
    b.Height = 34;
    return b;
}

namespace {

// Columns of the item table: left edge and width.
struct ColunaA4 {
    // Left edge and width in the units of kLargura.
    double x, w;
};
// Shared by heading and rows, so both move together. Each column starts 2 after the end of the one
// before: 0 + 70 leads to 72, and 72 + 270 to 344. Widening one means shifting those to its right
// and keeping the last end at 718.
constexpr ColunaA4 kProduto{0, 70}, kDescricao{72, 270}, kQtd{344, 80}, kUnitario{426, 72}, kDesconto{500, 70},
    kAcrescimo{572, 70}, kTotal{644, 74};

} // namespace

TCodedBand TfrmQzDANFCeFortesFrA4::RLBand3() const
{
    // RLBand4 tests the same option, so headings and figures appear together. When it is off, the
    // two columns stay blank and the others keep their places.
    const bool descAcresc = FQzNFeDANFCeFortesA4.ImprimeDescAcrescItem;
    TCodedBand b;
    b.Height = 18;
    const QFont f = fonte(11, true);
    b.Fill(QRectF(0, 0, kLargura, 16), QColor(0xE0, 0xE0, 0xE0));
    b.Line(0, 16, kLargura, 16);
    const auto cab = [&](ColunaA4 c, const QString &t, Qt::Alignment a) { TextoAjustado(b, QRectF(c.x, 1, c.w, 15), t, f, a | Qt::AlignTop); };
    cab(kProduto, QStringLiteral("Produto"), Qt::AlignLeft);
    cab(kDescricao, QStringLiteral("Descrição do Produto"), Qt::AlignLeft);
    cab(kQtd, QStringLiteral("Quantidade"), Qt::AlignRight);
    cab(kUnitario, QStringLiteral("Vlr.Unitário"), Qt::AlignRight);
    if (descAcresc) {
        cab(kDesconto, QStringLiteral("Desconto"), Qt::AlignRight);
        cab(kAcrescimo, QStringLiteral("Acrésc/Frete"), Qt::AlignRight);
    }
    cab(kTotal, QStringLiteral("Valor Total"), Qt::AlignRight);
    return b;
}

// Builds one item row. The zero-based index is also left in FNumItem, which is why this method
// isn't const.
TCodedBand TfrmQzDANFCeFortesFrA4::RLBand4(int AItem)
{
    FNumItem = AItem;
    auto &c = FQzNFeDANFCeFortesA4;
    const auto *det = m_nfe->Det->GETITEM(AItem);
    const auto *p = det->Prod;
    const QFont f = fonte(11);
    QString descricao = p->xProd;
    // A semicolon in the item's extra text stands for a line break. The exchange is made on a
    // copy, so the note keeps its own text.
    if (!det->infAdProd.isEmpty())
        descricao += QStringLiteral(" - ") + QString(det->infAdProd).replace(u';', u'\n');
    TCodedBand b;
    // The row is as tall as the wrapped description, but never lower than one line of text, so an
    // empty description still leaves room for the figures.
    const double h = qMax(TCodedBand::TextHeight(descricao, f, kDescricao.w), BandLineHeight(f) + 2 * TCodedBand::TextPad());
    b.Height = h + 1;
    // Shades the second, fourth and further even rows, since the index starts at 0. The fill comes
    // before the texts so that they are drawn over it.
    if (AItem % 2 == 1)
        b.Fill(QRectF(0, 0, kLargura, b.Height), QColor(0xF0, 0xF0, 0xF0));
    TextoAjustado(b, QRectF(kProduto.x, 0, kProduto.w, h), p->cProd, f);
    b.Text(QRectF(kDescricao.x, 0, kDescricao.w, h), descricao, f, Qt::AlignLeft | Qt::AlignTop, true);
    TextoAjustado(b, QRectF(kQtd.x, 0, kQtd.w, h), c.FORMATARQUANTIDADE(p->qCom.ToDouble(), true) + u' ' + p->uCom, f,
                  Qt::AlignRight | Qt::AlignTop);
    TextoAjustado(b, QRectF(kUnitario.x, 0, kUnitario.w, h), QStringLiteral("R$ ") + c.FORMATARVALORUNITARIO(p->vUnCom), f,
                  Qt::AlignRight | Qt::AlignTop);
    if (c.ImprimeDescAcrescItem) {
        TextoAjustado(b, QRectF(kDesconto.x, 0, kDesconto.w, h), FormatFloatBr(p->vDesc), f, Qt::AlignRight | Qt::AlignTop);
        // Insurance, freight and other charges share this column: 1 + 5 + 2 prints as 8,00.
        TextoAjustado(b, QRectF(kAcrescimo.x, 0, kAcrescimo.w, h), FormatFloatBr(p->vSeg + p->vFrete + p->vOutro), f,
                      Qt::AlignRight | Qt::AlignTop);
    }
    TextoAjustado(b, QRectF(kTotal.x, 0, kTotal.w, h), FormatFloatBr(p->vProd, kReais), f, Qt::AlignRight | Qt::AlignTop);
    return b;
}

// Assembles totals, payments, taxes and contributor text in one band. Rows are appended below what
// is already there, and the direct additions to b.Height make the gaps between groups, so the
// order of the statements is the order on paper.
TCodedBand TfrmQzDANFCeFortesFrA4::resumo()
{
    TNFe &n = *m_nfe;
    const auto &c = FQzNFeDANFCeFortesA4;
    const auto *t = n.Total->ICMSTot;
    const Currency zero;
    TCodedBand b;
    b.Height = 4;
    b.Line(0, 2, kLargura, 2);
    {
        TCodedBand l = linhaValor(QStringLiteral("Subtotal :"), reaisComSinal(t->vProd), true);
        // Goes into the same row as the subtotal and ends at 380, short of the label at 398. It
        // counts item lines, not units: two lines of 5 units each print 2.
        l.Text(QRectF(0, 0, 380, l.Height),
               QStringLiteral("Quantidade Total de Itens: ") + FormatFloatBr(double(n.Det->Count()), QStringLiteral(",0")), fonte(12));
        b.Append(l);
    }
    if (t->vDesc > zero)
        b.Append(linhaValor(QStringLiteral("Valor Desconto :"), reaisComSinal(t->vDesc)));
    if (t->vSeg + t->vFrete + t->vOutro > zero)
        b.Append(linhaValor(QStringLiteral("Valor Acréscimo :"), reaisComSinal(t->vOutro + t->vSeg)));
    if (t->vFrete > zero)
        b.Append(linhaValor(QStringLiteral("Valor Frete :"), reaisComSinal(t->vFrete)));
    b.Append(linhaValor(QStringLiteral("VALOR TOTAL :"), reaisComSinal(t->vNF), true));

    // Payments.
    TCodedBand cab;
    // fonte has no underline argument, so the underlined heading font is built once here and
    // shared by both headings.
    const QFont sub = [this] {
        QFont f = fonte(12, true);
        f.setUnderline(true);
        return f;
    }();
    cab.Height = 20;
    cab.Text(QRectF(398, 3, 180, 16), QStringLiteral("Forma de Pagamento"), sub, Qt::AlignRight | Qt::AlignTop);
    cab.Text(QRectF(580, 3, 136, 16), QStringLiteral("Valor Pago"), sub, Qt::AlignRight | Qt::AlignTop);
    b.Append(cab);
    // The counter is a member, so FNumPag follows the payment being printed and equals the payment
    // count after the loop.
    for (FNumPag = 0; FNumPag < n.pag->Count(); ++FNumPag) {
        const auto *p = n.pag->GETITEM(FNumPag);
        b.Append(linhaValor(FORMAPAGAMENTOTODESCRICAO(p->tPag, p->xPag), FormatFloatBr(p->vPag, kReais)));
    }
    // Change recorded in the note wins; the component's own vTroco is used only when the note
    // holds zero.
    const Currency troco = n.pag->vTroco != zero ? n.pag->vTroco : c.vTroco;
    if (troco > zero)
        b.Append(linhaValor(QStringLiteral("Troco :"), FormatFloatBr(troco, kReais), true));

    // Taxes.
    const QFont f = fonte(11);
    const double lh = BandLineHeight(f) + 2 * TCodedBand::TextPad();
    const auto linha = [&](const QString &texto, const QFont &fonte) {
        TCodedBand l;
        l.Height = l.Text(QRectF(0, 0, kLargura, 1000), texto, fonte, Qt::AlignHCenter | Qt::AlignTop, true);
        b.Append(l);
    };
    // trbNormal puts all amounts in one sentence. The other active modes print a lead-in instead,
    // which trbSeparadamente completes with its rows below. The line has a fixed height, so it
    // takes up space even when the sentence is empty.
    if (c.ImprimeTributos != trbNenhum) {
        b.Height += 4;
        const QString tributos = c.ImprimeTributos == trbNormal ? MANTERVALORTRIBUTOSLINHA() : QStringLiteral("Você pagou aproximadamente : ");
        TCodedBand l;
        l.Height = lh;
        l.Text(QRectF(0, 0, kLargura, lh), tributos, f, Qt::AlignHCenter | Qt::AlignTop);
        b.Append(l);
    }
    if (c.ImprimeTributos == trbSeparadamente) {
        b.Append(linhaValor(QStringLiteral("Tributos Federais :"), FormatFloatBr(c.vTribFed, kReais)));
        b.Append(linhaValor(QStringLiteral("Tributos Estaduais :"), FormatFloatBr(c.vTribEst, kReais)));
        b.Append(linhaValor(QStringLiteral("Tributos Municipais :"), FormatFloatBr(c.vTribMun, kReais)));
        QString pelos = QStringLiteral("pelos produtos/serviços :");
        // State tax bears on goods and municipal tax on services. Federal plus municipal alone
        // therefore reads as services, federal plus state alone as products, and every other mix
        // keeps the combined wording.
        if (c.vTribFed > zero && c.vTribMun > zero && c.vTribEst == zero)
            pelos = QStringLiteral("pelos serviços :");
        else if (c.vTribFed > zero && c.vTribEst > zero && c.vTribMun == zero)
            pelos = QStringLiteral("pelos produtos :");
        const Currency liquido = t->vProd - t->vDesc + t->vOutro + t->vFrete - c.vTribFed - c.vTribEst - c.vTribMun;
        b.Append(linhaValor(pelos, FormatFloatBr(liquido, kReais)));
    }
    QString fonteTrib;
    if (t->vTotTrib > zero)
        fonteTrib = QStringLiteral("Informação dos Tributos Totais (Lei Federal 12.741/2012 ) ") + FormatFloatBr(t->vTotTrib, kReais);
    if (!c.FonteTributos.trimmed().isEmpty())
        fonteTrib += QStringLiteral("Fonte : ") + c.FonteTributos + QStringLiteral("  ") + c.ChaveTributos + u' ';
    if (!fonteTrib.isEmpty())
        linha(fonteTrib, f);

    // Contributor area.
    if (!n.InfAdic->infCpl.trimmed().isEmpty()) {
        b.Height += 4;
        linha(QStringLiteral("ÁREA DE MENSAGEM DE INTERESSE DO CONTRIBUINTE"), fonte(12, true));
        // The obsCont entries come first when the option asks for them, one "field: text" per
        // line, then infCpl. Each piece ends in a line break, and the final trim removes the last
        // one so that no blank line is measured.
        QString memo;
        if (c.ImprimeInfContr)
            for (int i = 0; i < n.InfAdic->obsCont->Count(); ++i) {
                const auto *o = n.InfAdic->obsCont->GETITEM(i);
                memo += QString(o->xCampo + QStringLiteral(": ") + o->xTexto).replace(u';', u'\n') + u'\n';
            }
        memo += QString(n.InfAdic->infCpl).replace(u';', u'\n') + u'\n';
        linha(memo.trimmed(), f);
    }
    b.Height += 4;
    return b;
}

// Prints the fiscal message, the note's identification and the access key. The title depends on
// two independent facts, test environment and contingency, which gives four wordings.
TCodedBand TfrmQzDANFCeFortesFrA4::areaFiscal() const
{
    TNFe &n = *m_nfe;
    const auto &c = FQzNFeDANFCeFortesA4;
    const bool normal = n.Ide->tpEmis == teNormal;
    QString titulo;
    if (n.Ide->tpAmb == taHomologacao)
        titulo = normal ? QStringLiteral("EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL")
                        : QStringLiteral("EMITIDA EM CONTINGÊNCIA - AMBIENTE DE HOMOLOGAÇÃO -  SEM VALOR FISCAL");
    else
        titulo = normal ? QStringLiteral("ÁREA DE MENSAGEM FISCAL") : QStringLiteral("EMITIDA EM CONTINGÊNCIA");
    QString consulta = n.infNFeSupl->urlChave;
    // The address stored in the note comes first. The lookup needs the linked component, which may
    // be null; without either, the line is printed with no address after it.
    if (consulta.trimmed().isEmpty() && c.QzNFe())
        consulta = c.QzNFe()->GETURLCONSULTANFCE(n.Ide->cUF, n.Ide->tpAmb, n.infNFe->GETVERSAO());
    TCodedBand b;
    const QFont f = fonte(11);
    const auto linha = [&](const QString &texto, const QFont &fonte, const QColor &cor = Qt::black) {
        // Each text starts at the current bottom of the band, and the height returned by Text
        // moves that bottom. The 1000 is just room to wrap in, not space that is used up.
        b.Height += b.Text(QRectF(0, b.Height, kLargura, 1000), texto, fonte, Qt::AlignHCenter | Qt::AlignTop, true, cor);
    };
    b.Line(0, 1, kLargura, 1);
    b.Height = 3;
    linha(titulo, fonte(12, true));
    linha(QStringLiteral("Número ") + FormatFloatBr(double(n.Ide->nNF), QStringLiteral(",0")) + QStringLiteral(" Série ")
              + QString::number(n.Ide->serie).rightJustified(3, u'0') + QStringLiteral(" Emissão ")
              + FormatDateTimeBr(DateTimeToQDateTime(n.Ide->dEmi)),
          f);
    linha(QStringLiteral("Consulte pela Chave de Acesso em ") + consulta, f);
    linha(QStringLiteral("CHAVE DE ACESSO"), fonte(12, true));
    // A note of normal emission with status 0 shows the red notice in place of its key. In
    // contingency the key is printed even at status 0, since such a note is handed out before it
    // is sent.
    if (normal && n.procNFe->cStat == 0)
        linha(QStringLiteral("NFC-E NÃO ENVIADA PARA SEFAZ"), fonte(11, true), Qt::red);
    else
        linha(FORMATARCHAVEACESSO(OnlyNumber(n.infNFe->ID)), f);
    if (c.NFeCancelada)
        linha(QStringLiteral("NF-e CANCELADA"), fonte(12, true));
    if (!n.procNFe->xMsg.isEmpty())
        linha(n.procNFe->xMsg, f);
    b.Height += 4;
    return b;
}

TCodedBand TfrmQzDANFCeFortesFrA4::rlbConsumidor() const
{
    TNFe &n = *m_nfe;
    const auto *d = n.Dest;
    QString consumidor;
    // A foreign identifier takes precedence over CNPJCPF when both are filled. Between the two
    // national forms only the trimmed length decides: up to 11 characters is formatted as CPF,
    // anything longer as CNPJ.
    if (d->idEstrangeiro.trimmed().isEmpty() && d->CNPJCPF.trimmed().isEmpty())
        consumidor = QStringLiteral("CONSUMIDOR NÃO IDENTIFICADO");
    else if (!d->idEstrangeiro.trimmed().isEmpty())
        consumidor = QStringLiteral("CNPJ/CPF/ID Estrangeiro -") + d->idEstrangeiro + u' ' + d->xNome;
    else
        consumidor = QStringLiteral("CNPJ/CPF/ID Estrangeiro -")
                     + (d->CNPJCPF.trimmed().size() > 11 ? FormatarCNPJ(d->CNPJCPF) : FormatarCPF(d->CNPJCPF)) + u' ' + d->xNome;
    QStringList partes;
    const auto *e = d->EnderDest;
    // Blank parts are dropped before joining, so the address has no doubled spaces, and with no
    // part left its line is omitted.
    for (const QString &s : {e->xLgr, e->nro, e->xCpl, e->xBairro, e->xMun})
        if (!s.trimmed().isEmpty())
            partes << s.trimmed();
    TCodedBand b;
    const auto linha = [&](const QString &texto, const QFont &fonte) {
        b.Height += b.Text(QRectF(0, b.Height, kLargura, 1000), texto, fonte, Qt::AlignHCenter | Qt::AlignTop, true);
    };
    b.Line(0, 1, kLargura, 1);
    b.Height = 3;
    linha(QStringLiteral("CONSUMIDOR"), fonte(12, true));
    linha(consumidor, fonte(11));
    if (!partes.isEmpty())
        linha(partes.join(u' '), fonte(11));
    b.Height += 4;
    return b;
}

TCodedBand TfrmQzDANFCeFortesFrA4::rlbRodape() const
{
    TNFe &n = *m_nfe;
    const auto &c = FQzNFeDANFCeFortesA4;
    TCodedBand b;
    b.Line(0, 1, kLargura, 1);
    b.Text(QRectF(0, 3, kLargura, 15), QStringLiteral("Consulta via leitor de QR Code"), fonte(11), Qt::AlignHCenter | Qt::AlignTop);
    // Always built from the note's data; the stored text is not used here.
    const QString qr = c.QrCodeDaNota(n);
    // The square is centred: 718 / 2 - 66.5 = 292.5 on the left, 133 wide. An empty text draws
    // nothing but leaves its space blank.
    if (!qr.isEmpty())
        b.QRCode(QRectF(kLargura / 2 - 66.5, 19, 133, 133), qr);
    // Just below the code, which ends at 19 + 133 = 152. Positions from here on follow the
    // measured text heights.
    double y = 154;
    QString protocolo = QStringLiteral("Protocolo de Autorização: ") + n.procNFe->nProt;
    // A zero receipt date means there is none, so only the protocol label and number are printed.
    if (n.procNFe->dhRecbto != 0)
        protocolo += u' ' + FormatDateTimeBr(DateTimeToQDateTime(n.procNFe->dhRecbto));
    y += b.Text(QRectF(0, y, kLargura, 14), protocolo, fonte(11, true), Qt::AlignHCenter | Qt::AlignTop);
    const QString sistema = c.Sistema.trimmed().isEmpty() ? QStringLiteral("Quenza PDV") : c.Sistema;
    y += b.Text(QRectF(0, y, kLargura, 14), sistema, fonte(11, true, true), Qt::AlignRight | Qt::AlignTop);
    b.Height = y + 2;
    return b;
}
