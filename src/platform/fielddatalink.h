#pragma once
// Binds one control to one field of a data source: tells the control when to show the field
// again (scroll, open, post, cancel, a change of the field), when its editable state changes,
// and writes what the user typed into the field, putting the dataset in edit first.
#include "platform/datalink.h"

#include <QString>
#include <QStringList>
#include <functional>

class TField;

class TFieldDataLink : public TDataLink {
public:
    TFieldDataLink() = default;

    void SetFieldName(const QString &name);
    const QString &FieldName() const { return m_fieldName; }
    // The bound field of the open dataset; null when inactive or the name is unknown.
    TField *Field() const;

    // True while the control may change the field: the dataset is open, the field is neither
    // read-only nor calculated, and the dataset is editing or the source may start an edit.
    bool CanModify() const;
    bool Editing() const;
    // Puts the dataset in edit (when the source allows it); true when it is editing afterwards.
    bool Edit();
    // Writes a value through `write` after putting the dataset in edit; the control is not told
    // to show the field again for its own change. False when the dataset could not edit.
    bool Write(const std::function<void(TField &)> &write);

    // For controls offering a fixed list of values: where the field's value stands in the list
    // (letter case ignored); -1 when there is no field, it is null or its value is not listed.
    int IndexIn(const QStringList &values) const;
    // Writes values[index] as text; false when the index is outside the list or the write failed.
    bool WriteFrom(const QStringList &values, int index);

    // The control shows the field's current value (or clears itself when there is no field).
    std::function<void()> OnDataChange;
    // Read-only/enabled state may have changed.
    std::function<void()> OnEditingChange;
    // Before a post: the control writes what it still holds (and aborts on text it cannot take).
    std::function<void()> OnUpdateRecord;

protected:
    void ActiveChanged() override;
    void DataSetChanged() override;
    void DataSetScrolled() override;
    void RecordChanged(TField *field) override;
    void EditingChanged() override;
    void UpdateRecord() override;

private:
    void Changed();

    QString m_fieldName;
    bool m_writing = false;
};
