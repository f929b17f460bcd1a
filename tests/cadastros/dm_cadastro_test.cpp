/*
 * Tests the queries of the registration data module against a real database: searches, defaults of
 * new rows, keys of linked rows and change stamps. Most tests insert their rows by plain SQL, run
 * a search through PESQPADRAO, and compare a whole column or read the result back with a separate
 * statement. PESQMATEMFILTRO and SETID are tested in the steps that follow a Post, where the new
 * key is taken from the query's Tag.
 */
#include "cadastro_fixture.h"

#include "platform/connection.h"
#include "platform/memtable.h"

namespace {

// Reads the rows by index, in the order of the dataset, so the expected lists also check the
// sorting. A null value appears as an empty text.
QStringList Coluna(TDataSet *ds, const QString &campo)
{
    QStringList r;
    for (int i = 0; i < ds->RecordCount(); ++i)
        r << ds->RowValue(i, ds->FieldByName(campo).Index()).toString();
    return r;
}

} // namespace

TEST_F(CadastroTest, StandardSearchOpensByKeyOrByTextAfterClearingTheOtherParameter)
{
    Unidades();
    // A row without a description, which can be found by its sign alone.
    db().exec("INSERT INTO est_unidade (idest_unidade, descricao, sigla_unidade) VALUES (5, NULL, 'ZZ')");
    TQuery *q = dm_cadastro->q_est_unidade;
    dm_cadastro->PESQPADRAO(q, "CAIXA", QString());
    EXPECT_EQ(Coluna(q, "idest_unidade"), (QStringList{"2", "4"}));
    // the key opens its row although the last text filtered it out
    dm_cadastro->PESQPADRAO(q, "CAIXA", "1");
    EXPECT_EQ(Coluna(q, "idest_unidade"), QStringList{"1"});
    // the sign is searched as a prefix too
    dm_cadastro->PESQPADRAO(q, "KG", QString());
    // Unit 3 is inactive, so this also shows that the search does not hide inactive rows.
    EXPECT_EQ(Coluna(q, "idest_unidade"), QStringList{"3"});
    // an empty text lists every row whose search column is set (sign or description)
    dm_cadastro->PESQPADRAO(q, QString(), QString());
    // Four rows from Unidades plus ZZ, which has a null description but a sign.
    EXPECT_EQ(q->RecordCount(), 5);
    TQuery *m = dm_cadastro->q_municipio; // substring search
    dm_cadastro->PESQPADRAO(m, "Paulo", QString());
    EXPECT_EQ(Coluna(m, "idmunicipio"), QStringList{"1"});
}

TEST_F(CadastroTest, SearchKeepingTheFilterAddsTheSavedRowAndMakesItCurrent)
{
    Unidades();
    TQuery *q = dm_cadastro->q_est_unidade;
    dm_cadastro->PESQPADRAO(q, "CAIXA", QString());
    q->Append();
    // LITRO does not match the text CAIXA, so a plain repeat of the search would lose the row just
    // saved.
    q->FieldByName("descricao").SetAsString("LITRO");
    q->FieldByName("sigla_unidade").SetAsString("LT");
    q->Post();
    // After Post the Tag holds the key the server gave; the next line compares it with the table.
    const qint64 novo = q->Tag();
    EXPECT_EQ(novo, db().scalar("select idest_unidade from est_unidade where sigla_unidade = 'LT'").toLongLong());
    EXPECT_EQ(q->FieldByName("ativo").AsInteger(), 1);
    // The two rows of the earlier search stay and the new one joins them, although it does not fit
    // the text.
    dm_cadastro->PESQMATEMFILTRO(q, "idest_unidade", QString(), QString::number(novo));
    EXPECT_EQ(Coluna(q, "idest_unidade"), (QStringList{"2", "4", QString::number(novo)}));
    EXPECT_EQ(q->FieldByName("idest_unidade").AsLargeInt(), novo);
}

