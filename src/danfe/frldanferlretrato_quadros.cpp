// The data boxes between the issuer block and the items: recipient, pickup and delivery places,
// invoice, duplicates, payments, tax totals, carrier and volumes.
#include "danfe/frldanferlretrato.h"

#include "danfe/qznfedanferl.h"
#include "nfe/comum/conversaonfe.h"
#include "nfe/comum/datetime.h"
#include "nfe/modelo/nfe.h"
#include "platform/qzutil.h"

namespace {

// Rebuilds the boxes between issuer and items, storing each in its own band member from the data
// in FPNFE. Boxes share one pattern: a title in the first 12 units, a frame 742 wide under it,
// rows of cells given by their left and right edges, and a height that adds a small gap below.
// Optional boxes are left as empty bands when there is nothing to show. Duplicates and payments
// take a further step: their entries are first laid out in a loose band, and the count drawn then
// sizes the frame in quadroLista. Fonts and the date texts are read here, so they must be set
// beforehand.
constexpr double kLargura = 742;
constexpr double kTopoQuadro = 12; // the band title above every frame
const QColor kCinza(0xDD, 0xDD, 0xDD);

QString peso(const Currency &v)
{
    // A zero weight prints as a blank cell instead of as 0,000.
    return v > Currency() ? FormatFloatBr(v, QStringLiteral(",0.000")) : QString();
}

} // namespace

void TfrlDANFeRLRetrato::DEFINIRDESTINATARIO()
{
    TNFe &n = *FPNFE;
    const double A = FPDANFE->AltLinhaComun;
    const auto *e = n.Dest->EnderDest;
    TCodedBand &b = m_destinatario;
    // Starting from a fresh band keeps a second call from drawing over the first one's content.
    b = TCodedBand();
    b.Text(QRectF(0, 0, 400, 11), QStringLiteral("DESTINATÁRIO / REMETENTE"), F.titulo);
    b.Box(QRectF(0, kTopoQuadro, kLargura, 3 * A + 1));
    b.Line(0, kTopoQuadro + A, kLargura, kTopoQuadro + A);
    b.Line(0, kTopoQuadro + 2 * A, kLargura, kTopoQuadro + 2 * A);
    // A foreign identification, when filled in, takes the place of the CNPJ or CPF and is printed
    // as it stands, without formatting.
    const QString doc = !n.Dest->idEstrangeiro.isEmpty() ? n.Dest->idEstrangeiro : FormatarCNPJouCPF(n.Dest->CNPJCPF);
    const TFontesCelula fc = celulas();
    // The first two numbers of a cell are its left and right edges. Neighbours share an edge and
    // the last one ends at kLargura, so moving a divider means changing two cells.
    LinhaDeCelulas(b, kTopoQuadro, A,
                   {{0, 460, QStringLiteral("NOME / RAZÃO SOCIAL"), n.Dest->xNome},
                    {460, 626, QStringLiteral("CNPJ / CPF"), doc, Qt::AlignHCenter},
                    {626, kLargura, QStringLiteral("DATA DA EMISSÃO"), m_dataEmissao, Qt::AlignHCenter}},
                   fc);
    LinhaDeCelulas(b, kTopoQuadro + A, A,
                   {{0, 370, QStringLiteral("ENDEREÇO"), EnderecoCurto(e->xLgr, e->nro, e->xCpl)},
                    {370, 540, QStringLiteral("BAIRRO / DISTRITO"), e->xBairro},
                    {540, 626, QStringLiteral("CEP"), e->CEP > 0 ? FormatarCEP(e->CEP) : QString(), Qt::AlignHCenter},
                    {626, kLargura, QStringLiteral("DATA SAÍDA / ENTRADA"), m_dataSaida, Qt::AlignHCenter}},
                   fc);
    LinhaDeCelulas(b, kTopoQuadro + 2 * A, A,
                   {{0, 300, QStringLiteral("MUNICÍPIO"), e->xMun},
                    {300, 430, QStringLiteral("FONE / FAX"), FormatarFone(e->fone)},
                    {430, 460, QStringLiteral("UF"), e->UF, Qt::AlignHCenter},
                    {460, 626, QStringLiteral("INSCRIÇÃO ESTADUAL"), n.Dest->IE},
                    {626, kLargura, QStringLiteral("HORA DA SAÍDA"), m_horaSaida, Qt::AlignHCenter}},
                   fc);
    // Title, three rows, one unit for the frame's border and two of gap: with rows of 30 that is
    // 12 + 90 + 1 + 2 = 105. The height has to follow any change in the number of rows.
    b.Height = kTopoQuadro + 3 * A + 1 + 2;
}

