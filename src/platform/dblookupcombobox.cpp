/*
 * Offers the rows of a list dataset as choices and holds the chosen key in m_key, backed by a
 * field when a data source is set. RefreshList builds the items, each carrying its row's key as
 * item data. LoadField and SetKeyValue bring in a key, ShowKey selects its item and FollowInList
 * moves the list's cursor to it. A user's choice enters through Chosen, which writes the field
 * before it takes over the key.
 */
#include "platform/dblookupcombobox.h"

#include "platform/datasource.h"
#include "platform/dbgridmodel.h"

#include <QKeyEvent>
#include <QWheelEvent>

namespace {

// Keys compare as text, so the integer 5 and the string "5" match although their types differ.
// Null matches only null.
bool SameKey(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    return a.toString() == b.toString();
}

} // namespace

// Scrolling is not handled, so the cursor move made by FollowInList does not by itself rebuild the
// items.
class TDBLookupComboBox::ListLink : public TDataLink {
public:
    explicit ListLink(TDBLookupComboBox *owner) : m_owner(owner) {}

protected:
    void ActiveChanged() override { m_owner->RefreshList(); }
    void DataSetChanged() override { m_owner->RefreshList(); }

private:
    TDBLookupComboBox *m_owner;
};

TDBLookupComboBox::TDBLookupComboBox(QWidget *parent)
    : QComboBox(parent), m_list(std::make_unique<ListLink>(this))
{
    m_link.OnDataChange = [this] { LoadField(); };
    // activated comes from user actions only, so setCurrentIndex in ShowKey does not lead back
    // into Chosen.
    connect(this, &QComboBox::activated, this, &TDBLookupComboBox::Chosen);
}

TDBLookupComboBox::~TDBLookupComboBox() = default;

void TDBLookupComboBox::SetDataSource(TDataSource *source)
{
    m_link.SetDataSource(source);
    LoadField();
}

void TDBLookupComboBox::SetListSource(TDataSource *source)
{
    m_list->SetDataSource(source);
    RefreshList();
}

TDataSource *TDBLookupComboBox::ListSource() const { return m_list->DataSource(); }

void TDBLookupComboBox::SetKeyField(const QString &name)
{
    m_keyField = name;
    RefreshList();
}

void TDBLookupComboBox::SetListField(const QString &fields)
{
    m_listField = fields;
    RefreshList();
}

void TDBLookupComboBox::SetDisplayEmpty(const QString &text)
{
    m_displayEmpty = text;
    RefreshList();
}

// m_key survives the rebuild: a key whose row is missing shows nothing now and is selected again
// once the row returns.
void TDBLookupComboBox::RefreshList()
{
    m_rebuilding = true;
    clear();
    // This item carries a null key, so choosing it clears the field.
    if (!m_displayEmpty.isEmpty())
        addItem(m_displayEmpty, QVariant());
    TDataSet *ds = m_list->DataSet();
    TField *key = ds && ds->Active() && !m_keyField.isEmpty() ? ds->FindField(m_keyField) : nullptr;
    if (key) {
        QList<TField *> shown;
        for (const QString &name : m_listField.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            if (TField *f = ds->FindField(name.trimmed()))
                shown.append(f);
        // Without a usable list field the key itself is shown.
        if (shown.isEmpty())
            shown.append(key);
        const int rows = ds->RecordCount();
        for (int r = 0; r < rows; ++r) {
            QStringList parts;
            for (TField *f : std::as_const(shown))
                parts.append(TDBGridModel::FormatValue(*f, ds->RowValue(r, f->Index()), f->DisplayFormat()));
            // Two list fields holding 7 and Centro give the item "7 - Centro".
            addItem(parts.join(QStringLiteral(" - ")), ds->RowValue(r, key->Index()));
        }
    }
    m_rebuilding = false;
    ShowKey();
}

void TDBLookupComboBox::LoadField()
{
    // Without a data source the key belongs to SetKeyValue and must not be wiped here.
    if (!m_link.DataSource())
        return;
    TField *f = m_link.Field();
    m_key = f && !f->IsNull() ? f->Value() : QVariant();
    ShowKey();
    FollowInList();
}

// Changes the control alone, not the field. The signal is sent only for a different key.
void TDBLookupComboBox::SetKeyValue(const QVariant &key)
{
    const bool changed = !SameKey(key, m_key);
    m_key = key.isNull() ? QVariant() : key;
    ShowKey();
    FollowInList();
    if (changed)
        emit KeyValueChanged();
}

void TDBLookupComboBox::ShowKey()
{
    if (m_rebuilding)
        return;
    int index = -1;
    // With no empty item on offer, a null key selects nothing, even if some list row has a null
    // key. Among duplicate keys the first wins.
    for (int i = 0; i < count(); ++i)
        if (SameKey(itemData(i), m_key) && !(m_key.isNull() && m_displayEmpty.isEmpty())) {
            index = i;
            break;
        }
    setCurrentIndex(index);
}

// The list's cursor goes to the shown row (a deposit list that follows a company list relies
// on it).
void TDBLookupComboBox::FollowInList()
{
    TDataSet *ds = m_list->DataSet();
    // A list being edited is left alone, since moving its cursor would leave the row under edit.
    if (m_key.isNull() || !ds || !ds->Active() || ds->Editing() || !ds->FindField(m_keyField))
        return;
    if (SameKey(ds->FieldByName(m_keyField).Value(), m_key))
        return;
    ds->Locate(m_keyField, m_key);
}

bool TDBLookupComboBox::CanChoose() const
{
    return !m_link.DataSource() || m_link.CanModify();
}

void TDBLookupComboBox::Chosen(int index)
{
    const QVariant key = index >= 0 ? itemData(index) : QVariant();
    // Picking the same entry again neither touches the field nor sends the signal.
    if (SameKey(key, m_key))
        return;
    if (m_link.DataSource()) {
        if (!m_link.Write([&](TField &f) {
                if (key.isNull())
                    f.Clear();
                else
                    f.SetValue(key);
            })) {
            // The combo box already displays the new item, so a refused write reloads the field's
            // key to put the old one back.
            LoadField();
            return;
        }
    }
    m_key = key;
    FollowInList();
    emit KeyValueChanged();
}

void TDBLookupComboBox::showPopup()
{
    if (CanChoose())
        QComboBox::showPopup();
}

void TDBLookupComboBox::keyPressEvent(QKeyEvent *event)
{
    if (!CanChoose()) {
        event->ignore();
        return;
    }
    QComboBox::keyPressEvent(event);
}

void TDBLookupComboBox::wheelEvent(QWheelEvent *event)
{
    if (!CanChoose()) {
        // An ignored event goes on to the parent, so a surrounding scroll area can still scroll.
        event->ignore();
        return;
    }
    QComboBox::wheelEvent(event);
}
