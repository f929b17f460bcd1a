/*
 * Wraps one named Qt MySQL connection: it opens and closes the session, runs statements, tracks a
 * single transaction and caches table structure. Execute returns a fresh query, while ExecuteKept
 * reuses prepared statements held per SQL text, and ExecuteParams turns named parameters into
 * positional ones before calling Execute. Failures reported by the driver go through Raise, which
 * throws EDatabaseError. Kept statements belong to the session, so Connect and Disconnect drop
 * them. The default connection, the busy handler and its depth counter are shared by all
 * instances.
 */
#include "platform/connection.h"

#include "platform/edatabaseerror.h"
#include "platform/sqlparser.h"

#include <QAtomicInt>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>

namespace {
QAtomicInt g_connCounter;
TConnection *g_default = nullptr;
std::function<void(bool)> g_busyHandler;
// Scopes nest, for instance when ExecuteKept falls back to Execute, so only the step from 0 to 1
// and the step back to 0 are reported.
int g_busyDepth = 0;

// Reports the first statement that starts and the last that ends.
class BusyScope {
public:
    BusyScope()
    {
        if (g_busyDepth++ == 0 && g_busyHandler)
            g_busyHandler(true);
    }
    // Runs during an exception too, so a statement that fails still ends the busy state.
    ~BusyScope()
    {
        if (--g_busyDepth == 0 && g_busyHandler)
            g_busyHandler(false);
    }
    // A copy would lower the depth twice for one increase.
    BusyScope(const BusyScope &) = delete;
    BusyScope &operator=(const BusyScope &) = delete;
};

// Client error when a kept statement's result changed its columns (a table was altered), and
// the server's when it could not prepare the statement again by itself.
constexpr int kNewStatementMetadata = 2057;
constexpr int kNeedReprepare = 1615;

// Only statements with one plain result or none are kept (a procedure call may bring several).
bool Keepable(const QString &sql)
{
    // Only the first word decides, in any case. A text that opens with a parenthesis or a comment
    // yields an empty word and is not kept.
    int i = 0;
    while (i < sql.size() && sql.at(i).isSpace())
        ++i;
    int j = i;
    while (j < sql.size() && sql.at(j).isLetter())
        ++j;
    const QStringView word = QStringView(sql).mid(i, j - i);
    for (const char *k : {"select", "insert", "update", "delete"})
        if (word.compare(QLatin1String(k), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

int serverCode(const QSqlError &e)
{
    bool ok = false;
    const int code = e.nativeErrorCode().toInt(&ok);
    // -1 stands for an error without a numeric server code, such as one from the driver itself.
    return ok ? code : -1;
}
} // namespace

TConnection::TConnection(QObject *parent) : QObject(parent)
{
    // The old counter value is returned, so the first name ends in 1. Qt finds connections by
    // name, so two objects must not share one.
    m_connName = QStringLiteral("qz_connection_%1").arg(g_connCounter.fetchAndAddRelaxed(1) + 1);
}

TConnection::~TConnection()
{
    // Disconnect releases the kept queries first; Qt expects no query to be using a connection
    // when it is removed.
    Disconnect();
    QSqlDatabase::removeDatabase(m_connName);
    if (g_default == this)
        g_default = nullptr;
}

TConnection *TConnection::Default() { return g_default; }
void TConnection::SetDefault(TConnection *connection) { g_default = connection; }
void TConnection::SetBusyHandler(std::function<void(bool)> handler) { g_busyHandler = std::move(handler); }

QSqlDatabase TConnection::SqlDatabase() const { return QSqlDatabase::database(m_connName, false); }

bool TConnection::Connected() const
{
    const QSqlDatabase db = SqlDatabase();
    return db.isValid() && db.isOpen();
}

void TConnection::Raise(const QSqlError &error, const QString &context) const
{
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.driverText().trimmed();
    if (!context.isEmpty())
        text = context + QStringLiteral(": ") + text;
    // The server does not echo passwords, but the message must never carry one.
    if (m_password.size() >= 4)
        text.replace(m_password, QStringLiteral("****"));
    throw EDatabaseError(text, serverCode(error));
}

void TConnection::Connect()
{
    Disconnect();
    // Host or database may have changed since the last session, so the table structure is read
    // afresh.
    m_tables.clear();
    ForgetKept();
    QSqlDatabase db = QSqlDatabase::contains(m_connName) ? QSqlDatabase::database(m_connName, false)
                                                         : QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), m_connName);
    if (!db.isValid())
        throw EDatabaseError(QStringLiteral("Driver QMYSQL não disponível"));
    db.setHostName(m_host);
    db.setPort(m_port);
    db.setDatabaseName(m_database);
    db.setUserName(m_user);
    db.setPassword(m_password);
    // With found rows, an UPDATE reports the rows it matched even if their values were already the
    // same. Reconnecting silently is off because it would lose the open transaction, the prepared
    // statements and the character set.
    db.setConnectOptions(QStringLiteral("CLIENT_FOUND_ROWS=1;MYSQL_OPT_RECONNECT=0"));
    db.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!db.open()) {
        const QSqlError e = db.lastError();
        db.setPassword(QString());
        Raise(e);
    }
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SET NAMES utf8mb4")))
        Raise(q.lastError());
}

