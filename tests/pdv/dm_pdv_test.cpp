// The sale data module against a real database: defaults, numbering, prices, totals, status,
// payment state, combo parts, product search, catalogue list and the print call point.
#include "support/testdb.h"

#include "core/dm_global.h"
#include "pdv/dm_pdv.h"
#include "platform/connection.h"
#include "platform/field.h"
#include "platform/query.h"

#include <QSqlQuery>
#include <memory>
#include <ostream>

// Readable failure output for texts.
inline void PrintTo(const QString &texto, std::ostream *os) { *os << '"' << texto.toStdString() << '"'; }

namespace {

// SetUp seeds the database, connects a Tdm_global of its own, opens the session datasets for
// company 1 and terminal 1, and then builds the Tdm_pdv under test. Tests drive that module mostly
// through adicionar and check results on two sides: the module's datasets, through f and s, and
// the tables, through db() and linha. The table side matters because a dataset could show a value
// that was never stored.
class DmPdvTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip in the base SetUp returns only from that function, so without this check the code
        // below would go on to use a database that is not there.
        if (IsSkipped())
            return;
        db().exec(QStringLiteral(R"SQL(
INSERT INTO est_unidade (idest_unidade, sigla_unidade, descricao) VALUES (1, 'UN', 'UNIDADE'), (2, 'KG', 'QUILO');
)SQL"));
        // The seed values are chosen for the rules under test. Product 10 is plain at 6.00,
        // product 11 has a wholesale and a unit discount, 14 is not for sale, 15 belongs to
        // company 2, and 90 is the service product named in empresa_parametro. Changing a price or
        // commission here shifts the expected totals in many tests.
        for (const char *sql : {
                 "INSERT INTO atendente (idatendente, nome, nomered, perc_comissao_mesacom, perc_comissao_prod) VALUES "
                 "(1, 'JOAO DA SILVA', 'JOAO', 10, 5), (2, 'MARIA SOUZA', NULL, 8, 3)",
                 "UPDATE usuario SET idatendente = 1 WHERE idusuario = 1",
                 "UPDATE empresa_parametro SET idproduto_servico = 90, idest_unidade_padrao = 1 WHERE idempresa = 1",
                 "INSERT INTO pdv_catalogo (idpdv_catalogo, descricao) VALUES (1, 'BEBIDAS'), (2, 'LANCHES'), (3, 'DOCES')",
                 "INSERT INTO produto (idproduto, descricao, descricao_curta, idest_unidade, preco_venda, preco_custo, "
                 "idpdv_catalogo, habvenda, EAN, codbarras, codbalanca, qtd_min_atacado, perc_desc_atacado, perc_desc_unit, "
                 "itemcomissao, tipoproduto, idempresa) VALUES "
                 "(1, 'PRODUTO DIVERSO', 'DIVERSOS', 1, 1, 0, NULL, 0, NULL, '0001', NULL, 0, 0, 0, 1, 1, NULL), "
                 "(10, 'REFRIGERANTE LATA', 'REFRI LATA', 1, 6, 3, 1, 1, '7890000000017', '0010', NULL, 0, 0, 0, 1, 1, NULL), "
                 "(11, 'ARROZ TIPO 1 5KG', 'ARROZ 5KG', 1, 20, 14, 1, 1, NULL, '0011', NULL, 10, 7.5, 1, 1, 1, 1), "
                 "(12, 'X-BURGUER', 'X-BURGUER', 1, 20, 8, 2, 1, NULL, '0012', '000123', 0, 0, 0, 1, 1, NULL), "
                 "(13, 'COMBO LANCHE', 'COMBO', 1, 30, 12, 2, 1, NULL, '0013', NULL, 0, 0, 0, 1, 1, NULL), "
                 "(14, 'SEM VENDA', 'SEM VENDA', 1, 5, 1, 1, 0, NULL, '0014', NULL, 0, 0, 0, 1, 1, NULL), "
                 "(15, 'OUTRA EMPRESA', 'OUTRA', 1, 5, 1, 1, 1, NULL, '0015', NULL, 0, 0, 0, 1, 1, 2), "
                 "(90, 'TAXA DE SERVICO', 'TAXA SERVICO', 1, 0, 0, NULL, 1, NULL, '0090', NULL, 0, 0, 0, 0, 2, NULL)",
                 "INSERT INTO fin_formapagto (idfin_formapagto, descricao, tipo_primitivo) VALUES "
                 "(1, 'DINHEIRO', 1), (2, 'CARTAO CREDITO', 3)",
                 "INSERT INTO pdv_caixa (idpdv_caixa, idempresa, idpdv_terminal, idusuario_operador, idusuario_abertura) "
                 "VALUES (50, 1, 1, 1, 1)"})
            db().exec(QString::fromUtf8(sql));

        m_global = std::make_unique<Tdm_global>();
        // The global pointer is set before the sale module is built, so that code reaching the
        // session through dm_global finds this test's object.
        dm_global = m_global.get();
        const QzTestDbParams p = db().params();
        TConnection *c = m_global->ZConnection1;
        // The module opens a connection of its own to the same test database, apart from the one
        // db() uses for its checks.
        c->SetHostName(p.host);
        c->SetPort(p.port);
        c->SetDatabase(p.database);
        c->SetUser(p.user);
        c->SetPassword(p.password);
        c->Connect();
        m_global->PIDEMPRESA = 1;
        m_global->PIDPDV_TERMINAL = 1;
        // The three session datasets take their parameters before Open. They stay open through the
        // test, so a test that changes one of these rows by SQL calls Refresh to have the change
        // seen.
        m_global->q_sessao_empresa->ParamByName(QStringLiteral("idempresa")).SetAsInteger(1);
        m_global->q_sessao_empresa->Open();
        m_global->q_sessao_terminal->ParamByName(QStringLiteral("idpdv_terminal")).SetAsInteger(1);
        m_global->q_sessao_terminal->Open();
        m_global->q_sessao_usuario->ParamByName(QStringLiteral("login")).SetAsString(QStringLiteral("Admin"));
        m_global->q_sessao_usuario->Open();
        // Comes last, when connection and session rows are already in place.
        m_pdv = std::make_unique<Tdm_pdv>();
        dm_pdv = m_pdv.get();
    }
    void TearDown() override
    {
        // Reverse order of SetUp: the sale module goes while the global module and its connection
        // still exist, and both go before the base class ends its work on the database. After a
        // skipped SetUp the pointers are empty and reset does nothing.
        m_pdv.reset();
        m_global.reset();
        dm_global = nullptr;
        DbTest::TearDown();
    }

    Tdm_pdv &pdv() { return *m_pdv; }
    // Finds the product by key, which fills q_pesq_produto, and passes that dataset on as the item
    // to add. A price or discount of 0 means the product's own. With edita the line numbered item
    // is changed; without it a nonzero item is the number the new line takes. Returns 1 when the
    // item was written, 2 for an empty product dataset and 0 when the line to edit does not exist.
    int adicionar(int idproduto, double qtde, double preco = 0, double desconto = 0, const QVariant &atendente = {},
                  bool edita = false, int item = 0)
    {
        pdv().PESQUISAPRODUTO(QString::number(idproduto), 3);
        return pdv().ADICIONAPRODUTOVENDA(4, atendente, edita, item, pdv().q_pesq_produto, qtde, preco, desconto, QString());
    }
    // The dataset's Tag carries the key of the current sale, also for a row just inserted.
    qint64 venda() { return pdv().q_venda->Tag(); }
    // Puts the current sale's number in place of %1 and returns the first column as text, so
    // decimals keep their stored places, as in 12.0000.
    QString linha(const QString &sql) { return db().scalar(sql.arg(venda())).toString(); }
    // Reads a double, fit for comparisons with a tolerance; tests on exact amounts use AsMoney or
    // the stored text.
    double f(TQuery *q, const char *campo) { return q->FieldByName(QString::fromLatin1(campo)).AsFloat(); }
    QString s(TQuery *q, const char *campo) { return q->FieldByName(QString::fromLatin1(campo)).AsString(); }

    // Declared before m_pdv, so that even without TearDown the members would be destroyed with the
    // sale module first.
    std::unique_ptr<Tdm_global> m_global;
    std::unique_ptr<Tdm_pdv> m_pdv;
};

