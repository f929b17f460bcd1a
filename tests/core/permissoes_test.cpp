/*
 * Checks who may do what in a logged-in session, against a real test database. The fixture writes
 * the settings, connects, and adds profiles and users that each differ in one respect, such as an
 * inactive profile or a null right. A test logs in, queues an answer for the supervisor prompt if
 * one is expected, and then asks for a right. The result is the id of the user who authorises, 0
 * for a cancelled prompt, -1 for a failed login or -2 for a supervisor without the right. Queued
 * answers and recorded messages live in the answerer, so they must be used up or cleared between
 * checks.
 */
#include "sessao_fixture.h"

#include "core/frmdlg_geral.h"
#include "platform/edatabaseerror.h"
#include "platform/query.h"

#include <QRegularExpression>
#include <QTabWidget>

namespace {

// Profiles and users of the rights checks. Most passwords are kept in the old reversible form
// (accepted like a hash) so that the table runs fast; the supervisor "super" has a real hash.
class PermissoesTest : public SessaoTest {
protected:
    void SetUp() override
    {
        SessaoTest::SetUp();
        // When the base set-up skips, it returns before dm_global and the answerer exist, so going
        // on would use null pointers.
        if (IsSkipped())
            return;
        // The settings must be in the file before CONECTARBANCO, as they are what names this
        // test's database.
        ConfigurarBanco();
        ConfigurarSessao();
        ini().WriteString("session", "lastlogin", "caixa");
        dm_global->CONECTARBANCO();
        db().exec("INSERT INTO perfil_acesso (idperfil_acesso, descricao, ativo, pdv_abrircaixa) VALUES (2, 'CAIXA', 1, 1)");
        // Its rights are granted but the profile is inactive, so users 11 and 15 show that an
        // inactive profile grants nothing.
        db().exec("INSERT INTO perfil_acesso (idperfil_acesso, descricao, ativo, pdv_abrircaixa, pdv_descontoitem, "
                  "pdv_encerrarcaixa) VALUES (3, 'INATIVO', 0, 1, 1, 1)");
        // Holds one right of each kind: 1 grants, 2 and NULL do not, and columns not named here
        // keep the schema default.
        db().exec("INSERT INTO perfil_acesso (idperfil_acesso, descricao, ativo, pdv_descontoitem, pdv_cancelarvenda, "
                  "ret_fat_prevendaaprovar, pdv_encerrarcaixa) VALUES (4, 'SUPERVISOR', 1, 1, 2, 1, NULL)");
        // The members perfil and validade are SQL text inserted without quotes, which is how NULL
        // and the curdate() expression get through.
        struct U { int id; const char *login; const char *senha; int ativo; const char *perfil; const char *validade; };
        const U usuarios[] = {
            {10, "caixa", "c1", 1, "2", "NULL"},
            {11, "caixainat", "c2", 1, "3", "NULL"},
            {13, "superinat", "s2", 0, "4", "NULL"},
            {14, "superexp", "s3", 1, "4", "curdate() - interval 1 day"},
            {15, "superpinat", "s4", 1, "3", "NULL"},
            {16, "semperfil", "s5", 1, "NULL", "NULL"},
        };
        // The login fills %2 twice, so it is also the name. Base64 has no percent sign, so a
        // cipher text cannot be mistaken for a later placeholder.
        for (const U &u : usuarios)
            db().exec(QStringLiteral("INSERT INTO usuario (idusuario, login, senha, nome, ativo, idperfil_acesso, dtvalidade) "
                                     "VALUES (%1, '%2', '%3', '%2', %4, %5, %6)")
                          .arg(u.id).arg(QString::fromLatin1(u.login), ENCRYPT(QString::fromLatin1(u.senha), 0))
                          .arg(u.ativo).arg(QString::fromLatin1(u.perfil), QString::fromLatin1(u.validade)));
        db().exec(QStringLiteral("INSERT INTO usuario (idusuario, login, senha, nome, ativo, idperfil_acesso) "
                                 "VALUES (12, 'super', '%1', 'SUPERVISOR', 1, 4)").arg(HASHSENHA("s1")));
    }

    // A failed ASSERT leaves only this helper, not the test that called it, so the login is named
    // in the message.
    void Logar(const QString &login, const QString &senha)
    {
        ASSERT_EQ(dm_global->VALIDALOGIN(login, senha), 1) << login.toStdString();
    }

