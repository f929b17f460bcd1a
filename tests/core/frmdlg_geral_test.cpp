/*
 * Drives Tfrmdlg_geral, one dialog whose pages are chosen by index, the way a caller would: pick
 * the page, show it, type or click, then read result() and the widgets. DlgGeralTest prepares the
 * database, the session and the report module, and Dialogo takes care of choosing the page before
 * showing. Messages are collected by answerer, so a refusal shows up as an exact text in Shown(),
 * a dialog not yet accepted and, on many pages, the focus on the field to correct. Queries and
 * callbacks that other screens would supply are static members of the dialog class; single tests
 * set them and TearDown clears them.
 */
#include "sessao_fixture.h"

#include "core/dm_consulta_reports.h"
#include "core/frmdlg_geral.h"
#include "platform/base/segredos.h"
#include "platform/connection.h"
#include "platform/currencyedit.h"
#include "platform/dbdatetimeedit.h"
#include "platform/dbimage.h"
#include "platform/dblookupcombobox.h"
#include "platform/datasource.h"
#include "platform/memtable.h"
#include "platform/query.h"
#include "../platform/widgettestutil.h"

#include <QBuffer>
#include <QButtonGroup>
#include <QImage>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

namespace {

// The dialog on a page, shown as its caller shows it (focus and page behaviour of showing).
struct Dialogo {
    explicit Dialogo(int pagina)
    {
        // The page is set before show() because showing acts on the current page: it decides which
        // field gets the focus and which countdown starts.
        frm.pg_principal->setCurrentIndex(pagina);
        frm.show();
        frm.activateWindow();
    }
    ~Dialogo() { frm.hide(); }
    // True until a non-zero result such as mrOk is set. QDialog::Rejected is also 0, so this tells
    // that the page was not confirmed, not that it was not cancelled.
    bool Aberto() const { return frm.result() == 0; }
    Tfrmdlg_geral frm;
};

// Each test gets a connected database and a session for company 1 on top of what SessaoTest
// provides.
class DlgGeralTest : public SessaoTest {
protected:
    void SetUp() override
    {
        SessaoTest::SetUp();
        // A skip raised in the base SetUp only returns from that function, so it has to be checked
        // here before the database is touched.
        if (IsSkipped())
            return;
        ConfigurarBanco();
        ConfigurarSessao();
        dm_global->CONECTARBANCO();
        // The attendant and sale rows that the tests expect to see carry idempresa 1; the
        // attendant of company 2 must stay out of the list.
        dm_global->PIDEMPRESA = 1;
        dm_consulta_reports = new Tdm_consulta_reports;
    }
    void TearDown() override
    {
        // These statics outlive a test, while the queries they point to and the counter captured
        // by the callback are locals of the test body and are already gone here. Without the reset
        // the next dialog would follow dangling references.
        Tfrmdlg_geral::q_cons_mesa_aberta = nullptr;
        Tfrmdlg_geral::q_cons_tag = nullptr;
        Tfrmdlg_geral::CARREGALISTACOMANDA = {};
        Tfrmdlg_geral::EscolherPessoa = {};
        delete dm_consulta_reports;
        SessaoTest::TearDown();
    }
};

} // namespace

TEST_F(DlgGeralTest, PagesAreChosenByNumberWithTheirTabsHidden)
{
    Tfrmdlg_geral frm;
    EXPECT_EQ(frm.windowTitle(), QStringLiteral("Após o preenchimento, clique em confirmar"));
    // isVisibleTo asks whether the tab bar would show once frm is shown, so the answer holds
    // although this dialog never is.
    EXPECT_FALSE(frm.pg_principal->tabBar()->isVisibleTo(&frm));
    // Callers select pages by index, so the position is what counts, not the digits in the object
    // name: index 5 is tab4_campolivre. Index 20 is left out of the table. Inserting or moving a
    // page shifts the ones after it and breaks this list.
    const std::pair<int, const char *> paginas[] = {
        {0, "tab0_password"}, {1, "tab_configbd"}, {2, "tab2_parcelacartao"}, {3, "tab3_adicionarcredito"},
        {4, "tab4_permissao"}, {5, "tab4_campolivre"}, {6, "tab6_confirmaimpressao"}, {7, "tab7_imprimeourecebe"},
        {8, "tab8_sel_atendente"}, {9, "tab9_mesa"}, {10, "tab10_dataentrega"}, {11, "tab11_statusdelivery"},
        {12, "tab12_cadcliente"}, {13, "tab13_varioscodigos"}, {14, "tab14_codcomanda"}, {15, "tab15_valor"},
        {16, "tab16_qtdcouvert"}, {17, "tab17_novasenha"}, {18, "tab18_copiaproduto"}, {19, "tab19_exportxml"},
        {21, "tab21_contacartao"},
    };
    for (const auto &[n, nome] : paginas)
        EXPECT_EQ(frm.pg_principal->widget(n)->objectName(), QString::fromLatin1(nome)) << n;
    // Starting values of the pages that have them.
    EXPECT_EQ(frm.seDe->value(), 1);
    EXPECT_EQ(frm.seAte->value(), 9999);
    EXPECT_EQ(frm.edt13_zero->value(), 3);
    EXPECT_EQ(frm.edt13_de->value(), 1);
    EXPECT_EQ(frm.edt13_ate->value(), 2);
    EXPECT_EQ(frm.edt16_qtde->value(), 1);
    EXPECT_EQ(frm.edtsenha1->maxLength(), 10);
    EXPECT_EQ(frm.edtusuario1->maxLength(), 10);
    // Every field that takes a password must mask it, including both fields for the new one.
    for (QLineEdit *e : {frm.edtsenha, frm.edtsenha1, frm.edtpassword, frm.edtnovasenha, frm.edtnovasenha2})
        EXPECT_EQ(e->echoMode(), QLineEdit::Password) << e->objectName().toStdString();
}

