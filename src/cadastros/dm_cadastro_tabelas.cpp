// Queries of the simple registration windows, the fiscal code tables, the money-side tables and
// the promotions.
#include "cadastros/dm_cadastro.h"
#include "cadastros/dm_cadastro_comum.h"

#include "core/dm_consulta_reports.h"
#include "core/dm_global.h"
#include "core/funcoes.h"
#include "platform/query.h"
#include "platform/updatesql.h"

using namespace cadastro;

// Generates the three write statements from column names. Table t with columns a, b and key a
// gives INSERT INTO t (a, b) VALUES (:a, :b), UPDATE t SET a = :a, b = :b WHERE a = :OLD_a and
// DELETE FROM t WHERE a = :OLD_a. The names are pasted in as text, so they must come from
// constants in the code. At least one key is required, since an empty list would leave WHERE
// without a condition. The caller still has to attach the result with SetUpdateObject.
TUpdateSQL *Tdm_cadastro::NovoUpdate(const char *name, const QString &tabela, const QStringList &colunas,
                                     const QStringList &chaves, const QStringList &nulos)
{
    auto *u = new TUpdateSQL(this);
    u->setObjectName(QString::fromLatin1(name));
    QStringList valores, atribuicoes, condicoes;
    for (const QString &c : colunas) {
        valores << QLatin1Char(':') + c;
        // A single arg call fills both places, because it replaces each occurrence of %1.
        atribuicoes << QStringLiteral("%1 = :%1").arg(c);
    }
    // Keys listed in nulos are compared with <=>, which treats two nulls as equal; with a plain =
    // a row whose key part is null would not be found by the update or the delete.
    for (const QString &c : chaves)
        condicoes << (nulos.contains(c) ? QStringLiteral("%1 <=> :OLD_%1") : QStringLiteral("%1 = :OLD_%1")).arg(c);
    const QString onde = condicoes.join(QStringLiteral(" AND "));
    u->SetInsertSQL(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                        .arg(tabela, colunas.join(QStringLiteral(", ")), valores.join(QStringLiteral(", "))));
    // Key columns that are also in colunas can be changed: SET takes the new value while WHERE
    // finds the row by the old one.
    u->SetModifySQL(QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(tabela, atribuicoes.join(QStringLiteral(", ")), onde));
    u->SetDeleteSQL(QStringLiteral("DELETE FROM %1 WHERE %2").arg(tabela, onde));
    return u;
}

