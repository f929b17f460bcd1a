/*
 * Checks a grid laid over a dataset, where the two keep one shared position: moving the cursor
 * selects a row, and selecting a row moves the cursor. Sorting, filtering, footers, check cells
 * and typing in place all act through the same query, so their effects are read back from the
 * dataset, from the grid's model or from the table. Rows and columns of the model count from 0
 * while RecNo counts from 1. Most tests use the same column set, in which one hidden column makes
 * the model's column numbers differ from positions in the list.
 */
#include "platform/dbgrid.h"
#include "dbcontrolsdb.h"
#include "support/scriptedanswerer.h"
#include "widgettestutil.h"

#include <QHeaderView>
#include <QLineEdit>

namespace {

// Gives five columns of which four are shown. The model numbers only the shown ones: id 0,
// descricao 1, preco 2, ativo 3, although ativo is at position 4 in this list. Adding or hiding a
// column here shifts the indexes used by the tests.
QVector<TDBGridColumn> ProductColumns()
{
    TDBGridColumn id;
    id.FieldName = QStringLiteral("id");
    id.Title = QStringLiteral("Código");
    id.Width = 50;
    id.FooterValueType = TFooterValueType::fvtCount;
    TDBGridColumn desc;
    desc.FieldName = QStringLiteral("descricao");
    desc.Title = QStringLiteral("Produto");
    TDBGridColumn preco;
    preco.FieldName = QStringLiteral("preco");
    preco.Title = QStringLiteral("Preço");
    preco.DisplayFormat = QStringLiteral("#,##0.00");
    preco.FooterValueType = TFooterValueType::fvtSum;
    TDBGridColumn hidden;
    hidden.FieldName = QStringLiteral("obs");
    hidden.Visible = false;
    TDBGridColumn ativo;
    ativo.FieldName = QStringLiteral("ativo");
    ativo.Title = QStringLiteral("Ativo");
    ativo.CheckBox = true;
    return {id, desc, preco, hidden, ativo};
}

// Reads by field name, so it tells which record a row holds whatever the sort order or columns.
int IdAt(const TDBGrid &g, int row) { return g.Model()->Value(row, QStringLiteral("id")).toInt(); }

} // namespace

