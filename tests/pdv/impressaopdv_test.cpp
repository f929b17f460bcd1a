// The sale receipt and the cash-session prints laid out from the templates of the Reports folder,
// checked in the PDF they give.
#include "support/reportcheck.h"
#include "support/scriptedanswerer.h"
#include "support/sessaoteste.h"
#include "support/testdb.h"

#include "core/dm_global.h"
#include "pdv/dm_pdv.h"
#include "pdv/relatoriospdv.h"
#include "platform/connection.h"
#include "platform/query.h"
#include "platform/report/reportpreview.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

namespace {

// Lays out receipts and cash-session prints from the shipped templates and checks the text of the
// resulting PDF. SetUp writes one received sale and two cash sessions, then creates the data
// modules without any sale screen. A print sent straight to a printer is caught by the
// interceptor, and a previewed one by the handler Visualizar queues; both add the prepared pages
// to m_impressos, from which the PDF is written. The handler must be queued before the print call,
// since the preview is modal.
class ImpressaoPdvTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        // The amounts are chosen to add up. Sale 600 is 12 + 6 + 69.5 = 87.5, paid with 100 and so
        // 12.5 in change. Session 50 has 100 at opening, 20 added and 30 taken out. Session 51
        // gets no sale and no cash operation.
        for (const char *sql : {
                 "INSERT INTO est_unidade (idest_unidade, sigla_unidade, descricao) VALUES (1, 'UN', 'UNIDADE')",
                 "INSERT INTO produto (idproduto, descricao, descricao_curta, idest_unidade, preco_venda, habvenda, tipoproduto) VALUES "
                 "(10, 'REFRIGERANTE LATA', 'REFRI LATA', 1, 6, 1, 1), (12, 'PIZZA GRANDE', 'PIZZA GRANDE CALABRESA', 1, 69.5, 1, 1)",
                 "INSERT INTO fin_formapagto (idfin_formapagto, descricao, tipo_primitivo) VALUES (1, 'DINHEIRO', 1), (2, 'PIX', 5)",
                 "UPDATE empresa_parametro SET pdv_cupom_logo = 0, pdv_cupom_cabecalho = 1, pdv_cupom_mensagem = 'Volte sempre!', "
                 "pdv_caixa_logo = 0, pdv_caixa_cabecalho = 1, pdv_caixa_printpreview = 1 WHERE idempresa = 1",
                 "INSERT INTO pdv_caixa (idpdv_caixa, idempresa, idpdv_terminal, idusuario_operador, idusuario_abertura, dtabertura) "
                 "VALUES (50, 1, 1, 1, 1, '2026-03-02 08:00:00'), (51, 1, 1, 1, 1, '2026-03-03 08:00:00')",
                 "INSERT INTO movimento (idmovimento, idempresa, iddocumento, dtemissao, subtotal, total, valorrecebido, valortroco, "
                 "idstatusmovimento, idpdv_caixa, idusuariocad) VALUES (600, 1, 4, '2026-03-02 12:30:00', 87.5, 87.5, 100, 12.5, 6, 50, 1)",
                 "INSERT INTO movimento_produto (idmovimento, item, idproduto, idest_unidade, qtde, preco, total) VALUES "
                 "(600, 1, 10, 1, 2, 6, 12), (600, 2, 10, 1, 1, 6, 6), (600, 3, 12, 1, 1, 69.5, 69.5)",
                 "INSERT INTO fin_lancamento (idfin_lancamento, idempresa, operacao, idmovimento, idfin_formapagto, status, valor) "
                 "VALUES (1, 1, 'CR', 600, 1, 1, 87.5)",
                 "INSERT INTO fin_caixa (idfin_caixa, idempresa, idfin_formapagto, valor, idfin_operacaocaixa) VALUES (1, 1, 1, 87.5, 1)",
                 "INSERT INTO fin_lancamentocaixa VALUES (1, 1)",
                 "INSERT INTO fin_caixa (idempresa, idpdv_caixa, idoperacaopdv, idfin_operacaocaixa, idfin_formapagto, valor, historico, idusuariocad) VALUES "
                 "(1, 50, 0, 1, 1, 100, 'ABERTURA', 1), (1, 50, 1, 1, 1, 20, 'TROCO', 1), (1, 50, 2, 2, 1, -30, 'CAIXA 01: SAQUE', 1)"})
            db().exec(QString::fromUtf8(sql));

