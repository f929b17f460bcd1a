/*
 * Builds the roll-paper receipts, sale and cancelled, as an XML band template plus the data that
 * fills it. Each BeforePrint method gets the widths from pagina, loads the template, applies the
 * margins, hands over the datasets and then shows or hides bands by name. Template and data meet
 * only through strings: band names, dataset names and the column names in square brackets must
 * agree on both sides. The helpers before them compose the texts, and many return an empty string
 * that later decides whether a band is shown.
 */
#include "danfe/qznfedanfcefortesfr.h"

#include "danfe/dfereportfortes.h"
#include "danfe/qznfedanfcefortes.h"
#include "dfe/componente/qznfe.h"
#include "nfe/comum/auxiliar.h"
#include "nfe/comum/dfeutil.h"
#include "nfe/modelo/nfe.h"
#include "platform/qzutil.h"
#include "platform/report/report.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QImage>

#include <memory>

namespace {

// Pixels per millimetre at 96 dpi, 96 / 25.4. Settings kept in pixels are divided by it for the
// template, and template widths are multiplied by it when text is measured with a font.
constexpr double kPxPorMm = 3.7795275590551181103;

QString dataHora(TDateTime v)
{
    return FormatDateTimeBr(DateTimeToQDateTime(v));
}

// Numbers for template attributes: a dot as decimal separator whatever the locale, and two
// decimals, so 13.229 becomes "13.23".
QString num(double v)
{
    return QString::number(v, 'f', 2);
}

// Builds the template text band by band; every variable text is read from the data.
class Modelo {
public:
    // largura is the usable width in millimetres, margins already taken off; every band is laid
    // out against it.
    explicit Modelo(double largura) : L(largura) {}
    // One band holding one text over the width.
    void linha(const char *banda, const QString &expr, const QString &attrs = QString(), double altura = 3)
    {
        // The texts go into the XML as they are, so a caller must pass expressions and attributes
        // that are already valid XML. All markers are filled by one arg call, which keeps a
        // percent sign inside a text from being taken for a marker.
        x += QStringLiteral("<band name=\"%1\" height=\"%2\"><text left=\"0\" top=\"0\" width=\"%3\" height=\"%2\" stretch=\"true\" %4>%5</text></band>\n")
                 .arg(QLatin1String(banda), num(altura), num(L), attrs, expr);
    }
    // A title at the left and a value at the right, on one band.
    void par(const char *banda, const QString &titulo, const QString &valor, const QString &attrs = QString(),
             double larguraValor = 20, const QString &visivel = QString())
    {
        // The value column takes larguraValor at the right and the title gets the rest: with L =
        // 72 and 17 for the value, the title is 55 wide and the value starts at 55. An empty
        // visivel leaves the visible attribute out altogether.
        x += QStringLiteral("<band name=\"%1\" height=\"3\"%6><text left=\"0\" top=\"0\" width=\"%2\" height=\"3\" %4>%5</text>"
                            "<text left=\"%2\" top=\"0\" width=\"%3\" height=\"3\" align=\"right\" %4>%7</text></band>\n")
                 .arg(QLatin1String(banda), num(L - larguraValor), num(larguraValor), attrs, titulo,
                      visivel.isEmpty() ? QString() : QStringLiteral(" visible=\"%1\"").arg(visivel), valor);
    }
    void regua(const char *banda, double pen = 0.3)
    {
        // The line sits in the middle of a band 1.5 high, which leaves equal space above and below
        // it.
        x += QStringLiteral("<band name=\"%1\" height=\"1.5\"><line x1=\"0\" y1=\"0.75\" x2=\"%2\" y2=\"0.75\" pen=\"%3\"/></band>\n")
                 .arg(QLatin1String(banda), num(L), num(pen));
    }
    // For markup the helpers can't express, such as images, QR codes and data sections. Elements
    // opened here must also be closed here, in a later call if need be.
    void bruto(const QString &s) { x += s; }
    // cabecalho must hold the opening report tag; the closing one is added here.
    QByteArray xml(const QString &cabecalho) const { return (cabecalho + x + QStringLiteral("</report>\n")).toUtf8(); }

    const double L;

private:
    QString x;
};

// Attribute fragments for centred and centred bold text. Further attributes are appended to them,
// so each addition has to start with a space.
const QString C = QStringLiteral("align=\"center\"");
const QString CB = QStringLiteral("align=\"center\" bold=\"true\"");

} // namespace

TQzNFeDANFCeFortesFr::TQzNFeDANFCeFortesFr(TQzNFeDANFCeFortes &AOwner) : FQzNFeDANFCeFortes(AOwner) {}

// Issuer address on one line. Each optional part brings its own separator, so a missing part
// leaves no stray comma or dash: street "Rua A", number "10", district "Centro", city "Santos" and
// state "SP" give "Rua A, 10 Centro - Santos - SP". A postal code of zero counts as absent, and
// the state registration is formatted by the rules of the issuer's state.
QString TQzNFeDANFCeFortesFr::COMPOEMENDERECOCFE(TNFe &ANFe) const
{
    const auto *e = ANFe.Emit->EnderEmit;
    QString r = e->xLgr;
    if (!e->nro.isEmpty())
        r += QStringLiteral(", ") + e->nro;
    for (const QString &s : {e->xCpl, e->xBairro})
        if (!s.isEmpty())
            r += u' ' + s;
    if (!e->xMun.isEmpty())
        r += QStringLiteral(" - ") + e->xMun;
    if (!e->UF.isEmpty())
        r += QStringLiteral(" - ") + e->UF;
    if (e->CEP > 0)
        r += u' ' + FormatarCEP(e->CEP);
    if (!e->fone.isEmpty())
        r += QStringLiteral(" Fone: ") + FormatarFone(e->fone);
    if (!ANFe.Emit->IE.isEmpty())
        r += QStringLiteral(" I.E.: ") + FormatarIE(ANFe.Emit->IE, e->UF);
    return r;
}

