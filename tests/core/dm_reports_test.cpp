// The reports module against a real database: its lists, rankings, the management reports and
// document prints laid out from the shipped templates, the courier commission store step and
// the grid export, each checked in the file it writes.
#include "support/reportcheck.h"
#include "support/scriptedanswerer.h"
#include "support/sessaoteste.h"
#include "support/testdb.h"

#include "core/dm_global.h"
#include "core/dm_reports.h"
#include "platform/connection.h"
#include "platform/datasource.h"
#include "platform/dbgrid.h"
#include "platform/field.h"
#include "platform/query.h"
#include "platform/report/reportpreview.h"

#include <QDate>
#include <QProcess>
#include <QTemporaryDir>
#include <memory>
#include <ostream>

// Lets GoogleTest print a QString as readable text in a failure message. It stands outside the
// unnamed namespace because the lookup goes by the namespace of the argument's type, and QString
// is global.
inline void PrintTo(const QString &texto, std::ostream *os) { *os << '"' << texto.toStdString() << '"'; }

namespace {

// Gives each test a small shop with known sales, a session and a reports module. Reports that
// would open a preview or go to a printer end up in m_impressos, from where Texto turns the last
// one into text for the checks.
class DmReportsTest : public DbTest {
protected:
    // The order matters: the data goes in first, then the session is opened on it, then the
    // reports module that works with that session, and last the hooks that catch what is printed.
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip in the base class only leaves the base method, so it has to be checked here too.
        // The members then stay null, which TearDown copes with.
        if (IsSkipped())
            return;
        // The amounts are chosen for the edges: 100.00 and 100.005 for nearly equal ranks, sale
        // 604 with status 2 to be left out, and a payment of 500 with status 2 that must not
        // count. Products 90 and 91 are the fees named in the company parameters.
        for (const char *sql : {
                 "INSERT INTO est_unidade (idest_unidade, sigla_unidade, descricao) VALUES (1, 'UN', 'UNIDADE')",
                 "INSERT INTO est_grupo_produto (idest_grupo_produto, descricao) VALUES (1, 'BEBIDAS')",
                 "INSERT INTO produto (idproduto, descricao, descricao_curta, idest_unidade, preco_venda, preco_custo, habvenda, tipoproduto, "
                 "imppreparo, itemcomissao, codbarras, idest_grupo_produto, ativo) VALUES "
                 "(10, 'REFRIGERANTE LATA', 'REFRI LATA', 1, 6, 3, 1, 1, 0, 1, '7891234567895', 1, 1), "
                 "(12, 'PIZZA GRANDE', 'PIZZA GRANDE', 1, 69.5, 30, 1, 1, 1, 1, '0012', NULL, 1), "
                 "(13, 'SUCO NATURAL', 'SUCO', 1, 9, 3, 1, 1, 1, 1, '0013', 1, 1), "
                 "(90, 'TAXA DE SERVICO', 'TAXA SERVICO', 1, 0, 0, 1, 2, 1, 0, '0090', NULL, 1), "
                 "(91, 'TAXA DE ENTREGA', 'TAXA ENTREGA', 1, 5, 0, 1, 2, 1, 0, '0091', NULL, 1)",
                 "UPDATE empresa_parametro SET idproduto_servico = 90, idproduto_entrega = 91, idpessoapadrao = 1, "
                 "pdv_pedido_cabecalho = 1 WHERE idempresa = 1",
                 "INSERT INTO pessoa (idpessoa, nome, nomefantasia) VALUES (1, 'CONSUMIDOR', 'CONSUMIDOR'), "
                 "(2, 'ANA LIMA', 'ANA LIMA'), (3, 'BRUNO COSTA', 'BRUNO COSTA'), (4, 'CARLA DIAS', 'CARLA DIAS')",
                 "INSERT INTO atendente (idatendente, nome, nomered, perc_comissao_mesacom, flgentregador) VALUES "
                 "(1, 'JOAO DA SILVA', 'JOAO', 10, 0), (2, 'MOTO BOY', 'MOTO', 0, 1)",
                 "INSERT INTO fin_formapagto (idfin_formapagto, descricao, tipo_primitivo) VALUES "
                 "(1, 'DINHEIRO', 1), (3, 'CARTÃO DE CRÉDITO', 3), (4, 'CARTÃO DE DÉBITO', 4), (5, 'PIX', 5), (8, 'VALE', 6)",
                 // Three received sales on Monday 2 March (clients 2, 3 and the default client) and one on Tuesday.
                 "INSERT INTO movimento (idmovimento, idempresa, iddocumento, dtemissao, total, idstatusmovimento, idpessoa, idatendente, "
                 "origempedido, codmesa, idpdv_setor, idatendente_transp) VALUES "
                 "(600, 1, 4, '2026-03-02 12:00:00', 100.00, 6, 2, 1, 1, '7', 1, NULL), "
                 "(601, 1, 4, '2026-03-02 13:00:00', 100.005, 6, 3, 1, 0, NULL, 1, NULL), "
                 "(602, 1, 4, '2026-03-02 20:00:00', 90.00, 6, 4, 1, 3, NULL, 1, 2), "
                 "(603, 1, 4, '2026-03-03 09:00:00', 30.00, 6, 1, 1, 0, NULL, 1, NULL), "
                 "(604, 1, 4, '2026-03-03 10:00:00', 999.00, 2, 2, 1, 0, NULL, 1, NULL)",
                 "INSERT INTO movimento_produto (idmovimento, item, idproduto, idest_unidade, qtde, preco, total, perc_comissao, flgimpresso, idatendente, dtcadastro) VALUES "
                 "(600, 0, 90, 1, 1, 9, 9, 0, 0, NULL, '2026-03-02 12:00'), (600, 1, 12, 1, 1, 69.5, 69.5, 10, 1, 1, '2026-03-02 12:00'), "
                 "(600, 2, 13, 1, 2, 9, 18, 10, 0, 1, '2026-03-02 12:05'), "
                 "(601, 1, 10, 1, 10, 6, 60, 0, 0, 1, '2026-03-02 13:00'), (601, 2, 12, 1, 1, 40.005, 40.005, 0, 0, 1, '2026-03-02 13:00'), "
                 "(602, 1, 12, 1, 1, 85, 85, 0, 0, 1, '2026-03-02 20:00'), (602, 2, 91, 1, 1, 5, 5, 0, 0, NULL, '2026-03-02 20:00'), "
                 "(603, 1, 10, 1, 5, 6, 30, 0, 0, 1, '2026-03-03 09:00')",
                 "INSERT INTO fin_lancamento (idempresa, operacao, idmovimento, idfin_formapagto, status, valor) VALUES "
                 "(1, 'CR', 600, 1, 1, 60), (1, 'CR', 600, 3, 1, 40), (1, 'CR', 601, 5, 1, 100.01), (1, 'CR', 602, 4, 1, 90), "
                 "(1, 'CR', 603, 8, 1, 30), (1, 'CR', 603, 1, 2, 500)"})
            db().exec(QString::fromUtf8(sql));

