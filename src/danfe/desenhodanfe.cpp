/*
 * Draws the cells and composes the texts that A4 DANFE layouts have in common. LinhaDeCelulas puts
 * its captions and values through TextoAjustado, so a row never grows to fit its content: the text
 * shrinks and is then cut. SituacaoNFe and FaturaDANFe draw nothing; they read the note and return
 * the texts and flags that a layout prints. CortarDadosAdicionais measures with the band engine's
 * own line breaking, so the place it cuts agrees with the lines drawn later.
 */
#include "danfe/desenhodanfe.h"

#include "danfe/qzdfereport.h"
#include "danfe/qznfedanferl.h"
#include "dfe/componente/qznfe.h"
#include "nfe/comum/datetime.h"
#include "nfe/modelo/nfe.h"
#include "nfe/comum/dfeutil.h"
#include "platform/base/currency.h"
#include "platform/qzutil.h"

#include <QFontMetricsF>

void TextoAjustado(TCodedBand &ABanda, const QRectF &ACaixa, const QString &ATexto, QFont AFonte,
                   Qt::Alignment AAlinhamento, const QColor &ACor, double AMinPt)
{
    if (ATexto.isEmpty())
        return;
    // The engine pads the text on both sides, so the width to fit is the box less two paddings.
    const double largura = ACaixa.width() - 2 * TCodedBand::TextPad();
    QString texto = ATexto;
    const QFont desenhada = AFonte;
    // Steps down a quarter point at a time and stops exactly at the minimum: 4.6 goes to 4.5, not
    // 4.35. A font that starts below the minimum keeps its size.
    while (BandTextWidth(texto, AFonte) > largura && AFonte.pointSizeF() > AMinPt)
        AFonte.setPointSizeF(qMax(AMinPt, AFonte.pointSizeF() - 0.25));
    // At least one character stays, even if it is wider than the box.
    while (texto.size() > 1 && BandTextWidth(texto, AFonte) > largura)
        texto.chop(1);
    QRectF caixa = ACaixa;
    if ((AAlinhamento & Qt::AlignTop) && AFonte.pointSizeF() < desenhada.pointSizeF()) {
        // A smaller font keeps the baseline of its neighbours instead of riding higher.
        const QFontMetricsF m(desenhada);
        // The ascent's share of the lost line height is added to the top. With line heights of 16
        // and 12 and an ascent of 0.8 of the line spacing, the text moves down 3.2 px; the box
        // never passes its own bottom.
        const double desce = (BandLineHeight(desenhada) - BandLineHeight(AFonte)) * m.ascent() / m.lineSpacing();
        caixa.setTop(qMin(caixa.bottom(), caixa.top() + desce));
    }
    ABanda.Text(caixa, texto, AFonte, AAlinhamento, false, ACor);
}

void LinhaDeCelulas(TCodedBand &ABanda, double ATopo, double AAltura, const QVector<TCelulaDANFe> &ACelulas,
                    const TFontesCelula &AFontes)
{
    const double hLegenda = BandLineHeight(AFontes.legenda) + 2 * TCodedBand::TextPad();
    const double hValor = BandLineHeight(AFontes.valor) + 2 * TCodedBand::TextPad();
    for (int i = 0; i < ACelulas.size(); ++i) {
        const TCelulaDANFe &c = ACelulas[i];
        // The half pixel left free on each side keeps the colour off the dividers and the row's
        // border.
        if (c.fundo.isValid())
            ABanda.Fill(QRectF(c.x0 + 0.5, ATopo + 0.5, c.x1 - c.x0 - 1, AAltura - 1), c.fundo);
        if (i > 0)
            ABanda.Line(c.x0, ATopo, c.x0, ATopo + AAltura);
        TextoAjustado(ABanda, QRectF(c.x0 + 1, ATopo + 1, c.x1 - c.x0 - 2, hLegenda), c.legenda, AFontes.legenda);
        double largura = c.x1 - c.x0 - 2;
        // Only left-aligned values give up the extra width; centred and right-aligned ones keep
        // the full cell, so their position does not shift.
        if ((c.alinhamento & Qt::AlignHorizontal_Mask) == Qt::AlignLeft)
            largura -= AFontes.estreitarPDF;
        // The box is measured up from the row's bottom, so values in one row line up whatever the
        // caption's height. Top alignment turns on the baseline correction in TextoAjustado.
        TextoAjustado(ABanda, QRectF(c.x0 + 1, ATopo + AAltura - hValor, largura, hValor), c.valor, AFontes.valor,
                      c.alinhamento | Qt::AlignTop);
    }
}

