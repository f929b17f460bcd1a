// The commission and overview window against a real database: settlement marks what was paid
// and prints, undo, the open-sale question, courier payments stored once, new percentages, and
// the overview's footers on a small fixture.
#include "financeiro_fixture.h"

#include "cadastros/dm_cadastro.h"
#include "core/dm_consulta_reports.h"
#include "core/dm_reports.h"
#include "core/frmdlg_geral.h"
#include "financeiro/frmdlgpdv_geral_2.h"
#include "platform/currencyedit.h"
#include "platform/dblookupcombobox.h"
#include "platform/report/reportpreview.h"
#include "support/reportcheck.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace {

// Fixture that drives the real window over seeded sales. SetUp fills the tables, publishes the
// three data modules through their global pointers and creates the window; a test then sets a
// period, clicks, and compares the datasets of dm_reports, the footer panels and the stored rows.
// Replies to dialogs are queued on answerer before the click that opens them, because the click
// returns only after the dialogs have been answered.
class ComissaoTest : public FinanceiroTest {
protected:
    void SetUp() override
    {
        FinanceiroTest::SetUp();
        // A skip raised in the base SetUp leaves only that function, so it has to be tested here
        // or the inserts would still run. TearDown runs after a skip too, and finds empty
        // pointers.
        if (IsSkipped())
            return;
        // Sale 700 is 33.33 of pizza, 3.33 of service charge and a 5.00 gift, 41.66 in all. The
        // gift has a percentage of 10 but itemcomissao 0, so it earns nothing. Deliveries 702 and
        // 703 carry fees of 5.00 and 6.00 as product 91. Products 90 and 91 become service charge
        // and delivery fee only through the empresa_parametro update.
        for (const char *sql : {
                 "INSERT INTO est_unidade (idest_unidade, sigla_unidade, descricao) VALUES (1, 'UN', 'UNIDADE')",
                 "INSERT INTO produto (idproduto, descricao, descricao_curta, idest_unidade, itemcomissao, ativo) VALUES "
                 "(10, 'REFRIGERANTE', 'REFRI', 1, 1, 1), (12, 'PIZZA', 'PIZZA', 1, 1, 1), (13, 'BRINDE', 'BRINDE', 1, 0, 1), "
                 "(90, 'TAXA DE SERVICO', 'TAXA SERVICO', 1, 0, 1), (91, 'TAXA DE ENTREGA', 'TAXA ENTREGA', 1, 0, 1)",
                 "UPDATE empresa_parametro SET idproduto_servico = 90, idproduto_entrega = 91 WHERE idempresa = 1",
                 "INSERT INTO atendente (idatendente, idempresa, nome, nomered, flgentregador) VALUES "
                 "(1, 1, 'JOAO DA SILVA', 'JOAO', 0), (2, 1, 'MOTO BOY', 'MOTO', 1)",
                 // 700: a received table sale in the last half minute of the day; 701: an open tab
                 // without service charge; 702 and 703: received deliveries, 703 already paid 2.00;
                 // 704: the next day.
                 "INSERT INTO movimento (idmovimento, idempresa, iddocumento, dtemissao, total, idstatusmovimento, idatendente, "
                 "origempedido, codmesa, codcomanda, idpdv_setor, idatendente_transp, entrega_totalpagocomissao, "
                 "entrega_idusuariopagoucomissao, entrega_dtpagocomissao) VALUES "
                 "(700, 1, 4, '2026-03-02 23:59:30', 41.66, 6, 1, 1, '7', NULL, 1, NULL, NULL, NULL, NULL), "
                 "(701, 1, 4, '2026-03-02 20:00:00', 12.00, 0, 1, 4, NULL, '15', 1, NULL, NULL, NULL, NULL), "
                 "(702, 1, 4, '2026-03-02 19:00:00', 90.00, 6, 1, 3, NULL, NULL, 1, 2, NULL, NULL, NULL), "
                 "(703, 1, 4, '2026-03-02 18:00:00', 46.00, 6, 1, 3, NULL, NULL, 1, 2, 2.00, 1, '2026-03-01 10:00:00'), "
                 "(704, 1, 4, '2026-03-03 00:00:10', 20.00, 6, 1, 1, '8', NULL, 1, NULL, NULL, NULL, NULL)",
                 "INSERT INTO movimento_produto (idmovimento, item, idproduto, idest_unidade, qtde, preco, total, perc_comissao, dtcadastro) VALUES "
                 "(700, 1, 12, 1, 1, 33.33, 33.33, 10, '2026-03-02 23:59:30'), (700, 2, 90, 1, 1, 3.33, 3.33, 0, '2026-03-02 23:59:30'), "
                 "(700, 3, 13, 1, 1, 5, 5, 10, '2026-03-02 23:59:30'), (701, 1, 10, 1, 2, 6, 12, 10, '2026-03-02 20:00:00'), "
                 "(702, 1, 12, 1, 1, 85, 85, 5, '2026-03-02 19:00:00'), (702, 2, 91, 1, 1, 5, 5, 0, '2026-03-02 19:00:00'), "
                 "(703, 1, 12, 1, 1, 40, 40, 5, '2026-03-02 18:00:00'), (703, 2, 91, 1, 1, 6, 6, 0, '2026-03-02 18:00:00'), "
                 "(704, 1, 12, 1, 1, 20, 20, 10, '2026-03-03 00:00:10')"})
            db().exec(QString::fromUtf8(sql));
        // Each global is set as soon as its module exists, and the window comes last, so its code
        // finds the three pointers filled from the constructor on.
        m_cadastro = std::make_unique<Tdm_cadastro>();
        dm_cadastro = m_cadastro.get();
        m_consulta = std::make_unique<Tdm_consulta_reports>();
        dm_consulta_reports = m_consulta.get();
        m_reports = std::make_unique<Tdm_reports>();
        dm_reports = m_reports.get();
        dlg = std::make_unique<Tfrmdlgpdv_geral_2>();
    }
    void TearDown() override
    {
        // Reverse order of SetUp: the window goes before the modules it uses, and each global is
        // cleared before its module is destroyed, so none is left pointing at a deleted object.
        dlg.reset();
        dm_reports = nullptr;
        m_reports.reset();
        dm_consulta_reports = nullptr;
        m_consulta.reset();
        dm_cadastro = nullptr;
        m_cadastro.reset();
        FinanceiroTest::TearDown();
    }

