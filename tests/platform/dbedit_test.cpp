/*
 * Drives data-aware edit controls against a real table and checks both directions: a row's value
 * reaching the widget, and the user's input reaching the field. The usual path is to bind a
 * control, open the query, type or click, which puts the dataset in edit, and then post. A
 * separate select on the connection confirms what was really stored, apart from what the dataset
 * still holds in memory. Within a test the blocks share the fixture's query, so its current row,
 * its state and earlier posts carry over, and moving a block changes what later ones expect.
 */
#include "platform/dbcheckbox.h"
#include "platform/dbcombobox.h"
#include "platform/dbcurrencyedit.h"
#include "platform/dbdateedit.h"
#include "platform/dbdatetimeedit.h"
#include "platform/dbedit.h"
#include "platform/dbimage.h"
#include "platform/dbmemo.h"
#include "platform/dbradiogroup.h"
#include "platform/dbspinedit.h"
#include "platform/dbtext.h"
#include "dbcontrolsdb.h"
#include "platform/eabort.h"
#include "support/scriptedanswerer.h"
#include "widgettestutil.h"

#include <QBuffer>
#include <QCalendarWidget>
#include <QMouseEvent>
#include <QImage>
#include <QRadioButton>
#include <QTemporaryDir>

TEST_F(DbControlsTest, EditShowsTheCurrentRowFollowsScrollingAndWritesOnPost)
{
    TDBEdit e;
    e.SetDataSource(&ds);
    e.SetDataField(QStringLiteral("descricao"));
    // Bound to a query that is still closed, the edit is blank and locked; opening the query fills
    // and unlocks it with no further call.
    EXPECT_TRUE(e.text().isEmpty());
    EXPECT_TRUE(e.isReadOnly());
    q.Open();
    EXPECT_EQ(e.text(), QStringLiteral("ARROZ"));
    // The limit comes from the column, declared as VARCHAR(30).
    EXPECT_EQ(e.maxLength(), 30);
    EXPECT_FALSE(e.isReadOnly());
    q.Next();
    EXPECT_EQ(e.text(), QStringLiteral("DETERGENTE"));

    // Typing puts the dataset in edit and the post writes what was typed.
    e.selectAll();
    TypeText(&e, QStringLiteral("Sabão"));
    EXPECT_EQ(q.State(), TDataSetState::dsEdit);
    // The field holds the typed text before the post and without the focus leaving the edit.
    EXPECT_EQ(q.FieldByName(QStringLiteral("descricao")).AsString(), QStringLiteral("Sabão"));
    q.Post();
    EXPECT_EQ(db().scalar(QStringLiteral("select descricao from prod where id = 2")).toString(), QStringLiteral("Sabão"));

    // A change of the field by code shows at once; a cancel brings the stored value back.
    q.Edit();
    q.FieldByName(QStringLiteral("descricao")).SetAsString(QStringLiteral("OUTRO"));
    EXPECT_EQ(e.text(), QStringLiteral("OUTRO"));
    q.Cancel();
    EXPECT_EQ(e.text(), QStringLiteral("Sabão"));
    q.Last();
    EXPECT_EQ(e.text(), QStringLiteral("CAFE"));
}

TEST_F(DbControlsTest, ReadOnlyWhenTheSourceCannotEdit)
{
    TDBEdit e;
    e.SetDataSource(&ds);
    e.SetDataField(QStringLiteral("descricao"));
    q.Open();
    ds.SetAutoEdit(false); // windows that start edits only through their buttons
    q.First();
    // With auto-edit off the lock follows the dataset's state: Edit() lifts it and Cancel() puts
    // it back, while typing alone changes neither the text nor the state.
    EXPECT_TRUE(e.isReadOnly());
    TypeText(&e, QStringLiteral("X"));
    EXPECT_EQ(q.State(), TDataSetState::dsBrowse);
    EXPECT_EQ(e.text(), QStringLiteral("ARROZ"));
    q.Edit();
    EXPECT_FALSE(e.isReadOnly());
    q.Cancel();
    EXPECT_TRUE(e.isReadOnly());

    TDBCheckBox c;
    c.SetDataSource(&ds);
    c.SetDataField(QStringLiteral("ativo"));
    // Row 1 stores 1. The box must start checked, or the refused click below would prove nothing.
    ASSERT_TRUE(c.isChecked());
    c.click();
    EXPECT_TRUE(c.isChecked());
    EXPECT_EQ(q.State(), TDataSetState::dsBrowse);

    // A second query with its own source, whose auto-edit is left as it was created, so the lock
    // seen here comes from the query's read-only flag and not from the source.
    TQuery ro;
    ro.SetSQL(QStringLiteral("select * from prod order by id"));
    ro.SetReadOnly(true);
    TDataSource rods;
    rods.SetDataSet(&ro);
    TDBEdit r;
    r.SetDataSource(&rods);
    r.SetDataField(QStringLiteral("descricao"));
    ro.Open();
    EXPECT_EQ(r.text(), QStringLiteral("ARROZ"));
    EXPECT_TRUE(r.isReadOnly());

    // A calculated field is shown but never typed into.
    TQuery calc;
    calc.SetSQL(QStringLiteral("select id from prod order by id"));
    calc.AddCalcField(QStringLiteral("dobro"), TFieldType::ftInteger);
    calc.OnCalcFields = [](TDataSet &d) { d.FieldByName(QStringLiteral("dobro")).SetAsInteger(d.FieldByName(QStringLiteral("id")).AsInteger() * 2); };
    TDataSource cds;
    cds.SetDataSet(&calc);
    TDBEdit ce;
    ce.SetDataSource(&cds);
    ce.SetDataField(QStringLiteral("dobro"));
    calc.Open();
    calc.Last();
    // The last row has id 3, so the handler stores 3 * 2 = 6.
    EXPECT_EQ(ce.text(), QStringLiteral("6"));
    EXPECT_TRUE(ce.isReadOnly());
}

