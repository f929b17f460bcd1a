// A registration window put together from the data-aware controls alone: layout, bindings and
// two toolbar buttons; everything else is the controls' own behaviour.
#include "platform/dbcheckbox.h"
#include "platform/dbcurrencyedit.h"
#include "platform/dbedit.h"
#include "platform/dbgrid.h"
#include "platform/dblookupcombobox.h"
#include "platform/eventguard.h"
#include "platform/keypreview.h"
#include "dbcontrolsdb.h"
#include "support/scriptedanswerer.h"
#include "widgettestutil.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The members are built in the order they are declared, and keys needs the address of window, so
// window must stay first. On the way out keys goes before window. The controls start without a
// parent and are owned by window once the layout takes them in.
struct ProductWindow {
    QWidget window;
    TDBGrid *grid = new TDBGrid;
    TDBEdit *edtNome = new TDBEdit;
    TDBCurrencyEdit *edtPreco = new TDBCurrencyEdit;
    TDBLookupComboBox *cmb_grupo = new TDBLookupComboBox;
    TDBCheckBox *chkAtivo = new TDBCheckBox(QStringLiteral("Ativo"));
    QPushButton *btNovo = new QPushButton(QStringLiteral("Novo"));
    QPushButton *btSalvar = new QPushButton(QStringLiteral("Salvar"));
    TKeyPreview keys{&window};

    ProductWindow(TDataSource &ds, TDataSource &grupos)
    {
        auto *l = new QVBoxLayout(&window);
        for (QWidget *w : std::initializer_list<QWidget *>{grid, edtNome, edtPreco, cmb_grupo, chkAtivo, btNovo, btSalvar})
            l->addWidget(w);
        // The grid needs only the source; the other controls also name the field they show.
        grid->SetDataSource(&ds);
        edtNome->SetDataSource(&ds), edtNome->SetDataField(QStringLiteral("descricao"));
        edtPreco->SetDataSource(&ds), edtPreco->SetDataField(QStringLiteral("preco"));
        // The lookup has two sides: the list source supplies the rows to choose from, and the data
        // source below receives the chosen key in the product's idgrupo.
        cmb_grupo->SetListSource(&grupos), cmb_grupo->SetKeyField(QStringLiteral("idgrupo")),
            cmb_grupo->SetListField(QStringLiteral("descricao"));
        cmb_grupo->SetDataSource(&ds), cmb_grupo->SetDataField(QStringLiteral("idgrupo"));
        chkAtivo->SetDataSource(&ds), chkAtivo->SetDataField(QStringLiteral("ativo"));
        // Both handlers hold the source by reference and ask it for its dataset at the click, so
        // the source must outlive the window.
        QObject::connect(btNovo, &QPushButton::clicked, TEventGuard::Wrap([&ds] { ds.DataSet()->Append(); }));
        QObject::connect(btSalvar, &QPushButton::clicked, TEventGuard::Wrap([&ds] { ds.DataSet()->Post(); }));
        keys.AttachButton(QKeySequence(Qt::Key_F1), btNovo);
        keys.AttachButton(QKeySequence(Qt::Key_F3), btSalvar);
        keys.SetEnterMovesFocus(true);
        window.show();
        QApplication::setActiveWindow(&window);
    }
};

} // namespace

TEST_F(DbControlsTest, ARegistrationWindowNeedsNoWidgetCodeOfItsOwn)
{
    TScriptedAnswerer user;
    TQuery grupos;
    // LIMPEZA is inactive and is left out, so the list is BEBIDAS, then GRAOS.
    grupos.SetSQL(QStringLiteral("select idgrupo, descricao from grupo where ativo = 1 order by descricao"));
    TDataSource dsGrupos;
    dsGrupos.SetDataSet(&grupos);
    // Typing can no longer start an edit, so the controls stay locked until F1 appends a row.
    ds.SetAutoEdit(false);
    ProductWindow w(ds, dsGrupos);
    grupos.Open();
    q.Open();
    EXPECT_TRUE(w.edtNome->isReadOnly());

    w.grid->setFocus();
    PressKey(w.grid, Qt::Key_F1);
    EXPECT_EQ(q.State(), TDataSetState::dsInsert);
    // Three rows were loaded, so the appended one is at index 3 and the grid has moved to it.
    EXPECT_EQ(w.grid->currentIndex().row(), 3);
    EXPECT_FALSE(w.edtNome->isReadOnly());

    w.edtNome->setFocus();
    TypeText(w.edtNome, QStringLiteral("LEITE"));
    PressKey(w.edtNome, Qt::Key_Return);
    // Return must have moved the focus here, or the typing below would go to a control the user
    // had already left.
    ASSERT_EQ(QApplication::focusWidget(), w.edtPreco);
    TypeText(w.edtPreco, QStringLiteral("4,99"));
    PressKey(w.edtPreco, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), w.cmb_grupo);
    PressKey(w.cmb_grupo, Qt::Key_Down);
    // The new row has no group yet, so the first Down picks the first entry of the list.
    EXPECT_EQ(w.cmb_grupo->currentText(), QStringLiteral("BEBIDAS"));
    PressKey(w.cmb_grupo, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), w.chkAtivo);
    w.chkAtivo->click();

    // Saved by F3 with the focus still on the check box.
    PressKey(w.chkAtivo, Qt::Key_F3);
    EXPECT_EQ(q.State(), TDataSetState::dsBrowse);
    // The amount typed as 4,99 is stored as 4.99, and BEBIDAS as its key 1.
    EXPECT_EQ(db().scalar(QStringLiteral("select concat_ws('|', descricao, preco, idgrupo, ativo) from prod where descricao = 'LEITE'")).toString(),
              QStringLiteral("LEITE|4.99|1|1"));
    EXPECT_EQ(w.grid->model()->rowCount(), 4);
    // Column 1 is descricao, since the grid was given no columns and follows the order of the
    // query's fields.
    EXPECT_EQ(w.grid->Model()->Text(3, 1), QStringLiteral("LEITE"));
    EXPECT_TRUE(w.edtNome->isReadOnly());
    EXPECT_TRUE(user.Shown().isEmpty());

    // Choosing another row in the grid shows it in every control.
    w.grid->setCurrentIndex(w.grid->model()->index(0, 0));
    EXPECT_EQ(w.edtNome->text(), QStringLiteral("ARROZ"));
    EXPECT_EQ(w.edtPreco->text(), QStringLiteral("1.234,56"));
    // Row 0 is ARROZ with idgrupo 3, which the lookup turns into the caption GRAOS.
    EXPECT_EQ(w.cmb_grupo->currentText(), QStringLiteral("GRAOS"));
    EXPECT_TRUE(w.chkAtivo->isChecked());
}