QRectF CaixaDaCelula(double AX, double ALargura, double ALinhaEsquerda, double ALinhaDireita, double AAltura)
{
    // A cell at 100 with width 50 between lines at 98 and 140 becomes 100 to 139. Lines too close
    // together give a width of zero, never a negative one.
    const double esquerda = qMax(AX, ALinhaEsquerda + 1);
    const double direita = qMin(AX + ALargura, ALinhaDireita - 1);
    return QRectF(esquerda, 0, qMax(0.0, direita - esquerda), AAltura);
}

QString Dinheiro(const Currency &AValor)
{
    return FormatFloatBr(AValor, QStringLiteral(",0.00"));
}

QString NumeroNF(int ANumero)
{
    return FORMATARNUMERODOCUMENTOFISCAL(QString::number(ANumero));
}

QString EnderecoCurto(const QString &xLgr, const QString &nro, const QString &xCpl, const QString &sepCpl)
{
    QString r = xLgr;
    // Only the exact text "0" drops the number: "Rua A", "0", "Sala 2" with the separator " - "
    // gives "Rua A - Sala 2".
    if (nro != QLatin1String("0"))
        r += QStringLiteral(", ") + nro;
    if (!xCpl.isEmpty())
        r += sepCpl + xCpl;
    return r;
}

void AplicarMargens(TCodedReport &ARelatorio, const TQzDFeReport &AComponente)
{
    ARelatorio.MarginLeft = AComponente.MargemEsquerda;
    ARelatorio.MarginRight = AComponente.MargemDireita;
    ARelatorio.MarginTop = AComponente.MargemSuperior;
    ARelatorio.MarginBottom = AComponente.MargemInferior;
}

namespace {

QString dataHoraSit(TDateTime v)
{
    // A date of zero means not filled in and prints as nothing.
    return v == 0 ? QString() : FormatDateTimeBr(DateTimeToQDateTime(v));
}

} // namespace

TSituacaoNFe SituacaoNFe(TNFe &ANFe, TQzNFeDANFeRL &ADANFe, bool AMarcaNaoEnviada)
{
    TSituacaoNFe s;
    TNFe &n = ANFe;
    s.marcaHomologacao = n.Ide->tpAmb == taHomologacao ? QStringLiteral("AMBIENTE DE HOMOLOGAÇÃO - NF-E SEM VALOR FISCAL") : QString();
    // The first matching case applies.
    const int cStat = n.procNFe->cStat;
    bool protocolo = true;
    // The component's cancelled flag wins over any status stored in the note. Status 100 has an
    // empty branch on purpose of order: it must not reach the general case below, which would hide
    // the protocol.
    if (ADANFe.NFeCancelada) {
        s.status = s.canceladaDenegada = QStringLiteral("NF-e CANCELADA");
    } else if (cStat == 100) {
    } else if (cStat == 101 || cStat == 135 || cStat == 151 || cStat == 155) {
        s.status = s.canceladaDenegada = QStringLiteral("NF-e CANCELADA");
    } else if (cStat == 110 || cStat == 205 || cStat == 301 || cStat == 302) {
        s.status = s.canceladaDenegada = QStringLiteral("NF-e DENEGADA");
    } else if (cStat > 0) {
        // Any other positive status shows the authority's reason and drops the protocol at the
        // end.
        s.status = n.procNFe->xMotivo;
        protocolo = false;
    } else if (n.Ide->tpEmis == teNormal || n.Ide->tpEmis == teSCAN) {
        s.status = QStringLiteral("NF-E NÃO ENVIADA PARA SEFAZ");
        protocolo = false;
        // Replaces the test-environment mark set above, so an unsent test note carries this text
        // alone.
        if (AMarcaNaoEnviada)
            s.marcaHomologacao = QStringLiteral("NF-e NÃO PROTOCOLADA NA SEFAZ - SEM VALOR FISCAL");
    }

    s.protocoloLegenda = QStringLiteral("PROTOCOLO DE AUTORIZAÇÃO DE USO");
    // A default for every type but teNormal; the teDPEC case below clears or replaces it.
    if (n.Ide->tpEmis != teNormal)
        s.avisoContingencia = QStringLiteral("DANFE em Contingência - Impresso em decorrência de problemas técnicos");
    switch (n.Ide->tpEmis) {
    case teNormal:
    case teSCAN:
    case teSVCAN:
    case teSVCRS:
    case teSVCSP:
        s.consulta = cStat > 0;
        // A protocol text set on the component takes precedence over the number and date stored in
        // the note.
        s.protocoloValor = !ADANFe.ProtocoloNFe.isEmpty() ? ADANFe.ProtocoloNFe
                                                          : n.procNFe->nProt + u' ' + dataHoraSit(n.procNFe->dhRecbto);
        break;
    case teContingencia:
    case teFSDA:
        s.protocoloLegenda = QStringLiteral("DADOS DA NF-E");
        // Without the fiscal component no contingency code can be generated and the field stays
        // empty.
        if (ADANFe.QzNFe())
            s.codigoContingencia = ADANFe.QzNFe()->GERARCHAVECONTINGENCIA(n);
        s.protocoloValor = FORMATARCHAVEACESSO(s.codigoContingencia);
        break;
    case teDPEC:
        s.consulta = true;
        // Once the note has its own protocol it prints like an authorised one, without the
        // contingency notice.
        if (!n.procNFe->nProt.isEmpty()) {
            s.avisoContingencia.clear();
            s.protocoloValor = n.procNFe->nProt + u' ' + dataHoraSit(n.procNFe->dhRecbto);
        } else {
            s.avisoContingencia = QStringLiteral("DANFE impresso em contingência - DPEC regularmente recebida pela Receita Federal do Brasil");
            s.protocoloLegenda = QStringLiteral("NÚMERO DE REGISTRO DO EPEC");
            s.protocoloValor = ADANFe.ProtocoloNFe;
        }
        break;
    case teOffLine:
        break;
    }
    // Must come after the switch, which fills the caption and value without looking at the status
    // cases above.
    if (!protocolo) {
        s.protocoloLegenda.clear();
        s.protocoloValor.clear();
    }
    if (n.Ide->dhCont > 0 && !n.Ide->xJust.isEmpty())
        s.entradaContingencia = QStringLiteral("Data / Hora da entrada em contingência: ") + dataHoraSit(n.Ide->dhCont)
                                + QStringLiteral(" Motivo contingência: ") + n.Ide->xJust;
    return s;
}

