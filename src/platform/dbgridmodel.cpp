/*
 * Reads the dataset by row position, without moving its cursor, and turns shown columns into
 * entries of m_columns through m_shown. Notifications from the data link end in Reset, which
 * rebuilds columns and row count, or in RowChanged, which repaints the current row; a cursor move
 * just emits a signal. m_rows is the count the views were last told, so it changes inside a reset
 * and nowhere else. Writing goes through setData, which asks flags for permission, makes the row
 * current, enters edit and sets the field. Typed text stays unposted, while a check box posts at
 * once.
 */
#include "platform/dbgridmodel.h"

#include "platform/datasource.h"
#include "platform/eabort.h"
#include "platform/edatabaseerror.h"
#include "platform/messageservice.h"

// Carries the dataset's notifications to the model. A changed field and a changed edit state both
// go to RowChanged, which finds out by itself whether the number of rows differs. A scroll must
// not reset the model, as that would drop the views' selection on each cursor move.
class TDBGridModel::Link : public TDataLink {
public:
    explicit Link(TDBGridModel *owner) : m_owner(owner) {}

protected:
    void ActiveChanged() override { m_owner->Reset(); }
    void DataSetChanged() override { m_owner->Reset(); }
    void DataSetScrolled() override { emit m_owner->CurrentRowChanged(m_owner->CurrentRow()); }
    void RecordChanged(TField *) override { m_owner->RowChanged(); }
    void EditingChanged() override { m_owner->RowChanged(); }

private:
    TDBGridModel *m_owner;
};

namespace {

bool IsNumeric(TFieldType t)
{
    switch (t) {
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftLargeint:
    case TFieldType::ftFloat:
    case TFieldType::ftBCD:
        return true;
    default:
        return false;
    }
}

} // namespace

TDBGridModel::TDBGridModel(QObject *parent) : QAbstractTableModel(parent), m_link(std::make_unique<Link>(this)) {}

TDBGridModel::~TDBGridModel() = default;

void TDBGridModel::SetDataSource(TDataSource *source)
{
    m_link->SetDataSource(source);
    Reset();
}

TDataSource *TDBGridModel::DataSource() const { return m_link->DataSource(); }

// A closed dataset counts as none, so callers need a single null test before reading rows or
// fields.
TDataSet *TDBGridModel::DataSet() const
{
    TDataSet *ds = m_link->DataSet();
    return ds && ds->Active() ? ds : nullptr;
}

void TDBGridModel::SetColumns(const QVector<TDBGridColumn> &columns)
{
    m_columns = columns;
    // An empty list switches to automatic columns, which Rebuild then makes from the dataset's
    // fields at each reset.
    m_autoColumns = columns.isEmpty();
    Reset();
}

// Columns, m_shown and m_rows may change only between beginResetModel and endResetModel, or the
// views would hold indexes that no longer fit. The signals come after the end so that listeners
// already see the new counts.
void TDBGridModel::Reset()
{
    beginResetModel();
    Rebuild();
    TDataSet *ds = DataSet();
    m_rows = ds ? ds->RecordCount() : 0;
    endResetModel();
    emit FooterChanged();
    emit CurrentRowChanged(CurrentRow());
}

void TDBGridModel::Rebuild()
{
    // Automatic columns are made anew each time, so a change to one of them, such as a bold title,
    // lasts until the next reset.
    if (m_autoColumns) {
        m_columns.clear();
        if (TDataSet *ds = DataSet())
            for (int i = 0; i < ds->FieldCount(); ++i)
                if (ds->Fields(i).Visible()) {
                    TDBGridColumn c;
                    c.FieldName = ds->Fields(i).FieldName();
                    m_columns.append(c);
                }
    }
    // With three columns of which the second is hidden, m_shown becomes {0, 2}: shown column 1 is
    // m_columns[2].
    m_shown.clear();
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].Visible)
            m_shown.append(i);
}

void TDBGridModel::RowChanged()
{
    TDataSet *ds = DataSet();
    const int row = CurrentRow();
    // dataChanged cannot tell the views about added or removed rows, so a count that differs from
    // m_rows needs a full reset, as does having no current row to repaint.
    if (row < 0 || !ds || ds->RecordCount() != m_rows) {
        Reset();
        return;
    }
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    emit FooterChanged();
}

