/*
 * Shows a field's number in a spin box and writes each change back. Loading clamps the value to
 * the range, so 300 in a 0..100 box shows 100 while the field keeps 300.
 */
#include "platform/dbspinedit.h"

#include "platform/datasource.h"

#include <algorithm>
#include <limits>

TDBSpinEdit::TDBSpinEdit(QWidget *parent) : QSpinBox(parent)
{
    setRange(0, std::numeric_limits<int>::max());
    m_link.OnDataChange = [this] { LoadField(); };
    m_link.OnEditingChange = [this] { setReadOnly(!m_link.CanModify()); };
    connect(this, &QSpinBox::valueChanged, this, &TDBSpinEdit::ValueChanged);
    setReadOnly(true);
}

void TDBSpinEdit::SetDataSource(TDataSource *source)
{
    m_link.SetDataSource(source);
    LoadField();
    setReadOnly(!m_link.CanModify());
}

void TDBSpinEdit::LoadField()
{
    TField *f = m_link.Field();
    // setValue emits valueChanged at once; the flag keeps a clamped or null value from being
    // written.
    m_loading = true;
    // A null shows as the minimum; nothing is written unless the user changes it.
    setValue(f && !f->IsNull() ? int(std::clamp<qint64>(f->AsLargeInt(), minimum(), maximum())) : minimum());
    m_loading = false;
}

void TDBSpinEdit::ValueChanged(int value)
{
    if (m_loading)
        return;
    // If the write is refused, the box returns to the field's value.
    if (!m_link.Write([&](TField &f) { f.SetAsInteger(value); }))
        LoadField();
}
