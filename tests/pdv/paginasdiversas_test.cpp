// The general PDV dialog's pages for the back-office windows: their checks, the cash-book
// filter's switches and the purchase-order search.
#include "pdv_fixture.h"

#include "pdv/dialogs/frmdlgpdv_geral.h"
#include "pdv/dialogs/paginaalteraunidade.h"
#include "pdv/dialogs/paginadeposito_material.h"
#include "pdv/dialogs/paginafiltrocaixa.h"
#include "pdv/dialogs/paginaselpedido.h"
#include "platform/currencyedit.h"
#include "platform/dblookupcombobox.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <functional>

namespace {

using PaginasDiversasTest = PdvTest;

// Page 17 checks the quantity before the unit: with nothing typed it asks for the quantity, with
// 12 it asks for the unit, and with unit 2 as well it accepts. Pages 13, 18 and 21 accept as they
// open.
TEST_F(PaginasDiversasTest, ChecksAsATable)
{
    ConferirPaginas({
        {15, [](Tfrmdlgpdv_geral &) {}, "Selecione o depósito !"},
        {15, [](Tfrmdlgpdv_geral &d) { d.PAGINA<TPaginaDepositoMaterial>(15)->cmb_depositomaterial->SetKeyValue(1); }, ""},
        {17, [](Tfrmdlgpdv_geral &) {}, "Informe a quantidade !"},
        {17, [](Tfrmdlgpdv_geral &d) { d.PAGINA<TPaginaAlteraUnidade>(17)->edtQtde1->SetFloat(12); }, "Selecione a unidade !"},
        {17, [](Tfrmdlgpdv_geral &d) {
             auto *p = d.PAGINA<TPaginaAlteraUnidade>(17);
             p->edtQtde1->SetFloat(12);
             p->cmb17_unidade->SetKeyValue(2);
         }, ""},
        {13, [](Tfrmdlgpdv_geral &) {}, ""},
        {18, [](Tfrmdlgpdv_geral &) {}, ""},
        {21, [](Tfrmdlgpdv_geral &) {}, ""},
    });
}

TEST_F(PaginasDiversasTest, CashBookFilterSwitches)
{
    Tfrmdlgpdv_geral dlg;
    auto *p = dlg.PAGINA<TPaginaFiltroCaixa>(22);
    EXPECT_TRUE(p->chk22_data->isChecked());
    EXPECT_FALSE(p->edt21_docs->isEnabled());
    EXPECT_EQ(p->rg22_compensado->checkedId(), 2);

    // The first click turns the range on so that the amounts can be typed; the second must wipe
    // them, or 10 and 90 would still be there the next time the range is switched on.
    p->chk22_entrevalores->click();
    p->edt22_valorini->SetFloat(10);
    p->edt22_valorfim->SetFloat(90);
    p->chk22_entrevalores->click(); // unchecked: both values back to 0 and disabled
    EXPECT_EQ(p->edt22_valorini->ScaledValue(), 0);
    EXPECT_EQ(p->edt22_valorfim->ScaledValue(), 0);
    EXPECT_FALSE(p->edt22_valorini->isEnabled());

    p->chk22_doc->click();
    EXPECT_TRUE(p->edt21_docs->isEnabled());
    p->cmb22_doc->setCurrentIndex(2);
    p->edt21_docs->setText(QStringLiteral("123"));
    p->chk22_doc->click();
    EXPECT_TRUE(p->edt21_docs->text().isEmpty());
    // The text is checked while the switch is off, the combo only after it is on again: index 2
    // must have fallen back to 0 by then.
    p->chk22_doc->click();
    EXPECT_EQ(p->cmb22_doc->currentIndex(), 0);

    p->chk22_data->click();
    EXPECT_FALSE(p->edt22_dtinicio->isEnabled());
    // Switching the period back on must leave its start at the current date, which is read from
    // DATAHORAATUAL so that the test depends on no fixed day.
    p->chk22_data->click();
    EXPECT_EQ(p->edt22_dtinicio->date(), dm_global->DATAHORAATUAL().date());
}

TEST_F(PaginasDiversasTest, ApprovedPurchaseOrderSearchWithItsItems)
{
    // All three rows carry the searched word, so the text cannot tell them apart: 301 drops out by
    // its status 0 and 302 by its document 1, which leaves 300 with document 6 and status 1.
    db().exec("INSERT INTO movimento (idmovimento, idempresa, iddocumento, idstatusmovimento, nrodocumento, historico) VALUES "
              "(300, 1, 6, 1, 'PC-300', 'REPOSICAO BEBIDAS'), (301, 1, 6, 0, 'PC-301', 'REPOSICAO BEBIDAS'), "
              "(302, 1, 1, 1, 'OR-302', 'REPOSICAO BEBIDAS')");
    db().exec("INSERT INTO movimento_produto (idmovimento, item, idproduto, qtde, preco, total) VALUES "
              "(300, 1, 10, 24, 3, 72), (300, 2, 11, 5, 14, 70)");
    Tfrmdlgpdv_geral dlg;
    auto *p = dlg.PAGINA<TPaginaSelPedido>(23);
    dlg.show();
    p->edtPesquisa->setText(QStringLiteral("BEBIDAS"));
    p->btPesquisar->click();
    TQuery *pedidos = dm_consulta_reports->q_movimento;
    // Any other count stops the test here, because the next line reads the current record.
    ASSERT_EQ(pedidos->RecordCount(), 1); // only approved purchase orders
    EXPECT_EQ(pedidos->FieldByName(QStringLiteral("idmovimento")).AsInteger(), 300);
    // The items are loaded without a click on the order found; they are the two rows inserted
    // above for 300.
    EXPECT_EQ(dm_consulta_reports->q_movimento_produto->RecordCount(), 2);
}

} // namespace