TEST_F(DmPdvTest, FirstItemCreatesTheSaleWithItsDefaults)
{
    // Opens the cash session from the seed, and the new sale then carries its number, 50.
    pdv().ABRIRCAIXAATUAL();
    ASSERT_EQ(adicionar(10, 2), 1);
    ASSERT_GT(venda(), 0);
    // The attendant 1 comes from the session user, since the call passes none. CONCAT_WS drops
    // NULL fields, so the full count of fields also shows that none of these defaults is NULL.
    EXPECT_EQ(linha("SELECT CONCAT_WS('|', iddocumento, idpessoa, idempresa, iddeposito, idpdv_setor, idusuariocad, "
                    "idstatusmovimento, idpdv_caixa, origempedido, idatendente, seqitem, total, subtotal, desconto) "
                    "FROM movimento WHERE idmovimento = %1"),
              "4|0|1|1|1|1|0|50|0|1|1|12.0000|12.0000|0.0000");
    EXPECT_EQ(linha("SELECT dtemissao IS NOT NULL AND dtcadastro IS NOT NULL FROM movimento WHERE idmovimento = %1"), "1");
    // Cost 3 comes from the product and commission 5 from attendant 1. The two bars near the end
    // show codfornecedor as an empty string; a NULL would have left no gap.
    EXPECT_EQ(linha("SELECT CONCAT_WS('|', item, idproduto, idest_unidade, qtde, preco, precooriginal, desconto, subtotal, "
                    "total, custoatual, estoquebaixado, idusuariocad, idatendente, perc_comissao, codfornecedor, "
                    "dtcadastro IS NOT NULL) FROM movimento_produto WHERE idmovimento = %1"),
              "1|10|1|2.0000|6.0000|6.0000|0.0000|12.0000|12.0000|3.0000|0|1|1|5.0000||1");

    TQuery *v = pdv().q_venda;
    // The number is padded to six digits, so sale 1 reads 000001.
    EXPECT_EQ(s(v, "STATUSVENDA"), QStringLiteral("VENDA Nº %1").arg(venda(), 6, 10, QLatin1Char('0')));
    EXPECT_EQ(s(v, "nrcomprovante"), QStringLiteral("%1").arg(venda(), 6, 10, QLatin1Char('0')));
    EXPECT_EQ(v->FieldByName(QStringLiteral("qtd_itens")).AsInteger(), 1);
    EXPECT_EQ(s(v, "nmatendente"), "JOAO");
    TQuery *it = pdv().q_venda_produto;
    EXPECT_DOUBLE_EQ(f(it, "calc_total"), 12);
    // Quantity with three decimals and a comma, then two blanks and the unit's short name.
    EXPECT_EQ(s(it, "calc_qtd_und"), QStringLiteral("2,000  UN"));
    EXPECT_EQ(s(it, "descricao_curta"), "REFRI LATA");
    EXPECT_EQ(it->FieldByName(QStringLiteral("ordem")).AsInteger(), 1);

    // The next item takes the next number; the sale row is the same.
    const qint64 primeira = venda();
    // An attendant given by the caller, here 2, takes the place of the session user's.
    ASSERT_EQ(adicionar(12, 1, 0, 0, 2), 1);
    EXPECT_EQ(venda(), primeira);
    // CONCAT returns NULL when one part is NULL and GROUP_CONCAT then skips the row, so nvl keeps
    // an item without attendant visible.
    EXPECT_EQ(linha("SELECT GROUP_CONCAT(CONCAT(item, ':', idproduto, ':', nvl(idatendente, '-')) ORDER BY item) "
                    "FROM movimento_produto WHERE idmovimento = %1"), "1:10:1,2:12:2");
    EXPECT_EQ(linha("SELECT CONCAT(total, '|', seqitem) FROM movimento WHERE idmovimento = %1"), "32.0000|2");
    EXPECT_EQ(pdv().q_venda->FieldByName(QStringLiteral("qtd_itens")).AsInteger(), 2);
}

TEST_F(DmPdvTest, EmptyProductDatasetWritesNothing)
{
    // The failed search leaves q_pesq_produto empty, and that empty dataset is what the next call
    // receives.
    EXPECT_FALSE(pdv().PESQUISAPRODUTO(QStringLiteral("9999"), 3));
    EXPECT_EQ(pdv().ADICIONAPRODUTOVENDA(4, QVariant(), false, 0, pdv().q_pesq_produto, 1, 0, 0, QString()), 2);
    EXPECT_EQ(pdv().ADICIONAPRODUTOVENDA(4, QVariant(), false, 0, nullptr, 1, 0, 0, QString()), 2);
    // The refusal comes before the sale row is created, so no empty sale is left over.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM movimento").toInt(), 0);
}

TEST_F(DmPdvTest, PriceAndDiscountRules)
{
    // Product 11: price 20, wholesale from 10 units at 7.5 % (1.50), ordinary unit discount 1 % (0.20).
    struct Caso {
        double qtde, preco, desconto;
        double precoEsperado, descontoEsperado;
    } casos[] = {
        {9, 0, 0, 20, 0.20},     // below the wholesale minimum: the ordinary discount
        {10, 0, 0, 20, 1.50},    // at the minimum: the wholesale discount
        {12, 0, 0.75, 20, 0.75}, // a discount given by the caller is kept
        {1, 18.5, 0, 18.5, 0.20} // a price given (scale, window) is kept
    };
    for (const Caso &c : casos) {
        ASSERT_EQ(adicionar(11, c.qtde, c.preco, c.desconto), 1);
        TQuery *it = pdv().q_venda_produto;
        // The cases go into one sale and pile up; each has its own quantity, which makes qtde
        // enough to find its line.
        ASSERT_TRUE(it->Locate(QStringLiteral("qtde"), QVariant(c.qtde)));
        EXPECT_DOUBLE_EQ(f(it, "preco"), c.precoEsperado) << c.qtde;
        EXPECT_DOUBLE_EQ(f(it, "desconto"), c.descontoEsperado) << c.qtde;
        // The original price stays at the product's 20 even in the case that passes 18.50.
        EXPECT_DOUBLE_EQ(f(it, "precooriginal"), 20) << c.qtde;
        EXPECT_DOUBLE_EQ(f(it, "total"), c.qtde * (c.precoEsperado - c.descontoEsperado)) << c.qtde;
    }
    // The sale's discount sums discount x quantity: 0.20x9 + 1.50x10 + 0.75x12 + 0.20x1.
    EXPECT_NEAR(f(pdv().q_venda, "desconto"), 1.8 + 15 + 9 + 0.2, 1e-9);
    EXPECT_NEAR(db().scalar(QStringLiteral("SELECT desconto FROM movimento WHERE idmovimento = %1").arg(venda())).toDouble(),
                26.0, 1e-9);
    // Quantities 9 + 10 + 12 at 20.00 give 620, and the single unit at 18.50 makes 638.50, before
    // discounts.
    EXPECT_NEAR(f(pdv().q_venda, "subtotal"), 20 * 31 + 18.5, 1e-9);
}

TEST_F(DmPdvTest, RunningPromotionReplacesTheWholesalePair)
{
    // Of the three promotions only the first may count. The second ended yesterday and the third
    // is for company 2; with their lower minimums and higher rates, a wrong pick would show at
    // once.
    db().exec("INSERT INTO produto_promocao (idproduto_promocao, idempresa, idproduto, dthrinicio, dthrfim, qtd_min_atacado, perc_desc_atacado) VALUES "
              "(1, 1, 11, sysdate() - INTERVAL 1 DAY, sysdate() + INTERVAL 1 DAY, 5, 10), "
              "(2, 1, 11, sysdate() - INTERVAL 2 DAY, sysdate() - INTERVAL 1 DAY, 2, 50), "
              "(3, 2, 11, sysdate() - INTERVAL 1 DAY, sysdate() + INTERVAL 1 DAY, 1, 90)");
    ASSERT_TRUE(pdv().PESQUISAPRODUTO(QStringLiteral("11"), 3));
    EXPECT_DOUBLE_EQ(f(pdv().q_pesq_produto, "qtd_min_atacado"), 5);
    // 10 % of 20.00 is 2.00, which leaves a wholesale price of 18.00.
    EXPECT_DOUBLE_EQ(f(pdv().q_pesq_produto, "desc_venda_atacado"), 2);
    EXPECT_DOUBLE_EQ(f(pdv().q_pesq_produto, "preco_venda_atacado"), 18);
    // Five units reach the promotion's minimum exactly but not the product's own minimum of 10, so
    // the 2.00 can only come from the promotion.
    ASSERT_EQ(adicionar(11, 5), 1);
    EXPECT_DOUBLE_EQ(f(pdv().q_venda_produto, "desconto"), 2);

    ASSERT_TRUE(pdv().PESQUISAPRODUTO(QStringLiteral("10"), 3)); // no promotion: the product's own pair
    EXPECT_DOUBLE_EQ(f(pdv().q_pesq_produto, "qtd_min_atacado"), 0);
    // Without a wholesale discount the wholesale price is simply the sale price.
    EXPECT_DOUBLE_EQ(f(pdv().q_pesq_produto, "preco_venda_atacado"), 6);
}

TEST_F(DmPdvTest, ARunningPromotionGivesItsOwnMinimumEvenWhenEmpty)
{
    // product 11: its own minimum 10; the promotion's minimum is empty
    db().exec("INSERT INTO produto_promocao (idempresa, idproduto, dthrinicio, dthrfim, qtd_min_atacado, perc_desc_atacado) "
              "VALUES (1, 11, sysdate() - INTERVAL 1 DAY, sysdate() + INTERVAL 1 DAY, NULL, 10)");
    // The empty minimum stays NULL and does not fall back to the product's 10. The catalogue list,
    // read further down, has to follow the same rule as the search.
    ASSERT_TRUE(pdv().PESQUISAPRODUTO(QStringLiteral("11"), 3));
    EXPECT_TRUE(pdv().q_pesq_produto->FieldByName(QStringLiteral("qtd_min_atacado")).IsNull());
    pdv().ATUALIZALISTAPRODUTOCATALOGO();
    ASSERT_TRUE(pdv().q_lista_produto->Locate(QStringLiteral("idproduto"), QVariant(11)));
    EXPECT_TRUE(pdv().q_lista_produto->FieldByName(QStringLiteral("qtd_min_atacado")).IsNull());
    // ten units: no wholesale discount, the product's unit discount (1 % of 20.00)
    ASSERT_EQ(adicionar(11, 10), 1);
    // A fallback to the product's minimum would have made ten units a wholesale quantity. CONCAT
    // turns the decimal into text with its four places.
    EXPECT_EQ(linha("SELECT CONCAT(desconto, '') FROM movimento_produto WHERE idmovimento = %1"), "0.2000");
}

