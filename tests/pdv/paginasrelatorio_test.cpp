// The report-parameter pages of the general PDV dialog, opened as the back-office menu opens
// them: each report printed from the parameters typed on its page and read back from the PDF.
#include "pdv_fixture.h"

#include "core/dm_reports.h"
#include "pdv/dialogs/dialogosrelatorio.h"
#include "pdv/dialogs/frmdlgpdv_geral.h"
#include "pdv/dialogs/paginaetiquetas.h"
#include "pdv/dialogs/paginarelfaturamento.h"
#include "pdv/dialogs/paginarelproduto.h"
#include "platform/dblookupcombobox.h"
#include "platform/report/reportpreview.h"
#include "support/reportcheck.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QToolButton>
#include <memory>

namespace {

// Runs a report through two nested modal windows. Abrir queues a handler and opens the menu
// option; inside that handler the test fills the page and calls Visualizar, which queues a second
// handler for the preview and clicks the print button. The preview handler writes the PDF to
// m_pdf, and its text goes back to the test while the parameter page is still open.
class PaginasRelatorioTest : public PdvTest {
protected:
    void SetUp() override
    {
        PdvTest::SetUp();
        if (IsSkipped())
            return;
        // Sales 500, 501 and 502 make up March: 12 + 20 + 20 = 52, of which 32 in payment form 1
        // and 20 in form 2. Sale 504 has status 2 and the total 99, a figure no other sale has, so
        // it shows at once if it slips into a report.
        for (const char *sql : {
                 "INSERT INTO pdv_setor (idpdv_setor, idempresa, iddeposito, descricao) VALUES (2, 1, 1, 'BAR DA PISCINA')",
                 "INSERT INTO pessoa (idpessoa, nome, nomefantasia) VALUES (2, 'ANA LIMA', 'ANA LIMA'), (3, 'BRUNO COSTA', 'BRUNO COSTA')",
                 "INSERT INTO atendente (idatendente, nome, nomered) VALUES (1, 'JOAO DA SILVA', 'JOAO'), (2, 'MARIA SOUZA', 'MARIA')",
                 "INSERT INTO est_grupo_produto (idest_grupo_produto, descricao) VALUES (1, 'FRIOS'), (2, 'GRAOS')",
                 "UPDATE produto SET idest_grupo_produto = 1 WHERE idproduto IN (12, 13)",
                 "UPDATE produto SET idest_grupo_produto = 2 WHERE idproduto = 11",
                 "INSERT INTO pdv_catalogo (idpdv_catalogo, descricao) VALUES (3, 'SOBREMESAS')",
                 // March: a counter sale and a table sale in the shop on the 2nd, a table sale at the
                 // pool bar on the 3rd; April: a counter sale outside the period; one cancelled sale.
                 "INSERT INTO movimento (idmovimento, idempresa, iddocumento, dtemissao, total, idstatusmovimento, idpessoa, "
                 "idatendente, origempedido, idpdv_setor) VALUES "
                 "(500, 1, 4, '2026-03-02 10:00:00', 12, 6, 2, 1, 0, 1), "
                 "(501, 1, 4, '2026-03-02 13:00:00', 20, 6, 3, 2, 1, 1), "
                 "(502, 1, 4, '2026-03-03 21:00:00', 20, 6, 2, 2, 1, 2), "
                 "(503, 1, 4, '2026-04-01 09:00:00', 60, 6, 2, 1, 0, 1), "
                 "(504, 1, 4, '2026-03-02 11:00:00', 99, 2, 3, 1, 0, 1)",
                 "INSERT INTO movimento_produto (idmovimento, item, idproduto, idest_unidade, qtde, preco, total) VALUES "
                 "(500, 1, 10, 1, 2, 6, 12), (501, 1, 11, 1, 1, 20, 20), (502, 1, 12, 2, 0.5, 40, 20), "
                 "(503, 1, 10, 1, 10, 6, 60), (504, 1, 11, 1, 5, 20, 99)",
                 "INSERT INTO fin_lancamento (idempresa, operacao, idmovimento, idfin_formapagto, status, valor) VALUES "
                 "(1, 'CR', 500, 1, 1, 12), (1, 'CR', 501, 2, 1, 20), (1, 'CR', 502, 1, 1, 20), (1, 'CR', 503, 1, 1, 60), "
                 "(1, 'CR', 504, 1, 2, 99)",
             })
            db().exec(QString::fromUtf8(sql));
        dm_global->DIRDEFAULT = QStringLiteral(QZ_SOURCE_DIR "/");
        m_reports = std::make_unique<Tdm_reports>();
        LIGARDIALOGOSRELATORIO();
    }
    void TearDown() override
    {
        // The member is static and would outlast this test, so it is emptied before the modules it
        // could reach are gone.
        Tdm_controle::DIALOGOREL = {};
        // Released before the base TearDown, which deletes the query modules and ends the session.
        m_reports.reset();
        PdvTest::TearDown();
    }

