/*
 * Loads, edits and saves products together with their detail lists, from taxes and unit
 * conversions to combos, deposits and suppliers. The constructor builds the queries with their
 * write statements and attaches the events that drive the rest. Starting an insert or an edit goes
 * through ABRIRDETALHES, which reloads the details for that product. On a post, BeforePost notes
 * in m_inserindo whether the row is new, and AfterPost relies on that to publish the key in the
 * tag of q_produto and to fill a blank bar code. Separate methods answer whether a product may be
 * deleted, copy one, and look for a code already in use.
 */
#include "cadastros/dm_produto.h"
#include "cadastros/dm_cadastro_comum.h"

#include "core/dm_consulta_reports.h"
#include "core/dm_global.h"
#include "core/funcoes.h"
#include "platform/query.h"
#include "platform/updatesql.h"

// The constructor does not set this pointer, so the code that creates the module has to assign it;
// the destructor clears it.
Tdm_produto *dm_produto = nullptr;

namespace {

// The columns of produto the window writes (creation date left to the server).
const char *const kColunas[] = {
    "idproduto", "idempresa", "idusuariocad", "codbarras", "codreferencia", "codfabricante",
    "idclassificacao_produto", "descricao", "descricao_curta", "idest_grupo_produto", "idest_subgrupo_produto",
    "idest_unidade", "validade_dias", "idfabricante_produto", "idmarca_produto", "habvenda", "opcaocombo",
    "preco_custo", "preco_venda", "qtd_min_atacado", "perc_desc_atacado", "perc_max_desconto", "perc_desc_unit",
    "obspreco", "EAN", "ncm", "cest", "habestoque", "habestoque_combinacoes", "habvenda_estnegativo",
    "estoqueminimo", "imagem", "caracteristica", "observacao", "ativo", "dtalteracao", "idusuarioalt",
    "idpdv_catalogo", "imppreparo", "itemcomissao", "tipoproduto", "codbalanca"};

} // namespace

// The query gets this module as its parent and is therefore freed with it. Nothing is opened here.
TQuery *Tdm_produto::NovaQuery(const char *name, const QString &sql)
{
    auto *q = new TQuery(this);
    q->setObjectName(QString::fromLatin1(name));
    q->SetSQL(sql);
    return q;
}

// Takes finished statements, since the detail tables differ in which columns they may change and
// how they find a row. In them :OLD_ names the value a column had before the edit. The caller
// attaches the result to its query.
TUpdateSQL *Tdm_produto::NovoUpdate(const char *name, const QString &insert, const QString &modify, const QString &remove)
{
    auto *u = new TUpdateSQL(this);
    u->setObjectName(QString::fromLatin1(name));
    u->SetInsertSQL(insert);
    u->SetModifySQL(modify);
    u->SetDeleteSQL(remove);
    return u;
}

