/*
 * Prints, previews or exports to PDF the DANFE of an NF-e event. IMPRIMIR and both SALVARPDF go
 * through PREPARAR, which creates the layout with the given factory, hands it the component, event
 * and optional note, and paginates the report it builds. The portrait layout first decides which
 * bands apply and fills their texts, then registers functions that draw the bands during
 * pagination. AJUSTARLAYOUT and INICIALIZARDADOS switch on the same event numbers, so a new event
 * type needs a case in both.
 */
#include "danfe/frldanfeeventorl.h"

#include "danfe/dfereportfortes.h"
#include "danfe/desenhodanfe.h"
#include "danfe/qznfedanferl.h"
#include "nfe/comum/datetime.h"
#include "nfe/comum/dfeutil.h"
#include "nfe/mensagens/infeventocollectionitem.h"
#include "nfe/modelo/nfe.h"
#include "platform/qzutil.h"

#include <QFileInfo>

namespace {

// Right edge of the frames in pixels; the last cell of a full-width row ends here to meet the
// border.
constexpr double kQuadro = 740;

QString dataHora(TDateTime v)
{
    // A date of zero leaves the cell blank.
    return v == 0 ? QString() : FormatDateTimeBr(DateTimeToQDateTime(v));
}

} // namespace

TfrlDANFeEventoRL::TfrlDANFeEventoRL() = default;
TfrlDANFeEventoRL::~TfrlDANFeEventoRL() = default;

TPreparedReport TfrlDANFeEventoRL::PREPARAR(const TFabrica &AClasse, TQzNFeDANFeRL &ADANFe, TInfEventoCollectionItem &AEvento,
                                            TNFe *ANFe, bool APDF)
{
    std::unique_ptr<TfrlDANFeEventoRL> f = AClasse();
    // These pointers are borrowed and must be set before RLEventoBeforePrint, which reads them at
    // once. The note may be null.
    f->FpDANFe = &ADANFe;
    f->FpEventoNFe = &AEvento;
    f->FpNFe = ANFe;
    // The title with the note's number is set only for PDF output and only when the note is at
    // hand.
    if (APDF && ANFe) {
        f->PDFTitulo = QStringLiteral("Evento - Nota fiscal nº ") + NumeroNF(ANFe->Ide->nNF);
    }
    TCodedReport r = f->RLEventoBeforePrint();
    r.Title = f->PDFTitulo;
    // The band functions hold a pointer to the layout object, which is destroyed on return, so
    // they must have run by then.
    return PaginateBands(r);
}

void TfrlDANFeEventoRL::IMPRIMIR(const TFabrica &AClasse, TQzNFeDANFeRL &ADANFe, TInfEventoCollectionItem &AEvento, TNFe *ANFe)
{
    TPreparedReport r = PREPARAR(AClasse, ADANFe, AEvento, ANFe, false);
    if (ADANFe.MostraPreview()) {
        // Only the digits of the note's ID are kept for the name, so a prefix such as "NFe" drops
        // out.
        if (ANFe)
            r.name = OnlyNumber(ANFe->infNFe->ID);
        ShowPreview(r);
    } else {
        // A copy count of zero or less prints one copy.
        PrintReport(r, ADANFe.Impressora, ADANFe.NumCopias() > 0 ? ADANFe.NumCopias() : 1);
    }
}

void TfrlDANFeEventoRL::SALVARPDF(const TFabrica &AClasse, TQzNFeDANFeRL &ADANFe, TInfEventoCollectionItem &AEvento,
                                  const QString &AFile, TNFe *ANFe)
{
    // Comes before the layout work, so an empty name or a folder that cannot be created fails
    // early.
    const QString arquivo = TDFeReportFortes::AJUSTARFILTROPDF(AFile);
    ExportPdf(PREPARAR(AClasse, ADANFe, AEvento, ANFe, true), arquivo);
}

