#pragma once
// Group of radio buttons bound to a field: each caption stands for a value (captions
// themselves when no values are given). A field value without a button checks none.
#include "platform/fielddatalink.h"

#include <QGroupBox>
#include <QStringList>

class QButtonGroup;
class TDataSource;

class TDBRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit TDBRadioGroup(const QString &caption = {}, QWidget *parent = nullptr);

    void SetDataSource(TDataSource *source);
    TDataSource *DataSource() const { return m_link.DataSource(); }
    void SetDataField(const QString &name) { m_link.SetFieldName(name); }
    const QString &DataField() const { return m_link.FieldName(); }
    TField *Field() const { return m_link.Field(); }

    // Captions and the values they write, in the same order, laid out in `columns` columns.
    void SetItems(const QStringList &captions, const QStringList &values = {}, int columns = 1);
    const QStringList &Values() const { return m_values; }
    // Index of the checked button (-1 when none) and its value.
    int ItemIndex() const;
    QString Value() const;

signals:
    void Changed();

private:
    void LoadField();
    void Clicked(int index);
    void Check(int index);

    TFieldDataLink m_link;
    QButtonGroup *m_group;
    QStringList m_values;
};