    // The commission face on 2 March, 00:00 to 23:59.
    void Comissoes()
    {
        // Mode 1 is the commission face and mode 2 the overview. The period is set after this
        // call, so the test's dates replace whatever the fields held.
        dlg->PREPARAR(1);
        dlg->edt1_dtinicio->setDateTime(QDateTime(QDate(2026, 3, 2), QTime(0, 0)));
        // Sale 704, ten seconds into 3 March, must stay outside this period.
        dlg->edt1_dtfim->setDateTime(QDateTime(QDate(2026, 3, 2), QTime(23, 59)));
    }
    // Reads the column over the whole dataset in its current order, so a comparison checks the
    // sorting as well as the values. The cursor ends at Eof; a test that needs a certain row must
    // locate it again.
    QStringList Coluna(TQuery *q, const char *campo)
    {
        QStringList out;
        for (q->First(); !q->Eof(); q->Next())
            out << q->FieldByName(QString::fromLatin1(campo)).AsString();
        return out;
    }
    // Money columns to two decimals, empty when null.
    QStringList Valores(TQuery *q, const char *campo)
    {
        QStringList out;
        for (q->First(); !q->Eof(); q->Next()) {
            const TField &f = q->FieldByName(QString::fromLatin1(campo));
            // The empty string keeps "not paid" (null) apart from "paid zero", which reads 0.00.
            // These values have a decimal point, while the footer panels and edits show a comma.
            out << (f.IsNull() ? QString() : f.AsMoney().ToString(2));
        }
        return out;
    }
    // Joins the footer as rows|sales|commission due|commission paid, for example
    // "2|38,33|3,33|0,00".
    QString Totais() const
    {
        QStringList t;
        for (int i : {1, 3, 5, 7})
            t << dlg->sb_panels[i]->text();
        return t.join(QLatin1Char('|'));
    }
    // Answers the next modal window, a report preview, keeping the text of the report.
    void Previsualizar()
    {
        // Call this before the click that leads to the preview. The PDF text is taken inside the
        // callback, while the preview still exists, and passed through Squeeze, so the tests look
        // for fragments rather than layout. Another kind of window fails the test but is still
        // closed with mrCancel, so the run goes on.
        answerer->OnModal([this](QWidget *w) {
            if (auto *p = dynamic_cast<TReportPreview *>(w))
                m_impresso = Squeeze(PdfText(WriteReportPdf(p->Report(), QStringLiteral("comissao"))));
            else
                ADD_FAILURE() << "not a preview";
            return int(mrCancel);
        });
    }

