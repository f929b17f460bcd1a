#pragma once
// What the fiscal component and the fiscal data module know of a DANFE printer: the print
// operations and the settings the set-up gives it. The DANFE components (one layer up)
// implement it; the link is kept on both sides and cleared by whichever side goes first.
#include "nfe/comum/conversaonfe.h"

#include <QString>

class TNFe;
class TQzNFe;

class TQzDANFeLink {
public:
    virtual ~TQzDANFeLink() = default;

    // Links the DANFE to its fiscal component (or unlinks it with none).
    virtual void SETFISCALNFE(TQzNFe *AValue) = 0;

    // With no document: the document(s) loaded in the linked fiscal component.
    virtual void IMPRIMIRDANFE(TNFe *ANFe = nullptr) = 0;
    virtual void IMPRIMIRDANFEPDF(TNFe *ANFe = nullptr) = 0;
    virtual void IMPRIMIREVENTO(TNFe *ANFe = nullptr) = 0;
    virtual void IMPRIMIREVENTOPDF(TNFe *ANFe = nullptr) = 0;
    virtual void IMPRIMIRINUTILIZACAO(TNFe *ANFe = nullptr) = 0;

    virtual TqzTipoImpressao TipoDANFE() const = 0;
    virtual void SETTIPODANFE(TqzTipoImpressao AValue) = 0;
    virtual QString ArquivoPDF() const = 0;
    virtual QString Logo() const = 0;
    virtual void SETLOGO(const QString &AValue) = 0;
    virtual bool MostraPreview() const = 0;
    virtual void SetMostraPreview(bool AValue) = 0;
    virtual void SETPATHPDF(const QString &APath) = 0;
    virtual void SETMARGEMDIREITA(double mm) = 0;
    virtual void SETMARGEMESQUERDA(double mm) = 0;
    virtual void SETMARGEMSUPERIOR(double mm) = 0;
    virtual void SETMARGEMINFERIOR(double mm) = 0;

    // The receipt printer behind an ESC/POS DANFE opens the cash drawer; the others have none.
    virtual bool TemGaveta() const { return false; }
    virtual void ABRIRGAVETA(int /*Gaveta*/ = 1) {}
};
