#pragma once
// The till's writes of several rows run in one transaction of the program's connection: joined
// when one is active, otherwise begun here, committed at the end and rolled back on failure
// (the original error goes on to the caller).
#include "core/dm_global.h"
#include "platform/connection.h"

#include <functional>

inline void EmTransacaoPdv(const std::function<void()> &trabalho)
{
    TConnection *conexao = dm_global->ZConnection1;
    if (conexao->InTransaction()) {
        trabalho();
        return;
    }
    conexao->StartTransaction();
    try {
        trabalho();
        conexao->Commit();
    } catch (...) {
        try {
            conexao->Rollback();
        } catch (...) {
        }
        throw;
    }
}