// Issuer registrations for the cancelled receipt, with the numbers as stored in the note, without
// punctuation. The sale receipt formats its CNPJ itself.
QString TQzNFeDANFCeFortesFr::COMPOEMCLICHE(TNFe &ANFe) const
{
    QString r = QStringLiteral("CNPJ:") + ANFe.Emit->CNPJCPF;
    if (!ANFe.Emit->IE.isEmpty())
        r += QStringLiteral(" IE:") + ANFe.Emit->IE;
    if (!ANFe.Emit->IM.isEmpty())
        r += QStringLiteral(" IM:") + ANFe.Emit->IM;
    return r;
}

// The QR text already stored in the note wins, so the print repeats what the note carries; only a
// blank one is worked out by the owner.
QString TQzNFeDANFCeFortesFr::qrCode(TNFe &ANFe) const
{
    if (!ANFe.infNFeSupl->qrCode.trimmed().isEmpty())
        return ANFe.infNFeSupl->qrCode.trimmed();
    return FQzNFeDANFCeFortes.QrCodeDaNota(ANFe);
}

// Same preference as qrCode: the address in the note first, then the one the component gives for
// the state, environment and version. Without a component the result is empty.
QString TQzNFeDANFCeFortesFr::urlConsulta(TNFe &ANFe) const
{
    if (!ANFe.infNFeSupl->urlChave.trimmed().isEmpty())
        return ANFe.infNFeSupl->urlChave;
    TQzNFe *qz = FQzNFeDANFCeFortes.QzNFe();
    return qz ? qz->GETURLCONSULTANFCE(ANFe.Ide->cUF, ANFe.Ide->tpAmb, ANFe.infNFe->GETVERSAO()) : QString();
}

// One line naming the buyer. A foreign id wins over the CNPJ or CPF, and those two are told apart
// by length: 14 characters print as CNPJ, 11 as CPF. rlVendaBeforePrint recognises an unidentified
// buyer by the start of the text returned here, so the wording can't change in one place alone.
QString TQzNFeDANFCeFortesFr::linhaConsumidor(TNFe &ANFe, bool cancelamento) const
{
    const auto *d = ANFe.Dest;
    if (d->idEstrangeiro.trimmed().isEmpty() && d->CNPJCPF.trimmed().isEmpty())
        return QStringLiteral("CONSUMIDOR NÃO IDENTIFICADO");
    QString r;
    if (!d->idEstrangeiro.trimmed().isEmpty())
        r = (cancelamento ? QStringLiteral("CONSUMIDOR ID Estrangeiro: ") : QStringLiteral("CONSUMIDOR Id. Estrangeiro: "))
            + d->idEstrangeiro;
    else if (d->CNPJCPF.trimmed().size() > 11)
        r = QStringLiteral("CONSUMIDOR CNPJ: ") + FormatarCNPJ(d->CNPJCPF);
    else
        r = QStringLiteral("CONSUMIDOR CPF: ") + FormatarCPF(d->CNPJCPF);
    // The cancelled receipt has no band of its own for the buyer's name, so it joins this line. An
    // unidentified buyer has already returned above and gets no name.
    if (cancelamento)
        r += u' ' + d->xNome;
    return r;
}

// Joins the non-blank parts with single spaces. With no part filled the result is empty, which the
// callers use to leave the address out.
QString TQzNFeDANFCeFortesFr::enderecoConsumidor(TNFe &ANFe) const
{
    const auto *e = ANFe.Dest->EnderDest;
    QStringList partes;
    for (const QString &s : {e->xLgr, e->nro, e->xCpl, e->xBairro, e->xMun})
        if (!s.trimmed().isEmpty())
            partes << s.trimmed();
    return partes.join(u' ');
}

// Tax notice in two forms. The split by federal, state and municipal needs that mode and a
// positive sum: 3,00 + 2,00 + 0,00 prints a total of 5,00 and the three parts. If the sum is zero,
// that mode falls through to the single total held in the note. An empty result hides the band.
QString TQzNFeDANFCeFortesFr::textoTributos(TNFe &ANFe) const
{
    const auto &f = FQzNFeDANFCeFortes;
    const Currency soma = f.vTribFed + f.vTribEst + f.vTribMun;
    if (f.ImprimeTributos == trbSeparadamente && soma > Currency())
        return QStringLiteral("Tributos Incidentes Lei Federal 12.741/12 - Total R$ %1 Federal R$ %2 Estadual R$ %3 Municipal R$ %4")
            .arg(FormatFloatBr(soma), FormatFloatBr(f.vTribFed), FormatFloatBr(f.vTribEst), FormatFloatBr(f.vTribMun));
    if (f.ImprimeTributos != trbNenhum && ANFe.Total->ICMSTot->vTotTrib > Currency())
        return QStringLiteral("Tributos Totais Incidentes(Lei Federal 12.741/12): R$ %1").arg(FormatFloatBr(ANFe.Total->ICMSTot->vTotTrib));
    return {};
}

QString TQzNFeDANFCeFortesFr::observacoes(TNFe &ANFe) const
{
    QStringList l;
    if (FQzNFeDANFCeFortes.ImprimeInfContr)
        for (int i = 0; i < ANFe.InfAdic->obsCont->Count(); ++i)
            l << ANFe.InfAdic->obsCont->GETITEM(i)->xCampo + QStringLiteral(": ") + ANFe.InfAdic->obsCont->GETITEM(i)->xTexto;
    if (!ANFe.InfAdic->infCpl.isEmpty())
        l << ANFe.InfAdic->infCpl;
    // Semicolons act as line breaks: "A;B" prints on two lines. The replacement runs over the
    // joined text, so it also splits the contributor fields, not only the complementary
    // information.
    return l.join(u'\n').replace(u';', u'\n');
}

