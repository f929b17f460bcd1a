/*
 * Builds the queries behind the registration windows and hooks their events, so that opening,
 * inserting, editing and posting carry the same rules whichever window uses them. The constructor
 * gives each query its SQL, adds an update object where the select joins other tables, and ends
 * with CriarTabelas and CriarPessoa. PESQPADRAO and PESQMATEMFILTRO bind the search parameters and
 * open a query; after a post its Tag carries the key, which SETID can write into detail rows. The
 * handlers take the company, the user and the clock from dm_global, so that module has to exist
 * before rows are inserted or posted.
 */
#include "cadastros/dm_cadastro.h"
#include "cadastros/cadastroui.h"
#include "cadastros/dm_cadastro_comum.h"

#include "core/dm_consulta_reports.h"
#include "core/dm_global.h"
#include "core/funcoes.h"
#include "platform/memtable.h"
#include "platform/query.h"
#include "platform/updatesql.h"

Tdm_cadastro *dm_cadastro = nullptr;

using namespace cadastro;

// The query is a child of this module and is freed with it. It is left closed, because its
// parameters are bound later by the searches or by the handlers below.
TQuery *Tdm_cadastro::NovaQuery(const char *name, const QString &sql)
{
    auto *q = new TQuery(this);
    q->setObjectName(QString::fromLatin1(name));
    q->SetSQL(sql);
    return q;
}

// Takes the query's AfterPost slot, so a handler assigned there later would replace this one and
// the Tag would no longer be set. An edited row with key 42 gives Tag 42. A new row whose key
// field is still null after the post gets its number from GETSEQUENCE, or 0 when there is no
// dm_global.
void Tdm_cadastro::DevolverChave(TQuery *q, const QString &chave)
{
    q->AfterPost = [q, chave](TDataSet &ds) {
        const TField &f = ds.FieldByName(chave);
        q->SetTag(f.IsNull() ? (dm_global ? dm_global->GETSEQUENCE() : 0) : f.AsLargeInt());
    };
}

