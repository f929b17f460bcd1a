/*
 * Builds the radio buttons and ties the checked one to a field through its position in m_values. A
 * data change checks the matching button; a click writes the value at that index and then emits
 * Changed.
 */
#include "platform/dbradiogroup.h"

#include "platform/datasource.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>

TDBRadioGroup::TDBRadioGroup(const QString &caption, QWidget *parent)
    : QGroupBox(caption, parent), m_group(new QButtonGroup(this))
{
    new QGridLayout(this);
    m_link.OnDataChange = [this] { LoadField(); };
    connect(m_group, &QButtonGroup::idClicked, this, &TDBRadioGroup::Clicked);
}

void TDBRadioGroup::SetDataSource(TDataSource *source)
{
    m_link.SetDataSource(source);
    LoadField();
}

void TDBRadioGroup::SetItems(const QStringList &captions, const QStringList &values, int columns)
{
    const auto old = m_group->buttons();
    for (QAbstractButton *b : old) {
        m_group->removeButton(b);
        delete b;
    }
    auto *grid = static_cast<QGridLayout *>(layout());
    columns = qMax(1, columns);
    // Rounds up, and the buttons fill column by column: 5 captions in 2 columns give 3 rows, so
    // index 3 starts the second column. With no captions the loop below never divides by zero.
    const int rows = (int(captions.size()) + columns - 1) / columns;
    for (int i = 0; i < captions.size(); ++i) {
        auto *b = new QRadioButton(captions[i], this);
        m_group->addButton(b, i);
        grid->addWidget(b, i % rows, i / rows);
    }
    m_values = values.isEmpty() ? captions : values;
    LoadField();
}

int TDBRadioGroup::ItemIndex() const { return m_group->checkedId(); }

QString TDBRadioGroup::Value() const
{
    const int i = ItemIndex();
    return i >= 0 && i < m_values.size() ? m_values[i] : QString();
}

void TDBRadioGroup::Check(int index)
{
    if (index == ItemIndex())
        return;
    // An exclusive group cannot show "none checked" by itself.
    m_group->setExclusive(false);
    const auto buttons = m_group->buttons();
    for (QAbstractButton *b : buttons)
        b->setChecked(m_group->id(b) == index);
    m_group->setExclusive(true);
}

void TDBRadioGroup::LoadField() { Check(m_link.IndexIn(m_values)); }

void TDBRadioGroup::Clicked(int index)
{
    // Unbound, a click only emits Changed. Bound, a refused write checks the field's button again
    // and emits nothing. Check() cannot land here, as idClicked comes from user clicks, not from
    // setChecked.
    if (m_link.DataSource() && !m_link.WriteFrom(m_values, index)) {
        LoadField();
        return;
    }
    emit Changed();
}
