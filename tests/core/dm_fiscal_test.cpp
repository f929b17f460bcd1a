// The NFC-e road of a sale on a test database against the fake authority over mutual TLS:
// authorised, refused or unreachable (offline re-issue), contingency, re-send and settlement of
// the replaced number, and the numbers of the series across all of them.
#include "core/dm_fiscal.h"
#include "core/dm_global.h"
#include "core/frmstatus.h"
#include "dfe/componente/notafiscal.h"
#include "dfe/componente/notasfiscais.h"
#include "dfe/configuracoes/configuracoesnfe.h"
#include "dfe/webservices/nfestatusservico.h"
#include "dfe/webservices/webservices.h"
#include "nfe/comum/timezoneconf.h"
#include "nfe/modelo/nfe.h"
#include "platform/connection.h"
#include "platform/inifile.h"
#include "platform/query.h"
#include "support/autoridadefiscal.h"
#include "support/scriptedanswerer.h"
#include "support/testdb.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <vector>

#include <gtest/gtest.h>

namespace {

// Prepares a company with products, tax rules, payment forms and a certificate, then joins real
// Tdm_global and Tdm_fiscal objects to the fake authority. A test usually picks the authority's
// answers with cenarios, writes a sale with venda, issues it with emitir and reads the sale's row
// back with col.
class FiscalTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // The base may skip when it has no database, and that ends only the base function; without
        // this return the inserts below would still run.
        if (IsSkipped())
            return;
        ASSERT_TRUE(autoridade.ok()) << autoridade.erros().toStdString();
        ASSERT_TRUE(dir.isValid());
        // Manual detection makes the component use the offset given next instead of finding its
        // own.
        TIMEZONECONF().SETMODODETECCAO(tzManual);
        // The server clock is this machine's: stamp documents with its offset, so the
        // authority's receipt time (its own clock) never precedes the emission.
        const int desvio = QDateTime::currentDateTime().offsetFromUtc() / 60;
        // The sign is written apart from the digits because the division would lose it for offsets
        // under an hour. An offset of -180 minutes gives -03:00, and -30 gives -00:30.
        TIMEZONECONF().SETTIMEZONESTR(QStringLiteral("%1%2:%3")
                                          .arg(desvio < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                                          .arg(qAbs(desvio) / 60, 2, 10, QLatin1Char('0'))
                                          .arg(qAbs(desvio) % 60, 2, 10, QLatin1Char('0')));
        // Each product stands for one case: 10 is taxed at 18%, 11 is exempt, 12 has a rule but no
        // NCM, 13 has an NCM but no rule. The exempt rule keeps non-zero rates on purpose of the
        // checks: its CST codes, not its rates, must decide that no value is charged. Payment form
        // 3 has gerarnfe 0 and issues no document. The UPDATE statements expect company 1 and its
        // parameters to exist already.
        for (const char *sql : {
                 "INSERT INTO est_unidade (idest_unidade, sigla_unidade, descricao) VALUES (1, 'UN', 'UNIDADE')",
                 "INSERT INTO produto (idproduto, descricao, descricao_curta, idest_unidade, ncm, EAN) VALUES "
                 "(10, 'PIZZA BROTO', 'PIZZA', 1, '19059090', NULL), (11, 'AGUA 500ML', 'AGUA', 1, '22011000', NULL),"
                 "(12, 'SEM NCM', 'SEM NCM', 1, NULL, NULL), (13, 'SEM REGRA', 'SEM REGRA', 1, '22011000', NULL)",
                 "INSERT INTO imposto (idimposto, descricao, uf, operacao, ativo, idcfop, ICMS_CST, ICMS_pICMS, "
                 "ICMS_pMVAST, ICMS_pRedBCST, ICMS_pICMSST, PIS_CST, PIS_pPIS, COFINS_CST, COFINS_pCOFINS) VALUES "
                 "(1, 'TRIBUTADO 18', 'SP', 'S', 1, '5102', '00', 18, 0, 0, 0, '01', 1.65, '01', 7.6),"
                 "(2, 'ISENTO', 'SP', 'S', 1, '5102', '40', 18, 40, 0, 18, '04', 1.65, '01', 0)",
                 "INSERT INTO produto_imposto (idproduto, idimposto) VALUES (10, 1), (11, 2), (12, 1)",
                 "INSERT INTO fin_formapagto (idfin_formapagto, idempresa, descricao, tipo_primitivo, gerarnfe) VALUES "
                 "(1, 1, 'DINHEIRO', 1, 1), (2, 1, 'CARTÃO DE DÉBITO', 4, 1), (3, 1, 'CONVÊNIO', 9, 0)",
                 "UPDATE empresa SET inscestadual = '110042490114' WHERE idempresa = 1",
                 "UPDATE empresa_parametro SET nf_webservice_ambiente = 2, nfce_serieh = 1, nfce_versaodf = 3, "
                 "nfce_versaoqrcode = 2, nfce_idcsch = '000001', nfce_csch = '0123456789ABCDEF0123456789ABCDEF', "
                 "nf_certificado_senha = '1234', nf_ws_timeout = 3000, nf_ws_aguardar = '0' WHERE idempresa = 1"})
            db().exec(QString::fromUtf8(sql));
        // The certificate is binary, so it is bound as a parameter and not pasted into the SQL
        // text.
        QSqlQuery pfx(db().sql());
        pfx.prepare(QStringLiteral("UPDATE empresa_parametro SET nf_certificado_arquivopfx = ? WHERE idempresa = 1"));
        pfx.addBindValue(TestCertBytes(QStringLiteral("empresa.pfx")));
        ASSERT_TRUE(pfx.exec());

        m_global = std::make_unique<Tdm_global>();
        // The global pointer has to be set before Tdm_fiscal is created and configured further
        // down, since the fiscal settings come from the session held here.
        dm_global = m_global.get();
        dm_global->FILECONFIG = dir.filePath(QStringLiteral("config.ini"));
        const QzTestDbParams p = db().params();
        TConnection *c = m_global->ZConnection1;
        c->SetHostName(p.host);
        c->SetPort(p.port);
        c->SetDatabase(p.database);
        c->SetUser(p.user);
        c->SetPassword(p.password);
        c->Connect();
        // The session is assembled by hand in place of a login: first the ids, then the company,
        // terminal and user queries that supply the current rows.
        m_global->PIDEMPRESA = 1;
        m_global->PIDPDV_TERMINAL = 1;
        m_global->PIDUSUARIO = 1;
        m_global->q_sessao_empresa->ParamByName(QStringLiteral("idempresa")).SetAsInteger(1);
        m_global->q_sessao_empresa->Open();
        m_global->q_sessao_terminal->ParamByName(QStringLiteral("idpdv_terminal")).SetAsInteger(1);
        m_global->q_sessao_terminal->Open();
        m_global->q_sessao_usuario->ParamByName(QStringLiteral("login")).SetAsString(QStringLiteral("Admin"));
        m_global->q_sessao_usuario->Open();

        // Library choices, schema folder and output folders go into the ini before the initial
        // fiscal configuration is loaded below. The output paths lie in the temporary directory,
        // so the XML files vanish with it.
        TIniFile ini(dm_global->FILECONFIG);
        ini.WriteInteger(QStringLiteral("Certificado"), QStringLiteral("CryptLib"), 1);
        ini.WriteInteger(QStringLiteral("Certificado"), QStringLiteral("HttpLib"), 3);
        ini.WriteInteger(QStringLiteral("Certificado"), QStringLiteral("XmlSignLib"), 4);
        ini.WriteString(QStringLiteral("Geral"), QStringLiteral("PathSchemas"), QStringLiteral(QZ_SOURCE_DIR "/Schemas"));
        ini.WriteString(QStringLiteral("Arquivos"), QStringLiteral("PathNFe"), dir.filePath(QStringLiteral("nfe")));
        ini.WriteString(QStringLiteral("Arquivos"), QStringLiteral("PathInu"), dir.filePath(QStringLiteral("inu")));
        ini.WriteString(QStringLiteral("Arquivos"), QStringLiteral("PathEvento"), dir.filePath(QStringLiteral("eve")));
        m_fiscal = std::make_unique<Tdm_fiscal>();
        dm_fiscal = m_fiscal.get();
        // Both pauses are set to zero so that the tests do not wait for them.
        m_fiscal->PausaGravacao = 0;
        m_fiscal->PausaImpressora = 0;
        m_fiscal->CARREGACONFIGURACAOINICALFISCAL();
        TQzNFe &qz = m_fiscal->QzNFe1;
        // The fake authority presents a test certificate, and the TLS handshake needs this CA to
        // verify it.
        qz.SSL().ArquivoCA = TestCert(QStringLiteral("ca.crt"));
        // Hands the offset chosen at the top of SetUp to the component's own settings, which would
        // otherwise keep a separate time zone.
        qz.Configuracoes().WebServices().TimeZoneConf.ASSIGN(&TIMEZONECONF());
        m_answerer = std::make_unique<TScriptedAnswerer>();
    }

