/*
 * Runs the list and search queries of dm_consulta_reports on a test database and compares the ids
 * that come back with hand-picked rows. The fixture connects, sets the current company, user and
 * sector to 1, and only then creates the query module shared by the tests. Tests insert rows with
 * ids from 901 up, and where the database may hold rows of its own, lower ids are dropped before
 * comparing. Queries are reused between cases, so each round closes the query, sets its parameters
 * and opens it again. Other tests cover credit limits, marking and removing rows, and the deposit
 * lists.
 */
#include "core/dm_consulta_reports.h"
#include "platform/memtable.h"
#include "platform/query.h"
#include "sessao_fixture.h"

#include <gtest/gtest.h>

#include <QSet>

namespace {
class ListasTest : public SessaoTest {
protected:
    void SetUp() override
    {
        SessaoTest::SetUp();
        if (IsSkipped())
            return;
        ConfigurarBanco();
        ConfigurarSessao();
        dm_global->CONECTARBANCO();
        // Company 1 is the one the expected lists are built on: rows of company 2 stay out, while
        // a product of company 0 is listed as well.
        dm_global->PIDEMPRESA = 1;
        dm_global->PIDUSUARIO = 1;
        dm_global->PIDPDV_SETOR = 1;
        dm_consulta_reports = new Tdm_consulta_reports;
    }
    void TearDown() override
    {
        delete dm_consulta_reports;
        SessaoTest::TearDown();
    }

    // Collects one column of an open query as text. It moves the cursor to the end, and the set
    // folds repeated values, so a row returned twice is not noticed.
    static QSet<QString> chaves(TQuery *q, const QString &campo)
    {
        QSet<QString> r;
        for (q->First(); !q->Eof(); q->Next())
            r << q->FieldByName(campo).AsString();
        return r;
    }
};
} // namespace

TEST_F(ListasTest, EveryListOpensOnAnEmptyParameterSet)
{
    QList<TQuery *> consultas;
    // Finds the queries through Qt's parent-child tree, so a query added to the module as a direct
    // child is tested without being named here.
    for (QObject *o : dm_consulta_reports->children())
        if (auto *q = dynamic_cast<TQuery *>(o))
            consultas << q;
    // Pins the number of queries, so that the loop cannot pass by finding none; adding or removing
    // one means changing this number.
    EXPECT_EQ(consultas.size(), 83);
    for (TQuery *q : consultas) {
        SCOPED_TRACE(q->objectName().toStdString());
        // No parameter is set before opening, so each statement must be valid with its parameters
        // as created. A failure is recorded and the loop goes on to the next query.
        EXPECT_NO_THROW(q->Open());
        q->Close();
    }
}