        m_global = SessaoDeTeste(db().params());
        // The templates the program ships, read where the program reads them.
        dm_global->DIRDEFAULT = QStringLiteral(QZ_SOURCE_DIR "/");
        // Created after DIRDEFAULT is set, so the module already finds the template folder in
        // place.
        m_reports = std::make_unique<Tdm_reports>();
        m_answerer = std::make_unique<TScriptedAnswerer>();
        // Direct prints are stored and do not reach a printer; the preview path is caught
        // separately by Visualizar.
        SetPrintInterceptor([this](const TPreparedReport &r, const QString &, int) { m_impressos.push_back(r); });
    }
    // Undoes SetUp in reverse. The interceptor goes first because it captures this fixture, and
    // the reports module goes before the session it uses. dm_global is cleared because it would
    // otherwise point to a destroyed object.
    void TearDown() override
    {
        SetPrintInterceptor(nullptr);
        // PerguntarArquivo is static and outlives the test, so a replacement that captured local
        // variables must not stay behind.
        Tdm_reports::PerguntarArquivo = m_perguntar;
        m_answerer.reset();
        m_reports.reset();
        m_global.reset();
        dm_global = nullptr;
        DbTest::TearDown();
    }

    Tdm_reports &rep() { return *m_reports; }
    // Queues the answer for one preview window, so it must be called before each print that opens
    // a preview. It copies the prepared report out of the window and then closes it.
    void Visualizar()
    {
        m_answerer->OnModal([this](QWidget *w) {
            if (auto *preview = dynamic_cast<TReportPreview *>(w))
                m_impressos.push_back(preview->Report());
            else
                ADD_FAILURE() << "not a preview";
            // Closing with cancel is enough, because the report has already been copied.
            return int(mrCancel);
        });
    }
    // Writes the last captured report to a PDF and returns its text. If nothing was captured it
    // returns the messages shown, so that a failing check prints the reason instead of an empty
    // string.
    QString Texto(const QString &nome)
    {
        if (m_impressos.isEmpty())
            return QStringLiteral("(nada impresso: %1)").arg(m_answerer->Shown().join(QLatin1Char('|')));
        // The path is kept in m_pdf for checks that need the page itself, such as reading a
        // barcode.
        m_pdf = WriteReportPdf(m_impressos.last(), nome);
        return Squeeze(PdfText(m_pdf));
    }
    // The period parameters every sales list takes (the optional filters left empty).
    void Periodo(TQuery *q, const char *inicio, const char *fim)
    {
        // The query is closed before its parameters change, so that the following Open runs it
        // again with the new period.
        q->Close();
        q->ParamByName(QStringLiteral("dtinicio")).SetAsString(QString::fromLatin1(inicio));
        q->ParamByName(QStringLiteral("dtfim")).SetAsString(QString::fromLatin1(fim));
        // The lists do not all take the same filters, so each one is looked up first and cleared
        // only where the query has it. A cleared filter restricts nothing.
        for (const char *opcional : {"idpdv_setor", "idpessoa", "origempedido", "idatendente", "vendafinalizada", "clientepagoutaxa"})
            if (TParam *p = q->Params().FindParam(QString::fromLatin1(opcional)))
                p->Clear();
        q->Open();
    }
    // Reads one column from the first row to the last as text, so decimals appear with the scale
    // of the field. It leaves the query at its end, and a test that needs a current row must move
    // back.
    QStringList Coluna(TQuery *q, const char *campo)
    {
        QStringList out;
        for (q->First(); !q->Eof(); q->Next())
            out << q->FieldByName(QString::fromLatin1(campo)).AsString();
        return out;
    }

