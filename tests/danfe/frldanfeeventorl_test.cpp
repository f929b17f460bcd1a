/*
 * Prints events and voided number ranges to PDF files in a temporary folder, then reads the text
 * and bar codes back to check them. The shared fixture links a fiscal component to a DANFE, so
 * events and notes loaded on the component are what the DANFE prints. A note has to be loaded
 * before printing for its issuer and recipient to appear. Each print replaces the value of
 * ArquivoPDF, which the checks read afterwards. The footer is tested apart, by calling its method
 * without printing.
 */
#include "danfe/frmnfedainutrl.h"
#include "danfe/qznfedanferl.h"
#include "danfefixtures.h"
#include "dfe/componente/notafiscal.h"
#include "dfe/componente/notasfiscais.h"
#include "dfe/componente/qznfe.h"
#include "nfe/mensagens/eventonfe.h"
#include "nfe/mensagens/infeventocollectionitem.h"
#include "nfe/mensagens/inutnfe.h"
#include "nfe/mensagens/retinutnfe.h"
#include "platform/qzutil.h"
#include "support/reportcheck.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace danfeteste;

namespace {

// Members are destroyed in reverse order, so the folder outlives the two components that use it,
// and danfe goes before the qz it is linked to.
struct Eventos {
    QTemporaryDir dir;
    TQzNFe qz;
    TQzNFeDANFeRL danfe;
    Eventos()
    {
        qz.SETDANFE(&danfe);
        danfe.SETPATHPDF(dir.path());
    }
    // Adds an event that already carries the authority's answer and returns it by reference, so
    // the caller fills in only what its kind needs or overrides a value set here. The event and
    // registration times differ by 30 seconds so that the printed texts can be told apart.
    TInfEventoCollectionItem &novo(TQZTPEVENTO tipo, const QString &chave, const QString &id)
    {
        TInfEventoCollectionItem &e = *qz.EventoNFe().Evento.NEW();
        e.InfEvento.Id = id;
        e.InfEvento.tpEvento = tipo;
        e.InfEvento.chNFe = chave;
        e.InfEvento.tpAmb = taProducao;
        e.InfEvento.dhEvento = EncodeDateTime(QDate(2026, 12, 18), QTime(9, 15, 0));
        e.InfEvento.nSeqEvento = 1;
        e.InfEvento.versaoEvento = QStringLiteral("1.00");
        e.RetInfEvento.cStat = 135;
        e.RetInfEvento.xMotivo = QStringLiteral("Evento registrado e vinculado a NF-e");
        e.RetInfEvento.nProt = QStringLiteral("135260000099999");
        e.RetInfEvento.dhRegEvento = EncodeDateTime(QDate(2026, 12, 18), QTime(9, 15, 30));
        return e;
    }
};

// "ID", the six-digit event type, the 44-digit key and the two-digit sequence. Without the
// letters, 52 digits remain, and these name the PDF.
const QString kIdCCe = QStringLiteral("ID110110") + kChaveNFe + QStringLiteral("01");
const QString kIdCanc = QStringLiteral("ID110111") + kChaveNFe + QStringLiteral("01");

} // namespace

