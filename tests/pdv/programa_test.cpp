/*
 * Checks how VERIFICAOPERADORCAIXA treats a cash session left open on the same terminal by another
 * operator. The fixture works as user 1 and adds user 2; the tests write row 10 of pdv_caixa,
 * script an answer where a question is expected, and look at the return value and the messages
 * shown. A yes moves the session to user 1, a no returns false and leaves the operator as it was,
 * and without such a session nothing is asked.
 */
#include "core/sessao_fixture.h"

#include "pdv/dm_pdv.h"
#include "pdv/programa.h"
#include "platform/query.h"

namespace {

class TakeOverTest : public SessaoTest {
protected:
    void SetUp() override
    {
        SessaoTest::SetUp();
        if (IsSkipped())
            return;
        dm_pdv = new Tdm_pdv;
        ConfigurarBanco();
        dm_global->CONECTARBANCO();
        dm_global->PIDEMPRESA = 1;
        dm_global->PIDPDV_TERMINAL = 1;
        dm_global->PIDUSUARIO = 1;
        db().exec("INSERT INTO usuario (idusuario, login, senha, nome, nomered) VALUES (2, 'joao', 'x', 'JOAO DA SILVA', 'JOAO')");
    }
    void TearDown() override
    {
        // dm_pdv goes before the base TearDown, in the reverse of the order used in SetUp.
        delete dm_pdv;
        SessaoTest::TearDown();
    }
    int Operador() { return db().scalar("SELECT idusuario_operador FROM pdv_caixa WHERE idpdv_caixa = 10").toInt(); }
};

// The comparison is exact, and the name in it is the nomered of user 2, not the full name.
const QString kPergunta = QStringLiteral("Este terminal está em andamento com o operador: JOAO\nDeseja substituir este operador ?");

} // namespace

TEST_F(TakeOverTest, AnotherOperatorsSessionIsTakenOverOnYes)
{
    db().exec("INSERT INTO pdv_caixa (idpdv_caixa, idempresa, idpdv_terminal, idusuario_operador, idusuario_abertura) VALUES (10, 1, 1, 2, 2)");
    answerer->Answer(mrYes);
    EXPECT_TRUE(VERIFICAOPERADORCAIXA());
    EXPECT_EQ(answerer->Shown(), QStringList{kPergunta});
    EXPECT_EQ(Operador(), 1);
    // Both the table and the query held by dm_pdv must carry the new operator.
    EXPECT_EQ(dm_pdv->q_pdv_caixa->FieldByName("idusuario_operador").AsInteger(), 1);
    // Now it is this user's: nothing is asked again.
    answerer->ClearShown();
    EXPECT_TRUE(VERIFICAOPERADORCAIXA());
    EXPECT_TRUE(answerer->Shown().isEmpty());
}

TEST_F(TakeOverTest, NoEndsTheProgramAndChangesNothing)
{
    db().exec("INSERT INTO pdv_caixa (idpdv_caixa, idempresa, idpdv_terminal, idusuario_operador, idusuario_abertura) VALUES (10, 1, 1, 2, 2)");
    answerer->Answer(mrNo);
    EXPECT_FALSE(VERIFICAOPERADORCAIXA());
    EXPECT_EQ(answerer->Shown(), QStringList{kPergunta});
    EXPECT_EQ(Operador(), 2);
}

TEST_F(TakeOverTest, NothingIsAskedWithoutAnotherOperatorsOpenSession)
{
    struct Case { const char *linha; };
    const Case casos[] = {
        {nullptr},                                                                // no session
        {"(10, 1, 1, 1, 1, NULL)"},                                               // this user's
        {"(10, 1, 1, NULL, 1, NULL)"},                                            // no operator
        {"(10, 1, 1, 2, 2, sysdate())"},                                          // closed
        {"(10, 1, 2, 2, 2, NULL)"},                                               // another terminal
    };
    for (const auto &c : casos) {
        // The cases reuse key 10, so the previous row has to go first. No answer is scripted,
        // since none of these cases may ask.
        db().exec("DELETE FROM pdv_caixa");
        if (c.linha)
            db().exec(QStringLiteral("INSERT INTO pdv_caixa (idpdv_caixa, idempresa, idpdv_terminal, idusuario_operador, "
                                     "idusuario_abertura, dtencerramento) VALUES ") + QString::fromUtf8(c.linha));
        answerer->ClearShown();
        EXPECT_TRUE(VERIFICAOPERADORCAIXA()) << (c.linha ? c.linha : "none");
        EXPECT_TRUE(answerer->Shown().isEmpty()) << (c.linha ? c.linha : "none");
    }
}
