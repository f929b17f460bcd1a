#pragma once
// A fresh database per test, cloned from the template database that scripts/test.sh loads
// (schema, routines and seed). The server address comes from the environment.
#include <QSqlDatabase>
#include <QString>
#include <gtest/gtest.h>

struct QzTestDbParams {
    QString host;
    int port = 0;
    QString user;
    QString password;
    QString database;
};

class QzTestDb {
public:
    // Creates a new database cloned from the template; throws std::runtime_error on failure.
    QzTestDb();
    ~QzTestDb();
    QzTestDb(const QzTestDb &) = delete;
    QzTestDb &operator=(const QzTestDb &) = delete;

    const QzTestDbParams &params() const { return m_params; }
    // A plain Qt connection to the test database (CLIENT_FOUND_ROWS=1), for checks in tests.
    QSqlDatabase sql() const;
    // Runs one statement on the test database and returns the first column of the first row.
    QVariant scalar(const QString &statement) const;
    void exec(const QString &statement) const;

    static bool available();
    static QzTestDbParams serverParams();

private:
    QzTestDbParams m_params;
    QString m_connName;
};

// Fixture: each test gets its own database. Skips when no test server is configured.
class DbTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    QzTestDb &db() { return *m_db; }

private:
    std::unique_ptr<QzTestDb> m_db;
};