Tdm_cadastro::Tdm_cadastro(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("dm_cadastro"));

    // Tables with a description only: key, description searched as a prefix, active by default.
    auto simples = [this](const char *name, const QString &tabela) {
        // The key column follows from the table name: est_grupo_produto gives idest_grupo_produto.
        // A table that breaks this pattern can't be built with this lambda.
        const QString chave = QStringLiteral("id") + tabela;
        // arg replaces only the numbered places, so the '%' wildcard of the like survives. The two
        // conditions are joined by "or" and rely on the unused parameter being null: a comparison
        // with null is not true, and that branch then selects nothing.
        TQuery *q = NovaQuery(name, QStringLiteral(
            "select * from %1\n"
            "where (%2 = :id) or (descricao like concat(:pesquisa, '%'))\n"
            "order by descricao").arg(tabela, chave));
        q->AfterInsert = Ativo;
        DevolverChave(q, chave);
        return q;
    };
    q_est_grupo_produto = simples("q_est_grupo_produto", QStringLiteral("est_grupo_produto"));
    q_pdv_catalogo = simples("q_pdv_catalogo", QStringLiteral("pdv_catalogo"));
    q_pdv_combo_grupo = simples("q_pdv_combo_grupo", QStringLiteral("pdv_combo_grupo"));
    q_marca_produto = simples("q_marca_produto", QStringLiteral("marca_produto"));
    q_fabricante_produto = simples("q_fabricante_produto", QStringLiteral("fabricante_produto"));

    // Users with their role's description; senha holds the password hash only.
    q_usuario = NovaQuery("q_usuario", QStringLiteral(
        "select u.*, f.descricao as funcao\n"
        "from usuario u\n"
        "left join funcao_usuario f on f.idfuncao_usuario = u.idfuncao_usuario\n"
        "where (u.idusuario = :id)\n"
        "   or (u.login like concat('%', :pesquisa, '%') or u.nome like concat('%', :pesquisa, '%'))\n"
        "order by u.nome"));
    // The select brings funcao from another table, so the writes are spelled out here with columns
    // of usuario alone. A new column of usuario has to be added to both the insert and the update,
    // or its edits won't be stored.
    upd_usuario = new TUpdateSQL(this);
    upd_usuario->setObjectName(QStringLiteral("upd_usuario"));
    // dtcadastro is left to the server's default.
    upd_usuario->SetInsertSQL(QStringLiteral(
        "INSERT INTO usuario (idusuario, login, senha, nome, nomered, cpfcnpj, idfuncao_usuario, dtnascimento, "
        "admin, telefone, email, foto, dtaltsenha, dtvalidade, ativo, observacao, idperfil_acesso, idatendente) "
        "VALUES (:idusuario, :login, :senha, :nome, :nomered, :cpfcnpj, :idfuncao_usuario, :dtnascimento, "
        "coalesce(:admin, 0), :telefone, :email, :foto, :dtaltsenha, :dtvalidade, :ativo, :observacao, "
        ":idperfil_acesso, :idatendente)"));
    // The key is itself among the written columns, so the row is found by OLD_idusuario, its value
    // before the edit. Unlike the insert, which turns a null admin into 0, the update writes admin
    // as it stands.
    upd_usuario->SetModifySQL(QStringLiteral(
        "UPDATE usuario SET idusuario = :idusuario, login = :login, senha = :senha, nome = :nome, "
        "nomered = :nomered, cpfcnpj = :cpfcnpj, idfuncao_usuario = :idfuncao_usuario, "
        "dtnascimento = :dtnascimento, admin = :admin, telefone = :telefone, email = :email, foto = :foto, "
        "dtaltsenha = :dtaltsenha, dtvalidade = :dtvalidade, ativo = :ativo, observacao = :observacao, "
        "idperfil_acesso = :idperfil_acesso, idatendente = :idatendente "
        "WHERE idusuario = :OLD_idusuario"));
    upd_usuario->SetDeleteSQL(QStringLiteral("DELETE FROM usuario WHERE idusuario = :OLD_idusuario"));
    q_usuario->SetUpdateObject(upd_usuario);
    // This handler replaces the plain Ativo used by the simpler tables, so it has to call Ativo
    // itself. A new user has no profile or attendant yet, and both lists are opened with null for
    // the current value.
    q_usuario->AfterInsert = [this](TDataSet &ds) {
        Ativo(ds);
        AbrirListasDoUsuario(QVariant(), QVariant());
    };
    // Runs before the edit starts, while the fields still hold the stored profile and attendant,
    // so the lists are opened for the values the row has now.
    q_usuario->BeforeEdit = [this](TDataSet &ds) {
        AbrirListasDoUsuario(ds.FieldByName(QStringLiteral("idperfil_acesso")).Value(),
                             ds.FieldByName(QStringLiteral("idatendente")).Value());
    };
    DevolverChave(q_usuario, QStringLiteral("idusuario"));

    q_est_unidade = NovaQuery("q_est_unidade", QStringLiteral(
        "select * from est_unidade\n"
        "where (idest_unidade = :id)\n"
        "   or (sigla_unidade like concat(:pesquisa, '%') or descricao like concat(:pesquisa, '%'))\n"
        "order by descricao"));
    q_est_unidade->AfterInsert = Ativo;
    DevolverChave(q_est_unidade, QStringLiteral("idest_unidade"));

    // The wildcard on both sides finds the text anywhere in the name: "paulo" finds "Sao Paulo",
    // which the prefix search of the simple tables would miss.
    q_municipio = NovaQuery("q_municipio", QStringLiteral(
        "select * from municipio\n"
        "where (idmunicipio = :id) or (nomemunicipio like concat('%', :pesquisa, '%'))\n"
        "order by nomemunicipio"));
    q_municipio->AfterInsert = Ativo;
    DevolverChave(q_municipio, QStringLiteral("idmunicipio"));

    q_empresa = NovaQuery("q_empresa", QStringLiteral(
        "select * from empresa\n"
        "where (idempresa = :id)\n"
        "   or (razaosocial like concat(:pesquisa, '%') or nomefantasia like concat(:pesquisa, '%')\n"
        "       or cpfcnpj like concat(:pesquisa, '%'))\n"
        "order by razaosocial"));
    q_empresa->AfterInsert = [](TDataSet &ds) {
        Ativo(ds);
        ds.FieldByName(QStringLiteral("idtipoempresa")).SetAsInteger(3);
    };
    // Runs for new and edited rows alike. The stamps must be set before the post to be written
    // with the row; in AfterPost they would come too late.
    q_empresa->BeforePost = [](TDataSet &ds) {
        ds.FieldByName(QStringLiteral("dtalteracao")).SetAsDateTime(dm_global->DATAHORAATUAL());
        ds.FieldByName(QStringLiteral("idusuarioalt")).SetAsInteger(dm_global->PIDUSUARIO);
    };
    DevolverChave(q_empresa, QStringLiteral("idempresa"));

    // The company condition belongs to the text branch alone. A deposit opened by its key is found
    // whatever its company, while a search by description lists only the deposits of the session's
    // company. Moving the parenthesis would change both cases.
    q_deposito = NovaQuery("q_deposito", QStringLiteral(
        "select * from deposito\n"
        "where (iddeposito = :id) or (descricao like concat(:pesquisa, '%') and idempresa = :idempresa)\n"
        "order by descricao"));
    q_deposito->BeforeOpen = EscopoEmpresa;
    q_deposito->AfterInsert = [](TDataSet &ds) {
        Ativo(ds);
        Empresa(ds);
    };
    DevolverChave(q_deposito, QStringLiteral("iddeposito"));

    // The group's description is shown with the subgroup; only the subgroup's columns are written.
    q_est_subgrupo_produto = NovaQuery("q_est_subgrupo_produto", QStringLiteral(
        "select s.*, g.descricao as dcgrupo\n"
        "from est_subgrupo_produto s\n"
        "join est_grupo_produto g on g.idest_grupo_produto = s.idest_grupo_produto\n"
        "where (s.idest_subgrupo_produto = :id) or (s.descricao like concat(:pesquisa, '%'))\n"
        "order by s.descricao"));
    // The inner join means a subgroup is listed only if its group exists, and that holds for
    // opening by key too. dcgrupo comes from the joined table and is therefore absent from the
    // statements below.
    upd_est_subgrupo_produto = new TUpdateSQL(this);
    upd_est_subgrupo_produto->setObjectName(QStringLiteral("upd_est_subgrupo_produto"));
    upd_est_subgrupo_produto->SetInsertSQL(QStringLiteral(
        "INSERT INTO est_subgrupo_produto (idest_subgrupo_produto, idest_grupo_produto, descricao, ativo) "
        "VALUES (:idest_subgrupo_produto, :idest_grupo_produto, :descricao, :ativo)"));
    upd_est_subgrupo_produto->SetModifySQL(QStringLiteral(
        "UPDATE est_subgrupo_produto SET idest_subgrupo_produto = :idest_subgrupo_produto, "
        "idest_grupo_produto = :idest_grupo_produto, descricao = :descricao, ativo = :ativo "
        "WHERE idest_subgrupo_produto = :OLD_idest_subgrupo_produto"));
    upd_est_subgrupo_produto->SetDeleteSQL(QStringLiteral(
        "DELETE FROM est_subgrupo_produto WHERE idest_subgrupo_produto = :OLD_idest_subgrupo_produto"));
    q_est_subgrupo_produto->SetUpdateObject(upd_est_subgrupo_produto);
    q_est_subgrupo_produto->AfterInsert = Ativo;
    DevolverChave(q_est_subgrupo_produto, QStringLiteral("idest_subgrupo_produto"));

    // The search text is tried on the terminal's description and on its sector's, so typing a
    // sector's name lists its terminals. The inner pair of parentheses keeps the company condition
    // over both; without it, the first description would match in other companies as well.
    q_pdv_terminal = NovaQuery("q_pdv_terminal", QStringLiteral(
        "select t.*, s.descricao as dcsetor\n"
        "from pdv_terminal t\n"
        "join pdv_setor s on s.idpdv_setor = t.idpdv_setor\n"
        "where (t.idpdv_terminal = :id)\n"
        "   or ((t.descricao like concat(:pesquisa, '%') or s.descricao like concat(:pesquisa, '%'))\n"
        "       and t.idempresa = :idempresa)\n"
        "order by t.descricao"));
    upd_pdv_terminal = new TUpdateSQL(this);
    upd_pdv_terminal->setObjectName(QStringLiteral("upd_pdv_terminal"));
    upd_pdv_terminal->SetInsertSQL(QStringLiteral(
        "INSERT INTO pdv_terminal (idpdv_terminal, idempresa, idpdv_setor, descricao, hostlogou, idusuariologou, "
        "dthoralogou, ativo) VALUES (:idpdv_terminal, :idempresa, :idpdv_setor, :descricao, :hostlogou, "
        ":idusuariologou, :dthoralogou, :ativo)"));
    upd_pdv_terminal->SetModifySQL(QStringLiteral(
        "UPDATE pdv_terminal SET idpdv_terminal = :idpdv_terminal, idempresa = :idempresa, "
        "idpdv_setor = :idpdv_setor, descricao = :descricao, hostlogou = :hostlogou, "
        "idusuariologou = :idusuariologou, dthoralogou = :dthoralogou, ativo = :ativo "
        "WHERE idpdv_terminal = :OLD_idpdv_terminal"));
    upd_pdv_terminal->SetDeleteSQL(QStringLiteral("DELETE FROM pdv_terminal WHERE idpdv_terminal = :OLD_idpdv_terminal"));
    q_pdv_terminal->SetUpdateObject(upd_pdv_terminal);
    q_pdv_terminal->BeforeOpen = EscopoEmpresa;
    q_pdv_terminal->AfterInsert = [](TDataSet &ds) {
        Ativo(ds);
        Empresa(ds);
    };
    DevolverChave(q_pdv_terminal, QStringLiteral("idpdv_terminal"));

    q_perfil_acesso = NovaQuery("q_perfil_acesso", QStringLiteral(
        "select * from perfil_acesso\n"
        "where (idperfil_acesso = :id) or (descricao like concat('%', :pesquisa, '%'))\n"
        "order by descricao"));
    q_perfil_acesso->AfterInsert = [](TDataSet &ds) {
        Ativo(ds);
        ds.FieldByName(QStringLiteral("lembrete_bkp")).SetAsInteger(0);
    };
    DevolverChave(q_perfil_acesso, QStringLiteral("idperfil_acesso"));

    // Proposes the position of a new payment form: with four active forms in the company it gives
    // 5. It is a count and not the highest ordemrec, so inactive forms don't raise it.
    q_ordem_fin_formapagto = NovaQuery("q_ordem_fin_formapagto", QStringLiteral(
        "select count(*) + 1 as proxord from fin_formapagto where ativo = 1 and idempresa = :idempresa"));
    q_fin_formapagto = NovaQuery("q_fin_formapagto", QStringLiteral(
        "select * from fin_formapagto\n"
        "where (idfin_formapagto = :id) or (descricao like concat('%', :pesquisa, '%') and idempresa = :idempresa)\n"
        "order by ordemrec"));
    q_fin_formapagto->BeforeOpen = EscopoEmpresa;
    q_fin_formapagto->AfterInsert = [this](TDataSet &ds) {
        Ativo(ds);
        Empresa(ds);
        ds.FieldByName(QStringLiteral("numdiasvenc")).SetAsInteger(0);
        // FindField gives null for a missing column where FieldByName insists on it, so the insert
        // also works on a table without maxparcelas or gerarnfe.
        if (TField *f = ds.FindField(QStringLiteral("maxparcelas")))
            f->SetAsInteger(0);
        // a new form issues the fiscal document unless the user says otherwise
        if (TField *f = ds.FindField(QStringLiteral("gerarnfe")))
            f->SetAsInteger(1);
        // Reopened at each insert so that forms saved since the last one are counted. This query
        // has no BeforeOpen hook, so the company is bound by hand.
        q_ordem_fin_formapagto->Close();
        q_ordem_fin_formapagto->ParamByName(QStringLiteral("idempresa")).SetAsInteger(dm_global->PIDEMPRESA);
        q_ordem_fin_formapagto->Open();
        ds.FieldByName(QStringLiteral("ordemrec"))
            .SetAsInteger(q_ordem_fin_formapagto->IsEmpty()
                              ? 1
                              : q_ordem_fin_formapagto->FieldByName(QStringLiteral("proxord")).AsInteger());
    };
    DevolverChave(q_fin_formapagto, QStringLiteral("idfin_formapagto"));

    // Sector with its deposit; the writable columns go through the update object.
    q_pdv_setor = NovaQuery("q_pdv_setor", QStringLiteral(
        "select s.*, d.descricao as dcdeposito, cc.descricao as dccusto\n"
        "from pdv_setor s\n"
        "left join deposito d on d.iddeposito = s.iddeposito\n"
        "left join centro_custo cc on cc.idcentro_custo = s.idcentro_custo\n"
        "where (s.idpdv_setor = :id)\n"
        "   or ((s.descricao like concat(:pesquisa, '%') or d.descricao like concat(:pesquisa, '%')\n"
        "        or cc.descricao like concat(:pesquisa, '%'))\n"
        "       and s.idempresa = :idempresa)\n"
        "order by s.descricao"));
    // The left joins keep a sector without deposit or cost centre in the list. Their descriptions
    // are then null and match no text, but the sector can still be found by its own description.
    // Both joined descriptions stay out of the statements below.
    upd_pdv_setor = new TUpdateSQL(this);
    upd_pdv_setor->setObjectName(QStringLiteral("upd_pdv_setor"));
    upd_pdv_setor->SetInsertSQL(QStringLiteral(
        "INSERT INTO pdv_setor (idpdv_setor, idempresa, iddeposito, idcentro_custo, descricao, todocatalogo, ativo, "
        "idfin_contagerencial, baixarestoquevenda, baixarestoqueprevenda, autotaxamesa, autotaxacomanda, "
        "autotaxacouvert, valorcouvert) VALUES (:idpdv_setor, :idempresa, :iddeposito, :idcentro_custo, :descricao, "
        ":todocatalogo, :ativo, :idfin_contagerencial, :baixarestoquevenda, :baixarestoqueprevenda, :autotaxamesa, "
        ":autotaxacomanda, :autotaxacouvert, :valorcouvert)"));
    upd_pdv_setor->SetModifySQL(QStringLiteral(
        "UPDATE pdv_setor SET idpdv_setor = :idpdv_setor, idempresa = :idempresa, iddeposito = :iddeposito, "
        "idcentro_custo = :idcentro_custo, descricao = :descricao, todocatalogo = :todocatalogo, ativo = :ativo, "
        "idfin_contagerencial = :idfin_contagerencial, baixarestoquevenda = :baixarestoquevenda, "
        "baixarestoqueprevenda = :baixarestoqueprevenda, autotaxamesa = :autotaxamesa, "
        "autotaxacomanda = :autotaxacomanda, autotaxacouvert = :autotaxacouvert, valorcouvert = :valorcouvert "
        "WHERE idpdv_setor = :OLD_idpdv_setor"));
    upd_pdv_setor->SetDeleteSQL(QStringLiteral("DELETE FROM pdv_setor WHERE idpdv_setor = :OLD_idpdv_setor"));
    q_pdv_setor->SetUpdateObject(upd_pdv_setor);
    q_pdv_setor->BeforeOpen = EscopoEmpresa;
    q_pdv_setor->AfterInsert = [](TDataSet &ds) {
        for (const char *c : {"baixarestoquevenda", "baixarestoqueprevenda", "autotaxamesa", "autotaxacomanda"})
            ds.FieldByName(QLatin1String(c)).SetAsInteger(1);
        ds.FieldByName(QStringLiteral("autotaxacouvert")).SetAsInteger(0);
        ds.FieldByName(QStringLiteral("valorcouvert")).SetAsInteger(0);
        Ativo(ds);
        Empresa(ds);
        ds.FieldByName(QStringLiteral("todocatalogo")).SetAsInteger(1);
    };
    // Loads the links of the sector being edited, and from them the catalogues still free to link,
    // before the edit state begins.
    q_pdv_setor->BeforeEdit = [this](TDataSet &ds) {
        AbrirCatalogosDoSetor(ds.FieldByName(QStringLiteral("idpdv_setor")).Value());
    };
    // With a null sector the links query matches no row, so a new sector starts with no links and
    // every active catalogue on offer. Doing this on insert also clears what the previously edited
    // sector left in the two lists.
    q_pdv_setor->BeforeInsert = [this](TDataSet &) { AbrirCatalogosDoSetor(QVariant()); };
    DevolverChave(q_pdv_setor, QStringLiteral("idpdv_setor"));

    q_pdv_setor_catalogo = NovaQuery("q_pdv_setor_catalogo", QStringLiteral(
        "select sc.*, c.descricao\n"
        "from pdv_setor_catalogo sc\n"
        "join pdv_catalogo c on c.idpdv_catalogo = sc.idpdv_catalogo\n"
        "where sc.idpdv_setor = :idpdv_setor"));
    upd_pdv_setor_catalogo = new TUpdateSQL(this);
    upd_pdv_setor_catalogo->setObjectName(QStringLiteral("upd_pdv_setor_catalogo"));
    upd_pdv_setor_catalogo->SetInsertSQL(QStringLiteral(
        "INSERT INTO pdv_setor_catalogo (idpdv_setor, idpdv_catalogo) VALUES (:idpdv_setor, :idpdv_catalogo)"));
    // A link is identified by its two columns together, and both may be changed, so the update and
    // the delete look for the old value of each.
    upd_pdv_setor_catalogo->SetModifySQL(QStringLiteral(
        "UPDATE pdv_setor_catalogo SET idpdv_setor = :idpdv_setor, idpdv_catalogo = :idpdv_catalogo "
        "WHERE idpdv_setor = :OLD_idpdv_setor AND idpdv_catalogo = :OLD_idpdv_catalogo"));
    upd_pdv_setor_catalogo->SetDeleteSQL(QStringLiteral(
        "DELETE FROM pdv_setor_catalogo WHERE idpdv_setor = :OLD_idpdv_setor AND idpdv_catalogo = :OLD_idpdv_catalogo"));
    q_pdv_setor_catalogo->SetUpdateObject(upd_pdv_setor_catalogo);
    // Links added or removed stay in memory until they are applied. A new sector's links can thus
    // exist before the sector has a key; SETID can then fill idpdv_setor and send them.
    q_pdv_setor_catalogo->SetCachedUpdates(true);
    q_pdv_setor_catalogo->SetIndexFieldNames(QStringLiteral("descricao Asc"));

    // Lives in memory only and has no statement behind it: DISPONIVEISCATALOGO fills it, and
    // changes to its rows never reach the server by themselves.
    m_disponivel_catalogo = new TMemTable(this);
    m_disponivel_catalogo->setObjectName(QStringLiteral("m_disponivel_catalogo"));
    m_disponivel_catalogo->AddField(QStringLiteral("idpdv_catalogo"), TFieldType::ftInteger);
    m_disponivel_catalogo->AddField(QStringLiteral("descricao"), TFieldType::ftString, 100);
    m_disponivel_catalogo->AfterOpen = [](TDataSet &ds) { ds.SetIndexFieldNames(QStringLiteral("descricao")); };
    q_catalogos_ativos = NovaQuery("q_catalogos_ativos", QStringLiteral(
        "select idpdv_catalogo, descricao from pdv_catalogo where ativo = 1 order by descricao"));

    // This query has neither :id nor :pesquisa, so the shared searches don't fit it: :idempresa
    // must be bound before it is opened.
    q_parametro = NovaQuery("q_parametro", QStringLiteral(
        "select * from empresa_parametro where idempresa = :idempresa"));
    q_parametro->BeforePost = [](TDataSet &ds) {
        ds.FieldByName(QStringLiteral("dtalterou")).SetAsDateTime(dm_global->DATAHORAATUAL());
        ds.FieldByName(QStringLiteral("idusuarioalterou")).SetAsInteger(dm_global->PIDUSUARIO);
    };
    // Runs after the post so that REFRESHFISCAL is called with the new parameters already written.
    // AfterPost is taken by this, so the query doesn't hand back its key in the Tag.
    q_parametro->AfterPost = [](TDataSet &) { dm_global->REFRESHFISCAL(); };

    q_est_unidade_conversao = NovaQuery("q_est_unidade_conversao", QStringLiteral(
        "select * from produto_unid_conversao\n"
        "where idproduto = :idproduto and idest_unidade_equivalente = :idest_unidade_equivalente"));

    // Has no fixed statement. Whoever uses it sets the SQL and all its parameters first, as
    // ajustarEstoque does, and can't count on an earlier text still being there.
    qlivre = NovaQuery("qlivre", QString());
    CriarTabelas();
    CriarPessoa();
}

