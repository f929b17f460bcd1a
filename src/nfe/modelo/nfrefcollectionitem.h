#pragma once
// One referenced document (NFref); one of the six alternatives is filled.
#include "nfe/modelo/refecf.h"
#include "nfe/modelo/refnf.h"
#include "nfe/modelo/refnfp.h"

#include <QString>

class TNFrefCollectionItem {
    TRefNF m_RefNF;
    TRefECF m_RefECF;
    TRefNFP m_RefNFP;

public:
    TNFrefCollectionItem() = default;
    TNFrefCollectionItem(const TNFrefCollectionItem &) = delete;
    TNFrefCollectionItem &operator=(const TNFrefCollectionItem &) = delete;

    QString refNFe;                              // access key of a referenced NF-e
    QString refNFeSig;                           // access key of a referenced NF-e, under its own tag
    QString refCTe;                              // access key of a referenced CT-e
    TRefNF *const RefNF = &m_RefNF;
    TRefECF *const RefECF = &m_RefECF;
    TRefNFP *const RefNFP = &m_RefNFP;
};
