/*
 * Keeps no value of its own beyond the mark: it is worked out again from the field whenever the
 * link reports a change, the source is set, or the checked or unchecked text is replaced.
 */
#pragma once
// Check box bound to a field: checked when the field holds ValueChecked (default "1"),
// writes ValueChecked / ValueUnchecked (default "0"). A null field shows unchecked.
#include "platform/fielddatalink.h"

#include <QCheckBox>

class TDataSource;

class TDBCheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit TDBCheckBox(QWidget *parent = nullptr);
    explicit TDBCheckBox(const QString &caption, QWidget *parent = nullptr);

    void SetDataSource(TDataSource *source);
    TDataSource *DataSource() const { return m_link.DataSource(); }
    void SetDataField(const QString &name) { m_link.SetFieldName(name); }
    const QString &DataField() const { return m_link.FieldName(); }
    TField *Field() const { return m_link.Field(); }

    // Reloads because the same field may now count differently: a text field holding "S" turns
    // from unchecked to checked once this is set to "S".
    void SetValueChecked(const QString &value) { m_checked = value; LoadField(); }
    void SetValueUnchecked(const QString &value) { m_unchecked = value; LoadField(); }
    const QString &ValueChecked() const { return m_checked; }
    const QString &ValueUnchecked() const { return m_unchecked; }

protected:
    void nextCheckState() override;

private:
    void LoadField();

    TFieldDataLink m_link;
    QString m_checked = QStringLiteral("1");
    QString m_unchecked = QStringLiteral("0");
};