namespace {

// Pickup and delivery places share one box.
template <class Local>
TCodedBand local(const QString &titulo, const Local &l, const TFontesCelula &fc, const QFont &fTitulo)
{
    TCodedBand b;
    // The street decides whether the place is printed: without xLgr the band stays empty, even if
    // a name or a city is filled in.
    if (l.xLgr.isEmpty())
        return b;
    // Fixed rows, unlike the other boxes here, which take theirs from AltLinhaComun; changing that
    // setting leaves these two at 12 + 90 + 1 + 2 = 105.
    constexpr double A = 30; // design rows
    b.Text(QRectF(0, 0, 400, 11), titulo, fTitulo);
    b.Box(QRectF(0, kTopoQuadro, kLargura, 3 * A + 1));
    b.Line(0, kTopoQuadro + A, kLargura, kTopoQuadro + A);
    b.Line(0, kTopoQuadro + 2 * A, kLargura, kTopoQuadro + 2 * A);
    LinhaDeCelulas(b, kTopoQuadro, A,
                   {{0, 460, QStringLiteral("NOME / RAZÃO SOCIAL"), l.xNome},
                    {460, 626, QStringLiteral("CNPJ / CPF"), FormatarCNPJouCPF(l.CNPJCPF), Qt::AlignHCenter},
                    {626, kLargura, QStringLiteral("INSCRIÇÃO ESTADUAL"), l.IE}},
                   fc);
    LinhaDeCelulas(b, kTopoQuadro + A, A,
                   {{0, 460, QStringLiteral("ENDEREÇO"), EnderecoCurto(l.xLgr, l.nro, l.xCpl, QStringLiteral(" - "))},
                    {460, 626, QStringLiteral("BAIRRO / DISTRITO"), l.xBairro},
                    {626, kLargura, QStringLiteral("CEP"), l.CEP > 0 ? FormatarCEP(l.CEP) : QString(), Qt::AlignHCenter}},
                   fc);
    LinhaDeCelulas(b, kTopoQuadro + 2 * A, A,
                   {{0, 460, QStringLiteral("MUNICÍPIO"), l.xMun},
                    {460, 500, QStringLiteral("UF"), l.UF, Qt::AlignHCenter},
                    {500, kLargura, QStringLiteral("TELEFONE / FAX"), FormatarFone(l.fone)}},
                   fc);
    b.Height = kTopoQuadro + 3 * A + 1 + 2;
    return b;
}

} // namespace

// The template needs no common base class: the pickup and delivery types just have to offer the
// field names used in local.
void TfrlDANFeRLRetrato::DEFINIRRETIRADA()
{
    m_retirada = local(QStringLiteral("INFORMAÇÕES DO LOCAL DE RETIRADA"), *FPNFE->Retirada, celulas(), F.titulo);
}

void TfrlDANFeRLRetrato::DEFINIRENTREGA()
{
    m_entrega = local(QStringLiteral("INFORMAÇÕES DO LOCAL DE ENTREGA"), *FPNFE->Entrega, celulas(), F.titulo);
}

