#pragma once
// The one way to write several rows together: a scope over the connection's transaction.
//
//     TTransactionScope tx(*conexao);   // begins, or joins the transaction already active
//     ... statements ...
//     tx.Commit();                      // commits a transaction this scope began
//
// - Leaving the scope without Commit (an exception, an early return) rolls back a transaction
//   the scope began. A failing rollback is swallowed: the caller sees the error that made it
//   leave, not the rollback's.
// - Joined (a transaction was already active): Commit and the destructor do nothing; the
//   outer scope decides, and an error that reaches it rolls everything back.
// - RunInTransaction(conn, work) is the same for a block of work: begin or join, run, commit.
#include <functional>

class TConnection;

class TTransactionScope {
public:
    explicit TTransactionScope(TConnection &connection);
    ~TTransactionScope();
    TTransactionScope(const TTransactionScope &) = delete;
    TTransactionScope &operator=(const TTransactionScope &) = delete;

    // Commits a transaction this scope began; raises the server's error when the commit fails
    // (the destructor then rolls back).
    void Commit();
    // True when this scope began the transaction (false when it joined one).
    bool Own() const { return m_own; }

private:
    TConnection &m_connection;
    bool m_own = false;
    bool m_done = false;
};

// Runs `work` in a transaction scope and commits it. Returns true when this call began (and
// committed) the transaction, false when it ran inside the caller's.
bool RunInTransaction(TConnection &connection, const std::function<void()> &work);
