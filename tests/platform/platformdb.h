/*
 * Fixture that adds a default TConnection to DbTest, so that queries work without being given a
 * connection.
 */
#pragma once
// A TConnection on the test's own database.
#include "platform/connection.h"
#include "support/testdb.h"

#include <memory>

class PlatformDbTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip in the base SetUp returns here normally, so it must be checked before connecting.
        if (IsSkipped())
            return;
        conn = std::make_unique<TConnection>();
        const auto &p = db().params();
        conn->SetHostName(p.host);
        conn->SetPort(p.port);
        conn->SetUser(p.user);
        conn->SetPassword(p.password);
        conn->SetDatabase(p.database);
        conn->Connect();
        TConnection::SetDefault(conn.get());
    }
    void TearDown() override
    {
        // Released before the base class tears down.
        conn.reset();
        DbTest::TearDown();
    }
    std::unique_ptr<TConnection> conn;
};
