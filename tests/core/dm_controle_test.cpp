/*
 * Drives the window hub by numeric code and checks what comes back to the caller. HubTest needs no
 * database: registrar installs a factory that builds a fake window, the scripted answerer plays
 * the operator and supplies the modal result, and the test compares the returned key and texts
 * with what the factory recorded. Factories are registered statically and outlive a hub, so each
 * test must withdraw its own. HubDbTest opens the general dialog over a connected session, because
 * its dates are compared with the server's.
 */
#include "core/dm_controle.h"
#include "core/frmdlg_geral.h"
#include "sessao_fixture.h"
#include "platform/datasource.h"
#include "platform/memtable.h"
#include "support/scriptedanswerer.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDateEdit>
#include <QFrame>
#include <QTabWidget>
#include <QPointer>
#include <QWidget>

namespace {
// A stand-in for a registration window: a list with two rows positioned on the second.
struct Janela {
    // May dangle once the hub has released the window, so lifetime is checked through aberta and
    // not through this pointer.
    QWidget *form = nullptr;
    Tdm_controle::TAbertura abertura;
    Tdm_controle::TJanela janela; // copied: ABRIRJANELA2 passes a row of its own
};

class HubTest : public ::testing::Test {
protected:
    void SetUp() override { hub = new Tdm_controle; }
    void TearDown() override
    {
        // An empty factory replaces each registered one. The test for windows not built asserts
        // that Tfrmproduto has no factory, so a leftover from another test would break it.
        for (const auto &c : registradas)
            Tdm_controle::REGISTRARFABRICA(c, {});
        delete hub;
    }

    // Registers a factory for the class whose window lists key/text rows and remembers what it got.
    void registrar(const QString &classe)
    {
        registradas << classe;
        Tdm_controle::REGISTRARFABRICA(classe, [this](const Tdm_controle::TAbertura &a) {
            auto *w = new QWidget;
            ultima = {w, a, *a.janela};
            aberta = w;
            auto *chk = new QCheckBox(w);
            chk->setObjectName(QStringLiteral("chkpermanecer"));
            auto *lista = new TMemTable(w);
            // One list carries the key columns of all the windows under test, so a single fake
            // serves every class. Each column whose name starts with id holds the same value
            // within a row.
            for (const char *c : {"idproduto", "idpessoa", "nomefantasia", "cpfcnpj", "idusuario", "nomered",
                                  "idfin_contagerencial", "idfin_lancamento", "idfin_caixa", "idmovimento",
                                  "idfuncao_usuario"})
                lista->AddField(QString::fromLatin1(c), TFieldType::ftString, 40);
            lista->Open();
            // The last Append leaves the list on the second row, so a returned 42 proves the
            // current row was read; 7 would mean the first.
            for (const char *v : {"7", "42"}) {
                lista->Append();
                // Keys stay bare (42) and texts gain an x (42x), so a test can tell which kind of
                // column filled a string.
                for (const QString &f : lista->FieldNames())
                    lista->FieldByName(f).SetAsString(QString::fromLatin1(v) + (f.startsWith("id") ? "" : "x"));
                lista->Post();
            }
            auto *ds = new TDataSource(w);
            ds->setObjectName(QStringLiteral("ds_principal"));
            ds->SetDataSet(lista);
            return w;
        });
    }

    Tdm_controle *hub = nullptr;
    QStringList registradas;
    Janela ultima;
    // Becomes null by itself when the widget is destroyed, which is how the tests see that the hub
    // released the window.
    QPointer<QWidget> aberta;
    TScriptedAnswerer answerer;
};
} // namespace

TEST_F(HubTest, CodesThatOpenNothingReturnFalseSilently)
{
    // Covers codes below 1, the four gaps inside the range, and codes above the last one, 54. The
    // preset text shows that the key is left alone, not cleared.
    for (const int codigo : {-1, 0, 14, 16, 43, 49, 55, 1000}) {
        QString chave = QStringLiteral("antes");
        EXPECT_FALSE(hub->ABRIRJANELA(codigo, true, chave)) << codigo;
        EXPECT_EQ(chave, QStringLiteral("antes")) << codigo;
    }
    EXPECT_TRUE(answerer.Shown().isEmpty());
}

TEST_F(HubTest, EveryOtherCodeNamesAWindowAndAWindowNotBuiltSaysSo)
{
    for (int codigo = 1; codigo <= 54; ++codigo) {
        const auto *j = Tdm_controle::JANELA(codigo);
        // Gaps have a row too, with a null classe, so the pointer must be valid for the whole
        // range 1 to 54.
        ASSERT_NE(j, nullptr);
        EXPECT_EQ(j->codigo, codigo);
        const bool nada = codigo == 14 || codigo == 16 || codigo == 43 || codigo == 49;
        EXPECT_EQ(j->classe == nullptr, nada) << codigo;
    }
    // No factory registered for the product window yet.
    ASSERT_FALSE(Tdm_controle::TEMFABRICA(QStringLiteral("Tfrmproduto")));
    QString chave = QStringLiteral("antes");
    EXPECT_FALSE(hub->ABRIRJANELA(21, true, chave));
    EXPECT_EQ(chave, QStringLiteral("antes"));
    EXPECT_EQ(answerer.Shown(),
              QStringList{QStringLiteral("Esta janela ainda não está disponível nesta versão do sistema (código 21).")});
}