void TfrlDANFeRLRetrato::ADICIONARFATURAREAL()
{
    TNFe &n = *FPNFE;
    // Cleared before the early returns, so a box from an earlier call does not remain when the
    // invoice is not printed.
    m_faturaReal = TCodedBand();
    if (!FPDANFE->ExibeCampoFatura)
        return;
    const auto *fat = n.Cobr->Fat;
    // FaturaDANFe decides whether there is a box at all, what the first cell says and whether
    // invoice figures exist; this method only lays out the answer.
    const TFaturaDANFe fa = FaturaDANFe(n, true, QStringLiteral("DADOS DA FATURA"), QStringLiteral("PAGAMENTO A VISTA"));
    if (!fa.imprime)
        return;
    const bool temFatura = fa.temFatura;
    const QString pagamento = fa.pagamento, legendaPagamento = fa.legenda;
    const double A = FPDANFE->AltLinhaComun;
    TCodedBand &b = m_faturaReal;
    b.Text(QRectF(0, 0, 400, 11), QStringLiteral("FATURA"), F.titulo);
    b.Box(QRectF(0, kTopoQuadro, kLargura, A + 1));
    // Without invoice figures the four right-hand cells keep their places but lose caption and
    // value, leaving the payment cell as the content. The fields of fat are still read for the
    // arguments, so the pointer must be valid in both cases.
    const auto valor = [&](const Currency &v) { return temFatura ? Dinheiro(v) : QString(); };
    LinhaDeCelulas(b, kTopoQuadro, A,
                   {{0, 262, legendaPagamento, pagamento, Qt::AlignLeft, kCinza},
                    {262, 437, temFatura ? QStringLiteral("NÚMERO") : QString(), temFatura ? fat->nFat : QString()},
                    {437, 539, temFatura ? QStringLiteral("VALOR ORIGINAL") : QString(), valor(fat->vOrig), Qt::AlignRight},
                    {539, 650, temFatura ? QStringLiteral("VALOR DESCONTO") : QString(), valor(fat->vDesc), Qt::AlignRight},
                    {650, kLargura, temFatura ? QStringLiteral("VALOR LÍQUIDO") : QString(), valor(fat->vLiq), Qt::AlignRight}},
                   celulas());
    b.Height = kTopoQuadro + A + 1 + 2;
}

double TfrlDANFeRLRetrato::AJUSTAQUADRO(int ANumero, double *ABanda)
{
    // Rounds up to full rows of four: 4 entries give 1 row, 5 give 2.
    const int linhas = (ANumero + 3) / 4;
    // The first 27 units hold the 12-unit heading, one row of 13 and 2 spare; each further row
    // adds 13. Five entries give a frame of 40, and 60 entries give 14 * 13 + 27 = 209. Zero
    // entries still get the one-row frame.
    const double quadro = linhas <= 1 ? 27 : (linhas - 1) * 13 + 27;
    // Adds the title's 12 and a gap of 5, so a frame of 40 makes a band of 57. A null pointer
    // skips this.
    if (ABanda)
        *ABanda = quadro + 12 + 5;
    return quadro;
}

namespace {

// A four-column list (duplicates, payments) of n entries: title, a grey heading row, the frame
// sized to the entries' rows and three dividers.
template <class Fontes>
TCodedBand quadroLista(const QString &titulo, int n, const TCodedBand &linhas, const QStringList &cabecalhos, const Fontes &F)
{
    TCodedBand b;
    b.Text(QRectF(0, 0, 400, 11), titulo, F.titulo);
    double banda = 0;
    const double quadro = TfrlDANFeRLRetrato::AJUSTAQUADRO(n, &banda);
    // Four columns of 185.5.
    const double col = kLargura / 4;
    b.Fill(QRectF(0.5, kTopoQuadro + 0.5, kLargura - 1, 11), kCinza);
    b.Box(QRectF(0, kTopoQuadro, kLargura, quadro));
    for (int c = 1; c < 4; ++c)
        b.Line(c * col, kTopoQuadro, c * col, kTopoQuadro + quadro);
    // The number of headings selects the layout: three for duplicates, otherwise two for payments.
    const int k3 = int(cabecalhos.size());
    for (int c = 0; c < 4; ++c)
        for (int k = 0; k < k3; ++k) {
            const Qt::Alignment al = k == 0 ? Qt::AlignLeft : Qt::AlignRight;
            // These offsets and widths repeat those of MANTERDUPLICATAS (0, 70 and 120) and
            // MANTERINFORMACOESPAGAMENTO (0 and 100). Change them together, or headings and values
            // no longer line up.
            const double x = c * col + 2 + (k3 == 3 ? (k == 0 ? 0 : k == 1 ? 70 : 120) : (k == 0 ? 0 : 100));
            const double w = k3 == 3 ? (k == 0 ? 70 : k == 1 ? 45 : col - 124) : (k == 0 ? 100 : col - 104);
            b.Text(QRectF(x, kTopoQuadro + 1, w, 10), cabecalhos[k], F.legenda, al | Qt::AlignTop);
        }
    // The entries are taken over with the coordinates they already have, so they must have been
    // placed below the title and heading by the caller. The height of linhas is not used.
    b.Items += linhas.Items;
    b.Height = banda;
    return b;
}

} // namespace