// Totals in the fixed-point money type: each quantity times a unit amount goes to the cent as the
// NFC-e carries it (ties to the even cent), and the sale sums the stored item values exactly.
TEST_F(DmPdvTest, ItemAndSaleTotalsAreExactMoney)
{
    // The numbers beside the cases are the exact products. 1.005 and 7.035 are ties: the first
    // goes down to 1.00 and the second up to 7.04, as the even cent wins. 0.16665 is no tie and
    // simply rounds to 0.17.
    const struct {
        double qtde, preco, desconto;
        const char *total;
    } casos[] = {
        {3, 0.335, 0, "1.0000"},      // 1.005
        {7, 1.005, 0, "7.0400"},      // 7.035
        {1.5, 0.1111, 0, "0.1700"},   // 0.16665
        {2.5, 0.0001, 0, "0.0000"},   // 0.00025
        {1.5, 2.0001, 0, "3.0000"},   // 3.00015
        {10, 0.15, 0.015, "1.3500"},  // a 10 % discount on 0.15: 1.50 less 0.15
    };
    QStringList esperado;
    for (const auto &c : casos) {
        ASSERT_EQ(adicionar(10, c.qtde, c.preco, c.desconto), 1);
        esperado << QString::fromLatin1(c.total);
    }
    EXPECT_EQ(linha("SELECT GROUP_CONCAT(total ORDER BY item) FROM movimento_produto WHERE idmovimento = %1"),
              esperado.join(QLatin1Char(',')));
    // Sums rounded items: 1.00 + 7.04 + 0.17 + 0.00 + 3.00 + 1.35 = 12.56. Adding the exact
    // products first would give 12.55705, a sum that does not match the items shown.
    EXPECT_EQ(linha("SELECT CONCAT_WS('|', total, subtotal, desconto) FROM movimento WHERE idmovimento = %1"),
              "12.5600|12.7100|0.1500");
    // The raw value counts ten-thousandths, so 125600 is 12.56. The item dataset stands on the
    // last line added, worth 1.35.
    EXPECT_EQ(pdv().q_venda->FieldByName(QStringLiteral("total")).AsMoney(), Currency::FromRaw(125600));
    EXPECT_EQ(pdv().q_venda_produto->FieldByName(QStringLiteral("calc_total")).AsMoney(), Currency::FromRaw(13500));
}

// Each add writes its item once: the statements it sends do not grow with the items already there.
TEST_F(DmPdvTest, AddingAnItemSendsTheSameStatementsWhateverTheItemCount)
{
    // The search runs before the counter is read, so its statements are not part of the result;
    // what is returned is the cost of the add alone.
    auto enviar = [&](int produto) {
        pdv().PESQUISAPRODUTO(QString::number(produto), 3);
        const qint64 antes = m_global->ZConnection1->StatementCount();
        EXPECT_EQ(pdv().ADICIONAPRODUTOVENDA(4, QVariant(), false, 0, pdv().q_pesq_produto, 1, 0, 0, QString()), 1);
        return m_global->ZConnection1->StatementCount() - antes;
    };
    // The first add also creates the sale and so is no fair measure. The third is the baseline,
    // taken with product 10 as in the final comparison.
    enviar(10);
    enviar(12);
    const qint64 noTerceiro = enviar(10);
    for (int i = 0; i < 10; ++i)
        enviar(12);
    EXPECT_EQ(enviar(10), noTerceiro);
    // A fixed ceiling besides the comparison, since equal counts would also hold for an add that
    // was costly from the start.
    EXPECT_LE(noTerceiro, 10);
    // the display order is still renumbered
    EXPECT_EQ(pdv().q_venda_produto->RecordCount(), 14);
    // 3 + 10 + 1 adds make 14 lines, and the last one shows 14 although no statement was sent per
    // line for it.
    pdv().q_venda_produto->Last();
    EXPECT_EQ(pdv().q_venda_produto->FieldByName(QStringLiteral("ordem")).AsInteger(), 14);
}

TEST_F(DmPdvTest, TableSaleGetsTheServiceLineFirstAndItsPriceFollowsTheCommissions)
{
    // Creates the sale's tables in memory first, because the origin and the table number have to
    // be in the header before the first item decides on the service line.
    pdv().PREPARARTABELASVENDA(4);
    pdv().q_venda->FieldByName(QStringLiteral("origempedido")).SetAsInteger(1);
    pdv().q_venda->FieldByName(QStringLiteral("codmesa")).SetAsString(QStringLiteral("7"));
    // The add writes two lines: the product as item 1 and the service as item 0, priced at 10 % of
    // 20.00.
    ASSERT_EQ(adicionar(12, 1), 1);
    // Service line 0 with the table commission (10 %) of the session user's attendant on 20.00.
    EXPECT_EQ(linha("SELECT GROUP_CONCAT(CONCAT(item, ':', idproduto, ':', preco, ':', total) ORDER BY item) "
                    "FROM movimento_produto WHERE idmovimento = %1"),
              "0:90:2.0000:2.0000,1:12:20.0000:20.0000");
    ASSERT_EQ(adicionar(10, 2), 1);
    // The second item raises the products to 20 + 12 = 32, and the service line is repriced to
    // 3.20 in place.
    EXPECT_EQ(linha("SELECT CONCAT(preco, '|', subtotal) FROM movimento_produto WHERE idmovimento = %1 AND item = 0"),
              "3.2000|3.2000");
    // 32.00 plus 3.20 of service. seqitem is 2, so the service line uses no number of the
    // sequence.
    EXPECT_EQ(linha("SELECT CONCAT(total, '|', seqitem) FROM movimento WHERE idmovimento = %1"), "35.2000|2");

    TQuery *it = pdv().q_venda_produto;
    ASSERT_TRUE(it->Locate(QStringLiteral("item"), QVariant(0)));
    // Item 0 sorts first and is shown as position 1; the stored item number and the display order
    // are separate things.
    EXPECT_EQ(it->FieldByName(QStringLiteral("ordem")).AsInteger(), 1);
    EXPECT_EQ(it->FieldByName(QStringLiteral("idproduto_servico")).AsInteger(), 90);
    EXPECT_EQ(s(it, "descricao_curta"), "TAXA SERVICO");
    // With origin 1 the caption names the table and not the sale number.
    EXPECT_EQ(s(pdv().q_venda, "STATUSVENDA"), "MESA Nº 7");

    // Removing the product lines drops the service price back to nothing.
    ASSERT_TRUE(it->Locate(QStringLiteral("item"), QVariant(1)));
    // Deleting through the dataset, not by SQL, is what sets off the recalculation of the service
    // line and the total.
    it->Delete();
    ASSERT_TRUE(it->Locate(QStringLiteral("item"), QVariant(2)));
    it->Delete();
    // The line itself remains, with a price of NULL and not zero; nvl makes that visible.
    EXPECT_EQ(linha("SELECT nvl(preco, 'null') FROM movimento_produto WHERE idmovimento = %1 AND item = 0"), "null");
    EXPECT_EQ(linha("SELECT CAST(total AS CHAR) FROM movimento WHERE idmovimento = %1"), "0.0000");
}

TEST_F(DmPdvTest, CounterSaleOnASectorWithoutAutoFeeHasNoServiceLine)
{
    db().exec("UPDATE pdv_setor SET autotaxamesa = 0 WHERE idpdv_setor = 1");
    // The sector's settings come from the open terminal dataset, so the changed flag counts only
    // after rereading.
    m_global->q_sessao_terminal->Refresh();
    pdv().PREPARARTABELASVENDA(4);
    pdv().q_venda->FieldByName(QStringLiteral("origempedido")).SetAsInteger(4);
    ASSERT_EQ(adicionar(12, 1), 1);
    // Item 1 alone: with the automatic fee off and origin 4, no item 0 is written.
    EXPECT_EQ(linha("SELECT GROUP_CONCAT(item) FROM movimento_produto WHERE idmovimento = %1"), "1");
}

TEST_F(DmPdvTest, RefinedStatusOfASale)
{
    // Two documents that serve as origins for the cases with origin 2: number 100 is already
    // received, number 101 is still open.
    db().exec("INSERT INTO movimento (idmovimento, idempresa, iddocumento, idstatusmovimento) VALUES (100, 1, 2, 6), (101, 1, 2, 0)");
    struct Caso {
        // extra is a SET clause applied after the insert, and the text NULL means there is none.
        // Status 10 needs a received table sale with statusmesa 1, and 11 a received delivery
        // without delivery date. 12 depends on the origin document being open and overrides the
        // sale's own status, even 6; a received or unknown origin leaves that status as it is.
        int origem, status;
        const char *extra;
        int esperado;
    } casos[] = {
        {0, 0, "NULL", 0},
        {0, 6, "NULL", 6},
        {0, 2, "NULL", 2},
        {1, 6, "statusmesa = 1", 10},
        {1, 6, "statusmesa = 0", 6},
        {1, 0, "statusmesa = 1", 0},
        {3, 6, "entrega_dataentrega = NULL", 11},
        {3, 6, "entrega_dataentrega = sysdate()", 6},
        {2, 0, "idmovimento_origem = 101", 12},
        {2, 6, "idmovimento_origem = 101", 12},
        {2, 0, "idmovimento_origem = 100", 0},
        {2, 0, "idmovimento_origem = 999", 0},
    };
    // Numbers start at 201, clear of the two origin documents and of the unknown number asked for
    // at the end.
    int id = 200;
    for (const Caso &c : casos) {
        ++id;
        db().exec(QStringLiteral("INSERT INTO movimento (idmovimento, idempresa, iddocumento, origempedido, idstatusmovimento) "
                                 "VALUES (%1, 1, 4, %2, %3)").arg(id).arg(c.origem).arg(c.status));
        if (QString::fromLatin1(c.extra) != QLatin1String("NULL"))
            db().exec(QStringLiteral("UPDATE movimento SET %1 WHERE idmovimento = %2").arg(QString::fromLatin1(c.extra)).arg(id));
        EXPECT_EQ(pdv().STATUSVENDA(id), c.esperado) << "origem " << c.origem << " status " << c.status << " " << c.extra;
    }
    // An unknown sale reads as status 0 and raises nothing.
    EXPECT_EQ(pdv().STATUSVENDA(99999), 0);
}

