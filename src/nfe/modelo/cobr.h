/*
 * Groups the invoice and its instalments as owned members, exposed through constant pointers that
 * forbid copying.
 */
#pragma once
// Billing (cobr).
#include "nfe/modelo/dupcollection.h"
#include "nfe/modelo/fat.h"

class TCobr {
    TFat m_Fat;
    TDupCollection m_Dup;

public:
    TCobr() = default;
    TCobr(const TCobr &) = delete;
    TCobr &operator=(const TCobr &) = delete;

    TFat *const Fat = &m_Fat;
    TDupCollection *const Dup = &m_Dup;
};
