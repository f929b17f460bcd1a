#pragma once
// One item of the document (det).
#include "nfe/currency.h"
#include "nfe/imposto.h"
#include "nfe/obsitem.h"
#include "nfe/prod.h"

#include <QString>

class TDetCollectionItem {
public:
    TProd Prod;
    TImposto Imposto;
    Currency pDevol;                             // percentage of the goods returned
    Currency vIPIDevol;
    QString infAdProd;
    TObsItem obsCont;
    TObsItem obsFisco;
};