    std::unique_ptr<Tdm_global> m_global;
    std::unique_ptr<Tdm_reports> m_reports;
    std::unique_ptr<TScriptedAnswerer> m_answerer;
    QList<TPreparedReport> m_impressos;
    QString m_pdf;
    // Initialised when the fixture is built, before a test body can replace the hook, so it holds
    // the function to restore.
    std::function<QString(const QString &, const QString &)> m_perguntar = Tdm_reports::PerguntarArquivo;
};

// Compares three lists over the same sales: clients by amount paid, products by quantity, and
// products by rank.
TEST_F(DmReportsTest, RankingsShareARankWithinOneCent)
{
    Periodo(rep().q_clientes_venda, "2026-03-01", "2026-03-31");
    // The default client (1) and the cancelled sale are left out.
    EXPECT_EQ(Coluna(rep().q_clientes_venda, "nome"), (QStringList{"BRUNO COSTA", "ANA LIMA", "CARLA DIAS"}));
    EXPECT_EQ(Coluna(rep().q_clientes_venda, "tot_pago"), (QStringList{"100.01", "100.00", "90.00"}));
    // 100.01 and 100.00 are one cent apart and share rank 1. The next client gets 2 and not 3, so
    // ranks are not skipped after a tie.
    EXPECT_EQ(Coluna(rep().q_clientes_venda, "rank"), (QStringList{"1", "1", "2"}));
    rep().q_clientes_venda->Close();
    // Working out and reading the ranks must not leave rows marked as changed, or the list would
    // look as if it had something to save.
    EXPECT_FALSE(rep().q_clientes_venda->UpdatesPending());

    Periodo(rep().q_produtos_vendidos, "2026-03-01", "2026-03-31");
    EXPECT_EQ(Coluna(rep().q_produtos_vendidos, "descricao"), (QStringList{"REFRI LATA", "PIZZA GRANDE", "SUCO"})) << "fee products left out";
    // The quantities add up over the sales: 10 and 5 cans make 15, three sales with one pizza each
    // make 3, and the juice was sold twice.
    EXPECT_EQ(Coluna(rep().q_produtos_vendidos, "qtd"), (QStringList{"15.0000", "3.0000", "2.0000"}));

    // This query takes a starting time and no period, so Periodo cannot open it.
    rep().q_ger_vendas_prod->Close();
    rep().q_ger_vendas_prod->ParamByName(QStringLiteral("dthora")).SetAsString(QStringLiteral("2026-03-01 00:00:00"));
    rep().q_ger_vendas_prod->ParamByName(QStringLiteral("idpdv_setor")).Clear();
    rep().q_ger_vendas_prod->Open();
    // The order differs from the list above: the pizza adds up to 194.505 and the soft drink to
    // 90, although more cans were sold. Only the first two rows are compared.
    EXPECT_EQ(Coluna(rep().q_ger_vendas_prod, "descricao_curta").mid(0, 2), (QStringList{"PIZZA GRANDE", "REFRI LATA"}));
    EXPECT_EQ(Coluna(rep().q_ger_vendas_prod, "rank").mid(0, 2), (QStringList{"1", "2"}));
}

