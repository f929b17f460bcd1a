/*
 * Checks how the QR-code and consultation addresses of an NFC-e are built, and how the base
 * addresses behind them are looked up. The builder receives its lookup as a function, so a test
 * passes either the real address table or a small recorder that answers a fixed base and keeps the
 * question. The fixture pins the process-wide time zone, because version 1 writes the issue time
 * with its offset into the address. The last two tests call the table directly, first its built-in
 * addresses and then an INI file that takes their place.
 */
#include "dfe/componente/qrcodenfce.h"
#include "dfe/webservices/urlsnfce.h"
#include "nfe/comum/eqzdfeexception.h"
#include "nfe/comum/timezoneconf.h"

#include <QTemporaryDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// The two keys differ in digit 35, the emission type: 1 is normal issue and 9 is offline
// contingency. With version 2 that digit decides which parameters the address carries.
const QString kChaveOnline = QStringLiteral("35200114200166000187650010000000011000000015");
const QString kChaveOffline = QStringLiteral("35200114200166000187650010000000019000000015");
// The characters of this Base64 text are written in hexadecimal as they stand, not the bytes they
// encode: "d" becomes 64, "G" becomes 47, and the closing "=" becomes 3d.
const QString kDigest = QStringLiteral("dGVzdGU=");

// Adapts the static lookup to the function type the builder takes. The optional file argument of
// LERURL is left out, so the built-in addresses answer.
TQRCodeNFCe::TLerUrl tabela()
{
    return [](const QString &uf, TqzTipoAmbiente amb, const QString &chave, double versao) {
        return TUrlsNFCe::LERURL(uf, amb, chave, versao);
    };
}

// A lookup that answers a fixed base address and records what was asked.
struct LookupFixo {
    explicit LookupFixo(const QString &b) : base(b) {}
    QString base;
    QString chave;
    // No lookup asks for version -1, so a test that still finds it knows the function was never
    // called.
    double versao = -1;
    TQRCodeNFCe::TLerUrl fn()
    {
        // The lambda holds a pointer to this object, so the object must outlive the function. It
        // reads base at call time. State and environment are ignored, which keeps the expected
        // address independent of the table.
        return [this](const QString &, TqzTipoAmbiente, const QString &c, double v) {
            chave = c;
            versao = v;
            return base;
        };
    }
};

class QRCodeNFCe : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Manual mode keeps the zone of the machine out of the result. Without it, the version 1
        // address and its hash would change from one computer to another.
        TIMEZONECONF().SETMODODETECCAO(tzManual);
        TIMEZONECONF().SETTIMEZONESTR(QStringLiteral("-03:00"));
    }
    void TearDown() override
    {
        // The configuration is shared by the whole process, so a default one is copied back for
        // the tests that run next.
        TTimeZoneConf padrao;
        TIMEZONECONF().ASSIGN(&padrao);
    }
    // With the zone above this is written as 2020-01-05T10:00:00-03:00. Version 1 carries that
    // whole text in hexadecimal, while offline version 2 carries only the day, 05.
    const TDateTime dEmi = EncodeDateTime(QDate(2020, 1, 5), QTime(10, 0));
};

} // namespace

// Hashes below were computed by hand (SHA-1 of the parameters, the CSC id and the CSC).
TEST_F(QRCodeNFCe, Version2OnlineCarriesOnlyKeyVersionEnvironmentAndHash)
{
    // The date, total, ICMS and digest are passed here too, but an online key must leave them out.
    // After the key come the QR-code version, the environment (2 for homologation) and the CSC id
    // without padding.
    const QString qr = TQRCodeNFCe::GETURLQRCODE(tabela(), veqr200, "7", "ABCDEF0123", 35, taHomologacao,
                                                 kChaveOnline, "", dEmi, Currency::FromString("10.5"),
                                                 Currency::FromString("1.89"), kDigest, 4.00);
    EXPECT_EQ(qr, "https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode?p="
                  "35200114200166000187650010000000011000000015|2|2|7|1BD706A335D995CFCA368C5506C475F306268FA9");
}

