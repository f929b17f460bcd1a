/*
 * Checks how TProcNFe joins an invoice XML with its protocol into one nfeProc document. Each test
 * fills fields or file paths first, calls GERARXML() and then reads the results from the same
 * object: XML_Prot, the Gerador text and the alert list. The protocol can come as ready text, from
 * single fields, from a situation answer or from a receipt answer. The fixture supplies a fixed
 * UTC offset and a temporary directory for the input files. A true result does not by itself mean
 * that a document was produced.
 */
#include "nfe/modelo/procnfe.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "nfe/comum/timezoneconf.h"

#include "nfe/comum/datetime.h"
#include "nfe/xml/gerador.h"

namespace {

const QString CHAVE = QStringLiteral("35261211222333000181650010000012341123456708");
// Starts with its own XML declaration because a declaration is legal only at the very start of a
// document, so nesting this text in nfeProc must drop it. The Id is "NFe" plus CHAVE.
const QString NFE = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\">"
                                   "<infNFe versao=\"4.00\" Id=\"NFe")
    + CHAVE + QStringLiteral("\"><ide/></infNFe></NFe>");

class TProcNFeTeste : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Expected dates below end in -03:00; a fixed offset keeps them independent of the
        // machine's time zone.
        TIMEZONECONF().SETMODODETECCAO(tzManual);
        TIMEZONECONF().SETTIMEZONESTR(QStringLiteral("-03:00"));
        ASSERT_TRUE(dir.isValid());
    }
    QString Gravar(const QString &nome, const QString &conteudo)
    {
        const QString caminho = dir.filePath(nome);
        // The QFile destructor closes and flushes the file on return, so the content is on disk
        // before GERARXML() opens the path.
        QFile f(caminho);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(conteudo.toUtf8());
        return caminho;
    }
    // Deleted with the fixture, and gtest builds a new fixture for each test, so several tests can
    // write nfe.xml without meeting each other's file.
    QTemporaryDir dir;
};

} // namespace

// Without any protocol source the call succeeds but leaves the output as it was, which the marker
// text "anterior" makes visible.
TEST_F(TProcNFeTeste, SoComONFeNadaEhMontadoNemEscrito)
{
    TProcNFe p;
    p.XML_NFe = NFE;
    p.Gerador->ArquivoFormatoXML = QStringLiteral("anterior");
    EXPECT_TRUE(p.GERARXML());
    EXPECT_EQ(p.Gerador->ArquivoFormatoXML, QStringLiteral("anterior"));
}

// The single declaration now precedes nfeProc, while the NFe keeps its own xmlns although the
// parent repeats it.
TEST_F(TProcNFeTeste, TextosDadosSaoEmbrulhadosSemADeclaracaoDoNFe)
{
    TProcNFe p;
    p.Versao = QStringLiteral("4.00");
    p.XML_NFe = NFE;
    p.XML_Prot = QStringLiteral("<protNFe versao=\"4.00\"><infProt/></protNFe>");
    EXPECT_TRUE(p.GERARXML());
    EXPECT_EQ(p.Gerador->ArquivoFormatoXML,
              QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\">"
                             "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe versao=\"4.00\" Id=\"NFe")
                  + CHAVE + QStringLiteral("\"><ide/></infNFe></NFe><protNFe versao=\"4.00\"><infProt/></protNFe></nfeProc>"));
}

// chNFe is not set here: it comes from the invoice file, without the "NFe" prefix of the Id. The
// protocol Id is "ID" plus nProt, and markup characters in xMotivo are escaped while accents stay.
TEST_F(TProcNFeTeste, CamposPropriosComProtocoloEscapado)
{
    TProcNFe p;
    p.PathNFe = Gravar(QStringLiteral("nfe.xml"), NFE);
    p.Versao = QStringLiteral("4.00");
    p.tpAmb = taHomologacao;
    p.verAplic = QStringLiteral("SVRS202401");
    p.dhRecbto = EncodeDateTime(QDate(2026, 12, 17), QTime(10, 30, 20));
    p.nProt = QStringLiteral("135260000012345");
    p.digVal = QStringLiteral("abc=");
    p.cStat = 100;
    p.xMotivo = QStringLiteral("Autorização & <ok>");
    EXPECT_TRUE(p.GERARXML()) << p.Gerador->ListaDeAlertas.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(p.chNFe, CHAVE);
    EXPECT_EQ(p.XML_Prot,
              QStringLiteral("<protNFe versao=\"4.00\"><infProt Id=\"ID135260000012345\"><tpAmb>2</tpAmb>"
                             "<verAplic>SVRS202401</verAplic><chNFe>")
                  + CHAVE + QStringLiteral("</chNFe><dhRecbto>2026-12-17T10:30:20-03:00</dhRecbto>"
                             "<nProt>135260000012345</nProt><digVal>abc=</digVal><cStat>100</cStat>"
                             "<xMotivo>Autorização &amp; &lt;ok&gt;</xMotivo></infProt></protNFe>"));
    EXPECT_TRUE(p.Gerador->ArquivoFormatoXML.endsWith(QStringLiteral("</NFe>") + p.XML_Prot + QStringLiteral("</nfeProc>")));

    // A protocol that already carries "ID" keeps it; an older version has no offset.
    TProcNFe q;
    q.PathNFe = p.PathNFe;
    q.Versao = QStringLiteral("3.00");
    q.nProt = QStringLiteral("ID999");
    q.dhRecbto = p.dhRecbto;
    q.verAplic = QStringLiteral("SP");
    EXPECT_TRUE(q.GERARXML());
    EXPECT_TRUE(q.XML_Prot.contains(QStringLiteral("<infProt Id=\"ID999\">")));
    EXPECT_TRUE(q.XML_Prot.contains(QStringLiteral("<dhRecbto>2026-12-17T10:30:20</dhRecbto>")));
}