TEST_F(DmPdvTest, DerivedColumnsOfTheSaleHeader)
{
    db().exec("INSERT INTO pessoa (idpessoa, nome, nomefantasia, telefone1) VALUES (7, 'ANA LIMA', 'ANA', '11999990000'), (8, 'BETO', 'BETO', NULL)");
    db().exec("INSERT INTO atendente (idatendente, nome, nomered, telefone, flgentregador) VALUES (3, 'CARLOS MOTO', 'CARLOS', '1133330000', 1)");
    // Each row differs in the dates that decide the delivery text: 701 delivered but unpaid, 702
    // on its way, 703 delivered and received, 704 past its forecast, 705 still ahead of it.
    db().exec("INSERT INTO movimento (idmovimento, idempresa, iddocumento, origempedido, idstatusmovimento, idpessoa, "
              "idatendente_transp, entrega_logradouro, entrega_numero, entrega_bairro, idmovimento_origem, "
              "dtprevisaoentrega, dtprevisaoinipreparo, entrega_datasaida, entrega_dataentrega) VALUES "
              "(701, 1, 4, 3, 0, 7, 3, 'RUA A', '10', 'CENTRO', NULL, NULL, '2026-03-04 05:06:00', NULL, sysdate()), "
              "(702, 1, 4, 3, 0, 8, NULL, 'RUA B', '', '', NULL, NULL, NULL, '2026-01-02 03:04:00', NULL), "
              "(703, 1, 4, 3, 6, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, sysdate()), "
              "(704, 1, 4, 3, 0, NULL, NULL, NULL, NULL, NULL, NULL, sysdate() - INTERVAL 1 HOUR, NULL, NULL, NULL), "
              "(705, 1, 4, 2, 0, NULL, NULL, NULL, NULL, NULL, 42, sysdate() + INTERVAL 1 HOUR, NULL, NULL, NULL)");
    // The caption of 705 uses the number of its origin, 42, and not its own.
    const struct {
        int venda;
        const char *statusentrega;
        int istatus;
        const char *caption;
    } casos[] = {
        {701, "A receber pagamento", 1, "PED. DELIVERY Nº 000701"},
        {702, "Saiu p/ entrega em 02/01/26 03:04", 2, "PED. DELIVERY Nº 000702"},
        {703, "Concluído", 3, "PED. DELIVERY Nº 000703"},
        {704, "Em Produção c/ atraso", 4, "PED. DELIVERY Nº 000704"},
        {705, "Em produção", 5, "PEDIDO Nº 000042"},
    };
    TQuery *v = pdv().q_venda;
    for (const auto &c : casos) {
        // The parameter takes effect on the next Open, so the dataset is closed and reopened for
        // each sale.
        v->Close();
        v->ParamByName(QStringLiteral("idmovimento")).SetAsInteger(c.venda);
        v->Open();
        EXPECT_EQ(s(v, "statusentrega"), QString::fromUtf8(c.statusentrega)) << c.venda;
        EXPECT_EQ(v->FieldByName(QStringLiteral("istatusentrega")).AsInteger(), c.istatus) << c.venda;
        EXPECT_EQ(s(v, "STATUSVENDA"), QString::fromUtf8(c.caption)) << c.venda;
        // Reopening also moves the Tag, which the rest of the module's code and venda() take as
        // the current sale.
        EXPECT_EQ(v->Tag(), c.venda);
    }
    v->Close();
    v->ParamByName(QStringLiteral("idmovimento")).SetAsInteger(701);
    v->Open();
    // The trade name comes before the full name: ANA, not ANA LIMA. The phone part appears only
    // when there is a number, so 702 below shows just BETO.
    EXPECT_EQ(s(v, "cli_nometel"), "ANA - Tel.: 11999990000");
    EXPECT_EQ(s(v, "entregador_nometel"), "CARLOS - Tel.: 1133330000");
    EXPECT_EQ(s(v, "end_entrega"), QString::fromUtf8("RUA A,  Nº 10, CENTRO"));
    EXPECT_EQ(s(v, "previnipreparo"), "04/03/2026 05:06");
    v->Close();
    v->ParamByName(QStringLiteral("idmovimento")).SetAsInteger(702);
    v->Open();
    EXPECT_EQ(s(v, "cli_nometel"), "BETO");
    // An empty number becomes S/N and an empty district gets its own text, so the address never
    // ends in bare commas here.
    EXPECT_EQ(s(v, "end_entrega"), QString::fromUtf8("RUA B,  Nº S/N, BAIRRO NÃO INFORMADO"));
    // The derived caption can be changed in memory by the screens.
    v->Edit();
    v->FieldByName(QStringLiteral("STATUSVENDA")).SetAsString(QStringLiteral("X"));
    // Cancel throws the change away: the caption is a computed column, and the test only needs it
    // to accept a value.
    v->Cancel();
}

TEST_F(DmPdvTest, PaymentStateAndPaymentLines)
{
    db().exec("INSERT INTO movimento (idmovimento, idempresa, iddocumento, total, idstatusmovimento) VALUES "
              "(300, 1, 4, 100, 0), (301, 1, 4, 100, 0), (302, 1, 4, 100, 0), (303, 1, 4, 100, 6)");
    // Sale 301 has 30 + 20 valid and 50 cancelled. Counting the cancelled line would reach 100 and
    // read as paid, so PARCIAL proves that it is left out. Sale 302 reaches 100 without its
    // cancelled 5.
    db().exec("INSERT INTO fin_lancvenda (idmovimento, item, idpagtointerno, valorpago, cancelada) VALUES "
              "(301, 1, 1, 30, 0), (301, 2, 2, 50, 1), (301, 3, 1, 20, 0), "
              "(302, 1, 1, 40, 0), (302, 2, 2, 60, 0), (302, 3, 1, 5, 1)");
    const struct {
        int venda;
        // Sale 303 has no payment lines at all, and status 6 alone makes it received.
        const char *esperado;
    } casos[] = {{300, "NÃO"}, {301, "PARCIAL"}, {302, "SIM"}, {303, "SIM"}};
    for (const auto &c : casos) {
        pdv().q_venda->Close();
        pdv().q_venda->ParamByName(QStringLiteral("idmovimento")).SetAsInteger(c.venda);
        pdv().q_venda->Open();
        EXPECT_EQ(s(pdv().q_venda, "stsrecebido"), QString::fromUtf8(c.esperado)) << c.venda;
    }

    TQuery *lv = pdv().q_fin_lancvenda;
    lv->ParamByName(QStringLiteral("idmovimento")).SetAsInteger(302);
    lv->Open();
    // With the cancelada parameter not set, the cancelled line is listed too; setting it to 0
    // further down leaves two.
    ASSERT_EQ(lv->RecordCount(), 3);
    QStringList ult;
    for (lv->First(); !lv->Eof(); lv->Next())
        ult << s(lv, "ult_lan_dinheiro");
    EXPECT_EQ(ult.join(QLatin1Char(',')), "1,0,0"); // line 3 is cash but cancelled

    lv->Close();
    lv->ParamByName(QStringLiteral("cancelada")).SetAsInteger(0);
    lv->Open();
    EXPECT_EQ(lv->RecordCount(), 2);

    // A new line written by the generated insert gets the database's default for cancelada.
    lv->Append();
    // cancelada is left unset on purpose: the insert has to leave the column to the database and
    // not write NULL into it.
    lv->FieldByName(QStringLiteral("idmovimento")).SetAsInteger(302);
    lv->FieldByName(QStringLiteral("item")).SetAsInteger(4);
    lv->FieldByName(QStringLiteral("idpagtointerno")).SetAsInteger(1);
    lv->FieldByName(QStringLiteral("valorpago")).SetAsFloat(10);
    lv->Post();
    EXPECT_EQ(db().scalar("SELECT cancelada FROM fin_lancvenda WHERE idmovimento = 302 AND item = 4").toInt(), 0);
    lv->Close();
    lv->Open();
    ASSERT_TRUE(lv->Locate(QStringLiteral("item"), QVariant(4)));
    EXPECT_EQ(lv->FieldByName(QStringLiteral("ult_lan_dinheiro")).AsInteger(), 1);
}