// Each list is closed before its parameter changes, since the new value takes effect only when the
// statement runs again. The two queries belong to dm_consulta_reports, so anything else bound to
// them sees the same reopened rows; without that module the lists are skipped and the insert or
// edit goes on.
void Tdm_cadastro::AbrirListasDoUsuario(const QVariant &idperfil_acesso, const QVariant &idatendente)
{
    if (!dm_consulta_reports)
        return;
    TQuery *perfis = dm_consulta_reports->q_perfil_acesso;
    perfis->Close();
    perfis->ParamByName(QStringLiteral("idperfil_acesso")).SetValue(idperfil_acesso);
    perfis->Open();
    TQuery *atendentes = dm_consulta_reports->q_atendente;
    atendentes->Close();
    atendentes->ParamByName(QStringLiteral("idatendente")).SetValue(idatendente);
    atendentes->Open();
}

// The order matters: DISPONIVEISCATALOGO leaves out what q_pdv_setor_catalogo holds, so the links
// of this sector must be loaded first. The other way round, the free list would be worked out from
// the previous sector.
void Tdm_cadastro::AbrirCatalogosDoSetor(const QVariant &idpdv_setor)
{
    q_pdv_setor_catalogo->Close();
    q_pdv_setor_catalogo->ParamByName(QStringLiteral("idpdv_setor")).SetValue(idpdv_setor);
    q_pdv_setor_catalogo->Open();
    DISPONIVEISCATALOGO();
}

