/*
 * Checks the A4 form of the NFC-e at three stages: the text of the finished PDF, the prepared
 * report before it is written, and the QR code decoded from the page. The A4 fixture attaches the
 * component to a list with one authorised note, which the tests alter before printing. Prepared
 * pages are inspected where the position or the exact wording of a single text matters, and a
 * print interceptor counts pages without a printer.
 */
#include "danfe/qznfedanfcefortesa4.h"
#include "danfefixtures.h"
#include "dfe/componente/notafiscal.h"
#include "dfe/componente/notasfiscais.h"
#include "dfe/componente/qznfe.h"
#include "platform/report/report.h"
#include "support/exceptionmessage.h"
#include "support/reportcheck.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace danfeteste;

namespace {

// The note belongs to the list inside qz, and nfe only points to it. The directory is declared
// first so that it outlives the components.
struct A4 {
    QTemporaryDir dir;
    TQzNFe qz;
    TQzNFeDANFCeFortesA4 danfe;
    TNFe *nfe;
    A4()
    {
        qz.SETDANFE(&danfe);
        nfe = &qz.NotasFiscais().ADD().NFe();
        PreencherAutorizada(*nfe);
        danfe.SETPATHPDF(dir.path());
    }
};

} // namespace

TEST(QzNFeDANFCeFortesA4, PdfShowsTheBlocksOfTheNote)
{
    struct Caso {
        const char *nome;
        std::function<void(A4 &)> preparar;
        QStringList presentes;
        QStringList ausentes;
    };
    // The receipt stub depends on the consumer: the anonymous counter sale must not show it, the
    // named consumer must.
    const Caso casos[] = {
        {"counter sale", [](A4 &) {},
         {"Mercearia Quenza Ltda", "CNPJ: 11.222.333/0001-81", "Inscrição Estadual: 111.111.111.119",
          "Rua das Flores, 100 - Centro - São Paulo - SP - 01001-000 - TEL:",
          "DANFE NFC-e - Documento Auxiliar da Nota Fiscal de Consumidor Eletrônica", "Não permite aproveitamento de crédito de ICMS",
          "Produto", "Descrição do Produto", "Quantidade", "Vlr.Unitário", "Desconto", "Acrésc/Frete", "Valor Total",
          "Refrigerante Cola 2L", "2,00 UN", "R$ 8,99", "R$ 17,98", "Quantidade Total de Itens: 3", "Subtotal :", "R$ 45,04",
          "VALOR TOTAL :", "Forma de Pagamento", "Valor Pago", "Dinheiro", "R$ 30,00", "Troco :", "R$ 4,96",
          "ÁREA DE MENSAGEM DE INTERESSE DO CONTRIBUINTE", "Obrigado pela preferência!",
          "EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL", "Número 1.234 Série 001 Emissão 17/12/2026 10:30:15",
          "Consulte pela Chave de Acesso em " + kUrlChave, "CHAVE DE ACESSO",
          "3526 1211 2223 3300 0181 6500 1000 0012 3411 2345 6706", "CONSUMIDOR NÃO IDENTIFICADO", "Consulta via leitor de QR Code",
          "Protocolo de Autorização: 135260000012345 17/12/2026 10:30:20"},
         {"RECEBEMOS DE", "Valor Desconto", "NF-e CANCELADA"}},
        {"named consumer gets the stub, production, freight only",
         [](A4 &t) {
             t.nfe->Ide->tpAmb = taProducao;
             t.nfe->Dest->CNPJCPF = QStringLiteral("12345678909");
             t.nfe->Dest->xNome = QStringLiteral("Maria Souza");
             // The note total is left as it was, so the stub still shows 45,04 and not 50,04: the
             // layout prints the stored total and does not add the freight itself.
             t.nfe->Total->ICMSTot->vFrete = nfeteste::M("5");
             // This removes the surcharge and freight column from the items, while the totals
             // block keeps its surcharge and freight lines.
             t.danfe.ImprimeDescAcrescItem = false;
         },
         {"RECEBEMOS DE Mercearia Quenza Ltda OS PRODUTOS / SERVIÇOS CONSTANTES DA NOTA FISCAL INDICADO AO LADO",
          "DATA DE RECEBIMENTO", "NFC-e", "Nº 1.234", "Série 001",
          "EMISSÃO: 17/12/2026 - DEST. / REM.: Maria Souza - VALOR TOTAL: R$ 45,04", "ÁREA DE MENSAGEM FISCAL",
          "CNPJ/CPF/ID Estrangeiro -123.456.789-09 Maria Souza", "Valor Acréscimo :", "R$ 0,00", "Valor Frete :", "R$ 5,00"},
         {"Acrésc/Frete", "HOMOLOGAÇÃO"}},
        {"not sent", [](A4 &t) { t.nfe->procNFe->cStat = 0; }, {"NFC-E NÃO ENVIADA PARA SEFAZ"}, {"3526 1211"}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        A4 t;
        c.preparar(t);
        t.danfe.IMPRIMIRDANFEPDF();
        EXPECT_EQ(t.danfe.ArquivoPDF().toStdString(), t.dir.filePath(kChave + "-nfe.pdf").toStdString());
        // The replace drops a blank left at the start of a line, so lines begin with their text.
        const QString texto = Squeeze(PdfText(t.danfe.ArquivoPDF())).replace("\n ", "\n");
        for (const QString &p : c.presentes)
            EXPECT_TRUE(texto.contains(p)) << p.toStdString() << "\n" << texto.toStdString();
        for (const QString &a : c.ausentes)
            EXPECT_FALSE(texto.contains(a)) << a.toStdString();
    }
}

TEST(QzNFeDANFCeFortesA4, StubTextsKeepClearOfItsRules)
{
    A4 t;
    // A named consumer is needed here, since without one the stub is not printed and there would
    // be nothing to check.
    t.nfe->Dest->CNPJCPF = QStringLiteral("12345678909");
    t.nfe->Dest->xNome = QStringLiteral("Maria Souza");
    // With a null note the component prepares the one loaded in its list.
    const TPreparedReport r = t.danfe.PREPARAR(nullptr, false);
    ASSERT_EQ(r.pages.size(), 1);
    // Joining the offending texts and comparing with an empty string makes a failure name them.
    EXPECT_EQ(TextsOnVerticalRules(r.pages[0], 0.25).join('\n').toStdString(), "");
}

TEST(QzNFeDANFCeFortesA4, QrCodeIsBuiltFromTheNote)
{
    A4 t;
    // The stored QR text is replaced by a marker address. The printed code must hold the access
    // key and not the marker, which shows that it is built anew from the note.
    t.nfe->infNFeSupl->qrCode = QStringLiteral("https://texto.guardado/nao-usado");
    t.danfe.IMPRIMIRDANFEPDF();
    const QStringList codigos = DecodePdfPage(t.danfe.ArquivoPDF());
    // Later lines read the first element, so the test stops here unless exactly one code was
    // found.
    ASSERT_EQ(codigos.size(), 1) << codigos.join(' ').toStdString();
    // The "QR-Code:" prefix is the symbol type that zbarimg puts before the decoded data.
    EXPECT_TRUE(codigos[0].startsWith("QR-Code:http")) << codigos[0].toStdString();
    EXPECT_TRUE(codigos[0].contains(kChave)) << codigos[0].toStdString();
    EXPECT_FALSE(codigos[0].contains("nao-usado"));
}

TEST(QzNFeDANFCeFortesA4, ApproximateTaxLineNamesEachLevel)
{
    struct Caso {
        const char *fed, *est, *mun, *linha;
    };
    // Levels with a zero amount are left out, and the last one named is joined with "e". Thus 1.5,
    // 2.25 and 0 give "1,50 Federal e  2,25 Estadual"; with 0.4 for the municipality a comma moves
    // in between the first two. Three zeros print no line at all.
    for (const Caso &c : {Caso{"1.5", "2.25", "0", "Tributos aproxidamente R$: 1,50 Federal e  2,25 Estadual"},
                          Caso{"1.5", "2.25", "0.4", "Tributos aproxidamente R$: 1,50 Federal,  2,25 Estadual e  0,40 municipal"},
                          Caso{"0", "0", "0", ""}}) {
        A4 t;
        t.danfe.vTribFed = nfeteste::M(c.fed);
        t.danfe.vTribEst = nfeteste::M(c.est);
        t.danfe.vTribMun = nfeteste::M(c.mun);
        const TPreparedReport r = t.danfe.PREPARAR(nullptr, false);
        QStringList textos;
        // A text wrapped over several lines is joined again, because the list lookup below
        // compares whole strings, double blanks included.
        for (const TReportItem &it : r.pages[0].items)
            textos << it.lines.join(' ');
        // An empty expected text stands for the case in which the line must be absent.
        if (*c.linha)
            EXPECT_TRUE(textos.contains(QString::fromUtf8(c.linha))) << c.linha;
        else
            EXPECT_FALSE(textos.join('\n').contains("Tributos aproxidamente"));
    }
}

TEST(QzNFeDANFCeFortesA4, NoteIsTheGivenOneOrTheFirstLoaded)
{
    TQzNFeDANFCeFortesA4 solto;
    EXPECT_EQ(messageOf([&] { solto.IMPRIMIRDANFEPDF(); }), "Componente QzNFe não atribuído");
    A4 t;
    t.danfe.SetMostraPreview(false);
    int paginas = 0;
    // Adds up the pages of both jobs. One page from the call without a note and one from the call
    // with it make the expected 2.
    SetPrintInterceptor([&](const TPreparedReport &r, const QString &, int) { paginas += int(r.pages.size()); });
    t.danfe.IMPRIMIRDANFE();
    t.danfe.IMPRIMIRDANFERESUMIDO(t.nfe);
    // The interceptor refers to the local counter and must be removed before that goes out of
    // scope.
    SetPrintInterceptor(nullptr);
    EXPECT_EQ(paginas, 2);
}
