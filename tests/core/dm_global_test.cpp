/*
 * Drives the session module against a real database, from filling in the settings file through the
 * login form to the queries that serve an open session. The fixture helpers set the stage:
 * ConfigurarBanco and ConfigurarSessao prepare the settings, while Digitar and Cancelar queue
 * answers for the login form. They must run before CARREGASESSAO, because the form opens modally
 * inside that call and takes its answers from the queue. Tests that need only the database call
 * CONECTARBANCO instead. Results are checked from outside the module: in the ini file, in rows
 * read through db(), and in the windows and messages collected by answerer.
 */
#include "sessao_fixture.h"

#include "platform/base/segredos.h"
#include "platform/connection.h"

#include "core/funcoes.h"
#include "platform/edatabaseerror.h"
#include "platform/query.h"

#include <QDateTime>
#include <QFileDialog>
#include <QImage>
#include <QRegularExpression>

namespace {
// These texts are compared whole with what the program shows, line break included, so a change of
// wording in the login code has to be repeated here.
const QString kSemConexao = QStringLiteral(
    "O servidor do banco de dados está inacessível!\nPara configurar, acesse a opção no canto superior esquerdo do login.");
const QString kInvalido = QStringLiteral("Usuário ou Senha Inválido!");
const QString kDesativada = QStringLiteral("Conta Desativada! Verifique com o Administrador");
} // namespace

// ---- settings file ---------------------------------------------------------------------------

TEST_F(SessaoTest, FirstStartCompletesEverySettingsKey)
{
    // Only the database side is prepared, so the session keys read below must have been filled in
    // by CARREGASESSAO itself.
    ConfigurarBanco();
    // The answer is queued before the call; the form that opens inside CARREGASESSAO is closed by
    // it and the session ends with false.
    Cancelar();
    EXPECT_FALSE(dm_global->CARREGASESSAO());
    TIniFile f = ini();
    // The default "?" tells a missing key from an empty one: a missing key would read as "?",
    // while here the key exists with an empty value.
    EXPECT_EQ(f.ReadString("session", "nomeempresa", "?"), QString());
    EXPECT_TRUE(f.ValueExists("session", "nomeempresa"));
    // The default -1 differs from the expected value, so a key that was left out cannot pass as
    // filled in.
    EXPECT_EQ(f.ReadInteger("session", "idempresa", -1), 0);
    EXPECT_EQ(f.ReadInteger("session", "idpdv_terminal", -1), 1);
    EXPECT_EQ(f.ReadString("session", "lastlogin", ""), QStringLiteral("Admin"));
    EXPECT_EQ(f.ReadInteger("session", "idpdv_setor", -1), 1);
    EXPECT_EQ(f.ReadString("session", "nomesetor", ""), QStringLiteral("LOJA"));
    // The login form is the first thing shown, so no message came up before it while the keys were
    // being completed.
    EXPECT_TRUE(answerer->Shown().first().startsWith(QStringLiteral("[modal] frmlogin")));
}

