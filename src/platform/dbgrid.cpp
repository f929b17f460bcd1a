/*
 * Shows a dataset as a table and keeps the view's current row and the dataset's record together. A
 * row picked in the view moves the dataset through currentChanged(), and moves of the dataset
 * arrive in FollowDataSet(); m_following keeps one from setting off the other. Sorting and
 * filtering happen in the dataset, and both bookmark the record first to return to it. The text
 * filter borrows the dataset's filter handler, which RemoveFilter() has to give back. The footer
 * is painted in a margin below the viewport.
 */
#include "platform/dbgrid.h"

#include "platform/datasource.h"
#include "platform/eabort.h"
#include "platform/edatabaseerror.h"
#include "platform/messageservice.h"

#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

// Paints the totals under their columns. It takes positions from the header on each paint, so the
// constructor repaints it whenever sections are resized or moved or the view scrolls sideways.
class TDBGrid::Footer : public QWidget {
public:
    explicit Footer(TDBGrid *grid) : QWidget(grid), m_grid(grid) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().button());
        p.setPen(palette().color(QPalette::Mid));
        p.drawLine(0, 0, width(), 0);
        p.setPen(palette().color(QPalette::ButtonText));
        QFont bold = font();
        bold.setBold(true);
        p.setFont(bold);
        const QHeaderView *h = m_grid->horizontalHeader();
        TDBGridModel *m = m_grid->Model();
        for (int c = 0; c < m->columnCount(); ++c) {
            if (h->isSectionHidden(c))
                continue;
            const QString text = m->FooterText(c);
            if (text.isEmpty())
                continue;
            // Three pixels are left free on each side: a section at 100 with width 80 gets its
            // text between 103 and 177.
            const QRect cell(h->sectionViewportPosition(c) + 3, 0, h->sectionSize(c) - 6, height());
            p.drawText(cell, int(m->AlignmentOf(c)), text);
        }
    }

private:
    TDBGrid *m_grid;
};

TDBGrid::TDBGrid(QWidget *parent)
    : QTableView(parent), m_model(new TDBGridModel(this)), m_footer(new Footer(this))
{
    setModel(m_model);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAlternatingRowColors(true);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    m_footer->hide();

    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &TDBGrid::HeaderClicked);
    connect(m_model, &TDBGridModel::CurrentRowChanged, this, &TDBGrid::FollowDataSet);
    connect(m_model, &TDBGridModel::FooterChanged, m_footer, qOverload<>(&QWidget::update));
    // Connected after setModel(), so it runs once the view has handled the reset itself. A width
    // dragged by the user lasts until the next reset if the column sets its own; a Width of 0
    // leaves the section as it is.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        const QVector<TDBGridColumn> &cols = m_model->Columns();
        for (int c = 0; c < m_model->columnCount(); ++c) {
            const int w = cols[m_model->ColumnIndex(c)].Width;
            if (w > 0)
                setColumnWidth(c, w);
        }
    });
    connect(horizontalHeader(), &QHeaderView::sectionResized, m_footer, qOverload<>(&QWidget::update));
    connect(horizontalHeader(), &QHeaderView::sectionMoved, m_footer, qOverload<>(&QWidget::update));
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, m_footer, qOverload<>(&QWidget::update));
}

TDBGrid::~TDBGrid()
{
    RemoveFilter();
}

void TDBGrid::SetDataSource(TDataSource *source)
{
    // Has to come before the model changes source, while the filter still belongs to the old
    // dataset; the text is cleared so that it does not carry over to the new one.
    RemoveFilter();
    m_filterText.clear();
    m_model->SetDataSource(source);
}

void TDBGrid::RemoveFilter()
{
    if (!m_filterDataSet)
        return;
    TDataSet *ds = m_filterDataSet;
    // Cleared before the dataset is touched, so a call that comes back here during the refresh
    // finds nothing left to remove.
    m_filterDataSet = nullptr;
    ds->OnFilterRecord = m_outerFilter;
    m_outerFilter = nullptr;
    // Switched off first so that switching on again is a real change, made with the restored
    // handler in place.
    ds->SetFiltered(false);
    ds->SetFiltered(m_wasFiltered);
}

