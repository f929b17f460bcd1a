#pragma once
// The NFC-e DANFE on a thermal receipt printer: the receipt composed as lines of the printer
// driver's tag language and sent in one print request; also the cancellation-event and
// number-voiding receipts. The composed text is what reaches the printer.
#include "danfe/qznfedanfceclass.h"

#include <QStringList>

class TInfEventoCollectionItem;
class TQzPosPrinter;
class TNFe;

class TQzNFeDANFeESCPOS : public TQzNFeDANFCEClass {
public:
    TQzNFeDANFeESCPOS();
    ~TQzNFeDANFeESCPOS() override;

    TQzPosPrinter *PosPrinter() const { return m_posPrinter; }
    // The component forgets the printer when the printer is freed.
    void SetPosPrinter(TQzPosPrinter *APosPrinter);
    bool SuportaCondensado = true;

    void IMPRIMIRDANFE(TNFe *ANFe = nullptr) override;
    void IMPRIMIRDANFERESUMIDO(TNFe *ANFe = nullptr) override;
    void IMPRIMIRDANFECANCELADO(TNFe *ANFe = nullptr) override;
    void IMPRIMIREVENTO(TNFe *ANFe = nullptr) override;
    void IMPRIMIRINUTILIZACAO(TNFe *ANFe = nullptr) override;

    QString ClassName() const override { return QStringLiteral("TQzNFeDANFeESCPOS"); }

    // The cash drawer of the receipt printer it prints through.
    bool TemGaveta() const override { return m_posPrinter != nullptr; }
    void ABRIRGAVETA(int Gaveta = 1) override;

protected:
    void ATIVARPOSPRINTER();
    void GERARCABECALHO();
    void GERARIDENTIFICACAODODANFE();
    void GERARDETALHESPRODUTOSSERVICOS();
    void GERARINFORMACOESTOTAIS();
    void GERARPAGAMENTOS();
    void GERARINFORMACOESCONSULTACHAVEACESSO();
    QString CALCULARDADOSQRCODE();
    QString GERARINFORMACOESCONSUMIDOR(bool LATERAL);
    QString GERARINFORMACOESIDENTIFICACAONFCE(bool LATERAL);
    QString GERARMENSAGEMFISCAL();
    // CARACTERDESTAQUE 0: no fill character.
    QString GERARMENSAGEMCONTINGENCIA(QChar CARACTERDESTAQUE, bool LATERAL);
    QString GERARINFORMACOESQRCODE(const QString &DADOSQRCODE, bool CANCELAMENTO = false);
    void GERARMENSAGEMINTERESSECONTRIBUINTE();
    void GERARTOTALTRIBUTOS();
    void GERARRODAPE();
    void MONTARENVIARDANFE(TNFe *NFE, bool ARESUMIDO);
    QString TAGLIGACONDENSADO() const;
    int COLUNASCONDENSADO() const;
    bool FAZERIMPRESSAOLATERAL() const;
    static bool VALIDALOGOBMP(const QString &APATHLOGO);
    static void AJUSTASTRINGLIST(QStringList &ASTRINGLIST);

    // Event and voiding receipts.
    void GERARDADOSEVENTO();
    void GERAROBSERVACOESEVENTO();
    void GERARIDENTIFICACAOINUTILIZACAO();
    void GERARDADOSINUTILIZACAO();

    TNFe *m_nfe = nullptr; // the document being printed, not owned

private:
    QStringList &buffer();
    // Sends the buffer as one request; the buffer is emptied whatever happens.
    void enviar();
    QString logo() const;
    QString wrap(const QString &texto, int colunas) const;
    static QString linhas(const QStringList &lista); // each line ended by CR LF
    const TInfEventoCollectionItem *primeiroEvento() const;
    void cabecalhoLateral();

    TQzPosPrinter *m_posPrinter = nullptr;
};
