/*
 * Drives the login form as a user would, by buttons, menu items, the Esc key and the
 * password-recovery label, then checks the messages shown, the form's result, the ini file, the
 * database and the mail caught by a local SMTP sink. The form reaches its secondary dialogs
 * through static hooks. A test that installs a hook sees the call directly, while the last two
 * leave the hooks empty and work on the general dialog that opens instead. Prompts and messages go
 * to a scripted answerer, and a test that builds its own reads the results from that one.
 */
#include "sessao_fixture.h"

#include "core/frmdlg_geral.h"
#include "platform/base/segredos.h"
#include "platform/connection.h"
#include "support/smtpsink.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>

namespace {

const QString kPedidoDoCodigo = QStringLiteral(
    "Se o usuário tiver e-mail cadastrado, foi enviado a ele um código de 4 dígitos. Informe o código:");

// Answers the recovery prompts: the login, then the code read from the e-mail just sent
// (or a fixed text).
class Recuperacao : public TScriptedAnswerer {
public:
    // Keeps a reference to the sink, so the sink has to be declared before this object and outlive
    // it.
    Recuperacao(const SmtpSink &sink, QString login) : m_sink(sink), m_login(std::move(login)) {}
    // The reply is queued with Type just before the base class consumes it. Reading the code this
    // late matters: it does not exist until the form has accepted the login and sent the mail.
    // With login "Admin" and a mailed 0427, the first call types "Admin" and the second types
    // "0427".
    bool InputQuery(const QString &caption, const QString &prompt, QString &value, bool password) override
    {
        TScriptedAnswerer::Type(m_prompts++ == 0 ? m_login : codigoDigitado.isNull() ? codigo() : codigoDigitado);
        return TScriptedAnswerer::InputQuery(caption, prompt, value, password);
    }
    // Takes the newest message and returns what follows the first ": ". In "Código de Validação:
    // 0427" the separator is at index 19, so the text from index 21 is "0427". With no mail in the
    // sink the result is a null string.
    QString codigo() const
    {
        const auto msgs = m_sink.messages();
        if (msgs.empty())
            return {};
        const QString corpo = msgs.back().DecodedBody();
        return corpo.mid(corpo.indexOf(QLatin1String(": ")) + 2);
    }
    // The test is isNull, not isEmpty, so an empty but non-null text would be typed as it is.
    QString codigoDigitado; // null: the code of the e-mail
private:
    const SmtpSink &m_sink;
    QString m_login;
    // Not reset anywhere, so one object serves one recovery; a second run on it would get a code
    // where the login is asked.
    int m_prompts = 0;
};

class LoginFormTest : public SessaoTest {
protected:
    void SetUp() override
    {
        SessaoTest::SetUp();
        // A skip in the base SetUp only returns from that function, so it has to be tested again
        // here before the set-up goes on.
        if (IsSkipped())
            return;
        ConfigurarBanco();
        ConfigurarSessao();
        ini().WriteString("session", "nomeempresa", "QUENZA DEMO");
        ini().WriteString("session", "nometerminal", "CAIXA 01");
        ini().WriteString("session", "nomesetor", "LOJA");
        // The hooks are static and outlive each form, so every test starts with them empty and
        // installs just what it needs.
        Tfrmlogin::EscolherEmpresaTerminal = {};
        Tfrmlogin::ConfigurarServidor = {};
        Tfrmlogin::InformarNovaSenha = {};
    }
    void TearDown() override
    {
        // Test lambdas capture locals by reference; dropping them here keeps a later form from
        // calling into a finished test.
        Tfrmlogin::EscolherEmpresaTerminal = {};
        Tfrmlogin::ConfigurarServidor = {};
        Tfrmlogin::InformarNovaSenha = {};
        SessaoTest::TearDown();
    }
    // The company's mail account pointing at the sink, as the fiscal set-up applies it.
    void ContaDeEmail(const SmtpSink &sink)
    {
        db().exec(QStringLiteral("UPDATE empresa_parametro SET email_host = '127.0.0.1', email_port = '%1', "
                                 "email_from = 'loja@example.com' WHERE idempresa = 1").arg(sink.port()));
        db().exec("UPDATE usuario SET email = 'admin@example.com' WHERE idusuario = 1");
        dm_global->CONECTARBANCO();
        dm_global->PIDEMPRESA = 1;
        dm_fiscal->CONFIGURARCOMPONENTESFISCAIS();
    }
    // Reads the column through the fixture's own connection, so a test sees what was really stored
    // and not what the form holds.
    QString SenhaGravada() { return db().scalar("SELECT senha FROM usuario WHERE idusuario = 1").toString(); }
};

} // namespace

