// Settings written to and read back from an INI file.
#include "dfe/configuracoes/configuracoesnfe.h"
#include "dfe/componente/qzdfe.h"
#include "dfe/ssl/strcrypt.h"
#include "platform/base/segredos.h"
#include "support/exceptionmessage.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Saves a full set of settings with GravarIni, loads them with LerIni into other components, and
// checks both the settings objects and the SSL facade behind them. This small component stands in
// for a real one and supplies the NFe settings. Every test uses its own temporary INI file, and
// most put the QSettings that fills the file in an inner block, so it is flushed and closed before
// the file is read. The remaining tests feed LerIni hand-written files: passwords in an older
// form, plain codes, missing keys and values out of range.
class ComponenteNFe : public TQzDFe {
public:
    // The static_cast holds only because CREATECONFIGURACOES below builds a TConfiguracoesNFe;
    // change the two together.
    TConfiguracoesNFe &Conf() { return static_cast<TConfiguracoesNFe &>(Configuracoes()); }

protected:
    // Factory hook that makes the component own NFe settings. The new object receives this
    // component, which is how values read from the file can reach its SSL facade.
    std::unique_ptr<TConfiguracoes> CREATECONFIGURACOES() override
    {
        return std::make_unique<TConfiguracoesNFe>(this);
    }
};

