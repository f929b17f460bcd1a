// Fiscal component settings: defaults, normalisation and what reaches the signing facade.
#include "dfe/configuracoes/configuracoesnfe.h"
#include "dfe/componente/qzdfe.h"
#include "nfe/comum/eqzdfeexception.h"
#include "support/exceptionmessage.h"
#include "support/testcerts.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A component of NF-e/NFC-e settings whose model name follows the settings, as the real one does.
class ComponenteNFe : public TQzDFe {
public:
    // The cast holds because CREATECONFIGURACOES() below creates exactly this type; the two must
    // be changed together.
    TConfiguracoesNFe &Conf() { return static_cast<TConfiguracoesNFe &>(Configuracoes()); }
    // Computed from the current model on each call, so switching the settings between NF-e and
    // NFC-e changes the name at once.
    QString GETNOMEMODELODFE() override
    {
        return Conf().Geral().ModeloDF() == moNFCe ? QStringLiteral("NFCe") : QStringLiteral("NFe");
    }

protected:
    // Passing the component as owner is what connects the settings to its signing facade. Settings
    // built without an owner keep their values to themselves, as the transport test shows.
    std::unique_ptr<TConfiguracoes> CREATECONFIGURACOES() override
    {
        return std::make_unique<TConfiguracoesNFe>(this);
    }
};

} // namespace

// Pins the values a new component starts with. Settings with a numeric code are checked in both
// forms, for instance SP with 35 and model NF-e with 55, so a change to either side of the mapping
// is noticed.
TEST(Configuracoes, NewNFeSettingsHoldTheirDefaults)
{
    ComponenteNFe c;
    TConfiguracoesNFe &conf = c.Conf();
    EXPECT_EQ(conf.SessaoIni, QStringLiteral("NFe"));
    EXPECT_TRUE(conf.ChaveCryptINI.isEmpty());
    EXPECT_EQ(conf.WebServices().ResourceName, QStringLiteral("QzNFeServicos"));
    EXPECT_EQ(conf.WebServices().UF(), QStringLiteral("SP"));
    EXPECT_EQ(conf.WebServices().UFCodigo(), 35);
    EXPECT_EQ(conf.WebServices().Ambiente, taHomologacao);
    EXPECT_EQ(conf.WebServices().AmbienteCodigo(), 2);
    EXPECT_EQ(conf.WebServices().TimeOut(), 5000);
    EXPECT_EQ(conf.WebServices().Tentativas(), 5);
    EXPECT_EQ(conf.WebServices().IntervaloTentativas(), 1000u);
    EXPECT_EQ(conf.WebServices().AguardarConsultaRet, 0u);
    EXPECT_EQ(conf.WebServices().SSLType(), LT_TLSv1_2);
    EXPECT_EQ(conf.WebServices().QuebradeLinha, QStringLiteral("|"));
    EXPECT_FALSE(conf.WebServices().Salvar);
    EXPECT_EQ(conf.WebServices().TimeZoneConf.ModoDeteccao(), tzSistema);
    EXPECT_EQ(conf.Geral().ModeloDF(), moNFe);
    EXPECT_EQ(conf.Geral().ModeloDFCodigo(), 55);
    EXPECT_EQ(conf.Geral().VersaoDF, ve400);
    EXPECT_EQ(conf.Geral().VersaoQRCode, veqr200);
    EXPECT_TRUE(conf.Geral().CamposFatObrigatorios);
    EXPECT_TRUE(conf.Geral().Salvar);
    EXPECT_EQ(conf.Geral().FormaEmissaoCodigo(), 1);
    EXPECT_EQ(conf.Geral().SSLLib(), libNone);
    EXPECT_TRUE(conf.Arquivos().Salvar);
    EXPECT_EQ(conf.Arquivos().OrdenacaoPath.Count(), 0);
    EXPECT_TRUE(conf.Certificados().VerificarValidade);
    EXPECT_EQ(conf.RespTec().IdCSRT(), 0);

    // The base class has neither a section name nor the NF-e services table; those two values come
    // from the derived settings.
    TConfiguracoes base;
    EXPECT_TRUE(base.SessaoIni.isEmpty());
    EXPECT_EQ(base.WebServices().ResourceName, QStringLiteral("QzServicos"));
}

