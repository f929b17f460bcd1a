/*
 * Lays out a note on a landscape A4 page with a tear-off stub beside page 1. RLNFeBeforePrint
 * first runs INICIALIZARDADOS, which loads the images, settles fonts and grid columns and builds
 * the fixed boxes as member bands. It then gives the report callbacks that place those bands or
 * build the ones that depend on the page. Bands are drawn from x = 0 and moved clear of the stub
 * by deslocada. The callbacks hold this and pointers to members, so the form must outlive
 * pagination.
 */
#include "danfe/frldanferlpaisagem.h"

#include "danfe/dfereportfortes.h"
#include "danfe/qznfedanferl.h"
#include "nfe/comum/conversaonfe.h"
#include "nfe/comum/datetime.h"
#include "nfe/comum/dfeutil.h"
#include "nfe/modelo/nfe.h"
#include "platform/qzutil.h"

#include <QFileInfo>

namespace {

constexpr double kL = 998;          // band width beside the stub
constexpr double kCanhoto = 57, kDivisao = 16;
// Width the stub takes from page 1: 57 + 16 = 73. Added to kL it gives the 1071 px that bands can
// fill on later pages.
constexpr double kW = kCanhoto + kDivisao;
constexpr double kFaixa = 32;        // vertical title strip of every box
constexpr double kAltEmitente = 117;
constexpr double kPainel = 660;      // right panel of the items grid
const QColor kCinza(0xDD, 0xDD, 0xDD);

// A zero date counts as not given and yields an empty string, so its cell stays blank.
QString dataBr(TDateTime v)
{
    return v == 0 ? QString() : FormatDateBr(DateTimeToQDateTime(v));
}

// Three decimals; a zero or negative weight leaves the cell blank.
QString peso(const Currency &v)
{
    return v > Currency() ? FormatFloatBr(v, QStringLiteral(",0.000")) : QString();
}

} // namespace

TfrlDANFeRLPaisagem::TfrlDANFeRLPaisagem()
{
    FormCreate();
}

// Not virtual: the base constructor runs the base version, and this constructor then runs it a
// second time through here, which just sets the same highlight colour again.
void TfrlDANFeRLPaisagem::FormCreate()
{
    TfrlDANFeRL::FormCreate();
}

// Font for texts of a fixed design size, one point smaller in Courier New, whose fixed-width
// letters run wide. It reads FPDANFE, which is set after construction, so constructors can't use
// it.
QFont TfrlDANFeRLPaisagem::fonte(double px, bool negrito) const
{
    QFont f = BandFont(FPDANFE->Fonte.Familia(), px, negrito);
    if (FPDANFE->Fonte.Nome == nfCourierNew)
        f.setPointSizeF(f.pointSizeF() - 1);
    return f;
}

// The third value is the PDF narrowing: 0 when printing, 10 for a PDF. The two fonts are set by
// AJUSTAFONTESREPORT, which must have run before.
TFontesCelula TfrlDANFeRLPaisagem::celulas() const
{
    return {F.legenda, F.valor, double(FPAUXDIFERENCAPDF)};
}

// Distance the bands move right to clear the stub: 73 on page 1 with the stub on the left. With
// prRodape the stub stands to the right of the bands instead, at x = 998 + 16 = 1014, so they stay
// at 0, as they do on later pages.
double TfrlDANFeRLPaisagem::esquerda(int APagina) const
{
    return APagina == 1 && FPDANFE->PosCanhoto != prRodape ? kW : 0;
}

// Width gained over kL. Page 1 gives it up to the stub on either side; later pages have no stub
// and use the 73 px.
double TfrlDANFeRLPaisagem::extra(int APagina) const
{
    return APagina == 1 ? 0 : kW;
}

// ABanda is a copy, so a member band stays at x = 0 and can be placed again without adding up
// shifts.
TCodedBand TfrlDANFeRLPaisagem::deslocada(TCodedBand ABanda, int APagina) const
{
    ABanda.Translate(esquerda(APagina), 0);
    return ABanda;
}

// Draws the frame and, on its left, the 32 px strip with the vertical title. The titles share the
// strip equally: two of them get 16 px each. Cells therefore start at kFaixa. The band's Height is
// not touched here; the caller sets it, normally a little larger than the frame to leave a gap
// below.
void TfrlDANFeRLPaisagem::quadro(TCodedBand &ABanda, double AAltura, const QStringList &ATitulo) const
{
    ABanda.Box(QRectF(0, 0, kL, AAltura));
    ABanda.Line(kFaixa, 0, kFaixa, AAltura);
    const double largura = kFaixa / ATitulo.size();
    for (int i = 0; i < ATitulo.size(); ++i)
        ABanda.TextVertical(QRectF(i * largura, 1, largura, AAltura - 3), ATitulo[i], F.titulo);
}

// ---- start of the report -----------------------------------------------------------------------

TCodedReport TfrlDANFeRLPaisagem::RLNFeBeforePrint()
{
    // Must come first: the callbacks below read the member bands, fonts and columns it fills, and
    // the test for a continuation needs the text already cut.
    INICIALIZARDADOS();
    TCodedReport r;
    r.Name = OnlyNumber(FPNFE->infNFe->ID);
    // A4 landscape at 96 dpi: 297 mm / 25.4 * 96 is about 1123, and 210 mm about 794.
    r.PagePx = QSizeF(1123, 794);
    AplicarMargens(r, *FPDANFE);
    // Not passed through deslocada, because the stub has its own x and the watermark computes one.
    // The image is centred on the bands, not on the sheet: on page 1 with a left stub its x is 73
    // + 998 / 2 - 163 = 409. A null image means no watermark.
    r.Background = [this](int p) {
        TCodedBand b;
        if (p == 1)
            b.Append(canhoto());
        if (!m_marcaDagua.isNull()) {
            const double largura = kL + extra(p);
            b.Picture(QRectF(esquerda(p) + largura / 2 - 327 / 2, p == 1 ? 330 : 300, 327, 234), m_marcaDagua);
        }
        return b;
    };
    r.PageHeader = [this](int p) { return deslocada(rlbEmitenteBeforePrint(p), p); };
    // The order of this list is the order of the boxes on the page. The callbacks keep the
    // member's address and copy the band when called. A box that doesn't apply is left as an empty
    // band, so the list needs no conditions.
    for (const TCodedBand *b : {&m_destinatario, &m_retirada, &m_entrega, &m_faturaReal, &m_fatura, &m_pagamento, &m_imposto, &m_transp})
        r.Titles.append([this, b](int p) { return deslocada(*b, p); });
    r.ColumnHeader = [this](int p) { return deslocada(rlbCabecalhoItensBeforePrint(p), p); };
    r.DetailCount = FPNFE->Det->Count();
    r.Detail = [this](int i, int p) { return deslocada(rlbItensBeforePrint(i, p), p); };
    // Text that didn't fit the footer's box goes after the items. The break is asked for on page 1
    // alone, and not when the option lets the continuation start there.
    if (!m_continuacao.isEmpty()) {
        r.Summary.append([this](int p) { return deslocada(rlbContinuacao(p), p); });
        r.SummaryBreak = [this](int p) { return p == 1 && !FPDANFE->ImprimeContinuacaoDadosAdicionaisPrimeiraPagina; };
    }
    // Page 1 alone carries a footer. The ISSQN box goes in first so that it stands above the
    // additional data; both are then shifted as one band.
    r.PageFooter = [this](int p) {
        TCodedBand b;
        if (p != 1)
            return b;
        b.Append(m_issqn);
        b.Append(rlbDadosAdicionaisBeforePrint());
        return deslocada(b, p);
    };
    return r;
}

