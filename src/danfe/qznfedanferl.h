#pragma once
// The NF-e DANFE on A4 (portrait, landscape or simplified layout by TipoDANFE), the print of the
// loaded fiscal events and of the loaded number voiding; preview, printer, or PDF to a file or
// a stream.
#include "danfe/fonte.h"
#include "danfe/qznfedanfeclass.h"

#include <QColor>
#include <QList>

class QIODevice;
class TNFe;
class TInfEventoCollectionItem;

class TQzNFeDANFeRL : public TQzNFeDANFEClass {
public:
    TQzNFeDANFeRL();
    ~TQzNFeDANFeRL() override;

    QString MarcadAgua;
    int LarguraCodProd = 54;
    TFonte Fonte;
    int AltLinhaComun = 30;
    int EspacoEntreProdutos = 7;
    bool AlternaCoresProdutos = false;
    QColor CorDestaqueProdutos = QColor(0xFF, 0xFF, 0xFF);
    int TamanhoLogoHeight = 0;
    int TamanhoLogoWidth = 0;
    int RecuoEndereco = 0;
    int RecuoEmpresa = 0;
    bool LogoemCima = false;
    int RecuoLogo = 0;
    bool ImprimeContinuacaoDadosAdicionaisPrimeiraPagina = false;

    bool ExibeEAN() const { return m_exibeEAN; }
    // Never on with the portrait layout.
    void SETEXIBEEAN(bool AValue);
    void SETTIPODANFE(TqzTipoImpressao AValue) override;

    void IMPRIMIRDANFE(TNFe *ANFe = nullptr) override;
    void IMPRIMIRDANFEPDF(TNFe *ANFe = nullptr) override;
    void IMPRIMIRDANFEPDF(QIODevice &AStream, TNFe *ANFe = nullptr) override;
    void IMPRIMIREVENTO(TNFe *ANFe = nullptr) override;
    void IMPRIMIREVENTOPDF(TNFe *ANFe = nullptr) override;
    void IMPRIMIREVENTOPDF(QIODevice &AStream, TNFe *ANFe = nullptr) override;
    void IMPRIMIRINUTILIZACAO(TNFe *ANFe = nullptr) override;
    void IMPRIMIRINUTILIZACAOPDF(TNFe *ANFe = nullptr) override;
    void IMPRIMIRINUTILIZACAOPDF(QIODevice &AStream, TNFe *ANFe = nullptr) override;

    QString ClassName() const override { return QStringLiteral("TQzNFeDANFeRL"); }

    // The file name of a PDF: NomeDocumento when set, else the default name; the PDF folder and
    // the extension supplied when missing.
    QString DEFINIRNOMEARQUIVO(const QString &ANomePadrao);

private:
    QList<TNFe *> notas(TNFe *ANFe) const;
    // The events of the loaded batch, each with its note (see the pairing rule in the .cpp).
    QList<QPair<TInfEventoCollectionItem *, TNFe *>> eventos(TNFe *ANFe) const;

    bool m_exibeEAN = false;
};