    // The next supervisor prompt: records what it showed, then types the login and password
    // (OK) or cancels (null login).
    void Supervisor(const QString &login, const QString &senha = {})
    {
        // Login and password are captured by copy because the handler runs later, when the dialog
        // opens and this call has long returned. One call answers one prompt.
        answerer->OnModal([=, this](QWidget *w) {
            auto *dlg = dynamic_cast<Tfrmdlg_geral *>(w);
            EXPECT_NE(dlg, nullptr);
            if (!dlg)
                return int(mrCancel);
            // Recorded before anything is typed, so that it shows what the dialog offered by
            // itself.
            prompt = QStringList{QString::number(dlg->pg_principal->currentIndex()), dlg->edtusuario1->text(),
                                 dlg->edtsenha1->text()};
            // Null and empty differ here: only a null login cancels, an empty one would be typed
            // in.
            if (login.isNull())
                return int(mrCancel);
            dlg->edtusuario1->setText(login);
            dlg->edtsenha1->setText(senha);
            return int(mrOk);
        });
    }

    // Stays empty when no prompt opened; a test that reads it must clear it before each check.
    QStringList prompt;
};

} // namespace

TEST_F(PermissoesTest, OwnRightOrSupervisorOverrideAsATable)
{
    // Replaces the "caixa" written by SetUp, so the name found in the prompt must come from this
    // setting and not from the logged-in user.
    dm_global->SALVARPARAMETRO("session", "lastlogin", "Admin");
    struct Case {
        const char *sessao, *senhaSessao, *direito;
        const char *supervisor, *senhaSupervisor; // supervisor null: no prompt expected; "" login: cancel
        int esperado;
        const char *mensagem;
    };
    // Example: user "caixa" has profile 2, which lacks pdv_descontoitem, so the prompt opens;
    // "super" with "s1" has profile 4 with that right at 1, and the result is 12, the id of
    // "super".
    const Case casos[] = {
        {"Admin", "admin", "pdv_descontoitem", nullptr, nullptr, 1, nullptr},          // own right, no prompt
        {"caixa", "c1", "pdv_abrircaixa", nullptr, nullptr, 10, nullptr},
        {"caixa", "c1", "pdv_descontoitem", "", nullptr, 0, nullptr},                   // prompt cancelled
        {"caixa", "c1", "pdv_descontoitem", "super", "S1", -1, "Usuário ou Senha Inválida!"},
        {"caixa", "c1", "pdv_descontoitem", "super", "", -1, "Usuário ou Senha Inválida!"},
        {"caixa", "c1", "pdv_descontoitem", "ninguem", "s1", -1, "Usuário ou Senha Inválida!"},
        {"caixa", "c1", "pdv_descontoitem", "super", "s1", 12, nullptr},                // supervisor's id
        {"caixa", "c1", "ret_fat_prevendaaprovar", "super", "s1", 12, nullptr},
        {"caixa", "c1", "pdv_encerrarcaixa", "super", "s1", -2, "Usuário sem permissão!"}, // null right
        {"caixa", "c1", "pdv_saquecaixa", "super", "s1", -2, "Usuário sem permissão!"},    // 0
        {"caixa", "c1", "pdv_cancelarvenda", "super", "s1", -2, "Usuário sem permissão!"}, // 2 is not a grant
        {"caixa", "c1", "pdv_descontoitem", "superinat", "s2", -2, "Usuário sem permissão!"},
        {"caixa", "c1", "pdv_descontoitem", "superexp", "s3", 14, nullptr},             // expired still authorises
        {"caixa", "c1", "pdv_descontoitem", "superpinat", "s4", -2, "Usuário sem permissão!"}, // inactive profile
        {"caixa", "c1", "pdv_descontoitem", "semperfil", "s5", -2, "Usuário sem permissão!"},
        {"caixa", "c1", "pdv_descontoitem", "caixa", "c1", -2, "Usuário sem permissão!"}, // himself again
        {"caixainat", "c2", "pdv_abrircaixa", "", nullptr, 0, nullptr},                // inactive profile: prompted
        {"caixainat", "c2", "pdv_abrircaixa", "Admin", "admin", 1, nullptr},
    };
    for (const Case &c : casos) {
        const QString rotulo = QStringLiteral("%1 %2 %3").arg(c.sessao, c.direito, c.supervisor ? c.supervisor : "-");
        // Each row logs in anew, so no row depends on the session left by the one before.
        Logar(QString::fromLatin1(c.sessao), QString::fromLatin1(c.senhaSessao));
        const int sessao = dm_global->PIDUSUARIO;
        prompt.clear();
        answerer->ClearShown();
        // An empty supervisor text is turned into a null QString, which Supervisor takes as
        // cancel. A null password pointer becomes an empty text.
        if (c.supervisor)
            Supervisor(*c.supervisor ? QString::fromLatin1(c.supervisor) : QString(), QString::fromLatin1(c.senhaSupervisor));
        EXPECT_EQ(dm_global->TEMPERMISSAODIVERSAS(QString::fromLatin1(c.direito), 0), c.esperado) << rotulo.toStdString();
        if (c.supervisor) // page 4, pre-filled with the last login, the password empty
            EXPECT_EQ(prompt, (QStringList{"4", "Admin", ""})) << rotulo.toStdString();
        else
            EXPECT_TRUE(prompt.isEmpty()) << rotulo.toStdString();
        // Drops the "[modal]" entries that record the dialogs and keeps the messages shown to the
        // user.
        QStringList mensagens = answerer->Shown().filter(QRegularExpression("^(?!\\[modal\\])"));
        EXPECT_EQ(mensagens, c.mensagem ? QStringList{QString::fromUtf8(c.mensagem)} : QStringList()) << rotulo.toStdString();
        // The session stays the logged-in user's.
        EXPECT_EQ(dm_global->PIDUSUARIO, sessao) << rotulo.toStdString();
        EXPECT_EQ(dm_global->q_sessao_usuario->FieldByName("login").AsString(), QString::fromLatin1(c.sessao));
        // An answer left over would mean the prompt did not open, and it would also be given to
        // the next row's prompt.
        EXPECT_EQ(answerer->Pending(), 0);
    }
}

