// Request bodies of the status, protocol, batch-result and register queries.
#include <QStringList>
#include <gtest/gtest.h>

#include "nfe/mensagens/conscad.h"
#include "nfe/mensagens/consrecidfe.h"
#include "nfe/mensagens/conssitnfe.h"
#include "nfe/mensagens/consstatserv.h"
#include "nfe/xml/gerador.h"
#include "xsdvalidacao.h"

namespace {

const QString NS = QStringLiteral("xmlns=\"http://www.portalfiscal.inf.br/nfe\"");
// A full key of 44 digits ending in its check digit, so a change to any other digit needs the last
// one worked out again. The bad keys below are cut from its first 43.
const QString CHAVE = QStringLiteral("35261211222333000181650010000012341123456708");

QString Alertas(const TGerador &g) { return g.ListaDeAlertas.join(QLatin1Char('\n')); }

// Searches the joined text of all alerts, so a fragment is found whichever alert carries it.
bool TemAlerta(const TGerador &g, const QString &trecho) { return Alertas(g).contains(trecho); }

} // namespace

TEST(TConsStatServ, EscreveRaizAtributosEFilhosNaOrdemEValidaNoEsquema)
{
    TConsStatServ c(QStringLiteral("4.00"), NS, QString(), true);
    c.tpAmb = taProducao;
    c.cUF = 35;
    // GERARXML returns false when a value raised an alert, so the alerts are printed to explain a
    // failure.
    EXPECT_TRUE(c.GERARXML()) << Alertas(*c.Gerador).toStdString();
    const QString xml = c.Gerador->ArquivoFormatoXML;
    // Comparing the whole text fixes the order of the elements and the absence of blanks between
    // them, which the schema check alone would not show in such detail.
    EXPECT_EQ(xml, QStringLiteral("<consStatServ xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\">"
                                  "<tpAmb>1</tpAmb><cUF>35</cUF><xServ>STATUS</xServ></consStatServ>"));
    // Validar returns a list of errors, and an empty join means the text fits the schema. The
    // conversion to std::string keeps a failure readable.
    EXPECT_EQ(xsdteste::Validar(xml, QStringLiteral("consStatServ_v4.00.xsd")).join(QLatin1Char('\n')).toStdString(), "");

    // The element disappears although cUF still holds 35: the flag decides, not the value.
    c.GerarcUF = false;
    c.GERARXML();
    EXPECT_FALSE(c.Gerador->ArquivoFormatoXML.contains(QStringLiteral("cUF")));
    EXPECT_TRUE(c.Gerador->ArquivoFormatoXML.startsWith(QStringLiteral("<consStatServ "))); // emptied, not appended
}

TEST(TConsSitNFe, ChaveValidaNoEsquemaEChaveRuimViraAlerta)
{
    // No namespace is passed here, unlike in the status query, yet the root element is expected to
    // carry it, so the class supplies its own.
    TConsSitNFe c;
    c.tpAmb = taHomologacao;
    c.chNFe = CHAVE;
    c.Versao = QStringLiteral("4.00");
    EXPECT_TRUE(c.GERARXML()) << Alertas(*c.Gerador).toStdString();
    EXPECT_EQ(c.Gerador->ArquivoFormatoXML,
              QStringLiteral("<consSitNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><tpAmb>2</tpAmb>"
                             "<xServ>CONSULTAR</xServ><chNFe>")
                  + CHAVE + QStringLiteral("</chNFe></consSitNFe>"));
    EXPECT_EQ(xsdteste::Validar(c.Gerador->ArquivoFormatoXML, QStringLiteral("consSitNFe_v4.00.xsd")).join(QLatin1Char('\n')).toStdString(),
              "");

    // The three keys fail for different reasons: 43 digits are too short, 43 digits and an X have
    // the right length but a wrong character, and the empty one has no value at all.
    const struct {
        QString chave;
        QString alerta;
    } casos[] = {
        {CHAVE.left(43), QStringLiteral("Tamanho menor que o mínimo permitido")},
        {CHAVE.left(43) + QLatin1Char('X'), QStringLiteral("chNFe(Chave da NFe) - Conteúdo inválido")},
        {QString(), QStringLiteral("Nenhum valor informado")},
    };
    for (const auto &caso : casos) {
        // A new object for each key keeps the alerts of one case from satisfying the next. The
        // alert text is checked besides the result, because false alone does not tell which rule
        // was broken.
        TConsSitNFe r;
        r.chNFe = caso.chave;
        EXPECT_FALSE(r.GERARXML());
        EXPECT_TRUE(TemAlerta(*r.Gerador, caso.alerta)) << caso.chave.toStdString() << "\n"
                                                      << Alertas(*r.Gerador).toStdString();
    }
}

