/*
 * Builds the NF-e DANFE on portrait pages as a set of drawn bands. RLNFeBeforePrint first has
 * INICIALIZARDADOS read the note and the settings into fonts, texts and ready-made member bands,
 * then hands a TCodedReport callbacks that return those bands or build one for a given page. Fonts
 * must be set before a band is drawn, and the issuer block before the receipt stub, which uses the
 * sentence it fills in. Additional information that is cut from the page 1 foot continues in a
 * summary band after the items. Heights are added up by hand throughout, so moving a box means
 * changing the band height with it.
 */
#include "danfe/frldanferlretrato.h"

#include "danfe/dfereportfortes.h"
#include "danfe/qznfedanferl.h"
#include "dfe/componente/qznfe.h"
#include "nfe/comum/conversaonfe.h"
#include "nfe/comum/datetime.h"
#include "nfe/comum/dfeutil.h"
#include "nfe/modelo/nfe.h"
#include "platform/qzutil.h"

#include <QFileInfo>

namespace {

// Band width in pixels at 96 per inch, the same scale fundo uses for the margins: 742 px is about
// 196 mm of the 210 mm sheet.
constexpr double kLargura = 742;
constexpr double kAlturaEmitente = 117; // issuer, DANFE and key boxes
constexpr double kEsqChave = 402;       // left of the key box
const QColor kCinzaTitulo(0xDD, 0xDD, 0xDD);

// A zero date means none was given and gives an empty text, so the box stays blank instead of
// showing the epoch day.
QString dataBr(TDateTime v)
{
    return v == 0 ? QString() : FormatDateBr(DateTimeToQDateTime(v));
}

} // namespace

TFontesCelula TfrlDANFeRLRetrato::celulas() const
{
    return {F.legenda, F.valor, double(FPAUXDIFERENCAPDF)};
}

// Courier New is wide for its size, so it is taken one point smaller here. The step is in points
// although px is in pixels: one point is about 1.33 px.
QFont TfrlDANFeRLRetrato::fonteOutros(double px, bool negrito) const
{
    QFont f = BandFont(FPDANFE->Fonte.Familia(), px, negrito);
    if (FPDANFE->Fonte.Nome == nfCourierNew)
        f.setPointSizeF(f.pointSizeF() - 1);
    return f;
}

// ---- start of the report -----------------------------------------------------------------------

TCodedReport TfrlDANFeRLRetrato::RLNFeBeforePrint()
{
    // Must come first: the lines below read m_continuacao and FPNFE, and the callbacks return
    // bands that this call draws.
    INICIALIZARDADOS();
    TCodedReport r;
    r.Name = OnlyNumber(FPNFE->infNFe->ID);
    AplicarMargens(r, *FPDANFE);
    // The callbacks keep this, not a copy, so the form has to stay alive for as long as the report
    // can call them.
    r.Background = [this](int p) { return fundo(p); };
    r.PageHeader = [this](int p) { return rlbEmitenteBeforePrint(p); };
    // The order of this list is the order of the boxes on the page. Each callback holds a pointer
    // to the member and copies the band when called. fundo walks the same list to add up heights,
    // so a band added here must be added there too.
    for (const TCodedBand *b : {&m_destinatario, &m_retirada, &m_entrega, &m_faturaReal, &m_fatura, &m_pagamento, &m_imposto, &m_transp})
        r.Titles.append([b](int) { return *b; });
    r.ColumnHeader = [this](int p) { return rlbCabecalhoItensBeforePrint(p); };
    r.DetailCount = FPNFE->Det->Count();
    r.Detail = [this](int i, int) { return rlbItensBeforePrint(i); };
    // m_continuacao has text only if DEFINIROBSERVACOES had to cut the additional information;
    // otherwise the report gets no summary.
    if (!m_continuacao.isEmpty()) {
        r.Summary.append([this](int p) { return rlbContinuacaoInformacoesComplementaresBeforePrint(p); });
        // True only on page 1 with the option off, which keeps the continuation off the first
        // page; on later pages it may follow the items directly.
        r.SummaryBreak = [this](int p) { return p == 1 && !FPDANFE->ImprimeContinuacaoDadosAdicionaisPrimeiraPagina; };
    }
    r.PageFooter = [this](int p) { return rodape(p); };
    return r;
}

