#pragma once
// The in-memory NF-e/NFC-e document: one object per group of the layout, created with the
// document and destroyed with it. It holds data only; sizes, presence and codes are the
// writer's business. Every field starts at zero (texts empty, enumerations at their first
// member) unless its group says otherwise. A document is not copied: a caller that needs an
// empty one creates a new one.
#include "nfe/modelo/autxmlcollection.h"
#include "nfe/modelo/avulsa.h"
#include "nfe/modelo/cana.h"
#include "nfe/modelo/cobr.h"
#include "nfe/modelo/compra.h"
#include "nfe/modelo/dest.h"
#include "nfe/modelo/detcollection.h"
#include "nfe/modelo/emit.h"
#include "nfe/modelo/entrega.h"
#include "nfe/modelo/exporta.h"
#include "nfe/modelo/ide.h"
#include "nfe/modelo/infadic.h"
#include "nfe/modelo/infintermed.h"
#include "nfe/modelo/infnfe.h"
#include "nfe/modelo/infnfesupl.h"
#include "nfe/modelo/infresptec.h"
#include "nfe/modelo/pagcollection.h"
#include "nfe/modelo/procnfe.h"
#include "nfe/modelo/retirada.h"
#include "nfe/modelo/signature.h"
#include "nfe/modelo/total.h"
#include "nfe/modelo/transp.h"

class TNFe {
    TInfNFe m_infNFe;
    TIde m_Ide;
    TEmit m_Emit;
    TAvulsa m_Avulsa;
    TDest m_Dest;
    TRetirada m_Retirada;
    TEntrega m_Entrega;
    TDetCollection m_Det;
    TTotal m_Total;
    TTransp m_Transp;
    TCobr m_Cobr;
    TpagCollection m_pag;
    TinfIntermed m_infIntermed;
    TInfAdic m_InfAdic;
    TExporta m_exporta;
    TCompra m_compra;
    TCana m_cana;
    TSignature m_Signature;
    TProcNFe m_procNFe;
    TautXMLCollection m_autXML;
    TinfNFeSupl m_infNFeSupl;
    TinfRespTec m_infRespTec;

public:
    TNFe();
    TNFe(const TNFe &) = delete;
    TNFe &operator=(const TNFe &) = delete;

    TInfNFe *const infNFe = &m_infNFe;
    TIde *const Ide = &m_Ide;
    TEmit *const Emit = &m_Emit;
    TAvulsa *const Avulsa = &m_Avulsa;
    TDest *const Dest = &m_Dest;
    TRetirada *const Retirada = &m_Retirada;
    TEntrega *const Entrega = &m_Entrega;
    TDetCollection *const Det = &m_Det;
    TTotal *const Total = &m_Total;
    TTransp *const Transp = &m_Transp;
    TCobr *const Cobr = &m_Cobr;
    TpagCollection *const pag = &m_pag;
    TinfIntermed *const infIntermed = &m_infIntermed;
    TInfAdic *const InfAdic = &m_InfAdic;
    TExporta *const exporta = &m_exporta;
    TCompra *const compra = &m_compra;
    TCana *const cana = &m_cana;
    TSignature *const Signature = &m_Signature;
    TProcNFe *const procNFe = &m_procNFe;
    TautXMLCollection *const autXML = &m_autXML;
    TinfNFeSupl *const infNFeSupl = &m_infNFeSupl;
    TinfRespTec *const infRespTec = &m_infRespTec;
};
