/*
 * Runs one SQL text as a dataset and writes changed rows back to MySQL. On opening, TSqlParser
 * turns the text into positional SQL plus parameter names, the connection executes it, and the
 * result columns become fields and records. ApplyRecord is the way in for writing: it uses either
 * the update object's statements or SQL generated for the main table, telling changes by comparing
 * a record's values with its old ones. Work of several statements goes through RunInTransaction. A
 * master dataset can supply parameter values, and the query reopens when they change.
 */
#include "platform/query.h"


#include "platform/connection.h"
#include "platform/datasource.h"
#include "platform/edatabaseerror.h"
#include "platform/sqlparser.h"
#include "platform/transactionscope.h"
#include "platform/updatesql.h"

#include <QRegularExpression>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// Treats a variant without a value and a typed null alike, so the comparisons and bindings below
// deal with one kind of null.
bool isNull(const QVariant &v) { return !v.isValid() || v.isNull(); }

// Doubling a backtick inside the name keeps it from ending the identifier: a`b becomes `a``b`.
QString quoteIdent(const QString &name) { return QLatin1Char('`') + QString(name).replace(QLatin1Char('`'), QStringLiteral("``")) + QLatin1Char('`'); }

// Field type of a result column (MySQL type numbers as the driver reports them).
TFieldType typeOfColumn(const QSqlField &f)
{
    // The server's type number decides first. The Qt type settles numbers that cover two kinds,
    // signed or unsigned and binary or text, and serves as the fallback for numbers not listed.
    const int t = f.typeID();
    const int meta = f.metaType().id();
    switch (t) {
    case 0:   // DECIMAL
    case 246: // NEWDECIMAL
        return TFieldType::ftBCD;
    case 1: // TINY
    case 2: // SHORT
        return TFieldType::ftSmallint;
    case 3:  // LONG
    case 9:  // INT24
    case 13: // YEAR
        // An unsigned 32-bit column reaches 4294967295, beyond the 2147483647 of a signed int, so
        // it needs the larger field type.
        return meta == QMetaType::UInt ? TFieldType::ftLargeint : TFieldType::ftInteger;
    case 8: // LONGLONG
        return TFieldType::ftLargeint;
    case 4: // FLOAT
    case 5: // DOUBLE
        return TFieldType::ftFloat;
    case 10: // DATE
    case 14: // NEWDATE
        return TFieldType::ftDate;
    case 7:  // TIMESTAMP
    case 12: // DATETIME
        return TFieldType::ftDateTime;
    case 11: // TIME
        return TFieldType::ftTime;
    case 16: // BIT
        return TFieldType::ftLargeint;
    case 249:
    case 250:
    case 251:
    case 252: // BLOB / TEXT
        // Binary and text columns share these numbers; the driver handing out a byte array is what
        // marks the binary ones.
        return meta == QMetaType::QByteArray ? TFieldType::ftBlob : TFieldType::ftMemo;
    case 245: // JSON
        return TFieldType::ftMemo;
    default:
        break;
    }
    // Numbers without a case above, such as 253 (VAR_STRING), end here, and a QString column then
    // takes the default, ftString.
    switch (meta) {
    case QMetaType::QByteArray:
        return TFieldType::ftBlob;
    case QMetaType::Int:
        return TFieldType::ftInteger;
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::UInt:
        return TFieldType::ftLargeint;
    case QMetaType::Double:
        return TFieldType::ftFloat;
    case QMetaType::QDate:
        return TFieldType::ftDate;
    case QMetaType::QDateTime:
        return TFieldType::ftDateTime;
    case QMetaType::QTime:
        return TFieldType::ftTime;
    default:
        return TFieldType::ftString;
    }
}

} // namespace

TQuery::TQuery(QObject *parent) : TDataSet(parent) {}

TQuery::~TQuery()
{
    if (m_connection)
        for (int id : m_listeners)
            m_connection->RemoveTransactionListener(id);
    // The link calls back into this query, so it is detached while the members it would use still
    // exist.
    m_masterLink.SetDataSource(nullptr);
}

void TQuery::CheckCanModify() const
{
    if (m_readOnly)
        throw EDatabaseError(QStringLiteral("%1: o conjunto de dados é somente leitura").arg(objectName()));
}

