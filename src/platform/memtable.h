#pragma once
// A dataset whose rows live only in memory (lists built by the program, one-row records).
// Fields are declared with AddField before Open; Open starts empty; Close drops the rows.
// Posts and deletes change only the memory; cached updates are not used.
#include "platform/dataset.h"

#include <QList>

class TMemTable : public TDataSet {
public:
    explicit TMemTable(QObject *parent = nullptr);

    // Declares a data field (dataset closed). Size is informative for text fields; decimals
    // apply to ftBCD.
    void AddField(const QString &name, TFieldType type, int size = 0, int decimals = 0);
    void ClearFields();
    // Removes every row and stays open.
    void EmptyTable();

protected:
    void InternalOpen(std::vector<TRecordPtr> &rows) override;
    void ApplyRecord(TUpdateKind, TRecord &) override {}

private:
    struct Def {
        QString name;
        TFieldType type;
        int size;
        int decimals;
    };
    QList<Def> m_defs;
};
