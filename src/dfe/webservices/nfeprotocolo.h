#pragma once
// What the submission and the receipt query do with an accepted protocol: the document takes it,
// becomes a processed document (nfeProc) and is saved again where its file is.
#include "nfe/comum/datetime.h"
#include "nfe/comum/conversao.h"
#include "nfe/comum/conversaonfe.h"

#include <QString>

class NotaFiscal;
class TDFeWebService;
class TQzNFe;

struct TProtocoloNFe {
    TqzTipoAmbiente tpAmb{};
    QString verAplic;
    QString chNFe;
    TDateTime dhRecbto = 0;
    QString nProt;
    QString digVal;
    int cStat = 0;
    QString xMotivo;
    int cMsg = 0;
    QString xMsg;
    QString XML; // the protNFe element as received
};

// The first document whose numeric Id is the protocol's key, or none.
NotaFiscal *DocumentoDaChave(TQzNFe &AOwner, const QString &AChave);

// Raises "DigestValue do documento ... não confere." when the digest check is on and differs.
void VerificarDigestValue(TQzNFe &AOwner, NotaFiscal &ANota, const QString &ADigVal);

// Copies the protocol into procNFe; with AGerarProc builds the nfeProc into XMLOriginal and saves
// it (only processed documents when the settings ask so).
void AplicarProtocolo(TQzNFe &AOwner, TDFeWebService &AServico, NotaFiscal &ANota, const TProtocoloNFe &AProt,
                      const QString &AVersao, bool AGerarProc);
