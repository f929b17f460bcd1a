#pragma once
// A set of rows held in memory with a cursor, typed fields, edit states, events, calculated
// fields, filters, bookmarks and cached updates. TQuery fills it from the database and writes
// its changes back; TMemTable keeps the rows in memory only.
//
// Event order (each handler receives the dataset):
//   Open:    BeforeOpen, (rows read, OnCalcFields per row), AfterOpen, AfterScroll (when not empty)
//   Close:   BeforeClose, AfterClose                 (a pending edit is discarded)
//   Refresh: BeforeRefresh, (rows read again, position kept), AfterRefresh (no open/scroll events)
//   Scroll:  BeforeScroll, AfterScroll               (a pending edit is posted first)
//   Insert/Append: BeforeInsert, BeforeScroll, OnNewRecord, AfterInsert, AfterScroll
//   Edit:    BeforeEdit, AfterEdit                   (Edit on an empty dataset inserts)
//   Post:    BeforePost, (write), AfterPost          (on a write error the row stays in edit)
//   Cancel:  BeforeCancel, AfterCancel
//   Delete:  BeforeDelete, BeforeScroll, (write), AfterDelete, AfterScroll
// OnCalcFields runs for each row read, after a post or cancel, and (AutoCalcFields) after
// every field change while editing; there only calculated fields may be written.
// OnFilterRecord(dataset, accept) runs while the view is built when Filtered is true; the
// Filter text ("ativo=1", "idpdv_catalogo=3 and tipo='A'") is applied too.
//
// Cached updates (SetCachedUpdates(true)): Post and Delete only record the change. The log is
// written by ApplyUpdates in the order the rows were first changed; see TQuery.
#include "platform/dbtypes.h"
#include "platform/field.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>
#include <vector>

class TDataSource;

enum class TDataEvent { deActiveChange, deDataSetChange, deDataSetScroll, deRecordChange, deUpdateState, deUpdateRecord };

class TDataSet : public QObject {
public:
    using TDataSetNotifyEvent = std::function<void(TDataSet &)>;
    using TFilterRecordEvent = std::function<void(TDataSet &, bool &accept)>;

    explicit TDataSet(QObject *parent = nullptr);
    ~TDataSet() override;

    // ---- state
    void Open();
    void Close();
    void SetActive(bool active);
    bool Active() const { return m_state != TDataSetState::dsInactive; }
    virtual void Refresh();
    TDataSetState State() const { return m_state; }
    bool Editing() const { return m_state == TDataSetState::dsEdit || m_state == TDataSetState::dsInsert; }
    bool Modified() const { return m_modified; }

    // ---- fields
    int FieldCount() const { return int(m_fields.size()); }
    TField &Fields(int index) const;
    TField *FindField(const QString &name) const;
    TField &FieldByName(const QString &name) const; // raises EDatabaseError when missing
    QStringList FieldNames() const;
    // A calculated field, declared before Open (kept across opens).
    TField &AddCalcField(const QString &name, TFieldType type, int size = 0);

    // ---- cursor
    void First();
    void Last();
    void Next();
    void Prior();
    int MoveBy(int distance);
    bool Eof() const { return m_eof; }
    bool Bof() const { return m_bof; }
    bool IsEmpty() const { return m_view.empty(); }
    int RecordCount() const { return int(m_view.size()); }
    // Every row loaded or added, whatever the filter hides.
    int LoadedRecordCount() const { return int(m_records.size()); }
    int RecNo() const { return m_cur + 1; }
    void SetRecNo(int recNo);
    // Fields separated by ';'; values in the same order (a single QVariant for one field).
    bool Locate(const QString &fields, const QVariant &values, TLocateOptions options = 0);
    bool Locate(const QString &fields, const QVariantList &values, TLocateOptions options = 0);
    // Value of resultField in the first row matching, without moving; null when none.
    QVariant Lookup(const QString &keyFields, const QVariantList &keyValues, const QString &resultField);
    // Value of a field in a row of the view (0-based, as the cursor walks it) without moving
    // the cursor; the row being edited gives its pending values. Grids and lookup lists read
    // rows through it so that no scroll event fires.
    QVariant RowValue(int row, int fieldIndex) const;

    TBookmark GetBookmark() const;
    void GotoBookmark(TBookmark bookmark);
    bool BookmarkValid(TBookmark bookmark) const;
    void FreeBookmark(TBookmark) {}

    // ---- editing
    void Insert();
    void Append();
    void Edit();
    void Post();
    void Cancel();
    void Delete();
    void CheckBrowseMode(); // posts a pending edit
    // Bound controls write what they still hold (Post does this first); a control whose text
    // the field cannot take shows why and aborts.
    void UpdateRecord();

    // ---- filters and order
    void SetFiltered(bool filtered);
    bool Filtered() const { return m_filtered; }
    void SetFilter(const QString &filter);
    const QString &Filter() const { return m_filter; }
    // "descricao Asc; codigo Desc" (Asc is the default): sorts the loaded rows.
    void SetIndexFieldNames(const QString &fields);
    const QString &IndexFieldNames() const { return m_indexFieldNames; }

    // ---- cached updates
    void SetCachedUpdates(bool cached);
    bool CachedUpdates() const { return m_cachedUpdates; }
    bool UpdatesPending() const;
    virtual void ApplyUpdates();
    void CommitUpdates(); // settles an applied log (ApplyUpdates already does it)
    void CancelUpdates(); // drops every pending change, rows as read
    TUpdateStatus UpdateStatus() const;