TEST(Configuracoes, RetriesAndIntervalHaveAFloor)
{
    TConfiguracoesNFe conf;
    // Pairs of value given and value read. Zero and negative counts read as 5, while 1 is a valid
    // count and is kept.
    const std::pair<int, int> tentativas[] = {{0, 5}, {-3, 5}, {1, 1}, {7, 7}};
    for (auto [dado, lido] : tentativas) {
        conf.WebServices().SETTENTATIVAS(dado);
        EXPECT_EQ(conf.WebServices().Tentativas(), lido) << dado;
    }
    // The boundary lies at 1000: 999 is raised to it, and 1001 passes unchanged.
    const std::pair<unsigned, unsigned> intervalos[] = {{0, 1000}, {999, 1000}, {1000, 1000}, {1001, 1001}};
    for (auto [dado, lido] : intervalos) {
        conf.WebServices().SETINTERVALOTENTATIVAS(dado);
        EXPECT_EQ(conf.WebServices().IntervaloTentativas(), lido) << dado;
    }
}

TEST(Configuracoes, OnlyAKnownStateInCapitalsIsTaken)
{
    TConfiguracoesNFe conf;
    // The state is compared exactly: lower case, unknown letters and stray blanks are neither
    // corrected nor trimmed. A refused value raises nothing and leaves SP with its code 35 in
    // place.
    for (const char *ignorado : {"sp", "rs", "XX", "", " RS", "R S"}) {
        conf.WebServices().SETUF(QString::fromUtf8(ignorado));
        EXPECT_EQ(conf.WebServices().UF(), QStringLiteral("SP")) << ignorado;
        EXPECT_EQ(conf.WebServices().UFCodigo(), 35) << ignorado;
    }
    // SP comes last on purpose of order: by then DF is stored, so reading SP again proves a real
    // change and not the default.
    const std::pair<const char *, int> ufs[] = {{"RS", 43}, {"AC", 12}, {"TO", 17}, {"DF", 53}, {"SP", 35}};
    for (auto [uf, codigo] : ufs) {
        conf.WebServices().SETUF(QString::fromLatin1(uf));
        EXPECT_EQ(conf.WebServices().UF(), QString::fromLatin1(uf));
        EXPECT_EQ(conf.WebServices().UFCodigo(), codigo) << uf;
    }
}

TEST(Configuracoes, CscIdentifierIsSixDigitsAndCscIsTrimmed)
{
    TConfiguracoesNFe conf;
    // Short numbers are padded on the left, so "12" gives "000012". Long ones keep their first six
    // digits, so "1234567" gives "123456". Text that is not entirely numeric counts as zero; "12a"
    // does not become 12.
    const std::pair<const char *, const char *> casos[] = {
        {"12", "000012"}, {"1", "000001"}, {"1234567", "123456"}, {"12a", "000000"},
        {"abc", "000000"}, {"000003", "000003"}, {"", "000000"},
    };
    for (auto [dado, lido] : casos) {
        conf.Geral().SETIDCSC(QStringLiteral("x")); // makes the next value differ
        conf.Geral().SETIDCSC(QString::fromLatin1(dado));
        EXPECT_EQ(conf.Geral().IdCSC(), QString::fromLatin1(lido)) << dado;
    }
    conf.Geral().SETCSC(QStringLiteral("  ABC-123 \t"));
    EXPECT_EQ(conf.Geral().CSC(), QStringLiteral("ABC-123"));
}

// A format needs %MSG% or %DESCRICAO% to be accepted, and either is enough alone. Text with
// neither is ignored without an error, and the default still applies.
TEST(Configuracoes, AlertFormatNeedsAPlaceholder)
{
    TConfiguracoesNFe conf;
    const QString padrao = QStringLiteral("TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%.");
    EXPECT_EQ(conf.Geral().FormatoAlerta(), padrao);
    conf.Geral().SETFORMATOALERTA(QStringLiteral("sem marcas"));
    EXPECT_EQ(conf.Geral().FormatoAlerta(), padrao);
    conf.Geral().SETFORMATOALERTA(QStringLiteral("%MSG%"));
    EXPECT_EQ(conf.Geral().FormatoAlerta(), QStringLiteral("%MSG%"));
    conf.Geral().SETFORMATOALERTA(QStringLiteral("[%DESCRICAO%]"));
    EXPECT_EQ(conf.Geral().FormatoAlerta(), QStringLiteral("[%DESCRICAO%]"));
}