void TfrlDANFeEventoRL::SALVARPDF(const TFabrica &AClasse, TQzNFeDANFeRL &ADANFe, TInfEventoCollectionItem &AEvento,
                                  QIODevice &AStream, TNFe *ANFe)
{
    ExportPdf(PREPARAR(AClasse, ADANFe, AEvento, ANFe, true), &AStream);
}

// ---- portrait layout -----------------------------------------------------------------------------

QFont TfrlDANFeEventoRLRetrato::fonte(double px, bool negrito) const
{
    QFont f = BandFont(FpDANFe->Fonte.Familia(), px, negrito);
    // Courier New is a fixed-width face that runs wider than the other two, so it is set one point
    // smaller.
    if (FpDANFe->Fonte.Nome == nfCourierNew)
        f.setPointSizeF(f.pointSizeF() - 1);
    return f;
}

QFont TfrlDANFeEventoRLRetrato::valor() const
{
    return fonte(12, FpDANFe->Fonte.Negrito);
}

TCodedReport TfrlDANFeEventoRLRetrato::RLEventoBeforePrint()
{
    // Both calls must come before the flags and images are tested below; the drawing functions run
    // later and read the same fields.
    AJUSTARLAYOUT();
    INICIALIZARDADOS();
    TCodedReport r;
    r.Name = QStringLiteral("Danfe Retrato ");
    AplicarMargens(r, *FpDANFe);
    r.PageHeader = [this](int) { return rlbCabecalho(); };
    r.Titles << [this](int) { return rlbNFe(); } << [this](int) { return rlbEvento(); };
    if (m_justificativa)
        r.Titles << [this](int) { return rlbJustificativa(); };
    // Issuer first, then recipient. Both bands dereference the note, so they are registered only
    // when AJUSTARLAYOUT found one.
    if (m_pessoas)
        r.Titles << [this](int) { return rlbPessoa(true); } << [this](int) { return rlbPessoa(false); };
    if (m_condUso)
        r.Titles << [this](int) { return rlbCondUso(); };
    // The correction goes in the summary, after the titles, and so follows the heading that
    // rlbCondUso draws at its foot.
    if (m_correcao)
        r.Summary << [this](int) { return rlbCorrecao(); };
    r.PageFooter = [this](int) { return rlbUsuario(); };
    // The watermark needs both a loaded image and a position; an event type without a case in
    // AJUSTARLAYOUT sets no position there.
    if (!m_marcaDagua.isNull() && m_topoMarca >= 0)
        r.Background = [this](int) {
            TCodedBand b;
            // The size 353 by 245 is the one AJUSTARLAYOUT centres with; change them together.
            b.Picture(QRectF(m_esqMarca, m_topoMarca, 353, 245), m_marcaDagua);
            return b;
        };
    return r;
}

void TfrlDANFeEventoRLRetrato::AJUSTARLAYOUT()
{
    m_pessoas = FpNFe != nullptr;
    // Design positions of the bands (hidden ones keep theirs): the watermark's reference.
    constexpr double fimDestinatario = 98 + 98 + 111 + 47 + 127 + 127;
    // The sums give 608 and 902. They repeat the band heights, with 47 and 71 as the minimum
    // heights of the justification and correction bands, so a change of band height belongs here
    // too.
    constexpr double fimCorrecao = fimDestinatario + 223 + 71;
    double referencia = -1;
    // The cases only switch bands off; a flag not named in a case keeps its initial value.
    switch (int(FpEventoNFe->InfEvento.tpEvento)) {
    case 1:
        m_justificativa = false;
        referencia = fimCorrecao;
        break;
    case 2: case 3: case 4: case 5: case 6: case 53:
        m_condUso = m_tituloCorrecao = m_correcao = false;
        referencia = fimDestinatario;
        break;
    case 13:
        m_justificativa = m_tituloCorrecao = m_correcao = false;
        referencia = fimCorrecao;
        break;
    default:
        break;
    }
    // Centres the image on the reference height. The integer division 245 / 2 gives 122, so 902
    // puts the top at 329 and 608 puts it at 182.
    if (referencia >= 0)
        m_topoMarca = referencia / 2 - 245 / 2;
    // Integer division again: 371 - 176 = 195.
    m_esqMarca = 742 / 2 - 353 / 2;
}