TEST(TfrlDANFeEventoRL, EventPdfsShowTheirBlocksByKind)
{
    struct Caso {
        const char *nome;
        TQZTPEVENTO tipo;
        // Loads the note whose key the event carries; without it the issuer and recipient blocks
        // must be missing.
        bool comNota;
        // Runs after novo has set the common fields, so a row may replace them, as the
        // substitution row does with tpAmb.
        std::function<void(TInfEventoCollectionItem &)> preparar;
        QStringList presentes;
        QStringList ausentes;
    };
    // The 44-digit key as printed, in eleven groups of four.
    const QString grupos = QStringLiteral("3526 1211 2223 3300 0181 5500 1000 0012 3411 2345 6780");
    // The model, series, number and month in the expected texts match the digits of the key: 2612
    // gives 12/26, 55 the model, 001 the series and 000001234 the number 000.001.234. The plain
    // cancellation row expects that number with no note loaded, so it cannot depend on one.
    const Caso casos[] = {
        {"correction letter with its note", TECCE, true,
         [](TInfEventoCollectionItem &e) {
             e.InfEvento.detEvento.SETXCONDUSO(QString());
             // The semicolon is a line break in the print: the row expects the two halves on
             // separate lines and lists "Galpão 3;" among the absent texts.
             e.InfEvento.detEvento.xCorrecao = QStringLiteral("Onde se lê Galpão 3;leia-se Galpão 4");
         },
         {"CARTA DE CORREÇÃO ELETRÔNICA", "Não possui valor fiscal. Simples representação do evento indicado abaixo.",
          "CONSULTE A AUTENTICIDADE NO SITE DA SEFAZ AUTORIZADORA.", "NOTA FISCAL ELETRÔNICA", "MODELO", "55", "SÉRIE", "001",
          "NÚMERO", "000.001.234", "MÊS / ANO DA EMISSÃO", "12/26", grupos, "ORGAO", "35", "PRODUÇÃO", "18/12/2026 09:15:00",
          "110110", "Carta de Correcao", "135 - Evento registrado e vinculado a NF-e", "135260000099999", "18/12/2026 09:15:30",
          "EMITENTE", "Mercearia Quenza Ltda", "11.222.333/0001-81", "DESTINATÁRIO / REMETENTE", "Distribuidora Cliente S.A.",
          "CONDIÇÕES DE USO", "CORREÇÃO", "Onde se lê Galpão 3\nleia-se Galpão 4"},
         {"JUSTIFICATIVA", "Onde se lê Galpão 3;"}},
        {"cancellation without a note", TECANCELAMENTO, false,
         [](TInfEventoCollectionItem &e) { e.InfEvento.detEvento.xJust = QStringLiteral("Pedido cancelado pelo cliente"); },
         {"CANCELAMENTO DE NF-E", "JUSTIFICATIVA", "Pedido cancelado pelo cliente", grupos, "000.001.234"},
         {"CONDIÇÕES DE USO", "CORREÇÃO", "EMITENTE", "DESTINATÁRIO"}},
        {"cancellation by substitution, homologation", TECANCSUBST, false,
         [](TInfEventoCollectionItem &e) {
             e.InfEvento.tpAmb = taHomologacao;
             e.InfEvento.detEvento.xJust = QStringLiteral("Substituída por outra nota");
             // The key of the replacing note, number 1235 instead of 1234, is expected on the line
             // right below the justification.
             e.InfEvento.detEvento.chNFeRef = QStringLiteral("35261211222333000181550010000012351123456789");
         },
         {"CANCELAMENTO DE NF-E POR SUBSTITUIÇÃO", "HOMOLOGAÇÃO - SEM VALOR FISCAL",
          "Substituída por outra nota\n35261211222333000181550010000012351123456789"},
         {"CONDIÇÕES DE USO"}},
        {"EPEC", TEEPECNFE, false,
         [](TInfEventoCollectionItem &e) {
             // The recipient's number is expected as bare digits, while amounts get separators:
             // 1308 becomes 1.308,00. The ICMS ST amount is not set here and must still print as
             // 0,00.
             e.InfEvento.detEvento.dest.CNPJCPF = QStringLiteral("45997418000153");
             e.InfEvento.detEvento.vNF = nfeteste::M("1308");
             e.InfEvento.detEvento.vICMS = nfeteste::M("235.44");
         },
         {"EVENTO PRÉVIO DE EMISSÃO EM CONTINGÊNCIA - EPEC", "DESCRIÇÃO", "Destinatário : 45997418000153",
          "Valor da Nota : 1.308,00", "Valor do ICMS : 235,44", "Valor do ICMS ST: 0,00"},
         {"CORREÇÃO", "JUSTIFICATIVA"}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // A new fixture for each row keeps events, notes and files of one row out of the next.
        Eventos t;
        TNFe *nota = nullptr;
        if (c.comNota) {
            nota = &t.qz.NotasFiscais().ADD().NFe();
            PreencherNFeAutorizada(*nota);
        }
        // The rows share one Id whatever their kind, so the file name checked below follows the Id
        // and not tpEvento.
        c.preparar(t.novo(c.tipo, kChaveNFe, kIdCCe));
        t.danfe.IMPRIMIREVENTOPDF();
        EXPECT_EQ(t.danfe.ArquivoPDF().toStdString(),
                  t.dir.filePath(OnlyNumber(kIdCCe) + "-procEventoNFe.pdf").toStdString());
        // Dropping the space that follows a line break lets expected texts of two lines match,
        // such as the correction split at its semicolon.
        const QString texto = Squeeze(PdfText(t.danfe.ArquivoPDF())).replace("\n ", "\n");
        for (const QString &p : c.presentes)
            EXPECT_TRUE(texto.contains(Squeeze(p))) << p.toStdString() << "\n" << texto.toStdString();
        for (const QString &a : c.ausentes)
            EXPECT_FALSE(texto.contains(a)) << a.toStdString();
        // All decoded codes are joined before comparing, so an extra bar code on the page fails
        // the check as well as a wrong one.
        EXPECT_EQ(DecodePdfPage(t.danfe.ArquivoPDF()).join(' ').toStdString(), ("CODE-128:" + kChaveNFe).toStdString());
    }
}

TEST(TfrlDANFeEventoRL, EachEventGoesWithTheLoadedNoteOfItsKey)
{
    Eventos t;
    // Replaces the nine digits from index 34 on and leaves the first 34 and the last one. Both
    // keys thus share issuer, series and number 1234, so a match on those alone would wrongly give
    // the note to the second event. The copy is needed because replace changes the string in place
    // and kChaveNFe is const.
    const QString outraChave = QString(kChaveNFe).replace(34, 9, "999999999");
    TNFe &nota = t.qz.NotasFiscais().ADD().NFe();
    PreencherNFeAutorizada(nota);
    t.novo(TECANCELAMENTO, kChaveNFe, kIdCanc).InfEvento.detEvento.xJust = QStringLiteral("Primeira justificativa");
    const QString idOutro = QStringLiteral("ID110111") + outraChave + QStringLiteral("01");
    t.novo(TECANCELAMENTO, outraChave, idOutro).InfEvento.detEvento.xJust = QStringLiteral("Segunda justificativa");
    t.danfe.IMPRIMIREVENTOPDF();
    // With several events ArquivoPDF holds one path per event, joined by CR LF in the order the
    // events were added.
    const QStringList arquivos = t.danfe.ArquivoPDF().split("\r\n");
    ASSERT_EQ(arquivos.size(), 2);
    EXPECT_TRUE(PdfText(arquivos[0]).contains("Distribuidora Cliente S.A."));
    // The second event's key has no loaded note, so the recipient must not be carried over from
    // the first.
    EXPECT_FALSE(PdfText(arquivos[1]).contains("Distribuidora Cliente S.A."));
    EXPECT_TRUE(arquivos[1].endsWith(OnlyNumber(idOutro) + "-procEventoNFe.pdf"));
}

namespace {

// Apart from the ID, which gives the file name, only the answer part is filled, so the printed
// range, status and protocol have to come from RetInutNFe.
void PreencherInutilizacao(TinutNFe &i)
{
    i.IDInutilizacao = QStringLiteral("ID352611222333000181550010000000100000000015");
    TRetInutNFe &r = *i.RetInutNFe;
    r.tpAmb = taHomologacao;
    r.cUF = 35;
    r.ano = 26;
    r.Modelo = 55;
    r.Serie = 1;
    r.nNFIni = 10;
    r.nNFFin = 15;
    r.cStat = 102;
    r.xMotivo = QStringLiteral("Inutilização de número homologado");
    r.xJust = QStringLiteral("Numeração pulada por falha do sistema emissor");
    r.nProt = QStringLiteral("135260000077777");
    r.dhRecbto = EncodeDateTime(QDate(2026, 12, 18), QTime(11, 0, 5));
}

} // namespace

TEST(TfrmNFeDAInutRL, VoidedRangePdf)
{
    Eventos t;
    PreencherInutilizacao(t.qz.InutNFe());
    t.danfe.IMPRIMIRINUTILIZACAOPDF();
    EXPECT_EQ(t.danfe.ArquivoPDF().toStdString(),
              t.dir.filePath("352611222333000181550010000000100000000015-procInutNFe.pdf").toStdString());
    const QString texto = Squeeze(PdfText(t.danfe.ArquivoPDF()));
    // Several texts join two fields: 10 and 15 give "10 a 15", cStat and xMotivo give "102 - ...",
    // and the protocol is followed by its date. Only the label of the printing time is checked,
    // since its value changes from run to run.
    for (const char *p : {"INUTILIZAÇÃO DE NUMERAÇÃO DA NF-E",
                          "Não possui valor fiscal, simples representação do fato indicado abaixo.", "INUTILIZAÇÃO DE NUMERAÇÃO",
                          "HOMOLOGAÇÃO - SEM VALOR FISCAL", "NÚMERAÇÃO INUTILIZADA", "10 a 15", "102 - Inutilização de número homologado",
                          "135260000077777 18/12/2026 11:00:05", "JUSTIFICATIVA", "Numeração pulada por falha do sistema emissor",
                          "DATA E HORA DA IMPRESSÃO:"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(p))) << p << "\n" << texto.toStdString();
    EXPECT_FALSE(texto.contains("EMITENTE"));

    // With a note of the issuer the issuer block prints.
    TNFe &nota = t.qz.NotasFiscais().ADD().NFe();
    PreencherNFeAutorizada(nota);
    // The note is passed explicitly, and the second print must show the issuer block that was
    // absent from the first.
    t.danfe.IMPRIMIRINUTILIZACAOPDF(&nota);
    EXPECT_TRUE(Squeeze(PdfText(t.danfe.ArquivoPDF())).contains("EMITENTE"));
}

TEST(TfrmNFeDAInutRL, FooterNamesSystemAndUser)
{
    struct Caso {
        const char *sistema, *usuario, *rodape;
    };
    // Both names are trimmed, tabs included, and joined by " - " only when both have text. One
    // alone prints without the dash, and when both are blank a fixed name takes their place.
    for (const Caso &c : {Caso{"  Quenza PDV \t", "ana", "Quenza PDV - ana"}, Caso{"", "ana", "ana"}, Caso{" ", "", "Quenza PDV"},
                          Caso{"Loja", "", "Loja"}}) {
        // The using declaration makes Rodape public in this local type, so the test can call it
        // directly.
        struct Forma : TfrmNFeDAInutRLRetrato {
            using TfrmNFeDAInutRLRetrato::Rodape;
        } f;
        TQzNFeDANFeRL d;
        d.Sistema = QString::fromUtf8(c.sistema);
        d.Usuario = QString::fromUtf8(c.usuario);
        f.FpDANFe = &d;
        EXPECT_EQ(f.Rodape().toStdString(), c.rodape);
    }
}