// Folders by day exist only inside folders by month. Turning the day on therefore turns the month
// on, and turning the month off turns the day off. The opposite steps do not spread: the month
// alone leaves the day off, and switching the day off keeps the month.
TEST(Configuracoes, DayAndMonthFlagsKeepEachOther)
{
    TConfiguracoesNFe conf;
    TArquivosConfNFe &a = conf.Arquivos();
    a.SETSEPARARPORDIA(true);
    EXPECT_TRUE(a.SepararPorMes());
    a.SETSEPARARPORMES(false);
    EXPECT_FALSE(a.SepararPorDia());
    a.SETSEPARARPORMES(true);
    EXPECT_FALSE(a.SepararPorDia());
    a.SETSEPARARPORDIA(false);
    EXPECT_TRUE(a.SepararPorMes());
}

// A preset sets the three back-ends and passes them to the facade. Setting a single back-end works
// the other way round: the library name is worked out again from the combination that results.
TEST(Configuracoes, SslPresetsReachTheFacadeAndTheLibraryIsRecomputed)
{
    ComponenteNFe c;
    TGeralConfNFe &g = c.Conf().Geral();
    g.SETSSLLIB(libOpenSSL);
    EXPECT_EQ(g.SSLLib(), libOpenSSL);
    EXPECT_EQ(g.SSLCryptLib(), cryOpenSSL);
    EXPECT_EQ(g.SSLHttpLib(), httpOpenSSL);
    EXPECT_EQ(g.SSLXmlSignLib(), xsLibXml2);
    EXPECT_EQ(c.SSL().SSLCryptLib(), cryOpenSSL);
    EXPECT_EQ(c.SSL().SSLHttpLib(), httpOpenSSL);
    EXPECT_EQ(c.SSL().SSLXmlSignLib(), xsLibXml2);

    // OpenSSL cryptography with WinHttp transport matches no preset, so the library reads as
    // custom.
    g.SETSSLHTTPLIB(httpWinHttp);
    EXPECT_EQ(g.SSLLib(), libCustom);
    EXPECT_EQ(c.SSL().SSLHttpLib(), httpWinHttp);
    // Now WinCrypt, WinHttp and LibXml2 are combined, which is the WinCrypt preset, and the name
    // follows without SETSSLLIB being called.
    g.SETSSLCRYPTLIB(cryWinCrypt);
    EXPECT_EQ(g.SSLLib(), libWinCrypt);
    EXPECT_EQ(c.SSL().SSLCryptLib(), cryWinCrypt);

    g.SETSSLLIB(libCustom); // leaves the back-ends as they are
    // The back-ends still form the WinCrypt combination, but an explicit choice of custom is kept
    // as given; only setting a back-end recomputes the name.
    EXPECT_EQ(g.SSLLib(), libCustom);
    EXPECT_EQ(g.SSLCryptLib(), cryWinCrypt);

    g.SETSSLLIB(libNone);
    EXPECT_EQ(g.SSLLib(), libNone);
    EXPECT_EQ(c.SSL().SSLCryptLib(), cryNone);
}

// When the facade raises, the settings must not already hold the refused value, or the two would
// disagree about the library in use. This is checked for a single back-end and for a whole preset.
TEST(Configuracoes, ABackEndTheFacadeRefusesLeavesTheGroupUnchanged)
{
    ComponenteNFe c;
    TGeralConfNFe &g = c.Conf().Geral();
    g.SETSSLLIB(libOpenSSL);
    // messageOf() returns this marker when nothing was raised, so the check requires an exception
    // without depending on its wording.
    EXPECT_NE(messageOf([&] { g.SETSSLCRYPTLIB(cryCapicom); }), QStringLiteral("<no exception>"));
    EXPECT_EQ(g.SSLCryptLib(), cryOpenSSL);
    EXPECT_EQ(g.SSLLib(), libOpenSSL);

    EXPECT_NE(messageOf([&] { g.SETSSLLIB(libCapicom); }), QStringLiteral("<no exception>"));
    EXPECT_EQ(g.SSLLib(), libOpenSSL);
    // Recomputing works again after the failed preset.
    g.SETSSLHTTPLIB(httpWinINet);
    // OpenSSL cryptography together with WinINet matches no preset.
    EXPECT_EQ(g.SSLLib(), libCustom);
}