void TfrlDANFeEventoRLRetrato::INICIALIZARDADOS()
{
    // The result can be ignored because a logo that is missing leaves the image empty, which
    // rlbCabecalho tests. An existing file that cannot be read still raises an error.
    TDFeReportFortes::CARREGARLOGO(m_logo, FpDANFe->Logo());
    const QString marca = FpDANFe->MarcadAgua;
    // A watermark file that does not exist is passed over without an error.
    if (!marca.isEmpty() && QFileInfo(marca).isFile())
        m_marcaDagua.load(marca);
    const auto &ev = FpEventoNFe->InfEvento;
    const auto &det = ev.detEvento;
    switch (int(ev.tpEvento)) {
    case 1: {
        m_titulo = QStringLiteral("CARTA DE CORREÇÃO ELETRÔNICA");
        m_tituloCondUso = QStringLiteral("CONDIÇÕES DE USO");
        QString cond = det.GetxCondUso();
        // Each semicolon starts a new line, and the first item breaks after its colon: "a: I - x;
        // II - y" becomes "a:", "I - x" and " II - y".
        cond.replace(u';', QStringLiteral("\r\n"));
        cond.replace(QStringLiteral(": I"), QStringLiteral(":\r\nI"));
        m_textoCondUso = cond;
        // Works on a copy, so the event keeps its semicolons.
        m_textoCorrecao = QString(det.xCorrecao).replace(u';', QStringLiteral("\r\n"));
        break;
    }
    case 2:
        m_titulo = QStringLiteral("CANCELAMENTO DE NF-E");
        m_textoJustificativa = det.xJust;
        break;
    case 3: m_titulo = QStringLiteral("CONFIRMAÇÃO DA OPERAÇÃO"); break;
    case 4: m_titulo = QStringLiteral("CIÊNCIA DA EMISSÃO/OPERAÇÃO"); break;
    case 5: m_titulo = QStringLiteral("DESCONHECIMENTO DA OPERAÇÃO"); break;
    case 6:
        m_titulo = QStringLiteral("OPERAÇÃO NÃO REALIZADA");
        m_textoJustificativa = det.xJust;
        break;
    case 13: {
        m_titulo = QStringLiteral("EVENTO PRÉVIO DE EMISSÃO EM CONTINGÊNCIA - EPEC");
        m_tituloCondUso = QStringLiteral("DESCRIÇÃO");
        const QString mascara = QStringLiteral("#,###,###,###,##0.00");
        // The labels are padded with blanks to 16 characters; the colons line up exactly only in a
        // fixed-width font.
        m_textoCondUso = QStringLiteral("Destinatário    : ") + det.dest.CNPJCPF + QStringLiteral("\r\n")
                         + QStringLiteral("Valor da Nota   : ") + FormatFloatBr(det.vNF, mascara) + QStringLiteral("\r\n")
                         + QStringLiteral("Valor do ICMS   : ") + FormatFloatBr(det.vICMS, mascara) + QStringLiteral("\r\n")
                         + QStringLiteral("Valor do ICMS ST: ") + FormatFloatBr(det.vST, mascara);
        break;
    }
    case 53:
        m_titulo = QStringLiteral("CANCELAMENTO DE NF-E POR SUBSTITUIÇÃO");
        // The referenced key goes on a line of its own under the justification.
        m_textoJustificativa = det.xJust + QStringLiteral("\r\n") + det.chNFeRef;
        break;
    default: break;
    }
    m_sistema = FpDANFe->Sistema;
    // The time is taken once here, so every footer of the document shows the same moment. Without
    // a user name the date is left out as well.
    m_usuario = FpDANFe->Usuario.isEmpty()
                    ? QString()
                    : QStringLiteral("DATA / HORA DA IMPRESSÃO: ") + FormatDateTimeBr(QDateTime::currentDateTime())
                          + QStringLiteral(" - ") + FpDANFe->Usuario;
}

