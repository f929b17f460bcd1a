#pragma once
// Marks and "Remover" of the item lists of the stock windows: the user ticks items (`sel`, kept
// only in memory) and removes the ticked ones.
#include "platform/dbgridcolumn.h"
#include "platform/dataset.h"
#include "platform/field.h"
#include "platform/messageservice.h"

inline TDBGridColumn ColunaMarca(const QString &titulo)
{
    TDBGridColumn c = Coluna(QStringLiteral("sel"), titulo);
    c.CheckBox = true;
    return c;
}

inline bool TemItemMarcado(const TDataSet *itens)
{
    if (!itens->Active())
        return false;
    const int sel = itens->FieldByName(QStringLiteral("sel")).Index();
    for (int linha = 0; linha < itens->RecordCount(); ++linha)
        if (itens->RowValue(linha, sel).toInt() == 1)
            return true;
    return false;
}

// False when nothing was marked or the user declined.
inline bool RemoverMarcados(TDataSet *itens)
{
    if (!TemItemMarcado(itens)) {
        ShowMessage(QStringLiteral("Necessário selecionar um registro!"));
        return false;
    }
    if (MessageYesNo(QStringLiteral("Remover Selecionado ?")) != mrYes)
        return false;
    if (itens->Editing())
        itens->Post();
    itens->First();
    while (!itens->Eof()) {
        if (itens->FieldByName(QStringLiteral("sel")).AsInteger() == 1)
            itens->Delete();
        else
            itens->Next();
    }
    return true;
}