// Opens each list for March, prints it by its option number and looks for whole lines of the
// result, so that columns, totals and number format are checked together.
TEST_F(DmReportsTest, ManagementReportsRenderFromTheSales)
{
    // The pointer to member lets the table name a query of a module that exists only while a test
    // runs. The option must belong to that query, since the report prints the rows already loaded
    // in it.
    struct Caso { int opcao; TQuery *Tdm_reports::*consulta; QStringList esperado; };
    // Monday adds 60 and 40 from sale 600, 100,01 from 601 and 90 from 602, which makes 290,01.
    // Tuesday has the 30 of the voucher, while the 500 with status 2 does not appear, so the total
    // is 320,01. The products add up to 90 + 194,505 + 18 = 302,505, printed as 302,51.
    const Caso casos[] = {
        {1, &Tdm_reports::q_faturamento,
         {"Relatório de Faturamento", "Março de 2026", "Loja", "02/03/2026 Segunda-feira 60,00 40,00 90,00 100,01 0,00 0,00 290,01",
          "03/03/2026 Terça-feira 0,00 0,00 0,00 0,00 0,00 30,00 30,00", "TOTAL GERAL: 2 dias 60,00 40,00 90,00 100,01 0,00 30,00 320,01"}},
        {2, &Tdm_reports::q_produtos_vendidos, {"Relatório de Produtos Mais Vendidos", "10 REFRI LATA UN 15,000 90,00", "TOTAL GERAL: 3 produtos 20,000 302,51"}},
        {3, &Tdm_reports::q_clientes_venda, {"Ranking de Vendas por Cliente", "1 BRUNO COSTA", "1 ANA LIMA", "2 CARLA DIAS", "TOTAL GERAL: 3 clientes 3 290,01"}},
        {12, &Tdm_reports::q_atendente_venda, {"Ranking de Vendas por Vendedor", "1 JOAO"}},
    };
    for (const Caso &c : casos) {
        // The list has to be open before the print is asked for, because IMPRESSAORELATORIODIV
        // receives only titles and the option, not the period.
        Periodo(rep().*c.consulta, "2026-03-01", "2026-03-31");
        Visualizar();
        rep().IMPRESSAORELATORIODIV(QStringLiteral("Março de 2026"), QStringLiteral("Loja"), c.opcao);
        const QString t = Texto(QStringLiteral("gerencial%1").arg(c.opcao));
        for (const QString &e : c.esperado)
            EXPECT_TRUE(t.contains(e)) << "option " << c.opcao << ": " << e.toStdString() << "\n" << t.toStdString();
        EXPECT_TRUE(t.contains(QStringLiteral("QUENZA DEMO")) && t.contains(QStringLiteral("Página 1 de 1")));
    }

    // Nothing in the period: a message, no empty report.
    Periodo(rep().q_faturamento, "2025-01-01", "2025-01-31");
    // No preview answer is queued for this call; the unchanged count shows that no report was
    // produced.
    const int antes = int(m_impressos.size());
    rep().IMPRESSAORELATORIODIV(QString(), QString(), 1);
    EXPECT_EQ(m_impressos.size(), antes);
    // The message names the template, which ties it to option 1.
    EXPECT_EQ(m_answerer->Last(), QString::fromUtf8("Não há dados para imprimir no relatório \"RELFaturamento.xml\"."));
}