// The text part of each search works through like concat(...): a null :pesquisa makes the concat
// null and matches nothing, while an empty one becomes a bare % and matches any non-null text. A %
// on both sides finds the text anywhere in the column, a trailing % only at its start.
void Tdm_cadastro::CriarTabelas()
{
    // Key equal to :id, or the search columns matching :pesquisa; scoped ones add the company.
    auto tabela = [this](const char *name, const QString &sql, const char *chave,
                         std::function<void(TDataSet &)> padrao = Ativo) {
        TQuery *q = NovaQuery(name, sql);
        // Leaving the argument out gives Ativo; passing {} gives an empty function, which tests
        // false here, so new rows get no defaults.
        if (padrao)
            q->AfterInsert = std::move(padrao);
        // A null chave is for tables whose key is typed by the user or whose :id is compared with
        // a code instead of the key; those set their key fields by hand after the call.
        if (chave)
            DevolverChave(q, QString::fromLatin1(chave));
        return q;
    };
    // The company must be filled in on insert, because the text search of the scoped tables
    // compares it and would otherwise not list the new row.
    auto ativoEmpresa = [](TDataSet &ds) {
        Ativo(ds);
        Empresa(ds);
    };

    q_funcao_usuario = tabela("q_funcao_usuario", QStringLiteral(
        "select * from funcao_usuario\n"
        "where (idfuncao_usuario = :id) or (descricao like concat('%', :pesquisa, '%'))\n"
        "order by descricao"), "idfuncao_usuario");
    // States: the state code is the key, typed by the user.
    q_uf = tabela("q_uf", QStringLiteral(
        "select * from unidade_federacao\n"
        "where (uf = :id) or (descricao like concat(:pesquisa, '%'))\n"
        "order by descricao"), nullptr, {});
    // Needed because the null chave above skipped the key setup.
    q_uf->SetKeyFields(QStringLiteral("uf"));
    // The bank code matches from its start and the name anywhere: 00 finds code 001 but not 100.
    q_banco = tabela("q_banco", QStringLiteral(
        "select * from banco\n"
        "where (idbanco = :id) or (codpadrao like concat(:pesquisa, '%') or descricao like concat('%', :pesquisa, '%'))\n"
        "order by descricao"), "idbanco");
    q_cartaooperadora = tabela("q_cartaooperadora", QStringLiteral(
        "select * from cartaooperadora\n"
        "where (idcartaooperadora = :id) or (descricao like concat('%', :pesquisa, '%'))\n"
        "order by descricao"), "idcartaooperadora");
    // Built without the helper because it is a detail list: it has neither :id nor :pesquisa and
    // sets no defaults.
    q_cartaooperadora_taxa = NovaQuery("q_cartaooperadora_taxa", QStringLiteral(
        "select * from cartaooperadora_taxa where idcartaooperadora = :idcartaooperadora order by deparcela"));
    q_cartaooperadora_taxa->SetCachedUpdates(true);
    // Loads the rates of the operator about to be edited, replacing those of the one edited
    // before.
    q_cartaooperadora->BeforeEdit = [this](TDataSet &ds) {
        q_cartaooperadora_taxa->Close();
        q_cartaooperadora_taxa->ParamByName(QStringLiteral("idcartaooperadora"))
            .SetValue(ds.FieldByName(QStringLiteral("idcartaooperadora")).Value());
        q_cartaooperadora_taxa->Open();
    };
    q_cartaooperadora->BeforeInsert = [this](TDataSet &) {
        q_cartaooperadora_taxa->Close();
        // A cleared parameter is null and matches no row, so the new operator starts with an open,
        // empty rate list.
        q_cartaooperadora_taxa->ParamByName(QStringLiteral("idcartaooperadora")).Clear();
        q_cartaooperadora_taxa->Open();
    };
    q_cartaobandeira = tabela("q_cartaobandeira", QStringLiteral(
        "select * from cartaobandeira\n"
        "where (idcartaobandeira = :id) or (descricao like concat('%', :pesquisa, '%'))\n"
        "order by descricao"), "idcartaobandeira");
    // The company condition sits inside the text branch, so a row asked for by :id is returned
    // whichever company it belongs to.
    q_fin_contacaixa = tabela("q_fin_contacaixa", QStringLiteral(
        "select * from fin_contacaixa\n"
        "where (idfin_contacaixa = :id) or (descricao like concat('%', :pesquisa, '%') and idempresa = :idempresa)\n"
        "order by descricao"), "idfin_contacaixa", ativoEmpresa);
    // Runs at each open, so the company of the session at that moment is used, not the one present
    // when the query was created.
    q_fin_contacaixa->BeforeOpen = EscopoEmpresa;

    // The code itself is the key and is also searched from its start, so 51 lists 5101 and 5102.
    // Only the key argument is null here; new rows still get the Ativo default.
    q_cfop = tabela("q_cfop", QStringLiteral(
        "select * from cfop\n"
        "where (idcfop = :id) or (descricao like concat(:pesquisa, '%') or idcfop like concat(:pesquisa, '%'))\n"
        "order by idcfop"), nullptr);
    q_cfop->SetKeyFields(QStringLiteral("idcfop"));
    // The same code may exist under several values of ref, so :id can return more than one row. A
    // null ref is shown as OUTROS.
    q_cst = tabela("q_cst", QStringLiteral(
        "select c.*, case c.ref when 1 then 'ICMS' when 2 then 'PIS/COFINS' when 3 then 'IPI' else 'OUTROS' end"
        " as referente\n"
        "from cst c\n"
        "where (c.cst = :id) or (c.descricao like concat(:pesquisa, '%') or c.cst like concat(:pesquisa, '%'))\n"
        "order by c.ref, c.tipo, c.cst, c.descricao"), nullptr);
    // The last argument marks ref as nullable, giving WHERE ref <=> :OLD_ref AND cst = :OLD_cst.
    // The computed referente is left out because it is not a column of the table.
    upd_cst = NovoUpdate("upd_cst", QStringLiteral("cst"),
                         {QStringLiteral("ref"), QStringLiteral("cst"), QStringLiteral("descricao"),
                          QStringLiteral("tipo"), QStringLiteral("ativo")},
                         {QStringLiteral("ref"), QStringLiteral("cst")}, {QStringLiteral("ref")});
    q_cst->SetUpdateObject(upd_cst);
    q_natureza_operacao = tabela("q_natureza_operacao", QStringLiteral(
        "select * from natureza_operacao\n"
        "where (idnatureza_operacao = :id) or (descricao like concat(:pesquisa, '%'))\n"
        "order by descricao"), "idnatureza_operacao");
    // A new rule takes the session company's state and nothing else.
    q_imposto = tabela("q_imposto", QStringLiteral(
        "select * from imposto\n"
        "where (idimposto = :id) or (descricao like concat('%', :pesquisa, '%') or idcfop = :pesquisa)\n"
        "order by descricao"), "idimposto", [](TDataSet &ds) {
            // This handler replaces the default Ativo, so ativo is not set for a new rule. When
            // the session company query is closed, uf stays unset too.
            if (dm_global && dm_global->q_sessao_empresa->Active())
                ds.FieldByName(QStringLiteral("uf")).SetAsString(
                    dm_global->q_sessao_empresa->FieldByName(QStringLiteral("uf")).AsString());
        });
    q_categoria_cliente = tabela("q_categoria_cliente", QStringLiteral(
        "select * from categoria_cliente\n"
        "where (idcategoria_cliente = :id) or (descricao like concat('%', :pesquisa, '%'))\n"
        "order by descricao"), "idcategoria_cliente");

    // The value 1 is what the queries below show as SINTÉTICO; any other value, null included, is
    // shown as ANALÍTICO.
    auto sintetico = [](TDataSet &ds) {
        Ativo(ds);
        ds.FieldByName(QStringLiteral("sinteticoanalitico")).SetAsInteger(1);
    };
    q_centro_custo = tabela("q_centro_custo", QStringLiteral(
        "select c.*, case when c.sinteticoanalitico = 1 then 'SINTÉTICO' else 'ANALÍTICO' end as dctipo\n"
        "from centro_custo c\n"
        "where (c.idcentro_custo = :id) or (c.descricao like concat(:pesquisa, '%') or c.codigo like concat(:pesquisa, '%'))\n"
        "order by c.codigo"), "idcentro_custo", sintetico);
    // The label dctipo is computed in the select, so the written columns are listed without it.
    upd_centro_custo = NovoUpdate("upd_centro_custo", QStringLiteral("centro_custo"),
                                  {QStringLiteral("idcentro_custo"), QStringLiteral("codigo"), QStringLiteral("descricao"),
                                   QStringLiteral("sinteticoanalitico"), QStringLiteral("ativo"), QStringLiteral("padrao")},
                                  {QStringLiteral("idcentro_custo")});
    q_centro_custo->SetUpdateObject(upd_centro_custo);
    // :tipolanc null lists both kinds.
    q_fin_contagerencial = tabela("q_fin_contagerencial", QStringLiteral(
        "select c.*, case when c.sinteticoanalitico = 1 then 'SINTÉTICO' else 'ANALÍTICO' end as dctipo,\n"
        "       case when c.tipolanc = 'CR' then 'RECEITA' else 'DESPESA' end as dctipooperacao\n"
        "from fin_contagerencial c\n"
        "where (c.idfin_contagerencial = :id)\n"
        "   or ((c.descricao like concat(:pesquisa, '%') or c.codigo like concat(:pesquisa, '%'))\n"
        "       and (c.tipolanc = :tipolanc or :tipolanc is null))\n"
        "order by c.codigo"), "idfin_contagerencial", sintetico);
    // Both labels, dctipo and dctipooperacao, are computed and stay out of this list. An account
    // without tipolanc is found by text only while :tipolanc is null, and is labelled DESPESA
    // because only CR counts as RECEITA.
    upd_fin_contagerencial = NovoUpdate("upd_fin_contagerencial", QStringLiteral("fin_contagerencial"),
                                        {QStringLiteral("idfin_contagerencial"), QStringLiteral("codigo"),
                                         QStringLiteral("descricao"), QStringLiteral("sinteticoanalitico"),
                                         QStringLiteral("tipolanc"), QStringLiteral("ativo")},
                                        {QStringLiteral("idfin_contagerencial")});
    q_fin_contagerencial->SetUpdateObject(upd_fin_contagerencial);
    // The empty default means that a new document type starts with no preset values.
    q_documentofinanceiro = tabela("q_documentofinanceiro", QStringLiteral(
        "select * from documentofinanceiro\n"
        "where (iddocumentofinanceiro = :id) or (descricao like concat(:pesquisa, '%'))\n"
        "order by descricao"), "iddocumentofinanceiro", {});
    // Scoped like the cash accounts: the text search stays within the company, the lookup by :id
    // does not.
    q_entrega_regiao = tabela("q_entrega_regiao", QStringLiteral(
        "select * from entrega_regiao\n"
        "where (identrega_regiao = :id) or (descricao like concat(:pesquisa, '%') and idempresa = :idempresa)\n"
        "order by descricao"), "identrega_regiao", ativoEmpresa);
    q_entrega_regiao->BeforeOpen = EscopoEmpresa;

    q_produto_promocao = tabela("q_produto_promocao", QStringLiteral(
        "select pp.*, p.descricao_curta as nmproduto, coalesce(u.nomered, u.nome) as nmusuario\n"
        "from produto_promocao pp\n"
        "join produto p on p.idproduto = pp.idproduto\n"
        "left join usuario u on u.idusuario = pp.idusuariocad\n"
        "where (pp.idproduto_promocao = :id)\n"
        "   or ((pp.descricao like concat(:pesquisa, '%') or p.descricao_curta like concat(:pesquisa, '%'))\n"
        "       and pp.idempresa = :idempresa)\n"
        "order by p.dtcadastro desc"), "idproduto_promocao", [](TDataSet &ds) {
            Empresa(ds);
            // The user and the clock below are read from dm_global directly, so it must exist
            // before a promotion is inserted.
            ds.FieldByName(QStringLiteral("idusuariocad")).SetAsInteger(dm_global->PIDUSUARIO);
            Ativo(ds);
            // One clock reading serves both ends of the period; two readings around midnight could
            // put the start and the end on different days.
            const QDateTime agora = dm_global->DATAHORAATUAL();
            ds.FieldByName(QStringLiteral("dthrinicio")).SetAsDateTime(FORMATODATAHORAQUERY(0, 0, 0, agora));
            ds.FieldByName(QStringLiteral("dthrfim")).SetAsDateTime(FORMATODATAHORAQUERY(23, 59, 59, agora));
        });
    q_produto_promocao->BeforeOpen = EscopoEmpresa;
    // The product combo lists the active products plus the promotion's own.
    auto produtos = [](const QVariant &idproduto) {
        // Without the reports module there is no list to load, and the insert or edit goes on
        // without it.
        if (!dm_consulta_reports)
            return;
        TQuery *l = dm_consulta_reports->q_lista_produto4;
        l->Close();
        l->ParamByName(QStringLiteral("idproduto")).SetValue(idproduto);
        l->ParamByName(QStringLiteral("tipoproduto")).SetAsInteger(1);
        l->Open();
    };
    // The helper is captured by copy because it is a local of this method, and the handlers run
    // long after the method has returned. A null product leaves just the active ones in the combo.
    q_produto_promocao->BeforeInsert = [produtos](TDataSet &) { produtos(QVariant()); };
    // Passing the promotion's product keeps it selectable even after it has been deactivated.
    q_produto_promocao->BeforeEdit = [produtos](TDataSet &ds) {
        produtos(ds.FieldByName(QStringLiteral("idproduto")).Value());
    };
    // The names of the product and the user come from joins and must not be listed here.
    upd_produto_promocao = NovoUpdate(
        "upd_produto_promocao", QStringLiteral("produto_promocao"),
        {QStringLiteral("idproduto_promocao"), QStringLiteral("idempresa"), QStringLiteral("idusuariocad"),
         QStringLiteral("descricao"), QStringLiteral("idproduto"), QStringLiteral("dthrinicio"),
         QStringLiteral("dthrfim"), QStringLiteral("qtd_min_atacado"), QStringLiteral("perc_desc_atacado"),
         QStringLiteral("ativo")},
        {QStringLiteral("idproduto_promocao")});
    q_produto_promocao->SetUpdateObject(upd_produto_promocao);

    // Tables and tags are opened by their code (what the sale screen types), in the session's
    // sector or company.
    q_mesa = tabela("q_mesa", QStringLiteral(
        "select * from mesa\n"
        "where idpdv_setor = :idpdv_setor and ((codmesa = :id) or (codmesa like concat(:pesquisa, '%')))\n"
        "order by codmesa"), nullptr, [](TDataSet &ds) {
            // The sector is stored with the new table because the query compares it for the code
            // lookup as well as the text search.
            Ativo(ds);
            ds.FieldByName(QStringLiteral("idpdv_setor")).SetAsInteger(dm_global ? dm_global->PIDPDV_SETOR : 0);
        });
    // The :id of this query is compared with codmesa, but the row's identity is idmesa, so the key
    // has to be named separately.
    q_mesa->SetKeyFields(QStringLiteral("idmesa"));
    // Tables belong to a sector, not directly to a company, so EscopoEmpresa does not fit here.
    // Without a session the sector is 0.
    q_mesa->BeforeOpen = [](TDataSet &ds) {
        static_cast<TQuery &>(ds).ParamByName(QStringLiteral("idpdv_setor")).SetAsInteger(dm_global ? dm_global->PIDPDV_SETOR : 0);
    };
    // The company condition stands outside the parentheses, so unlike the cash accounts even a
    // lookup by :id stays within the session's company. New tags get the company as their only
    // default.
    q_tag_comanda = tabela("q_tag_comanda", QStringLiteral(
        "select * from tag_comanda\n"
        "where idempresa = :idempresa and ((codcomanda = :id) or (codcomanda like concat(:pesquisa, '%')))\n"
        "order by codcomanda"), nullptr, Empresa);
    q_tag_comanda->SetKeyFields(QStringLiteral("idtag_comanda"));
    q_tag_comanda->BeforeOpen = EscopoEmpresa;
    q_atendente = tabela("q_atendente", QStringLiteral(
        "select a.*, f.descricao as dcfuncao\n"
        "from atendente a\n"
        "left join funcao_usuario f on f.idfuncao_usuario = a.idfuncao_usuario\n"
        "where (a.idatendente = :id) or ((a.nome like concat('%', :pesquisa, '%') or a.nomered like concat('%', :pesquisa, '%'))\n"
        "       and a.idempresa = :idempresa)\n"
        "order by a.nome"), "idatendente", [](TDataSet &ds) {
            Ativo(ds);
            Empresa(ds);
            // The delivery flag and both commissions start at 0, so a new attendant has real
            // values there instead of nulls.
            ds.FieldByName(QStringLiteral("flgentregador")).SetAsInteger(0);
            ds.FieldByName(QStringLiteral("perc_comissao_mesacom")).SetAsInteger(0);
            ds.FieldByName(QStringLiteral("perc_comissao_prod")).SetAsInteger(0);
        });
    q_atendente->BeforeOpen = EscopoEmpresa;
    // The list omits dcfuncao, which is joined from funcao_usuario; the role is saved through
    // idfuncao_usuario.
    upd_atendente = NovoUpdate(
        "upd_atendente", QStringLiteral("atendente"),
        {QStringLiteral("idatendente"), QStringLiteral("idempresa"), QStringLiteral("nome"), QStringLiteral("nomered"),
         QStringLiteral("dtadmissao"), QStringLiteral("cpfcnpj"), QStringLiteral("idfuncao_usuario"),
         QStringLiteral("dtnascimento"), QStringLiteral("telefone"), QStringLiteral("email"), QStringLiteral("foto"),
         QStringLiteral("ativo"), QStringLiteral("observacao"), QStringLiteral("perc_comissao_mesacom"),
         QStringLiteral("flgentregador"), QStringLiteral("perc_comissao_prod")},
        {QStringLiteral("idatendente")});
    q_atendente->SetUpdateObject(upd_atendente);
}