// Only builds and connects objects; no query is opened until a caller or an event does so. The
// detail queries have to be created before the loop that turns on their cached updates.
Tdm_produto::Tdm_produto(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("dm_produto"));

    // The text matches the name, group or subgroup (inside), the EAN, the bar code or the key
    // (whole), or the scale code left-padded to 6 digits.
    q_produto = NovaQuery("q_produto", QStringLiteral(
        "select p.*, c.descricao as nmclassificao, u.sigla_unidade, g.descricao as dcgrupo, s.descricao as dcsubgrupo,\n"
        "       cat.descricao as dccatalogo, coalesce(e.nomefantasia, 'TODAS') as NMEMPRESA, m.descricao as dcmarca,\n"
        "       f.descricao as dcfabricante, coalesce(tp.preco_venda, p.preco_venda) as preco_venda_varejo,\n"
        "       coalesce(tp.perc_max_desconto, p.perc_max_desconto) as perc_desconto\n"
        "from produto p\n"
        "left join classificacao_produto c on c.idclassificacao_produto = p.idclassificacao_produto\n"
        "left join est_unidade u on u.idest_unidade = p.idest_unidade\n"
        "left join est_grupo_produto g on g.idest_grupo_produto = p.idest_grupo_produto\n"
        "left join est_subgrupo_produto s on s.idest_subgrupo_produto = p.idest_subgrupo_produto\n"
        "left join pdv_catalogo cat on cat.idpdv_catalogo = p.idpdv_catalogo\n"
        "left join empresa e on e.idempresa = p.idempresa\n"
        "left join marca_produto m on m.idmarca_produto = p.idmarca_produto\n"
        "left join fabricante_produto f on f.idfabricante_produto = p.idfabricante_produto\n"
        "left join produto_tpreco tp on tp.idproduto_tpreco = fn_idproduto_tpreco(p.idproduto)\n"
        "where (p.idproduto = :id)\n"
        "   or (coalesce(p.idempresa, 0) in (0, :idempresa)\n"
        "       and (instr(p.descricao, :pesquisa) > 0 or instr(g.descricao, :pesquisa) > 0\n"
        "            or instr(s.descricao, :pesquisa) > 0 or p.EAN = :pesquisa or p.codbarras = :pesquisa\n"
        "            or cast(p.idproduto as char) = :pesquisa or p.codbalanca = lpad(:pesquisa, 6, '0')))\n"
        "order by p.descricao"));
    // The insert and the update are derived from kColunas: ncm adds ncm to the columns, :ncm to
    // the values and ncm = :ncm to the assignments. A new product column must be added to that
    // array to be saved, while joined ones such as dcgrupo must stay out of it.
    QStringList colunas, valores, atribuicoes;
    for (const char *c : kColunas) {
        colunas << QLatin1String(c);
        valores << QLatin1Char(':') + QLatin1String(c);
        atribuicoes << QStringLiteral("%1 = :%1").arg(QLatin1String(c));
    }
    upd_produto = NovoUpdate("upd_produto",
        QStringLiteral("INSERT INTO produto (%1) VALUES (%2)").arg(colunas.join(QStringLiteral(", ")), valores.join(QStringLiteral(", "))),
        QStringLiteral("UPDATE produto SET %1 WHERE idproduto = :OLD_idproduto").arg(atribuicoes.join(QStringLiteral(", "))),
        QStringLiteral("DELETE FROM produto WHERE idproduto = :OLD_idproduto"));
    q_produto->SetUpdateObject(upd_produto);

    q_produto_imposto = NovaQuery("q_produto_imposto", QStringLiteral(
        "select pi.idproduto, i.*, case when i.operacao = 'E' then 'Entrada' else 'Saída' end as dcoperacao\n"
        "from produto_imposto pi\n"
        "join imposto i on i.idimposto = pi.idimposto\n"
        "where pi.idproduto = :idproduto\n"
        "order by i.uf, i.operacao"));
    // Only the link between product and tax rule is written; the columns taken from imposto are
    // for display. Both ids together identify a link, so the update finds it by the old pair and
    // can point it to another rule.
    upd_produto_imposto = NovoUpdate("upd_produto_imposto",
        QStringLiteral("INSERT INTO produto_imposto (idproduto, idimposto) VALUES (:idproduto, :idimposto)"),
        QStringLiteral("UPDATE produto_imposto SET idproduto = :idproduto, idimposto = :idimposto "
                       "WHERE idproduto = :OLD_idproduto AND idimposto = :OLD_idimposto"),
        QStringLiteral("DELETE FROM produto_imposto WHERE idproduto = :OLD_idproduto AND idimposto = :OLD_idimposto"));
    q_produto_imposto->SetUpdateObject(upd_produto_imposto);

    q_produto_unid_conversao = NovaQuery("q_produto_unid_conversao", QStringLiteral(
        "select c.*, u.sigla_unidade as embalagem\n"
        "from produto_unid_conversao c\n"
        "join est_unidade u on u.idest_unidade = c.idest_unidade_equivalente\n"
        "where c.idproduto = :idproduto"));
    // The update changes nothing but the quantity, so switching a row to another packaging takes a
    // delete and an insert.
    upd_produto_unid_conversao = NovoUpdate("upd_produto_unid_conversao",
        QStringLiteral("INSERT INTO produto_unid_conversao (idproduto, idest_unidade_equivalente, qtd_unidade_controle) "
                       "VALUES (:idproduto, :idest_unidade_equivalente, :qtd_unidade_controle)"),
        QStringLiteral("UPDATE produto_unid_conversao SET qtd_unidade_controle = :qtd_unidade_controle "
                       "WHERE idproduto = :OLD_idproduto AND idest_unidade_equivalente = :OLD_idest_unidade_equivalente"),
        QStringLiteral("DELETE FROM produto_unid_conversao "
                       "WHERE idproduto = :OLD_idproduto AND idest_unidade_equivalente = :OLD_idest_unidade_equivalente"));
    q_produto_unid_conversao->SetUpdateObject(upd_produto_unid_conversao);
    // the window fills the packaging's abbreviation itself
    q_produto_unid_conversao->AfterInsert = [](TDataSet &ds) {
        // The value comes from the joined est_unidade and is not part of the insert, so what the
        // window writes here is for display until the list is reopened.
        ds.FieldByName(QStringLiteral("embalagem")).SetReadOnly(false);
    };

    q_produto_combo_grupo = NovaQuery("q_produto_combo_grupo", QStringLiteral(
        "select pcg.idproduto, pcg.idpdv_combo_grupo, pcg.qtd_escolha, g.descricao\n"
        "from produto_combo_grupo pcg\n"
        "join pdv_combo_grupo g on g.idpdv_combo_grupo = pcg.idpdv_combo_grupo\n"
        "where pcg.idproduto = :idproduto\n"
        "order by g.descricao"));
    // The old quantity is part of the match and may be null, hence <=>: with a plain = a row
    // without a quantity could be neither updated nor deleted. If the stored quantity has changed
    // since it was read, the statement matches no row.
    upd_produto_combo_grupo = NovoUpdate("upd_produto_combo_grupo",
        QStringLiteral("INSERT INTO produto_combo_grupo (idproduto, idpdv_combo_grupo, qtd_escolha) "
                       "VALUES (:idproduto, :idpdv_combo_grupo, :qtd_escolha)"),
        QStringLiteral("UPDATE produto_combo_grupo SET idproduto = :idproduto, idpdv_combo_grupo = :idpdv_combo_grupo, "
                       "qtd_escolha = :qtd_escolha WHERE idproduto = :OLD_idproduto "
                       "AND idpdv_combo_grupo = :OLD_idpdv_combo_grupo AND qtd_escolha <=> :OLD_qtd_escolha"),
        QStringLiteral("DELETE FROM produto_combo_grupo WHERE idproduto = :OLD_idproduto "
                       "AND idpdv_combo_grupo = :OLD_idpdv_combo_grupo AND qtd_escolha <=> :OLD_qtd_escolha"));
    q_produto_combo_grupo->SetUpdateObject(upd_produto_combo_grupo);
    q_produto_combo_grupo->AfterInsert = [](TDataSet &ds) {
        ds.FieldByName(QStringLiteral("qtd_escolha")).SetAsInteger(1);
    };

    // The item line is priced at the item product's current price (opcaopreco 1) or at its own.
    q_produto_combo_grupo_item = NovaQuery("q_produto_combo_grupo_item", QStringLiteral(
        "select i.idproduto, i.idpdv_combo_grupo, i.idproduto_item, i.quantidade, i.legenda_qtd, i.dtalterou,\n"
        "       i.opcaopreco, i.preco_opcional, p.descricao_curta,\n"
        "       coalesce(tp.preco_venda, p.preco_venda) as preco_venda,\n"
        "       case when i.opcaopreco = 1 then coalesce(tp.preco_venda, p.preco_venda) * i.quantidade\n"
        "            else i.preco_opcional * i.quantidade end as preco_itemcombo\n"
        "from produto_combo_grupo_item i\n"
        "join produto p on p.idproduto = i.idproduto_item\n"
        "left join produto_tpreco tp on tp.idproduto_tpreco = fn_idproduto_tpreco(p.idproduto)\n"
        "where i.idproduto = :idproduto\n"
        "order by p.descricao_curta"));
    // The item's name and the prices computed in the select are left out; the row keeps just
    // opcaopreco and preco_opcional, from which the price is worked out at each open.
    upd_produto_combo_grupo_item = NovoUpdate("upd_produto_combo_grupo_item",
        QStringLiteral("INSERT INTO produto_combo_grupo_item (idproduto, idpdv_combo_grupo, idproduto_item, quantidade, "
                       "legenda_qtd, dtalterou, opcaopreco, preco_opcional) VALUES (:idproduto, :idpdv_combo_grupo, "
                       ":idproduto_item, :quantidade, :legenda_qtd, :dtalterou, :opcaopreco, :preco_opcional)"),
        QStringLiteral("UPDATE produto_combo_grupo_item SET idproduto = :idproduto, idpdv_combo_grupo = :idpdv_combo_grupo, "
                       "idproduto_item = :idproduto_item, quantidade = :quantidade, legenda_qtd = :legenda_qtd, "
                       "dtalterou = :dtalterou, opcaopreco = :opcaopreco, preco_opcional = :preco_opcional "
                       "WHERE idproduto = :OLD_idproduto AND idpdv_combo_grupo = :OLD_idpdv_combo_grupo "
                       "AND idproduto_item = :OLD_idproduto_item"),
        QStringLiteral("DELETE FROM produto_combo_grupo_item WHERE idproduto = :OLD_idproduto "
                       "AND idpdv_combo_grupo = :OLD_idpdv_combo_grupo AND idproduto_item = :OLD_idproduto_item"));
    q_produto_combo_grupo_item->SetUpdateObject(upd_produto_combo_grupo_item);
    q_produto_combo_grupo_item->AddCalcField(QStringLiteral("calc_preco_origem"), TFieldType::ftFloat)
        .SetDisplayFormat(QStringLiteral("#,##0.00"));
    // This is the full price of the line, whatever opcaopreco says, so it can be set against the
    // combo price. With a current price of 8.00, quantity 2 and an own price of 5.00, it gives
    // 16.00 while preco_itemcombo gives 10.00; with opcaopreco 1 both are 16.00.
    q_produto_combo_grupo_item->OnCalcFields = [](TDataSet &ds) {
        ds.FieldByName(QStringLiteral("calc_preco_origem"))
            .SetAsFloat(ds.FieldByName(QStringLiteral("preco_venda")).AsFloat() * ds.FieldByName(QStringLiteral("quantidade")).AsFloat());
    };
    q_produto_combo_grupo_item->BeforePost = [](TDataSet &ds) {
        // Only changed rows are stamped; an inserted one keeps whatever dtalterou it was given.
        if (ds.State() == TDataSetState::dsEdit)
            ds.FieldByName(QStringLiteral("dtalterou")).SetAsDateTime(dm_global->DATAHORAATUAL());
    };

    // Starts from the deposits, so each active one is listed even if the product has no row there.
    // The product condition must stay in the join: in the where clause it would drop those
    // deposits. For them saldoatual is 0 while saldoestoque stays null. With a null product, as on
    // an insert, the list is therefore not empty but shows the deposits with a zero balance.
    q_produto_deposito = NovaQuery("q_produto_deposito", QStringLiteral(
        "select d.iddeposito, d.descricao as dcdeposito, coalesce(pd.saldoestoque, 0) as saldoatual,\n"
        "       pd.idproduto, pd.saldoestoque, pd.local_deposito\n"
        "from deposito d\n"
        "left join produto_deposito pd on pd.iddeposito = d.iddeposito and pd.idproduto = :idproduto\n"
        "where d.ativo = 1\n"
        "order by d.descricao"));

    // The text in qitem sums up the linked movement item: quantity 10, unit CX and total 25.50
    // give "10,000 CX  x  2,55". A zero quantity turns the divisor into null, which makes the
    // whole text null instead of dividing by zero. Without a linked movement the supplier is still
    // listed, with qitem and the issue date null.
    q_produto_fornecedor = NovaQuery("q_produto_fornecedor", QStringLiteral(
        "select f.idpessoa, f.idproduto, f.codfornecedor, f.observacao, f.ordem_preferencia, f.idmovimento, f.item,\n"
        "       pe.nomefantasia, m.dtemissao,\n"
        "       case when mp.qtde is null then null else\n"
        "         concat(format(mp.qtde, 3, 'de_DE'), ' ', coalesce(u.sigla_unidade, ''), '  x  ',\n"
        "                format(mp.total / nullif(mp.qtde, 0), 2, 'de_DE')) end as qitem\n"
        "from produto_fornecedor f\n"
        "join pessoa pe on pe.idpessoa = f.idpessoa\n"
        "left join movimento m on m.idmovimento = f.idmovimento\n"
        "left join movimento_produto mp on mp.idmovimento = f.idmovimento and mp.item = f.item\n"
        "left join est_unidade u on u.idest_unidade = mp.idest_unidade\n"
        "where f.idproduto = :idproduto\n"
        "order by pe.nomefantasia"));
    // The movement reference, idmovimento and item, is read but not written here. The match covers
    // each written column, with <=> for those that may be null, so entries of the same supplier
    // that differ only in code or note are told apart.
    upd_produto_fornecedor = NovoUpdate("upd_produto_fornecedor",
        QStringLiteral("INSERT INTO produto_fornecedor (idpessoa, idproduto, codfornecedor, observacao, ordem_preferencia) "
                       "VALUES (:idpessoa, :idproduto, :codfornecedor, :observacao, :ordem_preferencia)"),
        QStringLiteral("UPDATE produto_fornecedor SET idpessoa = :idpessoa, idproduto = :idproduto, "
                       "codfornecedor = :codfornecedor, observacao = :observacao, ordem_preferencia = :ordem_preferencia "
                       "WHERE idpessoa = :OLD_idpessoa AND idproduto = :OLD_idproduto "
                       "AND codfornecedor <=> :OLD_codfornecedor AND observacao <=> :OLD_observacao "
                       "AND ordem_preferencia <=> :OLD_ordem_preferencia"),
        QStringLiteral("DELETE FROM produto_fornecedor WHERE idpessoa = :OLD_idpessoa AND idproduto = :OLD_idproduto "
                       "AND codfornecedor <=> :OLD_codfornecedor AND observacao <=> :OLD_observacao "
                       "AND ordem_preferencia <=> :OLD_ordem_preferencia"));
    q_produto_fornecedor->SetUpdateObject(upd_produto_fornecedor);

    // Detail changes are held in memory, which is what lets ABRIRDETALHES drop them when another
    // product is opened. A new detail query has to be added both to this list and to the one
    // there.
    for (TQuery *q : {q_produto_imposto, q_produto_unid_conversao, q_produto_combo_grupo, q_produto_combo_grupo_item,
                      q_produto_deposito, q_produto_fornecedor})
        q->SetCachedUpdates(true);

    // This select does work on the server: opening it runs fn_copia_produto, so it must not be
    // reopened merely to read the result again.
    q_copia_produto = NovaQuery("q_copia_produto", QStringLiteral(
        "select fn_copia_produto(:idproduto, :descricao, :idusuario, :preco_venda) as novoidproduto"));
    // An aggregate without group by returns one row even when nothing matches, so the answer is
    // read from idmovimento being null and not from the query being empty.
    q_ExclusaoValida = NovaQuery("q_ExclusaoValida", QStringLiteral(
        "select min(idmovimento) as idmovimento from movimento_produto mp where idproduto = :idproduto"));
    // Company 0 (or none) overlaps every company.
    q_codigo_duplicado = NovaQuery("q_codigo_duplicado", QStringLiteral(
        "select p.idproduto, p.descricao from produto p\n"
        "where p.ativo = 1 and p.idproduto <> coalesce(:idproduto, 0)\n"
        "  and (coalesce(p.idempresa, 0) = 0 or coalesce(:idempresa, 0) = 0 or p.idempresa = :idempresa)\n"
        "  and (trim(p.EAN) = :codigo or trim(p.codbarras) = :codigo)\n"
        "order by p.idproduto limit 1"));

    // ---- events of the product
    q_produto->BeforeOpen = [](TDataSet &ds) {
        // Products with company null or 0 are shared and match any session. When the session
        // company is 0, the text search finds only the shared ones; a lookup by :id ignores the
        // company.
        static_cast<TQuery &>(ds).ParamByName(QStringLiteral("idempresa")).SetAsInteger(dm_global ? dm_global->PIDEMPRESA : 0);
    };
    // Clears the details of the product shown before; the new one has no key to load them by.
    q_produto->BeforeInsert = [this](TDataSet &) { ABRIRDETALHES(QVariant()); };
    q_produto->AfterInsert = [](TDataSet &ds) {
        // Shorthand that sets an integer default on the new row.
        auto inteiro = [&ds](const char *c, int v) { ds.FieldByName(QLatin1String(c)).SetAsInteger(v); };
        inteiro("idclassificacao_produto", 1);
        inteiro("idusuariocad", dm_global ? dm_global->PIDUSUARIO : 0);
        inteiro("imppreparo", 1);
        inteiro("opcaocombo", 1);
        inteiro("habvenda", 1);
        inteiro("itemcomissao", 1);
        inteiro("habestoque", 0);
        inteiro("habvenda_estnegativo", 1);
        inteiro("tipoproduto", 1);
        inteiro("ativo", 1);
        inteiro("estoqueminimo", 0);
        inteiro("perc_max_desconto", 100);
        if (dm_global && dm_global->q_sessao_empresa->Active()) {
            // The default unit is taken only if the session company's query has that column and it
            // holds a value; otherwise the unit stays unset for the user to choose.
            if (const TField *u = dm_global->q_sessao_empresa->FindField(QStringLiteral("idest_unidade_padrao")); u && !u->IsNull())
                ds.FieldByName(QStringLiteral("idest_unidade")).SetValue(u->Value());
        }
    };
    // The subgroup list depends on the group, so it is reloaded for the group of this product
    // before the edit begins; the list of the last product might not contain the current subgroup.
    q_produto->BeforeEdit = [this](TDataSet &ds) {
        if (dm_consulta_reports) {
            TQuery *s = dm_consulta_reports->q_est_subgrupo_produto;
            s->Close();
            s->ParamByName(QStringLiteral("idest_grupo_produto")).SetValue(ds.FieldByName(QStringLiteral("idest_grupo_produto")).Value());
            s->Open();
        }
        // Reloading at the start of each edit also discards detail changes that were left unsaved.
        ABRIRDETALHES(ds.FieldByName(QStringLiteral("idproduto")).Value());
    };
    q_produto->BeforePost = [this](TDataSet &ds) {
        // Has to be noted before the post: by the time AfterPost runs, the dataset has left the
        // insert state and can no longer tell a new row from an edited one.
        m_inserindo = ds.State() == TDataSetState::dsInsert;
        ds.FieldByName(QStringLiteral("dtalteracao")).SetAsDateTime(dm_global->DATAHORAATUAL());
        ds.FieldByName(QStringLiteral("idusuarioalt")).SetAsInteger(dm_global->PIDUSUARIO);
        // Done last but still before the write, so the trimmed texts are the ones stored. A text
        // of blanks only becomes empty, not null.
        cadastro::AparaCampos(ds, {"descricao", "descricao_curta"});
    };
    q_produto->AfterPost = [this](TDataSet &ds) {
        const TField &id = ds.FieldByName(QStringLiteral("idproduto"));
        // An edited product already has its key, so it is published in the tag and the bar code
        // step below is skipped; a bar code cleared in an edit stays empty.
        if (!m_inserindo) {
            q_produto->SetTag(id.AsLargeInt());
            return;
        }
        // A key already present in the row is used as it is; when it is null, the number comes
        // from GETSEQUENCE, asked for before any further statement runs.
        const int novo = id.IsNull() ? dm_global->GETSEQUENCE() : id.AsInteger();
        q_produto->SetTag(novo);
        // A new product without a bar code gets its key, at least 4 digits.
        if (ds.FieldByName(QStringLiteral("codbarras")).AsString().trimmed().isEmpty()) {
            // This query is shared through dm_global, so it is closed before its SQL is replaced,
            // and whatever it held before is lost.
            TQuery *q = dm_global->q_livre;
            q->Close();
            q->SetSQL(QStringLiteral("update produto set codbarras = :codbarras where idproduto = :idproduto"));
            // Zeros are added on the left up to 4 characters and longer keys are not cut: 37
            // becomes 0037, 12345 stays 12345.
            q->ParamByName(QStringLiteral("codbarras")).SetAsString(QString::number(novo).rightJustified(4, QLatin1Char('0')));
            q->ParamByName(QStringLiteral("idproduto")).SetAsInteger(novo);
            // Writes straight to the table, past the dataset, so the row held in q_produto still
            // has a blank codbarras until it is reopened.
            q->ExecSQL();
            q->Close();
        }
    };
}

