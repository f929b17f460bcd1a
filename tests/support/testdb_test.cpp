/*
 * Checks the database fixture itself against a live server: that the clone has as many objects as
 * the template, that writes stay out of the template, and that updates count matched rows. Each
 * test gets a new clone, so two of them can create a table called probe without clashing.
 */
#include "support/testdb.h"

#include <QSqlQuery>

// The per-test database is a clone of the template and private to the test.
TEST_F(DbTest, FreshDatabaseMatchesTemplate)
{
    const QString tmpl = qEnvironmentVariable("QZ_TEST_DB_TEMPLATE", QStringLiteral("qz_template"));
    // The name of the schema column differs between these information_schema views, so it is
    // chosen from what. For "tables" the count includes views, as table_type isn't filtered.
    auto count = [&](const QString &schema, const char *what) {
        return db().scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.%1 WHERE %2='%3'")
                               .arg(QLatin1String(what),
                                    QLatin1String(qstrcmp(what, "routines") == 0 ? "routine_schema"
                                                  : qstrcmp(what, "triggers") == 0 ? "trigger_schema"
                                                                                     : "table_schema"),
                                    schema)).toInt();
    };
    for (const char *what : {"tables", "routines", "triggers"})
        EXPECT_EQ(count(db().params().database, what), count(tmpl, what)) << what;
}

TEST_F(DbTest, WritesStayInTheTestsOwnDatabase)
{
    db().exec(QStringLiteral("CREATE TABLE probe (id INT PRIMARY KEY AUTO_INCREMENT, v VARCHAR(10))"));
    db().exec(QStringLiteral("INSERT INTO probe (v) VALUES ('a')"));
    const QString tmpl = qEnvironmentVariable("QZ_TEST_DB_TEMPLATE", QStringLiteral("qz_template"));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.tables WHERE table_schema='%1' AND table_name='probe'").arg(tmpl)).toInt(), 0);
}

TEST_F(DbTest, UpdateReportsMatchedRows)
{
    db().exec(QStringLiteral("CREATE TABLE probe (id INT PRIMARY KEY, v INT)"));
    db().exec(QStringLiteral("INSERT INTO probe VALUES (1, 5)"));
    QSqlDatabase c = db().sql();
    QSqlQuery q(c);
    // The row already holds 5, so nothing changes; without CLIENT_FOUND_ROWS the server would
    // report 0 here.
    ASSERT_TRUE(q.exec(QStringLiteral("UPDATE probe SET v = 5 WHERE id = 1")));
    EXPECT_EQ(q.numRowsAffected(), 1); // unchanged row still counts as matched
}