TEST_F(LoginFormTest, ShowsTheInstallationAndChecksBeforeClosing)
{
    Tfrmlogin frm;
    EXPECT_EQ(frm.windowTitle(), QStringLiteral("Acesso"));
    EXPECT_EQ(frm.edtsetor->text(), QStringLiteral("LOJA"));
    EXPECT_EQ(frm.StatusPanels[0]->text(), QStringLiteral("Empresa:"));
    EXPECT_EQ(frm.StatusPanels[1]->text(), QStringLiteral("QUENZA DEMO"));
    EXPECT_EQ(frm.StatusPanels[2]->text(), QStringLiteral("Terminal:"));
    EXPECT_EQ(frm.StatusPanels[3]->text(), QStringLiteral("CAIXA 01"));
    EXPECT_EQ(frm.edtusuario->maxLength(), 10);
    EXPECT_EQ(frm.edtsenha->echoMode(), QLineEdit::Password);
    QStringList menu;
    for (QAction *a : frm.PopupMenu1->actions())
        menu << a->text();
    EXPECT_EQ(menu, (QStringList{"Alterar Terminal/Empresa", "Configurar Servidor do Banco", "Backup...", "Atualizar Sistema..."}));

    struct Case { const char *usuario; const char *senha; const char *mensagem; };
    // The last case fixes the order of the checks: with both fields empty, only the user message
    // appears.
    const Case casos[] = {
        {"", "x", "Necessário informar o usuário!"},
        {"Admin", "", "Necessário informar a senha!"},
        {"", "", "Necessário informar o usuário!"},
    };
    for (const auto &c : casos) {
        answerer->ClearShown();
        // The result persists between clicks on the same form, so it is zeroed for each case;
        // still 0 afterwards means the click did not accept the login.
        frm.setResult(0);
        frm.edtusuario->setText(QString::fromUtf8(c.usuario));
        frm.edtsenha->setText(QString::fromUtf8(c.senha));
        frm.btOk->click();
        EXPECT_EQ(answerer->Shown(), QStringList{QString::fromUtf8(c.mensagem)});
        EXPECT_EQ(frm.result(), 0);
    }
    answerer->ClearShown();
    frm.edtusuario->setText("Admin");
    frm.edtsenha->setText("admin");
    frm.edtsenha->returnPressed(); // Enter in the password presses "Entrar"
    EXPECT_TRUE(answerer->Shown().isEmpty());
    EXPECT_EQ(frm.result(), int(QDialog::Accepted));
}

// With the terminal id gone, valid credentials are not enough: the click warns, calls the company
// hook once and puts the name it returns in panel 1. The result stays 0, so the choice does not
// log the user in by itself.
TEST_F(LoginFormTest, WithoutATerminalEntrarOpensTheCompanyChoice)
{
    TIniFile f = ini();
    f.DeleteKey("session", "idpdv_terminal");
    int aberturas = 0;
    Tfrmlogin::EscolherEmpresaTerminal = [&](QWidget *, QString &nome) {
        ++aberturas;
        nome = QStringLiteral("OUTRA LOJA");
        return true;
    };
    Tfrmlogin frm;
    frm.edtusuario->setText("Admin");
    frm.edtsenha->setText("admin");
    frm.btOk->click();
    EXPECT_EQ(answerer->Shown(), QStringList{"Necessário selecionar um terminal no ítem de opções!"});
    EXPECT_EQ(aberturas, 1);
    EXPECT_EQ(frm.StatusPanels[1]->text(), QStringLiteral("OUTRA LOJA"));
    EXPECT_EQ(frm.result(), 0);
}

TEST_F(LoginFormTest, EscCancelsTheForm)
{
    Tfrmlogin frm;
    // Rejected is 0, the same as the result of a dialog that was never closed. The form is shown
    // first so that its disappearance proves Esc was handled.
    frm.show();
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&frm, &esc);
    EXPECT_EQ(frm.result(), int(QDialog::Rejected));
    EXPECT_FALSE(frm.isVisible());
}

TEST_F(LoginFormTest, CompanyChoiceNeedsAConnection)
{
    // A wrong password, stored encrypted as the ini expects, makes the connection fail; the menu
    // item must then warn without calling the hook.
    ini().WriteString("database", "password", ENCRYPT("errada", 0));
    bool aberta = false;
    Tfrmlogin::EscolherEmpresaTerminal = [&](QWidget *, QString &) { return aberta = true; };
    Tfrmlogin frm;
    frm.MenuItem1->trigger();
    EXPECT_EQ(answerer->Shown(), QStringList{"Verifique se a conexão com o banco de dados está configurado!"});
    EXPECT_FALSE(aberta);
}

