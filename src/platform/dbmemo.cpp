/*
 * Keeps a plain-text editor and a field in step: data changes load the text, edits write it whole,
 * and the link's CanModify decides read-only.
 */
#include "platform/dbmemo.h"

#include "platform/datasource.h"

TDBMemo::TDBMemo(QWidget *parent) : QPlainTextEdit(parent)
{
    m_link.OnDataChange = [this] { LoadField(); };
    m_link.OnEditingChange = [this] { setReadOnly(!m_link.CanModify()); };
    connect(this, &QPlainTextEdit::textChanged, this, &TDBMemo::TextChanged);
    setReadOnly(true);
}

void TDBMemo::SetDataSource(TDataSource *source)
{
    m_link.SetDataSource(source);
    LoadField();
    setReadOnly(!m_link.CanModify());
}

void TDBMemo::LoadField()
{
    TField *f = m_link.Field();
    const QString value = f ? f->AsString() : QString();
    // Setting the same text again would still reset the cursor and the undo history.
    if (value == toPlainText())
        return;
    m_loading = true;
    setPlainText(value);
    m_loading = false;
}

void TDBMemo::TextChanged()
{
    if (m_loading)
        return;
    // A refused write reloads the field's text, dropping the edit.
    if (!m_link.Write([this](TField &f) { f.SetAsString(toPlainText()); }))
        LoadField();
}
