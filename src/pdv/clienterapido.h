#pragma once
// A client taken at the till by phone and name: created when new, and a registered person's
// name changed only when the operator says so.
#include <QString>

class TDataSet;

// Inserts a client ('F', 'C') through the registrations' person query; returns its key. With a
// sale, its delivery address and region become the client's main address.
int NOVOCLIENTERAPIDO(const QString &nome, const QString &telefone, TDataSet *venda = nullptr);
// The typed name of a registered client: true when it differs from the registered one and
// the operator chose to rename the person (asked before any write starts).
bool PERGUNTARRENOMEAR(int idpessoa, const QString &nome);
void RENOMEARCLIENTE(int idpessoa, const QString &nome);