TEST_F(QRCodeNFCe, Version2OfflineAddsDayTotalAndDigest)
{
    // SP writes its hexadecimal texts in lower case.
    const QString qr = TQRCodeNFCe::GETURLQRCODE(tabela(), veqr200, "7", "ABCDEF0123", 35, taProducao,
                                                 kChaveOffline, "", dEmi, Currency::FromString("10.5"),
                                                 Currency::FromString("1.89"), kDigest, 4.00);
    // Between the environment (1 for production) and the CSC id come the day 05, the total with
    // two decimals, 10.50, and the digest in hexadecimal. The hash stays in upper case even where
    // the digest is in lower case.
    EXPECT_EQ(qr, "https://www.nfce.fazenda.sp.gov.br/qrcode?p="
                  "35200114200166000187650010000000019000000015|2|1|05|10.50|6447567a6447553d|7|"
                  "769763BED4E1307F384EC343815922CF338F691D");
}

TEST_F(QRCodeNFCe, Version1WithAndWithoutRecipient)
{
    // A fixed base keeps the expected text free of the real state addresses and lets the test see
    // what was asked.
    LookupFixo l(QStringLiteral("http://qr.example/consulta"));
    // A recipient made only of blanks counts as none, so cDest is left out altogether instead of
    // being sent empty. Version 1 also pads the CSC id to six digits, 7 becoming 000007.
    const QString semDest = TQRCodeNFCe::GETURLQRCODE(l.fn(), veqr100, "7", "ABCDEF0123", 35, taHomologacao,
                                                      kChaveOnline, "  ", dEmi, Currency::FromString("10.5"),
                                                      Currency::FromString("1.89"), kDigest, 4.00);
    EXPECT_EQ(semDest,
              "http://qr.example/consulta?chNFe=35200114200166000187650010000000011000000015&nVersao=100&tpAmb=2"
              "&dhEmi=323032302d30312d30355431303a30303a30302d30333a3030&vNF=10.50&vICMS=1.89"
              "&digVal=6447567a6447553d&cIdToken=000007&cHashQRCode=48F3B3B014AD7C8292E69E1923194AFB70068874");
    EXPECT_EQ(l.chave, "URL-QRCode");
    // The lookup is asked for the QR-code version, 1.0, and not for the layout version 4.00 that
    // was passed in.
    EXPECT_DOUBLE_EQ(l.versao, 1.0);

    // Another state: upper-case hexadecimal; a base with "?" is continued with "&".
    l.base = QStringLiteral("http://qr.example/c?x=1");
    // The first two digits of the key are swapped so that it agrees with state 31. The blanks
    // around the recipient must be trimmed, and a default Currency must still be written, as 0.00.
    const QString comDest = TQRCodeNFCe::GETURLQRCODE(
        l.fn(), veqr100, "7", "ABCDEF0123", 31, taProducao, "31" + kChaveOnline.mid(2), " 12345678909 ", dEmi,
        Currency::FromString("10.5"), Currency(), kDigest, 4.00);
    EXPECT_EQ(comDest,
              "http://qr.example/c?x=1&chNFe=31200114200166000187650010000000011000000015&nVersao=100&tpAmb=1"
              "&cDest=12345678909&dhEmi=323032302D30312D30355431303A30303A30302D30333A3030&vNF=10.50&vICMS=0.00"
              "&digVal=6447567A6447553D&cIdToken=000007&cHashQRCode=D203525D4359A32DC70A4F758DCFAC75F6BEF6E5");
}

TEST_F(QRCodeNFCe, BaseWithParameterMarkIsNotGivenASecondOne)
{
    LookupFixo l(QStringLiteral("http://qr.example/q?p="));
    const QString qr = TQRCodeNFCe::GETURLQRCODE(l.fn(), veqr200, "7", "ABCDEF0123", 35, taHomologacao,
                                                 kChaveOnline, "", dEmi, Currency(), Currency(), kDigest, 4.00);
    EXPECT_TRUE(qr.startsWith("http://qr.example/q?p=3520"));
    // The base already ends in "?p=", so the key has to follow it directly. A second mark would
    // break the query.
    EXPECT_EQ(qr.count("?p="), 1);
}