TEST(TConsReciDFe, ReciboDe15ValidaEDe14EscritoComoEstaComAlerta)
{
    // The third argument supplies the end of the root name: NFe gives consReciNFe.
    TConsReciDFe c(QStringLiteral("4.00"), NS, QStringLiteral("NFe"));
    c.tpAmb = taHomologacao;
    c.nRec = QStringLiteral("351000123456789");
    EXPECT_TRUE(c.GERARXML()) << Alertas(*c.Gerador).toStdString();
    EXPECT_EQ(c.Gerador->ArquivoFormatoXML,
              QStringLiteral("<consReciNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><tpAmb>2</tpAmb>"
                             "<nRec>351000123456789</nRec></consReciNFe>"));
    EXPECT_EQ(xsdteste::Validar(c.Gerador->ArquivoFormatoXML, QStringLiteral("consReciNFe_v4.00.xsd")).join(QLatin1Char('\n')).toStdString(),
              "");

    // One digit short, the receipt is neither dropped nor padded, so the XML looks complete and
    // only the result and the alert tell that it is wrong. A caller has to look at them before
    // using the text.
    c.nRec = QStringLiteral("35100012345678");
    EXPECT_FALSE(c.GERARXML());
    EXPECT_TRUE(c.Gerador->ArquivoFormatoXML.contains(QStringLiteral("<nRec>35100012345678</nRec>")));
    EXPECT_TRUE(TemAlerta(*c.Gerador, QStringLiteral("Tamanho menor que o mínimo permitido")));
}

TEST(TConsCad, EscolheIeDepoisCnpjDepoisCpf)
{
    // At most one identifier is written. IE wins over CNPJ when both are filled, and CPF is used
    // when neither is. A value of 11 digits in the CNPJ field is written as CPF, as the third row
    // shows.
    const struct {
        const char *nome;
        QString ie, cnpj, cpf;
        QString esperado;   // content of infCons after xServ and UF
    } casos[] = {
        {"ie e cnpj: so ie", QStringLiteral("110042490114"), QStringLiteral("11222333000181"), QString(),
         QStringLiteral("<IE>110042490114</IE>")},
        {"cnpj", QString(), QStringLiteral("11222333000181"), QString(), QStringLiteral("<CNPJ>11222333000181</CNPJ>")},
        {"cnpj com 11 digitos vira cpf", QString(), QStringLiteral("11144477735"), QString(),
         QStringLiteral("<CPF>11144477735</CPF>")},
        {"cpf", QString(), QString(), QStringLiteral("11144477735"), QStringLiteral("<CPF>11144477735</CPF>")},
        {"nenhum", QString(), QString(), QString(), QString()},
    };
    for (const auto &caso : casos) {
        TConsCad c;
        c.UF = QStringLiteral("SP");
        c.IE = caso.ie;
        c.CNPJ = caso.cnpj;
        c.CPF = caso.cpf;
        // This query has a layout version of its own, 2.00 and not 4.00, which must agree with the
        // schema file named below.
        c.Versao = QStringLiteral("2.00");
        c.GERARXML();
        const QString xml = c.Gerador->ArquivoFormatoXML;
        EXPECT_EQ(xml, QStringLiteral("<ConsCad xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"2.00\"><infCons>"
                                      "<xServ>CONS-CAD</xServ><UF>SP</UF>")
                           + caso.esperado + QStringLiteral("</infCons></ConsCad>"))
            << caso.nome;
        // With no identifier the text is still compared, but not held against the schema, which
        // asks for one of the three.
        if (!caso.esperado.isEmpty()) {
            EXPECT_EQ(xsdteste::Validar(xml, QStringLiteral("consCad_v2.00.xsd")).join(QLatin1Char('\n')).toStdString(), "")
                << caso.nome;
        }
    }
}
