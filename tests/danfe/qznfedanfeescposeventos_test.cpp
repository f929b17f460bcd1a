/*
 * Checks the text that the ESC/POS DANFE component sends to a receipt printer for fiscal events
 * and for voided number ranges. A test fills the document, the event batch or the voiding answer
 * held by the fiscal component, prints, and reads back the lines kept by a recording printer.
 * Printing starts either at the fiscal component, which passes it on to its DANFE component, or at
 * the DANFE component itself. The recorder keeps jobs apart, so a test that prints twice reads the
 * second one with linhas(1). The last test has no DANFE component and checks the errors raised
 * instead.
 */
#include "danfe/qznfedanfeescpos.h"
#include "danfefixtures.h"
#include "dfe/componente/notafiscal.h"
#include "dfe/componente/notasfiscais.h"
#include "dfe/componente/qznfe.h"
#include "nfe/mensagens/eventonfe.h"
#include "nfe/mensagens/inutnfe.h"
#include "nfe/mensagens/retinutnfe.h"
#include "support/exceptionmessage.h"

#include <gtest/gtest.h>

using namespace danfeteste;

namespace {

// The DANFE component gets the address of the printer and the fiscal component the address of the
// DANFE component, so all three have to stay in place while a test prints.
struct Montagem {
    TQzNFe qz;
    TQzNFeDANFeESCPOS danfe;
    ImpressoraGravadora impressora;
    Montagem()
    {
        danfe.SetPosPrinter(&impressora);
        qz.SETDANFE(&danfe);
    }
    // Each call adds one more document, so a test calls it once per document wanted. The reference
    // lets the test change the filled document before printing.
    TNFe &carregar()
    {
        TNFe &nfe = qz.NotasFiscais().ADD().NFe();
        PreencherAutorizada(nfe);
        return nfe;
    }
    // Appends a new event on each call, with the request side in InfEvento and the service's
    // answer in RetInfEvento. The two times differ by five seconds, so a receipt that mixed up
    // issue and registration time would fail.
    TInfEventoCollectionItem &cancelamento()
    {
        auto *ev = qz.EventoNFe().Evento.New();
        ev->InfEvento.chNFe = kChave;
        ev->InfEvento.tpEvento = TECANCELAMENTO;
        ev->InfEvento.dhEvento = EncodeDateTime(QDate(2026, 12, 17), QTime(10, 40, 0));
        ev->InfEvento.nSeqEvento = 1;
        ev->InfEvento.versaoEvento = "1.00";
        ev->InfEvento.detEvento.xJust = "Cliente desistiu da compra";
        ev->RetInfEvento.tpAmb = taHomologacao;
        ev->RetInfEvento.cStat = 135;
        ev->RetInfEvento.xMotivo = "Evento registrado e vinculado a NF-e";
        ev->RetInfEvento.nProt = "135260000099999";
        ev->RetInfEvento.dhRegEvento = EncodeDateTime(QDate(2026, 12, 17), QTime(10, 40, 5));
        return *ev;
    }
};

} // namespace

TEST(QzNFeDANFeESCPOSEventos, CancellationEventReceipt)
{
    Montagem m;
    m.carregar();
    m.cancelamento();
    // Only the first event of the batch is printed: the expected lines hold one EVENTO block and
    // the first justification, so any trace of this second event breaks the comparison.
    m.cancelamento().InfEvento.detEvento.xJust = "segundo evento, não impresso";
    m.qz.IMPRIMIREVENTO();
    const QStringList l = m.impressora.linhas();
    // Skips the issuer header, whose length is not fixed here. indexOf gives -1 if the title is
    // missing, and the assertion then stops the test and shows the whole output.
    const int i = int(l.indexOf("</fn></ce><n>Nota Fiscal para Consumidor Final</n>"));
    ASSERT_GE(i, 0) << l.join('\n').toStdString();
    const QStringList esperado = {
        "</fn></ce><n>Nota Fiscal para Consumidor Final</n>",
        "Número: 000001234 Série: 001",
        "Emissão: 17/12/2026 10:30:15</n>",
        "Valor Documento: R$ 45,04</n>",
        " ",
        "<c>CHAVE ACESSO",
        "3526 1211 2223 3300 0181 6500 1000 0012 3411 2345 6706",
        "</linha_simples>",
        "</fn><n>EVENTO</n>",
        "</fn></ae>Evento:    110111",
        "Descrição: Cancelamento",
        "Orgão:     35",
        "Ambiente:  HOMOLOGAÇÃO - SEM VALOR FISCAL",
        "Emissão:   17/12/2026 10:40:00",
        "Sequencia: 1",
        "Versão:    1.00",
        "Status:    Evento registrado e vinculado a NF-e",
        "Protocolo: 135260000099999",
        "Registro:  17/12/2026 10:40:05",
        "</linha_simples>",
        "<c>CONSUMIDOR NÃO IDENTIFICADO",
        "",
        "</linha_simples>",
        "</fn></ce><n>JUSTIFICATIVA</n>",
        "</fn></ae>Cliente desistiu da compra",
        "</fn></linha_simples>",
        "</ce>Consulta via leitor de QR Code",
        "<qrcode_tipo>2</qrcode_tipo><qrcode_error>0</qrcode_error><qrcode_largura>4</qrcode_largura><qrcode>" + kQRCode
            + "</qrcode>",
        "<c>Protocolo de Autorização",
        "<c>135260000012345 17/12/2026 10:30:20</fn>",
        "</linha_simples>",
        "",
        "</ce><c>Emitido por Quenza PDV",
        "</corte>",
    };
    EXPECT_EQ(l.mid(i), esperado);
    EXPECT_EQ(l.value(0), "</zera></ce></lf></logo>") << "the issuer header comes first";

    // The cancelled DANFE on this printer is the same receipt.
    m.danfe.NFeCancelada = true;
    // The batch is still loaded from the first print, and the whole second job has to match,
    // issuer header included.
    m.danfe.IMPRIMIRDANFE();
    EXPECT_EQ(m.impressora.linhas(1), l);
}