// Returns the raw bytes, bypassing QSettings, so that a search sees exactly what is on disk. A
// file that cannot be opened gives the same empty array as an empty file.
QByteArray conteudo(const QString &arquivo)
{
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(ConfiguracoesIni, WrittenSettingsReadBackIntoAnotherComponent)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString arquivo = dir.filePath(QStringLiteral("dfe.ini"));

    ComponenteNFe origem;
    // Refers to settings held by origem, so it is valid only as long as origem lives.
    TConfiguracoesNFe &o = origem.Conf();
    // Set before GravarIni, because the certificate password is left out of the file when there is
    // no key.
    o.ChaveCryptINI = QStringLiteral("chave-do-arquivo");
    o.Geral().SETSSLLIB(libOpenSSL);
    o.Geral().FormaEmissao = teOffLine;
    o.Geral().IdentarXML = true;
    // The comma matters: in an INI file QSettings reads an unquoted comma as a list separator, so
    // the text would come back as a list if it were not stored quoted.
    o.Geral().SETFORMATOALERTA(QStringLiteral("%MSG% (%TAG%), fim; 100%"));
    o.Geral().SETMODELODF(moNFCe);
    // Given as 7 and expected back as 000007, filled with zeros to six digits.
    o.Geral().SETIDCSC(QStringLiteral("7"));
    o.Geral().SETCSC(QStringLiteral("CSC-SEGREDO"));
    o.Geral().ForcarGerarTagRejeicao938 = fgtSomenteHomologacao;
    o.WebServices().SETUF(QStringLiteral("RS"));
    o.WebServices().Ambiente = taProducao;
    o.WebServices().SETPROXYHOST(QStringLiteral("proxy.local"));
    o.WebServices().SETPROXYPORT(QStringLiteral("3128"));
    o.WebServices().SETPROXYUSER(QStringLiteral("caixa"));
    o.WebServices().SETPROXYPASS(QStringLiteral("senha-do-proxy"));
    o.WebServices().SETTIMEOUT(12000);
    o.WebServices().SETTENTATIVAS(3);
    o.WebServices().SETINTERVALOTENTATIVAS(2500);
    o.WebServices().SETSSLTYPE(LT_TLSv1_3);
    o.WebServices().TimeZoneConf.SETMODODETECCAO(tzManual);
    o.WebServices().TimeZoneConf.SETTIMEZONESTR(QStringLiteral("-04:00"));
    o.Certificados().SETSENHA(QStringLiteral("senha-do-certificado"));
    // The serial number is normalised: "ab 12" is expected back as "AB12", without the blank and
    // in capitals.
    o.Certificados().SETNUMEROSERIE(QStringLiteral("ab 12"));
    // The explicit length of 4 is needed because the third byte is zero; without it QByteArray
    // would stop after two bytes.
    o.Certificados().SETDADOSPFX(QByteArray("\x30\x82\x00\xff", 4));
    o.Certificados().VerificarValidade = false;
    o.Arquivos().SETPATHSALVAR(dir.filePath(QStringLiteral("docs")));
    // Just the per-day switch is set here, yet the per-month switch is expected to be on as well
    // after reading.
    o.Arquivos().SETSEPARARPORDIA(true);
    o.Arquivos().SepararPorCNPJ = true;
    o.Arquivos().PathNFe = QStringLiteral("/srv/nfe");
    o.Arquivos().EmissaoPathNFe = true;
    o.Arquivos().DownloadDFe.SepararPorNome = true;
    o.RespTec().SETIDCSRT(2);
    o.RespTec().SETCSRT(QStringLiteral("CSRT-SEGREDO"));
    {
        // The inner block ends the life of this QSettings, whose destructor writes pending changes
        // to disk. Without it the raw read that follows could see an incomplete file.
        QSettings ini(arquivo, QSettings::IniFormat);
        o.GravarIni(ini);
    }
    // Secrets never stand in clear in the file; CSC and CSRT are not written at all.
    const QByteArray texto = conteudo(arquivo);
    // Searches the bytes on disk, so a secret would be found under whatever key it had been
    // stored.
    for (const char *segredo : {"senha-do-proxy", "senha-do-certificado", "CSC-SEGREDO", "CSRT-SEGREDO"})
        EXPECT_FALSE(texto.contains(segredo)) << segredo;

    ComponenteNFe destino;
    TConfiguracoesNFe &d = destino.Conf();
    // The key is handed over separately, before LerIni, so both components hold the same one when
    // the passwords are read.
    d.ChaveCryptINI = o.ChaveCryptINI;
    {
        QSettings ini(arquivo, QSettings::IniFormat);
        d.LerIni(ini);
    }
    EXPECT_EQ(d.Geral().SSLLib(), libOpenSSL);
    // Follows from SETSSLLIB(libOpenSSL) on the other side: one stored choice selects the crypto
    // library, and it reaches the SSL facade too.
    EXPECT_EQ(destino.SSL().SSLCryptLib(), cryOpenSSL);
    EXPECT_EQ(d.Geral().FormaEmissao, teOffLine);
    EXPECT_TRUE(d.Geral().IdentarXML);
    EXPECT_EQ(d.Geral().FormatoAlerta(), QStringLiteral("%MSG% (%TAG%), fim; 100%"));
    EXPECT_EQ(d.Geral().ModeloDF(), moNFCe);
    EXPECT_EQ(d.Geral().IdCSC(), QStringLiteral("000007"));
    // The source held a code, but it is not written, so the new component keeps its empty value.
    EXPECT_TRUE(d.Geral().CSC().isEmpty());
    EXPECT_EQ(d.Geral().ForcarGerarTagRejeicao938, fgtSomenteHomologacao);
    // The state is stored as RS and its numeric code, 43, is derived again on reading.
    EXPECT_EQ(d.WebServices().UFCodigo(), 43);
    EXPECT_EQ(d.WebServices().Ambiente, taProducao);
    // From here several checks look at the SSL facade instead of the settings, which proves that
    // LerIni passes the values on to the object that does the posting.
    EXPECT_EQ(destino.SSL().ProxyHost, QStringLiteral("proxy.local"));
    EXPECT_EQ(destino.SSL().ProxyPort, QStringLiteral("3128"));
    EXPECT_EQ(destino.SSL().ProxyUser, QStringLiteral("caixa"));
    EXPECT_EQ(destino.SSL().ProxyPass, QStringLiteral("senha-do-proxy"));
    EXPECT_EQ(destino.SSL().TimeOut, 12000);
    EXPECT_EQ(d.WebServices().Tentativas(), 3);
    EXPECT_EQ(d.WebServices().IntervaloTentativas(), 2500u);
    EXPECT_EQ(destino.SSL().SSLType, LT_TLSv1_3);
    EXPECT_EQ(d.WebServices().TimeZoneConf.ModoDeteccao(), tzManual);
    EXPECT_EQ(d.WebServices().TimeZoneConf.TimeZoneStr(), QStringLiteral("-04:00"));
    EXPECT_EQ(d.Certificados().Senha(), QStringLiteral("senha-do-certificado"));
    EXPECT_EQ(destino.SSL().GETSENHA(), QStringLiteral("senha-do-certificado"));
    EXPECT_EQ(d.Certificados().NumeroSerie(), QStringLiteral("AB12"));
    EXPECT_EQ(d.Certificados().DadosPFX(), QByteArray("\x30\x82\x00\xff", 4));
    EXPECT_FALSE(d.Certificados().VerificarValidade);
    // Compared with what the source reports, not with the string given to the setter, so a path
    // adjusted by the setter would still match.
    EXPECT_EQ(d.Arquivos().PathSalvar(), o.Arquivos().PathSalvar());
    EXPECT_TRUE(d.Arquivos().SepararPorMes());
    EXPECT_TRUE(d.Arquivos().SepararPorDia());
    EXPECT_TRUE(d.Arquivos().SepararPorCNPJ);
    EXPECT_EQ(d.Arquivos().PathNFe, QStringLiteral("/srv/nfe"));
    EXPECT_TRUE(d.Arquivos().EmissaoPathNFe);
    EXPECT_TRUE(d.Arquivos().DownloadDFe.SepararPorNome);
    EXPECT_EQ(d.RespTec().IdCSRT(), 2);
    EXPECT_TRUE(d.RespTec().CSRT().isEmpty());
}