// Template of the sale receipt. Owner settings decide which bands exist at all, while
// rlVendaBeforePrint decides which of them are visible for a given note. A band renamed here has
// to be renamed there too, or its visibility is no longer controlled.
QByteArray TQzNFeDANFCeFortesFr::layoutVenda(double papel, double L, bool resumido) const
{
    const auto &f = FQzNFeDANFCeFortes;
    Modelo m(L);
    const double logoL = f.TamanhoLogoWidth / kPxPorMm, logoA = f.TamanhoLogoHeight / kPxPorMm;
    // With the default logo of 77 by 50 pixels the image measures 20.37 by 13.23, so the texts
    // start at 21.37 and, for L = 72, are 50.63 wide. This form has no separate pLogo or
    // lNomeFantasia band.
    if (f.ImprimeLogoLateral) {
        // Logo at the top left, the issuer's texts beside it, left-aligned.
        m.bruto(QStringLiteral("<band name=\"rlbDadosCliche\" height=\"%1\">"
                               "<image left=\"0\" top=\"0\" width=\"%2\" height=\"%1\" source=\"[nfe.logo]\" keep-aspect=\"true\"/>"
                               "<text left=\"%3\" top=\"0\" width=\"%4\" height=\"3.5\" bold=\"true\" size=\"9\" stretch=\"true\">[nfe.fantasia]</text>"
                               "<text left=\"%3\" top=\"3.5\" width=\"%4\" height=\"3\" stretch=\"true\">[nfe.razaosocial]</text>"
                               "<text left=\"%3\" top=\"6.5\" width=\"%4\" height=\"3\" stretch=\"true\">[nfe.endereco]</text></band>\n")
                    .arg(num(logoA), num(logoL), num(logoL + 1), num(L - logoL - 1)));
    } else {
        // The logo is centred by splitting the width left over: for L = 72 and a logo of 20.37 it
        // starts at 25.81.
        m.bruto(QStringLiteral("<band name=\"pLogo\" height=\"%1\"><image left=\"%2\" top=\"0\" width=\"%3\" height=\"%1\" "
                               "source=\"[nfe.logo]\" keep-aspect=\"true\"/></band>\n")
                    .arg(num(logoA), num((L - logoL) / 2), num(logoL)));
        m.linha("lNomeFantasia", QStringLiteral("[nfe.fantasia]"), CB + QStringLiteral(" size=\"9\""), 4);
        m.linha("lRazaoSocial", QStringLiteral("[nfe.razaosocial]"), C);
        m.linha("lEndereco", QStringLiteral("[nfe.endereco]"), C);
    }
    m.linha("rlbMsgDANFe", QStringLiteral("DOCUMENTO AUXILIAR DA NOTA FISCAL DE CONSUMIDOR ELETRÔNICA"), CB + QStringLiteral(" size=\"5.5\" shrink-to=\"4\""));
    m.linha("rlbMsgContingencia", QStringLiteral("[nfe.msgcontingencia]"), CB + QStringLiteral(" fill=\"#c0c0c0\""));
    // The summarised receipt leaves out the column legend and the whole item section; totals,
    // payments and the fiscal part stay the same.
    if (!resumido) {
        m.linha("rlbLegenda", QStringLiteral("[nfe.legenda]"), QStringLiteral("bold=\"true\" align=\"right\" size=\"6\""));
        // rlVendaBeforePrint measures the item lines with this same font. If the two differ, the
        // computed padding no longer fits the printed width.
        const QString fonte = QStringLiteral("font=\"%1\" size=\"%2\"").arg(f.FonteLinhaItem.family()).arg(f.FonteLinhaItem.pointSizeF());
        // The second line depends on the item's total being filled; in the one-line layout it
        // stays empty and this band disappears. The comparison is written with escaped signs
        // because it sits inside an XML attribute.
        m.bruto(QStringLiteral("<data name=\"rlsbDetItem\" dataset=\"itens\">\n"
                               "<row name=\"rlbDetItem\" height=\"3\"><text left=\"0\" top=\"0\" width=\"%1\" height=\"3\" stretch=\"true\" %2>[itens.linha]</text></row>\n"
                               "<band name=\"rlbDetItem2\" height=\"3\" visible=\"[itens.total &lt;&gt; '']\"><text left=\"0\" top=\"0\" width=\"%3\" height=\"3\" %2>[itens.linha2]</text>"
                               "<text left=\"%3\" top=\"0\" width=\"12\" height=\"3\" align=\"right\" %2>[itens.total]</text></band>\n")
                    .arg(num(L), fonte, num(L - 12)));
        // Each name yields two bands, the adjustment and the net value after it. "Desc" makes
        // rlbDescItem and rlbDescItemLiquido, fed by the columns desc, desctitulo and descliquido;
        // the itens dataset must have these lower-case names.
        for (const char *ajuste : {"Desc", "Frete", "Outro"}) {
            const QString a = QString::fromLatin1(ajuste).toLower();
            m.bruto(QStringLiteral("<band name=\"rlb%1Item\" height=\"3\" visible=\"[itens.%2 &lt;&gt; '']\">"
                                   "<text left=\"0\" top=\"0\" width=\"%3\" height=\"3\" %4>[itens.%2titulo]</text>"
                                   "<text left=\"%3\" top=\"0\" width=\"12\" height=\"3\" align=\"right\" %4>[itens.%2]</text></band>\n"
                                   "<band name=\"rlb%1ItemLiquido\" height=\"3\" visible=\"[itens.%2liquido &lt;&gt; '']\">"
                                   "<text left=\"0\" top=\"0\" width=\"%3\" height=\"3\" %4>Valor Líquido</text>"
                                   "<text left=\"%3\" top=\"0\" width=\"12\" height=\"3\" align=\"right\" %4>[itens.%2liquido]</text></band>\n")
                        .arg(QLatin1String(ajuste), a, num(L - 12), fonte));
        }
        // Closes the data section opened before the loop, so the adjustment bands belong to the
        // items and the gap comes once after them.
        m.bruto(QStringLiteral("</data>\n<band name=\"rlbGap\" height=\"0.6\"/>\n"));
    }
    m.par("rlbTotalItens", QStringLiteral("QTD. TOTAL DE ITENS"), QStringLiteral("[nfe.qtditens]"), QStringLiteral("bold=\"true\""), 17);
    m.par("rlbTotal", QStringLiteral("VALOR TOTAL R$"), QStringLiteral("[nfe.total]"), QStringLiteral("bold=\"true\""), 17);
    m.par("rlbTotalDesconto", QStringLiteral("Descontos R$"), QStringLiteral("[nfe.desconto]"), QString(), 12);
    m.par("rlbTotalFrete", QStringLiteral("Frete R$"), QStringLiteral("[nfe.frete]"), QString(), 12);
    m.par("rlbTotalAcrescimo", QStringLiteral("Acréscimos R$"), QStringLiteral("[nfe.acrescimo]"), QString(), 12);
    m.par("rlbTotalAPagar", QStringLiteral("VALOR A PAGAR R$"), QStringLiteral("[nfe.apagar]"), QStringLiteral("bold=\"true\""), 17);
    m.par("rlbPagamentoTitulo", QStringLiteral("FORMA DE PAGAMENTO"), QStringLiteral("Valor Pago"), QStringLiteral("bold=\"true\""), 17);
    // One row per payment, with the amount in the last 12 of the width, lined up with the item
    // totals above.
    m.bruto(QStringLiteral("<data name=\"rlsbPagamentos\" dataset=\"pagamentos\"><row name=\"rlbPagamento\" height=\"3\">"
                           "<text left=\"0\" top=\"0\" width=\"%1\" height=\"3\">[pagamentos.descricao]</text>"
                           "<text left=\"%1\" top=\"0\" width=\"12\" height=\"3\" align=\"right\">[pagamentos.valor]</text></row></data>\n")
                .arg(num(L - 12)));
    m.par("rlbTroco", QStringLiteral("Troco R$"), QStringLiteral("[nfe.troco]"), QString(), 12);
    m.linha("lTitConsulteChave", QStringLiteral("Consulte pela Chave de Acesso em"), CB);
    m.linha("lURLConsulta", QStringLiteral("[nfe.urlconsulta]"), C + QStringLiteral(" size=\"10\" shrink-to=\"5\""), 4.5);
    m.linha("lChaveDeAcesso", QStringLiteral("[nfe.chave]"), C);
    // Alternative to the access key band before it: rlVendaBeforePrint shows one of the two, never
    // both.
    m.linha("lChaveNaoEnviada", QStringLiteral("NFC-E NÃO ENVIADA PARA SEFAZ"), C + QStringLiteral(" color=\"#ff0000\""));
    // With the code at the side, its 36 width plus a gap of 1 puts the text at 37. Buyer, number,
    // protocol and messages then come as one stretching text from the lateral column, in place of
    // the separate bands of the other branch.
    if (f.ImprimeQRCodeLateral) {
        m.bruto(QStringLiteral("<band name=\"rlbQRLateral\" height=\"38\"><qrcode left=\"0\" top=\"1\" width=\"36\" height=\"36\" value=\"[nfe.qrcode]\" level=\"M\"/>"
                               "<text left=\"37\" top=\"1\" width=\"%1\" height=\"3\" size=\"6\" stretch=\"true\">[nfe.lateral]</text></band>\n")
                    .arg(num(L - 37)));
    } else {
        m.linha("lConsumidor", QStringLiteral("[nfe.consumidor]"), CB);
        m.linha("lNomeConsumidor", QStringLiteral("[nfe.nomeconsumidor]"), C);
        m.linha("lEnderecoConsumidor", QStringLiteral("[nfe.enderecoconsumidor]"), C);
        m.linha("lNumeroSerie", QStringLiteral("[nfe.numeroserie]"), CB + QStringLiteral(" shrink-to=\"5\""));
        m.linha("lProtocolo", QStringLiteral("[nfe.protocolo]"), C);
        m.linha("lDataAutorizacao", QStringLiteral("[nfe.dataautorizacao]"), C);
        m.linha("lContingencia", QStringLiteral("[nfe.contingencia]"), CB);
    }
    m.linha("lCancelada", QStringLiteral("NFC-e CANCELADA"), CB + QStringLiteral(" size=\"9\""), 4);
    m.linha("lMensagemFiscal", QStringLiteral("[nfe.mensagemfiscal]"), CB);
    // The centred code comes after the cancelled and fiscal messages; for L = 72 it starts at 18.
    if (!f.ImprimeQRCodeLateral)
        m.bruto(QStringLiteral("<band name=\"rlbQRCode\" height=\"38\"><qrcode left=\"%1\" top=\"1\" width=\"36\" height=\"36\" value=\"[nfe.qrcode]\" level=\"M\"/></band>\n")
                    .arg(num((L - 36) / 2)));
    m.linha("lObservacoes", QStringLiteral("[nfe.observacoes]"), QStringLiteral("size=\"6\""));
    m.linha("lTitLei12741", QStringLiteral("[nfe.tributos]"), C + QStringLiteral(" size=\"6\""));
    m.linha("lSistema", QStringLiteral("[nfe.sistema]"), QStringLiteral("align=\"right\" bold=\"true\" italic=\"true\" size=\"6\""));
    // Blank band that lets the paper run on after the last text; its height is set in pixels by
    // the owner.
    m.bruto(QStringLiteral("<band name=\"pGapEspacofinalVenda\" height=\"%1\"/>\n").arg(num(f.EspacoFinal / kPxPorMm)));
    // The report gets the full paper width, while the bands were sized to the narrower printable
    // width; the margins make up the difference.
    return m.xml(QStringLiteral("<report paper=\"roll\" width=\"%1\" font=\"Liberation Sans\" size=\"7\">\n").arg(num(papel)));
}

