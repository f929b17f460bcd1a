/*
 * Checks TQuery against a real server: parameter binding, typed fields, and the statements that
 * Post and Delete run. Changes go through q on the default connection, while db() prepares tables
 * and reads the results back, so a check does not rely on the code under test. Without an update
 * object the query generates its own insert, update and delete; with a TUpdateSQL it runs the
 * statements given there. Fields are assigned between Edit or Append and Post.
 */
#include "platform/edatabaseerror.h"
#include "platform/query.h"
#include "platform/updatesql.h"
#include "platformdb.h"

#include <QFile>
#include <QTemporaryDir>

namespace {
// descricao and dtcadastro refuse null but have defaults, so an insert that sent null for an unset
// column would fail. preco holds 11 digits before the point and 4 after it.
const QString kItemTable = QStringLiteral(
    "CREATE TABLE item (id INT PRIMARY KEY AUTO_INCREMENT, descricao VARCHAR(60) NOT NULL DEFAULT 'SEM NOME', "
    "preco DECIMAL(15,4), qtde DOUBLE, dtcadastro DATETIME NOT NULL DEFAULT CURRENT_TIMESTAMP, dia DATE, "
    "ativo TINYINT DEFAULT 1, obs TEXT) ENGINE=InnoDB");
}

TEST_F(PlatformDbTest, BindsParametersOfEveryKind)
{
    db().exec(kItemTable);
    // One parameter setter with the column it writes to and the text the server must hold
    // afterwards.
    struct Case {
        const char *name;
        std::function<void(TParam &)> set;
        const char *column;
        QString expected; // as the server prints it
    };
    const Case cases[] = {
        {"accented text", [](TParam &p) { p.SetAsString(QStringLiteral("Pão de queijo ação 'x'")); }, "descricao", QStringLiteral("Pão de queijo ação 'x'")},
        {"four decimals", [](TParam &p) { p.SetAsDecimal(QStringLiteral("12345678901.2345")); }, "preco", QStringLiteral("12345678901.2345")},
        {"currency rounds to 4", [](TParam &p) { p.SetAsCurrency(0.12345); }, "preco", QStringLiteral("0.1235")},
        {"decimal comma", [](TParam &p) { p.SetAsDecimal(QStringLiteral("1.234,56")); }, "preco", QStringLiteral("1234.5600")},
        {"date", [](TParam &p) { p.SetAsDate(QDate(2024, 2, 29)); }, "dia", QStringLiteral("2024-02-29")},
        {"date-time", [](TParam &p) { p.SetAsDateTime(QDateTime(QDate(2024, 3, 5), QTime(23, 59, 59))); }, "dtcadastro", QStringLiteral("2024-03-05 23:59:59")},
        {"integer", [](TParam &p) { p.SetAsInteger(-7); }, "ativo", QStringLiteral("-7")},
        {"boolean", [](TParam &p) { p.SetAsBoolean(true); }, "ativo", QStringLiteral("1")},
        {"float", [](TParam &p) { p.SetAsFloat(2.5); }, "qtde", QStringLiteral("2.5")},
    };
    for (const Case &c : cases) {
        // Leaves one row per case, so the select without a where clause reads the value just
        // inserted.
        db().exec(QStringLiteral("DELETE FROM item"));
        TQuery q;
        q.SetSQL(QStringLiteral("insert into item (%1) values (:v)").arg(QLatin1String(c.column)));
        c.set(q.ParamByName(QStringLiteral("v")));
        q.ExecSQL();
        // The cast makes the server produce the text, so no client conversion can hide a lost
        // digit or a changed accent.
        EXPECT_EQ(db().scalar(QStringLiteral("select cast(%1 as char) from item").arg(QLatin1String(c.column))).toString(), c.expected) << c.name;
    }
}

