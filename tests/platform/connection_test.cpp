/*
 * Exercises the connection and query layer against a running MySQL-type server, checking what
 * callers see when logins fail, statements are refused, transactions end or a prepared text is run
 * again. The tests build their tables through db(), act through TQuery or the fixture's conn, and
 * then read the outcome back. No query is handed a connection here, yet conn's transactions and
 * LastInsertId cover what the queries run, so both sides share one session. Tests that reuse a
 * query rely on its parameters keeping their values between runs.
 */
#include "platform/edatabaseerror.h"
#include "platform/query.h"
#include "platformdb.h"

// Everything except the password is copied from the working connection, so the login itself is
// what fails. 1045 is MySQL's access-denied code. The message must say something without repeating
// the password, since such texts end up in dialogs and logs.
TEST_F(PlatformDbTest, FailedConnectCarriesTheServerErrorButNotThePassword)
{
    TConnection bad;
    const auto &p = db().params();
    bad.SetHostName(p.host);
    bad.SetPort(p.port);
    bad.SetUser(p.user);
    bad.SetDatabase(p.database);
    const QString secret = QStringLiteral("S3cr3t-Pa55word");
    bad.SetPassword(secret);
    try {
        bad.Connect();
        FAIL() << "connected with a wrong password";
    } catch (const EDatabaseError &e) {
        EXPECT_EQ(e.ErrorCode(), 1045) << e.Message().toStdString();
        EXPECT_FALSE(e.Message().contains(secret));
        EXPECT_FALSE(e.Message().isEmpty());
    }
    EXPECT_FALSE(bad.Connected());
}

// Running the same insert twice makes the second run hit the primary key, which MySQL reports as
// 1062.
TEST_F(PlatformDbTest, ServerErrorsRaiseWithMessageAndCode)
{
    db().exec(QStringLiteral("CREATE TABLE k (id INT PRIMARY KEY)"));
    TQuery q;
    q.SetSQL(QStringLiteral("insert into k values (1)"));
    q.ExecSQL();
    try {
        q.ExecSQL();
        FAIL();
    } catch (const EDatabaseError &e) {
        EXPECT_EQ(e.ErrorCode(), 1062);
        EXPECT_TRUE(e.Message().contains(QStringLiteral("Duplicate")));
        EXPECT_TRUE(e.IsServerError());
    }
    // An Open that fails on an unknown column must leave the query inactive, not half open.
    q.SetSQL(QStringLiteral("select nocolumn from k"));
    EXPECT_THROW(q.Open(), EDatabaseError);
    EXPECT_FALSE(q.Active());
}

// MySQL's default count covers rows whose values changed, which would give 0 for the first update
// because row 1 already holds 5. The expected 1 is the count of matched rows, so a caller can read
// 0 as "no such row", as with id 3.
TEST_F(PlatformDbTest, UpdateReportsMatchedRowsEvenWhenNothingChanges)
{
    db().exec(QStringLiteral("CREATE TABLE m (id INT PRIMARY KEY, v INT)"));
    db().exec(QStringLiteral("INSERT INTO m VALUES (1, 5), (2, 5)"));
    TQuery q;
    q.SetSQL(QStringLiteral("update m set v = :v where id = :id"));
    q.ParamByName(QStringLiteral("v")).SetAsInteger(5);
    q.ParamByName(QStringLiteral("id")).SetAsInteger(1);
    q.ExecSQL();
    EXPECT_EQ(q.RowsAffected(), 1);
    q.ParamByName(QStringLiteral("id")).SetAsInteger(3);
    q.ExecSQL();
    EXPECT_EQ(q.RowsAffected(), 0);
}

