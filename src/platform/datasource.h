#pragma once
// Links a dataset to the things that show it (TDataLink objects, or Qt signals) and to detail
// queries, which reopen with the current row's values when the dataset scrolls or changes.
#include "platform/dataset.h"

#include <QList>
#include <QObject>
#include <functional>

class TDataLink;

class TDataSource : public QObject {
    Q_OBJECT
public:
    explicit TDataSource(QObject *parent = nullptr);
    ~TDataSource() override;

    void SetDataSet(TDataSet *dataSet);
    TDataSet *DataSet() const { return m_dataSet; }
    // Views may put the dataset in edit when the user types (Edit()).
    bool AutoEdit() const { return m_autoEdit; }
    void SetAutoEdit(bool on) { m_autoEdit = on; }
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool on);
    TDataSetState State() const;
    // Puts the dataset in edit when AutoEdit allows it; true when it is editing afterwards.
    bool Edit();

    // Called with the changed field, or null when the whole row or dataset changed.
    std::function<void(TDataSource &, TField *)> OnDataChange;
    std::function<void(TDataSource &)> OnStateChange;

    // Used by TDataSet and TDataLink.
    void Notify(TDataEvent event, TField *field);
    void DataSetDestroyed(TDataSet *dataSet);
    void AddLink(TDataLink *link);
    void RemoveLink(TDataLink *link);

signals:
    void activeChanged();
    void dataChanged(TField *field);
    void scrolled();
    void stateChanged();

private:
    TDataSet *m_dataSet = nullptr;
    bool m_autoEdit = true;
    bool m_enabled = true;
    QList<TDataLink *> m_links;
};
