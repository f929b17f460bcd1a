#pragma once
// One referenced document (NFref); one of the six alternatives is filled.
#include "nfe/refecf.h"
#include "nfe/refnf.h"
#include "nfe/refnfp.h"

#include <QString>

class TNFrefCollectionItem {
public:
    QString refNFe;                              // access key of a referenced NF-e
    QString refNFeSig;                           // access key of a referenced NF-e, under its own tag
    QString refCTe;                              // access key of a referenced CT-e
    TRefNF RefNF;
    TRefECF RefECF;
    TRefNFP RefNFP;
};
