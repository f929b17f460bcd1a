/*
 * Checks INI access on real files in a temporary directory, comparing the whole file text after
 * writes. TIniFile puts each tested write on disk at once and leaves comments, blank lines and
 * other keys where they were. TMemIniFile holds its changes in memory until UpdateFile, which
 * replaces the file's content.
 */
#include "platform/inifile.h"
#include "platform/meminifile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
QString readAll(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll());
}
void writeAll(const QString &path, const QByteArray &data)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(data);
}
} // namespace

TEST(IniFile, ReadsWithDefaultsAndIgnoresLetterCase)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("config.ini"));
    // The sample mixes a comment, spaces around the equals sign, a trailing space, quotes, a
    // malformed number and a $ hexadecimal value.
    writeAll(path, "; comment\n[Geral]\nPorta = 3307 \nnome=\"Loja Ação\"\nruim=12a\nneg=-5\nhex=$1F\n\n[database]\nserver=db1\n");
    TIniFile ini(path);
    struct Case {
        const char *section, *key;
        int def;
        int expected;
    };
    // Text that is not wholly a number yields the default, so 12a gives 9 and not 12. $1F is read
    // as hexadecimal: 16 + 15 = 31.
    const Case ints[] = {
        {"geral", "porta", 0, 3307}, {"GERAL", "PORTA", 0, 3307}, {"Geral", "ruim", 9, 9},  {"Geral", "neg", 0, -5},
        {"Geral", "hex", 0, 31},     {"Geral", "falta", -1, -1},  {"outra", "porta", 4, 4}, {"Geral", "nome", 3, 3},
    };
    for (const Case &c : ints)
        EXPECT_EQ(ini.ReadInteger(QLatin1String(c.section), QLatin1String(c.key), c.def), c.expected) << c.section << "/" << c.key;
    EXPECT_EQ(ini.ReadString(QStringLiteral("geral"), QStringLiteral("NOME"), QString()), QStringLiteral("Loja Ação"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("geral"), QStringLiteral("falta"), QStringLiteral("def")), QStringLiteral("def"));
    EXPECT_TRUE(ini.SectionExists(QStringLiteral("DATABASE")));
    EXPECT_TRUE(ini.ValueExists(QStringLiteral("Database"), QStringLiteral("Server")));
    EXPECT_EQ(ini.ReadSections(), (QStringList{"Geral", "database"}));
    EXPECT_EQ(ini.ReadSection(QStringLiteral("geral")), (QStringList{"Porta", "nome", "ruim", "neg", "hex"}));
    // A number other than zero reads as true, here 3307.
    EXPECT_TRUE(ini.ReadBool(QStringLiteral("geral"), QStringLiteral("porta"), false));
}

TEST(IniFile, WritesAreOnDiskAndKeepTheRestOfTheFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("config.ini"));
    writeAll(path, "; top\n[Geral]\na=1\n; note\n\n[database]\nserver=db1\n");
    {
        TIniFile ini(path);
        ini.WriteString(QStringLiteral("geral"), QStringLiteral("A"), QStringLiteral("2"));
        // Read while ini is still alive, so the write cannot be waiting for the destructor. The
        // key was written as A but keeps the file's spelling, a.
        EXPECT_EQ(readAll(path), QStringLiteral("; top\n[Geral]\na=2\n; note\n\n[database]\nserver=db1\n"));
        ini.WriteInteger(QStringLiteral("GERAL"), QStringLiteral("b"), 7);
        ini.WriteString(QStringLiteral("session"), QStringLiteral("lastlogin"), QStringLiteral("Admin"));
    }
    // The new key b follows the last key of its section, ahead of the note, and the unknown
    // section is added at the end of the file.
    EXPECT_EQ(readAll(path), QStringLiteral("; top\n[Geral]\na=2\nb=7\n; note\n\n[database]\nserver=db1\n[session]\nlastlogin=Admin\n"));
    // a second object sees the first one's writes at once
    TIniFile one(path), two(path);
    one.WriteString(QStringLiteral("database"), QStringLiteral("server"), QStringLiteral("db2"));
    EXPECT_EQ(two.ReadString(QStringLiteral("database"), QStringLiteral("server"), QString()), QStringLiteral("db2"));
    // Each object now changes a file the other has written to. The final text proves that neither
    // puts back content it had seen earlier: db2 stays, while a and the session section are gone.
    two.DeleteKey(QStringLiteral("geral"), QStringLiteral("a"));
    one.EraseSection(QStringLiteral("session"));
    EXPECT_EQ(readAll(path), QStringLiteral("; top\n[Geral]\nb=7\n; note\n\n[database]\nserver=db2\n"));
    // a missing file is created by the first write
    TIniFile fresh(dir.filePath(QStringLiteral("novo.ini")));
    EXPECT_EQ(fresh.ReadInteger(QStringLiteral("database"), QStringLiteral("port"), 3306), 3306);
    // A value equal to the default used for reading is still written out.
    fresh.WriteInteger(QStringLiteral("database"), QStringLiteral("port"), 3306);
    EXPECT_EQ(readAll(dir.filePath(QStringLiteral("novo.ini"))), QStringLiteral("[database]\nport=3306\n"));
}

TEST(IniFile, MemoryCopyWritesOnlyOnUpdate)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Venda.ini"));
    writeAll(path, "[Venda]\nx=1\n");
    TMemIniFile mem(path);
    // Clear empties only the copy in memory. The file keeps x=1 until UpdateFile, after which the
    // Venda section is gone because the copy no longer holds it.
    mem.Clear();
    mem.WriteString(QStringLiteral("Valores"), QStringLiteral("total"), QStringLiteral("10.5"));
    EXPECT_EQ(readAll(path), QStringLiteral("[Venda]\nx=1\n"));
    mem.UpdateFile();
    EXPECT_EQ(readAll(path), QStringLiteral("[Valores]\ntotal=10.5\n"));
}
