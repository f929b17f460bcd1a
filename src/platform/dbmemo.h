/*
 * Declares an editor that passes text both ways through m_link: LoadField brings the field's text
 * in, TextChanged sends the edited text out.
 */
#pragma once
// Multi-line text bound to a field.
#include "platform/fielddatalink.h"

#include <QPlainTextEdit>

class TDataSource;

class TDBMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TDBMemo(QWidget *parent = nullptr);

    void SetDataSource(TDataSource *source);
    TDataSource *DataSource() const { return m_link.DataSource(); }
    void SetDataField(const QString &name) { m_link.SetFieldName(name); }
    const QString &DataField() const { return m_link.FieldName(); }
    TField *Field() const { return m_link.Field(); }

private:
    void LoadField();
    void TextChanged();

    TFieldDataLink m_link;
    // True while LoadField sets the text, so TextChanged does not write it back.
    bool m_loading = false;
};
