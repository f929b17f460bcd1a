#pragma once
// Lookup combo: lists the rows of a list dataset (ListSource) by their display field(s) and
// stands for the key (KeyField) of the chosen row. Bound to a field (DataSource, DataField) it
// shows the row whose key the field holds and writes the key of the row the user chooses; a
// null key shows empty, as does a key the list lacks. Unbound, KeyValue holds the choice.
// The list dataset's cursor follows the shown key, so that its detail lists follow too.
#include "platform/fielddatalink.h"

#include <QComboBox>
#include <QStringList>
#include <QVariant>
#include <memory>

class TDataSource;

class TDBLookupComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TDBLookupComboBox(QWidget *parent = nullptr);
    ~TDBLookupComboBox() override;

    void SetDataSource(TDataSource *source);
    TDataSource *DataSource() const { return m_link.DataSource(); }
    void SetDataField(const QString &name) { m_link.SetFieldName(name); }
    const QString &DataField() const { return m_link.FieldName(); }
    TField *Field() const { return m_link.Field(); }

    void SetListSource(TDataSource *source);
    TDataSource *ListSource() const;
    void SetKeyField(const QString &name);
    const QString &KeyField() const { return m_keyField; }
    // Display fields separated by ';', shown joined by " - ".
    void SetListField(const QString &fields);
    const QString &ListField() const { return m_listField; }
    // Text of a first item that stands for "no value" (e.g. "<Todos>"); empty for none.
    void SetDisplayEmpty(const QString &text);
    const QString &DisplayEmpty() const { return m_displayEmpty; }

    // The key shown (null when none).
    QVariant KeyValue() const { return m_key; }
    // Shows the row with this key; bound, the field is not written (the user's choice is).
    void SetKeyValue(const QVariant &key);
    // Text shown for the current key.
    QString DisplayText() const { return currentText(); }
    // Rebuilds the items from the list dataset.
    void RefreshList();

signals:
    // The user chose another row (or SetKeyValue changed the key).
    void KeyValueChanged();

protected:
    void showPopup() override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    class ListLink;
    void LoadField();
    void ShowKey();
    void Chosen(int index);
    void FollowInList();
    bool CanChoose() const;

    TFieldDataLink m_link;
    std::unique_ptr<ListLink> m_list;
    QString m_keyField;
    QString m_listField;
    QString m_displayEmpty;
    QVariant m_key;
    bool m_rebuilding = false;
};