TEST_F(DlgGeralTest, EachPageGivesBackWhatWasTyped)
{
    { // Enter in the password confirms
        Dialogo d(0);
        EXPECT_EQ(d.frm.focusWidget(), d.frm.edtsenha);
        TypeText(d.frm.edtsenha, QStringLiteral("s3nh4"));
        PressKey(d.frm.edtsenha, Qt::Key_Return);
        EXPECT_EQ(d.frm.result(), int(mrOk));
        EXPECT_EQ(d.frm.edtsenha->text(), QStringLiteral("s3nh4"));
    }
    {
        Dialogo d(2);
        EXPECT_EQ(d.frm.focusWidget(), d.frm.seDe);
        d.frm.seDe->setValue(2);
        d.frm.seAte->setValue(6);
        d.frm.seValor->setText(QStringLiteral("3,49"));
        d.frm.btOk->click();
        EXPECT_EQ(d.frm.result(), int(mrOk));
        // The scaled value counts hundredths: "3,49" is read as 349.
        EXPECT_EQ(d.frm.seValor->ScaledValue(), 349);
    }
    {
        Dialogo d(3);
        d.frm.edt3_credito->setText(QStringLiteral("1.250,00"));
        d.frm.edt3_historico->setText(QStringLiteral("CRÉDITO DE TROCA"));
        d.frm.btOk->click();
        EXPECT_EQ(d.frm.result(), int(mrOk));
        // The typed text is committed before the value is read. The point groups thousands and the
        // comma starts the decimals, so "1.250,00" gives 125000 hundredths.
        d.frm.edt3_credito->CommitText();
        EXPECT_EQ(d.frm.edt3_credito->ScaledValue(), 125000);
    }
    { // the supervisor prompt: Enter in the password confirms
        Dialogo d(4);
        d.frm.edtusuario1->setText(QStringLiteral("gerente"));
        EXPECT_EQ(d.frm.focusWidget(), d.frm.edtsenha1);
        TypeText(d.frm.edtsenha1, QStringLiteral("x9"));
        // Key_Enter is the keypad key and Key_Return the main one; between them the pages of this
        // test cover both as a way to confirm.
        PressKey(d.frm.edtsenha1, Qt::Key_Enter);
        EXPECT_EQ(d.frm.result(), int(mrOk));
        EXPECT_EQ(d.frm.edtsenha1->text(), QStringLiteral("x9"));
    }
    {
        Dialogo d(5);
        d.frm.lblcampolivre->setText(QStringLiteral("Informe a observação:"));
        EXPECT_EQ(d.frm.focusWidget(), d.frm.edtcampolivre);
        TypeText(d.frm.edtcampolivre, QStringLiteral("sem cebola"));
        PressKey(d.frm.edtcampolivre, Qt::Key_Return);
        EXPECT_EQ(d.frm.result(), int(mrOk));
        EXPECT_EQ(d.frm.edtcampolivre->text(), QStringLiteral("sem cebola"));
    }
    // One block fills the fields of all five pages, and btOk must judge the current page by its
    // own fields. The values pass each check: 10 is below 20 on page 13, the description on page
    // 18 is not blank, and the two new passwords on page 17 are equal.
    for (int pagina : {15, 21, 13, 18, 17}) {
        Dialogo d(pagina);
        d.frm.edt15_valor->setText(QStringLiteral("12,5"));
        d.frm.edt21_valor->setText(QStringLiteral("40"));
        d.frm.edt21_codigo->setText(QStringLiteral("C-77"));
        d.frm.edt13_de->setValue(10);
        d.frm.edt13_ate->setValue(20);
        d.frm.edt18_desc->setText(QStringLiteral("CÓPIA DE PÃO"));
        d.frm.edtnovasenha->setText(QStringLiteral("nova1"));
        d.frm.edtnovasenha2->setText(QStringLiteral("nova1"));
        d.frm.btOk->click();
        EXPECT_EQ(d.frm.result(), int(mrOk)) << pagina;
        EXPECT_TRUE(answerer->Shown().isEmpty()) << pagina;
    }
    { // "Fechar" answers Cancel on any page
        Dialogo d(3);
        d.frm.btFechar->click();
        EXPECT_EQ(d.frm.result(), int(QDialog::Rejected));
    }
}

