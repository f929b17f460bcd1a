/*
 * Declares a one-way view: LoadField copies the field's text into the label and nothing flows
 * back, so it needs no loading flag as the editing controls do.
 */
#pragma once
// Label that shows a field's display text.
#include "platform/fielddatalink.h"

#include <QLabel>

class TDataSource;

class TDBText : public QLabel {
    Q_OBJECT
public:
    explicit TDBText(QWidget *parent = nullptr);

    void SetDataSource(TDataSource *source);
    TDataSource *DataSource() const { return m_link.DataSource(); }
    void SetDataField(const QString &name) { m_link.SetFieldName(name); }
    const QString &DataField() const { return m_link.FieldName(); }
    TField *Field() const { return m_link.Field(); }

private:
    void LoadField();

    TFieldDataLink m_link;
};