// Each transport setting is written through the settings and read from the facade, which keeps its
// own copy for the connection.
TEST(Configuracoes, TransportValuesReachTheFacade)
{
    ComponenteNFe c;
    TWebServicesConf &w = c.Conf().WebServices();
    w.SETPROXYHOST(QStringLiteral("proxy.local"));
    w.SETPROXYPORT(QStringLiteral("3128"));
    w.SETPROXYUSER(QStringLiteral("caixa"));
    w.SETPROXYPASS(QStringLiteral("s3gr3d0"));
    w.SETTIMEOUT(15000);
    w.SETTIMEOUTPORTHREAD(true);
    w.SETSSLTYPE(LT_TLSv1_3);
    EXPECT_EQ(c.SSL().ProxyHost, QStringLiteral("proxy.local"));
    EXPECT_EQ(c.SSL().ProxyPort, QStringLiteral("3128"));
    EXPECT_EQ(c.SSL().ProxyUser, QStringLiteral("caixa"));
    EXPECT_EQ(c.SSL().ProxyPass, QStringLiteral("s3gr3d0"));
    EXPECT_EQ(c.SSL().TimeOut, 15000);
    EXPECT_TRUE(c.SSL().TimeOutPorThread);
    EXPECT_EQ(c.SSL().SSLType, LT_TLSv1_3);

    // Settings without a component keep their values and forward nothing.
    TConfiguracoesNFe solto;
    solto.WebServices().SETTIMEOUT(1);
    solto.Geral().SETSSLLIB(libOpenSSL);
    EXPECT_EQ(solto.WebServices().TimeOut(), 1);
    EXPECT_EQ(solto.Geral().SSLCryptLib(), cryOpenSSL);
    // The default folder needs a component; settings without one return an empty path instead of a
    // place under the program folder.
    EXPECT_TRUE(solto.Arquivos().PathSalvar().isEmpty());
}

TEST(Configuracoes, CertificateSourceAndSerialReachTheFacade)
{
    ComponenteNFe c;
    // The library starts as none, so a back-end is chosen before the certificate is opened further
    // down.
    c.Conf().Geral().SETSSLLIB(libOpenSSL);
    TCertificadosConf &cert = c.Conf().Certificados();
    // Blanks and tabs are removed wherever they stand and letters become capitals, so a serial
    // copied from a certificate viewer gives "0A1B2CFF".
    cert.SETNUMEROSERIE(QStringLiteral("  0a 1b\t2c ff "));
    EXPECT_EQ(cert.NumeroSerie(), QStringLiteral("0A1B2CFF"));
    EXPECT_EQ(c.SSL().NumeroSerie(), QStringLiteral("0A1B2CFF"));

    cert.SETSENHA(TestCertPassword());
    cert.SETARQUIVOPFX(TestCert(QStringLiteral("empresa.pfx")));
    EXPECT_EQ(c.SSL().ArquivoPFX(), TestCert(QStringLiteral("empresa.pfx")));
    // The CNPJ is read from inside the certificate, so this shows that both the file and its
    // password reached the facade, beyond the stored path.
    EXPECT_EQ(c.SSL().GETCERTCNPJ(), QStringLiteral("11222333000181"));

    cert.SETURLPFX(QStringLiteral("https://127.0.0.1/cert.pfx"));
    EXPECT_EQ(c.SSL().URLPFX(), QStringLiteral("https://127.0.0.1/cert.pfx"));
    const QByteArray dados = TestCertBytes(QStringLiteral("empresa.pfx"));
    cert.SETDADOSPFX(dados);
    EXPECT_EQ(c.SSL().DadosPFX(), dados);
}

