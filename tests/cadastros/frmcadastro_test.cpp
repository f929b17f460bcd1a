/*
 * Drives the registration window TFrmCadastro and small subclasses of it through their buttons,
 * keys and grid, then checks the window's state, the messages shown and the rows in the database.
 * Each test logs in first, because the profile decides what a window allows, and then builds a
 * window over a query. The answerer stands in for the user: replies are queued before the click
 * that raises a question, and the texts shown are collected for comparison. The queries of
 * dm_cadastro are shared and outlive the windows, so a row left pending or a list left open in one
 * block is still there in the next.
 */
#include "cadastro_fixture.h"

#include "platform/connection.h"
#include "platform/dbgrid.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include "../platform/widgettestutil.h"

namespace {

// The window's visible state in one line: page, enabled toolbar buttons, record count.
QString Estado(const TFrmCadastro &f)
{
    QString s = QString::number(f.pgprincipal->currentIndex()) + QLatin1Char(':');
    // The list fixes the order of the letters in the result. mid(2, 3) skips the "bt" prefix of
    // the object name, so btNovo gives "Nov" and btExcluir gives "Exc"; a list page with four
    // records and a current row reads "0:NovEdiExpExcSel:4".
    for (QPushButton *b : {f.btNovo, f.btEditar, f.btSalvar, f.btCancelar, f.btExporta, f.btExcluir, f.btSelecionar})
        if (b->isEnabled())
            s += b->objectName().mid(2, 3);
    return s + QLatin1Char(':') + f.sblista1->text();
}

// Collects the unit keys as text in the dataset's row order, so comparing the result checks the
// sort as well as which rows are present. An empty dataset gives an empty list.
QStringList Ids(TDataSet *ds)
{
    QStringList r;
    for (int i = 0; i < ds->RecordCount(); ++i)
        r << ds->RowValue(i, ds->FieldByName("idest_unidade").Index()).toString();
    return r;
}

// Text typed into a bound edit (the edit writes its field as the user types).
void Preencher(TDBEdit *e, const QString &texto)
{
    e->setText(texto);
    // In Qt, setText does not emit textEdited, so the signal is raised by hand. Without it the
    // edit would show the text while the bound field kept its old value.
    emit e->textEdited(texto);
}

} // namespace

