/*
 * Exercises TinutNFe in both directions: GERARXML builds the Id and the inutNFe XML from the
 * fields, while LERXMLFROMSTRING and LERXML fill the fields and RetInutNFe from XML. Preencher
 * supplies a request that passes, which the tests then bend one field at a time. Order matters for
 * a signed request: GERARXML runs once to create the Id, Assinar copies that Id into the signature
 * URI, and a second GERARXML writes the Signature element. Bad content ends in a false result plus
 * entries in ListaDeAlertas, whereas a file that does not exist raises EQzException.
 */
#include "nfe/mensagens/inutnfe.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "nfe/comum/datetime.h"
#include "nfe/comum/eqzdfeexception.h"
#include "nfe/xml/gerador.h"
#include "nfe/mensagens/retinutnfe.h"
#include "nfe/modelo/signature.h"
#include "xsdvalidacao.h"

namespace {

// Fourteen digits here against eleven in CPF below. The Id reserves fourteen places for the
// document, so the length decides whether zeros have to be added.
const QString CNPJ = QStringLiteral("11222333000181");
const QString CPF = QStringLiteral("11144477735");

// Leaves IDInutilizacao unset, because GERARXML derives it from these fields. The year goes in
// with four digits on purpose, so that the tests can see it reduced to 24. The range 10 to 12 is
// in ascending order, as the request requires.
void Preencher(TinutNFe &i, int cUF, const QString &doc)
{
    i.tpAmb = taHomologacao;
    i.cUF = cUF;
    i.ano = 2024;
    i.CNPJ = doc;
    i.Modelo = 65;
    i.Serie = 1;
    i.nNFIni = 10;
    i.nNFFin = 12;
    i.xJust = QStringLiteral("Numeracao pulada por reemissao");
    i.Versao = QStringLiteral("4.00");
}

// The service signs infInut afterwards; values of the right shape are enough for the schema.
void Assinar(TinutNFe &i)
{
    // Needs an earlier GERARXML on the same object; before that no Id has been built and the URI
    // would not point at infInut.
    i.signature->URI = QLatin1Char('#') + i.IDInutilizacao;
    i.signature->DigestValue = QStringLiteral("AAAA");
    i.signature->SignatureValue = QStringLiteral("AAAA");
    i.signature->X509Certificate = QStringLiteral("AAAA");
}

// Matches a fragment, so a case can name just the part of the alert that matters and not the whole
// line.
bool TemAlerta(const TGerador &g, const QString &trecho)
{
    for (const QString &a : g.ListaDeAlertas)
        if (a.contains(trecho))
            return true;
    return false;
}

} // namespace

TEST(TinutNFe, FaixaDeUmCnpjGeraIdDe43EValidaNoEsquema)
{
    TinutNFe i;
    Preencher(i, 35, CNPJ);
    EXPECT_TRUE(i.GERARXML()) << i.Gerador->ListaDeAlertas.join(QLatin1Char('\n')).toStdString();
    // The 43 characters are ID, state 35, year 24, the 14-digit CNPJ, model 65, series 001, first
    // number 000000010 and last number 000000012, that is 2+2+2+14+2+3+9+9. Series and numbers are
    // padded with zeros here but not in the elements.
    const QString id = QStringLiteral("ID3524") + CNPJ + QStringLiteral("65001000000010000000012");
    EXPECT_EQ(i.IDInutilizacao, id);
    EXPECT_EQ(i.IDInutilizacao.size(), 43);
    // GERARXML writes the reduced year back into the field, so 2024 does not survive the call.
    EXPECT_EQ(i.ano, 24);
    const QString xml = i.Gerador->ArquivoFormatoXML;
    // Comparing one long prefix also pins the order of the elements, not just their presence. It
    // stops at nNFFin, so xJust is left to the other tests.
    EXPECT_TRUE(xml.startsWith(QStringLiteral("<inutNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\">"
                                              "<infInut Id=\"")
                               + id + QStringLiteral("\"><tpAmb>2</tpAmb><xServ>INUTILIZAR</xServ><cUF>35</cUF>"
                                                     "<ano>24</ano><CNPJ>")
                               + CNPJ + QStringLiteral("</CNPJ><mod>65</mod><serie>1</serie><nNFIni>10</nNFIni>"
                                                       "<nNFFin>12</nNFFin>")))
        << xml.toStdString();
    EXPECT_FALSE(xml.contains(QStringLiteral("Signature"))); // no URI yet: nothing to sign into

    // Repeating keeps the reduced year and the same Id.
    Assinar(i);
    EXPECT_TRUE(i.GERARXML());
    EXPECT_EQ(i.IDInutilizacao, id);
    const QString assinado = i.Gerador->ArquivoFormatoXML;
    EXPECT_TRUE(assinado.contains(QStringLiteral("</infInut><Signature")));
    // Validar returns a list of messages; joined to an empty text it means the schema had no
    // complaint, and otherwise the messages appear in the failure output.
    EXPECT_EQ(xsdteste::Validar(assinado, QStringLiteral("inutNFe_v4.00.xsd")).join(QLatin1Char('\n')).toStdString(), "")
        << assinado.toStdString();
}

