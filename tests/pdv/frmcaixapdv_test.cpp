// "Meu Caixa": opening, supply, withdrawal, substitute and closing with the counted difference,
// as an operator without the rights does them with a supervisor's password.
#include "pdv_fixture.h"

#include "pdv/dialogs/frmdlgpdv_geral.h"
#include "pdv/dialogs/paginamoeda.h"
#include "pdv/dialogs/paginaoperador.h"
#include "pdv/frmcaixapdv.h"
#include "platform/currencyedit.h"
#include "platform/dbcurrencyedit.h"
#include "platform/dblookupcombobox.h"
#include "platform/dbtext.h"
#include "platform/edatabaseerror.h"
#include "platform/field.h"
#include "platform/memtable.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <memory>

namespace {

// Fixture for the tests below. Each test gets a fresh form on top of what PdvTest sets up. Modal
// prompts are answered from replies queued in advance, so Supervisor, Dialogo and answerer->Answer
// must come before the click that triggers the prompt. Results are checked both on the form and in
// the database through sql.
class CaixaTest : public PdvTest {
protected:
    void SetUp() override
    {
        PdvTest::SetUp();
        // A skip raised in the base SetUp only returns from that function, so it has to be tested
        // here too. TearDown still runs after a skip, and resetting the empty tela is then
        // harmless.
        if (IsSkipped())
            return;
        tela = std::make_unique<TfrmCaixaPDV>();
        tela->show();
        // With the print options unticked, the tests exercise the cash operations without asking
        // for a printout.
        for (QCheckBox *c : {tela->chkImprimeAbertura, tela->chkImprimeFechamento, tela->chkImprimeOperacao})
            c->setChecked(false);
    }
    void TearDown() override
    {
        // The form is destroyed before the base teardown, so it never outlives what the base
        // fixture set up for it.
        tela.reset();
        PdvTest::TearDown();
    }

    // The next general PDV dialog: its page is shown, `escolher` fills it, then "Confirmar".
    template <class Pagina>
    void Dialogo(std::function<void(Pagina *)> escolher)
    {
        // The handler runs later, when the modal opens, so it holds its own copy of `escolher`. A
        // wrong dialog or page returns mrCancel, which ends the modal with a recorded failure.
        // EXPECT is used because a gtest ASSERT cannot return from a lambda that yields an int.
        answerer->OnModal([escolher](QWidget *w) {
            auto *dlg = dynamic_cast<Tfrmdlgpdv_geral *>(w);
            EXPECT_NE(dlg, nullptr);
            if (!dlg)
                return int(mrCancel);
            dlg->show();
            auto *p = dynamic_cast<Pagina *>(dlg->pg_principal->currentWidget());
            EXPECT_NE(p, nullptr);
            if (!p)
                return int(mrCancel);
            escolher(p);
            dlg->btSelecionar->click();
            return dlg->result();
        });
    }
    // Runs one supply or withdrawal from the button to the confirmation. The ASSERT leaves only
    // this helper, not the calling test, which continues after a failure. An empty `texto` leaves
    // the history to the form's default.
    void Operacao(QPushButton *botao, const QString &valor, const QString &texto = {})
    {
        Supervisor(QStringLiteral("super"), QStringLiteral("s1"));
        botao->click();
        ASSERT_EQ(tela->pg_caixa->currentIndex(), 3);
        tela->edtValorOperacao->setText(valor);
        tela->edtHistoricoOperacao->setText(texto);
        tela->btConfirmaOperacao->click();
    }

