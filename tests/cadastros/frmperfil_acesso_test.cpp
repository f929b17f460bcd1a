/*
 * Takes one access profile through its whole life: created in the form, stored, used by a login,
 * changed and deactivated. The boxes in Direitos are found by the database field they edit, and
 * TEMPERMISSAODIVERSAS is asked for a right by that same name. The steps build on each other,
 * since the login needs the saved profile and the later checks need that login.
 */
#include "usuario_fixture.h"

#include "cadastros/frmperfil_acesso.h"
#include "platform/dbcheckbox.h"

#include <QTabWidget>

TEST_F(UsuarioTest, ProfileRightsAreSavedAndReadByTheNamedRightCheck)
{
    Tfrmperfil_acesso f;
    Mostrar(f);
    EXPECT_EQ(f.Direitos.size(), 48);
    f.btNovo->click();
    EXPECT_EQ(f.pg_permissoes->currentIndex(), 0);
    // a new profile grants nothing until a box is checked
    for (TDBCheckBox *c : f.Direitos)
        EXPECT_FALSE(c->isChecked()) << c->DataField().toStdString();
    EXPECT_TRUE(f.chkativo->isChecked());

    answerer->ClearShown();
    f.btSalvar->click();
    EXPECT_EQ(answerer->Shown(), QStringList{"Necessário informar o nome do perfil !"});

    Digitar(f.edtdescricao, QStringLiteral("CAIXA"));
    f.Direitos.value("pdv_descontoitem")->click();
    f.Direitos.value("ret_tab_usuacesso")->click();
    answerer->ClearShown();
    f.btSalvar->click();
    EXPECT_EQ(answerer->Shown(), QStringList{"Gravado com sucesso!"});
    const int id = db().scalar("select idperfil_acesso from perfil_acesso where descricao = 'CAIXA'").toInt();
    // A missing row would read as 0; the test stops here because the id goes into the statements
    // below.
    ASSERT_GT(id, 1);
    // concat_ws leaves NULL arguments out, so coalesce keeps a place for rights that may be stored
    // as NULL.
    EXPECT_EQ(db().scalar(QStringLiteral("select concat_ws(',', ativo, pdv_descontoitem, ret_tab_usuacesso, "
                                         "coalesce(pdv_cancelarvenda, 0), coalesce(lembrete_bkp, 0)) "
                                         "from perfil_acesso where idperfil_acesso = %1").arg(id)).toString(),
              QStringLiteral("1,1,1,0,0"));

    // a cashier with that profile
    db().exec(QStringLiteral("INSERT INTO usuario (idusuario, login, senha, nome, nomered, ativo, idperfil_acesso) "
                             "VALUES (30, 'caixa', '%1', 'CAIXA', 'CAIXA', 1, %2)")
                  .arg(HASHSENHA(QStringLiteral("c1x4")))
                  .arg(id));
    ASSERT_EQ(dm_global->VALIDALOGIN(QStringLiteral("caixa"), QStringLiteral("c1x4")), 1);
    answerer->ClearShown();
    // A granted right returns the id of the user who holds it, here 30; a refused one returns 0.
    EXPECT_EQ(dm_global->TEMPERMISSAODIVERSAS(QStringLiteral("pdv_descontoitem")), 30);
    answerer->OnModal([](QWidget *) { return int(mrCancel); }); // no supervisor at hand
    EXPECT_EQ(dm_global->TEMPERMISSAODIVERSAS(QStringLiteral("pdv_cancelarvenda")), 0);

    // taking the right away applies at the next check
    f.Direitos.value("pdv_descontoitem")->click();
    answerer->ClearShown();
    f.btSalvar->click();
    EXPECT_EQ(answerer->Shown(), QStringList{"Gravado com sucesso!"});
    answerer->OnModal([](QWidget *) { return int(mrCancel); });
    EXPECT_EQ(dm_global->TEMPERMISSAODIVERSAS(QStringLiteral("pdv_descontoitem")), 0);
    // Nothing left in the queue proves that both refusals did open the supervisor window.
    EXPECT_EQ(answerer->Pending(), 0);

    // deactivation through the base form
    f.btCancelar->click();
    // The answer is queued first because the click does not return until the question is answered.
    answerer->Answer(mrYes);
    f.btExcluir->click();
    EXPECT_EQ(db().scalar(QStringLiteral("select ativo from perfil_acesso where idperfil_acesso = %1").arg(id)).toInt(), 0);
}
