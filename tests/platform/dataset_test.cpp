/*
 * Checks datasets over live queries and in-memory tables: cursor movement, events, searching,
 * filters, calculated fields, cached changes, master-detail links and notices to views. Most tests
 * open a query on the same four products, change rows through its fields, and compare the
 * dataset's view with what the server holds. Without cached updates a Post or Delete is written at
 * once; with them, changes wait in a log until ApplyUpdates, and a rollback makes them pending
 * again. Handlers and cached mode are set before opening where a test needs them from the first
 * row.
 */
#include "platform/datalink.h"
#include "platform/datasource.h"
#include "platform/edatabaseerror.h"
#include "platform/memtable.h"
#include "platform/query.h"
#include "platform/updatesql.h"
#include "platformdb.h"

namespace {

// Gives each test a fresh product table with ids 1 to 4, so the next generated key is 5. The names
// mix case and accents on purpose, for the search and sorting tests.
class DatasetTest : public PlatformDbTest {
protected:
    void SetUp() override
    {
        PlatformDbTest::SetUp();
        // A skip raised in the base SetUp ends only that function, so without this check the
        // statements below would still run with no usable database.
        if (IsSkipped())
            return;
        db().exec(QStringLiteral("CREATE TABLE prod (id INT PRIMARY KEY AUTO_INCREMENT, descricao VARCHAR(40), "
                                 "grupo INT, preco DECIMAL(15,2), qtde DECIMAL(15,3), ativo INT DEFAULT 1) ENGINE=InnoDB"));
        db().exec(QStringLiteral("INSERT INTO prod (id, descricao, grupo, preco, qtde, ativo) VALUES "
                                 "(1, 'Arroz', 1, 10.50, 2, 1), (2, 'Feijão', 1, 8.25, 1, 0), (3, 'café', 2, 15.00, 3, 1), "
                                 "(4, 'Açúcar', 2, 4.99, 0.5, 1)"));
    }

    // The order by id makes RecNo equal to the id in the unfiltered rows, which several tests rely
    // on. Handlers that should see the opening must be assigned before this call.
    void OpenProd(TQuery &q)
    {
        q.setObjectName(QStringLiteral("q_prod"));
        q.SetSQL(QStringLiteral("select * from prod order by id"));
        q.Open();
    }

    // Reads one column over the rows in view, so it reflects the current filter, sort order and
    // pending changes, and then returns to the row it started from.
    QStringList Column(TDataSet &ds, const char *field)
    {
        QStringList out;
        // The bookmark is taken before First moves the cursor. A zero bookmark is not a valid one,
        // so in that case there is no row to go back to.
        const TBookmark b = ds.GetBookmark();
        ds.DisableControls();
        for (ds.First(); !ds.Eof(); ds.Next())
            out << ds.FieldByName(QLatin1String(field)).AsString();
        if (b)
            ds.GotoBookmark(b);
        // Views are released after the cursor is back in place, so they redraw for the original
        // row and not for the end of the loop.
        ds.EnableControls();
        return out;
    }
};

} // namespace