TEST_F(LoginFormTest, ServerPageNeverGetsTheStoredPasswordAndRestarts)
{
    Tfrmlogin::TDadosServidor recebido;
    Tfrmlogin::ConfigurarServidor = [&](QWidget *, Tfrmlogin::TDadosServidor &d) {
        // The data arrives by reference, so it is copied for the checks made after the trigger
        // returns. Confirming the page with true leads to one restart request and a rejected form.
        recebido = d;
        return true;
    };
    Tfrmlogin frm;
    frm.MenuItem2->trigger();
    EXPECT_EQ(recebido.host, db().params().host);
    EXPECT_EQ(recebido.porta, QString::number(db().params().port));
    EXPECT_EQ(recebido.banco, db().params().database);
    EXPECT_EQ(recebido.usuario, db().params().user);
    EXPECT_TRUE(recebido.senha.isEmpty());
    EXPECT_EQ(reinicios, 1);
    EXPECT_TRUE(dm_global->ENCERRANDO());
    EXPECT_EQ(frm.result(), int(QDialog::Rejected));
}

// Follows the successful path from login to mail, code, new password and stored hash. The message
// list is compared whole, so an extra or missing prompt fails the test.
TEST_F(LoginFormTest, PasswordRecoveryByMailedCode)
{
    SmtpSink sink;
    ContaDeEmail(sink);
    Recuperacao r(sink, "Admin");
    QString nova = QStringLiteral("n0va");
    Tfrmlogin::InformarNovaSenha = [&](QWidget *, QString &s) {
        s = nova;
        return true;
    };
    Tfrmlogin frm;
    frm.Label5Click();

    const auto msgs = sink.messages();
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_EQ(msgs[0].recipients, QStringList{"admin@example.com"});
    const QString corpo = msgs[0].DecodedBody();
    // Exactly four digits are required, so a code such as 0042 has to be mailed with its zeros.
    EXPECT_TRUE(QRegularExpression("^Código de Validação: \\d{4}$").match(corpo).hasMatch()) << corpo.toStdString();
    EXPECT_EQ(r.Shown(), (QStringList{"Confirme o seu usuario de acesso:", kPedidoDoCodigo, "Senha alterada com sucesso!"}));
    EXPECT_EQ(r.Captions().first(), QStringLiteral("Recuperação de senha"));
    const QString gravada = SenhaGravada();
    EXPECT_TRUE(SENHAEHASH(gravada));
    EXPECT_TRUE(CONFERESENHA(nova, gravada));
    // The code may reach the user by mail alone, so no prompt or message on screen may contain it.
    for (const QString &s : r.Shown())
        EXPECT_FALSE(s.contains(r.codigo()));
}

// Runs each refusal on the same form. The new-password hook only raises a flag here, so the
// closing checks can show that no refusal got as far as asking for a password or changed the
// stored one.
TEST_F(LoginFormTest, RecoveryRefusals)
{
    SmtpSink sink;
    ContaDeEmail(sink);
    const QString antes = SenhaGravada();
    bool pediuSenha = false;
    Tfrmlogin::InformarNovaSenha = [&](QWidget *, QString &s) {
        pediuSenha = true;
        s = "x";
        return true;
    };
    Tfrmlogin frm;
    { // wrong code, and the right number without its leading zeros would be refused the same way
        Recuperacao r(sink, "Admin");
        // Five digits can never equal a four-digit code, so this is wrong whatever was mailed.
        r.codigoDigitado = QStringLiteral("12345");
        frm.Label5Click();
        EXPECT_EQ(r.Shown().last(), QStringLiteral("Código inválido!"));
    }
    { // a login without e-mail, or unknown, cannot recover; the form answers as for any login and
      // never shows where the code went
        db().exec("INSERT INTO usuario (idusuario, login, senha, nome) VALUES (9, 'semmail', 'x', 'SEM MAIL')");
        // The three logins are a user without an address, one that does not exist and one that
        // does get a mail. Identical answers keep the form from revealing which logins exist.
        for (const char *login : {"semmail", "ninguem", "Admin"}) {
            Recuperacao r(sink, login);
            r.codigoDigitado = QStringLiteral("0000");
            frm.Label5Click();
            EXPECT_EQ(r.Shown(), (QStringList{"Confirme o seu usuario de acesso:", kPedidoDoCodigo, "Código inválido!"}))
                << login;
            for (const QString &s : r.Shown())
                EXPECT_FALSE(s.contains(QStringLiteral("@"))) << login;
        }
    }
    { // the mail cannot be sent: its error is shown, nothing changes
        sink.RejectRecipients = true;
        Recuperacao r(sink, "Admin");
        frm.Label5Click();
        EXPECT_TRUE(r.Shown().last().startsWith(QStringLiteral("Falha ao enviar o e-mail"))) << r.Shown().last().toStdString();
        sink.RejectRecipients = false;
    }
    { // cancelled at the first prompt
        // A plain answerer is enough, as no code is needed. The single entry in Shown is the login
        // prompt itself, so nothing follows the cancel.
        TScriptedAnswerer r;
        r.CancelInput();
        frm.Label5Click();
        EXPECT_EQ(r.Shown().size(), 1);
    }
    EXPECT_FALSE(pediuSenha);
    EXPECT_EQ(SenhaGravada(), antes);
    EXPECT_EQ(sink.messages().size(), 2u); // the wrong-code run and the known login above; none for the others
}