TEST_F(QRCodeNFCe, EmptyCscIsReplacedFromKeyAndId)
{
    LookupFixo l(QStringLiteral("http://qr.example/q"));
    // stand-in: key digits 7-14 "14200166", "QZ", key digits 3-4 "20", id characters 3-6 "3456"
    const QString qr = TQRCodeNFCe::GETURLQRCODE(l.fn(), veqr200, "123456", "", 35, taHomologacao, kChaveOnline,
                                                 "", dEmi, Currency(), Currency(), kDigest, 4.00);
    // The CSC never shows in the address, so only the hash can prove which value was used. The id
    // printed before it is still the full one, 123456.
    EXPECT_TRUE(qr.endsWith("|2|2|123456|6CA362C70A75626E085480C8399C2C0856F6718C")) << qr.toStdString();
}

TEST_F(QRCodeNFCe, NonNumericIdCountsAsZero)
{
    LookupFixo l(QStringLiteral("http://qr.example/q"));
    const QString v2 = TQRCodeNFCe::GETURLQRCODE(l.fn(), veqr200, "abc", "X", 35, taHomologacao, kChaveOnline, "",
                                                 dEmi, Currency(), Currency(), kDigest, 4.00);
    // Both versions turn "abc" into zero but write it differently: version 2 as a bare 0, version
    // 1 as six digits.
    EXPECT_TRUE(v2.contains("|2|2|0|"));
    const QString v1 = TQRCodeNFCe::GETURLQRCODE(l.fn(), veqr100, "abc", "X", 35, taHomologacao, kChaveOnline, "",
                                                 dEmi, Currency(), Currency(), kDigest, 4.00);
    EXPECT_TRUE(v1.contains("&cIdToken=000000&cHashQRCode="));
}