TEST(TinutNFe, Estado51AceitaCpfNoIdENoElemento)
{
    TinutNFe i;
    Preencher(i, 51, CPF);
    EXPECT_TRUE(i.GERARXML()) << i.Gerador->ListaDeAlertas.join(QLatin1Char('\n')).toStdString();
    // The eleven CPF digits are led by 000 to fill the fourteen places, so the Id keeps its 43
    // characters. The CPF element itself carries the number without those zeros.
    EXPECT_EQ(i.IDInutilizacao, QStringLiteral("ID5124000") + CPF + QStringLiteral("65001000000010000000012"));
    // Only that state takes a CPF here; the national schema knows the CNPJ alone.
    EXPECT_TRUE(i.Gerador->ArquivoFormatoXML.contains(QStringLiteral("<ano>24</ano><CPF>") + CPF + QStringLiteral("</CPF><mod>")));
}

TEST(TinutNFe, ConteudoRuimViraAlertaENaoExcecao)
{
    struct Caso {
        const char *nome;
        // A plain function pointer is enough because the lambdas capture nothing; CPF is reachable
        // as a namespace constant.
        void (*ajuste)(TinutNFe &);
        QStringList alertas;
    };
    // Each case spoils a single field of a request that otherwise passes, so the alerts listed can
    // be put down to that field. One bad value may raise several: a CPF used with state 35 upsets
    // the Id, the minimum size and the CNPJ check together.
    const Caso casos[] = {
        {"cpf fora do estado 51", [](TinutNFe &i) { i.CNPJ = CPF; },
         {QStringLiteral("ID de inutilização inválido"), QStringLiteral("Tamanho menor que o mínimo permitido"),
          QStringLiteral("CNPJ(MF)) - Conteúdo inválido")}},
        {"faixa invertida", [](TinutNFe &i) { i.nNFIni = 20; },
         {QStringLiteral("O numero final não pode ser menor que o inicial")}},
        {"justificativa curta", [](TinutNFe &i) { i.xJust = QStringLiteral("curta"); },
         {QStringLiteral("ID:CP14/xJust(Justificativa) - Tamanho menor que o mínimo permitido")}},
        {"estado inexistente", [](TinutNFe &i) { i.cUF = 99; },
         {QStringLiteral("cUF(Código do UF (Unidade da Federação)) - Conteúdo inválido")}},
    };
    for (const Caso &c : casos) {
        // A new object for every case keeps alerts and the rewritten year of one case out of the
        // next.
        TinutNFe i;
        Preencher(i, 35, CNPJ);
        c.ajuste(i);
        EXPECT_FALSE(i.GERARXML()) << c.nome;
        for (const QString &a : c.alertas)
            EXPECT_TRUE(TemAlerta(*i.Gerador, a))
                << c.nome << ": " << a.toStdString() << "\n" << i.Gerador->ListaDeAlertas.join(QLatin1Char('\n')).toStdString();
    }

    // An alert does not hold back the output: the inverted range 20 to 12 is still written as
    // given. Callers therefore have to look at the result of GERARXML, since the presence of XML
    // proves nothing.
    TinutNFe i;
    Preencher(i, 35, CNPJ);
    i.nNFIni = 20;
    i.GERARXML();
    EXPECT_TRUE(i.Gerador->ArquivoFormatoXML.contains(QStringLiteral("<nNFIni>20</nNFIni><nNFFin>12</nNFFin>")));
}

TEST(TinutNFe, JustificativaEscapadaUmaVezEQuebrasViramPontoEVirgula)
{
    TinutNFe i;
    Preencher(i, 35, CNPJ);
    // One text covers both conversions: the ampersand must come out as &amp; and not as &amp;amp;,
    // and the line break becomes a semicolon.
    i.xJust = QStringLiteral("Erro de sistema & rede\nreemitida");
    i.GERARXML();
    EXPECT_TRUE(i.Gerador->ArquivoFormatoXML.contains(QStringLiteral("<xJust>Erro de sistema &amp; rede;reemitida</xJust>")))
        << i.Gerador->ArquivoFormatoXML.toStdString();
}