TEST_F(DmPdvTest, ComboPartsAreWrittenWithTheirItem)
{
    pdv().PREPARARTABELASVENDA(4);
    // Reserves the item number before the combo line exists, so that its parts can already point
    // to it.
    const int item = pdv().SEQITEM();
    TQuery *cb = pdv().q_venda_produto_combo;
    for (int parte : {10, 12}) {
        cb->Append();
        cb->FieldByName(QStringLiteral("item")).SetAsInteger(item);
        cb->FieldByName(QStringLiteral("idproduto_combo")).SetAsInteger(parte);
        cb->FieldByName(QStringLiteral("idpdv_combo_grupo")).SetAsInteger(1);
        cb->FieldByName(QStringLiteral("qtde")).SetAsFloat(1);
        // Post keeps the part in memory; the count of 0 below shows that nothing reaches the table
        // before the item is added.
        cb->Post();
    }
    EXPECT_EQ(linha("SELECT COUNT(*) FROM movimento_produto_combo WHERE idmovimento = %1"), "0");
    // The reserved number is passed in so that the new line takes it. Letting the sequence give
    // another one would leave the parts under a number with no item.
    ASSERT_EQ(adicionar(13, 1, 0, 0, {}, false, item), 1);
    EXPECT_EQ(linha("SELECT GROUP_CONCAT(CONCAT(item, ':', idproduto_combo, ':', estoquebaixado) ORDER BY idproduto_combo) "
                    "FROM movimento_produto_combo WHERE idmovimento = %1"),
              QStringLiteral("%1:10:0,%1:12:0").arg(item));
    EXPECT_EQ(linha("SELECT item FROM movimento_produto WHERE idmovimento = %1"), QString::number(item));
    // The parts were applied together with the item, and the dataset still shows both.
    EXPECT_FALSE(cb->UpdatesPending());
    EXPECT_EQ(cb->RecordCount(), 2);
    // The text is joined rather than filled with arg(), so %1 stays open for linha to put the sale
    // number in.
    EXPECT_EQ(linha(QStringLiteral("SELECT fn_combo_produto(%1, ") + QString::number(item) + QStringLiteral(")")),
              "COMBO (1 REFRI LATA, 1 X-BURGUER)");
}

TEST_F(DmPdvTest, AFailedAddWritesNothing)
{
    // The item cannot be written: the new sale row goes with it.
    db().exec("CREATE TRIGGER tg_teste_falha BEFORE INSERT ON movimento_produto FOR EACH ROW "
              "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'falha de teste'");
    EXPECT_ANY_THROW(adicionar(10, 1));
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM movimento").toInt(), 0);
    // The dataset is closed along with the rollback; left open it would show a sale that no longer
    // exists.
    EXPECT_FALSE(pdv().q_venda->Active());
    EXPECT_FALSE(m_global->ZConnection1->InTransaction());

    // The next sale starts clean.
    db().exec("DROP TRIGGER tg_teste_falha");
    ASSERT_EQ(adicionar(10, 1), 1);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM movimento").toInt(), 1);
    // The numbering starts again at 1, with nothing carried over from the failed add.
    EXPECT_EQ(linha("SELECT GROUP_CONCAT(item) FROM movimento_produto WHERE idmovimento = %1"), "1");
}

TEST_F(DmPdvTest, AFailureOnAnExistingSaleKeepsWhatWasThere)
{
    ASSERT_EQ(adicionar(10, 1), 1);
    pdv().q_venda_produto_combo->Append();
    // A part for item 2, the number the next add will take, with no product set; writing it along
    // with the item makes the add fail.
    pdv().q_venda_produto_combo->FieldByName(QStringLiteral("item")).SetAsInteger(2);
    pdv().q_venda_produto_combo->Post();
    EXPECT_ANY_THROW(adicionar(13, 1));
    EXPECT_EQ(linha("SELECT GROUP_CONCAT(item) FROM movimento_produto WHERE idmovimento = %1"), "1");
    EXPECT_EQ(linha("SELECT total FROM movimento WHERE idmovimento = %1").toDouble(), 6.0);
    // The item that failed is gone from memory as well as from the table.
    EXPECT_EQ(pdv().q_venda_produto->RecordCount(), 1);
    // The faulty part has to be dropped too, or it would be sent again and break the next add,
    // which here succeeds and gives 6 + 20 = 26.
    EXPECT_FALSE(pdv().q_venda_produto_combo->UpdatesPending());
    ASSERT_EQ(adicionar(12, 1), 1);
    EXPECT_EQ(linha("SELECT total FROM movimento WHERE idmovimento = %1").toDouble(), 26.0);
}

TEST_F(DmPdvTest, EditingALineReplacesItsQuantity)
{
    ASSERT_EQ(adicionar(10, 2), 1);
    // The new quantity replaces the old one: 5 x 6.00 = 30.00, not 7 units and not a second line.
    ASSERT_EQ(adicionar(10, 5, 0, 0, {}, true, 1), 1);
    EXPECT_EQ(linha("SELECT GROUP_CONCAT(CONCAT(item, ':', qtde, ':', total)) FROM movimento_produto WHERE idmovimento = %1"),
              "1:5.0000:30.0000");
    EXPECT_EQ(adicionar(10, 5, 0, 0, {}, true, 9), 0); // no such line
}

TEST_F(DmPdvTest, SequenceNeverReusesAnItemNumber)
{
    pdv().PREPARARTABELASVENDA(4);
    // Each call uses up a number even though no item is written between the two.
    EXPECT_EQ(pdv().SEQITEM(), 1);
    EXPECT_EQ(pdv().SEQITEM(), 2);
    // Written behind the sequence's back. The next number has to pass both the counter, at 2, and
    // the highest item stored, 7, which gives 8.
    db().exec(QStringLiteral("INSERT INTO movimento_produto (idmovimento, item, idproduto) VALUES (%1, 7, 10)").arg(venda()));
    EXPECT_EQ(pdv().SEQITEM(), 8);
    EXPECT_EQ(linha("SELECT seqitem FROM movimento WHERE idmovimento = %1"), "8");
}

TEST_F(DmPdvTest, ResumesTheNewestOpenCounterSaleOfTheSession)
{
    // 400 and 401 both qualify and the newer one wins. The others are newer still but fail one
    // condition each: 402 has a table's origin, 403 is received, 404 belongs to another cash
    // session.
    db().exec("INSERT INTO movimento (idmovimento, idempresa, iddocumento, idpdv_caixa, origempedido, idstatusmovimento) VALUES "
              "(400, 1, 4, 50, 0, 0), (401, 1, 4, 50, 0, 0), (402, 1, 4, 50, 1, 0), (403, 1, 4, 50, 0, 6), (404, 1, 4, 51, 0, 0)");
    db().exec("INSERT INTO movimento_produto (idmovimento, item, idproduto, qtde, preco, total, subtotal) VALUES "
              "(401, 1, 10, 1, 6, 6, 6), (401, 2, 12, 2, 20, 40, 40)");
    pdv().CARREGAULTVENDAABERTACAIXAATUAL();
    EXPECT_EQ(pdv().q_venda->FieldByName(QStringLiteral("idmovimento")).AsInteger(), 401);
    EXPECT_EQ(venda(), 401);
    // The item dataset is left on the last line and not on the first.
    EXPECT_EQ(pdv().q_venda_produto->FieldByName(QStringLiteral("item")).AsInteger(), 2);
    // The row was inserted without a total; loading the sale adds its items, 6 + 40, and stores
    // the result, as the query below confirms.
    EXPECT_DOUBLE_EQ(f(pdv().q_venda, "total"), 46);
    EXPECT_DOUBLE_EQ(db().scalar("SELECT total FROM movimento WHERE idmovimento = 401").toDouble(), 46);
    EXPECT_EQ(pdv().q_movimento->FieldByName(QStringLiteral("istatus")).AsInteger(), 1);
    EXPECT_EQ(s(pdv().q_pdv_caixa, "idusuario_operador_atual"), "1");

    db().exec("UPDATE pdv_caixa SET dtencerramento = sysdate() WHERE idpdv_caixa = 50");
    // Closed first, so that the check at the end shows that the call opened no sale of its own
    // accord.
    pdv().q_venda->Close();
    pdv().CARREGAULTVENDAABERTACAIXAATUAL();
    EXPECT_TRUE(pdv().q_pdv_caixa->IsEmpty());
    EXPECT_FALSE(pdv().q_venda->Active());
}