TEST_F(PlatformDbTest, RepeatedAndNullParameters)
{
    db().exec(kItemTable);
    db().exec(QStringLiteral("INSERT INTO item (id, descricao, obs) VALUES (1, 'AB', NULL), (2, 'ABC', 'x'), (3, 'XAB', NULL)"));
    TQuery q;
    q.SetSQL(QStringLiteral("select id from item where (id = :id) or (descricao like concat(:pesquisa, '%')) order by id"));
    q.ParamByName(QStringLiteral("pesquisa")).SetAsString(QStringLiteral("AB"));
    q.Open(); // :id never set binds null
    // A comparison with null is not true, so the id test matches nothing and the prefix AB alone
    // selects rows 1 and 2. XAB does not start with it.
    EXPECT_EQ(q.RecordCount(), 2);
    q.Close();
    // Clearing makes pesquisa null too, which turns the whole like pattern null. Only the id test
    // is left to match, and it finds row 3. The name is given as ID to show that letter case does
    // not matter.
    q.Params().ClearValues();
    q.ParamByName(QStringLiteral("ID")).SetAsString(QStringLiteral("3"));
    q.Open();
    ASSERT_EQ(q.RecordCount(), 1);
    EXPECT_EQ(q.FieldByName(QStringLiteral("id")).AsInteger(), 3);

    TQuery r;
    r.SetSQL(QStringLiteral("select :a + :a + :b as s"));
    // One assignment fills both places where :a stands: 2 + 2 + 3 = 7.
    r.ParamByName(QStringLiteral("a")).SetAsInteger(2);
    r.ParamByName(QStringLiteral("b")).SetAsInteger(3);
    r.Open();
    EXPECT_EQ(r.FieldByName(QStringLiteral("s")).AsInteger(), 7);
    // changing the text keeps values of names that remain
    r.SetSQL(QStringLiteral("select :a * 10 as s"));
    r.Open();
    // The value 2 survived the new text, giving 2 * 10. The name b is no longer in the statement,
    // so asking for it throws.
    EXPECT_EQ(r.FieldByName(QStringLiteral("s")).AsInteger(), 20);
    EXPECT_THROW(r.ParamByName(QStringLiteral("b")), EDatabaseError);
}

