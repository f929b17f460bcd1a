/*
 * Prepares what the registration tests share: a connected database, the global dm_cadastro, and
 * helpers that log in and insert sample rows. SetUp builds on the session fixture and TearDown
 * undoes it in reverse order. Tests that need a user call Logar themselves, since SetUp only sets
 * the company to 1. The small window follows the path of a real one: check the input, let the base
 * form save, then call SALVOU.
 */
#pragma once
// A logged-in session on a test database with the registration data module, and a small
// registration window (units of measure) built on the base form the way every real one is.
#include "../core/sessao_fixture.h"
#include "cadastros/dm_cadastro.h"
#include "cadastros/frmcadastro.h"
#include "pdv/dialogs/paginascadastro.h"
#include "platform/datasource.h"
#include "platform/dbedit.h"
#include "platform/eabort.h"
#include "platform/query.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

class TFrmUnidadeTeste : public TFrmCadastro {
public:
    explicit TFrmUnidadeTeste(int codigo = 3) : TFrmCadastro(dm_cadastro->q_est_unidade)
    {
        // The default 3 is the key of the inactive KG row that Unidades inserts.
        Tag = codigo;
        auto *l = new QVBoxLayout(tab0_principal);
        edtsigla = new TDBEdit(tab0_principal);
        edtsigla->SetDataSource(ds_principal);
        edtsigla->SetDataField(QStringLiteral("sigla_unidade"));
        edtdescricao = new TDBEdit(tab0_principal);
        edtdescricao->SetDataSource(ds_principal);
        edtdescricao->SetDataField(QStringLiteral("descricao"));
        l->addWidget(edtsigla);
        l->addWidget(edtdescricao);
    }

    void btSalvarClick() override
    {
        // A description made of spaces counts as empty. The page with the field is brought to the
        // front before Abort, and the base save comes after this check.
        if (edtdescricao->text().trimmed().isEmpty()) {
            ShowMessage(QStringLiteral("Necessário informar a descrição!"));
            pg_detalhe->setCurrentWidget(tab0_principal);
            Abort();
        }
        TFrmCadastro::btSalvarClick();
        SALVOU(QStringLiteral("idest_unidade"));
    }

    TDBEdit *edtsigla;
    TDBEdit *edtdescricao;
};

class CadastroTest : public SessaoTest {
protected:
    void SetUp() override
    {
        SessaoTest::SetUp();
        // A skip in the base SetUp does not leave this method by itself; without the check the
        // code would go on to the connection.
        if (IsSkipped())
            return;
        ConfigurarBanco();
        ConfigurarSessao();
        dm_global->CONECTARBANCO();
        dm_global->PIDEMPRESA = 1;
        // Created after the connection is open and the company is set.
        dm_cadastro = new Tdm_cadastro;
        LIGARPAGINASCADASTRO();
    }
    void TearDown() override
    {
        delete dm_cadastro;
        // TearDown also runs after a skipped SetUp. With the pointer back at null, the delete
        // there does nothing instead of freeing the module of an earlier test twice.
        dm_cadastro = nullptr;
        SessaoTest::TearDown();
    }

    // Opens the session of a user (the seed's admin, or one with the given profile rights).
    void Logar(const QString &direitos = {})
    {
        // Three cases: no text logs in a user of profile 1; a dash creates profile 7 with the
        // column defaults; other text is placed in the SET clause of an UPDATE on that profile, so
        // it must be a list of column assignments.
        if (!direitos.isEmpty()) {
            db().exec(QStringLiteral("INSERT INTO perfil_acesso (idperfil_acesso, descricao) VALUES (7, 'TESTE')"));
            if (direitos != QLatin1String("-"))
                db().exec(QStringLiteral("UPDATE perfil_acesso SET %1 WHERE idperfil_acesso = 7").arg(direitos));
            db().exec(QStringLiteral("INSERT INTO usuario (idusuario, login, senha, nome, ativo, idperfil_acesso) "
                                     "VALUES (20, 'teste', '%1', 'TESTE', 1, 7)").arg(ENCRYPT(QStringLiteral("t1"), 0)));
            // A failing ASSERT leaves only this helper, and the test that called it runs on.
            ASSERT_EQ(dm_global->VALIDALOGIN(QStringLiteral("teste"), QStringLiteral("t1")), 1);
        } else {
            // The test sets a password it knows, then looks up the login that belongs to it.
            db().exec(QStringLiteral("UPDATE usuario SET senha = '%1' WHERE idperfil_acesso = 1")
                          .arg(ENCRYPT(QStringLiteral("a1"), 0)));
            const QString login = db().scalar(QStringLiteral("select login from usuario where idperfil_acesso = 1 limit 1")).toString();
            ASSERT_EQ(dm_global->VALIDALOGIN(login, QStringLiteral("a1")), 1);
        }
        // Reopened after the login so that the session query holds company 1.
        dm_global->q_sessao_empresa->Close();
        dm_global->q_sessao_empresa->ParamByName(QStringLiteral("idempresa")).SetAsInteger(1);
        dm_global->q_sessao_empresa->Open();
    }

    void AutoAbrir(int valor)
    {
        db().exec(QStringLiteral("UPDATE empresa_parametro SET global_autoabrirdados = %1 WHERE idempresa = 1").arg(valor));
        // The UPDATE goes around the query, which would otherwise keep the old value.
        dm_global->q_sessao_empresa->Refresh();
    }

    void Unidades()
    {
        // Two descriptions begin with CAIXA to test prefix searches, and KG is inactive.
        db().exec(QStringLiteral("INSERT INTO est_unidade (idest_unidade, descricao, sigla_unidade, ativo) VALUES "
                                 "(1, 'UNIDADE', 'UN', 1), (2, 'CAIXA', 'CX', 1), (3, 'QUILOGRAMA', 'KG', 0), "
                                 "(4, 'CAIXA GRANDE', 'CXG', 1)"));
    }
};
