#pragma once
// The NF-e DANFE on A4 portrait pages: receipt stub, issuer and identification block with the
// key barcode, the data boxes, the items grid over as many pages as it needs, the ISSQN box and
// the additional information with its continuation, and the status, contingency and test marks.
#include "danfe/desenhodanfe.h"
#include "danfe/frldanferl.h"

#include <QImage>

class TfrlDANFeRLRetrato : public TfrlDANFeRL {
public:
    int FNUMITEM = 0;
    QString FRECEBEMODE;

    // Texts the layout settled, for the checks of the layout's rules.
    QString StatusTexto() const { return m_status; }
    QString ProtocoloLegenda() const { return m_protocoloLegenda; }
    QString ProtocoloValor() const { return m_protocoloValor; }
    QString DadosAdicionais() const { return m_dadosAdicionais; }
    QString Continuacao() const { return m_continuacao; }

protected:
    TCodedReport RLNFeBeforePrint() override;

    void INICIALIZARDADOS();
    void AJUSTAFONTESREPORT();
    void APLICARPARAMETROS();
    void DEFINIRDADOSADICIONAIS();
    void DEFINIRCABECALHO();
    void DEFINIREMITENTE();
    void DEFINIRDESTINATARIO();
    void DEFINIRIMPOSTO();
    void DEFINIRISSQN();
    void DEFINIRTRANSPORTE();
    void DEFINIRENTREGA();
    void DEFINIRRETIRADA();
    void ADICIONARFATURAREAL();
    void ADICIONARFATURA();
    void ADICIONARINFORMACOESPAGAMENTO();
    void DEFINIRCABECALHOITENS();
    void DEFINIROBSERVACOES();
    void POSICIONACANHOTO();
    void CONTROLAEXIBICAOCOLUNADESCONTO();
    int MANTERDUPLICATAS(int AMaximo, TCodedBand &ABanda, double ATopo);
    int MANTERINFORMACOESPAGAMENTO(int AMaximo, TCodedBand &ABanda, double ATopo);
public:
    // Frame height for n entries, four per row; the band's height goes to *ABanda.
    static double AJUSTAQUADRO(int ANumero, double *ABanda);

protected:
    QString MANTERBANDINFADPROD(const QString &sInfAdProd, bool *AImprime);

    // Bands.
    TCodedBand rlbEmitenteBeforePrint(int APagina);
    TCodedBand rlbCabecalhoItensBeforePrint(int APagina);
    TCodedBand rlbItensBeforePrint(int AItem);
    TCodedBand rlbDadosAdicionaisBeforePrint(int APagina);
    TCodedBand rlbContinuacaoInformacoesComplementaresBeforePrint(int APagina);
    TCodedBand rodape(int APagina);
    TCodedBand fundo(int APagina);
    TCodedBand barraStatus(const QString &ATexto, const QString &ALinha2) const;

    // Fonts by class of text.
    struct Fontes {
        QFont valor;         // values in the boxes
        QFont info;          // additional information
        QFont consulta;      // consultation lines of the key box
        QFont legenda;       // box captions
        QFont titulo;        // band titles
        QFont nome;          // issuer name
        QFont recibo;        // the stub's sentence
        QFont endereco;      // issuer address
        QFont outros;        // DANFE title, number, series, page, status
        QFont item;          // item cells
    } F;
    TFontesCelula celulas() const;
    QFont fonteOutros(double px, bool negrito = false) const;

    // Settled by the set-up, drawn by the bands.
    QString m_status;
    QString m_textoCanceladaDenegada;
    QString m_protocoloLegenda, m_protocoloValor;
    bool m_consulta = false;
    QString m_codigoContingencia;
    QString m_avisoContingencia, m_entradaContingencia;
    QString m_marcaHomologacao;
    QString m_dataEmissao, m_dataSaida, m_horaSaida;
    QString m_dadosAdicionais, m_continuacao;
    QString m_resumoCanhoto;
    QImage m_logo, m_marcaDagua;
    double m_alturaItem = 12;
    double m_linhaRecibo = 25;
    TCodedBand m_canhoto, m_divisao, m_emitente, m_destinatario, m_retirada, m_entrega, m_faturaReal, m_fatura,
        m_pagamento, m_imposto, m_transp, m_issqn;

    // Items grid: a column per cell, its divider and captions.
    struct Coluna {
        double divisor = 0;   // divider on its left
        double x = 0, w = 0;  // the cell
        QString cap1, cap2;   // captions, upper and lower line
        Qt::Alignment alinhamento = Qt::AlignLeft;
        bool visivel = true;
    };
    QVector<Coluna> m_colunas;
};