    // The fiscal module goes before the global one, whose session it uses, and both go before the
    // base closes down the test database. After a skipped SetUp the pointers are still null and
    // the resets do nothing.
    void TearDown() override
    {
        m_answerer.reset();
        m_fiscal.reset();
        dm_fiscal = nullptr;
        m_global.reset();
        dm_global = nullptr;
        DbTest::TearDown();
    }

    // Maps a service to the answer it should give: aut for authorisation, sit for a key query, eve
    // for events, inu for voiding numbers, sta for service status. An empty map stands for an
    // authority that cannot be reached. The cached parameters are cleared before the reload, so
    // that addresses of the previous scenario do not survive.
    void cenarios(const QMap<QString, QString> &c)
    {
        TQzNFe &qz = m_fiscal->QzNFe1;
        qz.Configuracoes().Arquivos().SETINISERVICOS(autoridade.servicos(c));
        qz.Configuracoes().WebServices().Params.clear();
        qz.LERPARAMSINI(false);
    }

    // A received sale of two items paid in cash and by debit card.
    int venda(int id, int produto2 = 11, int forma2 = 2)
    {
        // The amounts must agree with one another. Item 1 is 2 x 17.50 = 35 less 2 x 0.50, giving
        // 34, because desconto is per unit; item 2 adds 5. That makes 39, and the payments of 20
        // and 19 cover it exactly.
        db().exec(QStringLiteral("INSERT INTO movimento (idmovimento, idempresa, iddocumento, idstatusmovimento, "
                                 "dtemissao, subtotal, total) VALUES (%1, 1, 3, 1, '2026-12-17 10:00:00', 40, 39)")
                      .arg(id));
        db().exec(QStringLiteral("INSERT INTO movimento_produto (idmovimento, item, idproduto, qtde, preco, subtotal, "
                                 "desconto, total) VALUES (%1, 1, 10, 2, 17.5, 35, 0.5, 34), (%1, 2, %2, 2, 2.5, 5, 0, 5)")
                      .arg(id)
                      .arg(produto2));
        db().exec(QStringLiteral("INSERT INTO fin_lancamento (idempresa, idmovimento, idfin_formapagto, valor, valorpago) "
                                 "VALUES (1, %1, 1, 20, 20), (1, %1, %2, 19, 19)")
                      .arg(id)
                      .arg(forma2));
        return id;
    }

