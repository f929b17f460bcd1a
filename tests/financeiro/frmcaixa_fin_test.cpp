// The cash-book window: the save checks in their order, an entry shown by its absolute value,
// the destination group of a transfer, and what a compensated or reversed row still allows.
#include "financeiro_fixture.h"

#include "cadastros/dm_cadastro.h"
#include "core/dm_consulta_reports.h"
#include "financeiro/dm_caixa_fin.h"
#include "financeiro/frmcaixa_fin.h"
#include "platform/dbcurrencyedit.h"
#include "platform/dbdateedit.h"
#include "platform/dblookupcombobox.h"
#include "platform/memtable.h"
#include "platform/report/reportpreview.h"
#include "support/reportcheck.h"

#include <QGroupBox>
#include <QPushButton>

namespace {

// Drives the cash-book window through button clicks and field writes, and checks each outcome in
// three places: the last message the answerer caught, the state of the widgets, and the rows left
// in fin_caixa. SetUp builds the window around a fresh data module and keeps a borrowed pointer to
// its cash query; the tests reach the fields through that pointer and the short accessor C.
// Replies to modal questions are queued before the click that raises them. A save leaves the
// window in edit, so a test cancels before it uses the buttons of the list.
class JanelaCaixaTest : public JanelaFinanceiroTest {
protected:
    void SetUp() override
    {
        JanelaFinanceiroTest::SetUp();
        // This return leaves only this SetUp. When the base fixture has skipped, f and ds stay
        // null, and the reset in TearDown then works on an empty pointer.
        if (IsSkipped())
            return;
        f = std::make_unique<Tfrmcaixa_fin>(new Tdm_caixa_fin);
        f->btfiltrahoje->click();
        ds = f->DM()->q_fin_caixa;
    }
    void TearDown() override
    {
        // As a member, the window would otherwise live until the fixture object itself is
        // destroyed, which is after the base TearDown has run.
        f.reset();
        JanelaFinanceiroTest::TearDown();
    }
    TField &C(const char *campo) { return ds->FieldByName(QString::fromLatin1(campo)); }
    // A new row typed in and saved.
    void Entrada(int operacao, const char *valor, const char *historico)
    {
        // No dtbaixa is set here, yet the save goes through, so a new row brings its own date. The
        // window is left in edit on the saved row, and callers click btCancelar to get back to the
        // list.
        f->btNovo->click();
        C("idfin_contacaixa").SetAsInteger(1);
        C("idfin_operacaocaixa").SetAsInteger(operacao);
        C("idfin_formapagto").SetAsInteger(1);
        C("valor").SetAsMoney(Currency::FromString(QString::fromLatin1(valor)));
        C("historico").SetAsString(QString::fromLatin1(historico));
        f->btSalvar->click();
    }

    std::unique_ptr<Tfrmcaixa_fin> f;
    TQuery *ds = nullptr;
};

} // namespace

TEST_F(JanelaCaixaTest, SaveChecksInOrderThenStoresTheSignedValueAndShowsItsAbsolute)
{
    f->btNovo->click();
    EXPECT_TRUE(f->edt_dtbaixa->isEnabled());
    struct Passo {
        std::function<void()> preencher;
        const char *mensagem;
    };
    // The steps add up: each one fills just the field the previous message asked for, so the next
    // save gets exactly one check further. Reordering the entries, or the checks in the window,
    // breaks the match.
    const Passo passos[] = {
        {[] {}, "Necessário informar a conta caixa!"},
        {[this] { C("idfin_contacaixa").SetAsInteger(1); }, "Necessário informar a operação!"},
        {[this] { C("idfin_operacaocaixa").SetAsInteger(6); }, "Necessário a moeda da operação!"},
        {[this] { C("idfin_formapagto").SetAsInteger(1); }, "Necessário informar o valor!"},
        {[this] {
             C("valor").SetAsMoney(Currency::FromString(QStringLiteral("50")));
             // The new row already carries a date, so it has to be cleared or the missing-date
             // check would not be reached.
             C("dtbaixa").Clear();
         },
         "Necessário informar a data de baixa!"},
        {[this] { C("dtbaixa").SetAsDateTime(QDateTime(QDate(2026, 3, 2), QTime(10, 0))); }, "Necessário informar o histórico!"},
    };
    for (const Passo &p : passos) {
        p.preencher();
        f->btSalvar->click();
        EXPECT_EQ(answerer->Last(), QString::fromUtf8(p.mensagem));
        EXPECT_EQ(integer("SELECT COUNT(*) FROM fin_caixa"), 0);
    }
    C("historico").SetAsString(QStringLiteral("PAGAMENTO DE FRETE"));
    f->btSalvar->click();
    EXPECT_EQ(answerer->Last(), QStringLiteral("Gravado com sucesso!"));
    // Operation 6 turns the typed 50 into -50.0000 in the table. DATE() drops the 10:00 of the
    // typed moment.
    EXPECT_EQ(text("SELECT CONCAT(valor, ':', DATE(dtbaixa)) FROM fin_caixa"), QStringLiteral("-50.0000:2026-03-02"));
    // Back in edit: the value as typed, the date no longer editable.
    ASSERT_EQ(ds->State(), TDataSetState::dsEdit);
    EXPECT_EQ(C("valor").AsMoney(), Currency::FromString(QStringLiteral("50")));
    EXPECT_FALSE(f->edt_dtbaixa->isEnabled());
    EXPECT_TRUE(f->edt_valor->isEnabled());
    // Saving again without a change must not flip the sign: the field shows 50, and the table
    // still has to hold -50.0000.
    f->btSalvar->click();
    EXPECT_EQ(text("SELECT CONCAT(valor) FROM fin_caixa"), QStringLiteral("-50.0000"));
}