TEST_F(DbControlsTest, EveryKindOfControlShowsItsFieldAndWritesIt)
{
    TDBMemo memo;
    TDBCheckBox ativo(QStringLiteral("Ativo"));
    TDBDateEdit dia;
    TDBDateTimeEdit dthr;
    TDBSpinEdit qtd;
    TDBComboBox tipo;
    TDBText label;
    // Two parallel lists, the captions shown and the values stored: position 0 shows PRODUTO and
    // writes P. They must keep the same length and order.
    tipo.SetItems({"PRODUTO", "INSUMO", "KIT", "SERVIÇO"}, {"P", "I", "K", "S"});
    memo.SetDataSource(&ds), memo.SetDataField("obs");
    ativo.SetDataSource(&ds), ativo.SetDataField("ativo");
    dia.SetDataSource(&ds), dia.SetDataField("dia");
    dthr.SetDataSource(&ds), dthr.SetDataField("dthr");
    qtd.SetDataSource(&ds), qtd.SetDataField("qtd");
    tipo.SetDataSource(&ds), tipo.SetDataField("tipo");
    label.SetDataSource(&ds), label.SetDataField("descricao");
    q.Open();

    EXPECT_EQ(memo.toPlainText(), QStringLiteral("tipo 1"));
    EXPECT_TRUE(ativo.isChecked());
    // Stored as 2024-02-29 and shown with the day first; the leap day also has to survive the
    // conversion.
    EXPECT_EQ(dia.text(), QStringLiteral("29/02/2024"));
    EXPECT_EQ(dthr.text(), QStringLiteral("05/03/2024 08:30:00"));
    EXPECT_EQ(qtd.value(), 10);
    EXPECT_EQ(tipo.currentText(), QStringLiteral("PRODUTO"));
    EXPECT_EQ(label.text(), QStringLiteral("ARROZ"));

    // Row 2 holds nulls: blank text, unchecked, blank dates.
    q.Next();
    EXPECT_TRUE(memo.toPlainText().isEmpty());
    EXPECT_FALSE(ativo.isChecked());
    EXPECT_TRUE(dia.IsNull());
    // Trimmed so that a text made only of spaces also counts as blank; IsNull above is the exact
    // check.
    EXPECT_EQ(dia.text().trimmed(), QString());
    EXPECT_TRUE(dthr.IsNull());
    // An int has no null, so an empty quantity reads as 0 here.
    EXPECT_EQ(qtd.value(), 0);
    EXPECT_EQ(tipo.currentText(), QStringLiteral("INSUMO"));

    // The user's changes go to the row and the post writes them.
    memo.setPlainText(QStringLiteral("linha 1\nlinha 2"));
    // Setting the text from code counts as a user's change, so this first one starts the edit and
    // the controls below write into the same pending row.
    EXPECT_EQ(q.State(), TDataSetState::dsEdit);
    ativo.click();
    dia.setDate(QDate(2025, 1, 31));
    dthr.setDateTime(QDateTime(QDate(2025, 2, 1), QTime(13, 14, 15)));
    qtd.setValue(42);
    tipo.setFocus();
    // Down moves one item on from INSUMO, the value of row 2, to KIT, which is stored as K.
    PressKey(&tipo, Qt::Key_Down);
    EXPECT_EQ(tipo.currentText(), QStringLiteral("KIT"));
    q.Post();
    // concat_ws leaves nulls out, so a column that was not written would drop its part and the
    // comparison would fail.
    EXPECT_EQ(db().scalar(QStringLiteral("select concat_ws('|', obs, ativo, dia, dthr, qtd, tipo) from prod where id = 2")).toString(),
              QStringLiteral("linha 1\nlinha 2|1|2025-01-31|2025-02-01 13:14:15|42|K"));

    // A date emptied by the user becomes null.
    q.First();
    dia.selectAll();
    PressKey(&dia, Qt::Key_Delete);
    EXPECT_TRUE(dia.IsNull());
    EXPECT_TRUE(q.FieldByName(QStringLiteral("dia")).IsNull());
    q.Post();
    EXPECT_TRUE(db().scalar(QStringLiteral("select dia from prod where id = 1")).isNull());
    // Clicked while blank, the calendar opens on the current month and the date stays blank.
    QMouseEvent click(QEvent::MouseButtonPress, QPointF(3, 3), dia.mapToGlobal(QPointF(3, 3)), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&dia, &click);
    EXPECT_EQ(dia.calendarWidget()->monthShown(), QDate::currentDate().month());
    EXPECT_EQ(dia.calendarWidget()->yearShown(), QDate::currentDate().year());
    EXPECT_TRUE(dia.IsNull());
    EXPECT_EQ(q.State(), TDataSetState::dsBrowse);

    // A value the combo does not list shows nothing.
    q.Edit();
    q.FieldByName(QStringLiteral("tipo")).SetAsString(QStringLiteral("Z"));
    // Qt uses -1 for no selection. Z is not among the values given to SetItems, and the cancel
    // below keeps it out of the table.
    EXPECT_EQ(tipo.currentIndex(), -1);
    q.Cancel();
}

