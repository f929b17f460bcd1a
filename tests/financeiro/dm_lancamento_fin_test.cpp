// Instalments against a real database: days overdue, interest and fine (server and client alike),
// the list and its totals, a series, settlements in full and in part into the cash book, undo and
// cancellation.
#include "financeiro_fixture.h"

#include "financeiro/dm_lancamento_fin.h"
#include "platform/edatabaseerror.h"
#include "platform/memtable.h"
#include "platform/report/reportpreview.h"
#include "support/reportcheck.h"

namespace {

using TDm = Tdm_lancamento_fin;

// Builds an amount from decimal text, so the expected values never pass through a binary
// floating-point literal.
Currency M(const char *texto) { return Currency::FromString(QString::fromLatin1(texto)); }
// Takes ISO text with no zone mark, so the result is in local time. Text that cannot be parsed
// gives an invalid QDateTime and no error.
QDateTime D(const char *texto) { return QDateTime::fromString(QString::fromLatin1(texto), Qt::ISODate); }

// Gives each test its own data module on top of the seeded session, with helpers that follow the
// order a user would: list the instalments, fill payment lines, settle. Listar must come before
// Liquido, which reads the open list.
class LancamentoTest : public FinanceiroTest {
protected:
    void SetUp() override
    {
        FinanceiroTest::SetUp();
        // A skip raised in the base SetUp only leaves that function, so it has to be checked again
        // here before anything uses the session.
        if (IsSkipped())
            return;
        dm = std::make_unique<TDm>();
    }
    void TearDown() override
    {
        // The module goes before the session it was created under, the reverse of SetUp.
        dm.reset();
        FinanceiroTest::TearDown();
    }
    // With no parameters given, it opens the list with an empty search text. The operation, CP or
    // CR, is set before REABRIR because it decides which instalments the list holds.
    void Listar(const QString &operacao, const QList<QPair<QString, QVariant>> &parametros = {{QStringLiteral("pesquisa"), QStringLiteral("")}})
    {
        dm->POPERACAO = operacao;
        dm->REABRIR(parametros);
    }
    // A payment line as the settlement dialog adds it.
    void Pagamento(TMemTable &linhas, int forma, int conta, const char *valor, const QString &historico = QStringLiteral("BAIXA"))
    {
        // The amount is positive for payables too; the settlement gives it its sign. Fields not
        // set here stay as Append leaves them, and the new line is still the current one after
        // Post, so a test can edit it further.
        linhas.Append();
        linhas.FieldByName(QStringLiteral("idempresa")).SetAsInteger(1);
        linhas.FieldByName(QStringLiteral("idusuariocad")).SetAsInteger(1);
        linhas.FieldByName(QStringLiteral("dtbaixa")).SetAsDateTime(D("2026-03-10T10:00:00"));
        linhas.FieldByName(QStringLiteral("idfin_formapagto")).SetAsInteger(forma);
        linhas.FieldByName(QStringLiteral("idfin_contacaixa")).SetAsInteger(conta);
        linhas.FieldByName(QStringLiteral("valor")).SetAsMoney(M(valor));
        linhas.FieldByName(QStringLiteral("historico")).SetAsString(historico);
        linhas.Post();
    }
    std::unique_ptr<TMemTable> Linhas()
    {
        auto t = std::make_unique<TMemTable>();
        // The columns have to be defined before the table is opened. The caller owns the table and
        // may settle only once with it, or make another for a second settlement.
        TDm::DEFINIRLINHASPAGAMENTO(*t);
        t->Open();
        return t;
    }
    // The list's net value of an instalment, as the list computed it.
    Currency Liquido(int id)
    {
        // An ASSERT cannot be used in a function that returns a value. If the id is missing, the
        // failure is recorded and the amount comes from whatever row is current. The call also
        // moves the list's cursor.
        EXPECT_TRUE(dm->q_fin_lancamento->Locate(QStringLiteral("idfin_lancamento"), id));
        return dm->q_fin_lancamento->FieldByName(QStringLiteral("TOTAL_LIQUIDO")).AsMoney();
    }

    std::unique_ptr<TDm> dm;
};

} // namespace