TCodedBand TfrlDANFeEventoRLRetrato::rlbCabecalho() const
{
    TCodedBand b;
    b.Height = 98;
    b.Box(QRectF(0, 0, kQuadro, 81));
    const bool logo = !m_logo.isNull();
    if (logo)
        b.Picture(QRectF(8, 8, 100, 66), m_logo);
    // Both variants end at 738, 2 px inside the frame: 112 + 626 with a logo, 8 + 730 without. The
    // texts are centred in what the logo leaves free.
    const double esq = logo ? 112 : 8, larg = logo ? 626 : 730;
    TextoAjustado(b, QRectF(esq, 8, larg, 22), m_titulo, fonte(16, true), Qt::AlignHCenter | Qt::AlignTop);
    TextoAjustado(b, QRectF(esq, 34, larg, 18),
                  QStringLiteral("Não possui valor fiscal. Simples representação do evento indicado abaixo."), fonte(13),
                  Qt::AlignHCenter | Qt::AlignTop);
    TextoAjustado(b, QRectF(esq, 54, larg, 18), QStringLiteral("CONSULTE A AUTENTICIDADE NO SITE DA SEFAZ AUTORIZADORA."),
                  fonte(13), Qt::AlignHCenter | Qt::AlignTop);
    return b;
}

TCodedBand TfrlDANFeEventoRLRetrato::rlbNFe() const
{
    // The first row is cut out of the access key, so this band needs no note. Digits "000001234"
    // from position 25 print as 000.001.234, and "2405" from position 2 prints as 05/24.
    const QString k = FpEventoNFe->InfEvento.chNFe;
    TCodedBand b;
    b.Height = 98;
    b.Text(QRectF(0, 0, 500, 18), QStringLiteral("NOTA FISCAL ELETRÔNICA"), fonte(13, true));
    b.Box(QRectF(0, 20, kQuadro, 61));
    // Stops at 430 so that the bar code to the right can use the height of both rows.
    b.Line(0, 50, 430, 50);
    b.Line(430, 20, 430, 81);
    const TFontesCelula fc{fonte(8), valor(), 0};
    LinhaDeCelulas(b, 20, 30,
                   {{0, 98, QStringLiteral("MODELO"), k.mid(20, 2)},
                    {98, 170, QStringLiteral("SÉRIE"), k.mid(22, 3)},
                    {170, 300, QStringLiteral("NÚMERO"), k.mid(25, 3) + u'.' + k.mid(28, 3) + u'.' + k.mid(31, 3)},
                    {300, 430, QStringLiteral("MÊS / ANO DA EMISSÃO"), k.mid(4, 2) + u'/' + k.mid(2, 2)}},
                   fc);
    // One pixel higher than the first row, to reach the frame's bottom at 81.
    LinhaDeCelulas(b, 50, 31, {{0, 430, QStringLiteral("CHAVE DE ACESSO"), FORMATARCHAVEACESSO(k)}}, fc);
    // An empty key has nothing to encode, so the bar code is skipped.
    if (!k.isEmpty())
        b.Barcode128(QRectF(440, 29, 290, 44), k);
    return b;
}