TEST_F(HubTest, PickerFlagKeyAndSetUpByCode)
{
    struct Caso {
        int codigo;
        const char *classe;
        bool modobusca;      // passed
        bool esperado;       // reaching the window
        const char *chave;   // returned on OK (null: no key, False)
        const char *caption; // set by the hub (null: untouched)
        bool continuo;
        int documento;
    };
    // The flag passed and the flag received differ in places: 38 passes true and the window still
    // sees false. Codes 38 and 39 share a class and differ by caption; 34, 41 and 42 share one and
    // also differ by documento.
    const Caso casos[] = {
        {21, "Tfrmproduto", true, true, "42", nullptr, true, 0},
        {1, "Tfrmfuncao_usuario", false, false, "42", nullptr, false, 0},
        {38, "Tfrmlancamento_fin", true, false, "42", "Contas a Pagar", false, 0},
        {39, "Tfrmlancamento_fin", true, false, "42", "Contas a Receber", false, 0},
        {40, "Tfrmcaixa_fin", true, false, "42", nullptr, false, 0},
        {34, "Tfrmmovimento_div", true, true, "42", "Entrada por documento diversos", false, 16},
        {41, "Tfrmmovimento_div", true, true, "42", "Pedido de Compra", false, 6},
        {42, "Tfrmmovimento_div", false, false, "42", "Orçamento", false, 1},
        {31, "Tfrmmovimento", true, true, "42", nullptr, true, 14},
        {35, "Tfrmdlg_produto", true, false, nullptr, "Posição de Estoque", false, 0},
        {36, "Tfrmdlg_produto", true, false, nullptr, "Ajuste de Estoque", false, 0},
        {45, "TfrmConfiguracao", true, false, nullptr, nullptr, false, 0},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.codigo);
        registrar(QString::fromLatin1(c.classe));
        // These checks run while the window is open, since it no longer exists once ABRIRJANELA
        // returns.
        answerer.OnModal([&](QWidget *w) {
            EXPECT_EQ(w->property("Tag").toInt(), c.codigo);
            if (c.caption) {
                EXPECT_EQ(w->windowTitle(), QString::fromUtf8(c.caption));
            }
            EXPECT_EQ(w->findChild<QCheckBox *>()->isChecked(), c.continuo);
            return int(mrOk);
        });
        QString chave = QStringLiteral("antes");
        // An OK is not enough for True: codes 35, 36 and 45 close with mrOk, yet return False and
        // leave the key as it was.
        EXPECT_EQ(hub->ABRIRJANELA(c.codigo, c.modobusca, chave), c.chave != nullptr);
        EXPECT_EQ(chave, c.chave ? QString::fromLatin1(c.chave) : QStringLiteral("antes"));
        EXPECT_EQ(ultima.abertura.modobusca, c.esperado);
        EXPECT_EQ(ultima.janela.documento, c.documento);
        EXPECT_TRUE(aberta.isNull()) << "window released";
    }
    EXPECT_TRUE(answerer.Shown().filter(QStringLiteral("disponível")).isEmpty());
}

TEST_F(HubTest, WindowClosedOtherwiseThanOkLeavesTheKey)
{
    registrar(QStringLiteral("Tfrmproduto"));
    for (const int resultado : {int(mrCancel), int(mrNone), int(mrClose)}) {
        answerer.OnModal([=](QWidget *) { return resultado; });
        QString chave = QStringLiteral("antes");
        EXPECT_FALSE(hub->ABRIRJANELA(21, true, chave));
        EXPECT_EQ(chave, QStringLiteral("antes"));
        EXPECT_TRUE(aberta.isNull());
    }
}