// Checks the client's calculation alone, with no database. Expected net value: face value plus
// addition minus discount, then interest per day late on that total, then one fine on the face
// value. For 480 + 30 - 10 = 500, ten days at 0.1% give 5 and 2% of 480 gives 9.6, so 514.6.
TEST(CalculoLiquido, DaysInterestAndFineOnATableOfDates)
{
    // A null emissao or pagto leaves that date unset in the input. With no payment date, the days
    // are counted up to the fixed moment agora.
    struct Caso {
        const char *emissao, *vencimento, *pagto;
        const char *valor, *juros, *multa, *acrescimo, *desconto;
        int dias;
        const char *liquido;
    };
    // The fixed time of day matters to the expected days, which are whole elapsed days cut toward
    // zero. From 15:30 on the 10th to midnight starting the 20th is 9 days and 8.5 hours, hence
    // -9; a payment 38 days and 16 hours early gives -38.
    const QDateTime agora = D("2026-03-10T15:30:00");
    const Caso casos[] = {
        // a leap day lies between: two days late
        {"2024-01-10T09:00:00", "2024-02-28T00:00:00", "2024-03-01T10:00:00", "100", "0.1", "2", "0", "0", 2, "102.2"},
        {"2023-01-10T09:00:00", "2023-02-28T00:00:00", "2023-03-01T10:00:00", "100", "0.1", "2", "0", "0", 1, "102.1"},
        // paid on the due date or before: no charge, however early
        {"2026-01-01T00:00:00", "2026-02-10T00:00:00", "2026-02-10T18:00:00", "100", "0.1", "2", "0", "0", 0, "100"},
        {"2026-01-01T00:00:00", "2026-02-10T00:00:00", "2026-01-02T08:00:00", "100", "0.1", "2", "0", "0", -38, "100"},
        // the fine is on the face value, the interest on the initial total
        {"2026-01-01T00:00:00", "2026-03-09T00:00:00", nullptr, "100", "0", "2", "10", "5", 1, "107"},
        {"2026-01-01T00:00:00", "2026-02-28T00:00:00", nullptr, "480", "0.1", "2", "30", "10", 10, "514.6"},
        // due in the future: days negative, nothing charged
        {"2026-03-01T00:00:00", "2026-03-20T00:00:00", nullptr, "250", "1", "2", "0", "0", -9, "250"},
        // no emission date: never overdue
        {nullptr, "2025-01-01T00:00:00", nullptr, "80", "1", "2", "0", "0", 0, "80"},
        // each daily interest is rounded to four decimals before it is multiplied
        {"2026-01-01T00:00:00", "2026-03-03T00:00:00", nullptr, "33.33", "0.0333", "0", "0", "0", 7, "33.4077"},
        // the half of the fourth decimal goes to the even neighbour, as money rounds
        {"2026-01-01T00:00:00", "2026-03-09T00:00:00", nullptr, "0.25", "0", "0.1", "0", "0", 1, "0.2502"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.vencimento);
        TDm::TEncargos e;
        // The date is assigned only when there is one, so the unset state of a fresh TEncargos
        // stands for a null column.
        if (c.emissao)
            e.dtemissao = D(c.emissao);
        e.dtvencimento = D(c.vencimento);
        if (c.pagto)
            e.dtpagto = D(c.pagto);
        e.valor = M(c.valor);
        e.juros = M(c.juros);
        e.multa = M(c.multa);
        e.acrescimo = M(c.acrescimo);
        e.desconto = M(c.desconto);
        const TDm::TLiquido r = TDm::CALCULARLIQUIDO(e, agora);
        EXPECT_EQ(r.dias, c.dias);
        // Both sides are compared as text with four decimals, so a failure shows the amounts in
        // full.
        EXPECT_EQ(r.liquido.ToString(4), M(c.liquido).ToString(4));
    }
}

