// Product search of the sale screen on 100 000 products: by text, by barcode, by code, each
// beside a plain indexed or scanning statement on the same table.
#include "support/benchsession.h"

#include "pdv/dm_pdv.h"
#include "platform/connection.h"
#include "platform/query.h"

#include <benchmark/benchmark.h>

namespace {

// Both search paths below name this same preparation, so the program's search and the plain
// statement run on the same 100 000 products.
void Loja(BenchSession &s) { CreateProducts(s.db(), 100000); }

// Times the program's own search. The callers below pass opcao 1 for a barcode, 2 for text and 3
// for a product code.
void Pesquisa(benchmark::State &st, const char *texto, int opcao)
{
    BenchSession &s = SharedSession(Loja);
    const QString t = QString::fromLatin1(texto);
    for (auto _ : st)
        benchmark::DoNotOptimize(s.pdv().PESQUISAPRODUTO(t, opcao));
    // Taken from the last search, it shows that the search found something; 0 would mean a miss
    // was timed.
    st.counters["rows"] = s.pdv().q_pesq_produto->RecordCount();
}

void Plano(benchmark::State &st, const char *sql, const char *texto)
{
    BenchSession &s = SharedSession(Loja);
    const QString q = QString::fromLatin1(sql), t = QString::fromLatin1(texto);
    int rows = 0;
    for (auto _ : st) {
        // Every placeholder gets the same value, so the list holds one copy per question mark: two
        // for the text statement, one for the others. A question mark inside a quoted literal
        // would be counted too.
        QSqlQuery r = s.conn().Execute(q, QVariantList(q.count(QLatin1Char('?')), t));
        // Reset on each turn so the counter is the row count of one run. Fetching the rows belongs
        // to the measured time.
        rows = 0;
        while (r.next())
            ++rows;
    }
    st.counters["rows"] = rows;
}

const char *const kTexto = "GOIABADA";
const char *const kBarras = "7890000051233"; // product 52233
const char *const kCodigo = "52233";

void search_text(benchmark::State &st) { Pesquisa(st, kTexto, 2); }
void search_text_reference(benchmark::State &st)
{
    // INSTR over a column cannot use an ordinary index, so this statement reads the whole table.
    Plano(st, "SELECT idproduto, descricao, descricao_curta, preco_venda FROM produto "
              "WHERE INSTR(descricao, ?) > 0 OR INSTR(descricao_curta, ?) > 0", kTexto);
}
void search_barcode(benchmark::State &st) { Pesquisa(st, kBarras, 1); }
void search_code(benchmark::State &st) { Pesquisa(st, kCodigo, 3); }
void search_barcode_reference(benchmark::State &st) { Plano(st, "SELECT * FROM produto WHERE EAN = ?", kBarras); }
void search_code_reference(benchmark::State &st) { Plano(st, "SELECT * FROM produto WHERE idproduto = ?", kCodigo); }

} // namespace

BENCHMARK(search_text)->Name("product search, text, 100k")->Unit(benchmark::kMillisecond);
BENCHMARK(search_text_reference)->Name("product search, text, 100k/reference")->Unit(benchmark::kMillisecond);
BENCHMARK(search_barcode)->Name("product by barcode, 100k")->Unit(benchmark::kMillisecond);
BENCHMARK(search_barcode_reference)->Name("product by barcode, 100k/reference")->Unit(benchmark::kMillisecond);
BENCHMARK(search_code)->Name("product by code, 100k")->Unit(benchmark::kMillisecond);
BENCHMARK(search_code_reference)->Name("product by code, 100k/reference")->Unit(benchmark::kMillisecond);
