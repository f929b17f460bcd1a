#pragma once
// Base of the DANFE printers a fiscal component links: the component prints its documents,
// events and voidings through it; the drawings are the printers' own.
#include "dfe/componente/qzdfereport.h"
#include "nfe/comum/conversaonfe.h"

class TNFe;
class TQzNFe;

class TQzDFeDANFeReport : public TQzDFeReport {
public:
    ~TQzDFeDANFeReport() override;

    // Links the printer to its component, or unlinks it (nullptr).
    void SETFISCALNFE(TQzNFe *AValue);
    TQzNFe *FiscalNFe() const { return m_fiscalNFe; }

    // Prints the document, or every document of the linked component's collection.
    virtual void IMPRIMIRDANFE(TNFe *NFe = nullptr) = 0;
    // The same into PDF files; ArquivoPDF names the last one written.
    virtual void IMPRIMIRDANFEPDF(TNFe *NFe = nullptr) = 0;
    virtual void IMPRIMIREVENTO();
    virtual void IMPRIMIREVENTOPDF();
    virtual void IMPRIMIRINUTILIZACAO();

    // The receipt printer behind an ESC/POS DANFE opens its cash drawer; the others have none.
    virtual bool TemGaveta() const { return false; }
    virtual void ABRIRGAVETA(int /*Gaveta*/ = 1) {}

    TqzTipoImpressao TipoDANFE = tiRetrato;
    QString Logo;
    bool MostraPreview = false;
    QString ArquivoPDF;

private:
    TQzNFe *m_fiscalNFe = nullptr;
};
