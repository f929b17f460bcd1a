/*
 * Binds a line edit to a field and writes it on each keystroke. Text the field refuses while being
 * typed is kept as pending instead of being reported at once. UpdateRecord() tries pending text
 * again when focus leaves or the link asks for it, and a second refusal shows the message and
 * brings the field's value back. LoadField() is the way back from field to edit and drops pending
 * text.
 */
#include "platform/dbedit.h"

#include "platform/datasource.h"
#include "platform/eabort.h"
#include "platform/edatabaseerror.h"
#include "platform/messageservice.h"

namespace {

bool IsDecimalType(TFieldType t)
{
    return t == TFieldType::ftFloat || t == TFieldType::ftBCD;
}

} // namespace

TDBEdit::TDBEdit(QWidget *parent) : QLineEdit(parent)
{
    m_link.OnDataChange = [this] { LoadField(); };
    m_link.OnEditingChange = [this] { UpdateReadOnly(); };
    m_link.OnUpdateRecord = [this] {
        if (!UpdateRecord())
            Abort();
    };
    connect(this, &QLineEdit::textEdited, this, &TDBEdit::TextEdited);
    setReadOnly(true);
}

void TDBEdit::SetDataSource(TDataSource *source)
{
    m_link.SetDataSource(source);
    LoadField();
    UpdateReadOnly();
}

void TDBEdit::SetDataField(const QString &name)
{
    m_link.SetFieldName(name);
}

void TDBEdit::LoadField()
{
    m_pending = false;
    TField *f = m_link.Field();
    if (!f) {
        setMaxLength(32767);
        setText(QString());
        return;
    }
    const bool text = f->DataType() == TFieldType::ftString;
    setMaxLength(text && f->Size() > 0 ? f->Size() : 32767);
    QString value = f->AsString();
    if (IsDecimalType(f->DataType()))
        value.replace(QLatin1Char('.'), QLatin1Char(','));
    // setText() would move the cursor to the end and lose the undo history, so it is skipped when
    // the text already matches.
    if (value != this->text())
        setText(value);
    setModified(false);
}

void TDBEdit::SetReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    UpdateReadOnly();
}

void TDBEdit::UpdateReadOnly()
{
    // Either reason is enough: the caller's own lock holds even while the field could be modified.
    setReadOnly(m_readOnly || !m_link.CanModify());
}

void TDBEdit::TextEdited(const QString &text)
{
    try {
        if (!m_link.Write([&](TField &f) {
                // Emptied text makes a number or date null, while a text column receives an empty
                // string.
                if (text.isEmpty() && f.DataType() != TFieldType::ftString)
                    f.Clear();
                else
                    f.SetAsString(text);
            })) {
            LoadField();
            return;
        }
        m_pending = false;
    } catch (const EDatabaseError &) {
        // Not a value of the field yet (e.g. "12," of a number); checked when leaving.
        m_pending = true;
    }
}

bool TDBEdit::UpdateRecord()
{
    if (!m_pending)
        return true;
    try {
        m_link.Write([&](TField &f) { f.SetAsString(text()); });
        m_pending = false;
        return true;
    } catch (const EDatabaseError &e) {
        LoadField();
        ShowMessage(e.Message());
        return false;
    }
}

void TDBEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    UpdateRecord();
}
