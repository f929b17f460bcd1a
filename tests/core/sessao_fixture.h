#pragma once
// A session module on a test database: the settings file lives in a folder of the test's own,
// the login form and the messages are answered by script, and restarting the program only
// records the request.
#include "core/dm_controle.h"
#include "core/dm_fiscal.h"
#include "core/dm_global.h"
#include "core/frmlogin.h"
#include "core/funcoes.h"
#include "platform/inifile.h"
#include "support/scriptedanswerer.h"
#include "support/testdb.h"

#include <QLineEdit>
#include <QTemporaryDir>

class SessaoTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(dir.isValid());
        dm_global = new Tdm_global;
        dm_global->FILECONFIG = dir.filePath(QStringLiteral("config.ini"));
        dm_global->IniciarProcesso = [this](const QString &, const QStringList &) {
            ++reinicios;
            return true;
        };
        dm_fiscal = new Tdm_fiscal;
        dm_controle = new Tdm_controle;
        answerer = std::make_unique<TScriptedAnswerer>();
    }

    void TearDown() override
    {
        answerer.reset();
        delete dm_controle;
        delete dm_fiscal;
        delete dm_global;
        dm_controle = nullptr;
        dm_fiscal = nullptr;
        dm_global = nullptr;
        DbTest::TearDown();
    }

    TIniFile ini() const { return TIniFile(dm_global->FILECONFIG); }

    // The `database` section pointing at this test's database, and the demo session.
    void ConfigurarBanco(const QString &senha = {})
    {
        TIniFile f = ini();
        const auto &p = db().params();
        f.WriteString("database", "server", p.host);
        f.WriteInteger("database", "port", p.port);
        f.WriteString("database", "dbname", p.database);
        f.WriteString("database", "username", p.user);
        f.WriteString("database", "password", ENCRYPT(senha.isEmpty() ? p.password : senha, 0));
    }
    void ConfigurarSessao(int idempresa = 1, int idterminal = 1)
    {
        TIniFile f = ini();
        f.WriteInteger("session", "idempresa", idempresa);
        f.WriteInteger("session", "idpdv_terminal", idterminal);
    }

    // The next showing of the login form types these texts and presses "Entrar".
    void Digitar(const QString &usuario, const QString &senha, QStringList *visto = nullptr)
    {
        answerer->OnModal([=](QWidget *w) {
            auto *frm = dynamic_cast<Tfrmlogin *>(w);
            EXPECT_NE(frm, nullptr);
            if (!frm)
                return int(mrCancel);
            if (visto)
                *visto << frm->edtusuario->text() + QLatin1Char('|') + frm->edtsenha->text();
            frm->edtusuario->setText(usuario);
            frm->edtsenha->setText(senha);
            return int(mrOk);
        });
    }
    void Cancelar()
    {
        answerer->OnModal([](QWidget *) { return int(mrCancel); });
    }

    QTemporaryDir dir;
    std::unique_ptr<TScriptedAnswerer> answerer;
    int reinicios = 0;
};