void TfrlDANFeRLRetrato::INICIALIZARDADOS()
{
    TQzNFeDANFeRL &d = *FPDANFE;
    TNFe &n = *FPNFE;
    m_textoCanceladaDenegada.clear();
    // Twelve is the lowest row height: a setting of 10 gives 12, a setting of 20 stays 20.
    m_alturaItem = d.EspacoEntreProdutos > 12 ? d.EspacoEntreProdutos : 12;
    TDFeReportFortes::CARREGARLOGO(m_logo, d.Logo());
    // Cleared first so that an image from an earlier run does not stay when the path is empty or
    // is not a file.
    m_marcaDagua = QImage();
    if (!d.MarcadAgua.isEmpty() && QFileInfo(d.MarcadAgua).isFile())
        m_marcaDagua.load(d.MarcadAgua);

    // Stub summary.
    m_resumoCanhoto.clear();
    // Height of the line under the receipt sentence in the plain stub. The summary takes y 12 to
    // 23 there, so the line moves from 15 to 25 when it is shown.
    m_linhaRecibo = 15;
    if (d.ExibeResumoCanhoto) {
        // A text from the settings replaces the whole summary; only without one is it put together
        // from issue date, recipient and total.
        m_resumoCanhoto = !d.TextoResumoCanhoto.isEmpty()
                              ? d.TextoResumoCanhoto
                              : QStringLiteral("EMISSÃO: ") + dataBr(n.Ide->dEmi) + QStringLiteral("  -  DEST. / REM.: ")
                                    + n.Dest->xNome + QStringLiteral("  -  VALOR TOTAL: R$ ")
                                    + Dinheiro(n.Total->ICMSTot->vNF);
        m_linhaRecibo = 25;
    }

    const TSituacaoNFe sit = SituacaoNFe(n, d, true);
    m_status = sit.status;
    m_textoCanceladaDenegada = sit.canceladaDenegada;
    m_marcaHomologacao = sit.marcaHomologacao;

    CONTROLAEXIBICAOCOLUNADESCONTO();

    // Text is drawn with the fonts in F at the moment a band is built, so this has to precede the
    // DEFINIR and ADICIONAR calls.
    AJUSTAFONTESREPORT();
    APLICARPARAMETROS();
    DEFINIRDADOSADICIONAIS();
    DEFINIRCABECALHO();
    DEFINIREMITENTE();
    DEFINIRDESTINATARIO();
    DEFINIRIMPOSTO();
    DEFINIRISSQN();
    DEFINIRTRANSPORTE();
    DEFINIRENTREGA();
    DEFINIRRETIRADA();
    ADICIONARFATURAREAL();
    ADICIONARFATURA();
    ADICIONARINFORMACOESPAGAMENTO();
    DEFINIRCABECALHOITENS();
    // Needs both the full text from DEFINIRDADOSADICIONAIS and F.info, since the cut depends on
    // measured lines.
    DEFINIROBSERVACOES();
    // Runs after DEFINIREMITENTE, which supplies FRECEBEMODE when it is empty; earlier, the stub
    // could be drawn without its sentence.
    POSICIONACANHOTO();
    FPQUANTITENS = n.Det->Count();
}

void TfrlDANFeRLRetrato::AJUSTAFONTESREPORT()
{
    const TFonte &fo = FPDANFE->Fonte;
    const QString familia = fo.Familia();
    const bool courier = fo.Nome == nfCourierNew;
    const double menos = courier ? 1 : 0;
    // Sizes from the settings are in points, so the font is made with pixel size 0 and gets its
    // real size on the next line. The fixed sizes further down are given in pixels.
    F.valor = BandFont(familia, 0, fo.Negrito);
    F.valor.setPointSizeF(fo.TamanhoFonteDemaisCampos - menos);
    F.info = BandFont(courier ? familia : QStringLiteral("Arial"), 0);
    F.info.setPointSizeF(fo.TamanhoFonteInformacoesComplementares);
    F.consulta = BandFont(familia, 10);
    F.consulta.setPointSizeF(F.consulta.pointSizeF() - menos);
    F.legenda = BandFont(familia, 7);
    F.titulo = BandFont(familia, 9, true);
    F.nome = BandFont(familia, 0, true);
    F.nome.setPointSizeF(fo.TamanhoFonteRazaoSocial);
    F.recibo = BandFont(familia, 7);
    F.endereco = BandFont(familia, 0);
    // Zero or a negative size counts as not set and falls back to 7 points.
    F.endereco.setPointSizeF(fo.TamanhoFonteEndereco > 0 ? fo.TamanhoFonteEndereco : 7);
    F.outros = fonteOutros(9);
    F.item = BandFont(QStringLiteral("Arial"), 8);
}

