#pragma once
// Issuer (emit).
#include "nfe/comum/conversaonfe.h"
#include "nfe/modelo/enderemit.h"

#include <QString>

class TEmit {
    TenderEmit m_EnderEmit;

public:
    TEmit() = default;
    TEmit(const TEmit &) = delete;
    TEmit &operator=(const TEmit &) = delete;

    QString CNPJCPF;                             // CNPJ or CPF; the writer chooses the tag by length
    QString xNome;
    QString xFant;
    TenderEmit *const EnderEmit = &m_EnderEmit;
    QString IE;
    QString IEST;                                // state registration as tax substitute
    QString IM;
    QString CNAE;
    TQZCRT CRT = CRTREGIMENORMAL;                // tax regime
};