// Due dates are set relative to CURDATE(), so the expected days hold whatever day the test runs.
// The instalment already paid uses fixed dates instead, since its days stop at the payment.
TEST_F(LancamentoTest, ListShowsDaysStatusAndNetValueAsTheServerCountsThem)
{
    const int bissexto = Parcela("operacao, idpessoa, dtemissao, dtvencimento, dtpagto, valor, juros, multa, status, valorpago",
                                 "'CP', 10, '2024-01-10', '2024-02-28', '2024-03-01 10:00', 100, 0.1, 2, 1, 102.2");
    const int vencida = Parcela("operacao, idpessoa, dtemissao, dtvencimento, valor, juros, multa, acrescimo, desconto, numerodoc",
                                "'CP', 10, '2026-01-01', CURDATE() - INTERVAL 10 DAY, 480, 0.1, 2, 30, 10, 'NF-77'");
    const int futura = Parcela("operacao, idpessoa, dtemissao, dtvencimento, valor, juros, multa",
                               "'CP', 10, CURDATE(), CURDATE() + INTERVAL 5 DAY, 250, 1, 2");
    // Without an emission date no days are counted and nothing is charged, yet the status still
    // follows the due date: 30 days past it, the row reads Vencido with 0 days and its plain 80.
    const int semEmissao = Parcela("operacao, idpessoa, dtvencimento, valor, juros, multa",
                                   "'CP', 10, CURDATE() - INTERVAL 30 DAY, 80, 1, 2");
    const int cancelada = Parcela("operacao, idpessoa, dtemissao, dtvencimento, valor, status", "'CP', 10, CURDATE(), CURDATE(), 999, 2");
    Parcela("operacao, idpessoa, dtemissao, dtvencimento, valor", "'CR', 11, CURDATE(), CURDATE(), 55");

    Listar(QStringLiteral("CP"));
    // This pointer, like the one to mem_total below, is kept across later calls of Listar and sees
    // the reopened data.
    TQuery *q = dm->q_fin_lancamento;
    EXPECT_EQ(q->RecordCount(), 4); // cancelled rows and receivables left out
    struct Caso {
        int id;
        int dias;
        const char *status, *liquido;
    };
    const Caso casos[] = {{bissexto, 2, "Quitado", "102.2"},
                          {vencida, 10, "Vencido", "514.6"},
                          {futura, -5, "Aberto", "250"},
                          {semEmissao, 0, "Vencido", "80"}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.id);
        // ASSERT stops the test when the row is missing, because the checks below would otherwise
        // read another instalment.
        ASSERT_TRUE(q->Locate(QStringLiteral("idfin_lancamento"), c.id));
        EXPECT_EQ(q->FieldByName(QStringLiteral("diasvencido")).AsInteger(), c.dias);
        EXPECT_EQ(q->FieldByName(QStringLiteral("dcstatus")).AsString(), QString::fromLatin1(c.status));
        EXPECT_EQ(q->FieldByName(QStringLiteral("TOTAL_LIQUIDO")).AsMoney(), M(c.liquido));
        // the client's twin agrees with the list
        const auto twin = TDm::CALCULARLIQUIDO(TDm::ENCARGOS(*q), dm_global->DATAHORAATUAL());
        EXPECT_EQ(twin.liquido, M(c.liquido));
    }
    EXPECT_EQ(q->FieldByName(QStringLiteral("emp_cpfcnpj")).AsString(), QStringLiteral("11.222.333/0001-81"));

    // Totals: paid value counts, cancelled rows only in the count, the open total never negative.
    dm->V_EXIBECANCELADOS = 1;
    // The flag takes effect only when the list is opened again.
    Listar(QStringLiteral("CP"));
    EXPECT_EQ(q->RecordCount(), 5);
    TMemTable *t = dm->mem_total;
    EXPECT_EQ(t->FieldByName(QStringLiteral("qtd_parc")).AsInteger(), 5);
    EXPECT_EQ(t->FieldByName(QStringLiteral("qtd_abertos")).AsInteger(), 3);
    // 102.2 + 514.6 + 250 + 80 = 946.8; the cancelled 999 is counted as a fifth row but adds
    // nothing. Less the 102.2 paid, 844.6 stays open over three instalments.
    EXPECT_EQ(t->FieldByName(QStringLiteral("tot_liquido")).AsMoney(), M("946.8"));
    EXPECT_EQ(t->FieldByName(QStringLiteral("tot_pago")).AsMoney(), M("102.2"));
    EXPECT_EQ(t->FieldByName(QStringLiteral("tot_aberto")).AsMoney(), M("844.6"));
    ASSERT_TRUE(q->Locate(QStringLiteral("idfin_lancamento"), cancelada));
    EXPECT_EQ(q->FieldByName(QStringLiteral("statuspagto")).AsString(), QStringLiteral("Cancelado"));
    // Paying 5000 against a net total of 946.8 would leave -4053.2, which the total must show as
    // zero.
    db().exec(QStringLiteral("UPDATE fin_lancamento SET valorpago = 5000 WHERE idfin_lancamento = %1").arg(bissexto));
    Listar(QStringLiteral("CP"));
    EXPECT_EQ(t->FieldByName(QStringLiteral("tot_aberto")).AsMoney(), Currency());
}

