#pragma once
// Identification group (ide).
#include "nfe/comum/conversaonfe.h"
#include "nfe/comum/datetime.h"
#include "nfe/modelo/nfrefcollection.h"

#include <QString>

class TIde {
    TNFrefCollection m_NFref;

public:
    TIde() = default;
    TIde(const TIde &) = delete;
    TIde &operator=(const TIde &) = delete;

    int cUF = 0;                                 // IBGE code of the issuer's state
    int cNF = 0;                                 // numeric code of the access key; 0 lets the writer draw one
    QString natOp;                               // nature of the operation
    TQZINDICADORPAGAMENTO indPag{};
    int modelo = 0;                              // document model, 55 or 65 (tag mod)
    int serie = 0;
    int nNF = 0;
    TDateTime dEmi = 0;                          // date and time of issue
    TDateTime dSaiEnt = 0;                       // date (and time) of exit or entry of the goods
    TDateTime hSaiEnt = 0;                       // time of exit or entry
    TQZTIPONFE tpNF{};
    TQZDESTINOOPERACAO idDest{};
    int cMunFG = 0;                              // municipality of the taxable event
    TNFrefCollection *const NFref = &m_NFref;    // referenced documents
    TqzTipoImpressao tpImp{};                    // DANFE format
    TqzTipoEmissao tpEmis{};
    int cDV = 0;                                 // check digit of the access key; set by the writer
    TqzTipoAmbiente tpAmb{};
    TQZFINALIDADENFE finNFe{};
    TQZCONSUMIDORFINAL indFinal{};
    TQZPRESENCACOMPRADOR indPres{};
    TINDINTERMED indIntermed{};
    TQZPROCESSOEMISSAO procEmi{};
    QString verProc;                             // version of the issuing application
    TDateTime dhCont = 0;                        // moment of entry into contingency
    QString xJust;                               // justification of the contingency
};
