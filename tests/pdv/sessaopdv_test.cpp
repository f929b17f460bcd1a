// The company, sector and terminal choice of the login: lists that follow each other, the
// settings keys it writes and the restart.
#include "pdv_fixture.h"

#include "core/frmlogin.h"
#include "pdv/dialogs/dialogosfiscais.h"
#include "pdv/dialogs/frmdlgpdv_geral.h"
#include "pdv/dialogs/paginasessao.h"
#include "platform/dblookupcombobox.h"

#include <QPushButton>

namespace {

using SessaoPdvTest = PdvTest;

// Drives the login's session choice from end to end inside one modal dialog. Rows for a second
// company go into the database first, then the handler given to the answerer plays the user while
// EscolherEmpresaTerminal blocks on the dialog. Choosing a company narrows the sectors, choosing a
// sector narrows the terminals, and the first confirmation fails because no terminal is chosen.
// After the second, the test checks the returned name, the restart count and the session keys in
// the settings file.
TEST_F(SessaoPdvTest, TrocaDeEmpresaSetorETerminal)
{
    db().exec(QStringLiteral("INSERT INTO empresa (idempresa, razaosocial, nomefantasia, ativo) VALUES (2, 'FILIAL LTDA', 'FILIAL', 1)"));
    db().exec(QStringLiteral("INSERT INTO pdv_setor (idpdv_setor, idempresa, iddeposito, descricao, ativo) VALUES "
                             "(2, 2, 1, 'BAR', 1), (3, 2, 1, 'FECHADO', 0)"));
    db().exec(QStringLiteral("INSERT INTO pdv_terminal (idpdv_terminal, idempresa, idpdv_setor, descricao, ativo) VALUES "
                             "(2, 2, 2, 'CAIXA BAR', 1), (3, 2, 2, 'DESATIVADO', 0)"));
    LIGARDIALOGOSFISCAIS();
    QString nome;
    // Must be registered before the call that opens the dialog, since the handler runs inside that
    // call.
    answerer->OnModal([this](QWidget *w) {
        auto *dlg = dynamic_cast<Tfrmdlgpdv_geral *>(w);
        EXPECT_NE(dlg, nullptr);
        // EXPECT_NE records a failure but carries on, so this return keeps a wrong dialog type
        // from being dereferenced.
        if (!dlg)
            return int(mrCancel);
        // A child of a hidden window reports isVisible() as false, so without this the button
        // check below would pass for the wrong reason.
        dlg->show();
        auto *p = dlg->PAGINA<TPaginaSessao>(12);
        EXPECT_EQ(p->cmbempresa->KeyValue().toInt(), 1);
        EXPECT_EQ(p->cmbsetorvenda->KeyValue().toInt(), 1);
        EXPECT_EQ(p->cmbterminal->KeyValue().toInt(), 1);
        EXPECT_FALSE(p->SpeedButton6->isVisible());

        // Another company: its active sectors only; the stored sector is not one of them.
        p->cmbempresa->SetKeyValue(2);
        EXPECT_EQ(p->q_lista_setores->RecordCount(), 1);
        EXPECT_TRUE(p->cmbsetorvenda->KeyValue().isNull());
        EXPECT_FALSE(dm_global->q_lista_terminais->Active());
        // Confirming with the terminal still empty must leave the dialog without mrOk and the
        // restart counter at 0.
        dlg->btSelecionar->click();
        EXPECT_EQ(answerer->Last(), QStringLiteral("Necessário selecionar o terminal pdv!"));
        EXPECT_NE(dlg->result(), int(mrOk));
        EXPECT_EQ(reinicios, 0);

        p->cmbsetorvenda->SetKeyValue(2);
        EXPECT_EQ(dm_global->q_lista_terminais->RecordCount(), 1);
        EXPECT_TRUE(p->cmbterminal->KeyValue().isNull());
        p->cmbterminal->SetKeyValue(2);
        dlg->btSelecionar->click();
        return dlg->result();
    });
    ASSERT_TRUE(Tfrmlogin::EscolherEmpresaTerminal(nullptr, nome));
    EXPECT_EQ(nome, QStringLiteral("FILIAL"));
    EXPECT_EQ(reinicios, 1);
    TIniFile f = ini();
    EXPECT_EQ(f.ReadInteger("session", "idempresa", 0), 2);
    EXPECT_EQ(f.ReadString("session", "nomeempresa", ""), QStringLiteral("FILIAL"));
    EXPECT_EQ(f.ReadInteger("session", "idpdv_setor", 0), 2);
    EXPECT_EQ(f.ReadString("session", "nomesetor", ""), QStringLiteral("BAR"));
    EXPECT_EQ(f.ReadInteger("session", "idpdv_terminal", 0), 2);
    EXPECT_EQ(f.ReadString("session", "nometerminal", ""), QStringLiteral("CAIXA BAR"));
    // The hook is static and would outlive this test if it were not emptied.
    Tfrmlogin::EscolherEmpresaTerminal = {};
}

} // namespace