void TConnection::Disconnect()
{
    ForgetKept(); // its statements die with the session
    if (QSqlDatabase::contains(m_connName)) {
        QSqlDatabase db = QSqlDatabase::database(m_connName, false);
        if (db.isOpen()) {
            if (m_inTransaction)
                db.rollback();
            db.close();
        }
    }
    // The flag falls before the listeners run, so they see no active transaction; a session that
    // ends in the middle of one is reported as not committed.
    if (m_inTransaction) {
        m_inTransaction = false;
        NotifyTransactionEnd(false);
    }
}

void TConnection::StartTransaction()
{
    if (!Connected())
        throw EDatabaseError(QStringLiteral("Conexão com o banco de dados não está aberta"));
    if (m_inTransaction)
        throw EDatabaseError(QStringLiteral("Já existe uma transação ativa"));
    QSqlDatabase db = SqlDatabase();
    ++m_statements;
    if (!db.transaction())
        Raise(db.lastError());
    // Set only once the server has accepted, so a failed start leaves nothing to roll back.
    m_inTransaction = true;
}

void TConnection::Commit()
{
    if (!m_inTransaction)
        throw EDatabaseError(QStringLiteral("Nenhuma transação ativa"));
    QSqlDatabase db = SqlDatabase();
    ++m_statements;
    // On failure the flag stays set and no listener is told, so the caller can still call
    // Rollback, as EmTransacaoPdv does.
    if (!db.commit())
        Raise(db.lastError());
    m_inTransaction = false;
    NotifyTransactionEnd(true);
}

void TConnection::Rollback()
{
    // Unlike Commit, this does nothing without a transaction, so cleanup code may call it freely.
    if (!m_inTransaction)
        return;
    QSqlDatabase db = SqlDatabase();
    m_inTransaction = false;
    ++m_statements;
    const bool ok = db.rollback();
    // Listeners are told even when the server refused the rollback; the error is raised after
    // them.
    NotifyTransactionEnd(false);
    if (!ok)
        Raise(db.lastError());
}

int TConnection::AddTransactionListener(std::function<void(bool)> listener)
{
    const int id = m_nextListener++;
    m_listeners.append(qMakePair(id, std::move(listener)));
    return id;
}

void TConnection::RemoveTransactionListener(int id)
{
    for (int i = 0; i < m_listeners.size(); ++i)
        if (m_listeners[i].first == id) {
            m_listeners.removeAt(i);
            return;
        }
}

void TConnection::NotifyTransactionEnd(bool committed)
{
    // Working on a copy also means that a listener removed during this pass is still called in it.
    const auto listeners = m_listeners; // a listener may remove itself
    for (const auto &l : listeners)
        l.second(committed);
}

qint64 TConnection::LastInsertId()
{
    // MySQL keeps this value per session, so it must be asked on the connection that did the
    // insert. After an insert of several rows it is the id of the first.
    QSqlQuery q = Execute(QStringLiteral("SELECT LAST_INSERT_ID()"), {});
    return q.next() ? q.value(0).toLongLong() : 0;
}

void TConnection::ForgetKept()
{
    m_kept.clear();
    m_unkept = QSqlQuery();
}

QSqlQuery TConnection::NewQuery() const
{
    QSqlQuery q(SqlDatabase());
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    // Results can only be walked forward with next(), which spares Qt from keeping rows already
    // passed.
    q.setForwardOnly(true);
    return q;
}