    // A column name cannot be a bound parameter, so it is written into the SQL text; callers pass
    // literals. A NULL column comes back as a null QVariant, which several tests check for.
    QVariant col(int id, const char *coluna)
    {
        return db().scalar(QStringLiteral("SELECT %1 FROM movimento WHERE idmovimento = %2")
                               .arg(QString::fromLatin1(coluna))
                               .arg(id));
    }

    // Drops the result of GERARXMLENVIARNOTA; tests that need it call the method directly. A
    // chosen contingency carries a justification, which must turn up in the XML, while the normal
    // road passes none.
    void emitir(int id, bool contingencia = false)
    {
        m_fiscal->GERARXMLENVIARNOTA(id, {}, false, false, contingencia,
                                     contingencia ? QStringLiteral("Sem internet no momento") : QString());
    }

    // The signed NFe element of an XML text.
    static QString elementoNFe(const QString &xml)
    {
        // The search is case sensitive, so the nfeProc wrapper is not mistaken for the NFe
        // element. The 6 is the length of the closing tag, which belongs to the result.
        const qsizetype ini = xml.indexOf(QStringLiteral("<NFe"));
        const qsizetype fim = xml.indexOf(QStringLiteral("</NFe>"));
        return ini < 0 || fim < 0 ? QString() : xml.mid(ini, fim + 6 - ini);
    }

    // recebidos returns the requests that arrived, optionally for one service. recusas is expected
    // to stay empty even where a rejection was scripted, so a scripted rejection does not count as
    // one of its entries.
    AutoridadeFiscal autoridade;
    QTemporaryDir dir;
    std::unique_ptr<Tdm_global> m_global;
    std::unique_ptr<Tdm_fiscal> m_fiscal;
    std::unique_ptr<TScriptedAnswerer> m_answerer;
};

} // namespace

