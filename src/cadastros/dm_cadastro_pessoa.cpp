// Persons with their bank accounts, credit history and balance.
#include "cadastros/dm_cadastro.h"
#include "cadastros/dm_cadastro_comum.h"

#include "core/dm_global.h"
#include "platform/query.h"
#include "platform/updatesql.h"

using namespace cadastro;

namespace {

// Closes the detail, points it at another person and loads it again; the close comes first so that
// the new :idpessoa takes effect on a fresh open. A null idpessoa is a valid argument: an SQL
// comparison with null is not true, so the query ends up open with no rows.
void Reabrir(TQuery *q, const QVariant &idpessoa)
{
    q->Close();
    q->ParamByName(QStringLiteral("idpessoa")).SetValue(idpessoa);
    q->Open();
}

} // namespace

// The event handlers capture this and look up the detail queries when they fire, so those queries
// may be created after the person query but must exist before the first insert or edit. In the
// person SQL the :opcao test stands outside the key-or-text group, so a person asked for by :id is
// filtered by it too.
void Tdm_cadastro::CriarPessoa()
{
    // :opcao 0 every person, 1 clients/suppliers/employees/general, 2 persons bound to the company.
    q_pessoa = NovaQuery("q_pessoa", QStringLiteral(
        "select p.*, m.nomemunicipio, m.uf, u.nomered as usuariocad,\n"
        "       case p.pessoa_clientefornecedor when 'C' then 'Cliente' when 'F' then 'Fornecedor'\n"
        "            when 'E' then 'Funcionário' else 'Geral' end as clientefornecedor,\n"
        "       case p.pessoa_vinculo when 'F' then 'Funcionário' when 'T' then 'Terceirizado'\n"
        "            when 'V' then 'Visitante' else 'Nenhum' end as viunculo\n"
        "from pessoa p\n"
        "left join municipio m on m.idmunicipio = p.ende1_idmunicipio\n"
        "left join usuario u on u.idusuario = p.idusuariocad\n"
        "where ((p.idpessoa = :id)\n"
        "    or (p.razaosocial like concat('%', :pesquisa, '%') or p.nomefantasia like concat('%', :pesquisa, '%')\n"
        "        or p.telefone1 like concat('%', :pesquisa, '%') or p.telefone2 like concat('%', :pesquisa, '%')\n"
        "        or p.cpfcnpj like concat(:pesquisa, '%') or p.codmatricula like concat(:pesquisa, '%')))\n"
        "  and (coalesce(:opcao, 0) = 0\n"
        "       or (:opcao = 1 and p.pessoa_clientefornecedor in ('E', 'C', 'F', 'G'))\n"
        "       or (:opcao = 2 and p.pessoa_vinculo in ('I', 'F', 'T', 'V')))\n"
        "order by p.razaosocial"));
    // OPCAO_PESSOA is read at each open, so changing it affects the next open and not the rows
    // already loaded.
    q_pessoa->BeforeOpen = [this](TDataSet &ds) {
        static_cast<TQuery &>(ds).ParamByName(QStringLiteral("opcao")).SetAsInteger(OPCAO_PESSOA);
    };
    // The G set here falls within the list of option 1, while pessoa_vinculo is left unset, so
    // under option 2 the new person does not appear until one is chosen.
    q_pessoa->AfterInsert = [](TDataSet &ds) {
        ds.FieldByName(QStringLiteral("idusuariocad")).SetAsInteger(dm_global ? dm_global->PIDUSUARIO : 0);
        ds.FieldByName(QStringLiteral("tipopessoa")).SetAsString(QStringLiteral("F"));
        ds.FieldByName(QStringLiteral("pessoa_clientefornecedor")).SetAsString(QStringLiteral("G"));
        Ativo(ds);
    };
    // Trimming before the post means the stored names sort and compare without stray blanks: "
    // Ana " is saved as "Ana". A name made only of blanks becomes empty text, not null.
    q_pessoa->BeforePost = [](TDataSet &ds) {
        AparaCampos(ds, {"razaosocial", "nomefantasia"});
    };
    DevolverChave(q_pessoa, QStringLiteral("idpessoa"));

    // Every column the window edits; the balance is written only by the credit routine.
    const QStringList colunas = {
        "idpessoa", "tipopessoa", "pessoa_clientefornecedor", "pessoa_vinculo", "codmatricula", "idusuariocad",
        "razaosocial", "nomefantasia", "cpfcnpj", "rg", "idcategoria_cliente", "dtnascimento", "inscestadual",
        "inscmunicipal", "email", "telefone1", "telefone2", "respcontato", "ende1_idmunicipio", "ende1_cep",
        "ende1_endereco", "ende1_numero", "ende1_bairro", "ende1_complemento", "ende2_idmunicipio", "ende2_cep",
        "ende2_endereco", "ende2_numero", "ende2_bairro", "ende2_complemento", "ende2_telefone1",
        "ende2_telefone2", "ende2_respcontato", "identrega_regiao", "foto", "observacao", "sexo", "estadocivil",
        "nacionalidade", "naturalidade", "dtclientedesde", "ativo"};
    // Joined and computed columns such as nomemunicipio or clientefornecedor must stay out of the
    // list, because each name in it is written to pessoa. A new editable column has to be added
    // there, or its value is not saved.
    upd_pessoa = NovoUpdate("upd_pessoa", QStringLiteral("pessoa"), colunas, {QStringLiteral("idpessoa")});
    q_pessoa->SetUpdateObject(upd_pessoa);

    q_pessoa_contabancaria = NovaQuery("q_pessoa_contabancaria", QStringLiteral(
        "select c.*, b.descricao as nmbanco\n"
        "from pessoa_contabancaria c\n"
        "left join banco b on b.idbanco = c.idbanco\n"
        "where c.idpessoa = :idpessoa and c.ativo = 1"));
    upd_pessoa_contabancaria = NovoUpdate(
        "upd_pessoa_contabancaria", QStringLiteral("pessoa_contabancaria"),
        {QStringLiteral("idpessoa_contabancaria"), QStringLiteral("idpessoa"), QStringLiteral("idbanco"),
         QStringLiteral("codigoagencia"), QStringLiteral("digitoagencia"), QStringLiteral("contacorrente"),
         QStringLiteral("digitocc"), QStringLiteral("ativo")},
        {QStringLiteral("idpessoa_contabancaria")});
    q_pessoa_contabancaria->SetUpdateObject(upd_pessoa_contabancaria);
    q_pessoa_contabancaria->SetCachedUpdates(true);
    // Without this default a new account would be hidden by the ativo=1 filter as soon as it was
    // posted.
    q_pessoa_contabancaria->AfterInsert = Ativo;
    // a deactivated account leaves the list at once
    q_pessoa_contabancaria->AfterPost = [](TDataSet &ds) {
        // The filter hides the row in memory; it does not delete it, so the change of ativo can
        // still be written.
        ds.SetFilter(QStringLiteral("ativo=1"));
        ds.SetFiltered(true);
    };

    // The balance after each entry is computed, not stored: a previous balance of 50 and a valor
    // of 20 show 70. The history key breaks ties between entries with the same date.
    q_pessoa_contacredito = NovaQuery("q_pessoa_contacredito", QStringLiteral(
        "select h.dtcadastro, h.saldoanterior as valor_ant, h.valor, h.saldoanterior + h.valor as valor_atual,\n"
        "       h.historico, h.idusuariocad as idusuario, u.nomered\n"
        "from pessoa_credito_hist h\n"
        "left join usuario u on u.idusuario = h.idusuariocad\n"
        "where h.idpessoa = :idpessoa\n"
        "order by h.dtcadastro desc, h.idpessoa_credito_hist desc"));
    q_pessoa_saldocredito = NovaQuery("q_pessoa_saldocredito", QStringLiteral(
        "select saldocredito from pessoa where idpessoa = :idpessoa"));

    q_pessoa->BeforeEdit = [this](TDataSet &ds) {
        const QVariant id = ds.FieldByName(QStringLiteral("idpessoa")).Value();
        Reabrir(q_pessoa_contabancaria, id);
        Reabrir(q_pessoa_saldocredito, id);
    };
    // The new person has no key yet, so the three details are emptied; otherwise the accounts,
    // history and balance of the person last shown would stay on screen.
    q_pessoa->BeforeInsert = [this](TDataSet &) {
        Reabrir(q_pessoa_contabancaria, QVariant());
        Reabrir(q_pessoa_contacredito, QVariant());
        Reabrir(q_pessoa_saldocredito, QVariant());
    };
}
