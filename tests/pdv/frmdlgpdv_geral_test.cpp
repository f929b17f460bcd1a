// The general PDV dialog: its frame, the discount page's arithmetic and limit, the payment-form
// page's check, and a page added from outside the dialog's own table.
#include "pdv_fixture.h"

#include "pdv/dialogs/frmdlgpdv_geral.h"
#include "pdv/dialogs/paginadescacresc.h"
#include "pdv/dialogs/paginamoeda.h"
#include "pdv/dialogs/paginapdvgeral.h"
#include "platform/currencyedit.h"
#include "platform/dblookupcombobox.h"

#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QStackedWidget>
#include <memory>

namespace {

using DialogoPdvTest = PdvTest;

// Each case gets its own dialog: base price and limit are committed first, one field is filled and
// its exit handler run, then the derived fields and the confirmation are checked. The order
// matters, since the handler computes from the base price.
TEST_F(DialogoPdvTest, DiscountAndSurchargeByPercentageOrValue)
{
    struct Caso {
        int modo;           // PDESCACRES
        const char *base;
        bool porValor;      // typed in the value field, else the percentage
        const char *digitado;
        const char *limite;
        const char *percentual, *valor, *final;
        const char *recusa; // message of a refused confirmation
    };
    // Worked by hand: 15 off 200 is 15 / 200 = 7,50 % and leaves 185. With base 0 there is nothing
    // to divide by, so the percentage stays 0,00, the typed 5,000 remains and the final price
    // stops at 0,000 instead of -5. 10,005 is rounded to 10,01 before the value is taken from it,
    // hence 10,010 off 100.
    const Caso casos[] = {
        {1, "200", true, "15", "10", "7,50", "15,000", "185,000", ""},
        {1, "3", false, "10", "10", "10,00", "0,300", "2,700", ""},
        {1, "0", true, "5", "10", "0,00", "5,000", "0,000", ""},
        {1, "100", false, "10,005", "10", "10,01", "10,010", "89,990", ""}, // up to 0.01 above is accepted
        {1, "100", false, "10,02", "10", "10,02", "10,020", "89,980", "O percentual informado não pode ultrapassar o limite de 10,00"},
        {1, "100", false, "12", "1234,5", "12,00", "12,000", "88,000", ""},
        {2, "100", false, "20", "10", "20,00", "20,000", "120,000", ""}, // a surcharge has no limit
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.base) + " " + c.digitado);
        Tfrmdlgpdv_geral dlg;
        dlg.PDESCACRES = c.modo;
        auto *p = dlg.PAGINA<TPaginaDescAcresc>(1);
        ASSERT_NE(p, nullptr);
        p->edtPrecoInicial->setText(QString::fromLatin1(c.base));
        p->edtPrecoInicial->CommitText();
        p->edtMaxPercDesc->setText(QString::fromLatin1(c.limite));
        p->edtMaxPercDesc->CommitText();
        // isVisible() is false for a child of a hidden window, so the dialog has to be shown
        // before the limit field can be checked.
        dlg.show();
        EXPECT_EQ(p->edtMaxPercDesc->isVisible(), c.modo == 1);
        if (c.porValor) {
            p->edtValDescontoAcresc->setText(QString::fromLatin1(c.digitado));
            // Calling the exit handler directly stands for leaving the field, so the recalculation
            // does not depend on real focus changes.
            p->edtValDescontoAcrescExit();
        } else {
            p->edtPercDescAcresc->setText(QString::fromLatin1(c.digitado));
            p->edtPercDescAcrescExit();
        }
        EXPECT_EQ(p->edtPercDescAcresc->text(), QString::fromLatin1(c.percentual));
        EXPECT_EQ(p->edtValDescontoAcresc->text(), QString::fromLatin1(c.valor));
        EXPECT_EQ(p->edtPrecoFinal->text(), QString::fromLatin1(c.final));
        // Cleared so that an accepted case can demand an empty list after the click.
        answerer->ClearShown();
        dlg.btSelecionar->click();
        if (*c.recusa) {
            EXPECT_EQ(answerer->Last(), QString::fromUtf8(c.recusa));
            EXPECT_TRUE(dlg.isVisible());
            // hasFocus() needs an active window, which a test run may not have; the focus is
            // therefore demanded only when the dialog is active.
            EXPECT_TRUE(p->edtPercDescAcresc->hasFocus() || !dlg.isActiveWindow());
        } else {
            EXPECT_TRUE(answerer->Shown().isEmpty());
            EXPECT_EQ(dlg.result(), int(mrOk));
        }
    }
}

