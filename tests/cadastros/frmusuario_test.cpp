/*
 * Drives the user registration window against the test database by clicking its buttons and typing
 * into its fields, then compares the messages shown and the rows stored in usuario. Dialogs are
 * answered by the fixture's answerer, so a reply has to be queued before the click that opens the
 * dialog. The message list is cleared before a click whose messages matter, since it would
 * otherwise still hold earlier ones. One test goes through the window hub instead and checks the
 * key that a search window hands back.
 */
#include "usuario_fixture.h"

#include "cadastros/frmperfil_acesso.h"
#include "cadastros/frmusuario.h"
#include "platform/dbcheckbox.h"
#include "platform/dblookupcombobox.h"


// One window and one user go through the whole life of a record, so each stage relies on the row,
// the id and the hash left by the stage before it.
TEST_F(UsuarioTest, NewUserIsStoredWithAHashedPasswordThenEditedAndDeactivated)
{
    TfrmUsuario f;
    Mostrar(f);
    f.btNovo->click();
    EXPECT_TRUE(f.edtLogin->isEnabled());
    EXPECT_EQ(f.Principal()->FieldByName("ativo").AsInteger(), 1);
    Digitar(f.edtLogin, QStringLiteral("joao"));
    Digitar(f.edtNome, QStringLiteral("joão da silva souza"));
    // Setting text from code does not raise editingFinished, so it is emitted by hand. The short
    // name is derived at that moment from the first and last words: "joão da silva souza" gives
    // "joão souza".
    emit f.edtNome->editingFinished();
    EXPECT_EQ(f.Principal()->FieldByName("nomered").AsString(), QStringLiteral("joão souza"));

    // no password yet
    answerer->ClearShown();
    // The refusal has to come before the insert: one message is shown and the count for this login
    // stays 0.
    f.btSalvar->click();
    EXPECT_EQ(answerer->Shown(), QStringList{"Necessário informar a senha !"});
    EXPECT_EQ(db().scalar("select count(*) from usuario where login = 'joao'").toInt(), 0);

    // a cancelled password page changes nothing
    SenhaDigitada(QStringLiteral("x9"), mrCancel);
    // The queued reply fills in x9 but closes the page with mrCancel, so the typed text must be
    // dropped and the field must stay null.
    f.btOpcao->click();
    EXPECT_TRUE(f.Principal()->FieldByName("senha").IsNull());

    SenhaDigitada(QStringLiteral("s3nh@"));
    f.btOpcao->click();
    // No reply may be left in the queue, which shows that the button really opened the password
    // page.
    EXPECT_EQ(answerer->Pending(), 0);
    EXPECT_EQ(f.edtSenha->text(), QStringLiteral("**********")); // never the stored value
    answerer->ClearShown();
    f.btSalvar->click();
    EXPECT_EQ(answerer->Shown(), QStringList{"Gravado com sucesso!"});

    const QString senha = Coluna("senha", "joao");
    EXPECT_TRUE(senha.startsWith(QStringLiteral("pbkdf2-sha256$"))) << senha.toStdString();
    EXPECT_FALSE(senha.contains(QStringLiteral("s3nh@")));
    EXPECT_NE(senha, ENCRYPT(QStringLiteral("s3nh@"), 0));
    // Names typed in lower case are stored in upper case, accented letters included: "joão"
    // becomes "JOÃO".
    EXPECT_EQ(Coluna("nome", "joao"), QStringLiteral("JOÃO DA SILVA SOUZA"));
    EXPECT_EQ(Coluna("nomered", "joao"), QStringLiteral("JOÃO SOUZA"));
    EXPECT_FALSE(db().scalar("select dtcadastro from usuario where login = 'joao'").isNull());
    const int id = Coluna("idusuario", "joao").toInt();
    // The hash is checked through the login itself: the right password gives the user's id and a
    // wrong one gives -1. "s3nh" lacks just the last character, so a matching prefix is not
    // enough.
    EXPECT_EQ(dm_global->IDLOGIN(QStringLiteral("joao"), QStringLiteral("s3nh@")), id);
    EXPECT_EQ(dm_global->IDLOGIN(QStringLiteral("joao"), QStringLiteral("s3nh")), -1);

    // after the save the new row is current and in edit; its login stays read-only
    EXPECT_EQ(f.Principal()->FieldByName("idusuario").AsInteger(), id);
    EXPECT_TRUE(f.Principal()->Editing());
    // The save left the record in edit, so it is cancelled first and the next click starts a fresh
    // edit of the stored row.
    f.btCancelar->click();
    f.btEditar->click();
    EXPECT_FALSE(f.edtLogin->isEnabled());
    EXPECT_FALSE(f.chkAtivo->isHidden());
    Digitar(f.DBEdit5, QStringLiteral("11 5555-0000"));
    answerer->ClearShown();
    f.btSalvar->click();
    EXPECT_EQ(answerer->Shown(), QStringList{"Gravado com sucesso!"});
    EXPECT_EQ(Coluna("telefone", "joao"), QStringLiteral("11 5555-0000"));
    EXPECT_EQ(Coluna("senha", "joao"), senha); // kept when not changed

    // a new password replaces the hash
    SenhaDigitada(QStringLiteral("nova1234"));
    f.btOpcao->click();
    f.btSalvar->click();
    // A different hash alone would not prove much, so the login with the new password is checked
    // as well and must still lead to the same id.
    EXPECT_NE(Coluna("senha", "joao"), senha);
    EXPECT_EQ(dm_global->IDLOGIN(QStringLiteral("joao"), QStringLiteral("nova1234")), id);

    // deactivation only; the row stays
    f.btCancelar->click();
    answerer->ClearShown();
    // The confirmation is modal and blocks the click, so the answer is queued beforehand.
    answerer->Answer(mrYes);
    f.btExcluir->click();
    EXPECT_EQ(answerer->Shown(), QStringList{"A operação permitida é apenas a desativação do registro.\n"
                                             "Deseja continuar com a desativação ?"});
    EXPECT_EQ(Coluna("ativo", "joao"), QStringLiteral("0"));
    // The password is the right one here, so code 3 comes from the deactivated record and not from
    // a failed password check.
    EXPECT_EQ(dm_global->VALIDALOGIN(QStringLiteral("joao"), QStringLiteral("nova1234")), 3);
}

