/*
 * Gathers one item's product, taxes, returned goods and observations; the groups live inside the
 * item and end with it.
 */
#pragma once
// One item of the document (det).
#include "platform/base/currency.h"
#include "nfe/modelo/imposto.h"
#include "nfe/modelo/obsitem.h"
#include "nfe/modelo/prod.h"

#include <QString>

class TDetCollectionItem {
    TProd m_Prod;
    TImposto m_Imposto;
    TObsItem m_obsCont;
    TObsItem m_obsFisco;

public:
    TDetCollectionItem() = default;
    // Copying is barred because the public pointers of a copy would still address the groups
    // inside the source item.
    TDetCollectionItem(const TDetCollectionItem &) = delete;
    TDetCollectionItem &operator=(const TDetCollectionItem &) = delete;

    TProd *const Prod = &m_Prod;
    TImposto *const Imposto = &m_Imposto;
    Currency pDevol;                             // percentage of the goods returned
    Currency vIPIDevol;
    QString infAdProd;
    TObsItem *const obsCont = &m_obsCont;
    TObsItem *const obsFisco = &m_obsFisco;
};