void TDBGrid::SetColumns(const QVector<TDBGridColumn> &columns)
{
    m_model->SetColumns(columns);
    // Cells open an editor only in grids that have a column typed into in place.
    const bool editable = std::any_of(columns.begin(), columns.end(), [](const TDBGridColumn &c) { return c.Editable; });
    setEditTriggers(editable ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                   | QAbstractItemView::AnyKeyPressed
                             : QAbstractItemView::NoEditTriggers);
}

void TDBGrid::EditCurrentRow(const QString &fieldName)
{
    const int row = m_model->CurrentRow();
    const int column = m_model->ColumnOfField(fieldName);
    if (row < 0 || column < 0)
        return;
    const QModelIndex cell = m_model->index(row, column);
    setCurrentIndex(cell);
    setFocus();
    edit(cell);
}

void TDBGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    // Remembered even while following, so the focused column can be found again after a reset has
    // taken the current cell away.
    if (current.isValid())
        m_column = current.column();
    if (m_following || !current.isValid())
        return;
    TDataSet *ds = m_model->DataSet();
    // Rows count from 0 and RecNo from 1, so picking row 4 asks for record 5. When they already
    // agree there is nothing to move.
    if (!ds || ds->RecNo() == current.row() + 1)
        return;
    try {
        ds->SetRecNo(current.row() + 1);
    } catch (const EAbort &) {
        // a check refused to leave the row; it has said why
    } catch (const EDatabaseError &e) {
        ShowMessage(e.Message());
    }
    // Wherever the dataset ended up, the grid shows it (also when the move failed).
    if (ds->RecNo() != current.row() + 1)
        FollowDataSet(m_model->CurrentRow());
}

void TDBGrid::FollowDataSet(int row)
{
    if (m_following)
        return;
    // setCurrentIndex() below ends up in currentChanged(), which would move the dataset again
    // without this flag.
    m_following = true;
    if (row < 0 || row >= m_model->rowCount()) {
        selectionModel()->clear();
    } else {
        // a reset of the rows (a post, a sort) keeps the focused column
        const int column = currentIndex().isValid() ? currentIndex().column() : m_column;
        // The remembered column may no longer exist: column 5 in a grid cut down to 3 columns
        // becomes column 2.
        const QModelIndex target = m_model->index(row, qMin(column, m_model->columnCount() - 1));
        if (target != currentIndex())
            selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        scrollTo(target);
    }
    m_following = false;
}

