// Statements that write several rows through one query go together or not at all.
#include "platform/edatabaseerror.h"
#include "platform/query.h"
#include "platform/updatesql.h"
#include "platformdb.h"

namespace {
// The second table refuses a duplicate key: the second statement of a pair fails after the first ran.
void CreateTables(const QzTestDb &db)
{
    // A rollback needs a transactional engine, so both tables name InnoDB. On an engine without
    // transactions the first statement of a pair would stay written and the balance checks would
    // fail.
    db.exec(QStringLiteral("CREATE TABLE conta (id INT PRIMARY KEY, saldo INT NOT NULL) ENGINE=InnoDB"));
    db.exec(QStringLiteral("CREATE TABLE extrato (id INT PRIMARY KEY, valor INT NOT NULL) ENGINE=InnoDB"));
    db.exec(QStringLiteral("INSERT INTO conta VALUES (1, 100)"));
    // Key 7 is taken from the start, so an insert of 7 fails only when it runs, after the
    // statement before it has changed conta.
    db.exec(QStringLiteral("INSERT INTO extrato VALUES (7, 0)"));
}
} // namespace

TEST_F(PlatformDbTest, SeveralStatementsOfExecSQLRollBackTogether)
{
    CreateTables(db());
    TQuery q;
    q.SetSQL(QStringLiteral("update conta set saldo = saldo - :valor where id = 1;\n"
                            "insert into extrato values (:lanc, :valor)"));
    // Both statements use the same parameter: this one value is subtracted from saldo and also
    // stored in extrato.
    q.ParamByName(QStringLiteral("valor")).SetAsInteger(30);
    q.ParamByName(QStringLiteral("lanc")).SetAsInteger(7); // taken
    EXPECT_THROW(q.ExecSQL(), EDatabaseError);
    // The update had already taken the balance to 70 when the insert failed, so 100 proves that it
    // was undone.
    EXPECT_EQ(db().scalar(QStringLiteral("select saldo from conta where id = 1")).toInt(), 100);
    EXPECT_FALSE(conn->InTransaction());

    // Only lanc is set again. valor keeps its 30 from the failed run, which gives 100 - 30 = 70
    // below.
    q.ParamByName(QStringLiteral("lanc")).SetAsInteger(8);
    q.ExecSQL();
    // The count covers the whole script: one row updated plus one row inserted.
    EXPECT_EQ(q.RowsAffected(), 2);
    EXPECT_EQ(db().scalar(QStringLiteral("select saldo from conta where id = 1")).toInt(), 70);

    // inside the caller's transaction the caller decides: it stays open after the failure
    conn->StartTransaction();
    // The run above has just stored key 8, so the same value now collides.
    q.ParamByName(QStringLiteral("lanc")).SetAsInteger(8);
    EXPECT_THROW(q.ExecSQL(), EDatabaseError);
    EXPECT_TRUE(conn->InTransaction());
    conn->Rollback();
    // 70 is what the second run left. If the third update had survived the rollback, this would be
    // 40.
    EXPECT_EQ(db().scalar(QStringLiteral("select saldo from conta where id = 1")).toInt(), 70);
}

TEST_F(PlatformDbTest, UpdateObjectWithSeveralStatementsWritesARowWhole)
{
    CreateTables(db());
    TUpdateSQL upd;
    upd.SetInsertSQL(QStringLiteral("insert into conta (id, saldo) values (:id, :saldo);\n"
                                    "insert into extrato (id, valor) values (:id, :saldo)"));
    // The second statement has a fixed key that exists already, so every post of an edited row
    // fails after its update ran.
    upd.SetModifySQL(QStringLiteral("update conta set saldo = :saldo where id = :OLD_id;\n"
                                    "insert into extrato (id, valor) values (7, :saldo)"));
    TQuery q;
    q.SetSQL(QStringLiteral("select * from conta order by id"));
    q.SetUpdateObject(&upd);
    q.Open();

    q.Append();
    q.FieldByName(QStringLiteral("id")).SetAsInteger(7); // extrato 7 exists
    q.FieldByName(QStringLiteral("saldo")).SetAsInteger(5);
    EXPECT_THROW(q.Post(), EDatabaseError);
    // The one row is the seeded one; a second would be the first half of the failed append.
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from conta")).toInt(), 1);
    EXPECT_FALSE(conn->InTransaction());
    // The row is still being edited after the failed Post, so a new id is enough to post it again;
    // saldo keeps its 5.
    q.FieldByName(QStringLiteral("id")).SetAsInteger(2);
    q.Post();
    EXPECT_EQ(db().scalar(QStringLiteral("select concat(c.saldo, '|', e.valor) from conta c join extrato e using (id) "
                                         "where id = 2")).toString(), QStringLiteral("5|5"));

    // The cursor is on the appended row, so the test goes back to the seeded one before editing.
    ASSERT_TRUE(q.Locate(QStringLiteral("id"), QVariant(1)));
    q.Edit();
    q.FieldByName(QStringLiteral("saldo")).SetAsInteger(1);
    EXPECT_THROW(q.Post(), EDatabaseError);
    EXPECT_EQ(db().scalar(QStringLiteral("select saldo from conta where id = 1")).toInt(), 100);
    EXPECT_FALSE(conn->InTransaction());
}

// A post through the update object that changed none of the values its statement writes (only a
// shown column) sends nothing; a changed value is written.
TEST_F(PlatformDbTest, UpdateObjectPostOfAnUnchangedRowSendsNothing)
{
    CreateTables(db());
    TUpdateSQL upd;
    upd.SetModifySQL(QStringLiteral("update conta set saldo = :saldo where id = :OLD_id"));
    TQuery q;
    q.SetSQL(QStringLiteral("select c.*, 0 as ordem from conta c"));
    q.SetUpdateObject(&upd);
    q.Open();
    q.FieldByName(QStringLiteral("ordem")).SetReadOnly(false);

    // Taken after Open, so that the select is not part of the difference.
    const qint64 antes = conn->StatementCount();
    q.Edit();
    q.FieldByName(QStringLiteral("ordem")).SetAsInteger(3);
    q.Post();
    EXPECT_EQ(conn->StatementCount(), antes);
    // Although nothing was sent, the posted value stays in the row held by the query.
    EXPECT_EQ(q.FieldByName(QStringLiteral("ordem")).AsInteger(), 3);

    q.Edit();
    q.FieldByName(QStringLiteral("saldo")).SetAsInteger(100); // the same value again
    q.Post();
    EXPECT_EQ(conn->StatementCount(), antes);

    q.Edit();
    q.FieldByName(QStringLiteral("saldo")).SetAsInteger(60);
    q.Post();
    // Exactly one more than at the start: the two earlier posts added nothing, and this one sent a
    // single statement.
    EXPECT_EQ(conn->StatementCount(), antes + 1);
    EXPECT_EQ(db().scalar(QStringLiteral("select saldo from conta where id = 1")).toInt(), 60);
}
