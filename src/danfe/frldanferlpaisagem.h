#pragma once
// The NF-e DANFE on A4 landscape pages: the receipt stub a vertical strip beside page 1, every
// box titled in a vertical strip at its left, the items grid in two panels; later pages use the
// stub's width.
#include "danfe/desenhodanfe.h"
#include "danfe/frldanferl.h"

#include <QImage>

class TfrlDANFeRLPaisagem : public TfrlDANFeRL {
public:
    TfrlDANFeRLPaisagem();
    int FNUMITEM = 0;
    int FTAMANHOBANDINF = 0;

protected:
    TCodedReport RLNFeBeforePrint() override;
    void FormCreate();
    void INICIALIZARDADOS();
    void AJUSTAFONTESREPORT();
    void DEFINIRDADOSADICIONAIS();
    void DEFINIRDESTINATARIO();
    void DEFINIRRETIRADA();
    void DEFINIRENTREGA();
    void DEFINIRIMPOSTO();
    void DEFINIRISSQN();
    void DEFINIRTRANSPORTE();
    void ADICIONARFATURAREAL();
    void ADICIONARFATURA();
    void ADICIONARINFORMACOESPAGAMENTO();
    void DEFINIRCABECALHOITENS();
    void CONTROLAEXIBICAOCOLUNADESCONTO();

    TCodedBand rlbEmitenteBeforePrint(int APagina) const;
    TCodedBand rlbCabecalhoItensBeforePrint(int APagina) const;
    TCodedBand rlbItensBeforePrint(int AItem, int APagina);
    TCodedBand rlbDadosAdicionaisBeforePrint() const;
    TCodedBand rlbContinuacao(int APagina) const;
    TCodedBand canhoto() const;

private:
    QFont fonte(double px, bool negrito = false) const;
    TFontesCelula celulas() const;
    // A box: its title written upwards in the strip at its left, the frame from the strip on.
    void quadro(TCodedBand &ABanda, double AAltura, const QStringList &ATitulo) const;
    // Where the bands start on the page (right of the stub strip on page 1) and how much wider
    // they are once the stub is gone.
    double esquerda(int APagina) const;
    double extra(int APagina) const;
    TCodedBand deslocada(TCodedBand ABanda, int APagina) const;

    struct Fontes {
        QFont valor, legenda, titulo, nome, endereco, info, outros, item, recibo;
    } F;
    TSituacaoNFe m_sit;
    QString m_dadosAdicionais, m_continuacao, m_dataEmissao, m_dataSaida, m_horaSaida;
    QImage m_logo, m_marcaDagua;
    double m_alturaItem = 11;
    double m_linhaCanhoto = 25;
    TCodedBand m_destinatario, m_retirada, m_entrega, m_faturaReal, m_fatura, m_pagamento, m_imposto, m_transp, m_issqn;

    struct Coluna {
        double divisor = 0, x = 0, w = 0;
        QString cap1, cap2;
        Qt::Alignment alinhamento = Qt::AlignRight;
        bool visivel = true;
        bool direita = false; // in the right panel, which moves right on later pages
    };
    QVector<Coluna> m_colunas;
};
