#include "core/dm_consulta_reports.h"

Tdm_consulta_reports *dm_consulta_reports = nullptr;

Tdm_consulta_reports::Tdm_consulta_reports(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("dm_consulta_reports"));
}

Tdm_consulta_reports::~Tdm_consulta_reports()
{
    if (dm_consulta_reports == this)
        dm_consulta_reports = nullptr;
}