void TDBGridModel::SetTitleBold(int column, bool bold)
{
    if (column < 0 || column >= m_shown.size())
        return;
    m_columns[m_shown[column]].TitleBold = bold;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

TField *TDBGridModel::ColumnField(int column) const
{
    TDataSet *ds = DataSet();
    if (!ds || column < 0 || column >= m_shown.size())
        return nullptr;
    return ds->FindField(m_columns[m_shown[column]].FieldName);
}

// Gives the position among the shown columns, the first one when several show the field, and -1
// for a hidden or unknown one.
int TDBGridModel::ColumnOfField(const QString &fieldName) const
{
    for (int c = 0; c < m_shown.size(); ++c)
        if (m_columns[m_shown[c]].FieldName.compare(fieldName, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

QVariant TDBGridModel::Value(int row, const QString &fieldName) const
{
    TDataSet *ds = DataSet();
    TField *f = ds ? ds->FindField(fieldName) : nullptr;
    return f ? ds->RowValue(row, f->Index()) : QVariant();
}

int TDBGridModel::CurrentRow() const
{
    TDataSet *ds = DataSet();
    // RecNo counts from 1 and grid rows from 0, so record 1 is row 0.
    return ds && !ds->IsEmpty() ? ds->RecNo() - 1 : -1;
}

QString TDBGridModel::FormatValue(const TField &field, const QVariant &value, const QString &displayFormat)
{
    // Null gives an empty text, which keeps it apart from a real zero.
    if (!value.isValid() || value.isNull())
        return {};
    switch (field.DataType()) {
    case TFieldType::ftFloat:
    case TFieldType::ftBCD:
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftLargeint:
        if (!displayFormat.isEmpty())
            return TField::FormatFloat(displayFormat, value.toDouble());
        // Fifteen significant digits hide the binary tail of a double: 0.1 + 0.2 shows as 0,3.
        if (field.DataType() == TFieldType::ftFloat)
            return QString::number(value.toDouble(), 'g', 15).replace(QLatin1Char('.'), QLatin1Char(','));
        // Decimals without a format keep their own text, trailing zeros included, and only swap
        // the separator: 12.50 becomes 12,50.
        return value.toString().replace(QLatin1Char('.'), QLatin1Char(','));
    case TFieldType::ftDate:
        return value.toDate().toString(displayFormat.isEmpty() ? QStringLiteral("dd/MM/yyyy") : displayFormat);
    case TFieldType::ftDateTime:
        return value.toDateTime().toString(displayFormat.isEmpty() ? QStringLiteral("dd/MM/yyyy HH:mm:ss") : displayFormat);
    case TFieldType::ftTime:
        return value.toTime().toString(displayFormat.isEmpty() ? QStringLiteral("HH:mm:ss") : displayFormat);
    case TFieldType::ftBoolean:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case TFieldType::ftBlob:
        return QStringLiteral("(BLOB)");
    default:
        return value.toString();
    }
}

// The column's format goes before the field's own. A field found by ColumnField means the dataset
// is open, so DataSet() needs no further test here.
QString TDBGridModel::Text(int row, int column) const
{
    TField *f = ColumnField(column);
    if (!f)
        return {};
    const TDBGridColumn &c = m_columns[m_shown[column]];
    return FormatValue(*f, DataSet()->RowValue(row, f->Index()),
                       c.DisplayFormat.isEmpty() ? f->DisplayFormat() : c.DisplayFormat);
}

// Goes through the rows again at each call, as no total is kept. The result is invalid for a
// column without a footer, without a field, or with a sum asked of a type that cannot be added.
QVariant TDBGridModel::FooterValue(int column) const
{
    TField *f = ColumnField(column);
    if (!f)
        return {};
    const TDBGridColumn &c = m_columns[m_shown[column]];
    TDataSet *ds = DataSet();
    const int rows = ds->RecordCount();
    switch (c.FooterValueType) {
    case TFooterValueType::fvtCount:
        return rows;
    case TFooterValueType::fvtSum:
        switch (f->DataType()) {
        case TFieldType::ftBCD: {
            // Exact: decimals add up as fixed-point numbers.
            qint64 sum = 0;
            for (int r = 0; r < rows; ++r) {
                const QVariant v = ds->RowValue(r, f->Index());
                // Nulls are left out, so the conversion to fixed point gets no empty text.
                if (!v.isNull())
                    sum += TField::Fixed4FromDecimal(v.toString());
            }
            return TField::DecimalFromFixed4(sum);
        }
        case TFieldType::ftSmallint:
        case TFieldType::ftInteger:
        case TFieldType::ftLargeint: {
            qint64 sum = 0;
            // A null converts to 0 here and adds nothing, so it needs no test.
            for (int r = 0; r < rows; ++r)
                sum += ds->RowValue(r, f->Index()).toLongLong();
            return sum;
        }
        case TFieldType::ftFloat: {
            // Summed in binary floating point, so the total can carry small rounding errors,
            // unlike the decimal and integer sums.
            double sum = 0;
            for (int r = 0; r < rows; ++r)
                sum += ds->RowValue(r, f->Index()).toDouble();
            return sum;
        }
        default:
            return {};
        }
    case TFooterValueType::fvtNon:
        break;
    }
    return {};
}

QString TDBGridModel::FooterText(int column) const
{
    const QVariant v = FooterValue(column);
    if (v.isNull() || !v.isValid())
        return {};
    const TDBGridColumn &c = m_columns[m_shown[column]];
    // A count does not fall back to the column's DisplayFormat: a money format such as #,##0.00
    // would put decimals on a number of rows. A sum does fall back to it.
    if (c.FooterValueType == TFooterValueType::fvtCount)
        return c.FooterDisplayFormat.isEmpty() ? v.toString() : TField::FormatFloat(c.FooterDisplayFormat, v.toDouble());
    const QString format = !c.FooterDisplayFormat.isEmpty() ? c.FooterDisplayFormat : c.DisplayFormat;
    return FormatValue(*ColumnField(column), v, format);
}

// The column must be a shown one, as m_shown is read without a range test; data checks this before
// calling.
Qt::Alignment TDBGridModel::AlignmentOf(int column) const
{
    const TDBGridColumn &c = m_columns[m_shown[column]];
    if (c.Alignment)
        return c.Alignment | Qt::AlignVCenter;
    TField *f = ColumnField(column);
    // A check-box column stays on the left even when its field is numeric.
    const bool right = f && IsNumeric(f->DataType()) && !c.CheckBox;
    return (right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
}

// Null is unchecked, and so is a value that matches neither ValueChecked nor ValueUnchecked. A
// boolean field ignores both texts; other types compare as text without regard to case, so "s"
// matches "S".
bool TDBGridModel::IsChecked(int row, int column) const
{
    TField *f = ColumnField(column);
    if (!f)
        return false;
    const QVariant v = DataSet()->RowValue(row, f->Index());
    if (v.isNull())
        return false;
    if (f->DataType() == TFieldType::ftBoolean)
        return v.toBool();
    return v.toString().compare(m_columns[m_shown[column]].ValueChecked, Qt::CaseInsensitive) == 0;
}

int TDBGridModel::rowCount(const QModelIndex &parent) const
{
    // Answers with m_rows and not the dataset's present count, because views must not see a new
    // count before the reset that announces it. A valid parent has no children in a table.
    return parent.isValid() ? 0 : m_rows;
}

int TDBGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_shown.size());
}

QVariant TDBGridModel::data(const QModelIndex &index, int role) const
{
    // These range tests also guard the reads of m_shown below.
    if (!index.isValid() || !DataSet() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    const int row = index.row(), column = index.column();
    const bool check = m_columns[m_shown[column]].CheckBox;
    switch (role) {
    case Qt::DisplayRole:
        // A check-box column gives no text, so the cell shows the box alone.
        return check ? QVariant() : QVariant(Text(row, column));
    case Qt::EditRole: {
        // The plain value, without grouping or display format, as it can be typed back.
        TField *f = ColumnField(column);
        return f && !check ? QVariant(FormatValue(*f, DataSet()->RowValue(row, f->Index()), QString())) : QVariant();
    }
    case Qt::CheckStateRole:
        if (!check)
            return {};
        return IsChecked(row, column) ? Qt::Checked : Qt::Unchecked;
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(AlignmentOf(column));
    case Qt::ForegroundRole:
    case Qt::BackgroundRole:
    case Qt::FontRole: {
        // The callback runs once per role, so painting one cell can call it three times; it starts
        // each time from unset colours and a default font.
        if (!OnCellParams)
            return {};
        QColor fg, bg;
        QFont font;
        OnCellParams(row, column, fg, bg, font);
        if (role == Qt::ForegroundRole)
            return fg.isValid() ? QVariant(fg) : QVariant();
        if (role == Qt::BackgroundRole)
            return bg.isValid() ? QVariant(bg) : QVariant();
        // A font left at its default is reported as none, which lets the view use its own.
        return font == QFont() ? QVariant() : QVariant(font);
    }
    default:
        return {};
    }
}

// Decides in one place what may be changed; setData asks it again, so the read-only rules also
// hold for writes that do not come from an editor.
Qt::ItemFlags TDBGridModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (!index.isValid() || index.column() >= columnCount() || m_readOnly)
        return f;
    const TDBGridColumn &c = m_columns[m_shown[index.column()]];
    TField *field = ColumnField(index.column());
    if (!field || field->ReadOnly() || c.ReadOnly)
        return f;
    if (c.CheckBox)
        f |= Qt::ItemIsUserCheckable;
    else if (c.Editable && !field->Calculated())
        f |= Qt::ItemIsEditable;
    return f;
}

bool TDBGridModel::SetText(const QModelIndex &index, const QString &text)
{
    TDataSet *ds = DataSet();
    TField *f = ColumnField(index.column());
    if (!ds || !f)
        return false;
    try {
        // Edit and the field setters work on the current record, so the cursor moves first. It
        // stays put when already there, and a second cell typed in the same row continues the same
        // edit.
        if (ds->RecNo() != index.row() + 1)
            ds->SetRecNo(index.row() + 1);
        if (!ds->Editing())
            ds->Edit();
        // Blank text stores null instead of spaces or a failed number conversion.
        if (text.trimmed().isEmpty())
            f->Clear();
        else
            f->SetAsString(text);
    } catch (const EAbort &) {
        return false; // a check refused the change and has said why
    } catch (const EDatabaseError &e) {
        // The error ends here as a message, and false tells the view that the value was not taken.
        // If the row had already entered edit, it remains so.
        ShowMessage(e.Message());
        return false;
    }
    return true;
}

bool TDBGridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role == Qt::EditRole)
        return (flags(index) & Qt::ItemIsEditable) && SetText(index, value.toString());
    if (role != Qt::CheckStateRole || !(flags(index) & Qt::ItemIsUserCheckable))
        return false;
    TDataSet *ds = DataSet();
    TField *f = ColumnField(index.column());
    if (!ds || !f)
        return false;
    const TDBGridColumn &c = m_columns[m_shown[index.column()]];
    // The view sends a Qt::CheckState as a number: Checked is 2, and anything else,
    // PartiallyChecked (1) included, switches the value off.
    const bool on = value.toInt() == Qt::Checked;
    // The row becomes current, takes the value and is posted at once.
    if (ds->RecNo() != index.row() + 1)
        ds->SetRecNo(index.row() + 1);
    if (!ds->Editing())
        ds->Edit();
    if (f->DataType() == TFieldType::ftBoolean)
        f->SetAsBoolean(on);
    else
        f->SetAsString(on ? c.ValueChecked : c.ValueUnchecked);
    ds->Post();
    return true;
}

QVariant TDBGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Row headers keep Qt's default numbering.
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    const TDBGridColumn &c = m_columns[m_shown[section]];
    switch (role) {
    case Qt::DisplayRole: {
        // The caption is the column's title, else the field's label, else the bare field name,
        // which is what remains while the dataset is closed.
        if (!c.Title.isEmpty())
            return c.Title;
        TField *f = ColumnField(section);
        return f ? f->DisplayLabel() : c.FieldName;
    }
    case Qt::FontRole:
        if (c.TitleBold) {
            QFont font;
            font.setBold(true);
            return font;
        }
        return {};
    default:
        return {};
    }
}