// A text search leaves the cancelled 30 out, although it has the same holder as the 20. The filter
// branch can return it: by emission date both come back, and status 2 picks it alone.
TEST_F(LancamentoTest, SearchAndFilterBranches)
{
    Parcela("operacao, idpessoa, dtemissao, dtvencimento, valor, numerodoc, historico",
            "'CR', 11, '2026-02-01', '2026-02-10', 10, '123/1', 'MENSALIDADE FEVEREIRO'");
    Parcela("operacao, idpessoa, dtemissao, dtvencimento, valor, numerodoc, historico, status, dtpagto",
            "'CR', 12, '2026-02-05', '2026-03-10', 20, '900', 'ALUGUEL', 1, '2026-03-09'");
    Parcela("operacao, idpessoa, dtemissao, dtvencimento, valor, numerodoc, historico, status",
            "'CR', 12, '2026-02-05', '2026-03-10', 30, '901', 'ALUGUEL', 2");
    // The expected rows are named by their value, which differs for each instalment here, so no
    // keys need to be known beforehand.
    struct Caso {
        QList<QPair<QString, QVariant>> parametros;
        const char *valores;
    };
    const Caso casos[] = {
        {{{"pesquisa", "fever"}}, "10"},                 // in the history
        {{{"pesquisa", "12"}}, "10"},                    // begins the document number
        {{{"pesquisa", "100%"}}, "20"},                  // the trade name, % taken literally
        {{{"pesquisa", "DIAS"}}, "20"},                  // the legal name
        {{{"pesquisa", "%"}}, "20"},
        {{{"pesquisa", ""}}, "10,20"},
        {{{"filtro", 1}, {"dtpagtoini", QDate(2026, 3, 1)}, {"dtpagtofim", QDate(2026, 3, 31)}}, "20"},
        {{{"filtro", 1}, {"dtemissaoini", QDate(2026, 2, 5)}, {"dtemissaofim", QDate(2026, 2, 5)}}, "20,30"},
        {{{"filtro", 1}, {"semdata", 1}, {"status", 2}}, "30"},
        {{{"filtro", 1}, {"semdata", 1}, {"idpessoa", 11}}, "10"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(QString::fromLatin1(c.valores).toStdString());
        Listar(QStringLiteral("CR"), c.parametros);
        QStringList valores;
        for (dm->q_fin_lancamento->First(); !dm->q_fin_lancamento->Eof(); dm->q_fin_lancamento->Next())
            valores << dm->q_fin_lancamento->FieldByName(QStringLiteral("valor")).AsMoney().ToString(0);
        // Sorting makes the check independent of the list's own order. It sorts as text, which
        // works because the values all have two digits.
        valores.sort();
        EXPECT_EQ(valores.join(QLatin1Char(',')), QString::fromLatin1(c.valores));
    }
}

// The value given to a series is that of one instalment, not a total to be divided: three
// instalments of 100 must add up to 300.
TEST_F(LancamentoTest, SeriesOfInstalmentsEachCarriesTheFullValueAndAddsUpToTheCent)
{
    struct Caso {
        int parcelas;
        const char *valor;
        int intervalo;
    };
    const Caso casos[] = {{3, "100", 30}, {10, "33.33", 15}, {12, "1234.57", 31}};
    int doc = 0;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.parcelas);
        TDm::TSerie s;
        s.iddocumentofinanceiro = 1;
        s.idfin_contagerencial = 1;
        s.idcentro_custo = 1;
        s.idpessoa = 10;
        s.dtemissao = D("2025-01-10T09:00:00");
        s.vencimento = D("2025-01-10T00:00:00");
        // Rows of earlier cases stay in the table, so each case gets its own document number. The
        // queries below and the final row count rely on it.
        s.numerodoc = QStringLiteral("NF-%1").arg(++doc);
        s.historico = QStringLiteral("compra de mercadoria");
        s.valor = M(c.valor);
        s.juros = M("0.0333");
        s.multa = M("2");
        s.parcelas = c.parcelas;
        s.intervalo = c.intervalo;
        dm->POPERACAO = QStringLiteral("CP");
        EXPECT_EQ(dm->GERARPARCELAS(s), c.parcelas);
        // The shared tail of the queries limits them to the rows written by this case.
        const QString onde = QStringLiteral(" FROM fin_lancamento WHERE numerodoc = '%1'").arg(s.numerodoc);
        EXPECT_EQ(Currency::FromString(text(QStringLiteral("SELECT SUM(valor)") + onde)), M(c.valor) * Currency(c.parcelas));
        // DISTINCT leaves a single text only if all instalments agree in these columns. It reads
        // CP, document 20, status 0, the history in capitals, then 0.0333 and 2.0000 run together.
        EXPECT_EQ(text(QStringLiteral("SELECT GROUP_CONCAT(DISTINCT CONCAT(operacao, iddocumento, status, historico, juros, multa))") + onde),
                  QStringLiteral("CP200COMPRA DE MERCADORIA0.03332.0000"));
        EXPECT_EQ(text(QStringLiteral("SELECT GROUP_CONCAT(CONCAT(numparcela, '/', qtdeparcela) ORDER BY numparcela)") + onde),
                  [&] {
                      QStringList l;
                      for (int i = 1; i <= c.parcelas; ++i)
                          l << QStringLiteral("%1/%2").arg(i).arg(c.parcelas);
                      return l.join(QLatin1Char(','));
                  }());
        // The first instalment falls on the start date itself, so the last is parcelas - 1
        // intervals later: twelve at 31 days end 341 days on, on 2025-12-17.
        EXPECT_EQ(text(QStringLiteral("SELECT MAX(dtvencimento)") + onde),
                  QDate(2025, 1, 10).addDays(qint64(c.intervalo) * (c.parcelas - 1)).toString(Qt::ISODate));
        // the list now shows that holder's document, every instalment
        EXPECT_EQ(dm->q_fin_lancamento->RecordCount(), c.parcelas);
    }
    // day arithmetic, not months
    EXPECT_EQ(text("SELECT GROUP_CONCAT(dtvencimento ORDER BY numparcela) FROM fin_lancamento WHERE numerodoc = 'NF-1'"),
              QStringLiteral("2025-01-10,2025-02-09,2025-03-11"));
}

