/*
 * Lays out a simplified NF-e DANFE as a stack of bands 264 px wide for a 90 mm roll.
 * RLNFeBeforePrint sets up the report, has INICIALIZARDADOS cache the logo, the code column width
 * and the two billing bands, and registers lambdas that build the other bands from the note. Those
 * lambdas capture the object, so it has to stay alive until the report is paginated. Where text
 * can wrap, the band takes its height from what the text call returns.
 */
#include "danfe/frldanferlsimplificado.h"

#include "danfe/desenhodanfe.h"
#include "danfe/dfereportfortes.h"
#include "danfe/qznfedanferl.h"
#include "nfe/comum/conversaonfe.h"
#include "nfe/comum/datetime.h"
#include "nfe/comum/dfeutil.h"
#include "nfe/modelo/nfe.h"
#include "platform/qzutil.h"

namespace {

constexpr double kLargura = 264;
constexpr double kPapelMm = 90;

// Joins the address into one line. A number of exactly "0" is dropped, as are an empty complement
// or district: Rua A, 0, no complement, Centro, Campinas, SP becomes "Rua A, Centro, Campinas/
// SP".
QString enderecoLinha(const QString &xLgr, const QString &nro, const QString &xCpl, const QString &xBairro, const QString &xMun,
                      const QString &uf)
{
    QString r = xLgr;
    if (nro != QLatin1String("0"))
        r += QStringLiteral(", ") + nro;
    if (!xCpl.isEmpty())
        r += QStringLiteral(", ") + xCpl;
    if (!xBairro.isEmpty())
        r += QStringLiteral(", ") + xBairro;
    return r + QStringLiteral(", ") + xMun + QStringLiteral("/ ") + uf;
}

} // namespace

QFont TfrlDANFeRLSimplificado::fonte(double px, bool negrito) const
{
    return BandFont(QStringLiteral("Times New Roman"), px, negrito);
}

TCodedReport TfrlDANFeRLSimplificado::RLNFeBeforePrint()
{
    TCodedReport r;
    r.Name = QStringLiteral("NF-e: ") + NumeroNF(FPNFE->Ide->nNF);
    AplicarMargens(r, *FPDANFE);
    // Millimetres become px at 96 per inch: 90 mm gives about 340 px and 280 mm about 1058 px.
    // Roll makes the page a strip, so 280 mm isn't its final height.
    r.PagePx = QSizeF(kPapelMm * 96 / 25.4, 280 * 96 / 25.4);
    r.Roll = true;
    // Must run before any band is built: two summary lambdas just hand back m_faturaReal and
    // m_fatura, and the issuer and item bands read m_logo and m_larguraCodigo.
    INICIALIZARDADOS();
    r.Titles << [this](int p) { return rlb01_ChaveBeforePrint(p); } << [this](int) { return RLb02_EmitenteBeforePrint(); };
    r.ColumnHeader = [this](int) {
        TCodedBand b = RLb03_DadosGeraisBeforePrint();
        b.Append(RLb04_DestinatarioBeforePrint());
        b.Append(rlb05a_Cab_Itens());
        return b;
    };
    r.DetailCount = FPNFE->Det->Count();
    r.Detail = [this](int i, int) { return rlb05b_Desc_ItensBeforePrint(i); };
    // Print order after the items: totals, invoice, duplicates, taxes. The two cached bands are
    // left default-constructed when there is nothing to show, so they need no condition here.
    r.Summary << [this](int) { return RLb06a_TotaisBeforePrint(); } << [this](int) { return m_faturaReal; }
              << [this](int) { return m_fatura; } << [this](int) { return RLb06b_TributosBeforePrint(); };
    r.PageFooter = [](int) {
        TCodedBand b;
        b.Height = 3;
        b.Line(0, 1, kLargura, 1);
        return b;
    };
    return r;
}