TEST_F(DlgGeralTest, ConfirmarRefusesWhatThePageDoesNotAccept)
{
    // One refusal: the page, how to spoil its input, the single message expected and the widget
    // that must get the focus.
    struct Case {
        int pagina;
        std::function<void(Tfrmdlg_geral &)> preencher;
        const char *mensagem;
        // A function rather than a pointer, because each case builds its own dialog and the widget
        // exists only then.
        std::function<QWidget *(Tfrmdlg_geral &)> foco;
    };
    // The rows mark the edges of each rule. Zero and negative amounts are both refused, text made
    // of blanks counts as empty, the range on page 13 needs a start strictly below its end (5 to 5
    // fails like 9 to 5), and the new passwords are compared with case, so "abc" and "abC" differ.
    const Case casos[] = {
        {2, [](Tfrmdlg_geral &f) { f.seValor->setText("0"); }, "Informe o valor!", [](Tfrmdlg_geral &f) -> QWidget * { return f.seValor; }},
        {2, [](Tfrmdlg_geral &f) { f.seValor->setText("-1"); }, "Informe o valor!", [](Tfrmdlg_geral &f) -> QWidget * { return f.seValor; }},
        {12, [](Tfrmdlg_geral &f) { f.edtcli_nome->setText("   "); }, "Necessário informar o nome do cliente !", [](Tfrmdlg_geral &f) -> QWidget * { return f.edtcli_nome; }},
        {13, [](Tfrmdlg_geral &f) { f.edt13_de->setValue(5); f.edt13_ate->setValue(5); }, "A contagem inicial deve ser menor que o valor final !", [](Tfrmdlg_geral &f) -> QWidget * { return f.edt13_de; }},
        {13, [](Tfrmdlg_geral &f) { f.edt13_de->setValue(9); f.edt13_ate->setValue(5); }, "A contagem inicial deve ser menor que o valor final !", [](Tfrmdlg_geral &f) -> QWidget * { return f.edt13_de; }},
        {17, [](Tfrmdlg_geral &f) { f.edtnovasenha2->setText("a"); }, "Necessário informar a nova senha !", [](Tfrmdlg_geral &f) -> QWidget * { return f.edtnovasenha; }},
        {17, [](Tfrmdlg_geral &f) { f.edtnovasenha->setText("a"); }, "Necessário redigitar a nova senha !", [](Tfrmdlg_geral &f) -> QWidget * { return f.edtnovasenha2; }},
        {17, [](Tfrmdlg_geral &f) { f.edtnovasenha->setText("abc"); f.edtnovasenha2->setText("abC"); }, "A senha redigitada difere da primeira senha !", [](Tfrmdlg_geral &f) -> QWidget * { return f.edtnovasenha2; }},
        {18, [](Tfrmdlg_geral &f) { f.edt18_desc->setText(" "); }, "Informe o nome do produto !", [](Tfrmdlg_geral &f) -> QWidget * { return f.edt18_desc; }},
        {19, [](Tfrmdlg_geral &f) { f.edt29_dir->clear(); }, "Informe o local a ser gerado !", [](Tfrmdlg_geral &f) -> QWidget * { return f.edt29_dir; }},
    };
    for (const auto &c : casos) {
        // Shown() keeps collecting across dialogs, so it is emptied to compare this case's message
        // alone.
        answerer->ClearShown();
        Dialogo d(c.pagina);
        c.preencher(d.frm);
        d.frm.btOk->click();
        EXPECT_EQ(answerer->Shown(), QStringList{QString::fromUtf8(c.mensagem)}) << c.pagina;
        EXPECT_TRUE(d.Aberto()) << c.pagina;
        // The focus goes to the field to correct, which for a missing or different repetition is
        // the second password field, not the first.
        EXPECT_EQ(d.frm.focusWidget(), c.foco(d.frm)) << c.pagina << " " << c.mensagem;
    }
}

