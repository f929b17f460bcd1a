// The items grid: its header on every page that carries items, one line per item and the item's
// additional-information line under it.
#include "danfe/frldanferlretrato.h"

#include "danfe/desenhodanfe.h"
#include "danfe/qznfedanferl.h"
#include "nfe/comum/conversaonfe.h"
#include "nfe/modelo/nfe.h"
#include "platform/qzutil.h"

namespace {

// Builds the items grid as bands 742 units wide, driven by one list of columns, m_colunas.
// CONTROLAEXIBICAOCOLUNADESCONTO fills the list with positions and captions and must run first;
// DEFINIRCABECALHOITENS then settles the CST and discount captions. After that,
// rlbCabecalhoItensBeforePrint draws the grey caption row and rlbItensBeforePrint draws one item,
// both reading the same dividers, so header and rows line up. A hidden column stays in the list
// with visivel false, and the drawing loops step over it.
constexpr double kLargura = 742;
constexpr double kTopoGrade = 12; // caption row under the title
constexpr double kAlturaGrade = 25;
// These values index m_colunas, and textos and cresce in rlbItensBeforePrint follow the same
// order. A column added, removed or moved here must change at the same place in all of those
// lists.
enum Col { cCodigo, cDescricao, cNCM, cCST, cCFOP, cUnidade, cQtd, cUnitario, cTotal, cDesconto, cBaseICMS, cICMS, cIPI, cAliqICMS, cAliqIPI };

QString dinheiro2(const Currency &v)
{
    return FormatFloatBr(v, QStringLiteral(",0.00"));
}

} // namespace

// Reassigns the whole list, which drops the CST caption set earlier, so DEFINIRCABECALHOITENS has
// to run again after this method.
void TfrlDANFeRLRetrato::CONTROLAEXIBICAOCOLUNADESCONTO()
{
    const double W = FPDANFE->LarguraCodProd;
    // The code column's width moves the description: with W = 54 the divider falls at 56 and the
    // description starts at 58, 217 - 54 = 163 wide. NCM stays fixed at 243, so the description
    // keeps a positive width while W is below 217.
    const double divDesc = W + 2;
    auto col = [](double divisor, double x, double w, const QString &c1, const QString &c2, Qt::Alignment a) {
        Coluna c;
        c.divisor = divisor;
        c.x = x;
        c.w = w;
        c.cap1 = c1;
        c.cap2 = c2;
        c.alinhamento = a;
        return c;
    };
    m_colunas = {
        col(0, 1, W, QString(), QString(), Qt::AlignLeft),
        col(divDesc, divDesc + 2, 243 - divDesc - 24, QString(), QString(), Qt::AlignLeft),
        col(243, 244, 38, QStringLiteral("NCM / SH"), QString(), Qt::AlignHCenter),
        col(282, 283, 24, QString(), QString(), Qt::AlignHCenter),
        col(307, 308, 22, QStringLiteral("CFOP"), QString(), Qt::AlignHCenter),
        col(330, 331, 28, QStringLiteral("UNID."), QString(), Qt::AlignHCenter),
        col(359, 360, 45, QString(), QString(), Qt::AlignRight),
        col(404, 405, 50, QString(), QString(), Qt::AlignRight),
        col(455, 455, 52, QString(), QString(), Qt::AlignRight),
        col(508, 509, 44, QStringLiteral("DESCONTO"), QString(), Qt::AlignRight),
        col(554, 555, 53, QStringLiteral("BASE"), QStringLiteral("CÁLC. ICMS"), Qt::AlignRight),
        col(609, 610, 39, QStringLiteral("VALOR"), QStringLiteral("I.C.M.S."), Qt::AlignRight),
        col(650, 651, 38, QStringLiteral("VALOR"), QStringLiteral("I.P.I."), Qt::AlignRight),
        col(690, 691, 22, QString(), QStringLiteral("ICMS"), Qt::AlignRight),
        col(714, 715, 26, QString(), QStringLiteral("IPI"), Qt::AlignRight),
    };
    // References into m_colunas: the list must not be reassigned or resized while they are in use.
    Coluna &qtd = m_colunas[cQtd], &unit = m_colunas[cUnitario], &total = m_colunas[cTotal], &desc = m_colunas[cDesconto];
    if (!FPDANFE->MANTERCOLUNADESCONTO(FPNFE->Total->ICMSTot->vDesc)) {
        // The three value columns share the room up to the discount cell's right edge.
        const double direita = 553;
        // (553 - 360 - 12) / 3 = 60.33, cut to 60. Quantity then runs from 360 to 420, unit value
        // from 424 to 484, and the total starts at 488 and takes the remaining 65, so the rounding
        // loss ends up in the last column and its right edge stays at 553.
        const double w = double(int((direita - qtd.x - 12) / 3));
        qtd.w = w;
        unit.divisor = qtd.x + w + 2;
        unit.x = qtd.x + w + 4;
        unit.w = w;
        total.divisor = unit.x + w + 2;
        total.x = unit.x + w + 4;
        total.w = direita - total.x;
        desc.visivel = false;
    }
    // Captions are picked after the widths are final: quantity is 45 wide beside a discount column
    // (QUANT.) and 60 without one (QUANTIDADE).
    qtd.cap1 = qtd.w > 47 ? QStringLiteral("QUANTIDADE") : QStringLiteral("QUANT.");
    if (unit.w > 61)
        unit.cap1 = QStringLiteral("VALOR UNITÁRIO");
    else {
        unit.cap1 = QStringLiteral("VALOR");
        unit.cap2 = QStringLiteral("UNITÁRIO");
    }
    // With the discount column the width is exactly 52, which is not above the limit, so the
    // caption takes two lines; at 65 it fits on one.
    if (total.w > 52)
        total.cap1 = QStringLiteral("VALOR TOTAL");
    else {
        total.cap1 = QStringLiteral("VALOR");
        total.cap2 = QStringLiteral("TOTAL");
    }
    // Code and description captions by the widths they get.
    Coluna &cod = m_colunas[cCodigo], &dsc = m_colunas[cDescricao];
    const double wCapCod = W;
    cod.cap1 = wCapCod > 113 ? QStringLiteral("CÓDIGO DO PRODUTO / SERVIÇO") : QStringLiteral("CÓDIGO DO PROD. / SERV.");
    // Works out to 236 - W, so the long caption is used while the code column is narrower than
    // 164.
    const double wCapDesc = 243 - 3 - (divDesc + 2);
    dsc.cap1 = wCapDesc > 72 ? QStringLiteral("DESCRIÇÃO DO PRODUTO / SERVIÇO") : QStringLiteral("DESCR. PROD. / SERV.");
}