    // These pointers own the modules; the globals dm_cadastro, dm_consulta_reports and dm_reports
    // only borrow them.
    std::unique_ptr<Tdm_cadastro> m_cadastro;
    std::unique_ptr<Tdm_consulta_reports> m_consulta;
    std::unique_ptr<Tdm_reports> m_reports;
    std::unique_ptr<Tfrmdlgpdv_geral_2> dlg;
    // Empty until a preview has been answered, then overwritten by each later one.
    QString m_impresso;
};

} // namespace

// Follows one settlement through its whole cycle: refused without a mark, confirmed and printed,
// repeated, then undone. The footer is compared at the steps where the paid amount changes.
TEST_F(ComissaoTest, TableServiceSettlementMarksWhatWasPaidPrintsAndIsUndone)
{
    Comissoes();
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Comissões"));
    EXPECT_FALSE(dm_reports->q_comissao_mesa->Active()); // nothing is searched before the button
    dlg->btn1_Pesquisar->click();
    TQuery *mesa = dm_reports->q_comissao_mesa;
    // The sale at 23:59:30 is in a period ending at 23:59; the service charge is no commission
    // line; the open tab is hidden while "Venda finalizada." is ticked.
    EXPECT_EQ(Coluna(mesa, "descricao_curta"), (QStringList{"PIZZA", "BRINDE"}));
    // 33.33 + 5.00 = 38.33 in sales. Ten per cent of 33.33 is 3.333, shown as 3,33, and the gift
    // adds nothing to it.
    EXPECT_EQ(Totais(), QStringLiteral("2|38,33|3,33|0,00"));

    // With no row marked the click ends in this message, so no reply needs to be queued for a
    // confirmation.
    dlg->btnbaixar->click();
    EXPECT_EQ(answerer->Last(), QStringLiteral("Necessário marcar o(s) registro(s)!"));

    dlg->chk1_marcartodos->click();
    // Two windows follow the click: the question, answered with mrYes, and then the preview. Both
    // replies must be ready beforehand.
    answerer->Answer(mrYes);
    Previsualizar();
    dlg->btnbaixar->click();
    EXPECT_TRUE(answerer->Shown().contains(QStringLiteral("Confirmar baixa ?")));
    EXPECT_TRUE(answerer->Shown().contains(QStringLiteral("Operação concluída com sucesso!")));
    // The gift is settled too, at 0.00 rather than null, so it counts as paid from here on.
    EXPECT_EQ(Valores(mesa, "totalpagocomissao"), (QStringList{"3.33", "0.00"}));
    EXPECT_EQ(Totais(), QStringLiteral("2|38,33|3,33|3,33"));
    EXPECT_TRUE(m_impresso.contains(QStringLiteral("Comissão da Mesa ou Comanda"))) << m_impresso.toStdString();
    EXPECT_TRUE(m_impresso.contains(QStringLiteral("02/03/2026 00:00 a 02/03/2026 23:59"))) << m_impresso.toStdString();
    EXPECT_TRUE(m_impresso.contains(QStringLiteral("3,33"))) << m_impresso.toStdString();
    // Kept in the list only: nothing of the item changes in the database.
    EXPECT_EQ(integer("SELECT COUNT(*) FROM movimento_produto WHERE totalpagocomissao IS NOT NULL"), 0);

    // A second settlement keeps what is paid; the undo empties it.
    answerer->Answer(mrYes);
    // A repeated settlement prints again and needs its own preview reply; one left unanswered
    // would upset the rest of the sequence.
    Previsualizar();
    dlg->btnbaixar->click();
    EXPECT_EQ(Valores(mesa, "totalpagocomissao"), (QStringList{"3.33", "0.00"}));
    answerer->Answer(mrYes);
    dlg->btndesfazerbaixar->click();
    EXPECT_TRUE(answerer->Shown().contains(QStringLiteral("Desfazer a baixa ?")));
    // Back to null, not to zero, so the rows are unpaid again and the last footer panel returns to
    // 0,00.
    EXPECT_EQ(Valores(mesa, "totalpagocomissao"), (QStringList{"", ""}));
    EXPECT_EQ(Totais(), QStringLiteral("2|38,33|3,33|0,00"));
    // No reply is left in the queue, which proves that each expected window did open.
    EXPECT_EQ(answerer->Pending(), 0);
}