// Explicit key fields win over the primary key of the table. The base class's choice is the
// fallback when neither gives a key that is wholly present among the fields.
QStringList TQuery::PositionKeyFields() const
{
    // the key of the table the rows come from, when the select holds it
    QStringList keys;
    if (!m_keyFields.isEmpty())
        keys = m_keyFields.split(QRegularExpression(QStringLiteral("[;,]")), Qt::SkipEmptyParts);
    else if (TConnection *c = Connection()) {
        QString table = m_updateTable, alias;
        // An update table that was set makes the parse of the select unnecessary. The table's
        // metadata is requested only while connected.
        if ((!table.isEmpty() || TSqlParser::MainTable(m_sql, &table, &alias)) && c->Connected()) {
            try {
                keys = c->Table(table).primaryKey;
            } catch (const EDatabaseError &) {
                // Failing to read the metadata is not fatal here; the empty list leads to the base
                // class's key fields.
                keys.clear();
            }
        }
    }
    // One missing column disqualifies the whole key, because part of a composite key does not
    // identify a row: with key (a, b) and a select of a alone, the base class decides. Trimming
    // lets "a; b" name the field b.
    for (QString &k : keys) {
        k = k.trimmed();
        if (!FindField(k))
            return TDataSet::PositionKeyFields();
    }
    return keys.isEmpty() ? TDataSet::PositionKeyFields() : keys;
}

void TQuery::SetConnection(TConnection *connection) { m_connection = connection; }

// The choice is made on each call, and the pointer is a QPointer, so when the assigned connection
// is destroyed the default one takes over.
TConnection *TQuery::Connection() const { return m_connection ? m_connection.data() : TConnection::Default(); }

// Turns a missing connection into an exception, which lets the callers use a reference without a
// null check.
TConnection &TQuery::CheckedConnection() const
{
    TConnection *c = Connection();
    if (!c)
        throw EDatabaseError(QStringLiteral("%1: nenhuma conexão definida").arg(objectName()));
    return *c;
}

void TQuery::SetSQL(const QString &sql)
{
    // The open rows and fields came from the old text, so the dataset closes before the text and
    // its parameter list are replaced.
    Close();
    m_sql = sql;
    m_params.Rebuild(TSqlParser::ParamNames(sql));
}

void TQuery::AddSQL(const QString &line)
{
    // Goes through SetSQL, so adding a line also closes the dataset and rebuilds the parameters.
    // The line break keeps a trailing "--" comment from swallowing the next line.
    SetSQL(m_sql.isEmpty() ? line : m_sql + QLatin1Char('\n') + line);
}

void TQuery::SetDataSource(TDataSource *master) { m_masterLink.SetDataSource(master); }

// Copies the master's current values into the parameters of the same name. Parameters without a
// matching field keep the value set by the program, so both sources can be mixed; with no active
// master nothing is touched.
void TQuery::TakeMasterValues()
{
    TDataSet *master = m_masterLink.DataSet();
    if (!master || !master->Active())
        return;
    for (int i = 0; i < m_params.Count(); ++i) {
        TParam &p = m_params.Items(i);
        if (TField *f = master->FindField(p.Name()))
            p.SetValue(f->Value());
    }
}

// Target of the three link events. It compares the master's current values with those the
// parameters hold, so scrolling between master rows that agree on the linked fields costs no new
// query. A closed detail stays closed.
void TQuery::MasterChanged()
{
    if (!Active())
        return;
    TDataSet *master = m_masterLink.DataSet();
    if (!master || !master->Active())
        return;
    bool changed = false;
    for (int i = 0; i < m_params.Count() && !changed; ++i) {
        TParam &p = m_params.Items(i);
        if (TField *f = master->FindField(p.Name())) {
            const QVariant now = f->Value();
            const QVariant was = p.Value();
            // Nullness is compared apart from the text, so a null and an empty string count as
            // different.
            if (isNull(now) != isNull(was) || (!isNull(now) && TField::VariantToString(now) != TField::VariantToString(was)))
                changed = true;
        }
    }
    if (!changed)
        return;
    // Reopening runs InternalOpen, which fetches the new master values itself; that is why they
    // are not stored here.
    Close();
    Open();
}