        m_global = SessaoDeTeste(db().params());
        // The templates the program ships, read where the program reads them.
        dm_global->DIRDEFAULT = QStringLiteral(QZ_SOURCE_DIR "/");
        // m_pdv owns the module and the global dm_pdv only points to it, so TearDown has to clear
        // the global after destroying the object.
        m_pdv = std::make_unique<Tdm_pdv>();
        dm_pdv = m_pdv.get();
        LIGARRELATORIOSPDV(m_pdv.get());
        m_answerer = std::make_unique<TScriptedAnswerer>();
        // Takes the place of the printer. The lambda holds this, so it must not outlive the test
        // object.
        SetPrintInterceptor([this](const TPreparedReport &r, const QString &impressora, int copias) {
            m_impressos.push_back(r);
            // Printer name and number of copies in one string; an empty name, meaning the default
            // printer, with one copy gives "/1".
            m_impressora = impressora + QLatin1Char('/') + QString::number(copias);
        });
    }
    void TearDown() override
    {
        // Removed first, since it refers to members that are about to go. The modules follow in
        // the reverse order of their creation, and the two globals are set to null so that they
        // don't point to destroyed objects.
        SetPrintInterceptor(nullptr);
        m_answerer.reset();
        m_pdv.reset();
        m_global.reset();
        dm_global = nullptr;
        dm_pdv = nullptr;
        DbTest::TearDown();
    }

    // The next preview is answered by keeping its pages.
    void Visualizar()
    {
        // Handles one modal window only, so a test calls this once for each preview it expects.
        // The pages are copied out while the window exists, and mrCancel then ends it without
        // printing.
        m_answerer->OnModal([this](QWidget *w) {
            auto *preview = dynamic_cast<TReportPreview *>(w);
            EXPECT_NE(preview, nullptr);
            // EXPECT_NE records a failure but lets the code run on, so the pointer is tested again
            // before it is used.
            if (preview)
                m_impressos.push_back(preview->Report());
            return int(mrCancel);
        });
    }
    // Writes the most recent print. With no print it reports a failure and returns an empty path,
    // because last() must not be called on an empty list.
    QString Pdf(const QString &nome)
    {
        EXPECT_FALSE(m_impressos.isEmpty());
        return m_impressos.isEmpty() ? QString() : WriteReportPdf(m_impressos.last(), nome);
    }

    std::unique_ptr<Tdm_global> m_global;
    std::unique_ptr<Tdm_pdv> m_pdv;
    std::unique_ptr<TScriptedAnswerer> m_answerer;
    QList<TPreparedReport> m_impressos;
    QString m_impressora;
};

