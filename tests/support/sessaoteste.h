#pragma once
// dm_global connected to a test database with the demo session opened: company 1, terminal 1,
// user Admin. Header only: the support library does not link the application core.
#include "core/dm_global.h"
#include "platform/connection.h"
#include "platform/query.h"
#include "support/testdb.h"

#include <memory>

inline std::unique_ptr<Tdm_global> SessaoDeTeste(const QzTestDbParams &p)
{
    auto g = std::make_unique<Tdm_global>();
    dm_global = g.get();
    TConnection *c = g->ZConnection1;
    c->SetHostName(p.host);
    c->SetPort(p.port);
    c->SetDatabase(p.database);
    c->SetUser(p.user);
    c->SetPassword(p.password);
    c->Connect();
    g->PIDEMPRESA = 1;
    g->PIDPDV_TERMINAL = 1;
    g->PIDUSUARIO = 1;
    g->q_sessao_empresa->ParamByName(QStringLiteral("idempresa")).SetAsInteger(1);
    g->q_sessao_empresa->Open();
    g->q_sessao_usuario->ParamByName(QStringLiteral("login")).SetAsString(QStringLiteral("Admin"));
    g->q_sessao_usuario->Open();
    return g;
}