// Each row damages one key of the database section and reads it back after a cancelled start.
// Missing, empty, negative and non-numeric values are replaced by the default, for example port
// "abc" becomes 3306, while a usable value such as 3310 stays.
TEST_F(SessaoTest, DatabaseKeysMissingEmptyOrInvalidGetTheirDefaults)
{
    // A null valor means that the key is not written at all; an empty string means that it is
    // present without a value.
    struct Case { const char *chave; const char *valor; const char *esperado; };
    const Case casos[] = {
        {"server", nullptr, "localhost"}, {"server", "", "localhost"}, {"server", "db.loja", "db.loja"},
        {"port", nullptr, "3306"}, {"port", "-1", "3306"}, {"port", "abc", "3306"}, {"port", "3310", "3310"},
        {"dbname", "", "corvanta"}, {"username", nullptr, "corvanta"}, {"username", "caixa", "caixa"},
    };
    for (const auto &c : casos) {
        // Each case starts without a file, otherwise the defaults completed for the previous row
        // would still be there and hide a missing key.
        QFile::remove(dm_global->FILECONFIG);
        TIniFile f = ini();
        // This has to come before the value of the case, so that a row about the port overwrites
        // the 1 written here.
        f.WriteString("database", "port", "1"); // nothing listens there: no connection
        if (c.valor)
            f.WriteString("database", c.chave, QString::fromUtf8(c.valor));
        Cancelar();
        EXPECT_FALSE(dm_global->CARREGASESSAO());
        // In the row with a null port the file still holds the 1 written above, so there is no
        // default to compare and the check is passed over.
        if (QLatin1String(c.chave) != QLatin1String("port") || c.valor) {
            EXPECT_EQ(ini().ReadString("database", c.chave, "?"), QString::fromUtf8(c.esperado)) << c.chave << "=" << (c.valor ? c.valor : "(none)");
        }
    }
    // The password is written in its stored form, never in clear.
    QFile::remove(dm_global->FILECONFIG);
    // An empty password counts as not set, so the default is filled in just like the other keys.
    ini().WriteString("database", "password", "");
    ini().WriteString("database", "port", "1");
    Cancelar();
    dm_global->CARREGASESSAO();
    const QString gravada = ini().ReadString("database", "password", "");
    // The expected default follows the environment variable when it is set, so the test also holds
    // on a machine with its own database password.
    const QString padrao = qEnvironmentVariable("QZ_DB_PASSWORD", QStringLiteral("corvanta"));
    // Three checks belong together: the stored value is recognised as encrypted, decrypts to the
    // default, and does not carry the plain text anywhere inside it.
    EXPECT_TRUE(segredoCifrado(gravada)) << gravada.toStdString();
    EXPECT_EQ(decifrarSegredo(gravada), padrao);
    EXPECT_FALSE(gravada.contains(padrao));
    // A session key with -1 or text is replaced; a present value is kept.
    QFile::remove(dm_global->FILECONFIG);
    // Port 1 keeps the start offline; the session keys are completed all the same, so they do not
    // depend on a connection.
    ini().WriteString("database", "port", "1");
    ini().WriteString("session", "idempresa", "x");
    ini().WriteString("session", "idpdv_terminal", "-1");
    ini().WriteString("session", "lastlogin", "maria");
    Cancelar();
    dm_global->CARREGASESSAO();
    // Each key has its own default: the text "x" in idempresa turns into 0, while -1 in
    // idpdv_terminal turns into 1.
    EXPECT_EQ(ini().ReadString("session", "idempresa", ""), QStringLiteral("0"));
    EXPECT_EQ(ini().ReadString("session", "idpdv_terminal", ""), QStringLiteral("1"));
    EXPECT_EQ(ini().ReadString("session", "lastlogin", ""), QStringLiteral("maria"));
}

// Plants three secrets in the old ENCRYPT form, runs one start and checks that each was replaced
// by an encrypted value with the same plain text. A cancelled login is enough, so the conversion
// does not wait for a successful one.
TEST_F(SessaoTest, OldScrambledSecretsAreReadOnceAndRewrittenEncrypted)
{
    // A settings file of an older version: its secrets in the reversible form of the key phrase.
    const auto &p = db().params();
    ConfigurarBanco();
    TIniFile f = ini();
    // Confirms the starting point: if the fixture stored the password in another form, the
    // conversion checked below would prove nothing for it.
    ASSERT_EQ(f.ReadString("database", "password", ""), ENCRYPT(p.password, 0));
    f.WriteString("Certificado", "SenhaLocal", ENCRYPT(QStringLiteral("senha-do-pfx"), 0));
    f.WriteString("Proxy", "Pass", ENCRYPT(QStringLiteral("senha-do-proxy"), 0));
    Cancelar();
    dm_global->CARREGASESSAO();

    // The three secrets sit in different sections of the file, so a conversion limited to the
    // database section would fail here.
    const struct {
        const char *secao, *chave;
        QString texto;
    } casos[] = {
        {"database", "password", p.password},
        {"Certificado", "SenhaLocal", QStringLiteral("senha-do-pfx")},
        {"Proxy", "Pass", QStringLiteral("senha-do-proxy")},
    };
    // The file is read again for each row, so the comparison uses what the start wrote and not the
    // values planted above.
    for (const auto &c : casos) {
        const QString gravada = ini().ReadString(c.secao, c.chave, "");
        EXPECT_TRUE(segredoCifrado(gravada)) << c.secao << "/" << c.chave;
        EXPECT_EQ(decifrarSegredo(gravada), c.texto) << c.secao << "/" << c.chave;
        EXPECT_NE(gravada, ENCRYPT(c.texto, 0));
    }
    // The rewritten password still opens the database, and reading it again changes nothing.
    const QString depois = ini().ReadString("database", "password", "");
    // Connecting has to decrypt the new form. The stored text must be identical afterwards, since
    // a second conversion would encrypt what is already encrypted.
    dm_global->CONECTARBANCO();
    EXPECT_TRUE(dm_global->ZConnection1->Connected());
    EXPECT_EQ(ini().ReadString("database", "password", ""), depois);
}

// The integer and the text helpers share one file, and the caller's default covers both a missing
// key and a value of the wrong kind.
TEST_F(SessaoTest, SettingsHelpersReadAndWriteOneKey)
{
    dm_global->SALVARPARAMETRO("Geral", "Teste", 7);
    dm_global->SALVARPARAMETRO("Geral", "Nome", QStringLiteral("Açaí"));
    EXPECT_EQ(dm_global->BUSCARPARAMETRO("Geral", "Teste", 0), 7);
    EXPECT_EQ(dm_global->BUSCARPARAMETROSTR("Geral", "Nome", ""), QStringLiteral("Açaí"));
    // "Açaí" is not a number, so the integer read gives the default 5 and not 0.
    EXPECT_EQ(dm_global->BUSCARPARAMETRO("Geral", "Nome", 5), 5);
    EXPECT_EQ(dm_global->BUSCARPARAMETRO("Geral", "Falta", -1), -1);
}