void TfrlDANFeRLSimplificado::INICIALIZARDADOS()
{
    m_larguraCodigo = FPDANFE->LarguraCodProd;
    TDFeReportFortes::CARREGARLOGO(m_logo, FPDANFE->Logo());
    ADICIONARFATURAREAL();
    ADICIONARFATURA();
}

TCodedBand TfrlDANFeRLSimplificado::rlb01_ChaveBeforePrint(int APagina) const
{
    TCodedBand b;
    if (APagina != 1)
        return b;
    TNFe &n = *FPNFE;
    const QString chave = OnlyNumber(n.infNFe->ID);
    b.Text(QRectF(0, 0, kLargura, 16), QStringLiteral("DANFE Simplificado da NF-e"), fonte(13, true), Qt::AlignHCenter | Qt::AlignTop);
    // Quiet zones inside the frame on both sides.
    b.Barcode128(QRectF(14, 18, kLargura - 28, 40), chave);
    b.Text(QRectF(0, 60, kLargura, 14), QStringLiteral("CHAVE DE ACESSO"), fonte(11, true), Qt::AlignHCenter | Qt::AlignTop);
    TextoAjustado(b, QRectF(4, 74, kLargura - 8, 14), FORMATARCHAVEACESSO(chave), fonte(11), Qt::AlignHCenter | Qt::AlignTop);
    // The wording follows the status code only for normal and SCAN emission; other emission types,
    // and codes not listed, keep this default. Status 151, for instance, gives the cancellation
    // caption.
    QString legenda = QStringLiteral("Protocolo de Autorização:");
    if (n.Ide->tpEmis == teNormal || n.Ide->tpEmis == teSCAN) {
        switch (n.procNFe->cStat) {
        case 100: legenda = QStringLiteral("Protocolo de Autorização"); break;
        case 101: case 151: case 155: legenda = QStringLiteral("Protocolo de Homologação de Cancelamento"); break;
        case 110: legenda = QStringLiteral("Protocolo de Denegação de Uso"); break;
        default: break;
        }
    }
    // A protocol text set on FPDANFE wins over the one in the note. Otherwise number and receipt
    // time are joined, and a receipt time of 0 counts as none, so no date is printed for it.
    const QString valor = !FPDANFE->ProtocoloNFe.isEmpty()
                              ? FPDANFE->ProtocoloNFe
                              : n.procNFe->nProt + u' '
                                    + (n.procNFe->dhRecbto == 0 ? QString() : FormatDateTimeBr(DateTimeToQDateTime(n.procNFe->dhRecbto)));
    TextoAjustado(b, QRectF(0, 90, kLargura, 14), legenda, fonte(11, true), Qt::AlignHCenter | Qt::AlignTop);
    TextoAjustado(b, QRectF(0, 104, kLargura, 14), valor, fonte(11), Qt::AlignHCenter | Qt::AlignTop);
    b.Box(QRectF(0, 0, kLargura, 120));
    b.Height = 122;
    return b;
}

TCodedBand TfrlDANFeRLSimplificado::RLb02_EmitenteBeforePrint() const
{
    TNFe &n = *FPNFE;
    TQzNFeDANFeRL &d = *FPDANFE;
    TCodedBand b;
    const auto *e = n.Emit->EnderEmit;
    const QString texto = d.MANTERNOMEIMPRESSO(n.Emit->xNome, n.Emit->xFant) + u'\n'
                          + enderecoLinha(e->xLgr, e->nro, e->xCpl, e->xBairro, e->xMun, e->UF) + u'\n' + QStringLiteral("CNPJ: ")
                          + FormatarCNPJouCPF(n.Emit->CNPJCPF) + QStringLiteral(" IE: ") + n.Emit->IE;
    // topo is where the text starts: 2 without a logo. The small logo is centred at x = (264 - 88)
    // / 2 = 88 and ends at 67, so text starts at 70; the expanded one ends at 121, so text starts
    // at 124.
    double topo = 2;
    if (!m_logo.isNull()) {
        QRectF logo((kLargura - 88) / 2, 2, 88, 65);
        if (d.ExpandeLogoMarca)
            logo = QRectF(2, 13, kLargura - 4, 108);
        b.Picture(logo, m_logo);
        topo = logo.bottom() + 3;
    }
    // The 1000 is only a generous limit; Text returns the height the wrapped lines took, and the
    // band and its frame are sized from that.
    const double h = b.Text(QRectF(2, topo, kLargura - 4, 1000), texto, fonte(11), Qt::AlignHCenter | Qt::AlignTop, true);
    b.Height = topo + h + 3;
    b.Box(QRectF(0, 0, kLargura, b.Height - 1));
    return b;
}