TEST_F(DlgGeralTest, PrintConfirmationAnswersYesAfterFourTicks)
{
    Dialogo d(6);
    EXPECT_FALSE(d.frm.pnl_acoes->isVisible());
    EXPECT_TRUE(d.frm.tmr_impressao->isActive());
    EXPECT_EQ(d.frm.tmr_impressao->interval(), 1000);
    EXPECT_EQ(d.frm.focusWidget(), d.frm.btimp_ok);
    EXPECT_EQ(d.frm.btimp_ok->text(), QStringLiteral("(4) Sim"));
    // The ticks are called by hand instead of waiting on the 1000 ms timer. The label goes from 4
    // to 3, 2 and 1 with the dialog still open, and the fourth tick, which would reach 0, confirms
    // it.
    for (int falta : {3, 2, 1}) {
        d.frm.tmr_impressaoTimer();
        EXPECT_EQ(d.frm.btimp_ok->text(), QStringLiteral("(%1) Sim").arg(falta));
        EXPECT_TRUE(d.Aberto());
    }
    d.frm.tmr_impressaoTimer();
    EXPECT_EQ(d.frm.result(), int(mrOk));
    EXPECT_FALSE(d.frm.tmr_impressao->isActive());

    Dialogo nao(6);
    // A refusal in the middle of the countdown must stop the timer too, so that no later tick is
    // left to confirm what was refused.
    nao.frm.tmr_impressaoTimer();
    nao.frm.btimp_nao->click();
    EXPECT_EQ(nao.frm.result(), int(QDialog::Rejected));
    EXPECT_FALSE(nao.frm.tmr_impressao->isActive());
}

// Both choices on this page end in mrOk, so the caller tells them apart by Tag: 1 for printing,
// which is also what the countdown picks, and 2 for the second button.
TEST_F(DlgGeralTest, PrintOrReceiveAnswersThroughTheTag)
{
    {
        Dialogo d(7);
        EXPECT_FALSE(d.frm.pnl_acoes->isVisible());
        EXPECT_TRUE(d.frm.tmr_impressao2->isActive());
        // Page 7 has its own timer; the one of page 6 must stay still or two countdowns would
        // compete.
        EXPECT_FALSE(d.frm.tmr_impressao->isActive());
        // Three ticks bring the label down to 1 and leave the dialog open; the fourth one below
        // accepts with Tag 1.
        for (int i = 0; i < 3; ++i)
            d.frm.tmr_impressao2Timer();
        EXPECT_EQ(d.frm.btimp_ok1->text(), QStringLiteral("(1) Imprimir Pedido"));
        EXPECT_TRUE(d.Aberto());
        d.frm.tmr_impressao2Timer();
        EXPECT_EQ(d.frm.result(), int(mrOk));
        EXPECT_EQ(d.frm.Tag, 1);
    }
    {
        Dialogo d(7);
        d.frm.btimp_ok2->click();
        EXPECT_EQ(d.frm.result(), int(mrOk));
        EXPECT_EQ(d.frm.Tag, 2);
    }
}

TEST_F(DlgGeralTest, CountdownTimersDriveTheRealModalRun)
{
    // The same countdown through the timers themselves, at a short interval.
    for (int pagina : {6, 7}) {
        Tfrmdlg_geral frm;
        frm.pg_principal->setCurrentIndex(pagina);
        // Both intervals are shortened before exec(), as showing the page starts the countdown. No
        // button is clicked here, so the modal loop ends only through the ticks.
        frm.tmr_impressao->setInterval(1);
        frm.tmr_impressao2->setInterval(1);
        EXPECT_EQ(frm.exec(), int(mrOk)) << pagina;
        // Only page 7 answers through Tag; page 6 leaves it at 0.
        EXPECT_EQ(frm.Tag, pagina == 7 ? 1 : 0);
    }
}

