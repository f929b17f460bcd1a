/*
 * Checks the DANFE of a full invoice in its portrait, landscape and simplified layouts. The tests
 * look at it in three ways: text extracted from the finished PDF, barcodes decoded from the
 * rendered page, and positions of text items in the prepared report. NFeDANFe supplies a filled
 * note and a DANFE component; a test changes either one first and renders afterwards, since the
 * output reflects the state at that moment. Other tests cover how several loaded notes are split
 * into print jobs, files and a stream, and when the EAN column may be on. The barcode check of the
 * receipt stub runs the external programs pdftoppm and zbarimg.
 */
#include "danfe/frldanferlpaisagem.h"
#include "danfe/frldanferlretrato.h"
#include "danfe/qznfedanferl.h"
#include "danfefixtures.h"
#include "dfe/componente/notafiscal.h"
#include "dfe/componente/notasfiscais.h"
#include "dfe/componente/qznfe.h"
#include "platform/report/report.h"
#include "platform/report/reportbands.h"
#include "support/reportcheck.h"

#include <QBuffer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace danfeteste;

namespace {

// The number of items decides how many pages come out: in portrait, 0 gives the short standard
// note on one page, 70 gives two pages and 120 gives three. The nfe pointer refers to a document
// held by qz, not by this struct.
struct NFeDANFe {
    // The folder is deleted together with the fixture, so a PDF has to be read while the fixture
    // is still alive.
    QTemporaryDir dir;
    TQzNFe qz;
    TQzNFeDANFeRL danfe;
    TNFe *nfe;
    explicit NFeDANFe(int itens = 0)
    {
        qz.SETDANFE(&danfe);
        nfe = &qz.NotasFiscais().ADD().NFe();
        PreencherNFeAutorizada(*nfe, itens);
        danfe.SETPATHPDF(dir.path());
        danfe.Sistema = QStringLiteral("Quenza PDV");
    }
    // Passing the note limits the output to that one document, so ArquivoPDF() holds a single
    // path. After printing all loaded notes it would hold several, joined by line breaks.
    QString pdf()
    {
        danfe.IMPRIMIRDANFEPDF(nfe);
        return danfe.ArquivoPDF();
    }
};

// Stops at the prepared report, without a PDF, because the layout checks need the rectangle and
// lines of each item.
TPreparedReport paginas(NFeDANFe &t)
{
    return TfrlDANFeRL::PREPARAR([] { return std::make_unique<TfrlDANFeRLRetrato>(); }, t.danfe, *t.nfe, true);
}

// Codes zbarimg finds in the top 25 mm of page 1 (the receipt stub).
QStringList codigosNoTopo(const QString &pdf)
{
    // With -singlefile, pdftoppm adds ".png" to this prefix itself, which is why the name given to
    // zbarimg has the extension appended.
    const QString png = pdf + "-topo";
    // At 300 dpi, 2480 pixels are 210 mm, the full width of an A4 page, and 300 pixels are one
    // inch, about 25 mm.
    QProcess::execute("pdftoppm", {"-r", "300", "-png", "-singlefile", "-f", "1", "-l", "1", "-x", "0", "-y", "0", "-W", "2480",
                                   "-H", "300", pdf, png});
    QProcess z;
    z.start("zbarimg", {"-q", png + ".png"});
    z.waitForFinished(60000);
    // zbarimg writes one line per code, such as "CODE-128:" and the digits. When it finds nothing
    // the list is empty, which the caller uses as the result for a stub without a barcode.
    return QString::fromUtf8(z.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

} // namespace

TEST(QzNFeDANFeRL, PortraitPdfsShowTheirCaptionsKeyTotalsAndMarks)
{
    // One row of the table: preparar changes the filled note before it is rendered, then each text
    // in presentes must occur in the PDF and none from ausentes may.
    struct Caso {
        const char *nome;
        int itens;
        std::function<void(NFeDANFe &)> preparar;
        bool cancelado;
        QStringList presentes;
        QStringList ausentes;
    };
    const QString grupos = QStringLiteral("3526 1211 2223 3300 0181 5500 1000 0012 3411 2345 6780");
    // The cancelled mark has two sources, the component's flag and a stored status of 135, and
    // each has its own row. In the 120-item row "Produto 1 " ends in a blank so that "Produto 118"
    // cannot satisfy it, and the absent "fl. 4/" pins the count at three pages.
    const Caso casos[] = {
        {"authorised, production", 0, [](NFeDANFe &) {}, false,
         {"DANFE", "DOCUMENTO AUXILIAR DA", "NOTA FISCAL ELETRÔNICA", "0 - ENTRADA", "1 - SAÍDA", "Nº 000.001.234", "SÉRIE 001",
          "fl. 1/1", "CHAVE DE ACESSO", grupos, "Consulta de autenticidade no portal nacional da NF-e",
          "PROTOCOLO DE AUTORIZAÇÃO DE USO", "135260000054321 17/12/2026 10:31:05", "NATUREZA DE OPERAÇÃO", "VENDA",
          "RECEBEMOS DE Mercearia Quenza Ltda OS PRODUTOS / SERVIÇOS CONSTANTES DA NOTA FISCAL INDICADO AO LADO",
          "DATA DE RECEBIMENTO", "IDENTIFICAÇÃO E ASSINATURA DO RECEBEDOR",
          "EMISSÃO: 17/12/2026 - DEST. / REM.: Distribuidora Cliente S.A. - VALOR TOTAL: R$ 1.308,00",
          "DESTINATÁRIO / REMETENTE", "Distribuidora Cliente S.A.", "45.997.418/0001-53", "Avenida Brasil, 2000 Galpão 3",
          "13010-000", "Campinas", "FATURA", "DADOS DA FATURA", "DUPLICATAS", "001", "17/01/2027", "654,00",
          "CÁLCULO DO IMPOSTO", "VALOR TOTAL DA NOTA", "1.308,00", "TRANSPORTADOR / VOLUMES TRANSPORTADOS", "José Transportes",
          "CAIXA", "322,750", "310,500", "DADOS DO PRODUTO / SERVIÇOS", "Refrigerante Cola 2L", "Água Mineral 500ml", "22021000",
          "5102", "1.020,00", "DADOS ADICIONAIS", "INFORMAÇÕES COMPLEMENTARES", "RESERVADO AO FISCO", "Quenza PDV"},
         {"CANCELADA", "HOMOLOGAÇÃO", "CONTINUAÇÃO DOS DADOS"}},
        {"120 items over several pages", 120, [](NFeDANFe &) {}, false,
         {"fl. 1/3", "fl. 2/3", "fl. 3/3", "CONTINUAÇÃO DOS DADOS DO PRODUTO / SERVIÇOS", "Produto 1 ", "Produto 118",
          "Produto de descrição longa número 119", "Produto 120", "1.260,00"},
         {"fl. 4/"}},
        {"cancelled print", 0, [](NFeDANFe &) {}, true, {"NF-e CANCELADA", "PROTOCOLO DE AUTORIZAÇÃO DE USO"}, {}},
        {"stored cancellation answer", 0, [](NFeDANFe &t) { t.nfe->procNFe->cStat = 135; }, false, {"NF-e CANCELADA"}, {}},
        {"denied", 0, [](NFeDANFe &t) { t.nfe->procNFe->cStat = 110; }, false, {"NF-e DENEGADA"}, {}},
        {"homologation", 0, [](NFeDANFe &t) { t.nfe->Ide->tpAmb = taHomologacao; }, false,
         {"AMBIENTE DE HOMOLOGAÇÃO - NF-E SEM VALOR FISCAL", "135260000054321"}, {"NÃO ENVIADA"}},
        {"not sent", 0, [](NFeDANFe &t) { t.nfe->procNFe->cStat = 0; }, false,
         {"NF-E NÃO ENVIADA PARA SEFAZ", "NF-e NÃO PROTOCOLADA NA SEFAZ - SEM VALOR FISCAL"},
         {"Consulta de autenticidade", "135260000054321"}},
        {"FS-DA contingency", 0,
         [](NFeDANFe &t) {
             // The contingency time, 09:00:00, differs from the issue time of the note, so
             // printing the wrong one would show. The text about checking authenticity on the
             // portal must disappear in this mode.
             t.nfe->Ide->tpEmis = teFSDA;
             t.nfe->Ide->dhCont = EncodeDateTime(QDate(2026, 12, 17), QTime(9, 0, 0));
             t.nfe->Ide->xJust = QStringLiteral("Sem comunicação com a SEFAZ autorizadora");
         },
         false,
         {"DADOS DA NF-E", "DANFE em Contingência - Impresso em decorrência de problemas técnicos",
          "Data / Hora da entrada em contingência: 17/12/2026 09:00:00 Motivo contingência: Sem comunicação com a SEFAZ autorizadora"},
         {"Consulta de autenticidade"}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // A fresh note for each row, because preparar alters it and the next row must start from
        // the authorised state.
        NFeDANFe t(c.itens);
        c.preparar(t);
        t.danfe.NFeCancelada = c.cancelado;
        const QString arquivo = t.pdf();
        t.danfe.NFeCancelada = false;
        // The file is named after the access key plus "-nfe.pdf", inside the folder set by the
        // fixture.
        EXPECT_EQ(arquivo.toStdString(), t.dir.filePath(kChaveNFe + "-nfe.pdf").toStdString());
        const QString texto = Squeeze(PdfText(arquivo));
        for (const QString &p : c.presentes)
            EXPECT_TRUE(texto.contains(p)) << p.toStdString() << "\n" << texto.toStdString();
        for (const QString &a : c.ausentes)
            EXPECT_FALSE(texto.contains(a)) << a.toStdString();
    }
}

// With prlBarra the key is printed twice on the page, yet the full-page decode must still give a
// single result. The decode of the stub alone is what tells the layouts apart: prlPadrao must give
// nothing there.
TEST(QzNFeDANFeRL, KeyBarcodesDecodeToTheKey)
{
    for (TPosReciboLayout canhoto : {prlPadrao, prlBarra}) {
        NFeDANFe t;
        t.danfe.PosCanhotoLayout = canhoto;
        const QString arquivo = t.pdf();
        EXPECT_EQ(DecodePdfPage(arquivo).join(' ').toStdString(), ("CODE-128:" + kChaveNFe).toStdString());
        // The stub alone: its own copy of the key barcode.
        EXPECT_EQ(codigosNoTopo(arquivo).join(' ').toStdString(),
                  canhoto == prlBarra ? ("CODE-128:" + kChaveNFe).toStdString() : std::string()) << int(canhoto);
    }
}

TEST(QzNFeDANFeRL, NoTextOverlapsAnotherOrLeavesItsBox)
{
    NFeDANFe t(40);
    // Pickup and delivery addresses, the payment box and the ISSQN block add areas that compete
    // for space, and 40 items force a second page, so continuation pages are checked too.
    t.nfe->Retirada->xLgr = QStringLiteral("Rua da Retirada");
    t.nfe->Entrega->xLgr = QStringLiteral("Rua da Entrega");
    t.danfe.ExibeCampoDePagamento = eipQuadro;
    t.danfe.ExibeDadosISSQN = true;
    const TPreparedReport r = paginas(t);
    ASSERT_GE(r.pages.size(), 2);
    for (int p = 0; p < r.pages.size(); ++p) {
        QVector<const TReportItem *> textos;
        for (const TReportItem &it : r.pages[p].items)
            if (it.kind == TReportItem::Kind::Text && !it.lines.isEmpty())
                textos << &it;
        for (int i = 0; i < textos.size(); ++i) {
            // Compares the area the glyphs cover, not the item's rectangle. Only left, right and
            // width are tested: a box from 10.00 to 30.00 is widened to 9.95 to 30.05, and with
            // the 0.01 tolerance the text may reach from 9.94 to 30.06.
            const QRectF a = TextInk(*textos[i]);
            const QRectF caixa = textos[i]->rect.adjusted(-0.05, -0.05, 0.05, 0.05);
            EXPECT_TRUE(a.width() <= caixa.width() + 0.01 && a.left() >= caixa.left() - 0.01 && a.right() <= caixa.right() + 0.01)
                << "page " << p + 1 << ": \"" << textos[i]->lines.join('|').toStdString() << "\" wider than its box";
            // Starting at i + 1 compares each pair once and never a text with itself.
            for (int j = i + 1; j < textos.size(); ++j) {
                const QRectF b = TextInk(*textos[j]);
                // Both areas shrink by 0.05 on every side, so texts that merely touch do not
                // count. On the same line, one ending at 20.00 and one starting at 19.92 become
                // 19.95 and 19.97 and pass; a start at 19.80 becomes 19.85 and fails.
                EXPECT_FALSE(a.adjusted(0.05, 0.05, -0.05, -0.05).intersects(b.adjusted(0.05, 0.05, -0.05, -0.05)))
                    << "page " << p + 1 << ": \"" << textos[i]->lines.join('|').toStdString() << "\" over \""
                    << textos[j]->lines.join('|').toStdString() << "\"";
            }
        }
        // Nor does any text run into a column's rule: a value ending on the next column's line
        // reads as one figure with it.
        EXPECT_EQ(TextsOnVerticalRules(r.pages[p], 0.25).join('\n').toStdString(), "") << "page " << p + 1;
    }
}

TEST(QzNFeDANFeRL, LandscapeTextsKeepClearOfTheRules)
{
    NFeDANFe t(40);
    // The type has to be set before the EAN column, because in portrait the request for that
    // column is ignored.
    t.danfe.SETTIPODANFE(tiPaisagem);
    t.danfe.SETEXIBEEAN(true);
    const TPreparedReport r =
        TfrlDANFeRL::PREPARAR([] { return std::make_unique<TfrlDANFeRLPaisagem>(); }, t.danfe, *t.nfe, true);
    ASSERT_GE(r.pages.size(), 2);
    for (int p = 0; p < r.pages.size(); ++p)
        EXPECT_EQ(TextsOnVerticalRules(r.pages[p], 0.25).join('\n').toStdString(), "") << "page " << p + 1;
}

// Changing to portrait turns the column off, and asking for it while in portrait has no effect.
// The other two types accept it, but the test asks again after leaving portrait, so it does not
// promise that an earlier choice comes back.
TEST(QzNFeDANFeRL, EanColumnIsNeverOnInPortrait)
{
    TQzNFeDANFeRL d;
    d.SETTIPODANFE(tiPaisagem);
    d.SETEXIBEEAN(true);
    EXPECT_TRUE(d.ExibeEAN());
    d.SETTIPODANFE(tiRetrato);
    EXPECT_FALSE(d.ExibeEAN());
    d.SETEXIBEEAN(true);
    EXPECT_FALSE(d.ExibeEAN());
    d.SETTIPODANFE(tiSimplificado);
    d.SETEXIBEEAN(true);
    EXPECT_TRUE(d.ExibeEAN());
}

TEST(QzNFeDANFeRL, LoadedNotesPrintAsOneJobAndOnePdfEach)
{
    NFeDANFe t;
    // Replaces nine digits from index 34, so the keys keep their 44 digits but differ. They must
    // differ because each PDF is named after its key, and equal names would overwrite one another.
    const QStringList chaves{kChaveNFe, QString(kChaveNFe).replace(34, 9, "123456781"), QString(kChaveNFe).replace(34, 9, "123456782")};
    t.nfe->infNFe->ID = "NFe" + chaves[0];
    for (int i = 1; i < 3; ++i) {
        TNFe &n = t.qz.NotasFiscais().ADD().NFe();
        // Only the third note gets 70 items and so a second page, which shows whether page numbers
        // start again for each note.
        PreencherNFeAutorizada(n, i == 2 ? 70 : 0);
        n.infNFe->ID = "NFe" + chaves[i];
    }
    t.danfe.SetMostraPreview(false);
    QVector<int> paginasPorJob;
    QStringList textos;
    // The callback writes to local variables by reference and stays installed until it is
    // replaced, so it has to be removed with nullptr before this test ends.
    SetPrintInterceptor([&](const TPreparedReport &r, const QString &, int) {
        paginasPorJob << int(r.pages.size());
        for (const TPreparedPage &p : r.pages)
            for (const TReportItem &it : p.items)
                if (it.lines.join(' ').startsWith("fl. "))
                    textos << it.lines.join(' ');
    });
    t.danfe.IMPRIMIRDANFE();
    // A second job with the first note only. The cancelled flag must be off again afterwards, or
    // later prints would carry the mark.
    t.danfe.IMPRIMIRDANFECANCELADO(t.nfe);
    SetPrintInterceptor(nullptr);
    EXPECT_FALSE(t.danfe.NFeCancelada);
    ASSERT_EQ(paginasPorJob.size(), 2);
    EXPECT_EQ(paginasPorJob[0], 4); // 1 + 1 + 2: each note counts its own pages
    // Only the first four page labels belong to the joint job; those after them come from the
    // cancelled print.
    EXPECT_EQ(textos.mid(0, 4), QStringList({"fl. 1/1", "fl. 1/1", "fl. 1/2", "fl. 2/2"}));

    // Without an argument every loaded note gets its own file, and ArquivoPDF() lists the paths in
    // loading order, separated by CR LF.
    t.danfe.IMPRIMIRDANFEPDF();
    QStringList esperados;
    for (const QString &c : chaves) {
        esperados << t.dir.filePath(c + "-nfe.pdf");
        EXPECT_TRUE(QFile::exists(esperados.last()));
    }
    EXPECT_EQ(t.danfe.ArquivoPDF(), esperados.join("\r\n"));

    // Into a stream: emptied for each note, so it ends with the last one.
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    // Old content placed in the stream: if it were kept, the data would start with "lixo" instead
    // of "%PDF".
    buffer.write("lixo");
    t.danfe.IMPRIMIRDANFEPDF(buffer);
    EXPECT_TRUE(buffer.data().startsWith("%PDF"));
}

TEST(QzNFeDANFeRL, LandscapeAndSimplifiedPdfs)
{
    struct Caso {
        const char *nome;
        TqzTipoImpressao tipo;
        int itens;
        std::function<void(NFeDANFe &)> preparar;
        QStringList presentes;
        QStringList ausentes;
        // A positive number is the exact page count; -1 asks for two pages or more.
        int paginas;
    };
    const QString grupos = QStringLiteral("3526 1211 2223 3300 0181 5500 1000 0012 3411 2345 6780");
    // Landscape writes "SÉRIE 1" and "FL." where portrait writes "SÉRIE 001" and "fl.", so these
    // texts also prove which layout was used. In the simplified row the tax line follows from the
    // total: 30% of 1.308,00 is 392,40.
    const Caso casos[] = {
        {"landscape", tiPaisagem, 0, [](NFeDANFe &) {},
         {"DANFE", "SÉRIE 1", "FL. 1/1", grupos, "www.nfe.fazenda.gov.br/portal ou no site da Sefaz autorizadora", "CNPJ",
          "Distribuidora Cliente S.A.", "BASE CÁLC. ICMS SUBSTITUIÇÃO", "VALOR DO ICMS SUBSTITUIÇÃO", "VALOR APROXIMADO DOS TRIBUTOS",
          "OUTRAS DESPESAS ACESSÓRIAS", "Refrigerante Cola 2L", "1.308,00", "José Transportes", "INFORMAÇÕES COMPLEMENTARES"},
         {"SÉRIE 001"}, 1},
        {"landscape, 120 items, cancelled answer", tiPaisagem, 120, [](NFeDANFe &t) { t.nfe->procNFe->cStat = 135; },
         {"FL. 1/", "FL. 2/", "CONTINUAÇÃO DOS DADOS DO PRODUTO / SERVIÇOS", "NF-e CANCELADA", "Produto 120"}, {}, -1},
        {"simplified", tiSimplificado, 0, [](NFeDANFe &t) { t.nfe->Ide->tpAmb = taHomologacao; },
         {"DANFE Simplificado da NF-e", "CHAVE DE ACESSO", grupos, "Protocolo de Autorização", "135260000054321 17/12/2026 10:31:05",
          "EMISSÃO NORMAL", "Número: 000.001.234 - Série: 001", "Emissão: 17/12/2026 10:30:15", "DESTINATÁRIO",
          "HOMOLOGAÇÂO - SEM VALOR FISCAL", "Distribuidora Cliente S.A.", "CPF/CNPJ: 45.997.418/0001-53", "Item", "Codigo",
          "Descrição do Produto", "001", "Refrigerante Cola 2L", "Qtde Total de Itens", "Valor Total", "1.308,00", "FATURA",
          "DUPLICATAS", "Valor aprox. dos tributos: 392,40(30,00%)(Fonte: IBPT)"},
         {"fl. 1"}, 1},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        NFeDANFe t(c.itens);
        t.danfe.SETTIPODANFE(c.tipo);
        c.preparar(t);
        const QString arquivo = t.pdf();
        const QString texto = Squeeze(PdfText(arquivo)).replace("\n ", "\n");
        for (const QString &p : c.presentes)
            EXPECT_TRUE(texto.contains(p)) << p.toStdString() << "\n" << texto.toStdString();
        for (const QString &a : c.ausentes)
            EXPECT_FALSE(texto.contains(a)) << a.toStdString();
        if (c.paginas > 0)
            EXPECT_EQ(PdfPageCount(arquivo), c.paginas);
        else
            EXPECT_GE(PdfPageCount(arquivo), 2);
        // Here it is enough that the key is among the decoded codes, while the portrait test
        // demands that it be the only result.
        EXPECT_TRUE(DecodePdfPage(arquivo).join(' ').contains("CODE-128:" + kChaveNFe));
    }
}
