#pragma once
// The in-memory NF-e/NFC-e document: one object per group of the layout, owned by the
// document. It holds data only; sizes, presence and codes are the writer's business.
// Every field starts at zero (texts empty, enumerations at their first member) unless a
// group says otherwise. Copying a document copies every group and item.
#include "nfe/autxmlcollection.h"
#include "nfe/avulsa.h"
#include "nfe/cana.h"
#include "nfe/cobr.h"
#include "nfe/compra.h"
#include "nfe/dest.h"
#include "nfe/detcollection.h"
#include "nfe/emit.h"
#include "nfe/entrega.h"
#include "nfe/exporta.h"
#include "nfe/ide.h"
#include "nfe/infadic.h"
#include "nfe/infintermed.h"
#include "nfe/infnfe.h"
#include "nfe/infnfesupl.h"
#include "nfe/infresptec.h"
#include "nfe/pagcollection.h"
#include "nfe/procnfe.h"
#include "nfe/retirada.h"
#include "nfe/signature.h"
#include "nfe/total.h"
#include "nfe/transp.h"

class TNFe {
public:
    TNFe();

    TInfNFe infNFe;
    TIde Ide;
    TEmit Emit;
    TAvulsa Avulsa;
    TDest Dest;
    TRetirada Retirada;
    TEntrega Entrega;
    TDetCollection Det;
    TTotal Total;
    TTransp Transp;
    TCobr Cobr;
    TpagCollection pag;
    TinfIntermed infIntermed;
    TInfAdic InfAdic;
    TExporta exporta;
    TCompra compra;
    TCana cana;
    TSignature Signature;
    TProcNFe procNFe;
    TautXMLCollection autXML;
    TinfNFeSupl infNFeSupl;
    TinfRespTec infRespTec;
};
