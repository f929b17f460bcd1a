/*
 * Gives each test a private MySQL database by copying a template database, and drops it when the
 * owning object is destroyed. The constructor reads the server settings from the environment,
 * picks a unique name, clones over a temporary admin connection, then opens a named connection to
 * the result. Later queries look that connection up by name in Qt's registry instead of storing a
 * handle. The fixture ties one such object to each test's setup and teardown.
 */
#include "support/testdb.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QUuid>
#include <atomic>
#include <stdexcept>
#include <unistd.h>

namespace {

QString env(const char *name, const QString &def = {})
{
    // A variable that is set but empty counts as unset, so the default applies to it too.
    const QByteArray v = qgetenv(name);
    return v.isEmpty() ? def : QString::fromUtf8(v);
}

std::runtime_error sqlFailure(const QString &what, const QSqlError &e)
{
    return std::runtime_error((what + QStringLiteral(": ") + e.text()).toStdString());
}

QSqlDatabase openConnection(const QString &name, const QzTestDbParams &p)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), name);
    db.setHostName(p.host);
    db.setPort(p.port);
    db.setUserName(p.user);
    db.setPassword(p.password);
    if (!p.database.isEmpty())
        db.setDatabaseName(p.database);
    // With CLIENT_FOUND_ROWS an UPDATE reports matched rows, not changed ones. Reconnect is off
    // because a silent new session would lose state such as USE and FOREIGN_KEY_CHECKS.
    db.setConnectOptions(QStringLiteral("CLIENT_FOUND_ROWS=1;MYSQL_OPT_RECONNECT=0"));
    if (!db.open())
        throw sqlFailure(QStringLiteral("cannot connect to the test server"), db.lastError());
    return db;
}

void run(QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql))
        throw sqlFailure(QStringLiteral("statement failed [%1]").arg(sql.left(200)), q.lastError());
}

QStringList column(QSqlDatabase &db, const QString &sql, int col = 0)
{
    QSqlQuery q(db);
    if (!q.exec(sql))
        throw sqlFailure(QStringLiteral("query failed [%1]").arg(sql.left(200)), q.lastError());
    QStringList out;
    while (q.next())
        out << q.value(col).toString();
    return out;
}

// Doubles embedded backticks, so a`b becomes `a``b` and stays a single identifier.
QString quoted(const QString &ident) { return QLatin1Char('`') + QString(ident).replace(QLatin1Char('`'), QStringLiteral("``")) + QLatin1Char('`'); }

// Clones the template's tables (with keys and rows), views, routines and triggers.
void cloneTemplate(QSqlDatabase &admin, const QString &tmpl, const QString &target)
{
    const QString qt = quoted(tmpl), qn = quoted(target);
    run(admin, QStringLiteral("CREATE DATABASE %1 CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci").arg(qn));
    // SHOW CREATE TABLE returns an unqualified table name, so the current database decides where
    // the copy lands.
    run(admin, QStringLiteral("USE %1").arg(qn));
    // Tables are created and filled in name order, so a child may come before the parent its
    // foreign key refers to.
    run(admin, QStringLiteral("SET FOREIGN_KEY_CHECKS=0"));

    const QStringList tables = column(admin, QStringLiteral(
        "SELECT table_name FROM information_schema.tables WHERE table_schema='%1' AND table_type='BASE TABLE' ORDER BY table_name").arg(tmpl));
    for (const QString &t : tables) {
        run(admin, column(admin, QStringLiteral("SHOW CREATE TABLE %1.%2").arg(qt, quoted(t)), 1).value(0));
        run(admin, QStringLiteral("INSERT INTO %1.%2 SELECT * FROM %3.%2").arg(qn, quoted(t), qt));
    }

    // Views may stand on other views: create in passes until all exist.
    QStringList views = column(admin, QStringLiteral(
        "SELECT table_name FROM information_schema.views WHERE table_schema='%1'").arg(tmpl));
    // A view that fails is retried in the next pass. If a selects from b and a comes first, pass 0
    // creates only b and pass 1 creates a. After ten passes any leftover is an error.
    for (int pass = 0; !views.isEmpty() && pass < 10; ++pass) {
        QStringList left;
        for (const QString &v : views) {
            QString ddl = column(admin, QStringLiteral("SHOW CREATE VIEW %1.%2").arg(qt, quoted(v)), 1).value(0);
            // The server writes the schema name into view definitions; without this replacement
            // the cloned view would still read the template's tables.
            ddl.replace(qt + QLatin1Char('.'), qn + QLatin1Char('.'));
            QSqlQuery q(admin);
            if (!q.exec(ddl))
                left << v;
        }
        views = left;
    }
    if (!views.isEmpty())
        throw std::runtime_error(("cannot clone views: " + views.join(QLatin1Char(','))).toStdString());

    QSqlQuery r(admin);
    if (!r.exec(QStringLiteral("SELECT routine_name, routine_type FROM information_schema.routines WHERE routine_schema='%1'").arg(tmpl)))
        throw sqlFailure(QStringLiteral("routines"), r.lastError());
    // The list is read in full before the loop below issues further statements on the same
    // connection.
    QList<QPair<QString, QString>> routines;
    while (r.next())
        routines << qMakePair(r.value(0).toString(), r.value(1).toString());
    for (const auto &[name, type] : routines)
        run(admin, column(admin, QStringLiteral("SHOW CREATE %1 %2.%3").arg(type, qt, quoted(name)), 2).value(0));

    // Triggers come after the row copy, so they don't fire on the copied rows. Column 2 holds the
    // statement, after the name and sql_mode.
    const QStringList triggers = column(admin, QStringLiteral(
        "SELECT trigger_name FROM information_schema.triggers WHERE trigger_schema='%1'").arg(tmpl));
    for (const QString &t : triggers)
        run(admin, column(admin, QStringLiteral("SHOW CREATE TRIGGER %1.%2").arg(qt, quoted(t)), 2).value(0));
    run(admin, QStringLiteral("SET FOREIGN_KEY_CHECKS=1"));
}

