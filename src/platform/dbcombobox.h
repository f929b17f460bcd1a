#pragma once
// Drop-down list of fixed captions bound to a field: each caption stands for a value
// (captions themselves when no values are given). A field value not in the list shows nothing.
#include "platform/fielddatalink.h"

#include <QComboBox>
#include <QStringList>

class TDataSource;

class TDBComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TDBComboBox(QWidget *parent = nullptr);

    void SetDataSource(TDataSource *source);
    TDataSource *DataSource() const { return m_link.DataSource(); }
    void SetDataField(const QString &name) { m_link.SetFieldName(name); }
    const QString &DataField() const { return m_link.FieldName(); }
    TField *Field() const { return m_link.Field(); }

    // Captions and the values they write, in the same order.
    void SetItems(const QStringList &captions, const QStringList &values = {});
    const QStringList &Values() const { return m_values; }
    // The value of the chosen caption; empty when none is chosen.
    QString Value() const;

protected:
    void showPopup() override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void LoadField();
    void Chosen(int index);

    TFieldDataLink m_link;
    QStringList m_values;
};
