// The sale screen's menu "Configurações" opens the settings screen through the hub, which lets in
// only a profile with the settings right.
#include "../pdv/pdv_fixture.h"

#include "cadastros/dm_cadastro.h"
#include "config/frmconfiguracao.h"
#include "core/dm_controle.h"
#include "pdv/frmprincipalpdv.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <memory>

namespace {

class MenuConfiguracaoTest : public PdvTest {
protected:
    // GoogleTest's skip ends only the function that raises it, so the flag is tested here before
    // anything is built on the base fixture.
    void SetUp() override
    {
        PdvTest::SetUp();
        if (IsSkipped())
            return;
        dm_cadastro = new Tdm_cadastro;
        TfrmConfiguracao::REGISTRAR();
    }
    void TearDown() override
    {
        delete dm_cadastro;
        dm_cadastro = nullptr;
        PdvTest::TearDown();
    }
};

TEST_F(MenuConfiguracaoTest, MenuOpensTheSettingsScreenOnlyForAProfileWithTheRight)
{
    const struct {
        const char *login, *senha;
        bool entra;
    } casos[] = {{"caixa", "c1", false}, {"super", "s1", true}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.login);
        ASSERT_EQ(dm_global->VALIDALOGIN(QString::fromLatin1(c.login), QString::fromLatin1(c.senha)), 1);
        auto tela = std::make_unique<Tfrmprincipalpdv>();
        QAction *acao = nullptr;
        for (QAction *a : tela->mnuPrincipal->actions())
            if (a->text() == QStringLiteral("Configurações"))
                acao = a;
        // Fatal, because a missing menu entry would leave a null pointer for the trigger below.
        ASSERT_NE(acao, nullptr);
        bool aberta = false, visivel = false;
        // Stands in for the user when the menu opens a modal screen; the reference captures carry
        // what it saw back to the checks after the trigger.
        answerer->OnModal([&](QWidget *w) {
            auto *frm = dynamic_cast<TfrmConfiguracao *>(w);
            aberta = frm != nullptr;
            if (!frm)
                return int(mrCancel);
            EXPECT_EQ(w->property("Tag").toInt(), 45);
            frm->show(); // the access check runs as the screen shows; a refusal closes it queued
            // Delivers the queued close first; without it a refused screen could still read as
            // visible.
            QCoreApplication::processEvents();
            visivel = frm->isVisible();
            frm->hide();
            return int(mrCancel);
        });
        // Drops messages from earlier steps, so the check on the refusal text covers this trigger
        // alone.
        answerer->ClearShown();
        acao->trigger();
        EXPECT_TRUE(aberta);
        EXPECT_EQ(visivel, c.entra);
        // Refusal and message go together: "caixa" expects a hidden screen and the text, "super" a
        // visible screen and no text.
        EXPECT_EQ(answerer->Shown().contains(QStringLiteral("Você não possui permissão de acesso!")), !c.entra);
    }
}

} // namespace