// Rebuilds the list from nothing: with active catalogues 1, 2 and 3 and a link to 2, it ends with
// 1 and 3. The active ones are read again from the server each time, but the links are taken as
// the open dataset holds them. If that dataset is closed, Contem answers false and every active
// catalogue is listed.
void Tdm_cadastro::DISPONIVEISCATALOGO()
{
    if (!m_disponivel_catalogo->Active())
        m_disponivel_catalogo->Open();
    // The table stays open between calls, so the rows of the last run must go or they would appear
    // twice.
    m_disponivel_catalogo->EmptyTable();
    q_catalogos_ativos->Close();
    q_catalogos_ativos->Open();
    for (q_catalogos_ativos->First(); !q_catalogos_ativos->Eof(); q_catalogos_ativos->Next()) {
        const QVariant id = q_catalogos_ativos->FieldByName(QStringLiteral("idpdv_catalogo")).Value();
        if (cadastroui::Contem(q_pdv_setor_catalogo, QStringLiteral("idpdv_catalogo"), id))
            continue;
        m_disponivel_catalogo->Append();
        m_disponivel_catalogo->FieldByName(QStringLiteral("idpdv_catalogo")).SetValue(id);
        m_disponivel_catalogo->FieldByName(QStringLiteral("descricao"))
            .SetAsString(q_catalogos_ativos->FieldByName(QStringLiteral("descricao")).AsString());
        m_disponivel_catalogo->Post();
    }
    // Appending leaves the cursor on the last row added; the list is put in order of description
    // and taken back to its top.
    m_disponivel_catalogo->SetIndexFieldNames(QStringLiteral("descricao"));
    m_disponivel_catalogo->First();
}

