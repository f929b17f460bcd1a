// The payment pages of the general PDV dialog: their checks, and the payment screen's questions
// answered through them.
#include "pdv_fixture.h"

#include "pdv/dialogs/frmdlgpdv_geral.h"
#include "pdv/dialogs/paginacartao.h"
#include "pdv/dialogs/paginacontacredito.h"
#include "pdv/dialogs/paginacpf.h"
#include "pdv/dialogs/paginadeposito.h"
#include "pdv/dialogs/paginapagamento.h"
#include "pdv/dialogs/paginaquantidade.h"
#include "pdv/dialogs/perguntapagamentodialogo.h"
#include "platform/currencyedit.h"
#include "platform/dblookupcombobox.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <functional>

namespace {

// Adds what the payment pages look up: client 7, two card operators and one card brand. Client 7
// can be charged up to 110, the balance of 80 plus the limit of 30.
class PaginasPagamentoTest : public PdvTest {
protected:
    void SetUp() override
    {
        PdvTest::SetUp();
        // A skip raised in the base SetUp returns only from that function, so it has to be asked
        // for again before the database is used.
        if (IsSkipped())
            return;
        db().exec("INSERT INTO pessoa (idpessoa, nome, nomefantasia, saldocredito, limiteconta) VALUES (7, 'CLIENTE', 'CLIENTE', 80, 30)");
        db().exec("INSERT INTO cartaooperadora (idcartaooperadora, descricao) VALUES (1, 'REDE A'), (2, 'REDE B')");
        db().exec("INSERT INTO cartaobandeira (idcartaobandeira, descricao) VALUES (1, 'VISA')");
    }
    // Does what picking a client would do: the name goes in as text and the id in the dynamic
    // property Tag, so both must be set together.
    static void Cliente(QLineEdit *e, int id)
    {
        e->setText(QStringLiteral("CLIENTE"));
        e->setProperty("Tag", id);
    }
};

TEST_F(PaginasPagamentoTest, ChecksOfEachPageAsATable)
{
    // Page 0 checks the quantity before the unit. Page 2 takes a zero amount only once its
    // payment-form field is hidden. For page 9 the digits 111444777 have the weighted sum 162,
    // remainder 8 by 11, so the first check digit is 3; with it the second sum is 204, remainder
    // 6, so the next digit is 5. That is why 35 passes and 36 does not.
    ConferirPaginas({
        {0, [](Tfrmdlgpdv_geral &d) { d.PAGINA<TPaginaQuantidade>(0)->edtQtde->SetFloat(0); }, "Informe a quantidade !"},
        {0, [](Tfrmdlgpdv_geral &d) { d.PAGINA<TPaginaQuantidade>(0)->edtQtde->SetFloat(2); }, "Informe a unidade !"},
        {2, [](Tfrmdlgpdv_geral &d) { d.PAGINA<TPaginaPagamento>(2)->edtFormaRec->setText(QStringLiteral("DINHEIRO")); },
         "O valor dever ser maior que ZERO !"},
        {2, [](Tfrmdlgpdv_geral &d) { d.PAGINA<TPaginaPagamento>(2)->edtFormaRec->hide(); }, ""}, // a bare amount
        {3, [](Tfrmdlgpdv_geral &) {}, "O valor dever ser maior que ZERO !"},
        {3, [](Tfrmdlgpdv_geral &d) { d.PAGINA<TPaginaCartao>(3)->seValorPago1->SetFloat(10); }, ""},
        {5, [](Tfrmdlgpdv_geral &d) { d.PAGINA<TPaginaDeposito>(5)->seValorPago3->SetFloat(10); }, "Informe o histórico !"},
        {6, [](Tfrmdlgpdv_geral &d) { d.PAGINA<TPaginaContaCredito>(6)->edt6_valorpago->SetFloat(10); }, "Informe o Cliente !"},
        {6, [](Tfrmdlgpdv_geral &d) {
             auto *p = d.PAGINA<TPaginaContaCredito>(6);
             Cliente(p->edt6_cliente, 7);
             p->edt6_valorpago->SetFloat(110); // balance 80 + limit 30
         }, ""},
        {6, [](Tfrmdlgpdv_geral &d) {
             auto *p = d.PAGINA<TPaginaContaCredito>(6);
             Cliente(p->edt6_cliente, 7);
             // One cent over the 110 available, the smallest step that must be refused.
             p->edt6_valorpago->SetFloat(110.01);
         }, "Saldo de crédito do cliente é insuficiente !"},
        {9, [](Tfrmdlgpdv_geral &d) { d.PAGINA<TPaginaCpf>(9)->edtCPF->setText(QStringLiteral("111.444.777-36")); },
         "Cpf ou Cnpj inválido !"},
        {9, [](Tfrmdlgpdv_geral &d) { d.PAGINA<TPaginaCpf>(9)->edtCPF->setText(QStringLiteral("111.444.777-35")); }, ""},
    });
}

TEST_F(PaginasPagamentoTest, PaymentScreenQuestionsGoThroughThePages)
{
    TPerguntaPagamento p;
    p.pagina = 3;
    p.formaPagamento = QStringLiteral("CARTAO CREDITO");
    p.credito = true;
    p.dadosVisiveis = true;
    // The raw value counts ten-thousandths: 123400 is 12,34, the text the page shows below.
    p.valor = Currency::FromRaw(123400);
    // Queued before the question is asked, since PERGUNTARPAGAMENTODIALOGO opens the dialog and
    // returns only once it has been answered.
    answerer->OnModal([](QWidget *w) {
        auto *dlg = dynamic_cast<Tfrmdlgpdv_geral *>(w);
        EXPECT_NE(dlg, nullptr);
        // ASSERT_NE returns without a value and cannot be used in a lambda that returns int, so
        // the null pointer is turned away by hand.
        if (!dlg)
            return int(mrCancel);
        dlg->show();
        auto *pg = dlg->PAGINA<TPaginaCartao>(3);
        EXPECT_EQ(pg->edtFormaRec1->text(), QStringLiteral("CARTAO CREDITO"));
        EXPECT_EQ(pg->seValorPago1->text(), QStringLiteral("12,34"));
        EXPECT_EQ(pg->cmb_operadora->DisplayText(), QStringLiteral("REDE A")); // the first one preselected
        pg->seParcela->setValue(3);
        pg->cmb_cartaobandeira->SetKeyValue(1);
        pg->edt_nsu->setText(QStringLiteral("000123"));
        Tecla(pg->edt_nsu, Qt::Key_Return); // Enter in the NSU confirms
        // Hands back the result that Enter gave the dialog, so a key that confirmed nothing would
        // make the question below fail.
        return dlg->result();
    });
    ASSERT_TRUE(PERGUNTARPAGAMENTODIALOGO(nullptr, p));
    EXPECT_EQ(p.valor.Raw(), 123400);
    EXPECT_EQ(p.parcelas, 3);
    // The handler never picks an operator, so this is the preselected one coming back.
    EXPECT_EQ(p.operadora, QStringLiteral("REDE A"));
    EXPECT_EQ(p.bandeira, QStringLiteral("VISA"));
    EXPECT_EQ(p.nsu, QStringLiteral("000123"));

    TPerguntaPagamento cpf;
    cpf.pagina = 9;
    answerer->OnModal([](QWidget *w) {
        auto *dlg = static_cast<Tfrmdlgpdv_geral *>(w);
        dlg->show();
        // Escape must turn the question down and leave the answer empty, as it was before the
        // call.
        Tecla(dlg, Qt::Key_Escape);
        return dlg->result();
    });
    EXPECT_FALSE(PERGUNTARPAGAMENTODIALOGO(nullptr, cpf));
    EXPECT_TRUE(cpf.cpf.isEmpty());
}

} // namespace