TEST_F(DmPdvTest, ProductSearchOptions)
{
    db().exec("UPDATE produto SET codreferencia = 'REF-1' WHERE idproduto = 12");
    // Option 1 searches the bar code, 2 the texts, reference and scale code, 3 the key and 4 the
    // scale code exactly. The cases near the end give each key option another option's value, to
    // show that it does not match there.
    const struct {
        const char *texto;
        int opcao;
        const char *ids;
    } casos[] = {
        {"7890000000017", 1, "10"},  // PDV bar code: the EAN when there is one
        {"0012", 1, "12"},           // else the product's bar code
        {"burguer", 2, "12"},        // part of the name, any case
        {"LANCHES", 2, "12,13"},     // the catalogue's name
        {"123", 2, "12"},            // scale code padded to 6
        {"00123", 2, "12"},
        {"000123", 2, "12"},
        {"0001234", 2, ""},          // longer than a scale code: never one
        {"0001230000000", 2, ""},    // 13 digits starting with the scale code
        {"REF-1", 2, "12"},          // reference code
        {"11", 3, "11"},             // key
        {"14", 3, ""},               // not for sale
        {"15", 3, ""},               // another company
        {"1", 3, "1"},               // product 1 always
        {"000123", 4, "12"},         // scale code
        {"123", 4, ""},              // exact only
        {"REF-1", 1, ""},            // each key option finds its own key only
        {"12", 1, ""},
        {"0012", 3, ""},
        {"000123", 3, ""},
        {"0012", 4, ""},
        {"12", 4, ""},
        {"burguer", 5, ""},          // no such option
        {"12", 0, ""},
    };
    for (const auto &c : casos) {
        const bool achou = pdv().PESQUISAPRODUTO(QString::fromUtf8(c.texto), c.opcao);
        QStringList ids;
        for (pdv().q_pesq_produto->First(); !pdv().q_pesq_produto->Eof(); pdv().q_pesq_produto->Next())
            ids << s(pdv().q_pesq_produto, "idproduto");
        // Sorted as text to compare the set of rows alone; the order in which they come is checked
        // separately below.
        ids.sort();
        EXPECT_EQ(ids.join(QLatin1Char(',')), QString::fromLatin1(c.ids)) << c.texto << " opcao " << c.opcao;
        // The return value has to agree with the dataset, since callers rely on it without looking
        // at the rows.
        EXPECT_EQ(achou, !ids.isEmpty());
    }
    // Rows come by short description, as the catalogue orders them.
    ASSERT_TRUE(pdv().PESQUISAPRODUTO(QStringLiteral("a"), 2));
    QStringList vistos;
    for (pdv().q_pesq_produto->First(); !pdv().q_pesq_produto->Eof(); pdv().q_pesq_produto->Next())
        vistos << s(pdv().q_pesq_produto, "idproduto");
    ASSERT_GT(vistos.size(), 1);
    // The expected order is asked from the server, so the test does not have to imitate the
    // collation's sorting.
    EXPECT_EQ(vistos.join(QLatin1Char(',')),
              db().scalar("SELECT GROUP_CONCAT(idproduto ORDER BY descricao_curta) FROM produto WHERE idproduto IN ("
                          + vistos.join(QLatin1Char(',')) + ")").toString());
    // An EAN given later becomes the bar code the till reads.
    db().exec("UPDATE produto SET EAN = '7891234567895' WHERE idproduto = 12");
    EXPECT_TRUE(pdv().PESQUISAPRODUTO(QStringLiteral("7891234567895"), 1));
    // Once there is an EAN, the product's own bar code no longer finds it. The next step sets a
    // blank EAN, which counts as none and brings the own code back.
    EXPECT_FALSE(pdv().PESQUISAPRODUTO(QStringLiteral("0012"), 1));
    db().exec("UPDATE produto SET EAN = ' ' WHERE idproduto = 12");
    EXPECT_TRUE(pdv().PESQUISAPRODUTO(QStringLiteral("0012"), 1));
    // Sector limited to its catalogues.
    db().exec("UPDATE pdv_setor SET todocatalogo = 0 WHERE idpdv_setor = 1");
    db().exec("INSERT INTO pdv_setor_catalogo VALUES (1, 1)");
    EXPECT_FALSE(pdv().PESQUISAPRODUTO(QStringLiteral("12"), 3));
    EXPECT_TRUE(pdv().PESQUISAPRODUTO(QStringLiteral("10"), 3));
}

// The text search finds exactly the rows the collation's substring test finds: letter case, accents,
// an expanded letter, a text the weights hold but the descriptions do not (an accent of another
// byte length), trailing blanks, and a row whose weights are too long to keep.
TEST_F(DmPdvTest, TextSearchFindsWhatTheCollationFinds)
{
    db().exec("INSERT INTO produto (idproduto, descricao, descricao_curta, habvenda) VALUES "
              "(900, 'GOIABADA CASCÃO', 'GOIABADA', 1), (901, 'Straße Bier', 'XX1', 1), (902, 'café com leite', NULL, 1), "
              "(903, REPEAT('ﷻ', 200), 'XX3', 1), (904, CONCAT(REPEAT('AB', 120), 'GOIABA '), 'XX4', 1)");
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM produto WHERE idproduto = 903 AND pesquisa IS NULL")).toInt(), 1);
    // ß and ss match each other, but an accent counts, so CASCAO finds nothing. The trailing blank
    // counts as well: "GOIABA " finds 904, which ends in it, and not GOIABADA, while "BIER " finds
    // nothing. An empty text finds the five rows.
    const struct {
        const char *texto;
        const char *ids; // among 900-904
    } casos[] = {
        {"goiabada", "900"}, {"CASCÃO", "900"}, {"CASCAO", ""}, {"strasse", "901"}, {"ß", "901"},
        {"ﷻ", "903"}, {"é com", "902"}, {"GOIABA ", "904"}, {"ab", "900,904"}, {"BIER ", ""}, {"", "900,901,902,903,904"},
    };
    for (const auto &c : casos) {
        const QString texto = QString::fromUtf8(c.texto);
        pdv().PESQUISAPRODUTO(texto, 2);
        QStringList ids;
        for (pdv().q_pesq_produto->First(); !pdv().q_pesq_produto->Eof(); pdv().q_pesq_produto->Next()) {
            const int id = pdv().q_pesq_produto->FieldByName(QStringLiteral("idproduto")).AsInteger();
            // Seed products can match the same texts, so the comparison keeps to the rows made for
            // this test.
            if (id >= 900 && id <= 904)
                ids << QString::number(id);
        }
        ids.sort();
        EXPECT_EQ(ids.join(QLatin1Char(',')), QString::fromLatin1(c.ids)) << c.texto;
        // the plain scan the search must agree with
        QSqlQuery q(db().sql());
        // The same text goes through INSTR on both descriptions. The expected list is thereby
        // checked against the database itself, and a wrong expectation cannot hide an equally
        // wrong search.
        q.prepare(QStringLiteral("SELECT GROUP_CONCAT(idproduto ORDER BY idproduto) FROM produto WHERE idproduto BETWEEN 900 AND 904 "
                                 "AND (INSTR(descricao, ?) > 0 OR INSTR(descricao_curta, ?) > 0)"));
        q.addBindValue(texto);
        q.addBindValue(texto);
        ASSERT_TRUE(q.exec() && q.next());
        EXPECT_EQ(q.value(0).toString(), QString::fromLatin1(c.ids)) << c.texto;
    }
    // The weights follow the descriptions.
    db().exec("UPDATE produto SET descricao = 'DOCE DE LEITE' WHERE idproduto = 900");
    pdv().PESQUISAPRODUTO(QStringLiteral("doce de"), 2);
    EXPECT_EQ(s(pdv().q_pesq_produto, "idproduto"), "900");
}

TEST_F(DmPdvTest, CatalogueAndProductLists)
{
    db().exec("UPDATE pdv_setor SET todocatalogo = 0 WHERE idpdv_setor = 1");
    db().exec("INSERT INTO pdv_setor_catalogo VALUES (1, 1), (1, 2)");
    pdv().ATUALIZALISTACATALOGO();
    QStringList cats;
    for (pdv().q_pdv_catalogo->First(); !pdv().q_pdv_catalogo->Eof(); pdv().q_pdv_catalogo->Next())
        cats << s(pdv().q_pdv_catalogo, "idpdv_catalogo") + QLatin1Char('=') + s(pdv().q_pdv_catalogo, "descricao");
    // Row 0 stands for no filter; its name starts with a blank. Catalogue 3 is absent because the
    // sector was given just 1 and 2.
    EXPECT_EQ(cats.join(QLatin1Char(',')), "0= TODOS,1=BEBIDAS,2=LANCHES");

    pdv().ATUALIZALISTAPRODUTOCATALOGO();
    EXPECT_EQ(pdv().q_lista_produto->RecordCount(), 4); // 10, 11, 12, 13: sellable, active, in the sector
    // Keeps products 12 and 13. Filter 0 below brings the whole list back.
    pdv().FILTRARPRODUTOCATALOGO(2);
    EXPECT_EQ(pdv().q_lista_produto->RecordCount(), 2);
    pdv().FILTRARPRODUTOCATALOGO(0);
    EXPECT_EQ(pdv().q_lista_produto->RecordCount(), 4);

    m_global->PIDEMPRESA = 0;
    pdv().ATUALIZALISTACATALOGO();
    // Without a company even the row for the unfiltered list goes away.
    EXPECT_TRUE(pdv().q_pdv_catalogo->IsEmpty());
}