void TfrlDANFeRLRetrato::APLICARPARAMETROS()
{
    // Row heights come from AltLinhaComun where each box is drawn.
}

// ---- identification block ------------------------------------------------------------------------

void TfrlDANFeRLRetrato::DEFINIRCABECALHO()
{
    TNFe &n = *FPNFE;
    TQzNFeDANFeRL &d = *FPDANFE;
    m_dataEmissao = dataBr(n.Ide->dEmi);
    m_dataSaida = dataBr(n.Ide->dSaiEnt);
    m_horaSaida.clear();
    // Layout 2.00 carries the exit time in a field of its own; for other versions it is the time
    // part of dSaiEnt. The version is a double, hence the fuzzy comparison.
    const TDateTime hora = qFuzzyCompare(n.infNFe->GETVERSAO(), 2.0) ? n.Ide->hSaiEnt : n.Ide->dSaiEnt;
    const QTime t = DateTimeToQDateTime(hora).time();
    // A date without a time reads as midnight, so 00:00:00 is taken as no time and leaves the text
    // empty.
    if (hora != 0 && t != QTime(0, 0))
        m_horaSaida = t.toString(QStringLiteral("hh:mm:ss"));

    const TSituacaoNFe sit = SituacaoNFe(n, d, true);
    m_protocoloLegenda = sit.protocoloLegenda;
    m_protocoloValor = sit.protocoloValor;
    m_consulta = sit.consulta;
    m_codigoContingencia = sit.codigoContingencia;
    m_avisoContingencia = sit.avisoContingencia;
    m_entradaContingencia = sit.entradaContingencia;
}