    // ---- views
    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return m_disableCount > 0; }

    qint64 Tag() const { return m_tag; }
    void SetTag(qint64 tag) { m_tag = tag; }
    bool AutoCalcFields() const { return m_autoCalcFields; }
    void SetAutoCalcFields(bool on) { m_autoCalcFields = on; }

    // ---- events
    TDataSetNotifyEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose, BeforeRefresh, AfterRefresh;
    TDataSetNotifyEvent BeforeInsert, AfterInsert, OnNewRecord, BeforeEdit, AfterEdit;
    TDataSetNotifyEvent BeforePost, AfterPost, BeforeCancel, AfterCancel, BeforeDelete, AfterDelete;
    TDataSetNotifyEvent BeforeScroll, AfterScroll, OnCalcFields;
    TFilterRecordEvent OnFilterRecord;

    // ---- used by TField and TDataSource
    QVariant GetFieldValue(int index) const;
    QVariant GetOldFieldValue(int index) const;
    void SetFieldValue(TField *field, const QVariant &normalized);
    void AddDataSource(TDataSource *source);
    void RemoveDataSource(TDataSource *source);

protected:
    struct TRecord {
        quint64 id = 0;
        QVector<QVariant> values;   // one per field (data and calculated)
        QVector<QVariant> old;      // data values as read or last written
        QVector<bool> assigned;     // set since the row was last written
        TUpdateStatus status = TUpdateStatus::usUnmodified;
    };
    using TRecordPtr = std::shared_ptr<TRecord>;

    // Reads the rows (and defines the data fields through DefineField). Raises on failure.
    virtual void InternalOpen(std::vector<TRecordPtr> &rows) = 0;
    virtual void InternalClose() {}
    // Writes one row (insert, modify or delete); may fill values the server generated.
    virtual void ApplyRecord(TUpdateKind kind, TRecord &record) = 0;
    // Runs `work` inside a transaction (ApplyUpdates); default: no transaction.
    virtual void RunInTransaction(const std::function<void()> &work, bool *ownTransaction);
    // Registers a callback for the end of the caller's transaction; default none.
    virtual void WhenTransactionEnds(const std::function<void(bool committed)> &callback);
    // Fields whose values find the current row again after Refresh (default: the first field).
    virtual QStringList PositionKeyFields() const;
    // Raises when the rows may not be changed (read-only datasets).
    virtual void CheckCanModify() const {}

    TField *DefineField(const QString &name, TFieldType type);
    void BeginFieldDefinition();
    void EndFieldDefinition();
    TRecordPtr NewRecord() const;
    QVariant RecordValue(const TRecord &r, const QString &fieldName, bool old) const;
    void DataEvent(TDataEvent event, TField *field = nullptr);
    bool IsLinkedTo(const TDataSource *source) const;

private:
    void DoEvent(const TDataSetNotifyEvent &ev);
    const TRecord *ActiveRecord() const;
    void RebuildView(quint64 keepId);
    void Refilter();
    bool PassesFilter(TRecord &r);
    bool MatchesFilterText(const TRecord &r) const;
    void SortView();
    void CalcRecord(TRecord &r);
    void CheckActive() const;
    void CheckRequired();
    void DoInsert(bool append);
    void MoveTo(int index, bool fireEvents, bool bof, bool eof);
    void LoadRows();
    void AddToLog(const TRecordPtr &r);
    void ClearLog();
    int IndexInView(quint64 id) const;
    bool RowMatches(const TRecord &r, const QList<TField *> &fields, const QVariantList &values, TLocateOptions options) const;

    std::vector<std::unique_ptr<TField>> m_fields;
    std::vector<std::unique_ptr<TField>> m_retired; // fields dropped by a reopen, kept alive
    std::vector<TRecordPtr> m_records; // every loaded row (without deleted ones), load order
    std::vector<TRecordPtr> m_view;    // rows shown: filtered and sorted
    std::vector<TRecordPtr> m_log;     // cached updates, in order of first change
    struct TAppliedLog {
        std::vector<TRecordPtr> log;
        std::vector<std::pair<TRecordPtr, TRecord>> before; // record and its state before apply
    };
    std::shared_ptr<TAppliedLog> m_applied; // applied inside a caller's transaction
    int m_cur = -1;
    bool m_bof = true;
    bool m_eof = true;
    TDataSetState m_state = TDataSetState::dsInactive;
    TDataSetState m_savedState = TDataSetState::dsInactive;
    TRecord m_editBuf;
    TRecordPtr m_editTarget;
    TRecord *m_calcTarget = nullptr;
    bool m_modified = false;
    bool m_filtered = false;
    QString m_filter;
    QString m_indexFieldNames;
    bool m_cachedUpdates = false;
    bool m_autoCalcFields = true;
    int m_disableCount = 0;
    bool m_pendingChange = false;
    qint64 m_tag = 0;
    mutable quint64 m_nextId = 1;
    QList<TDataSource *> m_dataSources;
    bool m_defining = false;
    std::vector<TField *> m_definedNow;
    bool m_inPlace = true; // every field defined so far was the one in its place
    mutable QHash<QString, TField *> m_byName; // spellings already found by FindField
};