TEST_F(PermissoesTest, RightsChangedByAnAdministratorApplyAtOnce)
{
    Logar("caixa", "c1");
    Supervisor(QString());
    EXPECT_EQ(dm_global->PERMISSAODIVERSAS("pdv_suprircaixa"), 0);
    // Changed by SQL behind the session's back: the next check passes without a new login only if
    // it reads the profile again.
    db().exec("UPDATE perfil_acesso SET pdv_suprircaixa = 1 WHERE idperfil_acesso = 2");
    EXPECT_EQ(dm_global->PERMISSAODIVERSAS("pdv_suprircaixa"), 10); // no prompt
    // Withdrawal works at once too. The right itself is still 1, but the inactive profile brings
    // the prompt back, so a cancel is queued.
    db().exec("UPDATE perfil_acesso SET ativo = 0 WHERE idperfil_acesso = 2");
    Supervisor(QString());
    EXPECT_EQ(dm_global->PERMISSAODIVERSAS("pdv_suprircaixa"), 0);
    EXPECT_EQ(answerer->Pending(), 0);
}

TEST_F(PermissoesTest, OnlyKnownRightNamesAreAsked)
{
    // Admin holds every named right, as the last loop shows, so a refusal here is due to the name
    // alone. Matching is exact, including case.
    Logar("Admin", "admin");
    // Names that are columns of the user row or of the profile, or no column at all: refused
    // before any prompt, never read as a grant.
    for (const char *nome : {"ativo", "admin", "idusuario", "ret_acesso", "pdv_descontoitem or 1=1", "", "PDV_DESCONTOITEM"}) {
        answerer->ClearShown();
        EXPECT_THROW(dm_global->TEMPERMISSAODIVERSAS(QString::fromLatin1(nome)), EDatabaseError) << nome;
        EXPECT_TRUE(answerer->Shown().isEmpty()) << nome;
    }
    // Each listed name must be a readable profile column; the result 1 is Admin's id, with no
    // prompt queued.
    for (const QString &direito : Tdm_global::DIREITOSNOMEADOS())
        EXPECT_EQ(dm_global->PERMISSAODIVERSAS(direito), 1) << direito.toStdString();
}

TEST_F(PermissoesTest, SupervisorLoginChecksThePasswordAndLeavesTheSessionAlone)
{
    Logar("caixa", "c1");
    // Returns the user's id or -1, and must not switch the session, which is checked below.
    EXPECT_EQ(dm_global->IDLOGIN("super", "s1"), 12);
    EXPECT_EQ(dm_global->IDLOGIN("super", "s1 "), -1);
    EXPECT_EQ(dm_global->IDLOGIN("superinat", "s2"), 13); // the rights check refuses it, not the login
    EXPECT_EQ(dm_global->IDLOGIN("nobody", ""), -1);
    // A user whose password is NULL cannot get in with an empty one.
    db().exec("INSERT INTO usuario (idusuario, login, senha, nome) VALUES (20, 'semsenha', NULL, 'X')");
    EXPECT_EQ(dm_global->IDLOGIN("semsenha", ""), -1);
    EXPECT_EQ(dm_global->PIDUSUARIO, 10);
    EXPECT_EQ(dm_global->q_sessao_usuario->FieldByName("login").AsString(), QStringLiteral("caixa"));

    // Cancelling gives 0, which callers can tell from the -1 of a wrong password.
    answerer->OnModal([](QWidget *) { return int(mrCancel); });
    EXPECT_EQ(dm_global->VALIDAUSUARIO(), 0);
}