void TfrlDANFeRLRetrato::DEFINIREMITENTE()
{
    TNFe &n = *FPNFE;
    TQzNFeDANFeRL &d = *FPDANFE;
    const bool continuo = d.FormularioContinuo;
    // A sentence set beforehand is kept. Its %s is where POSICIONACANHOTO puts the issuer's name.
    if (FRECEBEMODE.isEmpty())
        FRECEBEMODE = QStringLiteral("RECEBEMOS DE %s OS PRODUTOS / SERVIÇOS CONSTANTES DA NOTA FISCAL INDICADO AO LADO");
    const double A = d.AltLinhaComun;
    TCodedBand b;
    // Boxes, two rows of A, 1 px for the closing frame line and 2 px of gap below: with A at 20
    // that is 117 + 40 + 1 + 2 = 160.
    b.Height = kAlturaEmitente + 2 * A + 1 + 2;

    // Issuer box.
    if (!continuo) {
        b.Box(QRectF(0, 0, 270, kAlturaEmitente));
        b.Text(QRectF(2, 1, 266, 10), QStringLiteral("IDENTIFICAÇAO DO EMITENTE"), F.legenda);
    }
    const auto *e = n.Emit->EnderEmit;
    QString ender = e->xLgr.trimmed();
    // A street number of "0" counts as no number and is left out together with its comma.
    if (e->nro != QLatin1String("0"))
        ender += QStringLiteral(", ") + e->nro;
    ender += u' ';
    ender += e->xCpl.trimmed();
    ender += QStringLiteral(" - ") + e->xBairro.trimmed() + QStringLiteral(" - CEP:") + FormatarCEP(e->CEP)
             + QStringLiteral(" - ") + e->xMun + QStringLiteral(" - ") + e->UF;
    QStringList linhas{ender, QStringLiteral("TEL: ") + FormatarFone(e->fone)};
    if (!d.Site.isEmpty())
        linhas << d.Site;
    if (!d.Email.isEmpty())
        linhas << d.Email;
    const QString nome = d.MANTERNOMEIMPRESSO(n.Emit->xNome, n.Emit->xFant);

    // Without a logo the name has the full box. With one it starts at 90, just right of the logo,
    // which ends at 86.
    QRectF rNome(8, 14, 254, 30), rLogo(6, 14, 80, 90);
    if (!m_logo.isNull())
        rNome = QRectF(90, 14, 176, 30);
    // Stacked layout: the logo takes y 16 to 58 and the name 58 to 80, which is why the address
    // below starts at a fixed 80.
    if (d.LogoemCima) {
        rLogo = QRectF(8, 16, 258, 42);
        rNome = QRectF(8, 58, 255, 22);
    }
    // The expanded logo fills the issuer box, or the configured rectangle, and overrides both
    // placements above. Name and address are then not drawn.
    if (d.ExpandeLogoMarca) {
        rLogo = QRectF(2, 14, 268, 101);
        const auto &c = d.ExpandeLogoMarcaConfig;
        if (c.Dimensionar)
            rLogo = QRectF(c.Esquerda, c.Topo, c.Largura, c.Altura);
    }
    if (!continuo && !m_logo.isNull())
        b.Picture(rLogo, m_logo, !(d.ExpandeLogoMarca && d.ExpandeLogoMarcaConfig.Esticar && d.ExpandeLogoMarcaConfig.Dimensionar));
    if (!continuo && !d.ExpandeLogoMarca) {
        // The last argument limits the name to the whole lines its rectangle holds, at least one:
        // 30 px at a line height of 13 gives 2. The returned height tells where the address can
        // start.
        const double hNome = b.Text(rNome, nome, F.nome, Qt::AlignHCenter | Qt::AlignTop, true, Qt::black,
                                    qMax(1, int(rNome.height() / BandLineHeight(F.nome))));
        // A one-line name lets the address move up; the cap keeps a tall name from pushing it
        // below the name's rectangle.
        const double topo = d.LogoemCima ? 80 : rNome.top() + qMin(hNome, rNome.height());
        // Whatever the start, the address ends at y 114, 3 px above the foot: starting at 44, 117
        // - 44 - 15 + 12 leaves 70 px.
        const double alt = kAlturaEmitente - topo - 15 + 12; // whole lines down to the box's foot
        const double lh = BandLineHeight(F.endereco);
        b.Text(QRectF(rNome.left(), topo, rNome.width(), alt), linhas.join(u'\n'), F.endereco,
               Qt::AlignHCenter | Qt::AlignTop, true, Qt::black, qMax(1, int((alt - 2 * TCodedBand::TextPad()) / lh)));
    }

    // DANFE box.
    if (!continuo) {
        b.Box(QRectF(270, 0, kEsqChave - 270, kAlturaEmitente));
        b.Text(QRectF(270, 0, 132, 20), QStringLiteral("DANFE"), fonteOutros(16, true), Qt::AlignHCenter);
        b.Text(QRectF(270, 21, 132, 11), QStringLiteral("DOCUMENTO AUXILIAR DA"), fonteOutros(8), Qt::AlignHCenter);
        b.Text(QRectF(270, 31, 132, 11), QStringLiteral("NOTA FISCAL ELETRÔNICA"), fonteOutros(8), Qt::AlignHCenter);
        b.Text(QRectF(284, 44, 80, 11), QStringLiteral("0 - ENTRADA"), fonteOutros(8));
        b.Text(QRectF(284, 55, 80, 11), QStringLiteral("1 - SAÍDA"), fonteOutros(8));
        b.Box(QRectF(366, 45, 20, 20));
    }
    // From here the values print with FormularioContinuo too; that setting drops the frames and
    // captions of these upper boxes, not their data.
    b.Text(QRectF(366, 45, 20, 20), TPNFTOSTR(n.Ide->tpNF), fonteOutros(14, true), Qt::AlignCenter);
    b.Text(QRectF(270, 70, 132, 14), QStringLiteral("Nº ") + NumeroNF(n.Ide->nNF), fonteOutros(11, true), Qt::AlignHCenter);
    b.Text(QRectF(270, 84, 132, 14), QStringLiteral("SÉRIE ") + QString::number(n.Ide->serie).rightJustified(3, u'0'),
           fonteOutros(11, true), Qt::AlignHCenter);
    // This band is built once and reused for each page, so the page number and count go in as
    // marks, not as figures.
    b.Text(QRectF(270, 99, 132, 14), QStringLiteral("fl. ") + BandPageMark() + u'/' + BandPageCountMark(), F.outros,
           Qt::AlignHCenter);

    // Key box: status text behind the barcode, the key, the consultation lines.
    const double wChave = kLargura - kEsqChave;
    if (!continuo) {
        b.Box(QRectF(kEsqChave, 0, wChave, kAlturaEmitente));
        b.Line(kEsqChave, 46, kLargura, 46);
        b.Line(kEsqChave, 73, kLargura, 73);
        b.Text(QRectF(kEsqChave + 2, 47, 200, 10), QStringLiteral("CHAVE DE ACESSO"), F.legenda);
    }
    if (!m_status.isEmpty())
        TextoAjustado(b, QRectF(kEsqChave, 10, wChave, 26), m_status, fonteOutros(19, true),
                      Qt::AlignHCenter | Qt::AlignTop, Qt::red);
    const QString chave = OnlyNumber(n.infNFe->ID);
    b.Barcode128(QRectF(kEsqChave + 20, 4, wChave - 40, 40), chave);
    // The key shrinks a point at a time until it fits its box.
    QFont fChave = fonteOutros(11, true);
    if (FPDANFE->Fonte.Nome == nfCourierNew)
        fChave.setPointSizeF(fChave.pointSizeF() - 1);
    const QString chaveTexto = FORMATARCHAVEACESSO(chave);
    // The box is 340 px wide and 12 are kept free, so the key must measure 328 or less. The 4
    // point floor ends the loop even if the text is still too wide.
    while (BandTextWidth(chaveTexto, fChave) + 10 + 2 > wChave && fChave.pointSizeF() > 4)
        fChave.setPointSizeF(fChave.pointSizeF() - 1);
    b.Text(QRectF(kEsqChave, 57, wChave, 15), chaveTexto, fChave, Qt::AlignHCenter);
    if (m_consulta) {
        b.Text(QRectF(kEsqChave, 76, wChave, 13), QStringLiteral("Consulta de autenticidade no portal nacional da NF-e"),
               F.consulta, Qt::AlignHCenter);
        b.Text(QRectF(kEsqChave, 89, wChave, 13), QStringLiteral("www.nfe.fazenda.gov.br/portal"), F.consulta, Qt::AlignHCenter);
        b.Text(QRectF(kEsqChave, 102, wChave, 13), QStringLiteral("ou no site da Sefaz Autorizadora"), F.consulta, Qt::AlignHCenter);
    }
    // Uses y 77 to 113, the same space as the consultation lines above; the two would print over
    // each other if SituacaoNFe gave both.
    if (!m_codigoContingencia.isEmpty())
        b.Barcode128(QRectF(kEsqChave + 20, 77, wChave - 40, 36), m_codigoContingencia);

    // Lower rows: natural operation and protocol; registrations and CNPJ.
    const double y0 = kAlturaEmitente;
    b.Box(QRectF(0, y0, kLargura, 2 * A + 1));
    b.Line(0, y0 + A, kLargura, y0 + A);
    const TFontesCelula fc = celulas();
    LinhaDeCelulas(b, y0, A,
                   {{0, kEsqChave, QStringLiteral("NATUREZA DE OPERAÇÃO"), n.Ide->natOp},
                    {kEsqChave, kLargura, m_protocoloLegenda, m_protocoloValor, Qt::AlignHCenter}},
                   fc);
    LinhaDeCelulas(b, y0 + A, A,
                   {{0, 247, QStringLiteral("INSCRIÇÃO ESTADUAL"), n.Emit->IE},
                    {247, 494, QStringLiteral("INSCRIÇÃO ESTADUAL DO SUBST. TRIB."), n.Emit->IEST},
                    {494, kLargura, QStringLiteral("CNPJ / CPF"), FormatarCNPJouCPF(n.Emit->CNPJCPF)}},
                   fc);
    m_emitente = b;
}