void TfrlDANFeRLPaisagem::INICIALIZARDADOS()
{
    TQzNFeDANFeRL &d = *FPDANFE;
    TNFe &n = *FPNFE;
    TDFeReportFortes::CARREGARLOGO(m_logo, d.Logo());
    m_marcaDagua = QImage();
    // A path that is not a file, or an image that fails to load, leaves the watermark null, which
    // the background takes as none.
    if (!d.MarcadAgua.isEmpty() && QFileInfo(d.MarcadAgua).isFile())
        m_marcaDagua.load(d.MarcadAgua);
    m_sit = SituacaoNFe(n, d, false);
    // Offset of the rule between the stub's sentence and its signature area. The sentence ends at
    // 13 and the rule stands at 15; the optional summary fills 12 to 24 and pushes it to 25.
    m_linhaCanhoto = d.ExibeResumoCanhoto ? 25 : 15;
    const double base = d.Fonte.Nome == nfCourierNew ? 10 : 11;
    // The configured spacing counts only when it exceeds the base by more than 2. With base 11, a
    // spacing of 13 still gives rows of 11, while 14 gives rows of 14. This is a minimum: longer
    // texts make a row taller.
    m_alturaItem = d.EspacoEntreProdutos > base + 2 ? d.EspacoEntreProdutos : base;
    m_dataEmissao = dataBr(n.Ide->dEmi);
    m_dataSaida = dataBr(n.Ide->dSaiEnt);
    // Layout 2.0 carries the exit time in a field of its own; for other versions it is the time
    // part of the exit date. The version is a floating-point number, hence the fuzzy comparison.
    const TDateTime hora = qFuzzyCompare(n.infNFe->GETVERSAO(), 2.0) ? n.Ide->hSaiEnt : n.Ide->dSaiEnt;
    const QTime t = DateTimeToQDateTime(hora).time();
    // Midnight is taken as a date without a time, so it prints blank.
    m_horaSaida = hora != 0 && t != QTime(0, 0) ? t.toString(QStringLiteral("hh:mm:ss")) : QString();
    FPQUANTITENS = n.Det->Count();
    // The order matters from here on. The columns must exist before DEFINIRCABECALHOITENS changes
    // their captions, and the fonts must be set before the steps that measure text or build cells.
    // The dates above are likewise read by DEFINIRDESTINATARIO.
    CONTROLAEXIBICAOCOLUNADESCONTO();
    AJUSTAFONTESREPORT();
    DEFINIRDADOSADICIONAIS();
    DEFINIRDESTINATARIO();
    DEFINIRRETIRADA();
    DEFINIRENTREGA();
    DEFINIRIMPOSTO();
    DEFINIRISSQN();
    DEFINIRTRANSPORTE();
    ADICIONARFATURAREAL();
    ADICIONARFATURA();
    ADICIONARINFORMACOESPAGAMENTO();
    DEFINIRCABECALHOITENS();
}

// BandFont gets 0 where the size is then set in points from the configuration. Values print one
// point above the configured size, except in Courier New: 8 gives 9, or 8 in Courier New. The
// address prints one point below its setting, and an unset size counts as 7 and so gives 6. The
// grid's items keep Arial whatever family is chosen.
void TfrlDANFeRLPaisagem::AJUSTAFONTESREPORT()
{
    const TFonte &fo = FPDANFE->Fonte;
    const QString familia = fo.Familia();
    F.valor = BandFont(familia, 0, fo.Negrito);
    F.valor.setPointSizeF(fo.TamanhoFonteDemaisCampos + 1 - (fo.Nome == nfCourierNew ? 1 : 0));
    F.legenda = BandFont(familia, 7);
    F.titulo = BandFont(familia, 8, true);
    F.nome = BandFont(familia, 0, true);
    F.nome.setPointSizeF(fo.TamanhoFonteRazaoSocial);
    F.endereco = BandFont(familia, 0);
    F.endereco.setPointSizeF((fo.TamanhoFonteEndereco > 0 ? fo.TamanhoFonteEndereco : 7) - 1);
    F.info = BandFont(fo.Nome == nfCourierNew ? familia : QStringLiteral("Arial"), 0);
    F.info.setPointSizeF(fo.TamanhoFonteInformacoesComplementares);
    F.outros = fonte(9);
    F.item = BandFont(QStringLiteral("Arial"), 8);
    F.recibo = BandFont(familia, 7);
}

// ---- stub strip ----------------------------------------------------------------------------------

TCodedBand TfrlDANFeRLPaisagem::canhoto() const
{
    TNFe &n = *FPNFE;
    TQzNFeDANFeRL &d = *FPDANFE;
    // Usable page height, with the margins converted from millimetres: 8 mm at the top and at the
    // bottom take 16 * 96 / 25.4, about 60 px, and leave about 734.
    const double altura = 794 - (d.MargemSuperior + d.MargemInferior) * 96 / 25.4;
    const bool rodape = d.PosCanhoto == prRodape;
    // The cut line runs down the middle of the 16 px gap between stub and bands: x = 65 with the
    // stub on the left, 1006 with it on the right.
    const double xCanhoto = rodape ? kL + kDivisao : 0;
    const double xCorte = rodape ? kL + 8 : kCanhoto + 8;
    TCodedBand b;
    // On continuous forms the stub gets just the "NF-e" mark, number and series; frames, captions
    // and sentences are left out here and below.
    if (!d.FormularioContinuo) {
        // Dashes of 4 px every 7 px; qMin clips the last one at the bottom of the page area.
        for (double y = 0; y < altura; y += 7)
            b.Line(xCorte, y, xCorte, qMin(y + 4, altura));
        b.Box(QRectF(xCanhoto, 0, kCanhoto, altura));
        b.Line(xCanhoto, 138, xCanhoto + kCanhoto, 138);
    }
    // Written upwards: number and series at the top, then the sentence and the two boxes.
    const double linha = xCanhoto + m_linhaCanhoto;
    QRectF topo(xCanhoto, 2, kCanhoto, 134);
    b.TextVertical(QRectF(xCanhoto + 2, 4, 18, 130), QStringLiteral("NF-e"), fonte(13, true));
    b.TextVertical(QRectF(xCanhoto + 20, 4, 16, 130), QStringLiteral("Nº ") + NumeroNF(n.Ide->nNF), fonte(10, true));
    b.TextVertical(QRectF(xCanhoto + 36, 4, 16, 130), QStringLiteral("SÉRIE ") + QString::number(n.Ide->serie), fonte(10, true));
    (void)topo;
    if (!d.FormularioContinuo) {
        const QString frase = QStringLiteral("RECEBEMOS DE %1 OS PRODUTOS / SERVIÇOS CONSTANTES DA NOTA FISCAL INDICADO AO LADO")
                                  .arg(n.Emit->xNome);
        b.TextVertical(QRectF(xCanhoto + 1, 140, 12, altura - 142), frase, F.recibo);
        // A configured summary text replaces the built one entirely.
        if (d.ExibeResumoCanhoto) {
            const QString resumo = !d.TextoResumoCanhoto.isEmpty()
                                       ? d.TextoResumoCanhoto
                                       : QStringLiteral("EMISSÃO: ") + dataBr(n.Ide->dEmi) + QStringLiteral("  -  DEST. / REM.: ")
                                             + n.Dest->xNome + QStringLiteral("  -  VALOR TOTAL: R$ ")
                                             + Dinheiro(n.Total->ICMSTot->vNF);
            b.TextVertical(QRectF(xCanhoto + 12, 140, 12, altura - 142), resumo, F.recibo);
        }
        // Right of this rule the stub is split at y = 617: the receiver's signature above, the
        // date of receipt below.
        b.Line(linha, 138, linha, altura);
        b.Line(linha, 617, xCanhoto + kCanhoto, 617);
        b.TextVertical(QRectF(linha + 3, 140, 12, 475), QStringLiteral("IDENTIFICAÇÃO E ASSINATURA DO RECEBEDOR"), F.legenda);
        b.TextVertical(QRectF(linha + 3, 619, 12, altura - 621), QStringLiteral("DATA DE RECEBIMENTO"), F.legenda);
    }
    return b;
}

// ---- issuer and identification block -----------------------------------------------------------

