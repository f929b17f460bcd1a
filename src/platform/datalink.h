#pragma once
// Something bound to a data source (a data-aware control, a detail query, a grid model).
// Override the notifications you need; they arrive on every change of the linked dataset
// unless its controls are disabled (then one DataSetChanged follows EnableControls).
class TDataSet;
class TDataSource;
class TField;

class TDataLink {
public:
    TDataLink() = default;
    virtual ~TDataLink();
    TDataLink(const TDataLink &) = delete;
    TDataLink &operator=(const TDataLink &) = delete;

    void SetDataSource(TDataSource *source);
    TDataSource *DataSource() const { return m_source; }
    TDataSet *DataSet() const;
    bool Active() const;

protected:
    friend class TDataSource;
    virtual void ActiveChanged() {}
    virtual void DataSetChanged() {}  // open, refresh, insert, post, cancel, delete
    virtual void DataSetScrolled() {} // the current row changed
    virtual void RecordChanged(TField *) {} // a field of the current row was set
    virtual void EditingChanged() {}  // state changed (browse/edit/insert)
    virtual void UpdateRecord() {}    // before a post: write what the view still holds

private:
    TDataSource *m_source = nullptr;
};