TCodedBand TfrlDANFeRLRetrato::rlbEmitenteBeforePrint(int APagina)
{
    TCodedBand b;
    // The stub and its cut line head page 1 only. With prRodape they are left out here and rodape
    // adds them at the foot, so the stub appears once.
    if (APagina == 1 && FPDANFE->PosCanhoto != prRodape) {
        b.Append(m_canhoto);
        b.Append(m_divisao);
    }
    b.Append(m_emitente);
    // The status bars come after the issuer block and depend on no page number, so later pages
    // repeat them and the header is taller there too.
    if (!m_textoCanceladaDenegada.isEmpty())
        b.Append(barraStatus(m_textoCanceladaDenegada, QString()));
    if (!m_avisoContingencia.isEmpty())
        b.Append(barraStatus(m_avisoContingencia, m_entradaContingencia));
    return b;
}

TCodedBand TfrlDANFeRLRetrato::barraStatus(const QString &ATexto, const QString &ALinha2) const
{
    TCodedBand b;
    // The grey bar ends at y 21. A second line takes 22 to 35, which is why the band grows from 24
    // to 36.
    b.Height = ALinha2.isEmpty() ? 24 : 36;
    b.Fill(QRectF(0, 2, kLargura, 19), QColor(0x80, 0x80, 0x80));
    TextoAjustado(b, QRectF(0, 3, kLargura, 17), ATexto, fonteOutros(13, true), Qt::AlignHCenter | Qt::AlignTop, Qt::white);
    if (!ALinha2.isEmpty())
        TextoAjustado(b, QRectF(0, 22, kLargura, 13), ALinha2, fonteOutros(9), Qt::AlignHCenter | Qt::AlignTop);
    return b;
}