// Follows the plain road: one number drawn, one request sent, and the answer stored in the sale's
// row. The stored XML is then loaded back and checked as a document of its own.
TEST_F(FiscalTest, VendaAutorizadaGravaStatusProtocoloChaveXmlENumeracao)
{
    cenarios({{QStringLiteral("aut"), QStringLiteral("autorizado")}});
    const int id = venda(100);
    emitir(id);
    EXPECT_TRUE(autoridade.recusas().isEmpty()) << autoridade.recusas().join('\n').toStdString();
    EXPECT_EQ(col(id, "statusnf").toInt(), 100) << col(id, "motivonf").toString().toStdString();
    EXPECT_EQ(col(id, "motivonf").toString(), QStringLiteral("Autorizado o uso da NF-e"));
    EXPECT_EQ(col(id, "idnfmodelodoc").toInt(), 2);
    EXPECT_EQ(col(id, "contignf").toInt(), 0);
    EXPECT_EQ(col(id, "protocolonf").toString().size(), 15);
    const QString chave = col(id, "chavenf").toString();
    // The key must be complete before it is cut up below, so a wrong length ends the test here.
    ASSERT_EQ(chave.size(), 44);
    EXPECT_EQ(col(id, "nrodocumento").toString(), QStringLiteral("1"));
    EXPECT_EQ(col(id, "serie").toString(), QStringLiteral("1"));
    EXPECT_EQ(col(id, "lotenf").toInt(), 1);
    // In a 44-digit key the document number takes nine digits from offset 25, padded with zeros,
    // so number 1 reads 000000001.
    EXPECT_EQ(chave.mid(25, 9), QStringLiteral("000000001"));
    const QString xml = col(id, "xmlnf").toString();
    // The nfeProc wrapper joins the signed document to the authority's protocol, so the text
    // stored is the authorised form and not just what was sent.
    EXPECT_TRUE(xml.contains(QStringLiteral("<nfeProc")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<chNFe>") + chave));
    EXPECT_TRUE(col(id, "chavenf_ant").isNull());

    // What was built is what the business rules accept, and the totals are the items' sums.
    TNotasFiscais &notas = m_fiscal->QzNFe1.NotasFiscais();
    // The component still holds the note it has just issued; clearing first makes notas[0] the
    // document read from the database.
    notas.Clear();
    ASSERT_TRUE(notas.LOADFROMSTRING(xml));
    QString erros;
    EXPECT_TRUE(notas.VALIDARREGRASDENEGOCIOS(erros)) << erros.toStdString();
    const TNFe &nfe = notas[0].NFe();
    EXPECT_EQ(nfe.Total->ICMSTot->vNF, Currency::FromString(QStringLiteral("39")));
    EXPECT_EQ(nfe.Total->ICMSTot->vICMS, Currency::FromString(QStringLiteral("6.12"))); // 18% of 34, item 2 exempt
    // The exempt rule has a margin of 40 and a substitution rate of 18, yet CST 40 must leave this
    // base at zero.
    EXPECT_EQ(nfe.Total->ICMSTot->vBCST, Currency());
    // Items count from zero here, so this is the second one. Its rule has a PIS rate of 1.65 that
    // must not be applied.
    EXPECT_EQ(nfe.Det->GETITEM(1)->Imposto->PIS->vPIS, Currency()); // PIS 04: no values
    EXPECT_EQ(nfe.pag->Count(), 2);
    EXPECT_EQ(nfe.Ide->tpEmis, teNormal);
    // The sale id appears padded to five digits: 100 becomes 00100.
    EXPECT_TRUE(nfe.InfAdic->infCpl.contains(QStringLiteral("VENDA: 00100")));
}

// Lines priced as the till prices them (discount and surcharge per unit, each product to the cent)
// give a document whose total is the sale's, and the business rules accept it.
TEST_F(FiscalTest, TotaisDoDocumentoIguaisAosDaVendaNosEmpatesDeCentavo)
{
    // Amounts are kept as text and parsed straight into Currency, so no binary floating point
    // value can shift a half cent.
    struct Linha { const char *qtde, *preco, *desconto, *acrescimo; };
    // The cases are chosen to land on half cents: 3 x 0.335 = 1.005, 7 x 1.005 = 7.035, a discount
    // of 0.015, and 1.5 x 3.33 = 4.995. The rounding of such a tie decides whether document and
    // sale agree.
    const struct { const char *nome; std::vector<Linha> linhas; } casos[] = {
        {"3 x 0,335", {{"3", "0.335", "0", "0"}}},
        {"7 x 1,005", {{"7", "1.005", "0", "0"}}},
        {"10% sobre 0,15", {{"1", "0.15", "0.015", "0"}}},
        {"desconto por unidade", {{"3", "2", "0.335", "0"}, {"2", "17.5", "0.5", "0"}}},
        {"acréscimo por unidade", {{"2", "5", "0", "0.255"}, {"1.5", "3.33", "0", "0"}}},
    };
    cenarios({{QStringLiteral("aut"), QStringLiteral("autorizado")}});
    int id = 700;
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nome);
        ++id;
        Currency total, desconto;
        int item = 0;
        for (const Linha &l : caso.linhas) {
            const Currency q = Currency::FromString(QString::fromLatin1(l.qtde));
            // Subtotal, discount and surcharge are each multiplied by the quantity and brought to
            // the cent before they are combined. Rounding once, at the end of the line, could give
            // a different cent. For 2 x 5 with a surcharge of 0.255 per unit, the line is 10 +
            // 0.51 = 10.51.
            const Currency subtotal = VezesQtde(Currency::FromString(QString::fromLatin1(l.preco)), q);
            const Currency desc = VezesQtde(Currency::FromString(QString::fromLatin1(l.desconto)), q);
            const Currency linha = subtotal - desc + VezesQtde(Currency::FromString(QString::fromLatin1(l.acrescimo)), q);
            total += linha;
            desconto += desc;
            // The row keeps discount and surcharge per unit, as entered, but subtotal and total as
            // amounts for the whole line.
            db().exec(QStringLiteral("INSERT INTO movimento_produto (idmovimento, item, idproduto, qtde, preco, subtotal, "
                                     "desconto, acrescimo, total) VALUES (%1, %2, 10, %3, %4, %5, %6, %7, %8)")
                          .arg(id)
                          .arg(++item)
                          .arg(QString::fromLatin1(l.qtde), QString::fromLatin1(l.preco), subtotal.ToString(),
                               QString::fromLatin1(l.desconto), QString::fromLatin1(l.acrescimo), linha.ToString()));
        }
        // Written after the items because its discount and total are the sums gathered in the loop
        // above.
        db().exec(QStringLiteral("INSERT INTO movimento (idmovimento, idempresa, iddocumento, idstatusmovimento, "
                                 "dtemissao, desconto, total) VALUES (%1, 1, 3, 1, '2026-12-17 10:00:00', %2, %3)")
                      .arg(id)
                      .arg(desconto.ToString(), total.ToString()));
        // A single cash payment of the full total, so that the payments match the document to the
        // cent.
        db().exec(QStringLiteral("INSERT INTO fin_lancamento (idempresa, idmovimento, idfin_formapagto, valor, valorpago) "
                                 "VALUES (1, %1, 1, %2, %2)")
                      .arg(id)
                      .arg(total.ToString()));
        emitir(id);
        EXPECT_EQ(col(id, "statusnf").toInt(), 100) << col(id, "motivonf").toString().toStdString();
        const QString xml = col(id, "xmlnf").toString();
        ASSERT_FALSE(xml.isEmpty()) << col(id, "motivonf").toString().toStdString();
        TNotasFiscais &notas = m_fiscal->QzNFe1.NotasFiscais();
        notas.Clear();
        ASSERT_TRUE(notas.LOADFROMSTRING(xml));
        QString erros;
        EXPECT_TRUE(notas.VALIDARREGRASDENEGOCIOS(erros)) << erros.toStdString();
        const TNFe &nfe = notas[0].NFe();
        // Compares exact Currency values, with no tolerance: a difference of one cent fails the
        // case.
        EXPECT_EQ(nfe.Total->ICMSTot->vNF, total) << nfe.Total->ICMSTot->vNF.ToString(2).toStdString();
        EXPECT_EQ(nfe.Total->ICMSTot->vDesc, desconto);
    }
}

