/*
 * Keeps link and data source registered with each other: a change of source leaves the old one
 * first, and the destructor signs off so no dead link remains.
 */
#include "platform/datalink.h"

#include "platform/datasource.h"

TDataLink::~TDataLink()
{
    if (m_source)
        m_source->RemoveLink(this);
}

void TDataLink::SetDataSource(TDataSource *source)
{
    if (m_source == source)
        return;
    if (m_source)
        m_source->RemoveLink(this);
    m_source = source;
    if (m_source)
        m_source->AddLink(this);
}

TDataSet *TDataLink::DataSet() const { return m_source ? m_source->DataSet() : nullptr; }

bool TDataLink::Active() const
{
    TDataSet *ds = DataSet();
    return ds && ds->Active();
}