// Covers the two kinds of commission: a percentage on the items of a table sale, and the delivery
// fee owed to the courier.
TEST_F(DmReportsTest, CommissionListsAndTheirReports)
{
    // Only sale 600 has lines with a percentage; the lines of the other sales carry 0 and do not
    // appear.
    TQuery *mesa = rep().q_comissao_mesa;
    Periodo(mesa, "2026-03-01", "2026-03-31");
    // Table sale 600: the service-charge line is no commission line; pizza and juice at 10 %.
    EXPECT_EQ(Coluna(mesa, "descricao_curta"), (QStringList{"PIZZA GRANDE", "SUCO"}));
    // Ten per cent of 69.50 is 6.95 and of 18.00 is 1.80. The report below adds them up to 8,75 on
    // sales of 87,50.
    EXPECT_EQ(Coluna(mesa, "totalapagar"), (QStringList{"6.95", "1.80"}));
    EXPECT_EQ(Coluna(mesa, "clientepagoutaxa"), (QStringList{"SIM", "SIM"}));
    Visualizar();
    rep().IMPRESSAORELATORIODIV(QStringLiteral("Março"), QString(), 6);
    const QString t = Texto(QStringLiteral("comissao"));
    EXPECT_TRUE(t.contains(QStringLiteral("Atendente: JOAO"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("Total: 2 itens 87,50 8,75"))) << t.toStdString();

    TQuery *entregas = rep().q_comissao_entregador;
    Periodo(entregas, "2026-03-01", "2026-03-31");
    // Sale 602 is the only one with a courier, and the amount due to him is its delivery fee line
    // of 5.
    ASSERT_EQ(entregas->RecordCount(), 1);
    EXPECT_EQ(Coluna(entregas, "totalapagar"), QStringList{"5.0000"});
    EXPECT_EQ(Coluna(entregas, "nmatendente"), QStringList{"MOTO"});
}

// Goes through the edit and post of the list itself, since that is where the payment is stored
// together with the user and the time.
TEST_F(DmReportsTest, PayingACourierWritesOnlyAChangedAmount)
{
    TQuery *q = rep().q_comissao_entregador;
    Periodo(q, "2026-03-01", "2026-03-31");
    // Edits the current row as a user would; a null value clears the field, which means that the
    // payment is taken back.
    const auto pagar = [&](const QVariant &valor) {
        q->Edit();
        if (valor.isNull())
            q->FieldByName(QStringLiteral("totalpagocomissao")).Clear();
        else
            q->FieldByName(QStringLiteral("totalpagocomissao")).SetAsString(valor.toString());
        q->Post();
    };
    pagar(QStringLiteral("5"));
    // The three parts are the amount, the id of the session's user, and a 1 saying that a payment
    // date was set.
    EXPECT_EQ(db().scalar("SELECT CONCAT_WS('|', entrega_totalpagocomissao, entrega_idusuariopagoucomissao, "
                          "entrega_dtpagocomissao IS NOT NULL) FROM movimento WHERE idmovimento = 602").toString(), "5.0000|1|1");
    // The name of the payer is already in the open row, without running the query again.
    EXPECT_EQ(q->FieldByName(QStringLiteral("nmoperadorpagou")).AsString(), "ADMIN");

    // The same amount again writes nothing: the payer set by hand stays.
    db().exec("UPDATE movimento SET entrega_idusuariopagoucomissao = 77 WHERE idmovimento = 602");
    // "5.00" differs from the stored 5.0000 as text but not as an amount, so it must not count as
    // a change. The payer 77 would be overwritten if it did.
    pagar(QStringLiteral("5.00"));
    EXPECT_EQ(db().scalar("SELECT entrega_idusuariopagoucomissao FROM movimento WHERE idmovimento = 602").toInt(), 77);

    // Taking the payment back must clear all three columns. The nvl calls in the check are needed
    // because CONCAT_WS leaves out nulls, which would hide how many there are.
    pagar(QVariant());
    EXPECT_EQ(db().scalar("SELECT CONCAT_WS('|', nvl(entrega_totalpagocomissao, 'null'), nvl(entrega_idusuariopagoucomissao, 'null'), "
                          "nvl(entrega_dtpagocomissao, 'null')) FROM movimento WHERE idmovimento = 602").toString(), "null|null|null");
    EXPECT_TRUE(q->FieldByName(QStringLiteral("nmoperadorpagou")).IsNull());
}

// The two flags of IMPRESSAOPREPAROPEDIDO choose the items and the way out: the first includes
// those already printed, the second opens a preview. The result tells whether there was anything
// to print.
TEST_F(DmReportsTest, KitchenOrderPrintsWhatIsLeftToPrepare)
{
    // Sale 600: pizza already printed, juice not yet, the service charge never.
    Visualizar();
    EXPECT_TRUE(rep().IMPRESSAOPREPAROPEDIDO(600, false, true));
    QString t = Texto(QStringLiteral("pedido"));
    EXPECT_TRUE(t.contains(QStringLiteral("PEDIDO PARA PREPARO")) && t.contains(QStringLiteral("2 UN SUCO"))) << t.toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("PIZZA")));
    EXPECT_FALSE(t.contains(QStringLiteral("TAXA")));
    EXPECT_TRUE(t.contains(QStringLiteral("QUENZA DEMO"))) << "header band shown by the company parameter";

    // No preview is queued here: with the last argument false the report goes straight to
    // printing, where the interceptor from SetUp catches it.
    EXPECT_TRUE(rep().IMPRESSAOPREPAROPEDIDO(600, true, false)); // printed at once
    t = Texto(QStringLiteral("pedido-todos"));
    EXPECT_TRUE(t.contains(QStringLiteral("1 UN PIZZA GRANDE")) && t.contains(QStringLiteral("2 UN SUCO"))) << t.toStdString();

    // Only fees to prepare: nothing printed, no message.
    db().exec("INSERT INTO movimento (idmovimento, idempresa, iddocumento, idstatusmovimento) VALUES (610, 1, 4, 0)");
    // Both lines are fee products, which are left out even when all items are asked for, so the
    // order has nothing to prepare.
    db().exec("INSERT INTO movimento_produto (idmovimento, item, idproduto, qtde, total) VALUES (610, 1, 90, 1, 5), (610, 2, 91, 1, 5)");
    const int antes = int(m_impressos.size());
    EXPECT_FALSE(rep().IMPRESSAOPREPAROPEDIDO(610, true, true));
    EXPECT_EQ(m_impressos.size(), antes);
    // Looks for the "no data" message that the management reports show in such a case; a kitchen
    // order without items must stay silent.
    EXPECT_TRUE(m_answerer->Shown().filter(QStringLiteral("dados")).isEmpty());
}

