/*
 * Checks the main window's menu, shortcut buttons and status bar without opening any real window.
 * The fixture replaces the window factories of the hub with ones that record the requested code
 * and the picker flag, and the tests trigger entries and read that record. Entries carry their
 * window code in the "Tag" property; those with 0 are not opened by code. Modal windows are
 * answered by the scripted answerer, so a trigger returns at once.
 */
#include "core/frmprincipal.h"
#include "platform/connection.h"
#include "platform/query.h"
#include "sessao_fixture.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <set>

namespace {

class BackOfficeMenuTest : public SessaoTest {
protected:
    void SetUp() override
    {
        SessaoTest::SetUp();
        if (IsSkipped())
            return;
        // Every window class of the hub answers with a plain window that records how it was asked.
        std::set<QString> classes;
        // JANELA may give no entry for a code, or one without a class, and both are passed over.
        // The set merges codes that share a class, so each factory is registered once; the code
        // recorded later comes from the opening request, not from this loop.
        for (int codigo = 1; codigo <= 54; ++codigo)
            if (const auto *j = Tdm_controle::JANELA(codigo); j && j->classe)
                classes.insert(QString::fromLatin1(j->classe));
        for (const QString &c : classes) {
            // The factory captures the fixture, so it must not stay registered after the test
            // ends.
            Tdm_controle::REGISTRARFABRICA(c, [this](const Tdm_controle::TAbertura &a) {
                abertos.push_back({a.janela->codigo, a.modobusca});
                return new QWidget;
            });
        }
        registradas.assign(classes.begin(), classes.end());
    }
    void TearDown() override
    {
        // An empty factory removes the registration. After a skipped SetUp the list is empty and
        // nothing is done.
        for (const QString &c : registradas)
            Tdm_controle::REGISTRARFABRICA(c, {});
        SessaoTest::TearDown();
    }

    // Window code and picker flag of each opening, in the order they were requested.
    std::vector<std::pair<int, bool>> abertos;
    std::vector<QString> registradas;
};

// Flattens a menu into its final entries in display order: a submenu is replaced by its own
// entries, at any depth, and separators are left out. The else belongs to the a->menu() test,
// since the loop between them has no if.
std::vector<QAction *> acoes(QMenu *m)
{
    std::vector<QAction *> todas;
    for (QAction *a : m->actions()) {
        if (a->menu())
            for (QAction *s : acoes(a->menu()))
                todas.push_back(s);
        else if (!a->isSeparator())
            todas.push_back(a);
    }
    return todas;
}

} // namespace

TEST_F(BackOfficeMenuTest, EveryEntryWithAWindowCodeOpensItsWindowNotAsAPicker)
{
    TFrmPrincipal f;
    // Multisets ignore position but keep repeats, so a code placed twice by mistake fails the
    // comparison.
    std::multiset<int> codigosMenu, codigosBotoes;
    for (QAction *topo : f.MainMenu1->actions()) {
        for (QAction *a : acoes(topo->menu())) {
            const int codigo = a->property("Tag").toInt();
            // A property that was never set also reads as 0, so entries without a code are skipped
            // here.
            if (!codigo)
                continue;
            codigosMenu.insert(codigo);
            // Cleared before each trigger, so a size of 1 means this entry opened exactly one
            // window. The size is asserted because the next checks index the first element.
            abertos.clear();
            answerer->OnModal([](QWidget *) { return int(mrCancel); });
            a->trigger();
            ASSERT_EQ(abertos.size(), 1u) << a->text().toStdString();
            EXPECT_EQ(abertos[0].first, codigo) << a->text().toStdString();
            EXPECT_FALSE(abertos[0].second) << a->text().toStdString();
        }
    }
    // The shortcut buttons go through the same check as the menu; findChildren also reaches those
    // nested deeper in a group.
    for (QGroupBox *g : {f.gbParametros, f.gbRelatorios, f.gbCadastros, f.gbOperacional}) {
        for (QPushButton *b : g->findChildren<QPushButton *>()) {
            const int codigo = b->property("Tag").toInt();
            if (!codigo)
                continue;
            codigosBotoes.insert(codigo);
            abertos.clear();
            answerer->OnModal([](QWidget *) { return int(mrCancel); });
            b->click();
            ASSERT_EQ(abertos.size(), 1u) << b->text().toStdString();
            EXPECT_EQ(abertos[0].first, codigo);
            EXPECT_FALSE(abertos[0].second);
        }
    }
    // The window codes of the menu and of the buttons, each as often as it appears.
    EXPECT_EQ(codigosMenu, (std::multiset<int>{26, 24, 22, 23, 25, 11, 12, 13, 18, 19, 20, 17, 15, 21, 33, 6, 7, 8, 9,
                                               37, 10, 1, 44, 51, 2, 30, 28, 50, 53, 54, 45, 3, 4, 29, 5, 48, 47, 46,
                                               34, 31, 36, 52, 35, 39, 38, 40}));
    // Each of these codes is also in the menu list above, so no button leads to a window the menu
    // lacks.
    EXPECT_EQ(codigosBotoes, (std::multiset<int>{28, 44, 2, 50, 53, 35, 54, 21, 26, 51, 5, 48, 15, 38, 39, 34, 47, 40, 46}));
}