TEST_F(DbControlsTest, GridAndDataSetCursorFollowEachOther)
{
    TDBGrid g;
    g.SetDataSource(&ds);
    g.SetColumns(ProductColumns());
    q.Open();
    ASSERT_EQ(g.model()->rowCount(), 3);
    ASSERT_EQ(g.model()->columnCount(), 4);
    EXPECT_EQ(g.model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Produto"));
    EXPECT_EQ(g.columnWidth(0), 50);
    EXPECT_EQ(g.currentIndex().row(), 0);

    q.Last();
    // The cursor moved by code and the grid followed; the next block goes the other way.
    EXPECT_EQ(g.currentIndex().row(), 2);
    EXPECT_TRUE(g.selectionModel()->isRowSelected(2, {}));

    g.setCurrentIndex(g.model()->index(1, 1));
    // Model row 1 is record 2.
    EXPECT_EQ(q.RecNo(), 2);
    EXPECT_EQ(q.FieldByName(QStringLiteral("descricao")).AsString(), QStringLiteral("DETERGENTE"));
    g.setFocus();
    PressKey(&g, Qt::Key_Down);
    EXPECT_EQ(q.RecNo(), 3);

    // Cells show formatted values; an edit of the current row shows at once.
    EXPECT_EQ(g.model()->data(g.model()->index(0, 2), Qt::DisplayRole).toString(), QStringLiteral("1.234,56"));
    EXPECT_EQ(g.model()->data(g.model()->index(1, 2), Qt::DisplayRole).toString(), QString());
    // The alignment also carries a vertical part, which the mask removes before comparing.
    EXPECT_EQ(g.model()->data(g.model()->index(0, 2), Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    q.Edit();
    q.FieldByName(QStringLiteral("descricao")).SetAsString(QStringLiteral("CAFE FORTE"));
    // The cursor is on record 3 since the key press, so the pending change shows in model row 2
    // without a post.
    EXPECT_EQ(g.model()->data(g.model()->index(2, 1), Qt::DisplayRole).toString(), QStringLiteral("CAFE FORTE"));
    q.Cancel();

    // Appending adds a row and selects it; cancelling takes it away again.
    q.Append();
    // The appended row counts before it is posted, which is why cancelling has to take the count
    // back to 3.
    EXPECT_EQ(g.model()->rowCount(), 4);
    EXPECT_EQ(g.currentIndex().row(), 3);
    q.Cancel();
    EXPECT_EQ(g.model()->rowCount(), 3);
    q.Close();
    EXPECT_EQ(g.model()->rowCount(), 0);
}

TEST_F(DbControlsTest, SortingAndFilteringKeepTheCurrentRecord)
{
    TDBGrid g;
    g.SetDataSource(&ds);
    g.SetColumns(ProductColumns());
    q.Open();
    q.Locate(QStringLiteral("id"), 3); // CAFE
    // Adds up the column numbers, not the clicks: three clicks on column 1 give 3, and the later
    // one on column 2 gives 5.
    int titleClicks = 0;
    QObject::connect(&g, &TDBGrid::TitleClick, [&](int c) { titleClicks += c; });

    // Raises the header's own signal in place of a mouse click.
    g.horizontalHeader()->sectionClicked(1); // by description: ARROZ, CAFE, DETERGENTE
    EXPECT_EQ(q.IndexFieldNames(), QStringLiteral("descricao Asc"));
    EXPECT_EQ(IdAt(g, 0), 1);
    EXPECT_EQ(IdAt(g, 1), 3);
    EXPECT_EQ(q.FieldByName(QStringLiteral("id")).AsInteger(), 3);
    EXPECT_EQ(g.currentIndex().row(), 1);
    g.horizontalHeader()->sectionClicked(1); // again: descending
    EXPECT_EQ(q.IndexFieldNames(), QStringLiteral("descricao Desc"));
    // Descending gives DETERGENTE, CAFE, ARROZ. CAFE stays in the middle either way, so the id is
    // checked along with the row number.
    EXPECT_EQ(IdAt(g, 0), 2);
    EXPECT_EQ(q.FieldByName(QStringLiteral("id")).AsInteger(), 3);
    EXPECT_EQ(g.currentIndex().row(), 1);
    g.horizontalHeader()->sectionClicked(1); // and ascending again
    EXPECT_EQ(q.IndexFieldNames(), QStringLiteral("descricao Asc"));
    EXPECT_EQ(titleClicks, 3);

    // The window may sort by itself instead.
    g.SetAutoSort(false);
    g.horizontalHeader()->sectionClicked(2);
    // The order is unchanged, yet the click is still reported, which is what lets a window do its
    // own sorting.
    EXPECT_EQ(q.IndexFieldNames(), QStringLiteral("descricao Asc"));
    EXPECT_EQ(titleClicks, 5);

    // A filter over the loaded rows, on any shown column's text.
    g.SetFilterText(QStringLiteral("a"));   // ARROZ, CAFE (DETERGENTE has no 'a')
    EXPECT_EQ(g.model()->rowCount(), 2);
    EXPECT_EQ(q.FieldByName(QStringLiteral("id")).AsInteger(), 3);
    EXPECT_EQ(g.currentIndex().row(), 1);
    g.SetFilterText(QStringLiteral("1.234,56")); // formatted price of ARROZ
    EXPECT_EQ(g.model()->rowCount(), 1);
    // CAFE was current but is filtered out, so the cursor moves to the one row left. Clearing the
    // filter brings the rows back but not the old position: record 1 stays current.
    EXPECT_EQ(q.FieldByName(QStringLiteral("id")).AsInteger(), 1);
    g.SetFilterText(QString());
    EXPECT_EQ(g.model()->rowCount(), 3);
    EXPECT_EQ(q.FieldByName(QStringLiteral("id")).AsInteger(), 1);

    // The dataset's own record filter still applies under the grid's.
    q.OnFilterRecord = [](TDataSet &d, bool &accept) { accept = d.FieldByName(QStringLiteral("ativo")).AsInteger() == 1; };
    q.SetFiltered(true);
    // DETERGENTE also has an e, but its ativo is 0 and the dataset's filter has already dropped
    // it.
    g.SetFilterText(QStringLiteral("e"));   // active rows with an 'e': CAFE
    EXPECT_EQ(g.model()->rowCount(), 1);
    EXPECT_EQ(IdAt(g, 0), 3);
    g.SetFilterText(QString());
    // Clearing the grid's text removes only its own condition; the dataset's filter still leaves
    // ARROZ and CAFE.
    EXPECT_TRUE(q.Filtered());
    EXPECT_EQ(g.model()->rowCount(), 2);
}

TEST_F(DbControlsTest, FooterSumsDecimalsExactlyAndExportTakesWhatIsShown)
{
    // The price of row 2 starts as null, so it gets a value here to give the sum three terms.
    db().exec(QStringLiteral("UPDATE prod SET preco = 0.20 WHERE id = 2"));
    TDBGrid g;
    g.SetDataSource(&ds);
    g.SetColumns(ProductColumns());
    g.SetShowFooter(true);
    q.Open();
    // 1234.56 + 0.20 + 0.10 (a double sum would not give exactly 1234.86)
    EXPECT_EQ(g.Model()->FooterValue(2).toString(), QStringLiteral("1234.8600"));
    // The raw sum keeps four decimals, and the column's display format brings it to two with
    // Brazilian separators.
    EXPECT_EQ(g.Model()->FooterText(2), QStringLiteral("1.234,86"));
    // The id column counts rows instead of adding them up, and descricao has no footer type, so
    // its text is empty.
    EXPECT_EQ(g.Model()->FooterText(0), QStringLiteral("3"));
    EXPECT_EQ(g.Model()->FooterText(1), QString());

    // The footer follows edits and filters.
    q.Edit();
    q.FieldByName(QStringLiteral("preco")).SetAsDecimal(QStringLiteral("0.01"));
    // The first row is current, so its 1234.56 is replaced for the moment: 0.01 + 0.20 + 0.10 =
    // 0.31.
    EXPECT_EQ(g.Model()->FooterText(2), QStringLiteral("0,31"));
    q.Cancel();
    g.SetFilterText(QStringLiteral("DETER"));
    // Only DETERGENTE is left, so the sum is its own price and the count is 1.
    EXPECT_EQ(g.Model()->FooterText(2), QStringLiteral("0,20"));
    EXPECT_EQ(g.Model()->FooterText(0), QStringLiteral("1"));
    g.SetFilterText(QString());

    // Sorted by description, CAFE with id 3 comes second, which shows that the export follows the
    // order on screen. The hidden obs column is missing from its titles and cells.
    g.horizontalHeader()->sectionClicked(1);
    const TDBGridExport e = g.ExportData();
    EXPECT_EQ(e.Titles, (QStringList{"Código", "Produto", "Preço", "Ativo"}));
    ASSERT_EQ(e.Rows.size(), 3);
    EXPECT_EQ(e.Rows[0], (QStringList{"1", "ARROZ", "1.234,56", "1"}));
    EXPECT_EQ(e.Rows[1], (QStringList{"3", "CAFE", "0,10", "1"}));
    EXPECT_EQ(e.Footer, (QStringList{"3", "", "1.234,86", ""}));
    EXPECT_EQ(e.Alignments[2] & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_EQ(e.Widths[0], 50);
}

TEST_F(DbControlsTest, CheckColumnWritesAndPostsTheClickedRow)
{
    TDBGrid g;
    g.SetDataSource(&ds);
    g.SetColumns(ProductColumns());
    q.Open();
    // Row 1 is not the current row, which is still the first, so ticking the cell has to move the
    // cursor as well.
    const QModelIndex cell = g.model()->index(1, 3);
    EXPECT_EQ(g.model()->data(cell, Qt::CheckStateRole).toInt(), Qt::Unchecked);
    ASSERT_TRUE(g.model()->flags(cell) & Qt::ItemIsUserCheckable);
    ASSERT_TRUE(g.model()->setData(cell, Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(q.RecNo(), 2);
    // Back in browse with no call to Post here: the one setData moved to the row, changed the
    // field and posted it.
    EXPECT_EQ(q.State(), TDataSetState::dsBrowse);
    EXPECT_EQ(db().scalar(QStringLiteral("select ativo from prod where id = 2")).toInt(), 1);
    EXPECT_EQ(g.model()->data(cell, Qt::CheckStateRole).toInt(), Qt::Checked);

    g.SetReadOnly(true);
    EXPECT_FALSE(g.model()->flags(cell) & Qt::ItemIsUserCheckable);
    // The model refuses the write itself, so the cell stays shut even for code that does not look
    // at its flags.
    EXPECT_FALSE(g.model()->setData(cell, Qt::Unchecked, Qt::CheckStateRole));
}

TEST_F(DbControlsTest, GridWithoutColumnsShowsEveryVisibleField)
{
    TDBGrid g;
    g.SetDataSource(&ds);
    q.Open();
    EXPECT_EQ(g.model()->columnCount(), q.FieldCount());
    EXPECT_EQ(g.model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("descricao"));
    // Cells of a row whose "ativo" is 0 in red, as the registration lists draw them.
    g.Model()->OnCellParams = [&](int row, int, QColor &fg, QColor &, QFont &) {
        if (g.Model()->Value(row, QStringLiteral("ativo")).toInt() == 0)
            fg = QColor(255, 0, 0);
    };
    // Row 1 is DETERGENTE with ativo 0. For row 0 the handler leaves the colour alone, and the
    // model then returns an invalid value, which lets the view use its normal colour.
    EXPECT_EQ(g.model()->data(g.model()->index(1, 1), Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 0));
    EXPECT_FALSE(g.model()->data(g.model()->index(0, 1), Qt::ForegroundRole).isValid());
}

TEST_F(DbControlsTest, AGridThatGoesAwayTakesItsFilterWithIt)
{
    q.Open();
    {
        // The inner scope destroys the grid while the query is still open.
        TDBGrid g;
        g.SetDataSource(&ds);
        g.SetColumns(ProductColumns());
        g.SetFilterText(QStringLiteral("CAFE"));
        // The grid's filter works on the dataset itself, so anything else that uses this query
        // also sees one row.
        EXPECT_EQ(q.RecordCount(), 1);
    }
    // The window closed; the query lives on and shows every row again.
    EXPECT_FALSE(q.Filtered());
    EXPECT_EQ(q.RecordCount(), 3);
    // The refresh loads the rows again, so a filter left behind would show up here.
    q.Refresh();
    EXPECT_EQ(q.RecordCount(), 3);

    TDBGrid g;
    g.SetDataSource(&ds);
    g.SetFilterText(QStringLiteral("CAFE"));
    EXPECT_EQ(q.RecordCount(), 1);
    TDataSource other;
    g.SetDataSource(&other);
    // Giving the grid another source also lifts its filter from the query it leaves, even though
    // the grid lives on.
    EXPECT_EQ(q.RecordCount(), 3);
}

TEST_F(DbControlsTest, EditableColumnsAreTypedIntoInPlaceAndTheRestStayShut)
{
    TScriptedAnswerer user;
    QWidget window;
    auto *g = new TDBGrid(&window);
    g->SetDataSource(&ds);
    QVector<TDBGridColumn> cols = ProductColumns();
    g->SetColumns(cols);
    EXPECT_EQ(g->editTriggers(), QAbstractItemView::NoEditTriggers); // no column opted in
    // This changes the local list only; the grid learns of it through the second SetColumns.
    cols[2].Editable = true; // preco
    g->SetColumns(cols);
    window.show();
    QApplication::setActiveWindow(&window);
    q.Open();
    QAbstractItemModel *m = g->model();
    EXPECT_FALSE(m->flags(m->index(0, 1)) & Qt::ItemIsEditable);
    ASSERT_TRUE(m->flags(m->index(2, 2)) & Qt::ItemIsEditable);
    EXPECT_EQ(m->data(m->index(0, 2), Qt::EditRole).toString(), QStringLiteral("1234,56")); // no grouping to retype
    // Direct writes to a column that was not opted in are refused too, before the dataset enters
    // edit.
    EXPECT_FALSE(m->setData(m->index(0, 1), QStringLiteral("FEIJAO"), Qt::EditRole));
    EXPECT_EQ(q.State(), TDataSetState::dsBrowse);

    // Typed through the cell's own editor: the row becomes current and stays in edit, unposted.
    q.Last();
    const QModelIndex cell = m->index(2, 2);
    g->EditCurrentRow(QStringLiteral("preco"));
    // The cell editor is a child of the viewport and exists only while the cell is being edited,
    // so it is looked up after EditCurrentRow.
    auto *editor = g->viewport()->findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("2,5"));
    PressKey(editor, Qt::Key_Return);
    QCoreApplication::processEvents(); // the editor hands its text over queued
    EXPECT_EQ(q.RecNo(), 3);
    EXPECT_EQ(q.State(), TDataSetState::dsEdit);
    // The comma typed by the user becomes a point in the field, and the display format adds the
    // second decimal.
    EXPECT_EQ(q.FieldByName(QStringLiteral("preco")).AsString(), QStringLiteral("2.5"));
    EXPECT_EQ(m->data(cell, Qt::DisplayRole).toString(), QStringLiteral("2,50"));
    // The table still holds the old price, as the change is only pending in the dataset.
    EXPECT_EQ(db().scalar(QStringLiteral("select cast(preco as char) from prod where id = 3")).toString(), QStringLiteral("0.10"));
    // Leaving the row posts it.
    g->setCurrentIndex(m->index(0, 2));
    EXPECT_EQ(q.State(), TDataSetState::dsBrowse);
    EXPECT_EQ(db().scalar(QStringLiteral("select cast(preco as char) from prod where id = 3")).toString(), QStringLiteral("2.50"));

    // Text the field cannot take is refused with the field's message; an emptied cell clears it.
    EXPECT_FALSE(m->setData(m->index(0, 2), QStringLiteral("dez"), Qt::EditRole));
    EXPECT_EQ(user.Shown().size(), 1);
    // The cursor is now on row 0, and the refused text leaves its price as it was.
    EXPECT_EQ(q.FieldByName(QStringLiteral("preco")).AsString(), QStringLiteral("1234.56"));
    EXPECT_TRUE(m->setData(m->index(0, 2), QString(), Qt::EditRole));
    EXPECT_TRUE(q.FieldByName(QStringLiteral("preco")).IsNull());
    // Drops the emptied price, which was never posted, so the checks below start from browse.
    q.Cancel();

    // A read-only grid or field keeps every cell shut.
    q.FieldByName(QStringLiteral("preco")).SetReadOnly(true);
    // The flags follow the field's read-only setting when they are asked for, so no new SetColumns
    // is needed.
    EXPECT_FALSE(m->flags(cell) & Qt::ItemIsEditable);
    q.FieldByName(QStringLiteral("preco")).SetReadOnly(false);
    g->SetReadOnly(true);
    EXPECT_FALSE(m->flags(cell) & Qt::ItemIsEditable);
    EXPECT_FALSE(m->setData(cell, QStringLiteral("3"), Qt::EditRole));
}