void CortarDadosAdicionais(const QString &ATexto, const QFont &AFonte, double ALargura, double AAltura, QString *APrincipal,
                           QString *AContinuacao)
{
    *APrincipal = ATexto;
    AContinuacao->clear();
    const double lh = BandLineHeight(AFonte);
    // Rounded down to whole lines: 96 px left after the padding and lines of 11 px give 8. A box
    // lower than one line gives 0.
    const int cabem = qMax(0, int((AAltura - 2 * TCodedBand::TextPad()) / lh));
    const QVector<TBandLine> linhas = BandWrap(ATexto, AFonte, ALargura - 2 * TCodedBand::TextPad());
    if (linhas.size() <= cabem)
        return;
    const int limite = cabem > 0 ? linhas[cabem - 1].end : 0;
    int p = -1;
    // The end of the last fitting line may equal the text's length, so it is limited to a valid
    // index before the backward search.
    for (int i = qMin(limite, int(ATexto.size()) - 1); i >= 0; --i) {
        const QChar c = ATexto.at(i);
        if (c == u' ' || c == u'\r' || c == u'\n') {
            p = i;
            break;
        }
    }
    // With no blank to cut at, nothing is split and the whole text moves to the continuation.
    if (p < 0) {
        APrincipal->clear();
        *AContinuacao = ATexto;
        return;
    }
    *APrincipal = ATexto.left(p);
    // A cut at the line feed of a CR LF pair leaves the carriage return behind on this side.
    while (APrincipal->endsWith(u'\r'))
        APrincipal->chop(1);
    *AContinuacao = ATexto.mid(p + 1);
    // A cut at the carriage return leaves the line feed here; further leading breaks go too, so
    // the continuation does not open with empty lines.
    while (AContinuacao->startsWith(u'\n') || AContinuacao->startsWith(u'\r'))
        AContinuacao->remove(0, 1);
}

TFaturaDANFe FaturaDANFe(TNFe &ANFe, bool AExibeCampoFatura, const QString &ATextoV4, const QString &ATextoAVista)
{
    TFaturaDANFe f;
    if (!AExibeCampoFatura)
        return f;
    f.temFatura = !ANFe.Cobr->Fat->nFat.isEmpty();
    if (ANFe.infNFe->GETVERSAO() >= 4.0) {
        // From 4.00 on, a note without an invoice number returns with imprime still false.
        if (!f.temFatura)
            return f;
        f.legenda.clear();
        f.pagamento = ATextoV4;
    } else {
        switch (ANFe.Ide->indPag) {
        case IPVISTA: f.pagamento = ATextoAVista; break;
        case IPPRAZO: f.pagamento = QStringLiteral("PAGAMENTO A PRAZO"); break;
        case IPOUTRAS:
            if (!f.temFatura)
                return f;
            f.pagamento = QStringLiteral("OUTROS");
            break;
        // An unknown indicator still prints the box, with an empty payment text.
        default: break;
        }
    }
    f.imprime = true;
    return f;
}
