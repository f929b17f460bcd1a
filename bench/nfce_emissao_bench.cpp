// A 50-item sale issued as an NFC-e end to end: fill from the database, number, sign, save,
// validate against the schemas, send to the local test authority over mutual TLS and record the
// authorisation in the sale. Reference: the bare HTTPS post of an envelope of the same size to
// the same authority (what the road costs beyond the network exchange).
#include "support/benchsession.h"
#include "support/autoridadefiscal.h"

#include "core/dm_fiscal.h"
#include "core/dm_global.h"
#include "dfe/configuracoes/configuracoesnfe.h"
#include "nfe/comum/timezoneconf.h"
#include "platform/inifile.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>

namespace {

constexpr int kItens = 50;

// Everything the two benchmarks share. Members are destroyed in reverse order, so the fiscal
// module goes first, while its folder and the authority it talks to still exist.
struct Emissao {
    std::unique_ptr<AutoridadeFiscal> autoridade;
    std::unique_ptr<QTemporaryDir> pasta;
    std::unique_ptr<Tdm_fiscal> fiscal;
    // Raised before use: the first sale gets id 1001.
    int proximaVenda = 1000;
};

// Prepares the database, the configuration file, the authority and the fiscal module, in that
// order, on the first call. A filled fiscal marks the work as done, so the inserts are not
// repeated.
Emissao &emissao()
{
    static Emissao e;
    if (e.fiscal)
        return e;
    BenchSession &s = SharedSession();
    QzTestDb &db = s.db();
    // Tax rule 900 is the one rule that the 50 products below are linked to.
    db.exec(QStringLiteral("INSERT INTO imposto (idimposto, descricao, uf, operacao, ativo, idcfop, ICMS_CST, ICMS_pICMS, "
                           "PIS_CST, PIS_pPIS, COFINS_CST, COFINS_pCOFINS) VALUES "
                           "(900, 'TRIBUTADO 18', 'SP', 'S', 1, '5102', '00', 18, '01', 1.65, '01', 7.6)"));
    // Creates products 5000 to 5049, the same range novaVenda puts on its sales.
    for (int i = 0; i < kItens; ++i) {
        db.exec(QStringLiteral("INSERT INTO produto (idproduto, descricao, descricao_curta, idest_unidade, ncm) "
                               "VALUES (%1, 'PRODUTO %1', 'PRODUTO %1', 1, '22021000')").arg(5000 + i));
        db.exec(QStringLiteral("INSERT INTO produto_imposto (idproduto, idimposto) VALUES (%1, 900)").arg(5000 + i));
    }
    // Payment form 900 is the one novaVenda records its payments with.
    db.exec(QStringLiteral("INSERT INTO fin_formapagto (idfin_formapagto, idempresa, descricao, tipo_primitivo, gerarnfe) "
                           "VALUES (900, 1, 'DINHEIRO NF', 1, 1)"));
    db.exec(QStringLiteral("UPDATE empresa SET inscestadual = '110042490114' WHERE idempresa = 1"));
    db.exec(QStringLiteral("UPDATE empresa_parametro SET nf_webservice_ambiente = 2, nfce_serieh = 1, nfce_versaodf = 3, "
                           "nfce_versaoqrcode = 2, nfce_idcsch = '000001', nfce_csch = '0123456789ABCDEF0123456789ABCDEF', "
                           "nf_certificado_senha = '1234', nf_ws_timeout = 5000, nf_ws_aguardar = '0' WHERE idempresa = 1"));
    // The certificate is binary, so it goes in as a bound value and not as part of the statement
    // text.
    QSqlQuery pfx(db.sql());
    pfx.prepare(QStringLiteral("UPDATE empresa_parametro SET nf_certificado_arquivopfx = ? WHERE idempresa = 1"));
    pfx.addBindValue(TestCertBytes(QStringLiteral("empresa.pfx")));
    if (!pfx.exec())
        throw std::runtime_error("certificate not stored");
    // The company rows were just changed by plain SQL, so the session is loaded again to pick up
    // the new values.
    s.ReloadSession();

    // The offset in minutes becomes text with sign, hours and minutes: -180 gives "-03:00" and 330
    // gives "+05:30". qAbs keeps the sign out of the two number fields.
    const int desvio = QDateTime::currentDateTime().offsetFromUtc() / 60;
    TIMEZONECONF().SETMODODETECCAO(tzManual);
    TIMEZONECONF().SETTIMEZONESTR(QStringLiteral("%1%2:%3")
                                      .arg(desvio < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                                      .arg(qAbs(desvio) / 60, 2, 10, QLatin1Char('0'))
                                      .arg(qAbs(desvio) % 60, 2, 10, QLatin1Char('0')));
    e.pasta = std::make_unique<QTemporaryDir>();
    // The configuration lives in the temporary folder, so a run leaves an installed program's
    // settings alone. It is written before the fiscal module loads its configuration.
    dm_global->FILECONFIG = e.pasta->filePath(QStringLiteral("config.ini"));
    TIniFile ini(dm_global->FILECONFIG);
    ini.WriteInteger(QStringLiteral("Certificado"), QStringLiteral("CryptLib"), 1);
    ini.WriteInteger(QStringLiteral("Certificado"), QStringLiteral("HttpLib"), 3);
    ini.WriteInteger(QStringLiteral("Certificado"), QStringLiteral("XmlSignLib"), 4);
    ini.WriteString(QStringLiteral("Geral"), QStringLiteral("PathSchemas"), QStringLiteral(QZ_SOURCE_DIR "/Schemas"));
    ini.WriteString(QStringLiteral("Arquivos"), QStringLiteral("PathNFe"), e.pasta->filePath(QStringLiteral("nfe")));

    // The authority checks nothing here: its schema and signature checks are not the program's time.
    e.autoridade = std::make_unique<AutoridadeFiscal>(true);
    e.fiscal = std::make_unique<Tdm_fiscal>();
    // Other code reaches the module through this global; e.fiscal remains the owner.
    dm_fiscal = e.fiscal.get();
    // Both pauses are set to zero so that waiting does not count as work in the measured time.
    e.fiscal->PausaGravacao = 0;
    e.fiscal->PausaImpressora = 0;
    // The settings below follow this load, which could otherwise replace them.
    e.fiscal->CARREGACONFIGURACAOINICALFISCAL();
    TQzNFe &qz = e.fiscal->QzNFe1;
    // The local authority presents a test certificate, so the test CA has to be the one the
    // connection checks against.
    qz.SSL().ArquivoCA = TestCert(QStringLiteral("ca.crt"));
    qz.Configuracoes().WebServices().TimeZoneConf.ASSIGN(&TIMEZONECONF());
    // The component is pointed at the local authority, which is told to answer the "aut" service
    // with "autorizado". Params is emptied before LERPARAMSINI so that entries from another
    // services file do not remain.
    qz.Configuracoes().Arquivos().SETINISERVICOS(e.autoridade->servicos({{QStringLiteral("aut"), QStringLiteral("autorizado")}}));
    qz.Configuracoes().WebServices().Params.clear();
    qz.LERPARAMSINI(false);
    return e;
}

// Writes a sale ready to be issued, with header, items and one payment, and returns its id. A new
// id per call means that no sale is issued twice.
int novaVenda(Emissao &e)
{
    QzTestDb &db = SharedSession().db();
    const int id = ++e.proximaVenda;
    db.exec(QStringLiteral("INSERT INTO movimento (idmovimento, idempresa, iddocumento, idstatusmovimento, dtemissao) "
                           "VALUES (%1, 1, 3, 1, sysdate())").arg(id));
    QStringList itens;
    // One row per item, joined into a single insert. The first of sale 1001 is (1001, 1, 5000, 1,
    // 10, 10, 0, 10): quantity 1, price 10, no discount, total 10.
    for (int i = 0; i < kItens; ++i)
        itens << QStringLiteral("(%1, %2, %3, 1, 10, 10, 0, 10)").arg(id).arg(i + 1).arg(5000 + i);
    db.exec(QStringLiteral("INSERT INTO movimento_produto (idmovimento, item, idproduto, qtde, preco, subtotal, desconto, "
                           "total) VALUES ") + itens.join(QLatin1Char(',')));
    // The single payment covers the sale exactly: 50 items x 10 = 500, used for both valor and
    // valorpago.
    db.exec(QStringLiteral("INSERT INTO fin_lancamento (idempresa, idmovimento, idfin_formapagto, valor, valorpago) "
                           "VALUES (1, %1, 900, %2, %2)").arg(id).arg(kItens * 10));
    return id;
}

void nfce_fim_a_fim(benchmark::State &state)
{
    Emissao &e = emissao();
    QzTestDb &db = SharedSession().db();
    for (auto _ : state) {
        // Writing the sale and reading its status are both outside the clock; only the call that
        // issues the note is timed.
        state.PauseTiming();
        const int id = novaVenda(e);
        state.ResumeTiming();
        e.fiscal->GERARXMLENVIARNOTA(id, {}, false, false, false, {});
        state.PauseTiming();
        // The result is read from the sale itself: anything but status 100 there marks the
        // benchmark as failed instead of reporting a time for a note that was not authorised.
        if (db.scalar(QStringLiteral("SELECT statusnf FROM movimento WHERE idmovimento = %1").arg(id)).toInt() != 100)
            state.SkipWithError("sale not authorised");
        state.ResumeTiming();
    }
}

void nfce_fim_a_fim_referencia(benchmark::State &state)
{
    Emissao &e = emissao();
    // Uses the fiscal module's own connection settings, so both benchmarks pay for the same TLS
    // set-up.
    TDFeSSL &ssl = e.fiscal->QzNFe1.SSL();
    const QString url = e.autoridade->servidor().url(QStringLiteral("/echo"));
    // An envelope of the size a 50-item NFC-e batch has.
    const QString envelope = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><x>") + QString(kItens * 900, QLatin1Char('a'))
                             + QStringLiteral("</x>");
    for (auto _ : state) {
        QString corpo = envelope;
        benchmark::DoNotOptimize(ssl.ENVIAR(corpo, url, QStringLiteral("urn:referencia")));
    }
}

} // namespace

BENCHMARK(nfce_fim_a_fim)->Name("NFC-e end to end, 50 items")->Unit(benchmark::kMillisecond);
BENCHMARK(nfce_fim_a_fim_referencia)->Name("NFC-e end to end, 50 items/reference")->Unit(benchmark::kMillisecond);