// Gives one value per entry of names, in the same order, to line up with the positional marks. For
// "a = :x OR b = :x" the names are x, x and the value is listed twice.
QVariantList TQuery::BindValues(const QStringList &names) const
{
    QVariantList values;
    for (const QString &n : names)
        values << m_params.ParamByName(n).BindValue();
    return values;
}

void TQuery::InternalOpen(std::vector<TRecordPtr> &rows)
{
    TConnection &conn = CheckedConnection();
    // Has to come before BindValues, which reads the parameters filled here.
    TakeMasterValues();
    const QStringList statements = TSqlParser::SplitStatements(m_sql); // drops a trailing ';'
    if (statements.size() > 1)
        throw EDatabaseError(QStringLiteral("%1: a consulta tem mais de uma instrução").arg(objectName()));
    // value(0) gives an empty string when the text holds no statement, where an index access would
    // be out of range.
    const TSqlParser::Parsed parsed = TSqlParser::Parse(statements.value(0));
    QSqlQuery &q = conn.ExecuteKept(parsed.positional, BindValues(parsed.names));
    if (!q.isSelect())
        throw EDatabaseError(QStringLiteral("%1: a instrução não retornou registros").arg(objectName()));
    const QSqlRecord rec = q.record();
    BeginFieldDefinition();
    QList<TField *> cols;
    for (int i = 0; i < rec.count(); ++i) {
        const QSqlField sf = rec.field(i);
        // Looked up before DefineField, after which the name would be found in either case. A
        // field that existed beforehand keeps its own read-only setting.
        const bool isNew = !FindField(sf.name());
        TField *f = DefineField(sf.name(), typeOfColumn(sf));
        // Text lengths come in bytes of the connection's character set (utf8mb4: 4 a character).
        f->SetSize(f->DataType() == TFieldType::ftString ? int(sf.length()) / 4 : int(sf.length()));
        if (f->DataType() == TFieldType::ftBCD)
            f->SetDecimals(sf.precision());
        f->m_originTable = sf.tableName();
        f->m_autoIncrement = sf.isAutoValue();
        if (isNew && sf.tableName().isEmpty())
            f->SetReadOnly(true); // an expression, not a column of a table
        cols << f;
    }
    EndFieldDefinition();
    const int n = FieldCount();
    while (q.next()) {
        TRecordPtr r = NewRecord();
        // Sized by the number of fields, not of result columns, since the dataset may hold fields
        // the select does not return; their slots stay null.
        r->values.resize(n);
        for (int i = 0; i < cols.size(); ++i) {
            // Skipping leaves the slot an invalid variant, which isNull reports as null.
            if (q.isNull(i))
                continue;
            QVariant v = q.value(i);
            if (cols[i]->DataType() == TFieldType::ftDate || cols[i]->DataType() == TFieldType::ftDateTime) {
                // zero dates of the server read as null
                if ((v.typeId() == QMetaType::QDate && !v.toDate().isValid())
                    || (v.typeId() == QMetaType::QDateTime && !v.toDateTime().isValid()))
                    continue;
            }
            // cols follows the order of the result and Index() the order of the fields. The two
            // can differ, so the value is placed by Index().
            r->values[cols[i]->Index()] = cols[i]->Normalize(v);
        }
        // This copy is the baseline for writing: changes are found by comparing with it, and the
        // row is located by its key values.
        r->old = r->values;
        rows.push_back(r);
    }
    q.finish(); // the kept statement need not hold the rows
}

void TQuery::ExecSQL()
{
    TConnection &conn = CheckedConnection();
    // several statements separated by ';' run in order; rows affected add up
    const QStringList statements = TSqlParser::SplitStatements(m_sql);
    int rows = 0;
    auto run = [&] {
        // Reset on entry, so running the lambda again would not count rows twice.
        rows = 0;
        for (const QString &statement : statements) {
            const TSqlParser::Parsed parsed = TSqlParser::Parse(statement);
            QSqlQuery &q = conn.ExecuteKept(parsed.positional, BindValues(parsed.names));
            // The driver reports -1 when the count is unknown. Clamping keeps that from lowering
            // the sum: 3, -1 and 2 add up to 5.
            rows += qMax(0, q.numRowsAffected());
        }
    };
    // together or not at all
    bool own = false;
    if (statements.size() > 1)
        RunInTransaction(run, &own);
    else
        run();
    // Stored after the work has succeeded; when a statement throws, the former count remains.
    m_rowsAffected = rows;
}