TEST_F(CadastroTest, SessionScopeAppliesToTheTextBranchOnly)
{
    // The session belongs to company 1, so this second company owns a deposit that the text search
    // must leave out.
    db().exec("INSERT INTO empresa (idempresa, razaosocial, nomefantasia) VALUES (2, 'OUTRA', 'OUTRA')");
    db().exec("INSERT INTO deposito (iddeposito, idempresa, descricao) VALUES (2, 2, 'DEPÓSITO OUTRA')");
    TQuery *q = dm_cadastro->q_deposito;
    dm_cadastro->PESQPADRAO(q, "DEP", QString());
    EXPECT_EQ(Coluna(q, "iddeposito"), QStringList{"1"});
    // Opening by key reaches the row of company 2 all the same.
    dm_cadastro->PESQPADRAO(q, QString(), "2");
    EXPECT_EQ(Coluna(q, "iddeposito"), QStringList{"2"});
    q->Append();
    // The new row takes the company of the session, not that of the deposit shown before it.
    EXPECT_EQ(q->FieldByName("idempresa").AsInteger(), 1);
    EXPECT_EQ(q->FieldByName("ativo").AsInteger(), 1);
    q->Cancel();
}

TEST_F(CadastroTest, NewPaymentFormComesAfterTheActiveOnesOfTheCompany)
{
    db().exec("INSERT INTO empresa (idempresa, razaosocial, nomefantasia) VALUES (2, 'OUTRA', 'OUTRA')");
    db().exec("INSERT INTO fin_formapagto (idempresa, descricao, ativo) VALUES (1, 'DINHEIRO', 1), (1, 'CHEQUE', 1), "
              "(1, 'PIX', 1), (1, 'ANTIGA', 0), (2, 'DE OUTRA', 1)");
    TQuery *q = dm_cadastro->q_fin_formapagto;
    dm_cadastro->PESQPADRAO(q, QString(), QString());
    // The list holds the four rows of company 1, the inactive one included; the row of company 2
    // is missing.
    EXPECT_EQ(q->RecordCount(), 4);
    q->Append();
    // Three active forms give position 4. Counting ANTIGA or the form of the other company as well
    // would give 5 or more.
    EXPECT_EQ(q->FieldByName("ordemrec").AsInteger(), 4);
    EXPECT_EQ(q->FieldByName("numdiasvenc").AsInteger(), 0);
    q->Cancel();
    // With no forms left the numbering must start at 1.
    db().exec("DELETE FROM fin_formapagto");
    dm_cadastro->PESQPADRAO(q, QString(), QString());
    q->Append();
    EXPECT_EQ(q->FieldByName("ordemrec").AsInteger(), 1);
    q->Cancel();
}

TEST_F(CadastroTest, SubgroupWritesItsOwnColumnsAndShowsTheGroup)
{
    db().exec("INSERT INTO est_grupo_produto (idest_grupo_produto, descricao) VALUES (1, 'BEBIDAS')");
    TQuery *q = dm_cadastro->q_est_subgrupo_produto;
    dm_cadastro->PESQPADRAO(q, QString(), QString());
    q->Append();
    q->FieldByName("idest_grupo_produto").SetAsInteger(1);
    q->FieldByName("descricao").SetAsString("REFRIGERANTES");
    q->Post();
    const qint64 id = q->Tag();
    ASSERT_GT(id, 0);
    // The row is read again because the group's description comes from another table.
    dm_cadastro->PESQMATEMFILTRO(q, "idest_subgrupo_produto", QString(), QString::number(id));
    EXPECT_EQ(q->FieldByName("dcgrupo").AsString(), "BEBIDAS");
    // The row now carries dcgrupo as well; saving it must still update the subgroup table alone.
    q->Edit();
    q->FieldByName("ativo").SetAsInteger(0);
    q->Post();
    EXPECT_EQ(db().scalar(QStringLiteral("select ativo from est_subgrupo_produto where idest_subgrupo_produto = %1").arg(id)).toInt(), 0);
}