TCodedBand TfrlDANFeRLSimplificado::RLb03_DadosGeraisBeforePrint() const
{
    TNFe &n = *FPNFE;
    TCodedBand b;
    const bool fs = n.Ide->tpEmis == teContingencia || n.Ide->tpEmis == teFSDA;
    b.Text(QRectF(2, 1, 160, 14), fs ? QStringLiteral("CONTINGENCIA FS-DA") : QStringLiteral("EMISSÃO NORMAL"), fonte(11, true));
    TextoAjustado(b, QRectF(146, 3, 94, 14), QStringLiteral("0 - ENTRADA / 1 - SAÍDA"), fonte(8));
    b.Box(QRectF(242, 2, 18, 16));
    b.Text(QRectF(242, 2, 18, 16), TPNFTOSTR(n.Ide->tpNF), fonte(12, true), Qt::AlignCenter);
    // The series is padded to three digits, so 1 prints as 001; a longer number isn't cut.
    TextoAjustado(b, QRectF(2, 19, kLargura - 4, 14),
                  QStringLiteral("Número: ") + NumeroNF(n.Ide->nNF) + QStringLiteral(" - Série: ")
                      + QString::number(n.Ide->serie).rightJustified(3, u'0'),
                  fonte(11));
    TextoAjustado(b, QRectF(2, 33, kLargura - 4, 14),
                  QStringLiteral("Emissão: ") + FormatDateTimeBr(DateTimeToQDateTime(n.Ide->dEmi)), fonte(11));
    b.Height = 49;
    b.Box(QRectF(0, 0, kLargura, 48));
    return b;
}

TCodedBand TfrlDANFeRLSimplificado::RLb04_DestinatarioBeforePrint() const
{
    TNFe &n = *FPNFE;
    TQzNFeDANFeRL &d = *FPDANFE;
    // One message is shown, and later tests overwrite earlier ones: test environment, then status,
    // then contingency emission. A cancelled note in the test environment therefore shows the
    // cancellation, not the homologation text.
    QString msg;
    if (n.Ide->tpAmb == taHomologacao)
        msg = QStringLiteral("HOMOLOGAÇÂO - SEM VALOR FISCAL");
    const int cStat = n.procNFe->cStat;
    // With a status of 0 the whole group is skipped, the NFeCancelada test included. Status 100
    // leaves msg as it was, and codes not tested here show the reason text received with the
    // status.
    if (cStat > 0) {
        if (d.NFeCancelada || cStat == 101 || cStat == 151 || cStat == 155)
            msg = QStringLiteral("NF-e CANCELADA");
        else if (cStat == 110)
            msg = QStringLiteral("NF-e DENEGADA");
        else if (cStat != 100)
            msg = n.procNFe->xMotivo;
    }
    if (n.Ide->tpEmis == teContingencia || n.Ide->tpEmis == teFSDA)
        msg = QStringLiteral("DANFE em Contingencia - impresso em decorrencia de problemas tecnicos");
    TCodedBand b;
    // y is a running cursor: each Text call returns the height it used, so the optional message
    // shifts the recipient lines and grows the band without fixed offsets.
    double y = 1;
    y += b.Text(QRectF(2, y, kLargura - 4, 16), QStringLiteral("DESTINATÁRIO"), fonte(12, true), Qt::AlignHCenter | Qt::AlignTop);
    if (!msg.isEmpty())
        y += b.Text(QRectF(2, y, kLargura - 4, 100), msg, fonte(11, true), Qt::AlignHCenter | Qt::AlignTop, true);
    const auto *e = n.Dest->EnderDest;
    const QString texto = n.Dest->xNome + u'\n' + enderecoLinha(e->xLgr, e->nro, e->xCpl, e->xBairro, e->xMun, e->UF) + u'\n'
                          + QStringLiteral("CPF/CNPJ: ") + FormatarCNPJouCPF(n.Dest->CNPJCPF) + QStringLiteral(" IE: ") + n.Dest->IE;
    y += b.Text(QRectF(2, y, kLargura - 4, 1000), texto, fonte(11), Qt::AlignHCenter | Qt::AlignTop, true);
    b.Height = y + 2;
    b.Box(QRectF(0, 0, kLargura, b.Height - 1));
    return b;
}