// ---- login -----------------------------------------------------------------------------------

TEST_F(SessaoTest, ValidaLoginChecksInOrder)
{
    // The codes expected here are 1 for accepted, 2 for an unknown login or wrong password, 3 for
    // an inactive account and 4 for an expired one. The password is judged first: 'vencido' with
    // the wrong password gives 2, and only the right one reveals the 4.
    ConfigurarBanco();
    dm_global->CONECTARBANCO();
    // One user for each state: inactive, expired yesterday, expiring today, and with no value in
    // ativo. The validity date includes its last day, so 'hoje' still gets in.
    db().exec("INSERT INTO usuario (idusuario, login, senha, nome, ativo, dtvalidade, idperfil_acesso) VALUES "
              "(2, 'inativo', '" + HASHSENHA("abc") + "', 'INATIVO', 0, NULL, 1),"
              "(3, 'vencido', '" + HASHSENHA("abc") + "', 'VENCIDO', 1, curdate() - interval 1 day, 1),"
              "(4, 'hoje', '" + HASHSENHA("abc") + "', 'HOJE', 1, curdate(), 1),"
              "(5, 'semativo', '" + HASHSENHA("abc") + "', 'NULO', NULL, NULL, 1)");
    db().exec("UPDATE usuario SET ativo = NULL WHERE idusuario = 5");
    // idusuario is the id expected in PIDUSUARIO after the call, whatever the outcome was.
    struct Case { const char *login; const char *senha; int esperado; int idusuario; };
    const Case casos[] = {
        {"Admin", "admin", 1, 1},
        {"Admin", "Admin", 2, 1},   // the password is case-sensitive
        {"Admin", "", 2, 1},
        {"ninguem", "admin", 2, 0},
        {"inativo", "abc", 3, 2},
        {"inativo", "errada", 2, 2}, // a wrong password wins over an inactive account
        {"vencido", "abc", 4, 3},
        {"vencido", "errada", 2, 3},
        {"hoje", "abc", 1, 4},
        {"semativo", "abc", 3, 5},
    };
    for (const auto &c : casos) {
        EXPECT_EQ(dm_global->VALIDALOGIN(QString::fromUtf8(c.login), QString::fromUtf8(c.senha)), c.esperado) << c.login << "/" << c.senha;
        // PIDUSUARIO is set as soon as the login name is found, even when the password is refused;
        // it is 0 for an unknown name. Callers must therefore go by the return code and not by
        // this field.
        EXPECT_EQ(dm_global->PIDUSUARIO, c.idusuario) << c.login;
    }
}

// A disabled profile does not block the login, it only takes the rights away: the user row is
// loaded and the right read from the profile is null.
TEST_F(SessaoTest, InactiveProfileLogsInWithoutRights)
{
    ConfigurarBanco();
    dm_global->CONECTARBANCO();
    // The profile is changed after connecting but before the login, because VALIDALOGIN is what
    // loads q_sessao_usuario.
    db().exec("UPDATE perfil_acesso SET ativo = 0 WHERE idperfil_acesso = 1");
    EXPECT_EQ(dm_global->VALIDALOGIN("Admin", "admin"), 1);
    EXPECT_TRUE(dm_global->q_sessao_usuario->FieldByName("pdv_abrircaixa").IsNull());
    EXPECT_EQ(dm_global->q_sessao_usuario->FieldByName("ativo").AsInteger(), 1); // the user's, not the profile's
    db().exec("UPDATE perfil_acesso SET ativo = 1 WHERE idperfil_acesso = 1");
    // Logging in again reloads the user row; without it the query would still show the null right
    // from the first login.
    EXPECT_EQ(dm_global->VALIDALOGIN("Admin", "admin"), 1);
    EXPECT_EQ(dm_global->q_sessao_usuario->FieldByName("pdv_abrircaixa").AsInteger(), 1);
    EXPECT_EQ(dm_global->q_sessao_usuario->FieldByName("nmoperador").AsString(), QStringLiteral("ADMIN"));
    EXPECT_EQ(dm_global->q_sessao_usuario->FieldByName("nmatendente").AsString(), QStringLiteral("ADMINISTRADOR"));
    EXPECT_FALSE(dm_global->q_sessao_usuario->FieldByName("hostname").AsString().isEmpty());
}