// Widens the filter so that the open tab 701 appears beside the finished sale 700, marks all rows
// and declines the question.
TEST_F(ComissaoTest, AMarkedOpenSaleIsQuestionedAndNoChangesNothing)
{
    Comissoes();
    dlg->chk1_vendafinalizada->click(); // unticks the service charge filter with it
    EXPECT_FALSE(dlg->chk1_taxapaga->isChecked());
    dlg->btn1_Pesquisar->click();
    TQuery *mesa = dm_reports->q_comissao_mesa;
    // The two lines of sale 700 show table 7. Sale 701 has no table, so its line is named by its
    // tab number, 15.
    EXPECT_EQ(Coluna(mesa, "nmmesa"), (QStringList{"7", "7", "Nº comanda: 15"}));
    dlg->chk1_marcartodos->click();
    answerer->Answer(mrNo);
    dlg->btnbaixar->click();
    EXPECT_EQ(answerer->Last(), QStringLiteral("Existem registros selecionados com venda não finalizada.\rContinuar com a baixa ?"));
    // Declining stops the whole batch: the two lines of the finished sale stay unpaid along with
    // the open one.
    EXPECT_EQ(Valores(mesa, "totalpagocomissao"), (QStringList{"", "", ""}));
    // The marks survive, so the user can untick the open sale and try again without selecting
    // everything anew.
    EXPECT_EQ(Coluna(mesa, "sel"), (QStringList{"1", "1", "1"}));
}

// Unlike the table page, whose paid amounts stay in the list, the courier page writes payer,
// amount and date to movimento, so this test reads the table itself.
TEST_F(ComissaoTest, CourierSettlementIsStoredOnceAndUndone)
{
    Comissoes();
    dlg->pg_comissao->setCurrentIndex(1); // the page change searches
    EXPECT_TRUE(dlg->chk1_vendafinalizada->isHidden());
    TQuery *entregas = dm_reports->q_comissao_entregador;
    // Only 702 and 703 have a courier on 2 March. The receipt number is the sale id padded to six
    // digits.
    EXPECT_EQ(Coluna(entregas, "nrcomprovante"), (QStringList{"000702", "000703"}));
    // 90.00 + 46.00 = 136.00 in sales, 5.00 + 6.00 = 11.00 in fees, and the 2.00 already paid on
    // sale 703.
    EXPECT_EQ(Totais(), QStringLiteral("2|136,00|11,00|2,00"));
    dlg->chk2_marcartodos->click();
    // One reply is enough here: this settlement asks for confirmation and opens no preview.
    answerer->Answer(mrYes);
    dlg->btnbaixar->click();
    EXPECT_EQ(answerer->Last(), QStringLiteral("Operação concluída com sucesso!"));
    // The unpaid sale takes its fee, by the session user, now; the paid one keeps payer and date.
    EXPECT_EQ(text("SELECT GROUP_CONCAT(CONCAT_WS(':', idmovimento, entrega_totalpagocomissao, entrega_idusuariopagoucomissao, "
                   "DATE(entrega_dtpagocomissao) = CURDATE()) ORDER BY idmovimento) FROM movimento WHERE idmovimento IN (702, 703)"),
              QStringLiteral("702:5.0000:1:1,703:2.0000:1:0"));
    // The paid total is 5.00 + 2.00 = 7.00: sale 703 keeps its 2.00 and is not raised to its fee
    // of 6.00.
    EXPECT_EQ(Totais(), QStringLiteral("2|136,00|11,00|7,00"));

    answerer->Answer(mrYes);
    dlg->btndesfazerbaixar->click();
    // The undo clears the three payment columns together, also for sale 703, which the seed had
    // marked as paid before this settlement.
    EXPECT_EQ(integer("SELECT COUNT(*) FROM movimento WHERE entrega_totalpagocomissao IS NOT NULL OR entrega_idusuariopagoucomissao "
                      "IS NOT NULL OR entrega_dtpagocomissao IS NOT NULL"),
              0);
    // The list on screen follows the database: neither row shows a payer any more.
    EXPECT_EQ(Coluna(entregas, "nmoperadorpagou"), (QStringList{"", ""}));
}

