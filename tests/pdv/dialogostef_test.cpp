// The card terminal's operator dialogs: masks, amounts typed from the right, length limits,
// the message box's countdown, the menu's shortcut digits and the payment dialog.
#include "pdv/dialogs/dialogostef.h"
#include "support/scriptedanswerer.h"

#include "platform/currencyedit.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Sends one key press per character straight to the widget, so focus does not matter. The key code
// uses the upper-case letter, as Qt's codes do, while the event's text keeps the case given: "a"
// arrives as Key_A with text "a".
void Digitar(QWidget *w, const QString &texto)
{
    for (QChar c : texto) {
        const int tecla = c.isDigit() ? Qt::Key_0 + c.digitValue() : c.toUpper().unicode();
        QKeyEvent e(QEvent::KeyPress, tecla, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &e);
    }
}
void Enter(QWidget *w)
{
    QKeyEvent e(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(w, &e);
}

// The mask has 2 + 3 + 3 + 4 + 2 = 14 places, and that count becomes both the minimum and the
// maximum length. Of the 16 characters typed, X is refused as a non-digit and the final 9 because
// the mask is full.
TEST(FormObtemCampo, MaskedAnswerIsTypedIntoTheMaskAndReadWithoutIt)
{
    TFormObtemCampo campo;
    campo.SETMASCARA(QStringLiteral("@@.@@@.@@@/@@@@-@@"));
    EXPECT_EQ(campo.Mascara(), "**.***.***/****-**");
    campo.TipoCampo = tcoNumeric;
    campo.show();
    EXPECT_EQ(campo.TamanhoMinimo, 14);
    EXPECT_EQ(campo.TamanhoMaximo, 14);
    Digitar(campo.edtResposta, QStringLiteral("12345678000195X9"));
    EXPECT_EQ(campo.edtResposta->text(), "12.345.678/0001-95");
    EXPECT_EQ(campo.GETRESPOSTA(), "12345678000195");
}

TEST(FormObtemCampo, AmountsFillFromTheRightWithinTheLimit)
{
    struct Caso {
        TTipoCampo tipo;
        const char *digitos;
        const char *texto;
        const char *resposta;
    };
    // The last two digits typed are the cents, so 5000 becomes 50,00. Currency shows the symbol
    // and the thousands point, decimal shows neither, and the answer uses a decimal point with no
    // grouping in both kinds.
    for (const Caso &c : {Caso{tcoCurrency, "5000", "R$ 50,00", "50.00"}, Caso{tcoCurrency, "123456", "R$ 1.234,56", "1234.56"},
                          Caso{tcoDecimal, "123456", "1234,56", "1234.56"}}) {
        TFormObtemCampo campo;
        campo.TipoCampo = c.tipo;
        campo.TamanhoMaximo = 10;
        campo.show();
        // Showing the dialog raises the limit by one to make room for the decimal point in the
        // answer.
        EXPECT_EQ(campo.TamanhoMaximo, 11);
        Digitar(campo.edtResposta, QString::fromLatin1(c.digitos));
        EXPECT_EQ(campo.edtResposta->text(), c.texto);
        EXPECT_EQ(campo.GETRESPOSTA(), c.resposta);
    }
    TFormObtemCampo campo;
    campo.TipoCampo = tcoCurrency;
    campo.TamanhoMaximo = 4; // 5 with the point: four digits at most
    campo.show();
    // The fifth digit is dropped instead of pushing the others along, so the answer stays at
    // 98.76.
    Digitar(campo.edtResposta, QStringLiteral("98765"));
    EXPECT_EQ(campo.GETRESPOSTA(), "98.76");
}

TEST(FormObtemCampo, KeysByKindAndTheLengthLimits)
{
    struct Caso {
        TTipoCampo tipo;
        const char *digitado;
        const char *texto;
    };
    // Numeric keeps digits only, tcoAlfa keeps letters only and tcoAlfaNum keeps both, the last
    // two in upper case. tcoString takes the text exactly as typed.
    for (const Caso &c : {Caso{tcoNumeric, "a1b2", "12"}, Caso{tcoAlfa, "a1b2", "AB"}, Caso{tcoAlfaNum, "a1-b2", "A1B2"},
                          Caso{tcoString, "a1-b", "a1-b"}}) {
        TFormObtemCampo campo;
        campo.TipoCampo = c.tipo;
        campo.show();
        Digitar(campo.edtResposta, QString::fromLatin1(c.digitado));
        EXPECT_EQ(campo.edtResposta->text(), c.texto) << c.digitado;
    }

    // Must exist before the button is clicked, since it receives the message about the minimum
    // length.
    TScriptedAnswerer answerer;
    TFormObtemCampo campo;
    campo.TamanhoMinimo = 4;
    campo.TamanhoMaximo = 6;
    campo.show();
    Digitar(campo.edtResposta, QStringLiteral("123"));
    // Three characters are below the minimum of 4, so neither Enter nor the button may close the
    // dialog; result() stays 0.
    Enter(campo.edtResposta);
    EXPECT_EQ(campo.result(), 0);
    campo.btOk->click();
    EXPECT_EQ(answerer.Last(), QStringLiteral("O Tamanho Mínimo para este campo e: 4"));
    EXPECT_EQ(campo.result(), 0);
    // These digits follow the 123 already there, and the 7 is refused because the limit of 6 has
    // been reached.
    Digitar(campo.edtResposta, QStringLiteral("4567"));
    EXPECT_EQ(campo.edtResposta->text(), "123456");
    campo.btOk->click();
    EXPECT_EQ(campo.result(), int(mrOk));
}

TEST(FormObtemCampo, TitleWithTwoLineBreaksMakesTheDialogTwoLinesTaller)
{
    TFormObtemCampo campo;
    TFormExibeMensagem caixa;
    const int antes = campo.height(), antesCaixa = caixa.height();
    // Line heights come from each label's own font, so the expected growth holds whatever font is
    // installed. Three lines of text add two line heights to the original size.
    const int linha = QFontMetrics(campo.lTitulo->font()).height();
    campo.SETTITULO(QStringLiteral("CPF DO CLIENTE\rDIGITE NO PINPAD\rE CONFIRME"));
    caixa.SETMENSAGEM(QStringLiteral("UMA\rDUAS\rTRES"));
    EXPECT_EQ(campo.height(), antes + 2 * linha);
    EXPECT_EQ(caixa.height(), antesCaixa + 2 * QFontMetrics(caixa.lMensagem->font()).height());
}

TEST(FormExibeMensagem, CountsDownWholeSecondsClosesAtZeroAndStopsOnAClick)
{
    TFormExibeMensagem caixa;
    caixa.TempoEspera = 3000;
    caixa.show();
    EXPECT_TRUE(caixa.tEspera->isActive());
    // Moving the end time and calling the timer's handler directly avoids a real wait. With 2600
    // ms left the button shows 2, because part seconds are cut off.
    caixa.FFinalEspera = QDateTime::currentDateTime().addMSecs(2600);
    caixa.tEsperaTimer();
    EXPECT_EQ(caixa.btOk->text(), "OK (2)");
    QMouseEvent clique(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // A click on the message itself, not on the button, stops the countdown and removes the number
    // but leaves the box open.
    QApplication::sendEvent(caixa.lMensagem, &clique);
    EXPECT_FALSE(caixa.tEspera->isActive());
    EXPECT_EQ(caixa.btOk->text(), "OK");
    EXPECT_EQ(caixa.result(), 0);

    TFormExibeMensagem outra;
    outra.TempoEspera = 3000;
    outra.show();
    // 400 ms is zero whole seconds, so the box closes with mrOk before the end time is actually
    // reached.
    outra.FFinalEspera = QDateTime::currentDateTime().addMSecs(400);
    outra.tEsperaTimer();
    EXPECT_EQ(outra.result(), int(mrOk));

    TFormExibeMensagem semEspera;
    semEspera.show();
    EXPECT_FALSE(semEspera.tEspera->isActive());
}

// The first option is selected from the start. Digit 3 picks index 2 and closes the menu without
// Enter, while the back button leaves result 4, which tells it apart from a choice.
TEST(FormMenuTEF, ShortcutDigitChoosesItsOption)
{
    TFormMenuTEF menu;
    menu.SETOPCOES({QStringLiteral("1 - VISA"), QStringLiteral("2 - MASTERCARD"), QStringLiteral("3 - ELO")});
    menu.UsaTeclasDeAtalho = true;
    menu.show();
    EXPECT_EQ(menu.GETITEMSELECIONADO(), 0);
    Digitar(menu.lbOpcoes, QStringLiteral("3"));
    EXPECT_EQ(menu.result(), int(mrOk));
    EXPECT_EQ(menu.GETITEMSELECIONADO(), 2);
    menu.btVoltar->click();
    EXPECT_EQ(menu.result(), 4);
}

// The save button follows the amount: off at first, on at 25 and off again at zero. Codigo() gives
// the two-digit code that starts the chosen text, which cannot be worked out from the position,
// since index 2 is 03 but index 6 is 99.
TEST(FormIncluirPagamento, ListsTheKindsAndSavesOnlyAPositiveValue)
{
    TFormIncluirPagamento d;
    ASSERT_EQ(d.cbFormaPagamento->count(), 7);
    EXPECT_EQ(d.cbFormaPagamento->itemText(0), "01 - Dinheiro");
    EXPECT_EQ(d.cbFormaPagamento->itemText(6), "99 - Outros");
    EXPECT_FALSE(d.btGravar->isEnabled());
    d.cbFormaPagamento->setCurrentIndex(2);
    d.seValorPago->SetMoney(Currency(25));
    EXPECT_TRUE(d.btGravar->isEnabled());
    EXPECT_EQ(d.Codigo(), "03");
    d.seValorPago->SetMoney(Currency());
    EXPECT_FALSE(d.btGravar->isEnabled());
}

} // namespace
