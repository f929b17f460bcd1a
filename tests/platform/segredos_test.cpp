/*
 * Exercises cifrarSegredo and decifrarSegredo against real key files in a temporary directory. The
 * QZ_KEYFILE environment variable selects the key file, so the fixture points it at a path there
 * before the test body runs and puts the old value back afterwards. The variable belongs to the
 * whole process, and switching it in the middle of a test changes the key that later calls use.
 */
#include "platform/base/segredos.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

// Each test works with a key file of its own.
class Segredos : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        anterior = qgetenv("QZ_KEYFILE");
        usar(QStringLiteral("chave"));
    }
    void TearDown() override
    {
        // A null value means the variable was not set before the test, so it is removed rather
        // than left behind as an empty one.
        if (anterior.isNull())
            qunsetenv("QZ_KEYFILE");
        else
            qputenv("QZ_KEYFILE", anterior);
    }
    // Only names the path; the file itself is not created here, which lets the tests observe its
    // creation on first use.
    QString usar(const QString &nome)
    {
        const QString caminho = dir.filePath(nome);
        qputenv("QZ_KEYFILE", QFile::encodeName(caminho));
        return caminho;
    }
    QTemporaryDir dir;
    QByteArray anterior;
};

} // namespace

TEST_F(Segredos, RoundTripWithAFreshNonceAndAPrivateKeyFile)
{
    const QString chave = dir.filePath(QStringLiteral("chave"));
    EXPECT_FALSE(QFile::exists(chave));
    for (const QString &texto : {QStringLiteral("corvanta"), QStringLiteral("çãõ €"), QString(200, u'x')}) {
        const QString a = cifrarSegredo(texto);
        const QString b = cifrarSegredo(texto);
        EXPECT_TRUE(segredoCifrado(a));
        EXPECT_NE(a, b); // a new nonce every time
        EXPECT_FALSE(a.contains(texto));
        EXPECT_EQ(decifrarSegredo(a), texto);
        EXPECT_EQ(decifrarSegredo(b), texto);
    }
    // Empty text stays empty instead of becoming a ciphered value.
    EXPECT_EQ(cifrarSegredo(QString()), QString());
    EXPECT_EQ(decifrarSegredo(QString()), QString());

    // Made on first use, readable by the owner only, and the one the settings name.
    EXPECT_EQ(arquivoChaveSegredos(), chave);
    ASSERT_TRUE(QFile::exists(chave));
    EXPECT_EQ(QFileInfo(chave).size(), 32);
    // Qt also reports the current user's rights through the User flags, so these are masked out
    // before comparing the owner, group and other bits.
    EXPECT_EQ(QFile::permissions(chave) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

TEST_F(Segredos, AlteredValueOrAnotherKeyIsRefusedWithoutShowingTheText)
{
    const QString valor = cifrarSegredo(QStringLiteral("s3gr3d0"));
    QString alterado = valor;
    // Index 10 lies beyond the four characters of "qz1:". A becomes B and anything else becomes A,
    // so the character really changes yet is still valid base64.
    alterado[10] = alterado[10] == u'A' ? u'B' : u'A';
    const QString casos[] = {alterado, valor.left(valor.size() - 4), QStringLiteral("qz1:não é base64!"),
                             QStringLiteral("qz1:"), QStringLiteral("texto claro")};
    for (const QString &c : casos) {
        try {
            decifrarSegredo(c);
            ADD_FAILURE() << c.toStdString();
        } catch (const ESegredo &e) {
            EXPECT_TRUE(e.Mensagem().contains(dir.filePath(QStringLiteral("chave")))) << e.Mensagem().toStdString();
            EXPECT_FALSE(e.Mensagem().contains(QStringLiteral("s3gr3d0")));
        }
    }
    // Another installation's key opens nothing of this one's.
    usar(QStringLiteral("outra"));
    EXPECT_THROW(decifrarSegredo(valor), ESegredo);
    // Going back to the first key shows that the refusal came from the key and not from a damaged
    // value.
    usar(QStringLiteral("chave"));
    EXPECT_EQ(decifrarSegredo(valor), QStringLiteral("s3gr3d0"));
}

TEST_F(Segredos, ProgramsStartingTogetherShareOneKeyAndAnOpenFileIsClosed)
{
    usar(QStringLiteral("compartilhada/chave"));
    // Sized before the threads start, so each one writes to its own element without a lock or a
    // reallocation.
    std::vector<QString> valores(8);
    std::vector<std::thread> ts;
    for (size_t i = 0; i < valores.size(); ++i)
        ts.emplace_back([&, i] { valores[i] = cifrarSegredo(QStringLiteral("x")); });
    for (auto &t : ts)
        t.join();
    // Had two threads kept different keys, some of these values would not open with the one left
    // in the file.
    for (const QString &v : valores)
        EXPECT_EQ(decifrarSegredo(v), QStringLiteral("x"));

    // A key file copied with open permissions is closed again when read.
    const QString copia = dir.filePath(QStringLiteral("copia"));
    ASSERT_TRUE(QFile::copy(dir.filePath(QStringLiteral("compartilhada/chave")), copia));
    QFile::setPermissions(copia, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther
                                     | QFileDevice::ReadGroup);
    usar(QStringLiteral("copia"));
    EXPECT_EQ(decifrarSegredo(valores[0]), QStringLiteral("x"));
    EXPECT_FALSE(QFile::permissions(copia) & (QFileDevice::ReadOther | QFileDevice::ReadGroup));

    // A file that is not a key is refused, never overwritten.
    QFile ruim(dir.filePath(QStringLiteral("ruim")));
    ASSERT_TRUE(ruim.open(QIODevice::WriteOnly));
    ruim.write("curta");
    // Closing flushes the five bytes to disk before the key is read.
    ruim.close();
    usar(QStringLiteral("ruim"));
    EXPECT_THROW(cifrarSegredo(QStringLiteral("x")), ESegredo);
    EXPECT_EQ(QFileInfo(ruim.fileName()).size(), 5);
}