// Changes the percentage of the marked lines through the value dialog, then checks the stored
// items, the list and the footer.
TEST_F(ComissaoTest, NewPercentageUpdatesEveryMarkedItemAndReloads)
{
    Comissoes();
    dlg->btn1_Pesquisar->click();
    TQuery *mesa = dm_reports->q_comissao_mesa;
    dlg->btn1_altcom->click();
    EXPECT_EQ(answerer->Last(), QStringLiteral("Necessário marcar o(s) registro(s)!"));
    dlg->chk1_marcartodos->click();
    // The callback stands in for the user: it types 12.5 in the dialog and confirms. For an
    // unexpected window it returns mrCancel, so no percentage is entered and the checks after the
    // click fail.
    answerer->OnModal([](QWidget *w) {
        auto *d = dynamic_cast<Tfrmdlg_geral *>(w);
        if (!d)
            return int(mrCancel);
        d->edt15_valor->SetMoney(Currency::FromString(QStringLiteral("12.5")));
        return int(mrOk);
    });
    dlg->btn1_altcom->click();
    // The gift has no commission but is updated too, and the user is told.
    EXPECT_EQ(answerer->Last(),
              QStringLiteral("Operação concluída com sucesso!\rAlguns ítens selecionado não está habilitado para cálculo de comissão."));
    // Item 2 is the service charge. It is not a line of the list, so marking all never reaches it
    // and its percentage stays 0.
    EXPECT_EQ(text("SELECT GROUP_CONCAT(CONCAT(item, ':', perc_comissao) ORDER BY item) FROM movimento_produto WHERE idmovimento = 700"),
              QStringLiteral("1:12.5000,2:0.0000,3:12.5000"));
    // The reload brings the rows back unmarked, so a second click cannot repeat the change on the
    // old selection.
    EXPECT_EQ(Coluna(mesa, "sel"), (QStringList{"0", "0"}));
    // 12.5 per cent of 33.33 is 4.16625, shown as 4.17. The gift stays at 0.00 although its stored
    // percentage changed, because its product has itemcomissao 0.
    EXPECT_EQ(Valores(mesa, "totalapagar"), (QStringList{"4.17", "0.00"}));
    EXPECT_EQ(Totais(), QStringLiteral("2|38,33|4,17|0,00"));
}