// One product fills a whole sheet: the query itself repeats its row 52 times, and the report puts
// them on a single page.
TEST_F(DmReportsTest, LabelsGiveFiftyTwoCodesOfAProduct)
{
    TQuery *q = rep().q_produto_etiquetas;
    q->ParamByName(QStringLiteral("opcao")).SetAsInteger(1);
    q->ParamByName(QStringLiteral("exibepreco")).SetAsInteger(1);
    q->ParamByName(QStringLiteral("idproduto")).SetAsInteger(10);
    // The choice is made by product alone, so the filters for group, catalogue and kind of sale
    // are left null.
    for (const char *f : {"idest_grupo_produto", "idpdv_catalogo", "opcaovenda"})
        q->ParamByName(QString::fromLatin1(f)).Clear();
    q->Open();
    ASSERT_EQ(q->RecordCount(), 52);
    EXPECT_EQ(q->FieldByName(QStringLiteral("codigo")).AsString(), "7891234567895");
    // The price is on a second line of the label text because exibepreco is 1.
    EXPECT_EQ(q->FieldByName(QStringLiteral("texto")).AsString(), "REFRI LATA\nR$ 6,00");
    Visualizar();
    rep().IMPRESSAORELATORIODIV(QString(), QString(), 5);
    ASSERT_FALSE(m_impressos.isEmpty());
    EXPECT_EQ(m_impressos.last().pages.size(), 1);
    const QString t = Texto(QStringLiteral("etiquetas"));
    EXPECT_EQ(t.count(QStringLiteral("R$ 6,00")), 52);
    // Decodes the page as an image would be scanned, which shows that the bars are readable and
    // not just the digits below. It uses m_pdf, so Texto must have run before.
    EXPECT_TRUE(DecodePdfPage(m_pdf).contains(QStringLiteral("EAN-13:7891234567895")));
}

