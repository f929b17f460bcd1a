/*
 * Checks the NFC-e receipt for ESC/POS printers, mostly as tagged text lines caught by a recording
 * printer. Montagem connects a note list, the DANFE component and that recorder; a test alters the
 * note or the options, prints, and compares the lines of the job. Column positions are part of the
 * expected lines, so blanks count. The last test runs the real driver into a file and reads the
 * resulting bytes back, down to the QR code.
 */
#include "danfe/qznfedanfeescpos.h"
#include "danfefixtures.h"
#include "dfe/componente/notafiscal.h"
#include "dfe/componente/notasfiscais.h"
#include "dfe/componente/qznfe.h"
#include "support/escposreader.h"
#include "support/exceptionmessage.h"
#include "support/qrcodeleitor.h"
#include "platform/qzutil.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace danfeteste;

namespace {

// Members are destroyed in reverse order, so the printer goes before the component that points to
// it. This relies on the component dropping its pointer when the printer is freed, which the error
// test below checks.
struct Montagem {
    TQzNFe qz;
    TQzNFeDANFeESCPOS danfe;
    ImpressoraGravadora impressora;
    TNFe *nfe;
    Montagem()
    {
        danfe.SetPosPrinter(&impressora);
        danfe.SETFISCALNFE(&qz);
        nfe = &qz.NotasFiscais().ADD().NFe();
        PreencherAutorizada(*nfe);
    }
    QStringList imprimir()
    {
        danfe.IMPRIMIRDANFE();
        // Jobs accumulate in the recorder. Taking the last one lets a test print repeatedly with
        // one fixture and see just the newest lines.
        return impressora.linhas(int(impressora.pedidos.size()) - 1);
    }
};

} // namespace

TEST(QzNFeDANFeESCPOS, AuthorisedReceiptLineByLine)
{
    Montagem m;
    // The condensed lines are laid out on 64 columns. The expanded total is set on 32, as its
    // characters are twice as wide. The three items 17,98, 9,50 and 17,56 add up to the 45,04
    // shown.
    const QStringList esperado = {
        "</zera></ce></lf></logo>",
        "</ce><c>CNPJ: 11.222.333/0001-81 <n>Mercearia Quenza Ltda</n>",
        "<c>Rua das Flores, 100  Centro São Paulo-SP 01001-000",
        "</ce></fn><c>Fone:<n>(11)3333-4444</n> I.E.:111.111.111.119",
        "</ce><c><n>Documento Auxiliar da Nota Fiscal de Consumidor Eletrônica</n>",
        "</ce><c><n>EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL</n>",
        "",
        "</ae><c>#   Código   Descrição   Qtde   Un    Valor unit.    Valor total",
        "</ae><c>001 1001 Refrigerante Cola 2L",
        "</ae><c>2               UN     X 8,99                              17,98",
        "</ae><c>002 1002 Pão de Forma & Cia <integral>",
        "</ae><c>1               UN     X 9,50                               9,50",
        "</ae><c>003 2001 Queijo Minas kg",
        "</ae><c>0,35            UN     X 49,90                             17,56",
        "<c>Qtde. total de itens                                         003",
        "</ae><c><e>Valor total R$             45,04</e>",
        "<c>FORMA DE PAGAMENTO                                 VALOR PAGO R$",
        "<c>Dinheiro                                                   30,00",
        "<c>Cartão de Débito MasterCard                                20,00",
        "<c>Troco R$                                                    4,96",
        "</ce><c><n>Consulte pela Chave de Acesso em</n>",
        "</ce><c>" + kUrlChave,
        "</ce><c>3526 1211 2223 3300 0181 6500 1000 0012 3411 2345 6706",
        "<c>CONSUMIDOR NÃO IDENTIFICADO",
        "",
        "</ce><c><n>NFC-e nº 000001234 Série 001 17/12/2026 10:30:15</n>",
        "<c><n>Protocolo de Autorização:</n> 135260000012345",
        "<c><n>Data de Autorização</n> 17/12/2026 10:30:20",
        "</fn>",
        "",
        "</ce><c><n>EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL</n>",
        "",
        "<qrcode_tipo>2</qrcode_tipo><qrcode_error>0</qrcode_error><qrcode_largura>4</qrcode_largura><qrcode>" + kQRCode
            + "</qrcode>",
        "",
        "<c>Obrigado pela preferência!\nVolte sempre",
        "<c>Tributos Totais Incidentes(Lei Federal 12.741/12): R$ 13,51",
        "</ce><c>Emitido por Quenza PDV",
        "</corte>",
    };
    const QStringList impresso = m.imprimir();
    // Running to the longer of the two lists also compares surplus lines. Past the end of a list
    // value() gives an empty string, so differing lengths do not cause an invalid access.
    for (int i = 0; i < qMax(esperado.size(), impresso.size()); ++i)
        EXPECT_EQ(impresso.value(i), esperado.value(i)) << "line " << i;
    EXPECT_EQ(m.impressora.copias, QList<int>{1});
    // The composed lines are handed over as one job and the buffer is emptied, so the next receipt
    // does not start with this one.
    EXPECT_TRUE(m.impressora.Buffer.isEmpty());
}