Tdm_produto::~Tdm_produto()
{
    // Clears the global pointer only if it refers to this instance, so destroying another one does
    // not take the active module away.
    if (dm_produto == this)
        dm_produto = nullptr;
}

// Switches the detail lists to the given product, throwing away their unsaved changes, so a caller
// that wants to keep them must apply them first. A null id leaves the lists empty except the
// deposits, which are listed without a product balance.
void Tdm_produto::ABRIRDETALHES(const QVariant &idproduto)
{
    for (TQuery *q : {q_produto_imposto, q_produto_unid_conversao, q_produto_combo_grupo, q_produto_combo_grupo_item,
                      q_produto_deposito, q_produto_fornecedor}) {
        // The Active test comes first because on the first call the queries have not been opened
        // and have nothing pending.
        if (q->Active() && q->UpdatesPending())
            q->CancelUpdates();
        q->Close();
        q->ParamByName(QStringLiteral("idproduto")).SetValue(idproduto);
        q->Open();
    }
}

// A product may be deleted as long as no movement item refers to it. An id that does not exist
// also gives true, since the test looks only at movements.
bool Tdm_produto::EXCLUSAOVALIDA(int idproduto)
{
    q_ExclusaoValida->Close();
    q_ExclusaoValida->ParamByName(QStringLiteral("idproduto")).SetAsInteger(idproduto);
    q_ExclusaoValida->Open();
    // Copied into a local because the field cannot be relied on once the query is closed.
    const bool livre = q_ExclusaoValida->FieldByName(QStringLiteral("idmovimento")).IsNull();
    q_ExclusaoValida->Close();
    return livre;
}