TEST_F(DlgGeralTest, ServerPageSavesTestsAndClosesWhateverTheTestGave)
{
    const auto &p = db().params();
    auto preencher = [&](Tfrmdlg_geral &f, const QString &senha, const QString &porta) {
        f.edthost->setText(p.host);
        f.edtport->setText(porta);
        f.edtdbname->setText(p.database);
        f.edtusername->setText(p.user);
        f.edtpassword->setText(senha);
    };
    // A recognisable old server name, to tell afterwards whether a button wrote the settings.
    ini().WriteString("database", "server", "antigo");
    { // "Testar" only tests
        Dialogo d(1);
        preencher(d.frm, p.password, QString::number(p.port));
        d.frm.bttestar->click();
        EXPECT_EQ(answerer->Shown(), QStringList{"Conexão Realizada com Êxito!"});
        EXPECT_EQ(ini().ReadString("database", "server", ""), QStringLiteral("antigo"));
        EXPECT_TRUE(d.Aberto());
    }
    { // a port that is not a number stops after the host was written
        answerer->ClearShown();
        Dialogo d(1);
        // The port has the letter o in place of a zero, so it cannot be converted to a number.
        preencher(d.frm, p.password, QStringLiteral("33o6"));
        d.frm.btOk->click();
        EXPECT_TRUE(d.Aberto());
        ASSERT_EQ(answerer->Shown().size(), 1);
        EXPECT_TRUE(answerer->Shown().first().contains(QStringLiteral("33o6")));
        EXPECT_EQ(ini().ReadString("database", "server", ""), p.host);
        // The host is stored first and the port is converted after it, so the failure leaves the
        // earlier port in place.
        EXPECT_EQ(ini().ReadInteger("database", "port", 0), p.port);
    }
    { // a wrong password is saved (in its stored form) and reported, and the page still closes
        answerer->ClearShown();
        Dialogo d(1);
        preencher(d.frm, QStringLiteral("errada"), QStringLiteral("1"));
        d.frm.btOk->click();
        EXPECT_EQ(d.frm.result(), int(mrOk));
        ASSERT_EQ(answerer->Shown().size(), 1);
        // Only the start is compared, because the rest of the message depends on the failure. The
        // password that was tried must not appear in it.
        EXPECT_TRUE(answerer->Shown().first().startsWith(QStringLiteral("Erro ao acessar a base de dados.\n")));
        EXPECT_FALSE(answerer->Shown().first().contains(QStringLiteral("errada")));
        EXPECT_EQ(ini().ReadInteger("database", "port", 0), 1);
        // The stored text is not the typed one, so it goes through decifrarSegredo before being
        // compared.
        EXPECT_EQ(decifrarSegredo(ini().ReadString("database", "password", "")), QStringLiteral("errada"));
    }
    { // the right settings again; a blank password keeps the stored one
        // The block above left the wrong password stored. The right one is put back in its stored
        // form, since the blank field below must keep it for the connection to succeed.
        ini().WriteString("database", "password", ENCRYPT(p.password, 0));
        answerer->ClearShown();
        Dialogo d(1);
        preencher(d.frm, QString(), QString::number(p.port));
        d.frm.btOk->click();
        EXPECT_EQ(d.frm.result(), int(mrOk));
        EXPECT_EQ(answerer->Shown(), QStringList{"Conexão Realizada com Êxito!"});
        EXPECT_EQ(decifrarSegredo(ini().ReadString("database", "password", "")), p.password);
        EXPECT_EQ(ini().ReadInteger("database", "port", 0), p.port);
        EXPECT_EQ(ini().ReadString("database", "dbname", ""), p.database);
        EXPECT_EQ(ini().ReadString("database", "username", ""), p.user);
        EXPECT_TRUE(dm_global->ZConnection1->Connected());
    }
}

TEST_F(DlgGeralTest, TablePageWantsAFreeTable)
{
    db().exec("CREATE TABLE t_mesa_aberta (codmesa VARCHAR(20))");
    db().exec("INSERT INTO t_mesa_aberta VALUES ('02')");
    TQuery aberta;
    // The query returns a row when the table is open and none when it is free, so '02' is refused
    // and '03' is accepted.
    aberta.SetSQL(QStringLiteral("select codmesa as idmovimento from t_mesa_aberta where codmesa = :codmesa"));
    Tfrmdlg_geral::q_cons_mesa_aberta = &aberta;
    TMemTable mesas;
    mesas.AddField("codmesa", TFieldType::ftString, 20);
    mesas.AddField("descricao", TFieldType::ftString, 20);
    mesas.Open();
    for (const char *m : {"01", "02", "03"}) {
        mesas.Append();
        mesas.FieldByName("codmesa").SetAsString(m);
        mesas.FieldByName("descricao").SetAsString(QStringLiteral("MESA ") + m);
        mesas.Post();
    }
    struct Case { const char *mesa; const char *mensagem; };
    // A null mesa means that nothing is chosen, and a null mensagem that the page must accept.
    const Case casos[] = {{nullptr, "Selecione a mesa !"}, {"02", "A mesa selecionada está ocupada !"}, {"03", nullptr}};
    for (const auto &c : casos) {
        answerer->ClearShown();
        Dialogo d(9);
        // The data set is attached and the list rebuilt before a key is set, so that key "03" can
        // be shown as "MESA 03".
        d.frm.ds_lista_mesa->SetDataSet(&mesas);
        d.frm.cmb_mesa->RefreshList();
        if (c.mesa)
            d.frm.cmb_mesa->SetKeyValue(QString::fromLatin1(c.mesa));
        d.frm.btOk->click();
        if (c.mensagem) {
            EXPECT_EQ(answerer->Shown(), QStringList{QString::fromUtf8(c.mensagem)});
            EXPECT_TRUE(d.Aberto());
            EXPECT_EQ(d.frm.focusWidget(), d.frm.cmb_mesa);
        } else {
            EXPECT_TRUE(answerer->Shown().isEmpty());
            EXPECT_EQ(d.frm.result(), int(mrOk));
            EXPECT_EQ(d.frm.cmb_mesa->KeyValue().toString(), QStringLiteral("03"));
            EXPECT_EQ(d.frm.cmb_mesa->DisplayText(), QStringLiteral("MESA 03"));
        }
        // The page borrows the caller's query, so it must be closed after each attempt, refused or
        // accepted.
        EXPECT_FALSE(aberta.Active());
    }
}