namespace {

// Item cells: the first row (number, code, description) and the second.
struct CelS {
    double x, w;
};
// The cells touch and fill the strip: 202 + 62 = 264, which is kLargura. Captions and values both
// use them, so they stay aligned, but widening one cell means shifting those to its right.
constexpr CelS kCfop{0, 30}, kCst{30, 30}, kQtd{60, 50}, kUnd{110, 30}, kVUnit{140, 62}, kVItem{202, 62};

} // namespace

TCodedBand TfrlDANFeRLSimplificado::rlb05a_Cab_Itens() const
{
    TCodedBand b;
    const QFont f = fonte(11, true);
    // The item number takes 28 px, then comes the code column and a 2 px gap. With a code width of
    // 54 the description starts at 84 and has 180 px left. The item band repeats this sum and has
    // to match it.
    const double xDesc = 28 + m_larguraCodigo + 2;
    b.Text(QRectF(0, 1, 28, 14), QStringLiteral("Item"), f);
    TextoAjustado(b, QRectF(28, 1, m_larguraCodigo, 14), QStringLiteral("Codigo"), f);
    TextoAjustado(b, QRectF(xDesc, 1, kLargura - xDesc, 14), QStringLiteral("Descrição do Produto"), f);
    const QString cst = FPNFE->Emit->CRT == CRTSIMPLESNACIONAL ? QStringLiteral("Csosn/Cst") : QStringLiteral("Cst");
    const QStringList caps{QStringLiteral("Cfop"), cst, QStringLiteral("Qtd"), QStringLiteral("Und"), QStringLiteral("V.Unit. (R$)"),
                           QStringLiteral("V.Item (R$)")};
    const CelS cels[] = {kCfop, kCst, kQtd, kUnd, kVUnit, kVItem};
    // The order of caps and cels must agree. Indexes 2, 4 and 5 (quantity, unit price, item price)
    // align right; the unit at 3 stays left like the codes.
    for (int i = 0; i < 6; ++i)
        TextoAjustado(b, QRectF(cels[i].x, 15, cels[i].w, 14), caps[i], fonte(10, true), (i >= 2 && i != 3 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop);
    b.Line(0, 30, kLargura, 30);
    b.Height = 31;
    return b;
}

TCodedBand TfrlDANFeRLSimplificado::rlb05b_Desc_ItensBeforePrint(int AItem)
{
    // Writing the current index to this public field is why this band method, unlike the other
    // ones, isn't const.
    FNUMITEM = AItem;
    TNFe &n = *FPNFE;
    TQzNFeDANFeRL &d = *FPDANFE;
    const auto *det = n.Det->GETITEM(AItem);
    const auto *p = det->Prod;
    const auto *icms = det->Imposto->ICMS;
    QString descricao = p->xProd;
    if (!det->infAdProd.isEmpty())
        descricao += QStringLiteral("\r\n\r\n InfAd: ") + det->infAdProd;
    const QFont f = fonte(11);
    const double xDesc = 28 + m_larguraCodigo + 2;
    TCodedBand b;
    b.Text(QRectF(0, 0, 28, 14), QString::number(AItem + 1).rightJustified(3, u'0'), f);
    TextoAjustado(b, QRectF(28, 0, m_larguraCodigo, 14), d.MANTERCODIGO(p->cEAN, p->cProd), f);
    const double h = b.Text(QRectF(xDesc, 0, kLargura - xDesc, 10000), descricao, f, Qt::AlignLeft | Qt::AlignTop, true);
    // The second row goes below the taller of the one-line number and code and the wrapped
    // description. A 42 px description puts it at 42 and makes the band 57 high.
    const double y = qMax(14.0, h);
    // Origin digit plus tax code: origin 0 with CST 60 gives 060, and with CSOSN 102 gives 0102.
    // The CRT test matches the one that picks the caption in rlb05a_Cab_Itens.
    const QString cst = ORIGTOSTR(icms->orig)
                        + (n.Emit->CRT == CRTSIMPLESNACIONAL ? CSOSNICMSTOSTR(icms->CSOSN) : CSTICMSTOSTR(icms->CST));
    const QStringList valores{p->CFOP, cst, d.FORMATARQUANTIDADE(p->qCom.ToDouble(), true), p->uCom,
                              d.FORMATARVALORUNITARIO(p->vUnCom), Dinheiro(p->vProd)};
    const CelS cels[] = {kCfop, kCst, kQtd, kUnd, kVUnit, kVItem};
    for (int i = 0; i < 6; ++i)
        TextoAjustado(b, QRectF(cels[i].x, y, cels[i].w, 14), valores[i], f, (i >= 2 && i != 3 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop);
    b.Height = y + 15;
    b.DashedLine(0, b.Height - 1, kLargura, 2, 2);
    return b;
}

TCodedBand TfrlDANFeRLSimplificado::RLb06a_TotaisBeforePrint() const
{
    TCodedBand b;
    const QFont f = fonte(12, true);
    b.Text(QRectF(2, 2, 160, 15), QStringLiteral("Qtde Total de Itens"), f);
    // Counts item lines, not units sold: two lines of 10 units each print 2.
    b.Text(QRectF(162, 2, 100, 15), QString::number(FPNFE->Det->Count()), f, Qt::AlignRight | Qt::AlignTop);
    b.Text(QRectF(2, 17, 160, 15), QStringLiteral("Valor Total"), f);
    b.Text(QRectF(162, 17, 100, 15), Dinheiro(FPNFE->Total->ICMSTot->vNF), f, Qt::AlignRight | Qt::AlignTop);
    b.Height = 34;
    return b;
}

void TfrlDANFeRLSimplificado::ADICIONARFATURAREAL()
{
    TNFe &n = *FPNFE;
    // Reset first, so that each early return below leaves an empty band and not the rows of an
    // earlier run.
    m_faturaReal = TCodedBand();
    if (!FPDANFE->ExibeCampoFatura)
        return;
    const auto *fat = n.Cobr->Fat;
    const TFaturaDANFe fa = FaturaDANFe(n, true, QStringLiteral("Fatura"), QStringLiteral("PAGAMENTO A VISTA"));
    if (!fa.imprime)
        return;
    // Without invoice data only the payment cell keeps its caption and value; the other four are
    // blank, and fat isn't read.
    const bool temFatura = fa.temFatura;
    const QString pagamento = fa.pagamento;
    TCodedBand &b = m_faturaReal;
    const QFont cap = BandFont(QStringLiteral("Arial"), 7), val = BandFont(QStringLiteral("Arial"), 9);
    b.Text(QRectF(2, 1, 200, 12), QStringLiteral("FATURA"), BandFont(QStringLiteral("Arial"), 9, true));
    const QStringList caps{QStringLiteral("PAGAMENTO"), QStringLiteral("NÚMERO"), QStringLiteral("Valor"), QStringLiteral("Desconto"),
                           QStringLiteral("Valor Liquido")};
    const QStringList vals{pagamento, temFatura ? fat->nFat : QString(), temFatura ? Dinheiro(fat->vOrig) : QString(),
                           temFatura ? Dinheiro(fat->vDesc) : QString(), temFatura ? Dinheiro(fat->vLiq) : QString()};
    const double w = kLargura / 5;
    for (int i = 0; i < 5; ++i) {
        TextoAjustado(b, QRectF(i * w, 14, w, 10), temFatura || i == 0 ? caps[i] : QString(), cap);
        TextoAjustado(b, QRectF(i * w, 24, w, 12), vals[i], val, (i >= 2 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop);
    }
    b.Height = 38;
    b.Box(QRectF(0, 0, kLargura, 37));
}

// Draws up to fifteen rows on the caller's band, 13 px apart from ATopo down, and returns how many
// it drew, which the caller needs for the height.
int TfrlDANFeRLSimplificado::MANTERDUPLICATAS(TCodedBand &ABanda, double ATopo)
{
    TNFe &n = *FPNFE;
    const int qtd = qMin(n.Cobr->Dup->Count(), 15);
    const QFont f = BandFont(QStringLiteral("Arial"), 9);
    for (int i = 0; i < qtd; ++i) {
        const auto *dup = n.Cobr->Dup->GETITEM(i);
        const double y = ATopo + i * 13;
        TextoAjustado(ABanda, QRectF(2, y, 100, 13), dup->nDup, f);
        ABanda.Text(QRectF(104, y, 70, 13), FormatDateBr(DateTimeToQDateTime(dup->dVenc)), f);
        ABanda.Text(QRectF(176, y, 86, 13), Dinheiro(dup->vDup), f, Qt::AlignRight | Qt::AlignTop);
    }
    return qtd;
}

void TfrlDANFeRLSimplificado::ADICIONARFATURA()
{
    m_fatura = TCodedBand();
    if (FPNFE->Cobr->Dup->Count() == 0)
        return;
    TCodedBand &b = m_fatura;
    const QFont cap = BandFont(QStringLiteral("Arial"), 7);
    b.Text(QRectF(2, 1, 200, 12), QStringLiteral("DUPLICATAS"), BandFont(QStringLiteral("Arial"), 9, true));
    b.Text(QRectF(2, 13, 100, 11), QStringLiteral("Nº DUPLICATA"), cap);
    b.Text(QRectF(104, 13, 70, 11), QStringLiteral("VENC."), cap);
    b.Text(QRectF(176, 13, 86, 11), QStringLiteral("VALOR"), cap, Qt::AlignRight | Qt::AlignTop);
    // Rows begin at 26, just under the headings, which end at 24. The height is the larger of 22
    // per row and the real extent plus 3: one row gives 42 rather than 22, three give 68 rather
    // than 66, and from four rows on the first term wins, 88 against 81.
    const int n = MANTERDUPLICATAS(b, 26);
    // Grown to show every row (the design's n x 22 would cut one or two).
    b.Height = qMax(n * 22.0, 26 + n * 13.0 + 3);
    b.Box(QRectF(0, 0, kLargura, b.Height - 1));
}

TCodedBand TfrlDANFeRLSimplificado::RLb06b_TributosBeforePrint() const
{
    const auto *t = FPNFE->Total->ICMSTot;
    // Tax as a percentage of the note's total: 50 out of 200 gives 25. The test keeps a total of
    // zero from becoming a divisor and yields 0 percent.
    const double p = t->vNF > Currency() ? t->vTotTrib.ToDouble() / t->vNF.ToDouble() * 100 : 0;
    TCodedBand b;
    const double h = b.Text(QRectF(2, 2, kLargura - 4, 100),
                            QStringLiteral("Valor aprox. dos tributos: ") + Dinheiro(t->vTotTrib) + u'(' + FormatFloatBr(p)
                                + QStringLiteral("%)(Fonte: IBPT)"),
                            fonte(11), Qt::AlignHCenter | Qt::AlignTop, true);
    b.Height = h + 4;
    return b;
}
