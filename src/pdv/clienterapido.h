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

// The client a phone typed at the till belongs to, looked up before anything is written: its key
// (0 when the phone is unknown) and whether the operator chose to rename it to the typed name.
struct TClienteTelefone {
    int idpessoa = 0;
    bool renomear = false;
};
TClienteTelefone CLIENTEPORTELEFONE(const QString &telefone, const QString &nome);
// Inside the caller's transaction: creates the client when idpessoa is 0 (with the sale's
// delivery address), renames it when asked; returns its key.
int GRAVARCLIENTETELEFONE(int idpessoa, const QString &telefone, const QString &nome, bool renomear, TDataSet *venda);

// Columns of a person's main address and the sale's delivery columns they fill, pairwise.
struct TCampoEndereco {
    const char *pessoa;
    const char *venda;
};
extern const TCampoEndereco ENDERECOENTREGA[7];