// LerIni does two jobs here: it decodes the old passwords into memory and writes them back,
// through the same QSettings, in the new encrypted form.
TEST(ConfiguracoesIni, OldScrambledPasswordsAreReadOnceAndRewrittenEncrypted)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString arquivo = dir.filePath(QStringLiteral("antigo.ini"));
    const QString chave = QStringLiteral("chave-do-arquivo");
    {
        // As an older version wrote them: scrambled with the file's key (the proxy's with its host).
        QSettings ini(arquivo, QSettings::IniFormat);
        // The scrambled text is turned into UTF-8 and then Base64, so the stored value is plain
        // ASCII whatever characters the scrambling yields.
        ini.setValue("DFe/Senha", QString::fromLatin1(StrCrypt(QStringLiteral("senha-do-pfx"), chave).toUtf8().toBase64()));
        ini.setValue("Proxy/Servidor", QStringLiteral("proxy.local"));
        ini.setValue("Proxy/Senha",
                     QString::fromLatin1(StrCrypt(QStringLiteral("senha-do-proxy"), chave).toUtf8().toBase64()));
    }
    ComponenteNFe comp;
    TConfiguracoesNFe &c = comp.Conf();
    c.ChaveCryptINI = chave;
    {
        // LerIni changes the file as well as reading it, so this object must be gone, and its
        // changes flushed, before the result is inspected.
        QSettings ini(arquivo, QSettings::IniFormat);
        c.LerIni(ini);
    }
    EXPECT_EQ(c.Certificados().Senha(), QStringLiteral("senha-do-pfx"));
    EXPECT_EQ(comp.SSL().ProxyPass, QStringLiteral("senha-do-proxy"));
    QSettings depois(arquivo, QSettings::IniFormat);
    for (const char *k : {"DFe/Senha", "Proxy/Senha"}) {
        const QString v = depois.value(QString::fromLatin1(k)).toString();
        // Looks at the form of the stored text; the two checks after the loop then prove that it
        // still decrypts to the original passwords.
        EXPECT_TRUE(segredoCifrado(v)) << k << " " << v.toStdString();
    }
    EXPECT_EQ(decifrarSegredo(depois.value("DFe/Senha").toString()), QStringLiteral("senha-do-pfx"));
    EXPECT_EQ(decifrarSegredo(depois.value("Proxy/Senha").toString()), QStringLiteral("senha-do-proxy"));

    // Read again in the new form: the same passwords.
    ComponenteNFe outro;
    outro.Conf().ChaveCryptINI = chave;
    outro.Conf().LerIni(depois);
    EXPECT_EQ(outro.Conf().Certificados().Senha(), QStringLiteral("senha-do-pfx"));
    EXPECT_EQ(outro.SSL().ProxyPass, QStringLiteral("senha-do-proxy"));
}