// A table of documents: each changes the fixture and names lines that must, or must not, be printed.
TEST(QzNFeDANFeESCPOS, DocumentsComposeTheirLines)
{
    struct Caso {
        const char *nome;
        std::function<void(Montagem &)> preparar;
        QStringList presentes;
        QStringList ausentes;
    };
    // At 81 characters this is longer than the 64 columns, and must still be sent in one piece and
    // not cut.
    const QString longa = QStringLiteral("Chocolate ao leite com amendoas e castanhas selecionadas embalagem economica 200g");
    const Caso casos[] = {
        {"one item",
         [](Montagem &m) {
             // Deleting from the back keeps index 1 pointing at the second item for the next call.
             m.nfe->Det->Delete(2);
             m.nfe->Det->Delete(1);
         },
         {"<c>Qtde. total de itens                                         001"},
         {"</ae><c>002 1002 Pão de Forma & Cia <integral>"}},
        {"long descriptions stay whole on the first line",
         [&](Montagem &m) { m.nfe->Det->GETITEM(0)->Prod->xProd = longa; },
         {"</ae><c>001 1001 " + longa},
         {}},
        {"discount and surcharge of an item and of the document",
         [](Montagem &m) {
             auto *p = m.nfe->Det->GETITEM(0)->Prod;
             // The first item comes to 17,98 - 1,98 + 2,00 = 18,00 and the second to 9,50 + 0,50 =
             // 10,00.
             p->vDesc = M("1.98");
             p->vFrete = M("2.00");
             auto *p2 = m.nfe->Det->GETITEM(1)->Prod;
             p2->vOutro = M("0.50");
             auto *t = m.nfe->Total->ICMSTot;
             t->vDesc = M("1.98");
             t->vFrete = M("2.00");
             t->vOutro = M("0.50");
             // The note total has to follow the changed parts, because the receipt prints it as
             // the amount to pay: 45,04 - 1,98 + 2,00 + 0,50 = 45,56. With such adjustments the
             // plain total loses its expanded form, which passes to the amount to pay.
             t->vNF = t->vProd - t->vDesc + t->vFrete + t->vOutro;
         },
         {"</ae><c>" + PadRight("Desconto           -1,98", 64), // no net value: freight follows
          "</ae><c>Frete           +2,00                                      18,00", // net value on the last line
          "</ae><c>Acréscimo           +0,50                                  10,00",
          "<c>Valor total R$                                             45,04",
          "<c>Desconto total                                             -1,98",
          "<c>Acréscimo total                                            +0,50",
          "<c>Frete total                                                +2,00",
          "</ae><c><e>Valor a Pagar R$           45,56</e>"},
         {"</ae><c><e>Valor total R$             45,04</e>"}},
        {"several payments with change from the component",
         [](Montagem &m) {
             // With no change amount in the note, the one set on the component is used. The note's
             // own 4,96 must not appear any more.
             m.nfe->pag->vTroco = Currency();
             m.danfe.vTroco = M("1.50");
             auto *pix = m.nfe->pag->NEW();
             pix->tPag = FPPAGAMENTOINSTANTANEO;
             pix->vPag = M("5.00");
             // The flags choose what is added to the payment type; the last one brings in the
             // "Aut:" part.
             m.danfe.DescricaoPagamentos = icaTipo | icaBandeira | icaAutorizacao;
         },
         {"<c>Cartão de Débito MasterCard - Aut: 123456                  20,00",
          "<c>Troco R$                                                    1,50"},
         {"<c>Troco R$                                                    4,96"}},
        {"consumer with CPF",
         [](Montagem &m) {
             // A number of 11 digits is labelled and masked as a CPF, one of 14 digits as a CNPJ
             // in the next case.
             m.nfe->Dest->CNPJCPF = "12345678909";
             m.nfe->Dest->xNome = "Ana Souza";
         },
         {"</ce><c><n>CONSUMIDOR - CPF 123.456.789-09</n> ", "Ana Souza"},
         {"<c>CONSUMIDOR NÃO IDENTIFICADO"}},
        {"consumer with CNPJ and address",
         [](Montagem &m) {
             m.nfe->Dest->CNPJCPF = "11222333000181";
             m.nfe->Dest->xNome = "Bar do Zé";
             m.nfe->Dest->EnderDest->xLgr = "Rua A";
             m.nfe->Dest->EnderDest->nro = "5";
             m.nfe->Dest->EnderDest->xMun = "Santos";
             m.nfe->Dest->EnderDest->UF = "SP";
         },
         {"</ce><c><n>CONSUMIDOR - CNPJ 11.222.333/0001-81</n> ", "Bar do Zé", "<c>Rua A 5   Santos SP"},
         {}},
        {"offline contingency without protocol",
         [](Montagem &m) {
             m.nfe->Ide->tpEmis = teOffLine;
             m.nfe->Ide->tpAmb = taProducao;
             // Without number and receipt time the note counts as pending, which brings the
             // contingency notice, the company copy mark and the banners. The following case keeps
             // the protocol and must not show the notice, so the offline issue type alone is not
             // enough.
             m.nfe->procNFe->nProt.clear();
             m.nfe->procNFe->dhRecbto = 0;
         },
         {"</ce><c><n>NFC-e nº 000001234 Série 001 17/12/2026 10:30:15</n> Via Empresa",
          "</ce></fn><e><n>EMITIDA EM CONTINGÊNCIA</n></e>",
          "<c><n>=================== Pendente de autorização ====================</n>",
          "<c><n>                    Pendente de autorização                     </n>"},
         {"<c><n>Protocolo de Autorização:</n> ", "</ce><c><n>EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL</n>"}},
        {"authorised after an offline issue",
         [](Montagem &m) { m.nfe->Ide->tpEmis = teOffLine; },
         {"<c><n>Protocolo de Autorização:</n> 135260000012345"},
         {"</ce></fn><e><n>EMITIDA EM CONTINGÊNCIA</n></e>"}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // Each case gets its own fixture, as the preparations change the note and the component
        // for good.
        Montagem m;
        c.preparar(m);
        const QStringList impresso = m.imprimir();
        // The lookup matches complete lines, so a wrong number of blanks also counts as missing.
        for (const QString &l : c.presentes)
            EXPECT_TRUE(impresso.contains(l)) << "missing: " << l.toStdString() << "\n" << impresso.join("\n").toStdString();
        for (const QString &l : c.ausentes)
            EXPECT_FALSE(impresso.contains(l)) << "present: " << l.toStdString();
    }
}

TEST(QzNFeDANFeESCPOS, LayoutOptions)
{
    {
        SCOPED_TRACE("summarised: no item lines, totals and QR code kept, items setting restored");
        Montagem m;
        // The summarised print leaves out the item block for this one job.
        m.danfe.IMPRIMIRDANFERESUMIDO();
        const QStringList l = m.impressora.linhas();
        EXPECT_FALSE(l.contains("</ae><c>001 1001 Refrigerante Cola 2L"));
        EXPECT_FALSE(l.join('\n').contains("Código"));
        EXPECT_TRUE(l.contains("</ae><c><e>Valor total R$             45,04</e>"));
        EXPECT_TRUE(l.join('\n').contains("<qrcode>" + kQRCode + "</qrcode>"));
        // If the option stayed off, a later full receipt from the same component would come out
        // without its items.
        EXPECT_TRUE(m.danfe.ImprimeItens);
    }
    {
        SCOPED_TRACE("no condensed font: no <c>, normal columns, no lateral layout");
        Montagem m;
        m.danfe.SuportaCondensado = false;
        // The side by side layout is requested on purpose: without the condensed font it must be
        // ignored.
        m.danfe.ImprimeQRCodeLateral = true;
        const QStringList l = m.imprimir();
        EXPECT_FALSE(l.join('\n').contains("<c>"));
        EXPECT_FALSE(l.join('\n').contains("<mp>"));
        // The normal font has 48 columns here, so the gap before the item total shrinks from 30
        // blanks to 14. The expanded total is likewise set on 24 columns instead of 32.
        EXPECT_TRUE(l.contains("</ae>2               UN     X 8,99              17,98"));
        EXPECT_TRUE(l.contains("</ae><e>Valor total R$     45,04</e>"));
    }
    {
        SCOPED_TRACE("42 condensed columns: compact second line, no expanded totals");
        Montagem m;
        // 32 normal columns give 42 condensed ones. At that width the unit and the price move
        // together, and the total is printed unexpanded across the 42 columns.
        m.impressora.Colunas = 32;
        const QStringList l = m.imprimir();
        EXPECT_TRUE(l.contains("</ae><c>2             UN X 8,99              17,98"));
        EXPECT_TRUE(l.contains("</ae><c>Valor total R$                       45,04"));
        EXPECT_FALSE(l.join('\n').contains("<e>Valor"));
    }
    {
        SCOPED_TRACE("one line per item; a description with a line break continues under its column");
        Montagem m;
        m.danfe.SetImprimeEmUmaLinha(true);
        // The additional product text is put behind the description after a line break.
        m.nfe->Det->GETITEM(0)->infAdProd = "lote 7";
        const QStringList l = m.imprimir();
        const int i = int(l.indexOf("</ae><c>001 1001 Refrigerante Cola 2L                  2 UN X 8,99 17,98"));
        ASSERT_GE(i, 0) << l.join('\n').toStdString();
        // The nine blanks match the width of "001 1001 ", which places the continuation under the
        // description.
        EXPECT_EQ(l.value(i + 1), "         lote 7");
    }
    {
        SCOPED_TRACE("a logo file that is not a BMP prints the stored logo");
        QTemporaryDir dir;
        Montagem m;
        // Both files hold the same picture, so the format is what decides between the stored logo
        // and the file's path in a bmp tag.
        const QString png = dir.filePath("logo.png"), bmp = dir.filePath("logo.bmp");
        QImage img(8, 8, QImage::Format_RGB32);
        img.fill(Qt::black);
        ASSERT_TRUE(img.save(png, "PNG") && img.save(bmp, "BMP"));
        m.danfe.SetLogo(png);
        EXPECT_EQ(m.imprimir().value(0), "</zera></ce></lf></logo>");
        m.danfe.SetLogo(bmp);
        EXPECT_EQ(m.imprimir().value(0), "</zera></ce><bmp>" + bmp + "</bmp>");
    }
    {
        SCOPED_TRACE("QR code and texts side by side in page mode");
        Montagem m;
        m.danfe.ImprimeQRCodeLateral = true;
        m.nfe->Dest->CNPJCPF = "12345678909";
        // The consumer set above adds to the texts printed beside the code.
        const QStringList l = m.imprimir();
        const QString t = l.join('\n');
        const int qrAltura = m.impressora.CalcularAlturaQRCodeAlfaNumM(kQRCode);
        // Centres the code in a region 270 wide, its width there being half its height in dots.
        // For a height of 300 the margin is (270 - 150) / 2 = 60, the region is 210 wide, and the
        // 360 dots of text decide the common height.
        const int margem = (270 - qrAltura / 2) / 2;
        // The texts beside the code: 12 lines of 30 dots, taller than the code.
        const int altura = qMax(qrAltura, 12 * 30);
        EXPECT_TRUE(t.contains("<mp>" + m.impressora.ConfigurarRegiaoModoPagina(margem, 0, altura, 270 - margem)
                               + "<qrcode_tipo>2"))
            << t.toStdString();
        // The text region begins at 270, where the region of the code ends, so the two do not
        // overlap.
        EXPECT_TRUE(l.contains(m.impressora.ConfigurarRegiaoModoPagina(270, 0, altura, 325)));
        // The narrower column splits the number line: series and number stay together and the
        // issue time moves to a line of its own.
        EXPECT_TRUE(l.contains("</ce><c><n>NFC-e nº 000001234 Série 001"));
        EXPECT_TRUE(l.contains("17/12/2026 10:30:15</n>"));
        // The environment notice is the last text of the page mode block, so the closing tag
        // follows it directly.
        EXPECT_TRUE(t.contains(QStringLiteral("HOMOLOGAÇÃO - SEM VALOR FISCAL</n></mp>")));
        // In the stacked layout this notice stands just above the code; here it must not be
        // printed there as well.
        EXPECT_FALSE(t.contains("EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL</n>\n\n<qrcode"));
    }
    {
        SCOPED_TRACE("no copies: composed and emptied, nothing printed by the real driver");
        Montagem m;
        m.danfe.SetNumCopias(0);
        m.danfe.IMPRIMIRDANFE();
        // The zero reaches the printer unchanged and is not raised to one, so it is up to the
        // driver to print nothing.
        EXPECT_EQ(m.impressora.copias, QList<int>{0});
        EXPECT_TRUE(m.impressora.Buffer.isEmpty());
    }
}

TEST(QzNFeDANFeESCPOS, ErrorsBeforeAnythingIsComposed)
{
    TQzNFeDANFeESCPOS d;
    // The printer is checked before the note component: with both missing, the printer is the one
    // reported. The parts are then attached one at a time to reach the next message.
    EXPECT_EQ(messageOf([&] { d.IMPRIMIRDANFE(); }), "Componente PosPrinter não associado");
    ImpressoraGravadora p;
    d.SetPosPrinter(&p);
    EXPECT_EQ(messageOf([&] { d.IMPRIMIRDANFE(); }), "Componente QzNFe não atribuído");
    EXPECT_EQ(messageOf([&] { d.IMPRIMIRDANFECANCELADO(); }), "Componente QzNFe não atribuído");
    TQzNFe qz;
    d.SETFISCALNFE(&qz);
    // The list is attached but holds no note. An event receipt takes data from the note, so it is
    // refused.
    EXPECT_EQ(messageOf([&] { d.IMPRIMIREVENTO(); }), "XML da NFe não informado, obrigatório para o modelo ESCPOS");
    // The unsupported PDF prints are refused with the class name in the message, even though
    // printer and component are both attached.
    EXPECT_EQ(messageOf([&] { d.IMPRIMIRDANFEPDF(); }), "ImprimirDANFEPDF não implementado em: TQzNFeDANFeESCPOS");
    EXPECT_EQ(messageOf([&] { d.IMPRIMIREVENTOPDF(); }), "ImprimirEVENTOPDF não implementado em: TQzNFeDANFeESCPOS");
    // None of the refused calls may have sent a job.
    EXPECT_TRUE(p.pedidos.isEmpty());
    {
        // A printer freed first leaves the component without one.
        auto outra = std::make_unique<ImpressoraGravadora>();
        // The component keeps a plain pointer and does not own the printer, so it has to be told
        // when the printer is destroyed; otherwise PosPrinter would return a dangling address.
        d.SetPosPrinter(outra.get());
        outra.reset();
        EXPECT_EQ(d.PosPrinter(), nullptr);
    }
}

TEST(QzNFeDANFeESCPOS, ThroughTheDriverTheQrCodeDecodesToTheDocumentsText)
{
    QTemporaryDir dir;
    const QString arq = dir.filePath("cupom.prn");
    TQzNFe qz;
    TQzNFeDANFeESCPOS d;
    TQzPosPrinter p;
    // With a file path as its port the driver writes the printer bytes there, so no device is
    // needed.
    p.SetPorta(arq);
    d.SetPosPrinter(&p);
    qz.SETDANFE(&d);
    NotaFiscal &nf = qz.NotasFiscais().ADD();
    PreencherAutorizada(nf.NFe());
    // Printing from the note goes through the component attached with SETDANFE.
    nf.IMPRIMIR();
    // The driver is shut down before the file is opened, so that the output is complete when it is
    // read.
    p.Desativar();
    QFile f(arq);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EscPosReader r(f.readAll());
    ASSERT_TRUE(r.ok()) << r.erro().toStdString();
    // The next check uses the first code, so the test stops unless there is exactly one.
    ASSERT_EQ(r.qrCodes().size(), 1);
    // The symbol is drawn again from the data and correction level found in the byte stream and
    // then decoded, so the comparison covers what a printer would receive and not the tagged text.
    EXPECT_EQ(LerQRCodes(DesenharQRCode(r.qrCodes()[0].dados, r.qrCodes()[0].nivel)), QStringList{kQRCode});
    EXPECT_TRUE(r.textos().contains("Documento Auxiliar da Nota Fiscal de Consumidor Eletrônica"));
    EXPECT_TRUE(r.textos().contains("3526 1211 2223 3300 0181 6500 1000 0012 3411 2345 6706"));
    // The cut tag that ends the receipt must reach the printer as one partial cut.
    EXPECT_EQ(r.cortes, QStringList{"parcial"});
}