TEST_F(JanelaCaixaTest, TheDestinationFollowsTheOperationAndATransferWritesItsMirror)
{
    f->btNovo->click();
    C("idfin_operacaocaixa").SetAsInteger(8);
    EXPECT_FALSE(f->grp_destino->isHidden());
    C("idempresatransf").SetAsInteger(2);
    EXPECT_EQ(f->DM()->q_lista_fin_contacaixa2->RecordCount(), 1); // the accounts of the chosen company
    C("idfin_contacaixatransf").SetAsInteger(3);
    // Going from operation 8 to 5 hides the destination group and must also empty both destination
    // fields, or a non-transfer could be saved with a leftover company and account.
    C("idfin_operacaocaixa").SetAsInteger(5);
    EXPECT_TRUE(f->grp_destino->isHidden());
    EXPECT_TRUE(C("idempresatransf").IsNull());
    EXPECT_TRUE(C("idfin_contacaixatransf").IsNull());
    f->btCancelar->click();

    f->btNovo->click();
    C("idfin_contacaixa").SetAsInteger(1);
    C("idfin_operacaocaixa").SetAsInteger(8);
    C("idempresatransf").SetAsInteger(2);
    C("idfin_contacaixatransf").SetAsInteger(3);
    C("idfin_formapagto").SetAsInteger(1);
    C("valor").SetAsMoney(Currency::FromString(QStringLiteral("200")));
    C("historico").SetAsString(QStringLiteral("SUPRIMENTO DA FILIAL"));
    f->btSalvar->click();
    // One save writes two rows. Company 1 loses 200 from account 1 under operation 8, and company
    // 2 gains 200 in account 3 under operation 7. Ordering by idfin_caixa expects the mirror to be
    // inserted second.
    EXPECT_EQ(text("SELECT GROUP_CONCAT(CONCAT(idempresa, ':', idfin_operacaocaixa, ':', idfin_contacaixa, ':', valor) ORDER BY "
                   "idfin_caixa) FROM fin_caixa"),
              QStringLiteral("1:8:1:-200.0000,2:7:3:200.0000"));
}

TEST_F(JanelaCaixaTest, CompensatedAndReversedRowsKeepTheirMoney)
{
    Entrada(5, "100", "VENDA AVULSA");
    f->btCancelar->click();
    EXPECT_TRUE(f->btcompensar->isEnabled());
    EXPECT_FALSE(f->btdesfcompensacao->isEnabled());

    answerer->Answer(mrYes);
    f->btcompensar->click();
    EXPECT_EQ(answerer->Last(), QStringLiteral("Compensar Lançamento ?"));
    EXPECT_FALSE(f->btcompensar->isEnabled());
    EXPECT_TRUE(f->btdesfcompensacao->isEnabled());
    f->btEditar->click();
    // The compensated row still opens for editing, but its value, account and card tab are locked.
    EXPECT_FALSE(f->edt_valor->isEnabled());
    EXPECT_FALSE(f->cmb_contacaixa->isEnabled());
    EXPECT_FALSE(f->tab2_cartao->isEnabled());
    f->btCancelar->click();

    answerer->Answer(mrYes);
    f->btestornar->click();
    EXPECT_EQ(answerer->Last(), QStringLiteral("Operação Realizada com Sucesso!"));
    EXPECT_FALSE(f->btestornar->isEnabled());
    EXPECT_FALSE(f->btdesfcompensacao->isEnabled());
    f->btfiltrahoje->click();
    // The reversal adds a second row instead of deleting the sale. The entry total therefore stays
    // at 100 while the final total comes to zero.
    EXPECT_EQ(ds->RecordCount(), 2);
    TMemTable *t = f->DM()->mem_total;
    EXPECT_EQ(t->FieldByName(QStringLiteral("tot_entrada")).AsMoney(), Currency::FromString(QStringLiteral("100")));
    EXPECT_EQ(t->FieldByName(QStringLiteral("tot_final")).AsMoney(), Currency());

    QString impresso;
    // The handler runs inside the click on btimpressao, renders the previewed report to PDF text
    // and closes the preview with mrCancel. If another dialog came up, impresso would stay empty
    // and the text checks below would fail.
    answerer->OnModal([&impresso](QWidget *w) {
        if (auto *p = dynamic_cast<TReportPreview *>(w))
            impresso = Squeeze(PdfText(WriteReportPdf(p->Report(), QStringLiteral("caixa"))));
        return int(mrCancel);
    });
    f->btimpressao->click();
    EXPECT_TRUE(impresso.contains(QStringLiteral("CAIXA MOVIMENTO"))) << impresso.toStdString();
    EXPECT_TRUE(impresso.contains(QStringLiteral("VENDA AVULSA"))) << impresso.toStdString();
    EXPECT_TRUE(impresso.contains(QStringLiteral("Tot. Entrada: 100,00"))) << impresso.toStdString();
    EXPECT_EQ(answerer->Pending(), 0);
}