TCodedBand TfrlDANFeRLPaisagem::rlbEmitenteBeforePrint(int APagina) const
{
    TNFe &n = *FPNFE;
    TQzNFeDANFeRL &d = *FPDANFE;
    const double W = extra(APagina);
    const double A = d.AltLinhaComun;
    const double fim = kL + W;
    const double xDanfe = 420, xChave = 560;
    // The block is stretched at its right end: issuer and DANFE boxes keep their width, and the
    // access key box grows from 438 px on page 1 to 511 on later pages.
    const double wChave = fim - xChave;
    const bool continuo = d.FormularioContinuo;
    TCodedBand b;
    // Issuer block, two rows of cells and a gap. With A = 30 that is 117 + 60 + 1 + 2 = 180. Set
    // before the warning bars are appended at the end, since they go below this height.
    b.Height = kAltEmitente + 2 * A + 1 + 2;
    if (!continuo) {
        b.Box(QRectF(0, 0, xDanfe, kAltEmitente));
        b.Box(QRectF(xDanfe, 0, xChave - xDanfe, kAltEmitente));
        b.Box(QRectF(xChave, 0, wChave, kAltEmitente));
        b.Line(xChave, 46, fim, 46);
        b.Line(xChave, 73, fim, 73);
        b.Text(QRectF(2, 1, 300, 10), QStringLiteral("IDENTIFICAÇÃO DO EMITENTE"), F.legenda);
        b.Text(QRectF(xChave + 2, 47, 200, 10), QStringLiteral("CHAVE DE ACESSO"), F.legenda);
        b.Text(QRectF(xDanfe, 0, 140, 20), QStringLiteral("DANFE"), fonte(16, true), Qt::AlignHCenter | Qt::AlignTop);
        b.Text(QRectF(xDanfe, 21, 140, 11), QStringLiteral("DOCUMENTO AUXILIAR DA"), fonte(8), Qt::AlignHCenter | Qt::AlignTop);
        b.Text(QRectF(xDanfe, 31, 140, 11), QStringLiteral("NOTA FISCAL ELETRÔNICA"), fonte(8), Qt::AlignHCenter | Qt::AlignTop);
        b.Text(QRectF(xDanfe + 18, 44, 80, 11), QStringLiteral("0 - ENTRADA"), fonte(8));
        b.Text(QRectF(xDanfe + 18, 55, 80, 11), QStringLiteral("1 - SAÍDA"), fonte(8));
        b.Box(QRectF(xDanfe + 100, 45, 20, 20));
    }
    const auto *e = n.Emit->EnderEmit;
    QString ender = e->xLgr.trimmed();
    // A street number of "0" stands for none and is left out of the address.
    if (e->nro != QLatin1String("0"))
        ender += QStringLiteral(", ") + e->nro;
    ender += u' ' + e->xCpl.trimmed() + QStringLiteral(" - ") + e->xBairro.trimmed() + QStringLiteral(" CEP:")
             + FormatarCEP(e->CEP) + QStringLiteral(" - ") + e->xMun + QStringLiteral(" - ") + e->UF;
    QStringList linhas{ender, QStringLiteral("TEL: ") + FormatarFone(e->fone)};
    if (!d.Site.isEmpty())
        linhas << d.Site;
    if (!d.Email.isEmpty())
        linhas << d.Email;
    const bool logo = !m_logo.isNull();
    if (!continuo && logo)
        b.Picture(d.ExpandeLogoMarca ? QRectF(4, 12, 412, 102) : QRectF(6, 14, 100, 90), m_logo);
    // With an expanded logo the image has the issuer's box to itself and no name or address is
    // written. Otherwise a logo moves the text from x = 8 to 110 and narrows it from 404 to 306.
    if (!continuo && !d.ExpandeLogoMarca) {
        const QRectF rNome(logo ? 110 : 8, 14, logo ? 306 : 404, 32);
        const double h = b.Text(rNome, d.MANTERNOMEIMPRESSO(n.Emit->xNome, n.Emit->xFant), F.nome, Qt::AlignHCenter | Qt::AlignTop, true,
                                Qt::black, 2);
        // The address starts right below the name, which takes up to two lines. For a name 20 px
        // high, topo is 34 and 117 - 34 - 6 = 77 px remain; at 11 px a line that allows 7 lines of
        // address and contacts.
        const double topo = 14 + qMin(h, 32.0);
        b.Text(QRectF(rNome.left(), topo, rNome.width(), kAltEmitente - topo - 3), linhas.join(u'\n'), F.endereco,
               Qt::AlignHCenter | Qt::AlignTop, true, Qt::black, int((kAltEmitente - topo - 6) / BandLineHeight(F.endereco)));
    }
    b.Text(QRectF(xDanfe + 100, 45, 20, 20), TPNFTOSTR(n.Ide->tpNF), fonte(14, true), Qt::AlignCenter);
    b.Text(QRectF(xDanfe, 70, 140, 14), QStringLiteral("Nº ") + NumeroNF(n.Ide->nNF), fonte(11, true), Qt::AlignHCenter | Qt::AlignTop);
    b.Text(QRectF(xDanfe, 84, 140, 14), QStringLiteral("SÉRIE ") + QString::number(n.Ide->serie), fonte(11, true),
           Qt::AlignHCenter | Qt::AlignTop);
    // Marks stand in for the page and the page count, as the callback isn't told how many pages
    // there will be.
    b.Text(QRectF(xDanfe, 99, 140, 14), QStringLiteral("FL. ") + BandPageMark() + u'/' + BandPageCountMark(), F.outros,
           Qt::AlignHCenter | Qt::AlignTop);
    if (!m_sit.status.isEmpty())
        TextoAjustado(b, QRectF(xChave, 10, wChave, 26), m_sit.status, fonte(19, true), Qt::AlignHCenter | Qt::AlignTop, Qt::red);
    // The ID is reduced to its digits: bar code and printed key both need the bare number, without
    // the prefix.
    const QString chave = OnlyNumber(n.infNFe->ID);
    b.Barcode128(QRectF(xChave + (wChave - 320) / 2, 4, 320, 40), chave);
    b.Text(QRectF(xChave, 57, wChave, 15), FORMATARCHAVEACESSO(chave), fonte(11, true), Qt::AlignHCenter | Qt::AlignTop);
    if (m_sit.consulta) {
        b.Text(QRectF(xChave, 78, wChave, 13), QStringLiteral("Consulta de autenticidade no portal nacional da NF-e"), fonte(10),
               Qt::AlignHCenter | Qt::AlignTop);
        b.Text(QRectF(xChave, 92, wChave, 13), QStringLiteral("www.nfe.fazenda.gov.br/portal ou no site da Sefaz autorizadora"),
               fonte(10), Qt::AlignHCenter | Qt::AlignTop);
    }
    if (!m_sit.codigoContingencia.isEmpty())
        b.Barcode128(QRectF(xChave + (wChave - 320) / 2, 77, 320, 36), m_sit.codigoContingencia);
    const double y0 = kAltEmitente;
    b.Box(QRectF(0, y0, fim, 2 * A + 1));
    b.Line(0, y0 + A, fim, y0 + A);
    const TFontesCelula fc = celulas();
    LinhaDeCelulas(b, y0, A,
                   {{0, xChave, QStringLiteral("NATUREZA DE OPERAÇÃO"), n.Ide->natOp},
                    {xChave, fim, m_sit.protocoloLegenda, m_sit.protocoloValor, Qt::AlignHCenter}},
                   fc);
    LinhaDeCelulas(b, y0 + A, A,
                   {{0, 330, QStringLiteral("INSCRIÇÃO ESTADUAL"), n.Emit->IE},
                    {330, xChave, QStringLiteral("INSCRIÇÃO ESTADUAL DO SUBST. TRIB."), n.Emit->IEST},
                    {xChave, fim, QStringLiteral("CNPJ"), FormatarCNPJouCPF(n.Emit->CNPJCPF)}},
                   fc);
    // Adds a grey warning bar under the block, 24 px high or 36 with a second line. A note with
    // both a cancellation text and a contingency notice with its entry line gets 24 + 36 = 60 px
    // of bars.
    const auto barra = [&](const QString &texto, const QString &linha2) {
        TCodedBand x;
        x.Height = linha2.isEmpty() ? 24 : 36;
        x.Fill(QRectF(0, 2, fim, 19), QColor(0x80, 0x80, 0x80));
        TextoAjustado(x, QRectF(0, 3, fim, 17), texto, fonte(13, true), Qt::AlignHCenter | Qt::AlignTop, Qt::white);
        if (!linha2.isEmpty())
            TextoAjustado(x, QRectF(0, 22, fim, 13), linha2, fonte(9), Qt::AlignHCenter | Qt::AlignTop);
        b.Append(x);
    };
    if (!m_sit.canceladaDenegada.isEmpty())
        barra(m_sit.canceladaDenegada, QString());
    if (!m_sit.avisoContingencia.isEmpty())
        barra(m_sit.avisoContingencia, m_sit.entradaContingencia);
    return b;
}