TEST(TinutNFe, RequisicaoSemRespostaPreencheOModeloEARespostaComCStatZero)
{
    TinutNFe origem;
    Preencher(origem, 35, CNPJ);
    origem.GERARXML();
    Assinar(origem);
    // A digest different from the one Assinar sets shows that the value read back comes from the
    // XML. It has to be set before the second GERARXML, which is the call that writes the
    // signature.
    origem.signature->DigestValue = QStringLiteral("ZGln");
    origem.GERARXML();

    TinutNFe i;
    EXPECT_TRUE(i.LERXMLFROMSTRING(origem.Gerador->ArquivoFormatoXML));
    EXPECT_EQ(i.IDInutilizacao, origem.IDInutilizacao);
    EXPECT_EQ(i.tpAmb, taHomologacao);
    EXPECT_EQ(i.cUF, 35);
    EXPECT_EQ(i.ano, 24);
    EXPECT_EQ(i.CNPJ, CNPJ);
    EXPECT_EQ(i.Modelo, 65);
    EXPECT_EQ(i.Serie, 1);
    EXPECT_EQ(i.nNFIni, 10);
    EXPECT_EQ(i.nNFFin, 12);
    EXPECT_EQ(i.xJust, QStringLiteral("Numeracao pulada por reemissao"));
    EXPECT_EQ(i.XML, origem.Gerador->ArquivoFormatoXML);
    EXPECT_EQ(i.signature->URI, QLatin1Char('#') + origem.IDInutilizacao);
    EXPECT_EQ(i.signature->DigestValue, QStringLiteral("ZGln"));
    // The XML read holds no retInutNFe, so the answer object is filled from the request itself. A
    // cStat of 0 is then what tells it from a real answer such as 102.
    EXPECT_EQ(i.RetInutNFe->cStat, 0);
    EXPECT_EQ(i.RetInutNFe->nNFFin, 12);
    EXPECT_EQ(i.RetInutNFe->Id, origem.IDInutilizacao);
}

TEST(TinutNFe, ArquivoGuardadoTomaOIdEAJustificativaDaRequisicao)
{
    // The request and the answer in this text carry different Ids, and the answer has no xJust.
    // That makes it visible which of the two each field of RetInutNFe was taken from.
    const QString idReq = QStringLiteral("ID3524") + CNPJ + QStringLiteral("65001000000010000000012");
    const QString xml = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ProcInutNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\">"
        "<inutNFe versao=\"4.00\"><infInut Id=\"%1\"><tpAmb>2</tpAmb><xServ>INUTILIZAR</xServ><cUF>35</cUF><ano>24</ano>"
        "<CNPJ>%2</CNPJ><mod>65</mod><serie>1</serie><nNFIni>10</nNFIni><nNFFin>12</nNFFin>"
        "<xJust>Numeracao pulada &amp; reemitida</xJust></infInut></inutNFe>"
        "<retInutNFe versao=\"4.00\"><infInut Id=\"ID135240000123456\"><tpAmb>2</tpAmb><verAplic>SP_NFE_PL009</verAplic>"
        "<cStat>102</cStat><xMotivo>Inutilização de número homologado</xMotivo><cUF>35</cUF><ano>24</ano>"
        "<CNPJ>%2</CNPJ><mod>65</mod><serie>1</serie><nNFIni>10</nNFIni><nNFFin>12</nNFFin>"
        "<dhRecbto>2024-05-06T10:11:12-03:00</dhRecbto><nProt>135240000123456</nProt></infInut></retInutNFe>"
        "</ProcInutNFe>").arg(idReq, CNPJ);

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString caminho = dir.filePath(QStringLiteral("inu.xml"));
    {
        // The inner block closes the file before LERXML opens it; without that, buffered text
        // might not be on disk yet.
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(xml.toUtf8());
    }
    TinutNFe i;
    EXPECT_TRUE(i.LERXML(caminho));
    const TRetInutNFe &r = *i.RetInutNFe;
    // The Id comes from the request, not ID135240000123456 from the answer, and so does the
    // justification checked next, with its entity resolved.
    EXPECT_EQ(r.Id, idReq);
    EXPECT_EQ(r.xJust, QStringLiteral("Numeracao pulada & reemitida"));
    EXPECT_EQ(r.cStat, 102);
    EXPECT_EQ(r.xMotivo, QStringLiteral("Inutilização de número homologado"));
    EXPECT_EQ(r.verAplic, QStringLiteral("SP_NFE_PL009"));
    EXPECT_EQ(r.nProt, QStringLiteral("135240000123456"));
    EXPECT_EQ(r.CNPJ, CNPJ);
    EXPECT_EQ(r.versao, QStringLiteral("4.00"));
    // The -03:00 offset is not applied: the wall clock time 10:11:12 is kept as written.
    EXPECT_EQ(DateTimeToQDateTime(r.dhRecbto), QDateTime(QDate(2024, 5, 6), QTime(10, 11, 12)));
    EXPECT_EQ(i.IDInutilizacao, idReq);

    EXPECT_THROW(i.LERXML(dir.filePath(QStringLiteral("nao-existe.xml"))), EQzException);
}