TEST_F(PlatformDbTest, FieldsKeepTheColumnType)
{
    db().exec(kItemTable);
    db().exec(QStringLiteral("INSERT INTO item (id, descricao, preco, qtde, dtcadastro, dia, ativo, obs) VALUES "
                             "(1, 'Café', 99999999999.9999, 1.5, '2024-01-02 03:04:05', '2024-01-02', 1, NULL)"));
    TQuery q;
    q.SetSQL(QStringLiteral("select i.*, preco * 2 as dobro from item i"));
    q.Open();
    TField &preco = q.FieldByName(QStringLiteral("preco"));
    EXPECT_EQ(preco.DataType(), TFieldType::ftBCD);
    EXPECT_EQ(preco.AsDecimal(), QStringLiteral("99999999999.9999")); // no double on the way
    // The value times 10000 is a whole number of 15 digits, taken from the decimal text.
    EXPECT_EQ(preco.AsFixed4(), Q_INT64_C(999999999999999));
    EXPECT_EQ(preco.Decimals(), 4);
    EXPECT_EQ(q.FieldByName(QStringLiteral("descricao")).AsString(), QStringLiteral("Café"));
    EXPECT_EQ(q.FieldByName(QStringLiteral("qtde")).AsFloat(), 1.5);
    EXPECT_EQ(q.FieldByName(QStringLiteral("dtcadastro")).AsDateTime(), QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5)));
    EXPECT_EQ(q.FieldByName(QStringLiteral("dia")).AsString(), QStringLiteral("02/01/2024"));
    EXPECT_TRUE(q.FieldByName(QStringLiteral("obs")).IsNull());
    EXPECT_EQ(q.FieldByName(QStringLiteral("obs")).AsString(), QString());
    // Reading a null does not throw: it gives empty text or 0. IsNull is what tells it apart from
    // a stored empty or zero value.
    EXPECT_EQ(q.FieldByName(QStringLiteral("obs")).AsInteger(), 0);
    EXPECT_TRUE(q.FieldByName(QStringLiteral("ativo")).AsBoolean());
    // dobro is computed by the select and has no column to write to, so the assignment further
    // down throws even in edit state.
    EXPECT_TRUE(q.FieldByName(QStringLiteral("dobro")).ReadOnly());
    EXPECT_THROW(q.FieldByName(QStringLiteral("nada")), EDatabaseError);
    // FindField reports an unknown name with a null pointer, where FieldByName throws.
    EXPECT_EQ(q.FindField(QStringLiteral("nada")), nullptr);

    q.Edit();
    q.FieldByName(QStringLiteral("ativo")).SetAsString(QStringLiteral("0"));
    // Text is converted to the column's own type on assignment, so the buffer holds an integer and
    // not the string.
    EXPECT_EQ(q.FieldByName(QStringLiteral("ativo")).Value().typeId(), QMetaType::Int);
    // Text that cannot be converted is refused at once and the earlier 0 stays, as the value read
    // after Post confirms.
    EXPECT_THROW(q.FieldByName(QStringLiteral("ativo")).SetAsString(QStringLiteral("abc")), EDatabaseError);
    q.FieldByName(QStringLiteral("preco")).SetAsCurrency(10.005);
    // Currency keeps four decimals, so 10.005 is neither cut to cents nor left unpadded.
    EXPECT_EQ(q.FieldByName(QStringLiteral("preco")).AsDecimal(), QStringLiteral("10.0050"));
    q.FieldByName(QStringLiteral("preco")).SetAsString(QStringLiteral("7,25"));
    EXPECT_EQ(q.FieldByName(QStringLiteral("preco")).AsCurrency(), 7.25);
    EXPECT_THROW(q.FieldByName(QStringLiteral("dobro")).SetAsInteger(1), EDatabaseError);
    q.Post();
    EXPECT_EQ(db().scalar(QStringLiteral("select cast(preco as char) from item")).toString(), QStringLiteral("7.2500"));
    EXPECT_EQ(db().scalar(QStringLiteral("select ativo from item")).toInt(), 0);
    // writing outside edit state is refused
    EXPECT_THROW(q.FieldByName(QStringLiteral("descricao")).SetAsString(QStringLiteral("x")), EDatabaseError);
}

TEST_F(PlatformDbTest, GeneratedInsertLeavesUnsetColumnsToServerDefaults)
{
    db().exec(kItemTable);
    TQuery q;
    q.SetSQL(QStringLiteral("select * from item where id = :id"));
    // The unset :id binds null and selects no row, yet the open result still supplies the fields
    // that Append needs.
    q.Open();
    EXPECT_TRUE(q.IsEmpty());
    q.Append();
    q.FieldByName(QStringLiteral("preco")).SetAsCurrency(3.5);
    q.FieldByName(QStringLiteral("obs")).Clear(); // explicitly null
    q.Post();
    // Taken straight after Post on the connection that did the insert, because the server keeps
    // this value per connection.
    const qint64 id = conn->LastInsertId();
    EXPECT_GT(id, 0);
    EXPECT_EQ(q.FieldByName(QStringLiteral("id")).AsLargeInt(), id); // key taken back
    // descricao was never assigned, so the insert must leave it out for the default to apply. The
    // same holds for ativo and dtcadastro below.
    EXPECT_EQ(db().scalar(QStringLiteral("select descricao from item")).toString(), QStringLiteral("SEM NOME"));
    EXPECT_EQ(db().scalar(QStringLiteral("select ativo from item")).toInt(), 1);
    EXPECT_FALSE(db().scalar(QStringLiteral("select dtcadastro from item")).isNull());
    // a second edit of the new row finds it by its key
    q.Edit();
    q.FieldByName(QStringLiteral("descricao")).SetAsString(QStringLiteral("NOVO"));
    q.Post();
    EXPECT_EQ(db().scalar(QStringLiteral("select descricao from item")).toString(), QStringLiteral("NOVO"));
    // delete by key
    q.Delete();
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from item")).toInt(), 0);
    EXPECT_TRUE(q.IsEmpty());
}