// ---- data boxes -------------------------------------------------------------------------------------

void TfrlDANFeRLPaisagem::DEFINIRDESTINATARIO()
{
    TNFe &n = *FPNFE;
    const double A = FPDANFE->AltLinhaComun;
    const auto *e = n.Dest->EnderDest;
    // A reference to the member: the box is built in place, and the reset below drops whatever an
    // earlier run left in it.
    TCodedBand &b = m_destinatario;
    b = TCodedBand();
    quadro(b, 3 * A + 1, {QStringLiteral("DESTINATÁRIO"), QStringLiteral("/ REMETENTE")});
    b.Line(kFaixa, A, kL, A);
    b.Line(kFaixa, 2 * A, kL, 2 * A);
    // A foreign identifier takes precedence over the CNPJ or CPF and is printed unformatted.
    const QString doc = !n.Dest->idEstrangeiro.isEmpty() ? n.Dest->idEstrangeiro : FormatarCNPJouCPF(n.Dest->CNPJCPF);
    const TFontesCelula fc = celulas();
    LinhaDeCelulas(b, 0, A,
                   {{kFaixa, 640, QStringLiteral("NOME / RAZÃO SOCIAL"), n.Dest->xNome},
                    {640, 850, QStringLiteral("CNPJ / CPF"), doc, Qt::AlignHCenter},
                    {850, kL, QStringLiteral("DATA DA EMISSÃO"), m_dataEmissao, Qt::AlignHCenter}},
                   fc);
    LinhaDeCelulas(b, A, A,
                   {{kFaixa, 520, QStringLiteral("ENDEREÇO"), EnderecoCurto(e->xLgr, e->nro, e->xCpl)},
                    {520, 740, QStringLiteral("BAIRRO / DISTRITO"), e->xBairro},
                    {740, 850, QStringLiteral("CEP"), e->CEP > 0 ? FormatarCEP(e->CEP) : QString(), Qt::AlignHCenter},
                    {850, kL, QStringLiteral("DATA SAÍDA / ENTRADA"), m_dataSaida, Qt::AlignHCenter}},
                   fc);
    LinhaDeCelulas(b, 2 * A, A,
                   {{kFaixa, 420, QStringLiteral("MUNICÍPIO"), e->xMun},
                    {420, 600, QStringLiteral("FONE / FAX"), FormatarFone(e->fone)},
                    {600, 640, QStringLiteral("UF"), e->UF, Qt::AlignHCenter},
                    {640, 850, QStringLiteral("INSCRIÇÃO ESTADUAL"), n.Dest->IE},
                    {850, kL, QStringLiteral("HORA DA SAÍDA"), m_horaSaida, Qt::AlignHCenter}},
                   fc);
    b.Height = 3 * A + 1 + 2;
}

namespace {

// Shared by the pickup and delivery boxes. An empty street means the note has no such place, and
// the empty band returned drops the box from the page. The rows are 30 px whatever AltLinhaComun
// says, so the band is 63 px high. As a free function it can't call the form's quadro, which is
// passed in.
template <class Local>
TCodedBand localPaisagem(const QStringList &titulo, const Local &l, const TFontesCelula &fc,
                         const std::function<void(TCodedBand &, double, const QStringList &)> &quadro)
{
    TCodedBand b;
    if (l.xLgr.isEmpty())
        return b;
    constexpr double A = 30;
    quadro(b, 2 * A + 1, titulo);
    b.Line(kFaixa, A, kL, A);
    LinhaDeCelulas(b, 0, A,
                   {{kFaixa, 560, QStringLiteral("NOME / RAZÃO SOCIAL"), l.xNome},
                    {560, 720, QStringLiteral("CNPJ / CPF"), FormatarCNPJouCPF(l.CNPJCPF), Qt::AlignHCenter},
                    {720, 860, QStringLiteral("INSCRIÇÃO ESTADUAL"), l.IE},
                    {860, kL, QStringLiteral("TELEFONE / FAX"), FormatarFone(l.fone)}},
                   fc);
    LinhaDeCelulas(b, A, A,
                   {{kFaixa, 480, QStringLiteral("ENDEREÇO"), EnderecoCurto(l.xLgr, l.nro, l.xCpl, QStringLiteral(" - "))},
                    {480, 660, QStringLiteral("BAIRRO / DISTRITO"), l.xBairro},
                    {660, 740, QStringLiteral("CEP"), l.CEP > 0 ? FormatarCEP(l.CEP) : QString(), Qt::AlignHCenter},
                    {740, 958, QStringLiteral("MUNICÍPIO"), l.xMun},
                    {958, kL, QStringLiteral("UF"), l.UF, Qt::AlignHCenter}},
                   fc);
    b.Height = 2 * A + 1 + 2;
    return b;
}

} // namespace

void TfrlDANFeRLPaisagem::DEFINIRRETIRADA()
{
    // Their values take the recipient name's font.
    TFontesCelula fc = celulas();
    m_retirada = localPaisagem({QStringLiteral("INFORMAÇÕES"), QStringLiteral("DE RETIRADA")}, *FPNFE->Retirada, fc,
                               [this](TCodedBand &b, double h, const QStringList &t) { quadro(b, h, t); });
}

void TfrlDANFeRLPaisagem::DEFINIRENTREGA()
{
    TFontesCelula fc = celulas();
    m_entrega = localPaisagem({QStringLiteral("INFORMAÇÕES"), QStringLiteral("DE ENTREGA")}, *FPNFE->Entrega, fc,
                              [this](TCodedBand &b, double h, const QStringList &t) { quadro(b, h, t); });
}

void TfrlDANFeRLPaisagem::ADICIONARFATURAREAL()
{
    TNFe &n = *FPNFE;
    // Cleared before the early returns, so a box that is switched off leaves no earlier content
    // behind.
    m_faturaReal = TCodedBand();
    if (!FPDANFE->ExibeCampoFatura)
        return;
    const auto *fat = n.Cobr->Fat;
    const TFaturaDANFe fa = FaturaDANFe(n, true, QStringLiteral("DADOS DA FATURA"), QStringLiteral("PAGAMENTO À VISTA"));
    if (!fa.imprime)
        return;
    const bool temFatura = fa.temFatura;
    const QString pagamento = fa.pagamento, legenda = fa.legenda;
    const double A = FPDANFE->AltLinhaComun;
    TCodedBand &b = m_faturaReal;
    quadro(b, A + 4, {QStringLiteral("FATURA")});
    // Without invoice data just the first, grey cell has text, and the other captions and amounts
    // come out empty. The arguments are still evaluated, though: fat is read for its amounts
    // either way and must not be null.
    const auto valor = [&](const Currency &v) { return temFatura ? Dinheiro(v) : QString(); };
    LinhaDeCelulas(b, 0, A + 4,
                   {{kFaixa, 340, legenda, pagamento, Qt::AlignLeft, kCinza},
                    {340, 560, temFatura ? QStringLiteral("NÚMERO") : QString(), temFatura ? fat->nFat : QString()},
                    {560, 710, temFatura ? QStringLiteral("VALOR ORIGINAL") : QString(), valor(fat->vOrig), Qt::AlignRight},
                    {710, 860, temFatura ? QStringLiteral("VALOR DESCONTO") : QString(), valor(fat->vDesc), Qt::AlignRight},
                    {860, kL, temFatura ? QStringLiteral("VALOR LÍQUIDO") : QString(), valor(fat->vLiq), Qt::AlignRight}},
                   celulas());
    b.Height = A + 4 + 2;
}

