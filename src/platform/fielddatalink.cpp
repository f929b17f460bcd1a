#include "platform/fielddatalink.h"

#include "platform/datasource.h"
#include "platform/query.h"

void TFieldDataLink::SetFieldName(const QString &name)
{
    if (name == m_fieldName)
        return;
    m_fieldName = name;
    Changed();
    if (OnEditingChange)
        OnEditingChange();
}

TField *TFieldDataLink::Field() const
{
    TDataSet *ds = DataSet();
    if (!ds || !ds->Active() || m_fieldName.isEmpty())
        return nullptr;
    return ds->FindField(m_fieldName);
}

bool TFieldDataLink::Editing() const
{
    TDataSet *ds = DataSet();
    return ds && ds->Editing();
}

bool TFieldDataLink::CanModify() const
{
    TField *f = Field();
    if (!f || f->ReadOnly() || f->Calculated() || !DataSource()->Enabled())
        return false;
    if (auto *q = dynamic_cast<TQuery *>(DataSet()); q && q->ReadOnly())
        return false;
    return Editing() || DataSource()->AutoEdit();
}

bool TFieldDataLink::Edit()
{
    if (!CanModify())
        return false;
    return DataSource()->Edit();
}

bool TFieldDataLink::Write(const std::function<void(TField &)> &write)
{
    if (!Edit())
        return false;
    TField *f = Field();
    if (!f)
        return false;
    m_writing = true;
    try {
        write(*f);
    } catch (...) {
        m_writing = false;
        throw;
    }
    m_writing = false;
    return true;
}

void TFieldDataLink::Changed()
{
    if (OnDataChange)
        OnDataChange();
    // The source's settings (AutoEdit, read-only) may have changed since the last look.
    if (OnEditingChange)
        OnEditingChange();
}

void TFieldDataLink::ActiveChanged()
{
    Changed();
    if (OnEditingChange)
        OnEditingChange();
}

void TFieldDataLink::DataSetChanged() { Changed(); }

void TFieldDataLink::DataSetScrolled() { Changed(); }

void TFieldDataLink::RecordChanged(TField *field)
{
    if (m_writing)
        return;
    if (!field || field == Field())
        Changed();
}

void TFieldDataLink::EditingChanged()
{
    if (OnEditingChange)
        OnEditingChange();
}