TEST(Configuracoes, PasswordIsForwardedOnlyWhenItChanges)
{
    ComponenteNFe c;
    TCertificadosConf &cert = c.Conf().Certificados();
    cert.SETSENHA(QStringLiteral("primeira"));
    EXPECT_EQ(cert.Senha(), QStringLiteral("primeira"));
    EXPECT_EQ(c.SSL().GETSENHA(), QStringLiteral("primeira"));

    // The same password again is not handed on.
    c.SSL().SETSENHA(QStringLiteral("outra"));
    cert.SETSENHA(QStringLiteral("primeira"));
    EXPECT_EQ(c.SSL().GETSENHA(), QStringLiteral("outra"));

    cert.SETSENHA(QStringLiteral("segunda"));
    EXPECT_EQ(cert.Senha(), QStringLiteral("segunda"));
    EXPECT_EQ(c.SSL().GETSENHA(), QStringLiteral("segunda"));
    cert.SETSENHA(QString());
    EXPECT_TRUE(cert.Senha().isEmpty());
}

TEST(Configuracoes, DefaultFoldersLieUnderTheProgramFolder)
{
    ComponenteNFe c;
    TArquivosConfNFe &a = c.Conf().Arquivos();
    const QString programa = TArquivosConf::PastaPrograma();
    const QString sep = QDir::separator();
    // The default paths are built by plain concatenation, which is correct only while the program
    // folder ends with a separator.
    EXPECT_TRUE(programa.endsWith(sep));
    EXPECT_EQ(a.PathSalvar(), programa + QStringLiteral("Docs") + sep);
    EXPECT_EQ(a.PathSchemas(), programa + QStringLiteral("Schemas") + sep);
    EXPECT_EQ(a.IniServicos(), programa + QStringLiteral("QzNFeServicos.ini"));

    // Outer blanks are trimmed, the one inside the name is kept, and the missing separator is
    // added.
    a.SETPATHSALVAR(QStringLiteral("  /tmp/qz docs  "));
    EXPECT_EQ(a.PathSalvar(), QStringLiteral("/tmp/qz docs") + sep);
}

TEST(Configuracoes, ServicesFileReplacesTheBuiltInTable)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString arquivo = dir.filePath(QStringLiteral("servicos.ini"));
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The lines end in CR LF; the entries compared below must come out without either character.
    f.write("[NFCe_SP_P]\r\nStatusServico_4.00=https://exemplo/status\r\n");
    f.close();

    ComponenteNFe c;
    // The blanks around the path check that the setting trims it; otherwise the file would not be
    // found and the built-in table would be loaded.
    c.Conf().Arquivos().SETINISERVICOS(QStringLiteral("  ") + arquivo + QStringLiteral(" "));
    c.Conf().WebServices().LerParams();
    EXPECT_EQ(c.Conf().WebServices().Params,
              QStringList({QStringLiteral("[NFCe_SP_P]"), QStringLiteral("StatusServico_4.00=https://exemplo/status")}));

    // A missing file falls back to the built-in table; an unknown table name is refused.
    c.Conf().Arquivos().SETINISERVICOS(dir.filePath(QStringLiteral("nao-existe.ini")));
    c.Conf().WebServices().LerParams();
    EXPECT_TRUE(c.Conf().WebServices().Params.contains(QStringLiteral("[NFCe_SP_P]")));
    EXPECT_TRUE(c.Conf().WebServices().Params.contains(
        QStringLiteral("NfeStatusServico_4.00=https://nfce.fazenda.sp.gov.br/ws/NFeStatusServico4.asmx")));
    // The services file is still the missing one, so loading turns to the built-in table and fails
    // on its name. With an existing file the name would not be consulted.
    c.Conf().WebServices().ResourceName = QStringLiteral("NaoExiste");
    EXPECT_EQ(messageOf([&] { c.Conf().WebServices().LerParams(); }),
              QStringLiteral("Recurso não encontrado: NaoExiste"));
}

