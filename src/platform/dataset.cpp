/*
 * Holds a query's rows in memory and runs the cursor, filter, sort, editing and cached updates
 * over them. InternalOpen fills m_records; RebuildView picks and sorts the visible rows into
 * m_view, which shares the same row objects, and m_cur is an index into m_view. Edits happen in
 * the copy m_editBuf until Post writes them through ApplyRecord or, with cached updates, notes the
 * row in m_log for ApplyUpdates. m_state decides which record a field read sees. Cursor moves
 * first call CheckBrowseMode, which posts a pending edit, and views hear of changes through
 * DataEvent.
 */
#include "platform/dataset.h"

#include "platform/datasource.h"
#include "platform/edatabaseerror.h"

#include <QCollator>
#include <QLocale>
#include <QRegularExpression>
#include <algorithm>

namespace {

QString notEditing() { return QStringLiteral("O conjunto de dados não está em modo de edição ou inserção"); }

bool isNull(const QVariant &v) { return !v.isValid() || v.isNull(); }

// Orders two stored values of one field type; nulls first.
int compareValues(const QVariant &a, const QVariant &b, TFieldType type, bool caseInsensitive)
{
    const bool an = isNull(a), bn = isNull(b);
    // Two nulls compare equal, so in a sort the next key decides between them.
    if (an || bn)
        return an == bn ? 0 : (an ? -1 : 1);
    switch (type) {
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftLargeint:
    case TFieldType::ftBoolean: {
        const qint64 x = a.toLongLong(), y = b.toLongLong();
        // Compared rather than subtracted, since a difference of two 64-bit values can overflow.
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    case TFieldType::ftFloat: {
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    case TFieldType::ftBCD: {
        // Compared as numbers, because as text "10" would come before "9".
        const qint64 x = TField::Fixed4FromDecimal(a.toString()), y = TField::Fixed4FromDecimal(b.toString());
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    case TFieldType::ftDate:
    case TFieldType::ftTime:
    case TFieldType::ftDateTime: {
        // A plain date counts as midnight and a plain time gets one fixed day, so values held as
        // different variant types still compare on one scale.
        const QDateTime x = a.typeId() == QMetaType::QDate ? QDateTime(a.toDate(), QTime(0, 0))
                            : a.typeId() == QMetaType::QTime ? QDateTime(QDate(1899, 12, 30), a.toTime()) : a.toDateTime();
        const QDateTime y = b.typeId() == QMetaType::QDate ? QDateTime(b.toDate(), QTime(0, 0))
                            : b.typeId() == QMetaType::QTime ? QDateTime(QDate(1899, 12, 30), b.toTime()) : b.toDateTime();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    case TFieldType::ftBlob: {
        const QByteArray x = a.toByteArray(), y = b.toByteArray();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    default: {
        // texts order as Brazilian Portuguese readers expect ("Açúcar" before "Arroz")
        static const QCollator sensitive = [] {
            QCollator c{QLocale(QLocale::Portuguese, QLocale::Brazil)};
            c.setCaseSensitivity(Qt::CaseSensitive);
            return c;
        }();
        static const QCollator insensitive = [] {
            QCollator c{QLocale(QLocale::Portuguese, QLocale::Brazil)};
            c.setCaseSensitivity(Qt::CaseInsensitive);
            return c;
        }();
        // SortView asks for the insensitive collator and the filter text for the sensitive one:
        // "abc" and "ABC" tie in a sort but differ in a filter.
        const int r = (caseInsensitive ? insensitive : sensitive).compare(a.toString(), b.toString());
        return r < 0 ? -1 : (r > 0 ? 1 : 0);
    }
    }
}

// Takes either separator and drops empty parts: "NOME desc; ID," gives "NOME desc" and "ID". Words
// inside a part stay together for SortView to split.
QStringList splitFieldList(const QString &fields)
{
    QStringList out;
    for (const QString &f : fields.split(QRegularExpression(QStringLiteral("[;,]")), Qt::SkipEmptyParts))
        if (!f.trimmed().isEmpty())
            out << f.trimmed();
    return out;
}

} // namespace

TDataSet::TDataSet(QObject *parent) : QObject(parent) {}

TDataSet::~TDataSet()
{
    // Walks a copy, because a source may take itself off the list while it is being told.
    const auto sources = m_dataSources;
    for (TDataSource *s : sources)
        s->DataSetDestroyed(this);
}

// ---- events and notifications --------------------------------------------------------------

void TDataSet::DoEvent(const TDataSetNotifyEvent &ev)
{
    if (ev)
        ev(*this);
}

void TDataSet::AddDataSource(TDataSource *source)
{
    // A source listed twice would get every event twice.
    if (!m_dataSources.contains(source))
        m_dataSources.append(source);
}

void TDataSet::RemoveDataSource(TDataSource *source) { m_dataSources.removeAll(source); }

bool TDataSet::IsLinkedTo(const TDataSource *source) const { return m_dataSources.contains(const_cast<TDataSource *>(source)); }

void TDataSet::DataEvent(TDataEvent event, TField *field)
{
    // While controls are disabled the event itself is dropped and only the fact of a change is
    // kept. EnableControls makes up for it with one general notice.
    if (m_disableCount > 0) {
        m_pendingChange = true;
        return;
    }
    // A copy again: a handler may attach or detach sources during the loop.
    const auto sources = m_dataSources;
    for (TDataSource *s : sources)
        s->Notify(event, field);
}

void TDataSet::DisableControls() { ++m_disableCount; }

void TDataSet::EnableControls()
{
    if (m_disableCount == 0)
        return;
    // Calls nest, so only the outermost EnableControls notifies, and only if something happened
    // meanwhile. The flag is cleared first so that a handler using DisableControls and
    // EnableControls itself does not set off the same notice again.
    if (--m_disableCount == 0 && m_pendingChange) {
        m_pendingChange = false;
        DataEvent(TDataEvent::deUpdateState);
        DataEvent(TDataEvent::deDataSetChange);
    }
}

// ---- fields ------------------------------------------------------------------------------

TField &TDataSet::Fields(int index) const
{
    if (index < 0 || index >= int(m_fields.size()))
        throw EDatabaseError(QStringLiteral("Índice de campo fora do intervalo: %1").arg(index));
    return *m_fields[size_t(index)];
}

TField *TDataSet::FindField(const QString &name) const
{
    // names are looked up on every read and every bound value: each spelling is sought once
    if (TField *known = m_byName.value(name))
        return known;
    for (const auto &f : m_fields)
        if (f->FieldName().compare(name, Qt::CaseInsensitive) == 0) {
            // The cache holds plain pointers under the exact spelling asked for, so whatever
            // changes the field list must clear it. A name that is not found is not stored.
            m_byName.insert(name, f.get());
            return f.get();
        }
    return nullptr;
}

TField &TDataSet::FieldByName(const QString &name) const
{
    TField *f = FindField(name);
    if (!f)
        throw EDatabaseError(QStringLiteral("%1: campo '%2' não encontrado").arg(objectName(), name));
    return *f;
}

QStringList TDataSet::FieldNames() const
{
    QStringList out;
    for (const auto &f : m_fields)
        out << f->FieldName();
    return out;
}

TField &TDataSet::AddCalcField(const QString &name, TFieldType type, int size)
{
    // Records get one slot per field when they are made, so a field added while rows are loaded
    // would have no slot in them.
    if (Active())
        throw EDatabaseError(QStringLiteral("Campos calculados devem ser criados com o conjunto de dados fechado"));
    // An existing field of that name is returned as it is, with type and size ignored.
    if (TField *f = FindField(name))
        return *f;
    auto f = std::make_unique<TField>(this, name, type, TFieldKind::fkCalculated);
    f->SetSize(size);
    f->m_index = int(m_fields.size());
    m_fields.push_back(std::move(f));
    m_byName.clear();
    return *m_fields.back();
}

// Starts a redefinition of the columns: call this, then DefineField once per column in select
// order, then EndFieldDefinition. m_inPlace stays true as long as every column finds its old field
// at the same position, which lets the name cache survive a plain reopen.
void TDataSet::BeginFieldDefinition()
{
    m_defining = true;
    m_definedNow.clear();
    m_inPlace = true;
}

TField *TDataSet::DefineField(const QString &name, TFieldType type)
{
    TField *f = nullptr;
    // a reopen brings the same columns in the same order: the field in this place is the one
    // (while every column so far took the field in its place, no earlier field is left to take)
    const size_t place = m_definedNow.size();
    if (m_inPlace && place < m_fields.size() && !m_fields[place]->Calculated()
        && m_fields[place]->FieldName() == name)
        f = m_fields[place].get();
    else
        m_inPlace = false;
    // Out of place, a field is sought by name among those not yet taken in this round, so two
    // columns with the same name get two separate fields.
    for (size_t i = 0; !f && i < m_fields.size(); ++i) {
        TField *existing = m_fields[i].get();
        if (!existing->Calculated() && existing->FieldName().compare(name, Qt::CaseInsensitive) == 0
            && std::find(m_definedNow.begin(), m_definedNow.end(), existing) == m_definedNow.end())
            f = existing;
    }
    if (!f) {
        m_fields.push_back(std::make_unique<TField>(this, name, type, TFieldKind::fkData));
        f = m_fields.back().get();
    }
    // The old field object is reused with the new type, so pointers and handlers attached to it
    // keep working after a reopen.
    f->m_type = type;
    f->m_name = name;
    if (!m_inPlace)
        m_byName.clear();
    m_definedNow.push_back(f);
    return f;
}

void TDataSet::EndFieldDefinition()
{
    // data fields in column order, then the calculated ones; fields gone from the select are
    // retired (kept alive, so a pointer someone still holds does not dangle)
    std::vector<std::unique_ptr<TField>> ordered;
    const size_t retiredBefore = m_retired.size();
    // Moving a field out leaves a null pointer in m_fields, and the later loops test for it. With
    // ID, NOME and calculated TOTAL, a select of ID and CIDADE ends as ID, CIDADE, TOTAL, and NOME
    // is retired.
    for (TField *d : m_definedNow)
        for (auto &f : m_fields)
            if (f.get() == d)
                ordered.push_back(std::move(f));
    for (auto &f : m_fields)
        if (f && f->Calculated())
            ordered.push_back(std::move(f));
    for (auto &f : m_fields)
        if (f) {
            f->m_index = -1; // reads give null, writes raise
            m_retired.push_back(std::move(f));
        }
    // the names found stay right while every field kept its place and none was dropped
    if (!m_inPlace || m_retired.size() != retiredBefore)
        m_byName.clear();
    m_fields = std::move(ordered);
    // Indexes are the slots in each record's values, so they must be renumbered before rows are
    // made for the new layout.
    for (size_t i = 0; i < m_fields.size(); ++i)
        m_fields[i]->m_index = int(i);
    m_defining = false;
    m_definedNow.clear();
}

TDataSet::TRecordPtr TDataSet::NewRecord() const
{
    auto r = std::make_shared<TRecord>();
    // Ids rise with each record made. Bookmarks and RebuildView find rows by them, and
    // CancelUpdates sorts by them.
    r->id = m_nextId++;
    r->values.resize(int(m_fields.size()));
    r->old.resize(int(m_fields.size()));
    r->assigned.fill(false, int(m_fields.size()));
    return r;
}

QVariant TDataSet::RecordValue(const TRecord &r, const QString &fieldName, bool old) const
{
    TField &f = FieldByName(fieldName);
    const int i = f.Index();
    if (old)
        return i < r.old.size() ? r.old[i] : QVariant();
    return i < r.values.size() ? r.values[i] : QVariant();
}

// ---- values ------------------------------------------------------------------------------

void TDataSet::CheckActive() const
{
    if (m_state == TDataSetState::dsInactive)
        throw EDatabaseError(QStringLiteral("%1: operação não permitida com o conjunto de dados fechado").arg(objectName()));
}

const TDataSet::TRecord *TDataSet::ActiveRecord() const
{
    switch (m_state) {
    // Inside OnCalcFields and OnFilterRecord the fields read the row being worked on, not the row
    // under the cursor.
    case TDataSetState::dsCalcFields:
    case TDataSetState::dsFilter:
        return m_calcTarget;
    case TDataSetState::dsEdit:
    case TDataSetState::dsInsert:
        // While editing, reads see the pending values; the row in m_view keeps the old ones until
        // Post.
        return &m_editBuf;
    case TDataSetState::dsBrowse:
        return m_cur >= 0 && m_cur < int(m_view.size()) ? m_view[size_t(m_cur)].get() : nullptr;
    default:
        return nullptr;
    }
}

QVariant TDataSet::GetFieldValue(int index) const
{
    CheckActive();
    const TRecord *r = ActiveRecord();
    // A retired field has index -1 and so reads as null here.
    if (!r || index < 0 || index >= r->values.size())
        return {};
    return r->values[index];
}

QVariant TDataSet::RowValue(int row, int fieldIndex) const
{
    if (!Active() || row < 0 || row >= int(m_view.size()))
        return {};
    const TRecord *r = m_view[size_t(row)].get();
    // Lets a grid show the typed values in the row being edited while the other rows come from the
    // view.
    if (Editing() && row == m_cur)
        r = &m_editBuf;
    if (fieldIndex < 0 || fieldIndex >= r->values.size())
        return {};
    return r->values[fieldIndex];
}

QVariant TDataSet::GetOldFieldValue(int index) const
{
    CheckActive();
    const TRecord *r = ActiveRecord();
    if (!r || index < 0 || index >= r->old.size())
        return {};
    return r->old[index];
}

void TDataSet::SetFieldValue(TField *field, const QVariant &normalized)
{
    CheckActive();
    const int i = field->Index();
    // The index alone is not enough: a field of another dataset may have a valid one, so the
    // pointer in that slot must be this field.
    if (i < 0 || i >= int(m_fields.size()) || m_fields[size_t(i)].get() != field)
        throw EDatabaseError(QStringLiteral("%1: o campo '%2' não pertence mais ao conjunto de dados").arg(objectName(), field->FieldName()));
    // Must come before the editing check, since during a calculation the state is dsCalcFields
    // even if an edit is open. Calculated values go straight into the target row, with no OnChange
    // and no event.
    if (m_state == TDataSetState::dsCalcFields) {
        if (!field->Calculated())
            throw EDatabaseError(QStringLiteral("Campo '%1' não pode ser alterado no cálculo").arg(field->FieldName()));
        m_calcTarget->values[i] = normalized;
        return;
    }
    if (!Editing())
        throw EDatabaseError(QStringLiteral("%1: %2").arg(objectName(), notEditing()));
    if (field->Calculated())
        throw EDatabaseError(QStringLiteral("Campo calculado '%1' só pode ser alterado no cálculo").arg(field->FieldName()));
    if (field->ReadOnly())
        throw EDatabaseError(QStringLiteral("Campo '%1' não pode ser modificado").arg(field->FieldName()));
    m_editBuf.values[i] = normalized;
    m_editBuf.assigned[i] = true;
    m_modified = true;
    // The value is already stored, so the handler reads the new one and may set further fields,
    // which comes back through here. Calculated fields follow after it, and the views hear last,
    // when the row is complete.
    if (field->OnChange)
        field->OnChange(*field);
    if (m_autoCalcFields)
        CalcRecord(m_editBuf);
    DataEvent(TDataEvent::deRecordChange, field);
}

void TDataSet::CalcRecord(TRecord &r)
{
    bool hasCalc = false;
    for (const auto &f : m_fields)
        if (f->Calculated()) {
            hasCalc = true;
            // Cleared before the handler runs, so a field it does not set this time is null
            // instead of keeping its last result.
            r.values[f->Index()] = QVariant();
        }
    if (!hasCalc || !OnCalcFields)
        return;
    // State and target are swapped for the call so that field access goes to r. Both are put back
    // even when the handler throws, which also lets a calculation run in the middle of an edit.
    const TDataSetState saved = m_state;
    TRecord *savedTarget = m_calcTarget;
    m_state = TDataSetState::dsCalcFields;
    m_calcTarget = &r;
    try {
        OnCalcFields(*this);
    } catch (...) {
        m_state = saved;
        m_calcTarget = savedTarget;
        throw;
    }
    m_state = saved;
    m_calcTarget = savedTarget;
}

// ---- open / close ------------------------------------------------------------------------

void TDataSet::LoadRows()
{
    std::vector<TRecordPtr> rows;
    InternalOpen(rows);
    // The old rows are replaced only after InternalOpen has returned, so a failing query in
    // Refresh leaves them in place.
    m_records = std::move(rows);
    m_log.clear();
    // The log and the snapshots belong to the old rows. Dropping m_applied also disarms a callback
    // still waiting for the end of a transaction, as it holds only a weak pointer.
    m_applied.reset();
    const TDataSetState saved = m_state;
    m_state = TDataSetState::dsBrowse;
    try {
        for (auto &r : m_records)
            CalcRecord(*r);
    } catch (...) {
        m_state = saved;
        throw;
    }
    m_state = saved;
}

void TDataSet::Open()
{
    if (Active())
        return;
    DoEvent(BeforeOpen);
    // A failure in loading, calculating, filtering or sorting leaves the dataset closed, with no
    // rows, and the error goes on to the caller.
    try {
        LoadRows();
        m_state = TDataSetState::dsBrowse;
        RebuildView(0);
    } catch (...) {
        m_records.clear();
        m_view.clear();
        m_state = TDataSetState::dsInactive;
        InternalClose();
        throw;
    }
    // An empty result has no current row: m_cur is -1 and both m_bof and m_eof are true. All this
    // is set before AfterOpen, which may already read fields.
    m_cur = m_view.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_view.empty();
    m_modified = false;
    DoEvent(AfterOpen);
    if (!m_view.empty())
        DoEvent(AfterScroll);
    DataEvent(TDataEvent::deActiveChange);
}

void TDataSet::Close()
{
    if (!Active())
        return;
    DoEvent(BeforeClose);
    // A pending edit is dropped without posting, and unsent cached updates go with the log.
    // Callers who want them must post and apply before closing.
    m_state = TDataSetState::dsInactive;
    m_editTarget.reset();
    m_records.clear();
    m_view.clear();
    m_log.clear();
    m_applied.reset();
    m_cur = -1;
    m_bof = m_eof = true;
    m_modified = false;
    InternalClose();
    DoEvent(AfterClose);
    DataEvent(TDataEvent::deActiveChange);
}

void TDataSet::SetActive(bool active)
{
    if (active)
        Open();
    else
        Close();
}

QStringList TDataSet::PositionKeyFields() const
{
    // The first column is taken as the key. If there is none, or it is calculated, the list is
    // empty and Refresh falls back to the row number.
    if (m_fields.empty() || m_fields.front()->Calculated())
        return {};
    return {m_fields.front()->FieldName()};
}

void TDataSet::Refresh()
{
    CheckActive();
    CheckBrowseMode();
    DoEvent(BeforeRefresh);
    const int oldRecNo = m_cur;
    // the position is kept by the key of the current row
    QStringList keyNames = PositionKeyFields();
    // Read before LoadRows, which replaces the rows they come from.
    QVariantList keyValues;
    if (m_cur >= 0)
        for (const QString &k : keyNames)
            keyValues << RecordValue(*m_view[size_t(m_cur)], k, false);
    LoadRows();
    RebuildView(0);
    int pos = -1;
    if (!keyValues.isEmpty()) {
        QList<TField *> keys;
        for (const QString &k : keyNames)
            if (TField *f = FindField(k))
                keys << f;
        // If a key field has gone from the select, a search with the rest could stop at a wrong
        // row, so none is made.
        if (keys.size() == keyNames.size())
            for (int i = 0; i < int(m_view.size()) && pos < 0; ++i)
                if (RowMatches(*m_view[size_t(i)], keys, keyValues, 0))
                    pos = i;
    }
    // Without a match the cursor stays at the same position as far as possible: from index 9, with
    // 5 rows left, it goes to 4.
    if (pos < 0 && !m_view.empty())
        pos = qBound(0, oldRecNo, int(m_view.size()) - 1);
    m_cur = m_view.empty() ? -1 : pos;
    m_bof = m_cur <= 0;
    m_eof = m_view.empty();
    DoEvent(AfterRefresh);
    DataEvent(TDataEvent::deDataSetChange);
}

// ---- view: filter and order ----------------------------------------------------------------

bool TDataSet::MatchesFilterText(const TRecord &r) const
{
    if (m_filter.trimmed().isEmpty())
        return true;
    // Splitting on "or" first and on "and" inside each part makes "and" bind tighter: "A = 1 or B
    // = 2 and C = 3" passes with A = 1 alone, or with B = 2 and C = 3 together.
    const QStringList orParts = m_filter.split(QRegularExpression(QStringLiteral("\\s+or\\s+"), QRegularExpression::CaseInsensitiveOption));
    // Captures field, operator and literal. The two-character operators must stand before the
    // single ones: otherwise "A<=5" would match as "<" with the literal "=5".
    static const QRegularExpression cond(QStringLiteral("^\\s*\\(?\\s*([A-Za-z_][A-Za-z0-9_]*)\\s*(<>|<=|>=|=|<|>)\\s*('(?:[^']|'')*'|[^\\s)]+)\\s*\\)?\\s*$"));
    for (const QString &orPart : orParts) {
        bool all = true;
        for (const QString &c : orPart.split(QRegularExpression(QStringLiteral("\\s+and\\s+"), QRegularExpression::CaseInsensitiveOption))) {
            const auto m = cond.match(c);
            if (!m.hasMatch())
                throw EDatabaseError(QStringLiteral("Filtro inválido: %1").arg(m_filter));
            TField &f = FieldByName(m.captured(1));
            QString lit = m.captured(3);
            QVariant value;
            // The outer quotes go and a doubled quote becomes one, so 'a''b' means a'b. An
            // unquoted null leaves value empty.
            if (lit.startsWith(QLatin1Char('\'')))
                value = lit.mid(1, lit.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
            else if (lit.compare(QLatin1String("null"), Qt::CaseInsensitive) != 0)
                value = lit;
            QVariant stored;
            try {
                stored = f.Normalize(value);
            } catch (const EDatabaseError &) {
                // A literal the field type cannot take is compared as it stands instead of ending
                // the filter with an error.
                stored = value;
            }
            // Nulls order lowest, so a null field would pass "<" and "<=" against any value; the
            // check after the operators takes that back. "<>" is exempt, so "A <> 5" keeps rows
            // where A is null.
            const int cmp = compareValues(r.values[f.Index()], stored, f.DataType(), false);
            const QString op = m.captured(2);
            bool ok = false;
            if (op == QLatin1String("="))
                ok = cmp == 0;
            else if (op == QLatin1String("<>"))
                ok = cmp != 0;
            else if (op == QLatin1String("<"))
                ok = cmp < 0;
            else if (op == QLatin1String(">"))
                ok = cmp > 0;
            else if (op == QLatin1String("<="))
                ok = cmp <= 0;
            else
                ok = cmp >= 0;
            // a null value never satisfies a comparison with a value
            if (isNull(r.values[f.Index()]) != isNull(stored) && op != QLatin1String("<>"))
                ok = false;
            if (!ok) {
                all = false;
                break;
            }
        }
        if (all)
            return true;
    }
    return false;
}

bool TDataSet::PassesFilter(TRecord &r)
{
    if (!m_filtered)
        return true;
    // The filter text and the handler must both accept the row; the text goes first, so the
    // handler sees only rows that passed it.
    if (!MatchesFilterText(r))
        return false;
    if (!OnFilterRecord)
        return true;
    const TDataSetState saved = m_state;
    TRecord *savedTarget = m_calcTarget;
    // In this state field reads go to the row under test. State and target are restored on every
    // way out, as in CalcRecord.
    m_state = TDataSetState::dsFilter;
    m_calcTarget = &r;
    bool accept = true;
    try {
        OnFilterRecord(*this, accept);
    } catch (...) {
        m_state = saved;
        m_calcTarget = savedTarget;
        throw;
    }
    m_state = saved;
    m_calcTarget = savedTarget;
    return accept;
}

void TDataSet::SortView()
{
    // Without sort fields the view keeps the order of m_records.
    if (m_indexFieldNames.trimmed().isEmpty())
        return;
    struct Key {
        TField *field;
        bool desc;
    };
    QList<Key> keys;
    for (const QString &part : splitFieldList(m_indexFieldNames)) {
        const QStringList words = part.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        TField *f = FindField(words.value(0));
        if (!f)
            throw EDatabaseError(QStringLiteral("%1: campo '%2' não encontrado").arg(objectName(), words.value(0)));
        // Only "desc" as the second word turns the order round: "NOME desc" sorts descending, and
        // any other second word sorts ascending.
        keys.append({f, words.value(1).compare(QLatin1String("desc"), Qt::CaseInsensitive) == 0});
    }
    // The sort is stable, so rows equal in every key keep their order in m_records.
    std::stable_sort(m_view.begin(), m_view.end(), [&](const TRecordPtr &a, const TRecordPtr &b) {
        for (const Key &k : keys) {
            const int c = compareValues(a->values[k.field->Index()], b->values[k.field->Index()], k.field->DataType(), true);
            if (c != 0)
                return k.desc ? c > 0 : c < 0;
        }
        return false;
    });
}

// With keepId 0 this leaves m_cur alone, and it may then point past the new view, so the caller
// must set it. With an id the cursor follows that row, or goes to the first row if the filter has
// hidden it.
void TDataSet::RebuildView(quint64 keepId)
{
    m_view.clear();
    for (auto &r : m_records)
        if (PassesFilter(*r))
            m_view.push_back(r);
    SortView();
    if (keepId) {
        const int i = IndexInView(keepId);
        m_cur = i >= 0 ? i : (m_view.empty() ? -1 : 0);
    }
}

int TDataSet::IndexInView(quint64 id) const
{
    for (size_t i = 0; i < m_view.size(); ++i)
        if (m_view[i]->id == id)
            return int(i);
    return -1;
}

void TDataSet::SetFiltered(bool filtered)
{
    if (m_filtered == filtered)
        return;
    m_filtered = filtered;
    if (Active())
        Refilter();
}

void TDataSet::SetFilter(const QString &filter)
{
    m_filter = filter;
    // With filtering off the text is only stored; it takes effect when SetFiltered turns filtering
    // on.
    if (Active() && m_filtered)
        Refilter();
}

// The rows seen change with the filter: back to the first of them.
void TDataSet::Refilter()
{
    // A pending edit is posted first, because m_cur and the edit target belong to the view about
    // to be rebuilt.
    CheckBrowseMode();
    RebuildView(0);
    MoveTo(0, true, true, false);
    DataEvent(TDataEvent::deDataSetChange);
}

void TDataSet::SetIndexFieldNames(const QString &fields)
{
    m_indexFieldNames = fields;
    if (Active()) {
        CheckBrowseMode();
        // The row is remembered by id, since its position changes with the new order.
        const quint64 keep = m_cur >= 0 ? m_view[size_t(m_cur)]->id : 0;
        RebuildView(keep);
        DataEvent(TDataEvent::deDataSetChange);
    }
}

// ---- cursor ------------------------------------------------------------------------------

void TDataSet::MoveTo(int index, bool fireEvents, bool bof, bool eof)
{
    // Moves to index, held within the view. The caller says which end flag to set: First passes
    // bof and Last passes eof, while Locate, SetRecNo and GotoBookmark pass neither, even when
    // they land on the first or last row.
    if (fireEvents)
        DoEvent(BeforeScroll);
    const int before = m_cur;
    m_cur = m_view.empty() ? -1 : qBound(0, index, int(m_view.size()) - 1);
    // the flags are right before anyone hears of the move
    m_bof = bof || m_view.empty();
    m_eof = eof || m_view.empty();
    if (fireEvents)
        DoEvent(AfterScroll);
    // With fireEvents the views are told even if the row number is the same, because after a
    // Refilter the same number can mean another row.
    if (before != m_cur || fireEvents)
        DataEvent(TDataEvent::deDataSetScroll);
}

void TDataSet::First()
{
    CheckActive();
    CheckBrowseMode();
    MoveTo(0, true, true, false);
}

void TDataSet::Last()
{
    CheckActive();
    CheckBrowseMode();
    MoveTo(int(m_view.size()) - 1, true, false, true);
}

int TDataSet::MoveBy(int distance)
{
    CheckActive();
    CheckBrowseMode();
    if (distance == 0 || m_view.empty()) {
        if (m_view.empty()) {
            m_bof = m_eof = true;
        }
        return 0;
    }
    // Once the end flag is set, further steps that way do nothing and fire no events.
    if ((distance > 0 && m_eof) || (distance < 0 && m_bof))
        return 0;
    DoEvent(BeforeScroll);
    const int target = m_cur + distance;
    int moved;
    // A step past the end stops on the last row and sets m_eof: with 5 rows at index 3, MoveBy(3)
    // moves 1 and returns 1. Next on the last row moves 0 but still sets m_eof, which is what ends
    // a loop that runs until the end.
    if (target >= int(m_view.size())) {
        moved = int(m_view.size()) - 1 - m_cur;
        m_cur = int(m_view.size()) - 1;
        m_eof = true;
        m_bof = false;
    } else if (target < 0) {
        // The result is negative going back: MoveBy(-5) from index 2 returns -2.
        moved = -m_cur;
        m_cur = 0;
        m_bof = true;
        m_eof = false;
    } else {
        moved = distance;
        m_cur = target;
        m_bof = m_eof = false;
    }
    DoEvent(AfterScroll);
    if (moved != 0)
        DataEvent(TDataEvent::deDataSetScroll);
    return moved;
}

void TDataSet::Next() { MoveBy(1); }
void TDataSet::Prior() { MoveBy(-1); }

void TDataSet::SetRecNo(int recNo)
{
    CheckActive();
    CheckBrowseMode();
    // Row numbers count from 1; one outside the view is ignored without an error.
    if (recNo < 1 || recNo > int(m_view.size()))
        return;
    MoveTo(recNo - 1, true, false, false);
}

bool TDataSet::RowMatches(const TRecord &r, const QList<TField *> &fields, const QVariantList &values, TLocateOptions options) const
{
    for (int k = 0; k < fields.size(); ++k) {
        TField *f = fields[k];
        const QVariant &have = r.values[f->Index()];
        // A value list shorter than the field list gives empty values for the rest, which match
        // only null fields.
        const QVariant want = values.value(k);
        if (isNull(want)) {
            if (!isNull(have))
                return false;
            continue;
        }
        if (isNull(have))
            return false;
        const bool textual = f->DataType() == TFieldType::ftString || f->DataType() == TFieldType::ftMemo;
        if (textual) {
            const QString h = have.toString(), w = TField::VariantToString(want);
            const Qt::CaseSensitivity cs = (options & loCaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
            // The case and partial options apply to text fields only. With loPartialKey, "Mar"
            // finds "Maria".
            if ((options & loPartialKey) ? !h.startsWith(w, cs) : h.compare(w, cs) != 0)
                return false;
            continue;
        }
        QVariant normalized;
        try {
            normalized = f->Normalize(want);
        } catch (const EDatabaseError &) {
            // A value that cannot be turned into the field's type cannot be in the row, so it
            // counts as no match and not as an error.
            return false;
        }
        if (compareValues(have, normalized, f->DataType(), false) != 0)
            return false;
    }
    return true;
}

bool TDataSet::Locate(const QString &fields, const QVariant &values, TLocateOptions options)
{
    if (values.typeId() == QMetaType::QVariantList)
        return Locate(fields, values.toList(), options);
    // A single value is wrapped in a list, so both forms share one search.
    return Locate(fields, QVariantList{values}, options);
}

bool TDataSet::Locate(const QString &fields, const QVariantList &values, TLocateOptions options)
{
    CheckActive();
    CheckBrowseMode();
    QList<TField *> list;
    for (const QString &n : splitFieldList(fields))
        list << &FieldByName(n);
    // The search starts at the first visible row wherever the cursor is. Without a match the
    // cursor stays put, though a pending edit has been posted by then.
    for (int i = 0; i < int(m_view.size()); ++i)
        if (RowMatches(*m_view[size_t(i)], list, values, options)) {
            MoveTo(i, true, false, false);
            return true;
        }
    return false;
}

// Reads a value from the first matching row without moving the cursor or posting an edit, unlike
// Locate. Text must match in full and in case, and no match gives a null value.
QVariant TDataSet::Lookup(const QString &keyFields, const QVariantList &keyValues, const QString &resultField)
{
    CheckActive();
    QList<TField *> list;
    for (const QString &n : splitFieldList(keyFields))
        list << &FieldByName(n);
    TField &result = FieldByName(resultField);
    // The row being typed counts with its pending values, as the views show it (not posted).
    for (int i = 0; i < int(m_view.size()); ++i) {
        const TRecord &r = Editing() && i == m_cur ? m_editBuf : *m_view[size_t(i)];
        if (RowMatches(r, list, keyValues, 0))
            return r.values[result.Index()];
    }
    return {};
}

TBookmark TDataSet::GetBookmark() const
{
    if (!Active() || m_cur < 0)
        return 0;
    // A bookmark is the row's id and not its position, so it still holds after a sort or an
    // insert. 0 stands for no row.
    return m_view[size_t(m_cur)]->id;
}

bool TDataSet::BookmarkValid(TBookmark bookmark) const { return bookmark != 0 && IndexInView(bookmark) >= 0; }

void TDataSet::GotoBookmark(TBookmark bookmark)
{
    CheckActive();
    CheckBrowseMode();
    const int i = IndexInView(bookmark);
    // A row hidden by the filter is not in the view and raises here too; BookmarkValid tells
    // beforehand.
    if (i < 0)
        throw EDatabaseError(QStringLiteral("%1: registro não encontrado").arg(objectName()));
    MoveTo(i, true, false, false);
}

// ---- editing -----------------------------------------------------------------------------

void TDataSet::CheckBrowseMode()
{
    CheckActive();
    // If Post throws, the error passes through and the caller's move or reload does not take
    // place.
    if (Editing())
        Post();
}

void TDataSet::DoInsert(bool append)
{
    CheckActive();
    CheckCanModify();
    CheckBrowseMode();
    DoEvent(BeforeInsert);
    DoEvent(BeforeScroll);
    TRecordPtr r = NewRecord();
    r->status = TUpdateStatus::usInserted;
    int pos;
    // Append, or an empty view, puts the row last in both lists.
    if (append || m_cur < 0) {
        m_records.push_back(r);
        m_view.push_back(r);
        pos = int(m_view.size()) - 1;
    } else {
        // Insert takes the place of the current row: at index 2 the new row becomes 2 and the old
        // one 3. Its place in m_records is looked up by pointer, because filter and sort give the
        // two lists different positions.
        pos = m_cur;
        const TRecordPtr &before = m_view[size_t(m_cur)];
        auto it = std::find(m_records.begin(), m_records.end(), before);
        m_records.insert(it, r);
        m_view.insert(m_view.begin() + pos, r);
    }
    m_cur = pos;
    m_bof = m_eof = false;
    // The target is the row already in the lists, and the buffer is the copy that gets typed into.
    // Post copies the buffer back, and Cancel takes the target out.
    m_editTarget = r;
    m_editBuf = *r;
    m_state = TDataSetState::dsInsert;
    m_modified = false;
    CalcRecord(m_editBuf);
    DataEvent(TDataEvent::deUpdateState);
    try {
        // Runs in insert state so that the handlers can set default values.
        DoEvent(OnNewRecord);
        DoEvent(AfterInsert);
    } catch (...) {
        // a failing default keeps the dataset consistent: the new row is dropped
        Cancel();
        throw;
    }
    // Setting defaults marked the row as modified; cleared, so only what comes later counts as a
    // change.
    m_modified = false;
    DoEvent(AfterScroll);
    DataEvent(TDataEvent::deDataSetChange);
}

void TDataSet::Insert() { DoInsert(false); }
void TDataSet::Append() { DoInsert(true); }

void TDataSet::Edit()
{
    CheckActive();
    if (Editing())
        return;
    CheckCanModify();
    // There is no row to edit in an empty view, so editing starts a new one.
    if (m_view.empty()) {
        Insert();
        return;
    }
    DoEvent(BeforeEdit);
    m_editTarget = m_view[size_t(m_cur)];
    // The row itself is untouched until Post, so cancelling an edit only has to drop the buffer.
    m_editBuf = *m_editTarget;
    m_state = TDataSetState::dsEdit;
    m_modified = false;
    DataEvent(TDataEvent::deUpdateState);
    DoEvent(AfterEdit);
}

void TDataSet::CheckRequired()
{
    for (const auto &f : m_fields)
        if (f->Required() && !f->Calculated() && isNull(m_editBuf.values[f->Index()]))
            throw EDatabaseError(QStringLiteral("O campo '%1' deve ser informado").arg(f->DisplayLabel()));
}

void TDataSet::UpdateRecord()
{
    // Goes straight to the sources, because DataEvent would only note a pending change while
    // controls are disabled. In that case the views are not asked at all.
    if (!Editing() || m_disableCount > 0)
        return;
    const auto sources = m_dataSources;
    for (TDataSource *s : sources)
        s->Notify(TDataEvent::deUpdateRecord, nullptr);
}

void TDataSet::Post()
{
    CheckActive();
    if (!Editing())
        return;
    // The order matters: the views first write what they still hold, BeforePost then sees the full
    // row and may fill gaps, and only after that are required fields checked. An error in any of
    // these leaves the edit open.
    UpdateRecord();
    DoEvent(BeforePost);
    CheckRequired();
    const bool inserting = m_state == TDataSetState::dsInsert;
    // ApplyRecord works on a copy, so if it fails the buffer is as it was and the user can correct
    // and post again.
    TRecord r = m_editBuf;
    if (m_cachedUpdates) {
        // A new row edited again before it is sent stays usInserted, so it goes out as one insert
        // and not as an insert and an update.
        if (inserting)
            r.status = TUpdateStatus::usInserted;
        else if (r.status == TUpdateStatus::usUnmodified)
            r.status = TUpdateStatus::usModified;
    } else {
        ApplyRecord(inserting ? TUpdateKind::ukInsert : TUpdateKind::ukModify, r);
        // Once written, the current values become the old ones, the baseline for the next change.
        r.old = r.values;
        r.assigned.fill(false);
        r.status = TUpdateStatus::usUnmodified;
    }
    *m_editTarget = r;
    if (m_cachedUpdates)
        AddToLog(m_editTarget);
    // The row keeps its place in the view even if its new values would sort elsewhere or fail the
    // filter; that waits for the next RebuildView.
    m_state = TDataSetState::dsBrowse;
    CalcRecord(*m_editTarget);
    m_editTarget.reset();
    m_modified = false;
    DataEvent(TDataEvent::deUpdateState);
    DataEvent(TDataEvent::deDataSetChange);
    DoEvent(AfterPost);
}

void TDataSet::Cancel()
{
    CheckActive();
    if (!Editing())
        return;
    DoEvent(BeforeCancel);
    if (m_state == TDataSetState::dsInsert) {
        // The new row leaves both lists, and m_cur then points at the row it had pushed down.
        // After an Append there is none, so the cursor steps back to the last row, or to -1 when
        // nothing is left.
        const TRecordPtr r = m_editTarget;
        m_records.erase(std::remove(m_records.begin(), m_records.end(), r), m_records.end());
        m_view.erase(std::remove(m_view.begin(), m_view.end(), r), m_view.end());
        if (m_cur >= int(m_view.size()))
            m_cur = int(m_view.size()) - 1;
        m_eof = m_view.empty();
        m_bof = m_view.empty() || m_cur == 0;
    }
    m_state = TDataSetState::dsBrowse;
    m_editTarget.reset();
    m_modified = false;
    DataEvent(TDataEvent::deUpdateState);
    DataEvent(TDataEvent::deDataSetChange);
    DoEvent(AfterCancel);
}

void TDataSet::Delete()
{
    CheckActive();
    // A row still being inserted was never posted, so deleting it is the same as cancelling.
    if (m_state == TDataSetState::dsInsert) {
        Cancel();
        return;
    }
    CheckCanModify();
    if (m_view.empty())
        throw EDatabaseError(QStringLiteral("%1: não é possível excluir de um conjunto de dados vazio").arg(objectName()));
    if (m_state == TDataSetState::dsEdit) {
        m_state = TDataSetState::dsBrowse; // the pending edit is discarded
        m_editTarget.reset();
    }
    DoEvent(BeforeDelete);
    DoEvent(BeforeScroll);
    const TRecordPtr r = m_view[size_t(m_cur)];
    if (m_cachedUpdates) {
        // A new row that was never sent just leaves the log, with nothing to delete in the
        // database. Any other row is marked and kept in the log, which goes on holding it after it
        // leaves m_records.
        if (r->status == TUpdateStatus::usInserted)
            m_log.erase(std::remove(m_log.begin(), m_log.end(), r), m_log.end());
        else {
            r->status = TUpdateStatus::usDeleted;
            AddToLog(r);
        }
    } else {
        // Written before the lists change, so an error leaves the row where it was.
        ApplyRecord(TUpdateKind::ukDelete, *r);
    }
    m_records.erase(std::remove(m_records.begin(), m_records.end(), r), m_records.end());
    m_view.erase(m_view.begin() + m_cur);
    // The cursor stays on the row that followed. Deleting index 2 of 3 leaves it at 1, and
    // deleting the only row leaves -1.
    if (m_cur >= int(m_view.size()))
        m_cur = int(m_view.size()) - 1;
    m_eof = m_view.empty();
    m_bof = m_view.empty();
    DoEvent(AfterDelete);
    DoEvent(AfterScroll);
    DataEvent(TDataEvent::deDataSetChange);
}

// ---- cached updates ----------------------------------------------------------------------

void TDataSet::SetCachedUpdates(bool cached)
{
    if (cached == m_cachedUpdates)
        return;
    // Turning caching off with unsent changes would strand them in the log, so it is refused.
    if (!cached && UpdatesPending())
        throw EDatabaseError(QStringLiteral("%1: existem alterações pendentes").arg(objectName()));
    m_cachedUpdates = cached;
}

void TDataSet::AddToLog(const TRecordPtr &r)
{
    // A row is listed once however often it changes, at the place of its first change, and
    // ApplyUpdates sends the rows in that order.
    if (std::find(m_log.begin(), m_log.end(), r) == m_log.end())
        m_log.push_back(r);
}

void TDataSet::ClearLog() { m_log.clear(); }

bool TDataSet::UpdatesPending() const
{
    for (const auto &r : m_log)
        if (r->status != TUpdateStatus::usUnmodified)
            return true;
    return false;
}

TUpdateStatus TDataSet::UpdateStatus() const
{
    if (Editing())
        return m_editBuf.status;
    if (m_cur < 0)
        return TUpdateStatus::usUnmodified;
    return m_view[size_t(m_cur)]->status;
}

void TDataSet::RunInTransaction(const std::function<void()> &work, bool *ownTransaction)
{
    // Runs the work directly and reports the transaction as its own, so ApplyUpdates keeps no
    // snapshots after this version.
    if (ownTransaction)
        *ownTransaction = true;
    work();
}

void TDataSet::WhenTransactionEnds(const std::function<void(bool)> &) {}

void TDataSet::ApplyUpdates()
{
    CheckActive();
    CheckBrowseMode();
    if (!UpdatesPending())
        return;
    // Work on copies: the rows change only when every statement succeeded.
    std::vector<std::pair<TRecordPtr, TRecord>> written;
    bool own = false;
    RunInTransaction([&] {
        for (const TRecordPtr &r : m_log) {
            // ApplyRecord may change the copy; the row takes the result only in the settling loop.
            // An error part way leaves the rows and the log unchanged, ready for another try.
            TRecord copy = *r;
            switch (r->status) {
            case TUpdateStatus::usInserted:
                ApplyRecord(TUpdateKind::ukInsert, copy);
                break;
            case TUpdateStatus::usModified:
                ApplyRecord(TUpdateKind::ukModify, copy);
                break;
            case TUpdateStatus::usDeleted:
                ApplyRecord(TUpdateKind::ukDelete, copy);
                break;
            case TUpdateStatus::usUnmodified:
                continue;
            }
            written.emplace_back(r, std::move(copy));
        }
    }, &own);
    // settle: rows take what was written; the log is empty
    // inside the caller's transaction a rollback must bring the change log back: keep what
    // each row was before its first apply in this transaction
    if (!own && !m_applied) {
        m_applied = std::make_shared<TAppliedLog>();
        // The callback may run after a reload, a close or the end of this dataset. In each case
        // m_applied is gone, the weak pointer no longer locks, and nothing here is touched.
        std::weak_ptr<TAppliedLog> weak = m_applied;
        WhenTransactionEnds([this, weak](bool committed) {
            auto a = weak.lock();
            if (!a || a != m_applied)
                return;
            m_applied.reset();
            if (committed)
                return;
            // Puts back values, old values and status, so each row counts as unsent again.
            for (auto &[r, before] : a->before)
                *r = before;
            // Rows applied in the transaction come first, then those changed since: with A and B
            // applied and C edited later, the log becomes A, B, C.
            std::vector<TRecordPtr> log = a->log;
            for (const TRecordPtr &r : m_log)
                if (std::find(log.begin(), log.end(), r) == log.end())
                    log.push_back(r);
            m_log = std::move(log);
            for (auto &r : m_records)
                CalcRecord(*r);
            DataEvent(TDataEvent::deDataSetChange);
        });
    }
    for (auto &[r, copy] : written) {
        if (!own) {
            const TRecordPtr rec = r;
            // Only the first snapshot of a row counts. For a row applied twice in one transaction,
            // a rollback must go back to before the first.
            const bool known = std::any_of(m_applied->before.begin(), m_applied->before.end(),
                                           [&](const auto &p) { return p.first == rec; });
            if (!known) {
                m_applied->before.emplace_back(r, *r);
                m_applied->log.push_back(r);
            }
        }
        // The row takes the copy's values, with whatever ApplyRecord changed in them. A deleted
        // row keeps its own, as it is no longer in m_records.
        if (r->status != TUpdateStatus::usDeleted) {
            r->values = copy.values;
            r->old = copy.values;
        }
        r->assigned.fill(false);
        r->status = TUpdateStatus::usUnmodified;
    }
    m_log.clear();
    for (auto &r : m_records)
        CalcRecord(*r);
    DataEvent(TDataEvent::deDataSetChange);
}

// Sends nothing: it accepts the logged changes as the new baseline and empties the log.
void TDataSet::CommitUpdates()
{
    for (auto &r : m_log) {
        if (r->status != TUpdateStatus::usDeleted)
            r->old = r->values;
        r->assigned.fill(false);
        r->status = TUpdateStatus::usUnmodified;
    }
    m_log.clear();
}

void TDataSet::CancelUpdates()
{
    CheckActive();
    // The open edit goes first, since its target may be one of the rows undone below.
    if (Editing())
        Cancel();
    const quint64 keep = m_cur >= 0 ? m_view[size_t(m_cur)]->id : 0;
    for (auto &r : m_log) {
        switch (r->status) {
        case TUpdateStatus::usInserted:
            // A row that was never sent has no earlier state to return to, so it is removed.
            m_records.erase(std::remove(m_records.begin(), m_records.end(), r), m_records.end());
            break;
        case TUpdateStatus::usDeleted:
            r->values = r->old;
            r->status = TUpdateStatus::usUnmodified;
            r->assigned.fill(false);
            // Added at the end for now; the sort by id below puts it back. With ids 1, 2, 3 and
            // row 2 deleted, the list goes from 1, 3 to 1, 3, 2 and then 1, 2, 3.
            m_records.push_back(r);
            break;
        case TUpdateStatus::usModified:
            r->values = r->old;
            r->status = TUpdateStatus::usUnmodified;
            r->assigned.fill(false);
            break;
        case TUpdateStatus::usUnmodified:
            break;
        }
    }
    m_log.clear();
    std::stable_sort(m_records.begin(), m_records.end(), [](const TRecordPtr &a, const TRecordPtr &b) { return a->id < b->id; });
    for (auto &r : m_records)
        CalcRecord(*r);
    RebuildView(keep);
    // If every row had been deleted there was no id to keep, and m_cur is still -1 although rows
    // have come back.
    if (m_cur < 0 && !m_view.empty())
        m_cur = 0;
    m_bof = m_cur <= 0;
    m_eof = m_view.empty();
    DataEvent(TDataEvent::deDataSetChange);
}