// Prints three documents in their layouts: 700 is a stock count, 701 a delivery sale with two
// instalments, and 702 a transfer between two deposits.
TEST_F(DmReportsTest, StockDocumentPrints)
{
    // The lines of the count cover three situations: product 10 counted as 37 against a stock of
    // 40, product 13 not counted yet, and product 12 counted but without a stock row or a group.
    for (const char *sql : {
             "INSERT INTO movimento (idmovimento, idempresa, iddocumento, dtemissao, idstatusmovimento, iddeposito, iddepositodestino, "
             "idpessoa, total, subtotal, transportar, entrega_logradouro, entrega_numero, entrega_bairro, historico) VALUES "
             "(700, 1, 14, '2026-03-05', 0, 1, NULL, NULL, 0, 0, 0, NULL, NULL, NULL, NULL), "
             "(701, 1, 1, '2026-03-05 10:00', 0, 1, NULL, 2, 24, 24, 1, 'RUA DAS FLORES', '12', 'CENTRO', 'Entregar pela manhã'), "
             "(702, 1, 13, '2026-03-05 11:00', 0, 1, 2, NULL, 0, 0, 0, NULL, NULL, NULL, NULL)",
             "INSERT INTO deposito (iddeposito, idempresa, descricao) VALUES (2, 1, 'DEPÓSITO FILIAL')",
             "INSERT INTO produto_deposito (iddeposito, idproduto, saldoestoque) VALUES (1, 10, 40), (1, 13, 7)",
             "INSERT INTO movimento_produto (idmovimento, item, idproduto, idest_unidade, qtde, preco, total, qtde_inventario, idest_unidade_inventario) VALUES "
             "(700, 1, 10, 1, 0, 0, 0, 37, 1), (700, 2, 13, 1, 0, 0, 0, NULL, NULL), (700, 3, 12, 1, 0, 0, 0, 2, 1), "
             "(701, 1, 10, 1, 4, 6, 24, NULL, NULL), (702, 1, 13, 1, 3, 0, 0, NULL, NULL)",
             "INSERT INTO movimento_pagto (idmovimento, valor, idfin_formapagto, numparcela, dtvencimento) VALUES "
             "(701, 12, 1, 1, '2026-03-10'), (701, 12, NULL, 2, '2026-04-10')"})
        db().exec(QString::fromUtf8(sql));

    Visualizar();
    // Layout 1 groups by product group and shows the difference: 37 counted less 40 in stock gives
    // -3,000. For product 13, with no count, only the stock of 7,000 is expected.
    rep().IMPRESSAOINVENTARIO(700, 1);
    QString t = Texto(QStringLiteral("inventario1"));
    for (const char *e : {"CONTAGEM DE ESTOQUE Nº 000700", "Situação: EM ABERTO", "Grupo: BEBIDAS", "10 REFRI LATA 40,000 37,00 x UN -3,000",
                          "13 SUCO 7,000", "Grupo: (NÃO CLASSIFICADO)", "Total de itens: 3"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(e))) << e << "\n" << t.toStdString();
    EXPECT_LT(t.indexOf(QString::fromUtf8("NÃO CLASSIFICADO")), t.indexOf(QStringLiteral("BEBIDAS"))) << "a product without group sorts first";
    Visualizar();
    // Layout 2 lists the same count by description without group headings, so PIZZA GRANDE comes
    // before REFRI LATA.
    rep().IMPRESSAOINVENTARIO(700, 2);
    t = Texto(QStringLiteral("inventario2"));
    EXPECT_LT(t.indexOf(QStringLiteral("PIZZA GRANDE")), t.indexOf(QStringLiteral("REFRI LATA"))) << "by description";
    EXPECT_FALSE(t.contains(QStringLiteral("Grupo:")));

    Visualizar();
    // The second instalment has no payment method and must still be printed, under the name
    // Indefinido.
    rep().IMPRESSAOMOVIMENTONF(701);
    t = Texto(QStringLiteral("movimento"));
    for (const char *e : {"Nº 000701", "Fornecedor/Cliente: ANA LIMA", "ENTREGA", "RUA DAS FLORES, 12 - CENTRO", "1 10 REFRI LATA UN 4,000 6,00 24,00",
                          "TOTAL: 24,00", "DINHEIRO Parcela 1 10/03/2026 12,00", "Indefinido Parcela 2 10/04/2026 12,00", "Observação: Entregar pela manhã"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(e))) << e << "\n" << t.toStdString();

    Visualizar();
    // A transfer uses the same print as the sale; it has no client, and the destination deposit is
    // named instead.
    rep().IMPRESSAOMOVIMENTONF(702);
    t = Texto(QStringLiteral("transferencia"));
    EXPECT_TRUE(t.contains(QString::fromUtf8("Destino: DEPÓSITO FILIAL")) && t.contains(QStringLiteral("SUCO"))) << t.toStdString();

    Visualizar();
    // The short layout puts quantity, unit and price on one line, so its texts differ from those
    // of the full document for the same sale.
    rep().IMPRESSAOMOVIMENTOMIN(701);
    t = Texto(QStringLiteral("movimentomin"));
    for (const char *e : {"Cliente: ANA LIMA", "Entrega: RUA DAS FLORES, 12 - CENTRO", "REFRI LATA", "4,000 UN x 6,00 24,00", "TOTAL R$ 24,00"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(e))) << e << "\n" << t.toStdString();
}