// Each payment line becomes one cash row, and each cash row is linked to every instalment settled
// with it: 2 x 3 = 6 links. The payments are not divided among the instalments.
TEST_F(LancamentoTest, TwoPaymentLinesForThreeReceivablesWriteTwoCashRowsAndSixLinks)
{
    const int a = Parcela("operacao, idpessoa, dtemissao, dtvencimento, valor", "'CR', 11, CURDATE(), CURDATE(), 100");
    const int b = Parcela("operacao, idpessoa, dtemissao, dtvencimento, valor", "'CR', 11, CURDATE(), CURDATE(), 50");
    const int c = Parcela("operacao, idpessoa, dtemissao, dtvencimento, valor, juros, multa",
                          "'CR', 12, CURDATE(), CURDATE() - INTERVAL 3 DAY, 50, 1, 2");
    Listar(QStringLiteral("CR"));
    const Currency liquidoC = Liquido(c);
    // Three days at 1% of 50 give 1.5 and the 2% fine gives 1, so 52.5.
    EXPECT_EQ(liquidoC, M("52.5"));
    auto linhas = Linhas();
    Pagamento(*linhas, 1, 1, "150");
    Pagamento(*linhas, 3, 2, "52.5");
    // The two lines bring in 150 + 52.5 = 202.5, equal to the three net values 100 + 50 + 52.5, so
    // the remainder passed last is zero.
    dm->EFETIVARBAIXA(*linhas, {{a, M("100")}, {b, M("50")}, {c, liquidoC}}, D("2026-03-10T10:00:00"), Currency());
    EXPECT_EQ(text("SELECT GROUP_CONCAT(CONCAT(idfin_operacaocaixa, ':', valor, ':', estornado) ORDER BY idfin_caixa) FROM fin_caixa"),
              QStringLiteral("1:150.0000:0,1:52.5000:0"));
    EXPECT_EQ(integer("SELECT COUNT(*) FROM fin_lancamentocaixa"), 6);
    // The nvl is needed because CONCAT returns null as soon as one argument is null, and
    // GROUP_CONCAT then drops that row.
    EXPECT_EQ(text("SELECT GROUP_CONCAT(CONCAT(status, ':', valorpago, ':', nvl(pagtoparcial, '-')) ORDER BY idfin_lancamento) FROM fin_lancamento"),
              QStringLiteral("1:100.0000:-,1:50.0000:-,1:52.5000:-"));
    EXPECT_EQ(integer("SELECT COUNT(*) FROM fin_lancamento"), 3); // no remainder with several instalments

    // the ones paid together with a, and the amount the cash rows brought in
    EXPECT_TRUE(dm->ABRIRASSOCIADAS(a));
    // The instalment asked about is not in its own list, which leaves b and c.
    EXPECT_EQ(dm->q_lanc_baixa_associadas->RecordCount(), 2);
    Listar(QStringLiteral("CR"));
    ASSERT_TRUE(dm->q_fin_lancamento->Locate(QStringLiteral("idfin_lancamento"), a));
    // This is the sum of the linked cash rows, 150 + 52.5, and not the 100 that belongs to
    // instalment a.
    EXPECT_EQ(dm->q_fin_lancamento->FieldByName(QStringLiteral("total_pago_caixa")).AsMoney(), M("202.5"));
}