TEST_F(DatasetTest, EventsFireInTheDocumentedOrder)
{
    TQuery q;
    QStringList log;
    // Each handler keeps its own copy of the name pointer, because rec's parameter is gone by the
    // time the event fires; the literals behind it live for the whole program.
    auto rec = [&](const char *name) { return [&log, name](TDataSet &) { log << QLatin1String(name); }; };
    q.BeforeOpen = rec("BeforeOpen");
    q.AfterOpen = rec("AfterOpen");
    q.BeforeClose = rec("BeforeClose");
    q.AfterClose = rec("AfterClose");
    q.BeforeInsert = rec("BeforeInsert");
    q.OnNewRecord = rec("OnNewRecord");
    q.AfterInsert = rec("AfterInsert");
    q.BeforeEdit = rec("BeforeEdit");
    q.AfterEdit = rec("AfterEdit");
    q.BeforePost = rec("BeforePost");
    q.AfterPost = rec("AfterPost");
    q.BeforeCancel = rec("BeforeCancel");
    q.AfterCancel = rec("AfterCancel");
    q.BeforeDelete = rec("BeforeDelete");
    q.AfterDelete = rec("AfterDelete");
    q.BeforeScroll = rec("BeforeScroll");
    q.AfterScroll = rec("AfterScroll");
    q.BeforeRefresh = rec("BeforeRefresh");
    q.AfterRefresh = rec("AfterRefresh");
    OpenProd(q);
    EXPECT_EQ(log, (QStringList{"BeforeOpen", "AfterOpen", "AfterScroll"}));
    log.clear();
    // Opening reports AfterScroll without a BeforeScroll, since there was no row to leave; a move
    // reports both.
    q.Next();
    EXPECT_EQ(log, (QStringList{"BeforeScroll", "AfterScroll"}));
    log.clear();
    q.Edit();
    q.FieldByName(QStringLiteral("descricao")).SetAsString(QStringLiteral("Feijão preto"));
    q.Next(); // a pending edit is posted before moving
    EXPECT_EQ(log, (QStringList{"BeforeEdit", "AfterEdit", "BeforePost", "AfterPost", "BeforeScroll", "AfterScroll"}));
    log.clear();
    // OnNewRecord comes before AfterInsert, so defaults set there are in place once AfterInsert
    // runs. The later Post adds no scroll events.
    q.Append();
    q.FieldByName(QStringLiteral("descricao")).SetAsString(QStringLiteral("Sal"));
    q.Post();
    EXPECT_EQ(log, (QStringList{"BeforeInsert", "BeforeScroll", "OnNewRecord", "AfterInsert", "AfterScroll", "BeforePost", "AfterPost"}));
    log.clear();
    q.Insert();
    q.Cancel();
    EXPECT_EQ(log, (QStringList{"BeforeInsert", "BeforeScroll", "OnNewRecord", "AfterInsert", "AfterScroll", "BeforeCancel", "AfterCancel"}));
    log.clear();
    // Delete puts its own AfterDelete between the two scroll events, so that handler runs before
    // the move is announced as finished.
    q.Delete();
    EXPECT_EQ(log, (QStringList{"BeforeDelete", "BeforeScroll", "AfterDelete", "AfterScroll"}));
    log.clear();
    // Refresh reads the rows again without reporting a close, an open or a scroll, so handlers
    // tied to those do not run.
    q.Refresh();
    EXPECT_EQ(log, (QStringList{"BeforeRefresh", "AfterRefresh"}));
    log.clear();
    q.Close();
    EXPECT_EQ(log, (QStringList{"BeforeClose", "AfterClose"}));
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from prod")).toInt(), 4); // one added, one deleted
}

TEST_F(DatasetTest, AfterPostReadsTheNewKeyIntoTheTag)
{
    // the data modules' pattern: key still null after the post -> LAST_INSERT_ID
    TQuery q;
    TUpdateSQL upd;
    // The insert leaves out id, so the server generates the key and the dataset may not know it
    // after posting. LastInsertId has to be read in AfterPost, before another insert on the same
    // connection replaces it.
    upd.SetInsertSQL(QStringLiteral("insert into prod (descricao, preco) values (:descricao, :preco)"));
    q.SetUpdateObject(&upd);
    q.SetSQL(QStringLiteral("select id, descricao, preco from prod where id = :id"));
    q.AfterPost = [&](TDataSet &ds) {
        TField &id = ds.FieldByName(QStringLiteral("id"));
        ds.SetTag(id.IsNull() ? conn->LastInsertId() : id.AsLargeInt());
    };
    q.Open();
    q.Append();
    q.FieldByName(QStringLiteral("descricao")).SetAsString(QStringLiteral("Óleo"));
    q.Post();
    EXPECT_EQ(q.Tag(), 5);
    EXPECT_EQ(db().scalar(QStringLiteral("select descricao from prod where id = 5")).toString(), QStringLiteral("Óleo"));
}