// Template of the cancelled receipt. It lists no items or payments, so the nfe dataset alone feeds
// it. No band here depends on a setting, which lets rlCancelamentoBeforePrint switch bands without
// first asking whether they exist.
QByteArray TQzNFeDANFCeFortesFr::layoutCancelamento(double papel, double L) const
{
    Modelo m(L);
    m.linha("lNomeFantasiaCanc", QStringLiteral("[nfe.fantasia]"), CB + QStringLiteral(" size=\"11\""), 5);
    m.linha("lRazaoSocialCanc", QStringLiteral("[nfe.xnome]"), C);
    m.linha("lClicheCanc", QStringLiteral("[nfe.cliche]"), C);
    m.linha("lEnderecoCanc", QStringLiteral("[nfe.endereco]"), C);
    m.regua("rlRegua1", 0.5);
    m.linha("lTitulo1", QStringLiteral("DANFE NFC-e - Documento Auxiliar"), C);
    m.linha("lTitulo2", QStringLiteral("da Nota Fiscal Eletrônica para Consumidor Final"), C);
    m.linha("lDocumentoCancelado", QStringLiteral("DOCUMENTO CANCELADO"), CB + QStringLiteral(" size=\"8.5\""), 4);
    // Rules carry names of their own so that they can be hidden with their section; this one goes
    // when there is no message to the contributor.
    m.regua("rlbMensagemContribuinteCancRegua");
    m.linha("rlbMensagemContribuinteCanc", QStringLiteral("AREA DE MENSAGEM DE INTERESSE DO CONTRIBUINTE"), CB + QStringLiteral(" size=\"6\""));
    m.linha("lMensagemContribuinteCanc", QStringLiteral("[nfe.infcpl]"), C);
    m.regua("rlbConsumidorCancRegua");
    m.linha("rlbConsumidorCanc", QStringLiteral("CONSUMIDOR"), CB);
    m.linha("lConsumidorCanc", QStringLiteral("[nfe.consumidor]"), C);
    m.regua("rlbMensagemFiscalCancRegua");
    m.linha("lMensagemFiscalCanc", QStringLiteral("[nfe.msgfiscalcanc]"), CB + QStringLiteral(" size=\"6\""));
    m.linha("lNumeroCanc", QStringLiteral("[nfe.numerocanc]"), C);
    m.linha("lEmissaoCanc", QStringLiteral("[nfe.emissaocanc]"), C);
    m.regua("rlRegua2");
    // Fixed text and a field share one expression, so the address follows the sentence and both
    // shrink together.
    m.linha("lURLConsultaCanc", QStringLiteral("Consulte pela Chave de Acesso em [nfe.urlconsulta]"), C + QStringLiteral(" size=\"7\" shrink-to=\"5\""));
    m.linha("lTitChaveCanc", QStringLiteral("CHAVE DE ACESSO"), CB);
    m.linha("lChaveDeAcesso", QStringLiteral("[nfe.chave]"), C);
    m.linha("lChaveNaoEnviada", QStringLiteral("NFC-E NÃO ENVIADA PARA SEFAZ"), C + QStringLiteral(" color=\"#ff0000\""));
    m.linha("lCancelada", QStringLiteral("NFC-e CANCELADA"), CB + QStringLiteral(" size=\"9\""), 4);
    m.linha("lMsgCanc", QStringLiteral("[nfe.xmsg]"), C);
    m.regua("rlbRodapeCanc");
    m.linha("lConsultaQR", QStringLiteral("Consulta via leitor de QR Code"), C);
    m.bruto(QStringLiteral("<band name=\"imgQRCodeCanc\" height=\"38\"><qrcode left=\"%1\" top=\"1\" width=\"36\" height=\"36\" value=\"[nfe.qrcode]\" level=\"M\"/></band>\n")
                .arg(num((L - 36) / 2)));
    m.linha("lProtocoloCanc", QStringLiteral("[nfe.protocolocanc]"), CB + QStringLiteral(" size=\"6\""));
    m.linha("lSistemaCanc", QStringLiteral("[nfe.sistema]"), QStringLiteral("align=\"right\" bold=\"true\" italic=\"true\" size=\"6\""));
    m.bruto(QStringLiteral("<band name=\"pGapEspacofinalCanc\" height=\"%1\"/>\n").arg(num(FQzNFeDANFCeFortes.EspacoFinal / kPxPorMm)));
    return m.xml(QStringLiteral("<report paper=\"roll\" width=\"%1\" font=\"Liberation Sans\" size=\"7\">\n").arg(num(papel)));
}

