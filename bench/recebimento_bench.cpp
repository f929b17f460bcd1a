// The sale receipt: one 20-item sale with 3 payment lines received (header, stock, receivables,
// cash-book rows and links in one transaction) beside the same rows written by plain prepared
// statements; and 8 terminals receiving sales at once on one database beside one terminal
// receiving as many, each terminal a process of its own. The counters "lost" and "failed" must
// stay 0: every sale received, none refused by a lock.
#include "support/benchsession.h"

#include "core/dm_consulta_reports.h"
#include "core/dm_global.h"
#include "pdv/dm_pdv.h"
#include "platform/connection.h"
#include "platform/query.h"

#include <QApplication>
#include <QCoreApplication>
#include <QProcess>
#include <QThread>
#include <QSqlError>
#include <QSqlQuery>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>

namespace {

// The parallel case and its reference receive the same number of sales: 8 x 5 = 40.
constexpr int kItens = 20;
constexpr int kVendasPorTerminal = 5;
constexpr int kTerminais = 8;

// Runs one statement and throws with its text and the driver's message if it fails. QSqlDatabase
// is a handle, so passing it by value still uses the same connection, and any transaction open on
// it.
void Exec(QSqlDatabase db, const QString &sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql))
        throw std::runtime_error((sql + QStringLiteral(": ") + q.lastError().text()).toStdString());
}

// Forms, a card operator, stock-keeping products and terminals 2..8 with open cash sessions.
void Preparar(BenchSession &s)
{
    // The products come first, because the statements below update them and give 1001 to 1300
    // their stock. That is the range NovaVenda picks from.
    CreateProducts(s.db(), 2000);
    for (const char *sql : {
             "UPDATE produto SET habestoque = 1",
             // the popular products the sales take: sold in the sector, no wholesale price
             "UPDATE produto SET idpdv_catalogo = 1, habvenda = 1, qtd_min_atacado = 0, perc_desc_atacado = 0, "
             "perc_desc_unit = 0 WHERE idproduto BETWEEN 1001 AND 1300",
             "INSERT IGNORE INTO produto_deposito (iddeposito, idproduto, saldoestoque) "
             "SELECT 1, idproduto, 100000 FROM produto WHERE idproduto BETWEEN 1001 AND 1300",
             "UPDATE pdv_setor SET baixarestoquevenda = 1, idcentro_custo = 1, idfin_contagerencial = 1",
             "INSERT INTO fin_formapagto (idfin_formapagto, idempresa, descricao, tipo_primitivo, tipolanc, numdiasvenc, "
             "idfin_contacaixa, ordemrec) VALUES (1, 1, 'DINHEIRO', 1, 'AM', 0, 1, 1), (3, 1, 'CREDITO', 3, 'CR', 30, 1, 3), "
             "(5, 1, 'PIX', 5, 'CR', 0, 1, 5)",
             "INSERT INTO cartaooperadora (idcartaooperadora, descricao) VALUES (1, 'CIELO')",
             "INSERT INTO cartaooperadora_taxa (idcartaooperadora, deparcela, ateparcela, valor) VALUES (1, 1, 12, 2.5)",
             "INSERT INTO cartaobandeira (idcartaobandeira, descricao) VALUES (1, 'VISA')"})
        s.db().exec(QString::fromLatin1(sql));
    // Terminals start at 2, since the first one is not created here. Terminal t gets cash session
    // 100 + t, so 102 to 108.
    for (int t = 2; t <= kTerminais; ++t) {
        s.db().exec(QStringLiteral("INSERT INTO pdv_terminal (idpdv_terminal, idempresa, idpdv_setor, descricao) "
                                   "VALUES (%1, 1, 1, 'CAIXA %1')").arg(t));
        s.db().exec(QStringLiteral("INSERT INTO pdv_caixa (idpdv_caixa, idempresa, idpdv_terminal, idusuario_operador, "
                                   "idusuario_abertura, dtabertura) VALUES (%1, 1, %2, 1, 1, sysdate())").arg(100 + t).arg(t));
    }
    // Static because dm_consulta_reports keeps pointing at the module after this function returns.
    // If it runs again, the old module is replaced and the global set to the new one.
    static std::unique_ptr<Tdm_consulta_reports> consulta;
    consulta = std::make_unique<Tdm_consulta_reports>();
    dm_consulta_reports = consulta.get();
}

