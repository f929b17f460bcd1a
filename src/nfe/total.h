#pragma once
// Totals of the document (total).
#include "nfe/icmstot.h"
#include "nfe/issqntot.h"
#include "nfe/rettrib.h"

class TTotal {
public:
    TICMSTot ICMSTot;
    TISSQNtot ISSQNtot;
    TretTrib retTrib;
};
