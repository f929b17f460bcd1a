/*
 * Shows a field as a check mark and writes clicks back through the link, moving the mark only once
 * the write has been accepted.
 */
#include "platform/dbcheckbox.h"

#include "platform/datasource.h"

TDBCheckBox::TDBCheckBox(QWidget *parent) : TDBCheckBox(QString(), parent) {}

TDBCheckBox::TDBCheckBox(const QString &caption, QWidget *parent) : QCheckBox(caption, parent)
{
    m_link.OnDataChange = [this] { LoadField(); };
}

void TDBCheckBox::SetDataSource(TDataSource *source)
{
    m_link.SetDataSource(source);
    LoadField();
}

void TDBCheckBox::LoadField()
{
    TField *f = m_link.Field();
    bool on = false;
    if (f && !f->IsNull()) {
        // Other types compare as text, ignoring case: with a checked value of "S", a stored "s"
        // shows checked and "N" does not.
        if (f->DataType() == TFieldType::ftBoolean)
            on = f->AsBoolean();
        else
            on = f->AsString().compare(m_checked, Qt::CaseInsensitive) == 0;
    }
    setChecked(on);
}

void TDBCheckBox::nextCheckState()
{
    // A click changes nothing unless the field can take the new value.
    const bool on = !isChecked();
    if (!m_link.Write([&](TField &f) {
            if (f.DataType() == TFieldType::ftBoolean)
                f.SetAsBoolean(on);
            else
                f.SetAsString(on ? m_checked : m_unchecked);
        }))
        return;
    setChecked(on);
}