// Fills one component's settings with values that differ from the defaults, copies them to another
// and checks both the copied settings and the second component's facade, because a copy that
// skipped the forwarding would leave the connection on old values.
TEST(Configuracoes, CopyTakesEveryGroupAndForwardsToTheNewFacade)
{
    ComponenteNFe origem;
    TConfiguracoesNFe &o = origem.Conf();
    o.Geral().SETSSLLIB(libOpenSSL);
    o.Geral().IdentarXML = true;
    o.Geral().SETMODELODF(moNFCe);
    o.Geral().SETIDCSC(QStringLiteral("2"));
    o.Geral().SETCSC(QStringLiteral("CSC-SEGREDO"));
    o.WebServices().SETUF(QStringLiteral("RS"));
    o.WebServices().Ambiente = taProducao;
    o.WebServices().SETTIMEOUT(9000);
    o.WebServices().SETPROXYPASS(QStringLiteral("px"));
    o.WebServices().Params = {QStringLiteral("[x]")};
    o.Certificados().VerificarValidade = false;
    o.Certificados().SETSENHA(QStringLiteral("1234"));
    o.Certificados().SETNUMEROSERIE(QStringLiteral("ab cd"));
    o.Arquivos().SepararPorAno = true;
    // Only the day is set here; the month follows from it, and both are expected in the copy.
    o.Arquivos().SETSEPARARPORDIA(true);
    o.Arquivos().OrdenacaoPath.Add(opData);
    o.Arquivos().OrdenacaoPath.Add(opCNPJ);
    o.Arquivos().PathNFe = QStringLiteral("/tmp/nfe");
    o.Arquivos().DownloadDFe.SepararPorNome = true;
    o.RespTec().SETIDCSRT(3);
    o.RespTec().SETCSRT(QStringLiteral("segredo"));

    ComponenteNFe destino;
    TConfiguracoesNFe &d = destino.Conf();
    // Gives the target an entry of its own. The count of 2 after the copy shows that the list is
    // replaced, not extended, and the items keep their order.
    d.Arquivos().OrdenacaoPath.Add(opLiteral);
    d.Assign(o);
    EXPECT_EQ(d.Geral().SSLLib(), libOpenSSL);
    EXPECT_EQ(destino.SSL().SSLCryptLib(), cryOpenSSL);
    EXPECT_TRUE(d.Geral().IdentarXML);
    EXPECT_EQ(d.Geral().ModeloDFCodigo(), 65);
    // The source was given "2", so the copy holds the normalised six digits.
    EXPECT_EQ(d.Geral().IdCSC(), QStringLiteral("000002"));
    EXPECT_EQ(d.Geral().CSC(), QStringLiteral("CSC-SEGREDO"));
    EXPECT_EQ(d.WebServices().UFCodigo(), 43);
    EXPECT_EQ(d.WebServices().AmbienteCodigo(), 1);
    EXPECT_EQ(destino.SSL().TimeOut, 9000);
    EXPECT_EQ(destino.SSL().ProxyPass, QStringLiteral("px"));
    EXPECT_EQ(d.WebServices().Params, QStringList({QStringLiteral("[x]")}));
    EXPECT_FALSE(d.Certificados().VerificarValidade);
    EXPECT_EQ(d.Certificados().Senha(), QStringLiteral("1234"));
    EXPECT_EQ(destino.SSL().GETSENHA(), QStringLiteral("1234"));
    // The serial was entered as "ab cd"; the target's facade receives the cleaned form.
    EXPECT_EQ(destino.SSL().NumeroSerie(), QStringLiteral("ABCD"));
    EXPECT_TRUE(d.Arquivos().SepararPorAno);
    EXPECT_TRUE(d.Arquivos().SepararPorMes());
    EXPECT_TRUE(d.Arquivos().SepararPorDia());
    ASSERT_EQ(d.Arquivos().OrdenacaoPath.Count(), 2);
    EXPECT_EQ(d.Arquivos().OrdenacaoPath.Items(0).Item, opData);
    EXPECT_EQ(d.Arquivos().OrdenacaoPath.Items(1).Item, opCNPJ);
    EXPECT_EQ(d.Arquivos().PathNFe, QStringLiteral("/tmp/nfe"));
    EXPECT_EQ(d.Arquivos().PathSalvar(), o.Arquivos().PathSalvar());
    EXPECT_TRUE(d.Arquivos().DownloadDFe.SepararPorNome);
    EXPECT_EQ(d.RespTec().IdCSRT(), 3);
    EXPECT_EQ(d.RespTec().CSRT(), QStringLiteral("segredo"));
}
