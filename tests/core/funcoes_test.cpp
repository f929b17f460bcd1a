/*
 * Checks the free helper functions that the rest of the program leans on: reversible text
 * encryption, password hashes, CPF/CNPJ check digits, text filters, day bounds and the clearing of
 * query parameters. Encryption takes an index that picks a key phrase, and an environment variable
 * can replace that phrase. The environment is therefore the state shared between these cases, and
 * those with fixed cipher texts set or unset the variable before their first call. Most cases are
 * tables of input and expected output, so a new rule is usually one more row.
 */
#include "core/funcoes.h"
#include "platform/query.h"

#include <gtest/gtest.h>

#include <QDate>

namespace {

// Sets an environment variable for the life of one test.
class EnvGuard {
public:
    // Keeps the pointer and not a copy of the name, so the name must outlive the guard; a string
    // literal does.
    EnvGuard(const char *name, const QByteArray &value) : m_name(name)
    {
        // Asked before qputenv, and apart from the value, because qgetenv returns an empty array
        // both for a missing variable and for an empty one.
        m_had = qEnvironmentVariableIsSet(name);
        m_old = qgetenv(name);
        qputenv(name, value);
    }
    ~EnvGuard()
    {
        // A variable that did not exist is removed again; writing back the empty m_old would leave
        // it set to nothing.
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char *m_name;
    bool m_had = false;
    QByteArray m_old;
};

} // namespace

// Expected values computed apart with a reference RC4, SHA-1 and Base64.
TEST(Encrypt, FixedVectorsWithTheDefaultPhrase)
{
    // The cipher texts below hold only for the built-in phrase, so a value inherited from the
    // shell has to go first.
    qunsetenv("QZ_KEYPHRASE0");
    struct Case { const char *claro; const char *cifrado; };
    // The cipher covers the UTF-8 bytes and adds none: "Ação São Paulo" has 14 characters but 17
    // bytes, and 17 bytes make 24 Base64 characters with one "=".
    const Case casos[] = {
        {"admin", "0Cy4qvA="},
        {"corvanta", "0ientf/2ex0="},
        {"Ação São Paulo", "8ItyAD33Ly/gfmZTZT1OmgU="},
    };
    for (const auto &c : casos) {
        EXPECT_EQ(ENCRYPT(QString::fromUtf8(c.claro), 0), QLatin1String(c.cifrado)) << c.claro;
        EXPECT_EQ(DECRYPT(QLatin1String(c.cifrado), 0), QString::fromUtf8(c.claro));
    }
}

TEST(Encrypt, KeyPhraseComesFromTheEnvironment)
{
    // The phrase has to be looked up at the time of the call: a default remembered from an earlier
    // case would fail both checks.
    EnvGuard g("QZ_KEYPHRASE0", "outra frase");
    EXPECT_EQ(CHAVECRIPTO(0), QStringLiteral("outra frase"));
    EXPECT_EQ(ENCRYPT(QStringLiteral("segredo"), 0), QStringLiteral("XxTRf02Z5w=="));
}

TEST(Encrypt, RoundTripEmptyAndRepeatable)
{
    qunsetenv("QZ_KEYPHRASE0");
    EXPECT_EQ(ENCRYPT(QString(), 0), QString());
    EXPECT_EQ(DECRYPT(QString(), 0), QString());
    // One byte, two- and three-byte characters, quotes, and 300 characters, which is longer than
    // the 256-byte state of RC4 and so makes its index wrap.
    const QString textos[] = {QStringLiteral("a"), QStringLiteral("ÁÉÍÓÚ çãõ ü €"),
                              QStringLiteral("senha com espaço e \"aspas\""),
                              QString(300, u'x')};
    for (const QString &t : textos) {
        for (int idx : {0, 1, 2, 3}) {
            const QString c = ENCRYPT(t, idx);
            // The same text and index give the same cipher text; there is no salt, unlike
            // HASHSENHA.
            EXPECT_EQ(c, ENCRYPT(t, idx));
            EXPECT_EQ(DECRYPT(c, idx), t);
        }
        EXPECT_NE(ENCRYPT(t, 0), ENCRYPT(t, 1));
    }
}

TEST(Encrypt, PhraseLengthsAndUnknownIndex)
{
    // Clears the override of each valid index, 0 to 3. The joined name is a temporary that lives
    // until the call ends, so its pointer is good for that long.
    for (int i = 0; i < 4; ++i)
        qunsetenv(("QZ_KEYPHRASE" + QByteArray::number(i)).constData());
    EXPECT_EQ(CHAVECRIPTO(0).size(), 7);
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(CHAVECRIPTO(i).size(), 16);
    // Indexes on either side of 0 to 3 give an empty phrase instead of an error.
    EXPECT_TRUE(CHAVECRIPTO(4).isEmpty());
    EXPECT_TRUE(CHAVECRIPTO(-1).isEmpty());
    // An unknown index still round-trips (empty phrase, key = digest of nothing).
    EXPECT_EQ(DECRYPT(ENCRYPT(QStringLiteral("x"), 9), 9), QStringLiteral("x"));
}

TEST(Encrypt, GarbageDoesNotDecrypt)
{
    // Characters outside the Base64 alphabet make the whole result empty, not a partly decoded
    // text.
    EXPECT_EQ(DECRYPT(QStringLiteral("não é base64!"), 0), QString());
}

TEST(SenhaHash, HashIsSaltedAndVerifies)
{
    // Two hashes of one password differ by their salt, yet both verify, because the salt travels
    // inside the stored text.
    const QString h1 = HASHSENHA(QStringLiteral("admin"));
    const QString h2 = HASHSENHA(QStringLiteral("admin"));
    EXPECT_TRUE(h1.startsWith(QStringLiteral("pbkdf2-sha256$")));
    EXPECT_TRUE(SENHAEHASH(h1));
    EXPECT_NE(h1, h2);
    EXPECT_FALSE(h1.contains(QStringLiteral("admin")));
    EXPECT_TRUE(CONFERESENHA(QStringLiteral("admin"), h1));
    EXPECT_TRUE(CONFERESENHA(QStringLiteral("admin"), h2));
    EXPECT_FALSE(CONFERESENHA(QStringLiteral("Admin"), h1));
    EXPECT_FALSE(CONFERESENHA(QString(), h1));
}

TEST(SenhaHash, KnownVectorsAndMalformedValues)
{
    // Made apart with a reference PBKDF2-HMAC-SHA256; the first is the demo user's seed value.
    EXPECT_TRUE(CONFERESENHA(QStringLiteral("admin"),
        QStringLiteral("pbkdf2-sha256$310000$UXVlbnphUERWZGVtbzAwMQ==$6gBPKO2LH+KMR7yIrp05OD/WVjFRdFje7wBTbP2Qoow=")));
    // The parts between the "$" signs are the iteration count, the salt and the digest. The count
    // is read from the value itself, so 1000 here and 310000 above both verify.
    const QString v = QStringLiteral("pbkdf2-sha256$1000$AAECAwQFBgcICQoLDA0ODw==$qORUfvbVtokOY6OwifunGxNCT4kwcpo8t1HtlgHoMWI=");
    EXPECT_TRUE(CONFERESENHA(QStringLiteral("Senha Ção"), v));
    EXPECT_FALSE(CONFERESENHA(QStringLiteral("Senha Cao"), v));
    // In order: prefix alone, digest absent, count not a number, count far too large, digest cut
    // short, salt not Base64. Each is tried with the password that matches v, so only the damaged
    // field can cause the refusal.
    const QString ruins[] = {
        QStringLiteral("pbkdf2-sha256$"),
        QStringLiteral("pbkdf2-sha256$1000$AAECAwQFBgcICQoLDA0ODw=="),
        QStringLiteral("pbkdf2-sha256$abc$AAECAwQFBgcICQoLDA0ODw==$qORUfvbVtokOY6OwifunGxNCT4kwcpo8t1HtlgHoMWI="),
        QStringLiteral("pbkdf2-sha256$999999999$AAECAwQFBgcICQoLDA0ODw==$qORUfvbVtokOY6OwifunGxNCT4kwcpo8t1HtlgHoMWI="),
        QStringLiteral("pbkdf2-sha256$1000$AAECAwQFBgcICQoLDA0ODw==$qORUfvbVtokOY6Ow"),
        QStringLiteral("pbkdf2-sha256$1000$@@@$qORUfvbVtokOY6OwifunGxNCT4kwcpo8t1HtlgHoMWI="),
    };
    for (const QString &r : ruins)
        EXPECT_FALSE(CONFERESENHA(QStringLiteral("Senha Ção"), r)) << r.toStdString();
}

TEST(SenhaHash, OldReversibleFormStillCompares)
{
    qunsetenv("QZ_KEYPHRASE0");
    // A value without the hash prefix is not a hash, but CONFERESENHA still compares it as cipher
    // text of index 0, which is why the default phrase is needed here.
    EXPECT_FALSE(SENHAEHASH(QStringLiteral("0Cy4qvA=")));
    EXPECT_TRUE(CONFERESENHA(QStringLiteral("admin"), QStringLiteral("0Cy4qvA=")));
    EXPECT_FALSE(CONFERESENHA(QStringLiteral("admim"), QStringLiteral("0Cy4qvA=")));
    // Empty text encrypts to empty text, so a plain comparison would match here; an empty stored
    // value must be refused even for an empty password.
    EXPECT_FALSE(CONFERESENHA(QString(), QString()));
}

TEST(CpfCnpj, CheckDigits)
{
    struct Case { const char *numero; bool valido; };
    // 11 digits are checked as a CPF and 14 as a CNPJ, punctuation ignored. For 529982247 the
    // weights 10 to 2 give 295, remainder 9 by 11, so the first digit is 11 - 9 = 2; with it,
    // weights 11 to 2 give 347, remainder 6, so the second is 5. All zeros pass because their sums
    // are 0.
    const Case casos[] = {
        {"00000000000", true},
        {"00000000000000", true},
        {"000.000.000-00", true},
        {"00.000.000/0000-00", true},
        {"529.982.247-25", true},
        {"52998224725", true},
        {"529.982.247-26", false},  // second check digit off by one
        {"529.982.247-35", false},  // first check digit off by one
        {"123.456.789-09", true},
        {"11.222.333/0001-81", true},
        {"04252011000110", true},
        {"11.222.333/0001-82", false},
        {"11222333000191", false},
        {"529982247251", false},    // 12 digits
        {"5299822472512", false},   // 13 digits
        {"5299822472", false},
        {"", false},
        {"abc", false},
    };
    for (const auto &c : casos)
        EXPECT_EQ(FVALIDACPFCNPJ(QString::fromUtf8(c.numero)), c.valido) << c.numero;
}

TEST(Texto, DigitFilters)
{
    EXPECT_EQ(SONUMERO(QStringLiteral("(11) 98765-4321")), QStringLiteral("11987654321"));
    EXPECT_EQ(SONUMERO(QStringLiteral("(11) 3456-7890")), QStringLiteral("1134567890"));
    EXPECT_EQ(SONUMERO(QStringLiteral("  abc ")), QString());
    EXPECT_EQ(APENASNUMEROSSTR(QStringLiteral("a1b2c3")), QStringLiteral("123"));
    // The comma survives as decimal sign while the thousands dot is dropped.
    EXPECT_EQ(SONUMEROEVIRGULA(QStringLiteral("R$ 1.234,56")), QStringLiteral("1234,56"));
    // Only the first dot becomes a comma; the second stays.
    EXPECT_EQ(VIRGPORPONTO(QStringLiteral("1.234.56")), QStringLiteral("1,234.56"));
    EXPECT_EQ(VIRGPORPONTO(QStringLiteral("12")), QStringLiteral("12"));
}

TEST(Texto, FirstAndLastName)
{
    // A name of one word comes back behind a space, so callers that need it bare must trim it.
    struct Case { const char *nome; const char *esperado; };
    const Case casos[] = {
        {"JOAO DA SILVA", "JOAO SILVA"},
        {"MARIA SOUZA", "MARIA SOUZA"},
        {"ANA MARIA DE OLIVEIRA", "ANA OLIVEIRA"},
        {"PEDRO", " PEDRO"},
        {"JOSÉ ÁLVARES", "JOSÉ ÁLVARES"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(PRIMEIROULTIMONOME(QString::fromUtf8(c.nome)), QString::fromUtf8(c.esperado)) << c.nome;
}

TEST(Texto, DayBoundsForQueries)
{
    // The 512 milliseconds are there to show that both forms zero them. The form with three
    // numbers replaces the whole time, the one with a single number only the seconds: 14:27:33.512
    // becomes 14:27:00 or 14:27:59.
    const QDateTime t(QDate(2026, 3, 5), QTime(14, 27, 33, 512));
    EXPECT_EQ(FORMATODATAHORAQUERY(23, 59, 59, t), QDateTime(QDate(2026, 3, 5), QTime(23, 59, 59, 0)));
    EXPECT_EQ(FORMATODATAHORAQUERY(0, 0, 0, t), QDateTime(QDate(2026, 3, 5), QTime(0, 0, 0, 0)));
    EXPECT_EQ(FORMATODATAHORAQUERY(0, t), QDateTime(QDate(2026, 3, 5), QTime(14, 27, 0, 0)));
    EXPECT_EQ(FORMATODATAHORAQUERY(59, t), QDateTime(QDate(2026, 3, 5), QTime(14, 27, 59, 0)));
}

TEST(Texto, LinesAndVisibleCommandText)
{
    // Both line endings split, and a final line break adds no empty last line.
    EXPECT_EQ(STR2TSTRING(QStringLiteral("a\r\nb\nc")), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(STR2TSTRING(QStringLiteral("a\n")), (QStringList{"a"}));
    EXPECT_TRUE(STR2TSTRING(QString()).isEmpty());
    // Each byte is followed by a space, so the blank after "A" shows as three. Quotes, the
    // backtick and control bytes become "#" and their decimal code, and "é" gives its two UTF-8
    // bytes, 195 and 169.
    EXPECT_EQ(CONVERTE(QStringLiteral("A \"b'`\x1b~")), QStringLiteral("A   #34 b #39 #96 #27 ~ "));
    EXPECT_EQ(CONVERTE(QStringLiteral("é")), QStringLiteral("#195 #169 "));
}

TEST(Sistema, HostName)
{
    EXPECT_FALSE(GETHOSTNAME().isEmpty());
}

TEST(Consulta, ClearingParametersTouchesOnlyQueries)
{
    TQuery q;
    // Setting the SQL creates the parameters a and b; the query is never run. Clearing must empty
    // their values but keep both, hence the count of 2 afterwards.
    q.SetSQL(QStringLiteral("select 1 from dual where :a = 1 and :b = 2"));
    q.ParamByName(QStringLiteral("a")).SetAsInteger(1);
    q.ParamByName(QStringLiteral("b")).SetAsString(QStringLiteral("x"));
    LIMPARPARAMETROSQUERY(&q);
    EXPECT_EQ(q.Params().Count(), 2);
    EXPECT_TRUE(q.ParamByName(QStringLiteral("a")).IsNull());
    EXPECT_TRUE(q.ParamByName(QStringLiteral("b")).IsNull());
    LIMPARPARAMETROSQUERY(nullptr); // nothing to clear
}
