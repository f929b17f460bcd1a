// Every print operation of the fiscal component, for documents read from files.
#include "danfe/qznfedanfcefortesa4.h"
#include "danfe/qznfedanferl.h"
#include "danfefixtures.h"
#include "dfe/componente/notafiscal.h"
#include "dfe/componente/notasfiscais.h"
#include "dfe/componente/qznfe.h"
#include "nfe/comum/dfeutil.h"
#include "nfe/mensagens/detevento.h"
#include "nfe/mensagens/eventonfe.h"
#include "nfe/mensagens/inutnfe.h"
#include "platform/report/report.h"
#include "support/reportcheck.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace danfeteste;

namespace {

// Returns the path, or an empty string when the file cannot be opened, which then surfaces as a
// failed load in the test. The local QFile closes on return, so the content is flushed before
// anyone reads the path.
QString gravar(const QTemporaryDir &dir, const QString &nome, const QString &texto)
{
    const QString arq = dir.filePath(nome);
    QFile f(arq);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    // Must be UTF-8, the encoding named in the XML declarations of these documents.
    f.write(texto.toUtf8());
    return arq;
}

// The note as the writer writes it, with the authority's protocol.
QString nfeProc(int modelo, QString *chave)
{
    // A component of its own, gone on return, so that the tests can know the note only through the
    // file.
    TQzNFe qz;
    NotaFiscal &n = qz.NotasFiscais().ADD();
    if (modelo == 55)
        nfeteste::PreencherNFe(n.NFe());
    else
        nfeteste::PreencherNFCe(n.NFe());
    // Generation comes before NumID and XMLOriginal are read, so the key handed back and the text
    // wrapped below belong to the same generated document.
    n.GERARXML();
    *chave = n.NumID();
    QString nfe = n.XMLOriginal();
    // Cuts everything before the NFe element, including any XML declaration: the wrapper opens
    // with its own, and XML allows one only at the very start.
    nfe = nfe.mid(nfe.indexOf("<NFe"));
    // The protocol repeats the note's own key, and its number 135260000000001 appears nowhere in
    // the note, so finding it in a print proves that the protocol part was read.
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\">")
           + nfe + QStringLiteral("<protNFe versao=\"4.00\"><infProt><tpAmb>2</tpAmb><verAplic>SP</verAplic><chNFe>") + *chave
           + QStringLiteral("</chNFe><dhRecbto>2026-12-17T10:31:00-03:00</dhRecbto><nProt>135260000000001</nProt>"
                            "<digVal>abc=</digVal><cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo>"
                            "</infProt></protNFe></nfeProc>");
}

} // namespace

