#pragma once
// "Remover" of the item lists of the stock windows: the current item, after the question.
#include "platform/dataset.h"
#include "platform/messageservice.h"

// False when there was nothing to remove or the user declined.
inline bool RemoverItemAtual(TDataSet *itens)
{
    if (!itens->Active() || itens->IsEmpty()) {
        ShowMessage(QStringLiteral("Necessário selecionar um registro!"));
        return false;
    }
    if (MessageYesNo(QStringLiteral("Remover Selecionado ?")) != mrYes)
        return false;
    itens->Delete();
    return true;
}