// ---- receipt stub --------------------------------------------------------------------------------

void TfrlDANFeRLRetrato::POSICIONACANHOTO()
{
    TNFe &n = *FPNFE;
    TQzNFeDANFeRL &d = *FPDANFE;
    const bool continuo = d.FormularioContinuo;
    // Replaces in a copy, so FRECEBEMODE keeps its %s for the next note.
    const QString frase = QString(FRECEBEMODE).replace(QStringLiteral("%s"), n.Emit->xNome);
    const QString numero = QStringLiteral("Nº ") + NumeroNF(n.Ide->nNF);
    const QString serie = QStringLiteral("SÉRIE ") + QString::number(n.Ide->serie).rightJustified(3, u'0');
    TCodedBand b;
    if (d.PosCanhotoLayout == prlBarra) {
        // Barcode stub: sentence and summary at the left, the key barcode under the number.
        b.Height = d.ExibeResumoCanhoto ? 85 : 65;
        double y = 1;
        if (!continuo) {
            b.Box(QRectF(0, 0, kLargura, b.Height));
            // The height used by the wrapped sentence moves y down, so the summary starts below it
            // however many lines it takes.
            y += b.Text(QRectF(1, 1, 417, 40), frase, F.recibo, Qt::AlignLeft | Qt::AlignTop, true);
        }
        double linha = 20;
        if (d.ExibeResumoCanhoto) {
            const double hResumo = continuo ? 10 : b.Text(QRectF(1, y + 2, 417, 40), m_resumoCanhoto, F.recibo, Qt::AlignLeft, true);
            linha = y + 2 + hResumo + 2;
        }
        // Keeps at least 20 px under the line for the date and signature fields: in the 85 px stub
        // it sits no lower than 65.
        linha = qMin(linha, b.Height - 20);
        if (!continuo) {
            b.Line(0, linha, kLargura, linha);
            b.Line(102, linha, 102, b.Height);
            b.Line(447, 0, 447, b.Height);
            b.Text(QRectF(2, linha + 1, 99, 10), QStringLiteral("DATA DE RECEBIMENTO"), F.legenda);
            b.Text(QRectF(104, linha + 1, 340, 10), QStringLiteral("IDENTIFICAÇÃO E ASSINATURA DO RECEBEDOR"), F.legenda);
            b.Text(QRectF(450, 1, 40, 16), QStringLiteral("NF-e"), fonteOutros(13, true));
        }
        b.Text(QRectF(490, 3, 110, 14), numero, fonteOutros(10, true));
        b.Text(QRectF(600, 3, 140, 14), serie, fonteOutros(10));
        // The bars get what is left under the line, up to 40 px. Without a summary the line is at
        // 20, so they start at 23 and 65 - 23 - 2 gives exactly 40; with the line at its lowest,
        // 65, they are 15 px high.
        const double topo = linha + 3;
        // Quiet zones of ten modules on both sides within the stub's frame.
        b.Barcode128(QRectF(462, topo, 264, qMin(40.0, b.Height - topo - 2)), OnlyNumber(n.infNFe->ID));
    } else {
        // Plain stub: the texts have fixed places, and only the line under the sentence moves, by
        // m_linhaRecibo.
        b.Height = 57;
        if (!continuo) {
            b.Box(QRectF(0, 0, kLargura, b.Height));
            TextoAjustado(b, QRectF(2, 1, 598, 11), frase, F.recibo);
            if (d.ExibeResumoCanhoto)
                TextoAjustado(b, QRectF(2, 12, 598, 11), m_resumoCanhoto, F.recibo);
            b.Line(0, m_linhaRecibo, 602, m_linhaRecibo);
            b.Line(102, m_linhaRecibo, 102, b.Height);
            b.Line(602, 0, 602, b.Height);
            b.Text(QRectF(2, m_linhaRecibo + 3, 99, 10), QStringLiteral("DATA DE RECEBIMENTO"), F.legenda);
            b.Text(QRectF(104, m_linhaRecibo + 3, 496, 10), QStringLiteral("IDENTIFICAÇÃO E ASSINATURA DO RECEBEDOR"), F.legenda);
            b.Text(QRectF(602, 3, 140, 17), QStringLiteral("NF-e"), fonteOutros(14, true), Qt::AlignHCenter);
        }
        b.Text(QRectF(602, 21, 140, 14), numero, fonteOutros(10, true), Qt::AlignHCenter);
        b.Text(QRectF(602, 36, 140, 14), serie, fonteOutros(10, true), Qt::AlignHCenter);
    }
    m_canhoto = b;
    m_divisao = TCodedBand();
    // The strip keeps its 12 px even when no dashes are drawn, so the bands after it stay at the
    // same height in both modes.
    m_divisao.Height = 12;
    if (!continuo)
        m_divisao.DashedLine(0, 6, kLargura);
}

