#pragma once
// Drawing pieces the A4 DANFE forms share: boxed rows of captioned cells, texts fitted to their
// box, and the texts composed the same way in several forms.
#include "platform/report/reportbands.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <QVector>

class TNFe;
class TQzDFeReport;
class TQzNFeDANFeRL;

// The component's margins on the report's page.
void AplicarMargens(TCodedReport &ARelatorio, const TQzDFeReport &AComponente);

struct TCelulaDANFe {
    TCelulaDANFe(double AX0, double AX1, const QString &ALegenda, const QString &AValor,
                 Qt::Alignment AAlinhamento = Qt::AlignLeft, const QColor &AFundo = QColor())
        : x0(AX0), x1(AX1), legenda(ALegenda), valor(AValor), alinhamento(AAlinhamento), fundo(AFundo)
    {
    }
    double x0 = 0, x1 = 0;       // dividers, pixels from the band's left
    QString legenda;
    QString valor;
    Qt::Alignment alinhamento = Qt::AlignLeft;
    QColor fundo;                // invalid: none
};

struct TFontesCelula {
    QFont legenda;
    QFont valor;
    double estreitarPDF = 0;     // left-aligned values this much narrower (PDF output)
};

// One row of cells between the dividers: a divider at every cell's left edge but the first,
// each caption 1 px under the row's top, each value on the row's bottom line, shrunk to its cell.
void LinhaDeCelulas(TCodedBand &ABanda, double ATopo, double AAltura, const QVector<TCelulaDANFe> &ACelulas,
                    const TFontesCelula &AFontes);
// A one-line text in the box, its font made smaller (not below minPt) and then its end cut
// until it fits the width.
void TextoAjustado(TCodedBand &ABanda, const QRectF &ACaixa, const QString &ATexto, QFont AFonte,
                   Qt::Alignment AAlinhamento = Qt::AlignLeft | Qt::AlignTop, const QColor &ACor = Qt::black,
                   double AMinPt = 4.5);

// An item cell's text box: the cell as designed, kept 1 px inside the lines on either side, so a
// value never touches or crosses the next column's line.
QRectF CaixaDaCelula(double AX, double ALargura, double ALinhaEsquerda, double ALinhaDireita, double AAltura);

// Money in Brazilian form with two decimals (1.234,50).
QString Dinheiro(const class Currency &AValor);
// The number with the mask 000,000,000 (000.001.234).
QString NumeroNF(int ANumero);
// Street, number (unless "0") and complement, as the recipient and issuer boxes join them.
QString EnderecoCurto(const QString &xLgr, const QString &nro, const QString &xCpl, const QString &sepCpl = QStringLiteral(" "));


// What the status of a note puts on an NF-e DANFE: the status text of the key box, the grey
// bar of a cancelled or denied note, the protocol caption and value, the consultation lines,
// the contingency data and notice, and the test-environment mark.
struct TSituacaoNFe {
    QString status;
    QString canceladaDenegada;
    QString protocoloLegenda, protocoloValor;
    bool consulta = false;
    QString codigoContingencia;
    QString avisoContingencia, entradaContingencia;
    QString marcaHomologacao;
};
// AMarcaNaoEnviada: a note never sent gets the "not registered" mark (portrait only).
TSituacaoNFe SituacaoNFe(TNFe &ANFe, TQzNFeDANFeRL &ADANFe, bool AMarcaNaoEnviada);
// Cuts the additional information at the last blank or line break that leaves whole lines in
// the box; the rest continues. A text that fits stays whole.
void CortarDadosAdicionais(const QString &ATexto, const QFont &AFonte, double ALargura, double AAltura, QString *APrincipal,
                           QString *AContinuacao);

// The invoice box: whether it prints, and the caption and text of its first cell by the note's
// layout version (the invoice data from 4.00 on, the payment indicator before).
struct TFaturaDANFe {
    bool imprime = false;
    bool temFatura = false;
    QString legenda = QStringLiteral("PAGAMENTO");
    QString pagamento;
};
TFaturaDANFe FaturaDANFe(TNFe &ANFe, bool AExibeCampoFatura, const QString &ATextoV4, const QString &ATextoAVista);