// A new sale of 20 items with its 3 payment lines (cash with change, PIX, credit card in 3).
Tdm_pdv::TRecebimento NovaVenda(Tdm_pdv &pdv, int primeiro)
{
    // With the queries closed and the tag at 0, the next item starts a new sale instead of joining
    // the previous one. This also lets a failed attempt be repeated from the beginning.
    pdv.q_venda->Close();
    pdv.q_venda->SetTag(0);
    pdv.q_venda_produto->Close();
    for (int i = 0; i < kItens; ++i) {
        // popular products: sales of different terminals share them, in different orders
        const int produto = 1001 + (primeiro * 13 + i * 37) % 300;
        // The search leaves its product in q_pesq_produto, which the next call takes as its
        // source, so the two always go in pairs.
        pdv.PESQUISAPRODUTO(QString::number(produto), 3);
        const int r = pdv.ADICIONAPRODUTOVENDA(4, QVariant(), false, 0, pdv.q_pesq_produto, 1, 10, 0, QString());
        // Only 1 counts as added. Stopping here keeps a sale with missing items from being timed
        // as a full one.
        if (r != 1)
            throw std::runtime_error(QStringLiteral("item not added: product %1, result %2").arg(produto).arg(r).toStdString());
    }
    // The tag was 0 at the start and holds the sale's id only once items have been added, so it is
    // read after the loop.
    const qint64 venda = pdv.q_venda->Tag();
    // 200.00: 50.00 cash (10.00 change), 60.00 PIX, 100.00 credit in 3
    Exec(dm_global->ZConnection1->SqlDatabase(),
         QStringLiteral("INSERT INTO fin_lancvenda (idmovimento, item, idusuariocad, tipopagamento, valorpago, idpagtointerno, "
                        "qtdparcelas, rede, bandeira, nsu, confirmada) VALUES "
                        "(%1, 1, 1, '01', 50, 1, 0, '', '', '', 1), (%1, 2, 1, '05', 60, 5, 0, '', '', '', 1), "
                        "(%1, 3, 1, '03', 100, 3, 3, 'CIELO', 'VISA', '123', 1)").arg(venda));
    // These amounts must agree with the payment lines just written: 50 + 60 + 100 = 210 received,
    // less 10 change, leaves 200.
    Tdm_pdv::TRecebimento r;
    r.total = Currency(200);
    r.valorRecebido = Currency(210);
    r.troco = Currency(10);
    return r;
}

void sale_receipt(benchmark::State &st)
{
    BenchSession &s = SharedSession(Preparar);
    Tdm_pdv &pdv = s.pdv();
    int primeiro = 0;
    qint64 statements = 0;
    for (auto _ : st) {
        st.PauseTiming();
        // Composing the sale is not timed. primeiro grows by 20 per turn, which moves the starting
        // product, so successive sales take different ones.
        const Tdm_pdv::TRecebimento r = NovaVenda(pdv, primeiro += kItens);
        st.ResumeTiming();
        // The difference of the connection's counter is the number of statements this one receipt
        // ran; the value of the last turn is reported.
        const qint64 antes = s.conn().StatementCount();
        pdv.GRAVARRECEBIMENTO(r);
        statements = s.conn().StatementCount() - antes;
    }
    st.counters["statements"] = double(statements);
}

// The same rows by plain prepared statements in one transaction.
void sale_receipt_reference(benchmark::State &st)
{
    BenchSession &s = SharedSession(Preparar);
    Tdm_pdv &pdv = s.pdv();
    // This is the connection the sale was written through, so the transaction below sees those
    // rows.
    QSqlDatabase db = s.conn().SqlDatabase();
    int primeiro = 0;
    for (auto _ : st) {
        st.PauseTiming();
        NovaVenda(pdv, primeiro += kItens);
        // The id is taken while the clock is stopped, leaving only the transaction itself to be
        // timed.
        const QString venda = QString::number(pdv.q_venda->Tag());
        st.ResumeTiming();
        if (!db.transaction())
            throw std::runtime_error("no transaction");
        Exec(db, QStringLiteral("UPDATE movimento SET idpdv_caixa = 50, idusuariocaixa = 1, dtbaixacaixa = sysdate(), total = 200, "
                                "valorrecebido = 210, valortroco = 10, idstatusmovimento = 6, movgerarestoque = 1 "
                                "WHERE idmovimento = ") + venda);
        Exec(db, QStringLiteral("CALL sp_atualiza_estoque_mov(%1, 'VENDA PDV', 1, -1)").arg(venda));
        // Cash counts as 40, the 50 handed over less 10 change. The card's 100 is split in three,
        // the last part taking the odd cent: 33.33 + 33.33 + 33.34. All five add up to 200.
        for (const auto &[forma, valor] : {std::pair{1, 40.0}, {5, 60.0}, {3, 33.33}, {3, 33.33}, {3, 33.34}}) {
            Exec(db, QStringLiteral("INSERT INTO fin_lancamento (idempresa, operacao, iddocumento, idmovimento, status, "
                                    "idfin_formapagto, valor, valorpago, dtvencimento, dtpagto) VALUES "
                                    "(1, 'CR', 4, %1, 1, %2, %3, %3, CURDATE(), sysdate())").arg(venda).arg(forma).arg(valor));
            Exec(db, QStringLiteral("INSERT INTO fin_caixa (idempresa, idfin_operacaocaixa, idfin_formapagto, valor) "
                                    "VALUES (1, 1, %1, %2)").arg(forma).arg(valor));
            // Links the two rows just inserted by taking the highest id of each table, which
            // requires that nobody else is inserting at that moment.
            Exec(db, QStringLiteral("INSERT INTO fin_lancamentocaixa (idfin_caixa, idfin_lancamento) "
                                    "SELECT MAX(idfin_caixa), (SELECT MAX(idfin_lancamento) FROM fin_lancamento) FROM fin_caixa"));
        }
        if (!db.commit())
            throw std::runtime_error("no commit");
    }
}

