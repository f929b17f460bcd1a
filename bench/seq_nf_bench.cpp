// NFC-e numbers from fn_seq_nf on 8 connections at once, beside a minimal function that locks
// and writes the same rows. The counter "gaps" is how many numbers were skipped or given twice.
#include "support/benchsession.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

// One round draws 8 x 100 = 800 numbers. The benchmark names at the end of the file spell out both
// figures, so change them together with these constants.
constexpr int kConexoes = 8;
constexpr int kPorConexao = 100;

void Minima(BenchSession &s)
{
    // FOR UPDATE keeps the company row locked until the transaction ends, so simultaneous callers
    // queue and each reads the value the previous one wrote. Without it two connections could read
    // the same value and return the same number.
    s.db().exec(QStringLiteral(R"SQL(
CREATE FUNCTION bench_seq_minima(pidempresa INT, pserie INT) RETURNS INT
MODIFIES SQL DATA
BEGIN
  DECLARE vseq INT;
  SELECT nfce_sequenciah + 1 INTO vseq FROM empresa_parametro WHERE idempresa = pidempresa FOR UPDATE;
  UPDATE empresa_parametro SET nfce_sequenciah = vseq WHERE idempresa = pidempresa;
  INSERT INTO nf_sequencia (idempresa, ambiente, serie, numero, lote, idmovimento, dtcadastro)
  VALUES (pidempresa, 2, pserie, vseq, 1, NULL, sysdate());
  RETURN vseq;
END)SQL"));
    // NULL + 1 is NULL in SQL, so a counter that was never set would yield no number. Starting
    // from 0 makes the first one 1.
    s.db().exec(QStringLiteral("UPDATE empresa_parametro SET nfce_sequencia = nvl(nfce_sequencia, 0), "
                               "nfce_sequenciah = nvl(nfce_sequenciah, 0) WHERE idempresa = 1"));
}

// kConexoes threads, kPorConexao numbers each; returns the numbers given.
std::vector<int> Numerar(const QzTestDbParams &p, const QString &sql, int serie)
{
    // Sized before any thread starts. Each thread appends only to its own inner vector, so no lock
    // is needed.
    std::vector<std::vector<int>> numeros(kConexoes);
    std::atomic<int> falhas{0};
    std::vector<std::unique_ptr<QThread>> threads;
    for (int t = 0; t < kConexoes; ++t) {
        // t is captured by value because the loop goes on changing it. The captured references
        // stay valid because every thread is waited for before this function returns.
        threads.emplace_back(QThread::create([&, t] {
            const QString nome = QStringLiteral("bench_seq_%1").arg(t);
            {
                // Qt requires a connection to be used in the thread that created it, so each
                // thread opens its own under a unique name. The inner block destroys the query and
                // the handle before removeDatabase, which must not run while they exist.
                QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), nome);
                c.setHostName(p.host);
                c.setPort(p.port);
                c.setUserName(p.user);
                c.setPassword(p.password);
                c.setDatabaseName(p.database);
                if (!c.open()) {
                    ++falhas;
                } else {
                    QSqlQuery q(c);
                    q.prepare(sql);
                    for (int i = 0; i < kPorConexao; ++i) {
                        q.bindValue(0, serie);
                        if (!q.exec() || !q.next()) {
                            ++falhas;
                            break;
                        }
                        numeros[t].push_back(q.value(0).toInt());
                    }
                }
                c.close();
            }
            QSqlDatabase::removeDatabase(nome);
        }));
        threads.back()->start();
    }
    for (auto &th : threads)
        th->wait();
    // Checked only after all threads have ended: an exception must not leave a thread's own
    // function, nor may a running QThread be destroyed.
    if (falhas.load())
        throw std::runtime_error("a numbering call failed");
    std::vector<int> todos;
    for (auto &v : numeros)
        todos.insert(todos.end(), v.begin(), v.end());
    return todos;
}

// Counts neighbours in sorted order that do not differ by exactly 1: 5, 6, 6, 8 gives 2, one for
// the repeat and one for the jump. A jump counts once however wide it is, and an empty or
// single-element list gives 0.
int Falhas(std::vector<int> v)
{
    std::sort(v.begin(), v.end());
    int falhas = 0;
    for (size_t i = 1; i < v.size(); ++i)
        if (v[i] != v[i - 1] + 1)
            ++falhas;
    return falhas;
}

void Rodar(benchmark::State &st, const QString &sql)
{
    BenchSession &s = SharedSession(Minima);
    int serie = 100, gaps = 0;
    for (auto _ : st) {
        st.PauseTiming();
        ++serie; // each round starts a series of its own
        st.ResumeTiming();
        // The timed part includes starting the threads, opening their connections and the check
        // itself, equally for both functions.
        gaps += Falhas(Numerar(s.db().params(), sql, serie));
    }
    st.SetItemsProcessed(st.iterations() * kConexoes * kPorConexao);
    st.counters["gaps"] = gaps;
}

// Both statements leave only the series as a placeholder, which is why Numerar can bind position 0
// for either.
void seq_nf(benchmark::State &st) { Rodar(st, QStringLiteral("SELECT fn_seq_nf(1, 2, 1, NULL, ?)")); }
void seq_nf_reference(benchmark::State &st) { Rodar(st, QStringLiteral("SELECT bench_seq_minima(1, ?)")); }

} // namespace

// The work happens on other threads while this one waits, so wall time is used in place of the
// main thread's CPU time.
BENCHMARK(seq_nf)->Name("fn_seq_nf, 8 connections, 800 numbers")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(seq_nf_reference)->Name("fn_seq_nf, 8 connections, 800 numbers/reference")->Unit(benchmark::kMillisecond)->UseRealTime();