TCodedBand TfrlDANFeEventoRLRetrato::rlbEvento() const
{
    const auto &ev = FpEventoNFe->InfEvento;
    const auto &ret = FpEventoNFe->RetInfEvento;
    TCodedBand b;
    b.Height = 111;
    b.Text(QRectF(0, 0, 700, 18), m_titulo, fonte(13, true));
    b.Box(QRectF(0, 20, kQuadro, 91));
    b.Line(0, 50, kQuadro, 50);
    b.Line(0, 80, kQuadro, 80);
    // Stays empty for any value other than the two below.
    QString ambiente;
    if (ev.tpAmb == taProducao)
        ambiente = QStringLiteral("PRODUÇÃO");
    else if (ev.tpAmb == taHomologacao)
        ambiente = QStringLiteral("HOMOLOGAÇÃO - SEM VALOR FISCAL");
    const TFontesCelula fc{fonte(8), valor(), 0};
    LinhaDeCelulas(b, 20, 30,
                   {{0, 106, QStringLiteral("ORGAO"), QString::number(ev.GETCORGAO())},
                    {106, 550, QStringLiteral("AMBIENTE"), ambiente},
                    {550, kQuadro, QStringLiteral("DATA / HORA DO EVENTO"), dataHora(ev.dhEvento)}},
                   fc);
    LinhaDeCelulas(b, 50, 30,
                   {{0, 130, QStringLiteral("EVENTO"), ev.GETTIPOEVENTO()},
                    {130, 470, QStringLiteral("DESCRIÇÃO DO EVENTO"), ev.GETDESCEVENTO()},
                    {470, 622, QStringLiteral("SEQUÊNCIA DO EVENTO"), QString::number(ev.nSeqEvento)},
                    {622, kQuadro, QStringLiteral("VERSÃO DO EVENTO"), ev.versaoEvento}},
                   fc);
    LinhaDeCelulas(b, 80, 31,
                   {{0, 380, QStringLiteral("STATUS"), QString::number(ret.cStat) + QStringLiteral(" - ") + ret.xMotivo},
                    {380, 550, QStringLiteral("PROTOCOLO"), ret.nProt},
                    {550, kQuadro, QStringLiteral("DATA / HORA DO REGISTRO"), dataHora(ret.dhRegEvento)}},
                   fc);
    return b;
}

TCodedBand TfrlDANFeEventoRLRetrato::rlbJustificativa() const
{
    TCodedBand b;
    b.Text(QRectF(2, 1, 300, 11), QStringLiteral("JUSTIFICATIVA"), fonte(8));
    // The box is high enough not to limit the text, and the height used comes back. A short or
    // empty text still takes 30 px, which makes the band 13 + 30 + 4 = 47 high.
    const double h = qMax(30.0, b.Text(QRectF(7, 13, 722, 10000), m_textoJustificativa, valor(), Qt::AlignLeft | Qt::AlignTop, true));
    b.Height = 13 + h + 4;
    // There is no top line: the band hangs from the lower border of rlbEvento, whose box ends
    // exactly at its height of 111. A gap or another band between them would leave this frame
    // open.
    b.Line(0, 0, 0, b.Height);
    b.Line(kQuadro, 0, kQuadro, b.Height);
    b.Line(0, b.Height, kQuadro, b.Height);
    return b;
}