// Checks both sides of the conversion: a refused login leaves the stored password alone, and a
// good one replaces it with a hash that the next login accepts.
TEST_F(SessaoTest, OldReversiblePasswordIsRewrittenAsHashAtFirstGoodLogin)
{
    ConfigurarBanco();
    dm_global->CONECTARBANCO();
    // Puts the administrator's password back into the reversible form, which VALIDALOGIN must
    // still be able to compare.
    db().exec("UPDATE usuario SET senha = '" + ENCRYPT("admin", 0) + "' WHERE idusuario = 1");
    EXPECT_EQ(dm_global->VALIDALOGIN("Admin", "errada"), 2);
    // Rewriting after a wrong password would store a hash of the wrong text and lock the user out,
    // so the column must still hold the old form.
    EXPECT_FALSE(SENHAEHASH(db().scalar("SELECT senha FROM usuario WHERE idusuario = 1").toString()));
    EXPECT_EQ(dm_global->VALIDALOGIN("Admin", "admin"), 1);
    const QString agora = db().scalar("SELECT senha FROM usuario WHERE idusuario = 1").toString();
    EXPECT_TRUE(SENHAEHASH(agora));
    EXPECT_TRUE(CONFERESENHA("admin", agora));
    // This login is checked against the new hash, no longer against the reversible form.
    EXPECT_EQ(dm_global->VALIDALOGIN("Admin", "admin"), 1);
}

// Follows one good login to the end: the ids kept in dm_global, the stamp on the terminal row, the
// reloaded session queries and the keys written to the settings file.
TEST_F(SessaoTest, SuccessfulLoginStampsTheTerminalAndWritesTheSession)
{
    ConfigurarBanco();
    ConfigurarSessao();
    ini().WriteInteger("Certificado", "SSLLib", 1); // an existing key is never overwritten
    Digitar("Admin", "admin");
    ASSERT_TRUE(dm_global->CARREGASESSAO());
    // Windows are recorded with a leading "[" and messages without it, so this filter keeps the
    // messages only. An empty result means that the login went through without one.
    EXPECT_TRUE(answerer->Shown().filter(QRegularExpression("^[^\\[]")).isEmpty()) << answerer->Shown().join("; ").toStdString();
    EXPECT_EQ(dm_global->PIDEMPRESA, 1);
    EXPECT_EQ(dm_global->PIDPDV_TERMINAL, 1);
    EXPECT_EQ(dm_global->PIDPDV_SETOR, 1);
    EXPECT_EQ(dm_global->PIDDEPOSITO, 1);
    EXPECT_EQ(dm_global->PIDUSUARIO, 1);

    EXPECT_EQ(db().scalar("SELECT hostlogou FROM pdv_terminal WHERE idpdv_terminal = 1").toString(), GETHOSTNAME());
    EXPECT_EQ(db().scalar("SELECT idusuariologou FROM pdv_terminal WHERE idpdv_terminal = 1").toInt(), 1);
    // The stamp is compared with the server's own clock, and the five seconds allow for the time
    // between the login and this query.
    EXPECT_LE(db().scalar("SELECT abs(timestampdiff(SECOND, dthoralogou, sysdate())) FROM pdv_terminal WHERE idpdv_terminal = 1").toInt(), 5);
    EXPECT_EQ(dm_global->q_sessao_terminal->FieldByName("hostlogou").AsString(), GETHOSTNAME()); // refreshed
    EXPECT_EQ(dm_global->q_sessao_terminal->FieldByName("dcterminal").AsString(), QStringLiteral("CAIXA 01"));
    EXPECT_EQ(dm_global->q_sessao_terminal->FieldByName("dcsetor").AsString(), QStringLiteral("LOJA"));
    EXPECT_EQ(dm_global->q_sessao_empresa->FieldByName("nomemunicipio").AsString(), QStringLiteral("São Paulo"));
    EXPECT_EQ(dm_global->q_sessao_empresa->FieldByName("uf").AsString(), QStringLiteral("SP"));

    TIniFile f = ini();
    EXPECT_EQ(f.ReadString("session", "nomeempresa", ""), QStringLiteral("QUENZA DEMO"));
    EXPECT_EQ(f.ReadString("session", "lastlogin", ""), QStringLiteral("Admin"));
    // The fiscal first-start keys.
    struct K { const char *s; const char *k; int v; };
    // SSLLib is expected to keep the 1 written before the login; the other rows are values filled
    // in during the start.
    const K chaves[] = {{"Certificado", "SSLLib", 1}, {"Certificado", "CryptLib", 3}, {"Certificado", "HttpLib", 2},
                        {"Certificado", "XmlSignLib", 4}, {"Geral", "SSLType", 5}, {"Certificado", "Opcao", 0},
                        {"Geral", "FormaEmissao", 0}, {"Geral", "CupomNaoFiscal", 3}, {"PosPrinter", "Modelo", 2}};
    for (const auto &k : chaves)
        EXPECT_EQ(f.ReadInteger(k.s, k.k, -1), k.v) << k.s << "/" << k.k;
    EXPECT_EQ(f.ReadSection("Arquivos").size(), 0);
}