TEST_F(DatasetTest, CursorAndLocate)
{
    TQuery q;
    QList<QPair<bool, bool>> seen; // Bof/Eof as AfterScroll sees them
    // Open, Last and First each add one entry. Last already sets Eof while standing on the final
    // row, and First sets Bof again, so handlers see the flags updated.
    q.AfterScroll = [&](TDataSet &ds) { seen.append(qMakePair(ds.Bof(), ds.Eof())); };
    OpenProd(q);
    EXPECT_TRUE(q.Bof());
    EXPECT_FALSE(q.Eof());
    EXPECT_EQ(q.RecordCount(), 4);
    q.Last();
    q.First();
    EXPECT_EQ(seen, (QList<QPair<bool, bool>>{{true, false}, {false, true}, {true, false}}));
    q.AfterScroll = nullptr;
    EXPECT_EQ(q.RecNo(), 1);
    q.Last();
    EXPECT_TRUE(q.Eof());
    EXPECT_EQ(q.RecNo(), 4);
    q.Prior();
    EXPECT_EQ(q.FieldByName(QStringLiteral("id")).AsInteger(), 3);
    q.SetRecNo(2);
    EXPECT_EQ(q.FieldByName(QStringLiteral("id")).AsInteger(), 2);

    struct Case {
        const char *fields;
        QVariantList values;
        TLocateOptions options;
        int expectedId; // 0 = not found, position unchanged
    };
    // Text matches a numeric key, and a price matches as text or as a double. Case counts unless
    // the option says otherwise, and then É folds to é as well. With several fields all must match
    // and the first such row wins: group 2 with ativo 1 fits ids 3 and 4 and finds 3.
    const Case cases[] = {
        {"id", {3}, 0, 3},
        {"id", {QStringLiteral("4")}, 0, 4},
        {"descricao", {QStringLiteral("CAFÉ")}, 0, 0},
        {"descricao", {QStringLiteral("CAFÉ")}, loCaseInsensitive, 3},
        {"descricao", {QStringLiteral("Fei")}, loPartialKey, 2},
        {"grupo;ativo", {2, 1}, 0, 3},
        {"grupo;descricao", {2, QStringLiteral("Açúcar")}, 0, 4},
        {"grupo;ativo", {1, 5}, 0, 0},
        {"preco", {QStringLiteral("8.25")}, 0, 2},
        {"preco", {8.25}, 0, 2},
        {"id", {QVariant()}, 0, 0},
    };
    for (const Case &c : cases) {
        // Starting from row 1 makes a failed search visible: the id must still be 1 afterwards.
        q.First();
        const bool found = q.Locate(QLatin1String(c.fields), c.values, c.options);
        EXPECT_EQ(found, c.expectedId != 0) << c.fields;
        EXPECT_EQ(q.FieldByName(QStringLiteral("id")).AsInteger(), c.expectedId ? c.expectedId : 1) << c.fields;
    }
    EXPECT_EQ(q.Lookup(QStringLiteral("id"), {3}, QStringLiteral("descricao")).toString(), QStringLiteral("café"));
    // a grid reads any row without moving the cursor
    q.First();
    TField &preco = q.FieldByName(QStringLiteral("preco"));
    preco.SetDisplayFormat(QStringLiteral("#,##0.00"));
    // RowValue counts rows from 0 while RecNo counts from 1, so index 2 is the third row.
    EXPECT_EQ(preco.DisplayTextOf(q.RowValue(2, preco.Index())), QStringLiteral("15,00"));
    EXPECT_EQ(q.RowValue(1, q.FieldByName(QStringLiteral("descricao")).Index()).toString(), QStringLiteral("Feijão"));
    EXPECT_EQ(q.RecNo(), 1);
    q.Edit();
    preco.SetAsFloat(1234.5);
    // For the row being edited, RowValue returns the value just typed, so a grid shows it before
    // it is posted.
    EXPECT_EQ(preco.DisplayTextOf(q.RowValue(0, preco.Index())), QStringLiteral("1.234,50"));
    q.Cancel();
    // An unknown field name is an error, not a plain "not found".
    EXPECT_THROW(q.Locate(QStringLiteral("nada"), QVariant(1)), EDatabaseError);
}