int TfrlDANFeRLRetrato::MANTERDUPLICATAS(int AMaximo, TCodedBand &ABanda, double ATopo)
{
    TNFe &n = *FPNFE;
    // Entries past AMaximo are not drawn. The returned count is what was drawn, and the frame must
    // be sized from it, not from the full list.
    const int qtd = qMin(n.Cobr->Dup->Count(), AMaximo);
    const double col = kLargura / 4;
    const QFont f = fonteOutros(9);
    for (int i = 0; i < qtd; ++i) {
        const auto *dup = n.Cobr->Dup->GETITEM(i);
        // Fills across, then down. Entry 5 with ATopo = 24 lands in the second column, x = 187.5,
        // and the second row, y = 37. The 13-unit step is the same one AJUSTAQUADRO uses for the
        // frame.
        const double x = (i % 4) * col + 2;
        const double y = ATopo + (i / 4) * 13;
        TextoAjustado(ABanda, QRectF(x, y, 70, 13), dup->nDup, f);
        ABanda.Text(QRectF(x + 70, y, 45, 13), FormatDateBr(DateTimeToQDateTime(dup->dVenc)), f, Qt::AlignRight);
        ABanda.Text(QRectF(x + 120, y, col - 124, 13), Dinheiro(dup->vDup), f, Qt::AlignRight);
    }
    return qtd;
}

void TfrlDANFeRLRetrato::ADICIONARFATURA()
{
    m_fatura = TCodedBand();
    if (FPNFE->Cobr->Dup->Count() == 0)
        return;
    TCodedBand linhas;
    // At most 60 duplicates, or 15 rows. The starting height is 24: 12 for the title and 12 for
    // the grey heading. The entries come first because quadroLista needs their count.
    const int n = MANTERDUPLICATAS(60, linhas, kTopoQuadro + 12);
    m_fatura = quadroLista(QStringLiteral("DUPLICATAS"), n, linhas,
                           {QStringLiteral("Nº DUPLICATA"), QStringLiteral("VENC."), QStringLiteral("VALOR")}, F);
}

int TfrlDANFeRLRetrato::MANTERINFORMACOESPAGAMENTO(int AMaximo, TCodedBand &ABanda, double ATopo)
{
    TNFe &n = *FPNFE;
    const int qtd = qMin(n.pag->Count(), AMaximo);
    const double col = kLargura / 4;
    const QFont f = fonteOutros(9);
    for (int i = 0; i < qtd; ++i) {
        const auto *p = n.pag->GETITEM(i);
        const double x = (i % 4) * col + 2;
        const double y = ATopo + (i / 4) * 13;
        // The description is cut to 22 characters before it goes into its 100-unit cell; the
        // amount takes the other 81.5 units of the column.
        TextoAjustado(ABanda, QRectF(x, y, 100, 13), FORMAPAGAMENTOTODESCRICAO(p->tPag, p->xPag).left(22), f);
        ABanda.Text(QRectF(x + 100, y, col - 104, 13), Dinheiro(p->vPag), f, Qt::AlignRight);
    }
    return qtd;
}

void TfrlDANFeRLRetrato::ADICIONARINFORMACOESPAGAMENTO()
{
    m_pagamento = TCodedBand();
    // The box appears only under the eipQuadro setting and when there is at least one payment;
    // otherwise the band stays empty.
    if (FPDANFE->ExibeCampoDePagamento != eipQuadro || FPNFE->pag->Count() == 0)
        return;
    TCodedBand linhas;
    // At most 16 payments, four rows, which gives a frame of 66 and a band of 83.
    const int n = MANTERINFORMACOESPAGAMENTO(16, linhas, kTopoQuadro + 12);
    m_pagamento = quadroLista(QStringLiteral("PAGAMENTO"), n, linhas, {QStringLiteral("DESCRIÇÃO"), QStringLiteral("VALOR")}, F);
}

