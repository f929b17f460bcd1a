/*
 * Reopens the cash-session query for this terminal and company, then settles who operates the
 * session. No session, no operator or the same operator passes without a question. The query stays
 * open on every outcome, so later code can read the session from it.
 */
#include "pdv/programa.h"

#include "core/dm_global.h"
#include "pdv/dm_pdv.h"
#include "platform/messageservice.h"
#include "platform/query.h"

bool VERIFICAOPERADORCAIXA()
{
    TQuery *q = dm_pdv->q_pdv_caixa;
    q->Close();
    q->ParamByName(QStringLiteral("idpdv_terminal")).SetAsInteger(dm_global->PIDPDV_TERMINAL);
    q->ParamByName(QStringLiteral("idempresa")).SetAsInteger(dm_global->PIDEMPRESA);
    q->Open();
    if (q->IsEmpty())
        return true;
    TField &operador = q->FieldByName(QStringLiteral("idusuario_operador"));
    if (operador.IsNull() || operador.AsInteger() == dm_global->PIDUSUARIO)
        return true;
    if (MessageYesNo(QStringLiteral("Este terminal está em andamento com o operador: ")
                     + q->FieldByName(QStringLiteral("nmoperador")).AsString()
                     + QStringLiteral("\nDeseja substituir este operador ?")) != mrYes)
        return false;
    q->Edit();
    operador.SetAsInteger(dm_global->PIDUSUARIO);
    q->Post();
    // Reads the row again so the query shows the session under its new operator.
    q->Refresh();
    return true;
}