TEST_F(DbControlsTest, CheckBoxWritesItsCheckedAndUncheckedValues)
{
    TDBCheckBox c;
    c.SetValueChecked(QStringLiteral("P"));
    c.SetValueUnchecked(QStringLiteral("S"));
    c.SetDataSource(&ds);
    c.SetDataField(QStringLiteral("tipo"));
    q.Open();
    EXPECT_TRUE(c.isChecked());   // 'P'
    q.Next();
    EXPECT_FALSE(c.isChecked());  // 'I' is neither
    c.click();
    EXPECT_EQ(q.FieldByName(QStringLiteral("tipo")).AsString(), QStringLiteral("P"));
    c.click();
    EXPECT_EQ(q.FieldByName(QStringLiteral("tipo")).AsString(), QStringLiteral("S"));
    q.Post();
    EXPECT_EQ(db().scalar(QStringLiteral("select tipo from prod where id = 2")).toString(), QStringLiteral("S"));
}

TEST_F(DbControlsTest, CurrencyEditShowsBrazilianAmountsAndRejectsGarbage)
{
    // Collects the messages the controls raise, so that their text and number can be checked
    // below.
    TScriptedAnswerer user;
    QWidget window;
    auto *preco_ = new TDBCurrencyEdit(&window);
    TDBCurrencyEdit &preco = *preco_;
    window.show();
    // The amount is written differently with and without the focus, and setFocus only takes effect
    // at once in an active window.
    QApplication::setActiveWindow(&window);
    preco.setEnabled(false); // enables itself once its source is open
    preco.SetDataSource(&ds);
    preco.SetDataField(QStringLiteral("preco"));
    q.Open();
    EXPECT_TRUE(preco.isEnabled());
    EXPECT_EQ(preco.text(), QStringLiteral("1.234,56"));
    q.Last();
    EXPECT_EQ(preco.text(), QStringLiteral("0,10"));
    q.Prior();
    EXPECT_EQ(preco.text(), QString());   // null

    preco.setFocus();
    // Dots group the thousands and the comma marks the decimals, so 1.234.567,8 becomes 1234567.80
    // with the two decimals of the column. Row 2 holds null, so there is no old text to select
    // first.
    TypeText(&preco, QStringLiteral("1.234.567,8"));
    EXPECT_EQ(q.State(), TDataSetState::dsEdit);
    EXPECT_EQ(q.FieldByName(QStringLiteral("preco")).AsDecimal(), QStringLiteral("1234567.80"));
    PressKey(&preco, Qt::Key_Return);
    EXPECT_EQ(preco.text(), QStringLiteral("1234567,80"));   // while focused, without dots
    q.Post();
    EXPECT_EQ(db().scalar(QStringLiteral("select cast(preco as char) from prod where id = 2")).toString(), QStringLiteral("1234567.80"));
    // The post refreshes the control, yet the dots stay away because the focus is still in it.
    EXPECT_EQ(preco.text(), QStringLiteral("1234567,80"));

    // Garbage: a clear message, the last good value back, the field untouched.
    q.Edit();
    preco.selectAll();
    TypeText(&preco, QStringLiteral("12,3x"));
    // The field had already taken 12,3 as it was typed, giving 12.30. The x makes the text
    // unreadable, so the update reports it, returns false and puts back 12,30 rather than the
    // amount stored in the table.
    EXPECT_FALSE(preco.UpdateRecord());
    EXPECT_EQ(user.Last(), QStringLiteral("Valor inválido: \"12,3x\".\nInforme um valor como 1.234,56."));
    EXPECT_EQ(preco.text(), QStringLiteral("12,30"));
    EXPECT_EQ(q.FieldByName(QStringLiteral("preco")).AsDecimal(), QStringLiteral("12.30"));
    preco.selectAll();
    TypeText(&preco, QStringLiteral("abc"));
    PressKey(&preco, Qt::Key_Return);
    // One message from UpdateRecord above and one from Return here. No part of abc is a number, so
    // the field keeps 12.30.
    EXPECT_EQ(user.Shown().size(), 2);
    EXPECT_EQ(q.FieldByName(QStringLiteral("preco")).AsDecimal(), QStringLiteral("12.30"));
    // Emptied, the amount is null.
    preco.selectAll();
    PressKey(&preco, Qt::Key_Delete);
    EXPECT_TRUE(q.FieldByName(QStringLiteral("preco")).IsNull());
    q.Cancel();
    // Cancel returns to the amount posted earlier, still in its focused form; losing the focus
    // below brings the dots back.
    EXPECT_EQ(preco.text(), QStringLiteral("1234567,80"));
    preco.clearFocus();
    EXPECT_EQ(preco.text(), QStringLiteral("1.234.567,80"));
}