void TDBGrid::HeaderClicked(int column)
{
    // Sent before the sort checks, so listeners hear of the click even when the grid does not sort
    // by itself.
    emit TitleClick(column);
    if (!m_autoSort)
        return;
    TDataSet *ds = m_model->DataSet();
    TField *f = m_model->ColumnField(column);
    if (!ds || !f)
        return;
    const QString current = ds->IndexFieldNames();
    const bool ascNow = current.startsWith(f->FieldName(), Qt::CaseInsensitive)
                        && !current.contains(QStringLiteral(" Desc"), Qt::CaseInsensitive);
    SortByColumn(column, ascNow ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void TDBGrid::SortByColumn(int column, Qt::SortOrder order)
{
    TDataSet *ds = m_model->DataSet();
    TField *f = m_model->ColumnField(column);
    if (!ds || !f)
        return;
    // Sorting renumbers the rows, so the record is kept by bookmark and not by RecNo.
    const TBookmark keep = ds->GetBookmark();
    // HeaderClicked() looks for this " Desc" to choose the next direction, so the suffix must stay
    // the same in both places.
    ds->SetIndexFieldNames(f->FieldName() + (order == Qt::DescendingOrder ? QStringLiteral(" Desc") : QStringLiteral(" Asc")));
    if (ds->BookmarkValid(keep) && ds->GetBookmark() != keep)
        ds->GotoBookmark(keep);
    horizontalHeader()->setSortIndicatorShown(true);
    horizontalHeader()->setSortIndicator(column, order);
    FollowDataSet(m_model->CurrentRow());
}

void TDBGrid::SetFilterText(const QString &text)
{
    TDataSet *ds = m_model->DataSet();
    m_filterText = text.trimmed();
    if (!ds)
        return;
    const TBookmark keep = ds->GetBookmark();
    if (m_filterText.isEmpty()) {
        RemoveFilter();
    } else {
        // The dataset's own handler is saved only when the filter is first set. Saving it again on
        // the next text, say "ana" after "an", would take the grid's own handler for the outer
        // one, and RemoveFilter() could no longer bring the original back.
        if (m_filterDataSet != ds) {
            RemoveFilter();
            m_filterDataSet = ds;
            m_outerFilter = ds->OnFilterRecord;
            m_wasFiltered = ds->Filtered();
        }
        // The texts as the cells show them; the handler keeps copies, not the grid.
        QVector<QPair<QString, QString>> shown;
        for (int c = 0; c < m_model->columnCount(); ++c) {
            const TDBGridColumn &col = m_model->Columns()[m_model->ColumnIndex(c)];
            shown.append({col.FieldName, col.DisplayFormat});
        }
        // A row has to pass the earlier handler first, and then one column containing the text is
        // enough. Values are compared as formatted, so the user finds what the cells show, with
        // the field's own format where the column has none.
        ds->OnFilterRecord = [needle = m_filterText, shown, outer = m_outerFilter](TDataSet &d, bool &accept) {
            if (outer) {
                outer(d, accept);
                if (!accept)
                    return;
            }
            accept = false;
            for (const auto &[name, columnFormat] : shown) {
                if (TField *f = d.FindField(name)) {
                    const QString format = columnFormat.isEmpty() ? f->DisplayFormat() : columnFormat;
                    if (TDBGridModel::FormatValue(*f, f->Value(), format).contains(needle, Qt::CaseInsensitive)) {
                        accept = true;
                        return;
                    }
                }
            }
        };
        // With a filter already on, only the handler has changed; going off and on makes the
        // dataset apply the new one.
        ds->SetFiltered(false);
        ds->SetFiltered(true);
    }
    if (ds->BookmarkValid(keep) && ds->GetBookmark() != keep)
        ds->GotoBookmark(keep);
    FollowDataSet(m_model->CurrentRow());
}

void TDBGrid::SetShowFooter(bool on)
{
    m_showFooter = on;
    m_footer->setVisible(on);
    updateGeometries();
}

void TDBGrid::updateGeometries()
{
    QTableView::updateGeometries();
    const QMargins m = viewportMargins();
    // The base call has just set the margins for the headers alone, so the footer's strip is added
    // again each time. Rows of 20 pixels give a strip of 22.
    const int h = m_showFooter ? verticalHeader()->defaultSectionSize() + 2 : 0;
    if (m.bottom() != h)
        setViewportMargins(m.left(), m.top(), m.right(), h);
    PlaceFooter();
}

void TDBGrid::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    PlaceFooter();
}

void TDBGrid::PlaceFooter()
{
    if (!m_showFooter)
        return;
    const QRect vp = viewport()->geometry();
    // QRect::bottom() is the last row inside, so the footer starts one below it. It shares the
    // viewport's left edge and width, which lets the header's viewport positions serve as paint
    // positions.
    m_footer->setGeometry(vp.left(), vp.bottom() + 1, vp.width(), viewportMargins().bottom());
    m_footer->raise();
    m_footer->update();
}

// Collects the grid as the user sees it: visible columns in their dragged order, and the rows the
// model holds now. Titles, widths, alignments and the cells of each row share that column order;
// the footer texts are filled in only while the footer is shown.
TDBGridExport TDBGrid::ExportData() const
{
    TDBGridExport out;
    const QHeaderView *h = horizontalHeader();
    QVector<int> columns;
    for (int v = 0; v < h->count(); ++v) {
        // Sections are walked by visual place and turned into model columns: with the order 2, 0,
        // 1 and column 0 hidden, the list becomes 2, 1.
        const int c = h->logicalIndex(v);
        if (!h->isSectionHidden(c))
            columns.append(c);
    }
    for (int c : std::as_const(columns)) {
        out.Titles.append(m_model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString());
        out.Widths.append(columnWidth(c));
        out.Alignments.append(m_model->AlignmentOf(c));
        if (m_showFooter)
            out.Footer.append(m_model->FooterText(c));
    }
    for (int r = 0; r < m_model->rowCount(); ++r) {
        QStringList row;
        for (int c : std::as_const(columns))
            row.append(m_model->Text(r, c));
        out.Rows.append(row);
    }
    return out;
}