// Works on its own rows, dated relative to NOW(), because the overview starts at today's midnight;
// the fixture's March sales lie outside its totals.
TEST_F(ComissaoTest, OverviewFootersAddTheTerminalsAndTheSalesSinceTheMoment)
{
    // Session 50 belongs to terminal 1, which these inserts use without creating. Its cash rows
    // are told apart by idoperacaopdv: 0 is the opening 100, 1 the supply of 50 and 2 the
    // withdrawal of 30, stored as negative. Sale 800 is split into 60 cash and 40 card, and 801 is
    // paid by PIX.
    for (const char *sql : {
             "INSERT INTO pdv_setor (idpdv_setor, idempresa, iddeposito, descricao) VALUES (2, 1, 1, 'VAZIO')",
             "INSERT INTO pdv_terminal (idpdv_terminal, idempresa, idpdv_setor, descricao, ativo) VALUES "
             "(2, 1, 1, 'CAIXA 02', 1), (3, 1, 1, 'CAIXA 03', 0)",
             "INSERT INTO fin_formapagto (idfin_formapagto, idempresa, descricao, tipo_primitivo) VALUES (5, 1, 'PIX', 5)",
             "INSERT INTO pdv_caixa (idpdv_caixa, idempresa, idpdv_terminal, idusuario_operador, dtabertura) VALUES (50, 1, 1, 1, NOW())",
             "INSERT INTO fin_caixa (idempresa, idfin_operacaocaixa, idfin_formapagto, idfin_contacaixa, valor, idpdv_caixa, idoperacaopdv, dtbaixa) "
             "VALUES (1, 5, 1, 1, 100, 50, 0, NOW()), (1, 5, 1, 1, 50, 50, 1, NOW()), (1, 6, 1, 1, -30, 50, 2, NOW())",
             "INSERT INTO movimento (idmovimento, idempresa, iddocumento, dtemissao, total, idstatusmovimento, origempedido, idpdv_caixa, "
             "idpdv_setor) VALUES "
             "(800, 1, 4, NOW(), 100, 6, 0, 50, 1), (801, 1, 4, NOW(), 25.5, 6, 1, 50, 1), (802, 1, 4, NOW(), 10, 0, 0, 50, 1), "
             "(803, 1, 4, NOW(), 99, 2, 0, 50, 1), (804, 1, 4, NOW() - INTERVAL 2 DAY, 70, 6, 0, NULL, 1)",
             "INSERT INTO fin_lancamento (idempresa, operacao, idmovimento, idfin_formapagto, status, valor) VALUES "
             "(1, 'CR', 800, 1, 1, 60), (1, 'CR', 800, 3, 1, 40), (1, 'CR', 801, 5, 1, 25.5), (1, 'CR', 803, 1, 1, 99)"})
        db().exec(QString::fromUtf8(sql));
    dlg->PREPARAR(2);
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Gerencial"));
    EXPECT_EQ(dlg->pg_principal->currentWidget(), dlg->tab_gerencial);
    // The moment defaults to 00:00, which keeps out sale 804 of two days ago.
    EXPECT_EQ(dlg->edt2_dthora->dateTime().time(), QTime(0, 0));
    // Terminals 1 and 2 are counted; terminal 3 has ativo 0 and is not.
    EXPECT_EQ(dlg->grp2_terminais->title(), QStringLiteral("Total de terminais de venda: 2"));
    // Collected in the order of the sum: opening balance, supplies, the four kinds of receipt,
    // withdrawals, final balance.
    QStringList rodape;
    for (QLineEdit *e : {dlg->edt2_saldoinicial, dlg->edt2_suprimentos, dlg->edt2_dinheiro, dlg->edt2_cartoes, dlg->edt2_pix,
                         dlg->edt2_outros, dlg->edt2_saidas, dlg->edt2_saldofinal})
        rodape << e->text();
    // 100 + 50 + 60 + 40 + 25.50 + 0 - 30 = 245.50. Withdrawals already carry their minus sign, so
    // the balance is a plain sum. Cash is 60 and not 159, because the 99 of cancelled sale 803 is
    // left out.
    EXPECT_EQ(rodape, (QStringList{"100,00", "50,00", "60,00", "40,00", "25,50", "0,00", "-30,00", "245,50"}));
    // Today: two received (125.50), one open (10.00); the cancelled one is not counted.
    EXPECT_EQ(dlg->edt2_qtd->text(), QStringLiteral("3"));
    // Only sale 802, with status 0, is open; the received total is 100 for sale 800 plus 25.50 for
    // sale 801.
    EXPECT_EQ(dlg->edt2_totaberto->text(), QStringLiteral("10,00"));
    EXPECT_EQ(dlg->edt2_totpago->text(), QStringLiteral("125,50"));

    // The terminal without a session has nothing to show.
    TQuery *t = dm_reports->q_ger_teminal_caixa;
    // ASSERT, because the lines after it read the current record and would otherwise test another
    // terminal.
    ASSERT_TRUE(t->Locate(QStringLiteral("idpdv_terminal"), 2));
    EXPECT_EQ(t->FieldByName(QStringLiteral("iconstatus")).AsInteger(), 0);
    // The handler is called directly in place of a mouse click. RecNo counts from 1 and grid rows
    // from 0, hence the subtraction.
    dlg->dbg_terminaisCellClick(t->RecNo() - 1, 14);
    EXPECT_EQ(answerer->Last(), QStringLiteral("Caixa não está aberto!"));

    // A moment after every sale and a sector without terminals.
    dlg->edt2_dthora->setDateTime(QDateTime(QDate::currentDate().addDays(1), QTime(0, 0)));
    // Changing the main moment carries over to the ranking's own field.
    EXPECT_EQ(dlg->edt2_dthoraranking->dateTime(), dlg->edt2_dthora->dateTime());
    // Sector 2 was inserted above without a terminal, so after the refresh the title changes its
    // wording instead of showing a count of 0.
    dlg->cmb2_setor->SetKeyValue(2);
    dlg->btatualizar2->click();
    EXPECT_EQ(dlg->grp2_terminais->title(), QStringLiteral("Nenhum terminal de venda cadastrado"));
    // With no rows to add, the totals must read 0,00 and not be blank.
    EXPECT_EQ(dlg->edt2_saldofinal->text(), QStringLiteral("0,00"));
    EXPECT_EQ(dlg->edt2_qtd->text(), QStringLiteral("0"));
    EXPECT_EQ(dlg->edt2_totpago->text(), QStringLiteral("0,00"));
}