TEST_F(ListasTest, ListsShowActiveRowsPlusTheReferencedDeactivatedOne)
{
    db().exec("INSERT INTO produto (idproduto, idempresa, descricao, ativo) VALUES (901, 1, 'ATIVO', 1),"
              " (902, 1, 'INATIVO', 0), (903, 2, 'OUTRA EMPRESA', 1), (904, 0, 'TODAS', 1)");
    db().exec("INSERT INTO pessoa (idpessoa, nomefantasia, pessoa_clientefornecedor, ativo) VALUES"
              " (901, 'GERAL', 'G', 1), (902, 'CLIENTE', 'C', 1), (903, 'FORNECEDOR', 'F', 1),"
              " (904, 'CLIENTE INATIVO', 'C', 0)");
    db().exec("INSERT INTO perfil_acesso (idperfil_acesso, descricao, ativo) VALUES (901, 'INATIVO', 0)");
    db().exec("INSERT INTO atendente (idatendente, idempresa, nome, ativo, flgentregador) VALUES"
              " (901, 1, 'ATIVO', 1, 1), (902, 1, 'INATIVO', 0, 1), (903, 1, 'NAO ENTREGA', 1, 0),"
              " (904, 2, 'OUTRA', 1, 1)");
    db().exec("INSERT INTO entrega_regiao (identrega_regiao, idempresa, descricao, taxa, ativo) VALUES"
              " (901, 1, 'CENTRO', 5, 1), (902, 1, 'ANTIGA', 7, 0), (903, 2, 'OUTRA', 3, 1)");
    db().exec("UPDATE usuario SET idatendente = NULL");

    struct Caso {
        TQuery *q;
        const char *chave;      // key column
        const char *parametro;  // referenced row's parameter
        QStringList fixos;      // other parameters name=value
        QSet<QString> ativos;   // without the referenced row (only the ids of 900..999)
        const char *inativo;    // the referenced deactivated row
    };
    auto *d = dm_consulta_reports;
    // Each list is expected twice, without and with its deactivated row. The person list for "C"
    // also takes the general person 901 ("G") but not the supplier 903. Attendant 903 is in the
    // plain attendant list yet missing from the carrier list, as its flgentregador is 0. The
    // profile list has no active test row, so it goes from empty to 901.
    const Caso casos[] = {
        {d->q_lista_produto, "idproduto", "idproduto", {}, {"901", "904"}, "902"},
        {d->q_lista_produto4, "idproduto", "idproduto", {}, {"901", "904"}, "902"},
        {d->q_lista_pessoa, "idpessoa", "idpessoa", {"pessoa_clientefornecedor=C"}, {"901", "902"}, "904"},
        {d->q_perfil_acesso, "idperfil_acesso", "idperfil_acesso", {}, {}, "901"},
        {d->q_atendente, "idatendente", "idatendente", {}, {"901", "903"}, "902"},
        {d->q_transportador2, "idatendente", "idatendente_transp", {}, {"901"}, "902"},
        {d->q_entrega_regiao, "identrega_regiao", "identrega_regiao", {}, {"901"}, "902"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.q->objectName().toStdString());
        // Splits at the first equals sign: "pessoa_clientefornecedor=C" sets that parameter to
        // "C".
        for (const QString &f : c.fixos)
            c.q->ParamByName(f.section('=', 0, 0)).SetAsString(f.section('=', 1));
        // Reads the query again at each call and keeps ids from 900 up, so rows already in the
        // database do not disturb the comparison.
        auto nossos = [&] {
            QSet<QString> r;
            for (const QString &k : chaves(c.q, QString::fromLatin1(c.chave)))
                if (k.toInt() >= 900)
                    r << k;
            return r;
        };
        c.q->Close();
        // A null parameter means that no row is referenced, so only active rows may come back.
        c.q->ParamByName(QString::fromLatin1(c.parametro)).Clear();
        c.q->Open();
        EXPECT_EQ(nossos(), c.ativos);
        c.q->Close();
        c.q->ParamByName(QString::fromLatin1(c.parametro)).SetAsString(QString::fromLatin1(c.inativo));
        c.q->Open();
        // The deactivated row is added to the active ones, not put in their place: for products,
        // 901 and 904 become 901, 904 and 902.
        QSet<QString> esperado = c.ativos;
        esperado << QString::fromLatin1(c.inativo);
        EXPECT_EQ(nossos(), esperado);
        c.q->Close();
    }
}

TEST_F(ListasTest, DuplicateSearchIgnoresEmptyValuesAndTheRecordItself)
{
    // Persons 901 and 902 share an empty cpfcnpj, and the same phone number sits in telefone1 of
    // one and telefone2 of the other.
    db().exec("INSERT INTO pessoa (idpessoa, razaosocial, cpfcnpj, telefone1, telefone2, rg, ativo) VALUES"
              " (901, 'A', '', '11 5555', NULL, '', 1), (902, 'B', '', NULL, '11 5555', NULL, 1),"
              " (903, 'C', '123', NULL, NULL, 'RG1', 1)");
    auto *q = dm_consulta_reports->q_pesq_pessoa_cad;
    struct Caso { const char *param; const char *valor; int idpessoa; QSet<QString> achados; };
    const Caso casos[] = {
        {"cpfcnpj", "", 0, {}},            // two persons without a CPF are not duplicates
        {"cpfcnpj", "   ", 0, {}},
        {"rg", "", 0, {}},
        {"cpfcnpj", "123", 0, {"903"}},
        {"cpfcnpj", "123", 903, {}},       // the record itself
        {"telefone", " 11 5555 ", 901, {"902"}}, // either phone column, input trimmed
        {"rg", "RG1", 0, {"903"}},
        {"codmatricula", "", 0, {}},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(std::string(c.param) + "=" + c.valor);
        q->Close();
        // Clears all five parameters first, since a value left from the previous case would still
        // take part in the search.
        for (const char *p : {"idpessoa", "telefone", "cpfcnpj", "rg", "codmatricula"})
            q->ParamByName(QString::fromLatin1(p)).Clear();
        // Id 0 matches none of the inserted persons, so nobody is excluded; 903 removes that
        // person from its own search.
        q->ParamByName(QStringLiteral("idpessoa")).SetAsInteger(c.idpessoa);
        q->ParamByName(QString::fromLatin1(c.param)).SetAsString(QString::fromLatin1(c.valor));
        q->Open();
        EXPECT_EQ(chaves(q, QStringLiteral("idpessoa")), c.achados);
    }
}