// The global is cleared only when it points to this object, so destroying a second instance
// doesn't take the module in use away from its callers. The queries are children and are deleted
// afterwards by QObject.
Tdm_cadastro::~Tdm_cadastro()
{
    if (dm_cadastro == this)
        dm_cadastro = nullptr;
}

// Clearing first is what makes the two branches of the SQL exclusive. With pID "7" the text stays
// null and only the key branch can match; with an empty pID the key stays null and the text
// decides. A given pID wins over pPesquisa. The parameters are set before Open, whose BeforeOpen
// hook then adds the company where the query has one. A dataset that is not a TQuery is ignored.
void Tdm_cadastro::PESQPADRAO(TDataSet *DataSet, const QString &pPesquisa, const QString &pID)
{
    auto *q = dynamic_cast<TQuery *>(DataSet);
    if (!q)
        return;
    LIMPARPARAMETROSQUERY(q);
    q->Close();
    if (!pID.isEmpty())
        q->ParamByName(QStringLiteral("id")).SetAsString(pID);
    else // an empty text lists every row: it must bind as '' and not as null
        q->ParamByName(QStringLiteral("pesquisa")).SetAsString(pPesquisa.isNull() ? QStringLiteral("") : pPesquisa);
    q->Open();
}

// Differs from PESQPADRAO in not clearing the parameters. After a search for "ab", a call with pID
// "9" leaves "ab" bound, so the "or" brings the matching rows and row 9 together, even if its
// description no longer starts with "ab". pPesquisa is read only when pID is empty, and a key
// bound by an earlier call then stays in force too.
void Tdm_cadastro::PESQMATEMFILTRO(TDataSet *DataSet, const QString &FieldName, const QString &pPesquisa,
                                   const QString &pID)
{
    auto *q = dynamic_cast<TQuery *>(DataSet);
    if (!q)
        return;
    q->Close();
    if (!pID.isEmpty()) {
        q->ParamByName(QStringLiteral("id")).SetAsString(pID);
        q->Open();
        // The row can be anywhere in the sorted list, so it has to be looked up after the open.
        q->Locate(FieldName, pID);
    } else {
        q->ParamByName(QStringLiteral("pesquisa")).SetAsString(pPesquisa.isNull() ? QStringLiteral("") : pPesquisa);
        q->Open();
    }
}