// 25 % of 80 is 20,000 off; one more point makes 26 %, or 20,800, and leaves 59,200. The mode is
// not set here, and the falling price shows that the default is a discount.
TEST_F(DialogoPdvTest, PresetButtonsAndEscape)
{
    Tfrmdlgpdv_geral dlg;
    auto *p = dlg.PAGINA<TPaginaDescAcresc>(1);
    p->edtPrecoInicial->SetFloat(80);
    p->edtMaxPercDesc->SetFloat(100);
    dlg.show();
    EXPECT_FALSE(p->pnlperc->isVisible());
    p->btadd_perc->click();
    EXPECT_TRUE(p->pnlperc->isVisible());
    p->pnlperc->findChild<QAbstractButton *>(QStringLiteral("btadd2"))->click(); // 25%
    EXPECT_EQ(p->edtValDescontoAcresc->text(), QStringLiteral("20,000"));
    p->btadd4->click(); // +1%
    EXPECT_EQ(p->edtPercDescAcresc->text(), QStringLiteral("26,00"));
    EXPECT_EQ(p->edtPrecoFinal->text(), QStringLiteral("59,200"));
    Tecla(&dlg, Qt::Key_Escape);
    EXPECT_EQ(dlg.result(), int(mrCancel));
    EXPECT_FALSE(dlg.isVisible());
}

// A refused confirmation leaves the dialog open, so the same instance can be corrected and
// confirmed.
TEST_F(DialogoPdvTest, PaymentFormMustBeChosen)
{
    Tfrmdlgpdv_geral dlg;
    auto *p = dlg.PAGINA<TPaginaMoeda>(25);
    dlg.show();
    EXPECT_EQ(p->cmb25_formapagto->count(), 2);
    // An invalid QVariant clears the choice, so the click meets a combo with two entries and none
    // selected.
    p->cmb25_formapagto->SetKeyValue(QVariant());
    dlg.btSelecionar->click();
    EXPECT_EQ(answerer->Last(), QStringLiteral("Selecione a moeda de operação !"));
    EXPECT_TRUE(dlg.isVisible());
    p->cmb25_formapagto->SetKeyValue(2);
    dlg.btSelecionar->click();
    EXPECT_EQ(dlg.result(), int(mrOk));
}

// A page of a later release joins the dialog under its number; the others are not touched.
class PaginaDeTeste : public TPaginaPdvGeral {
public:
    // The page is the parent of the field, so Qt frees it together with the page.
    explicit PaginaDeTeste(Tfrmdlgpdv_geral *d) : TPaginaPdvGeral(d), campo(new QLineEdit(this)) {}
    void Mostrar() override { mostrada = true; }
    // A page refuses by calling Recusar with the message and the field at fault; returning without
    // that call lets the confirmation go through.
    void Validar() override
    {
        if (campo->text().isEmpty())
            Recusar(QStringLiteral("Informe o campo !"), campo);
    }
    QLineEdit *campo;
    bool mostrada = false;
};

TEST_F(DialogoPdvTest, APageRegisteredByNumber)
{
    EXPECT_FALSE(Tfrmdlgpdv_geral::TEMPAGINA(99));
    Tfrmdlgpdv_geral::REGISTRARPAGINA(99, [](Tfrmdlgpdv_geral *d) { return new PaginaDeTeste(d); });
    {
        // The inner scope destroys the dialog, and with it the page, before number 99 is taken out
        // of the static registry.
        Tfrmdlgpdv_geral dlg;
        EXPECT_EQ(dlg.SELECIONARPAGINA(98), nullptr);
        auto *p = dlg.PAGINA<PaginaDeTeste>(99);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(dlg.PAGINAATIVA(), 99);
        EXPECT_EQ(dlg.pg_principal->currentWidget(), p);
        EXPECT_EQ(dlg.pg_principal->count(), 1); // only the page asked for is built
        dlg.show();
        EXPECT_TRUE(p->mostrada);
        dlg.btSelecionar->click();
        EXPECT_EQ(answerer->Last(), QStringLiteral("Informe o campo !"));
        p->campo->setText(QStringLiteral("x"));
        dlg.btSelecionar->click();
        EXPECT_EQ(dlg.result(), int(mrOk));
        // The page exists but has another class, so the typed lookup answers null instead of a
        // wrongly cast pointer.
        EXPECT_EQ(dlg.PAGINA<TPaginaDescAcresc>(99), nullptr); // asked as the wrong class
    }
    // An empty factory removes the number. The registry is shared by all dialogs, so leaving 99 in
    // it would carry over into other tests of the same process.
    Tfrmdlgpdv_geral::REGISTRARPAGINA(99, {});
    EXPECT_FALSE(Tfrmdlgpdv_geral::TEMPAGINA(99));
    EXPECT_TRUE(Tfrmdlgpdv_geral::TEMPAGINA(1));
}

} // namespace