TEST_F(HubTest, SecondFormReturnsKeyAndTexts)
{
    registrar(QStringLiteral("TfrmUsuario"));
    registrar(QStringLiteral("Tfrmpessoa"));
    registrar(QStringLiteral("Tfrmfin_contagerencial"));
    QString chave, texto, doc;

    // Answers OK only if the hub has already ticked the box, so the ASSERT_TRUE below also proves
    // that this happened before the window was shown.
    answerer.OnModal([](QWidget *w) { return w->findChild<QCheckBox *>()->isChecked() ? int(mrOk) : int(mrCancel); });
    ASSERT_TRUE(hub->ABRIRJANELA2(2, true, {}, chave, texto));
    EXPECT_EQ(chave, QStringLiteral("42"));
    EXPECT_EQ(texto, QStringLiteral("42x"));
    EXPECT_EQ(ultima.janela.opcaopessoa, 1);

    answerer.OnModal([](QWidget *) { return int(mrOk); });
    ASSERT_TRUE(hub->ABRIRJANELA2(26, true, {}, chave, texto, doc));
    EXPECT_EQ(doc, QStringLiteral("42x"));
    EXPECT_TRUE(ultima.abertura.modobusca);

    // Wrong codes for each overload open nothing.
    EXPECT_FALSE(hub->ABRIRJANELA2(21, true, {}, chave, texto));
    EXPECT_FALSE(hub->ABRIRJANELA2(2, true, {}, chave, texto, doc));
    EXPECT_FALSE(hub->ABRIRJANELA2(26, true, {}, chave));

    // The entry text selects the filter: CR gives Receita, CP gives Despesa, and both OC and an
    // empty text give Ambos.
    struct Caso { const char *entrada; const char *filtro; };
    for (const Caso &c : {Caso{"CR", "Receita"}, Caso{"CP", "Despesa"}, Caso{"OC", "Ambos"}, Caso{"", "Ambos"}}) {
        answerer.OnModal([](QWidget *) { return int(mrOk); });
        chave.clear();
        ASSERT_TRUE(hub->ABRIRJANELA2(33, true, QString::fromLatin1(c.entrada), chave));
        EXPECT_EQ(chave, QStringLiteral("42"));
        EXPECT_EQ(ultima.abertura.entrada, QString::fromLatin1(c.filtro));
        EXPECT_TRUE(ultima.abertura.pesquisar);
    }
}

namespace {
class HubDbTest : public SessaoTest {
protected:
    void SetUp() override
    {
        SessaoTest::SetUp();
        // A skip in the base SetUp returns from that function alone, so this one has to stop by
        // itself before touching the database.
        if (IsSkipped())
            return;
        ConfigurarBanco();
        ConfigurarSessao();
        dm_global->CONECTARBANCO();
    }
};
} // namespace

TEST_F(HubDbTest, ExportPageOpensOnTodayWithoutButtonPanel)
{
    const QDate hoje = QDate::fromString(db().scalar("SELECT DATE_FORMAT(CURDATE(), '%Y-%m-%d')").toString(),
                                         Qt::ISODate);
    for (const int resultado : {int(mrOk), int(mrCancel)}) {
        answerer->OnModal([&](QWidget *w) {
            auto *frm = dynamic_cast<Tfrmdlg_geral *>(w);
            // ASSERT macros return void and cannot be used in a lambda that returns int, hence the
            // EXPECT followed by an explicit return.
            EXPECT_NE(frm, nullptr);
            if (!frm)
                return int(mrCancel);
            EXPECT_EQ(frm->pg_principal->currentIndex(), 19);
            // Asks whether the panel would show inside frm, so the answer does not depend on frm
            // being on screen.
            EXPECT_FALSE(frm->pnl_acoes->isVisibleTo(frm));
            EXPECT_EQ(frm->edt19_dtini->date(), hoje);
            EXPECT_EQ(frm->edt19_dtfim->date(), hoje);
            return resultado;
        });
        EXPECT_EQ(dm_controle->ABRIRDLGMIN(19, 1, {}), resultado == int(mrOk));
    }
}

TEST_F(HubTest, XmlViewerLaysOutOneElementPerLineAndDialogsNotBuiltSaySo)
{
    QString mostrado, arquivo;
    // The hook is static and captures two locals by reference, so it must be emptied before this
    // test returns.
    Tdm_controle::DIALOGOXML = [&](const QString &t, const QString &a) {
        mostrado = t;
        arquivo = a;
    };
    // With true, every tag and text gets its own line, indented two spaces per level; with false,
    // further down, the text is only trimmed at its ends.
    hub->ABRIRDLGXML(QStringLiteral("<retConsSit><cStat>100</cStat><xMotivo>Autorizado</xMotivo></retConsSit>"), true,
                     QStringLiteral("consulta.xml"));
    EXPECT_EQ(mostrado, QStringLiteral("<retConsSit>\n  <cStat>\n    100\n  </cStat>\n  <xMotivo>\n    Autorizado\n"
                                       "  </xMotivo>\n</retConsSit>"));
    EXPECT_EQ(arquivo, QStringLiteral("consulta.xml"));
    hub->ABRIRDLGXML(QStringLiteral("  <a>x</a>\n"), false, QString());
    EXPECT_EQ(mostrado, QStringLiteral("<a>x</a>"));
    Tdm_controle::DIALOGOXML = {};

    answerer.ClearShown();
    hub->ABRIRDIALOG(3); // other options open nothing
    EXPECT_TRUE(answerer.Shown().isEmpty());
    hub->ABRIRDIALOG(1);
    hub->ABRIRHISTPRODUTO(1, 2);
    EXPECT_EQ(answerer.Shown(), (QStringList{"Esta janela ainda não está disponível nesta versão do sistema.",
                                             "Esta janela ainda não está disponível nesta versão do sistema."}));
}