// Prints the same sale twice, first previewed and then directly after five lines are added, to
// compare the text and the length of the roll.
TEST_F(ImpressaoPdvTest, ReceivedSaleReceiptOnRollPaper)
{
    Visualizar();
    m_pdv->IMPRESSAOVENDA(600, true, QStringLiteral("Via Loja"));
    ASSERT_EQ(m_impressos.size(), 1);
    const TPreparedReport r = m_impressos[0]; // a copy: the list grows below
    ASSERT_EQ(r.pages.size(), 1);
    // The width is fixed by the roll; only the height follows the content, as the second print
    // shows.
    EXPECT_DOUBLE_EQ(r.pages[0].size.width(), 80);
    const QString pdf = Pdf(QStringLiteral("cupom"));
    EXPECT_EQ(PdfPageCount(pdf), 1);
    const QString t = Squeeze(PdfText(pdf));
    for (const char *esperado : {"QUENZA DEMO", "CNPJ/CPF: 11.222.333/0001-81", "RECIBO", "Via Loja", "VENDA Nº 000600", "02/03/2026 12:30",
                                 "Cliente: NÃO IDENTIFICADO", "REFRI LATA", "3,000 UN x 6,00 18,00", "PIZZA GRANDE CALABRESA",
                                 "1,000 UN x 69,50 69,50", "Quantidade de itens: 2", "TOTAL R$ 87,50", "DINHEIRO 100,00",
                                 "TROCO: R$ 12,50", "Volte sempre!"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(esperado))) << esperado << "\n" << t.toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("Descontos"))) << "no discount line without a discount";

    // Without preview the receipt goes to the default printer at once; a bigger sale is a longer roll.
    db().exec("INSERT INTO movimento_produto (idmovimento, item, idproduto, idest_unidade, qtde, preco, desconto, total) "
              "SELECT 600, seq, 10, 1, 1, seq, 0.5, seq - 0.5 FROM (SELECT 10 + n AS seq FROM (SELECT 1 n UNION SELECT 2 UNION SELECT 3 "
              "UNION SELECT 4 UNION SELECT 5) x) y");
    // The five added lines have items 11 to 15, each priced at its own item number. The prices
    // differ, so they are not summed into one line as the first two were.
    m_pdv->IMPRESSAOVENDA(600, false, QString());
    ASSERT_EQ(m_impressos.size(), 2);
    EXPECT_EQ(m_impressora, QStringLiteral("/1"));
    // Five more lines of about 7 each make the page at least 34 longer, with 1 allowed for
    // rounding.
    EXPECT_GT(m_impressos[1].pages[0].size.height(), r.pages[0].size.height() + 5 * 7 - 1);
    // The line of item 15: 15,00 less 0,50 gives 14,50.
    EXPECT_TRUE(Squeeze(PdfText(Pdf(QStringLiteral("cupom2")))).contains(QStringLiteral("1,000 UN x 15,00 - desc. 0,50 14,50")));
}