TEST_F(LancamentoTest, PayableSettlementIsNegativeAndACompensatedLineKeepsItsMark)
{
    const int a = Parcela("operacao, idpessoa, dtemissao, dtvencimento, valor", "'CP', 10, CURDATE(), CURDATE(), 80");
    Listar(QStringLiteral("CP"));
    auto linhas = Linhas();
    Pagamento(*linhas, 2, 2, "80");
    // The line just posted is still current, so it can be marked as compensated with its own date
    // and user; the settlement must keep them.
    linhas->Edit();
    linhas->FieldByName(QStringLiteral("compensado")).SetAsInteger(1);
    linhas->FieldByName(QStringLiteral("dtcompensado")).SetAsDateTime(D("2026-03-10T10:01:00"));
    linhas->FieldByName(QStringLiteral("idusuariocompensado")).SetAsInteger(1);
    linhas->Post();
    dm->EFETIVARBAIXA(*linhas, {{a, M("80")}}, D("2026-03-10T10:00:00"), Currency());
    // The card operator and the post-dated mark were never set on the line, yet must be stored as
    // 0: a null in either would turn the whole CONCAT into null.
    EXPECT_EQ(text("SELECT CONCAT(idfin_operacaocaixa, ':', valor, ':', compensado, ':', idusuariocompensado, ':', "
                   "idcartaooperadora, ':', cheque_predatado) FROM fin_caixa"),
              QStringLiteral("2:-80.0000:1:1:0:0"));
    // payables are paid by negative rows, which never count as money received
    Listar(QStringLiteral("CP"));
    ASSERT_TRUE(dm->q_fin_lancamento->Locate(QStringLiteral("idfin_lancamento"), a));
    EXPECT_TRUE(dm->q_fin_lancamento->FieldByName(QStringLiteral("total_pago_caixa")).IsNull());
}