// ---- writing -----------------------------------------------------------------------------

QVariant TQuery::StatementValue(const TRecord &r, const QString &name) const
{
    // The name is resolved in a fixed order: OLD_ plus a field name gives the value as read, then
    // a field gives its current value, then a query parameter. With a field ID, :OLD_ID is the key
    // as read. A name starting with OLD_ whose rest is no field, say OLD_CODE without CODE, is
    // still tried as a field or parameter of its own.
    QVariant v;
    if (name.startsWith(QLatin1String("OLD_"), Qt::CaseInsensitive) && FindField(name.mid(4)))
        v = RecordValue(r, name.mid(4), true);
    else if (FindField(name))
        v = RecordValue(r, name, false);
    else if (TParam *p = const_cast<TParams &>(m_params).FindParam(name))
        v = p->BindValue();
    else
        throw EDatabaseError(QStringLiteral("%1: parâmetro '%2' sem campo correspondente").arg(objectName(), name));
    // Typed nulls are reduced to an invalid variant, which binds as NULL.
    if (isNull(v))
        return {};
    if (v.typeId() == QMetaType::Bool)
        return QVariant(v.toBool() ? 1 : 0);
    return v;
}

// Counterpart of BindValues for writing: the values come from the record through StatementValue
// instead of straight from the parameters. The query is the connection's; the caller merely reads
// results from it.
QSqlQuery &TQuery::RunStatement(const QString &sql, const TRecord &r)
{
    const TSqlParser::Parsed parsed = TSqlParser::Parse(sql);
    QVariantList values;
    for (const QString &n : parsed.names)
        values << StatementValue(r, n);
    return CheckedConnection().ExecuteKept(parsed.positional, values);
}

void TQuery::FillAutoIncrement(TRecord &r, qint64 id)
{
    // The id is zero or less when the insert generated no key.
    if (id <= 0)
        return;
    for (int i = 0; i < FieldCount(); ++i) {
        TField &f = Fields(i);
        // A key the program assigned itself is not null and so is kept. The search ends at the
        // first match, as a MySQL table has at most one auto-increment column.
        if (f.AutoIncrement() && !f.Calculated() && isNull(r.values[i])) {
            r.values[i] = f.Normalize(QVariant(id));
            return;
        }
    }
}

// True when a field the statements take as a (new-value) parameter differs from what was read
// or last written; a parameter that is no plain data field counts as changed.
bool TQuery::ChangesWhatItWrites(const QStringList &statements, const TRecord &r) const
{
    // For "UPDATE t SET a = :a WHERE id = :OLD_id" and a row where b alone changed, the answer is
    // false and the caller runs nothing.
    for (const QString &statement : statements)
        for (const QString &name : TSqlParser::Parse(statement).names) {
            // These parameters carry the value as read, typically to find the row, so they say
            // nothing about new data.
            if (name.startsWith(QLatin1String("OLD_"), Qt::CaseInsensitive))
                continue;
            TField *f = FindField(name);
            if (!f || f->Calculated())
                return true;
            const QVariant &now = r.values[f->Index()];
            const QVariant &was = r.old[f->Index()];
            if (isNull(now) != isNull(was) || (!isNull(now) && now != was))
                return true;
        }
    return false;
}