TEST_F(PlatformDbTest, TransactionsCommitAndRollBack)
{
    // InnoDB is named explicitly because a table in a non-transactional engine would keep the row
    // after Rollback.
    db().exec(QStringLiteral("CREATE TABLE tr (id INT PRIMARY KEY AUTO_INCREMENT, v INT) ENGINE=InnoDB"));
    TQuery q;
    q.SetSQL(QStringLiteral("insert into tr (v) values (:v)"));
    EXPECT_FALSE(conn->InTransaction());
    conn->StartTransaction();
    EXPECT_TRUE(conn->InTransaction());
    // A nested start is refused and must leave the first transaction open, because the insert and
    // Rollback below still depend on it.
    EXPECT_THROW(conn->StartTransaction(), EDatabaseError);
    q.ParamByName(QStringLiteral("v")).SetAsInteger(1);
    q.ExecSQL();
    conn->Rollback();
    EXPECT_FALSE(conn->InTransaction());
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from tr")).toInt(), 0);
    conn->StartTransaction();
    q.ExecSQL();
    // The id is read right after its own insert, before the next one replaces it. The two ids are
    // compared with each other because the rolled-back insert may already have used up an
    // auto-increment number.
    const qint64 first = conn->LastInsertId();
    q.ExecSQL();
    const qint64 second = conn->LastInsertId();
    conn->Commit();
    EXPECT_EQ(second, first + 1);
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from tr")).toInt(), 2);
    EXPECT_NO_THROW(conn->Rollback()); // none active: nothing to do
    // Commit without a transaction is an error while Rollback is a no-op, so cleanup code may roll
    // back without asking first.
    EXPECT_THROW(conn->Commit(), EDatabaseError);
}

TEST_F(PlatformDbTest, ProceduresRunWithBoundParameters)
{
    db().exec(QStringLiteral("CREATE TABLE sp_t (id INT PRIMARY KEY, v VARCHAR(20))"));
    db().exec(QStringLiteral("INSERT INTO sp_t VALUES (1, 'a')"));
    db().exec(QStringLiteral("CREATE PROCEDURE sp_set(IN pid INT, IN pv VARCHAR(20)) BEGIN UPDATE sp_t SET v = pv WHERE id = pid; END"));
    TQuery q;
    // The text ends in a semicolon and a space, which must not count as a second, empty statement.
    // The bound value holds a quote and a semicolon and must arrive as plain data, neither closing
    // a string nor splitting the call.
    q.SetSQL(QStringLiteral("call sp_set(:id, :v); "));
    q.ParamByName(QStringLiteral("id")).SetAsInteger(1);
    q.ParamByName(QStringLiteral("v")).SetAsString(QStringLiteral("O'Brien; drop"));
    q.ExecSQL();
    TQuery r;
    r.SetSQL(QStringLiteral("select v from sp_t where id = 1"));
    r.Open();
    EXPECT_EQ(r.FieldByName(QStringLiteral("v")).AsString(), QStringLiteral("O'Brien; drop"));
}

TEST_F(PlatformDbTest, SeveralStatementsRunInOrder)
{
    db().exec(QStringLiteral("CREATE TABLE ms (id INT PRIMARY KEY, v INT)"));
    TQuery q;
    // One text holds two statements, and :id is set once but used in both. The insert stores 1 and
    // the update adds 2, giving 3; RowsAffected adds up one row from each statement, giving 2.
    q.SetSQL(QStringLiteral("insert into ms values (:id, 1);\nupdate ms set v = v + :inc where id = :id;"));
    q.ParamByName(QStringLiteral("id")).SetAsInteger(4);
    q.ParamByName(QStringLiteral("inc")).SetAsInteger(2);
    q.ExecSQL();
    EXPECT_EQ(q.RowsAffected(), 2);
    EXPECT_EQ(db().scalar(QStringLiteral("select v from ms where id = 4")).toInt(), 3);
    TQuery r;
    r.SetSQL(QStringLiteral("select v from ms;"));
    r.Open();
    EXPECT_EQ(r.RecordCount(), 1);
}