TEST_F(FiscalTest, RecusaOuFalhaDeTransporteReemiteEmContingenciaComNovoNumero)
{
    // Two rejections, then answers that are no usable reply, and finally a null entry for an
    // authority that is not there. All of them must end in the same state.
    const char *casos[] = {"rejeicao-539", "rejeicao-204", "http500", "vazio", "malformado", "hang", nullptr};
    int id = 200;
    for (const char *caso : casos) {
        SCOPED_TRACE(caso ? caso : "autoridade fora do ar");
        if (caso)
            cenarios({{QStringLiteral("aut"), QString::fromLatin1(caso)}});
        else
            cenarios({});
        venda(++id);
        emitir(id);
        // Status 0 together with contignf 1 marks a document issued offline and still waiting to
        // be sent. The zero in statusnf_ant says that the replaced number is not settled yet.
        EXPECT_EQ(col(id, "statusnf").toInt(), 0);
        EXPECT_EQ(col(id, "contignf").toInt(), 1);
        EXPECT_EQ(col(id, "statusnf_ant").toInt(), 0);
        EXPECT_FALSE(col(id, "motivonf").toString().isEmpty());
        const QString chave = col(id, "chavenf").toString();
        const QString chaveAnt = col(id, "chavenf_ant").toString();
        EXPECT_EQ(chave.size(), 44);
        EXPECT_EQ(chaveAnt.size(), 44);
        EXPECT_NE(chave, chaveAnt);
        // Offset 34 comes right after the nine digits of the number and holds the emission type; 9
        // is the offline type of the NFC-e.
        EXPECT_EQ(chave.at(34), QLatin1Char('9')); // offline emission
        const int numero = col(id, "nrodocumento").toInt();
        const int anterior = col(id, "nrodocumento_ant").toInt();
        // A failed attempt uses up its number. The re-issue draws the next one and the old one is
        // kept in nrodocumento_ant, so that a later re-send can settle it.
        EXPECT_EQ(numero, anterior + 1);
        const QString xml = col(id, "xmlnf").toString();
        EXPECT_TRUE(xml.contains(QStringLiteral("<tpEmis>9</tpEmis>")));
        // Here nobody typed a justification, so the text comes from the program; the operator's
        // own reason is covered by the next test.
        EXPECT_TRUE(xml.contains(QStringLiteral("Inoperante</xJust>")));
        EXPECT_TRUE(xml.contains(QStringLiteral("<Signature")));
    }
    // The rejections scripted above are not listed here; the requests themselves must have been
    // acceptable to the fake authority.
    EXPECT_TRUE(autoridade.recusas().isEmpty()) << autoridade.recusas().join('\n').toStdString();
}

TEST_F(FiscalTest, ContingenciaEscolhidaNaoChamaAutoridade)
{
    cenarios({{QStringLiteral("aut"), QStringLiteral("autorizado")}});
    const int id = venda(300);
    emitir(id, true);
    // Called without a service name it covers all of them, so not even a status query may have
    // gone out, although an authorising answer was available.
    EXPECT_TRUE(autoridade.recebidos().isEmpty());
    EXPECT_EQ(col(id, "statusnf").toInt(), 0);
    EXPECT_EQ(col(id, "contignf").toInt(), 1);
    // There was no online attempt, so no number was replaced and there is nothing to settle later.
    EXPECT_TRUE(col(id, "chavenf_ant").isNull());
    const QString xml = col(id, "xmlnf").toString();
    EXPECT_TRUE(xml.contains(QStringLiteral("<xJust>Sem internet no momento</xJust>")));
    // The sale's own emission time, also as the contingency time.
    EXPECT_TRUE(xml.contains(QStringLiteral("<dhEmi>2026-12-17T10:00:00")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<dhCont>2026-12-17T10:00:00")));
}

TEST_F(FiscalTest, VendasSemDocumentoOuComItemIncompleto)
{
    cenarios({{QStringLiteral("aut"), QStringLiteral("autorizado")}});
    // With gerarnfe 0 on one of its two payment forms, the sale must end without status and
    // without a number.
    venda(400, 11, 3); // a form that issues no document
    emitir(400);
    EXPECT_TRUE(col(400, "statusnf").isNull());
    EXPECT_TRUE(col(400, "nrodocumento").isNull());

    // The sale now has two incomplete items. The message expected below names the third, so a
    // missing tax rule is reported ahead of the missing NCM of the second.
    venda(401, 12); // second item without NCM
    db().exec(QStringLiteral("INSERT INTO movimento_produto (idmovimento, item, idproduto, qtde, preco, subtotal, total) "
                             "VALUES (401, 3, 13, 1, 1, 1, 1)")); // third without a tax rule
    emitir(401);
    EXPECT_EQ(col(401, "motivonf").toString(), QStringLiteral("Tributação do ítem não informado: SEM REGRA"));
    // The check has to come before a number is drawn, otherwise an incomplete sale would leave a
    // hole in the series.
    EXPECT_TRUE(col(401, "nrodocumento").isNull());
    EXPECT_TRUE(autoridade.recebidos().isEmpty());
}

// Covers a refused attempt that the authority later reports as authorised. Two valid documents
// would then exist for one sale, so the first key must be cancelled in favour of the offline one.
TEST_F(FiscalTest, ReenvioDeContingenciaCancelaPorSubstituicaoAChaveAutorizada)
{
    cenarios({{QStringLiteral("aut"), QStringLiteral("rejeicao-539")}});
    const int id = venda(500);
    emitir(id);
    // Read before the re-send, which replaces the stored XML and settles the earlier key.
    const QString armazenado = col(id, "xmlnf").toString();
    const QString chave = col(id, "chavenf").toString();
    const QString chaveAnt = col(id, "chavenf_ant").toString();

    cenarios({{QStringLiteral("aut"), QStringLiteral("autorizado")},
              {QStringLiteral("sit"), QStringLiteral("autorizada")},
              {QStringLiteral("eve"), QStringLiteral("135")}});
    m_fiscal->REENVIARXMLNOTA(id, false, false, false);
    EXPECT_TRUE(autoridade.recusas().isEmpty()) << autoridade.recusas().join('\n').toStdString();
    EXPECT_EQ(col(id, "statusnf").toInt(), 100) << col(id, "motivonf").toString().toStdString();
    // A re-send delivers the same offline document, so the key must not change and no new number
    // is drawn.
    EXPECT_EQ(col(id, "chavenf").toString(), chave);

    // The stored offline document went out byte for byte.
    const QStringList envios = autoridade.recebidos(QStringLiteral("aut"));
    // The first request is the refused attempt made by emitir, the second is the re-send.
    ASSERT_EQ(envios.size(), 2);
    EXPECT_TRUE(envios[1].contains(elementoNFe(armazenado)));

    const QStringList eventos = autoridade.recebidos(QStringLiteral("eve"));
    ASSERT_EQ(eventos.size(), 1);
    // Event 110112 is cancellation by substitution: chNFe names the key being cancelled and
    // chNFeRef the document that takes its place.
    EXPECT_EQ(eventos[0].count(QStringLiteral("<tpEvento>110112</tpEvento>")), 1);
    EXPECT_TRUE(eventos[0].contains(QStringLiteral("<chNFe>") + chaveAnt));
    EXPECT_TRUE(eventos[0].contains(QStringLiteral("<chNFeRef>") + chave));
    // What is kept is 128, the status of the event batch, and not the 135 given to the event
    // inside it.
    EXPECT_EQ(col(id, "statusnf_ant").toInt(), 128);
    // Cancelling and voiding exclude each other: a key that was authorised is cancelled, and its
    // number is not voided as well.
    EXPECT_TRUE(autoridade.recebidos(QStringLiteral("inu")).isEmpty());

    // Authorised now: another re-send changes nothing.
    m_fiscal->REENVIARXMLNOTA(id, false, false, false);
    EXPECT_EQ(autoridade.recebidos(QStringLiteral("aut")).size(), 2);
}

TEST_F(FiscalTest, ReenvioDeContingenciaInutilizaONumeroDesconhecido)
{
    // Both answers settle the number. 102 confirms the voiding, while 563 says that the same range
    // was already requested, so there is nothing left to do.
    for (const char *resposta : {"102", "563"}) {
        SCOPED_TRACE(resposta);
        const int id = resposta[0] == '1' ? 600 : 601;
        // The authority is out of reach at first, so the online attempt fails and the sale holds
        // an offline document plus a replaced number.
        cenarios({});
        venda(id);
        emitir(id);
        const int anterior = col(id, "nrodocumento_ant").toInt();
        cenarios({{QStringLiteral("aut"), QStringLiteral("autorizado")},
                  {QStringLiteral("sit"), QStringLiteral("desconhecida")},
                  {QStringLiteral("inu"), QString::fromLatin1(resposta)}});
        m_fiscal->REENVIARXMLNOTA(id, false, false, false);
        EXPECT_EQ(col(id, "statusnf").toInt(), 100);
        // The range starts and ends at the replaced number, so exactly one number is voided, under
        // model 65, the NFC-e. The authority's answer is stored with it.
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM nf_evento WHERE tipo = 1 AND seqini = %1 "
                                             "AND seqfim = %1 AND modelo = 65 AND statusnf_ret = %2")
                                  .arg(anterior)
                                  .arg(QString::fromLatin1(resposta)))
                      .toInt(),
                  1);
    }
    // An unknown key was never authorised, so there is nothing to cancel and no event may be sent.
    EXPECT_TRUE(autoridade.recebidos(QStringLiteral("eve")).isEmpty());
    EXPECT_TRUE(autoridade.recusas().isEmpty()) << autoridade.recusas().join('\n').toStdString();
}