// The refusal comes from the database's unique key and not from a check on the screen, as its
// "Duplicate entry" text shows. The window has to survive that error with the typed data intact.
TEST_F(UsuarioTest, DuplicateLoginIsRefusedAndNothingIsWritten)
{
    TfrmUsuario f;
    Mostrar(f);
    f.btNovo->click();
    Digitar(f.edtLogin, QStringLiteral("Admin"));
    Digitar(f.edtNome, QStringLiteral("OUTRO ADMIN"));
    Digitar(f.edtNomered, QStringLiteral("OUTRO"));
    SenhaDigitada(QStringLiteral("abcd"));
    f.btOpcao->click();
    answerer->ClearShown();
    f.btSalvar->click();
    ASSERT_EQ(answerer->Shown().size(), 1);
    EXPECT_TRUE(answerer->Last().contains(QStringLiteral("Duplicate entry"))) << answerer->Last().toStdString();
    EXPECT_TRUE(f.Principal()->Editing()); // the row stays for correction
    // A failed save must end its transaction, or the second attempt below would run inside the one
    // left open.
    EXPECT_FALSE(dm_global->ZConnection1->InTransaction());
    EXPECT_EQ(db().scalar("select count(*) from usuario").toInt(), 1);

    // corrected, it saves
    Digitar(f.edtLogin, QStringLiteral("admin2"));
    answerer->ClearShown();
    // No password is typed again, so the one set before the failure has to be still in the record
    // for this save to pass.
    f.btSalvar->click();
    EXPECT_EQ(answerer->Shown(), QStringList{"Gravado com sucesso!"});
    EXPECT_EQ(db().scalar("select count(*) from usuario").toInt(), 2);
}

// The same new record is used for all the cases, and its password is set once before the loop so
// that the password check does not hide the others.
TEST_F(UsuarioTest, RequiredFieldsAndDocumentAreCheckedInScreenOrder)
{
    struct Caso {
        const char *login, *nome, *nomered, *cpfcnpj;
        const char *mensagem;
        int aba; // tab shown with the message (-1: saved)
    };
    // Each row repairs the field that stopped the previous one, which pins the order of the
    // checks. Blanks count as empty. 12345678901 fails because the check digits for 123456789 are
    // 09, while 52998224725 is a valid number.
    const Caso casos[] = {
        {"  ", "A B", "A", "", "Necessário informar o usuário de acesso !", 0},
        {"x1", " ", "A", "", "Necessário informar o nome !", 0},
        {"x1", "A B", " ", "", "Necessário informar o nome reduzido !", 0},
        {"x1", "A B", "A", "12345678901", "Cpf/Cnpj Inválido !", 1},
        {"x1", "A B", "A", "52998224725", "Gravado com sucesso!", -1},
    };
    TfrmUsuario f;
    Mostrar(f);
    f.btNovo->click();
    SenhaDigitada(QStringLiteral("abcd"));
    f.btOpcao->click();
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.mensagem);
        Digitar(f.edtLogin, QString::fromUtf8(c.login));
        Digitar(f.edtNome, QString::fromUtf8(c.nome));
        Digitar(f.edtNomered, QString::fromUtf8(c.nomered));
        Digitar(f.edtCpfCnpj, QString::fromUtf8(c.cpfcnpj));
        // Starts on the other tab, so finding the expected one afterwards proves that the save
        // switched to it.
        f.pg_detalhe->setCurrentIndex(c.aba == 0 ? 1 : 0);
        answerer->ClearShown();
        f.btSalvar->click();
        EXPECT_EQ(answerer->Shown(), QStringList{QString::fromUtf8(c.mensagem)});
        if (c.aba >= 0) {
            EXPECT_EQ(f.pg_detalhe->currentIndex(), c.aba);
        }
    }
    // The refused rows with login x1 must not have left anything behind, so the last case accounts
    // for the single row.
    EXPECT_EQ(db().scalar("select count(*) from usuario where login = 'x1'").toInt(), 1);
}

