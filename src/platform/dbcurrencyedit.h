#pragma once
// Amount edit bound to a decimal field ("1.234,56", two places unless set otherwise). It
// enables itself whenever its source is open, whatever its earlier enabled state; the
// registration windows rely on that.
#include "platform/currencyedit.h"
#include "platform/fielddatalink.h"

class TDataSource;

class TDBCurrencyEdit : public TCurrencyEdit {
    Q_OBJECT
public:
    explicit TDBCurrencyEdit(QWidget *parent = nullptr);

    void SetDataSource(TDataSource *source);
    TDataSource *DataSource() const { return m_link.DataSource(); }
    void SetDataField(const QString &name) { m_link.SetFieldName(name); }
    const QString &DataField() const { return m_link.FieldName(); }
    TField *Field() const { return m_link.Field(); }

    // Takes pending typed text into the field; bad text shows its message and returns false.
    bool UpdateRecord();

private:
    void LoadField();
    void WriteValue();
    void StateChanged();

    TFieldDataLink m_link;
    bool m_loading = false;
};