TEST(ImpressaoArquivos, NFeNoteEventAndVoidingReadFromFiles)
{
    QTemporaryDir dir;
    QString chave;
    // nfeProc also fills chave, which the event below needs, so this statement has to stay ahead
    // of it.
    const QString nota = gravar(dir, "nota-nfe.xml", nfeProc(55, &chave));
    // The event refers to the note just written: %1 is its key plus the sequence 01, and %2, the
    // bare key, appears in both the request and the answer. The three values go into one arg call,
    // which replaces them in a single pass, so a percent sign inside a value would not be taken
    // for a marker.
    const QString evento = gravar(
        dir, "cce-procEventoNFe.xml",
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><procEventoNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.00\">"
                       "<evento versao=\"1.00\"><infEvento Id=\"ID110110%1\"><cOrgao>35</cOrgao><tpAmb>2</tpAmb>"
                       "<CNPJ>11222333000181</CNPJ><chNFe>%2</chNFe><dhEvento>2026-12-18T09:15:00-03:00</dhEvento>"
                       "<tpEvento>110110</tpEvento><nSeqEvento>1</nSeqEvento><verEvento>1.00</verEvento>"
                       "<detEvento versao=\"1.00\"><descEvento>Carta de Correcao</descEvento>"
                       "<xCorrecao>Onde se le Galpao 3;leia-se Galpao 4</xCorrecao><xCondUso>%3</xCondUso></detEvento>"
                       "</infEvento></evento><retEvento versao=\"1.00\"><infEvento><tpAmb>2</tpAmb><verAplic>SP</verAplic>"
                       "<cOrgao>35</cOrgao><cStat>135</cStat><xMotivo>Evento registrado e vinculado a NF-e</xMotivo>"
                       "<chNFe>%2</chNFe><tpEvento>110110</tpEvento><nSeqEvento>1</nSeqEvento>"
                       "<dhRegEvento>2026-12-18T09:15:30-03:00</dhRegEvento><nProt>135260000099999</nProt></infEvento>"
                       "</retEvento></procEventoNFe>")
            .arg(chave + "01", chave, TDetEvento::CondicoesDeUsoCCe));
    // The request and the answer both carry the range 10 to 15.
    const QString inutilizacao = gravar(
        dir, "inut-procInutNFe.xml",
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><ProcInutNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\">"
                       "<inutNFe versao=\"4.00\"><infInut Id=\"ID35261122233300018155001000000010000000015\"><tpAmb>2</tpAmb>"
                       "<xServ>INUTILIZAR</xServ><cUF>35</cUF><ano>26</ano><CNPJ>11222333000181</CNPJ><mod>55</mod><serie>1</serie>"
                       "<nNFIni>10</nNFIni><nNFFin>15</nNFFin><xJust>Numeracao pulada por falha do sistema</xJust></infInut></inutNFe>"
                       "<retInutNFe versao=\"4.00\"><infInut><tpAmb>2</tpAmb><verAplic>SP</verAplic><cStat>102</cStat>"
                       "<xMotivo>Inutilizacao de numero homologado</xMotivo><cUF>35</cUF><ano>26</ano><CNPJ>11222333000181</CNPJ>"
                       "<mod>55</mod><serie>1</serie><nNFIni>10</nNFIni><nNFFin>15</nNFFin>"
                       "<dhRecbto>2026-12-18T11:00:05-03:00</dhRecbto><nProt>135260000077777</nProt></infInut></retInutNFe>"
                       "</ProcInutNFe>"));

    TQzNFe qz;
    TQzNFeDANFeRL danfe;
    qz.SETDANFE(&danfe);
    danfe.SETPATHPDF(dir.path());
    // Note, event and voiding stay loaded side by side in the same component, which lets the event
    // print find its note by key.
    ASSERT_TRUE(qz.NotasFiscais().LOADFROMFILE(nota));
    ASSERT_TRUE(qz.EventoNFe().LERXML(evento));
    ASSERT_TRUE(qz.InutNFe().LERXML(inutilizacao));

    qz.NotasFiscais().IMPRIMIRPDF();
    QString texto = Squeeze(PdfText(danfe.ArquivoPDF()));
    EXPECT_TRUE(texto.contains(FORMATARCHAVEACESSO(chave))) << texto.toStdString();
    EXPECT_TRUE(texto.contains("135260000000001")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("AMBIENTE DE HOMOLOGAÇÃO - NF-E SEM VALOR FISCAL"));

    qz.IMPRIMIREVENTOPDF();
    // ArquivoPDF now names the event's file, so the text has to be read again after each print.
    texto = Squeeze(PdfText(danfe.ArquivoPDF()));
    EXPECT_TRUE(texto.contains("CARTA DE CORREÇÃO ELETRÔNICA")) << texto.toStdString();
    // Text extracted from a PDF follows the order in which items are placed, so either neighbour
    // of the issuer's name is accepted: the heading before it or the CNPJ after it.
    EXPECT_TRUE(texto.contains("EMITENTE Mercearia Quenza Ltda") || texto.contains("Mercearia Quenza Ltda 11.222.333/0001-81"))
        << "the loaded note goes with its event\n" << texto.toStdString();
    EXPECT_TRUE(texto.contains("leia-se Galpao 4"));

    // With the preview off, the three prints below reach the interceptor, which collects their
    // text instead of a printer.
    danfe.SetMostraPreview(false);
    QStringList impressos;
    SetPrintInterceptor([&](const TPreparedReport &r, const QString &, int) {
        // Lines of one item are joined by a space, so a phrase wrapped inside an item can still be
        // found whole.
        QString t;
        for (const TPreparedPage &p : r.pages)
            for (const TReportItem &it : p.items)
                t += it.lines.join(' ') + '\n';
        impressos << t;
    });
    // The order of these three calls fixes the indexes checked below: note, event, voiding.
    qz.NotasFiscais()[0].IMPRIMIR();
    qz.IMPRIMIREVENTO();
    qz.IMPRIMIRINUTILIZACAO();
    // The interceptor is global and captures impressos by reference, so it must be removed before
    // that list goes out of scope. It is done ahead of the ASSERT, which leaves the test at once
    // on failure.
    SetPrintInterceptor(nullptr);
    ASSERT_EQ(impressos.size(), 3);
    EXPECT_TRUE(impressos[0].contains("DANFE"));
    EXPECT_TRUE(impressos[1].contains("CARTA DE CORREÇÃO ELETRÔNICA"));
    EXPECT_TRUE(impressos[2].contains("INUTILIZAÇÃO DE NUMERAÇÃO DA NF-E"));
    EXPECT_TRUE(impressos[2].contains("10 a 15"));
}

TEST(ImpressaoArquivos, NFCeOnA4ReadFromAFile)
{
    QTemporaryDir dir;
    QString chave;
    // Model 65 takes the consumer note branch of nfeProc.
    const QString nota = gravar(dir, "nota-nfce.xml", nfeProc(65, &chave));
    TQzNFe qz;
    TQzNFeDANFCeFortesA4 danfe;
    qz.SETDANFE(&danfe);
    danfe.SETPATHPDF(dir.path());
    ASSERT_TRUE(qz.NotasFiscais().LOADFROMFILE(nota));
    qz.NotasFiscais().IMPRIMIRPDF();
    const QString texto = Squeeze(PdfText(danfe.ArquivoPDF()));
    EXPECT_TRUE(texto.contains("DANFE NFC-e - Documento Auxiliar da Nota Fiscal de Consumidor Eletrônica")) << texto.toStdString();
    EXPECT_TRUE(texto.contains(FORMATARCHAVEACESSO(chave)));
    // Like the key above, the protocol number can only have come from the loaded file.
    EXPECT_TRUE(texto.contains("Protocolo de Autorização: 135260000000001"));
}