// ---- foot: ISSQN, additional information, credits ------------------------------------------------

void TfrlDANFeRLRetrato::DEFINIRISSQN()
{
    TNFe &n = *FPNFE;
    // Reset before the test, so a note that doesn't show the box leaves an empty band and not the
    // one from an earlier run.
    m_issqn = TCodedBand();
    const auto *t = n.Total->ISSQNtot;
    // Shown when the setting forces it, or when base, services and tax add up to more than zero
    // and the issuer has a municipal registration. Amounts alone are not enough.
    const bool mostra = FPDANFE->ExibeDadosISSQN
                        || ((t->vBC + t->vServ + t->vISS) > Currency() && !n.Emit->IM.isEmpty());
    if (!mostra)
        return;
    const double A = FPDANFE->AltLinhaComun;
    TCodedBand &b = m_issqn;
    b.Height = 11 + A + 1 + 2;
    b.Text(QRectF(0, 0, 400, 11), QStringLiteral("CÁLCULO DO ISSQN"), F.titulo);
    b.Box(QRectF(0, 11, kLargura, A + 1));
    LinhaDeCelulas(b, 11, A,
                   {{0, 186, QStringLiteral("INSCRIÇÃO MUNICIPAL"), n.Emit->IM},
                    {186, 371, QStringLiteral("VALOR TOTAL DOS SERVIÇOS"), Dinheiro(t->vServ), Qt::AlignRight},
                    {371, 557, QStringLiteral("BASE DE CÁLCULO DO ISSQN"), Dinheiro(t->vBC), Qt::AlignRight},
                    {557, kLargura, QStringLiteral("VALOR DO ISSQN"), Dinheiro(t->vISS), Qt::AlignRight}},
                   celulas());
}

void TfrlDANFeRLRetrato::DEFINIRDADOSADICIONAIS()
{
    m_dadosAdicionais = FPDANFE->MANTERINFORMACOESDADOSADICIONAIS(*FPNFE);
    m_continuacao.clear();
}

void TfrlDANFeRLRetrato::DEFINIROBSERVACOES()
{
    // In this mode nothing is cut: m_continuacao stays empty and the report gets no summary.
    if (FPDANFE->ExpandirDadosAdicionaisAuto)
        return;
    // The main box holds whole lines only; the rest continues after the items.
    const QString cheio = m_dadosAdicionais;
    // Width 458 and height 120 must match the text box in rlbDadosAdicionaisBeforePrint; otherwise
    // the cut would not fall where that box ends. The full text is copied first because
    // m_dadosAdicionais receives the first part.
    CortarDadosAdicionais(cheio, F.info, 458, 120, &m_dadosAdicionais, &m_continuacao);
}

