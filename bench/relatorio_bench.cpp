// Report engine: a 20-item sale receipt to PDF through the sale module's print (its three queries,
// the template, layout and PDF), beside the three queries alone; and a 1 000-row management
// report to PDF, beside painting the same cells straight onto a PDF.
#include "support/benchsession.h"

#include "pdv/dm_pdv.h"
#include "pdv/relatoriospdv.h"
#include "platform/query.h"
#include "platform/report/report.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <benchmark/benchmark.h>

namespace {

// Fills the new shared session with one finished sale, movimento 900, which both receipt
// benchmarks read. CreateProducts comes first because the item rows are selected from produto and
// would be empty without it.
void Venda(BenchSession &s)
{
    CreateProducts(s.db(), 100);
    s.db().exec(QStringLiteral("INSERT INTO fin_formapagto (idfin_formapagto, descricao, tipo_primitivo) VALUES (91, 'DINHEIRO', 1)"));
    s.db().exec(QStringLiteral("INSERT INTO movimento (idmovimento, idempresa, iddocumento, dtemissao, subtotal, total, valorrecebido, "
                               "valortroco, idstatusmovimento) VALUES (900, 1, 4, sysdate(), 200, 200, 200, 0, 0)"));
    // Item i takes product 1000 + i, so items 1 to 20 use products 1001 to 1020 of the 100 created
    // above. Each line is 2 x 5 = 10, and 20 lines give 200, the amount written as the sale's
    // total and as its payment. Keep the three in step when changing the count or the price.
    for (int i = 1; i <= 20; ++i)
        s.db().exec(QStringLiteral("INSERT INTO movimento_produto (idmovimento, item, idproduto, idest_unidade, qtde, preco, total) "
                                   "SELECT 900, %1, idproduto, idest_unidade, 2, 5, 10 FROM produto WHERE idproduto = %2").arg(i).arg(1000 + i));
    s.db().exec(QStringLiteral("INSERT INTO fin_lancvenda (idmovimento, item, valorpago, idpagtointerno, cancelada) VALUES (900, 1, 200, 91, 0)"));
    LIGARRELATORIOSPDV(&s.pdv());
}

void receipt_pdf(benchmark::State &st)
{
    // Both receipt benchmarks pass Venda, so either can run first or alone. Whichever runs second
    // gets the existing session and Venda is not run again, so sale 900 is inserted once.
    BenchSession &s = SharedSession(Venda);
    qint64 bytes = 0;
    // Takes the prepared report and exports it to memory, which puts the PDF export inside the
    // timed call to IMPRESSAOVENDA.
    SetPrintInterceptor([&](const TPreparedReport &r, const QString &, int) {
        QBuffer buf;
        buf.open(QIODevice::WriteOnly);
        ExportPdf(r, &buf);
        bytes = buf.size();
    });
    for (auto _ : st)
        s.pdv().IMPRESSAOVENDA(900, false, QStringLiteral("Via Cliente"));
    // The interceptor refers to the local variable bytes, so it has to be removed before this
    // function returns.
    SetPrintInterceptor(nullptr);
    st.counters["pdf_bytes"] = double(bytes);
}

void receipt_pdf_reference(benchmark::State &st)
{
    BenchSession &s = SharedSession(Venda);
    for (auto _ : st)
        for (TQuery *q : {s.pdv().q_impvenda_principal, s.pdv().q_impvenda_produto, s.pdv().q_impvenda_recebimento}) {
            // The result of the previous round is closed before the parameters are set and the
            // query is opened again.
            q->Close();
            q->ParamByName(QStringLiteral("idmovimento")).SetAsInteger(900);
            // FindParam lets the same loop serve queries with and without this parameter: a null
            // result just skips the assignment.
            if (TParam *p = q->Params().FindParam(QStringLiteral("exibecombo")))
                p->SetAsInteger(0);
            q->Open();
        }
}

// Builds the rows that both management report benchmarks use, so the two work on identical cells.
std::shared_ptr<TReportRows> Linhas()
{
    auto rows = std::make_shared<TReportRows>(QStringList{"idproduto", "descricao", "sigla_unidade", "qtd", "total"});
    // Quantities fall as the ids rise: row 0 is product 1000 with quantity 1000 and total 7250,
    // and row 999 is product 1999 with quantity 1 and total 7.25.
    for (int i = 0; i < 1000; ++i)
        rows->AddRow({1000 + i, QStringLiteral("PRODUTO DE TESTE NÚMERO %1").arg(i), QStringLiteral("UN"), 1000 - i, (1000 - i) * 7.25});
    return rows;
}

void report_1000_pdf(benchmark::State &st)
{
    // The data is built once, before the loop, so the time measured is that of the report and not
    // of filling the rows.
    auto linhas = Linhas();
    auto empresa = std::make_shared<TReportRows>(QStringList{"logo", "nomefantasia", "endereco", "cidade", "cpfcnpj", "telefone", "datahora"});
    empresa->AddRow({QByteArray(), QStringLiteral("QUENZA DEMO"), QStringLiteral("PRAÇA DA SÉ, 100"), QStringLiteral("São Paulo - SP"),
                     QStringLiteral("11.222.333/0001-81"), QStringLiteral("1133334444"), QStringLiteral("01/03/2026 10:00")});
    int pages = 0;
    for (auto _ : st) {
        // A new report each round keeps loading the template, binding the data, preparing the
        // pages and exporting them all inside the measurement.
        TReport rep;
        rep.LoadFromFile(QStringLiteral(QZ_SOURCE_DIR "/Reports/RELProdutosVendidos.xml"));
        rep.SetData(QStringLiteral("frxdb_produtos_vendidos"), linhas);
        rep.SetData(QStringLiteral("frxdb_empresa"), empresa);
        rep.SetVariable(QStringLiteral("ptitulo"), QStringLiteral("'Relatório de Produtos Mais Vendidos'"));
        const TPreparedReport r = rep.Prepare();
        QBuffer buf;
        buf.open(QIODevice::WriteOnly);
        ExportPdf(r, &buf);
        pages = int(r.pages.size());
    }
    st.counters["pages"] = pages;
}

// The same cells painted one by one on a PDF, no layout work.
void report_1000_pdf_reference(benchmark::State &st)
{
    auto linhas = Linhas();
    for (auto _ : st) {
        QBuffer buf;
        buf.open(QIODevice::WriteOnly);
        QPdfWriter w(&buf);
        w.setResolution(600);
        // Declared after the buffer and the writer, so it is destroyed before them at the end of
        // each round. That ends the painting while both still exist, and within the timed body.
        QPainter p(&w);
        QFont f(QStringLiteral("Liberation Sans"));
        f.setPointSizeF(8);
        p.setFont(f);
        // Device units per millimetre at the 600 dpi set above, about 23.6, so the positions below
        // can be kept in millimetres.
        const double k = 600 / 25.4;
        double y = 40;
        for (int r = 0; r < linhas->RowCount(); ++r) {
            // Rows start at 40 mm and advance by 4.5 mm. The 54th lands on 278.5 and still fits,
            // the next would be at 283 and opens a page, so 1000 rows take 19 pages.
            if (y > 280) {
                w.newPage();
                y = 40;
            }
            double x = 10;
            // The five columns start at 10, 48, 86, 124 and 162 mm, each 38 mm wide, matching the
            // five fields of Linhas.
            for (int c = 0; c < 5; ++c) {
                p.drawText(QRectF(x * k, y * k, 38 * k, 4.5 * k), Qt::AlignLeft, linhas->Value(r, c).toString());
                x += 38;
            }
            y += 4.5;
        }
    }
}

} // namespace

BENCHMARK(receipt_pdf)->Name("sale receipt to PDF, 20 items")->Unit(benchmark::kMillisecond);
BENCHMARK(receipt_pdf_reference)->Name("sale receipt to PDF, 20 items/reference")->Unit(benchmark::kMillisecond);
BENCHMARK(report_1000_pdf)->Name("management report to PDF, 1000 rows")->Unit(benchmark::kMillisecond);
BENCHMARK(report_1000_pdf_reference)->Name("management report to PDF, 1000 rows/reference")->Unit(benchmark::kMillisecond);
