/*
 * Begins a transaction or joins the active one; m_own and m_done together decide whether Commit
 * and the destructor still have work to do.
 */
#include "platform/transactionscope.h"

#include "platform/connection.h"

TTransactionScope::TTransactionScope(TConnection &connection) : m_connection(connection)
{
    if (!m_connection.InTransaction()) {
        m_connection.StartTransaction();
        m_own = true;
    }
}

TTransactionScope::~TTransactionScope()
{
    if (!m_own || m_done)
        return;
    // Destructors are noexcept by default: an exception leaving this one would end the program.
    try {
        m_connection.Rollback();
    } catch (...) {
        // the error that brought us here is the one the caller must see
    }
}

void TTransactionScope::Commit()
{
    if (!m_own || m_done)
        return;
    m_connection.Commit();
    m_done = true;
}

bool RunInTransaction(TConnection &connection, const std::function<void()> &work)
{
    TTransactionScope scope(connection);
    work();
    scope.Commit();
    return scope.Own();
}
