/*
 * Resolves a phone and name to a person key in two phases, so that questions to the operator come
 * before any write. CLIENTEPORTELEFONE looks the phone up and, for a known person, asks about
 * renaming; its two results are then passed to GRAVARCLIENTETELEFONE, which inserts, renames or
 * leaves the person alone. Both queries taken from data modules are shared objects, so each use
 * closes them before and after.
 */
#include "pdv/clienterapido.h"

#include "cadastros/dm_cadastro.h"
#include "core/dm_consulta_reports.h"
#include "core/dm_global.h"
#include "core/funcoes.h"
#include "platform/dataset.h"
#include "platform/field.h"
#include "platform/messageservice.h"
#include "platform/query.h"

// The sale is read and the person written by these pairs, so both names in a row must exist in
// their datasets.
const TCampoEndereco ENDERECOENTREGA[7] = {
    {"ende1_cep", "entrega_cep"},         {"ende1_idmunicipio", "entrega_idmunicipio"},
    {"ende1_endereco", "entrega_logradouro"}, {"ende1_numero", "entrega_numero"},
    {"ende1_bairro", "entrega_bairro"},   {"ende1_complemento", "entrega_complemento"},
    {"identrega_regiao", "identrega_regiao"}};

int NOVOCLIENTERAPIDO(const QString &nome, const QString &telefone, TDataSet *venda)
{
    TQuery *q = dm_cadastro->q_pessoa;
    q->Close();
    // The shared query may still hold parameters from an earlier search, so they are cleared
    // before it is opened for the insert.
    LIMPARPARAMETROSQUERY(q);
    q->Open();
    q->Append();
    q->FieldByName(QStringLiteral("tipopessoa")).SetAsString(QStringLiteral("F"));
    q->FieldByName(QStringLiteral("pessoa_clientefornecedor")).SetAsString(QStringLiteral("C"));
    q->FieldByName(QStringLiteral("razaosocial")).SetAsString(nome.trimmed());
    q->FieldByName(QStringLiteral("nomefantasia")).SetAsString(nome.trimmed());
    q->FieldByName(QStringLiteral("telefone1")).SetAsString(SONUMERO(telefone));
    if (venda) {
        // Values are copied as variants, so a column keeps its own type whether it holds text or a
        // key.
        for (const TCampoEndereco &c : ENDERECOENTREGA)
            q->FieldByName(QString::fromLatin1(c.pessoa)).SetValue(venda->FieldByName(QString::fromLatin1(c.venda)).Value());
    }
    q->Post();
    // The new key is taken from the query's Tag once Post has run, and before the query is closed.
    const int chave = int(q->Tag());
    q->Close();
    return chave;
}

bool PERGUNTARRENOMEAR(int idpessoa, const QString &nome)
{
    const QString novo = nome.trimmed();
    const QVariantHash p{{QStringLiteral("idpessoa"), idpessoa}};
    const QString atual = dm_global->GETCAMPOTABELA(QStringLiteral("nomefantasia"), QStringLiteral("pessoa"),
                                                    QStringLiteral("idpessoa = :idpessoa"), p);
    // An empty name or one equal to the registered name needs no question. The comparison is exact
    // after trimming the typed name, so "ana" against "Ana" does ask.
    if (novo.isEmpty() || atual == novo)
        return false;
    // a phone typed at the till must not silently rename a registered person
    return MessageYesNo(QStringLiteral("Este telefone pertence ao cliente \"%1\".\nAlterar o nome do cadastro para \"%2\" ?")
                            .arg(atual, novo)) == mrYes;
}

void RENOMEARCLIENTE(int idpessoa, const QString &nome)
{
    TQuery q;
    q.SetConnection(dm_global->ZConnection1);
    q.SetSQL(QStringLiteral("UPDATE pessoa SET razaosocial = :nome, nomefantasia = :nome WHERE idpessoa = :idpessoa"));
    q.ParamByName(QStringLiteral("nome")).SetAsString(nome.trimmed());
    q.ParamByName(QStringLiteral("idpessoa")).SetAsInteger(idpessoa);
    q.ExecSQL();
}

TClienteTelefone CLIENTEPORTELEFONE(const QString &telefone, const QString &nome)
{
    TClienteTelefone cliente;
    TQuery *q = dm_consulta_reports->q_cons_clitelefone;
    q->Close();
    // The phone goes through the same SONUMERO as the telefone1 stored for new clients, so both
    // sides are compared in one form.
    q->ParamByName(QStringLiteral("telefone")).SetAsString(SONUMERO(telefone));
    q->Open();
    cliente.idpessoa = q->IsEmpty() ? 0 : q->FieldByName(QStringLiteral("idpessoa")).AsInteger();
    q->Close();
    // The key test comes first, so an unknown phone raises no question.
    cliente.renomear = cliente.idpessoa > 0 && PERGUNTARRENOMEAR(cliente.idpessoa, nome);
    return cliente;
}

int GRAVARCLIENTETELEFONE(int idpessoa, const QString &telefone, const QString &nome, bool renomear, TDataSet *venda)
{
    // A new client already gets the typed name on insert, so renomear is not looked at here.
    if (idpessoa <= 0)
        return NOVOCLIENTERAPIDO(nome, telefone, venda);
    if (renomear)
        RENOMEARCLIENTE(idpessoa, nome);
    return idpessoa;
}