// Opens one window per table row under a freshly built profile and compares three things: whether
// it stays open, which message appears, and the five right flags. Refused windows have their flags
// checked too, so a row with abre false still needs a correct value in p.
TEST_F(CadastroTest, RightsByWindowCodeAsATable)
{
    struct Case {
        const char *direitos; // profile columns set to 1 ("-" none)
        int codigo;
        bool busca;
        bool abre;             // window stays open
        const char *p;         // PCADASTRAR PCANCELAR PEXTRA1 PEXTRA2 PEXTRA3
    };
    // The digits in p follow the order PCADASTRAR, PCANCELAR, PEXTRA1, PEXTRA2, PEXTRA3. For code
    // 11 with ret_produtoacesso and ret_produto_estoque the result is "00010": the window opens,
    // registering and cancelling are denied, and PEXTRA2 alone is granted.
    const Case casos[] = {
        {"ret_tab_divacesso = 1", 3, false, true, "11111"},
        {"ret_produtoacesso = 1", 3, false, false, "11111"},
        {"ret_produtoacesso = 1", 3, true, true, "11111"}, // a picker is never refused
        {"ret_produtoacesso = 1, ret_produto_estoque = 1", 11, false, true, "00010"},
        {"ret_produtoacesso = 1, ret_produtocadastrar = 1, ret_produtocancelar = 1, ret_produto_preco = 1", 21, false, true, "11100"},
        {"ret_pessoaacesso = 1, ret_pessoa_credito = 1", 26, false, true, "00111"},
        {"ret_fin_cracesso = 1, ret_fin_crquitar = 1, ret_fin_crcanbaixa = 1", 39, false, true, "00111"},
        {"ret_fat_prevendaacesso = 1, ret_fat_prevendacancelar = 1", 47, false, true, "01111"},
        // the sale screen's tables and tab tags, and the attendants
        {"ret_tab_parampdvacesso = 1", 50, false, true, "11111"},
        {"ret_tab_parampdvacesso = 1", 53, false, true, "11111"},
        {"ret_tab_usuacesso = 1", 50, false, false, "11111"},
        {"ret_tab_usuacesso = 1", 53, false, false, "11111"},
        {"ret_tab_usuacesso = 1", 51, false, true, "11111"},
        {"ret_tab_parampdvacesso = 1", 51, false, false, "11111"},
        {"-", 27, false, true, "11111"},
        {"-", 40, false, true, "11111"},
    };
    for (const Case &c : casos) {
        SCOPED_TRACE(std::string(c.direitos) + " / " + std::to_string(c.codigo));
        // The previous case's user and profile are removed before Logar runs again, so no right
        // granted in one case carries over to the next.
        db().exec("DELETE FROM usuario WHERE idusuario = 20");
        db().exec("DELETE FROM perfil_acesso WHERE idperfil_acesso = 7");
        Logar(QString::fromLatin1(c.direitos));
        answerer->ClearShown();
        TFrmUnidadeTeste f(c.codigo);
        f.PMODOBUSCA = c.busca;
        f.setResult(-1);
        f.show();
        // Lets events queued during show run, so that isVisible below reports the settled state of
        // a window that closes itself.
        QCoreApplication::processEvents();
        EXPECT_EQ(f.isVisible(), c.abre);
        EXPECT_EQ(answerer->Shown(), c.abre ? QStringList() : QStringList{"Você não possui permissão de acesso!"});
        const QString p = QString::number(f.PCADASTRAR) + QString::number(f.PCANCELAR) + QString::number(f.PEXTRA1)
                          + QString::number(f.PEXTRA2) + QString::number(f.PEXTRA3);
        EXPECT_EQ(p, QString::fromLatin1(c.p));
        // isVisibleTo asks whether the button would be seen if the window were, so these four
        // checks also hold for a window that was refused. Picker mode swaps one pair of buttons
        // for the other: Selecionar and Fechar2 against Exporta and Fechar.
        EXPECT_EQ(f.btSelecionar->isVisibleTo(&f), c.busca);
        EXPECT_EQ(f.btFechar2->isVisibleTo(&f), c.busca);
        EXPECT_EQ(f.btExporta->isVisibleTo(&f), !c.busca);
        EXPECT_EQ(f.btFechar->isVisibleTo(&f), !c.busca);
    }
}

// The profile may open window 12 but has no right to register or cancel. New is refused before the
// page changes, whereas editing is let through and stopped at the save, which leaves the dataset
// in edit.
TEST_F(CadastroTest, WithoutTheRightToRegisterNewAndSaveAreRefused)
{
    Logar("ret_produtoacesso = 1");
    Unidades();
    TFrmUnidadeTeste f(12);
    f.show();
    f.btNovo->click();
    EXPECT_EQ(answerer->Last(), "Você não possui permissão!");
    EXPECT_EQ(f.pgprincipal->currentIndex(), 0);
    f.btPesquisarClick();
    f.btEditar->click();
    f.btSalvar->click(); // the subclass's check passes; the base save refuses
    EXPECT_EQ(answerer->Last(), "Você não possui permissão!");
    EXPECT_EQ(f.ds_principal->DataSet()->State(), TDataSetState::dsEdit);
    // click() does nothing on a disabled button, so the button has to be enabled for the refusal
    // of the delete to be reached.
    f.btExcluir->setEnabled(true);
    f.btCancelar->click();
    f.btExcluir->click();
    EXPECT_EQ(answerer->Last(), "Você não possui permissão!");
}

// Crosses the company setting with three window codes. Of the six combinations, just setting 1
// with code 3 fills the list on show; codes 31 and 39 wait for a search even then.
TEST_F(CadastroTest, ListOpensByItselfOnlyWhenTheCompanySaysSoAndNeverForDocumentWindows)
{
    Logar();
    Unidades();
    for (int autoAbrir : {0, 1}) {
        AutoAbrir(autoAbrir);
        for (int codigo : {3, 31, 39}) {
            SCOPED_TRACE(std::to_string(autoAbrir) + " / " + std::to_string(codigo));
            // The query is shared and stays open after a window is gone, so without this the rows
            // loaded in an earlier pass would show up in the record count of this one.
            dm_cadastro->q_est_unidade->Close();
            TFrmUnidadeTeste f(codigo);
            // Checked before show as well, which pins the automatic opening to showing the window
            // and not to constructing it.
            EXPECT_EQ(Estado(f), "0:Nov:0");
            f.show();
            const bool aberta = autoAbrir == 1 && codigo == 3;
            EXPECT_EQ(Estado(f), aberta ? "0:NovEdiExpExcSel:4" : "0:Nov:0");
        }
    }
}

