#include "platform/dblookupcombobox.h"
#include "dbcontrolsdb.h"
#include "widgettestutil.h"

namespace {

// The list of groups as the lookup lists build it: the active rows plus the one row the
// record refers to, so that a deactivated group still displays.
const QString kGroupList = QStringLiteral(
    "select idgrupo, descricao from grupo where ativo = 1 or idgrupo = :idgrupo order by descricao");

QStringList Items(const QComboBox &c)
{
    QStringList out;
    for (int i = 0; i < c.count(); ++i)
        out << c.itemText(i);
    return out;
}

} // namespace

TEST_F(DbControlsTest, LookupShowsTheDisplayTextOfTheKeyIncludingADeactivatedOne)
{
    TQuery grupos;
    grupos.SetSQL(kGroupList);
    TDataSource dsGrupos;
    dsGrupos.SetDataSet(&grupos);
    TDBLookupComboBox cmb;
    cmb.SetListSource(&dsGrupos);
    cmb.SetKeyField(QStringLiteral("idgrupo"));
    cmb.SetListField(QStringLiteral("descricao"));
    cmb.SetDataSource(&ds);
    cmb.SetDataField(QStringLiteral("idgrupo"));

    grupos.Open();
    q.Open();
    EXPECT_EQ(Items(cmb), (QStringList{"BEBIDAS", "GRAOS"}));
    EXPECT_EQ(cmb.currentText(), QStringLiteral("GRAOS"));
    EXPECT_EQ(cmb.KeyValue().toInt(), 3);

    // Row 2 refers to group 2, deactivated: the list reopened for it holds that row.
    q.Next();
    EXPECT_EQ(cmb.currentIndex(), -1);
    EXPECT_TRUE(cmb.currentText().isEmpty());
    grupos.Close();
    grupos.ParamByName(QStringLiteral("idgrupo")).SetAsInteger(q.FieldByName(QStringLiteral("idgrupo")).AsInteger());
    grupos.Open();
    EXPECT_EQ(Items(cmb), (QStringList{"BEBIDAS", "GRAOS", "LIMPEZA"}));
    EXPECT_EQ(cmb.currentText(), QStringLiteral("LIMPEZA"));

    // A null key shows empty.
    q.Next();
    EXPECT_TRUE(cmb.KeyValue().isNull());
    EXPECT_EQ(cmb.currentIndex(), -1);
}

TEST_F(DbControlsTest, ChoosingAnItemSetsTheKeyAndMovesTheList)
{
    TQuery grupos;
    grupos.SetSQL(kGroupList);
    TDataSource dsGrupos;
    dsGrupos.SetDataSet(&grupos);
    TDBLookupComboBox cmb;
    cmb.SetDataSource(&ds);
    cmb.SetDataField(QStringLiteral("idgrupo"));
    cmb.SetListSource(&dsGrupos);
    cmb.SetKeyField(QStringLiteral("idgrupo"));
    cmb.SetListField(QStringLiteral("idgrupo;descricao"));
    grupos.Open();
    q.Open();
    q.Last(); // null group
    EXPECT_EQ(cmb.currentIndex(), -1);
    int changes = 0;
    QObject::connect(&cmb, &TDBLookupComboBox::KeyValueChanged, [&] { ++changes; });

    cmb.setFocus();
    PressKey(&cmb, Qt::Key_Down);
    EXPECT_EQ(cmb.currentText(), QStringLiteral("1 - BEBIDAS"));
    EXPECT_EQ(q.State(), TDataSetState::dsEdit);
    EXPECT_EQ(q.FieldByName(QStringLiteral("idgrupo")).AsInteger(), 1);
    PressKey(&cmb, Qt::Key_Down);
    EXPECT_EQ(q.FieldByName(QStringLiteral("idgrupo")).AsInteger(), 3);
    EXPECT_EQ(changes, 2);
    // The list's cursor follows the chosen row, so lists that depend on it follow too.
    EXPECT_EQ(grupos.FieldByName(QStringLiteral("idgrupo")).AsInteger(), 3);
    q.Post();
    EXPECT_EQ(db().scalar(QStringLiteral("select idgrupo from prod where id = 3")).toInt(), 3);

    // Without AutoEdit and not editing, the choice is refused.
    ds.SetAutoEdit(false);
    PressKey(&cmb, Qt::Key_Up);
    EXPECT_EQ(cmb.currentText(), QStringLiteral("3 - GRAOS"));
    EXPECT_EQ(q.State(), TDataSetState::dsBrowse);
}

TEST_F(DbControlsTest, UnboundLookupWithAnEmptyChoice)
{
    TQuery grupos;
    grupos.SetSQL(kGroupList);
    TDataSource dsGrupos;
    dsGrupos.SetDataSet(&grupos);
    TDBLookupComboBox cmb;
    cmb.SetListSource(&dsGrupos);
    cmb.SetKeyField(QStringLiteral("idgrupo"));
    cmb.SetListField(QStringLiteral("descricao"));
    cmb.SetDisplayEmpty(QStringLiteral("<Todos>"));
    grupos.Open();
    EXPECT_EQ(Items(cmb), (QStringList{"<Todos>", "BEBIDAS", "GRAOS"}));
    EXPECT_EQ(cmb.currentText(), QStringLiteral("<Todos>"));
    cmb.SetKeyValue(3);
    EXPECT_EQ(cmb.currentText(), QStringLiteral("GRAOS"));
    // Reopened, the list keeps showing the chosen key.
    grupos.Refresh();
    EXPECT_EQ(cmb.currentText(), QStringLiteral("GRAOS"));
    cmb.setFocus();
    PressKey(&cmb, Qt::Key_Home);
    EXPECT_TRUE(cmb.KeyValue().isNull());
    EXPECT_EQ(cmb.currentText(), QStringLiteral("<Todos>"));
    cmb.SetKeyValue(99); // not in the list
    EXPECT_EQ(cmb.currentIndex(), -1);
}