TEST(ConfiguracoesIni, CscAndCsrtInAFileAreReadAsPlainText)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString arquivo = dir.filePath(QStringLiteral("dfe.ini"));
    {
        QSettings ini(arquivo, QSettings::IniFormat);
        // The blanks around the code are deliberate: it is expected back as "ABC", trimmed.
        ini.setValue(QStringLiteral("NFe/CSC"), QStringLiteral(" ABC "));
        ini.setValue(QStringLiteral("NFe/CSRT"), QStringLiteral("XYZ"));
    }
    ComponenteNFe c;
    // Set before reading and absent from the file, so a reader that put a default in place of a
    // missing key would be caught.
    c.Conf().Arquivos().PathNFe = QStringLiteral("/mantido");
    QSettings ini(arquivo, QSettings::IniFormat);
    c.Conf().LerIni(ini);
    EXPECT_EQ(c.Conf().Geral().CSC(), QStringLiteral("ABC"));
    EXPECT_EQ(c.Conf().RespTec().CSRT(), QStringLiteral("XYZ"));
    // Keys that are missing leave their values alone.
    EXPECT_EQ(c.Conf().Arquivos().PathNFe, QStringLiteral("/mantido"));
    // Neither the test nor the file sets a state, so SP is what new settings start with.
    EXPECT_EQ(c.Conf().WebServices().UF(), QStringLiteral("SP"));
}

TEST(ConfiguracoesIni, WithoutASectionOnlyTheSharedKeysAreWritten)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString arquivo = dir.filePath(QStringLiteral("dfe.ini"));
    ComponenteNFe c;
    // An empty section name suppresses the NFe group, leaving DFe and Proxy, which are written
    // regardless.
    c.Conf().SessaoIni.clear();
    c.Conf().Certificados().SETSENHA(QStringLiteral("segredo"));
    {
        QSettings ini(arquivo, QSettings::IniFormat);
        c.Conf().GravarIni(ini);
    }
    QSettings ini(arquivo, QSettings::IniFormat);
    // Compares the whole list, so an extra group would fail the test as well as a missing one.
    EXPECT_EQ(ini.childGroups(), QStringList({QStringLiteral("DFe"), QStringLiteral("Proxy")}));
    // Without a file key the certificate password is not written.
    EXPECT_FALSE(ini.contains(QStringLiteral("DFe/Senha")));
    EXPECT_TRUE(ini.contains(QStringLiteral("DFe/UF")));
    EXPECT_TRUE(ini.contains(QStringLiteral("Proxy/Servidor")));
}

TEST(ConfiguracoesIni, OutOfRangeOrdinalsAndBadOffsetsAreNotTaken)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString arquivo = dir.filePath(QStringLiteral("dfe.ini"));
    {
        QSettings ini(arquivo, QSettings::IniFormat);
        // Each wrong value has its own shape: an ordinal too high (99), text in place of a number,
        // a negative ordinal, and zero attempts.
        ini.setValue(QStringLiteral("DFe/SSLCryptLib"), 99);
        ini.setValue(QStringLiteral("NFe/ModeloDF"), QStringLiteral("x"));
        ini.setValue(QStringLiteral("NFe/SSLType"), -1);
        ini.setValue(QStringLiteral("NFe/Tentativas"), 0);
        // The mode itself is valid and manual, so the impossible offset on the next key is what
        // gets judged.
        ini.setValue(QStringLiteral("DFe/TimeZone.Modo"), int(tzManual));
        ini.setValue(QStringLiteral("DFe/TimeZone.Str"), QStringLiteral("99:99"));
    }
    ComponenteNFe c;
    QSettings ini(arquivo, QSettings::IniFormat);
    // The read must raise, whatever the wording. The checks after it show that the bad ordinals
    // had not been taken by then: the three settings still hold valid values.
    EXPECT_NE(messageOf([&] { c.Conf().LerIni(ini); }), QStringLiteral("<no exception>"));
    EXPECT_EQ(c.Conf().Geral().SSLCryptLib(), cryNone);
    EXPECT_EQ(c.Conf().Geral().ModeloDF(), moNFe);
    EXPECT_EQ(c.Conf().WebServices().SSLType(), LT_TLSv1_2);
}
