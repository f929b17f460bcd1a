// A transaction scope begins or joins, commits, and rolls back on the way out of an error.
#include "platform/edatabaseerror.h"
#include "platform/transactionscope.h"
#include "platformdb.h"

#include <stdexcept>

namespace {
void CreateTable(const QzTestDb &db)
{
    db.exec(QStringLiteral("CREATE TABLE lanc (id INT PRIMARY KEY) ENGINE=InnoDB"));
}
int Rows(const QzTestDb &db) { return db.scalar(QStringLiteral("select count(*) from lanc")).toInt(); }
void Insert(TConnection &c, int id) { c.Execute(QStringLiteral("insert into lanc values (?)"), {id}); }
} // namespace

TEST_F(PlatformDbTest, TransactionScopeCommitsOrRollsBackWhatItBegan)
{
    CreateTable(db());
    {
        TTransactionScope tx(*conn);
        EXPECT_TRUE(tx.Own());
        Insert(*conn, 1);
        Insert(*conn, 2);
        tx.Commit();
        EXPECT_FALSE(conn->InTransaction());
    }
    EXPECT_EQ(Rows(db()), 2);

    // an error after the first row: neither stays
    EXPECT_THROW(RunInTransaction(*conn, [&] {
                     Insert(*conn, 3);
                     Insert(*conn, 1); // duplicate key
                 }),
                 EDatabaseError);
    EXPECT_FALSE(conn->InTransaction());
    EXPECT_EQ(Rows(db()), 2);

    // leaving without Commit (an early return) is a rollback too
    {
        TTransactionScope tx(*conn);
        Insert(*conn, 4);
    }
    EXPECT_FALSE(conn->InTransaction());
    EXPECT_EQ(Rows(db()), 2);
}

TEST_F(PlatformDbTest, TransactionScopeJoinsTheActiveTransaction)
{
    CreateTable(db());
    TTransactionScope outer(*conn);
    EXPECT_FALSE(RunInTransaction(*conn, [&] { Insert(*conn, 1); }));
    EXPECT_TRUE(conn->InTransaction()); // the inner commit left it to the outer scope

    // an inner failure leaves the decision to the outer scope as well
    try {
        TTransactionScope inner(*conn);
        EXPECT_FALSE(inner.Own());
        Insert(*conn, 2);
        throw std::runtime_error("inner");
    } catch (const std::runtime_error &) {
    }
    EXPECT_TRUE(conn->InTransaction());
    EXPECT_EQ(Rows(db()), 0); // not visible outside yet

    outer.Commit();
    EXPECT_EQ(Rows(db()), 2);
}

TEST_F(PlatformDbTest, TransactionScopeKeepsTheOriginalErrorWhenTheRollbackFails)
{
    CreateTable(db());
    QSqlQuery q = conn->Execute(QStringLiteral("select connection_id()"), {});
    ASSERT_TRUE(q.next());
    const qint64 id = q.value(0).toLongLong();
    ASSERT_GT(id, 0);
    try {
        RunInTransaction(*conn, [&] {
            Insert(*conn, 1);
            db().exec(QStringLiteral("KILL CONNECTION %1").arg(id)); // the rollback cannot reach the server
            throw std::runtime_error("original");
        });
        FAIL() << "no error";
    } catch (const std::runtime_error &e) {
        EXPECT_STREQ(e.what(), "original");
    }
    EXPECT_FALSE(conn->InTransaction());
    EXPECT_EQ(Rows(db()), 0);
}