    // Opens the report option as the menu does; `usar` works on the dialog while it is shown.
    void Abrir(int opcao, const std::function<void(Tfrmdlgpdv_geral &)> &usar)
    {
        // Proves that the handler ran: if the option opened no window, every check inside it would
        // be passed over in silence.
        bool aberto = false;
        answerer->OnModal([&](QWidget *w) {
            auto *dlg = dynamic_cast<Tfrmdlgpdv_geral *>(w);
            EXPECT_NE(dlg, nullptr);
            if (!dlg)
                return int(mrCancel);
            aberto = true;
            EXPECT_EQ(dlg->PRELATORIO, opcao);
            EXPECT_FALSE(dlg->btimpressao->isHidden());
            EXPECT_TRUE(dlg->btSelecionar->isHidden());
            // An ASSERT that fails inside usar leaves only that lambda; control comes back here
            // and the dialog is still closed with a cancel.
            usar(*dlg);
            return int(mrCancel);
        });
        dm_controle->ABRIRDIALOGREL(opcao);
        EXPECT_TRUE(aberto);
    }
    // "Visualizar": the text of the previewed report, read back from its PDF.
    QString Visualizar(Tfrmdlgpdv_geral &dlg, const QString &nome)
    {
        // Emptied first, so that a preview that fails to open cannot pass off the PDF of the
        // previous report as its own.
        m_pdf.clear();
        // Queued while the handler of the page dialog is still running, because the preview opens
        // on top of that dialog during the click below.
        answerer->OnModal([&](QWidget *w) {
            auto *preview = dynamic_cast<TReportPreview *>(w);
            EXPECT_NE(preview, nullptr);
            if (preview)
                m_pdf = WriteReportPdf(preview->Report(), nome);
            return int(mrCancel);
        });
        answerer->ClearShown();
        dlg.btimpressao->click();
        // A handler still waiting after the click means that no window opened to use it up.
        EXPECT_EQ(answerer->Pending(), 0) << "no preview";
        return m_pdf.isEmpty() ? QString() : Squeeze(PdfText(m_pdf));
    }
    // "Visualizar" with nothing to print: only the message, no preview.
    QStringList NadaImpresso(Tfrmdlgpdv_geral &dlg)
    {
        // Messages of earlier clicks are dropped, so the list returned holds just what this click
        // showed. No handler is queued, as no window is expected.
        answerer->ClearShown();
        dlg.btimpressao->click();
        return answerer->Shown();
    }
    static void Periodo(TPaginaRelFaturamento *p, const QDate &inicio, const QDate &fim)
    {
        p->edt29_dtinicio->setDate(inicio);
        p->edt29_dtfim->setDate(fim);
    }
    // Searches for plain substrings and prints the whole report text on failure. An empty text
    // passes every absent check, so a call must name at least one expected text to prove that
    // something was printed.
    static void ContemTodos(const QString &t, const QStringList &esperado, const QStringList &ausente = {})
    {
        for (const QString &e : esperado)
            EXPECT_TRUE(t.contains(e)) << e.toStdString() << "\n" << t.toStdString();
        for (const QString &e : ausente)
            EXPECT_FALSE(t.contains(e)) << e.toStdString() << "\n" << t.toStdString();
    }