TEST_F(FiscalTest, ReenvioRecusadoMostraOMotivoEGuardaOXml)
{
    cenarios({});
    const int id = venda(700);
    emitir(id, true);
    const QString armazenado = col(id, "xmlnf").toString();
    cenarios({{QStringLiteral("aut"), QStringLiteral("rejeicao-204")}});
    // This is the one re-send here that passes true as its last argument, and the one whose
    // message to the operator is checked.
    m_fiscal->REENVIARXMLNOTA(id, false, false, true);
    EXPECT_EQ(col(id, "motivonf").toString(), QStringLiteral("Rejeição: Duplicidade de NF-e"));
    // The stored document must survive a refusal unchanged, because it is what a later re-send has
    // to deliver.
    EXPECT_EQ(col(id, "xmlnf").toString(), armazenado);
    ASSERT_GE(m_answerer->Shown().size(), 1);
    EXPECT_TRUE(m_answerer->Shown().first().startsWith(QStringLiteral("Não foi possível autorizar esta nota.")));
}

// Six numbers result from four sales: 800 takes 1, 801 fails with 2 and is re-issued as 3, 802
// fails with 4 and is re-issued as 5, and 803 goes straight offline with 6.
TEST_F(FiscalTest, NenhumNumeroDaSeriePerdidoOuRepetido)
{
    // A mix of the roads; then every number handed out must be a stored document, a replaced
    // attempt, or a voided number, and no number twice.
    cenarios({{QStringLiteral("aut"), QStringLiteral("autorizado")}});
    venda(800);
    emitir(800);
    cenarios({{QStringLiteral("aut"), QStringLiteral("rejeicao-539")}});
    venda(801);
    emitir(801);
    cenarios({});
    venda(802);
    emitir(802);
    venda(803);
    emitir(803, true);
    cenarios({{QStringLiteral("aut"), QStringLiteral("autorizado")},
              {QStringLiteral("sit"), QStringLiteral("desconhecida")},
              {QStringLiteral("inu"), QStringLiteral("102")}});
    // Settles the three offline sales. The replaced numbers 2 and 4 are unknown to the authority
    // and must be voided, while 803 has none to settle.
    for (int id : {801, 802, 803})
        m_fiscal->REENVIARXMLNOTA(id, false, false, false);

    QSqlQuery q(db().sql());
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT numero FROM nf_sequencia WHERE idempresa = 1 AND ambiente = 2 AND serie = 1 "
                                      "ORDER BY numero")));
    QList<int> numeros;
    while (q.next())
        numeros << q.value(0).toInt();
    ASSERT_EQ(numeros.size(), 6);
    for (int i = 0; i < numeros.size(); ++i)
        EXPECT_EQ(numeros[i], i + 1); // no gap, no repetition
    for (int n : numeros) {
        SCOPED_TRACE(n);
        // SUBSTR counts from 1, so 26 is the same place as offset 25 in the C++ checks. The number
        // in the column must match the one inside the key.
        const int documento = db().scalar(QStringLiteral("SELECT count(*) FROM movimento WHERE nrodocumento = '%1' "
                                                         "AND SUBSTR(chavenf, 26, 9) = LPAD(%1, 9, '0') "
                                                         "AND xmlnf IS NOT NULL").arg(n)).toInt();
        const int substituido = db().scalar(QStringLiteral("SELECT count(*) FROM movimento WHERE nrodocumento_ant = '%1'")
                                                .arg(n)).toInt();
        const int inutilizado = db().scalar(QStringLiteral("SELECT count(*) FROM nf_evento WHERE tipo = 1 AND %1 "
                                                           "BETWEEN seqini AND seqfim").arg(n)).toInt();
        // Each number belongs to one side only: it is either a stored document or a replaced
        // attempt, and the voided numbers are precisely the replaced ones.
        EXPECT_EQ(documento + substituido, 1);
        EXPECT_EQ(inutilizado, substituido);
    }
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM movimento WHERE statusnf = 100")).toInt(), 4);
}