TEST_F(CadastroTest, SearchByEnterFocusesTheGridAndUpperCasesTheText)
{
    Logar();
    Unidades();
    TFrmUnidadeTeste f;
    f.show();
    // A widget reports hasFocus only inside the active window, so the window is activated before
    // focus is set and checked.
    QApplication::setActiveWindow(&f);
    f.edtPesquisa->setFocus();
    TypeText(f.edtPesquisa, "cai");
    EXPECT_EQ(f.edtPesquisa->text(), "CAI");
    PressKey(f.edtPesquisa, Qt::Key_Return);
    EXPECT_EQ(Ids(f.ds_principal->DataSet()), (QStringList{"2", "4"}));
    EXPECT_EQ(Estado(f), "0:NovEdiExpExcSel:2");
    EXPECT_TRUE(f.dbgrid_principal->hasFocus());
}

// Follows one row through a refused save, a good save, Voltar and a second edit. The list must
// keep the rows of the last search and also contain the saved row, even when that row does not
// match the search.
TEST_F(CadastroTest, SaveRepositionsOnTheSavedRowKeepingTheLastSearch)
{
    Logar();
    Unidades();
    TFrmUnidadeTeste f;
    f.show();
    f.edtPesquisa->setText("CAIXA");
    f.btPesquisar->click();
    f.btNovo->click();
    EXPECT_EQ(f.pnl_operacao->text(), "<Novo Cadastro>");
    EXPECT_TRUE(f.chkpermanecer->isVisibleTo(&f));
    // Two rows match CAIXA and the appended one makes three, although nothing has been written
    // yet.
    EXPECT_EQ(Estado(f), "1:SalCan:3"); // the appended row counts
    // a failed check keeps the row and shows its message only
    f.btSalvar->click();
    EXPECT_EQ(answerer->Shown(), QStringList{"Necessário informar a descrição!"});
    Preencher(f.edtsigla, "LT");
    Preencher(f.edtdescricao, "LITRO");
    f.btSalvar->click();
    EXPECT_EQ(answerer->Last(), "Gravado com sucesso!");
    TDataSet *ds = f.ds_principal->DataSet();
    const QString novo = db().scalar("select idest_unidade from est_unidade where sigla_unidade = 'LT'").toString();
    // LITRO does not begin with CAIXA, yet it is listed after 2 and 4: the reload combines the
    // last search text with the key of the saved row.
    EXPECT_EQ(Ids(ds), (QStringList{"2", "4", novo}));
    EXPECT_EQ(ds->FieldByName("idest_unidade").AsString(), novo);
    // the saved row is back in edit on the data page
    EXPECT_EQ(ds->State(), TDataSetState::dsEdit);
    EXPECT_EQ(f.pgprincipal->currentIndex(), 1);

    // Voltar drops the pending edit; editing and saving again changes the same row
    f.btCancelar->click();
    EXPECT_EQ(Estado(f), "0:NovEdiExpExcSel:3");
    f.btEditar->click();
    EXPECT_EQ(f.pnl_operacao->text(), "<Edição>");
    EXPECT_FALSE(f.chkpermanecer->isVisibleTo(&f));
    Preencher(f.edtdescricao, "LITROS");
    f.btSalvar->click();
    // group_concat joins the descriptions of every matching row, so a second insert instead of an
    // update would give "LITRO,LITROS" and fail here.
    EXPECT_EQ(db().scalar("select group_concat(descricao) from est_unidade where sigla_unidade = 'LT'").toString(), "LITROS");
}