// The form is shown again after each refusal until six have been counted. It opens with the login
// of the last good session and keeps the password typed last.
TEST_F(SessaoTest, SixRefusalsEndTheProgramAndTheFormKeepsTheLastGoodLogin)
{
    ConfigurarBanco();
    ConfigurarSessao();
    QStringList visto;
    // visto collects what the form shows when it opens, as login and password joined by "|",
    // before the new text is typed.
    Digitar("Fulano", "x1", &visto);
    // With the attempt above this makes exactly six answers. Each password differs, so the entries
    // in visto can be told apart.
    for (int i = 2; i <= 6; ++i)
        Digitar("Admin", "x" + QString::number(i), &visto);
    EXPECT_FALSE(dm_global->CARREGASESSAO());
    // No answer may be left over, which would mean that the loop had stopped before the sixth
    // refusal.
    EXPECT_EQ(answerer->Pending(), 0);
    EXPECT_EQ(answerer->Shown().count(kInvalido), 6);
    EXPECT_EQ(answerer->Shown().filter("[modal]").size(), 6); // no seventh showing
    // The size is asserted before visto is indexed, since a shorter list would make the next lines
    // read out of range.
    ASSERT_EQ(visto.size(), 6);
    EXPECT_EQ(visto[0], QStringLiteral("Admin|"));
    EXPECT_EQ(visto[1], QStringLiteral("Admin|x1")); // not the text just typed; password kept
    EXPECT_EQ(ini().ReadString("session", "lastlogin", ""), QStringLiteral("Admin"));
}

// Each case gives a different reason for refusal and expects exactly one message. The last part
// checks that a refusal does not spoil a correct second attempt.
TEST_F(SessaoTest, LoginLoopMessagesAndOutcomes)
{
    ConfigurarBanco();
    db().exec("INSERT INTO usuario (idusuario, login, senha, nome, ativo) VALUES (2, 'maria', '" + HASHSENHA("m1") + "', 'MARIA', 0)");
    struct Case {
        int idempresa, idterminal;
        const char *usuario, *senha;
        QString mensagem;
    };
    // The first two rows use a valid user and still fail, on a company id of 0 and on a terminal
    // that does not exist. The last two differ only in the password, so the message for an
    // inactive account appears only with the right one.
    const Case casos[] = {
        {0, 1, "Admin", "admin", QStringLiteral("É necessário selecionar a empresa!\nAcesse a opção no canto superior esquerdo do login.")},
        {1, 99, "Admin", "admin", QStringLiteral("É necessário configurar este terminal de acesso!\nAcesse a opção no canto superior esquerdo do login.")},
        {1, 1, "maria", "m1", kDesativada},
        {1, 1, "maria", "zz", kInvalido},
    };
    for (const auto &c : casos) {
        // Shown() accumulates over the whole test, so it is emptied to leave only the messages of
        // this case.
        answerer->ClearShown();
        ConfigurarSessao(c.idempresa, c.idterminal);
        Digitar(c.usuario, c.senha);
        // A refused login brings the form up again; this second answer closes it and lets
        // CARREGASESSAO return.
        Cancelar();
        EXPECT_FALSE(dm_global->CARREGASESSAO());
        EXPECT_EQ(answerer->Shown().filter(QRegularExpression("^[^\\[]")), QStringList{c.mensagem});
    }
    // A terminal whose sector does not exist counts as unconfigured.
    db().exec("UPDATE pdv_terminal SET idpdv_setor = 77 WHERE idpdv_terminal = 1");
    answerer->ClearShown();
    ConfigurarSessao(1, 1);
    Digitar("Admin", "admin");
    Cancelar();
    EXPECT_FALSE(dm_global->CARREGASESSAO());
    EXPECT_TRUE(answerer->Shown().contains(QStringLiteral("É necessário configurar este terminal de acesso!\nAcesse a opção no canto superior esquerdo do login.")));
    // Wrong first, right second.
    db().exec("UPDATE pdv_terminal SET idpdv_setor = 1 WHERE idpdv_terminal = 1");
    answerer->ClearShown();
    // Two answers are queued and no cancel: the second one is accepted, so the form does not come
    // up a third time.
    Digitar("Admin", "nao");
    Digitar("Admin", "admin");
    EXPECT_TRUE(dm_global->CARREGASESSAO());
    EXPECT_EQ(answerer->Shown().filter(QRegularExpression("^[^\\[]")), QStringList{kInvalido});
}