void TfrlDANFeRLRetrato::DEFINIRIMPOSTO()
{
    TNFe &n = *FPNFE;
    const auto *t = n.Total->ICMSTot;
    const double A = FPDANFE->AltLinhaComun;
    TCodedBand &b = m_imposto;
    b = TCodedBand();
    b.Text(QRectF(0, 0, 400, 11), QStringLiteral("CÁLCULO DO IMPOSTO"), F.titulo);
    b.Box(QRectF(0, kTopoQuadro, kLargura, 2 * A + 1));
    b.Line(0, kTopoQuadro + A, kLargura, kTopoQuadro + A);
    // The approximate taxes need both a positive total and the trbNormal setting; they add a sixth
    // cell to the first row.
    const bool tributos = t->vTotTrib > Currency() && FPDANFE->ImprimeTributos == trbNormal;
    QVector<TCelulaDANFe> l1;
    // The edges must number one more than the values: 6 edges for 5 cells, 7 for 6, since the loop
    // below reads d1[i + 1]. In both sets the last cell starts at 573, so the product total stays
    // right above the note's total.
    const QVector<double> d1 = tributos ? QVector<double>{0, 112, 228, 344, 460, 573, kLargura}
                                        : QVector<double>{0, 141, 285, 429, 573, kLargura};
    QVector<QPair<QString, Currency>> v1{{QStringLiteral("BASE DE CÁLCULO DO ICMS"), t->vBC},
                                         {QStringLiteral("VALOR DO ICMS"), t->vICMS},
                                         {QStringLiteral("BASE CÁLC. ICMS SUBST."), t->vBCST},
                                         {QStringLiteral("VALOR DO ICMS SUBST."), t->vST}};
    if (tributos)
        v1.append({QStringLiteral("VALOR APROX. DOS TRIBUTOS"), t->vTotTrib});
    // Appended last in either case, so the product total keeps the rightmost cell.
    v1.append({QStringLiteral("VALOR TOTAL DOS PRODUTOS"), t->vProd});
    for (int i = 0; i < v1.size(); ++i)
        l1.append({d1[i], d1[i + 1], v1[i].first, Dinheiro(v1[i].second), Qt::AlignRight});
    const TFontesCelula fc = celulas();
    LinhaDeCelulas(b, kTopoQuadro, A, l1, fc);
    LinhaDeCelulas(b, kTopoQuadro + A, A,
                   {{0, 112, QStringLiteral("VALOR DO FRETE"), Dinheiro(t->vFrete), Qt::AlignRight},
                    {112, 228, QStringLiteral("VALOR DO SEGURO"), Dinheiro(t->vSeg), Qt::AlignRight},
                    {228, 344, QStringLiteral("DESCONTO"), Dinheiro(t->vDesc), Qt::AlignRight},
                    {344, 460, QStringLiteral("OUTRAS DESP. ACESS."), Dinheiro(t->vOutro), Qt::AlignRight},
                    {460, 573, QStringLiteral("VALOR DO IPI"), Dinheiro(t->vIPI), Qt::AlignRight},
                    {573, kLargura, QStringLiteral("VALOR TOTAL DA NOTA"), Dinheiro(t->vNF), Qt::AlignRight, kCinza}},
                   fc);
    b.Height = kTopoQuadro + 2 * A + 1 + 2;
}

