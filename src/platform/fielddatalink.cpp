/*
 * Keeps a control in step with one field, looked up by name in the linked dataset. Changes of
 * state, row or value reach the control through Changed, which asks it to reload and then to
 * recheck whether it can be edited. In the other direction, Write starts an edit and lets the
 * caller's function set the field, while m_writing holds back the reload.
 */
#include "platform/fielddatalink.h"

#include "platform/datasource.h"
#include "platform/field.h"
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
    // Looked up by name on each call, so no field pointer is kept between calls.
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
    // The control already shows what it writes: it is not reloaded meanwhile, not even when
    // the edit starts a new row (Edit on an empty dataset inserts).
    struct Guard {
        bool &flag;
        explicit Guard(bool &f) : flag(f) { flag = true; }
        // Clears the flag on every way out, also when write throws on a value the field cannot
        // convert.
        ~Guard() { flag = false; }
    } guard(m_writing);
    if (!Edit())
        return false;
    TField *f = Field();
    if (!f)
        return false;
    write(*f);
    return true;
}

int TFieldDataLink::IndexIn(const QStringList &values) const
{
    TField *f = Field();
    if (!f || f->IsNull())
        return -1;
    const QString v = f->AsString();
    for (int i = 0; i < values.size(); ++i)
        if (values[i].compare(v, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool TFieldDataLink::WriteFrom(const QStringList &values, int index)
{
    // The bounds are tested first, so an index of -1, which IndexIn gives for no match, starts no
    // edit.
    return index >= 0 && index < values.size() && Write([&](TField &f) { f.SetAsString(values[index]); });
}

void TFieldDataLink::Changed()
{
    if (OnDataChange && !m_writing)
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
    // A null field stands for the whole record and reloads the control whatever field it is bound
    // to.
    if (!field || field == Field())
        Changed();
}

void TFieldDataLink::UpdateRecord()
{
    if (OnUpdateRecord)
        OnUpdateRecord();
}

void TFieldDataLink::EditingChanged()
{
    if (OnEditingChange)
        OnEditingChange();
}