// The result is a reference to a query this object owns. It must be read before the next
// ExecuteKept, which may run the same statement again, evict it or replace m_unkept, and before
// the connection is closed.
QSqlQuery &TConnection::ExecuteKept(const QString &positionalSql, const QVariantList &values)
{
    // When not connected, this path lets Execute raise the error.
    if (values.isEmpty() || !Connected() || !Keepable(positionalSql)) {
        m_unkept = Execute(positionalSql, values);
        return m_unkept;
    }
    BusyScope busy;
    ++m_statements;
    auto it = m_kept.find(positionalSql);
    if (it == m_kept.end()) {
        // a bound on what the server holds for this session: the least recently used goes
        if (m_kept.size() >= 200) {
            auto oldest = m_kept.begin();
            for (auto k = m_kept.begin(); k != m_kept.end(); ++k)
                if (k->second.lastUse < oldest->second.lastUse)
                    oldest = k;
            m_kept.erase(oldest);
        }
        auto q = std::make_unique<QSqlQuery>(NewQuery());
        // Prepared before it enters the map, so a statement that fails to prepare is not kept.
        if (!q->prepare(positionalSql))
            Raise(q->lastError());
        it = m_kept.emplace(positionalSql, Kept{std::move(q), 0}).first;
    }
    it->second.lastUse = ++m_uses;
    QSqlQuery &q = *it->second.query;
    // Binding by index overwrites the values of the previous run.
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values[i]);
    if (q.exec())
        return q;
    // Copied before the erase, which destroys the query that q refers to.
    const QSqlError e = q.lastError();
    m_kept.erase(it);
    // the tables changed shape since the statement was prepared: prepare it again, once
    if (serverCode(e) == kNewStatementMetadata || serverCode(e) == kNeedReprepare) {
        // Execute counts the statement again, so the first count is taken back and the pair counts
        // as one.
        --m_statements;
        m_unkept = Execute(positionalSql, values);
        return m_unkept;
    }
    Raise(e);
    return m_unkept;
}

QSqlQuery TConnection::Execute(const QString &positionalSql, const QVariantList &values)
{
    if (!Connected())
        throw EDatabaseError(QStringLiteral("Conexão com o banco de dados não está aberta"));
    BusyScope busy;
    ++m_statements;
    QSqlQuery q = NewQuery();
    if (values.isEmpty()) {
        if (!q.exec(positionalSql))
            Raise(q.lastError());
        return q;
    }
    if (!q.prepare(positionalSql))
        Raise(q.lastError());
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (!q.exec())
        Raise(q.lastError());
    return q;
}

QSqlQuery TConnection::ExecuteParams(const QString &sql, const QVariantHash &params)
{
    const TSqlParser::Parsed p = TSqlParser::Parse(sql);
    // Names are matched without regard to case. A name that has no entry in params gives an
    // invalid QVariant, which is bound as NULL.
    QVariantHash lower;
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        lower.insert(it.key().toLower(), it.value());
    QVariantList values;
    for (const QString &n : p.names)
        values << lower.value(n.toLower());
    return Execute(p.positional, values);
}

bool TConnection::TableInfo::HasColumn(const QString &name) const { return !Column(name).isEmpty(); }

// Returns the spelling used by the table, or empty text when the column does not exist.
QString TConnection::TableInfo::Column(const QString &name) const
{
    for (const QString &c : columns)
        if (c.compare(name, Qt::CaseInsensitive) == 0)
            return c;
    return {};
}

TConnection::TableInfo TConnection::Table(const QString &table)
{
    const QString key = table.toLower();
    auto it = m_tables.constFind(key);
    if (it != m_tables.cend())
        return *it;
    TableInfo info;
    QSqlQuery q = Execute(QStringLiteral(
        "SELECT column_name, column_key, extra FROM information_schema.columns "
        "WHERE table_schema = DATABASE() AND table_name = ? ORDER BY ordinal_position"), {table});
    while (q.next()) {
        info.exists = true;
        const QString col = q.value(0).toString();
        info.columns << col;
        if (q.value(2).toString().contains(QLatin1String("auto_increment"), Qt::CaseInsensitive))
            info.autoIncrement = col;
    }
    QSqlQuery k = Execute(QStringLiteral(
        "SELECT column_name FROM information_schema.key_column_usage WHERE table_schema = DATABASE() "
        "AND table_name = ? AND constraint_name = 'PRIMARY' ORDER BY ordinal_position"), {table});
    // The rows come in key order, which may differ from the order of the columns in the table.
    while (k.next())
        info.primaryKey << k.value(0).toString();
    // A table that was not found is cached too, with exists false, so one created or altered later
    // is not noticed until Connect clears the cache.
    m_tables.insert(key, info);
    return info;
}