void TfrlDANFeRLRetrato::DEFINIRTRANSPORTE()
{
    TNFe &n = *FPNFE;
    const auto *t = n.Transp;
    const double A = FPDANFE->AltLinhaComun;
    TCodedBand &b = m_transp;
    b = TCodedBand();
    b.Text(QRectF(0, 0, 500, 11), QStringLiteral("TRANSPORTADOR / VOLUMES TRANSPORTADOS"), F.titulo);
    bool ok = false;
    // The wording of the freight mode is looked up by layout version, so the version comes from
    // the note itself.
    const TqzVersaoDF versao = DBLTOVERSAODF(ok, n.infNFe->GETVERSAO());
    const TFontesCelula fc = celulas();
    LinhaDeCelulas(b, kTopoQuadro, A,
                   {{0, 262, QStringLiteral("RAZÃO SOCIAL"), t->Transporta->xNome},
                    {262, 400, QStringLiteral("FRETE POR CONTA"), MODFRETETODESSTR(t->modFrete, versao)},
                    {400, 480, QStringLiteral("CÓDIGO ANTT"), t->veicTransp->RNTC},
                    {480, 566, QStringLiteral("PLACA DO VEÍCULO"), t->veicTransp->placa},
                    {566, 596, QStringLiteral("UF"), t->veicTransp->UF, Qt::AlignHCenter},
                    {596, kLargura, QStringLiteral("CNPJ / CPF"), FormatarCNPJouCPF(t->Transporta->CNPJCPF), Qt::AlignHCenter}},
                   fc);
    LinhaDeCelulas(b, kTopoQuadro + A, A,
                   {{0, 400, QStringLiteral("ENDEREÇO"), t->Transporta->xEnder},
                    {400, 566, QStringLiteral("MUNICÍPIO"), t->Transporta->xMun},
                    {566, 596, QStringLiteral("UF"), t->Transporta->UF, Qt::AlignHCenter},
                    {596, kLargura, QStringLiteral("INSCRIÇÃO ESTADUAL"), t->Transporta->IE}},
                   fc);
    // One line per volume; the first on the third row, the others below it.
    const QVector<double> div{0, 90, 230, 370, 490, 616, kLargura};
    // Extra volumes use plain text lines without captions, so they are spaced by the font's line
    // height instead of by A.
    const double hLinha = BandLineHeight(F.valor) + 2 * TCodedBand::TextPad();
    const int volumes = t->Vol->Count();
    const double extra = volumes > 1 ? (volumes - 1) * hLinha : 0;
    const double y3 = kTopoQuadro + 2 * A;
    QVector<TCelulaDANFe> l3;
    const QStringList caps{QStringLiteral("QUANTIDADE"), QStringLiteral("ESPÉCIE"), QStringLiteral("MARCA"),
                           QStringLiteral("NUMERAÇÃO"), QStringLiteral("PESO BRUTO"), QStringLiteral("PESO LÍQUIDO")};
    const auto valores = [&](int i) -> QStringList {
        // Six blanks stand in for a missing volume, so a note without volumes still gets the
        // captioned row. Six is also the size of caps and the number of cells in div, and the
        // order of values must match them.
        if (i >= volumes)
            return QStringList(6, QString());
        const auto *v = t->Vol->GETITEM(i);
        return {v->qVol > 0 ? QString::number(v->qVol) : QString(), v->esp, v->marca, v->nVol, peso(v->pesoB), peso(v->pesoL)};
    };
    const QStringList v0 = valores(0);
    for (int c = 0; c < 6; ++c)
        l3.append({div[c], div[c + 1], caps[c], v0[c], c == 0 || c >= 4 ? Qt::AlignRight : Qt::AlignLeft});
    LinhaDeCelulas(b, y3, A, l3, fc);
    for (int i = 1; i < volumes; ++i) {
        const QStringList vi = valores(i);
        // Volume 1 starts right under the captioned row and later ones follow at steps of hLinha,
        // with the same alignment as that row: quantity and weights to the right.
        for (int c = 0; c < 6; ++c)
            TextoAjustado(b, QRectF(div[c] + 1, y3 + A + (i - 1) * hLinha, div[c + 1] - div[c] - 2, hLinha), vi[c], F.valor,
                          (c == 0 || c >= 4 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop);
        // Carries the column dividers down through the extra lines.
        for (int c = 1; c < 6; ++c)
            b.Line(div[c], y3 + A, div[c], y3 + A + extra);
    }
    // The frame is drawn last because its height depends on the volumes: with A = 30 and 24 extra
    // it is 90 + 1 + 24 = 115, and the band is 12 + 115 + 2 = 129.
    const double quadro = 3 * A + 1 + extra;
    b.Box(QRectF(0, kTopoQuadro, kLargura, quadro));
    b.Line(0, kTopoQuadro + A, kLargura, kTopoQuadro + A);
    b.Line(0, kTopoQuadro + 2 * A, kLargura, kTopoQuadro + 2 * A);
    b.Height = kTopoQuadro + quadro + 2;
}