TEST_F(ListasTest, ProductSearchWithStockByOption)
{
    // Product 904 matches "no stock" as well but is inactive, so it appears in none of the
    // expected sets.
    db().exec("INSERT INTO produto (idproduto, idempresa, descricao, descricao_curta, estoqueminimo, ativo, habvenda)"
              " VALUES (901, 1, 'SEM ESTOQUE', 'A', 0, 1, 1), (902, 1, 'COM ESTOQUE', 'B', 5, 1, 0),"
              " (903, 1, 'NEGATIVO', 'C', 0, 1, 1), (904, 1, 'INATIVO', 'D', 0, 0, 1)");
    db().exec("INSERT INTO produto_deposito (iddeposito, idproduto, saldoestoque, local_deposito) VALUES"
              " (1, 902, 10, 'PRATELEIRA 3'), (1, 903, -2, NULL)");
    auto *q = dm_consulta_reports->q_pesq_produto_ativo;
    struct Caso { int estoque; int venda; int opcao; const char *pesquisa; QSet<QString> ids; };
    // The balances are 0 for 901, 10 for 902 and -2 for 903. Stock option 3 keeps 0 and -2, option
    // 4 only -2, option 5 keeps 0 and 10, option 8 only 10. Sale option 1 keeps habvenda 1 and
    // option 2 keeps habvenda 0. The search text is matched against the description under opcao 1,
    // the id under 3 and the shelf text under 5.
    const Caso casos[] = {
        {0, 0, 0, nullptr, {"901", "902", "903"}},
        {3, 0, 0, nullptr, {"901", "903"}},  // no stock row counts as 0
        {4, 0, 0, nullptr, {"903"}},
        {8, 0, 0, nullptr, {"902"}},
        {5, 0, 0, nullptr, {"901", "902"}},
        {0, 2, 0, nullptr, {"902"}},
        {0, 1, 0, nullptr, {"901", "903"}},
        {0, 0, 1, "ESTOQUE", {"901", "902"}},
        {0, 0, 3, "903", {"903"}},
        {0, 0, 5, "PRATELEIRA", {"902"}},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(testing::Message() << c.estoque << "/" << c.venda << "/" << c.opcao);
        q->Close();
        q->ParamByName(QStringLiteral("iddeposito")).SetAsInteger(1);
        q->ParamByName(QStringLiteral("opcaoestoque")).SetAsInteger(c.estoque);
        q->ParamByName(QStringLiteral("opcaovenda")).SetAsInteger(c.venda);
        q->ParamByName(QStringLiteral("opcao")).SetAsInteger(c.opcao);
        // Without a search text the parameter goes back to null, so text from an earlier case
        // cannot linger.
        if (c.pesquisa)
            q->ParamByName(QStringLiteral("pesquisa")).SetAsString(QString::fromLatin1(c.pesquisa));
        else
            q->ParamByName(QStringLiteral("pesquisa")).Clear();
        q->Open();
        QSet<QString> ids;
        for (const QString &k : chaves(q, QStringLiteral("idproduto")))
            if (k.toInt() >= 900)
                ids << k;
        EXPECT_EQ(ids, c.ids);
    }
    // The selection column is ticked in memory on every row; the current row stays.
    q->Close();
    q->ParamByName(QStringLiteral("opcaoestoque")).SetAsInteger(0);
    q->ParamByName(QStringLiteral("opcao")).SetAsInteger(0);
    q->ParamByName(QStringLiteral("opcaovenda")).SetAsInteger(0);
    q->Open();
    // Leaves the first row, so that a MARCAR which ended on the first row instead of returning
    // would be caught.
    q->Next();
    const QString atual = q->FieldByName(QStringLiteral("idproduto")).AsString();
    dm_consulta_reports->MARCAR(q, QStringLiteral("sel"), 1);
    EXPECT_EQ(q->FieldByName(QStringLiteral("idproduto")).AsString(), atual);
    for (q->First(); !q->Eof(); q->Next())
        EXPECT_EQ(q->FieldByName(QStringLiteral("sel")).AsInteger(), 1);
}

