/*
 * Keeps a single Fat and its Dup list together by value.
 */
#pragma once
// Billing (cobr).
#include "nfe/dupcollection.h"
#include "nfe/fat.h"

class TCobr {
public:
    TFat Fat;
    TDupCollection Dup;
};