// Called once the master row has its key. With pID 15, detail rows holding null, 0 and 9 end as
// 15, 15 and 9: a row that already has an owner keeps it.
void Tdm_cadastro::SETID(TDataSet *DataSet, const QString &FieldName, bool pApplyUpdates, int pID)
{
    // A filter would hide rows from the loop and leave them without the key. It is removed for
    // good, so a caller that needs it must set it again.
    DataSet->SetFiltered(false);
    DataSet->SetFilter(QString());
    DataSet->First();
    while (!DataSet->Eof()) {
        const TField &f = DataSet->FieldByName(FieldName);
        if (f.IsNull() || f.AsString() == QLatin1String("0")) {
            // Noted before Edit, while the field still holds its old null or 0; that value and the
            // bookmark are what is needed to undo the write. Nothing is noted unless GRAVARCHAVES
            // gave a list, which must stay alive until it is replaced or set to null.
            if (m_chavesGravadas)
                m_chavesGravadas->append({DataSet, DataSet->GetBookmark(), FieldName, f.Value()});
            DataSet->Edit();
            DataSet->FieldByName(FieldName).SetAsInteger(pID);
            DataSet->Post();
        }
        DataSet->Next();
    }
    DataSet->First();
    // The updates are committed only after ApplyUpdates has returned, so an exception there skips
    // the commit. With pApplyUpdates false the keys are filled in but the rows stay pending for
    // the caller to apply.
    if (pApplyUpdates && DataSet->CachedUpdates() && DataSet->UpdatesPending()) {
        DataSet->ApplyUpdates();
        DataSet->CommitUpdates();
    }
}

