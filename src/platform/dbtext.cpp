/*
 * Fills a label from the linked field on each data change and when a source is set; no field
 * leaves it blank.
 */
#include "platform/dbtext.h"

#include "platform/datasource.h"

TDBText::TDBText(QWidget *parent) : QLabel(parent)
{
    m_link.OnDataChange = [this] { LoadField(); };
}

void TDBText::SetDataSource(TDataSource *source)
{
    m_link.SetDataSource(source);
    LoadField();
}

void TDBText::LoadField()
{
    TField *f = m_link.Field();
    setText(f ? f->DisplayText() : QString());
}