namespace {

// A list of five entries per row with its vertical title; at most 15 entries.
TCodedBand listaPaisagem(const QStringList &titulo, const QVector<QStringList> &entradas, const QStringList &cabecalhos,
                         const QFont &fCab, const QFont &fVal, const std::function<void(TCodedBand &, double, const QStringList &)> &quadro)
{
    TCodedBand b;
    // Entries past the fifteenth are not printed. The rows round up: 7 entries give (7 + 4) / 5 =
    // 2 rows and a frame of 12 + 27 = 39 px, and the full 15 give 51.
    const int n = int(qMin<qsizetype>(entradas.size(), 15));
    const int linhas = (n + 4) / 5;
    const double frame = linhas <= 1 ? 27 : (linhas - 1) * 12 + 27;
    quadro(b, frame, titulo);
    const double col = (kL - kFaixa) / 5;
    // Inset by half a pixel so that the grey header doesn't cover the frame and the strip's line.
    b.Fill(QRectF(kFaixa + 0.5, 0.5, kL - kFaixa - 1, 11), kCinza);
    for (int c = 1; c < 5; ++c)
        b.Line(kFaixa + c * col, 0, kFaixa + c * col, frame);
    const int k = int(cabecalhos.size());
    // The columns of an entry share its slot evenly. A slot is 966 / 5 = 193.2 px, so three
    // captions get about 63 px each and two get 94.6.
    const double wc = (col - 4) / k;
    for (int c = 0; c < 5; ++c)
        for (int j = 0; j < k; ++j)
            TextoAjustado(b, QRectF(kFaixa + c * col + 2 + j * wc, 1, wc, 10), cabecalhos[j], fCab,
                          (j == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignTop);
    // Fills row by row: the seventh entry (i = 6) goes to slot 1 of the second row, at y = 12 + 12
    // = 24. Each entry needs at least as many texts as there are captions.
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < k; ++j)
            TextoAjustado(b, QRectF(kFaixa + (i % 5) * col + 2 + j * wc, 12 + (i / 5) * 12, wc, 12), entradas[i][j], fVal,
                          (j == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignTop);
    b.Height = frame + 1;
    return b;
}

} // namespace

void TfrlDANFeRLPaisagem::ADICIONARFATURA()
{
    m_fatura = TCodedBand();
    TNFe &n = *FPNFE;
    if (n.Cobr->Dup->Count() == 0)
        return;
    QVector<QStringList> e;
    for (int i = 0; i < n.Cobr->Dup->Count(); ++i) {
        const auto *d = n.Cobr->Dup->GETITEM(i);
        e.append({d->nDup, dataBr(d->dVenc), Dinheiro(d->vDup)});
    }
    // Up to five instalments fit in one row, a frame just 27 px high, which takes the short title;
    // from six on there are two rows and room for the whole word.
    m_fatura = listaPaisagem({e.size() < 6 ? QStringLiteral("DUPL") : QStringLiteral("DUPLICATA")}, e,
                             {QStringLiteral("Nº"), QStringLiteral("VENC."), QStringLiteral("VALOR")}, F.legenda, fonte(9),
                             [this](TCodedBand &b, double h, const QStringList &t) { quadro(b, h, t); });
}

void TfrlDANFeRLPaisagem::ADICIONARINFORMACOESPAGAMENTO()
{
    m_pagamento = TCodedBand();
    TNFe &n = *FPNFE;
    // Payments get a box of their own only under eipQuadro. In the other modes, or with no payment
    // in the note, the band stays empty.
    if (FPDANFE->ExibeCampoDePagamento != eipQuadro || n.pag->Count() == 0)
        return;
    QVector<QStringList> e;
    for (int i = 0; i < n.pag->Count(); ++i) {
        const auto *p = n.pag->GETITEM(i);
        // Cut to 22 characters because the description has just half of a slot, about 95 px.
        e.append({FORMAPAGAMENTOTODESCRICAO(p->tPag, p->xPag).left(22), Dinheiro(p->vPag)});
    }
    m_pagamento = listaPaisagem({e.size() < 6 ? QStringLiteral("PAGT") : QStringLiteral("PAGAMENTO")}, e,
                                {QStringLiteral("DESCRIÇÃO"), QStringLiteral("VALOR")}, F.legenda, fonte(9),
                                [this](TCodedBand &b, double h, const QStringList &t) { quadro(b, h, t); });
}

void TfrlDANFeRLPaisagem::DEFINIRIMPOSTO()
{
    const auto *t = FPNFE->Total->ICMSTot;
    const double A = FPDANFE->AltLinhaComun;
    TCodedBand &b = m_imposto;
    b = TCodedBand();
    quadro(b, 2 * A + 1, {QStringLiteral("CÁLCULO"), QStringLiteral("DO IMPOSTO")});
    b.Line(kFaixa, A, kL, A);
    // The approximate taxes add a sixth cell to the first row. The edges must number one more than
    // the cells, as cell i spans d1[i] to d1[i + 1]: 6 edges for 5 cells, 7 for 6. With six cells
    // the edges line up with those of the second row.
    const bool tributos = t->vTotTrib > Currency() && FPDANFE->ImprimeTributos == trbNormal;
    const QVector<double> d1 = tributos ? QVector<double>{kFaixa, 182, 334, 486, 638, 789, kL}
                                        : QVector<double>{kFaixa, 219, 409, 599, 789, kL};
    QVector<QPair<QString, Currency>> v1{{QStringLiteral("BASE DE CÁLCULO DO ICMS"), t->vBC},
                                         {QStringLiteral("VALOR DO ICMS"), t->vICMS},
                                         {QStringLiteral("BASE CÁLC. ICMS SUBSTITUIÇÃO"), t->vBCST},
                                         {QStringLiteral("VALOR DO ICMS SUBSTITUIÇÃO"), t->vST}};
    if (tributos)
        v1.append({QStringLiteral("VALOR APROXIMADO DOS TRIBUTOS"), t->vTotTrib});
    v1.append({QStringLiteral("VALOR TOTAL DOS PRODUTOS"), t->vProd});
    QVector<TCelulaDANFe> l1;
    for (int i = 0; i < v1.size(); ++i)
        l1.append({d1[i], d1[i + 1], v1[i].first, Dinheiro(v1[i].second), Qt::AlignRight});
    LinhaDeCelulas(b, 0, A, l1, celulas());
    LinhaDeCelulas(b, A, A,
                   {{kFaixa, 182, QStringLiteral("VALOR DO FRETE"), Dinheiro(t->vFrete), Qt::AlignRight},
                    {182, 334, QStringLiteral("VALOR DO SEGURO"), Dinheiro(t->vSeg), Qt::AlignRight},
                    {334, 486, QStringLiteral("DESCONTO"), Dinheiro(t->vDesc), Qt::AlignRight},
                    {486, 638, QStringLiteral("OUTRAS DESPESAS ACESSÓRIAS"), Dinheiro(t->vOutro), Qt::AlignRight},
                    {638, 789, QStringLiteral("VALOR DO IPI"), Dinheiro(t->vIPI), Qt::AlignRight},
                    {789, kL, QStringLiteral("VALOR TOTAL DA NOTA"), Dinheiro(t->vNF), Qt::AlignRight, kCinza}},
                   celulas());
    b.Height = 2 * A + 1 + 2;
}

void TfrlDANFeRLPaisagem::DEFINIRISSQN()
{
    TNFe &n = *FPNFE;
    m_issqn = TCodedBand();
    const auto *t = n.Total->ISSQNtot;
    // Without the option the box still appears when the note has service amounts and the issuer
    // has a municipal registration. If either is missing, the band stays empty and the footer
    // starts with the additional data.
    if (!FPDANFE->ExibeDadosISSQN && !((t->vBC + t->vServ + t->vISS) > Currency() && !n.Emit->IM.isEmpty()))
        return;
    const double A = FPDANFE->AltLinhaComun;
    quadro(m_issqn, A + 1, {QStringLiteral("ISSQN")});
    LinhaDeCelulas(m_issqn, 0, A,
                   {{kFaixa, 274, QStringLiteral("INSCRIÇÃO MUNICIPAL"), n.Emit->IM},
                    {274, 516, QStringLiteral("VALOR TOTAL DOS SERVIÇOS"), Dinheiro(t->vServ), Qt::AlignRight},
                    {516, 758, QStringLiteral("BASE DE CÁLCULO DO ISSQN"), Dinheiro(t->vBC), Qt::AlignRight},
                    {758, kL, QStringLiteral("VALOR DO ISSQN"), Dinheiro(t->vISS), Qt::AlignRight}},
                   celulas());
    m_issqn.Height = A + 1 + 2;
}

void TfrlDANFeRLPaisagem::DEFINIRTRANSPORTE()
{
    TNFe &n = *FPNFE;
    const auto *t = n.Transp;
    const double A = FPDANFE->AltLinhaComun;
    TCodedBand &b = m_transp;
    b = TCodedBand();
    bool ok = false;
    const TqzVersaoDF versao = DBLTOVERSAODF(ok, n.infNFe->GETVERSAO());
    // A blank document skips the formatting, so the cell stays empty.
    const QString doc = t->Transporta->CNPJCPF.trimmed().isEmpty() ? QString() : FormatarCNPJouCPF(t->Transporta->CNPJCPF);
    const TFontesCelula fc = celulas();
    LinhaDeCelulas(b, 0, A,
                   {{kFaixa, 380, QStringLiteral("RAZÃO SOCIAL"), t->Transporta->xNome},
                    {380, 560, QStringLiteral("FRETE POR CONTA"), MODFRETETODESSTR(t->modFrete, versao)},
                    {560, 680, QStringLiteral("CÓDIGO ANTT"), t->veicTransp->RNTC},
                    {680, 790, QStringLiteral("PLACA DO VEÍCULO"), t->veicTransp->placa},
                    {790, 830, QStringLiteral("UF"), t->veicTransp->UF, Qt::AlignHCenter},
                    {830, kL, QStringLiteral("CNPJ / CPF"), doc, Qt::AlignHCenter}},
                   fc);
    LinhaDeCelulas(b, A, A,
                   {{kFaixa, 560, QStringLiteral("ENDEREÇO"), t->Transporta->xEnder},
                    {560, 790, QStringLiteral("MUNICÍPIO"), t->Transporta->xMun},
                    {790, 830, QStringLiteral("UF"), t->Transporta->UF, Qt::AlignHCenter},
                    {830, kL, QStringLiteral("INSCRIÇÃO ESTADUAL"), t->Transporta->IE}},
                   fc);
    const QVector<double> div{kFaixa, 150, 330, 510, 670, 834, kL};
    const double hLinha = BandLineHeight(F.valor) + 2 * TCodedBand::TextPad();
    const int volumes = t->Vol->Count();
    // The first volume goes in the captioned row; the others get plain lines below it. With 3
    // volumes and lines of 14 px the box grows by 28.
    const double extraVol = volumes > 1 ? (volumes - 1) * hLinha : 0;
    const QStringList caps{QStringLiteral("QUANTIDADE"), QStringLiteral("ESPÉCIE"), QStringLiteral("MARCA"),
                           QStringLiteral("NUMERAÇÃO"), QStringLiteral("PESO BRUTO"), QStringLiteral("PESO LÍQUIDO")};
    // Past the last volume it returns six blanks, so a note without volumes still shows the
    // captions over empty cells. Zero quantities and weights are blank as well.
    const auto valores = [&](int i) -> QStringList {
        if (i >= volumes)
            return QStringList(6, QString());
        const auto *v = t->Vol->GETITEM(i);
        return {v->qVol > 0 ? QString::number(v->qVol) : QString(), v->esp, v->marca, v->nVol, peso(v->pesoB), peso(v->pesoL)};
    };
    QVector<TCelulaDANFe> l3;
    const QStringList v0 = valores(0);
    for (int c = 0; c < 6; ++c)
        l3.append({div[c], div[c + 1], caps[c], v0[c], c == 0 || c >= 4 ? Qt::AlignRight : Qt::AlignLeft});
    LinhaDeCelulas(b, 2 * A, A, l3, fc);
    for (int i = 1; i < volumes; ++i) {
        const QStringList vi = valores(i);
        for (int c = 0; c < 6; ++c)
            TextoAjustado(b, QRectF(div[c] + 1, 3 * A + (i - 1) * hLinha, div[c + 1] - div[c] - 2, hLinha), vi[c], F.valor,
                          (c == 0 || c >= 4 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop);
        for (int c = 1; c < 6; ++c)
            b.Line(div[c], 3 * A, div[c], 3 * A + extraVol);
    }
    // The frame has to include the extra volume lines: with A = 30 and 28 px of them, 90 + 2 + 28
    // = 120.
    const double frame = 3 * A + 2 + extraVol;
    quadro(b, frame, {QStringLiteral("TRANSPORTADOR"), QStringLiteral("VOL. TRANSP.")});
    b.Line(kFaixa, A, kL, A);
    b.Line(kFaixa, 2 * A, kL, 2 * A);
    b.Height = frame + 2;
}

// ---- items grid -------------------------------------------------------------------------------------

void TfrlDANFeRLPaisagem::CONTROLAEXIBICAOCOLUNADESCONTO()
{
    TQzNFeDANFeRL &d = *FPDANFE;
    const double W = d.LarguraCodProd;
    const bool ean = d.ExibeEAN();
    // The panel starts at 998 - 660 = 338, and the offsets of its columns are counted from there.
    const double p = kL - kPainel; // left of the right panel
    // dir marks the columns that move right by extra on later pages. Those before the panel stay
    // put, so the 73 px gained go to the description.
    auto col = [](double div, double x, double w, const QString &c1, const QString &c2, Qt::Alignment a, bool dir) {
        Coluna c;
        c.divisor = div;
        c.x = x;
        c.w = w;
        c.cap1 = c1;
        c.cap2 = c2;
        c.alinhamento = a;
        c.direita = dir;
        return c;
    };
    const double divCod = W + 2;
    const double xDesc = ean ? divCod + 72 + 2 : divCod + 2;
    // Positions in this list are fixed: the header, the captions and the item texts address
    // columns by index, from 0 for the code to 17 for the IPI rate. A column that isn't wanted is
    // hidden, not removed, and a new one means updating those uses.
    m_colunas = {
        col(0, 1, W, QString(), QString(), Qt::AlignLeft, false),
        col(divCod, divCod + 1, 70, QStringLiteral("EAN"), QString(), Qt::AlignLeft, false),
        col(ean ? divCod + 72 : divCod, xDesc, p - divCod - 24, QString(), QString(), Qt::AlignLeft, false),
        col(p, p + 1, 47, QStringLiteral("NCM / SH"), QString(), Qt::AlignHCenter, true),
        col(p + 48, p + 49, 24, QString(), QString(), Qt::AlignHCenter, true),
        col(p + 73, p + 74, 26, QStringLiteral("CFOP"), QString(), Qt::AlignHCenter, true),
        col(p + 100, p + 101, 25, QStringLiteral("UNID."), QString(), Qt::AlignHCenter, true),
        col(p + 126, p + 128, 51, QStringLiteral("QUANTIDADE"), QString(), Qt::AlignRight, true),
        col(p + 180, p + 182, 62, QStringLiteral("VALOR"), QStringLiteral("UNITÁRIO"), Qt::AlignRight, true),
        col(p + 244, p + 247, 43, QStringLiteral("VALOR"), QStringLiteral("TOTAL"), Qt::AlignRight, true),
        col(p + 292, p + 294, 54, QStringLiteral("VALOR"), QStringLiteral("DESCONTO"), Qt::AlignRight, true),
        col(p + 350, p + 351, 52, QStringLiteral("BASE"), QStringLiteral("CÁLC. ICMS"), Qt::AlignRight, true),
        col(p + 404, p + 405, 46, QStringLiteral("VALOR"), QStringLiteral("I.C.M.S."), Qt::AlignRight, true),
        col(p + 452, p + 453, 52, QStringLiteral("BASE CALC"), QStringLiteral("ICMS S.T."), Qt::AlignRight, true),
        col(p + 506, p + 507, 46, QStringLiteral("VALOR"), QStringLiteral("ICMS S.T."), Qt::AlignRight, true),
        col(p + 554, p + 555, 44, QStringLiteral("VALOR"), QStringLiteral("I.P.I."), Qt::AlignRight, true),
        col(p + 600, p + 601, 28, QStringLiteral("ALÍQUOTAS"), QStringLiteral("ICMS"), Qt::AlignRight, true),
        col(p + 630, p + 631, 28, QString(), QStringLiteral("IPI"), Qt::AlignRight, true),
    };
    m_colunas[1].visivel = ean;
    Coluna &cod = m_colunas[0], &dsc = m_colunas[2];
    cod.cap1 = W > 113 ? QStringLiteral("CÓDIGO DO PRODUTO / SERVIÇO") : QStringLiteral("CÓDIGO DO PROD. / SERV.");
    dsc.cap1 = p - 3 - xDesc > 72 ? QStringLiteral("DESCRIÇÃO DO PRODUTO / SERVIÇO") : QStringLiteral("DESCR. PROD. / SERV.");
    // With no discount column its room goes to the three before it: quantity grows from 51 to 69,
    // unit price from 62 to 69 and total from 43 to 74. The total then ends at p + 348, short of
    // the ICMS base at p + 350, so nothing further right moves. The wider columns take one-part
    // captions.
    if (!d.MANTERCOLUNADESCONTO(FPNFE->Total->ICMSTot->vDesc)) {
        Coluna &q = m_colunas[7], &u = m_colunas[8], &t = m_colunas[9];
        q.w = 69;
        u.divisor = p + 199;
        u.x = p + 201;
        u.w = 69;
        t.divisor = p + 272;
        t.x = p + 274;
        t.w = 348 - 274;
        m_colunas[10].visivel = false;
        u.cap1 = QStringLiteral("VALOR UNITÁRIO");
        u.cap2.clear();
        t.cap1 = QStringLiteral("VALOR TOTAL");
        t.cap2.clear();
    }
}

void TfrlDANFeRLPaisagem::DEFINIRCABECALHOITENS()
{
    TQzNFeDANFeRL &d = *FPDANFE;
    Coluna &cst = m_colunas[4];
    // Issuers under the Simples Nacional regime report a CSOSN code instead of a CST, so the
    // caption covers both.
    if (FPNFE->Emit->CRT == CRTSIMPLESNACIONAL) {
        cst.cap1 = QStringLiteral("CSOSN");
        cst.cap2 = QStringLiteral("/ CST");
    } else {
        cst.cap1 = QStringLiteral("CST");
        cst.cap2.clear();
    }
    // The two discount modes exclude each other and the percentage wins. This has to be settled
    // before the rows are built, since they test ImprimeTotalLiquido first.
    if (d.ImprimeDescPorPercentual) {
        m_colunas[10].cap1 = QStringLiteral("PERC.(%)");
        d.ImprimeTotalLiquido = false; // stays off after the print
    }
    if (d.ImprimeTotalLiquido) {
        m_colunas[9].cap2 = QStringLiteral("DESCONTO");
        m_colunas[10].cap2 = QStringLiteral("LÍQUIDO");
    }
}

TCodedBand TfrlDANFeRLPaisagem::rlbCabecalhoItensBeforePrint(int APagina) const
{
    TCodedBand b;
    // A later page of a note without items can only hold continued text and needs no grid header.
    // Page 1 shows it even with no items.
    if (APagina > 1 && FPQUANTITENS == 0)
        return b;
    const double W = extra(APagina);
    const double topo = 12, alt = 23;
    b.Text(QRectF(0, 0, 500, 11),
           APagina > 1 ? QStringLiteral("CONTINUAÇÃO DOS DADOS DO PRODUTO / SERVIÇOS") : QStringLiteral("DADOS DO PRODUTO / SERVIÇOS"),
           F.titulo);
    b.Box(QRectF(0, topo, kL + W, alt), 1, kCinza);
    const QFont f = BandFont(FPDANFE->Fonte.Familia(), 7);
    const double lh = BandLineHeight(f) + 2 * TCodedBand::TextPad();
    for (int i = 0; i < m_colunas.size(); ++i) {
        const Coluna &c = m_colunas[i];
        if (!c.visivel)
            continue;
        const double dx = c.direita ? W : 0;
        int prox = i + 1;
        // A cell reaches to the divider of the next visible column, so a hidden column gives its
        // room to the neighbour on its left. The last column ends at the band's right edge.
        while (prox < m_colunas.size() && !m_colunas[prox].visivel)
            ++prox;
        double dir = prox < m_colunas.size() ? m_colunas[prox].divisor + (m_colunas[prox].direita ? W : 0) : kL + W;
        if (i == 2)
            dir += 0; // the description's caption ends before the NCM line
        // The first column needs no line because the box already draws that edge. Column 17 gets a
        // shorter one further down.
        if (i > 0 && i != 17)
            b.Line(c.divisor + dx, topo, c.divisor + dx, topo + alt);
        const double x = c.divisor + dx + 1, w = dir - c.divisor - dx - 2;
        // Columns 16 and 17 share the caption of the rates: it spans both up to the right edge,
        // with a rule under it. Below the rule each has its own second caption, and the line
        // between them starts there.
        if (i == 16) {
            TextoAjustado(b, QRectF(x, topo + 1, kL + W - x - 1, lh), c.cap1, f, Qt::AlignHCenter | Qt::AlignTop);
            b.Line(c.divisor + dx, topo + lh + 1, kL + W, topo + lh + 1);
            TextoAjustado(b, QRectF(x, topo + lh + 2, w, lh), c.cap2, f, Qt::AlignHCenter | Qt::AlignTop);
            continue;
        }
        if (i == 17) {
            b.Line(c.divisor + dx, topo + lh + 1, c.divisor + dx, topo + alt);
            TextoAjustado(b, QRectF(x, topo + lh + 2, w, lh), c.cap2, f, Qt::AlignHCenter | Qt::AlignTop);
            continue;
        }
        // A one-part caption is centred in the 23 px header and may wrap to two lines; a two-part
        // one has a fixed line for each part.
        if (c.cap2.isEmpty()) {
            const double h = qMin(TCodedBand::TextHeight(c.cap1, f, w), alt - 1);
            b.Text(QRectF(x, topo + (alt - h) / 2, w, h), c.cap1, f, Qt::AlignHCenter | Qt::AlignTop, true, Qt::black, 2);
        } else {
            TextoAjustado(b, QRectF(x, topo + 1, w, lh), c.cap1, f, Qt::AlignHCenter | Qt::AlignTop);
            TextoAjustado(b, QRectF(x, topo + lh + 1, w, lh), c.cap2, f, Qt::AlignHCenter | Qt::AlignTop);
        }
    }
    b.Height = topo + alt + 1;
    return b;
}

TCodedBand TfrlDANFeRLPaisagem::rlbItensBeforePrint(int AItem, int APagina)
{
    FNUMITEM = AItem;
    TNFe &n = *FPNFE;
    TQzNFeDANFeRL &d = *FPDANFE;
    const double W = extra(APagina);
    const auto *det = n.Det->GETITEM(AItem);
    const auto *p = det->Prod;
    const auto *icms = det->Imposto->ICMS;
    const auto dois = [](const Currency &v) { return FormatFloatBr(v, QStringLiteral(",0.00")); };
    QString total = dois(p->vProd), desconto = dois(p->vDesc);
    if (d.ImprimeTotalLiquido) {
        const double liquido = d.MANTERVDESC(p->vDesc, p->vUnCom, p->qCom.ToDouble());
        total = FormatFloatBr(liquido);
        desconto = FormatFloatBr(p->vProd.ToDouble() - liquido);
    } else if (d.ImprimeDescPorPercentual) {
        desconto = FormatFloatBr(d.MANTERVDESC(p->vDesc, p->vUnCom, p->qCom.ToDouble()));
    }
    // One text per entry of m_colunas, in the same order. Hidden columns keep their place here
    // too, otherwise the texts after them would land one column off.
    const QStringList textos{p->cProd,
                             p->cEAN,
                             d.MANTERXPROD(n, AItem),
                             p->NCM,
                             ORIGTOSTR(icms->orig) + d.MANTERCST(n.Emit->CRT, icms->CSOSN, icms->CST),
                             p->CFOP,
                             p->uCom,
                             d.FORMATARQUANTIDADE(p->qCom.ToDouble(), true),
                             d.FORMATARVALORUNITARIO(p->vUnCom),
                             total,
                             desconto,
                             dois(icms->vBC),
                             dois(icms->vICMS),
                             dois(icms->vBCST),
                             dois(icms->vICMSST),
                             dois(det->Imposto->IPI->vIPI),
                             dois(icms->pICMS),
                             dois(det->Imposto->IPI->pIPI)};
    TCodedBand b;
    double altura = m_alturaItem;
    // The description alone gains the extra width of later pages, so the same item can take fewer
    // lines there than on page 1.
    const auto largura = [&](int i) { return m_colunas[i].w + (i == 2 ? W : 0); };
    // Product code and description wrap and decide the height, with m_alturaItem as the minimum.
    // The other texts are not measured and have to fit the row they get.
    altura = qMax(altura, TCodedBand::TextHeight(textos[2], F.item, largura(2)));
    altura = qMax(altura, TCodedBand::TextHeight(textos[0], F.item, largura(0)));
    // Items count from 0, so the second, fourth and so on are shaded. The fill goes in before
    // lines and texts, which would otherwise be covered.
    if (d.AlternaCoresProdutos && AItem % 2 == 1)
        b.Fill(QRectF(0, 0, kL + W, altura), FPCORDESTAQUEPRODUTOS);
    for (int i = 0; i < m_colunas.size(); ++i) {
        const Coluna &c = m_colunas[i];
        if (!c.visivel)
            continue;
        const double dx = c.direita ? W : 0;
        b.Line(c.divisor + dx, 0, c.divisor + dx, altura);
        int prox = i + 1;
        while (prox < m_colunas.size() && !m_colunas[prox].visivel)
            ++prox;
        const double linhaDireita = prox < m_colunas.size() ? m_colunas[prox].divisor + (m_colunas[prox].direita ? W : 0) : kL + W;
        const QRectF caixa = CaixaDaCelula(c.x + dx, largura(i), c.divisor + dx, linhaDireita, altura);
        if (i == 0 || i == 2)
            b.Text(caixa, textos[i], F.item, c.alinhamento | Qt::AlignTop, true);
        else
            TextoAjustado(b, caixa, textos[i], F.item, c.alinhamento | Qt::AlignTop);
    }
    b.Line(kL + W, 0, kL + W, altura);
    b.Line(0, altura, kL + W, altura);
    b.Height = altura;
    QString infAd = det->infAdProd.trimmed();
    // A semicolon in the item's additional information stands for a line break.
    infAd.replace(u';', QStringLiteral("\r\n"));
    // Printed under the row as part of the item's own band. The block draws its sides and bottom;
    // its top edge is the line that closes the row above.
    if (!infAd.isEmpty() && d.ExibeInforAdicProduto == infSeparadamente) {
        TCodedBand inf;
        const double larg = kL + W - 8;
        FTAMANHOBANDINF = int(kL);
        const double h = TCodedBand::TextHeight(infAd, F.item, larg);
        inf.Text(QRectF(4, 0, larg, h), infAd, F.item, Qt::AlignLeft | Qt::AlignTop, true);
        inf.Line(0, 0, 0, h);
        inf.Line(kL + W - 1, 0, kL + W - 1, h);
        inf.Line(0, h, kL + W, h);
        inf.Height = h;
        b.Append(inf);
    }
    return b;
}

// ---- additional information -------------------------------------------------------------------------

void TfrlDANFeRLPaisagem::DEFINIRDADOSADICIONAIS()
{
    const QString texto = FPDANFE->MANTERINFORMACOESDADOSADICIONAIS(*FPNFE);
    // An empty continuation is what keeps RLNFeBeforePrint from adding the extra block, so a rest
    // from an earlier run must go. When the box may expand, the whole text stays in the footer and
    // nothing is left over.
    m_continuacao.clear();
    if (FPDANFE->ExpandirDadosAdicionaisAuto)
        m_dadosAdicionais = texto;
    else
        CortarDadosAdicionais(texto, F.info, 620, 80, &m_dadosAdicionais, &m_continuacao);
}

TCodedBand TfrlDANFeRLPaisagem::rlbDadosAdicionaisBeforePrint() const
{
    TQzNFeDANFeRL &d = *FPDANFE;
    TCodedBand b;
    double hTexto = 80;
    // The 80 px become a minimum when the box may expand: a text 150 px high gives a frame of 10 +
    // 150 + 2 = 162. The fixed box is 10 + 80 + 4 = 94.
    if (d.ExpandirDadosAdicionaisAuto)
        hTexto = qMax(hTexto, TCodedBand::TextHeight(m_dadosAdicionais, F.info, 620));
    const double frame = d.ExpandirDadosAdicionaisAuto ? 10 + hTexto + 2 : 10 + hTexto + 4;
    quadro(b, frame,
           d.ExpandirDadosAdicionaisAuto ? QStringList{QStringLiteral("DADOS"), QStringLiteral("ADIC.")}
                                         : QStringList{QStringLiteral("DADOS"), QStringLiteral("ADICIONAIS")});
    // The right part starts at 32 + 630 = 662, which leaves 998 - 662 - 4 = 332 px for the text of
    // the tax authority.
    const double xFisco = kFaixa + 630;
    b.Line(xFisco, 0, xFisco, frame);
    b.Text(QRectF(kFaixa + 2, 1, 300, 10), QStringLiteral("INFORMAÇÕES COMPLEMENTARES"), F.legenda);
    b.Text(QRectF(xFisco + 2, 1, 200, 10), QStringLiteral("RESERVADO AO FISCO"), F.legenda);
    // An expanded box was measured to fit its text and passes 0 instead of a line limit. A fixed
    // one allows the whole lines that fit: with a padding of 1 and lines of 12 px, 78 / 12 gives
    // 6.
    b.Text(QRectF(kFaixa + 2, 10, 620, hTexto), m_dadosAdicionais, F.info, Qt::AlignLeft | Qt::AlignTop, true, Qt::black,
           d.ExpandirDadosAdicionaisAuto ? 0 : qMax(1, int((hTexto - 2 * TCodedBand::TextPad()) / BandLineHeight(F.info))));
    // This message doesn't take part in the measuring above, so it is limited to the lines that
    // fit even in an expanded box.
    b.Text(QRectF(xFisco + 2, 10, kL - xFisco - 4, hTexto), FPNFE->procNFe->xMsg, F.info, Qt::AlignLeft | Qt::AlignTop, true,
           Qt::black, qMax(1, int((hTexto - 2 * TCodedBand::TextPad()) / BandLineHeight(F.info))));
    // Goes in after the texts and across the middle of the frame: 20 px high, at y = 37 in the
    // fixed frame of 94.
    if (!m_sit.marcaHomologacao.isEmpty())
        TextoAjustado(b, QRectF(kFaixa, frame / 2 - 10, kL - kFaixa, 20), m_sit.marcaHomologacao, fonte(15, true),
                      Qt::AlignHCenter | Qt::AlignTop, QColor(0x90, 0x90, 0x90));
    const QFont fCred = BandFont(d.Fonte.Familia(), 8);
    if (!d.Usuario.isEmpty())
        b.Text(QRectF(0, frame + 1, 600, 11),
               QStringLiteral("DATA / HORA DA IMPRESSÃO: ") + FormatDateTimeBr(QDateTime::currentDateTime()) + QStringLiteral(" - ")
                   + d.Usuario,
               fCred);
    if (!d.Sistema.isEmpty())
        b.Text(QRectF(600, frame + 1, kL - 600, 11), d.Sistema, fCred, Qt::AlignRight | Qt::AlignTop);
    // The 13 px under the frame are reserved for the credit line even when user and system are
    // both empty.
    b.Height = frame + 13;
    return b;
}

TCodedBand TfrlDANFeRLPaisagem::rlbContinuacao(int APagina) const
{
    const double W = extra(APagina);
    TCodedBand b;
    b.Text(QRectF(0, 2, 500, 11), QStringLiteral("CONTINUAÇÃO DAS INFORMAÇÕES COMPLEMENTARES"), F.titulo);
    // The text goes first, with a practically unlimited height, because the box is sized by the
    // height it turns out to need. For 60 px of text the box runs from 13 to 76 and the band is 78
    // high.
    const double h = b.Text(QRectF(2, 14, kL + W - 6, 100000), m_continuacao, F.info, Qt::AlignLeft | Qt::AlignTop, true);
    b.Box(QRectF(0, 13, kL + W, h + 3));
    b.Height = 13 + h + 5;
    return b;
}
