#pragma once
// Date edit bound to a field, with a calendar pop-up. A null date shows blank; Delete or
// Backspace on the whole text makes the field null.
#include "platform/fielddatalink.h"

#include <QDateTimeEdit>

class TDataSource;

class TDBDateEdit : public QDateTimeEdit {
    Q_OBJECT
public:
    explicit TDBDateEdit(QWidget *parent = nullptr);

    void SetDataSource(TDataSource *source);
    TDataSource *DataSource() const { return m_link.DataSource(); }
    void SetDataField(const QString &name) { m_link.SetFieldName(name); }
    const QString &DataField() const { return m_link.FieldName(); }
    TField *Field() const { return m_link.Field(); }

    bool IsNull() const { return dateTime() == minimumDateTime(); }

protected:
    TDBDateEdit(bool withTime, QWidget *parent);
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void LoadField();
    void ValueChanged();
    void UpdateReadOnly();

    TFieldDataLink m_link;
    bool m_withTime;
    bool m_loading = false;
};
