#pragma once
// Defaults and session scope shared by the events of the registration queries.
#include "core/dm_global.h"
#include "platform/query.h"

#include <initializer_list>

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

// Blanks and control characters cut from both ends of the given text columns (null stays null).
inline void AparaCampos(TDataSet &ds, std::initializer_list<const char *> colunas)
{
    for (const char *c : colunas) {
        TField &f = ds.FieldByName(QLatin1String(c));
        if (f.IsNull())
            continue;
        const QString s = f.AsString();
        qsizetype i = 0, j = s.size();
        while (i < j && (s.at(i).isSpace() || s.at(i).category() == QChar::Other_Control))
            ++i;
        while (j > i && (s.at(j - 1).isSpace() || s.at(j - 1).category() == QChar::Other_Control))
            --j;
        f.SetAsString(s.mid(i, j - i));
    }
}

} // namespace cadastro
