#pragma once
// Defaults and session scope shared by the events of the registration queries.
#include "core/dm_global.h"
#include "platform/query.h"

namespace cadastro {

inline void Ativo(TDataSet &ds) { ds.FieldByName(QStringLiteral("ativo")).SetAsInteger(1); }

inline void Empresa(TDataSet &ds)
{
    ds.FieldByName(QStringLiteral("idempresa")).SetAsInteger(dm_global ? dm_global->PIDEMPRESA : 0);
}

// Session scope of the text branch; set after the caller cleared the parameters.
inline void EscopoEmpresa(TDataSet &ds)
{
    static_cast<TQuery &>(ds).ParamByName(QStringLiteral("idempresa")).SetAsInteger(dm_global ? dm_global->PIDEMPRESA : 0);
}

} // namespace cadastro
