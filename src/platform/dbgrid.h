#pragma once
// Data grid: shows a data source through TDBGridModel. The selected row and the dataset's
// cursor follow each other; a click on a title sorts the dataset by that column (AutoSort,
// again for descending); a filter text keeps the loaded rows that contain it; an optional
// footer shows per-column sums or counts; ExportData hands the shown content to exporters.
#include "platform/dbgridexport.h"
#include "platform/dbgridmodel.h"

#include <QPointer>
#include <QTableView>
#include <functional>

class TDBGrid : public QTableView {
    Q_OBJECT
public:
    explicit TDBGrid(QWidget *parent = nullptr);
    ~TDBGrid() override;

    // A filter text set earlier is taken off the previous dataset.
    void SetDataSource(TDataSource *source);
    TDataSource *DataSource() const { return m_model->DataSource(); }
    TDBGridModel *Model() const { return m_model; }

    void SetColumns(const QVector<TDBGridColumn> &columns);
    const QVector<TDBGridColumn> &Columns() const { return m_model->Columns(); }
    // Opens the editor of a field's cell in the current row (an editable column).
    void EditCurrentRow(const QString &fieldName);
    // The field of the focused column (null when none).
    TField *SelectedField() const { return m_model->ColumnField(currentIndex().column()); }

    void SetReadOnly(bool readOnly) { m_model->SetReadOnly(readOnly); }
    bool ReadOnly() const { return m_model->ReadOnly(); }

    // Sorting by title click (on by default); TitleClick is emitted either way.
    void SetAutoSort(bool on) { m_autoSort = on; }
    bool AutoSort() const { return m_autoSort; }
    // Sorts the dataset by a column; the current row stays current.
    void SortByColumn(int column, Qt::SortOrder order);

    // Keeps the loaded rows where some shown column's text contains `text` (letter case
    // ignored); an empty text shows every row again. The current row stays when it passes.
    // The dataset keeps its own record filter, which still applies; the grid's filter comes
    // off when the text is emptied, the source changes or the grid goes away.
    void SetFilterText(const QString &text);
    const QString &FilterText() const { return m_filterText; }

    void SetShowFooter(bool on);
    bool ShowFooter() const { return m_showFooter; }

    TDBGridExport ExportData() const;

signals:
    void TitleClick(int column);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void updateGeometries() override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;

private:
    class Footer;
    void FollowDataSet(int row);
    void HeaderClicked(int column);
    void PlaceFooter();
    void RemoveFilter();

    TDBGridModel *m_model;
    Footer *m_footer;
    bool m_autoSort = true;
    bool m_showFooter = false;
    bool m_following = false;
    int m_column = 0; // the focused column, kept across resets of the rows
    QString m_filterText;
    QPointer<TDataSet> m_filterDataSet; // the dataset the grid's filter is installed on
    std::function<void(TDataSet &, bool &)> m_outerFilter; // that dataset's own record filter
    bool m_wasFiltered = false;
};