TEST_F(DmPdvTest, CashSessionRowsAndSummaries)
{
    // Removes the seeded session, so that the one opened below through the dataset is the
    // terminal's only one.
    db().exec("DELETE FROM pdv_caixa");
    db().exec("INSERT INTO usuario (idusuario, login, nome, nomered) VALUES (2, 'bia', 'BEATRIZ', 'BIA')");
    // Opening a session through the dataset: the server stamps it, the key comes back as the tag.
    pdv().ABRIRCAIXAATUAL();
    ASSERT_TRUE(pdv().q_pdv_caixa->IsEmpty());
    // The empty result still has to be an open dataset, since the new session is appended to it.
    // Company and dates are not set here and are checked afterwards as filled in on insert.
    pdv().q_pdv_caixa->Append();
    pdv().q_pdv_caixa->FieldByName(QStringLiteral("idpdv_terminal")).SetAsInteger(1);
    pdv().q_pdv_caixa->FieldByName(QStringLiteral("idusuario_operador")).SetAsInteger(1);
    pdv().q_pdv_caixa->FieldByName(QStringLiteral("idusuario_abertura")).SetAsInteger(1);
    pdv().q_pdv_caixa->Post();
    const qint64 caixa = pdv().q_pdv_caixa->Tag();
    ASSERT_GT(caixa, 0);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT CONCAT(idempresa, '|', dtabertura IS NOT NULL, '|', dtcadastro IS NOT NULL) "
                                         "FROM pdv_caixa WHERE idpdv_caixa = %1").arg(caixa)).toString(), "1|1|1");
    pdv().ABRIRCAIXAATUAL();
    ASSERT_FALSE(pdv().q_pdv_caixa->IsEmpty());
    EXPECT_EQ(pdv().q_pdv_caixa->Tag(), caixa);
    pdv().q_pdv_caixa->Edit();
    // A substitute takes over as current operator while idusuario_operador stays as it was.
    pdv().q_pdv_caixa->FieldByName(QStringLiteral("idusuario_operador_sub")).SetAsInteger(2);
    pdv().q_pdv_caixa->Post();
    pdv().ABRIRCAIXAATUAL();
    EXPECT_EQ(pdv().q_pdv_caixa->FieldByName(QStringLiteral("idusuario_operador_atual")).AsInteger(), 2);
    EXPECT_EQ(s(pdv().q_pdv_caixa, "nmoperadorsub"), "BIA");

    // Entries through the operation dataset take the session company and hand their key back.
    TQuery *op = pdv().q_pdv_caixa_operacao;
    op->Open();
    // The first number is the kind of entry: 0 opening, 1 supply, 2 withdrawal. A withdrawal is
    // stored with a negative value, so the totals further down are plain sums.
    for (const auto &[tipo, valor] : {std::pair{0, 100.0}, std::pair{1, 20.0}, std::pair{2, -30.0}}) {
        op->Append();
        op->FieldByName(QStringLiteral("idpdv_caixa")).SetAsLargeInt(caixa);
        op->FieldByName(QStringLiteral("idoperacaopdv")).SetAsInteger(tipo);
        op->FieldByName(QStringLiteral("idfin_operacaocaixa")).SetAsInteger(tipo == 2 ? 2 : 1);
        op->FieldByName(QStringLiteral("idfin_formapagto")).SetAsInteger(1);
        op->FieldByName(QStringLiteral("idusuariocad")).SetAsInteger(1);
        op->FieldByName(QStringLiteral("valor")).SetAsFloat(valor);
        op->Post();
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT idempresa FROM fin_caixa WHERE idfin_caixa = %1").arg(op->Tag())).toInt(), 1);
    }
    // Sale 611 has status 2, so its 99 must not turn up in the summary, the totals or the movement
    // list.
    db().exec(QStringLiteral("INSERT INTO movimento (idmovimento, idempresa, iddocumento, idstatusmovimento, idpdv_caixa, dtbaixacaixa) "
                             "VALUES (610, 1, 4, 6, %1, sysdate()), (611, 1, 4, 2, %1, sysdate())").arg(caixa));
    db().exec("INSERT INTO fin_lancamento (idempresa, operacao, idmovimento, idfin_formapagto, status, valor) VALUES "
              "(1, 'CR', 610, 1, 1, 40), (1, 'CR', 610, 2, 1, 60), (1, 'CR', 610, 2, 1, 15), (1, 'CR', 611, 1, 1, 99)");

    TQuery *r = pdv().q_caixa_resumo;
    r->ParamByName(QStringLiteral("idpdv_caixa")).SetAsLargeInt(caixa);
    r->Open();
    QStringList linhas;
    for (r->First(); !r->Eof(); r->Next())
        linhas << QStringList{s(r, "descricao"), s(r, "total"), s(r, "saldo_inicio"), s(r, "qtd_suprimento"), s(r, "tot_suprimento"),
                              s(r, "qtd_vendas"), s(r, "tot_vendas"), s(r, "qtd_sangria"), s(r, "tot_sangria")}.join(QLatin1Char('|'));
    // Cash is 100 + 20 + 40 - 30 = 130. The card line counts two sales because it counts
    // receivables: sale 610 has two on that form, 60 and 15.
    EXPECT_EQ(linhas.join(QLatin1Char(',')),
              "CARTAO CREDITO|75.00|0.00|0|0.00|2|75.00|0|0.00,DINHEIRO|130.00|100.00|1|20.00|1|40.00|1|-30.00");
    TQuery *t = pdv().q_caixa_total;
    t->ParamByName(QStringLiteral("idpdv_caixa")).SetAsLargeInt(caixa);
    t->Open();
    // Entries are 100 + 20 + 40 + 75 = 235; less the 30 withdrawn, 205 remain.
    EXPECT_EQ(s(t, "tot_entrada") + QLatin1Char('|') + s(t, "tot_saida") + QLatin1Char('|') + s(t, "tot_lucro"),
              "235.00|-30.00|205.00");

    TQuery *mv = pdv().q_caixa_movimento;
    mv->ParamByName(QStringLiteral("idpdv_caixa")).SetAsLargeInt(caixa);
    mv->Open();
    QStringList ops;
    for (mv->First(); !mv->Eof(); mv->Next())
        ops << s(mv, "operacao") + QLatin1Char(':') + s(mv, "valor");
    ops.sort();
    // The two card receivables of the sale show up as one movement of 75, while the cash part
    // stays a line of its own.
    EXPECT_EQ(ops.join(QLatin1Char(',')), QString::fromUtf8("SALDO INICIAL:100.0000,SAÍDA:-30.0000,SUPRIMENTO:20.0000,VENDA:40.0000,VENDA:75.0000"));

    // Closing count written with cached updates; the closed list shows the substitute.
    TQuery *ap = pdv().q_pdv_caixa_apurado;
    ap->ParamByName(QStringLiteral("idpdv_caixa")).SetAsLargeInt(caixa);
    ap->Open();
    ap->Append();
    ap->FieldByName(QStringLiteral("idpdv_caixa")).SetAsLargeInt(caixa);
    ap->FieldByName(QStringLiteral("idfin_formapagto")).SetAsInteger(1);
    ap->FieldByName(QStringLiteral("dcmoeda")).SetAsString(QStringLiteral("DINHEIRO"));
    ap->FieldByName(QStringLiteral("total_sistema")).SetAsFloat(130);
    ap->FieldByName(QStringLiteral("total_conferido")).SetAsFloat(128.5);
    ap->Post();
    // Post leaves the count in memory, and the table stays empty until ApplyUpdates.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM pdv_caixa_apurado").toInt(), 0);
    ap->ApplyUpdates();
    EXPECT_DOUBLE_EQ(db().scalar("SELECT total_conferido FROM pdv_caixa_apurado").toDouble(), 128.5);
    db().exec(QStringLiteral("UPDATE pdv_caixa SET dtencerramento = sysdate(), idusuario_encerramento = 1 WHERE idpdv_caixa = %1").arg(caixa));
    TQuery *enc = pdv().q_caixa_encerrados;
    enc->ParamByName(QStringLiteral("idpdv_terminal")).SetAsInteger(1);
    enc->Open();
    ASSERT_EQ(enc->RecordCount(), 1);
    EXPECT_EQ(s(enc, "nmoperadorsub"), "Substituo: BIA");
}