// Prints session 50 in its different forms and then the empty session 51. The second argument of
// IMPRESSAOCAIXA picks the form: 1 gives the opening and 3 the closing.
TEST_F(ImpressaoPdvTest, CashSessionOpeningClosingOperationAndMovements)
{
    Visualizar();
    m_pdv->IMPRESSAOCAIXA(50, 1);
    // Queued again because the first handler was used up by the opening print.
    Visualizar();
    m_pdv->IMPRESSAOCAIXA(50, 3);
    ASSERT_EQ(m_impressos.size(), 2);
    const QString abertura = Squeeze(PdfText(WriteReportPdf(m_impressos[0], QStringLiteral("abertura"))));
    const QString fechamento = Squeeze(PdfText(WriteReportPdf(m_impressos[1], QStringLiteral("fechamento"))));
    EXPECT_TRUE(abertura.contains(QStringLiteral("ABERTURA DE CAIXA"))) << abertura.toStdString();
    EXPECT_FALSE(abertura.contains(QStringLiteral("Saldo Final"))) << "the opening print leaves the totals out";
    EXPECT_FALSE(abertura.contains(QStringLiteral("Encerramento:")));
    // Money in is 100 + 20 + 87.50 = 207.50; less the 30 taken out, 177.50 remains. The number in
    // brackets is how many entries the amount sums up. The session has no closing date, so the
    // closing print says it is not closed.
    for (const char *esperado : {"FECHAMENTO DO CAIXA", "CAIXA Nº 000050", "Terminal: CAIXA 01", "DINHEIRO", "Saldo inicial 100,00",
                                 "Suprimentos (1) 20,00", "Vendas (1) 87,50", "Saídas (1) -30,00", "Total: 177,50", "Entrada: 207,50",
                                 "Saída: -30,00", "Saldo Final: 177,50", "Encerramento: (Caixa não encerrado)"})
        EXPECT_TRUE(fechamento.contains(QString::fromUtf8(esperado))) << esperado << "\n" << fechamento.toStdString();

    // This row was inserted without an id, so the id is looked up by the operation, which only
    // this row has.
    const int saque = db().scalar("SELECT idfin_caixa FROM fin_caixa WHERE idoperacaopdv = 2").toInt();
    Visualizar();
    m_pdv->IMPRESSAOCAIXAOPERACAO(saque);
    const QString operacao = Squeeze(PdfText(Pdf(QStringLiteral("operacao"))));
    // The amount is stored as -30 and printed as 30,00; the heading with (-) tells the direction.
    for (const char *esperado : {"(-)SAÍDA CAIXA", "CAIXA Nº 000050", "Autorizado por: ADMIN", "VALOR R$ 30,00", "Histórico: CAIXA 01: SAQUE"})
        EXPECT_TRUE(operacao.contains(QString::fromUtf8(esperado))) << esperado << "\n" << operacao.toStdString();

    Visualizar();
    m_pdv->IMPRESSAOCAIXAMOVIMENTO(50);
    const QString mov = Squeeze(PdfText(Pdf(QStringLiteral("movimentos"))));
    // The sale is listed, but the total of 90,00 is that of the cash operations alone: 100 + 20 -
    // 30. The sale number has five digits here, where the receipt shows six.
    for (const char *esperado : {"MOVIMENTAÇÃO DO CAIXA", "VENDA Nº 00600 87,50", "SALDO INICIAL: ABERTURA 100,00", "Total: 90,00"})
        EXPECT_TRUE(mov.contains(QString::fromUtf8(esperado))) << esperado << "\n" << mov.toStdString();
    Visualizar();
    // A session without sales still gives a printed page, with a sentence in place of the list.
    m_pdv->IMPRESSAOCAIXAMOVIMENTO(51);
    EXPECT_TRUE(Squeeze(PdfText(Pdf(QStringLiteral("semvenda")))).contains(QString::fromUtf8("NÃO HOUVE VENDA"))) << m_answerer->Shown().join(QLatin1Char('\n')).toStdString();
    // Each queued preview was opened; a print that went straight to the printer would leave one
    // over.
    EXPECT_EQ(m_answerer->Pending(), 0);
}

// A template that is missing, or that names an unknown field, must end in a message that tells
// which file is at fault, and nothing may be printed.
TEST_F(ImpressaoPdvTest, MissingOrBrokenTemplateIsToldByName)
{
    QTemporaryDir dir;
    // The folder exists but is empty, so it is the file that is missing and not the folder.
    QDir(dir.path()).mkdir(QStringLiteral("Reports"));
    // The closing slash is needed because the path of the template is joined directly to this
    // prefix, as the expected message shows.
    dm_global->DIRDEFAULT = dir.path() + QLatin1Char('/');
    m_pdv->IMPRESSAOVENDA(600, false, QString());
    EXPECT_TRUE(m_impressos.isEmpty());
    EXPECT_EQ(m_answerer->Last(), QStringLiteral("Modelo de relatório não encontrado: \"%1/Reports/PDVcupom.xml\"").arg(dir.path()));

    QFile f(dir.filePath(QStringLiteral("Reports/PDVCaixa.xml")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The XML is well formed and the dataset name is a real one; only the field valor_errado does
    // not exist. This takes the print past reading the file and makes it fail on the field.
    f.write("<report><data dataset=\"frxDB_impcxa_item\"><row height=\"5\"><text width=\"30\">[frxDB_impcxa_item.\"valor_errado\"]</text></row></data></report>");
    // Closing writes the buffered text to disk before the program opens the file.
    f.close();
    m_pdv->IMPRESSAOCAIXA(50, 2);
    EXPECT_TRUE(m_impressos.isEmpty());
    // The message must name the template and the field, so that whoever edits the template can
    // find the place.
    EXPECT_TRUE(m_answerer->Last().contains(QStringLiteral("PDVCaixa.xml")) && m_answerer->Last().contains(QStringLiteral("\"valor_errado\"")))
        << m_answerer->Last().toStdString();
}

} // namespace