TEST_F(PlatformDbTest, GeneratedUpdateWritesOnlyChangedColumnsOfTheMainTable)
{
    db().exec(kItemTable);
    db().exec(QStringLiteral("CREATE TABLE grupo (idgrupo INT PRIMARY KEY, descricao VARCHAR(30))"));
    db().exec(QStringLiteral("ALTER TABLE item ADD idgrupo INT"));
    db().exec(QStringLiteral("INSERT INTO grupo VALUES (1, 'G1')"));
    db().exec(QStringLiteral("INSERT INTO item (id, descricao, idgrupo, qtde) VALUES (1, 'A', 1, 1)"));
    TQuery q;
    q.SetSQL(QStringLiteral("select i.id, i.descricao, i.qtde, i.idgrupo, g.descricao as dcgrupo from item i join grupo g on g.idgrupo = i.idgrupo"));
    q.Open();
    q.Edit();
    // This field comes from the joined table. It accepts a value in the row buffer, but Post
    // writes to item alone, so grupo still holds G1 at the end.
    q.FieldByName(QStringLiteral("dcgrupo")).SetAsString(QStringLiteral("changed in memory only"));
    q.FieldByName(QStringLiteral("qtde")).SetAsFloat(2);
    // someone else changes the description meanwhile: an update of changed columns keeps it
    db().exec(QStringLiteral("UPDATE item SET descricao = 'OTHER' WHERE id = 1"));
    q.Post();
    // The row buffer still held A. An update that wrote all columns would have put it back over
    // OTHER.
    EXPECT_EQ(db().scalar(QStringLiteral("select descricao from item")).toString(), QStringLiteral("OTHER"));
    EXPECT_EQ(db().scalar(QStringLiteral("select qtde from item")).toDouble(), 2.0);
    EXPECT_EQ(db().scalar(QStringLiteral("select descricao from grupo")).toString(), QStringLiteral("G1"));
    // the row vanished: the update reports it instead of silently writing nothing
    db().exec(QStringLiteral("DELETE FROM item"));
    // Edit works on the row already loaded, so the missing server row comes to light only when
    // Post matches no rows.
    q.Edit();
    q.FieldByName(QStringLiteral("qtde")).SetAsFloat(3);
    EXPECT_THROW(q.Post(), EDatabaseError);
    EXPECT_EQ(q.State(), TDataSetState::dsEdit); // the row stays in edit
    q.Cancel();
}