TEST_F(DlgGeralTest, TabCodePageWantsARegisteredTag)
{
    db().exec("CREATE TABLE t_tag (codcomanda VARCHAR(50))");
    db().exec("INSERT INTO t_tag VALUES ('A7')");
    TQuery tag;
    tag.SetSQL(QStringLiteral("select * from t_tag where codcomanda = :codcomanda"));
    Tfrmdlg_geral::q_cons_tag = &tag;
    {
        Dialogo d(14);
        EXPECT_EQ(d.frm.focusWidget(), d.frm.edt14_codcomanda);
        TypeText(d.frm.edt14_codcomanda, QStringLiteral("A8"));
        PressKey(d.frm.edt14_codcomanda, Qt::Key_Return);
        EXPECT_EQ(answerer->Shown(), QStringList{QStringLiteral(
            "Código inválido !\nVerifique se este código está cadastrado na tabela de tags.")});
        EXPECT_TRUE(d.Aberto());
        // The registered code is "A7". The blanks typed around it must be dropped before the
        // lookup, or this would be refused like "A8".
        d.frm.edt14_codcomanda->setText(QStringLiteral("  A7 "));
        d.frm.btOk->click();
        EXPECT_EQ(d.frm.result(), int(mrOk));
    }
    { // the link reloads the sale screen's tab list and closes
        int recargas = 0;
        Tfrmdlg_geral::CARREGALISTACOMANDA = [&] { ++recargas; };
        Dialogo d(14);
        // Emitting the signal stands in for a click on the link inside the label.
        d.frm.lbl14_listar->linkActivated(QStringLiteral("#"));
        EXPECT_EQ(recargas, 1);
        EXPECT_EQ(d.frm.result(), int(QDialog::Rejected));
    }
}

TEST_F(DlgGeralTest, ClientPageFindsThePersonByPhoneDigits)
{
    db().exec("INSERT INTO pessoa (idpessoa, nome, nomefantasia, telefone1, telefone2) VALUES "
              "(5, 'MARIA S', 'MARIA', '1133334444', '11987654321'), (6, 'JOSE', 'ZÉ', '1122223333', NULL)");
    TMemTable venda;
    venda.AddField("idpessoa", TFieldType::ftInteger);
    venda.Open();
    venda.Append();
    // The sale starts with person 6, so finding 5 later proves that the lookup wrote the column.
    venda.FieldByName("idpessoa").SetAsInteger(6);
    venda.Post();

    Dialogo d(12);
    d.frm.ds_venda->SetDataSet(&venda);
    EXPECT_EQ(d.frm.focusWidget(), d.frm.edtcli_tel);
    TypeText(d.frm.edtcli_tel, QStringLiteral("(11) 98765-4321"));
    PressKey(d.frm.edtcli_tel, Qt::Key_Return); // moves to the name; leaving the phone looks it up
    EXPECT_EQ(d.frm.focusWidget(), d.frm.edtcli_nome);
    // Only the digits stay: "(11) 98765-4321" becomes 11987654321, which is the second phone of
    // person 5, so both phone columns are searched.
    EXPECT_EQ(d.frm.edtcli_tel->text(), QStringLiteral("11987654321"));
    // The name shown is nomefantasia, MARIA, and not nome, MARIA S.
    EXPECT_EQ(d.frm.edtcli_nome->text(), QStringLiteral("MARIA"));
    EXPECT_EQ(venda.FieldByName("idpessoa").AsInteger(), 5);

    d.frm.edtcli_tel->setText(QStringLiteral("11 0000-0000"));
    // setText does not move the focus, so the lookup is called directly. A number nobody has keeps
    // its digits, but clears the name and the sale's person, so the sale does not stay tied to the
    // previous client.
    d.frm.BUSCACLIENTETEL();
    EXPECT_EQ(d.frm.edtcli_tel->text(), QStringLiteral("1100000000"));
    EXPECT_TRUE(d.frm.edtcli_nome->text().isEmpty());
    EXPECT_TRUE(venda.FieldByName("idpessoa").IsNull());

    // Without the persons window the hub says so: the click is never silent.
    d.frm.bt_cliente27->click();
    ASSERT_EQ(answerer->Shown().size(), 1);
    EXPECT_TRUE(answerer->Shown().first().contains(QStringLiteral("(código 26)")));
    EXPECT_TRUE(venda.FieldByName("idpessoa").IsNull());
    answerer->ClearShown();

    // The person picker fills the page from the chosen person.
    Tfrmdlg_geral::EscolherPessoa = [](QWidget *, int &id) {
        id = 6;
        return true;
    };
    d.frm.bt_cliente27->click();
    EXPECT_EQ(venda.FieldByName("idpessoa").AsInteger(), 6);
    EXPECT_EQ(d.frm.edtcli_tel->text(), QStringLiteral("1122223333"));
    EXPECT_EQ(d.frm.edtcli_nome->text(), QStringLiteral("ZÉ"));
    EXPECT_EQ(d.frm.focusWidget(), d.frm.btOk);
    d.frm.btOk->click();
    EXPECT_EQ(d.frm.result(), int(mrOk));
    EXPECT_TRUE(answerer->Shown().isEmpty());
}

