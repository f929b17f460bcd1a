#pragma once
// A dataset read from the database with SQL text and `:name` parameters.
//
// Parameters: a name may appear several times; every occurrence is bound (never pasted into
// the text). Parameters never set bind null. Changing the SQL keeps the values of parameters
// whose names remain.
//
// Writing rows (on Post/Delete, or by ApplyUpdates with cached updates):
// - with an update object (SetUpdateObject), its statements run; see TUpdateSQL;
// - otherwise statements are generated for the main table of the select (the first table
//   after FROM, or SetUpdateTable) on its primary key (or SetKeyFields): an insert lists only
//   the columns assigned in the new row (server defaults apply to the others), an update sets
//   only the columns whose value changed (no statement when nothing changed) and a delete finds
//   the row by the key as read. Only columns read from that table are written. An update or
//   delete that matches no row raises EDatabaseError.
// After an insert, an auto-increment column still null takes the generated key (the key is also
// available through TConnection::LastInsertId()).
//
// Cached updates: ApplyUpdates writes the log in the order the rows were first changed. Inside
// the caller's transaction it runs there (the caller commits or rolls back; after a rollback the
// change log is back as it was); with no transaction active it runs in one of its own. On any
// failure nothing of the log is settled and the error propagates.
//
// Master/detail: SetDataSource(ds) takes parameters whose names match fields of ds's dataset
// from its current row (null when it has none); an open detail reopens when those values change.
#include "platform/dataset.h"
#include "platform/datalink.h"
#include "platform/params.h"
#include "platform/updatesql.h"

#include <QPointer>
#include <QString>

class TConnection;
class TUpdateSQL;
class QSqlQuery;

class TQuery : public TDataSet {
public:
    explicit TQuery(QObject *parent = nullptr);
    ~TQuery() override;

    // The connection; when none is set, TConnection::Default().
    void SetConnection(TConnection *connection);
    TConnection *Connection() const;

    void SetSQL(const QString &sql);
    const QString &SQL() const { return m_sql; }
    void AddSQL(const QString &line); // appends a line
    void ClearSQL() { SetSQL(QString()); }

    TParams &Params() { return m_params; }
    TParam &ParamByName(const QString &name) { return m_params.ParamByName(name); }

    // Runs the statement (insert, update, delete, call...); rows affected in RowsAffected().
    // A text with several statements separated by ';' runs them in order (rows added up).
    void ExecSQL();
    int RowsAffected() const { return m_rowsAffected; }

    void SetUpdateObject(TUpdateSQL *updateObject) { m_updateObject = updateObject; }
    TUpdateSQL *UpdateObject() const { return m_updateObject; }
    void SetUpdateTable(const QString &table) { m_updateTable = table; }
    void SetKeyFields(const QString &fields) { m_keyFields = fields; } // "a;b"
    // A read-only query refuses Insert/Edit/Delete.
    void SetReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool ReadOnly() const { return m_readOnly; }

    void SetDataSource(TDataSource *master);
    TDataSource *DataSource() const { return m_masterLink.DataSource(); }

protected:
    void InternalOpen(std::vector<TRecordPtr> &rows) override;
    void ApplyRecord(TUpdateKind kind, TRecord &record) override;
    void RunInTransaction(const std::function<void()> &work, bool *ownTransaction) override;
    void WhenTransactionEnds(const std::function<void(bool)> &callback) override;
    void CheckCanModify() const override;
    QStringList PositionKeyFields() const override;

private:
    class MasterLink : public TDataLink {
    public:
        explicit MasterLink(TQuery *owner) : m_owner(owner) {}

    protected:
        void ActiveChanged() override { m_owner->MasterChanged(); }
        void DataSetChanged() override { m_owner->MasterChanged(); }
        void DataSetScrolled() override { m_owner->MasterChanged(); }

    private:
        TQuery *m_owner;
    };

    TConnection &CheckedConnection() const;
    QVariantList BindValues(const QStringList &names) const;
    void TakeMasterValues();
    void MasterChanged();
    QVariant StatementValue(const TRecord &r, const QString &name) const;
    QSqlQuery &RunStatement(const QString &sql, const TRecord &r);
    void ApplyWithUpdateObject(TUpdateKind kind, TRecord &r);
    bool ChangesWhatItWrites(const QStringList &statements, const TRecord &r) const;
    void ApplyGenerated(TUpdateKind kind, TRecord &r);
    void FillAutoIncrement(TRecord &r, qint64 id);

    QPointer<TConnection> m_connection;
    QString m_sql;
    TParams m_params;
    int m_rowsAffected = 0;
    QPointer<TUpdateSQL> m_updateObject;
    QString m_updateTable;
    QString m_keyFields;
    bool m_readOnly = false;
    MasterLink m_masterLink{this};
    QList<int> m_listeners;
};
