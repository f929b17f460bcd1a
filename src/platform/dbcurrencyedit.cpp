/*
 * Joins an amount edit to a field through a data link. Field changes arrive in LoadField(), and a
 * new value goes back through WriteValue(). Text still being typed is committed by UpdateRecord()
 * when the link asks for it, and a failed commit ends in Abort().
 */
#include "platform/dbcurrencyedit.h"

#include "platform/datasource.h"
#include "platform/eabort.h"

TDBCurrencyEdit::TDBCurrencyEdit(QWidget *parent) : TCurrencyEdit(parent)
{
    m_link.OnDataChange = [this] { LoadField(); };
    m_link.OnEditingChange = [this] { StateChanged(); };
    m_link.OnUpdateRecord = [this] {
        if (!UpdateRecord())
            Abort();
    };
    connect(this, &TCurrencyEdit::ValueChanged, this, &TDBCurrencyEdit::WriteValue);
    setReadOnly(true);
}

void TDBCurrencyEdit::SetDataSource(TDataSource *source)
{
    m_link.SetDataSource(source);
    LoadField();
    StateChanged();
}

void TDBCurrencyEdit::StateChanged()
{
    if (m_link.Active())
        setEnabled(true);
    setReadOnly(!m_link.CanModify());
}

void TDBCurrencyEdit::LoadField()
{
    TField *f = m_link.Field();
    std::optional<qint64> v;
    if (f && !f->IsNull()) {
        const QString text = f->DataType() == TFieldType::ftBCD ? f->AsDecimal() : f->AsString();
        v = FromDecimalText(text, DecimalPlaces());
    }
    // SetValue() may raise ValueChanged, which is connected to WriteValue(); the flag keeps a
    // value just read from the field from being written into it again.
    m_loading = true;
    SetValue(v);
    setModified(false);
    m_loading = false;
}

void TDBCurrencyEdit::WriteValue()
{
    if (m_loading)
        return;
    // An edit with no value clears the field to null rather than writing zero.
    const std::optional<qint64> v = Value();
    if (!m_link.Write([&](TField &f) {
            if (v)
                f.SetAsDecimal(ToDecimalText(*v, DecimalPlaces()));
            else
                f.Clear();
        }))
        LoadField();
}

bool TDBCurrencyEdit::UpdateRecord()
{
    if (!isModified())
        return true;
    const bool ok = CommitText();
    if (ok)
        setModified(false);
    return ok;
}