// Exports one grid as a workbook and as a PDF and reads both files back. The workbook must keep
// real numbers and dates, while the PDF shows them as formatted text.
TEST_F(DmReportsTest, GridExportsAWorkbookAndAPdf)
{
    TQuery q;
    // The sheet is expected under the name Lista, which matches this object name without its q_
    // prefix.
    q.setObjectName(QStringLiteral("q_lista"));
    q.SetSQL(QStringLiteral("SELECT idmovimento, dtemissao, DATE(dtemissao) AS dia, total, historico FROM movimento "
                            "WHERE idmovimento BETWEEN 600 AND 603 ORDER BY idmovimento"));
    q.SetReadOnly(true);
    TDataSource ds;
    ds.SetDataSet(&q);
    TDBGrid grid;
    grid.SetDataSource(&ds);
    TDBGridColumn id, data, dia, total, oculto;
    id.FieldName = QStringLiteral("idmovimento");
    id.Title = QStringLiteral("Nº Venda");
    data.FieldName = QStringLiteral("dtemissao");
    data.Title = QStringLiteral("Emissão [data]");
    dia.FieldName = QStringLiteral("dia");
    dia.Title = QStringLiteral("Dia");
    total.FieldName = QStringLiteral("total");
    total.Title = QStringLiteral("Total");
    total.DisplayFormat = QStringLiteral("#,##0.00");
    // The footer sums the exact values: 100 + 100.005 + 90 + 30 = 320.005. Rounding each row to
    // cents first would give 320.01.
    total.FooterValueType = TFooterValueType::fvtSum;
    oculto.FieldName = QStringLiteral("historico");
    // The hidden column is part of the grid on purpose, to show that it is left out of both files.
    oculto.Visible = false;
    // The columns are copied into the list here, so their settings have to be complete before this
    // call.
    grid.SetColumns({id, data, dia, total, oculto});
    grid.SetShowFooter(true);
    q.Open();

    QTemporaryDir dir;
    QString pedido;
    // Takes the place of the file dialog. It notes the extension asked for and returns a name
    // without one, so the export has to add it.
    Tdm_reports::PerguntarArquivo = [&](const QString &extensao, const QString &) {
        pedido = extensao;
        return dir.filePath(QStringLiteral("vendas"));
    };
    // Asking for "xls" produces an xlsx file, as both the extension requested and the file opened
    // below show.
    rep().EXPORTRXGRID(&grid, QStringLiteral("xls"), true);
    EXPECT_EQ(pedido, "xlsx");
    const QString xlsx = dir.filePath(QStringLiteral("vendas.xlsx"));
    // The workbook is read by an independent library, so a mistake made the same way in writing
    // and reading cannot go unnoticed.
    QProcess py;
    // Debian's interpreter, where python3-openpyxl installs the module.
    py.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral(
        "import openpyxl,sys\n"
        "wb=openpyxl.load_workbook(sys.argv[1])\n"
        "ws=wb['Lista']\n"
        "print(wb.sheetnames)\n"
        "for row in ws.iter_rows(values_only=True): print('|'.join(type(v).__name__+':'+str(v) for v in row))\n"), xlsx});
    ASSERT_TRUE(py.waitForFinished(60000));
    // The error output is appended so that a Python failure shows up in the message of the next
    // assertion.
    const QString saida = QString::fromUtf8(py.readAllStandardOutput()) + QString::fromUtf8(py.readAllStandardError());
    const QStringList linhas = saida.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Seven lines are the sheet names, the column titles, four sales and the footer.
    ASSERT_EQ(linhas.size(), 7) << saida.toStdString();
    EXPECT_EQ(linhas[0], "['Lista']");
    EXPECT_EQ(linhas[1], QString::fromUtf8("str:Nº Venda|str:Emissão [data]|str:Dia|str:Total"));
    // The type names show that cells hold numbers and dates rather than text. A whole amount such
    // as 100 comes back as int, and 100.005 as float with all its decimals.
    EXPECT_EQ(linhas[2], "int:600|datetime:2026-03-02 12:00:00|datetime:2026-03-02 00:00:00|int:100");
    EXPECT_EQ(linhas[3], "int:601|datetime:2026-03-02 13:00:00|datetime:2026-03-02 00:00:00|float:100.005");
    EXPECT_EQ(linhas[6], "NoneType:None|NoneType:None|NoneType:None|float:320.005") << "footer sum as a number";

    rep().EXPORTRXGRID(&grid, QStringLiteral("pdf"), true);
    EXPECT_EQ(pedido, "pdf");
    const QString pdf = dir.filePath(QStringLiteral("vendas.pdf"));
    const QString t = Squeeze(PdfText(pdf));
    EXPECT_TRUE(t.contains(QString::fromUtf8("Nº Venda Emissão [data] Dia Total"))) << t.toStdString();
    // In the PDF the display format applies, so 100.005 appears as 100,01 and the sum 320.005 as
    // 320,01.
    EXPECT_TRUE(t.contains(QStringLiteral("601 02/03/2026 13:00:00 02/03/2026 100,01"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("320,01"))) << t.toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("historico")));

    // An empty list still shows its column titles.
    q.Close();
    // No sale has a negative number, so the same query gives an empty result with the same fields.
    q.SetSQL(QString(q.SQL()).replace(QStringLiteral("BETWEEN 600 AND 603"), QStringLiteral("< 0")));
    q.Open();
    rep().EXPORTRXGRID(&grid, QStringLiteral("pdf"), false);
    EXPECT_TRUE(Squeeze(PdfText(pdf)).contains(QString::fromUtf8("Nº Venda Emissão [data] Dia Total")));

    // A cancelled dialog or an unknown format writes nothing.
    Tdm_reports::PerguntarArquivo = [](const QString &, const QString &) { return QString(); };
    // The file of the previous export is removed first, otherwise its presence would say nothing
    // about the two calls below.
    QFile::remove(pdf);
    rep().EXPORTRXGRID(&grid, QStringLiteral("pdf"), false);
    rep().EXPORTRXGRID(&grid, QStringLiteral("csv"), false);
    EXPECT_FALSE(QFile::exists(pdf));
    // Neither the cancelled dialog nor the unknown format shows a message, so a caller gets no
    // sign that nothing was written.
    EXPECT_TRUE(m_answerer->Shown().isEmpty());
}

} // namespace