TEST_F(DbControlsTest, ImageShowsAndStoresABlobPicture)
{
    // The size of 4 by 3 is what identifies the picture once it has been through the blob.
    QImage img(4, 3, QImage::Format_RGB32);
    img.fill(Qt::red);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("foto.png"));
    ASSERT_TRUE(img.save(path));
    const QString junk = dir.filePath(QStringLiteral("nao.png"));
    {
        QFile f(junk);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a picture");
    }

    TDBImage foto;
    foto.resize(40, 30);
    foto.SetDataSource(&ds);
    foto.SetDataField(QStringLiteral("foto"));
    q.Open();
    EXPECT_TRUE(foto.Picture().isNull());
    // A file that cannot be read as a picture is refused before the dataset enters edit, so there
    // is nothing to cancel afterwards.
    EXPECT_FALSE(foto.LoadFromFile(junk));
    EXPECT_EQ(q.State(), TDataSetState::dsBrowse);
    ASSERT_TRUE(foto.LoadFromFile(path));
    q.Post();
    EXPECT_EQ(db().scalar(QStringLiteral("select length(foto) > 0 from prod where id = 1")).toInt(), 1);
    // Row 2 has no picture. Going there and back makes the control load the blob again, so the
    // size checked below comes from the row and not from the file loaded above.
    q.Next();
    EXPECT_TRUE(foto.Picture().isNull());
    q.First();
    EXPECT_EQ(foto.Picture().size(), QSize(4, 3));
    // Clearing stores a null, not a blob of zero length.
    ASSERT_TRUE(foto.ClearPicture());
    q.Post();
    EXPECT_TRUE(db().scalar(QStringLiteral("select foto from prod where id = 1")).isNull());
}

TEST_F(DbControlsTest, TypingIntoAnEmptyListStartsANewRow)
{
    // No id is below zero, so the query opens with no rows. The SQL is replaced while the query is
    // still closed.
    q.SetSQL(QStringLiteral("select * from prod where id < 0"));
    TDBEdit e;
    e.SetDataSource(&ds);
    e.SetDataField(QStringLiteral("descricao"));
    // A second edit on the same field shows that the text passes through the dataset and not just
    // through the widget typed into.
    TDBEdit other;
    other.SetDataSource(&ds);
    other.SetDataField(QStringLiteral("descricao"));
    q.Open();
    // There is no row to edit, so typing inserts one. Starting that row refreshes the bound
    // controls, and the first letter must outlive the refresh: the text has to be NOVO, not OVO.
    TypeText(&e, QStringLiteral("NOVO"));
    EXPECT_EQ(q.State(), TDataSetState::dsInsert);
    EXPECT_EQ(e.text(), QStringLiteral("NOVO"));
    EXPECT_EQ(other.text(), QStringLiteral("NOVO"));
    q.Post();
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from prod where descricao = 'NOVO'")).toInt(), 1);
}