// Writes into existing entries of m_colunas, so the list must already be filled.
void TfrlDANFeRLRetrato::DEFINIRCABECALHOITENS()
{
    Coluna &cst = m_colunas[cCST];
    if (FPNFE->Emit->CRT == CRTSIMPLESNACIONAL) {
        cst.cap1 = QStringLiteral("CSOSN");
        cst.cap2 = QStringLiteral("/ CST");
    } else {
        cst.cap1 = QStringLiteral("CST");
        // The header tests cap2 for empty to choose the one-caption layout, so a value left from
        // an earlier call must go.
        cst.cap2.clear();
    }
    m_colunas[cDesconto].cap1 = QStringLiteral("DESCONTO");
    m_colunas[cDesconto].cap2.clear();
}

TCodedBand TfrlDANFeRLRetrato::rlbCabecalhoItensBeforePrint(int APagina)
{
    TCodedBand b;
    // Page 1 gets its header even with no items; on later pages a zero count returns a band with
    // nothing drawn in it.
    if (APagina > 1 && FPQUANTITENS == 0)
        return b;
    b.Height = kTopoGrade + kAlturaGrade + 1;
    b.Text(QRectF(0, 0, 500, 11),
           APagina > 1 ? QStringLiteral("CONTINUAÇÃO DOS DADOS DO PRODUTO / SERVIÇOS") : QStringLiteral("DADOS DO PRODUTO / SERVIÇOS"),
           F.titulo);
    b.Box(QRectF(0, kTopoGrade, kLargura, kAlturaGrade), 1, QColor(0xDD, 0xDD, 0xDD));
    const QFont f = BandFont(FPDANFE->Fonte.Familia(), 7);
    const double lh = BandLineHeight(f) + 2 * TCodedBand::TextPad();
    for (int i = 0; i < m_colunas.size(); ++i) {
        const Coluna &c = m_colunas[i];
        if (!c.visivel)
            continue;
        // The frame already gives the first column its left edge, and the IPI rate's divider is
        // drawn shorter below, so that it does not cut through "ALÍQUOTAS".
        if (i > 0 && i != cAliqIPI)
            b.Line(c.divisor, kTopoGrade, c.divisor, kTopoGrade + kAlturaGrade);
        // The right edge is the next visible divider. Looking one column further is enough because
        // the discount is the one column that gets hidden: the total then ends at 554 instead of
        // 508. Hiding two neighbours would need a loop like the one in rlbItensBeforePrint.
        const double dir = i + 1 < m_colunas.size() ? (m_colunas[i + 1].visivel ? m_colunas[i + 1].divisor : m_colunas[i + 2].divisor) : kLargura;
        QRectF caixa(c.divisor + 1, 0, dir - c.divisor - 2, lh);
        if (i == cAliqICMS) {
            // "ALÍQUOTAS" over both rate columns.
            caixa = QRectF(c.divisor + 1, kTopoGrade + 1, kLargura - c.divisor - 2, lh);
            TextoAjustado(b, caixa, QStringLiteral("ALÍQUOTAS"), f, Qt::AlignHCenter | Qt::AlignTop);
        }
        if (i == cAliqICMS || i == cAliqIPI) {
            b.Line(c.divisor, kTopoGrade + lh + 1, c.divisor, kTopoGrade + kAlturaGrade);
            TextoAjustado(b, QRectF(c.divisor + 1, kTopoGrade + 2 + lh, dir - c.divisor - 2, lh), c.cap2, f, Qt::AlignHCenter | Qt::AlignTop);
            continue;
        }
        if (c.cap2.isEmpty()) {
            // A long caption breaks over the two lines of the row.
            const double h = TCodedBand::TextHeight(c.cap1, f, caixa.width());
            // Centres the caption vertically: a text 20 high starts 2.5 below the top of the
            // 25-high row. The qMin keeps a taller text from starting above the frame.
            caixa.moveTop(kTopoGrade + (kAlturaGrade - qMin(h, kAlturaGrade)) / 2);
            caixa.setHeight(kAlturaGrade - 1);
            b.Text(caixa, c.cap1, f, Qt::AlignHCenter | Qt::AlignTop, true, Qt::black, 2);
        } else {
            TextoAjustado(b, QRectF(caixa.left(), kTopoGrade + 2, caixa.width(), lh), c.cap1, f, Qt::AlignHCenter | Qt::AlignTop);
            TextoAjustado(b, QRectF(caixa.left(), kTopoGrade + 2 + lh, caixa.width(), lh), c.cap2, f, Qt::AlignHCenter | Qt::AlignTop);
        }
    }
    // The rate columns' divider stops under "ALÍQUOTAS".
    b.Line(m_colunas[cAliqICMS].divisor, kTopoGrade + lh + 1, kLargura, kTopoGrade + lh + 1);
    return b;
}