    std::unique_ptr<Tdm_reports> m_reports;
    // Bytes of the last report previewed, kept after Visualizar returns so that a test can count
    // pages or read the bar codes.
    QString m_pdf;
};

TEST_F(PaginasRelatorioTest, SalesReportsFollowTheFiltersOfTheirPage)
{
    struct Caso {
        const char *nome;
        int opcao;
        // Applied after the March period is set, so a case may also replace the dates.
        std::function<void(TPaginaRelFaturamento *)> filtrar;
        QStringList esperado;
        QStringList ausente;
    };
    // Form 1 falls in the first amount column and form 2 in the third: 2 March reads 12 + 20 = 32,
    // 3 March reads 20. Table sales keep 501 and 502, so the total is 40 and 32,00 must vanish;
    // counter sales keep only 500, so 3 March has no line. The pool bar sold 0.5 of product 12 at
    // 40, which is 20.
    const std::vector<Caso> casos = {
        {"billing, every origin", 1, [](TPaginaRelFaturamento *) {},
         {"Relatório de Faturamento", "01/03/2026 a 31/03/2026", "02/03/2026 Segunda-feira 12,00 0,00 20,00 0,00 0,00 0,00 32,00",
          "03/03/2026 Terça-feira 20,00 0,00 0,00 0,00 0,00 0,00 20,00", "TOTAL GERAL: 2 dias 32,00 0,00 20,00 0,00 0,00 0,00 52,00"},
         {"01/04/2026", "99,00"}},
        {"billing of table sales", 1, [](TPaginaRelFaturamento *p) { p->cmborigemvenda->setCurrentText(QStringLiteral("Mesa")); },
         {"02/03/2026 Segunda-feira 0,00 0,00 20,00 0,00 0,00 0,00 20,00", "TOTAL GERAL: 2 dias 20,00 0,00 20,00 0,00 0,00 0,00 40,00"},
         {"32,00"}},
        {"billing of counter sales", 1, [](TPaginaRelFaturamento *p) { p->cmborigemvenda->setCurrentText(QStringLiteral("Vendas Diretas")); },
         {"TOTAL GERAL: 1 dias 12,00 0,00 0,00 0,00 0,00 0,00 12,00"}, {"03/03/2026"}},
        {"best sellers of the pool bar", 2, [](TPaginaRelFaturamento *p) { p->cmb29_setor->SetKeyValue(2); },
         {"Relatório de Produtos Mais Vendidos", "Setor: BAR DA PISCINA", "12 QUEIJO KG KG 0,500 20,00", "TOTAL GERAL: 1 produtos 0,500 20,00"},
         {"REFRI LATA", "ARROZ"}},
        {"client ranking, client and sector", 3, [](TPaginaRelFaturamento *p) {
             // Client 2 bought 12 in sector 1 and 20 in sector 2. Only the 12 may count; a total
             // of 32,00 would mean the sector was ignored. The heading names the client but not
             // the sector.
             p->cmb29_setor->SetKeyValue(1);
             p->edt29_cliente->setText(QStringLiteral("ANA LIMA"));
             p->edt29_cliente->setProperty("Tag", 2);
         },
         {"Ranking de Vendas por Cliente", "Cliente: ANA LIMA", "1 ANA LIMA", "TOTAL GERAL: 1 clientes 1 12,00"},
         {"Setor:", "BRUNO", "32,00"}},
        {"seller ranking, whole period", 12, [](TPaginaRelFaturamento *p) { Periodo(p, QDate(2026, 3, 1), QDate(2026, 4, 30)); },
         {"Ranking de Vendas por Vendedor", "01/03/2026 a 30/04/2026", "1 JOAO", "2 MARIA"}, {"Setor:", "Cliente:"}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        Abrir(c.opcao, [&](Tfrmdlgpdv_geral &dlg) {
            // Takes the page on display instead of asking for it by number, which proves that the
            // menu option led to the right one.
            auto *p = dynamic_cast<TPaginaRelFaturamento *>(dlg.pg_principal->currentWidget());
            ASSERT_NE(p, nullptr);
            // Each case opens the dialog anew, so these defaults also show that no filter is left
            // over from the case before.
            EXPECT_EQ(p->edt29_dtinicio->date(), dm_global->DATAHORAATUAL().date());
            EXPECT_EQ(p->edt29_cliente->text(), QStringLiteral("<Todos>"));
            EXPECT_EQ(p->cmborigemvenda->currentText(), QStringLiteral("Tudo"));
            Periodo(p, QDate(2026, 3, 1), QDate(2026, 3, 31));
            // The seller ranking widens the period to April here, and that decides its order:
            // seller 1 reaches 12 + 60 = 72 against 20 + 20 = 40 for seller 2. With March alone
            // seller 2 would lead by 40 to 12.
            c.filtrar(p);
            ContemTodos(Visualizar(dlg, QString::fromLatin1(c.nome)), c.esperado, c.ausente);
            // The company query must be closed again by the time the preview is done.
            EXPECT_FALSE(m_reports->q_empresa->Active());
        });
    }
}

TEST_F(PaginasRelatorioTest, NothingFoundKeepsThePageOpenForNewParameters)
{
    Abrir(1, [&](Tfrmdlgpdv_geral &dlg) {
        auto *p = dlg.PAGINA<TPaginaRelFaturamento>(29);
        // A period before the first sale inserted, so the report has no rows.
        Periodo(p, QDate(2025, 1, 1), QDate(2025, 1, 31));
        EXPECT_EQ(NadaImpresso(dlg), QStringList{QStringLiteral("Nenhum movimento localizado!")});
        // The query is closed after an empty result too, which leaves the page ready for another
        // try.
        EXPECT_FALSE(m_reports->q_faturamento->Active());

        // A client, then "x": every client again, and the text says so.
        p->edt29_cliente->setText(QStringLiteral("BRUNO COSTA"));
        p->edt29_cliente->setProperty("Tag", 3);
        // The button must drop the id 3 as well as the name: the April sale belongs to client 2,
        // and a leftover id would filter it out of the report below.
        p->bt4_cliente2->click();
        EXPECT_EQ(p->edt29_cliente->text(), QStringLiteral("<Todos>"));
        // A period of one day still finds the sale made at 09:00, so the end date has to cover its
        // whole day and not stop at midnight.
        Periodo(p, QDate(2026, 4, 1), QDate(2026, 4, 1));
        ContemTodos(Visualizar(dlg, QStringLiteral("depois-do-vazio")), {"01/04/2026 Quarta-feira 60,00", "TOTAL GERAL: 1 dias"});
    });
}

TEST_F(PaginasRelatorioTest, ProductListGroupsAndFilters)
{
    // Leaves four active products, 1, 10, 11 and 12. Product 1 is not enabled for sale, so the
    // default list has three and the full list four.
    db().exec("UPDATE produto SET ativo = 0 WHERE idproduto = 13");
    struct Caso {
        const char *nome;
        std::function<void(TPaginaRelProduto *)> escolher;
        QStringList esperado;
        QStringList ausente;
    };
    // Product 1 is the one without a catalogue, so the unclassified heading appears only when
    // products not for sale are let in. Catalogue 2 counts 2 products, 11 and 12, since 13 is
    // inactive. Stock group 2 holds product 11 alone.
    const std::vector<Caso> casos = {
        {"ungrouped, sellable only", [](TPaginaRelProduto *) {},
         {"Listagem Geral", "GERAL", "10 0010 REFRIGERANTE LATA 350ML UN 3,00 6,00", "TOTAL GERAL: 3 produtos"},
         {"PRODUTO DIVERSO", "PRESUNTO", "NÃO CLASSIFICADO"}},
        {"ungrouped, every product", [](TPaginaRelProduto *p) { p->chkvendas->click(); },
         {"PRODUTO DIVERSO", "TOTAL GERAL: 4 produtos"}, {"PRESUNTO"}},
        {"by catalogue", [](TPaginaRelProduto *p) {
             p->rd30_1->click();
             p->chkvendas->click();
         },
         {"Ordenado por Catálogo de Venda", "(NÃO CLASSIFICADO)", "BEBIDAS", "MERCEARIA", "Total: 2 produtos"}, {}},
        {"one stock group", [](TPaginaRelProduto *p) {
             p->rd30_2->click();
             p->cmb_grupo->SetKeyValue(2);
         },
         {"Ordenado por Grupo de Estoque", "GRAOS", "ARROZ TIPO 1 5KG", "TOTAL GERAL: 1 produtos"}, {"FRIOS", "REFRIGERANTE"}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        Abrir(4, [&](Tfrmdlgpdv_geral &dlg) {
            auto *p = dynamic_cast<TPaginaRelProduto *>(dlg.pg_principal->currentWidget());
            ASSERT_NE(p, nullptr);
            // The choices made by one case must not show up in the next, since every case starts
            // from these two settings.
            EXPECT_TRUE(p->rd30_0->isChecked());
            EXPECT_TRUE(p->chkvendas->isChecked());
            c.escolher(p);
            ContemTodos(Visualizar(dlg, QString::fromLatin1(c.nome)), c.esperado, c.ausente);
        });
    }

    // "Não Agrupar" forgets the catalogue and the group chosen before; a catalogue with nothing
    // in it prints nothing.
    Abrir(4, [&](Tfrmdlgpdv_geral &dlg) {
        auto *p = dlg.PAGINA<TPaginaRelProduto>(30);
        p->rd30_1->click();
        // Catalogue 3 exists but has no product, so the message comes from an empty result and not
        // from an unknown key.
        p->cmbcatalogo->SetKeyValue(3);
        EXPECT_EQ(NadaImpresso(dlg), QStringList{QStringLiteral("Nenhum registro localizado!")});
        // Chosen while the grouping is still by catalogue, so that both combos hold a value when
        // the next click has to clear them.
        p->cmb_grupo->SetKeyValue(1);
        p->rd30_0->click();
        EXPECT_TRUE(p->cmbcatalogo->KeyValue().isNull());
        EXPECT_TRUE(p->cmb_grupo->KeyValue().isNull());
        // Back to the three products of the default list, which shows that neither old choice
        // still filters.
        ContemTodos(Visualizar(dlg, QStringLiteral("todos-de-novo")), {"TOTAL GERAL: 3 produtos"});
    });
}

TEST_F(PaginasRelatorioTest, LabelsOfACatalogueOrOfOneProductWithOrWithoutPrice)
{
    Abrir(5, [&](Tfrmdlgpdv_geral &dlg) {
        auto *p = dynamic_cast<TPaginaEtiquetas *>(dlg.pg_principal->currentWidget());
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(p->chk31_vendas->isChecked());
        EXPECT_FALSE(p->chk31_exibepreco->isChecked());
        TQuery *produtos = dm_consulta_reports->q_lista_produto_catalogo;
        // Walks the query that the page itself fills, so it sees what the page offers. The walk
        // leaves the cursor at the end, and the ids are sorted as text, which puts 1 before 10 and
        // spares the test the order of the query.
        const auto lista = [produtos] {
            QStringList ids;
            for (produtos->First(); !produtos->Eof(); produtos->Next())
                ids << produtos->FieldByName(QStringLiteral("idproduto")).AsString();
            ids.sort();
            return ids;
        };
        EXPECT_EQ(lista(), (QStringList{"10", "11", "12", "13"})) << "every catalogue, sellable only";
        // Letting in products not for sale adds product 1, which has no catalogue; the second
        // click puts the default back for the steps below.
        p->chk31_vendas->click();
        EXPECT_EQ(lista(), (QStringList{"1", "10", "11", "12", "13"}));
        p->chk31_vendas->click();

        // One product of the drinks, then the groceries: the drink is no longer chosen.
        p->cmb31_catalogo->SetKeyValue(1);
        EXPECT_EQ(lista(), QStringList{"10"});
        p->cmb31_produto->SetKeyValue(10);
        // Product 10 is not in catalogue 2. If the choice survived the change, the labels would be
        // asked for a product that the list no longer offers.
        p->cmb31_catalogo->SetKeyValue(2);
        EXPECT_EQ(lista(), (QStringList{"11", "12", "13"}));
        EXPECT_TRUE(p->cmb31_produto->KeyValue().isNull());

        // The cheese with its price: one sheet of 52 labels whose code reads back.
        p->cmb31_produto->SetKeyValue(12);
        p->chk31_exibepreco->click();
        QString t = Visualizar(dlg, QStringLiteral("etiquetas-preco"));
        // The name appears once per label, so its count is the number of labels; the price must
        // match it at 52, with all of them on one page.
        EXPECT_EQ(t.count(QStringLiteral("QUEIJO KG")), 52) << t.toStdString();
        EXPECT_EQ(t.count(QStringLiteral("R$ 40,00")), 52);
        EXPECT_EQ(PdfPageCount(m_pdf), 1);
        // The bar code holds the product id 12. The list is searched for an exact entry, so the
        // product's other codes, 0012 and 000123, would not match.
        EXPECT_TRUE(DecodePdfPage(m_pdf).contains(QStringLiteral("CODE-128:12"))) << DecodePdfPage(m_pdf).join(QLatin1Char(' ')).toStdString();

        // The whole catalogue without prices: a sheet per product.
        p->cmb31_produto->SetKeyValue(QVariant());
        p->chk31_exibepreco->click();
        t = Visualizar(dlg, QStringLiteral("etiquetas-catalogo"));
        EXPECT_EQ(PdfPageCount(m_pdf), 3);
        EXPECT_FALSE(t.contains(QStringLiteral("R$")));
        for (const char *e : {"ARROZ 5KG", "QUEIJO KG", "PRESUNTO KG"})
            EXPECT_EQ(t.count(QString::fromLatin1(e)), 52) << e;

        // The empty catalogue again: here too a message takes the place of the preview.
        p->cmb31_catalogo->SetKeyValue(3);
        EXPECT_EQ(NadaImpresso(dlg), QStringList{QStringLiteral("Nenhum registro localizado!")});
    });
}

} // namespace