TEST_F(CadastroTest, SetIdFillsOnlyRowsWithoutKeyAndAppliesTheCachedRows)
{
    db().exec("INSERT INTO pdv_catalogo (idpdv_catalogo, descricao) VALUES (1, 'A'), (2, 'B'), (3, 'C')");
    db().exec("INSERT INTO pdv_setor_catalogo (idpdv_setor, idpdv_catalogo) VALUES (1, 1)");
    TQuery q;
    // The parameter is left unset, and a comparison with null matches nothing, so only the
    // existing link of sector 1 is loaded.
    q.SetSQL("select * from pdv_setor_catalogo where idpdv_setor = :idpdv_setor or idpdv_setor = 1");
    q.SetCachedUpdates(true);
    q.Open();
    for (int cat : {2, 3}) {
        q.Append();
        // Zero and null both stand for a missing key: two rows get 0 here and the next one stays
        // null.
        q.FieldByName("idpdv_setor").SetAsInteger(0);
        q.FieldByName("idpdv_catalogo").SetAsInteger(cat);
        q.Post();
    }
    q.Append();
    q.FieldByName("idpdv_catalogo").SetAsInteger(1); // key left null
    q.Post();
    // Sector 9 is created after the rows were posted; they are still in the cache and reach the
    // table through SETID.
    db().exec("INSERT INTO pdv_setor (idpdv_setor, idempresa, iddeposito, descricao) VALUES (9, 1, 1, 'BAR')");
    // The filter hides the rows of catalogues 1 and 3. SETID has to lift it, or those rows would
    // miss their key.
    q.SetFilter("idpdv_catalogo=2");
    q.SetFiltered(true);
    dm_cadastro->SETID(&q, "idpdv_setor", true, 9);
    EXPECT_FALSE(q.Filtered());
    EXPECT_EQ(q.RecNo(), 1);
    EXPECT_FALSE(q.UpdatesPending());
    // The three new rows end up under 9, while the link that already had sector 1 keeps it.
    EXPECT_EQ(db().scalar("select group_concat(concat(idpdv_setor, ':', idpdv_catalogo) order by idpdv_setor, idpdv_catalogo) "
                          "from pdv_setor_catalogo").toString(),
              "1:1,9:1,9:2,9:3");
}

