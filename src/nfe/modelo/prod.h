#pragma once
// Product line of an item (prod). Quantities hold four decimals; unit prices are reals.
#include "nfe/modelo/armacollection.h"
#include "nfe/modelo/comb.h"
#include "nfe/comum/conversaonfe.h"
#include "platform/base/currency.h"
#include "nfe/modelo/detexportcollection.h"
#include "nfe/modelo/dicollection.h"
#include "nfe/modelo/medcollection.h"
#include "nfe/modelo/nvecollection.h"
#include "nfe/modelo/rastrocollection.h"
#include "nfe/modelo/veicprod.h"

#include <QString>

class TProd {
    TDICollection m_DI;
    TdetExportCollection m_detExport;
    TRastroCollection m_rastro;
    TVeicProd m_veicProd;
    TmedCollection m_med;
    TarmaCollection m_arma;
    TComb m_comb;
    TNVECollection m_NVE;

public:
    TProd() = default;
    TProd(const TProd &) = delete;
    TProd &operator=(const TProd &) = delete;

    QString cProd;
    int nItem = 0;                               // item number, 1-based
    QString cEAN;                                // GTIN of the commercial unit (or "SEM GTIN")
    QString xProd;
    QString NCM;
    QString EXTIPI;
    QString CFOP;                                // stored unchanged; see SETCFOP
    QString uCom;
    Currency qCom;
    double vUnCom = 0;                           // up to ten decimals
    Currency vProd;                              // gross value of the line
    QString cEANTrib;
    QString uTrib;
    Currency qTrib;
    double vUnTrib = 0;
    Currency vFrete;
    Currency vSeg;
    Currency vDesc;
    Currency vOutro;
    TQZINDICADORTOTAL indTot{};                  // first member: the line counts in the total
    TDICollection *const DI = &m_DI;             // import declarations
    QString xPed;
    QString nItemPed;
    TdetExportCollection *const detExport = &m_detExport;
    TRastroCollection *const rastro = &m_rastro;
    TVeicProd *const veicProd = &m_veicProd;
    TmedCollection *const med = &m_med;
    TarmaCollection *const arma = &m_arma;
    TComb *const comb = &m_comb;
    QString nRECOPI;
    QString nFCI;
    TNVECollection *const NVE = &m_NVE;
    QString CEST;
    TQZINDESCALA indEscala = IENENHUM;           // not informed in a new line
    QString CNPJFab;
    QString cBenef;
    QString cBarra;
    QString cBarraTrib;

    void SETCFOP(const QString &Value) { CFOP = Value; }
};