QString TfrlDANFeRLRetrato::MANTERBANDINFADPROD(const QString &sInfAdProd, bool *AImprime)
{
    // Trimming comes before the replacement, so line breaks made from semicolons at either end are
    // kept.
    QString r = sInfAdProd.trimmed();
    r.replace(u';', QStringLiteral("\r\n"));
    // The text is returned whatever the setting, so the caller has to look at the flag before
    // printing it. AImprime may be null.
    if (AImprime)
        *AImprime = !r.isEmpty() && FPDANFE->ExibeInforAdicProduto == infSeparadamente;
    return r;
}

TCodedBand TfrlDANFeRLRetrato::rlbItensBeforePrint(int AItem)
{
    FNUMITEM = AItem;
    TNFe &n = *FPNFE;
    TQzNFeDANFeRL &d = *FPDANFE;
    const auto *det = n.Det->GETITEM(AItem);
    const auto *p = det->Prod;
    const auto *icms = det->Imposto->ICMS;

    QString unidade, quantidade, unitario;
    // When both units are asked for but are equal, this is false and the last branch prints the
    // commercial values alone, avoiding the same unit twice.
    const bool ambos = d.ImprimeValor == iuComercialETributavel && p->uCom != p->uTrib;
    if (d.ImprimeValor == iuTributavel) {
        unidade = p->uTrib;
        quantidade = d.FORMATARQUANTIDADE(p->qTrib.ToDouble(), true);
        unitario = d.FORMATARVALORUNITARIO(p->vUnTrib);
    } else if (ambos) {
        unidade = d.MANTERUNIDADES(p->uCom, p->uTrib);
        quantidade = d.MANTERQUANTIDADES(p->qCom.ToDouble(), p->qTrib.ToDouble());
        unitario = d.MANTERVALORESUNITARIOS(p->vUnCom, p->vUnTrib);
    } else {
        unidade = p->uCom;
        quantidade = d.FORMATARQUANTIDADE(p->qCom.ToDouble(), true);
        unitario = d.FORMATARVALORUNITARIO(p->vUnCom);
    }
    // An item with a service list code belongs to ISSQN, so its CST cell stays blank.
    const QString cst = det->Imposto->ISSQN->cListServ.isEmpty()
                            ? ORIGTOSTR(icms->orig) + d.MANTERCST(n.Emit->CRT, icms->CSOSN, icms->CST)
                            : QString();
    const QStringList textos{d.MANTERCODIGO(p->cEAN, p->cProd),
                             d.MANTERXPROD(n, AItem),
                             p->NCM,
                             cst,
                             p->CFOP,
                             unidade,
                             quantidade,
                             unitario,
                             dinheiro2(p->vProd),
                             dinheiro2(p->vDesc),
                             dinheiro2(icms->vBC),
                             dinheiro2(icms->vICMS),
                             dinheiro2(det->Imposto->IPI->vIPI),
                             dinheiro2(icms->pICMS),
                             dinheiro2(det->Imposto->IPI->pIPI)};
    // True marks the cells that wrap and can make the row taller, among them the three that may
    // hold both commercial and tributary values. The others go through TextoAjustado and do not
    // affect the height.
    const bool cresce[] = {true, true, false, false, false, true, true, true, false, false, false, false, false, false, false};

    TCodedBand b;
    // The height must be known before anything is drawn, since the shade, dividers and cell boxes
    // all use it. m_alturaItem is the minimum: at 12, a description measuring 31 gives a row of 31
    // and one measuring 10 still gives 12.
    double altura = m_alturaItem;
    for (int i = 0; i < m_colunas.size(); ++i)
        if (m_colunas[i].visivel && cresce[i])
            altura = qMax(altura, TCodedBand::TextHeight(textos[i], F.item, m_colunas[i].w));
    // Shades the rows with an odd index, and is added before text and dividers so that it does not
    // cover them.
    if (d.AlternaCoresProdutos && AItem % 2 == 1)
        b.Fill(QRectF(0, 0, kLargura, altura), FPCORDESTAQUEPRODUTOS);
    for (int i = 0; i < m_colunas.size(); ++i) {
        const Coluna &c = m_colunas[i];
        if (!c.visivel)
            continue;
        b.Line(c.divisor, 0, c.divisor, altura);
        int prox = i + 1;
        while (prox < m_colunas.size() && !m_colunas[prox].visivel)
            ++prox;
        const QRectF caixa = CaixaDaCelula(c.x, c.w, c.divisor, prox < m_colunas.size() ? m_colunas[prox].divisor : kLargura, altura);
        if (cresce[i])
            b.Text(caixa, textos[i], F.item, c.alinhamento | Qt::AlignTop, true);
        else
            TextoAjustado(b, caixa, textos[i], F.item, c.alinhamento | Qt::AlignTop);
    }
    b.Line(kLargura, 0, kLargura, altura);
    b.Line(0, altura, kLargura, altura);
    b.Height = altura;

    bool imprime = false;
    const QString infAd = MANTERBANDINFADPROD(det->infAdProd, &imprime);
    if (imprime) {
        TCodedBand inf;
        // Measured with the same font and width as the text box below, so the wrapping agrees with
        // the height. This part has no top line because the item's bottom line already closes that
        // side.
        const double h = TCodedBand::TextHeight(infAd, F.item, 736);
        inf.Text(QRectF(4, 0, 736, h), infAd, F.item, Qt::AlignLeft | Qt::AlignTop, true);
        inf.Line(0, 0, 0, h);
        inf.Line(kLargura, 0, kLargura, h);
        inf.Line(0, h, kLargura, h);
        inf.Height = h;
        b.Append(inf);
    }
    return b;
}