std::atomic<int> g_counter{0};

} // namespace

bool QzTestDb::available() { return !qEnvironmentVariableIsEmpty("QZ_TEST_DB_PORT"); }

QzTestDbParams QzTestDb::serverParams()
{
    QzTestDbParams p;
    p.host = env("QZ_TEST_DB_HOST", QStringLiteral("127.0.0.1"));
    p.port = env("QZ_TEST_DB_PORT", QStringLiteral("3306")).toInt();
    p.user = env("QZ_TEST_DB_USER", QStringLiteral("qz_test"));
    p.password = env("QZ_TEST_DB_PASSWORD");
    return p;
}

QzTestDb::QzTestDb()
{
    m_params = serverParams();
    const QString tmpl = env("QZ_TEST_DB_TEMPLATE", QStringLiteral("qz_template"));
    const int n = ++g_counter;
    // Process id, counter and eight hex digits of a UUID give names like qzt_4242_1_9f3c01ab,
    // which keeps parallel processes and leftover databases apart.
    m_params.database = QStringLiteral("qzt_%1_%2_%3").arg(::getpid()).arg(n).arg(
        QUuid::createUuid().toString(QUuid::Id128).left(8));
    m_connName = QStringLiteral("qz_test_%1").arg(n);
    {
        QzTestDbParams adminParams = m_params;
        // The target doesn't exist yet, so the admin connection must open without a default
        // database.
        adminParams.database.clear();
        QSqlDatabase admin = openConnection(m_connName + QStringLiteral("_admin"), adminParams);
        cloneTemplate(admin, tmpl, m_params.database);
        admin.close();
    }
    // Qt requires every handle to a connection to be gone before its removal, hence the inner
    // block that ends admin's lifetime.
    QSqlDatabase::removeDatabase(m_connName + QStringLiteral("_admin"));
    openConnection(m_connName, m_params);
}

QzTestDb::~QzTestDb()
{
    {
        QSqlDatabase db = QSqlDatabase::database(m_connName, false);
        // Any non-empty QZ_KEEP_TEST_DB leaves the database on the server for inspection. A failed
        // DROP is ignored, so nothing is thrown from here.
        if (db.isOpen() && qEnvironmentVariableIsEmpty("QZ_KEEP_TEST_DB")) {
            QSqlQuery q(db);
            q.exec(QStringLiteral("DROP DATABASE %1").arg(quoted(m_params.database)));
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connName);
}

QSqlDatabase QzTestDb::sql() const { return QSqlDatabase::database(m_connName); }

QVariant QzTestDb::scalar(const QString &statement) const
{
    QSqlDatabase db = sql();
    QSqlQuery q(db);
    if (!q.exec(statement))
        throw sqlFailure(QStringLiteral("query failed [%1]").arg(statement.left(200)), q.lastError());
    // No row gives an invalid QVariant, which toInt() turns into 0.
    return q.next() ? q.value(0) : QVariant();
}

void QzTestDb::exec(const QString &statement) const
{
    QSqlDatabase db = sql();
    run(db, statement);
}

void DbTest::SetUp()
{
    // Skipping returns from SetUp before m_db is set; the test body, and so db(), is then not run.
    if (!QzTestDb::available())
        GTEST_SKIP() << "no test database server (run through scripts/test.sh)";
    m_db = std::make_unique<QzTestDb>();
}

void DbTest::TearDown() { m_db.reset(); }