// Covers the two exceptions to staying in edit after a save: with chkpermanecer checked a new row
// is started at once, and in picker mode the window goes back to the list with the saved row
// current.
TEST_F(CadastroTest, ContinuousRegistrationStartsTheNextRowAndPickerReturnsToTheList)
{
    Logar();
    Unidades();
    {
        TFrmUnidadeTeste f;
        f.show();
        f.btNovo->click();
        f.chkpermanecer->setChecked(true);
        Preencher(f.edtdescricao, "LITRO");
        f.btSalvar->click();
        TDataSet *ds = f.ds_principal->DataSet();
        EXPECT_EQ(ds->State(), TDataSetState::dsInsert);
        EXPECT_TRUE(f.chkpermanecer->isChecked());
        EXPECT_EQ(f.pnl_operacao->text(), "<Novo Cadastro>");
        // Drops the row started by the continuous mode, since the query is shared with the window
        // in the next block.
        ds->Cancel();
    }
    {
        TFrmUnidadeTeste f;
        f.PMODOBUSCA = true;
        f.show();
        f.btNovo->click();
        Preencher(f.edtdescricao, "METRO");
        f.btSalvar->click();
        TDataSet *ds = f.ds_principal->DataSet();
        EXPECT_EQ(ds->State(), TDataSetState::dsBrowse);
        EXPECT_EQ(f.pgprincipal->currentIndex(), 0);
        EXPECT_EQ(ds->FieldByName("descricao").AsString(), "METRO");
        EXPECT_TRUE(f.btSelecionar->isEnabled());
        // the caller reads the current row's key after OK
        f.btSelecionar->click();
        EXPECT_EQ(f.result(), int(mrOk));
        EXPECT_EQ(ds->FieldByName("idest_unidade").AsString(),
                  db().scalar("select idest_unidade from est_unidade where descricao = 'METRO'").toString());
    }
}

TEST_F(CadastroTest, NewWhileEditingOnlyChangesCaptionAndCheckBox)
{
    Logar();
    Unidades();
    TFrmUnidadeTeste f;
    f.show();
    f.btPesquisar->click();
    f.btEditar->click();
    Preencher(f.edtdescricao, "UNIDADES");
    f.chkpermanecer->setChecked(true);
    // Operation 1 is what sets up a new record, called here while an edit is pending. The caption
    // changes and the check box is cleared, but no row is appended and the typed UNIDADES
    // survives.
    f.OPERACAOTELA(1);
    EXPECT_EQ(f.pnl_operacao->text(), "<Novo Cadastro>");
    EXPECT_FALSE(f.chkpermanecer->isChecked());
    TDataSet *ds = f.ds_principal->DataSet();
    EXPECT_EQ(ds->State(), TDataSetState::dsEdit);
    EXPECT_EQ(ds->FieldByName("descricao").AsString(), "UNIDADES");
    f.OPERACAOTELA(9); // unknown operations do nothing
    EXPECT_EQ(ds->State(), TDataSetState::dsEdit);
}

// Goes through the outcomes in turn: deactivation declined, deactivation accepted, direct
// deletion, and refusal for a table that offers neither.
TEST_F(CadastroTest, DeleteDeactivatesOrDeletesOrRefuses)
{
    Logar();
    Unidades();
    TFrmUnidadeTeste f;
    f.show();
    f.btPesquisar->click();
    TDataSet *ds = f.ds_principal->DataSet();
    ASSERT_TRUE(ds->Locate("idest_unidade", 2));
    // The reply has to be queued before the click, because the question is asked and answered
    // inside it.
    answerer->Answer(mrNo);
    f.btExcluir->click();
    EXPECT_EQ(answerer->Last(), "A operação permitida para este registro é apenas a desativação.\n"
                                "Deseja continuar com a desativação ?");
    EXPECT_EQ(db().scalar("select ativo from est_unidade where idest_unidade = 2").toInt(), 1);
    answerer->Answer(mrYes);
    f.btExcluir->click();
    EXPECT_EQ(db().scalar("select ativo from est_unidade where idest_unidade = 2").toInt(), 0);
    // The deactivated unit still counts among the four records: the list shows inactive rows too.
    EXPECT_EQ(Estado(f), "0:NovEdiExpExcSel:4");

    f.PPERMITIREXCLUSAODIRETA = true;
    answerer->Answer(mrYes);
    f.btExcluir->click();
    EXPECT_EQ(answerer->Last(), "Excluír Registro ?");
    EXPECT_EQ(db().scalar("select count(*) from est_unidade where idest_unidade = 2").toInt(), 0);

    // a table without `ativo` and without direct delete changes nothing
    db().exec("INSERT INTO pdv_setor_catalogo VALUES (1, 1)");
    // Declared before the window that uses it, so it is destroyed after it; the window's
    // destructor still works on its query.
    TQuery q;
    // The second condition is true for every row once a search text is bound, so a plain search
    // lists the table without needing a text column to match.
    q.SetSQL("select * from pdv_setor_catalogo where (idpdv_setor = :id) or (:pesquisa is not null)");
    TFrmCadastro g(&q);
    g.show();
    g.btPesquisar->click();
    g.btExcluir->click();
    EXPECT_EQ(answerer->Last(), "Não é permitido a exclusão neste formulário!");
    EXPECT_EQ(db().scalar("select count(*) from pdv_setor_catalogo").toInt(), 1);
    // No reply is left over, so each queued answer was used by a question and the refusal asked
    // none.
    EXPECT_EQ(answerer->Pending(), 0);
}

