#pragma once
// Print of one fiscal event (correction letter, cancellation, the recipient's manifestations,
// EPEC) on an A4 portrait page: the document taken from the event's key, the event and its
// registration, its text and, with the note at hand, the issuer and recipient.
#include "platform/report/report.h"
#include "platform/report/reportbands.h"

#include <QImage>

#include <functional>
#include <memory>

class QIODevice;
class TInfEventoCollectionItem;
class TNFe;
class TQzNFeDANFeRL;

class TfrlDANFeEventoRL {
public:
    TfrlDANFeEventoRL();
    virtual ~TfrlDANFeEventoRL();
    TfrlDANFeEventoRL(const TfrlDANFeEventoRL &) = delete;
    TfrlDANFeEventoRL &operator=(const TfrlDANFeEventoRL &) = delete;

    using TFabrica = std::function<std::unique_ptr<TfrlDANFeEventoRL>()>;

    static void IMPRIMIR(const TFabrica &AClasse, TQzNFeDANFeRL &ADANFe, TInfEventoCollectionItem &AEvento, TNFe *ANFe);
    static void SALVARPDF(const TFabrica &AClasse, TQzNFeDANFeRL &ADANFe, TInfEventoCollectionItem &AEvento,
                          const QString &AFile, TNFe *ANFe);
    // Written from the stream's position.
    static void SALVARPDF(const TFabrica &AClasse, TQzNFeDANFeRL &ADANFe, TInfEventoCollectionItem &AEvento,
                          QIODevice &AStream, TNFe *ANFe);
    static TPreparedReport PREPARAR(const TFabrica &AClasse, TQzNFeDANFeRL &ADANFe, TInfEventoCollectionItem &AEvento,
                                    TNFe *ANFe, bool APDF);

    TNFe *FpNFe = nullptr;                          // not owned, may be null
    TQzNFeDANFeRL *FpDANFe = nullptr;               // not owned
    TInfEventoCollectionItem *FpEventoNFe = nullptr; // not owned
    QString PDFTitulo;

protected:
    virtual TCodedReport RLEventoBeforePrint() = 0;
};

class TfrlDANFeEventoRLRetrato : public TfrlDANFeEventoRL {
protected:
    TCodedReport RLEventoBeforePrint() override;
    void AJUSTARLAYOUT();
    void INICIALIZARDADOS();

private:
    TCodedBand rlbCabecalho() const;
    TCodedBand rlbNFe() const;
    TCodedBand rlbEvento() const;
    TCodedBand rlbJustificativa() const;
    TCodedBand rlbPessoa(bool AEmitente) const;
    TCodedBand rlbCondUso() const;
    TCodedBand rlbCorrecao() const;
    TCodedBand rlbUsuario() const;

    QFont fonte(double px, bool negrito = false) const;
    QFont valor() const;

    // Settled by AJUSTARLAYOUT / INICIALIZARDADOS.
    bool m_justificativa = true, m_condUso = true, m_tituloCorrecao = true, m_correcao = true, m_pessoas = false;
    double m_topoMarca = -1, m_esqMarca = 0;
    QImage m_logo, m_marcaDagua;
    QString m_titulo = QStringLiteral("NOME DO EVENTO");
    QString m_tituloCondUso = QStringLiteral("CONDIÇÕES DE USO");
    QString m_textoCondUso, m_textoCorrecao, m_textoJustificativa;
    QString m_sistema, m_usuario;
};