// ---- terminals in processes of their own --------------------------------------------------

// A terminal process: receives its sales on the database the parent prepared.
int Terminal()
{
    // This runs before main, so there are no real arguments to pass on. QApplication keeps
    // referring to argc and argv, so they are locals declared ahead of it and outlive it.
    int argc = 1;
    char nome[] = "terminal";
    char *argv[] = {nome, nullptr};
    // The platform is chosen when QApplication is constructed, so the variable has to be set
    // before that. Offscreen lets the process run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    try {
        // The terminal number, the number of sales and the database name arrive through variables
        // that Terminais sets for the process.
        const int terminal = qEnvironmentVariableIntValue("QZ_BENCH_TERMINAL");
        const int vendas = qEnvironmentVariableIntValue("QZ_BENCH_VENDAS");
        // The modules live on this stack and the globals only point to them, which is why the
        // globals are cleared before the block ends.
        Tdm_global global;
        dm_global = &global;
        const QzTestDbParams p = QzTestDb::serverParams();
        TConnection *c = global.ZConnection1;
        c->SetHostName(p.host);
        c->SetPort(p.port);
        c->SetDatabase(qEnvironmentVariable("QZ_BENCH_DB"));
        c->SetUser(p.user);
        c->SetPassword(p.password);
        c->Connect();
        TConnection::SetDefault(c);
        global.PIDEMPRESA = 1;
        global.PIDPDV_TERMINAL = terminal;
        global.PIDUSUARIO = 1;
        // Closes the query, sets its single parameter and opens it again, so that the row read
        // belongs to the new value.
        auto abrir = [](TQuery *q, const char *param, const QVariant &v) {
            q->Close();
            q->ParamByName(QString::fromLatin1(param)).SetValue(v);
            q->Open();
        };
        abrir(global.q_sessao_empresa, "idempresa", 1);
        abrir(global.q_sessao_terminal, "idpdv_terminal", terminal);
        abrir(global.q_sessao_usuario, "login", QStringLiteral("Admin"));
        // The sector comes from the terminal's row, so this has to follow the opening of
        // q_sessao_terminal.
        global.PIDPDV_SETOR = global.q_sessao_terminal->FieldByName(QStringLiteral("idpdv_setor")).AsInteger();
        Tdm_consulta_reports consulta;
        dm_consulta_reports = &consulta;
        Tdm_pdv pdv;
        dm_pdv = &pdv;
        pdv.ABRIRCAIXAATUAL();
        for (int i = 0; i < vendas; ++i) {
            // ringing the items up may meet another terminal's lock: that sale is rung up again
            // (the figure is about the receipt)
            Tdm_pdv::TRecebimento r;
            // Up to ten attempts with 20 ms between them, so that a lock's holder can finish. The
            // tenth failure is thrown on and ends the process with code 1.
            for (int tentativa = 1;; ++tentativa) {
                try {
                    // The factor 97 gives each terminal a starting point of its own: the first
                    // sale begins at product 1062 for terminal 1 and at 1123 for terminal 2.
                    r = NovaVenda(pdv, terminal * 97 + i * kItens);
                    break;
                } catch (const std::exception &e) {
                    std::fprintf(stderr, "terminal: sale rung up again: %s\n", e.what());
                    if (tentativa == 10)
                        throw std::runtime_error(std::string("sale not rung up: ") + e.what());
                    QThread::msleep(20);
                }
            }
            try {
                // Unlike the ringing up, the receipt is not tried again: a refusal ends this
                // process with an error, and the parent counts it under "failed".
                pdv.GRAVARRECEBIMENTO(r);
            } catch (const std::exception &e) {
                throw std::runtime_error(std::string("receipt: ") + e.what());
            }
        }
        // Cleared while the modules still exist, so that none of the globals points to a destroyed
        // object afterwards.
        dm_pdv = nullptr;
        dm_consulta_reports = nullptr;
        dm_global = nullptr;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "terminal: %s\n", e.what());
        // The parent takes any exit code other than 0 as a failed terminal.
        return 1;
    }
    return 0;
}