TEST_F(SessaoTest, UnreachableServerRestartsWithoutShowingThePassword)
{
    // Connecting fails with this password. The text is distinctive so that it can be searched for
    // in everything that is shown afterwards.
    ConfigurarBanco(QStringLiteral("senha-secreta"));
    ConfigurarSessao();
    ini().WriteInteger("session", "idpdv_setor", 1);
    ini().WriteString("session", "nomesetor", "LOJA");
    Digitar("Admin", "admin");
    EXPECT_FALSE(dm_global->CARREGASESSAO());
    // A failed connection asks for one restart through the fixture's counter and marks the program
    // as ending, where a plain cancel does neither.
    EXPECT_EQ(reinicios, 1);
    EXPECT_TRUE(dm_global->ENCERRANDO());
    EXPECT_EQ(answerer->Shown().filter(QRegularExpression("^[^\\[]")), QStringList{kSemConexao});
    for (const QString &s : answerer->Shown())
        EXPECT_FALSE(s.contains(QStringLiteral("senha-secreta")));
}

// Cancelling is a normal way out: the form is the only entry shown, with no message and no
// restart.
TEST_F(SessaoTest, CancelEndsSilently)
{
    ConfigurarBanco();
    ConfigurarSessao();
    Cancelar();
    EXPECT_FALSE(dm_global->CARREGASESSAO());
    EXPECT_EQ(answerer->Shown(), QStringList{QStringLiteral("[modal] frmlogin")});
    EXPECT_EQ(reinicios, 0);
}

// ---- database services -----------------------------------------------------------------------

TEST_F(SessaoTest, GetCampoTabelaBindsValuesAndLeavesFreeQueryAlone)
{
    // Values passed to the lookup helpers are bound as parameters, and the helpers do not use the
    // shared q_livre, which a caller may have open at the same time.
    ConfigurarBanco();
    dm_global->CONECTARBANCO();
    // In SQL the doubled quote stands for one, so the stored text is D'ÁGUA followed by a double
    // quote, a semicolon and two dashes. Pasted into a statement unbound, it would break it.
    db().exec("INSERT INTO deposito (iddeposito, idempresa, descricao) VALUES (7, 1, 'D''ÁGUA \" ; --')");
    TQuery *livre = dm_global->q_livre;
    livre->SetSQL("select iddeposito from deposito order by iddeposito");
    livre->Open();
    // Moves off the first row, so that a helper reopening this query would be noticed by the
    // changed position.
    livre->Next();
    const int pos = livre->RecNo();

    EXPECT_EQ(dm_global->GETCAMPOTABELA("iddeposito", "deposito", "descricao = :d",
                                        {{"d", QStringLiteral("D'ÁGUA \" ; --")}}), QStringLiteral("7"));
    // When no row matches, the text helper gives an empty string and the numeric one 0, so a
    // caller cannot tell a missing row from an empty or zero value.
    EXPECT_EQ(dm_global->GETCAMPOTABELA("descricao", "deposito", "iddeposito = :id", {{"id", 999}}), QString());
    EXPECT_EQ(dm_global->GETCAMPOTABELANUMBER("iddeposito", "deposito", "iddeposito = :id", {{"id", 999}}), 0.0);
    EXPECT_EQ(dm_global->GETCAMPOTABELANUMBER("perc_comissao_prod", "atendente", "1 = 0"), 0.0);
    db().exec("INSERT INTO atendente (idatendente, idempresa, nome, nomered, perc_comissao_mesacom) VALUES (3, 1, 'JOSÉ DA SILVA', NULL, 12.5)");
    // The field argument may be an SQL expression: nomered is null in this row, so nvl falls back
    // to nome.
    EXPECT_EQ(dm_global->GETCAMPOTABELA("nvl(nomered,nome)", "atendente", "idatendente = :id", {{"id", 3}}), QStringLiteral("JOSÉ DA SILVA"));
    EXPECT_DOUBLE_EQ(dm_global->GETCAMPOTABELANUMBER("perc_comissao_mesacom", "atendente", "idatendente = :id", {{"id", 3}}), 12.5);
    EXPECT_THROW(dm_global->GETCAMPOTABELA("1", "deposito; drop table usuario", "1 = 1"), EDatabaseError);

    EXPECT_TRUE(livre->Active());
    EXPECT_EQ(livre->RecNo(), pos);
}

TEST_F(SessaoTest, ServerClockAndLastKey)
{
    ConfigurarBanco();
    dm_global->CONECTARBANCO();
    const QDateTime servidor = db().scalar("SELECT sysdate()").toDateTime();
    // The clock comes from the server, so both readings are taken from the same source and may
    // differ by a few seconds at most.
    EXPECT_LE(qAbs(dm_global->DATAHORAATUAL().secsTo(servidor)), 5);
    TQuery q;
    // The inserts run on the module's own connection, the one GETSEQUENCE belongs to, and the key
    // is asked for right after each of them.
    q.SetConnection(dm_global->ZConnection1);
    q.SetSQL("insert into deposito (idempresa, descricao) values (1, :d)");
    q.ParamByName("d").SetAsString("A");
    q.ExecSQL();
    const int primeiro = dm_global->GETSEQUENCE();
    q.ParamByName("d").SetAsString("B");
    q.ExecSQL();
    const int segundo = dm_global->GETSEQUENCE();
    EXPECT_EQ(segundo, primeiro + 1);
    EXPECT_EQ(db().scalar("SELECT descricao FROM deposito WHERE iddeposito = " + QString::number(segundo)).toString(), QStringLiteral("B"));
}

