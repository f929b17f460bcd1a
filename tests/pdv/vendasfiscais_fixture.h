/*
 * Prepares a sale terminal that can go through the fiscal cycle against a fake authority running
 * in the test. SetUp fills the database with tax, certificate and cash session data, writes the
 * settings file, and only then loads the fiscal component, which works from both. A test then
 * picks the authority's behaviour with cenarios, inserts a sale with venda, issues it with emitir
 * and reads the outcome back with col. TearDown empties the static dialog hooks so that they do
 * not reach the next test.
 */
#pragma once
// The sale terminal with its fiscal component pointed at the fake authority: sales of a cash
// session of terminal 1 whose NFC-e can be issued, consulted, cancelled or voided for real.
#include "pdv_fixture.h"

#include "core/dm_fiscal.h"
#include "dfe/configuracoes/configuracoesnfe.h"
#include "nfe/comum/timezoneconf.h"
#include "pdv/dialogs/dialogosfiscais.h"
#include "support/autoridadefiscal.h"
#include "support/testcerts.h"

#include <QDateTime>
#include <QSqlQuery>

class VendasFiscaisTest : public PdvTest {
protected:
    void SetUp() override
    {
        PdvTest::SetUp();
        // A skip raised in the base SetUp returns only from that function, so it has to be checked
        // again before the database is touched.
        if (IsSkipped())
            return;
        ASSERT_TRUE(autoridade.ok()) << autoridade.erros().toStdString();
        TIMEZONECONF().SETMODODETECCAO(tzManual);
        // The offset in minutes becomes sign, hours and minutes: -180 gives "-03:00" and 330 gives
        // "+05:30". The sign is written separately because an offset such as -30 has zero whole
        // hours and would lose it.
        const int desvio = QDateTime::currentDateTime().offsetFromUtc() / 60;
        TIMEZONECONF().SETTIMEZONESTR(QStringLiteral("%1%2:%3")
                                          .arg(desvio < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                                          .arg(qAbs(desvio) / 60, 2, 10, QLatin1Char('0'))
                                          .arg(qAbs(desvio) % 60, 2, 10, QLatin1Char('0')));
        // Order matters where rows refer to each other: the tax row comes before the products'
        // links to it. Cash session 50 is the one the sales of venda belong to.
        for (const char *sql : {
                 "UPDATE produto SET ncm = '22021000', habestoque = 1 WHERE idproduto IN (10, 11)",
                 "INSERT INTO imposto (idimposto, descricao, uf, operacao, ativo, idcfop, ICMS_CST, ICMS_pICMS, "
                 "ICMS_pMVAST, ICMS_pRedBCST, ICMS_pICMSST, PIS_CST, PIS_pPIS, COFINS_CST, COFINS_pCOFINS) VALUES "
                 "(1, 'TRIBUTADO 18', 'SP', 'S', 1, '5102', '00', 18, 0, 0, 0, '01', 1.65, '01', 7.6)",
                 "INSERT INTO produto_imposto (idproduto, idimposto) VALUES (10, 1), (11, 1)",
                 "UPDATE fin_formapagto SET gerarnfe = 1, idempresa = 1",
                 "UPDATE empresa SET inscestadual = '110042490114' WHERE idempresa = 1",
                 "UPDATE empresa_parametro SET nf_webservice_ambiente = 2, nfce_serieh = 1, nfce_versaodf = 3, "
                 "nfce_versaoqrcode = 2, nfce_idcsch = '000001', nfce_csch = '0123456789ABCDEF0123456789ABCDEF', "
                 "nf_certificado_senha = '1234', nf_ws_timeout = 20000, nf_ws_aguardar = '0' WHERE idempresa = 1",
                 "INSERT INTO pdv_caixa (idpdv_caixa, idempresa, idpdv_terminal, idusuario_operador, idusuario_abertura, "
                 "dtabertura) VALUES (50, 1, 1, 2, 2, sysdate())"})
            db().exec(QString::fromUtf8(sql));
        // The certificate is binary, so it is bound as a parameter instead of being pasted into
        // the SQL text.
        QSqlQuery pfx(db().sql());
        pfx.prepare(QStringLiteral("UPDATE empresa_parametro SET nf_certificado_arquivopfx = ? WHERE idempresa = 1"));
        pfx.addBindValue(TestCertBytes(QStringLiteral("empresa.pfx")));
        ASSERT_TRUE(pfx.exec());
        // The company dataset was opened before these updates; reopening it makes it read the new
        // parameters.
        dm_global->q_sessao_empresa->Close();
        dm_global->q_sessao_empresa->Open();

        TIniFile f = ini();
        f.WriteInteger(QStringLiteral("Certificado"), QStringLiteral("CryptLib"), 1);
        f.WriteInteger(QStringLiteral("Certificado"), QStringLiteral("HttpLib"), 3);
        f.WriteInteger(QStringLiteral("Certificado"), QStringLiteral("XmlSignLib"), 4);
        f.WriteString(QStringLiteral("Geral"), QStringLiteral("PathSchemas"), QStringLiteral(QZ_SOURCE_DIR "/Schemas"));
        for (const char *pasta : {"PathNFe", "PathInu", "PathEvento"})
            f.WriteString(QStringLiteral("Arquivos"), QString::fromLatin1(pasta), dir.filePath(QString::fromLatin1(pasta)));
        dm_fiscal->PausaGravacao = 0;
        dm_fiscal->PausaImpressora = 0;
        // Has to follow the database updates and the settings written above, or the component
        // would be configured without them.
        dm_fiscal->CARREGACONFIGURACAOINICALFISCAL();
        // Set straight on the component after the load, so that the load cannot overwrite it.
        dm_fiscal->QzNFe1.SSL().ArquivoCA = TestCert(QStringLiteral("ca.crt"));
        dm_fiscal->QzNFe1.Configuracoes().WebServices().TimeZoneConf.ASSIGN(&TIMEZONECONF());
        LIGARDIALOGOSFISCAIS();
    }

    void TearDown() override
    {
        Tdm_controle::DIALOGO = {};
        Tdm_controle::DIALOGOXML = {};
        PdvTest::TearDown();
    }

    // Points the component at the service list the authority builds for these scenarios. The old
    // parameters are cleared before rereading so that none from an earlier scenario remain. SetUp
    // does not call this, so a test does so before it contacts the authority.
    void cenarios(const QMap<QString, QString> &c)
    {
        TQzNFe &qz = dm_fiscal->QzNFe1;
        qz.Configuracoes().Arquivos().SETINISERVICOS(autoridade.servicos(c));
        qz.Configuracoes().WebServices().Params.clear();
        qz.LERPARAMSINI(false);
    }

    // A received sale of cash session 50: two cans (stock already lowered) paid in cash.
    int venda(int id, const char *total = "12", int status = 6)
    {
        // The total argument changes only this header row; the product line and the payment stay
        // at 12, so another value makes the header disagree with them.
        db().exec(QStringLiteral("INSERT INTO movimento (idmovimento, idempresa, iddocumento, idstatusmovimento, iddeposito, "
                                 "idpdv_caixa, idusuariocad, dtcadastro, dtemissao, subtotal, total) "
                                 "VALUES (%1, 1, 4, %2, 1, 50, 2, sysdate(), sysdate(), %3, %3)")
                      .arg(id)
                      .arg(status)
                      .arg(QLatin1String(total)));
        // Two units at 6 give the 12 of the line, and estoquebaixado = 1 marks the stock as
        // already taken.
        db().exec(QStringLiteral("INSERT INTO movimento_produto (idmovimento, item, idproduto, qtde, preco, subtotal, "
                                 "desconto, total, estoquebaixado) VALUES (%1, 1, 10, 2, 6, 12, 0, 12, 1)")
                      .arg(id));
        db().exec(QStringLiteral("INSERT INTO fin_lancamento (idempresa, idmovimento, idfin_formapagto, valor, valorpago) "
                                 "VALUES (1, %1, 1, 12, 12)")
                      .arg(id));
        return id;
    }

    // The reason text is passed only in contingency; otherwise it is empty.
    void emitir(int id, bool contingencia = false)
    {
        dm_fiscal->GERARXMLENVIARNOTA(id, {}, false, false, contingencia,
                                      contingencia ? QStringLiteral("Sem internet no momento") : QString());
    }

    // A column name cannot be bound as a parameter, so it goes into the SQL as text and must be a
    // literal from the test.
    QVariant col(int id, const char *coluna)
    {
        return db().scalar(QStringLiteral("SELECT %1 FROM movimento WHERE idmovimento = %2")
                               .arg(QString::fromLatin1(coluna))
                               .arg(id));
    }

    // As a member it is built anew for each test and outlives TearDown.
    AutoridadeFiscal autoridade;
};
