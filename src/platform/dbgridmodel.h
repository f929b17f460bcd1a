#pragma once
// Table model over a data source: one row per row of the dataset's view (filter and order as
// the dataset has them), one column per visible grid column. Reads rows without moving the
// dataset's cursor; follows the dataset's changes.
#include "platform/datalink.h"
#include "platform/dbgridcolumn.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QFont>
#include <QVector>
#include <functional>
#include <memory>

class TDataSet;
class TDataSource;
class TField;

class TDBGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TDBGridModel(QObject *parent = nullptr);
    ~TDBGridModel() override;

    void SetDataSource(TDataSource *source);
    TDataSource *DataSource() const;
    TDataSet *DataSet() const;

    // Columns; with none set, every visible field of the dataset is shown.
    void SetColumns(const QVector<TDBGridColumn> &columns);
    const QVector<TDBGridColumn> &Columns() const { return m_columns; }
    TDBGridColumn &Column(int column) { return m_columns[m_shown.value(column)]; }
    // Index (in Columns()) of a shown column, and the field it shows (null when unknown).
    int ColumnIndex(int column) const { return m_shown.value(column, -1); }
    TField *ColumnField(int column) const;
    int ColumnOfField(const QString &fieldName) const;

    void SetTitleBold(int column, bool bold);

    void SetReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool ReadOnly() const { return m_readOnly; }

    // Value of a field in a row (grid order), whatever columns show.
    QVariant Value(int row, const QString &fieldName) const;
    QString Text(int row, int column) const;
    Qt::Alignment AlignmentOf(int column) const;

    // Footer of a column: the exact sum (decimal text for decimal columns) or the row count.
    QVariant FooterValue(int column) const;
    QString FooterText(int column) const;

    // Current row of the dataset in grid order (-1 when none).
    int CurrentRow() const;

    // Colours and font of a cell, decided by the window (e.g. inactive rows in red).
    std::function<void(int row, int column, QColor &foreground, QColor &background, QFont &font)> OnCellParams;

    // Text of a value as a grid cell shows it (Brazilian separators, display format applied).
    static QString FormatValue(const TField &field, const QVariant &value, const QString &displayFormat);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

signals:
    void CurrentRowChanged(int row);
    void FooterChanged();

private:
    class Link;
    friend class Link;
    void Reset();
    void RowChanged();
    void Rebuild();
    bool IsChecked(int row, int column) const;
    // A text typed into an editable cell: the row becomes current and enters edit (not posted).
    bool SetText(const QModelIndex &index, const QString &text);

    std::unique_ptr<Link> m_link;
    QVector<TDBGridColumn> m_columns;
    bool m_autoColumns = true;
    QVector<int> m_shown; // shown column -> index in m_columns
    bool m_readOnly = false;
    int m_rows = 0; // rows as the views know them (set on reset)
};
