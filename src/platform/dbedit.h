#pragma once
// Single-line edit bound to a field. The field's size limits the length of text columns;
// numbers show and take ',' as decimal separator.
#include "platform/fielddatalink.h"

#include <QLineEdit>

class TDataSource;

class TDBEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TDBEdit(QWidget *parent = nullptr);

    void SetDataSource(TDataSource *source);
    TDataSource *DataSource() const { return m_link.DataSource(); }
    void SetDataField(const QString &name);
    const QString &DataField() const { return m_link.FieldName(); }
    TField *Field() const { return m_link.Field(); }
    // Shows the field without letting it be typed, whatever the dataset's state.
    void SetReadOnly(bool readOnly);

    // Writes the typed text into the field; text the field cannot take shows the field's
    // message, the field's value comes back and false is returned.
    bool UpdateRecord();

protected:
    void focusOutEvent(QFocusEvent *event) override;

private:
    void LoadField();
    void UpdateReadOnly();
    void TextEdited(const QString &text);

    TFieldDataLink m_link;
    bool m_pending = false; // typed text the field has not taken yet
    bool m_readOnly = false;
};
