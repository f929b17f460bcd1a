#include "danfe/desenhodanfe.h"

#include "danfe/qzdfereport.h"
#include "nfe/comum/dfeutil.h"
#include "platform/base/currency.h"
#include "platform/qzutil.h"

void TextoAjustado(TCodedBand &ABanda, const QRectF &ACaixa, const QString &ATexto, QFont AFonte,
                   Qt::Alignment AAlinhamento, const QColor &ACor, double AMinPt)
{
    if (ATexto.isEmpty())
        return;
    const double largura = ACaixa.width() - 2 * TCodedBand::TextPad();
    QString texto = ATexto;
    while (BandTextWidth(texto, AFonte) > largura && AFonte.pointSizeF() > AMinPt)
        AFonte.setPointSizeF(qMax(AMinPt, AFonte.pointSizeF() - 0.25));
    while (texto.size() > 1 && BandTextWidth(texto, AFonte) > largura)
        texto.chop(1);
    ABanda.Text(ACaixa, texto, AFonte, AAlinhamento, false, ACor);
}

void LinhaDeCelulas(TCodedBand &ABanda, double ATopo, double AAltura, const QVector<TCelulaDANFe> &ACelulas,
                    const TFontesCelula &AFontes)
{
    const double hLegenda = BandLineHeight(AFontes.legenda) + 2 * TCodedBand::TextPad();
    const double hValor = BandLineHeight(AFontes.valor) + 2 * TCodedBand::TextPad();
    for (int i = 0; i < ACelulas.size(); ++i) {
        const TCelulaDANFe &c = ACelulas[i];
        if (c.fundo.isValid())
            ABanda.Fill(QRectF(c.x0 + 0.5, ATopo + 0.5, c.x1 - c.x0 - 1, AAltura - 1), c.fundo);
        if (i > 0)
            ABanda.Line(c.x0, ATopo, c.x0, ATopo + AAltura);
        TextoAjustado(ABanda, QRectF(c.x0 + 1, ATopo + 1, c.x1 - c.x0 - 2, hLegenda), c.legenda, AFontes.legenda);
        double largura = c.x1 - c.x0 - 2;
        if ((c.alinhamento & Qt::AlignHorizontal_Mask) == Qt::AlignLeft)
            largura -= AFontes.estreitarPDF;
        TextoAjustado(ABanda, QRectF(c.x0 + 1, ATopo + AAltura - hValor, largura, hValor), c.valor, AFontes.valor,
                      c.alinhamento | Qt::AlignTop);
    }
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