void TQuery::ApplyWithUpdateObject(TUpdateKind kind, TRecord &r)
{
    const QString text = m_updateObject->SQL(kind);
    if (text.trimmed().isEmpty())
        throw EDatabaseError(QStringLiteral("%1: o objeto de atualização não tem a instrução para esta operação").arg(objectName()));
    qint64 insertId = 0;
    const QStringList statements = TSqlParser::SplitStatements(text);
    // Restricted to updates: an insert or a delete has to run whatever the values are.
    if (kind == TUpdateKind::ukModify && !ChangesWhatItWrites(statements, r))
        return; // the row would be written back as it is
    auto run = [&] {
        insertId = 0;
        for (QString statement : statements) {
            if (kind == TUpdateKind::ukInsert) {
                TSqlParser::Insert ins;
                // A statement ParseInsert does not accept, such as a second one that is no plain
                // insert, runs as written.
                if (TSqlParser::ParseInsert(statement, &ins)) {
                    // Matches a value that is nothing but one parameter. ":a" matches, while ":a +
                    // 1" and "NOW()" do not and stay in the insert.
                    static const QRegularExpression plain(QStringLiteral("^:([A-Za-z_][A-Za-z0-9_]*)$"));
                    // The copy keeps what else was parsed; the two lists are refilled. With b not
                    // assigned, "INSERT INTO t (a, b) VALUES (:a, :b)" becomes "INSERT INTO t (a)
                    // VALUES (:a)".
                    TSqlParser::Insert kept = ins;
                    kept.columns.clear();
                    kept.values.clear();
                    for (int i = 0; i < ins.columns.size(); ++i) {
                        const auto m = plain.match(ins.values[i]);
                        if (m.hasMatch() && !m.captured(1).startsWith(QLatin1String("OLD_"), Qt::CaseInsensitive)) {
                            TField *f = FindField(m.captured(1));
                            if (f && !f->Calculated() && !r.assigned.value(f->Index()))
                                continue; // never set: the server's default applies
                        }
                        // Column and value are added or dropped together, so both lists keep the
                        // same length.
                        if (!ins.columns[i].isEmpty()) {
                            kept.columns << ins.columns[i];
                            kept.values << ins.values[i];
                        }
                    }
                    statement = TSqlParser::BuildInsert(kept);
                }
            }
            QSqlQuery &q = RunStatement(statement, r);
            // The first id that is not zero is kept, so a later insert into another table does not
            // replace the row's key: ids 0, 57, 90 give 57.
            if (kind == TUpdateKind::ukInsert && insertId == 0)
                insertId = q.lastInsertId().toLongLong();
        }
    };
    // the statements of one row are written together or not at all
    bool own = false;
    if (statements.size() > 1)
        RunInTransaction(run, &own);
    else
        run();
    // Runs once the statements have succeeded; after a throw the key field is still null.
    if (kind == TUpdateKind::ukInsert)
        FillAutoIncrement(r, insertId);
}