TEST_F(LoginFormTest, ServerMenuShowsTheServerPageOfTheGeneralDialog)
{
    const auto &p = db().params();
    int pagina = -1;
    QStringList vistos;
    // Plays the user on the modal dialog. The casts to int give all returns one type, which the
    // lambda's return type deduction needs.
    answerer->OnModal([&](QWidget *w) {
        auto *dlg = dynamic_cast<Tfrmdlg_geral *>(w);
        EXPECT_NE(dlg, nullptr);
        if (!dlg)
            return int(mrCancel);
        pagina = dlg->pg_principal->currentIndex();
        vistos << dlg->edthost->text() << dlg->edtport->text() << dlg->edtdbname->text()
               << dlg->edtusername->text() << dlg->edtpassword->text();
        // Only the database name changes; the password box stays empty as it was shown, and the
        // check on the ini below proves that an empty box keeps the stored password.
        dlg->edtdbname->setText(QStringLiteral("outra_base"));
        dlg->btOk->click(); // saves, tests (the base does not exist) and closes with OK
        return dlg->result();
    });
    Tfrmlogin frm;
    frm.MenuItem2->trigger();
    EXPECT_EQ(pagina, 1);
    EXPECT_EQ(vistos, (QStringList{p.host, QString::number(p.port), p.database, p.user, QString()}));
    EXPECT_EQ(ini().ReadString("database", "dbname", ""), QStringLiteral("outra_base"));
    EXPECT_EQ(decifrarSegredo(ini().ReadString("database", "password", "")), p.password); // kept
    EXPECT_TRUE(answerer->Shown().last().startsWith(QStringLiteral("Erro ao acessar a base de dados.")));
    // The restart is requested although the connection test failed, since the new settings were
    // already saved.
    EXPECT_EQ(reinicios, 1);

    // Closed with "Fechar": nothing is saved and the program goes on.
    answerer->OnModal([](QWidget *w) {
        static_cast<Tfrmdlg_geral *>(w)->btFechar->click();
        return int(mrCancel);
    });
    Tfrmlogin outro;
    outro.MenuItem2->trigger();
    // The counter still holds the 1 from the first form, so closing the page added no restart.
    EXPECT_EQ(reinicios, 1);
}

TEST_F(LoginFormTest, RecoveryTakesTheNewPasswordFromTheGeneralDialog)
{
    SmtpSink sink;
    ContaDeEmail(sink);
    Recuperacao r(sink, "Admin");
    int pagina = -1;
    // Registered on r and not on the fixture's answerer, because r is the one answering during
    // this recovery.
    r.OnModal([&](QWidget *w) {
        auto *dlg = dynamic_cast<Tfrmdlg_geral *>(w);
        EXPECT_NE(dlg, nullptr);
        if (!dlg)
            return int(mrCancel);
        pagina = dlg->pg_principal->currentIndex();
        dlg->edtnovasenha->setText(QStringLiteral("troca1"));
        dlg->edtnovasenha2->setText(QStringLiteral("troca2"));
        dlg->btOk->click(); // refused: the page stays open
        // The first click compares troca1 with troca2 and must leave the dialog open, so its
        // result is still 0; the second click, with both boxes equal, closes it.
        EXPECT_EQ(dlg->result(), 0);
        dlg->edtnovasenha2->setText(QStringLiteral("troca1"));
        dlg->btOk->click();
        return dlg->result();
    });
    Tfrmlogin frm;
    frm.Label5Click();
    EXPECT_EQ(pagina, 17);
    EXPECT_TRUE(r.Shown().contains(QStringLiteral("A senha redigitada difere da primeira senha !")));
    EXPECT_EQ(r.Shown().last(), QStringLiteral("Senha alterada com sucesso!"));
    EXPECT_TRUE(CONFERESENHA(QStringLiteral("troca1"), SenhaGravada()));
}