TEST_F(ListasTest, CreditBalanceAndLimit)
{
    db().exec("INSERT INTO pessoa (idpessoa, nomefantasia, saldocredito, limiteconta) VALUES (901, 'A', 30, 20)");
    auto *d = dm_consulta_reports;
    EXPECT_DOUBLE_EQ(d->SALDOCREDITOATUALPESSOA(901), 30.0);
    // An unknown person has a balance of 0 and raises no error.
    EXPECT_DOUBLE_EQ(d->SALDOCREDITOATUALPESSOA(999), 0.0);
    // The bound is balance plus limit, 30 + 20 = 50: an amount of exactly 50.00 gives false, and
    // true starts above it, at 50.01.
    EXPECT_FALSE(d->PESSOALIMITEAPROVADO(901, 50.0));
    EXPECT_TRUE(d->PESSOALIMITEAPROVADO(901, 50.01));
}

TEST_F(ListasTest, MarkAndRemoveFilteredRows)
{
    TMemTable t;
    t.AddField(QStringLiteral("id"), TFieldType::ftInteger);
    t.AddField(QStringLiteral("sel"), TFieldType::ftInteger);
    t.Open();
    dm_consulta_reports->MARCAR(&t, QStringLiteral("sel"), 1); // empty: nothing
    int posts = 0;
    t.AfterPost = [&](TDataSet &) { ++posts; };
    for (int i = 1; i <= 3; ++i) {
        t.Append();
        t.FieldByName(QStringLiteral("id")).SetAsInteger(i);
        t.FieldByName(QStringLiteral("sel")).SetAsInteger(0);
        t.Post();
    }
    // The three inserts above were counted too, so the counter restarts before the call under
    // test.
    posts = 0;
    // Starts in the middle, so returning to record 2 cannot be confused with stopping at either
    // end.
    t.SetRecNo(2);
    dm_consulta_reports->MARCAR(&t, QStringLiteral("sel"), 1);
    // One post for each of the three rows, so MARCAR goes through the normal edit and post path
    // with its events.
    EXPECT_EQ(posts, 3);
    EXPECT_EQ(t.RecNo(), 2);

    // Filter text is set but switched off: the removal below uses a filter of its own and must
    // restore both the text and the off state.
    t.SetFilter(QStringLiteral("id=3"));
    t.SetFiltered(false);
    // Unticks id 1 only. Ids 2 and 3 keep sel=1 and are removed, which leaves one record.
    t.First();
    t.Edit();
    t.FieldByName(QStringLiteral("sel")).SetAsInteger(0);
    t.Post();
    dm_consulta_reports->REMOVERFILTERDATASET(&t, QStringLiteral("sel=1"));
    EXPECT_EQ(t.Filter(), QStringLiteral("id=3"));
    EXPECT_FALSE(t.Filtered());
    EXPECT_EQ(t.RecordCount(), 1);
    EXPECT_EQ(t.FieldByName(QStringLiteral("id")).AsInteger(), 1);
}

TEST_F(ListasTest, DepositListsFollowTheirDefaultRowAndTheCompanyCombo)
{
    db().exec("INSERT INTO empresa (idempresa, razaosocial, nomefantasia) VALUES (2, 'B', 'ZZ SEGUNDA')");
    // The default deposit is last by name, so getting 902 first shows that the default flag
    // outranks the description.
    db().exec("INSERT INTO deposito (iddeposito, idempresa, descricao, padrao) VALUES (901, 1, 'AAA', 0),"
              " (902, 1, 'ZZZ', 1), (903, 2, 'DA SEGUNDA', 0)");
    auto *d = dm_consulta_reports;
    d->q_deposito->Open();
    EXPECT_EQ(d->q_deposito->FieldByName(QStringLiteral("iddeposito")).AsInteger(), 902);

    d->q_empresa->Open();
    ASSERT_TRUE(d->q_empresa->Locate(QStringLiteral("idempresa"), 2));
    // The test never opens this query itself; opening the company query and moving it to company 2
    // must have done so.
    EXPECT_TRUE(d->q_deposito_emp->Active());
    // Deposits 901 and 902 belong to company 1 and must be gone once company 2 is current.
    EXPECT_EQ(chaves(d->q_deposito_emp, QStringLiteral("iddeposito")), QSet<QString>{"903"});
}
