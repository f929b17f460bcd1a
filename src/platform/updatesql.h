#pragma once
// The statements that write the rows of a query: insert, modify and delete. In them `:column`
// stands for the row's new value of that column and `:OLD_column` for the value as read.
//
// Columns never set in a new row: when the insert statement has the plain form
// `INSERT INTO t (c1, c2, ...) VALUES (:c1, :c2, ...)`, every pair whose value is just the
// parameter of a field that was not assigned since the row was inserted is left out, so the
// server's default applies (a field explicitly set to null is written as null). Any other
// shape of statement is run as written, unset parameters bound as null.
// A statement text may hold several statements separated by ';', run in order.
#include "platform/dbtypes.h"

#include <QObject>
#include <QString>

class TUpdateSQL : public QObject {
public:
    explicit TUpdateSQL(QObject *parent = nullptr) : QObject(parent) {}

    void SetInsertSQL(const QString &sql) { m_insert = sql; }
    const QString &InsertSQL() const { return m_insert; }
    void SetModifySQL(const QString &sql) { m_modify = sql; }
    const QString &ModifySQL() const { return m_modify; }
    void SetDeleteSQL(const QString &sql) { m_delete = sql; }
    const QString &DeleteSQL() const { return m_delete; }
    const QString &SQL(TUpdateKind kind) const
    {
        return kind == TUpdateKind::ukInsert ? m_insert : kind == TUpdateKind::ukModify ? m_modify : m_delete;
    }

private:
    QString m_insert, m_modify, m_delete;
};