// With status 101, date and number come from infCanc (11:00, 222) instead of infProt (10:00, 111),
// but digVal d1 still comes from infProt. Status, reason, tpAmb and verAplic come from the root
// level.
TEST_F(TProcNFeTeste, RespostaDeSituacaoCanceladaUsaInfCanc)
{
    TProcNFe p;
    p.PathNFe = Gravar(QStringLiteral("nfe.xml"), NFE);
    p.Versao = QStringLiteral("4.00");
    p.PathRetConsSitNFe = Gravar(QStringLiteral("sit.xml"), QStringLiteral(
        "<retConsSitNFe><tpAmb>2</tpAmb><verAplic>SP_1</verAplic><cStat>101</cStat><xMotivo>Cancelamento homologado</xMotivo>"
        "<chNFe>") + CHAVE + QStringLiteral("</chNFe><protNFe><infProt><dhRecbto>2026-12-17T10:00:00-03:00</dhRecbto>"
        "<nProt>111</nProt><digVal>d1</digVal></infProt></protNFe><retCancNFe><infCanc><dhRecbto>2026-12-17T11:00:00-03:00</dhRecbto>"
        "<nProt>222</nProt></infCanc></retCancNFe></retConsSitNFe>"));
    EXPECT_TRUE(p.GERARXML());
    EXPECT_EQ(p.XML_Prot,
              QStringLiteral("<protNFe versao=\"4.00\"><infProt Id=\"ID222\"><tpAmb>2</tpAmb><verAplic>SP_1</verAplic><chNFe>")
                  + CHAVE + QStringLiteral("</chNFe><dhRecbto>2026-12-17T11:00:00-03:00</dhRecbto><nProt>222</nProt>"
                             "<digVal>d1</digVal><cStat>101</cStat><xMotivo>Cancelamento homologado</xMotivo>"
                             "</infProt></protNFe>"));
}

TEST_F(TProcNFeTeste, RespostaDeReciboEscolheOProtocoloDaChave)
{
    TProcNFe p;
    p.PathNFe = Gravar(QStringLiteral("nfe.xml"), NFE);
    p.Versao = QStringLiteral("4.00");
    // Placed first in the answer and carrying another key, so simply taking the first protNFe
    // would fail the test.
    const QString outro = QStringLiteral("<protNFe versao=\"4.00\"><infProt><chNFe>35000000000000000000000000000000000000000000</chNFe>"
                                         "<nProt></nProt></infProt></protNFe>");
    const QString certo = QStringLiteral("<protNFe versao=\"4.00\"><infProt><chNFe>") + CHAVE
        + QStringLiteral("</chNFe><nProt>135000000000777</nProt><cStat>100</cStat></infProt></protNFe>");
    p.PathRetConsReciNFe = Gravar(QStringLiteral("rec.xml"),
                                  QStringLiteral("<retConsReciNFe>") + outro + certo + QStringLiteral("</retConsReciNFe>"));
    EXPECT_TRUE(p.GERARXML()) << p.Gerador->ListaDeAlertas.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(p.nProt, QStringLiteral("135000000000777"));
    // The matching protocol is copied as it stands, not rebuilt from fields: it has no Id and no
    // digVal, and none are added.
    EXPECT_EQ(p.XML_Prot, certo);
    EXPECT_TRUE(p.Gerador->ArquivoFormatoXML.contains(certo + QStringLiteral("</nfeProc>")));
}

TEST_F(TProcNFeTeste, ArquivosAusentesViramAlertasESemSaida)
{
    TProcNFe p;
    p.PathNFe = dir.filePath(QStringLiteral("nao-existe.xml"));
    p.PathRetConsSitNFe = dir.filePath(QStringLiteral("nem-este.xml"));
    EXPECT_FALSE(p.GERARXML());
    // The list comparison is order-sensitive: invoice file, then the key that could not be read
    // from it, then the situation file.
    EXPECT_EQ(p.Gerador->ListaDeAlertas,
              QStringList({QStringLiteral("TAG: ID:XR04/NFE(NFE) - Arquivo não encontrado."),
                           QStringLiteral("TAG: ID:XR01/ID/NFE(Numero da chave da NFe) - Nenhum valor informado."),
                           QStringLiteral("TAG: ID:XR06/SITUAÇÃO(SITUAÇÃO) - Arquivo não encontrado.")}));
    EXPECT_TRUE(p.Gerador->ArquivoFormatoXML.isEmpty());

    // Both answer files given: no protocol is chosen, nothing is written, no alert.
    TProcNFe q;
    q.PathNFe = Gravar(QStringLiteral("nfe.xml"), NFE);
    // Neither path names a file written here, yet no missing-file alert makes the call fail.
    q.PathRetConsReciNFe = QStringLiteral("a");
    q.PathRetConsSitNFe = QStringLiteral("b");
    EXPECT_TRUE(q.GERARXML());
    EXPECT_TRUE(q.XML_Prot.isEmpty());
    EXPECT_TRUE(q.Gerador->ArquivoFormatoXML.isEmpty());
}
