/*
 * Declares a spin box that exchanges its number with a field through m_link, loading in LoadField
 * and writing in ValueChanged.
 */
#pragma once
// Whole-number spin edit bound to a field, within Minimum..Maximum (default 0..2147483647).
#include "platform/fielddatalink.h"

#include <QSpinBox>

class TDataSource;

class TDBSpinEdit : public QSpinBox {
    Q_OBJECT
public:
    explicit TDBSpinEdit(QWidget *parent = nullptr);

    void SetDataSource(TDataSource *source);
    TDataSource *DataSource() const { return m_link.DataSource(); }
    void SetDataField(const QString &name) { m_link.SetFieldName(name); }
    const QString &DataField() const { return m_link.FieldName(); }
    TField *Field() const { return m_link.Field(); }

private:
    void LoadField();
    void ValueChanged(int value);

    TFieldDataLink m_link;
    // Set during LoadField so that ValueChanged can tell a loaded value from a user's change.
    bool m_loading = false;
};