TEST_F(DlgGeralTest, CoverTotalFollowsThePeople)
{
    Tfrmdlg_geral frm;
    frm.edt16_valor->setText(QStringLiteral("12,50"));
    // Changing the number of people recalculates the total: 3 times 1250 hundredths is 3750, shown
    // as 37,50.
    frm.edt16_qtde->setValue(3);
    EXPECT_EQ(frm.edt16_total->ScaledValue(), 3750);
    EXPECT_EQ(frm.edt16_total->text(), QStringLiteral("37,50"));
    frm.edt16_valor->SetValue(1000);
    // After a price set from code, the recalculation is called explicitly: 3 times 1000 gives
    // 3000.
    frm.edt16_qtdeChange(); // as the sale screen calls it
    EXPECT_EQ(frm.edt16_total->ScaledValue(), 3000);
}

TEST_F(DlgGeralTest, DeliveryStatusShowsTheServerTimeOnlyForLeaving)
{
    Dialogo d(11);
    EXPECT_FALSE(d.frm.edt11_dtentrega->isVisible());
    const QDateTime antes = dm_global->DATAHORAATUAL();
    d.frm.rg11_statusdelivery->button(1)->click();
    EXPECT_TRUE(d.frm.edt11_dtentrega->isVisible());
    // The field takes the time from the server, read a moment earlier into antes; up to 60 seconds
    // of difference either way is accepted.
    EXPECT_LE(qAbs(d.frm.edt11_dtentrega->dateTime().secsTo(antes)), 60);
    d.frm.rg11_statusdelivery->button(2)->click();
    EXPECT_FALSE(d.frm.edt11_dtentrega->isVisible());
    // Leaving that status also resets the field to its minimum, so the hidden time does not
    // linger.
    EXPECT_EQ(d.frm.edt11_dtentrega->dateTime(), d.frm.edt11_dtentrega->minimumDateTime());
    d.frm.btOk->click();
    EXPECT_EQ(d.frm.rg11_statusdelivery->checkedId(), 2);
}

TEST_F(DlgGeralTest, DeliveryDatePageClearsItsBoundColumn)
{
    TMemTable mov;
    mov.AddField("entrega_datasaida", TFieldType::ftDateTime);
    mov.AddField("idatendente_transp", TFieldType::ftInteger);
    mov.Open();
    mov.Append();
    mov.FieldByName("entrega_datasaida").SetAsDateTime(QDateTime(QDate(2026, 5, 1), QTime(10, 0)));
    mov.Post();
    Dialogo d(10);
    d.frm.ds_movimento->SetDataSet(&mov);
    EXPECT_EQ(d.frm.edtdatahora->dateTime(), QDateTime(QDate(2026, 5, 1), QTime(10, 0)));
    d.frm.SpeedButton1->click();
    // The button puts the record in edit mode and empties the column, but does not post, so the
    // change is still pending here.
    EXPECT_TRUE(mov.Editing());
    EXPECT_TRUE(mov.FieldByName("entrega_datasaida").IsNull());
}

TEST_F(DlgGeralTest, AttendantPagePhotoOnlyWhileOneIsChosen)
{
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(Qt::red);
    QByteArray jpg;
    {
        // The inner block closes the buffer before the bytes in jpg are used as a parameter.
        QBuffer b(&jpg);
        b.open(QIODevice::WriteOnly);
        img.save(&b, "JPG");
    }
    // Each row tests one rule of the list: ANA shows nomered, BRUNO has none and falls back to
    // nome, CARLA is inactive, and DIANA belongs to company 2.
    db().exec("INSERT INTO atendente (idatendente, idempresa, nome, nomered, ativo) VALUES "
              "(1, 1, 'ANA PAULA', 'ANA', 1), (2, 1, 'BRUNO', NULL, 1), (3, 1, 'CARLA', NULL, 0), (4, 2, 'DIANA', NULL, 1)");
    TQuery foto;
    foto.SetSQL("update atendente set foto = :foto where idatendente = 1");
    foto.ParamByName("foto").SetAsBytes(jpg);
    foto.ExecSQL();

    Tfrmdlg_geral frm;
    frm.pg_principal->setCurrentIndex(8);
    // The key is set before show(), as a caller may preselect someone; loading the list on showing
    // must not lose it. Dialogo shows at once, so it is not used here.
    frm.cmb8_atendente->SetKeyValue(1);
    frm.show();
    QStringList lista;
    for (int i = 0; i < frm.cmb8_atendente->count(); ++i)
        lista << frm.cmb8_atendente->itemText(i);
    EXPECT_EQ(lista, (QStringList{"ANA", "BRUNO"}));
    EXPECT_EQ(frm.cmb8_atendente->KeyValue().toInt(), 1);
    EXPECT_TRUE(frm.dbimg_atendente->isVisible());
    EXPECT_FALSE(frm.dbimg_atendente->Picture().isNull());
    frm.cmb8_atendente->SetKeyValue(QVariant());
    EXPECT_FALSE(frm.dbimg_atendente->isVisible());
    frm.cmb8_atendente->SetKeyValue(2);
    // BRUNO has no photo, yet the image is visible: it depends on someone being chosen, not on a
    // picture being stored.
    EXPECT_TRUE(frm.dbimg_atendente->isVisible());
    frm.btOk->click();
    EXPECT_EQ(frm.result(), int(mrOk));
    EXPECT_EQ(frm.cmb8_atendente->KeyValue().toInt(), 2);
}

