#pragma once
// Receipt of a batch submission: number, time received and mean processing time.
#include <QString>

#include "nfe/comum/datetime.h"

class TInfREC {
public:
    QString nRec;
    TDateTime dhRecbto = 0;
    int tMed = 0;   // seconds
};