// Each scope builds its own Montagem, so the changed document and event of the first cannot reach
// the second.
TEST(QzNFeDANFeESCPOSEventos, EventVariants)
{
    {
        SCOPED_TRACE("production, correction text only, no receipt date, zero value");
        Montagem m;
        TNFe &nfe = m.carregar();
        // With no receipt date the protocol line keeps only the number and the blank after it, as
        // expected below.
        nfe.procNFe->dhRecbto = 0;
        nfe.Total->ICMSTot->vNF = Currency();
        auto &ev = m.cancelamento();
        // cancelamento() fills the justification, so it is emptied here to leave the correction as
        // the only text.
        ev.InfEvento.detEvento.xJust.clear();
        ev.InfEvento.detEvento.xCorrecao = "Corrigir endereço";
        ev.RetInfEvento.tpAmb = taProducao;
        m.danfe.IMPRIMIRDANFECANCELADO();
        const QStringList l = m.impressora.linhas();
        EXPECT_TRUE(l.contains("Ambiente:  PRODUCAO"));
        EXPECT_TRUE(l.contains("</fn></ce><n>CORREÇÃO</n>"));
        EXPECT_TRUE(l.contains("</fn></ae>Corrigir endereço"));
        EXPECT_TRUE(l.contains("<c>135260000012345 </fn>"));
        EXPECT_FALSE(l.join('\n').contains("Valor Documento"));
    }
    {
        SCOPED_TRACE("an empty batch: header, consumer, QR block and footer only");
        Montagem m;
        m.carregar();
        m.danfe.IMPRIMIREVENTO();
        const QString t = m.impressora.linhas().join('\n');
        EXPECT_FALSE(t.contains("EVENTO"));
        EXPECT_TRUE(t.contains("CONSUMIDOR NÃO IDENTIFICADO"));
        EXPECT_TRUE(t.contains("Consulta via leitor de QR Code"));
    }
}

// The answer is filled in directly, so nothing is sent to a service. The first print runs with no
// document loaded and must match line for line.
TEST(QzNFeDANFeESCPOSEventos, VoidingReceipt)
{
    Montagem m;
    TinutNFe &inut = m.qz.InutNFe();
    TRetInutNFe &r = *inut.RetInutNFe;
    r.tpAmb = taProducao;
    r.cUF = 35;
    r.ano = 26;
    r.Modelo = 65;
    r.Serie = 1;
    r.nNFIni = 10;
    r.nNFFin = 12;
    r.cStat = 102;
    r.xMotivo = "Inutilização de número homologado";
    r.nProt = "135260000055555";
    r.dhRecbto = EncodeDateTime(QDate(2026, 12, 17), QTime(11, 0, 0));
    m.qz.IMPRIMIRINUTILIZACAO();
    const QStringList esperado = {
        "</ce><c><n>INUTILIZAÇÃO DE NUMERAÇÃO DA NF-E</n>",
        "</ae> Não possui valor fiscal, simples representação do fato indicado abaixo.",
        "CONSULTE A AUTENTICIDADE NO SITE DA SEFAZ AUTORIZADORA",
        "</linha_simples>",
        "</fn></ce><n>INUTILIZAÇÃO</n>",
        "</fn></ae>ÓRGÃO:            35",
        "AMBIENTE:         PRODUÇÃO",
        "ANO:              26",
        "MODELO:           65",
        "SERIE:            1",
        "NUM. INUTILIZADA: 10 a 12",
        "STATUS:           102 - Inutilização de número homologado",
        "NÚM. PROTOCOLO:   135260000055555 17/12/2026 11:00:00",
        "</linha_simples>",
        "</ce><c>Emitido por Quenza PDV",
        "</corte>",
    };
    EXPECT_EQ(m.impressora.linhas(), esperado) << "no document loaded: no issuer header";

    // An added justification gets its own line, and a loaded document brings in the issuer header.
    // That header comes after the four opening lines (indexes 0 to 3), hence index 4 below.
    r.xJust = "Falha no sistema";
    m.carregar();
    m.qz.IMPRIMIRINUTILIZACAO();
    const QStringList l = m.impressora.linhas(1);
    EXPECT_EQ(l.value(4), "</zera></ce></lf></logo>");
    EXPECT_TRUE(l.contains("</fn></ae>Falha no sistema"));
}

// A missing DANFE component is reported when printing is requested. The message depends on the
// configured model, so the first three checks must run before the switch to moNFCe.
TEST(QzNFeDANFeESCPOSEventos, FiscalComponentWithoutDanfe)
{
    TQzNFe qz;
    EXPECT_EQ(messageOf([&] { qz.IMPRIMIREVENTO(); }), "Componente DANFE não associado.");
    EXPECT_EQ(messageOf([&] { qz.IMPRIMIRINUTILIZACAO(); }), "Componente DANFE não associado.");
    EXPECT_EQ(messageOf([&] { qz.NotasFiscais().IMPRIMIR(); }), "Componente DANFE não associado.");
    qz.Configuracoes().Geral().SETMODELODF(moNFCe);
    EXPECT_EQ(messageOf([&] { qz.NotasFiscais().ADD().IMPRIMIR(); }), "Componente DANFCe não associado.");
}
