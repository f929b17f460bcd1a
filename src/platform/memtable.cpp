/*
 * Keeps field declarations in m_defs and turns them into real fields at each open, so they outlast
 * a close. The list is read only while opening, which is why AddField and ClearFields refuse to
 * run on an open dataset.
 */
#include "platform/memtable.h"

#include "platform/edatabaseerror.h"

TMemTable::TMemTable(QObject *parent) : TDataSet(parent) {}

void TMemTable::AddField(const QString &name, TFieldType type, int size, int decimals)
{
    if (Active())
        throw EDatabaseError(QStringLiteral("%1: campos só podem ser declarados com o conjunto de dados fechado").arg(objectName()));
    m_defs.append({name, type, size, decimals});
}

void TMemTable::ClearFields()
{
    if (Active())
        throw EDatabaseError(QStringLiteral("%1: campos só podem ser removidos com o conjunto de dados fechado").arg(objectName()));
    m_defs.clear();
}

// Adds nothing to the row vector; only the declared fields are built, in declaration order.
void TMemTable::InternalOpen(std::vector<TRecordPtr> &)
{
    BeginFieldDefinition();
    for (const Def &d : m_defs) {
        TField *f = DefineField(d.name, d.type);
        f->SetSize(d.size);
        f->SetDecimals(d.decimals);
    }
    EndFieldDefinition();
}

// Deletes the first row until none is left. The catch block pairs DisableControls with
// EnableControls even when Cancel or Delete throws.
void TMemTable::EmptyTable()
{
    if (!Active())
        return;
    DisableControls();
    try {
        if (Editing())
            Cancel();
        while (!IsEmpty()) {
            First();
            Delete();
        }
    } catch (...) {
        EnableControls();
        throw;
    }
    EnableControls();
}