TEST_F(QRCodeNFCe, VersionAdjustedToLayout)
{
    // Layout 3.10 has no QR-code version, so any request falls to veqr000. Layout 4.00 needs at
    // least veqr100, so only veqr000 is raised and the other two pass unchanged.
    struct Caso {
        TqzVersaoQrCode pedida;
        double layout;
        TqzVersaoQrCode esperada;
    } casos[] = {
        {veqr200, 3.10, veqr000}, {veqr100, 3.10, veqr000}, {veqr000, 4.00, veqr100},
        {veqr100, 4.00, veqr100}, {veqr200, 4.00, veqr200},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(TQRCodeNFCe::AJUSTARVERSAOQRCODE(c.pedida, c.layout), c.esperada) << c.layout;

    // Layout 3.10 looks up the address without a version.
    LookupFixo l(QStringLiteral("http://c.example"));
    // The consultation address is the looked-up base as it stands, with no parameters added.
    EXPECT_EQ(TQRCodeNFCe::GETURLCONSULTANFCE(l.fn(), veqr200, 35, taProducao, 3.10), "http://c.example");
    EXPECT_EQ(l.chave, "URL-ConsultaNFCe");
    EXPECT_DOUBLE_EQ(l.versao, 0.0);
}

TEST_F(QRCodeNFCe, ConsultationAddressFromTheTable)
{
    EXPECT_EQ(TQRCodeNFCe::GETURLCONSULTANFCE(tabela(), veqr200, 35, taProducao, 4.00),
              "https://www.nfce.fazenda.sp.gov.br/NFCeConsultaPublica");
    // This entry has no scheme in front, and the address must come back just as the table writes
    // it.
    EXPECT_EQ(TQRCodeNFCe::GETURLCONSULTANFCE(tabela(), veqr200, 43, taHomologacao, 4.00),
              "www.sefaz.rs.gov.br/nfce/consulta");
}

TEST(UrlsNFCe, EveryStateHasBothAddressesInBothEnvironments)
{
    // The 26 states and the Federal District, 27 in all, each tried with two environments and
    // three versions.
    const char *ufs[] = {"AC", "AL", "AP", "AM", "BA", "CE", "DF", "ES", "GO", "MA", "MT", "MS", "MG", "PA",
                         "PB", "PR", "PE", "PI", "RJ", "RN", "RS", "RO", "RR", "SC", "SP", "SE", "TO"};
    // Every QR-code version the settings allow: 0 (layout 3.10), 1.00 and 2.00.
    for (const char *uf : ufs)
        for (TqzTipoAmbiente amb : {taProducao, taHomologacao})
            for (double versao : {0.0, 1.0, 2.0}) {
                EXPECT_FALSE(TUrlsNFCe::LERURL(uf, amb, "URL-QRCode", versao).isEmpty()) << uf << " " << versao;
                // The name is in lower case on purpose: the lookup must not depend on the case of
                // the service name.
                EXPECT_FALSE(TUrlsNFCe::LERURL(uf, amb, "url-consultanfce", versao).isEmpty()) << uf << " " << versao;
            }
}

TEST(UrlsNFCe, FileOverridesVersionsRedirectionsAndFailures)
{
    QTemporaryDir dir;
    const QString arq = dir.filePath("servicos.ini");
    QFile f(arq);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Sections are named by state and environment, H or P. "Usar" sends the search to another
    // section, and the two RJ sections point at each other to form a loop.
    f.write("[NFCe_SP_H]\nURL-QRCode=http://base\nURL-QRCode_2.00=http://v2\n"
            "[NFCe_SP_P]\nUsar=NFCe_SP_H\n"
            "[NFCe_RJ_P]\nUsar=NFCe_RJ_H\n[NFCe_RJ_H]\nUsar=NFCe_RJ_P\n"
            "[NFCe_MG_P]\nURL-QRCode=http://mg\n");
    // Closing flushes the buffered text to disk; the lookups below open the file by its path.
    f.close();
    EXPECT_EQ(TUrlsNFCe::LERURL("SP", taHomologacao, "URL-QRCode", 2.0, arq), "http://v2");
    // Version 3.0 has no entry of its own, so the highest one not above it answers, 2.00. Version
    // 1.0 lies below that and falls back to the entry without a version.
    EXPECT_EQ(TUrlsNFCe::LERURL("SP", taHomologacao, "URL-QRCode", 3.0, arq), "http://v2");
    EXPECT_EQ(TUrlsNFCe::LERURL("SP", taHomologacao, "URL-QRCode", 1.0, arq), "http://base");
    // The production section holds only the redirection, so the versioned choice is made in the
    // homologation section.
    EXPECT_EQ(TUrlsNFCe::LERURL("SP", taProducao, "URL-QRCode", 2.0, arq), "http://v2");

    auto mensagem = [&](const QString &uf, TqzTipoAmbiente amb) {
        try {
            TUrlsNFCe::LERURL(uf, amb, "URL-ConsultaNFCe", 2.0, arq);
        } catch (const EQzDFeException &e) {
            return e.Message();
        }
        // An empty text means that nothing was raised, and it matches none of the messages
        // expected below.
        return QString();
    };
    EXPECT_EQ(mensagem("RJ", taProducao),
              QString("Redirecionamento circular detectado: Sessão \"NFCe_RJ_P\" no arquivo \"%1\"").arg(arq));
    // BA has a built-in address, yet the lookup fails: once a file is given, the built-in table
    // does not fill its gaps.
    EXPECT_EQ(mensagem("BA", taProducao), QString("Sessão \"NFCe_BA_P\", não encontrada no arquivo \"%1\"").arg(arq));
    // Here the section exists but lacks the service, which has its own message so that the user
    // knows what to add to the file.
    EXPECT_EQ(mensagem("MG", taProducao),
              QString("URL para o serviço \"URL-ConsultaNFCe\" não encontrada na sessão \"NFCe_MG_P\" no arquivo \"%1\"")
                  .arg(arq));
}