TEST_F(DbControlsTest, PostStopsOnTextTheFieldCannotTake)
{
    TScriptedAnswerer user;
    QWidget window;
    auto *preco = new TDBCurrencyEdit(&window);
    auto *qtd = new TDBEdit(&window);
    preco->SetDataSource(&ds);
    preco->SetDataField(QStringLiteral("preco"));
    qtd->SetDataSource(&ds);
    qtd->SetDataField(QStringLiteral("qtd"));
    q.Open();

    // Saved by shortcut key: the focus never left the amount, whose text is garbage.
    preco->selectAll();
    TypeText(preco, QStringLiteral("5,5x"));
    // Post first has the bound controls hand over their text. The amount cannot, so EAbort stops
    // the post with the dataset still in edit and 1234.56 still in the table.
    EXPECT_THROW(q.Post(), EAbort);
    EXPECT_EQ(user.Last(), QStringLiteral("Valor inválido: \"5,5x\".\nInforme um valor como 1.234,56."));
    EXPECT_EQ(q.State(), TDataSetState::dsEdit);
    EXPECT_EQ(preco->text(), QStringLiteral("5,50"));
    EXPECT_EQ(db().scalar(QStringLiteral("select cast(preco as char) from prod where id = 1")).toString(), QStringLiteral("1234.56"));
    // The same call now goes through, because the failed one put the edit back to 5,50, the last
    // amount it could read.
    q.Post();   // what the edit now shows
    EXPECT_EQ(db().scalar(QStringLiteral("select cast(preco as char) from prod where id = 1")).toString(), QStringLiteral("5.50"));

    // A number field typed with letters: the field's own message, nothing written.
    qtd->selectAll();
    TypeText(qtd, QStringLiteral("12x"));
    EXPECT_EQ(q.State(), TDataSetState::dsEdit);
    // Drops the message from the amount, so the count of one below belongs to this post alone.
    user.ClearShown();
    EXPECT_THROW(q.Post(), EAbort);
    ASSERT_EQ(user.Shown().size(), 1);
    EXPECT_TRUE(user.Last().contains(QStringLiteral("12x")));
    // The text falls back to 12, the last whole number typed before the x; only the cancel brings
    // back the stored 10.
    EXPECT_EQ(qtd->text(), QStringLiteral("12"));
    q.Cancel();
    EXPECT_EQ(qtd->text(), QStringLiteral("10"));
    EXPECT_EQ(db().scalar(QStringLiteral("select qtd from prod where id = 1")).toInt(), 10);
}

TEST_F(DbControlsTest, RadioGroupChecksTheButtonOfTheValue)
{
    TDBRadioGroup tipo(QStringLiteral("Tipo"));
    // Captions and stored values run in parallel, as in the combo box. S is left out on purpose of
    // the check below for a value without a button.
    tipo.SetItems({"Produto", "Insumo", "Kit"}, {"P", "I", "K"}, 2);
    tipo.SetDataSource(&ds);
    tipo.SetDataField(QStringLiteral("tipo"));
    q.Open();
    EXPECT_EQ(tipo.ItemIndex(), 0);
    q.Next();
    EXPECT_EQ(tipo.Value(), QStringLiteral("I"));
    // A value without a button checks none.
    q.Edit();
    q.FieldByName(QStringLiteral("tipo")).SetAsString(QStringLiteral("S"));
    EXPECT_EQ(tipo.ItemIndex(), -1);
    q.Cancel();
    const auto buttons = tipo.findChildren<QRadioButton *>();
    ASSERT_EQ(buttons.size(), 3);
    // Relies on the buttons being found in item order, so index 2 is Kit and writes K. The click
    // also starts the edit that the post below ends.
    buttons[2]->click();
    EXPECT_EQ(q.FieldByName(QStringLiteral("tipo")).AsString(), QStringLiteral("K"));
    q.Post();
    EXPECT_EQ(db().scalar(QStringLiteral("select tipo from prod where id = 2")).toString(), QStringLiteral("K"));

    ds.SetAutoEdit(false);
    buttons[0]->click();
    // With auto-edit off the click may not start an edit, so the group goes back to the button of
    // the stored value.
    EXPECT_EQ(tipo.Value(), QStringLiteral("K"));
    EXPECT_EQ(q.State(), TDataSetState::dsBrowse);
}