// The printer port is an ordinary file here, so the bytes sent to the printer can be read back and
// searched for the drawer pulse.
TEST_F(FiscalTest, GavetaAbreSoDepoisDeUmResultadoGravado)
{
    const QString porta = dir.filePath(QStringLiteral("impressora.bin"));
    TIniFile ini(dm_global->FILECONFIG);
    ini.WriteString(QStringLiteral("PosPrinter"), QStringLiteral("Porta"), porta);
    ini.WriteInteger(QStringLiteral("PosPrinter"), QStringLiteral("Modelo"), 1);
    ini.WriteInteger(QStringLiteral("Gaveta"), QStringLiteral("Ativo"), 1);
    cenarios({{QStringLiteral("aut"), QStringLiteral("autorizado")}});
    venda(900);
    // True means that a result was recorded, which is the condition for opening the drawer. An
    // offline document counts as well, as the second sale shows.
    EXPECT_TRUE(m_fiscal->GERARXMLENVIARNOTA(900, {}, false, false, false, {}));
    QFile f(porta);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains(QByteArray("\x1bp", 2))); // ESC p: the drawer pulse
    // The printer must be closed again after the pulse, otherwise the port would stay taken.
    EXPECT_FALSE(m_fiscal->QzPosPrinter1.Ativo());
    f.close();
    // Starts the next step from an empty port, so an earlier pulse cannot be taken for a new one.
    QFile::remove(porta);

    // A re-send records a result but opens nothing.
    cenarios({});
    venda(901);
    EXPECT_TRUE(m_fiscal->GERARXMLENVIARNOTA(901, {}, false, false, false, {})); // offline: the drawer opens
    QFile::remove(porta);
    cenarios({{QStringLiteral("aut"), QStringLiteral("autorizado")}, {QStringLiteral("sit"), QStringLiteral("desconhecida")},
              {QStringLiteral("inu"), QStringLiteral("102")}});
    m_fiscal->REENVIARXMLNOTA(901, false, false, false);
    EXPECT_EQ(col(901, "statusnf").toInt(), 100);
    // A missing or empty file already proves that nothing was sent. The lambda reads the content
    // only when there is some, because other printer output without the pulse would be allowed.
    EXPECT_FALSE(QFile::exists(porta) && QFile(porta).size() > 0 && [&] {
        QFile g(porta);
        return g.open(QIODevice::ReadOnly) && g.readAll().contains(QByteArray("\x1bp", 2));
    }());
}

TEST_F(FiscalTest, ContingenciaQueFalhaDepoisDeNumerarFicaRegistrada)
{
    // A certificate that cannot be opened fails the online attempt and its offline re-issue, both
    // after their numbers were drawn.
    db().exec(QStringLiteral("UPDATE empresa_parametro SET nf_certificado_senha = 'errada' WHERE idempresa = 1"));
    // The session query still holds the old row; it must be refreshed before the component is
    // configured, or the correct password would stay in use.
    dm_global->q_sessao_empresa->Refresh();
    m_fiscal->CONFIGURARCOMPONENTESFISCAIS();
    cenarios({{QStringLiteral("aut"), QStringLiteral("autorizado")}});
    venda(950);
    EXPECT_FALSE(m_fiscal->GERARXMLENVIARNOTA(950, {}, false, false, false, {}));
    EXPECT_TRUE(autoridade.recebidos().isEmpty());
    // Both numbers stay on the sale although no document exists: 1 from the online attempt and 2
    // from the offline re-issue. The reason also names number 2, so neither is lost from the
    // series.
    EXPECT_EQ(col(950, "nrodocumento_ant").toString(), QStringLiteral("1"));
    EXPECT_EQ(col(950, "nrodocumento").toString(), QStringLiteral("2"));
    EXPECT_TRUE(col(950, "motivonf").toString().contains(QStringLiteral("Falha na emissão em contingência da NFC-e nº 2")))
        << col(950, "motivonf").toString().toStdString();
}