TEST_F(PlatformDbTest, UpdateObjectUsesOldValuesAndAllowsAKeyChange)
{
    db().exec(QStringLiteral("CREATE TABLE mp (idmovimento INT, item INT, qtde DECIMAL(15,3), obs VARCHAR(20) DEFAULT 'padrão', "
                             "PRIMARY KEY (idmovimento, item)) ENGINE=InnoDB"));
    db().exec(QStringLiteral("INSERT INTO mp VALUES (1, 1, 1, 'a'), (1, 2, 2, 'b')"));
    // Declared before q and therefore destroyed after it, since q is given its address.
    TUpdateSQL upd;
    upd.SetInsertSQL(QStringLiteral("insert into mp (idmovimento, item, qtde, obs) values (:idmovimento, :item, :qtde, :obs)"));
    // Plain names carry the new field values and OLD_ names the values before the edit. Changing
    // item from 2 to 5 thus looks for item 2 and sets 5; with the new value in the where clause no
    // row would match.
    upd.SetModifySQL(QStringLiteral("update mp set idmovimento = :idmovimento, item = :item, qtde = :qtde, obs = :obs "
                                    "where idmovimento = :OLD_idmovimento and item = :OLD_item"));
    upd.SetDeleteSQL(QStringLiteral("delete from mp where idmovimento = :OLD_idmovimento and item = :OLD_item"));
    TQuery q;
    q.SetSQL(QStringLiteral("select * from mp where idmovimento = :idmovimento order by item"));
    q.SetUpdateObject(&upd);
    q.ParamByName(QStringLiteral("idmovimento")).SetAsInteger(1);
    q.Open();
    ASSERT_EQ(q.RecordCount(), 2);
    q.Last();
    q.Edit();
    q.FieldByName(QStringLiteral("item")).SetAsInteger(5); // key change
    q.FieldByName(QStringLiteral("qtde")).SetAsFloat(2.125);
    q.Post();
    EXPECT_EQ(db().scalar(QStringLiteral("select group_concat(item order by item) from mp")).toString(), QStringLiteral("1,5"));
    EXPECT_EQ(db().scalar(QStringLiteral("select cast(qtde as char) from mp where item = 5")).toString(), QStringLiteral("2.125"));
    // the next modify finds the row by its new key
    q.Edit();
    // After the first Post the old values must move on as well: OLD_item is now 5, and a where
    // clause still using 2 would find nothing.
    q.FieldByName(QStringLiteral("obs")).SetAsString(QStringLiteral("z"));
    q.Post();
    EXPECT_EQ(db().scalar(QStringLiteral("select obs from mp where item = 5")).toString(), QStringLiteral("z"));
    // insert: obs never set -> server default
    q.Append();
    q.FieldByName(QStringLiteral("idmovimento")).SetAsInteger(1);
    q.FieldByName(QStringLiteral("item")).SetAsInteger(9);
    q.Post();
    // The insert text names obs, and a plain null bound there would be stored as null. An unset
    // field must therefore be treated differently from one set to null. qtde has no default, so it
    // ends up null.
    EXPECT_EQ(db().scalar(QStringLiteral("select obs from mp where item = 9")).toString(), QStringLiteral("padrão"));
    EXPECT_TRUE(db().scalar(QStringLiteral("select qtde from mp where item = 9")).isNull());
    // The rows are ordered by item, so this is item 1, and its deletion leaves 5 and 9.
    q.First();
    q.Delete();
    EXPECT_EQ(db().scalar(QStringLiteral("select group_concat(item order by item) from mp")).toString(), QStringLiteral("5,9"));
}

TEST_F(PlatformDbTest, BlobsKeepEveryByte)
{
    db().exec(QStringLiteral("CREATE TABLE img (id INT PRIMARY KEY AUTO_INCREMENT, foto LONGBLOB, xml LONGTEXT)"));
    // The pattern runs through every byte value, zero included, so text handling or a stop at the
    // first zero byte would show. 70000 bytes also exceed the 65535 that a 16-bit length can hold.
    QByteArray bytes;
    for (int i = 0; i < 70000; ++i)
        bytes.append(char(i % 256));
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("logo.jpg")), out = dir.filePath(QStringLiteral("copia.jpg"));
    {
        QFile f(in);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    TQuery q;
    q.SetSQL(QStringLiteral("select * from img"));
    q.Open();
    q.Append();
    q.FieldByName(QStringLiteral("foto")).LoadFromFile(in);
    q.FieldByName(QStringLiteral("xml")).SetAsString(QStringLiteral("<NFe>ação</NFe>"));
    q.Post();
    EXPECT_THROW(q.FieldByName(QStringLiteral("foto")).LoadFromFile(dir.filePath(QStringLiteral("none.jpg"))), EDatabaseError);
    // Reopening fetches the row from the server again, so the checks below do not just read back
    // the buffer that was posted.
    q.Close();
    q.Open();
    EXPECT_EQ(q.FieldByName(QStringLiteral("foto")).DataType(), TFieldType::ftBlob);
    EXPECT_EQ(q.FieldByName(QStringLiteral("foto")).AsBytes(), bytes);
    // The text column is reported as a memo and read as a string, while the binary one is compared
    // byte for byte, both in memory and through the saved file.
    EXPECT_EQ(q.FieldByName(QStringLiteral("xml")).DataType(), TFieldType::ftMemo);
    EXPECT_EQ(q.FieldByName(QStringLiteral("xml")).AsString(), QStringLiteral("<NFe>ação</NFe>"));
    q.FieldByName(QStringLiteral("foto")).SaveToFile(out);
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), bytes);
}