// Answering No must leave both the window and the new row as they were; Yes closes and discards
// the row. The button and close() are each used once, so both ways out are shown to ask the same
// question.
TEST_F(CadastroTest, ClosingWhileEditingAsksFirst)
{
    Logar();
    Unidades();
    TFrmUnidadeTeste f;
    f.show();
    f.btNovo->click();
    Preencher(f.edtdescricao, "LITRO");
    answerer->Answer(mrNo);
    f.btFechar->click();
    EXPECT_EQ(answerer->Last(), "Fechar Janela e Cancelar a Operação ?");
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(f.ds_principal->DataSet()->State(), TDataSetState::dsInsert);
    answerer->Answer(mrYes);
    f.close();
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(f.ds_principal->DataSet()->State(), TDataSetState::dsBrowse);
    EXPECT_EQ(db().scalar("select count(*) from est_unidade").toInt(), 4);
}

TEST_F(CadastroTest, GridKeysDoubleClickTitlesAndInactiveRows)
{
    Logar();
    Unidades();
    // a window on a list whose `ativo` may be null
    TQuery lista;
    // Unit 4 gets a null `ativo` through the case expression, without touching the stored row. The
    // query must keep the :id and :pesquisa parameters that the window's search fills.
    lista.SetSQL("select idest_unidade, descricao, sigla_unidade,\n"
                 "       case when idest_unidade = 4 then null else ativo end as ativo\n"
                 "from est_unidade where (idest_unidade = :id) or (descricao like concat(:pesquisa, '%'))\n"
                 "order by descricao");
    TFrmCadastro f(&lista);
    f.show();
    f.btPesquisar->click();
    TDBGrid *g = f.dbgrid_principal;
    TDataSet *ds = f.ds_principal->DataSet();
    const int colunas = g->Model()->columnCount();
    ASSERT_EQ(colunas, 4);

    // red for inactive and null `ativo`
    QStringList vermelhas;
    for (int r = 0; r < g->Model()->rowCount(); ++r)
        if (g->Model()->data(g->Model()->index(r, 0), Qt::ForegroundRole).value<QColor>() == QColor(255, 0, 0))
            vermelhas << g->Model()->Value(r, "idest_unidade").toString();
    // The rows come ordered by description, so the keys are sorted before the comparison.
    vermelhas.sort();
    EXPECT_EQ(vermelhas, (QStringList{"3", "4"}));

    // Tab walks the columns, then the next record at column 1; the last record stays
    g->setFocus();
    // Last followed by Prior puts the grid on the last but one record, which leaves exactly one
    // record to step into.
    ds->Last();
    ds->Prior();
    // With four columns this is column 2. Tab moves to column 3, and Return from there steps to
    // the next record at column 1, so both keys walk the grid in the same way.
    g->setCurrentIndex(g->Model()->index(g->Model()->CurrentRow(), colunas - 2));
    PressKey(g, Qt::Key_Tab);
    EXPECT_EQ(g->currentIndex().column(), colunas - 1);
    PressKey(g, Qt::Key_Return);
    EXPECT_EQ(ds->RecNo(), ds->RecordCount());
    EXPECT_EQ(g->currentIndex().column(), 1);
    g->setCurrentIndex(g->Model()->index(g->Model()->CurrentRow(), colunas - 1));
    PressKey(g, Qt::Key_Tab);
    EXPECT_EQ(ds->RecNo(), ds->RecordCount());
    EXPECT_EQ(g->currentIndex().column(), 1);
    // Shift+Tab in the first column wraps round to the last one.
    g->setCurrentIndex(g->Model()->index(g->Model()->CurrentRow(), 0));
    PressKey(g, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(g->currentIndex().column(), colunas - 1);

    // titles: ascending, descending, ascending again; only the last one bold
    const int desc = g->Model()->ColumnOfField("descricao");
    const int sigla = g->Model()->ColumnOfField("sigla_unidade");
    for (const char *esperado : {"descricao Asc", "descricao Desc", "descricao Asc"}) {
        emit g->TitleClick(desc);
        EXPECT_EQ(ds->IndexFieldNames(), esperado);
    }
    // A title clicked for the first time starts ascending, whatever direction the previous column
    // had reached.
    emit g->TitleClick(sigla);
    EXPECT_EQ(ds->IndexFieldNames(), "sigla_unidade Asc");
    EXPECT_TRUE(g->Model()->headerData(sigla, Qt::Horizontal, Qt::FontRole).value<QFont>().bold());
    EXPECT_FALSE(g->Model()->headerData(desc, Qt::Horizontal, Qt::FontRole).value<QFont>().bold());

    // double click edits; in picker mode it selects
    emit g->doubleClicked(g->Model()->index(0, 1));
    EXPECT_EQ(ds->State(), TDataSetState::dsEdit);
    f.btCancelar->click();
    f.PMODOBUSCA = true;
    f.FormShow(); // as when the window is shown again
    g->setFocus();
    // The same key that walked the columns above now selects the row, because the window is in
    // picker mode.
    PressKey(g, Qt::Key_Return);
    EXPECT_EQ(f.result(), int(mrOk));
}

// Shows the keys acting through the buttons: F1 new, F2 edit, F3 save, F4 back. F3 on the list
// must do nothing, which shows as the absence of any message.
TEST_F(CadastroTest, FunctionKeysClickEnabledButtonsOnly)
{
    Logar();
    Unidades();
    TFrmUnidadeTeste f;
    f.show();
    QApplication::setActiveWindow(&f);
    f.btPesquisar->click();
    f.dbgrid_principal->setFocus();
    PressKey(f.dbgrid_principal, Qt::Key_F3); // Salvar disabled on the list
    EXPECT_TRUE(answerer->Shown().isEmpty());
    PressKey(f.dbgrid_principal, Qt::Key_F1);
    EXPECT_EQ(f.ds_principal->DataSet()->State(), TDataSetState::dsInsert);
    // The new row moves the window to the data page and the focus off the grid, so the key goes to
    // whichever widget holds the focus now.
    PressKey(QApplication::focusWidget(), Qt::Key_F4);
    EXPECT_EQ(Estado(f), "0:NovEdiExpExcSel:4");
    f.dbgrid_principal->setFocus();
    PressKey(f.dbgrid_principal, Qt::Key_F2);
    EXPECT_EQ(f.ds_principal->DataSet()->State(), TDataSetState::dsEdit);
}

namespace {

// A window whose save also writes detail rows: a sector with its catalogues.
class TFrmSetorTeste : public TFrmCadastro {
public:
    TFrmSetorTeste() : TFrmCadastro(dm_cadastro->q_pdv_setor) { Tag = 30; }
    void btSalvarClick() override
    {
        TDataSet *ds = Principal();
        // The sector's key is read from ds->Tag() inside the lambda, because a new sector has no
        // key until its row is written. SETID then puts that key in idpdv_setor of the detail
        // rows, within the same transaction.
        SALVAREMTRANSACAO([ds] {
            dm_cadastro->SETID(dm_cadastro->q_pdv_setor_catalogo, "idpdv_setor", true, int(ds->Tag()));
        });
        SALVOU("idpdv_setor");
    }
};

} // namespace

// Runs the same save twice, failing first. The failure must take the sector row back together with
// its details, and the second pass must succeed on the same shared queries.
TEST_F(CadastroTest, SaveWithDetailRowsWritesAllOrNothing)
{
    Logar();
    db().exec("INSERT INTO pdv_catalogo (idpdv_catalogo, descricao) VALUES (1, 'PIZZAS'), (2, 'BEBIDAS')");
    TQuery *cat = dm_cadastro->q_pdv_setor_catalogo;
    for (bool falhar : {true, false}) {
        SCOPED_TRACE(falhar);
        answerer->ClearShown();
        TFrmSetorTeste f;
        f.show();
        f.btNovo->click();
        f.Principal()->FieldByName("descricao").SetAsString("BAR");
        // The failing pass adds catalogue 1 twice, which the table rejects as a duplicate after
        // the sector has been written; the other pass adds 1 and 2.
        for (int id : {1, falhar ? 1 : 2}) {
            cat->Append();
            cat->FieldByName("idpdv_catalogo").SetAsInteger(id);
            cat->Post();
        }
        f.btSalvar->click();
        EXPECT_FALSE(dm_global->ZConnection1->InTransaction());
        if (falhar) {
            EXPECT_EQ(db().scalar("select count(*) from pdv_setor where descricao = 'BAR'").toInt(), 0);
            EXPECT_EQ(db().scalar("select count(*) from pdv_setor_catalogo").toInt(), 0);
            ASSERT_EQ(answerer->Shown().size(), 1);
            EXPECT_TRUE(answerer->Last().contains("Duplicate")) << answerer->Last().toStdString();
            // The sector row and the unsaved detail rows are still pending after the failure. Both
            // are dropped so that the next pass does not save them again.
            f.Principal()->Cancel();
            cat->CancelUpdates();
        } else {
            EXPECT_EQ(answerer->Last(), "Gravado com sucesso!");
            EXPECT_EQ(db().scalar("select group_concat(sc.idpdv_catalogo order by sc.idpdv_catalogo) from pdv_setor s "
                                  "join pdv_setor_catalogo sc using (idpdv_setor) where s.descricao = 'BAR'").toString(),
                      "1,2");
            EXPECT_EQ(f.Principal()->FieldByName("descricao").AsString(), "BAR");
            f.Principal()->Cancel();
        }
    }
}

TEST_F(CadastroTest, ExportHandsTheGridOverAndClosingForgetsTheSort)
{
    Logar();
    Unidades();
    QStringList pedidos;
    // The hook is static and captures a local list by reference, so it is reset to nullptr below
    // before that list goes out of scope.
    TFrmCadastro::EXPORTRXGRID = [&](TDBGrid *g, const QString &formato, int opcao) {
        pedidos << g->objectName() + ':' + formato + ':' + QString::number(opcao);
    };
    {
        TFrmUnidadeTeste f;
        f.show();
        f.btPesquisar->click();
        f.menuimp1->trigger();
        f.menuimp2->trigger();
        // A sort is set on purpose before the window goes: its destructor must remove it from the
        // shared query while leaving the query open.
        emit f.dbgrid_principal->TitleClick(f.dbgrid_principal->Model()->ColumnOfField("sigla_unidade"));
        EXPECT_EQ(dm_cadastro->q_est_unidade->IndexFieldNames(), "sigla_unidade Asc");
    }
    TFrmCadastro::EXPORTRXGRID = nullptr;
    EXPECT_EQ(pedidos, (QStringList{"dbgrid_principal:xls:1", "dbgrid_principal:pdf:1"}));
    EXPECT_TRUE(dm_cadastro->q_est_unidade->IndexFieldNames().isEmpty());
    EXPECT_TRUE(dm_cadastro->q_est_unidade->Active()); // the query outlives the window
}

TEST_F(CadastroTest, WindowDestroyedWhileEditingDropsThePendingRowWithoutSaving)
{
    Logar();
    Unidades();
    const int antes = db().scalar("select count(*) from est_unidade").toInt();
    {
        TFrmUnidadeTeste f;
        f.show();
        f.btPesquisar->click();
        // The sort and the pending row exist together when the window is destroyed, so its
        // destructor has to undo both without posting.
        emit f.dbgrid_principal->TitleClick(f.dbgrid_principal->Model()->ColumnOfField("sigla_unidade"));
        f.btNovo->click();
        // a sigla too long for its column: posting it would fail inside the destructor
        Preencher(f.edtsigla, "XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX");
    }
    EXPECT_EQ(db().scalar("select count(*) from est_unidade").toInt(), antes);
    EXPECT_FALSE(dm_cadastro->q_est_unidade->Editing());
    EXPECT_TRUE(dm_cadastro->q_est_unidade->IndexFieldNames().isEmpty());
}