TEST_F(DlgGeralTest, XmlExportWritesOneFilePerAuthorisedSale)
{
    // Inserts a sale of company 1 whose XML holds its own key, so a file can be matched to its
    // sale.
    auto venda = [&](const QString &chave, int statusnf, int status, const char *data) {
        db().exec(QStringLiteral("INSERT INTO movimento (idempresa, chavenf, statusnf, idstatusmovimento, datanf, xmlnf) "
                                 "VALUES (1, '%1', %2, %3, '%4', '<nfeProc>%1</nfeProc>')")
                      .arg(chave).arg(statusnf).arg(status).arg(QString::fromLatin1(data)));
    };
    const QString k1 = QStringLiteral("35260511222333000181650010000000011000000011");
    const QString k2 = QStringLiteral("35260511222333000181650010000000021000000022");
    const QString k3 = QStringLiteral("35260511222333000181650010000000031000000033");
    // The first three sales qualify, with k3 at the very start of the last day. Each of the next
    // three misses on one point: statusnf 110, idstatusmovimento 2, or the first second of the day
    // after the range.
    venda(k1, 100, 6, "2026-05-01 08:00:00");
    venda(k2, 100, 6, "2026-05-02 23:59:59");
    venda(k3, 100, 6, "2026-05-03 00:00:00");
    venda(QStringLiteral("35260511222333000181650010000000041000000044"), 110, 6, "2026-05-02 10:00:00");
    venda(QStringLiteral("35260511222333000181650010000000051000000055"), 100, 2, "2026-05-02 10:00:00");
    venda(QStringLiteral("35260511222333000181650010000000061000000066"), 100, 6, "2026-05-04 00:00:00");
    // Its date and both statuses qualify, so only the key, which would lead out of the folder,
    // keeps it from being written and counted.
    venda(QStringLiteral("../../fora"), 100, 6, "2026-05-02 11:00:00"); // never a file name

    QTemporaryDir pasta;
    Dialogo d(19);
    d.frm.edt19_dtini->setDate(QDate(2026, 5, 1));
    d.frm.edt19_dtfim->setDate(QDate(2026, 5, 3));
    d.frm.edt29_dir->setText(pasta.path());
    d.frm.btOk1->click();
    EXPECT_EQ(answerer->Shown(), QStringList{"Total Gerado: 3"});
    QStringList arquivos = QDir(pasta.path()).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(arquivos, (QStringList{k1 + ".xml", k2 + ".xml", k3 + ".xml"}));
    QFile f(QDir(pasta.path()).filePath(k2 + ".xml"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), (QStringLiteral("<nfeProc>") + k2 + QStringLiteral("</nfeProc>")).toUtf8());
    EXPECT_EQ(d.frm.pb19->value(), d.frm.pb19->maximum());
    // btOk1 exports and leaves the page open, so another range can be tried in the same dialog.
    EXPECT_TRUE(d.Aberto());

    answerer->ClearShown();
    d.frm.edt19_dtini->setDate(QDate(2026, 6, 1));
    d.frm.edt19_dtfim->setDate(QDate(2026, 6, 30));
    d.frm.btOk1->click();
    // An empty range has its own message instead of a total of 0.
    EXPECT_EQ(answerer->Shown(), QStringList{"Nenhum registro localizado!"});

    // "Confirmar" exports the same way, silently, and closes.
    QTemporaryDir outra;
    answerer->ClearShown();
    d.frm.edt19_dtini->setDate(QDate(2026, 5, 2));
    // The same day at both ends covers that whole day: k2 at 23:59:59 is exported, while k1 and k3
    // on the neighbouring days are not.
    d.frm.edt19_dtfim->setDate(QDate(2026, 5, 2));
    d.frm.edt29_dir->setText(outra.path());
    d.frm.btOk->click();
    EXPECT_TRUE(answerer->Shown().isEmpty());
    EXPECT_EQ(d.frm.result(), int(mrOk));
    EXPECT_EQ(QDir(outra.path()).entryList(QDir::Files), QStringList{k2 + ".xml"});
}