// Runs before main: a program started as a terminal does only that.
const int g_terminal = qEnvironmentVariableIsSet("QZ_BENCH_TERMINAL") ? (std::_Exit(Terminal()), 0) : 0;

// `terminais` processes receiving `vendas` sales each, all at once.
void Terminais(benchmark::State &st, int terminais, int vendas)
{
    // The database must be prepared before the first process starts, because the terminals only
    // connect to it.
    BenchSession &s = SharedSession(Preparar);
    // The terminals are this same program: with QZ_BENCH_TERMINAL set, it runs Terminal and exits
    // before reaching main.
    const QString programa = QCoreApplication::applicationFilePath();
    double perdidas = 0, falhas = 0;
    for (auto _ : st) {
        st.PauseTiming();
        // Counts the sales already received, as earlier benchmarks may have left some in the same
        // database.
        const int antes = s.db().scalar(QStringLiteral("SELECT COUNT(*) FROM movimento WHERE idstatusmovimento = 6")).toInt();
        std::vector<std::unique_ptr<QProcess>> processos;
        st.ResumeTiming();
        // All processes are started before any is waited for, which is what makes them run side by
        // side. Their start-up and connection are part of the measured time.
        for (int t = 1; t <= terminais; ++t) {
            auto p = std::make_unique<QProcess>();
            // The new variables are added to the inherited environment, so whatever the process
            // needs to find its libraries and the server is kept.
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("QZ_BENCH_TERMINAL"), QString::number(t));
            env.insert(QStringLiteral("QZ_BENCH_VENDAS"), QString::number(vendas));
            env.insert(QStringLiteral("QZ_BENCH_DB"), s.db().params().database);
            p->setProcessEnvironment(env);
            // Error output goes straight to this program's own, so a terminal's message about a
            // refused sale can be read.
            p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            p->start(programa, {});
            processos.push_back(std::move(p));
        }
        for (auto &p : processos) {
            // a terminal blocked by another never ends: it counts as failed
            if (!p->waitForFinished(120000)) {
                p->kill();
                // Waiting again after the kill makes sure the process is gone before its QProcess
                // is destroyed.
                p->waitForFinished();
                ++falhas;
            } else if (p->exitStatus() != QProcess::NormalExit || p->exitCode() != 0) {
                ++falhas;
            }
        }
        st.PauseTiming();
        const int depois = s.db().scalar(QStringLiteral("SELECT COUNT(*) FROM movimento WHERE idstatusmovimento = 6")).toInt();
        // Expected sales less those that really appeared: with 8 x 5 = 40 expected and 38 new ones
        // in the table, 2 are lost. The sum runs over all iterations.
        perdidas += terminais * vendas - (depois - antes);
        st.ResumeTiming();
    }
    st.counters["receipts"] = double(terminais * vendas);
    st.counters["lost"] = perdidas;
    st.counters["failed"] = falhas;
}

void terminals_parallel(benchmark::State &st) { Terminais(st, kTerminais, kVendasPorTerminal); }
// One terminal receives all 40 sales in turn, so the comparison shows what running side by side
// gains.
void terminals_parallel_reference(benchmark::State &st) { Terminais(st, 1, kTerminais * kVendasPorTerminal); }

} // namespace

// The fixed count keeps the library from choosing its own number of iterations; each one leaves
// another received sale in the database.
BENCHMARK(sale_receipt)->Name("sale receipt, 20 items, 3 payment lines")->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(sale_receipt_reference)->Name("sale receipt, 20 items, 3 payment lines/reference")->Unit(benchmark::kMillisecond)->Iterations(30);
// A single iteration already launches eight processes and receives 40 sales.
BENCHMARK(terminals_parallel)->Name("8 terminals receiving 5 sales each")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(terminals_parallel_reference)->Name("8 terminals receiving 5 sales each/reference")->Unit(benchmark::kMillisecond)->Iterations(1);
