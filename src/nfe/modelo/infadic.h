/*
 * Joins two free texts with three lists, all owned by value and released together.
 */
#pragma once
// Additional information (infAdic).
#include "nfe/modelo/obscontcollection.h"
#include "nfe/modelo/obsfiscocollection.h"
#include "nfe/modelo/procrefcollection.h"

#include <QString>

class TInfAdic {
    TobsContCollection m_obsCont;
    TobsFiscoCollection m_obsFisco;
    TprocRefCollection m_procRef;

public:
    TInfAdic() = default;
    // Copying would leave the new object's list pointers on the source's lists.
    TInfAdic(const TInfAdic &) = delete;
    TInfAdic &operator=(const TInfAdic &) = delete;

    QString infAdFisco;                          // information for the tax authority
    QString infCpl;                              // complementary information for the taxpayer
    // Points at a member, so it must not be deleted.
    TobsContCollection *const obsCont = &m_obsCont;
    TobsFiscoCollection *const obsFisco = &m_obsFisco;
    TprocRefCollection *const procRef = &m_procRef;
};