TEST_F(FiscalTest, ConfiguracaoDoComponenteAPartirDaEmpresaEDoTerminal)
{
    TQzNFe &qz = m_fiscal->QzNFe1;
    // The company's certificate is handed over in memory; nothing is written beside the program.
    EXPECT_EQ(qz.Configuracoes().Certificados().DadosPFX(), TestCertBytes(QStringLiteral("empresa.pfx")));
    EXPECT_TRUE(qz.Configuracoes().Certificados().ArquivoPFX().isEmpty());
    EXPECT_FALSE(QFile::exists(QCoreApplication::applicationDirPath() + QStringLiteral("/Certificado/CertificadoImp.pfx")));
    // With nf_webservice_ambiente 2 the values come from the columns ending in h; the last block
    // switches to 1 and expects those from nfce_idcsc.
    EXPECT_EQ(qz.Configuracoes().Geral().IdCSC(), QStringLiteral("000001"));
    EXPECT_EQ(qz.Configuracoes().WebServices().Ambiente, taHomologacao);
    EXPECT_EQ(qz.Configuracoes().Geral().ModeloDF(), moNFCe);
    EXPECT_EQ(qz.Configuracoes().Geral().VersaoDF, ve400);

    struct Caso {
        const char *aguardar;
        const char *intervalo;
        unsigned esperado;
        unsigned intervaloEsperado;
    };
    // An unlikely starting value, so that a configuration call that sets nothing would be noticed
    // in the first case.
    qz.Configuracoes().WebServices().AguardarConsultaRet = 777;
    // Small values are read as seconds and turned into milliseconds, 15 into 15000 and 3 into
    // 3000, while 20000 and 4000 are taken as they are. The row with NULLs expects the same
    // figures as the row before it, so the order of the cases matters.
    for (const Caso &c : {Caso{"15", "3", 15000, 3000}, Caso{"20000", "4000", 20000, 4000}, Caso{nullptr, nullptr, 20000, 4000}}) {
        // NULL has to reach the SQL without quotes; quoted, it would be stored as a four-letter
        // text.
        db().exec(QStringLiteral("UPDATE empresa_parametro SET nf_ws_aguardar = %1, nf_ws_intervalo = %2 WHERE idempresa = 1")
                      .arg(c.aguardar ? QStringLiteral("'%1'").arg(QLatin1String(c.aguardar)) : QStringLiteral("NULL"),
                           c.intervalo ? QStringLiteral("'%1'").arg(QLatin1String(c.intervalo)) : QStringLiteral("NULL")));
        dm_global->q_sessao_empresa->Refresh();
        m_fiscal->CONFIGURARCOMPONENTESFISCAIS();
        EXPECT_EQ(qz.Configuracoes().WebServices().AguardarConsultaRet, c.esperado) << (c.aguardar ? c.aguardar : "vazio");
        EXPECT_EQ(qz.Configuracoes().WebServices().IntervaloTentativas(), c.intervaloEsperado);
    }

    db().exec(QStringLiteral("UPDATE empresa_parametro SET nf_webservice_ambiente = 1, nfce_idcsc = '000009', "
                             "nfce_csc = 'PRODUCAO0123456789PRODUCAO012345' WHERE idempresa = 1"));
    // A changed parameter takes effect in two steps: the session row is read again, then the
    // component is configured from it.
    dm_global->q_sessao_empresa->Refresh();
    m_fiscal->CONFIGURARCOMPONENTESFISCAIS();
    EXPECT_EQ(qz.Configuracoes().Geral().IdCSC(), QStringLiteral("000009"));
    EXPECT_EQ(qz.Configuracoes().WebServices().Ambiente, taProducao);
}

// The status window is created at the first status that needs it. Later statuses change the text
// of the window, and STIDLE hides it without destroying it, so the last line can still ask for its
// visibility.
TEST_F(FiscalTest, JanelaDeStatusAcompanhaOComponente)
{
    TQzNFe &qz = m_fiscal->QzNFe1;
    EXPECT_EQ(m_fiscal->frmStatus(), nullptr);
    qz.SETSTATUS(STNFERECEPCAO);
    ASSERT_NE(m_fiscal->frmStatus(), nullptr);
    EXPECT_TRUE(m_fiscal->frmStatus()->isVisible());
    EXPECT_EQ(m_fiscal->frmStatus()->lblStatus->text(), QStringLiteral("Enviando dados da NFe..."));
    qz.SETSTATUS(STNFEINUTILIZACAO);
    EXPECT_EQ(m_fiscal->frmStatus()->lblStatus->text(), QStringLiteral("Enviando pedido de Inutilização..."));
    qz.SETSTATUS(STIDLE);
    EXPECT_FALSE(m_fiscal->frmStatus()->isVisible());
}

// With Visualizar on, the authority's answer reaches the operator in a message box.
TEST_F(FiscalTest, RespostaDaAutoridadeExibidaQuandoVisualizarLigado)
{
    cenarios({{QStringLiteral("sta"), QStringLiteral("107")}});
    TQzNFe &qz = m_fiscal->QzNFe1;
    qz.Configuracoes().WebServices().Visualizar = true;
    // Calls the component's status service directly, with no sale involved; the answer 107 must
    // still reach the message box.
    ASSERT_TRUE(qz.WebServices().StatusServico().Executar());
    ASSERT_FALSE(m_answerer->Shown().isEmpty());
    EXPECT_TRUE(m_answerer->Last().contains(QStringLiteral("107"))) << m_answerer->Last().toStdString();
}