TEST_F(DatasetTest, BookmarksFiltersAndOrder)
{
    TQuery q;
    OpenProd(q);
    q.SetRecNo(3);
    const TBookmark b = q.GetBookmark();
    q.First();
    q.GotoBookmark(b);
    EXPECT_EQ(q.FieldByName(QStringLiteral("id")).AsInteger(), 3);

    q.SetFilter(QStringLiteral("ativo=1 and grupo=2"));
    q.SetFiltered(true);
    EXPECT_EQ(Column(q, "id"), (QStringList{"3", "4"}));
    // Changing the text while filtering is on takes effect at once, without switching it off and
    // on.
    q.SetFilter(QStringLiteral("descricao='Arroz' or preco >= 15"));
    EXPECT_EQ(Column(q, "id"), (QStringList{"1", "3"}));
    // With the text cleared, the handler alone decides. The filter is switched off and on so that
    // the rows are tested again with it; quantities 2, 1 and 3 pass and 0.5 does not.
    q.SetFilter(QString());
    q.OnFilterRecord = [](TDataSet &ds, bool &accept) { accept = ds.FieldByName(QStringLiteral("qtde")).AsFloat() >= 1; };
    q.SetFiltered(false);
    q.SetFiltered(true);
    EXPECT_EQ(Column(q, "id"), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(q.RecordCount(), 3);
    q.SetFiltered(false);
    EXPECT_EQ(q.RecordCount(), 4);
    EXPECT_FALSE(q.BookmarkValid(0));

    q.SetIndexFieldNames(QStringLiteral("descricao Asc"));
    // Sorting ignores case and accents. By character code, Açúcar would come after Arroz and café
    // after Feijão.
    EXPECT_EQ(Column(q, "descricao"), (QStringList{"Açúcar", "Arroz", "café", "Feijão"}));
    q.SetIndexFieldNames(QStringLiteral("preco Desc"));
    EXPECT_EQ(Column(q, "id"), (QStringList{"3", "1", "2", "4"}));
}

TEST_F(DatasetTest, CalculatedFieldsFollowTheRow)
{
    TQuery q;
    // The field is added before the first open, so it exists by the time OnCalcFields runs for the
    // rows.
    q.AddCalcField(QStringLiteral("calc_total"), TFieldType::ftFloat);
    q.OnCalcFields = [](TDataSet &ds) {
        ds.FieldByName(QStringLiteral("calc_total")).SetAsFloat(ds.FieldByName(QStringLiteral("preco")).AsCurrency() * ds.FieldByName(QStringLiteral("qtde")).AsFloat());
    };
    OpenProd(q);
    // 10.50 times 2 gives 21; on the last row, 4.99 times 0.5 gives 2.495.
    EXPECT_DOUBLE_EQ(q.FieldByName(QStringLiteral("calc_total")).AsFloat(), 21.0);
    q.Last();
    EXPECT_DOUBLE_EQ(q.FieldByName(QStringLiteral("calc_total")).AsFloat(), 2.495);
    q.Edit();
    q.FieldByName(QStringLiteral("qtde")).SetAsFloat(2);
    EXPECT_DOUBLE_EQ(q.FieldByName(QStringLiteral("calc_total")).AsFloat(), 9.98); // recalculated while editing
    // A calculated field accepts values inside OnCalcFields but refuses them elsewhere, even while
    // the row is in edit.
    EXPECT_THROW(q.FieldByName(QStringLiteral("calc_total")).SetAsFloat(1), EDatabaseError);
    q.Cancel();
    EXPECT_DOUBLE_EQ(q.FieldByName(QStringLiteral("calc_total")).AsFloat(), 2.495);
    EXPECT_EQ(q.FieldByName(QStringLiteral("calc_total")).FieldKind(), TFieldKind::fkCalculated);
    // the calculated field stays through a reopen and never reaches the database
    q.Close();
    q.Open();
    q.Edit();
    q.FieldByName(QStringLiteral("descricao")).SetAsString(QStringLiteral("Arroz 5kg"));
    // The table has no calc_total column, so this Post would fail if the calculated field were
    // part of the update.
    q.Post();
    EXPECT_DOUBLE_EQ(q.FieldByName(QStringLiteral("calc_total")).AsFloat(), 21.0);
}

TEST_F(DatasetTest, CachedUpdatesAreWrittenTogetherOrNotAtAll)
{
    TQuery q;
    // From here on Post and Delete just record the change. The log will hold a delete, an edit and
    // two inserts, the second of which cannot succeed.
    q.SetCachedUpdates(true);
    OpenProd(q);
    q.Locate(QStringLiteral("id"), 2);
    q.Delete();
    q.First();
    q.Edit();
    q.FieldByName(QStringLiteral("preco")).SetAsCurrency(11);
    q.Post();
    q.Append();
    q.FieldByName(QStringLiteral("id")).SetAsInteger(10);
    q.FieldByName(QStringLiteral("descricao")).SetAsString(QStringLiteral("Novo"));
    q.Post();
    q.Append();
    q.FieldByName(QStringLiteral("id")).SetAsInteger(3); // duplicate key: the server refuses it
    q.Post();
    EXPECT_TRUE(q.UpdatesPending());
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from prod")).toInt(), 4); // nothing written yet
    // With no transaction open, ApplyUpdates runs its own and rolls it back when one row fails.
    // The delete, the new price and id 10 are therefore undone along with the refused row.
    EXPECT_THROW(q.ApplyUpdates(), EDatabaseError);
    // nothing half-written, and the change log is still there
    EXPECT_FALSE(conn->InTransaction());
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from prod")).toInt(), 4);
    EXPECT_EQ(db().scalar(QStringLiteral("select cast(preco as char) from prod where id = 1")).toString(), QStringLiteral("10.50"));
    EXPECT_TRUE(q.UpdatesPending());
    // fix the bad row and apply again
    q.Last();
    // The bad row was appended last, so Last finds it. Deleting it must not send a delete for id
    // 3, which would remove the real row with that key; the list below still contains 3.
    q.Delete(); // an inserted row that was never written just goes
    q.ApplyUpdates();
    EXPECT_FALSE(q.UpdatesPending());
    EXPECT_EQ(db().scalar(QStringLiteral("select group_concat(id order by id) from prod")).toString(), QStringLiteral("1,3,4,10"));
    EXPECT_EQ(db().scalar(QStringLiteral("select cast(preco as char) from prod where id = 1")).toString(), QStringLiteral("11.00"));
    // ativo was not set on the new row, and the stored 1 shows that unset fields are left out of
    // the insert. Sending them as NULL would bypass the column default.
    EXPECT_EQ(db().scalar(QStringLiteral("select ativo from prod where id = 10")).toInt(), 1); // default applied
}

TEST_F(DatasetTest, CachedUpdatesInsideTheCallersTransaction)
{
    TQuery q;
    q.SetCachedUpdates(true);
    OpenProd(q);
    q.Append();
    q.FieldByName(QStringLiteral("descricao")).SetAsString(QStringLiteral("Milho"));
    q.Post();
    // Here the caller owns the transaction, so ApplyUpdates writes inside it and leaves Commit or
    // Rollback to the caller.
    conn->StartTransaction();
    q.ApplyUpdates();
    EXPECT_TRUE(conn->InTransaction()); // the caller's transaction stays open
    EXPECT_FALSE(q.UpdatesPending());
    // The generated key is read into the row on apply. It has to be cleared again after the
    // rollback, because no such row exists then.
    EXPECT_FALSE(q.FieldByName(QStringLiteral("id")).IsNull());
    conn->Rollback();
    // the rollback undid the insert: the change is pending again, as before the apply
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from prod")).toInt(), 4);
    EXPECT_TRUE(q.UpdatesPending());
    EXPECT_TRUE(q.FieldByName(QStringLiteral("id")).IsNull());
    // two applies in one transaction, then a rollback: both batches are pending again
    conn->StartTransaction();
    // The first apply inserts Milho and the second updates row 1. A rollback has to bring back
    // both, not just the most recent batch.
    q.ApplyUpdates();
    q.First();
    q.Edit();
    q.FieldByName(QStringLiteral("descricao")).SetAsString(QStringLiteral("Arroz integral"));
    q.Post();
    q.ApplyUpdates();
    conn->Rollback();
    EXPECT_TRUE(q.UpdatesPending());
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from prod")).toInt(), 4);
    EXPECT_EQ(db().scalar(QStringLiteral("select descricao from prod where id = 1")).toString(), QStringLiteral("Arroz"));
    // The server has the old name again, but the dataset keeps the user's text, so the next apply
    // can write it.
    EXPECT_EQ(q.FieldByName(QStringLiteral("descricao")).AsString(), QStringLiteral("Arroz integral"));
    conn->StartTransaction();
    // One apply now writes both batches; after Commit they are final and no longer pending.
    q.ApplyUpdates();
    conn->Commit();
    EXPECT_FALSE(q.UpdatesPending());
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from prod where descricao = 'Milho'")).toInt(), 1);
    EXPECT_EQ(db().scalar(QStringLiteral("select descricao from prod where id = 1")).toString(), QStringLiteral("Arroz integral"));
}

// A list just added to (posted or still being typed) must find the row it was given, as the
// views do, sorted or filtered, without posting it.
TEST_F(DatasetTest, LookupFindsTheRowJustAppendedToACachedList)
{
    TQuery q;
    q.SetCachedUpdates(true);
    OpenProd(q);
    q.SetIndexFieldNames(QStringLiteral("descricao"));
    // Leaves the new row unposted, so each caller chooses whether the lookup meets a posted row or
    // one still being typed.
    auto acrescentar = [&q](int id, const char *descricao, int grupo) {
        q.Append();
        q.FieldByName(QStringLiteral("id")).SetAsInteger(id);
        q.FieldByName(QStringLiteral("descricao")).SetAsString(QString::fromUtf8(descricao));
        q.FieldByName(QStringLiteral("grupo")).SetAsInteger(grupo);
    };
    acrescentar(20, "Milho", 2);
    q.Post();
    EXPECT_EQ(q.Lookup(QStringLiteral("id"), {20}, QStringLiteral("descricao")).toString(), QStringLiteral("Milho"));
    EXPECT_EQ(q.Lookup(QStringLiteral("descricao;grupo"), {QStringLiteral("Milho"), 2}, QStringLiteral("id")).toInt(), 20);

    acrescentar(21, "Trigo", 2); // not posted yet
    EXPECT_EQ(q.Lookup(QStringLiteral("id"), {21}, QStringLiteral("descricao")).toString(), QStringLiteral("Trigo"));
    // Looking up must not post the row or leave insert mode, or merely showing a list would save
    // half-typed data.
    EXPECT_EQ(q.State(), TDataSetState::dsInsert);
    q.Post();

    // an edit being typed is what the lookup sees
    ASSERT_TRUE(q.Locate(QStringLiteral("id"), 1));
    q.Edit();
    q.FieldByName(QStringLiteral("descricao")).SetAsString(QStringLiteral("Arroz integral"));
    EXPECT_EQ(q.Lookup(QStringLiteral("id"), {1}, QStringLiteral("descricao")).toString(), QStringLiteral("Arroz integral"));
    // The pending name replaces the stored one in searches: "Arroz" now finds nothing, because
    // "Arroz integral" is not an exact match.
    EXPECT_TRUE(q.Lookup(QStringLiteral("descricao"), {QStringLiteral("Arroz")}, QStringLiteral("id")).isNull());
    q.Cancel();

    // filtered to a group, a row appended to that group is found
    q.SetFilter(QStringLiteral("grupo=2"));
    q.SetFiltered(true);
    // The new row meets the filter, so it belongs to the view. Id 20, appended before filtering
    // was switched on, must be found as well.
    acrescentar(22, "Aveia", 2);
    q.Post();
    EXPECT_EQ(q.Lookup(QStringLiteral("id"), {22}, QStringLiteral("descricao")).toString(), QStringLiteral("Aveia"));
    EXPECT_EQ(q.Lookup(QStringLiteral("id"), {20}, QStringLiteral("descricao")).toString(), QStringLiteral("Milho"));
}

// Covers the three kinds of cached change at once: an edit, a delete and an insert. Cancelling
// restores the old name, brings Feijão back to its place and drops Y.
TEST_F(DatasetTest, CancelUpdatesRestoresTheRowsAsRead)
{
    TQuery q;
    q.SetCachedUpdates(true);
    OpenProd(q);
    q.Edit();
    q.FieldByName(QStringLiteral("descricao")).SetAsString(QStringLiteral("X"));
    q.Post();
    q.Next();
    q.Delete();
    q.Append();
    q.FieldByName(QStringLiteral("descricao")).SetAsString(QStringLiteral("Y"));
    q.Post();
    EXPECT_EQ(Column(q, "descricao"), (QStringList{"X", "café", "Açúcar", "Y"}));
    q.CancelUpdates();
    EXPECT_FALSE(q.UpdatesPending());
    EXPECT_EQ(Column(q, "descricao"), (QStringList{"Arroz", "Feijão", "café", "Açúcar"}));
    // Applying an empty log is allowed and writes nothing.
    q.ApplyUpdates(); // nothing to do
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from prod")).toInt(), 4);
}

TEST_F(DatasetTest, MasterDetailFollowsTheMasterRow)
{
    db().exec(QStringLiteral("CREATE TABLE grp (grupo INT PRIMARY KEY, nome VARCHAR(20))"));
    db().exec(QStringLiteral("INSERT INTO grp VALUES (1, 'Grãos'), (2, 'Outros'), (3, 'Vazio')"));
    TQuery master, detail;
    master.SetSQL(QStringLiteral("select * from grp order by grupo"));
    TDataSource ds_master;
    ds_master.SetDataSet(&master);
    // The :grupo parameter takes its value from the master's field of the same name through the
    // data source, so no code here sets it.
    detail.SetSQL(QStringLiteral("select * from prod where grupo = :grupo order by id"));
    detail.SetDataSource(&ds_master);
    int detailOpens = 0;
    detail.AfterOpen = [&](TDataSet &) { ++detailOpens; };
    master.Open();
    detail.Open();
    EXPECT_EQ(Column(detail, "id"), (QStringList{"1", "2"}));
    // Moving the master re-reads the detail by itself: group 2 holds products 3 and 4, and group 3
    // has none.
    master.Next();
    EXPECT_EQ(Column(detail, "id"), (QStringList{"3", "4"}));
    master.Next();
    EXPECT_TRUE(detail.IsEmpty());
    // The count is saved before Refresh because what matters is that it does not grow; a needless
    // read would also lose the detail's position.
    const int opens = detailOpens;
    master.Refresh(); // same row, same key: the detail is not read again
    EXPECT_EQ(detailOpens, opens);
    master.Append(); // a new master row has no detail rows
    EXPECT_TRUE(detail.IsEmpty());
    master.Cancel();
}

TEST_F(DatasetTest, DataSourceTellsViewsWhatChanged)
{
    // Records each notice a view would receive, in order, so the test can check both which ones
    // arrive and that none is doubled.
    struct Probe : TDataLink {
        QStringList events;
        void ActiveChanged() override { events << QStringLiteral("active"); }
        void DataSetChanged() override { events << QStringLiteral("changed"); }
        void DataSetScrolled() override { events << QStringLiteral("scrolled"); }
        void RecordChanged(TField *f) override { events << QStringLiteral("field:") + (f ? f->FieldName() : QString()); }
        void EditingChanged() override { events << QStringLiteral("state"); }
    };
    TQuery q;
    TDataSource ds;
    ds.SetDataSet(&q);
    Probe probe;
    probe.SetDataSource(&ds);
    OpenProd(q);
    // Opening sends one notice that the dataset is active, with no separate scroll notice.
    EXPECT_EQ(probe.events, QStringList{QStringLiteral("active")});
    probe.events.clear();
    q.Next();
    EXPECT_EQ(probe.events, QStringList{QStringLiteral("scrolled")});
    probe.events.clear();
    EXPECT_TRUE(ds.Edit());
    q.FieldByName(QStringLiteral("grupo")).SetAsInteger(2);
    q.Post();
    // The first "state" marks entering edit and the second leaving it on Post; "changed" then
    // tells views to redraw the rows.
    EXPECT_EQ(probe.events, (QStringList{"state", "field:grupo", "state", "changed"}));
    probe.events.clear();
    q.DisableControls();
    q.First();
    q.Next();
    EXPECT_TRUE(probe.events.isEmpty());
    q.EnableControls();
    // The two moves made while controls were disabled are not replayed; views get one general
    // update instead.
    EXPECT_EQ(probe.events, (QStringList{"state", "changed"}));
    // With AutoEdit off, a view asking the source to start editing is told no.
    ds.SetAutoEdit(false);
    EXPECT_FALSE(ds.Edit());
}

TEST_F(DatasetTest, RefreshKeepsTheRowByItsKey)
{
    db().exec(QStringLiteral("CREATE TABLE par (a INT, b INT, v VARCHAR(5), PRIMARY KEY (a, b))"));
    db().exec(QStringLiteral("INSERT INTO par VALUES (1, 1, 'x'), (1, 2, 'y'), (2, 1, 'z')"));
    TQuery q;
    q.SetSQL(QStringLiteral("select * from par order by v"));
    q.Open();
    // Row (2, 1) is third by v. After the update the order is a, b, x, y, so going back to
    // position 3 would land on x; matching both key columns finds the row at position 1.
    q.Locate(QStringLiteral("a;b"), QVariantList{2, 1});
    db().exec(QStringLiteral("UPDATE par SET v = 'a' WHERE a = 2 AND b = 1")); // now sorts first
    db().exec(QStringLiteral("INSERT INTO par VALUES (1, 3, 'b')"));
    q.Refresh();
    EXPECT_EQ(q.RecNo(), 1);
    EXPECT_EQ(q.FieldByName(QStringLiteral("v")).AsString(), QStringLiteral("a"));
    EXPECT_EQ(q.RecordCount(), 4);
    // a field dropped by a new select no longer reads another column
    TField *v = &q.FieldByName(QStringLiteral("v"));
    // The field pointers are taken before the new select, to check that they stay usable after the
    // columns change.
    TField *b = &q.FieldByName(QStringLiteral("b"));
    q.SetSQL(QStringLiteral("select a, v from par"));
    q.Open();
    EXPECT_EQ(v, &q.FieldByName(QStringLiteral("v"))); // kept field: the same object
    // A field whose column is gone still exists but reads as null and refuses values, so code
    // holding the pointer does not touch another column by position.
    EXPECT_TRUE(b->IsNull());
    q.Edit();
    EXPECT_THROW(b->SetAsInteger(1), EDatabaseError);
    q.Cancel();
}

// An empty dataset is at Bof and Eof together with RecNo 0, and its fields read as null. Reading
// fields or moving after Close raises an error instead.
TEST_F(DatasetTest, ReadOnlyQueriesAndEmptyDatasets)
{
    TQuery q;
    q.SetSQL(QStringLiteral("select * from prod where id = -1"));
    q.Open();
    EXPECT_TRUE(q.IsEmpty());
    EXPECT_TRUE(q.Eof());
    EXPECT_TRUE(q.Bof());
    EXPECT_EQ(q.RecNo(), 0);
    EXPECT_TRUE(q.FieldByName(QStringLiteral("descricao")).IsNull());
    EXPECT_THROW(q.Delete(), EDatabaseError);
    q.Edit(); // on an empty dataset Edit inserts
    EXPECT_EQ(q.State(), TDataSetState::dsInsert);
    q.Cancel();
    // Read-only mode blocks the insert at Append, before a row can be filled in.
    q.SetReadOnly(true);
    EXPECT_THROW(q.Append(), EDatabaseError);
    q.Close();
    EXPECT_THROW(q.FieldByName(QStringLiteral("descricao")).AsString(), EDatabaseError);
    EXPECT_THROW(q.Next(), EDatabaseError);
}

// Needs no server, so it runs outside the database fixture. The fields are declared by hand before
// Open, because there is no select to supply them.
TEST(MemTable, HoldsRowsInMemory)
{
    TMemTable m;
    m.setObjectName(QStringLiteral("m_disponivel_catalogo"));
    m.AddField(QStringLiteral("idpdv_catalogo"), TFieldType::ftInteger);
    m.AddField(QStringLiteral("descricao"), TFieldType::ftString, 100);
    m.AddField(QStringLiteral("valor"), TFieldType::ftBCD, 0, 2);
    m.Open();
    EXPECT_TRUE(m.IsEmpty());
    const struct {
        int id;
        const char *desc;
    } rows[] = {{3, "Bebidas"}, {1, "Lanches"}, {2, "Açaí"}};
    for (const auto &r : rows) {
        m.Append();
        m.FieldByName(QStringLiteral("idpdv_catalogo")).SetAsInteger(r.id);
        m.FieldByName(QStringLiteral("descricao")).SetAsString(QString::fromUtf8(r.desc));
        // As a double, 1.005 is slightly below its decimal value, so rounding the binary number
        // directly gives 1.00. The expected 1.01 means the decimal form is rounded.
        m.FieldByName(QStringLiteral("valor")).SetAsFloat(1.005);
        m.Post();
    }
    m.SetIndexFieldNames(QStringLiteral("descricao"));
    QStringList order;
    for (m.First(); !m.Eof(); m.Next())
        order << m.FieldByName(QStringLiteral("descricao")).AsString();
    EXPECT_EQ(order, (QStringList{"Açaí", "Bebidas", "Lanches"}));
    // The loop ended at Eof, yet fields still read the last row.
    EXPECT_EQ(m.FieldByName(QStringLiteral("valor")).AsDecimal(), QStringLiteral("1.01"));
    EXPECT_TRUE(m.Locate(QStringLiteral("idpdv_catalogo"), 1));
    m.Delete();
    EXPECT_EQ(m.RecordCount(), 2);
    // Emptying removes the rows but keeps the table open and its fields in place, ready for new
    // rows; Close is what makes field access an error.
    m.EmptyTable();
    EXPECT_TRUE(m.IsEmpty());
    EXPECT_TRUE(m.Active());
    m.Close();
    EXPECT_THROW(m.FieldByName(QStringLiteral("descricao")).AsString(), EDatabaseError);
}

// MySQL reports text column lengths in bytes, up to four per utf8mb4 character, so an unconverted
// VARCHAR(30) could read as 120. A column stored as latin1 must still come out as 10.
TEST_F(PlatformDbTest, TextFieldSizeIsInCharacters)
{
    db().exec(QStringLiteral("CREATE TABLE t (a VARCHAR(30), b CHAR(1), c VARCHAR(10) CHARACTER SET latin1, n INT)"));
    TQuery q;
    q.SetSQL(QStringLiteral("select * from t"));
    q.Open();
    EXPECT_EQ(q.FieldByName(QStringLiteral("a")).Size(), 30);
    EXPECT_EQ(q.FieldByName(QStringLiteral("b")).Size(), 1);
    EXPECT_EQ(q.FieldByName(QStringLiteral("c")).Size(), 10);
}

TEST_F(PlatformDbTest, RowValueReadsAnyRowWithoutMovingTheCursor)
{
    db().exec(QStringLiteral("CREATE TABLE t (id INT PRIMARY KEY, nome VARCHAR(10))"));
    db().exec(QStringLiteral("INSERT INTO t VALUES (1, 'A'), (2, 'B'), (3, 'C')"));
    TQuery q;
    q.SetSQL(QStringLiteral("select * from t order by id"));
    int scrolls = 0;
    q.AfterScroll = [&](TDataSet &) { ++scrolls; };
    // On a closed dataset RowValue gives an invalid value instead of raising an error, unlike
    // field access, so a view can ask at any time.
    EXPECT_FALSE(q.RowValue(0, 0).isValid()); // closed
    q.Open();
    scrolls = 0;
    const int nome = q.FieldByName(QStringLiteral("nome")).Index();
    q.SetIndexFieldNames(QStringLiteral("nome Desc"));
    EXPECT_EQ(q.RowValue(0, nome).toString(), QStringLiteral("C"));   // view order
    EXPECT_EQ(q.RowValue(2, nome).toString(), QStringLiteral("A"));
    // Rows past the end, negative rows and unknown columns all give an invalid value too.
    EXPECT_FALSE(q.RowValue(3, nome).isValid());
    EXPECT_FALSE(q.RowValue(-1, nome).isValid());
    EXPECT_FALSE(q.RowValue(0, 99).isValid());
    q.Last();
    // The counter is reset after Last, so the zero checked below covers Edit and the RowValue
    // calls.
    scrolls = 0;
    q.Edit();
    q.FieldByName(QStringLiteral("nome")).SetAsString(QStringLiteral("Z"));
    // The descending sort puts A at index 2. Typing Z would sort it first, but the row keeps its
    // place while it is being edited.
    EXPECT_EQ(q.RowValue(2, nome).toString(), QStringLiteral("Z"));   // pending values of the row in edit
    EXPECT_EQ(q.RowValue(1, nome).toString(), QStringLiteral("B"));
    EXPECT_EQ(q.RecNo(), 3);
    EXPECT_EQ(scrolls, 0);
    q.Cancel();
    EXPECT_EQ(q.RowValue(2, nome).toString(), QStringLiteral("A"));
}