// The amount is a change and not a new balance: "-2.500" takes two and a half units out. It
// travels as text, so its decimals don't pass through a binary floating-point value on the way.
void Tdm_cadastro::ajustarEstoque(int idproduto, const QVariant &iddeposito, const QString &quantidade,
                                  const QString &localizacao, const QString &historico)
{
    TQuery *q = qlivre;
    q->Close();
    // qlivre is shared, so it is closed and given its statement anew on each call; the parameters
    // can be bound only once this text is in place.
    q->SetSQL(QStringLiteral("call sp_atualiza_estoque_unit(:pidproduto, :piddeposito, :pqtde, :ppreco_venda, "
                             ":plocal_deposito, :phistorico, :pidusuario);"));
    q->ParamByName(QStringLiteral("pidproduto")).SetAsInteger(idproduto);
    q->ParamByName(QStringLiteral("piddeposito")).SetValue(iddeposito);
    q->ParamByName(QStringLiteral("pqtde")).SetAsString(quantidade);
    // The routine expects a sale price in this position; a stock adjustment has none to give and
    // sends null.
    q->ParamByName(QStringLiteral("ppreco_venda")).Clear();
    q->ParamByName(QStringLiteral("plocal_deposito")).SetAsString(localizacao);
    q->ParamByName(QStringLiteral("phistorico")).SetAsString(historico);
    q->ParamByName(QStringLiteral("pidusuario")).SetAsInteger(dm_global->PIDUSUARIO);
    // ExecSQL is used because no rows are read back; qlivre is left closed.
    q->ExecSQL();
}