// The query turns a number of decimals into a power of ten to divide by and fetches the short
// descriptions of the fee products.
TEST_F(SessaoTest, CompanyRowTurnsScaleDecimalsIntoADivisor)
{
    ConfigurarBanco();
    dm_global->CONECTARBANCO();
    db().exec("INSERT INTO produto (idproduto, descricao, descricao_curta) VALUES (50, 'TAXA DE SERVIÇO', 'SERVIÇO 10%'), (51, 'ENTREGA', 'TAXA ENTREGA')");
    db().exec("UPDATE empresa_parametro SET idproduto_servico = 50, idproduto_entrega = 51 WHERE idempresa = 1");
    // Values from 1 to 5 give ten to that power, for example 2 gives 100. Values outside that
    // range, such as 0 and 9, end up at 100000 like 5.
    const int casos[][2] = {{1, 10}, {2, 100}, {3, 1000}, {4, 10000}, {5, 100000}, {0, 100000}, {9, 100000}};
    TQuery *q = dm_global->q_sessao_empresa;
    for (const auto &c : casos) {
        db().exec("UPDATE empresa_parametro SET bal_etiquetacasasd = " + QString::number(c[0]) + " WHERE idempresa = 1");
        // The query is closed and opened again for each value, since an open result would still
        // hold the previous row.
        q->Close();
        q->ParamByName("idempresa").SetAsInteger(1);
        q->Open();
        EXPECT_EQ(q->FieldByName("bal_calc_decimais").AsInteger(), c[1]) << c[0];
    }
    EXPECT_EQ(q->FieldByName("dcservico").AsString(), QStringLiteral("SERVIÇO 10%"));
    EXPECT_EQ(q->FieldByName("dcentrega").AsString(), QStringLiteral("TAXA ENTREGA"));
    // Nothing is set up here for this description, and the company row must still come back, with
    // a null in this field.
    EXPECT_TRUE(q->FieldByName("dccouvert").IsNull());
    EXPECT_EQ(q->FieldByName("idempresa").AsInteger(), 1);
    EXPECT_EQ(q->FieldByName("nomefantasia").AsString(), QStringLiteral("QUENZA DEMO"));
}

TEST_F(SessaoTest, PictureIntoBlobFieldUpTo230Pixels)
{
    ConfigurarBanco();
    dm_global->CONECTARBANCO();
    // Writes a plain picture of the given size to the temporary folder and returns its path; the
    // size in the name keeps the files apart.
    auto jpeg = [this](int w, int h) {
        QImage img(w, h, QImage::Format_RGB32);
        img.fill(Qt::red);
        const QString f = dir.filePath(QStringLiteral("img%1x%2.jpg").arg(w).arg(h));
        EXPECT_TRUE(img.save(f, "JPEG"));
        return f;
    };
    TQuery q;
    q.SetConnection(dm_global->ZConnection1);
    q.SetSQL("select idusuario, foto from usuario where idusuario = 1");
    q.Open();

    QString escolhido;
    // Queues the answer for one file dialog, so it has to be called before each
    // CARREGAARQUIVOIMAGEM. escolhido is captured by reference and read when the dialog opens; an
    // empty path means cancel.
    auto escolher = [&] {
        answerer->OnModal([&](QWidget *w) {
            EXPECT_EQ(w, dm_global->OpenPictureDialog1());
            if (escolhido.isEmpty())
                return int(mrCancel);
            dm_global->OpenPictureDialog1()->selectFile(escolhido);
            return int(mrOk);
        });
    };
    // Only the width is over the limit, by one pixel, and that is enough to refuse the picture.
    escolhido = jpeg(231, 100);
    escolher();
    dm_global->CARREGAARQUIVOIMAGEM(&q, "foto");
    EXPECT_EQ(answerer->Last(), QStringLiteral("A resolução da imagem deve ser no máximo 230 x 230"));
    // The row is already in edit mode when the size is refused, but the field stays untouched. The
    // caller still has an edit to finish or cancel.
    EXPECT_TRUE(q.Editing());
    EXPECT_TRUE(q.FieldByName("foto").IsNull());

    // 230 by 230 is the largest size accepted, so the limit is inclusive.
    escolhido = jpeg(230, 230);
    escolher();
    dm_global->CARREGAARQUIVOIMAGEM(&q, "foto");
    // CARREGAARQUIVOIMAGEM only fills the field; storing the row is left to the caller.
    q.Post();
    QFile f(escolhido);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The column holds the bytes of the file itself, so the picture is not compressed a second
    // time.
    EXPECT_EQ(db().scalar("SELECT foto FROM usuario WHERE idusuario = 1").toByteArray(), f.readAll());

    escolhido = dir.filePath("nao-existe.jpg");
    escolher();
    try {
        dm_global->CARREGAARQUIVOIMAGEM(&q, "foto");
        // Reached only if no exception came; FAIL records the failure and leaves the test.
        FAIL();
    } catch (const std::exception &e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("Arquivo Inválido !"));
    }
    escolhido.clear(); // cancelled: nothing happens
    escolher();
    dm_global->CARREGAARQUIVOIMAGEM(&q, "foto");
    // Neither the missing file nor the cancelled dialog may leave the row in edit mode after the
    // Post above.
    EXPECT_FALSE(q.Editing());
}