// Builds a single statement with "?" marks for the main table. The insert branch returns early;
// update and delete share the WHERE clause and the check that a row was found.
void TQuery::ApplyGenerated(TUpdateKind kind, TRecord &r)
{
    TConnection &conn = CheckedConnection();
    QString table = m_updateTable, alias;
    if (table.isEmpty() && !TSqlParser::MainTable(m_sql, &table, &alias))
        throw EDatabaseError(QStringLiteral("%1: não foi possível determinar a tabela de atualização").arg(objectName()));
    const TConnection::TableInfo info = conn.Table(table);
    if (!info.exists)
        throw EDatabaseError(QStringLiteral("%1: tabela '%2' não encontrada").arg(objectName(), table));
    // A column may report the alias or the real table as its origin, so both are accepted below.
    // For "FROM orders o" they are "o" and "orders"; with an explicit update table the alias stays
    // empty.
    const QString origin = alias.isEmpty() ? table : alias;
    // columns of this query that belong to the table
    QList<TField *> writable;
    for (int i = 0; i < FieldCount(); ++i) {
        TField &f = Fields(i);
        if (f.Calculated() || !info.HasColumn(f.FieldName()))
            continue;
        if (!f.OriginTable().isEmpty() && f.OriginTable().compare(origin, Qt::CaseInsensitive) != 0
            && f.OriginTable().compare(table, Qt::CaseInsensitive) != 0)
            continue;
        // An expression can carry the name of a real column, as in "UPPER(name) AS name". Its
        // missing origin table is what keeps it from being written back.
        if (f.OriginTable().isEmpty())
            continue;
        writable << &f;
    }
    QStringList keys;
    if (!m_keyFields.isEmpty())
        keys = m_keyFields.split(QRegularExpression(QStringLiteral("[;,]")), Qt::SkipEmptyParts);
    else
        keys = info.primaryKey;
    QList<TField *> keyFields;
    // Unlike PositionKeyFields, a missing key column raises here, since a partial key could match
    // other rows. Inserts pass through this check too.
    for (const QString &k : keys) {
        TField *f = FindField(k.trimmed());
        if (!f)
            throw EDatabaseError(QStringLiteral("%1: a chave '%2' da tabela '%3' não está na consulta").arg(objectName(), k, table));
        keyFields << f;
    }
    const QString qtable = quoteIdent(table);
    if (kind == TUpdateKind::ukInsert) {
        QStringList cols, marks;
        QVariantList values;
        for (TField *f : writable)
            if (r.assigned.value(f->Index())) {
                cols << quoteIdent(info.Column(f->FieldName()));
                marks << QStringLiteral("?");
                const QVariant v = r.values[f->Index()];
                values << (isNull(v) ? QVariant() : v.typeId() == QMetaType::Bool ? QVariant(v.toBool() ? 1 : 0) : v);
            }
        // With nothing assigned this gives "INSERT INTO `t` () VALUES ()", which MySQL accepts as
        // a row of defaults. A field explicitly assigned null is listed and sent as NULL.
        const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(qtable, cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
        QSqlQuery &q = conn.ExecuteKept(sql, values);
        FillAutoIncrement(r, q.lastInsertId().toLongLong());
        return;
    }
    // Without a key the WHERE clause would be empty, so this stops the statement. Inserts have
    // returned by now and need no key.
    if (keyFields.isEmpty())
        throw EDatabaseError(QStringLiteral("%1: a tabela '%2' não tem chave primária").arg(objectName(), table));
    QStringList where;
    QVariantList whereValues;
    // "<=>" is MySQL's null-safe equality; a plain "=" would not match a null key value.
    for (TField *k : keyFields) {
        where << quoteIdent(info.Column(k->FieldName()).isEmpty() ? k->FieldName() : info.Column(k->FieldName())) + QStringLiteral(" <=> ?");
        // The value as read is used, so an edited key still finds its row: changing id from 5 to 7
        // sets 7 where id is 5.
        whereValues << r.old[k->Index()];
    }
    QString sql;
    QVariantList values;
    if (kind == TUpdateKind::ukModify) {
        QStringList sets;
        for (TField *f : writable) {
            const QVariant &now = r.values[f->Index()];
            const QVariant &was = r.old[f->Index()];
            if (isNull(now) == isNull(was) && (isNull(now) || now == was))
                continue;
            sets << quoteIdent(info.Column(f->FieldName())) + QStringLiteral(" = ?");
            values << (isNull(now) ? QVariant() : now.typeId() == QMetaType::Bool ? QVariant(now.toBool() ? 1 : 0) : now);
        }
        // Returning here also avoids an UPDATE with an empty SET list, which is not valid SQL.
        if (sets.isEmpty())
            return; // nothing changed
        sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(qtable, sets.join(QStringLiteral(", ")), where.join(QStringLiteral(" AND ")));
    } else {
        sql = QStringLiteral("DELETE FROM %1 WHERE %2").arg(qtable, where.join(QStringLiteral(" AND ")));
    }
    // Appended last because the marks of the WHERE clause follow those of SET.
    values << whereValues;
    QSqlQuery &q = conn.ExecuteKept(sql, values);
    if (q.numRowsAffected() == 0)
        throw EDatabaseError(QStringLiteral("%1: o registro não foi encontrado na tabela '%2' (alterado ou excluído por outro usuário)").arg(objectName(), table));
}

// The update object is held by a QPointer, so once it is destroyed the query goes back to
// generated statements.
void TQuery::ApplyRecord(TUpdateKind kind, TRecord &record)
{
    if (m_updateObject)
        ApplyWithUpdateObject(kind, record);
    else
        ApplyGenerated(kind, record);
}

// The leading "::" picks the free function; without it the name would resolve to this member.
void TQuery::RunInTransaction(const std::function<void()> &work, bool *ownTransaction)
{
    *ownTransaction = ::RunInTransaction(CheckedConnection(), work);
}

void TQuery::WhenTransactionEnds(const std::function<void(bool)> &callback)
{
    TConnection &conn = CheckedConnection();
    // The lambda needs its own id, which is known only when AddTransactionListener returns. The
    // shared integer lets it read the value assigned afterwards.
    auto id = std::make_shared<int>(0);
    QPointer<TConnection> c = &conn;
    *id = conn.AddTransactionListener([this, id, c, callback](bool committed) {
        if (c)
            c->RemoveTransactionListener(*id);
        m_listeners.removeAll(*id);
        callback(committed);
    });
    m_listeners << *id;
}