// Creates the copy under the given description and price and returns the key of the new product.
// The parameters are cleared before they are set, so no value of an earlier copy carries over.
// Each call makes another copy, as it runs the database function anew.
int Tdm_produto::COPIAPRODUTO(int idproduto, const QString &descricao, double preco_venda)
{
    LIMPARPARAMETROSQUERY(q_copia_produto);
    q_copia_produto->Close();
    q_copia_produto->ParamByName(QStringLiteral("idproduto")).SetAsInteger(idproduto);
    q_copia_produto->ParamByName(QStringLiteral("descricao")).SetAsString(descricao);
    q_copia_produto->ParamByName(QStringLiteral("idusuario")).SetAsInteger(dm_global->PIDUSUARIO);
    q_copia_produto->ParamByName(QStringLiteral("preco_venda")).SetAsFloat(preco_venda);
    q_copia_produto->Open();
    const int novo = q_copia_produto->FieldByName(QStringLiteral("novoidproduto")).AsInteger();
    q_copia_produto->Close();
    return novo;
}

// Returns the description of another active product that uses the code as its EAN or bar code, or
// empty text if there is none. With several matches the lowest key wins. The product itself is
// excluded by idproduto, and 0 serves for one not saved yet. Products of different companies do
// not clash: one of company 2 is ignored when checking for company 1, while a shared one counts
// for both.
QString Tdm_produto::CODIGOEMUSO(int idproduto, const QVariant &idempresa, const QString &codigo)
{
    // The stored codes are trimmed in the SQL, so the typed one is trimmed as well to compare
    // alike.
    const QString c = codigo.trimmed();
    // A blank code is not looked up, since it would match any product whose own code is blank.
    if (c.isEmpty())
        return QString();
    q_codigo_duplicado->Close();
    q_codigo_duplicado->ParamByName(QStringLiteral("idproduto")).SetAsInteger(idproduto);
    q_codigo_duplicado->ParamByName(QStringLiteral("idempresa")).SetValue(idempresa);
    q_codigo_duplicado->ParamByName(QStringLiteral("codigo")).SetAsString(c);
    q_codigo_duplicado->Open();
    const QString achado = q_codigo_duplicado->IsEmpty()
        ? QString() : q_codigo_duplicado->FieldByName(QStringLiteral("descricao")).AsString();
    q_codigo_duplicado->Close();
    return achado;
}