void TQzNFeDANFCeFortesFr::pagina(TReport &ARelatorio, double &papel, double &largura) const
{
    const auto &f = FQzNFeDANFCeFortes;
    papel = qRound(f.LarguraBobina / kPxPorMm); // 302 px: 80 mm; 220 px: 58 mm
    // Margins are in millimetres like the paper: 80 with 4 on each side leaves 72.
    largura = papel - f.MargemEsquerda - f.MargemDireita;
    Q_UNUSED(ARelatorio);
}

// Fills the sale receipt. The template has to be loaded first, since the band queries at the end
// look into it. The note's single values go into one row of the nfe dataset, and items and
// payments into datasets of their own.
void TQzNFeDANFCeFortesFr::rlVendaBeforePrint(TReport &ARelatorio, TNFe &ANFe, bool AResumido)
{
    auto &f = FQzNFeDANFCeFortes;
    double papel = 0, L = 0;
    pagina(ARelatorio, papel, L);
    ARelatorio.LoadFromXml(layoutVenda(papel, L, AResumido), QStringLiteral("DANFCe"));
    TDFeReportFortes::AJUSTARMARGEM(ARelatorio, f);

    const auto *ide = ANFe.Ide;
    const auto *tot = ANFe.Total->ICMSTot;
    // An empty protocol number stands for a note not yet authorised; the copy label and the
    // contingency texts below depend on it.
    const QString nProt = ANFe.procNFe->nProt.trimmed();
    const bool normal = ide->tpEmis == teNormal;
    const bool homologacao = ide->tpAmb == taHomologacao;
    // The copy is named only while there is no protocol; the text starts with a space because it
    // follows the issue date directly.
    const QString copia = nProt.isEmpty() ? QStringLiteral(" Via ") + (f.ViaConsumidor ? QStringLiteral("Consumidor") : QStringLiteral("Empresa"))
                                          : QString();

    QImage logo;
    const bool temLogo = TDFeReportFortes::CARREGARLOGO(logo, f.Logo());
    QByteArray logoBytes;
    // The image travels as a dataset value, so it is encoded to PNG in memory. Without a logo the
    // bytes stay empty and the pLogo band is hidden.
    if (temLogo) {
        QBuffer b(&logoBytes);
        b.open(QIODevice::WriteOnly);
        logo.save(&b, "PNG");
    }

    QStringList msgContingencia;
    if (homologacao)
        msgContingencia << QStringLiteral("EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO") << QStringLiteral("SEM VALOR FISCAL");
    // Pending authorisation is stated only until a protocol arrives; a contingency note authorised
    // later no longer carries these lines.
    if (!normal && nProt.isEmpty())
        msgContingencia << QStringLiteral("EMITIDA EM CONTINGÊNCIA") << QStringLiteral("Pendente de Autorização");
    QStringList mensagemFiscal;
    if (homologacao)
        mensagemFiscal << QStringLiteral("EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO") << QStringLiteral("SEM VALOR FISCAL");
    // Message that came with the authorisation reply, printed below the test environment warning
    // if both exist.
    if (!ANFe.procNFe->xMsg.isEmpty())
        mensagemFiscal << ANFe.procNFe->xMsg;
    const QString contingencia = !normal && nProt.isEmpty() ? QStringLiteral("EMITIDA EM CONTINGÊNCIA\nPendente de Autorização") : QString();

    const QString consumidor = linhaConsumidor(ANFe, false);
    const QString nome = ANFe.Dest->xNome.trimmed();
    const QString endereco = enderecoConsumidor(ANFe);
    const QString protocolo = nProt.isEmpty() ? QString() : QStringLiteral("Protocolo de Autorização: ") + nProt;
    // Needs both a protocol and a receipt time; a zero time counts as not set.
    const QString dataAut = !nProt.isEmpty() && ANFe.procNFe->dhRecbto != 0
                                ? QStringLiteral("Data de Autorização ") + dataHora(ANFe.procNFe->dhRecbto)
                                : QString();
    // Number and series are padded to nine and three digits, so note 42 of series 1 reads
    // 000000042 and 001. The trailing spaces separate the parts when they are joined on one line
    // further down.
    const QString numero = QStringLiteral("NFC-e nº ") + INTTOSTRZERO(ide->nNF, 9) + u' ';
    const QString serie = QStringLiteral("Série ") + INTTOSTRZERO(ide->serie, 3) + u' ';
    QStringList lateral;
    // Gathers, in printing order, what the layout with the code at the side shows in its single
    // text column.
    if (f.ImprimeQRCodeLateral) {
        lateral << consumidor;
        if (!nome.isEmpty())
            lateral << nome;
        if (!endereco.isEmpty())
            lateral << endereco;
        lateral << numero << serie << dataHora(ide->dEmi) << copia;
        if (!protocolo.isEmpty())
            lateral << protocolo;
        if (!dataAut.isEmpty())
            lateral << dataAut;
        lateral << mensagemFiscal << contingencia;
    }

    // Only a note of normal emission without a status counts as not sent. A contingency note is
    // handed over before transmission, so it keeps its access key.
    const bool naoEnviada = normal && ANFe.procNFe->cStat == 0;
    const Currency desconto = f.CALCULARVALORDESCONTOTOTAL(ANFe);
    // The change stored in the note comes first; the owner's value serves only when the note has
    // zero.
    const Currency troco = ANFe.pag->vTroco.IsZero() ? f.vTroco : ANFe.pag->vTroco;

    // Same face, size and weight as the legend band in layoutVenda, so that the measured width
    // matches the printed one.
    QFont fonteLegenda(QStringLiteral("Liberation Sans"));
    fonteLegenda.setPointSizeF(6);
    fonteLegenda.setBold(true);
    // The width goes in as pixels with 10 held back: L = 72 gives 272.1 - 10 = 262.1.
    const QString legenda = TDFeReportFortes::ESPACEJARTEXTOGRAFICO(QStringLiteral("#|Cód|Descrição|Qtd|Un|Vl Unit.|Vl Total"),
                                                                    L * kPxPorMm - 10, fonteLegenda);

    // Columns and values are matched by position: a column added here needs its value at the same
    // place in the AddRow call.
    auto dados = std::make_shared<TReportRows>(QStringList{
        "logo", "fantasia", "razaosocial", "endereco", "msgcontingencia", "legenda", "qtditens", "total", "desconto", "frete",
        "acrescimo", "apagar", "troco", "urlconsulta", "chave", "qrcode", "consumidor", "nomeconsumidor",
        "enderecoconsumidor", "numeroserie", "protocolo", "dataautorizacao", "contingencia", "mensagemfiscal", "lateral",
        "observacoes", "tributos", "sistema"});
    // The total is goods plus services before adjustments, and the amount payable is the note's
    // own total. The minus and plus signs are fixed text, which works because those bands are
    // hidden unless their amount is positive.
    dados->AddRow({logoBytes, ANFe.Emit->xFant,
                   QStringLiteral("CNPJ: ") + FormatarCNPJ(ANFe.Emit->CNPJCPF) + u' ' + ANFe.Emit->xNome, COMPOEMENDERECOCFE(ANFe),
                   msgContingencia.join(u'\n'), legenda, INTTOSTRZERO(ANFe.Det->Count(), 3),
                   FormatFloatBr(tot->vProd + ANFe.Total->ISSQNtot->vServ), u'-' + FormatFloatBr(desconto),
                   u'+' + FormatFloatBr(tot->vFrete), u'+' + FormatFloatBr(tot->vOutro + tot->vSeg), FormatFloatBr(tot->vNF),
                   FormatFloatBr(troco), urlConsulta(ANFe), FORMATARCHAVEACESSO(OnlyNumber(ANFe.infNFe->ID)), qrCode(ANFe),
                   consumidor, nome, endereco, numero + serie + dataHora(ide->dEmi) + copia, protocolo, dataAut, contingencia,
                   mensagemFiscal.join(u'\n'), lateral.join(u'\n'), observacoes(ANFe), textoTributos(ANFe),
                   f.Sistema.isEmpty() ? QStringLiteral("Quenza PDV") : f.Sistema + QString(8, u' ')});
    ARelatorio.SetData(QStringLiteral("nfe"), dados);

    // Items: the text forms of the one-line, two-line and normal layouts.
    auto itens = std::make_shared<TReportRows>(QStringList{"linha", "linha2", "total", "desc", "desctitulo", "descliquido", "frete",
                                                           "fretetitulo", "freteliquido", "outro", "outrotitulo", "outroliquido"});
    QFont fonteItem = f.FonteLinhaItem;
    const QFontMetricsF fm(fonteItem);
    // Target width of a fitted item line in pixels, 40 less than the band: for L = 72 that is
    // 232.1. The slack leaves room for the last step of ajustar, which may go past the target by
    // one character.
    const double larguraLinha = L * kPxPorMm - 40;
    // A summarised receipt adds no item rows; the dataset is still set, but empty.
    for (int i = 0; i < ANFe.Det->Count() && !AResumido; ++i) {
        const auto *p = ANFe.Det->GETITEM(i)->Prod;
        const QString nItem = INTTOSTRZERO(p->nItem, 3);
        const QString codigo = f.MANTERCODIGO(p->cEAN, p->cProd);
        const QString qtd = f.FORMATARQUANTIDADE(p->qCom.ToDouble(), false);
        const QString unit = f.FORMATARVALORUNITARIO(p->vUnCom);
        const QString vProd = FormatFloatBr(p->vProd);
        QString linha, linha2, total;
        auto ajustar = [&](const QString &modelo) {
            // The description grows until the line reaches the width, so what follows stays at the right.
            const QString desc = f.MANTERXPROD(ANFe, i).trimmed();
            QString r = modelo;
            // Each round cuts or pads the description to n characters and stops at the first n
            // that reaches the width. If that is 30, a name of 4 characters gets 26 of padding and
            // one of 50 loses its last 20. At least 10 characters are kept even when the rest of
            // the line is already too wide. The copy of modelo is renewed each time because the
            // replacement consumes the marker.
            for (int n = 10; n < 200; ++n) {
                r = modelo;
                r.replace(QStringLiteral("[DesProd]"), PadRight(desc.left(n), n));
                if (fm.horizontalAdvance(r) >= larguraLinha)
                    break;
            }
            return r;
        };
        // Quantity, unit price and value all go into the fitted line; linha2 and total stay empty,
        // which hides the second band.
        if (f.ImprimeEmUmaLinha()) {
            linha = ajustar(nItem + u' ' + codigo + QStringLiteral(" [DesProd] ") + qtd + u' ' + p->uCom.trimmed() + QStringLiteral(" X ")
                            + unit + u' ' + vProd);
        } else {
            // With two lines the description is fitted to a single line. The normal layout prints
            // it whole, plus the additional item information, and relies on the band stretching.
            if (f.ImprimeEmDuasLinhas()) {
                linha = ajustar(nItem + u' ' + codigo + QStringLiteral(" [DesProd]"));
            } else {
                linha = nItem + u' ' + codigo + u' ' + p->xProd.trimmed();
                const QString adicional = f.MANTERINFADPROD(ANFe, i);
                if (!adicional.trimmed().isEmpty())
                    linha += adicional;
            }
            // Measured against the text box beside the total, which is 12 narrower than the band:
            // for L = 72, 60 * 3.7795 - 10 = 216.8 pixels.
            linha2 = TDFeReportFortes::ESPACEJARTEXTOGRAFICO(QStringLiteral("| ") + qtd + u'|' + p->uCom.trimmed() + QStringLiteral(" X ") + unit + u'|',
                                                             (L - 12) * kPxPorMm - 10, fonteItem);
            total = vProd;
        }
        QString desc, descTit, descLiq, frete, freteTit, freteLiq, outro, outroTit, outroLiq;
        // The net value appears once per item, under its last adjustment. With a discount of 10,00
        // and freight of 5,00 the discount leaves descLiq empty and the freight fills freteLiq,
        // counting both. If there is a surcharge as well, only outroLiq is filled. Texts left
        // empty hide their bands.
        if (f.ImprimeDescAcrescItem) {
            const Currency d = f.CALCULARVALORDESCONTOITEM(ANFe, i);
            // Insurance has no line of its own and is counted with the other charges, as in the
            // receipt totals.
            const Currency outros = p->vOutro + p->vSeg;
            if (d > Currency()) {
                desc = FormatFloatBr(d, QStringLiteral("-,0.00"));
                descTit = QStringLiteral("Desconto");
                if (!(p->vFrete + outros > Currency()))
                    descLiq = FormatFloatBr(f.CALCULARVALORLIQUIDOITEM(ANFe, i, {TVLDESCONTO}));
            }
            if (p->vFrete > Currency()) {
                frete = FormatFloatBr(p->vFrete, QStringLiteral("+,0.00"));
                freteTit = QStringLiteral("Frete");
                if (!(outros > Currency()))
                    freteLiq = FormatFloatBr(f.CALCULARVALORLIQUIDOITEM(ANFe, i, {TVLFRETE, TVLDESCONTO}));
            }
            if (outros > Currency()) {
                outro = FormatFloatBr(outros, QStringLiteral("+,0.00"));
                outroTit = QStringLiteral("Acréscimo");
                outroLiq = FormatFloatBr(f.CALCULARVALORLIQUIDOITEM(ANFe, i, {TVLFRETE, TVLDESCONTO, TVLOUTROS}));
            }
        }
        // The order must follow the column list of itens.
        itens->AddRow({linha, linha2, total, desc, descTit, descLiq, frete, freteTit, freteLiq, outro, outroTit, outroLiq});
    }
    ARelatorio.SetData(QStringLiteral("itens"), itens);

    auto pagamentos = std::make_shared<TReportRows>(QStringList{"descricao", "valor"});
    for (int i = 0; i < ANFe.pag->Count(); ++i)
        pagamentos->AddRow({f.MANTERDESCRICAOPAGAMENTOS(*ANFe.pag->GETITEM(i)), FormatFloatBr(ANFe.pag->GETITEM(i)->vPag)});
    ARelatorio.SetData(QStringLiteral("pagamentos"), pagamentos);

    // Settings remove some bands from the template, such as pLogo with the logo at the side or
    // lProtocolo with the code at the side, so a band is switched only if it exists.
    auto mostrar = [&](const char *banda, bool visivel) {
        if (ARelatorio.HasBand(QLatin1String(banda)))
            ARelatorio.SetBandVisible(QLatin1String(banda), visivel);
    };
    mostrar("pLogo", temLogo);
    // Needs both the owner's setting and a trade name in the note.
    mostrar("lNomeFantasia", f.ImprimeNomeFantasia && !ANFe.Emit->xFant.trimmed().isEmpty());
    mostrar("rlbMsgContingencia", homologacao || !normal);
    mostrar("rlbTotalDesconto", desconto > Currency());
    mostrar("rlbTotalFrete", tot->vFrete > Currency());
    mostrar("rlbTotalAcrescimo", tot->vOutro + tot->vSeg > Currency());
    // The payable amount gets its line only if freight, insurance, other charges or a discount
    // apply; otherwise VALOR TOTAL stands alone.
    mostrar("rlbTotalAPagar", tot->vFrete + tot->vSeg + tot->vOutro > Currency() || tot->vDesc > Currency());
    mostrar("rlbTroco", troco > Currency());
    mostrar("lChaveDeAcesso", !naoEnviada);
    mostrar("lChaveNaoEnviada", naoEnviada);
    // The name is left out for an unidentified buyer, recognised by the opening words
    // linhaConsumidor returns in that case.
    mostrar("lNomeConsumidor", !nome.isEmpty() && !consumidor.startsWith(QStringLiteral("CONSUMIDOR NÃO")));
    mostrar("lEnderecoConsumidor", !endereco.isEmpty());
    mostrar("lProtocolo", !protocolo.isEmpty());
    mostrar("lDataAutorizacao", !dataAut.isEmpty());
    mostrar("lContingencia", !contingencia.isEmpty());
    mostrar("lCancelada", f.NFeCancelada);
    mostrar("lMensagemFiscal", !mensagemFiscal.isEmpty());
    mostrar("lObservacoes", !observacoes(ANFe).isEmpty());
    mostrar("lTitLei12741", !textoTributos(ANFe).isEmpty());
}