// The net value is 100 + 3 - 1 = 102. The lines pay 40 + 20 = 60 and the other 42 become a new
// instalment that points back through idfin_lancamento_ref.
TEST_F(LancamentoTest, PartialSettlementThenUndoRestoresEveryRow)
{
    const int a = Parcela("operacao, idpessoa, dtemissao, dtvencimento, valor, acrescimo, desconto, numerodoc, historico",
                          "'CP', 10, CURDATE(), CURDATE(), 100, 3, 1, 'NF-9', 'COMPRA'");
    // The snapshot is taken before the settlement and holds every column, so a column the undo
    // forgets to put back shows up in the comparison.
    const QString antes = Registro("fin_lancamento", "idfin_lancamento", a);
    Listar(QStringLiteral("CP"));
    auto linhas = Linhas();
    Pagamento(*linhas, 1, 1, "40");
    Pagamento(*linhas, 2, 2, "20");
    dm->EFETIVARBAIXA(*linhas, {{a, Liquido(a)}}, D("2026-03-10T10:00:00"), M("42"));
    // The original is closed at its full 102, not at the 60 received; pagtoparcial tells that part
    // of it moved to the remainder.
    EXPECT_EQ(text(QStringLiteral("SELECT CONCAT(status, ':', valorpago, ':', pagtoparcial, ':', idusuariopagto) FROM fin_lancamento "
                                  "WHERE idfin_lancamento = %1").arg(a)),
              QStringLiteral("1:102.0000:1:1"));
    // the remainder: open, due today, no emission date, the addition and discount copied
    EXPECT_EQ(text(QStringLiteral("SELECT CONCAT(status, ':', valor, ':', acrescimo, ':', desconto, ':', DATE(dtvencimento) = CURDATE(), "
                                  "':', dtemissao IS NULL, ':', historico) FROM fin_lancamento WHERE idfin_lancamento_ref = %1").arg(a)),
              QStringLiteral("0:42.0000:3.0000:1.0000:1:1:DIFERENÇA DE PAGTO DOC. Nº NF-9"));
    EXPECT_EQ(integer("SELECT COUNT(*) FROM fin_lancamentocaixa"), 2);

    dm->DESFAZERBAIXA(a);
    EXPECT_EQ(Registro("fin_lancamento", "idfin_lancamento", a), antes);
    // A remainder that was never paid is deleted by the undo, leaving only the original row.
    EXPECT_EQ(integer("SELECT COUNT(*) FROM fin_lancamento"), 1);
    // the cash rows are reversed, never deleted: each account nets to zero
    EXPECT_EQ(text("SELECT GROUP_CONCAT(CONCAT(idfin_contacaixa, ':', s) ORDER BY idfin_contacaixa) FROM "
                   "(SELECT idfin_contacaixa, SUM(valor) AS s FROM fin_caixa GROUP BY idfin_contacaixa) t"),
              QStringLiteral("1:0.0000,2:0.0000"));
    // The two original rows are marked as reversed and so are the two opposite rows that cancel
    // them, which makes four.
    EXPECT_EQ(integer("SELECT COUNT(*) FROM fin_caixa WHERE estornado = 1"), 4);
}

// Reopening the instalment while its remainder is already paid would count that part twice, so the
// settlements have to be undone from the latest back.
TEST_F(LancamentoTest, UndoIsRefusedOnceTheRemainderWasPaidAndChangesNothing)
{
    const int a = Parcela("operacao, idpessoa, dtemissao, dtvencimento, valor", "'CR', 11, CURDATE(), CURDATE(), 100");
    Listar(QStringLiteral("CR"));
    auto linhas = Linhas();
    Pagamento(*linhas, 1, 1, "60");
    dm->EFETIVARBAIXA(*linhas, {{a, M("100")}}, D("2026-03-10T10:00:00"), M("40"));
    const int resto = integer(QStringLiteral("SELECT idfin_lancamento FROM fin_lancamento WHERE idfin_lancamento_ref = %1").arg(a));
    auto outras = Linhas();
    Pagamento(*outras, 1, 1, "40");
    dm->EFETIVARBAIXA(*outras, {{resto, M("40")}}, D("2026-03-11T10:00:00"), Currency());
    // Keys and reversal marks are captured together, so both an added cash row and a changed mark
    // would show.
    const QString caixa = text("SELECT GROUP_CONCAT(CONCAT(idfin_caixa, estornado)) FROM fin_caixa");
    EXPECT_THROW(dm->DESFAZERBAIXA(a), EDatabaseError);
    EXPECT_EQ(text("SELECT GROUP_CONCAT(status ORDER BY idfin_lancamento) FROM fin_lancamento"), QStringLiteral("1,1"));
    EXPECT_EQ(text("SELECT GROUP_CONCAT(CONCAT(idfin_caixa, estornado)) FROM fin_caixa"), caixa);
    // undoing the remainder first, then the instalment, works; the remainder keeps its history
    dm->DESFAZERBAIXA(resto);
    dm->DESFAZERBAIXA(a);
    // The remainder ends as cancelled (2) rather than deleted as an unpaid one is, since it has
    // cash rows of its own; the instalment is open again (0).
    EXPECT_EQ(text("SELECT GROUP_CONCAT(CONCAT(idfin_lancamento, ':', status) ORDER BY idfin_lancamento) FROM fin_lancamento"),
              QStringLiteral("%1:0,%2:2").arg(a).arg(resto));
}

