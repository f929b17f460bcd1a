#include "core/dm_reports.h"

Tdm_reports *dm_reports = nullptr;

Tdm_reports::Tdm_reports(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("dm_reports"));
}

Tdm_reports::~Tdm_reports()
{
    if (dm_reports == this)
        dm_reports = nullptr;
}