TCodedBand TfrlDANFeRLRetrato::rlbDadosAdicionaisBeforePrint(int)
{
    TQzNFeDANFeRL &d = *FPDANFE;
    const bool continuo = d.FormularioContinuo;
    TCodedBand b;
    double hTexto = 120;
    if (d.ExpandirDadosAdicionaisAuto)
        hTexto = qMax(hTexto, TCodedBand::TextHeight(m_dadosAdicionais, F.info, 458));
    const double topoFrame = 11, topoTexto = 21;
    // The fixed frame runs from 11 to 144, 3 px below the text area. In the other mode it follows
    // the measured height: 200 px of text gives 221 - 12 + 10 = 219.
    const double hFrame = d.ExpandirDadosAdicionaisAuto ? (topoTexto + hTexto) - (topoFrame + 1) + 10 : 133;
    b.Text(QRectF(0, 0, 400, 11), QStringLiteral("DADOS ADICIONAIS"), F.titulo);
    b.Box(QRectF(0, topoFrame, kLargura, hFrame));
    b.Line(466, topoFrame, 466, topoFrame + hFrame);
    b.Text(QRectF(2, topoFrame + 1, 300, 10), QStringLiteral("INFORMAÇÕES COMPLEMENTARES"), F.legenda);
    b.Text(QRectF(468, topoFrame + 1, 200, 10), QStringLiteral("RESERVADO AO FISCO"), F.legenda);
    const int maxLinhas = d.ExpandirDadosAdicionaisAuto ? 0 : int((hTexto - 2 * TCodedBand::TextPad()) / BandLineHeight(F.info));
    b.Text(QRectF(2, topoTexto, 458, hTexto), m_dadosAdicionais, F.info, Qt::AlignLeft | Qt::AlignTop, true, Qt::black,
           qMax(1, maxLinhas));
    // The tax office message is limited to the whole lines that fit in 108 px, 9 of them at a line
    // height of 12; the rest is not carried over to the continuation.
    b.Text(QRectF(468, topoTexto, 272, 110), FPNFE->procNFe->xMsg, F.info, Qt::AlignLeft | Qt::AlignTop, true, Qt::black,
           int(108 / BandLineHeight(F.info)));
    // Drawn after both texts and centred on the frame's height, so the grey mark lies over them.
    if (!m_marcaHomologacao.isEmpty())
        TextoAjustado(b, QRectF(2, topoFrame + hFrame / 2 - 10, kLargura - 4, 20), m_marcaHomologacao,
                      fonteOutros(15, true), Qt::AlignHCenter | Qt::AlignTop, QColor(0x90, 0x90, 0x90));
    (void)continuo;
    // The credits follow the frame, so they move down with it. With the fixed frame they start at
    // 145 and the band is 157 high.
    const double yCred = topoFrame + hFrame + 1;
    const QFont fCred = BandFont(FPDANFE->Fonte.Familia(), 8);
    if (!d.Usuario.isEmpty())
        b.Text(QRectF(0, yCred, 440, 11),
               QStringLiteral("DATA / HORA DA IMPRESSÃO: ") + FormatDateTimeBr(QDateTime::currentDateTime())
                   + QStringLiteral(" - ") + d.Usuario,
               fCred);
    if (!d.Sistema.isEmpty())
        b.Text(QRectF(442, yCred, 300, 11), d.Sistema, fCred, Qt::AlignRight | Qt::AlignTop);
    b.Height = yCred + 12;
    return b;
}

TCodedBand TfrlDANFeRLRetrato::rodape(int APagina)
{
    TCodedBand b;
    // Later pages have an empty foot, which leaves that height to the items and the continuation.
    if (APagina != 1)
        return b;
    b.Append(m_issqn);
    b.Append(rlbDadosAdicionaisBeforePrint(APagina));
    if (FPDANFE->PosCanhoto == prRodape) {
        b.Append(m_divisao);
        b.Append(m_canhoto);
    }
    return b;
}

TCodedBand TfrlDANFeRLRetrato::rlbContinuacaoInformacoesComplementaresBeforePrint(int)
{
    TCodedBand b;
    b.Text(QRectF(0, 2, 500, 11), QStringLiteral("CONTINUAÇÃO DAS INFORMAÇÕES COMPLEMENTARES"), F.titulo);
    // The 10000 px height is only there so that it doesn't limit the text; the height returned is
    // what sizes the frame and the band. A text of 100 px gives a band of 118.
    const double h = b.Text(QRectF(2, 14, 673, 10000), m_continuacao, F.info, Qt::AlignLeft | Qt::AlignTop, true);
    // The frame closes 2 px under the text.
    b.Box(QRectF(0, 13, kLargura, h + 3));
    b.Height = 13 + h + 3 + 2;
    return b;
}

TCodedBand TfrlDANFeRLRetrato::fundo(int APagina)
{
    TCodedBand b;
    if (m_marcaDagua.isNull())
        return b;
    // Fixed place for the pages after the first, which don't carry the title boxes.
    double topo = 300;
    if (APagina == 1) {
        // Halfway between the items header and the foot box.
        double cab = 0;
        for (const TCodedBand *x : {&m_destinatario, &m_retirada, &m_entrega, &m_faturaReal, &m_fatura, &m_pagamento, &m_imposto, &m_transp})
            cab += x->Height;
        // The header is built again just for its height, as it varies with the stub's place and
        // the status bars.
        cab += rlbEmitenteBeforePrint(1).Height;
        // The sheet is 1123 px high, 297 mm at 96 per inch, and the margins are converted from
        // millimetres. Margins of 8 mm each and a foot of 157 put the foot's top at about 905.
        const double pe = 1123 - (FPDANFE->MargemSuperior + FPDANFE->MargemInferior) * 96 / 25.4 - rodape(1).Height;
        // Half the image's 234 px is taken off to centre it: between 500 and 900 the middle is
        // 700, so it starts at 583.
        topo = cab + (pe - cab) / 2 - 234 / 2.0;
    }
    b.Picture(QRectF(241, topo, 327, 234), m_marcaDagua);
    return b;
}