// One bad instalment must undo the whole settlement: a is still open and comes first, yet it may
// not stay paid when b is refused.
TEST_F(LancamentoTest, ASettlementThatFailsWritesNothing)
{
    const int a = Parcela("operacao, idpessoa, dtemissao, dtvencimento, valor", "'CR', 11, CURDATE(), CURDATE(), 100");
    const int b = Parcela("operacao, idpessoa, dtemissao, dtvencimento, valor", "'CR', 11, CURDATE(), CURDATE(), 30");
    Listar(QStringLiteral("CR"));
    // another workstation cancels b after the list was read
    db().exec(QStringLiteral("UPDATE fin_lancamento SET status = 2 WHERE idfin_lancamento = %1").arg(b));
    auto linhas = Linhas();
    Pagamento(*linhas, 1, 1, "130");
    EXPECT_THROW(dm->EFETIVARBAIXA(*linhas, {{a, M("100")}, {b, M("30")}}, D("2026-03-10T10:00:00"), Currency()), EDatabaseError);
    EXPECT_EQ(integer("SELECT COUNT(*) FROM fin_caixa"), 0);
    EXPECT_EQ(integer("SELECT COUNT(*) FROM fin_lancamentocaixa"), 0);
    EXPECT_EQ(text("SELECT GROUP_CONCAT(status ORDER BY idfin_lancamento) FROM fin_lancamento"), QStringLiteral("0,2"));
    // The failed call must also close its transaction, or later work on the same connection would
    // run inside it.
    EXPECT_FALSE(dm_global->ZConnection1->InTransaction());
}

// Works from the key alone, without the list being opened. Besides the status, it records the user
// and the time; an instalment already paid is refused and keeps status 1.
TEST_F(LancamentoTest, CancellationMarksOpenInstalmentsOnly)
{
    const int a = Parcela("operacao, idpessoa, dtemissao, dtvencimento, valor", "'CP', 10, CURDATE(), CURDATE(), 10");
    const int b = Parcela("operacao, idpessoa, dtemissao, dtvencimento, valor, status", "'CP', 10, CURDATE(), CURDATE(), 10, 1");
    dm->CANCELARPARCELA(a);
    EXPECT_EQ(text(QStringLiteral("SELECT CONCAT(status, ':', idusuariocancelou, ':', dtcancelamento IS NOT NULL) FROM fin_lancamento "
                                  "WHERE idfin_lancamento = %1").arg(a)),
              QStringLiteral("2:1:1"));
    EXPECT_THROW(dm->CANCELARPARCELA(b), EDatabaseError);
    EXPECT_EQ(integer(QStringLiteral("SELECT status FROM fin_lancamento WHERE idfin_lancamento = %1").arg(b)), 1);
}

TEST_F(LancamentoTest, TheListPrintsWithItsTotals)
{
    Parcela("operacao, idpessoa, dtemissao, dtvencimento, valor, numerodoc, historico",
            "'CP', 10, '2026-03-01', '2026-03-31', 1234.5, 'NF-900', 'COMPRA DE MERCADORIA'");
    Listar(QStringLiteral("CP"));
    QString impresso;
    // The answer has to be registered before printing, because the preview is modal and the call
    // below does not return until it is closed. If no preview appears, impresso stays empty and
    // every check fails.
    answerer->OnModal([&impresso](QWidget *w) {
        if (auto *p = dynamic_cast<TReportPreview *>(w))
            impresso = Squeeze(PdfText(WriteReportPdf(p->Report(), QStringLiteral("lancamentos"))));
        return int(mrCancel);
    });
    dm->IMPRESSAOLANCAMENTOS(QStringLiteral("RELATÓRIO DE DESPESA"));
    for (const char *esperado : {"RELATÓRIO DE DESPESA", "NF-900", "ALFA", "1.234,50", "Total Aberto: 1.234,50"})
        EXPECT_TRUE(impresso.contains(QString::fromUtf8(esperado))) << esperado << " in " << impresso.toStdString();
}