TCodedBand TfrlDANFeEventoRLRetrato::rlbPessoa(bool AEmitente) const
{
    // The note must not be null here.
    TNFe &n = *FpNFe;
    TCodedBand b;
    b.Height = 127;
    b.Text(QRectF(0, 16, 500, 18), AEmitente ? QStringLiteral("EMITENTE") : QStringLiteral("DESTINATÁRIO / REMETENTE"),
           fonte(13, true));
    b.Box(QRectF(0, 36, kQuadro, 91));
    b.Line(0, 66, kQuadro, 66);
    b.Line(0, 96, kQuadro, 96);
    const QString nome = AEmitente ? n.Emit->xNome : n.Dest->xNome;
    const QString doc = AEmitente ? n.Emit->CNPJCPF : n.Dest->CNPJCPF;
    const QString ie = AEmitente ? n.Emit->IE : n.Dest->IE;
    QString lgr, nro, cpl, bairro, mun, uf, fone;
    int cep = 0;
    if (AEmitente) {
        const auto *e = n.Emit->EnderEmit;
        lgr = e->xLgr, nro = e->nro, cpl = e->xCpl, bairro = e->xBairro, mun = e->xMun, uf = e->UF, fone = e->fone, cep = e->CEP;
    } else {
        const auto *e = n.Dest->EnderDest;
        lgr = e->xLgr, nro = e->nro, cpl = e->xCpl, bairro = e->xBairro, mun = e->xMun, uf = e->UF, fone = e->fone, cep = e->CEP;
    }
    // Unlike EnderecoCurto, this prints a number of "0" too.
    QString endereco = lgr + QStringLiteral(", ") + nro;
    if (!cpl.isEmpty())
        endereco += u' ' + cpl;
    const TFontesCelula fc{fonte(8), valor(), 0};
    LinhaDeCelulas(b, 36, 30,
                   {{0, 594, QStringLiteral("NOME / RAZÃO SOCIAL"), nome}, {594, kQuadro, QStringLiteral("CNPJ / CPF"), FormatarCNPJouCPF(doc)}},
                   fc);
    LinhaDeCelulas(b, 66, 30,
                   {{0, 450, QStringLiteral("ENDEREÇO"), endereco},
                    {450, 646, QStringLiteral("BAIRRO / DISTRITO"), bairro},
                    {646, kQuadro, QStringLiteral("CEP"), FormatarCEP(cep)}},
                   fc);
    LinhaDeCelulas(b, 96, 31,
                   {{0, 380, QStringLiteral("MUNICÍPIO"), mun},
                    {380, 545, QStringLiteral("FONE / FAX"), FormatarFone(fone)},
                    {545, 594, QStringLiteral("UF"), uf},
                    {594, kQuadro, QStringLiteral("INSCRIÇÃO ESTADUAL"), ie}},
                   fc);
    return b;
}

TCodedBand TfrlDANFeEventoRLRetrato::rlbCondUso() const
{
    TCodedBand b;
    b.Height = 223;
    b.Text(QRectF(0, 16, 500, 18), m_tituloCondUso, fonte(13, true));
    b.Box(QRectF(0, 35, kQuadro, 154));
    // Fixed height: whole lines only.
    const QFont f = valor();
    // The line limit is at least one, even when the font's line is higher than the box.
    b.Text(QRectF(8, 42, 721, 139), m_textoCondUso, f, Qt::AlignLeft | Qt::AlignTop, true, Qt::black,
           qMax(1, int((139 - 2 * TCodedBand::TextPad()) / BandLineHeight(f))));
    // The heading stands at the foot of this band because its text box is drawn by the next one,
    // rlbCorrecao.
    if (m_tituloCorrecao)
        b.Text(QRectF(0, 203, 300, 18), QStringLiteral("CORREÇÃO"), fonte(13, true));
    return b;
}

TCodedBand TfrlDANFeEventoRLRetrato::rlbCorrecao() const
{
    TCodedBand b;
    const double h = qMax(42.0, b.Text(QRectF(8, 16, 721, 10000), m_textoCorrecao, valor(), Qt::AlignLeft | Qt::AlignTop, true));
    // The frame grows with the text: 100 px of text give 16 + 100 + 13 = 129, and 42 px or less
    // give the minimum of 71.
    b.Height = qMax(71.0, 16 + h + 13);
    b.Box(QRectF(0, 0, kQuadro, b.Height));
    return b;
}

TCodedBand TfrlDANFeEventoRLRetrato::rlbUsuario() const
{
    TCodedBand b;
    b.Height = 12;
    // The two texts have separate boxes with 10 px between them, so a long user name shrinks and
    // is cut before it reaches the system name.
    if (!m_usuario.isEmpty())
        TextoAjustado(b, QRectF(0, 0, 530, 12), m_usuario, fonte(7));
    if (!m_sistema.isEmpty())
        TextoAjustado(b, QRectF(540, 0, 198, 12), m_sistema, fonte(8), Qt::AlignRight | Qt::AlignTop);
    return b;
}