TEST_F(BackOfficeMenuTest, MenuCaptionsAndOrder)
{
    TFrmPrincipal f;
    QStringList topo;
    for (QAction *a : f.MainMenu1->actions())
        topo << a->text();
    EXPECT_EQ(topo, (QStringList{"Cadastro", "Faturamento", "&Estoque e Recebimentos", "&Financeiro", "Eventos NFC-e",
                                 "Relatórios", "Ambiente"}));
    // Acao finds an entry by its captions joined with "|", exactly as displayed, including any
    // "&". Changing a caption therefore breaks the lookup, and the assert stops the test before a
    // null action is used.
    ASSERT_NE(f.Acao(QStringLiteral("Cadastro|Tabelas do Fiscal|CST / CSON")), nullptr);
    EXPECT_EQ(f.Acao(QStringLiteral("Cadastro|Tabelas do Fiscal|CST / CSON"))->property("Tag").toInt(), 23);
    EXPECT_EQ(f.Acao(QStringLiteral("Cadastro|Tabelas do Produto|Produto ,Serviço e Preço"))->property("Tag").toInt(), 21);
    QStringList estoque;
    // Separators are written as "-" so that their position is compared along with the captions.
    for (QAction *a : f.Acao(QStringLiteral("&Estoque e Recebimentos"))->menu()->actions())
        estoque << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(estoque, (QStringList{"Entrada de Mercadorias Direta", "Atualização por Inventário", "Atualização por Ajuste",
                                    "Transferência entre Depósitos", "-", "Posição de Estoque"}));
    ASSERT_NE(f.Botao(QStringLiteral("Cadastros"), QStringLiteral("Cliente ou Forncedor")), nullptr);
    // Tag 0 marks a button that exists but opens no window by code.
    EXPECT_EQ(f.Botao(QStringLiteral("Operacional"), QStringLiteral("Comissões"))->property("Tag").toInt(), 0);
}

// Covers three kinds of entry: those that only show the notice, a report that passes an option
// number to the DIALOGOREL hook, and the settings, which open through the hub as window 45.
TEST_F(BackOfficeMenuTest, DialogEntriesNotBuiltYetSaySoAndSettingsGoThroughTheHub)
{
    TFrmPrincipal f;
    answerer->ClearShown();
    f.Acao(QStringLiteral("Relatórios|Faturamento"))->trigger();
    f.Acao(QStringLiteral("Faturamento|Consulta, Impressão e Cancel..."))->trigger();
    EXPECT_EQ(answerer->Shown(),
              (QStringList{"Esta janela ainda não está disponível nesta versão do sistema.",
                           "Esta janela ainda não está disponível nesta versão do sistema."}));

    int opcao = 0;
    Tdm_controle::DIALOGOREL = [&opcao](int o) { opcao = o; };
    f.Acao(QStringLiteral("Relatórios|Rankig de Vendas - Vendedor"))->trigger();
    EXPECT_EQ(opcao, 12);
    // The hook is static and its lambda refers to the local opcao, so it is removed before the
    // test goes on.
    Tdm_controle::DIALOGOREL = {};

    abertos.clear();
    answerer->OnModal([](QWidget *) { return int(mrOk); });
    f.Acao(QStringLiteral("Ambiente|Configuração"))->trigger();
    ASSERT_EQ(abertos.size(), 1u);
    EXPECT_EQ(abertos[0].first, 45);
}

// The order matters: the ini is filled before connecting, and the company parameter is set before
// the query opens. Only then can STAUSSESSAO copy the company name into panel 3.
TEST_F(BackOfficeMenuTest, StatusBarShowsUserCompanyComputerAndDatabaseHost)
{
    ConfigurarBanco();
    ConfigurarSessao();
    dm_global->CONECTARBANCO();
    dm_global->PIDEMPRESA = 1;
    dm_global->q_sessao_empresa->ParamByName(QStringLiteral("idempresa")).SetAsInteger(1);
    dm_global->q_sessao_empresa->Open();
    TFrmPrincipal f;
    f.STAUSSESSAO();
    EXPECT_EQ(f.Painel[0]->text(), QStringLiteral("Operador(a):"));
    EXPECT_EQ(f.Painel[3]->text(), dm_global->q_sessao_empresa->FieldByName(QStringLiteral("nomefantasia")).AsString());
    EXPECT_EQ(f.Painel[5]->text(), GETHOSTNAME());
    EXPECT_EQ(f.Painel[6]->text(), QStringLiteral("Servidor:"));
    EXPECT_EQ(f.Painel[7]->text(), dm_global->ZConnection1->HostName());
    // The comparison above would also hold if both host names were empty, so the panel is checked
    // for content too.
    EXPECT_FALSE(f.Painel[7]->text().isEmpty());
}