TEST_F(PlatformDbTest, StatementsReportWhenTheyRun)
{
    QStringList seen;
    // The handler belongs to the class, not to one connection, and captures a local list by
    // reference, so it has to be cleared before the test ends. The failed Execute must still
    // report idle, or a busy indicator would stay on.
    TConnection::SetBusyHandler([&](bool busy) { seen << (busy ? QStringLiteral("busy") : QStringLiteral("idle")); });
    TQuery q;
    q.SetSQL(QStringLiteral("select 1 as x"));
    q.Open();
    EXPECT_THROW(conn->Execute(QStringLiteral("select nocolumn"), {}), EDatabaseError);
    TConnection::SetBusyHandler({});
    q.Close();
    q.Open();
    EXPECT_EQ(seen, (QStringList{"busy", "idle", "busy", "idle"}));
}

// The dataset layer keeps its statements prepared: the same text runs again with new values, a
// failed run leaves the next one sound, and a table that changes shape in between (altered by
// another session) is read with its new columns.
TEST_F(PlatformDbTest, KeptStatementsRunAgainWithNewValues)
{
    db().exec(QStringLiteral("CREATE TABLE kp (id INT PRIMARY KEY, v VARCHAR(20))"));
    TQuery ins;
    ins.SetSQL(QStringLiteral("insert into kp values (:id, :v)"));
    TQuery sel;
    sel.SetSQL(QStringLiteral("select * from kp where id >= :id order by id"));
    const qint64 before = conn->StatementCount();
    for (int id : {1, 2, 3}) {
        ins.ParamByName(QStringLiteral("id")).SetAsInteger(id);
        ins.ParamByName(QStringLiteral("v")).SetAsString(QString(id, QLatin1Char('x')));
        ins.ExecSQL();
    }
    // Only the id changes; v still holds "xxx" from the last loop pass, and the retry with id 4
    // reuses it too.
    ins.ParamByName(QStringLiteral("id")).SetAsInteger(2);
    EXPECT_THROW(ins.ExecSQL(), EDatabaseError); // duplicate key
    ins.ParamByName(QStringLiteral("id")).SetAsInteger(4);
    ins.ExecSQL();
    // With ids 1 to 4 stored, id >= 3 gives two rows (5 - 3) and id >= 1 gives four (5 - 1). The
    // first row's v has as many x's as its id.
    for (int id : {3, 1}) {
        sel.Close();
        sel.ParamByName(QStringLiteral("id")).SetAsInteger(id);
        sel.Open();
        EXPECT_EQ(sel.RecordCount(), 5 - id);
        EXPECT_EQ(sel.FieldByName(QStringLiteral("v")).AsString(), QString(id, QLatin1Char('x')));
    }
    // Three inserts, the refused duplicate, its retry and two selects make 7, so a failed run
    // counts and preparing adds nothing.
    EXPECT_EQ(conn->StatementCount() - before, 7);

    db().exec(QStringLiteral("ALTER TABLE kp ADD w INT DEFAULT 7, ADD z VARCHAR(5) DEFAULT 'zz'"));
    sel.Close();
    sel.ParamByName(QStringLiteral("id")).SetAsInteger(4);
    sel.Open();
    EXPECT_EQ(sel.RecordCount(), 1);
    EXPECT_EQ(sel.FieldByName(QStringLiteral("w")).AsInteger(), 7);
    EXPECT_EQ(sel.FieldByName(QStringLiteral("z")).AsString(), QStringLiteral("zz"));
    // Now columns vanish under the kept select: v must be gone from the fields, not left pointing
    // at a column that no longer exists.
    db().exec(QStringLiteral("ALTER TABLE kp DROP w, DROP z, DROP v"));
    sel.Close();
    sel.Open();
    EXPECT_EQ(sel.FieldByName(QStringLiteral("id")).AsInteger(), 4);
    EXPECT_EQ(sel.FindField(QStringLiteral("v")), nullptr);

    // a new session prepares afresh
    conn->Connect();
    // The parameter still holds 4 across the reconnect, so one row is expected.
    sel.Close();
    sel.Open();
    EXPECT_EQ(sel.RecordCount(), 1);
}
