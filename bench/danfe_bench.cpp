// NFC-e receipt prints of a 50-item sale: composed in the receipt printer's tags and encoded to
// ESC/POS bytes, beside writing the same text as plain bytes; and the 80 mm roll DANFE to PDF,
// beside painting the same number of lines and a QR code straight onto a PDF; the 120-item NF-e
// DANFE in portrait to PDF, beside painting three pages of the same grid straight.
#include "danfe/danfefixtures.h"
#include "danfe/qznfedanfcefortes.h"
#include "danfe/qznfedanfeescpos.h"
#include "danfe/qznfedanferl.h"
#include "dfe/componente/notafiscal.h"
#include "dfe/componente/notasfiscais.h"
#include "dfe/componente/qznfe.h"
#include "platform/report/report.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <benchmark/benchmark.h>

namespace {

using namespace danfeteste;

// Turns every print request into the bytes the printer would receive.
class ImpressoraBytes : public TQzPosPrinter {
public:
    // There is no port to open, so activation does nothing and Ativo reports the printer as ready
    // from the start.
    void Ativar() override {}
    bool Ativo() const override { return true; }
    void Imprimir(const QString &texto, bool, bool, bool, int) override
    {
        // The argument comes first, then each buffered line closed with CR LF: text "x" with
        // Buffer {"a", "b"} gives "xa\r\nb\r\n".
        QString t = texto;
        for (const QString &l : std::as_const(Buffer))
            t += l + QStringLiteral("\r\n");
        // Lines left in Buffer would be encoded again by the next print, and the byte count would
        // grow with each iteration.
        Buffer.clear();
        texto_ = t;
        bytes = GerarBytes(t);
    }
    // Both members hold the last print only: the tagged text feeds the reference benchmark, the
    // encoded bytes feed the size counter.
    QString texto_;
    QByteArray bytes;
};

// A note with 50 items for the receipt and roll benchmarks. nfe points into the note held by qz,
// so it is valid only as long as qz lives.
struct Venda50 {
    TQzNFe qz;
    TNFe *nfe;
    Venda50()
    {
        nfe = &qz.NotasFiscais().ADD().NFe();
        PreencherAutorizada(*nfe);
        // Items from the fixture are dropped and the product total restarts at zero, because the
        // loop below adds to it.
        nfe->Det->Clear();
        nfe->Total->ICMSTot->vProd = Currency();
        for (int i = 1; i <= 50; ++i) {
            nfeteste::AdicionarItem(*nfe, i, "100200", "Produto de mercearia com descrição longa número", "2", 3.5, "7.00");
            nfe->Total->ICMSTot->vProd += M("7.00");
        }
        // The loop leaves 50 x 7.00 = 350.00 in vProd. Only vProd and vNF are set here; the other
        // totals stay as the fixture filled them.
        nfe->Total->ICMSTot->vNF = nfe->Total->ICMSTot->vProd;
    }
};

void escpos_receipt(benchmark::State &st)
{
    Venda50 v;
    TQzNFeDANFeESCPOS danfe;
    ImpressoraBytes p;
    // The DANFE prints into p, so the timed call covers composing the tags and GerarBytes, with no
    // device in between.
    danfe.SetPosPrinter(&p);
    v.qz.SETDANFE(&danfe);
    for (auto _ : st)
        danfe.IMPRIMIRDANFE();
    st.counters["bytes"] = double(p.bytes.size());
}

void escpos_receipt_reference(benchmark::State &st)
{
    Venda50 v;
    TQzNFeDANFeESCPOS danfe;
    ImpressoraBytes p;
    danfe.SetPosPrinter(&p);
    v.qz.SETDANFE(&danfe);
    // One untimed print fills texto_; the loop then measures nothing but the UTF-8 conversion of
    // that text.
    danfe.IMPRIMIRDANFE();
    const QString texto = p.texto_;
    for (auto _ : st)
        benchmark::DoNotOptimize(texto.toUtf8());
}

void roll_pdf(benchmark::State &st)
{
    Venda50 v;
    TQzNFeDANFCeFortes danfe;
    v.qz.SETDANFE(&danfe);
    qint64 tamanho = 0;
    for (auto _ : st) {
        // A new buffer per iteration keeps tamanho the size of one PDF rather than a running sum.
        QBuffer b;
        b.open(QIODevice::WriteOnly);
        danfe.IMPRIMIRDANFEPDF(b);
        tamanho = b.size();
    }
    st.counters["pdf_bytes"] = double(tamanho);
}

void roll_pdf_reference(benchmark::State &st)
{
    for (auto _ : st) {
        QBuffer b;
        b.open(QIODevice::WriteOnly);
        // Declaration order matters: the painter is destroyed first, then the writer, while the
        // buffer both write to is still open.
        QPdfWriter w(&b);
        w.setPageSize(QPageSize(QSizeF(80, 400), QPageSize::Millimeter));
        QPainter p(&w);
        // Baselines run from 40 to 40 + 129 x 40 = 5200, which stays above the squares that start
        // at 6000.
        for (int i = 0; i < 130; ++i)
            p.drawText(QPointF(10, 40 + i * 40), QStringLiteral("001 100200 Produto de mercearia com descrição longa 2 UN X 3,50 7,00"));
        // 37 * 37 / 2 gives 684 squares, set row by row in a grid 37 wide: i = 40 falls in column
        // 3 of row 1, at (260, 6020).
        for (int i = 0; i < 37 * 37 / 2; ++i)
            p.fillRect(QRectF(200 + (i % 37) * 20, 6000 + (i / 37) * 20, 20, 20), Qt::black);
    }
}


void nfe_portrait_pdf(benchmark::State &st)
{
    TQzNFe qz;
    TQzNFeDANFeRL danfe;
    qz.SETDANFE(&danfe);
    TNFe &nfe = qz.NotasFiscais().ADD().NFe();
    // The note is filled once before the loop, so an iteration only renders the same 120 items.
    PreencherNFeAutorizada(nfe, 120);
    qint64 tamanho = 0;
    for (auto _ : st) {
        QBuffer b;
        b.open(QIODevice::WriteOnly);
        danfe.IMPRIMIRDANFEPDF(b);
        tamanho = b.size();
    }
    st.counters["pdf_bytes"] = double(tamanho);
}

// Three A4 pages with 120 rows of fifteen cells each and their grid lines, painted straight.
void nfe_portrait_pdf_reference(benchmark::State &st)
{
    for (auto _ : st) {
        QBuffer b;
        b.open(QIODevice::WriteOnly);
        QPdfWriter w(&b);
        // The coordinates below are in units of 1/600 inch, so the resolution has to be set before
        // painting starts.
        w.setResolution(600);
        w.setPageSize(QPageSize(QPageSize::A4));
        QPainter p(&w);
        for (int pg = 0; pg < 3; ++pg) {
            // The painter opens on the first page, so only the second and third need newPage.
            if (pg > 0)
                w.newPage();
            for (int i = 0; i < 40; ++i) {
                for (int c = 0; c < 15; ++c) {
                    p.drawText(QPointF(100 + c * 300, 1000 + i * 100), QStringLiteral("1.020,00"));
                    p.drawLine(QPointF(90 + c * 300, 920 + i * 100), QPointF(90 + c * 300, 1020 + i * 100));
                }
                p.drawLine(QPointF(90, 1020 + i * 100), QPointF(4590, 1020 + i * 100));
            }
        }
    }
}

} // namespace

BENCHMARK(escpos_receipt)->Name("NFC-e receipt to ESC/POS bytes, 50 items")->Unit(benchmark::kMillisecond);
BENCHMARK(escpos_receipt_reference)->Name("NFC-e receipt to ESC/POS bytes, 50 items/reference")->Unit(benchmark::kMillisecond);
BENCHMARK(roll_pdf)->Name("NFC-e roll DANFE to PDF, 50 items")->Unit(benchmark::kMillisecond);
BENCHMARK(roll_pdf_reference)->Name("NFC-e roll DANFE to PDF, 50 items/reference")->Unit(benchmark::kMillisecond);
BENCHMARK(nfe_portrait_pdf)->Name("NF-e DANFE portrait to PDF, 120 items")->Unit(benchmark::kMillisecond);
BENCHMARK(nfe_portrait_pdf_reference)->Name("NF-e DANFE portrait to PDF, 120 items/reference")->Unit(benchmark::kMillisecond);