// Both lists leave out inactive rows, and the terminal list is also limited to one sector.
TEST_F(SessaoTest, ListsForTheCompanyAndTerminalChoice)
{
    ConfigurarBanco();
    dm_global->CONECTARBANCO();
    db().exec("INSERT INTO empresa (idempresa, razaosocial, nomefantasia, ativo) VALUES (2, 'B', 'ANEXO', 1), (3, 'C', 'FECHADA', 0)");
    // Terminal 3 is inactive and terminal 4 belongs to sector 2, so only 1 and 2 may appear for
    // sector 1.
    db().exec("INSERT INTO pdv_terminal (idpdv_terminal, idempresa, idpdv_setor, descricao, ativo) VALUES "
              "(2, 1, 1, 'BALCAO', 1), (3, 1, 1, 'VELHO', 0), (4, 1, 2, 'OUTRO SETOR', 1)");
    db().exec("UPDATE pdv_terminal SET idusuariologou = 1 WHERE idpdv_terminal = 1");
    TQuery *e = dm_global->q_lista_empresas;
    e->Open();
    QStringList nomes;
    for (e->First(); !e->Eof(); e->Next())
        nomes << e->FieldByName("nomefantasia").AsString();
    EXPECT_EQ(nomes, (QStringList{"ANEXO", "QUENZA DEMO"}));
    TQuery *t = dm_global->q_lista_terminais;
    t->ParamByName("idpdv_setor").SetAsInteger(1);
    t->Open();
    QStringList terminais;
    for (t->First(); !t->Eof(); t->Next())
        terminais << t->FieldByName("descricao").AsString() + "/" + t->FieldByName("nomered").AsString();
    // A terminal where nobody has logged in stays in the list with an empty user name. CAIXA 01
    // has id 1 but comes after BALCAO, so the order is not that of the ids.
    EXPECT_EQ(terminais, (QStringList{"BALCAO/", "CAIXA 01/ADMIN"}));
}

TEST_F(SessaoTest, RefreshFiscalRereadsTheCompanyAndReconfiguresTheMail)
{
    ConfigurarBanco();
    dm_global->CONECTARBANCO();
    dm_global->REFRESHFISCAL(); // no company row yet: nothing happens
    EXPECT_FALSE(dm_global->q_sessao_empresa->Active());
    // From here on there is a company to load; the earlier call did nothing because this id was
    // not set.
    dm_global->PIDEMPRESA = 1;
    dm_fiscal->CONFIGURARCOMPONENTESFISCAIS();
    EXPECT_TRUE(dm_fiscal->QzMail1.Host.isEmpty());
    // The mail password is stored in the reversible form and must reach the mail component as
    // plain text.
    db().exec("UPDATE empresa_parametro SET email_host = 'smtp.example.com', email_port = '587', email_user = 'loja', "
              "email_pass = '" + ENCRYPT("s3nh@", 0) + "', email_tls = 1, email_from = 'loja@example.com' WHERE idempresa = 1");
    dm_global->REFRESHFISCAL();
    const TQzMail &m = dm_fiscal->QzMail1;
    EXPECT_EQ(m.Host, QStringLiteral("smtp.example.com"));
    EXPECT_EQ(m.Port, QStringLiteral("587"));
    EXPECT_EQ(m.Username, QStringLiteral("loja"));
    EXPECT_EQ(m.Password, QStringLiteral("s3nh@"));
    EXPECT_TRUE(m.SetTLS);
    // Only TLS is switched on in the row, so the two flags must not be set together.
    EXPECT_FALSE(m.SetSSL);
    EXPECT_EQ(m.From, QStringLiteral("loja@example.com"));
    // No sender name is stored with the mail settings; the trade name of the company is used.
    EXPECT_EQ(m.FromName, QStringLiteral("QUENZA DEMO"));
}