TEST_F(DmPdvTest, PrintsGoThroughTheReportComponent)
{
    QList<Tdm_pdv::TImpressao> impressos;
    QStringList principal, recebimento;
    // Stands in for the report component and records what each print would show. Texts are read
    // here, during the call, while the datasets are filled for this print.
    pdv().frxReport1 = [&](const Tdm_pdv::TImpressao &imp) {
        impressos << imp;
        for (const auto &[nome, ds] : imp.datasets) {
            if (nome == QLatin1String("frxDB_impvenda_principal"))
                principal << ds->FieldByName(QStringLiteral("dc")).AsString() << ds->FieldByName(QStringLiteral("stsrecebido")).AsString()
                          << ds->FieldByName(QStringLiteral("nmcliente")).AsString();
            if (nome == QLatin1String("frxDB_impvenda_recebimento"))
                for (ds->First(); !ds->Eof(); ds->Next())
                    recebimento << ds->FieldByName(QStringLiteral("descricao")).AsString() + QLatin1Char('=')
                                       + ds->FieldByName(QStringLiteral("valor")).AsString();
        }
    };
    db().exec("UPDATE empresa_parametro SET pdv_cupom_logo = 1, pdv_cupom_cabecalho = 0, pdv_caixa_printpreview = 1 WHERE idempresa = 1");
    // The print settings come from the open company dataset, so the update has to be reread.
    m_global->q_sessao_empresa->Refresh();

    // Received sale of 87.50 paid with 100.00 cash: change 12.50, the cash row holds 87.50.
    db().exec("INSERT INTO movimento (idmovimento, idempresa, iddocumento, total, valorrecebido, valortroco, idstatusmovimento, idpdv_caixa) "
              "VALUES (600, 1, 4, 87.5, 100, 12.5, 6, 50)");
    db().exec("INSERT INTO movimento_produto (idmovimento, item, idproduto, idest_unidade, qtde, preco, total) VALUES "
              "(600, 1, 10, 1, 2, 6, 12), (600, 2, 10, 1, 1, 6, 6), (600, 3, 12, 1, 1, 69.5, 69.5)");
    db().exec("INSERT INTO fin_lancamento (idfin_lancamento, idempresa, operacao, idmovimento, idfin_formapagto, status, valor) "
              "VALUES (1, 1, 'CR', 600, 1, 1, 87.5)");
    // The cash entry has no cash session of its own; the sale's idpdv_caixa is what ties it to
    // session 50 in the session report below.
    db().exec("INSERT INTO fin_caixa (idfin_caixa, idempresa, idfin_formapagto, valor, idfin_operacaocaixa) VALUES (1, 1, 1, 87.5, 1)");
    db().exec("INSERT INTO fin_lancamentocaixa VALUES (1, 1)");

    pdv().IMPRESSAOVENDA(600, true, QStringLiteral(" - Via Loja"));
    ASSERT_EQ(impressos.size(), 1);
    // A reference into the list: it may be used only until the next print, as appending can move
    // the elements.
    const Tdm_pdv::TImpressao &v = impressos[0];
    EXPECT_TRUE(v.arquivo.endsWith(QLatin1String("Reports/PDVcupom.fr3")));
    EXPECT_TRUE(v.visualizar);
    // The value brings its own single quotes, because the report takes it as an expression and not
    // as bare text.
    EXPECT_EQ(v.variaveis.value(QStringLiteral("pvia")), "' - Via Loja'");
    EXPECT_TRUE(v.bandas.value(QStringLiteral("Child_logo")));
    EXPECT_FALSE(v.bandas.value(QStringLiteral("Child_cabecalho")));
    EXPECT_EQ(principal.join(QLatin1Char('|')), QString::fromUtf8("Recibo|TROCO: R$ 12,50|NÃO IDENTIFICADO"));
    // The entry holds 87.50, and the 12.50 of change is added back to print the amount the
    // customer handed over.
    EXPECT_EQ(recebimento.join(QLatin1Char(',')), "DINHEIRO=100.00");
    TDataSet *itens = v.datasets[1].second;
    EXPECT_EQ(itens->RecordCount(), 2); // the two lines of product 10 at the same price are grouped
    EXPECT_DOUBLE_EQ(itens->FieldByName(QStringLiteral("qtde")).AsFloat(), 3);

    // Cash session: opening 100 cash, a supply of 20, a withdrawal of 30 and the sale above.
    db().exec("INSERT INTO fin_caixa (idempresa, idpdv_caixa, idoperacaopdv, idfin_operacaocaixa, idfin_formapagto, valor, historico) VALUES "
              "(1, 50, 0, 1, 1, 100, 'ABERTURA'), (1, 50, 1, 1, 1, 20, 'TROCO'), (1, 50, 2, 2, 1, -30, 'CAIXA 01: SAQUE')");
    pdv().IMPRESSAOCAIXA(50, 1);
    ASSERT_EQ(impressos.size(), 2);
    const Tdm_pdv::TImpressao &c = impressos[1];
    EXPECT_EQ(c.variaveis.value(QStringLiteral("ptitulo")), "'ABERTURA DE CAIXA'");
    // The default of true makes the check fail when the band was not set at all, so it has to be
    // hidden explicitly.
    EXPECT_FALSE(c.bandas.value(QStringLiteral("child_encerramento"), true));
    EXPECT_FALSE(c.bandas.value(QStringLiteral("child_total"), true));
    EXPECT_TRUE(c.visualizar);
    TDataSet *item = c.datasets[1].second;
    ASSERT_EQ(item->RecordCount(), 1);
    // 100 opening + 20 supply + 87.50 sale - 30 withdrawal = 177.50. The entries of 207.50 below
    // are the same sum without the withdrawal.
    EXPECT_EQ(item->FieldByName(QStringLiteral("total")).AsString(), "177.50");
    EXPECT_EQ(item->FieldByName(QStringLiteral("saldo_inicio")).AsString(), "100.00");
    EXPECT_EQ(item->FieldByName(QStringLiteral("qtd_inicio")).AsInteger(), 1);
    EXPECT_EQ(item->FieldByName(QStringLiteral("qtd_vendas")).AsInteger(), 1);
    EXPECT_EQ(item->FieldByName(QStringLiteral("tot_sangria")).AsString(), "-30.00");
    TDataSet *tot = c.datasets[2].second;
    EXPECT_EQ(tot->FieldByName(QStringLiteral("tot_entrada")).AsString(), "207.50");
    EXPECT_EQ(tot->FieldByName(QStringLiteral("tot_saida")).AsString(), "-30.00");
    EXPECT_EQ(tot->FieldByName(QStringLiteral("tot_lucro")).AsString(), "177.50");
    EXPECT_EQ(c.datasets[0].second->FieldByName(QStringLiteral("resp_encerramento")).AsString(),
              QString::fromUtf8("(Caixa não encerrado)"));

    pdv().IMPRESSAOCAIXA(50, 3);
    // Kind 3 is the closing report, which shows the totals band that the opening report hides.
    EXPECT_EQ(impressos.last().variaveis.value(QStringLiteral("ptitulo")), "'FECHAMENTO DO CAIXA'");
    EXPECT_TRUE(impressos.last().bandas.value(QStringLiteral("child_total"), true));

    // The key was given by the database on insert, so it is looked up by its kind of entry.
    const int saque = db().scalar("SELECT idfin_caixa FROM fin_caixa WHERE idoperacaopdv = 2").toInt();
    pdv().IMPRESSAOCAIXAOPERACAO(saque);
    EXPECT_EQ(impressos.last().datasets[0].second->FieldByName(QStringLiteral("dcoperacao")).AsString(),
              QString::fromUtf8("(-)SAÍDA CAIXA"));
    EXPECT_EQ(impressos.last().datasets[1].second->FieldByName(QStringLiteral("idpdv_caixa")).AsInteger(), 50);

    pdv().IMPRESSAOCAIXAMOVIMENTO(50);
    const Tdm_pdv::TImpressao &m = impressos.last();
    EXPECT_TRUE(m.visualizar);
    // This list pads the sale number to five digits, not to six like the sale's caption.
    EXPECT_EQ(m.datasets[1].second->FieldByName(QStringLiteral("historico")).AsString(), QString::fromUtf8("VENDA Nº 00600"));
    // The opening, the supply and the withdrawal; the sale is in the dataset before this one.
    EXPECT_EQ(m.datasets[2].second->RecordCount(), 3);

    pdv().IMPRESSAOCAIXAMOVIMENTO(51); // a session without sales
    // A session without sales still gets one row, which carries this text, so the report has
    // something to print.
    EXPECT_EQ(impressos.last().datasets[1].second->FieldByName(QStringLiteral("historico")).AsString(),
              QString::fromUtf8("NÃO HOUVE VENDA"));

    pdv().frxReport1 = nullptr;
    // Without a report component the print has to raise an error and not pass in silence.
    EXPECT_THROW(pdv().IMPRESSAOVENDA(600, false, QString()), std::exception);
}

} // namespace

// The change was given on one line: with two cash-type forms it is added back once, to the form
// of the sale's last cash payment line (the first cash form listed when the sale has none).
TEST_F(DmPdvTest, ReceiptAddsTheChangeBackOnOneLine)
{
    QStringList recebimento;
    pdv().frxReport1 = [&](const Tdm_pdv::TImpressao &imp) {
        // Each print starts a new list, since the cases below print the same sale again and again.
        recebimento.clear();
        for (const auto &[nome, ds] : imp.datasets)
            if (nome == QLatin1String("frxDB_impvenda_recebimento"))
                for (ds->First(); !ds->Eof(); ds->Next())
                    recebimento << ds->FieldByName(QStringLiteral("descricao")).AsString() + QLatin1Char('=')
                                       + ds->FieldByName(QStringLiteral("valor")).AsString();
    };
    // tipo_primitivo 1, as for DINHEIRO, makes this a second form of the cash type.
    db().exec("INSERT INTO fin_formapagto (idfin_formapagto, descricao, tipo_primitivo) VALUES (3, 'VALE', 1)");
    // 87.50 paid with 50.00 in vouchers and 50.00 cash: change 12.50, the cash rows hold 50.00 and 37.50
    db().exec("INSERT INTO movimento (idmovimento, idempresa, iddocumento, total, valorrecebido, valortroco, idstatusmovimento, idpdv_caixa) "
              "VALUES (601, 1, 4, 87.5, 100, 12.5, 6, 50)");
    db().exec("INSERT INTO fin_lancamento (idfin_lancamento, idempresa, operacao, idmovimento, idfin_formapagto, status, valor) "
              "VALUES (11, 1, 'CR', 601, 3, 1, 50), (12, 1, 'CR', 601, 1, 1, 37.5)");
    db().exec("INSERT INTO fin_caixa (idfin_caixa, idempresa, idfin_formapagto, valor, idfin_operacaocaixa) VALUES "
              "(11, 1, 3, 50, 1), (12, 1, 1, 37.5, 1)");
    db().exec("INSERT INTO fin_lancamentocaixa VALUES (11, 11), (12, 12)");

    // The printed values always add up to the 100.00 received. The 12.50 turns DINHEIRO from 37.50
    // into 50.00 or VALE from 50.00 into 62.50, but never both, which would print 112.50.
    const struct {
        const char *linhas; // payment lines: form:cancelled, in item order
        const char *impresso;
    } casos[] = {
        {"3:0,1:0", "DINHEIRO=50.00,VALE=50.00"},
        {"1:0,3:0", "DINHEIRO=37.50,VALE=62.50"},
        {"3:0,1:1", "DINHEIRO=37.50,VALE=62.50"}, // the last cash line was cancelled
        {"", "DINHEIRO=50.00,VALE=50.00"},        // no payment lines: the first cash form
    };
    for (const auto &c : casos) {
        // The sale and its finance rows stay the same; just the payment lines are replaced, so
        // they alone decide where the change goes.
        db().exec("DELETE FROM fin_lancvenda WHERE idmovimento = 601");
        int item = 0;
        // Skipping empty parts lets the case with an empty text run with no payment lines instead
        // of one broken entry.
        for (const QString &l : QString::fromLatin1(c.linhas).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const QStringList p = l.split(QLatin1Char(':'));
            // The amount is 50 in each line, because the cases depend on the form, the order and
            // the cancelled mark.
            db().exec(QStringLiteral("INSERT INTO fin_lancvenda (idmovimento, item, idpagtointerno, valorpago, cancelada) "
                                     "VALUES (601, %1, %2, 50, %3)").arg(++item).arg(p[0], p[1]));
        }
        pdv().IMPRESSAOVENDA(601, true, QString());
        EXPECT_EQ(recebimento.join(QLatin1Char(',')), QString::fromLatin1(c.impresso)) << c.linhas;
    }
}