    std::unique_ptr<TfrmCaixaPDV> tela;
};

TEST_F(CaixaTest, OpenSupplyDrainAndCloseWithTheCountedDifference)
{
    EXPECT_EQ(tela->btOpcaoAbreEncerra->text(), QStringLiteral("Abrir Caixa"));
    for (QPushButton *b : {tela->btOperacao1, tela->btOperacao2, tela->btImpressaoCaixa, tela->btImpressaoCaixa2})
        EXPECT_FALSE(b->isEnabled());

    // Without the right and with the prompt cancelled nothing opens.
    Supervisor(QString(), QString());
    tela->btOpcaoAbreEncerra->click();
    EXPECT_EQ(tela->pg_caixa->currentIndex(), 0);

    Supervisor(QStringLiteral("super"), QStringLiteral("s1"));
    tela->btOpcaoAbreEncerra->click();
    ASSERT_EQ(tela->pg_caixa->currentIndex(), 1);
    EXPECT_EQ(tela->cmb_operador->KeyValue().toInt(), 2);
    // The form starts with one payment row, which receives 100. The row added through the dialog
    // gets form 2 and no amount, so it is saved with zero.
    ASSERT_EQ(tela->mem_abertura->RecordCount(), 1);
    tela->mem_abertura->Edit();
    tela->mem_abertura->FieldByName(QStringLiteral("valor")).SetAsFloat(100);
    tela->mem_abertura->Post();
    Dialogo<TPaginaMoeda>([](TPaginaMoeda *p) { p->cmb25_formapagto->SetKeyValue(2); });
    tela->btAdicionarMoeda->click();
    ASSERT_EQ(tela->mem_abertura->RecordCount(), 2);
    tela->edtHistoricoAbertura->setText(QStringLiteral("TROCO DO DIA"));
    tela->btAbrirCaixa->click();
    EXPECT_EQ(answerer->Last(), QStringLiteral("Abertura realizada com sucesso!"));
    const QString caixa = sql("SELECT idpdv_caixa FROM pdv_caixa WHERE dtencerramento IS NULL");
    ASSERT_FALSE(caixa.isEmpty());
    // CONCAT_WS drops NULLs, so nvl keeps the last position visible. Operator 2 owns the session
    // while user 3, the supervisor, is recorded as having opened it. The typed history goes to the
    // fin_caixa rows, not to observacao_abertura.
    EXPECT_EQ(sql("SELECT CONCAT_WS('|', idpdv_terminal, idempresa, idusuario_operador, idusuario_abertura, dtabertura IS NOT NULL, "
                  "nvl(observacao_abertura, '-')) FROM pdv_caixa"),
              "1|1|2|3|1|-");
    EXPECT_EQ(sql("SELECT GROUP_CONCAT(CONCAT_WS(':', idoperacaopdv, idfin_operacaocaixa, idfin_formapagto, valor, historico, "
                  "idusuariocad) ORDER BY idfin_caixa) FROM fin_caixa"),
              "0:1:1:100.0000:TROCO DO DIA:3,0:1:2:0.0000:TROCO DO DIA:3");
    EXPECT_EQ(tela->btOpcaoAbreEncerra->text(), QStringLiteral("Encerrar Caixa"));
    EXPECT_TRUE(tela->btOperacao1->isEnabled());

    Operacao(tela->btOperacao1, QStringLiteral("0"));
    EXPECT_EQ(answerer->Last(), QStringLiteral("Necessário informar o valor!"));
    // The refused zero leaves the operation unfinished. Going back to page 0 makes the page check
    // in the next Operacao prove that its click really changed the page.
    tela->pg_caixa->setCurrentIndex(0);
    Operacao(tela->btOperacao1, QStringLiteral("20,00"), QStringLiteral("REFORCO"));
    EXPECT_EQ(answerer->Last(), QStringLiteral("Operação realizada com sucesso!"));
    Operacao(tela->btOperacao2, QStringLiteral("50,00"));
    // Opening rows carry idoperacaopdv 0 and are filtered out. A withdrawal is typed as a positive
    // 50 but stored as -50, and its blank history becomes SAQUE.
    EXPECT_EQ(sql("SELECT GROUP_CONCAT(CONCAT_WS(':', idoperacaopdv, idfin_operacaocaixa, valor, historico) ORDER BY idfin_caixa) "
                  "FROM fin_caixa WHERE idoperacaopdv > 0"),
              "1:1:20.0000:CAIXA 01: REFORCO,2:2:-50.0000:CAIXA 01: SAQUE");
    // 100 opening + 20 supply - 50 withdrawal = 70.
    EXPECT_EQ(tela->lbSaldoFinal->text(), QStringLiteral("70,00"));

    // Closing: the system totals per form; a counted amount that differs asks first.
    Supervisor(QStringLiteral("super"), QStringLiteral("s1"));
    tela->btOpcaoAbreEncerra->click();
    ASSERT_EQ(tela->pg_caixa->currentIndex(), 2);
    TQuery *apurado = dm_pdv->q_pdv_caixa_apurado;
    // One row per payment form used at the opening, including form 2, whose total is zero.
    ASSERT_EQ(apurado->RecordCount(), 2);
    ASSERT_TRUE(apurado->Locate(QStringLiteral("idfin_formapagto"), 1));
    EXPECT_EQ(apurado->FieldByName(QStringLiteral("total_sistema")).AsFloat(), 70);
    apurado->Edit();
    tela->edtValorConferido->setText(QStringLiteral("65,00")); // typed in the count's own field
    // setText alone only changes the editor's text; CommitText makes the typed count take effect.
    // The label then shows 65 - 70 = -5 before the row is posted, and the session figure matches
    // because form 2 adds no difference.
    tela->edtValorConferido->CommitText();
    EXPECT_EQ(tela->lbDiferenca->text(), QStringLiteral("-5,00   (caixa: -5,00)"));
    apurado->Post();
    answerer->Answer(mrNo);
    tela->btFecharCaixa->click();
    EXPECT_EQ(answerer->Last(), QStringLiteral("Existem valores de conferência com divergência.\nContinuar o encerramento do caixa ?"));
    // Answering no must leave the session open, so the same form can retry the closing below.
    EXPECT_EQ(sql("SELECT COUNT(*) FROM pdv_caixa WHERE dtencerramento IS NULL"), "1");
    answerer->Answer(mrYes);
    tela->edtHistoricoFechamento->setText(QStringLiteral("FALTOU 5"));
    tela->btFecharCaixa->click();
    EXPECT_EQ(answerer->Last(), QStringLiteral("Encerramento realizado com sucesso!"));
    EXPECT_EQ(sql("SELECT CONCAT_WS('|', dtencerramento IS NOT NULL, idusuario_encerramento, observacao_encerra) FROM pdv_caixa"),
              "1|2|FALTOU 5");
    EXPECT_EQ(sql("SELECT GROUP_CONCAT(CONCAT_WS(':', idfin_formapagto, total_sistema, total_conferido, "
                  "total_conferido - total_sistema) ORDER BY idfin_formapagto) FROM pdv_caixa_apurado"),
              "1:70.0000:65.0000:-5.0000,2:0.0000:0.0000:0.0000");
    EXPECT_EQ(tela->btOpcaoAbreEncerra->text(), QStringLiteral("Abrir Caixa"));
}

TEST_F(CaixaTest, EqualCountsAskOnlyWhetherToClose)
{
    AbrirCaixa();
    // The session was opened outside the form, which was built earlier, so the form has to refresh
    // its state before its button can offer the closing.
    tela->STATUSABREENCERRA();
    Supervisor(QStringLiteral("super"), QStringLiteral("s1"));
    tela->btOpcaoAbreEncerra->click();
    ASSERT_EQ(tela->pg_caixa->currentIndex(), 2);
    answerer->Answer(mrYes);
    tela->btFecharCaixa->click();
    // The whole list of messages is searched because the question need not be the last one shown.
    EXPECT_TRUE(answerer->Shown().contains(QStringLiteral("Encerrar o caixa ?")));
    EXPECT_EQ(sql("SELECT COUNT(*) FROM pdv_caixa WHERE dtencerramento IS NOT NULL"), "1");
}

TEST_F(CaixaTest, OneOpenSessionPerTerminalWhateverComputerOpensIt)
{
    // The table has the columns abrirCaixa receives but no rows, so this test is about the session
    // alone, without opening amounts.
    TMemTable valores;
    valores.AddField(QStringLiteral("idfin_formapagto"), TFieldType::ftInteger);
    valores.AddField(QStringLiteral("valor"), TFieldType::ftBCD, 0, 2);
    valores.Open();
    // Another computer of the same terminal opened its session meanwhile.
    db().exec("INSERT INTO pdv_caixa (idempresa, idpdv_terminal, idusuario_operador) VALUES (1, 1, 3)");
    try {
        dm_pdv->abrirCaixa(2, 2, valores, QString());
        // Reached only if abrirCaixa does not throw. The count after the catch also checks that
        // the refused call left no row behind.
        FAIL() << "a second open session was written";
    } catch (const EDatabaseError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Este terminal já possui um caixa aberto."));
    }
    EXPECT_EQ(sql("SELECT COUNT(*) FROM pdv_caixa"), "1");
    // Once it is closed the terminal may open again.
    db().exec("UPDATE pdv_caixa SET dtencerramento = sysdate()");
    EXPECT_GT(dm_pdv->abrirCaixa(2, 2, valores, QString()), 0);
}

TEST_F(CaixaTest, SubstituteOperatorBecomesTheCurrentOperator)
{
    // With no open session the click ends in a message, so neither a supervisor nor a dialog reply
    // is queued for it.
    tela->btnsubstituto->click();
    EXPECT_EQ(answerer->Last(), QStringLiteral("O caixa não está aberto!"));
    AbrirCaixa();
    tela->STATUSABREENCERRA();
    Supervisor(QStringLiteral("super"), QStringLiteral("s1"));
    // Queued after the supervisor reply, since the password is asked before the operator page
    // opens.
    Dialogo<TPaginaOperador>([](TPaginaOperador *p) {
        EXPECT_EQ(p->cmb26_usuariooperador->KeyValue().toInt(), 2); // the session user first
        p->cmb26_usuariooperador->SetKeyValue(3);
    });
    tela->btnsubstituto->click();
    EXPECT_EQ(answerer->Last(), QStringLiteral("Operação realizada com sucesso!"));
    EXPECT_EQ(sql("SELECT idusuario_operador_sub FROM pdv_caixa"), "3");
    // The shared dataset must already show the new operator without the test reopening it, and the
    // label shows the name of user 3.
    EXPECT_EQ(dm_pdv->q_pdv_caixa->FieldByName(QStringLiteral("idusuario_operador_atual")).AsInteger(), 3);
    EXPECT_EQ(tela->lbSubstituto->text(), QStringLiteral("SUPER"));
}

} // namespace