TEST_F(CadastroTest, SectorCataloguesAndTheOnesStillFree)
{
    db().exec("INSERT INTO pdv_catalogo (idpdv_catalogo, descricao, ativo) VALUES (1, 'PIZZAS', 1), (2, 'BEBIDAS', 1), "
              "(3, 'ANTIGO', 0), (4, 'DOCES', 1)");
    db().exec("INSERT INTO pdv_setor_catalogo (idpdv_setor, idpdv_catalogo) VALUES (1, 2)");
    TQuery *q = dm_cadastro->q_pdv_setor;
    TDataSet *livres = dm_cadastro->m_disponivel_catalogo;
    dm_cadastro->PESQPADRAO(q, "LOJA", QString());
    ASSERT_EQ(q->RecordCount(), 1);
    // The deposit's name is read through the sector query itself.
    EXPECT_EQ(q->FieldByName("dcdeposito").AsString(), "DEPÓSITO PRINCIPAL");
    // the cost centre is listed and searched as well
    db().exec("INSERT INTO centro_custo (idcentro_custo, idempresa, descricao) VALUES (7, 1, 'SALÃO')");
    db().exec("UPDATE pdv_setor SET idcentro_custo = 7 WHERE idpdv_setor = 1");
    dm_cadastro->PESQPADRAO(q, "SAL", QString());
    ASSERT_EQ(q->RecordCount(), 1);
    EXPECT_EQ(q->FieldByName("dccusto").AsString(), "SALÃO");
    // Entering edit mode is what fills the two lists checked next.
    q->Edit();
    EXPECT_EQ(Coluna(dm_cadastro->q_pdv_setor_catalogo, "descricao"), QStringList{"BEBIDAS"});
    // Free means active and not linked: of 1, 2 and 4 the sector has 2, which leaves 4 and 1,
    // sorted by description.
    EXPECT_EQ(Coluna(livres, "descricao"), (QStringList{"DOCES", "PIZZAS"}));
    q->Cancel();

    // a sector that links every active catalogue has none free
    db().exec("INSERT INTO pdv_setor_catalogo (idpdv_setor, idpdv_catalogo) VALUES (1, 1), (1, 4)");
    // Links 1 and 4 join link 2, so the three active catalogues are taken; the inactive 3 does not
    // count as free.
    q->Edit();
    EXPECT_TRUE(livres->IsEmpty());
    q->Cancel();

    // a new sector: defaults, no linked catalogue, every active one free; saved with its links
    q->Append();
    EXPECT_TRUE(dm_cadastro->q_pdv_setor_catalogo->IsEmpty());
    // Sorted by description: BEBIDAS, DOCES, PIZZAS.
    EXPECT_EQ(Coluna(livres, "idpdv_catalogo"), (QStringList{"2", "4", "1"}));
    QStringList padroes;
    for (const char *c : {"baixarestoquevenda", "baixarestoqueprevenda", "autotaxamesa", "autotaxacomanda",
                          "autotaxacouvert", "valorcouvert", "ativo", "idempresa", "todocatalogo"})
        padroes << q->FieldByName(c).AsString();
    // The values follow the order of the column names above: the two zeros belong to
    // autotaxacouvert and valorcouvert.
    EXPECT_EQ(padroes.join(','), "1,1,1,1,0,0,1,1,1");
    q->FieldByName("descricao").SetAsString("BAR");
    TQuery *cat = dm_cadastro->q_pdv_setor_catalogo;
    // The link is entered while the sector has no key yet, so it carries none either.
    cat->Append();
    cat->FieldByName("idpdv_catalogo").SetAsInteger(4);
    cat->Post();
    TConnection *con = dm_global->ZConnection1;
    con->StartTransaction();
    // The order matters: Post yields the sector's key, SETID gives it to the waiting link and
    // writes it, and one commit keeps both.
    q->Post();
    dm_cadastro->SETID(cat, "idpdv_setor", true, int(q->Tag()));
    con->Commit();
    EXPECT_EQ(db().scalar(QStringLiteral("select group_concat(idpdv_catalogo) from pdv_setor_catalogo where idpdv_setor = %1")
                              .arg(q->Tag())).toString(), "4");
}

TEST_F(CadastroTest, ParametersAndCompanyAreStampedWithServerTimeAndUser)
{
    // No login takes place in this test, so the user expected in the stamps is set by hand.
    dm_global->PIDUSUARIO = 1;
    TQuery *p = dm_cadastro->q_parametro;
    p->ParamByName("idempresa").SetAsInteger(1);
    p->Open();
    p->Edit();
    p->FieldByName("global_autoabrirdados").SetAsInteger(1);
    p->Post();
    // Three checks in one text: the new flag, the user, and a stamp within 60 seconds. Both times
    // come from the server, so the clock of the test machine plays no part. There is no WHERE, so
    // the table must hold a single row.
    EXPECT_EQ(db().scalar("select concat(global_autoabrirdados, ':', idusuarioalterou, ':', "
                          "abs(timestampdiff(second, dtalterou, sysdate())) < 60) from empresa_parametro").toString(),
              "1:1:1");
    TQuery *e = dm_cadastro->q_empresa;
    dm_cadastro->PESQPADRAO(e, QString(), QString());
    e->Append();
    EXPECT_EQ(e->FieldByName("idtipoempresa").AsInteger(), 3);
    e->FieldByName("razaosocial").SetAsString("NOVA");
    e->FieldByName("nomefantasia").SetAsString("NOVA");
    e->Post();
    // The insert is stamped too: active, user 1, and a change date that is not null.
    EXPECT_EQ(db().scalar(QStringLiteral("select concat(ativo, ':', idusuarioalt, ':', dtalteracao is not null) from empresa "
                                         "where idempresa = %1").arg(e->Tag())).toString(),
              "1:1:1");
}