TEST_F(UsuarioTest, AdministratorKeepsLoginAndCannotBeDeactivated)
{
    TfrmUsuario f;
    Mostrar(f);
    f.btPesquisar->click();
    ASSERT_TRUE(f.Principal()->Locate("idusuario", 1));
    f.btEditar->click();
    EXPECT_FALSE(f.edtLogin->isEnabled());
    EXPECT_TRUE(f.chkAtivo->isHidden());
    f.btCancelar->click();
    answerer->ClearShown();
    // No answer is queued: the refusal has to come before the confirmation question that other
    // users get.
    f.btExcluir->click(); // no question is asked
    EXPECT_EQ(answerer->Shown(), QStringList{"O usuário administrador não pode ser excluído !"});
    EXPECT_EQ(db().scalar("select ativo from usuario where idusuario = 1").toInt(), 1);
}

TEST_F(UsuarioTest, HubOpensTheUserAndProfileWindowsByTheirCodes)
{
    TfrmUsuario::REGISTRAR();
    Tfrmperfil_acesso::REGISTRAR();
    struct Caso {
        int codigo;
        const char *esperado;
    };
    for (const Caso &c : {Caso{2, "1"}, Caso{44, "1"}}) {
        SCOPED_TRACE(c.codigo);
        // Plays the part of the user in search mode. The search gives the window a current row,
        // and closing with mrOk makes ABRIRJANELA return that row's key.
        answerer->OnModal([&](QWidget *w) {
            auto *f = dynamic_cast<TFrmCadastro *>(w);
            EXPECT_NE(f, nullptr);
            // EXPECT_NE does not leave the lambda, so a null pointer has to be turned away here
            // before it is used.
            if (!f)
                return int(mrCancel);
            EXPECT_TRUE(f->PMODOBUSCA);
            f->show();
            QCoreApplication::processEvents();
            f->btPesquisar->click();
            return int(mrOk);
        });
        QString chave;
        EXPECT_TRUE(dm_controle->ABRIRJANELA(c.codigo, true, chave));
        EXPECT_EQ(chave, QString::fromLatin1(c.esperado));
    }
    // The factories are registered globally and would outlive this test, so each one is replaced
    // by an empty one.
    Tdm_controle::REGISTRARFABRICA(QStringLiteral("TfrmUsuario"), {});
    Tdm_controle::REGISTRARFABRICA(QStringLiteral("Tfrmperfil_acesso"), {});
}

// The lists offer active values plus the inactive ones that the edited user already holds;
// otherwise opening an old user would show an empty profile. Profile 7 and attendant 5 are
// inactive and belong to user 40.
TEST_F(UsuarioTest, ProfileAndAttendantListsHoldTheEditedUsersInactiveValues)
{
    db().exec("INSERT INTO perfil_acesso (idperfil_acesso, descricao, ativo) VALUES (7, 'ANTIGO', 0)");
    db().exec("INSERT INTO atendente (idatendente, idempresa, nome, nomered, ativo) VALUES "
              "(5, 1, 'ANA PAULA', 'ANA', 0), (6, 1, 'BRUNO LIMA', 'BRUNO', 1)");
    db().exec("INSERT INTO usuario (idusuario, login, senha, nome, nomered, ativo, idperfil_acesso, idatendente) "
              "VALUES (40, 'ana', 'x', 'ANA PAULA', 'ANA', 1, 7, 5)");
    // Walks the query from its first row to the end, so it moves the cursor of the shared list.
    auto ids = [](TQuery *q, const char *campo) {
        QStringList r;
        for (q->First(); !q->Eof(); q->Next())
            r << q->FieldByName(campo).AsString();
        return r;
    };
    TfrmUsuario f;
    Mostrar(f);
    f.btPesquisar->click();
    ASSERT_TRUE(f.Principal()->Locate("idusuario", 40));
    f.btEditar->click();
    EXPECT_EQ(ids(dm_consulta_reports->q_perfil_acesso, "idperfil_acesso"), (QStringList{"1", "7"}));
    EXPECT_TRUE(ids(dm_consulta_reports->q_atendente, "idatendente").contains("5"));
    EXPECT_EQ(f.cmb_perfil->currentText(), QStringLiteral("ANTIGO"));
    f.btCancelar->click();
    f.btNovo->click();
    // A new record holds no old values, so the inactive profile 7 and attendant 5 must drop out of
    // the lists again.
    EXPECT_EQ(ids(dm_consulta_reports->q_perfil_acesso, "idperfil_acesso"), QStringList{"1"});
    EXPECT_EQ(ids(dm_consulta_reports->q_atendente, "idatendente"), QStringList{"6"});

    // an empty password page stores nothing
    SenhaDigitada(QString());
    // The page is confirmed with mrOk this time, so it is the empty text and not a cancel that
    // leaves the password unset.
    f.btOpcao->click();
    EXPECT_TRUE(f.Principal()->FieldByName("senha").AsString().isEmpty());
    f.btCancelar->click();
}
