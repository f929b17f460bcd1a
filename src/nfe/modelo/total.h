/*
 * Keeps the three groups as members and hands them out through fixed pointers into the object
 * itself.
 */
#pragma once
// Totals of the document (total).
#include "nfe/modelo/icmstot.h"
#include "nfe/modelo/issqntot.h"
#include "nfe/modelo/rettrib.h"

class TTotal {
    TICMSTot m_ICMSTot;
    TISSQNtot m_ISSQNtot;
    TretTrib m_retTrib;

public:
    TTotal() = default;
    // Copied pointers would still address the source's groups.
    TTotal(const TTotal &) = delete;
    TTotal &operator=(const TTotal &) = delete;

    TICMSTot *const ICMSTot = &m_ICMSTot;
    TISSQNtot *const ISSQNtot = &m_ISSQNtot;
    TretTrib *const retTrib = &m_retTrib;
};