// Fills the cancelled receipt in the same order as the sale: template, margins, data, then
// visibility.
void TQzNFeDANFCeFortesFr::rlCancelamentoBeforePrint(TReport &ARelatorio, TNFe &ANFe)
{
    auto &f = FQzNFeDANFCeFortes;
    double papel = 0, L = 0;
    pagina(ARelatorio, papel, L);
    ARelatorio.LoadFromXml(layoutCancelamento(papel, L), QStringLiteral("DANFCeCancelado"));
    TDFeReportFortes::AJUSTARMARGEM(ARelatorio, f);
    const auto *ide = ANFe.Ide;
    QString msgFiscal;
    // One message at most: the test environment takes precedence over contingency, whereas the
    // sale receipt can show both.
    if (ide->tpAmb == taHomologacao)
        msgFiscal = QStringLiteral("EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL");
    else if (ide->tpEmis != teNormal)
        msgFiscal = QStringLiteral("EMITIDA EM CONTINGÊNCIA");
    QString protocolo = QStringLiteral("Protocolo de Autorização: ") + ANFe.procNFe->nProt;
    if (ANFe.procNFe->dhRecbto != 0)
        protocolo += u' ' + dataHora(ANFe.procNFe->dhRecbto);
    // Buyer, name and address share one band here, so they are joined into one text.
    QString consumidor = linhaConsumidor(ANFe, true);
    const QString endereco = enderecoConsumidor(ANFe);
    if (!endereco.isEmpty())
        consumidor += u' ' + endereco;
    // Matched by position with the row added below, as in the sale receipt.
    auto dados = std::make_shared<TReportRows>(QStringList{"fantasia", "xnome", "cliche", "endereco", "infcpl", "consumidor",
                                                           "msgfiscalcanc", "numerocanc", "emissaocanc", "urlconsulta", "chave",
                                                           "xmsg", "qrcode", "protocolocanc", "sistema"});
    // A copy, because replace changes the string in place and the note's own text must stay as it
    // is.
    QString infCpl = ANFe.InfAdic->infCpl;
    dados->AddRow({ANFe.Emit->xFant, ANFe.Emit->xNome, COMPOEMCLICHE(ANFe), COMPOEMENDERECOCFE(ANFe), infCpl.replace(u';', u'\n'),
                   consumidor, msgFiscal,
                   QStringLiteral("Número ") + INTTOSTRZERO(ide->nNF, 9) + QStringLiteral(" - Série ") + INTTOSTRZERO(ide->serie, 3),
                   QStringLiteral("Emissão ") + dataHora(ide->dEmi) + QStringLiteral(" - Via ")
                       + (f.ViaConsumidor ? QStringLiteral("Consumidor") : QStringLiteral("Estabelecimento")),
                   urlConsulta(ANFe), FORMATARCHAVEACESSO(OnlyNumber(ANFe.infNFe->ID)), ANFe.procNFe->xMsg, qrCode(ANFe), protocolo,
                   f.Sistema.isEmpty() ? QStringLiteral("Quenza PDV") : f.Sistema + QString(8, u' ')});
    ARelatorio.SetData(QStringLiteral("nfe"), dados);
    const bool contribuinte = !ANFe.InfAdic->infCpl.isEmpty();
    // Rule, heading and text of the contributor message appear or vanish together, so no empty
    // section is left behind.
    for (const char *b : {"rlbMensagemContribuinteCancRegua", "rlbMensagemContribuinteCanc", "lMensagemContribuinteCanc"})
        ARelatorio.SetBandVisible(QLatin1String(b), contribuinte);
    // Here the missing status alone decides, whatever the emission type, unlike in the sale
    // receipt.
    const bool naoEnviada = ANFe.procNFe->cStat == 0;
    ARelatorio.SetBandVisible(QStringLiteral("lChaveDeAcesso"), !naoEnviada);
    ARelatorio.SetBandVisible(QStringLiteral("lChaveNaoEnviada"), naoEnviada);
    ARelatorio.SetBandVisible(QStringLiteral("lCancelada"), f.NFeCancelada);
    ARelatorio.SetBandVisible(QStringLiteral("lMensagemFiscalCanc"), !msgFiscal.isEmpty());
    ARelatorio.SetBandVisible(QStringLiteral("lMsgCanc"), !ANFe.procNFe->xMsg.isEmpty());
}
